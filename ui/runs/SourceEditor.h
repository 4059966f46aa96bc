#pragma once
// `TMyRichEdit`: the editor of one source viewer tab: QScintilla with the
// Pascal lexer, the file it shows (`SourceName`, compared without regard to
// case) and the stamp of that file when it was last loaded or saved.
//
// The file's bytes survive: UTF-8 (with or without byte-order mark) is edited
// as UTF-8, anything else byte for byte as 8-bit text, line ends stay as they
// are, and saving goes through the careful write path (temporary file, then
// rename). The editor's own bindings of keys that commands own (Ctrl+L,
// Ctrl+D, Ctrl+A, Ctrl+Del) are removed, and files dropped on it are not
// opened. Marks in the symbol margin: kMarkEntered, kMarkNeverEntered.

#include <string>

#include <Qsci/qsciscintilla.h>

#include "runs/FileStamp.h"
#include "runs/ProbeIndex.h"
#include "runs/SourceText.h"

class QsciLexerPascal;

class TMyRichEdit : public QsciScintilla {
    Q_OBJECT
  public:
    static constexpr int kMarkNeverEntered = 0;
    static constexpr int kMarkEntered = 1;

    TMyRichEdit(QWidget* parent, QsciLexerPascal* lexer);

    // Loads `SourceName` into the editor (read-only when the file may not be
    // written) and marks it unmodified; false (text unchanged) when it cannot
    // be read.
    bool LoadFile();
    // Writes the text to `path` by the careful path and, on success, makes it
    // the editor's file, unmodified. Throws std::runtime_error on failure.
    void SaveTo(const std::string& path);
    // The editor is unmodified and shows what `SourceName` holds on disk now.
    bool ShowsFileText() const;

    // The probes of the current text, rebuilt after every change.
    const TProbeIndex& Probes();

    std::string SourceName;
    TFileStamp SourceAge;
    TSourceEncoding Encoding = TSourceEncoding::Utf8;

  private:
    void RemoveCommandKeys();

    TProbeIndex probes_;
    bool probesStale_ = true;
};
