// eventcounter.h: counts the events of one type that reach the objects it watches.
#pragma once

#include <QEvent>
#include <QObject>

class EventCounter : public QObject {
public:
    explicit EventCounter(int type) : type(type) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == type)
            ++count;
        return false;
    }
    int type;
    int count = 0;
};
