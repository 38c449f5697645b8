// kknotifier.h: system notifications; the default shows nothing.
#ifndef KKNOTIFIER_H
#define KKNOTIFIER_H

#include <QObject>
#include <QString>

class KKNotifier : public QObject {
    Q_OBJECT
public:
    explicit KKNotifier(QObject *parent = nullptr);
    ~KKNotifier() override;

    virtual bool showNotification(const QString &title, const QString &text, int id);
};

#endif // KKNOTIFIER_H
