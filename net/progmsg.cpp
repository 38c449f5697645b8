// progmsg.cpp: posting a numbered message to the program controller.
#include "net/progmsg.h"

#include "core/ptx.h"
#include "net/events/events.h"
#include "net/netlog.h"
#include "net/proglink.h"

#include <QCoreApplication>

void postProgMsg(ProgLink *link, const Ptx *ptx, int n, const QString &extra)
{
    netLog(n, extra, 'F');
    if (!link || !link->linkObject())
        return;
    const QString title = ptx ? ptx->getTx(n) : QString::number(n);
    QString text = numberedText(ptx, n);
    text += extra;
    if (link->hasProgram())
        text = link->programName() + QStringLiteral(": ") + text;
    QCoreApplication::postEvent(link->linkObject(), new EventShowMsg(title, text));
}

QString numberedText(const Ptx *ptx, int n) { return ptx ? ptx->getLtx(n, 0) : QStringLiteral("(%1)").arg(n); }
