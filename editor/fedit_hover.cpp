// fedit_hover.cpp: the editor's help window, the text position at a point of the
// editor and the word rules that a double-click and the help lookups follow.
#include "editor/fedit.h"

#include "core/basedata.h"
#include "core/ptx.h"
#include "editor/tooltip.h"
#include "program/gdraw.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int popupFrameKind = 7;   // the model's frame of pop-up windows
} // namespace

ToolTip::ToolTip(R4prog *program, QWidget *parent) : QWidget(parent), prog(program)
{
    // 1, 2
    setAutoFillBackground(false);
    setObjectName(QStringLiteral("FeditToolTip"));
    if (prog) {
        double width = 0;
        char style = 0;
        double radius = 0;
        prog->getModRahm(popupFrameKind, width, style, radius);   // pixels
        frameWidth = width;
    }
    background = QApplication::palette().brush(QPalette::Active, QPalette::ToolTipBase);
    // 3: the text; rich text on purpose, every inserted text escaped by the caller
    text = new QLabel(this);
    text->setTextFormat(Qt::RichText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setForegroundRole(QPalette::ToolTipText);
    text->setAutoFillBackground(false);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // 4
    icon = new QPushButton(this);
    icon->setFlat(true);
    icon->setContentsMargins(0, 0, 0, 0);
    // 5
    auto *box = new QVBoxLayout(this);
    const int m = int(frameWidth + 4);
    box->setContentsMargins(m, m, m, m);
    box->addWidget(icon);
    box->addWidget(text);
}

bool ToolTip::event(QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress)
        hide();
    return QWidget::event(e);
}

void ToolTip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = p.viewport();
    p.setPen(Qt::NoPen);
    p.fillRect(r.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth), background);
    if (prog && prog->getGdraw())
        prog->getGdraw()->drawRahm(r, frameWidth, 7, prog->getModCol(char(-35)), prog->getModCol(char(-34)), 0, p);
}

void Fedit::tooltipShow(int textNumber, const QString &body, int x, int y)
{
    // 1
    if (!tip)
        tip = new ToolTip(prog, this);
    tip->raise();
    // 2: the long text of the table over the body, rich text whose inserted texts the
    // caller has escaped
    Ptx *ptx = baseData.ptxDwo;
    const QString title = ptx ? ptx->getLtx(textNumber, 1) : QString();
    tip->label()->setText(title.toHtmlEscaped() + QStringLiteral("<br>") + body);
    // 3
    R4IconParms parms;
    parms.name = ptx ? ptx->getTx(textNumber) : QString();
    parms.kind = 8;
    parms.winEvnr = evnr;
    if (QIcon *icon = prog && !parms.name.trimmed().isEmpty() ? prog->getIcon(&parms) : nullptr)
        tip->iconButton()->setIcon(*icon);
    // 4
    if (prog)
        if (QFont *f = prog->getFont(-1))
            tip->label()->setFont(*f);
    tip->label()->updateGeometry();
    tip->updateGeometry();
    tip->resize(tip->sizeHint());
    // 5: inside the editor, never left of or above it
    const int w = tip->width();
    const int h = tip->height();
    if (x + w > editWidth)
        x -= w;
    if (y + h > editHeight)
        y -= h;
    tip->move(qMax(0, x), qMax(0, y));
    tip->show();
}

void Fedit::toolTipHide()
{
    if (hoverMode) {
        hoverMode = false;
        setAttribute(Qt::WA_Hover, false);
    }
    if (tip)
        tip->hide();
}

QTextCursor Fedit::getCursorFromXY(double x, double y) const
{
    const QTextBlock first = firstVisibleBlock();
    const double top = blockBoundingGeometry(first).translated(contentOffset()).top();
    const int row = lineHeight > 0 ? int(std::floor((y - top) / lineHeight)) : 0;
    QTextBlock line = document()->findBlockByNumber(first.blockNumber() + row);
    if (!line.isValid())
        line = document()->lastBlock();
    const int column = charWidth > 0 ? int(std::floor(x / charWidth)) : 0;
    QTextCursor c(line);
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, qMax(0, column));
    return c;
}

namespace {
bool isWortChar(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    return u >= 0x80 && c.isLetterOrNumber();
}
} // namespace

bool Fedit::findWortLimits(const QString &text, int position, int *start, int *end)
{
    // 1
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(qBound(0, position, text.size()));
    // 2
    if (position >= 0 && position < text.size() && isWortChar(text.at(position))) {
        const int next = finder.toNextBoundary();
        if (next >= 0)
            position = next;
    } else if (position >= text.size()) {
        position = text.size() - 1;
    }
    // 3
    *end = position;
    // 4
    *start = -1;
    if (position > 0) {
        finder.setPosition(position);
        for (;;) {
            const int b = finder.toPreviousBoundary();
            if (b < 0)
                break;
            if (b == 0) {
                *start = 0;
                break;
            }
            const QChar c = text.at(b);
            if (isWortChar(c)) {
                *start = b;
                continue;
            }
            if (c == QLatin1Char('.') || c == QLatin1Char('/'))
                continue;
            *start = b + 1;
            break;
        }
    }
    // 5
    return *start != -1;
}

bool Fedit::checkMarkVar(QMouseEvent *event)
{
    const double x = std::round(event->localPos().x());
    const double y = std::round(event->localPos().y());
    QTextCursor c = getCursorFromXY(x, y);
    const QString text = c.block().text();
    int start = 0;
    int end = 0;
    if (!findWortLimits(text, c.positionInBlock(), &start, &end))
        return false;
    c.movePosition(QTextCursor::StartOfBlock);
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, start);
    c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, end - start);
    setTextCursor(c);
    return true;
}
