/*
 * Converts RTF to HTML in a single left-to-right pass of TRtfReader. The reader counts brace depth
 * and stores the depth of a dropped group in skipFrom_. text() and setBold() write nothing until
 * the brace that closes that depth is read. controlWord() decides whether each control word emits
 * HTML, switches bold or starts dropping.
 */
#include "shell/core/RtfFragment.h"

#include <QStringDecoder>

namespace {

bool isLetter(QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

QString windows1252(char byte) {
    QStringDecoder decoder("Windows-1252");
    const QString decoded = decoder.decode(QByteArray(1, byte));
    // A byte the decoder cannot map falls back to the character with the same code.
    return decoder.hasError() ? QString(QChar(static_cast<unsigned char>(byte))) : decoded;
}

class TRtfReader {
  public:
    explicit TRtfReader(const QString& rtf) : rtf_(rtf) {}

    QString html() {
        while (at_ < rtf_.size()) {
            const QChar c = rtf_[at_++];
            if (c == '{') {
                ++depth_;
            } else if (c == '}') {
                // Closing the group where dropping began ends the dropping.
                if (depth_ == skipFrom_) skipFrom_ = -1;
                --depth_;
            } else if (c == '\\') {
                controlWord();
            } else if (c != '\r' && c != '\n') {
                text(QString(c).toHtmlEscaped());
            }
        }
        // Bold that is still on at the end is closed, so the HTML tags pair up.
        setBold(false);
        return out_;
    }

  private:
    void controlWord() {
        if (at_ >= rtf_.size()) return;
        const QChar first = rtf_[at_];
        if (!isLetter(first)) {
            ++at_;
            if (first == '\'') {
                bool ok = false;
                const int byte = rtf_.mid(at_, 2).toInt(&ok, 16);
                // The two hex digits are consumed even when they do not parse, so they never show
                // as text.
                at_ += 2;
                if (ok) text(windows1252(static_cast<char>(byte)).toHtmlEscaped());
            } else if (first == '*') {
                skipFrom_ = depth_;  // an ignorable destination
            } else {
                // Any other control symbol, such as \\, \{ or \}, is written as its literal
                // character.
                text(QString(first).toHtmlEscaped());
            }
            return;
        }
        const int start = at_;
        while (at_ < rtf_.size() && isLetter(rtf_[at_]))
            ++at_;
        const QString word = rtf_.mid(start, at_ - start);
        const int numberStart = at_;
        if (at_ < rtf_.size() && rtf_[at_] == '-') ++at_;
        while (at_ < rtf_.size() && rtf_[at_].isDigit())
            ++at_;
        const QString number = rtf_.mid(numberStart, at_ - numberStart);
        // In "\b0 text" the number is "0" and the blank is consumed, so bold ends and "text"
        // follows without a leading blank.
        if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;  // the delimiter belongs to the word
        if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info")
            skipFrom_ = depth_;
        else if (word == "par")
            text("<br>");
        else if (word == "b")
            setBold(number != "0");
        else if (word == "plain")
            setBold(false);
        else if (word == "tab")
            text("&nbsp;&nbsp;&nbsp;&nbsp;");
    }

    void text(const QString& html) {
        if (skipFrom_ >= 0) return;
        out_ += html;
    }

    void setBold(bool bold) {
        if (bold == bold_ || skipFrom_ >= 0) return;
        bold_ = bold;
        out_ += bold ? "<b>" : "</b>";
    }

    const QString& rtf_;
    int at_ = 0;
    int depth_ = 0;
    int skipFrom_ = -1;  // the group depth whose text is dropped; -1: none
    bool bold_ = false;
    QString out_;
};

}  // namespace

QString RtfToHtml(const QString& rtf) {
    return TRtfReader(rtf).html();
}
