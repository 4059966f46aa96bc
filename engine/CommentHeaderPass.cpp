#include "CommentHeaderPass.h"

#include "LineBreaks.h"

std::string CommentHeaderPass(TPasPPrint& /*engine*/, const std::string& firstPassText) {
    return ConvertLineBreaks(firstPassText, TLineBreakStyle::CrLf);
}
