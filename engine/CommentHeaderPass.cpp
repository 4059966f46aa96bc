#include "CommentHeaderPass.h"

std::string CommentHeaderPass(TPasPPrint& /*engine*/, std::string firstPassText) {
    return firstPassText;
}
