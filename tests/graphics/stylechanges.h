// stylechanges.h: counts the style changes of the widgets it watches (installed on the
// application: of every widget, those still to be made too).
#pragma once

#include <QEvent>
#include <QHash>
#include <QObject>

class StyleChanges : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::StyleChange)
            ++count[o];
        return false;
    }
    QHash<QObject *, int> count;
};
