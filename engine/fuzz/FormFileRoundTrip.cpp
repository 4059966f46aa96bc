/*
 * Checks the round-trip contract on one input: reads it, writes both forms, reads back the form it
 * did not come in, and requires both writers to repeat their first output. Unreadable input is no
 * fault.
 */
#include "engine/fuzz/FormFileRoundTrip.h"

#include <functional>

#include "engine/analyses/FormFile.h"
#include "engine/analyses/FormFileBinary.h"
#include "engine/analyses/FormFileText.h"

namespace {

// `write`'s output, or none when it refuses; a refusal of the form the input
// came in is a fault, reported through `fault`.
bool Written(const std::function<std::string()>& write, bool mayRefuse, std::string& out,
             std::string& fault) {
    try {
        out = write();
        return true;
    } catch (const TFormFileError& error) {
        if (!mayRefuse) fault = std::string("a reader's own form was refused: ") + error.what();
        return false;
    }
}

}  // namespace

std::string FormRoundTripFault(std::string_view input) {
    TFormObject form;
    try {
        form = ReadForm(input);
    } catch (const TFormFileError&) {
        return {};
    }
    // A text input reads back from the resource bytes it was written to, a resource input from its
    // text.
    const bool fromText = !IsResourceForm(input);
    std::string binary;
    std::string text;
    std::string fault;
    // A refusal of the other form returns the still-empty fault, so that input ends without a
    // finding.
    if (!Written([&] { return WriteFormBinary(form); }, fromText, binary, fault) ||
        !Written([&] { return WriteFormText(form); }, !fromText, text, fault))
        return fault;
    TFormObject back;
    try {
        back = fromText ? ReadFormBinary(binary) : ReadFormText(text);
    } catch (const TFormFileError& error) {
        return std::string("the written form does not read back: ") + error.what();
    }
    if (WriteFormBinary(back) != binary) return "the resource form changed on the way back";
    if (WriteFormText(back) != text) return "the text form changed on the way back";
    return {};
}
