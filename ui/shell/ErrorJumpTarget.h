#pragma once
// The error list's jump as the program wires it: the project manager resolves
// the names, the source viewer shows the file at the line and column.

#include <functional>

#include "ui/kit/ErrorList.h"

class TErrorJumpTarget : public IErrorListTarget {
  public:
    using TResolve = std::function<QString(const QString& name)>;
    using TShow = std::function<void(const QString& path, int line, int column)>;

    TErrorJumpTarget(TResolve resolve, TShow show)
        : resolve_(std::move(resolve)), show_(std::move(show)) {}

    QString ResolveUnitFile(const QString& name) override { return resolve_(name); }
    void ShowFileAt(const QString& path, int line, int column) override {
        show_(path, line, column);
    }

  private:
    TResolve resolve_;
    TShow show_;
};
