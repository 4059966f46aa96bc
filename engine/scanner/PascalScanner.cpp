#include "engine/scanner/PascalScanner.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <limits>

#include "engine/EngineHost.h"
#include "engine/LargePages.h"
#include "engine/Utilities.h"
#include "engine/scanner/ScannerComments.h"
#include "engine/scanner/ScannerLexer.h"
#include "engine/scanner/ScannerSource.h"
#include "engine/scanner/ScannerState.h"

namespace {

// Nothing but white space follows `position` in `text`.
bool EndsAfter(std::string_view text, std::size_t position) {
    int lines = 0;
    return SkipWhiteSpace(text, position, lines) == text.size();
}

constexpr std::string_view kWhiteSpace = " \t\r\n";

// Where the white space that ends `text` begins.
std::size_t TrailingWhiteSpaceStart(std::string_view text) {
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return last == std::string_view::npos ? 0 : last + 1;
}

bool EndsWithWhiteSpace(std::string_view text) {
    return !text.empty() && kWhiteSpace.find(text.back()) != std::string_view::npos;
}

std::string FileNameOnly(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

void TPascalScanner::Impl::ReadToken(std::string& s) {
    Moved();
    if (IncludeEnded && !Peeking) {
        IncludeEnded = false;
        EndOfInclude();
    }
    for (;;) {
        TLevel& level = Current();
        const std::string_view text = level.Source->Text;
        const TPlainToken* peeked = PeekedPlainToken();
        S.TokenWasPeeked = peeked != nullptr;
        const std::size_t start =
            peeked ? peeked->Start : SkipWhiteSpace(text, level.Position, level.Lines);
        if (peeked) level.Lines += peeked->Lines;
        S.Leading = text.substr(level.Position, start - level.Position);
        level.Position = start;
        if (start == text.size()) {
            if (Levels.size() > 1) {
                EndOfInclude();
                continue;
            }
            S.EndOfInput = true;
            S.LineBreakFollows = false;
            S.IsComment = false;
            S.CommentKind = ck_none;
            s.clear();
            return;
        }
        const TLexedToken token = peeked ? peeked->Lexed : LexToken(text, start);
        s.assign(text.data() + start, token.End - start);
        level.Position = token.End;
        S.CommentKind = token.Comment;
        S.IsComment = token.Comment != ck_none;
        S.LineBreakFollows = LineBreakAhead(text, token.End);
        if (S.IsComment) {
            // Reported on the line where it begins, in the unit and in an
            // include alike (an include's reading would otherwise go on in the
            // file around it as if the comment had been closed).
            if (token.UnclosedComment && Reporting())
                Client->ReportError("!Comment not closed before the end of the file");
            level.Lines += CountLineBreaks(s);
            if (!HandleComment(s)) continue;
        }
        // An include ends with its last code token, whether white space follows
        // it or not: its output is finished before the next line, with that
        // line's indentation, either way. A last comment is written before its
        // line break, so that include ends when the next token is read.
        if (Reporting() && Levels.size() > 1 && !S.IsComment && EndsAfter(text, token.End))
            IncludeEnded = true;
        if (Reporting() && IsActiveState(S.Symbols.State)) {
            if (token.UnterminatedString)
                Client->ReportError("!String not terminated at end of line");
            if (token.BadCaret) Client->ReportError("!a..z or A..Z expected after ^ in string");
        }
        return;
    }
}

// False when the comment was an include directive that was followed (it is
// then no token of its own).
bool TPascalScanner::Impl::HandleComment(const std::string& comment) {
    std::string name;
    if (Client && IsActiveState(S.Symbols.State) && ParseIncludeDirective(comment, name)) {
        IncludeDirective(comment, name);
        return false;
    }
    HandleMarker(comment);
    S.Symbols.ProcessComment(comment);
    return true;
}

void TPascalScanner::Impl::HandleMarker(const std::string& comment) {
    const TFormattingMarker marker = FormattingMarkerOf(comment);
    if (marker == TFormattingMarker::None) return;
    // Without a client nobody formats, and the white space must stay in the
    // token stream so that every byte of the file is accounted for.
    const bool writes = Reporting() && !Copying;
    // In excluded code, what stands up to the marker is laid out (or kept
    // as written) as the state before the marker says.
    const bool off = marker == TFormattingMarker::Off;
    if (Reporting() && Copying && off != S.FormattingOff) CopyRawSinceStart();
    if (off) {
        if (writes && !S.FormattingOff) S.Leading = {};
        S.FormattingOff = true;
    } else {
        if (writes && S.FormattingOff) WriteLeadingRaw();
        S.FormattingOff = false;
    }
}

// The white space before the current token goes to the output as it stands;
// its lines were counted in the source when it was read.
void TPascalScanner::Impl::WriteLeadingRaw() {
    if (TMyStream* output = Client->CurrentOutput()) output->Write(S.Leading);
    Client->SetOutputLine(Client->OutputLine() + CountLineBreaks(S.Leading));
    S.Leading = {};
}

void TPascalScanner::Impl::IncludeDirective(const std::string& directive, const std::string& name) {
    int savedOutputLine = 0;
    if (!Peeking) {
        if (S.FormattingOff)
            WriteLeadingRaw();
        else
            Client->NewLine();
        // The directive stands as written; a directive running over several
        // lines moves everything after it down by its line breaks.
        if (TMyStream* output = Client->CurrentOutput()) output->Write(directive);
        savedOutputLine = Client->OutputLine() + CountLineBreaks(directive);
    }
    if (static_cast<int>(Levels.size()) > MaxIncludeLevel) {
        IncludeNotFollowed("Too deeply nested includes", savedOutputLine);
        return;
    }
    if (IncludeOpenings >= MaxIncludeOpenings) {
        IncludeNotFollowed(S.FileName() + ", " + std::to_string(S.CurrentLine()) +
                               ": Includefile not followed, " + std::to_string(MaxIncludeOpenings) +
                               " includes read: " + name,
                           savedOutputLine);
        return;
    }
    const std::string found = FindInclude(name, FolderOf(S.FileName()));
    const TSourceText* source = nullptr;
    try {
        if (!found.empty()) source = Load(found);
    } catch (const std::runtime_error&) {
        // An include that cannot be read is reported like a missing one.
    }
    if (!source) {
        IncludeNotFollowed(S.FileName() + ", " + std::to_string(S.CurrentLine()) +
                               ": Includefile not found: " + name,
                           savedOutputLine);
        return;
    }
    EnterInclude(*source, savedOutputLine);
}

const TSourceText* TPascalScanner::Impl::Load(const std::string& fileName) {
    for (const auto& source : Sources) {
        if (source->Name != fileName) continue;
        // The main file's text is read from its start again as an include:
        // once its memory goes back as it is read, it is loaded anew.
        if (source != Sources.front()) return source.get();
        if (ReleasedTo > 0 || InnerReleased) continue;
        NextRelease = std::numeric_limits<std::size_t>::max();
        return source.get();
    }
    Sources.push_back(LoadSourceText(fileName));
    return Sources.back().get();
}

std::string TPascalScanner::Impl::FindInclude(const std::string& name, const std::string& folder) {
    const auto [entry, isNew] = FoundIncludes.try_emplace(name + '\n' + folder);
    if (isNew) entry->second = FindSourceFile(name, LibPath, folder, &S.Folders);
    return entry->second;
}

// A warning line, no error; reading goes on after the directive. A line
// already reported is not repeated.
void TPascalScanner::Impl::IncludeNotFollowed(const std::string& line, int savedOutputLine) {
    if (Peeking) return;
    if (Reported.insert(line).second) Client->AddWarningLine(line, S.CurrentLine());
    Client->NewLine();
    Client->SetOutputLine(savedOutputLine + 1);
}

void TPascalScanner::Impl::EnterInclude(const TSourceText& source, int savedOutputLine) {
    Moved();
    Levels.push_back({&source, source.Start, 0});
    ++IncludeOpenings;
    if (Peeking) return;
    const std::string& file = source.Name;
    const bool toResults = !Client->OverwritePAS() && !IsInResultsDir(file);
    TIncludeOutput entry;
    entry.Outer = Client->CurrentOutput();
    entry.SavedOutputLine = savedOutputLine;
    entry.Target = toResults ? Client->OutputFolder() + FileNameOnly(file) : file;
    entry.IncludeFile = file;
    entry.Stream = std::make_unique<TMyStream>(entry.Target + ".i");
    entry.Stream->LineBreakStyle = source.LineBreakStyle;
    entry.Stream->HasBom = source.HasBom;
    Client->SetCurrentOutput(entry.Stream.get());
    Client->SetOutputLine(0);
    Outputs.push_back(std::move(entry));
}

// The white space of an include has run to its end.
void TPascalScanner::Impl::EndOfInclude() {
    if (Peeking) {
        Moved();
        Levels.pop_back();
        return;
    }
    if (Copying) CopyRawSinceStart();
    FinishInclude(!Copying);
    if (Copying) CopyFrom = Current().Position;
}

// Pops the include level and hands its output to the client; the client's
// output and output line return to what they were before the include.
void TPascalScanner::Impl::FinishInclude(bool newLine) {
    assert(!Outputs.empty() && Outputs.size() + 1 == Levels.size());
    TIncludeOutput entry = std::move(Outputs.back());
    Outputs.pop_back();
    const std::string_view text = Current().Source->Text;
    const TFileVersion read = Current().Source->Version;
    const std::string_view tail = text.substr(TrailingWhiteSpaceStart(text));
    Moved();
    Levels.pop_back();
    // The include's output ends as its text does, with the same white space
    // after the last token: what the writer put after that token goes.
    TMyStream& output = *entry.Stream;
    output.StepBack(output.Size() - TrailingWhiteSpaceStart(output.Text()));
    const bool rawEnd = EndsWithWhiteSpace(output.Text());
    Client->SetCurrentOutput(entry.Outer);
    // Text copied as it stands (the rest after the final "end.") already
    // ends as the include does. Line breaks inside a stream are CR LF; the
    // file gets the include's own convention when it is saved. The lines
    // keep no blanks at their ends.
    if (!rawEnd)
        output.Write(ConvertLineBreaks(WithoutBlanksAtLineEnds(tail, true), TLineBreakStyle::CrLf));
    Client->SetOutputLine(entry.SavedOutputLine);
    Client->IncludeOutputFinished(std::move(entry.Stream), entry.Target, entry.IncludeFile, read);
    if (newLine) Client->NewLine();
}

void TPascalScanner::Impl::SkipExcludedTokens() {
    TLevel& level = Current();
    const std::string_view text = level.Source->Text;
    for (;;) {
        int lines = 0;
        const std::size_t start = SkipWhiteSpace(text, level.Position, lines);
        if (start == text.size()) return;
        const TLexedToken token = LexToken(text, start);
        if (token.Comment != ck_none || token.End == text.size()) return;
        Moved();
        level.Lines += lines;
        level.Position = token.End;
    }
}

// Copies the excluded code read since CopyFrom in the current level to the
// client's output.
namespace {
// A main file of kLeastLargePagesSource or more gives back the memory of
// what was read, in whole large pages, checked every kReleaseStep bytes; the
// last kReleaseMargin bytes before the lowest place still read stay, for good
// measure. Its source would otherwise stay whole beside everything the parse
// makes of it: a unit of many routines keeps records, summary lines and
// learned names about as large as its source.
constexpr std::size_t kReleaseStep = 256 * 1024;
constexpr std::size_t kReleaseMargin = 256 * 1024;
}  // namespace

void TPascalScanner::Impl::ReleaseReadText() {
    const TSourceText& main = *Levels.front().Source;
    const std::string_view text = main.Text;
    std::size_t lowest = Levels.front().Position;
    const auto inText = [&](std::string_view view) {
        return view.data() >= text.data() && view.data() <= text.data() + text.size();
    };
    const auto keep = [&](std::string_view view) {
        if (inText(view))
            lowest = std::min(lowest, static_cast<std::size_t>(view.data() - text.data()));
    };
    if (Copying && Levels.size() == 1) lowest = std::min(lowest, CopyFrom);
    std::erase_if(Saved, [&](const std::weak_ptr<const TReadingState>& saved) {
        const std::shared_ptr<const TReadingState> state = saved.lock();
        if (!state) return true;
        if (!state->Levels.empty()) lowest = std::min(lowest, state->Levels.front().first);
        keep(state->Leading);
        return false;
    });
    NextRelease = Levels.front().Position + kReleaseStep;
    // The white space before the current token is still read, the token after
    // it never again (it was copied as it was read): a comment or a literal as
    // large as its unit goes back at once, not only once reading has left
    // that white space behind.
    if (inText(S.Leading)) {
        const std::size_t tokenStart =
            static_cast<std::size_t>(S.Leading.data() - text.data()) + S.Leading.size();
        if (lowest > tokenStart + 2 * kReleaseMargin &&
            ReleaseLargePages(text.data() + tokenStart + kReleaseMargin,
                              lowest - tokenStart - 2 * kReleaseMargin) > 0)
            InnerReleased = true;
        keep(S.Leading);
    }
    if (lowest < ReleasedTo + kReleaseStep + kReleaseMargin) return;
    const std::size_t to = lowest - kReleaseMargin;
    ReleasedTo += ReleaseLargePages(text.data() + ReleasedTo, to - ReleasedTo);
}

void TPascalScanner::Impl::CopyRawSinceStart() {
    const TLevel& level = Current();
    const std::string_view raw =
        std::string_view(level.Source->Text).substr(CopyFrom, level.Position - CopyFrom);
    Client->WriteExcludedCode(raw);
    *CopyLines += CountLineBreaks(raw);
    CopyFrom = level.Position;
}

// The next token of compiled code, skipping comments (added to `comments` by
// AddPeekedComment when given) and excluded code; empty at the
// end of input.
void TPascalScanner::Impl::ReadCodeToken(std::string& s, std::string* comments, bool* conditional) {
    for (;;) {
        // Excluded code is passed up to its next comment at once: its plain
        // tokens would be skipped one by one anyway.
        if (S.Symbols.State == es_disabled) SkipExcludedTokens();
        S.ReadToken(s);
        if (S.EndOfInput) return;
        const bool skipped = S.IsComment || !IsActiveState(S.Symbols.State);
        if (S.IsComment && comments) AddPeekedComment(*comments, s);
        if (S.IsComment && conditional && IsConditionalDirective(s)) *conditional = true;
        S.AdvanceEnableState();
        if (!skipped) return;
    }
}

TPascalScanner::TPascalScanner(IScannerClient* client) : D(std::make_unique<Impl>(*this, client)) {}

TPascalScanner::~TPascalScanner() {
    // An exception may leave the scanner open: the switch table goes back all
    // the same.
    if (IsActive) Close();
}

const std::string& TPascalScanner::FileName() const {
    return IsActive ? D->Levels.back().Source->Name : D->MainFile;
}

void TPascalScanner::SetFileName(const std::string& name) {
    if (IsActive) return;
    D->MainFile = name;
    std::error_code error;
    // A plain message: the shell shows it under the program's own title.
    if (!std::filesystem::exists(name, error))
        ShowEngineMessage("", "File " + name + " does not exist.");
}

void TPascalScanner::Open() {
    if (IsActive) return;
    std::shared_ptr<const TSourceText> source = LoadSourceText(D->MainFile);
    Symbols.Reset();
    D->SwitchesAtOpen = CurrentSwitchValues();
    Folders.NewRound();
    D->Peeking = false;
    D->Cache.Valid = false;
    D->RawCache.Valid = false;
    D->IncludeEnded = false;
    D->Copying = false;
    D->Outputs.clear();
    D->Sources.assign(1, source);
    D->FoundIncludes.clear();
    D->IncludeOpenings = 0;
    D->Reported.clear();
    D->Moved();
    D->Levels.assign(1, {source.get(), source->Start, 0});
    D->MainLineBreaks = source->LineBreakStyle;
    D->MainBom = source->HasBom;
    D->MainSize = source->Text.size();
    D->ReleasedTo = 0;
    D->InnerReleased = false;
    D->NextRelease = D->MainSize >= kLeastLargePagesSource ? kReleaseStep : D->MainSize + 1;
    D->Saved.clear();
    D->MainVersion = source->Version;
    FormattingOff = false;
    EndOfInput = false;
    LineBreakFollows = false;
    IsComment = false;
    TokenWasPeeked = false;
    CommentKind = ck_none;
    Leading = {};
    PeekedComments.clear();
    PeekToken.clear();
    IsActive = true;
}

// Outputs of includes that were still being read are dropped: the parse
// stopped inside them, so they are incomplete.
void TPascalScanner::Close() {
    if (IsActive) RestoreSwitchValues(D->SwitchesAtOpen);
    D->Outputs.clear();
    D->Moved();
    D->Levels.clear();
    Leading = {};
    D->Sources.clear();
    D->Saved.clear();
    D->FoundIncludes.clear();
    D->IncludeEnded = false;
    D->Cache.Valid = false;
    D->RawCache.Valid = false;
    // One token may have been as large as its file: the closed scanner keeps
    // no room for it.
    D->RawCache.Token = {};
    std::string().swap(D->RawCache.Owned);
    std::string().swap(PeekToken);
    std::string().swap(PeekedComments);
    IsActive = false;
}

void TPascalScanner::ReadToken(std::string& s) {
    if (!IsActive) {
        EndOfInput = true;
        s.clear();
        return;
    }
    D->ReadToken(s);
    ReleaseSpareRoom(s);
    if (!D->Peeking && D->Levels.front().Position >= D->NextRelease) D->ReleaseReadText();
}

void TPascalScanner::TakeLeadingText(std::string& s) {
    s.assign(Leading);
    Leading = {};
}

std::shared_ptr<const TPascalScanner::TReadingState> TPascalScanner::SaveReadingState() const {
    auto state = std::make_shared<TReadingState>();
    for (const Impl::TLevel& level : D->Levels)
        state->Levels.emplace_back(level.Position, level.Lines);
    state->IncludeOpenings = D->IncludeOpenings;
    state->EndOfInput = EndOfInput;
    state->LineBreakFollows = LineBreakFollows;
    state->IsComment = IsComment;
    state->FormattingOff = FormattingOff;
    state->IncludeEnded = D->IncludeEnded;
    state->TokenWasPeeked = TokenWasPeeked;
    state->CommentKind = CommentKind;
    state->Leading = Leading;
    state->Symbols = Symbols.SaveState();
    D->Saved.push_back(state);
    return state;
}

void TPascalScanner::RestoreReadingState(const TReadingState& state) {
    assert(state.Levels.size() == D->Levels.size());
    D->Moved();
    for (std::size_t i = 0; i < D->Levels.size() && i < state.Levels.size(); ++i) {
        D->Levels[i].Position = state.Levels[i].first;
        D->Levels[i].Lines = state.Levels[i].second;
    }
    D->IncludeOpenings = state.IncludeOpenings;
    EndOfInput = state.EndOfInput;
    LineBreakFollows = state.LineBreakFollows;
    IsComment = state.IsComment;
    FormattingOff = state.FormattingOff;
    D->IncludeEnded = state.IncludeEnded;
    TokenWasPeeked = state.TokenWasPeeked;
    CommentKind = state.CommentKind;
    Leading = state.Leading;
    Symbols.RestoreState(state.Symbols);
}

int TPascalScanner::CurrentLine() const {
    return IsActive ? D->Levels.back().Lines + 1 : 1;
}

bool TPascalScanner::InInclude() const {
    return Level() > 0;
}

int TPascalScanner::Level() const {
    return IsActive ? static_cast<int>(D->Levels.size()) - 1 : 0;
}

int TPascalScanner::PercentDone() const {
    if (!IsActive) return 0;
    const auto& main = D->Levels.front();
    const std::size_t size = main.Source->Text.size();
    if (size == 0) return 100;
    return static_cast<int>(std::min<std::size_t>(100, main.Position * 100 / size));
}

std::size_t TPascalScanner::Position() const {
    return IsActive ? D->Levels.back().Position : 0;
}

std::string_view TPascalScanner::TextAfterToken() const {
    if (!IsActive) return {};
    const auto& level = D->Levels.back();
    return std::string_view(level.Source->Text).substr(level.Position);
}

void TPascalScanner::SetPosition(std::size_t position) {
    if (!IsActive) return;
    auto& level = D->Current();
    D->Moved();
    level.Position = std::clamp(position, level.Source->Start, level.Source->Text.size());
}

void TPascalScanner::AdvanceEnableState() {
    if (Symbols.State == es_disable) Symbols.State = es_disabled;
    if (Symbols.State == es_enable) Symbols.State = es_enabled;
}

bool TPascalScanner::CopyDisabledCode(int& lineCounter) {
    if (!IsActive) return false;
    FlushPendingInclude();
    Impl& d = *D;
    d.Copying = true;
    d.CopyFrom = d.Current().Position;
    d.CopyLines = &lineCounter;
    std::string token;
    do {
        if (!IsActiveState(Symbols.State)) d.SkipExcludedTokens();
        ReadToken(token);
        AdvanceEnableState();
    } while (Symbols.State != es_enabled && !EndOfInput);
    const bool enabled = Symbols.State == es_enabled;
    if (enabled && d.Client) d.CopyRawSinceStart();
    d.Copying = false;
    d.CopyLines = nullptr;
    return enabled;
}

void TPascalScanner::FlushPendingInclude() {
    if (!D->IncludeEnded || !D->Client || D->Peeking) return;
    D->IncludeEnded = false;
    D->FinishInclude(false);
}

std::string TPascalScanner::CopyRest() {
    std::string copied;
    if (!IsActive || !D->Client) return copied;
    FlushPendingInclude();
    for (;;) {
        auto& level = D->Current();
        const std::string_view rest = std::string_view(level.Source->Text).substr(level.Position);
        D->Client->WriteExcludedCode(rest);
        const int lines = CountLineBreaks(rest);
        level.Lines += lines;
        D->Client->SetOutputLine(D->Client->OutputLine() + lines);
        D->Moved();
        level.Position = level.Source->Text.size();
        copied.append(rest);
        if (D->Levels.size() == 1) break;
        // The files around the include go on after its directive.
        D->FinishInclude(false);
    }
    return copied;
}

TLineBreakStyle TPascalScanner::MainLineBreakStyle() const {
    return D->MainLineBreaks;
}

std::size_t TPascalScanner::MainSize() const {
    return D->MainSize;
}

TFileVersion TPascalScanner::MainVersion() const {
    return D->MainVersion;
}

bool TPascalScanner::MainHasBom() const {
    return D->MainBom;
}
