/*
 * Copies the options dialog's values between a TOptionsTransfer and their three homes: the
 * formatter engine, the shell settings, and the engine globals LibPath, CompilerSyms, PredefSyms
 * and the user names. From() takes a snapshot of all of them. ApplyTo() writes every one back in
 * the same order.
 */
#include "shell/core/OptionsTransfer.h"

#include "engine/blocks/UserNames.h"
#include "engine/scanner/CompilerSymbols.h"
#include "engine/scanner/PascalScanner.h"

TOptionsTransfer TOptionsTransfer::From(const TPasPPrint& engine, const TShellSettings& settings) {
    TOptionsTransfer values;
    values.Engine = engine.Options;
    values.PrivateStringsModule = engine.PrivateStringsModule;
    values.SharedStringsModule = engine.SharedStringsModule;
    values.ZipDFM = settings.ZipDFM;
    values.IgnoreVCLSource = settings.IgnoreVCLSource;
    values.TakeProjects = settings.TakeProjects;
    values.ShowComp = settings.ShowComp;
    values.ScanImpl = settings.ScanImpl;
    values.ProfilerRes = settings.ProfilerRes;
    values.CompilerPath = settings.CompilerPath;
    // The library path and the symbol lists live in engine globals rather than in the settings, so
    // they are read from there.
    values.LibPath = ::LibPath;
    values.CompilerSyms = ::CompilerSyms;
    values.PredefSyms = ::PredefSyms;
    values.UserNameShort = settings.UserNameShort;
    values.UserNameLong = settings.UserNameLong;
    return values;
}

void TOptionsTransfer::ApplyTo(TPasPPrint& engine, TShellSettings& settings) const {
    engine.Options = Engine;
    engine.PrivateStringsModule = PrivateStringsModule;
    engine.SharedStringsModule = SharedStringsModule;
    settings.ZipDFM = ZipDFM;
    settings.IgnoreVCLSource = IgnoreVCLSource;
    settings.TakeProjects = TakeProjects;
    settings.ShowComp = ShowComp;
    settings.ScanImpl = ScanImpl;
    settings.ProfilerRes = ProfilerRes;
    settings.CompilerPath = CompilerPath;
    ::LibPath = LibPath;
    ::CompilerSyms = CompilerSyms;
    ::PredefSyms = PredefSyms;
    // The names are cut here, before the settings take them, so the globals set just below get the
    // same cut names; a name that is already short enough stays whole.
    settings.UserNameShort = UserNameShort.substr(0, TShellSettings::UserNameShortLength);
    settings.UserNameLong = UserNameLong.substr(0, TShellSettings::UserNameLongLength);
    ::UserNameShort = settings.UserNameShort;
    ::UserNameLong = settings.UserNameLong;
}
