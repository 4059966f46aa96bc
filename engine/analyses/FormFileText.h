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
// Floats are written in their own precision, shortest first (singles with
// "s", dates with "d"; doubles as extendeds of the same value). What would
// read back as something else is refused with a TFormFileError naming the
// object and property: a name or identifier that is no word (see IsFormWord),
// an identifier spelled like True, False, nil or Null, infinity and NaN, an
// object both inherited and inline.
//
// Reading accepts that and what the designer writes besides: strings split
// with "+" over lines, "$" hexadecimal integers, a UTF-8 byte-order mark. A
// keyword ("object", "inherited", "inline", "end") followed by "=" is a
// property of that name. A string becomes a wide string when it holds a
// character above 255 or a #n above 127; otherwise it is a byte string. Faults
// raise TFormFileError with their line.

#include <string>
#include <string_view>

#include "engine/analyses/FormFile.h"

TFormObject ReadFormText(std::string_view text);
std::string WriteFormText(const TFormObject& root);

// A byte string as the text form (and Pascal) writes it: quoted parts with
// doubled apostrophes, characters below 32 as #n, other bytes as they are.
std::string FormStringLiteral(std::string_view text);
