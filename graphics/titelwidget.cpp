// titelwidget.cpp: the title bar of a program window.
#include "graphics/titelwidget.h"

#include "graphics/gknopf.h"
#include "graphics/glayout.h"
#include "net/records/kcgknopf.h"
#include "net/records/kcwclasses.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace {
constexpr int barMargin = 2;   // pixels around the row of the bar
} // namespace

TitelWidget::TitelWidget(R4winClass *window, Kc_wwinClass *part, Kc_wknoClass *entries, int titleKind,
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
    // the window's own title buttons: bit 0 puts one left of the title, in order;
    // the others go right of it, the first one rightmost
    const int count = part && entries ? std::min<int>(part->knoCount, Kc_wwinClass::knoMax) : 0;
    for (int i = 0; i < count; ++i) {
        auto *k = new Gknopf(&entries[i], winEvnr, i, titleKind, prog, this);
        if (entries[i].flags & 0x01) {
            box->insertWidget(leftPos, k, 1000);
            ++leftPos;
            ++rightPos;
        } else {
            box->insertWidget(rightPos, k, 1000);
        }
        buttons.append(k);
    }
    setAutoFillBackground(true);
}

void TitelWidget::addKnopf(Gknopf *button, int localEvent, QObject *receiver)
{
    if (!button)
        return;
    button->setLocal(localEvent, receiver);
    box->insertWidget(rightPos, button, 1000);
    buttons.append(button);
    updateGeometry();
}

void TitelWidget::addGfeld(Gfeld *, Glayout *layout)
{
    if (!layout)
        return;
    fieldLayout = layout;
    layout->setParent(this);
    box->insertWidget(rightPos, layout, 0);
    ++rightPos;
    layout->show();
    updateGeometry();
}

KcgknopfClass *TitelWidget::knopfRecord(qint32 evsub) const
{
    for (Gknopf *k : buttons)
        if (k && k->getEvsub() == evsub)
            return k->getRecord();
    return nullptr;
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
