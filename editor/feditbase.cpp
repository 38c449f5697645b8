// feditbase.cpp: the editor's frame: geometry, the bar, painting of the gutter and the
// overview strip, clicks, cursors and tool tips.
#include "editor/feditbase.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "editor/fedit.h"
#include "graphics/gknopf.h"
#include "net/records/kceevent.h"
#include "net/records/kcfwin.h"
#include "net/wire/kce.h"
#include "net/wire/kcgknopf.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHelpEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QSpacerItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {
const char *const markNames[FeditBase::MarkCount] = {"breakpoint", "todo",         "faehnchen", "dbaktzeile",
                                                     "dbstackzeile", "warnung", "alarm",     "fehler"};
constexpr int firstKnopfText = 296;
constexpr int knopfKind = 8;
constexpr int knopfEventType = 1068;

QString longText(int n)
{
    return baseData.ptxDwo ? baseData.ptxDwo->getLtx(n, 1) : QString();
}

QString shortText(int n)
{
    return baseData.ptxDwo ? baseData.ptxDwo->getTx(n) : QString();
}

constexpr int fieldMinWidth = 50;                    // the search and replace fields in a bar with room
const char *const buttonMinProperty = "barMinWidth";   // a bar button's own minimum width

// Fits the bar's grid into width pixels without cutting its two labels. A grid squeezed
// below its minimum cuts its widest items first, the labels among them ("Su", "Är"), so
// the grid is kept within the width: the fields give up their minimum first, then the
// two gaps between the button groups close (gap: their full width), then the buttons
// narrow, each by the same amount; the labels keep their text width.
void fitBar(QWidget *bar, int width, int gap, const QList<QWidget *> &fields, const QList<QWidget *> &buttons)
{
    auto *grid = qobject_cast<QGridLayout *>(bar ? bar->layout() : nullptr);
    if (!grid)
        return;
    QList<QSpacerItem *> gaps;
    for (int i = 0; i < grid->count(); ++i)
        if (QSpacerItem *s = grid->itemAt(i)->spacerItem())
            gaps.append(s);
    const auto setGaps = [&](int w) {
        for (QSpacerItem *s : qAsConst(gaps))
            s->changeSize(w, 1, QSizePolicy::Minimum, QSizePolicy::Minimum);
        grid->invalidate();
    };
    for (QWidget *f : fields)
        if (f)
            f->setMinimumWidth(0);
    for (QWidget *k : buttons)
        k->setMinimumWidth(k->property(buttonMinProperty).toInt());
    setGaps(gap);
    int least = grid->minimumSize().width();
    if (width >= least) {
        const int field = std::min(fieldMinWidth, width - least);
        for (QWidget *f : fields)
            if (f)
                f->setMinimumWidth(field);
        return;
    }
    const int gapLess = gaps.isEmpty() ? 0 : (least - width + gaps.size() - 1) / int(gaps.size());
    setGaps(std::max(0, gap - gapLess));
    least = grid->minimumSize().width();
    if (width >= least)
        return;
    // the buttons stand in eight columns of the grid, two rows sharing each column
    const int columns = 8;
    const int less = (least - width + columns - 1) / columns;
    for (QWidget *k : buttons)
        k->setMinimumWidth(std::max(1, k->property(buttonMinProperty).toInt() - less));
}
} // namespace

FeditBase::FeditBase(Fedit *e, QWidget *parent) : QWidget(parent), prog(e->prog), conv(e->conv), editor(e)
{
    // 1
    setObjectName(QStringLiteral("FeditBase_") + QString::number(e->getEvnr()));
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_Hover);
    // 2: colours, font and measures
    if (prog) {
        if (QFont *fnt = prog->getFont(-14))
            font = *fnt;
        gutterBrush = prog->getModBrush(char(-6));
        numberColour = prog->getModCol(char(-7));
        numberLight = numberColour.lighter(150);
    }
    QFontMetricsF fm(font);
    rand = conv ? std::round(conv->mm2pixV(0.75)) : 3;
    numberW = fm.horizontalAdvance(QStringLiteral("99999")) + rand;
    charW = Conv::getZb(&fm);
    barH = 7 * rand + 3 * fm.lineSpacing();
    lineH = e->lineHeight > 0 ? e->lineHeight : fm.height();
    strip = lineH;
    f = lineH - 2;
    d = std::ceil(fm.horizontalAdvance(QLatin1Char('i')) / 2.0);
    // 3: the gutter
    W = 2 * d + qMax(numberW, 3 * f);
    numberRight = W - d;
    xA = W - d - f;
    xB = W - d - 2 * f;
    xC = W - d - 3 * f;
    // 4: the mark icons
    for (int i = 0; i < MarkCount; ++i) {
        R4IconParms parms;
        parms.name = QString::fromLatin1(markNames[i]);
        parms.kind = 8;
        parms.winEvnr = e->getEvnr();
        if (QIcon *icon = prog ? prog->getIcon(&parms) : nullptr)
            icons[i] = *icon;
    }
    // lines added or removed move the strip's marks
    linesChanged = connect(e->document(), &QTextDocument::blockCountChanged, this, &FeditBase::noteStripChanged);
    init();
}

FeditBase::~FeditBase()
{
    // the editor is deleted with this widget's children, after this object's own part has
    // gone, and empties its document as it goes: the count that changes then reaches no one
    disconnect(linesChanged);
}

void FeditBase::init()
{
    barWidget = new QWidget(this);
    barWidget->setObjectName(QStringLiteral("FeditBar"));
    auto *grid = new QGridLayout;
    const int m = int(rand);
    grid->setContentsMargins(m, m, m, m);
    grid->setHorizontalSpacing(2 * m);
    grid->setVerticalSpacing(2 * m);
    barWidget->setLayout(grid);
    for (int row = 0; row < 2; ++row) {
        auto *label = new QLabel(shortText(294 + row), barWidget);
        label->setToolTip(longText(294 + row));
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setObjectName(row == 0 ? QStringLiteral("FeditSuchenText") : QStringLiteral("FeditTauschenText"));
        label->setMinimumWidth(label->sizeHint().width());
        grid->addWidget(label, row, 0);
    }
    suchEdit = new QLineEdit(barWidget);
    suchEdit->setObjectName(QStringLiteral("FeditSuchen"));
    suchEdit->setFocusPolicy(Qt::StrongFocus);
    suchEdit->setFont(font);
    suchEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    suchEdit->setMaximumWidth(1800);
    suchEdit->setMinimumWidth(fieldMinWidth);
    tauschEdit = new QLineEdit(barWidget);
    tauschEdit->setObjectName(QStringLiteral("FeditTauschen"));
    tauschEdit->setFocusPolicy(Qt::StrongFocus);
    tauschEdit->setFont(font);
    tauschEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tauschEdit->setMaximumWidth(1800);
    tauschEdit->setMinimumWidth(fieldMinWidth);
    grid->addWidget(suchEdit, 0, 1);
    grid->addWidget(tauschEdit, 1, 1);
    grid->setColumnStretch(1, 11111);
    connect(suchEdit, &QLineEdit::textEdited, this, &FeditBase::onSuchTextEdited);

    const auto makeKnopf = [this](int index, QWidget *parent) -> Gknopf * {
        const int text = firstKnopfText + index;
        if (shortText(text) <= QStringLiteral(" "))
            return nullptr;
        kcgknopfTyp rec = Gknopf::localRecord(index, 1, knopfKind);
        rec.gpos.parevnr = editor->getEvnr();
        auto *k = new Gknopf(&rec, text, false, editor, knopfEventType, prog, parent);
        k->setToolTip(longText(text));
        return k;
    };
    int row = 0;
    int col = 2;
    for (int i = 0; i < 16; ++i) {
        Gknopf *k = makeKnopf(i, barWidget);
        knoepfe.append(k);
        if (k) {
            k->setProperty(buttonMinProperty, k->minimumWidth());
            grid->addWidget(k, row, col);
        }
        if (col == 5 || col == 7) {
            ++col;
            grid->addItem(new QSpacerItem(int(lineH), 1, QSizePolicy::Minimum, QSizePolicy::Minimum), row, col);
        }
        ++col;
        if (col >= 12) {
            ++row;
            col = 2;
        }
    }
    knoepfe.append(makeKnopf(16, this));
    knoepfe.append(makeKnopf(17, this));

    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("FeditZeile"));
    lineEdit->setFixedSize(int(W - 2 * rand), int(rand + 2 + lineH + 2));
    lineEdit->setMaxLength(6);
    lineEdit->setValidator(new QIntValidator(lineEdit));
    lineEdit->setToolTip(longText(320));
    connect(lineEdit, &QLineEdit::textEdited, this, &FeditBase::onLineTextEdited);
}

QSize FeditBase::sizeHint() const { return QWidget::sizeHint(); }

void FeditBase::setLineNumber(int n)
{
    if (lineEdit && !lineEdit->hasFocus())
        lineEdit->setText(QString::number(n));
}

// ---- layout

void FeditBase::resizeEvent(QResizeEvent *)
{
    const double w = width();
    const double h = height();
    // 1
    textHeight = h - barH;
    stripValid = false;
    visLines = int(std::ceil(textHeight / lineH));
    textWidth = int(w - W - strip);
    visCols = charW > 0 ? int(std::ceil(textWidth / charW)) : 0;
    overviewX = (w - strip) + (strip - f) / 2;
    // 2
    editor->visLines = visLines;
    editor->visCols = visCols;
    editor->editHeight = textHeight;
    editor->editWidth = textWidth;
    // 3
    editor->setGeometry(int(W), 0, int(textWidth), int(textHeight));
    // 5
    if (lineEdit)
        lineEdit->move(int(rand), int(textHeight + rand));
    // 6
    const int b = int(W / 2 - 2 * rand);
    const int y = int(textHeight + barH / 2);
    const int kh = int(barH / 2 - rand);
    if (QWidget *k = knoepfe.value(16))
        k->setGeometry(int(rand), y, b, kh);
    if (QWidget *k = knoepfe.value(17))
        k->setGeometry(int(b + 3 * rand), y, b, kh);
    // 4: the bar starts right of the gutter; a button below the gutter that keeps a
    // larger minimum width than the gutter gives it would otherwise lie over the bar's
    // labels
    int barX = int(W);
    for (int i : {16, 17})
        if (QWidget *k = knoepfe.value(i))
            barX = qMax(barX, k->geometry().right() + 1 + int(rand));
    if (barWidget) {
        const int barW = qMax(0, int(w - strip) - barX);
        QList<QWidget *> inBar;
        for (int i = 0; i < 16; ++i)
            if (QWidget *k = knoepfe.value(i))
                inBar.append(k);
        fitBar(barWidget, barW, int(lineH), {suchEdit, tauschEdit}, inBar);
        barWidget->setGeometry(barX, int(textHeight), barW, int(barH));
    }
}

// ---- the overview strip: block and height in floating point, so the strip's scale
// is the document's whatever their ratio

int FeditBase::stripBlock(double y) const
{
    const int n = editor->document()->blockCount();
    const double h = int(textHeight);
    if (h <= 0 || n <= 0)
        return 0;
    return qBound(0, int(double(n) * y / h), n - 1);
}

double FeditBase::stripY(int block) const
{
    const int n = editor->document()->blockCount();
    return n > 0 ? double(block) * double(int(textHeight)) / double(n) : 0.0;
}

QString FeditBase::messagesText(int block) const
{
    QString out;
    for (const QString &m : editor->lineMessages(block))
        out += m.toHtmlEscaped() + QStringLiteral(". Zeile:") + QString::number(block + 1) + QStringLiteral("<br>");
    return out;
}

// ---- painting

void FeditBase::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QRect r = e->region().boundingRect();
    // 1
    p.fillRect(r, gutterBrush);
    // 2
    double top = 0;
    int cursorLine = 0;
    QTextBlock block = editor->getFirstVisibleBlock(top, cursorLine);
    // The numbers end where the text's rows end: at the editor's viewport, above its
    // frame and a shown horizontal bar (a hidden bar keeps its last height, which would
    // take a line or two off). A partly shown last line gets its number, cut where its
    // text is cut. The paint rectangle ends below its last pixel row.
    const QRect view = editor->viewport()->geometry().translated(editor->pos());
    const double textBottom = qMin(textHeight, double(view.y() + view.height()));
    const double limit = qMin(textBottom, double(r.y() + r.height()));
    p.setClipRect(QRectF(0, 0, width(), textBottom));
    p.setFont(font);
    // 3: numbers and marks of the visible lines
    while (block.isValid() && top < limit) {
        const double bottom = top + lineH;
        if (block.isVisible() && bottom >= r.top()) {
            p.setPen(block.blockNumber() == cursorLine ? numberColour : numberLight);
            const auto *ld = static_cast<const LineData *>(block.userData());
            const qint32 flags = ld ? ld->flags : 0;
            if (flags != 0) {
                const int y = int(top + 1);
                const auto draw = [&](Mark m, double x) { p.drawPixmap(int(x), y, markPixmap(m)); };
                if (flags & LineData::Breakpoint)
                    draw(Breakpoint, xB);
                if (flags & LineData::Debugger)
                    draw(DebugLine, xA);
                if (flags & LineData::Stack)
                    draw(StackLine, xA);
                if (flags & LineData::Alarm)
                    draw(Alarm, xA);
                if (flags & LineData::Warning)
                    draw(Warning, xA);
                if (flags & LineData::Todo)
                    draw(Todo, xC);
                if (flags & LineData::Flag)
                    draw(Flag, xC);
            }
            if (flags == 0 || flags == LineData::Error)
                p.drawText(QRectF(0, top, numberRight, lineH), Qt::AlignRight | Qt::AlignVCenter,
                           QString::number(block.blockNumber() + 1));
        }
        block = block.next();
        top = bottom;
    }
    // 4: the overview strip, from the heights of the error lines
    p.setClipping(false);
    if (r.right() < int(overviewX))
        return;
    const QPixmap &error = markPixmap(Error);
    const QVector<int> &marks = stripMarks();
    // the heights come in order: only those that reach into the paint rectangle
    for (auto it = std::lower_bound(marks.cbegin(), marks.cend(), r.top() - int(f)); it != marks.cend(); ++it) {
        if (*it > r.bottom())
            break;
        p.drawPixmap(int(overviewX), *it, error);
    }
}

const QPixmap &FeditBase::markPixmap(Mark m) const
{
    const int side = qMax(0, int(f));
    if (side != markPixmapSide) {
        for (QPixmap &pm : markPixmaps)
            pm = QPixmap();
        markPixmapSide = side;
    }
    QPixmap &pm = markPixmaps[m];
    if (pm.isNull() && side > 0) {
        pm = QPixmap(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        icons[m].paint(&p, QRect(0, 0, side, side), Qt::AlignLeft | Qt::AlignVCenter, QIcon::Normal, QIcon::Off);
    }
    return pm;
}

QRect FeditBase::stripRect() const
{
    const int x = int(width() - strip);
    return QRect(x, 0, width() - x, int(textHeight));
}

void FeditBase::noteStripChanged()
{
    stripValid = false;
    update(stripRect());
}

const QVector<int> &FeditBase::stripMarks() const
{
    if (stripValid)
        return stripYs;
    stripYs.clear();
    // the lines come in order, so their heights do: one mark per height. The editor keeps
    // the set to its lines' error marks; a line the text no longer has is left out.
    const int n = editor->document()->blockCount();
    for (int line : editor->errorLines()) {
        if (line >= n)
            break;
        const int y = int(stripY(line));
        if (stripYs.isEmpty() || stripYs.constLast() != y)
            stripYs.append(y);
    }
    stripValid = true;
    return stripYs;
}

// ---- mouse and tool tips

void FeditBase::sendMouseEvent(double x, double y)
{
    if (!prog || y >= textHeight)
        return;
    kceeventTyp *r = prog->getEevent(nullptr);
    if (!r)
        return;
    r->evnr = quint32(editor->getEvnr());
    r->evtyp = 8;
    r->evfkt = x < W / 2 ? 21 : 20;
    r->evsub = editor->getRow(y) + 1;
    r->hdr.len = kceeventNoText;
    prog->sendCmd(&r->hdr, true, true);
}

QString FeditBase::toolTipAt(double x, double y) const
{
    const double w = width();
    if (y > textHeight || (x > W && x < w - strip))
        return QString();
    if (x <= W) {
        const QString path = editor->record() ? editor->record()->upPath : QString();
        return path.toHtmlEscaped() + QStringLiteral("<br> ") + longText(x <= xB ? 290 : 291).toHtmlEscaped();
    }
    return messagesText(stripBlock(y));
}

bool FeditBase::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        const double x = std::round(m->localPos().x());
        const double y = std::round(m->localPos().y());
        if (x <= W) {
            sendMouseEvent(x, y);
            return true;
        }
        if (x < W + textWidth)
            return QWidget::event(e);
        if (y < int(textHeight)) {
            const int block = stripBlock(y);
            QTextCursor c(editor->document()->findBlockByNumber(block));
            editor->setTextCursor(c);
            editor->centerCursor();
            const QString text = messagesText(block);
            if (!text.isEmpty())
                QToolTip::showText(m->globalPos(), text, this);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        return true;
    case QEvent::Enter: {
        const QPointF p = mapFromGlobal(QCursor::pos());
        setBaseCursor(p.x(), p.y());
        return QWidget::event(e);
    }
    case QEvent::Leave:
        setBaseCursor(0, 9999);
        return QWidget::event(e);
    case QEvent::HoverMove: {
        auto *h = static_cast<QHoverEvent *>(e);
        setBaseCursor(h->posF().x(), h->posF().y());
        return QWidget::event(e);
    }
    case QEvent::ToolTip: {
        auto *h = static_cast<QHelpEvent *>(e);
        const QString text = toolTipAt(h->x(), h->y());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(h->globalPos(), text, this);
        return true;
    }
    default:
        return QWidget::event(e);
    }
}

void FeditBase::setBaseCursor(double x, double y)
{
    if (y < textHeight && x < W) {
        const QIcon &icon = x <= xB ? icons[Flag] : icons[Breakpoint];
        const int s = qMax(1, int(lineH));
        cursor = QCursor(icon.pixmap(s, s), s / 2, s / 2);
    } else if (y < textHeight && x > width() - strip) {
        cursor = QCursor(Qt::PointingHandCursor);
    } else {
        cursor = QCursor(Qt::ArrowCursor);
    }
    setCursor(cursor);
}

// ---- the bar

void FeditBase::onLineTextEdited(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        return;
    editor->setCursor(n > 0 ? n - 1 : n, 0, true, false);
    lineEdit->setFocus(Qt::OtherFocusReason);
}

void FeditBase::onSuchTextEdited(const QString &text)
{
    if (text.size() < 2)
        return;
    editor->suchenClear();
    if (!editor->searchInSelection) {
        editor->suchenOnOf(false);
        return;
    }
    editor->lastMatch.clearSelection();
    editor->matchCursor.clearSelection();
    editor->matchCursor.setPosition(0);
    editor->suchenNeu(false);
}
