#pragma once
// Every formatting option of the engine, with its default, and its load and
// save through the settings store. Field names are the names of the stored
// values ("fco0".."fco30" for FunctionCommentOrder). Load and Save handle the
// values in one fixed order.

#include <array>
#include <cstdint>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/SettingsStore.h"

struct TEngineOptions {
    bool ArrangeDecls = true;
    int Columns = 80;
    bool OverwritePAS = false;
    bool GenerateStringConstants = false;
    bool ScanConstStrings = false;  // stored and exchanged only
    bool IFDef_in_Column1 = true;
    bool NLBeforeFirstProcModifier = true;
    bool NLAfterEachSwitch = true;
    bool NLAfterEachUnit = false;
    bool NLAfterEachCodeBlock = false;
    bool NLBetweenDeclarations = true;
    bool IndentEachSwitch = true;
    bool OneConditionPerLine = true;
    bool SpaceAroundAssignment = true;
    bool SpaceAroundComparison = false;
    bool SpaceAroundOperator = true;
    bool SpaceAfterComma = true;
    bool SpaceBeforeComma = false;
    bool SpaceBeforeDeclare = false;
    bool SpaceBeforeArgumentBracket = false;
    bool CaseForOperators = false;
    std::array<TFunctionCommentOptions, 31> FunctionCommentOrder{};
    bool ScanSkipEmpty = false;
    TReservedWordStyle Pascal_word_style = rw_upperfirst;  // stored as "PasWordStyle"
    int IndentSize = 3;
    bool EmptyStatements = true;
    bool RenameIds = true;
    std::uint8_t InstrumentType = 0;  // 0 block level, 1 routine level
    TFormatStyle Format_Style = fs_pascal;
    TBeginEnd_Style BeginEnd_Style = be_no_change;
    bool Label_Unindent = true;
    bool Label_in_separate_line = true;
    std::uint8_t Keep_EmptyLines = 1;
    bool Header = true;
    bool FHeader = true;
    bool FuncInfo = true;
    bool Copyright = true;
    std::string CopyrightText = DefaultCopyrightText();
    bool CommentLeft = true;
    bool CommentBeginEnd = false;
    bool IndentWith = false;
    bool IndentWrapped = false;
    bool ProcessNestedProcs = false;
    bool IndentElsIf = false;
    bool RightAlignCases = false;
    int LimitComments = 0;

    TEngineOptions() { ResetFunctionCommentOrder(); }

    // Restores the default FunctionCommentOrder.
    void ResetFunctionCommentOrder();

    // Reads every value that exists; a missing value, a value of the wrong type
    // and a number or enumeration value out of its range keep the current field
    // (a value of the wrong type is reported to the store with it). A Boolean
    // reads as a number or as "true"/"false".
    void Load(const ISettingsStore& store);
    // Writes every value.
    void Save(ISettingsStore& store) const;

    static std::string DefaultCopyrightText();

    bool operator==(const TEngineOptions&) const = default;
};
