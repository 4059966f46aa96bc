#pragma once
// Enumerations, small types and the exception type shared by every stage of the engine.
// Names and order are fixed: the ordinal values are what the settings store and
// the command options keep.

#include <stdexcept>
#include <string>
#include <utility>

// A text with the output line (from 1) it belongs to.
using TLineText = std::pair<std::string, int>;

// The action of one parse, held in TPasPPrint::InstrumentAction.
enum TIA {
    tia_nothing,
    tia_instrument,
    tia_deinstrument,
    tia_scramble,
    tia_structo,
    tia_postmortem,
    tia_removepostmortem,
    tia_package,
    tia_multilang,
    tia_checkscope,
    tia_dbreport,
    tia_callgraph
};

enum TReservedWordStyle { rw_none, rw_lower, rw_upper, rw_upperfirst };

enum TFormatStyle { fs_c, fs_pascal, fs_modula2, fs_np, fs_max, fs_zelbo };

enum TBeginEnd_Style { be_no_change, be_remove, be_add };

enum TFunctionCommentOptions {
    fco_Function_Name,
    fco_Function_Parameters,
    fco_Return_Value,
    fco_Percentage_Comments,
    fco_Purpose_Field,
    fco_Complexity_Line,
    fco_History_Field,
    fco_NewLine,
    fco_ComplexityPercentage,
    fco_LOC,
    fco_ComplexityLOC,
    fco_Nothing
};

// Conditional-compilation state after the last token. "Active" means
// es_enable or es_enabled.
enum TEnableState { es_disabled = 0, es_disable = 1, es_enable = 2, es_enabled = 3 };

inline bool IsActiveState(TEnableState state) {
    return state == es_enable || state == es_enabled;
}

// Raised by the error routine for fatal messages and after too many errors;
// the parse driver catches it. Application-level handlers treat it as expected
// (no bug report).
class MyException : public std::runtime_error {
  public:
    explicit MyException(const std::string& message) : std::runtime_error(message) {}
};
