// kknotifier.cpp: the notifier of a platform without notifications.
#include "core/kknotifier.h"

KKNotifier::KKNotifier(QObject *parent) : QObject(parent) {}

KKNotifier::~KKNotifier() = default;

bool KKNotifier::showNotification(const QString &, const QString &, int)
{
    return true;
}
