// titelwidget.cpp: the title bar of a program window.
#include "graphics/titelwidget.h"

#include "net/records/kcwclasses.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int barMargin = 2;   // pixels around the row of the bar
} // namespace

TitelWidget::TitelWidget(R4winClass *window, Kc_wwinClass *part, Kc_wknoClass * /*buttons*/, int titleKind,
                         int titleOption, R4prog *prog, QWidget *parent)
    : QWidget(parent), window(window), prog(prog), titleKind(titleKind), titleOption(titleOption)
{
    setObjectName(QStringLiteral("TitelWidget"));
    box = new QHBoxLayout(this);
    box->setContentsMargins(barMargin, barMargin, barMargin, barMargin);
    box->setSpacing(barMargin);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("titel"));
    label->setTextFormat(Qt::PlainText);   // a server's title is text, never markup
    box->addWidget(label, 1);
    if (part) {
        winEvnr = part->evnr;
        setTitel(part->title, part->tip);
    }
    setAutoFillBackground(true);
}

TitelWidget::~TitelWidget() = default;

void TitelWidget::setTitel(const QString &title, const QString &tip)
{
    label->setText(title);
    label->setToolTip(tip);
    setToolTip(tip);
    updateGeometry();
}

QString TitelWidget::titel() const { return label->text(); }

QString TitelWidget::titelTip() const { return label->toolTip(); }

QSize TitelWidget::sizeHint() const
{
    // the row decides: the label and whatever buttons have joined it
    return box->sizeHint();
}

QSize TitelWidget::minimumSizeHint() const { return box->minimumSize(); }
