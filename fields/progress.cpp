// progress.cpp: the transfer indicator.
#include "fields/progress.h"

#include "net/events/events.h"
#include "net/events/progressinfo.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
constexpr int barMax = 1000;
}

Progress::Progress(R4prog *, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      line(new QLabel(this)), bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("Progress"));
    line->setObjectName(QStringLiteral("ProgressLine"));
    bar->setObjectName(QStringLiteral("ProgressBar"));
    bar->setRange(0, barMax);
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(6, 4, 6, 4);
    box->setSpacing(3);
    box->addWidget(line);
    box->addWidget(bar);
    resize(360, sizeHint().height());
}

Progress::~Progress() = default;

bool Progress::event(QEvent *ev)
{
    switch (int(ev->type())) {
    case R4Ev::TransferStart:
        start(static_cast<ProgressInfo *>(static_cast<EventObject *>(ev)->takeFirst()));
        return true;
    case R4Ev::TransferBytes:
        setDone(static_cast<EventObject *>(ev)->number);
        return true;
    case R4Ev::TransferEnd:
        info.reset();
        hide();
        return true;
    default:
        return QWidget::event(ev);
    }
}

void Progress::start(ProgressInfo *transfer)
{
    info.reset(transfer);
    if (!info)
        return;
    line->setText(directionLine());
    bar->setValue(0);
    if (QWidget *p = parentWidget())
        move(p->mapToGlobal(QPoint(0, 0)) + QPoint(8, 8));
    show();
    raise();
}

void Progress::setDone(qint64 bytes)
{
    if (!info)
        return;
    info->done = double(bytes);
    bar->setValue(perMille());
}

QString Progress::directionLine() const
{
    if (!info)
        return QString();
    return info->first + (info->download ? QStringLiteral(" -> ") : QStringLiteral(" <- ")) + info->second;
}

int Progress::perMille() const
{
    if (!info || info->total <= 0)
        return 0;
    const double v = info->done / info->total * barMax;
    return v >= barMax ? barMax : v <= 0 ? 0 : int(v);
}

QWidget *ProgressMaker::newProgress(R4prog *prog, QWidget *parent) { return new Progress(prog, parent); }

void registerProgressCreator()
{
    static ProgressMaker maker;   // lives as long as the process
    Creators::setProgress(&maker);
}
