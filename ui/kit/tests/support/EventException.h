#pragma once
// Lets an exception escape an event handler, as a failing command would: one
// event is delivered through the application object, whose exception
// handler catches what the handler throws.

#include <functional>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

class TThrowingObject : public QObject {
  public:
    std::function<void()> Fail;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) Fail();
        return QObject::event(event);
    }
};

inline void ThrowFromEventHandler(std::function<void()> fail) {
    TThrowingObject receiver;
    receiver.Fail = std::move(fail);
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
}
