#include "CommentHeaderPass.h"

#include <cstdio>

#include "LineBreaks.h"
#include "SafeFile.h"

std::string CommentHeaderPass(TPasPPrint& /*engine*/, const std::string& firstPassFile) {
    std::string text = ReadWholeFile(firstPassFile);
    if (text.starts_with(Utf8Bom)) text.erase(0, Utf8Bom.size());
    std::remove(firstPassFile.c_str());
    return ConvertLineBreaks(text, TLineBreakStyle::CrLf);
}
