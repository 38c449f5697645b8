// wlayoutmanager.cpp: the least window-arrangement editor: title, OK and Cancel.
#include "graphics/wlayoutmanager.h"

#include "core/basedata.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "program/r4prog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
constexpr int arrangementReport = 1010;
constexpr int titleText = 199;    // "Window arrangement"
constexpr int okText = 200;       // "save"
constexpr int cancelText = 201;   // "Termination"

QString shortText(int id, const char *fallback)
{
    const Ptx *ptx = baseData.ptxDwo;
    const QString t = ptx ? ptx->getTx(id) : QString();
    return t.isEmpty() ? QString::fromLatin1(fallback) : t;
}

QString longText(int id)
{
    const Ptx *ptx = baseData.ptxDwo;
    return ptx ? ptx->getLtx(id, 0) : QString();
}
} // namespace

WlayoutManager::WlayoutManager(R4prog *prog, QWidget *parent) : QFrame(parent), program(prog)
{
    setObjectName(QStringLiteral("WlayoutManager"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    title = new QLabel(shortText(titleText, "Window arrangement"), this);
    title->setToolTip(longText(titleText));
    ok = new QPushButton(shortText(okText, "save"), this);
    ok->setObjectName(QStringLiteral("WlayoutManagerOk"));
    ok->setToolTip(longText(okText));
    cancel = new QPushButton(shortText(cancelText, "cancel"), this);
    cancel->setObjectName(QStringLiteral("WlayoutManagerCancel"));
    cancel->setToolTip(longText(cancelText));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(title);
    box->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { report(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { report(0); });
    watchSplitters();
    if (parent)
        parent->installEventFilter(this);
    place();
    show();
    raise();
}

void WlayoutManager::report(int number)
{
    if (program)
        QCoreApplication::postEvent(program, new EventType(arrangementReport, number));
}

void WlayoutManager::watchSplitters()
{
    if (!parentWidget())
        return;
    for (QSplitter *s : parentWidget()->findChildren<QSplitter *>())
        connect(s, &QSplitter::splitterMoved, this, &WlayoutManager::onSplitterMoved, Qt::UniqueConnection);
}

void WlayoutManager::place()
{
    QWidget *p = parentWidget();
    adjustSize();
    if (p)
        move(std::max(0, p->width() - width()), 0);
}

bool WlayoutManager::eventFilter(QObject *watched, QEvent *ev)
{
    // the panel stays in the corner of a resized window, over a rebuilt arrangement
    if (watched == parentWidget() && (ev->type() == QEvent::Resize || ev->type() == QEvent::ChildPolished)) {
        place();
        watchSplitters();
        raise();
    }
    return QFrame::eventFilter(watched, ev);
}
