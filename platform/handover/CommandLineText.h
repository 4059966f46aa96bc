#pragma once
// The text form of a command line handed from one process to another: the
// arguments joined by blanks, program path first.
//
// An argument is written as it stands unless it is empty or holds a blank, a
// double quote or a control character; then it goes in double quotes, each
// double quote inside written twice. SplitCommandArgument reads that form back,
// so composing and splitting give the same list for any bytes. A text without
// doubled quotes reads as it always did: a quoted argument ends at the next
// double quote.

#include <string>
#include <vector>

// `argument` as it goes into a command line.
std::string QuoteCommandArgument(const std::string& argument);

// `program` and `arguments`, each quoted as needed, joined by blanks. File
// arguments (neither "-" nor "&" first) that are relative are made absolute
// against `workingFolder` (an absolute path), as the receiver has a working
// folder of its own.
std::string ComposeCommandLine(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& workingFolder);

// Takes the next argument from the front of `rest` and drops it, with the
// blank after it and any further leading blanks. A quoted argument without its
// closing quote gives an empty argument and leaves `rest` as it was.
std::string SplitCommandArgument(std::string& rest);
