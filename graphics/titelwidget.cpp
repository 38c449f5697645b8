// titelwidget.cpp: the title bar of a program window: building its row, the local
// search, buttons and fields added later, dragging the window and following its width.
#include "graphics/titelwidget.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "graphics/gfeld.h"
#include "graphics/gknopf.h"
#include "graphics/glayout.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcgknopf.h"
#include "net/records/kcwclasses.h"
#include "net/wire/kcgfeld.h"
#include "net/wire/kcgknopf.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <algorithm>
#include <cstring>

namespace {
constexpr double rowMarginMm = 0.75;
constexpr int labelMinWidth = 20;
constexpr int feldMinWidth = 50;
constexpr int listKind = 7;          // window kinds whose title uses the smaller font
constexpr int editorKind = 8;
constexpr int iconEditorKind = 14;
constexpr int smallFont = -11;
constexpr int titleFont = -4;
constexpr int searchText = 276;
constexpr int filterText = 277;

// The type of value decides how many bytes are written, which is why callers name it: put<quint8>
// with 1 writes one byte, while a bare 1 would write a whole int. Nothing checks the range, so
// offset plus size must fit in rec. memcpy also allows offsets that are not aligned for T.
template <class T>
void put(QByteArray &rec, int offset, T value)
{
    std::memcpy(rec.data() + offset, &value, sizeof value);
}

// The terminating zero is copied too: "kcflist" at 281 takes the eight bytes 281 to 288.
void putText(QByteArray &rec, int offset, const char *text)
{
    std::memcpy(rec.data() + offset, text, std::strlen(text) + 1);
}
} // namespace

// The records are kept as pointers, not copied, so they must stay valid while the bar uses them.
// winEvnr is set before initAll() because the buttons and the search records are built with it.
TitelWidget::TitelWidget(R4winClass *win, Kc_wwinClass *rec, Kc_wknoClass *entries, int kind, int flags,
                         R4prog *program, QWidget *parent)
    : QWidget(parent), part(rec), knoRecords(entries), prog(program), parentWin(parent), window(win)
{
    winEvnr = part ? part->evnr : 0;
    setObjectName(QStringLiteral("TITWID") + QString::number(winEvnr));
    if (prog)
        prog->titelList.append(this);
    initAll(kind, flags, window);
}

// Undoes the registrations made while building: the bar leaves the program's list, and its search
// layout leaves the window under the window lock before it is deleted.
TitelWidget::~TitelWidget()
{
    if (prog) {
        prog->titelList.removeAll(this);
        if (prog->mainTitel == this)
            prog->mainTitel = nullptr;
    }
    if (searchLayout) {
        // the window must not keep a layout that goes now
        if (window) {
            QMutexLocker lock(prog ? prog->winLock() : nullptr);
            window->layouts.removeAll(searchLayout);
            if (window->searchLayout == searchLayout)
                window->searchLayout = nullptr;
        }
        // before its record
        delete searchLayout;
        searchLayout = nullptr;
    }
}

// ---- building

void TitelWidget::initAll(int kind, int flags, R4winClass *win)
{
    // 1, 2. an empty row with the margins of the model
    buttons.clear();
    const Conv *conv = prog ? prog->getConv() : nullptr;
    const int margin = conv ? int(conv->mm2pixH(rowMarginMm)) : 0;
    // The row is created without a parent; setLayout() further down installs it once it is filled.
    box = new QHBoxLayout;
    box->setSpacing(margin);
    box->setContentsMargins(margin, margin, margin, margin);

    // 3. the title
    const QString title = part ? part->title : QString();
    const QString tip = part ? part->tip : QString();
    label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("titel"));
    label->setTextFormat(Qt::PlainText);   // a server's title is text, never markup
    fontCode = (kind == listKind || kind == editorKind || kind == iconEditorKind) ? smallFont : titleFont;
    if (QFont *f = prog ? prog->getFont(fontCode) : nullptr)
        label->setFont(*f);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setMinimumWidth(labelMinWidth);
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(title + QStringLiteral("<br> ") + tip);
    label->setMouseTracking(true);
    box->addWidget(label, 999);

    // 4, 5. the window's title buttons: bit 0 left of the title in order, the others
    // right of it, each one left of the ones before
    leftPos = 0;
    // leftPos is the title's own place and rightPos the one behind it. With title T and buttons A
    // left, B right, C left, D right, the row grows A T, A T B, A C T B, A C T D B: a left button
    // moves both positions on, a right one leaves them.
    rightPos = 1;
    // The count in the record is capped at knoMax, and a missing record or missing entries give a
    // row without these buttons.
    const int count = part && knoRecords ? std::min<int>(part->knoCount, Kc_wwinClass::knoMax) : 0;
    for (int i = 0; i < count; ++i) {
        auto *k = new Gknopf(&knoRecords[i], winEvnr, i, kind, prog, this);
        if (knoRecords[i].flags & 0x01) {
            box->insertWidget(leftPos, k, 1000);
            ++leftPos;
            ++rightPos;
        } else {
            box->insertWidget(rightPos, k, 1000);
        }
        buttons.append(k);
    }

    // 6. the local search
    if (flags & 0x01)
        addSuchen(win);

    // 7. the row decides the bar's size; it never grows taller than its minimum
    setLayout(box);
    // Needs the installed, filled row, since the minimum size hint is computed from it.
    setMaximumHeight(minimumSizeHint().height());
    setGeometry(0, 0, box->sizeHint().width(), sizeHint().height());

    // 8. look
    setToolTip(tip);
    if (prog)
        setStyleSheet(prog->getBgStyle(QStringLiteral("TitelWidget"), part ? char(part->tabColour) : char(0)));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
}

// Takes up changed fonts and model values in the existing widgets without rebuilding the row. The
// font is fetched again by fontCode, which initAll() chose from the window kind.
void TitelWidget::init()
{
    for (Gknopf *k : qAsConst(buttons))
        if (k)
            k->init();
    if (QFont *f = prog ? prog->getFont(fontCode) : nullptr)
        label->setFont(*f);
    if (titelFeld)
        titelFeld->init();
    // After addSuchen() both pointers name the same field, which must not be initialised twice.
    // They differ once addGfeld() has put another field in titelFeld.
    if (searchField && searchField != titelFeld)
        searchField->init();
    // The old height limit is lifted first, then set anew from the row's current minimum, so the
    // bar can grow with a larger font.
    setMaximumHeight(QWIDGETSIZE_MAX);
    setMaximumHeight(minimumSizeHint().height());
    updateGeometry();
}

// ---- the local search

QByteArray TitelWidget::searchFieldRecord(qint32 number, quint8 language)
{
    // The record is laid out byte by byte at fixed offsets. Zero filling matters, because whatever
    // is not put below must read as 0.
    QByteArray rec(int(sizeof(kcgfeldTyp)), '\0');
    put<quint32>(rec, 0, sizeof(kcgfeldTyp));
    put<quint16>(rec, 4, 0x0B67);
    put<quint16>(rec, 10, 0x0102);
    put<quint16>(rec, 12, 0x1008);
    put<quint8>(rec, 18, language);
    put<quint8>(rec, 22, 10);
    // the value: 40 characters of text
    kkccfeldTyp value{};
    value.position = 0;
    value.length = 40;
    value.type = 'X';
    // The same value description is stored in two places; change both together.
    put(rec, 184, value);
    put(rec, 196, value);
    put<qint32>(rec, 216, searchFieldSub);
    put<qint32>(rec, 220, number);
    put<qint32>(rec, 224, number);
    putText(rec, 281, "kcflist");
    putText(rec, 300, "lstext");
    return rec;
}

QByteArray TitelWidget::searchKnopfRecord(qint32 number)
{
    QByteArray rec(int(sizeof(kcgknopfTyp)), '\0');
    put<quint32>(rec, 0, sizeof(kcgknopfTyp));
    put<quint16>(rec, 4, 0x0267);
    put<quint8>(rec, 14, 1);
    put<quint8>(rec, 20, 44);
    put<quint8>(rec, 27, 7);
    put<qint32>(rec, 48, searchKnopfSub);
    put<qint32>(rec, 52, number);
    put<qint32>(rec, 56, number);
    putText(rec, 112, "suchen_filtern_lokal");
    return rec;
}

// The two parent numbers come from the field already built, and the distances arrive in
// millimetres because addSuchen() converts them from pixels.
QByteArray TitelWidget::searchLayoutRecord(qint32 fieldLayEvnr, qint32 fieldParEvnr, double fivePixMm,
                                           double tenthPixMm)
{
    QByteArray rec(int(sizeof(kcglayoutTyp)), '\0');
    put<quint32>(rec, 0, sizeof(kcglayoutTyp));
    put<quint16>(rec, 4, 0x0967);
    put<quint16>(rec, 8, 0x0102);
    put<quint16>(rec, 12, 0x0202);
    put<quint8>(rec, 27, 'A');
    put<qint32>(rec, 32, fieldLayEvnr);
    put<quint8>(rec, 37, 1);
    put<quint8>(rec, 45, 2);
    put<qint32>(rec, 52, fieldParEvnr);
    put<double>(rec, 96, fivePixMm);
    put<double>(rec, 128, tenthPixMm);
    put<double>(rec, 136, 0.0);
    return rec;
}

// The field comes first because the layout's record takes its parent numbers from it. The layout
// must exist before the button, which is constructed with it, and the passes run last, when the
// field is in the layout.
void TitelWidget::addSuchen(R4winClass *win)
{
    const Ptx *ptx = baseData.ptxDwo;
    const Conv *conv = prog ? prog->getConv() : nullptr;
    const qint8 sprache = baseData.login.sprache;
    // The language becomes a character: 1 gives '1', while values outside 0 to 9, such as -1 or
    // 12, give '0'.
    const quint8 digit = sprache >= 0 && sprache <= 9 ? quint8('0' + sprache) : quint8('0');

    // 1. the field, with an empty value that the window using the search fills
    const QByteArray fieldRec = searchFieldRecord(winEvnr, digit);
    auto *field = new Gfeld(reinterpret_cast<const uchar *>(fieldRec.constData()), quint32(fieldRec.size()), prog);
    if (ptx) {
        field->label = ptx->getTx(searchText);
        field->description = ptx->getLtx(searchText, 0);
    }
    field->setValueText(QString());

    // 2. the button's record
    const QByteArray knopfRec = searchKnopfRecord(winEvnr);
    auto *knopfRecord = new KcgknopfClass(reinterpret_cast<const kcgknopfTyp *>(knopfRec.constData()));
    if (ptx)
        knopfRecord->toolText = ptx->getLtx(filterText, 0);

    // 3. the field's own layout
    const QByteArray layRec = searchLayoutRecord(field->posBlock.parlayevnr, field->posBlock.parevnr,
                                                 conv ? conv->pix2mmV(5) : 0, conv ? conv->pix2mmV(0.1) : 0);
    // The layout works on this record through a raw pointer, so the bar holds it in a member that
    // outlives the layout.
    searchLayRec = std::make_unique<KcglayoutClass>(reinterpret_cast<const kcglayoutTyp *>(layRec.constData()));
    auto *lay = new Glayout(searchLayRec.get(), nullptr, prog, win, this);
    searchLayRec->element = lay;
    lay->init();
    lay->setLayabstand(true);
    field->setParlayout(lay);
    if (win) {
        // the window's first layout stays its top layout: a search that comes first
        // waits to be appended behind it
        QMutexLocker lock(prog ? prog->winLock() : nullptr);
        if (win->layouts.isEmpty())
            win->searchLayout = lay;
        else
            win->layouts.append(lay);
    }

    // 4. the on/off button, reporting to whoever uses the search (set later)
    auto *knopf = new Gknopf(knopfRecord, prog, lay, searchEvent);
    knopf->setOwnsRecord();
    buttons.append(knopf);
    // The button takes the title's place and pushes it one to the right, so both positions move
    // on.
    box->insertWidget(leftPos, knopf, 1000);
    ++leftPos;
    ++rightPos;

    // 5. the field in its layout, just right of the button
    {
        // Held for the list and its two marks, and released by the scope before the layout passes
        // run.
        QMutexLocker lock(&lay->mutex);
        lay->objects.append(field);
        lay->needsLayout = 1;
        lay->fieldIndexStale = true;
    }
    titelFeld = field;
    placeFeldLayout(field, lay);

    // 6. the passes set the layout's own minimum: the bar's limits hold over it
    lay->layBase(nullptr, win);
    lay->laySize(nullptr, win);
    limitFeldLayout(field, lay);
    searchField = field;
    searchKnopf = knopf;
    searchLayout = lay;
}

void TitelWidget::limitFeldLayout(Gfeld *field, Glayout *layout)
{
    layout->setMinimumWidth(feldMinWidth);
    // The width is truncated before the two pixels are added: 120.6 gives a maximum of 122.
    layout->setMaximumWidth(int(field->width) + 2);
}

void TitelWidget::placeFeldLayout(Gfeld *field, Glayout *layout)
{
    limitFeldLayout(field, layout);
    if (layout->record)
        layout->record->posBlock.alignV = 2;
    // leftPos is not advanced here. With one button on the left the layout goes to place 1 and the
    // title moves to 2; a layout placed later would stand left of this one.
    box->insertWidget(leftPos, layout, 1000);
}

// A null button is ignored. rightPos stays as it is, so a button added later stands left of those
// added before. Being in buttons, it is also refreshed by init() and found by knopfRecord().
void TitelWidget::addKnopf(Gknopf *button, int localEvent, QObject *receiver)
{
    if (!button)
        return;
    button->setLocal(localEvent, receiver);
    if (button->parentWidget() != this)
        button->setParent(this);
    box->insertWidget(rightPos, button, 1000);
    buttons.append(button);
    // setParent() hides a widget, so it has to be shown again.
    button->show();
    updateGeometry();
}

// Both arguments are required. The field replaces titelFeld while searchField keeps the search's
// own, and feldLayout() from then on answers with this field's parLayout(), not with the layout
// passed here.
void TitelWidget::addGfeld(Gfeld *field, Glayout *layout)
{
    if (!field || !layout)
        return;
    titelFeld = field;
    if (layout->parentWidget() != this)
        layout->setParent(this);
    placeFeldLayout(field, layout);
    layout->show();
    updateGeometry();
}

// ---- texts and lookups

void TitelWidget::setTitel(const QString &title, const QString &tip)
{
    // Changes the widgets alone; the title and tip in the record stay as they were.
    label->setText(title);
    label->setToolTip(title + QStringLiteral("<br> ") + tip);
    setToolTip(tip);
    updateGeometry();
}

QString TitelWidget::titel() const { return label->text(); }

// The bar's own tooltip is the bare tip, whereas the label's has the title in front of it.
QString TitelWidget::titelTip() const { return toolTip(); }

KcgknopfClass *TitelWidget::knopfRecord(qint32 evsub) const
{
    for (Gknopf *k : buttons)
        if (k && k->getEvsub() == evsub)
            return k->getRecord();
    // Null when no button has the number; with duplicates the first in the list wins, which need
    // not be the leftmost.
    return nullptr;
}

Glayout *TitelWidget::feldLayout() const { return titelFeld ? titelFeld->parLayout() : nullptr; }

QList<QWidget *> TitelWidget::rowWidgets() const
{
    QList<QWidget *> out;
    // Goes by place in the row, left to right; items that are not widgets give null and are left
    // out.
    for (int i = 0; i < box->count(); ++i)
        if (QWidget *w = box->itemAt(i)->widget())
            out.append(w);
    return out;
}

// ---- dragging the window and following its width

void TitelWidget::mousePressEvent(QMouseEvent *e)
{
    // The drag state lives in statics of Conv, shared by all title bars, so it holds one drag at a
    // time and each press starts it afresh.
    Conv::moveStartPos = e->screenPos();
    Conv::moveArt = 0;
    Conv::mousePressTimer.restart();
    pressStamp = e->timestamp();
    e->accept();
}

void TitelWidget::mouseMoveEvent(QMouseEvent *e)
{
    // Windows without the move flag stay put, and so do moves without a pressed button, which
    // mouse tracking can deliver.
    if (!part || !(part->winFlags & moveFlag) || e->buttons() == Qt::NoButton)
        return;
    // The bar may sit deep inside a window, so the top-level one is moved.
    QWidget *top = parentWin ? parentWin->window() : QWidget::window();
    const QPointF now = e->screenPos();
    const QPointF step = now - Conv::moveStartPos;
    top->move(int(top->x() + step.x()), int(top->y() + step.y()));
    // The start follows the pointer so that each step counts once. A press at x 100 and moves to
    // 103 and 107 give steps 3 and 4; with a fixed start the second would be 7 and the window
    // would run ahead.
    Conv::moveStartPos = now;
    // measured between the events themselves: what the user did, not when it arrived
    if (!Conv::moveArt && e->timestamp() >= pressStamp + ulong(dragCursorMs)) {
        Conv::moveCursor.setShape(Qt::ClosedHandCursor);
        setCursor(Conv::moveCursor);
        Conv::moveArt = 1;
    }
}

void TitelWidget::mouseReleaseEvent(QMouseEvent *e)
{
    // The arrow is restored just when the drag lasted long enough to change the cursor.
    if (Conv::moveArt) {
        Conv::moveArt = 0;
        setCursor(Qt::ArrowCursor);
    }
    e->accept();
}

void TitelWidget::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The bar keeps its left offset as a margin on the right as well: at x 4 in a parent 800 wide
    // it becomes 792. Setting the geometry here can send another resize event, but that one
    // computes the same size and the sequence ends.
    if (QWidget *p = parentWidget())
        setGeometry(x(), y(), p->width() - 2 * x(), height());
    update();
    // Drops the row's cached sizes so that it is laid out again for the new width.
    box->invalidate();
    box->update();
}
