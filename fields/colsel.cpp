// colsel.cpp: the colour chooser: construction, measures and placing, the colour
// tables, its own painting and its events.
#include "fields/colsel.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "fields/feldeingabe.h"
#include "fields/screenpick.h"
#include "graphics/gknopf.h"
#include "net/events/events.h"
#include "net/wire/kce.h"
#include "net/wire/kcgknopf.h"
#include "program/gdraw.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>
#include <cstring>

namespace {

constexpr int dialogFont = -1;   // the program's default font
constexpr char textColour = -9;
constexpr char titleColour = -21;
constexpr char markColour = -46;
constexpr char frameColour1 = -35;
constexpr char frameColour2 = -34;
constexpr char background = -8;
constexpr int valuesHsl = 10;    // event numbers of the number fields
constexpr int valuesRgb = 11;

// Without a loaded text table both helpers give an empty string, so the dialog can still be built,
// with blank labels.
QString shortText(int n) { return baseData.ptxDwo ? baseData.ptxDwo->getTx(n) : QString(); }
QString longText(int n) { return baseData.ptxDwo ? baseData.ptxDwo->getLtx(n, 1) : QString(); }

// The local button record of the chooser's buttons: icon and caption, the given
// sub-number and key number, the size of the design's elements.
kcgknopfTyp knopfRecord(int sub, quint8 key)
{
    kcgknopfTyp rec = Gknopf::localRecord(sub, 3, 9);
    rec.keyNr = key;
    return rec;
}

} // namespace

// The order of the calls matters: init() creates the parts and takes their heights, initPaint()
// derives the dialog size and the button row from them, initSize() places the rest around the
// buttons, and updateCols() needs areas and fields to exist before it fills them.
ColSel::ColSel(QColor start, QString name, R4prog *p, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), prog(p), base(&baseData), aktuell(start), neu(start)
{
    texts[Title] = shortText(765) + QLatin1Char(':') + name;
    setWindowTitle(texts[Title]);
    setVisible(false);
    // With a translucent window nothing is filled in by Qt; paint() has to cover the surface
    // itself.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_AlwaysStackOnTop);
    setAutoFillBackground(false);
    setWindowModality(Qt::WindowModal);
    if (prog) {
        R4IconParms parms;
        parms.name = QStringLiteral("icpicker");
        pickerIcon = prog->getIcon(&parms);
    }
    init();
    initPaint();
    initSize();
    updateCols(neu);
}

ColSel::~ColSel()
{
    if (picking)
        setPicking(false);
}

void ColSel::init()
{
    const Conv fallback(baseData.hwinfo);
    // A missing program, or one without a converter, falls back to measures from the hardware
    // info, so the millimetre sizes below are defined in either case.
    const Conv *conv = prog && prog->getConv() ? prog->getConv() : &fallback;
    g = int(conv->mm2pixH(1));
    h = int(conv->mm2pixH(0.5));
    lw = int(conv->mm2pixH(0.25));
    b = int(std::round(conv->mm2pixH(5)));
    frame = conv->mm2pixH(baseData.layoutSettings.dialogFrameWidth);
    // At least one pixel, since a dash of length 0 would leave the strip marker without a pattern.
    // Dash and gap are equal, which ColSelArea::drawHSL() relies on to fill the gaps with a second
    // colour.
    const qreal dash = qMax(1, int(conv->mm2pixH(2)));
    dashes = {dash, dash};

    // Without a program each looked-up colour becomes the same fixed violet.
    auto modCol = [this](char code) { return prog ? prog->getModCol(code) : QColor(200, 0, 200); };
    fixed[TextCol] = modCol(textColour);
    fixed[TitleCol] = modCol(titleColour);
    fixed[MarkCol] = modCol(markColour);
    fixed[MarkCol2] = Qt::white;
    fixed[FrameCol1] = modCol(frameColour1);
    fixed[FrameCol2] = modCol(frameColour2);
    bgBrush = prog ? prog->getModBrush(background) : QBrush(modCol(background));

    QFont *f = prog ? prog->getFont(dialogFont) : nullptr;
    textFont = f ? *f : QApplication::font();
    setFont(textFont);
    const QFontMetricsF fm(textFont);
    titleH = fm.lineSpacing() + g;
    // The text numbers follow the order of the Texts enum: Basis is 766, Reihe 768, Hsl 772.
    // Inserting an enumerator shifts the labels, and toolTipAt() counts on the same numbers.
    for (int i = Basis; i <= Hsl; ++i)
        texts[i] = shortText(766 + i - Basis);
    labelW = std::max({fm.horizontalAdvance(texts[Basis]), fm.horizontalAdvance(texts[Speicher]),
                       fm.horizontalAdvance(texts[Reihe])});

    builtBas();
    // Areas are stored at type - 1 because the types start at 1. They are children of the dialog,
    // which deletes them.
    for (int t = ColSelArea::Hue; t <= ColSelArea::Start; ++t)
        areas[t - 1] = new ColSelArea(t, this);
    for (int t = ColSelArea::Hue; t <= ColSelArea::Saturation; ++t)
        areas[t - 1]->setToolTip(longText(772 + t));

    // Targets and names must stay in the order of the Fields enum. Each field is given the address
    // of its component, which the evWert case of event() reads back.
    double *targets[fieldCount] = {&valA, &valH, &valS, &valL, &valR, &valG, &valB};
    const char *names[fieldCount] = {"alpha", "H", "S", "L", "R", "G", "B"};
    for (int i = 0; i < fieldCount; ++i) {
        auto *e = new FeldEingabe('r', 0, 1, i == FAlpha ? 4 : 7, targets[i], this);
        e->setObjectName(QStringLiteral("ColSel_") + QLatin1String(names[i]));
        // Alpha has index 0, below FR, so it reports together with H, S and L and is applied
        // through the HSL branch.
        e->setEvent(evWert, i < FR ? valuesHsl : valuesRgb);
        e->setToolTip(longText(i == FAlpha ? 802 : i < FR ? 772 : 771));
        e->resize(e->maximumWidth(), e->sizeHint().height());
        fields[i] = e;
    }
    fieldH = fields[FH]->height();

    const quint8 keys[3] = {38, 40, 37};
    for (int i = 0; i < 3; ++i) {
        // The sub-numbers 1, 2 and 3 are what event() tests to accept, start picking or reject;
        // reordering the buttons means changing both places.
        const kcgknopfTyp rec = knopfRecord(i + 1, keys[i]);
        knopfe[i] = new Gknopf(&rec, 761 + i, false, this, evKnopf, prog, this);
    }
    knopfH = knopfe[0]->height();
}

void ColSel::initPaint()
{
    // The width holds frames, gaps, the label column, 16 grid columns of g + b and three strips of
    // 3 * b. With g = 4, b = 20, frame = 5 and labelW = 60 that is 384 + 5 + 4 + 60 + 4 + 192 + 5
    // = 654 pixels.
    fixW = int(16 * (g + b) + frame + g + labelW + g + 3 * (g + 3 * b) + frame);
    fixH = int(15 * (b + h) + titleH + frame + g + 3 * fieldH + g + frame);
    setFixedSize(fixW, fixH);
    knopfY = int(fixH - (frame + knopfH + g));
    int x = int(g + frame);
    for (Gknopf *k : knopfe) {
        k->move(x, knopfY);
        x += k->width() + g;
    }
}

void ColSel::initSize()
{
    const double iw = fixW - 2 * frame;
    const double ih = fixH - titleH - 2 * frame;
    const Gknopf *last = knopfe[2];
    const double knopfEnd = last->x() + last->width();
    // left is the width of the part with labels and bands, counted from the inner edge of the
    // frame. It is half of the room, unless the button row reaches further; then the strips start
    // at frame + knopfEnd, clear of the last button.
    double left = (iw - g) * 0.5;
    if (left <= knopfEnd)
        left = knopfEnd - g;

    // What remains on the right, less four gaps, is shared equally by the three strips.
    const double stripW = (iw - left - g - 3 * g) / 3;
    const int stripTop = int(titleH + frame + g);
    const int stripH = int(ih - 2 * g);
    double x = frame + left + g;
    // On screen saturation stands between hue and lightness, unlike in the Type enum, so this list
    // and not the enum sets the order.
    for (int t : {ColSelArea::Hue, ColSelArea::Saturation, ColSelArea::Lightness}) {
        areas[t - 1]->setGeometry(int(x), stripTop, int(stripW), stripH);
        x += stripW + g;
    }

    bandX = int(frame + labelW + 2 * g);
    const int bandW = int(left - labelW - 2 * g);
    // Five bands (three grids, start and new colour) share the height left above the two field
    // rows and the button row. paint() and toolTipAt() use the same step, so labels and tips move
    // with the bands.
    bandStep = (ih - 2 * fieldH - (frame + knopfH + g) - g) / 5;
    bandTop = int(titleH + frame + g);
    int top = bandTop;
    for (int t : {ColSelArea::Basic, ColSelArea::Custom, ColSelArea::Series}) {
        areas[t - 1]->setGeometry(bandX, top, bandW, int(bandStep));
        top = int(top + bandStep);
    }
    // top is now band 2's top + one step
    const int startTop = int(top + g);
    // The start colour takes the fourth band and the new colour the fifth, matching the label
    // order Aktuell, Neu. Both are g lower and g shorter than a grid band.
    areas[ColSelArea::Start - 1]->setGeometry(bandX, startTop, bandW, int(bandStep - g));
    areas[ColSelArea::New - 1]->setGeometry(bandX, int(startTop + bandStep), bandW, int(bandStep - g));

    // The field rows are stacked upward from the buttons: H, S, L and alpha directly above them,
    // R, G, B above that.
    const int hslY = knopfY - fieldH;
    rgbY = hslY - fieldH;
    int fx = bandX;
    for (int i : {FH, FS, FL, FAlpha}) {
        fields[i]->move(fx, hslY);
        fx += fields[i]->width() + g;
    }
    fx = bandX;
    for (int i : {FR, FG, FB}) {
        fields[i]->move(fx, rgbY);
        fx += fields[i]->width() + g;
    }
}

void ColSel::builtBas()
{
    const double sat[ColSelArea::rows] = {1.0, 0.5, 0.5};
    const double light[ColSelArea::rows] = {0.5, 0.25, 0.75};
    for (int r = 0; r < ColSelArea::rows; ++r) {
        // Dividing by 16 keeps the last hue at 15/16: a hue of 1 would be the same red as 0.
        // Column 4 gives 0.25, or 90 degrees.
        for (int c = 0; c < ColSelArea::columns; ++c)
            bas[r * ColSelArea::columns + c] = QColor::fromHslF(c / 16.0, sat[r], light[r], 1.0);
    }
}

void ColSel::builtSim()
{
    // Row 0 varies the hue, row 1 the saturation and row 2 the lightness, each with the other
    // components of the new colour. The values run from 0 to 15/16, so the last lightness cell is
    // not yet white.
    for (int c = 0; c < ColSelArea::columns; ++c) {
        const double v = c / 16.0;
        sim[c] = QColor::fromHslF(v, valS, valL, valA);
        sim[ColSelArea::columns + c] = QColor::fromHslF(valH, v, valL, valA);
        sim[2 * ColSelArea::columns + c] = QColor::fromHslF(valH, valS, v, valA);
    }
}

const QColor *ColSel::gridColors(int type) const
{
    switch (type) {
    case ColSelArea::Basic:
        return bas;
    case ColSelArea::Custom:
        // This table lives in the base data rather than in the dialog, so its cells outlast the
        // chooser.
        return base->login.customColors;
    case ColSelArea::Series:
        return sim;
    default:
        return nullptr;
    }
}

double &ColSel::component(int type)
{
    // Any type other than Hue and Lightness yields the saturation, so callers must pass a strip
    // type. The reference lets them write the component; updateCols() must follow to bring the
    // rest into line.
    return type == ColSelArea::Hue ? valH : type == ColSelArea::Lightness ? valL : valS;
}

void ColSel::updateCols(const QColor &colour)
{
    // An invalid colour changes nothing, which lets setColor() pass on a failed pixel reading
    // unchecked.
    if (!colour.isValid())
        return;
    // Copy first: colour may refer to a cell of sim, which builtSim() overwrites below. From here
    // on only neu is read.
    neu = colour;
    valR = neu.redF();
    valG = neu.greenF();
    valB = neu.blueF();
    // Qt reports a hue of -1 for a grey given as RGB, so valH is not confined to 0 to 1;
    // fromHslF() accepts that value too.
    valH = neu.hslHueF();
    valS = neu.hslSaturationF();
    valL = neu.lightnessF();
    valA = neu.alphaF();
    builtSim();
    // The basic and custom grids and the start swatch do not depend on the new colour and are not
    // repainted.
    for (int t : {ColSelArea::Hue, ColSelArea::Lightness, ColSelArea::Saturation, ColSelArea::Series,
                  ColSelArea::New})
        areas[t - 1]->update();
    showWerte();
}

void ColSel::showWerte()
{
    fields[FR]->showWert(valR, 5);
    fields[FG]->showWert(valG, 5);
    fields[FB]->showWert(valB, 5);
    fields[FH]->showWert(valH, 5);
    fields[FS]->showWert(valS, 5);
    fields[FL]->showWert(valL, 5);
    fields[FAlpha]->showWert(valA, 2);
}

void ColSel::gridPress(int type, int cell, Qt::MouseButton button)
{
    // cellAt() gives -1 for an area without size; that ends here before it can index a table.
    if (cell < 0 || cell >= gridCells)
        return;
    if (type == ColSelArea::Custom && button == Qt::RightButton) {
        // Storing leaves the new colour alone, so updateCols() is not run and the grid has to be
        // repainted separately.
        base->login.customColors[cell] = neu;
        base->login.changed = true;
        areas[type - 1]->update();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    const QColor *table = gridColors(type);
    // an empty memory cell has no colour to give
    if (table && table[cell].isValid())
        updateCols(table[cell]);
}

void ColSel::setPicking(bool on)
{
    if (on == picking)
        return;
    picking = on;
    if (on) {
        // Picking overwrites neu with each pointer move, so the colour is kept here for the right
        // press that cancels it.
        beforePicking = neu;
        pickerCursor = ScreenPick::pickerCursor(pickerIcon);
        ScreenPick::begin(this, pickerCursor, savedCursor);
    } else {
        ScreenPick::end(this, savedCursor);
    }
}

void ColSel::setColor()
{
    updateCols(ScreenPick::pixelAt(QCursor::pos()));
}

void ColSel::done(int r)
{
    // Picking ends before the base class hides the dialog and leaves exec(); the Hide event that
    // follows then finds nothing to undo.
    if (picking)
        setPicking(false);
    QDialog::done(r);
}

void ColSel::centreOnMain()
{
    QWidget *main = prog ? prog->getMainWidget() : nullptr;
    if (!main)
        return;
    // geometry() is in screen coordinates only for a window; an embedded main widget has to be
    // mapped. With left 100, width 800 and a dialog 400 wide, the dialog goes to x = 300.
    const QRect m = main->isWindow() ? main->geometry() : QRect(main->mapToGlobal(QPoint()), main->size());
    move(m.left() + m.width() / 2 - width() / 2, m.top() + m.height() / 2 - height() / 2);
}

QString ColSel::toolTipAt(const QPoint &pos) const
{
    if (pos.x() >= bandX)
        return QString();
    if (pos.y() < titleH)
        return longText(765);
    if (pos.y() < rgbY) {
        // The band under the pointer picks the text: with bandTop 30 and bandStep 40, y = 115
        // gives 2.125 + 766, cut to 768, the series label. The bound covers the gaps above the
        // first and below the last band.
        const int n = int((pos.y() - bandTop) / bandStep + 766);
        return longText(qBound(766, n, 770));
    }
    if (pos.y() < rgbY + fieldH)
        return longText(771);
    if (pos.y() < knopfY)
        return longText(772);
    return QString();
}

bool ColSel::event(QEvent *e)
{
    // The switch is on int because evKnopf and evWert are plain numbers, not QEvent::Type
    // enumerators.
    switch (int(e->type())) {
    case evKnopf: {
        const auto *ev = static_cast<EventObject *>(e);
        const auto *rec = static_cast<const kceeventTyp *>(ev->first);
        if (!rec)
            return true;
        if (rec->evsub == 1)
            accept();
        else if (rec->evsub == 2)
            setPicking(true);
        else if (rec->evsub == 3)
            reject();
        return true;
    }
    case evWert: {
        const auto *ev = static_cast<EventObject *>(e);
        // The number tells which group was edited and so which components lead; updateCols() then
        // recomputes the other group. The R, G, B branch sets alpha to 1.
        if (ev->number == valuesHsl)
            updateCols(QColor::fromHslF(valH, valS, valL, valA));
        else if (ev->number == valuesRgb)
            updateCols(QColor::fromRgbF(valR, valG, valB, 1.0));
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *me = static_cast<QMouseEvent *>(e);
        if (picking) {
            // The right button restores the colour from before picking; other buttons keep the one
            // last taken.
            if (me->button() == Qt::RightButton)
                updateCols(beforePicking);
            setPicking(false);
            return true;
        }
        pressPos = me->screenPos();
        setEnabled(true);
        return true;
    }
    case QEvent::MouseMove: {
        const auto *me = static_cast<QMouseEvent *>(e);
        if (picking || me->buttons() == Qt::NoButton)
            break;
        // Global positions are needed because local ones shift along with the window being
        // dragged. pressPos advances with each event, so by is the step since the last one.
        const QPointF now = me->screenPos();
        const QPointF by = now - pressPos;
        move(pos() + QPoint(int(by.x()), int(by.y())));
        pressPos = now;
        moved = true;
        return true;
    }
    case QEvent::HoverMove:
        if (picking)
            setColor();
        break;
    case QEvent::ToolTip: {
        const auto *he = static_cast<QHelpEvent *>(e);
        const QString tip = toolTipAt(he->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), tip, this);
        return true;
    }
    case QEvent::WindowActivate:
        centreOnMain();
        break;
    case QEvent::Hide:
        if (picking)
            setPicking(false);   // a hidden dialog must not keep the mouse
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

void ColSel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p);
}

void ColSel::paint(QPainter &p)
{
    const QRectF inner(frame, frame, fixW - 2 * frame, fixH - 2 * frame);
    p.fillRect(inner, bgBrush);
    // The title bar is painted over the background, and the frame after both.
    p.fillRect(QRectF(frame, frame, fixW - 2 * frame, titleH), fixed[TitleCol]);
    if (prog && prog->getGdraw())
        prog->getGdraw()->drawRahm(QRectF(0, 0, fixW, fixH), frame, 7, fixed[FrameCol1], fixed[FrameCol2], 0, p);
    p.setFont(textFont);
    p.setPen(fixed[TextCol]);
    p.drawText(QRectF(frame, frame, fixW - 2 * frame, titleH), Qt::AlignCenter, texts[Title]);
    p.setPen(QPen(fixed[MarkCol], lw));
    p.drawLine(QPointF(frame, frame + titleH), QPointF(fixW - frame, frame + titleH));

    p.setPen(fixed[TextCol]);
    const double lineH = QFontMetricsF(textFont).lineSpacing();
    const double x = frame + g;
    double y = titleH + frame + g;
    // The loop does not step after the last band label; the line behind it adds that step and a
    // gap to get down to the number rows.
    for (int i = Basis; i <= Neu; ++i) {
        p.drawText(QRectF(x, y, labelW, lineH), Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
        if (i < Neu)
            y += bandStep;
    }
    y += bandStep + g;
    p.drawText(QRectF(x, y, labelW, lineH), Qt::AlignLeft | Qt::AlignVCenter, texts[Rgb]);
    y += fieldH;
    p.drawText(QRectF(x, y, labelW, lineH), Qt::AlignLeft | Qt::AlignVCenter, texts[Hsl]);
}

QDialog *ColSelMaker::newColSel(const QColor &start, const QString &title, R4prog *prog, QWidget *parent)
{
    // The dialog is not deleted here: its parent owns it, or the caller if parent is null.
    return new ColSel(start, title, prog, parent);
}

QColor ColSelMaker::selectedColor(QDialog *chooser)
{
    // A null pointer or another kind of dialog yields an invalid colour.
    auto *c = qobject_cast<ColSel *>(chooser);
    return c ? c->selectedColor() : QColor();
}

void registerColSelCreator()
{
    static ColSelMaker maker;   // lives as long as the process
    Creators::setColSel(&maker);
}
