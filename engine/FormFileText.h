#pragma once
// The text form of a form file, as the form designer shows it:
//
//   object Form1: TForm1
//     Caption = 'Orders'
//     object Query1: TQuery
//       SQL.Strings = (
//         'select *'
//         'from orders')
//     end
//   end
//
// Writing: two blanks of indentation per level, CR LF line ends, every string
// value on the line of its property (never split), each list item on a line
// of its own with the list's ")" after the last item, binary data in lines of
// 64 hexadecimal digits. Characters below 32 are written as #n; in wide
// strings every character above 127 too, so the text is plain ASCII there.
//
// Reading accepts that and what the designer writes besides: strings split
// with "+" over lines, "$" hexadecimal integers, a UTF-8 byte-order mark. A
// string becomes a wide string only when it holds a character above 255, so a
// wide string of Latin-1 characters comes back as a byte string; a double
// comes back as an extended. Faults raise TFormFileError with their line.

#include <string>
#include <string_view>

#include "FormFile.h"

TFormObject ReadFormText(std::string_view text);
std::string WriteFormText(const TFormObject& root);

// A byte string as the text form (and Pascal) writes it: quoted parts with
// doubled apostrophes, characters below 32 as #n, other bytes as they are.
std::string FormStringLiteral(std::string_view text);
