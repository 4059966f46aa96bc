#pragma once
// The code-pattern editor as the code-pattern tour drives it: a
// TFrmDefinePatterns of its own over a copy of the rules, shown beside the
// program (not modal) at a given place. Its rule list is never handed back,
// so that the tour changes no rule. The editor is deleted with this object,
// or earlier with its owner; a step on an editor that is gone fails.

#include <QPoint>
#include <QPointer>

#include "shell/core/Tutor.h"

class QWidget;
class TFrmDefinePatterns;

class TTutorPatternWindow : public ITourPatternWindow {
  public:
    TTutorPatternWindow(QWidget& owner, const std::vector<std::string>& rules, QPoint at);
    ~TTutorPatternWindow() override;
    TTutorPatternWindow(const TTutorPatternWindow&) = delete;
    TTutorPatternWindow& operator=(const TTutorPatternWindow&) = delete;

    void SetSampleCode(const std::vector<std::string>& lines) override;
    void SetSampleLine(int line, const std::string& text) override;
    void SetPatternText(const std::string& text) override;
    void FirstPage() override;
    void Show() override;
    void PressCreate() override;
    void PressApply() override;

  private:
    TFrmDefinePatterns& Editor() const;

    QPointer<TFrmDefinePatterns> editor_;
};
