#pragma once
// The engine's view of everything outside it. Each interface is lent to the
// engine by its owner (a window, the project manager, a test) and may be left
// unset: a null pointer means "not attached", and the engine then does exactly
// what it would do with a do-nothing implementation.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/LineList.h"
#include "engine/writer/PatternTokenList.h"

// The list that shows the engine's warning lines (the error-list window).
class IWarningList {
  public:
    virtual ~IWarningList() = default;
    // Adds one line; `line` is the source line the entry points at, 0 for none.
    virtual void addLine(const std::string& text, int line) = 0;
    // Brings the window that shows the list to the front (errors and fatals).
    virtual void showList() {}
    // The driver disables the list for the duration of a parse.
    virtual void setEnabled(bool) {}
};

// Progress bar, stop button and message pumping during a parse.
class IProgressHost {
  public:
    virtual ~IProgressHost() = default;
    // Shows or hides the progress bar and the stop button.
    virtual void showProgress(bool) {}
    // Moves the progress bar to `percent` (0..100).
    virtual void setPosition(int /*percent*/) {}
    // Lets pending window messages through, so that a stop click is seen.
    virtual void processEvents() {}
    // Asks the user whether the running parse really is to be interrupted.
    virtual bool confirmStop() { return false; }
};

// The project manager, for output that goes to the results folder.
class IProjectHost {
  public:
    virtual ~IProjectHost() = default;
    // Makes `newProjectFile` the current project's project file and moves the
    // project's companion files to its folder.
    virtual void MoveProjectTo(const std::string& /*newProjectFile*/) {}
    // Rewrites the entry of `oldUnitFile` in the current project file to `newUnitFile`.
    virtual void UpdateDprEntry(const std::string& /*oldUnitFile*/,
                                const std::string& /*newUnitFile*/) {}
    // The current project file, empty when no project is open.
    virtual std::string CurrentProjectFile() const { return {}; }
    // The full name of the unit file `name` (a unit of the project first);
    // without a project the name as it stands.
    virtual std::string ResolveUnitFile(const std::string& name) const { return name; }
};

// The source viewer, which reloads a file that the engine rewrote.
class IIncludeReload {
  public:
    virtual ~IIncludeReload() = default;
    virtual void Reload(const std::string& /*fullPath*/) {}
};

// A block of a structure chart, as the chart builder numbers it; kNoChartBlock
// stands for "no block" (outside tia_structo, or a builder that keeps nothing).
using TChartBlockId = int;
constexpr TChartBlockId kNoChartBlock = -1;

// The kinds of chart block the statement grammar adds to a parent block.
enum class TChartBlockKind { Plain, IfThen, Case, While, For, With, Repeat, Try };

// Where a compound block goes in its parent.
enum class TChartPart { Then, Else, Body, Case, TryPart, HandlerPart };

// Receives the structure charts of a tia_structo parse. The grammar builds one
// chart per routine body and per special block ("(Unit-Init)",
// "initialization", "finalization"); every call names its parent by the id a
// previous call returned. A builder that ignores a call returns kNoChartBlock,
// and calls with kNoChartBlock as parent are never made.
class IChartSink {
  public:
    virtual ~IChartSink() = default;
    // The parse begins; `outputLine` stays valid until parseEnded().
    virtual void parseStarted(const int* /*outputLine*/) {}
    // The parse ended (with or without errors): every chart is finished and laid out.
    virtual void parseEnded() {}
    // A new chart (a compound block) named `name`, added to the chart list.
    virtual TChartBlockId AddChart(const std::string& /*name*/) { return kNoChartBlock; }
    // A block of `kind` added to `parent`.
    virtual TChartBlockId AddBlock(TChartBlockId /*parent*/, TChartBlockKind /*kind*/) {
        return kNoChartBlock;
    }
    // A compound block that becomes `part` of `owner`; `label` is the case
    // label text for TChartPart::Case ("else" for the else part).
    virtual TChartBlockId AddPart(TChartBlockId /*owner*/, TChartPart /*part*/,
                                  const std::string& /*label*/) {
        return kNoChartBlock;
    }
    // The text of a block: a statement, a condition, a selector, a for header,
    // the objects of a with, the condition after until.
    virtual void SetText(TChartBlockId /*block*/, const std::string& /*text*/) {}
    // The keyword after the protected statements of a try block.
    virtual void SetHandlerKeyword(TChartBlockId /*block*/, const std::string& /*keyword*/) {}
    // The comment-block pass inserted `delta` lines (negative: removed) at
    // `fromLine`: blocks that start at or below it move with their text.
    virtual void ShiftLines(int /*fromLine*/, int /*delta*/) {}
    // The comment-block pass read the purpose text of the next chart, in chart order.
    virtual void DescribeNextChart(const std::string& /*text*/) {}
};

// Receives routines and calls of a parse (kept under tia_callgraph).
class ICallGraphSink {
  public:
    virtual ~ICallGraphSink() = default;
    // A routine body begins; `name` as written in its heading.
    virtual void AddFunction(const std::string& /*name*/) {}
    // `routine` (of `file`) calls `callee`.
    virtual void AddCall(const std::string& /*file*/, const std::string& /*routine*/,
                         const std::string& /*callee*/) {}
};

// The measurements of one routine for the routine-metrics store.
struct TRoutineMetrics {
    std::string File;      // file name without folder
    std::string Routine;   // as written, with the class prefix of a method
    double Date = 0;       // today, as a date serial
    std::string Checksum;  // two hexadecimal digits
    int Complexity = 1;
    int Lines = 1;
    int Nesting = 0;
    int CommentShare = 0;  // percent
};

// Stores per-routine metrics; keeps them only while a project is current.
class IMetricsStore {
  public:
    virtual ~IMetricsStore() = default;
    virtual void StoreFunctionInfo(const TRoutineMetrics& /*metrics*/) {}
    // The parse that reported the routines above has ended; `succeeded` is
    // false when it counted errors. The metrics of one parse are kept together.
    virtual void ParseFinished(bool /*succeeded*/) {}
};

// Scope kinds of the symbol tree that the grammar opens. Parameters: the
// parameter list of a procedural type, whose names are declared in it while
// the names the heading uses are still resolved from the scope around it;
// closed when the heading ends, as nothing can refer to these names.
enum class TScopeKind { Unit = 0, Type = 2, Routine = 5, With = 6, UsedUnit = 7, Parameters = 8 };

// The symbol tree of the unit being parsed and the scope check built on it.
// The grammar reports every declaration and scope as it meets them; lines are
// output lines from 1.
// A symbol file made while its unit is parsed.
struct TSymbolFileBytes {
    std::string Bytes;
    bool Whole = true;  // false: a count or length is beyond what the file can hold
};

class ISymbolTree {
  public:
    virtual ~ISymbolTree() = default;
    // A parse begins: what an earlier parse left is dropped.
    virtual void ParseStarted() {}
    // A parse ended: nothing of its tree is kept while the engine waits.
    virtual void ParseEnded() {}
    // The unit's root scope: `name` empty for a file without heading.
    virtual void OpenUnit(const std::string& /*name*/, const std::string& /*file*/) {}
    virtual void AddIdentifier(const std::string& /*name*/, const std::string& /*typeText*/,
                               int /*line*/) {}
    // Declares `name` in the scope around the current one (a function's name,
    // known once its result type was read inside the function's own scope).
    virtual void AddToEnclosingScope(const std::string& /*name*/, const std::string& /*typeText*/,
                                     int /*line*/) {}
    // A child scope of the current one becomes current.
    virtual void OpenScope(TScopeKind /*kind*/, const std::string& /*name*/) {}
    // The current scope's parent becomes current again; the scope stays in
    // the tree (a declared type, a routine heading).
    virtual void LeaveScope() {}
    // The current scope's parent becomes current again and the scope is
    // dropped (a routine body, a with); `reportUnused` under the scope check.
    virtual void CloseScope(bool /*reportUnused*/) {}
    // For a method implementation "Class.Method": when Class is a known type, a
    // class scope is put between the routine scope and its parent; true then.
    virtual bool BindMethodScope(const std::string& /*routineName*/) { return false; }
    // When `identifier` is declared with a known type, a with scope
    // (identifier + ":" + type) is opened under the current one and the type's
    // name is returned; empty otherwise.
    virtual std::string OpenMemberScope(const std::string& /*identifier*/) { return {}; }
    // The value text of a declared constant (its type text after "="); false,
    // and `value` untouched, when `identifier` is no constant.
    virtual bool ConstantValue(const std::string& /*identifier*/, std::string& /*value*/) {
        return false;
    }
    // The class or type whose scope (a bound class scope or a with scope)
    // declares `identifier`; empty when none does.
    virtual std::string OwnerTypeOf(const std::string& /*identifier*/) { return {}; }
    virtual void MarkUsed(const std::string& /*identifier*/) {}
    virtual void AddAncestor(const std::string& /*ancestor*/) {}
    // Reads the symbol file of the used unit `unitFile` into a child scope of
    // the current one.
    virtual void ReadUsedUnit(const std::string& /*unitFile*/, const std::string& /*symbolFile*/) {}
    // The symbol file of what the unit declared so far, to be written when the
    // parse ends whole; nothing when there is no tree to write.
    virtual std::optional<TSymbolFileBytes> EncodeSymbolFile() { return std::nullopt; }
    // Adds the used units from which nothing is referenced to `results`.
    virtual void ReportUnreferencedUnits(const std::vector<std::pair<std::string, int>>& /*units*/,
                                         TLineList& /*results*/) {}
    // Adds the declarations of `name` to `results` when there is more than one.
    virtual void CheckMultipleDefinitions(const std::string& /*name*/, int /*line*/,
                                          TLineList& /*results*/) {}
};

// The code-pattern check, run after every routine body under tia_checkscope.
class ICodePatterns {
  public:
    virtual ~ICodePatterns() = default;
    virtual void CheckAllRules(const std::string& /*displayFile*/,
                               const TPatternTokenList& /*tokens*/, TLineList& /*results*/) {}
};

// The table-usage scan of a tia_dbreport parse.
class ITableUsageScanner {
  public:
    virtual ~ITableUsageScanner() = default;
    virtual void AddTableUsage(const std::string& /*tableName*/) {}
    virtual void ScanSqlText(const std::string& /*text*/) {}
    // After a tia_dbreport parse: the unit's form file (which may not exist).
    virtual void ScanDfmTables(const std::string& /*formFile*/) {}
};

// Where a string literal stands: in code (a statement outside case labels),
// where Pascal requires a constant (constant, resourcestring and variable
// declarations, types, parameter defaults, routine directives, case labels),
// or as the whole value of a typed constant.
enum class TLiteralPlace { Code, Constant, TypedConstant };

// Moves string literals into a language data module (tia_multilang). The
// driver calls ReadDataModule() before the grammar runs and WriteDataModule()
// after a parse that counted no error; the grammar calls the rest.
class IStringExtraction {
  public:
    virtual ~IStringExtraction() = default;
    // Sets up the word list of this parse from the existing module; throws
    // std::runtime_error naming the module when it cannot be read.
    virtual void ReadDataModule() {}
    // Writes the module's unit, text form and form file; throws on I/O errors.
    virtual void WriteDataModule() {}
    // A string literal (a whole run of quoted parts and character codes) at
    // `place`; may replace `literal` by the call that reads it from the module.
    virtual void ExtractLiteral(std::string& /*literal*/, TLiteralPlace /*place*/) {}
    // The typed constant `name` was declared; `translatable` when its type is a
    // built-in string type and its value the one literal last passed with
    // TLiteralPlace::TypedConstant, so that an assignment can translate it.
    virtual void TypedConstantDeclared(const std::string& /*name*/, bool /*translatable*/) {}
    // The data module's unit, first in the uses clause; empty when none.
    virtual std::string DataModuleUnit() { return {}; }
    // True when a uses entry is the data module's unit written earlier.
    virtual bool DropsUsesEntry(const std::string& /*lowerName*/) { return false; }
    // Writes the procedure that translates the typed constants collected since
    // the last call, when there are any.
    virtual void EmitTypedConstantTranslator() {}
    // True when a procedure of this name is the translator that an earlier
    // run wrote: it is taken out, as this run writes it anew.
    virtual bool DropsRoutine(const std::string& /*lowerName*/) { return false; }
};

class TPasPPrint;

// Probes and trace calls (tia_instrument, tia_postmortem and their removal).
// The calls write through the engine's writer at the current position.
class IInstrumentation {
  public:
    virtual ~IInstrumentation() = default;
    // Kind 'i' entry, 'e' exit, 'E' exit after a marked statement; `branch`
    // links an entry with its exit.
    virtual void EmitInstrumentation(TPasPPrint& /*engine*/, char /*kind*/, int& /*branch*/,
                                     bool /*force*/) {}
    // A new uses clause holding only the action's extra unit.
    virtual void InsertUsesClause(TPasPPrint& /*engine*/) {}
    // The action's extra unit, written first in an existing uses clause.
    virtual void WriteFirstUsesEntry(TPasPPrint& /*engine*/) {}
    // An entry of the uses clause that the action drops; true when dropped.
    virtual bool DropsUsesEntry(TPasPPrint& /*engine*/, const std::string& /*lowerName*/) {
        return false;
    }
    // A designator beginning with `name`, a call the action inserts
    // (IsInsertedCall; any letter case), was read: the earlier probe or trace
    // call is removed with its arguments; true when removed. The grammar asks
    // only about such names, so that the other designators cost no call.
    virtual bool RemovesCall(TPasPPrint& /*engine*/, std::string_view /*name*/) { return false; }
    // The routine-name field of the branch record (see TPasPPrint::BranchNameRecord).
    virtual void SetRoutineName(TPasPPrint& /*engine*/, const std::string& /*name*/) {}
    // Formal parameter `name` of `type` for the post-mortem argument list.
    virtual void AddTracedParameter(const std::string& /*name*/, const std::string& /*type*/) {}
};

// Message boxes the engine shows outside the error routine ("File ... does not
// exist.", the nesting error of conditional directives). The shell attaches its
// dialog service; without one the message is dropped.
class IMessageSink {
  public:
    virtual ~IMessageSink() = default;
    virtual void showMessage(const std::string& caption, const std::string& text) = 0;
};

extern IMessageSink* EngineMessageSink;

// Shows a message through EngineMessageSink when one is attached.
void ShowEngineMessage(const std::string& caption, const std::string& text);
