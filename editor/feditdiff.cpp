// feditdiff.cpp: the compare view's window: construction, layout and buttons, its
// events, the window position it keeps, the changed state and all painting.
#include "editor/feditdiff.h"

#include "core/basedata.h"
#include "core/builtinicon.h"
#include "core/contrast.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "core/winpos.h"
#include "editor/fedit.h"
#include "graphics/gknopf.h"
#include "net/events/events.h"
#include "net/records/kcfwin.h"
#include "net/wire/kce.h"
#include "net/wire/kcgknopf.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

namespace {
// Icons are fetched without anybody waiting for a later arrival.
constexpr qint32 iconKind = 8;

// The seven buttons in the order of their numbers: text, symbol, rotation.
struct KnopfDef {
    // Number of the button's text, handed to Gknopf in init.
    int text;
    quint8 symbol;
    float rotation;
};
// The place in the table fixes what a button does: init gives entry i the number i + 1, and
// doKnopf switches on that number. Entry 2, for instance, becomes button 3, which steps back one
// difference. Reordering the rows means reordering the cases there too.
const KnopfDef knopfDefs[7] = {
    {380, 7, 45.0f},   // save the taken-over runs
    {381, 17, 180.0f}, // take over everything
    {387, 10, 0.0f},   // previous difference
    {388, 10, 180.0f}, // next difference
    {389, 6, 0.0f},    // first difference
    {390, 6, 180.0f},  // last difference
    {382, 11, 45.0f},  // discard
};

// Rounds to the nearest whole row, so a bottom row that is more than half visible still counts:
// 405 pixels at 20 a line give 20 rows, 412 give 21. A line height of zero or less gives 0 instead
// of a division by zero.
int roundRows(double height, double lineHeight)
{
    return lineHeight > 0 ? int(std::lround(height / lineHeight)) : 0;
}

// The cast is unchecked, so the user data of the panes' blocks must be BlockData and nothing else.
// Null comes back for an invalid block and for one without data; callers have to expect both.
BlockData *dataOf(const QTextBlock &b)
{
    return b.isValid() ? static_cast<BlockData *>(b.userData()) : nullptr;
}
} // namespace

// ---------------------------------------------------------------- PlainEdit

PlainEdit::PlainEdit(FeditDiff *v, QWidget *parent) : QPlainTextEdit(parent), view(v) {}

// Lays the difference colours under the text: the rows are filled first, then the base class
// paints the text over them.
void PlainEdit::paintEvent(QPaintEvent *e)
{
    const double lh = view ? view->lineHeight : 0;
    if (lh > 0) {
        // The painter lives only inside this block, because the base class opens its own on the
        // same viewport below and two may not be active at once.
        QPainter p(viewport());
        QTextBlock b = firstVisibleBlock();
        // Top of the first visible block in viewport coordinates. From here each block is taken to
        // be exactly one line high, which holds because init switches wrapping off.
        double y = b.isValid() ? blockBoundingGeometry(b).top() + contentOffset().y() : 0;
        const int rows = roundRows(viewport()->height(), lh);
        const int w = viewport()->width();
        for (int i = 0; i < rows && b.isValid(); ++i, b = b.next(), y += lh) {
            const QColor c = view->lineBackground(dataOf(b));
            // An invalid colour is lineBackground's way of saying that the line has no difference
            // to show.
            if (c.isValid())
                p.fillRect(QRectF(0, y, w, lh), c);
        }
    }
    QPlainTextEdit::paintEvent(e);
}

// ---------------------------------------------------------------- construction

FeditDiff::FeditDiff(Fedit *ed, QWidget *parent) : QWidget(parent), base(&baseData), editor(ed)
{
    // 1
    prog = editor ? editor->program() : nullptr;
    conv = prog ? prog->getConv() : nullptr;
    if (editor)
        font = editor->font();
    // 2: colours and metrics
    if (prog) {
        gutterBrush = prog->getModBrush(char(-6));
        numColour = prog->getModCol(char(-7));
        takenColour = prog->getModCol(char(-53));
        paneColour = prog->getModCol(char(-76)).darker(104);
        kind1Colour = prog->getModCol(char(-122));
        kind2Colour = prog->getModCol(char(-28));
        kind3Colour = prog->getModCol(char(-24));
        // The model's entries for these backgrounds are the editor's comment and literal
        // text colours, chosen for text on a light pane: the fragment's own text colour
        // keeps it readable on them.
        const QColor orgBack = prog->getModCol(char(-111));
        const QColor diffBack = prog->getModCol(char(-113));
        orgFormat.setBackground(QBrush(orgBack, Qt::SolidPattern));
        orgFormat.setForeground(QBrush(Contrast::textOn(numColour, orgBack), Qt::SolidPattern));
        diffFormat.setBackground(QBrush(diffBack, Qt::SolidPattern));
        diffFormat.setForeground(QBrush(Contrast::textOn(numColour, diffBack), Qt::SolidPattern));
    }
    numColourLight = numColour.lighter(150);
    const QFontMetricsF fm(font);
    // The editor's own line height comes first; the font's height serves when there is no editor
    // or it has not measured one yet.
    lineHeight = editor && editor->lineHeight > 0 ? editor->lineHeight : fm.height();
    // Room for line numbers of five digits.
    numWidth = fm.horizontalAdvance(QStringLiteral("99999"));
    pad = std::ceil(fm.horizontalAdvance(QLatin1Char('i')) / 2.0);
    iconSize = lineHeight - 2;
    // From left to right the gutter holds the number, two pads and the icon. With numWidth 40, pad
    // 2 and lineHeight 18 the icon is 16 wide, the gutter 60, and iconLeft 44, so the icon ends
    // exactly at the gutter's edge.
    gutterWidth = pad + pad + iconSize + numWidth;
    orgNumWidth = pad + numWidth;
    iconLeft = numWidth + pad + pad;
    // Pixels per millimetre, the unit for margins, spacing and the first window size; 4 when no
    // converter is at hand.
    mmPix = conv ? conv->mm2pixH(1.0) : 4.0;
    // 3
    setObjectName(QStringLiteral("FeditDiff_") + QString::number(editor ? editor->getEvnr() : 0));
    setAttribute(Qt::WA_MouseTracking);
    // Makes Qt send the HoverMove events from which event() sets the cursor shape over the gutter.
    setAttribute(Qt::WA_Hover);
    // 4
    const auto icon = [this](const char *name) -> QIcon * {
        // Without a program the icon pointers stay null, and paintEvent then draws no icon.
        if (!prog)
            return nullptr;
        R4IconParms parms;
        parms.name = QString::fromLatin1(name);
        parms.kind = iconKind;
        parms.winEvnr = editor ? editor->getEvnr() : 0;
        return prog->getIcon(&parms);
    };
    icoInserted = icon("einfuegen");
    icoDeleted = icon("loeschen1");
    icoChanged = icon("ungleich");
    icoTaken = icon("cb_checked");
    // 5
    init();
}

FeditDiff::~FeditDiff()
{
    // the panes' documents go with the panes; their signals must not reach a half-gone view
    if (orgEdit)
        orgEdit->disconnect(this);
}

// Runs at the end of the constructor because it reads the font, the widths, mmPix and the pane
// colour worked out there.
void FeditDiff::init()
{
    const Ptx *ptx = base ? base->ptxDwo : nullptr;
    // 1: the grid
    auto *grid = new QGridLayout(this);
    const int m = int(mmPix);
    grid->setContentsMargins(m, m, m, m);
    grid->setVerticalSpacing(m);
    grid->setHorizontalSpacing(int(2 * mmPix));
    auto *leftBox = new QHBoxLayout;
    auto *rightBox = new QHBoxLayout;
    leftBox->setSpacing(m);
    rightBox->setSpacing(m);
    grid->addLayout(leftBox, 0, 0);
    grid->addLayout(rightBox, 0, 1);
    // 2: the buttons, from one local record
    kcgknopfTyp rec = Gknopf::localRecord(0, 0x10, 7);
    rec.gpos.parevnr = editor ? editor->getEvnr() : 0;
    for (int i = 0; i < 7; ++i) {
        // This number comes back in the record of the button's event, where event() passes it to
        // doKnopf.
        rec.gpos.evsub = i + 1;
        rec.symbol = knopfDefs[i].symbol;
        rec.rotation = knopfDefs[i].rotation;
        knoepfe.append(new Gknopf(&rec, knopfDefs[i].text, false, this, knopfType, prog, this));
    }
    // Kept apart because its status follows the changed state in setOrgChanged and
    // resetChangedState.
    saveKnopf = knoepfe.at(0);
    // 3: the captions
    const auto caption = [&]() {
        auto *l = new QLabel(ptx ? ptx->getTx(383) : QString(), this);
        if (ptx)
            l->setToolTip(ptx->getLtx(383, 1));
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        return l;
    };
    orgLabel = caption();
    orgLabel->setObjectName(QStringLiteral("FeditDiffOrg"));
    diffLabel = caption();
    diffLabel->setObjectName(QStringLiteral("FeditDiffOther"));
    // 4
    leftBox->addWidget(knoepfe.at(0));
    leftBox->addWidget(knoepfe.at(1));
    leftBox->addWidget(orgLabel, 1);
    leftBox->addWidget(knoepfe.at(2));
    leftBox->addWidget(knoepfe.at(3));
    rightBox->addWidget(knoepfe.at(4));
    rightBox->addWidget(knoepfe.at(5));
    rightBox->addWidget(diffLabel, 1);
    rightBox->addWidget(knoepfe.at(6));
    // 5, 6: the panes
    const auto colour = [this](int code) { return prog ? prog->getModCol(char(code)).name() : QString(); };
    // Makes one pane. The margin is the left margin in the style sheet: it keeps a strip beside
    // the text free, in which FeditDiff itself paints numbers and icons.
    const auto pane = [&](double margin, const QString &name) {
        auto *p = new PlainEdit(this, this);
        p->setObjectName(name);
        p->setFont(font);
        // A tab is as wide as two spaces.
        p->setTabStopDistance(std::ceil(2 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '))));
        p->setReadOnly(true);
        // One block must stay one row: the painting steps by a fixed line height, and
        // getFirstVisibleBlock takes the scroll value for a block number.
        p->setLineWrapMode(QPlainTextEdit::NoWrap);
        p->setStyleSheet(QStringLiteral("QPlainTextEdit { margin: 00 00 0 ") + QString::number(margin, 'g', 6)
                         + QStringLiteral("px; padding:0 0 0 0px; border: 1px; border-style:solid; border-color:")
                         + colour(-2) + QStringLiteral(";  color:") + colour(-7)
                         + QStringLiteral(";background-color:") + paneColour.name()
                         + QStringLiteral("; selection-background-color:") + colour(-79)
                         + QStringLiteral("; selection-color:") + colour(-98)
                         + QStringLiteral(";}QScrollBar::handle:vertical{background: ") + colour(-70)
                         + QStringLiteral(";}QScrollBar::handle:horizontal{background: ") + colour(-70)
                         + QStringLiteral(";}"));
        p->setAutoFillBackground(false);
        return p;
    };
    orgEdit = pane(gutterWidth, QStringLiteral("FeditDiffOrgEdit"));
    // The right pane has no icon column, so its margin shrinks to pad + numWidth: 42 instead of 60
    // in the numbers used for the gutter.
    diffEdit = pane(gutterWidth - iconSize - pad, QStringLiteral("FeditDiffOtherEdit"));
    grid->addWidget(orgEdit, 1, 0);
    grid->addWidget(diffEdit, 1, 1);
    // 7: one scroll position for both panes; the right pane's bar moves both
    orgEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar *lv = orgEdit->verticalScrollBar();
    QScrollBar *rv = diffEdit->verticalScrollBar();
    QScrollBar *lh = orgEdit->horizontalScrollBar();
    QScrollBar *rh = diffEdit->horizontalScrollBar();
    // Each bar drives its counterpart in both directions. This does not run in circles, since
    // setValue emits valueChanged only when the value really changes.
    connect(lv, &QScrollBar::valueChanged, rv, &QScrollBar::setValue);
    connect(rv, &QScrollBar::valueChanged, lv, &QScrollBar::setValue);
    connect(lh, &QScrollBar::valueChanged, rh, &QScrollBar::setValue);
    connect(rh, &QScrollBar::valueChanged, lh, &QScrollBar::setValue);
    // 8: the window
    setWindowTitle(ptx ? ptx->getTx(386) : QStringLiteral("Fedit Diff"));
    setWindowIcon(builtInIcon(QStringLiteral(":ico/r4.png")));
    // Only a title and a minimise button are asked for, no close button; the view is left through
    // its own buttons, which hide it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    const QRect saved = base ? winposToRect(base->login.posDiff) : QRect();
    // A width or height of zero means that no size was stored.
    if (saved.width() > 0 && saved.height() > 0) {
        setGeometry(saved);
        resize(saved.size());
    } else {
        // never placed: a size that shows both panes, where the saved corner says
        move(saved.topLeft());
        // 220 by 140 millimetres, which is 880 by 560 pixels at the fallback of 4 pixels per
        // millimetre.
        resize(int(220 * mmPix), int(140 * mmPix));
    }
    // Needed after setWindowFlags, which leaves a widget hidden.
    show();
}

// Buttons count from 1, as in doKnopf, while the list counts from 0; a number out of range gives
// null.
Gknopf *FeditDiff::knopf(int number) const
{
    return number >= 1 && number <= knoepfe.size() ? knoepfe.at(number - 1) : nullptr;
}

// ---------------------------------------------------------------- events

bool FeditDiff::event(QEvent *e)
{
    // Switching on the plain int lets the program's own event types stand beside Qt's.
    switch (int(e->type())) {
    case QEvent::MouseButtonPress: {
        const QPointF at = static_cast<QMouseEvent *>(e)->localPos();
        const double x = std::round(at.x());
        const double y = std::round(at.y());
        // Only a press in the left gutter takes over a run; presses elsewhere on the frame are
        // swallowed without effect.
        if (x < gutterWidth)
            copyDifBlock(y);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Enter:
        return true;
    case QEvent::Leave:
        setDiffCursor(0, 999999);
        return true;
    case QEvent::Move:
    case QEvent::Resize:
        // A resize gets here first and again in resizeEvent; the second call finds the same
        // geometry and returns at once.
        savePosMain();
        return QWidget::event(e);
    case QEvent::HoverMove: {
        const QPointF at = static_cast<QHoverEvent *>(e)->posF();
        setDiffCursor(at.x(), at.y());
        return true;
    }
    case fileArrivedType:
        // The compare file has arrived: it is loaded, and the window is shown again even if a
        // button had hidden it.
        loadDiffFile(editor ? editor->comparePath() : QString());
        setVisible(true);
        return true;
    case knopfType: {
        // Gives null if the event is not an EventObject; the event is then consumed without any
        // action.
        auto *o = dynamic_cast<EventObject *>(e);
        const auto *rec = o ? static_cast<const kceeventTyp *>(o->first) : nullptr;
        if (rec)
            doKnopf(rec->evsub);
        return true;
    }
    default:
        return QWidget::event(e);
    }
}

void FeditDiff::doKnopf(int number)
{
    switch (number) {
    // The window goes only when saveOrg reports success, so after a failed save it stays open with
    // its contents.
    case 1:
        if (saveOrg())
            hide();
        return;
    case 2:
        getAllChanges();
        update();
        return;
    case 3:
        nextDiff(-1);
        return;
    case 4:
        nextDiff(1);
        return;
    case 5:
        // The same function serves four buttons: a step of 1 goes to the neighbouring difference,
        // this oversized one asks for the first or last.
        nextDiff(-999999);
        return;
    case 6:
        nextDiff(999999);
        return;
    case 7:
        hide();
        return;
    default:
        return;
    }
}

void FeditDiff::setDiffCursor(double x, double y)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (diffDoc && x < gutterWidth) {
        const BlockData *d = dataOf(getOrgBlock(y));
        // The same condition under which gutterIcon looks for an icon, so the hand appears beside
        // the first line of a run and not beside its other lines.
        if (d && d->kind != BlockData::Unchanged && (d->flags & BlockData::RunStart))
            shape = Qt::PointingHandCursor;
    }
    mouseCursor.setShape(shape);
    setCursor(mouseCursor);
}

// ---------------------------------------------------------------- changed state

void FeditDiff::onModificationChanged(bool changed)
{
    // Modification signals that come before loading is finished are ignored.
    if (loaded)
        setOrgChanged(changed);
}

void FeditDiff::setOrgChanged(bool changed)
{
    // Caption and button are touched only when the state flips; a repeated signal costs nothing.
    if (changed != orgChanged) {
        const QString name = editor && editor->record() ? editor->record()->name : QString();
        orgLabel->setText(changed ? name + QLatin1Char('*') : name);
        if (saveKnopf)
            saveKnopf->setStatus(changed ? 2 : 0);
    }
    orgChanged = changed;
}

// Unlike setOrgChanged this writes caption and button even if the flag is already false, so the
// current record's name always gets shown.
void FeditDiff::resetChangedState()
{
    orgLabel->setText(editor && editor->record() ? editor->record()->name : QString());
    if (saveKnopf)
        saveKnopf->setStatus(0);
    orgChanged = false;
}

// The numbers and icons belong to this widget, not to the pane, so a repaint or scroll of the pane
// must trigger one here as well.
void FeditDiff::onUpdateRequest(const QRect &, int)
{
    if (!loaded)
        return;
    QScrollBar *lv = orgEdit->verticalScrollBar();
    QScrollBar *rv = diffEdit->verticalScrollBar();
    // The left pane leads: the right bar is brought to its value before the gutter is repainted,
    // so that both number columns match.
    if (rv->value() != lv->value())
        rv->setValue(lv->value());
    update();
}

// ---------------------------------------------------------------- window position

void FeditDiff::savePosMain()
{
    if (!base)
        return;
    const QRect g = window()->geometry();
    winposTyp &p = base->login.posDiff;
    // An unchanged geometry must not mark the settings as changed.
    if (g.x() == p.x && g.y() == p.y && g.width() == p.width && g.height() == p.height)
        return;
    // the screen number stays: it is the settings' own to keep
    p.x = g.x();
    p.y = g.y();
    p.width = g.width();
    p.height = g.height();
    base->login.changed = true;
}

void FeditDiff::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    savePosMain();
    // Right edge of the right pane's number column, counted from the window's middle: at width
    // 1000, pad 2 and numWidth 40 it is 542.
    diffNumWidth = width() / 2 + pad + numWidth;
}

// ---------------------------------------------------------------- painting

QColor FeditDiff::lineBackground(const BlockData *d) const
{
    if (!d || d->kind == BlockData::Unchanged)
        return QColor();
    // Tested before the kind, because a taken-over line keeps its kind and would otherwise still
    // get the colour of an open difference.
    if (d->flags & BlockData::TakenOver)
        return takenColour;
    switch (d->kind) {
    case BlockData::OnlyOther:
        return kind3Colour;
    case BlockData::OnlyCurrent:
        return kind2Colour;
    default:
        return kind1Colour;
    }
}

// Only the first line of a run carries an icon, so a run of five lines shows one. As in
// lineBackground, the taken-over flag outranks the kind.
QIcon *FeditDiff::gutterIcon(const BlockData *d) const
{
    if (!d || d->kind == BlockData::Unchanged || !(d->flags & BlockData::RunStart))
        return nullptr;
    if (d->flags & BlockData::TakenOver)
        return icoTaken;
    switch (d->kind) {
    case BlockData::Changed:
        return icoChanged;
    case BlockData::OnlyOther:
        return icoDeleted;
    case BlockData::OnlyCurrent:
        return icoInserted;
    default:
        return nullptr;
    }
}

QTextBlock FeditDiff::getFirstVisibleBlock(QPlainTextEdit *pane, int &cursorBlock) const
{
    cursorBlock = pane->textCursor().blockNumber();
    // With wrapping off the bar counts whole lines, so its value is the number of the top block.
    return pane->document()->findBlockByNumber(pane->verticalScrollBar()->value());
}

void FeditDiff::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    // Painted before the check below, so the frame has its background even while no documents are
    // there.
    p.fillRect(e->region().boundingRect(), gutterBrush);
    if (!orgDoc || !diffDoc || lineHeight <= 0)
        return;
    // 1
    int orgCursor = 0;
    int diffCursor = 0;
    QTextBlock left = getFirstVisibleBlock(orgEdit, orgCursor);
    QTextBlock right = getFirstVisibleBlock(diffEdit, diffCursor);
    // 2
    double y = getOffsetY();
    // The left pane's height sets the row count for both sides.
    const int rows = roundRows(orgEdit->viewport()->height(), lineHeight);
    p.setFont(font);
    p.setPen(numColourLight);
    // 4
    for (int i = 0; i < rows && left.isValid(); ++i) {
        // Marks the gutter of the difference that is currently selected.
        if (left.blockNumber() == aktDiff)
            p.fillRect(QRectF(0, y, gutterWidth, lineHeight), takenColour);
        const BlockData *l = dataOf(left);
        const BlockData *r = dataOf(right);
        // The two documents are walked in step, row against row. If either side runs out or has a
        // block without data, the drawing ends here.
        if (!l || !r)
            break;
        if (QIcon *icon = gutterIcon(l)) {
            const int side = int(iconSize);
            // One pixel down centres the icon, which is two pixels smaller than the line.
            icon->paint(&p, QRect(int(iconLeft), int(y + 1), side, side), Qt::AlignLeft | Qt::AlignVCenter,
                        QIcon::Normal);
        }
        // A line number of 0 means that this side has no numbered line in the row, so the space
        // stays blank.
        if (l->lineNr != 0) {
            p.setPen(left.blockNumber() == orgCursor ? numColour : numColourLight);
            p.drawText(QRectF(0, y, orgNumWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(l->lineNr));
        }
        // The rectangle starts at the window's left edge, but right alignment puts the digits just
        // before diffNumWidth, beside the right pane's text.
        if (r->lineNr != 0)
            p.drawText(QRectF(0, y, diffNumWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(r->lineNr));
        left = left.next();
        right = right.next();
        y += lineHeight;
    }
}
