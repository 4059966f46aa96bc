#pragma once
// Assembles a child program's output, handed over one character at a time,
// into lines. A line ends at LF, at CR, or at CR LF (one line end, not two);
// Finish() hands over a last line that has no line end.

#include <functional>
#include <string>

class TOutputLines {
  public:
    explicit TOutputLines(std::function<void(const std::string&)> onLine)
        : OnLine(std::move(onLine)) {}

    void Add(char ch);
    // Ends the output: a pending last line is handed over. The assembler may be
    // used again afterwards.
    void Finish();
    void Clear();

  private:
    std::function<void(const std::string&)> OnLine;
    std::string Buffer;
    bool AfterCR = false;  // the last character was a CR: a following LF belongs to it
};
