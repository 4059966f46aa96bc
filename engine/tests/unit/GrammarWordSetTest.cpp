// The grammar's word sets answer as the " word " lists they are made from, for
// every token (tokens hold no blanks).

#include <gtest/gtest.h>

#include <string>

#include "engine/Utilities.h"
#include "engine/grammar/GrammarWordSet.h"

// The expected answer for each probe is whatever IsWordIn gives on the same list, so the test
// holds TGrammarWordSet to that function rather than to answers written out here.
TEST(GrammarWordSet, AnswersAsItsListForWordsPartsAndNeighbours) {
    // The list starts and ends with a blank. It holds symbols that share prefixes (<, <=, <>) and
    // the chain a, ab, abc, so a part of a word must not match.
    const std::string_view list =
        " ; end else except finally initialization finalization = < <= > >= <> in is + - or xor "
        "* / and div mod shl shr as a ab abc ";
    const TGrammarWordSet words(list);
    // The probes cover the empty string, a lone blank, word parts (en, els), longer words (ends,
    // abcd), words with blanks around them, another case (Div) and a word glued to a symbol
    // (mod;).
    for (const std::string_view probe : {";",
                                         "end",
                                         "else",
                                         "finalization",
                                         "<=",
                                         "<>",
                                         "<",
                                         ">",
                                         "=",
                                         "*",
                                         "as",
                                         "a",
                                         "ab",
                                         "abc",
                                         "",
                                         " ",
                                         "en",
                                         "ends",
                                         "els",
                                         "else ",
                                         " end",

                                         "initialisation",
                                         "abcd",
                                         "b",
                                         "<>=",
                                         "d",
                                         "x",
                                         "Div",
                                         "mod;"}) {
        EXPECT_EQ(words.Contains(probe), IsWordIn(probe, list)) << '"' << probe << '"';
    }
    // A word listed twice, and a double blank between words, still leave each word in the set
    // once.
    const TGrammarWordSet twice(" end end  begin ");
    EXPECT_TRUE(twice.Contains("end"));
    EXPECT_TRUE(twice.Contains("begin"));
    // A set built from an empty list contains nothing.
    EXPECT_FALSE(TGrammarWordSet("").Contains("end"));
}
