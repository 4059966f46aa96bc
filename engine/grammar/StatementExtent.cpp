#include "engine/grammar/StatementExtent.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/Utilities.h"
#include "engine/grammar/GrammarWordSet.h"
#include "engine/scanner/CompilerSymbols.h"
#include "engine/scanner/ScannerComments.h"
#include "engine/scanner/ScannerLexer.h"

namespace {

// Words that open a block closed by "end" (repeat: by "until").
const TGrammarWordSet kBlockOpeners{" begin case try asm repeat "};
// Words that end a statement standing at the level where it began.
const TGrammarWordSet kStatementEnds{" end until except finally initialization finalization "};

// How far the statement has got: brackets and blocks still open, and ifs at
// its own level that have not had their else yet (an else beyond them ends
// the statement).
struct TNesting {
    int Open = 0;
    int OpenIfs = 0;
    bool operator==(const TNesting&) const = default;
};

// A conditional region begun inside the statement.
struct TRegion {
    TNesting AtStart;
    // Where its branches so far have left the statement (all must agree).
    std::optional<TNesting> AfterBranch;
    // An else came: every configuration takes one of the branches.
    bool TakesABranch = false;
};

class TExtentReader {
  public:
    explicit TExtentReader(std::string_view text) : Text(text) {}

    TStatementExtent Read() {
        int lines = 0;
        for (std::size_t at = SkipWhiteSpace(Text, 0, lines); at < Text.size();
             at = SkipWhiteSpace(Text, at, lines)) {
            const TLexedToken token = LexToken(Text, at);
            const std::string_view lexeme = Text.substr(at, token.End - at);
            const bool goesOn =
                token.Comment != ck_none ? Comment(lexeme, token.End) : Code(lexeme, at);
            if (!goesOn) return Result;
            at = token.End;
        }
        // The text ends inside the statement (an include file that ends):
        // what follows elsewhere is out of sight.
        Result.End = Text.size();
        Result.Enclosable = Regions.empty() && Result.LastDirectiveEnd == 0;
        return Result;
    }

  private:
    bool Comment(std::string_view comment, std::size_t end) {
        std::string name;
        if (ParseIncludeDirective(comment, name)) return Fail(end);
        const TConditionalRole role = ConditionalRoleOf(comment);
        if (role == TConditionalRole::None) return true;
        Result.LastDirectiveEnd = end;
        // A region begun before the statement that changes branch or ends
        // inside it gives the pair's two ends to different configurations.
        if (role != TConditionalRole::Open && Regions.empty()) return Fail(end);
        if (role == TConditionalRole::Open) {
            Regions.push_back({Nesting, std::nullopt, false});
            return true;
        }
        TRegion& region = Regions.back();
        if (region.AfterBranch && *region.AfterBranch != Nesting) return Fail(end);
        region.AfterBranch = Nesting;
        if (role == TConditionalRole::Close) {
            // Without an else some configuration skips every branch.
            if (!region.TakesABranch && Nesting != region.AtStart) return Fail(end);
            Regions.pop_back();
            return true;
        }
        region.TakesABranch = region.TakesABranch || role == TConditionalRole::Else;
        Nesting = region.AtStart;
        return true;
    }

    bool Code(std::string_view lexeme, std::size_t at) {
        const std::string word = LowerCase(lexeme);
        // A word after "." or "&" is a name, whatever it spells.
        const bool name = Previous == "." || Previous == "&";
        Previous = word;
        if (word == "(" || word == "[" || (!name && kBlockOpeners.Contains(word))) {
            ++Nesting.Open;
            return true;
        }
        if (Nesting.Open > 0) {
            if (word == ")" || word == "]" || (!name && (word == "end" || word == "until")))
                --Nesting.Open;
            return true;
        }
        if (!name && word == "if") {
            ++Nesting.OpenIfs;
            return true;
        }
        if (!name && word == "else" && Nesting.OpenIfs > 0) {
            --Nesting.OpenIfs;
            return true;
        }
        const bool ends = word == ";" || word == ")" || word == "]" ||
                          (!name && (word == "else" || kStatementEnds.Contains(word)));
        if (!ends) return true;
        // The statement ends here in this configuration: in every other one
        // it must end here as well.
        Result.End = at;
        Result.Enclosable = Regions.empty();
        return false;
    }

    bool Fail(std::size_t end) {
        Result.End = end;
        Result.Enclosable = false;
        return false;
    }

    std::string_view Text;
    TStatementExtent Result;
    TNesting Nesting;
    std::vector<TRegion> Regions;
    std::string Previous;
};

}  // namespace

TStatementExtent FindStatementExtent(std::string_view text) {
    return TExtentReader(text).Read();
}

bool ConditionalFollowsEnd(std::string_view text) {
    int lines = 0;
    bool afterEnd = false;
    for (std::size_t at = SkipWhiteSpace(text, 0, lines); at < text.size();
         at = SkipWhiteSpace(text, at, lines)) {
        const TLexedToken token = LexToken(text, at);
        const std::string_view lexeme = text.substr(at, token.End - at);
        at = token.End;
        if (token.Comment != ck_none) {
            if (afterEnd && ConditionalRoleOf(lexeme) != TConditionalRole::None) return true;
            continue;
        }
        if (afterEnd || LowerCase(lexeme) != "end") return false;
        afterEnd = true;
    }
    return false;
}
