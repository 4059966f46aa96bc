#pragma once
// The oracle of the form-file converters, shared by their fuzz target and by
// the unit test that replays saved findings.
//
// Contract: for a form that a reader accepts, the other form is written and
// read back, and both writers must then give what they gave the first time:
// from the resource form, its text form (unless the text form refuses it)
// reads back to the same resource bytes and the same text; from the text
// form, its resource form (unless the resource form refuses it) reads back to
// the same text and the same bytes. A refusal must be a TFormFileError; input
// that neither reader accepts is no fault. Any other exception passes on.

#include <string>
#include <string_view>

// Empty when the converters hold their promise on `input`; otherwise what
// went wrong, in one line.
std::string FormRoundTripFault(std::string_view input);
