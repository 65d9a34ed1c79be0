#pragma once
// An event filter that hands the events of the objects it watches to a function.
#include <QObject>
#include <functional>

class TEventHook : public QObject {
public:
    using Handler = std::function<bool(QObject*, QEvent*)>;
    TEventHook(QObject* parent, Handler handler)
        : QObject(parent)
        , handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return handler_(watched, event); }

private:
    Handler handler_;
};
