#pragma once
// Print previews met while a command runs. The preview is modal, so a test
// answers it from a timer: each preview that opens is printed (the page it
// shows) into a PDF file, looked at, and closed, so that a command showing
// several previews one after the other runs to its end.

#include <functional>
#include <string>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStringList>
#include <QTimer>

// Runs `command`; every print preview that it opens is printed into the PDF
// file `pdfOf(n)` (n counts the previews from 0), handed to `onOpen` when
// given, and closed. Answers the previews' titles in the order they opened.
inline QStringList CatchPreviews(const std::function<void()>& command,
                                 const std::function<std::string(int)>& pdfOf,
                                 const std::function<void(QPrintPreviewDialog&)>& onOpen = {}) {
    QStringList titles;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(window);
            if (!preview || !preview->isVisible()) continue;
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdfOf(titles.size())));
            emit preview->paintRequested(&printer);
            titles.append(preview->windowTitle());
            if (onOpen) onOpen(*preview);
            preview->reject();
            return;
        }
    });
    poll.start();
    command();
    return titles;
}

// Runs `command`, which opens a report's print preview, and prints the page
// that the preview shows into the PDF file `pdf` before closing it. Answers
// whether a preview opened.
inline bool PreviewToPdf(const std::function<void()>& command, const std::string& pdf) {
    return !CatchPreviews(command, [&pdf](int) { return pdf; }).isEmpty();
}
