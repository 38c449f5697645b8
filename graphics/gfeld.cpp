// gfeld.cpp: the field object: measuring, alignment in label columns, tool text,
// the value and sending it.
#include "graphics/gfeld.h"
#include "graphics/gfeldcell.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/hwinfo.h"
#include "core/modelrecords.h"
#include "core/textwidth.h"
#include "graphics/glayout.h"
#include "graphics/reglerwidget.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcgknopf.h"
#include "net/records/kceevent.h"
#include "net/wire/kcgknopf.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QMutexLocker>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr quint8 styleCheckBox = 2;
constexpr quint8 styleSlider = 3;
constexpr quint8 styleButton = 5;
constexpr quint8 styleColour3 = 22;
// schalter index of the design model: byte offset less the 104-byte head
constexpr int maxFieldWidthAt = 107 - 104;
constexpr int extraWidthAt = 108 - 104;
constexpr int fieldFrameKind = 5;

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3, where a plain floor(v + 0.5) would
// turn -2.5 into -2.
double roundAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

} // namespace

// prog may be null: the field is then measured with a default QFont and gets no frame.
Gfeld::Gfeld(const uchar *rec, quint32 len, R4prog *program) : KcgfeldClass(rec, len), prog(program)
{
    gdraw = prog ? prog->getGdraw() : nullptr;
    init();
}

Gfeld::~Gfeld()
{
    // an editor over the field must not keep it; the connection thread deletes only
    // fields it has just made, which no editor has seen
    if (prog && QThread::currentThread() == prog->QObject::thread()) {
        prog->feldGone(this);
        if (prog->isEdited(this))
            prog->setEditedField(nullptr);
    }
    // the widgets read the field: they go with it (deleted in the GUI thread)
    delete infoWidget.data();
    delete reglerWidget.data();
    // Both are allocated in this class, fm by init() and infoRecord by buildInfoRecord(), and die
    // with the field.
    delete fm;
    delete infoRecord;
}

bool Gfeld::wantsKnopf() const
{
    return (flags10 & KCG_FELD_INFO) || infoButton || style == styleColour3
           || (value.type == 'D' && !outputOnly()) || infoButton44;
}

// Depends on KCG_FELD_PICKER, which init() may set itself for dates, colours and buttons. So it
// gives its final answer only after the info button step; a slider has the column regardless.
bool Gfeld::hasExtraColumn() const
{
    return (wantsKnopf() && !(flags10 & KCG_FELD_PICKER)) || style == styleSlider;
}

// Needs fm, valueH and visWidth to be set already. A check box is a square of the value height and
// returns before the side padding is added.
void Gfeld::measureValueWidth()
{
    if (style == styleCheckBox) {
        valueW = valueH;
        return;
    }
    // Mean width over all ten digits, so that a font with uneven digits is still measured fairly.
    const double digit = fm->horizontalAdvance(QStringLiteral("1234567890")) / 10;
    const int len = int(value.length);
    switch (value.type) {
    case 'D':
        valueW = fm->horizontalAdvance(QStringLiteral("24.04.2018"));
        break;
    case 'E':
    case 'F':
    case 'G':
    case 'H':
        valueW = visWidth * digit;
        break;
    case 'Q':
        // The length tells the precision: 16 characters end at minutes, 19 at seconds, any other
        // length is measured with six decimals.
        valueW = fm->horizontalAdvance(len == 19   ? QStringLiteral("24.04.2018 17:28:11")
                                       : len == 16 ? QStringLiteral("24.04.2018 17:28")
                                                   : QStringLiteral("24.04.2018 17:28:11,123456"));
        break;
    case 'T':
        if (len == 8)
            valueW = fm->horizontalAdvance(QStringLiteral("12:24:23"));
        else if (len == 5)
            valueW = fm->horizontalAdvance(QStringLiteral("12:24"));
        else
            valueW = visWidth * digit;
        break;
    default:
        // Under five characters each one is given the width of a W, since a few wide letters would
        // not average out. From five on the per-character width from Conv is used.
        valueW = visWidth < 5 ? visWidth * fm->horizontalAdvance(QLatin1Char('W')) : visWidth * Conv::getZb(fm);
        break;
    }
    valueW += 2 * iW;
}

// Can run again on the same field: sizes and offsets are computed afresh, which discards what
// initPhase2() or setGeometry() put into width, valueX, frameRight and extraOff. The steps build
// on each other, so their order matters.
void Gfeld::init()
{
    // 1. font
    if (fontNr == 0)
        fontNr = -1;
    QFont fontValue;   // measured with a copy: this may run in the connection thread
    font = prog ? prog->getFont(fontNr, &fontValue) : nullptr;
    delete fm;
    fm = new QFontMetricsF(fontValue);

    // 2. basic widths
    iW = fm->horizontalAdvance(QLatin1Char('i'));
    blankW = fm->horizontalAdvance(QLatin1Char(' '));
    labelW = (flags10 & KCG_FELD_NOLABEL) ? 0 : TextWidths::width(fontValue, label);
    lineH = std::max(fm->height(), fm->lineSpacing()) + 1;

    // 3. bracket text: the part of the field name in its first brackets
    const bool bracket = flags11 & KCG_FELD_BRACKET;
    if (bracket) {
        // For "Gewicht[kg]" open is 7 and close is 10, so two characters from position 8 are
        // taken: "kg". Empty or reversed brackets yield no text.
        const int open = fieldName.indexOf(QLatin1Char('['));
        const int close = fieldName.indexOf(QLatin1Char(']'));
        if (open >= 0 && close > open + 1)
            bracketText = fieldName.mid(open + 1, close - open - 1);
        bracketW = fm->horizontalAdvance(bracketText);
        bracketH = lineH;
    } else {
        bracketW = 0;
        bracketH = 0;
    }

    // 4. visible width
    visWidth = visibleWidth;
    if (visWidth == 0) {
        visWidth = int(value.length);
        // this may run in the connection thread: the design record as published
        const auto models = baseData.modelsHere();
        if (const KcsmoddesClass *des = models.des.get()) {
            const int most = des->schalter[maxFieldWidthAt];
            if (most > 0)
                visWidth = std::min(visWidth, most);
        }
    }

    // 5., 6. value box
    valueH = lines > 1 ? lineH * lines : lineH;
    measureValueWidth();

    // 7. frame from the model's field frame
    frameW = 0;
    frameStyle = 0;
    frameCorner = 0;
    if (prog)
        prog->getModRahm(fieldFrameKind, frameW, frameStyle, frameCorner);

    // 8., 9. label and value position
    labelX = 0;
    labelY = frameW;
    const bool above = flags11 & KCG_FELD_ABOVE;
    const bool hasLabel = !(flags10 & KCG_FELD_NOLABEL);
    // Label above: the value drops by one line plus a blank's width, and only the bracket text
    // stands to its left. Otherwise all are on one line: labelW 50, iW 3 and frameW 2 put the
    // value at 58, and a bracket 20 wide moves it to 81.
    if (above) {
        valueY = lineH + frameW + blankW;
        valueX = bracket ? bracketW + iW + frameW : 0;
    } else {
        valueY = frameW;
        valueX = 0;
        if (hasLabel)
            valueX = labelW + 2 * iW + frameW;
        if (bracket)
            valueX += bracketW + iW;
    }

    // 10. frame box and offsets
    frameBoxW = frameW + valueW + frameW;
    frameBoxH = frameW + valueH + frameW;
    // Counted from valueX, not from the field's left edge, as is extraOff below. Moving valueX
    // therefore leaves both valid.
    frameRight = valueW + frameW;
    frameTop = valueY - frameW;
    extraOff = iW + valueW + frameW;
    height = valueH + valueY + frameW;

    // 11. info button
    const bool knopf = wantsKnopf();
    knopfW = knopfH = 0;
    if (knopf) {
        // Set before the extra-text step, because hasExtraColumn() reads the flag: a date or
        // colour field with a picker gets no extra column.
        if (style == styleColour3 || value.type == 'D')
            flags10 |= KCG_FELD_PICKER;
        knopfH = frameBoxH;
        knopfW = knopfH;
        const bool touch = prog && (prog->getHwinfo().flags & hwFlagTouch);
        if (!touch) {
            // Without touch the button is narrower than high and its width is made even: height 21
            // gives 16.8, rounded 17, then 18. Height 20 gives 16 and stays.
            knopfW = roundAway(0.8 * knopfH);
            if (std::fmod(knopfW, 2.0) != 0)
                knopfW += 1;
        }
        // An output-only field still reserves knopfW in its width, but no record is built for it
        // here. The call has to follow the size calculation, as it copies knopfW and knopfH.
        if (!outputOnly())
            buildInfoRecord();
    }

    // 12. extra-text column
    extraW = extraH = 0;
    extraChars = 0;
    if (hasExtraColumn()) {
        // The field's own count wins; 0 means take the design's.
        extraChars = extraWidth;
        const auto models = baseData.modelsHere();
        if (extraChars == 0 && models.des)
            extraChars = models.des->schalter[extraWidthAt];
        extraW = extraChars * Conv::getZb(fm);
        extraH = valueH;
    }

    // 13. object width
    double w = frameBoxW + 1;
    if (!above && hasLabel)
        w += labelW + 2 * iW;
    if (bracket)
        w += bracketW + iW;
    if (extraW > 0 || hasExtraColumn())
        w += extraW + iW;
    if (knopf)
        w += knopfW;
    // A label above adds nothing to the row, so the object is widened only if the label is longer
    // than everything below it.
    if (above && w < labelW)
        w = labelW + iW;
    width = w;

    // 14. widgets and visibility
    if (infoWidget) {
        if (auto *e = dynamic_cast<GobjElement *>(infoWidget.data()))
            e->init();
    }
    hidden = (visibility & KCG_FELD_HIDDEN) ? 1 : 0;
    excluded = visibility & KCG_FELD_EXCLUDED;
}

// The record is created once and kept; later calls refresh only its position and size, so caption
// and tool text stay those of the first call.
void Gfeld::buildInfoRecord()
{
    if (!infoRecord) {
        kcgknopfTyp k;
        std::memset(&k, 0, sizeof k);
        k.hdr.len = sizeof k;
        k.hdr.grp = 'g';
        k.hdr.cmd = 2;
        k.status = 1;
        k.style = 0x10;
        k.symbol = 1;
        k.byte18 = 3;
        k.rotation = 180.0f;
        infoRecord = new KcgknopfClass(&k);
        infoRecord->caption = QStringLiteral("Infoknopf ") + fieldName;
        infoRecord->toolText = QStringLiteral("Auswahlliste zu:") + label + QStringLiteral(", ") + description
                               + QStringLiteral("(") + structName + QLatin1Char('.') + fieldName + QStringLiteral(")");
        infoRecord->typ = 12;
    }
    Kc_gposClass &g = infoRecord->posBlock;
    g.pos = 14;
    g.evsub = posBlock.evsub;
    g.parevnr = posBlock.parevnr;
    g.parlayevnr = posBlock.parlayevnr;
    g.parevsub = 1;
    g.x = valueX + frameRight;
    g.y = valueY + frameTop;
    g.width = knopfW;
    g.height = knopfH;
    if (style == styleButton) {
        // the button stands in the value's place
        g.x = valueX - frameW;
        // Covers the whole frame box and the button: valueX 58, valueW 100, frameW 2 and knopfW 18
        // give x 56 and width 122. The order counts, since frameRight and frameW are read here and
        // overwritten just after.
        g.width = frameRight + knopfW + frameW;
        frameRight = -frameW;
        frameW = 0;
        flags10 |= KCG_FELD_PICKER;
        infoRecord->anordnung = 2;
        infoRecord->style = 0x12;
        extraOff = knopfW + frameRight + iW;
    }
    // The position is held twice, in posBlock and in the record itself. Code that moves the button
    // has to change both, as initPhase2() and setGeometry() do.
    infoRecord->x = g.x;
    infoRecord->y = g.y;
    infoRecord->width = g.width;
    infoRecord->height = g.height;
}

// Second pass, after init() has measured the fields and setParlayout() has collected feldPosMax.
// It first aligns values behind the label column, then lines up the right frame edges, and returns
// the gap found between the value and its column.
double Gfeld::initPhase2(Glayout *layout)
{
    if (!layout)
        return 0;
    double extra = 0;
    const int column = std::min(col, 15);
    const KcglayoutClass *rec = layout->record;
    // The mask tests two bits together: a field with 0x04 set and 0x10 clear is left out of the
    // label alignment.
    if (rec && (rec->labelAlign & 0x02) && (flags11 & 0x14) != 0x04) {
        const int t = layout->layoutType();
        // Column widths come from the top layout, so that layouts below it share them. A
        // horizontal layout uses its own from the second column on, as does a layout without a top
        // layout.
        const Glayout *from = (column > 0 && (t == Laytyp::HOR || t == Laytyp::HOZ)) || !layout->topLayout
                                  ? layout
                                  : layout->topLayout;
        const double cw = from->columnWidths[column];
        // With valueX 58 and a column of 80 the value moves by 22 and the field grows by 22. A
        // value already past the column stays put.
        extra = std::max(0.0, cw - valueX);
        if (!(flags10 & KCG_FELD_ATTACHED)) {
            valueX = std::max(valueX, cw);
            width += extra;
            layout->feldColX = width + x;
        } else {
            // An attached field is placed behind the one before it, so fields must be passed in
            // display order. With feldColX 200, spacing 5 and width 60 it lands at 205 and moves
            // feldColX to 265.
            x = layout->feldColX + layout->spacingH;
            layout->feldColX += layout->spacingH + width;
        }
    }
    if (rec && (rec->flags28 & 0x01) && (infoWidget || style == styleSlider) && style != styleColour3
        && value.length <= 12) {
        double widest = 0;
        {
            QMutexLocker lock(&layout->mutex);
            widest = layout->feldPosMax;
        }
        const double d = std::max(0.0, widest - frameRight);
        // The limit keeps one very wide field from stretching the others too far. With frameRight
        // 102 and widest 130 the shift is 28; if extraChars is 0 the limit is 0 and nothing moves.
        if (d > 0 && d < extraChars * Conv::getZb(fm) * 12) {
            width += d;
            frameRight += d;
            extraOff += d;
            if (infoRecord) {
                infoRecord->posBlock.x += d;
                infoRecord->x += d;
            }
        }
    }
    return extra;
}

// Call after init(), as frameRight and infoRecord feed the shared maximum. A null layout leaves
// the present parent unchanged.
void Gfeld::setParlayout(GlayoutData *layout)
{
    if (!layout)
        return;
    parlayout = static_cast<Glayout *>(layout);
    QMutexLocker lock(&layout->mutex);
    layout->hasFelder = 1;
    posBlock.parlayevnr = layout->layoutNumber;
    // Takes the number of objects held at this moment, so the index depends on whether the field
    // has been added to the list yet.
    index = layout->objects.size();
    // Has to pick the same kind of fields as the second part of initPhase2(): under 13 characters
    // and not a colour field.
    if ((infoRecord || style == styleSlider) && value.length < 13 && style != styleColour3)
        layout->feldPosMax = std::max(layout->feldPosMax, frameRight);
}

void Gfeld::takeRecord(const Gobj &from)
{
    KcgfeldClass::takeRecord(from);
}

// Gives for example "Datum [auftrag.dat]", with the description on a line before it if it differs
// from the label, and the value's message after it if its mode has the message bit.
QString Gfeld::getToolText()
{
    QString t = label + QStringLiteral(" [") + structName + QLatin1Char('.') + fieldName + QLatin1Char(']');
    if (!description.isEmpty() && description != label)
        t = description + QStringLiteral("<br>") + t;
    // the connection may give the field another value meanwhile: the one taken stays
    if (const std::shared_ptr<const KcgfeldtxClass> v = valueRecord(); v && (v->mode & KCG_FELDTX_MSG))
        t += QStringLiteral("<br>") + v->text;
    return t;
}

// Hands out a shared pointer, so the caller's record lives on even if the field gets a new one.
// Null if there is no value yet; without a layout the locker gets a null mutex and does nothing.
std::shared_ptr<const KcgfeldtxClass> Gfeld::valueRecord() const
{
    // the connection replaces the value under the layout's mutex
    QMutexLocker lock(parlayout ? &parlayout->mutex : nullptr);
    return feldtx;
}

QString Gfeld::valueText() const
{
    const std::shared_ptr<const KcgfeldtxClass> v = valueRecord();
    return v ? v->langtext : QString();
}

quint8 Gfeld::valueFlags() const
{
    const std::shared_ptr<const KcgfeldtxClass> v = valueRecord();
    return v ? v->mode : 0;
}

void Gfeld::ensureValue()
{
    // one lock for the look and the write: a value the connection gives meanwhile stays
    QMutexLocker lock(parlayout ? &parlayout->mutex : nullptr);
    if (!feldtx)
        feldtx = emptyValue();
}

// Neither locks nor stores: ensureValue() and setValueText() call it while holding the layout's
// mutex and assign the result themselves.
std::shared_ptr<KcgfeldtxClass> Gfeld::emptyValue() const
{
    auto v = std::make_shared<KcgfeldtxClass>(nullptr, 0);
    v->parevnr = quint32(posBlock.parevnr);
    v->parlayevnr = quint32(posBlock.parlayevnr);
    v->evsub = quint32(posBlock.evsub);
    return v;
}

QPointF feldCellOffset(const Gfeld *field)
{
    Glayout *lay = field ? field->parLayout() : nullptr;
    if (!lay)
        return QPointF();
    // The cell is reached by pointer into the layout, so its position is copied out before the
    // lock ends.
    QMutexLocker lock(&lay->mutex);
    const GlayoutCell *cell = lay->cellOf(field);
    return cell ? QPointF(cell->x, cell->y) : QPointF();
}

QRect feldBoxInLayout(const Gfeld *field)
{
    if (!field)
        return QRect();
    const QPointF cell = feldCellOffset(field);
    const QRect box = field->boxRect();
    // The cell position is cut to whole pixels, not rounded: 10.7 becomes 10.
    return box.translated(int(cell.x()), int(cell.y()));
}

int Gfeld::layoutWidth() const
{
    return parlayout ? parlayout->width() : 0;
}

void Gfeld::setValueText(const QString &text)
{
    // Held over both creation and writing, so that no value from the connection can slip in
    // between.
    QMutexLocker lock(parlayout ? &parlayout->mutex : nullptr);
    // a field the server gave no value yet gets an empty one to write into
    if (!feldtx)
        feldtx = emptyValue();
    valueToChange()->langtext = text;
}

// Returns null without a program or a free event; callers must check.
kceeventTyp *Gfeld::newFieldEvent(int action)
{
    if (!prog)
        return nullptr;
    kceeventTyp *ev = prog->getEevent(nullptr);
    if (!ev)
        return nullptr;
    fillFieldEvent(ev, action);
    const int n = Conv::copyKKString(valueText(), reinterpret_cast<uchar *>(ev->text), int(sizeof ev->text));
    // The length covers only the text actually copied: 5 bytes make 117.
    ev->hdr.len = quint32(112 + n);
    return ev;
}

void Gfeld::fillFieldEvent(kceeventTyp *ev, int action) const
{
    ev->evnr = quint32(posBlock.parevnr);
    ev->evsub = posBlock.evsub;
    ev->evtyp = EvTyp::Feld;
    ev->evfkt = quint8(action);
    ev->laynr = quint32(posBlock.parlayevnr);
}

void Gfeld::sendValue(int action, bool flush)
{
    if (kceeventTyp *ev = newFieldEvent(action))
        prog->sendCmd(&ev->hdr, flush, true);
}

// Leaves the field with a value record even if no event could be sent.
void Gfeld::sendGfeld(int action, bool flush)
{
    ensureValue();
    sendValue(action, flush);
}

void Gfeld::setRegler(ReglerWidget *w) { reglerWidget = w; }

void Gfeld::setInfoKnopf(QWidget *w) { infoWidget = w; }

bool Gfeld::toggleUserHidden()
{
    // The bit in visibility is flipped as well as the member, because init() derives excluded from
    // it again.
    visibility ^= KCG_FELD_EXCLUDED;
    excluded = visibility & KCG_FELD_EXCLUDED;
    return excluded;
}

// Saves what alignment may change, for setGeometry() to restore. Values outside this set, such as
// valueY or knopfW, are not kept.
Gfeld::Geometry Gfeld::geometry() const
{
    Geometry g;
    g.width = width;
    g.height = height;
    g.x = x;
    g.y = y;
    g.valueX = valueX;
    g.labelWidth = labelW;
    g.labelExt = labelExt;
    g.frameRight = frameRight;
    g.extraOff = extraOff;
    g.knopfX = infoRecord ? infoRecord->posBlock.x : 0;
    return g;
}

void Gfeld::setGeometry(const Geometry &g)
{
    width = g.width;
    height = g.height;
    x = g.x;
    y = g.y;
    valueX = g.valueX;
    labelW = g.labelWidth;
    labelExt = g.labelExt;
    frameRight = g.frameRight;
    extraOff = g.extraOff;
    // Without a button record the saved knopfX, 0 in that case, is ignored.
    if (infoRecord) {
        infoRecord->posBlock.x = g.knopfX;
        infoRecord->x = g.knopfX;
    }
}
