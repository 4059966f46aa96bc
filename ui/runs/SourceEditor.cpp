/*
 * Loads and saves one tab's source so that its bytes survive, and caches the probe index of the
 * text. LoadFile decodes the file and picks UTF-8 or 8-bit mode and the line-end mode before
 * setting the text. It then records the file's stamp. SaveTo encodes with the same Encoding, so an
 * 8-bit file stays 8-bit. Every textChanged marks the probes stale, and Probes rebuilds them on
 * its next call.
 */
#include "ui/runs/SourceEditor.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerpascal.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "engine/SafeFile.h"

namespace {

// The line-end convention of `text`: the first line end decides; CR LF when
// there is none, as the engine writes.
QsciScintilla::EolMode EolModeOf(const QString& text) {
    // Example: "a\r\nb" finds CR at 1 with LF after it, giving EolWindows; "a\rb" gives EolMac;
    // "a\nb" gives EolUnix.
    const qsizetype end = text.indexOf(QRegularExpression("[\r\n]"));
    if (end < 0) return QsciScintilla::EolWindows;
    if (text[end] == u'\n') return QsciScintilla::EolUnix;
    return end + 1 < text.size() && text[end + 1] == u'\n' ? QsciScintilla::EolWindows
                                                           : QsciScintilla::EolMac;
}

}  // namespace

TMyRichEdit::TMyRichEdit(QWidget* parent, QsciLexerPascal* lexer) : QsciScintilla(parent) {
    setLexer(lexer);
    setPaper(lexer->defaultPaper(QsciLexerPascal::Default));
    setMarginType(1, QsciScintilla::SymbolMargin);
    setMarginWidth(1, 16);
    setMarginSensitivity(1, false);
    // Margin 0 is as wide as six digits; margin 1 holds the entered and never-entered circles.
    setMarginWidth(0, QStringLiteral("000000"));
    setMarginLineNumbers(0, true);
    markerDefine(QsciScintilla::Circle, kMarkNeverEntered);
    setMarkerBackgroundColor(QColor(220, 40, 40), kMarkNeverEntered);
    markerDefine(QsciScintilla::Circle, kMarkEntered);
    setMarkerBackgroundColor(QColor(40, 170, 60), kMarkEntered);
    setCaretLineVisible(false);
    // Drops arrive at the scroll area's viewport as well as the widget, so both refuse them.
    viewport()->setAcceptDrops(false);
    setAcceptDrops(false);
    RemoveCommandKeys();
    connect(this, &QsciScintilla::textChanged, this, [this] { probesStale_ = true; });
}

void TMyRichEdit::RemoveCommandKeys() {
    // QScintilla's key codes: the Qt key with Qt's modifier bits.
    const QKeyCombination combinations[] = {Qt::CTRL | Qt::Key_L, Qt::CTRL | Qt::Key_D,
                                            Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_Delete};
    for (QKeyCombination combination : combinations) {
        const int key = combination.toCombined();
        // Repeats until no standard command holds the combination as its key or alternate key.
        while (QsciCommand* command = standardCommands()->boundTo(key)) {
            if (command->key() == key) command->setKey(0);
            if (command->alternateKey() == key) command->setAlternateKey(0);
        }
    }
}

bool TMyRichEdit::LoadFile() {
    QFile file(QString::fromStdString(SourceName));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const TSourceText source = DecodeSource(file.readAll());
    Encoding = source.Encoding;
    setUtf8(Encoding != TSourceEncoding::EightBit);
    setEolMode(EolModeOf(source.Text));
    // Scintilla refuses new text while read-only, so the flag is cleared first and set again from
    // the file's writability afterwards.
    setReadOnly(false);
    setText(source.Text);
    // setText counts as a change, so the fresh text is marked unmodified only after it.
    setModified(false);
    setReadOnly(!QFileInfo(file).isWritable());
    // CheckReload compares the file's stamp on disk with this one.
    SourceAge = ReadFileStamp(SourceName);
    return true;
}

void TMyRichEdit::SaveTo(const std::string& path) {
    const QByteArray bytes = EncodeSource(text(), Encoding);
    // The user's own file: saved through a link, as an editor saves it.
    SafeWriteFile(path, std::string_view(bytes.constData(), bytes.size()), {},
                  TLinkAtTarget::WriteThrough);
    // Reached only when the write did not throw, so a failed save keeps the old name, stamp and
    // modified state.
    SourceName = path;
    SourceAge = ReadFileStamp(path);
    setReadOnly(false);
    setModified(false);
}

bool TMyRichEdit::ShowsFileText() const {
    // Edited text never counts as the file's, and a file that cannot be opened gives false.
    if (isModified()) return false;
    QFile file(QString::fromStdString(SourceName));
    return file.open(QIODevice::ReadOnly) && DecodeSource(file.readAll()).Text == text();
}

const TProbeIndex& TMyRichEdit::Probes() {
    if (probesStale_) {
        probes_ = TProbeIndex(text());
        probesStale_ = false;
    }
    return probes_;
}
