// gknopf.cpp: the button's life, look set-up, input and reporting.
#include "graphics/gknopf.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/kkplatform.h"
#include "core/mediamodule.h"
#include "core/ptx.h"
#include "core/textwidth.h"
#include "graphics/glayout.h"
#include "graphics/glayoutgeom.h"
#include "net/events/events.h"
#include "net/records/kcgknopf.h"
#include "net/records/kcwclasses.h"
#include "net/wire/kce.h"
#include "program/feldedit.h"
#include "program/r4icon.h"
#include "program/r4prog.h"
#include "program/modifierkey.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QToolTip>
#include <QTouchEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace {
constexpr int knopfFont = -13;      // the button font (code 243)
constexpr int largeFont = -1;       // the font of a large button (code 255)
constexpr int titelKind = 4;        // icon kinds
constexpr int knopfKind = 5;
constexpr int knopf8Kind = 6;
constexpr qint64 moveDelayMs = 200; // a press that moved counts as a drag only after this
// Touch updates within this time after the touch began are not tested for movement, so an early
// jitter of the finger cannot turn a tap into a drag.
constexpr qint64 touchSettleMs = 21;

QString num(qint64 n) { return QString::number(n); }

// Hidden and explicitly disabled flags of a widget, as setStatus leaves them.
quint8 shownState(const QWidget *w)
{
    // isHidden and WA_ForceDisabled are the widget's own flags. A parent that is hidden or
    // disabled does not alter them, so that alone never looks like a change to init. Hidden and
    // disabled together give 1 + 2 = 3.
    return quint8((w->isHidden() ? 1 : 0) | (w->testAttribute(Qt::WA_ForceDisabled) ? 2 : 0));
}

// A zero button record of the full size with its header.
kcgknopfTyp emptyRecord()
{
    kcgknopfTyp rec;
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 'g';
    rec.hdr.cmd = 2;
    rec.hdr.utf8 = 1;
    return rec;
}

} // namespace

// A snapshot of the values the set-up depends on, which init compares with the one before. A value
// that the set-up reads but that is missing here could change without the button being set up
// again.
struct Gknopf::InitInputs {
    const KcgknopfClass *record = nullptr;
    quint8 style = 0, status = 0, large = 0, typ = 0, anordnung = 0, recordKey = 0;
    quint8 pos = 0, gro = 0;
    double x = 0, y = 0, width = 0, height = 0, iconSizeMm = 0;
    qint32 parlayevnr = 0, recordSub = 0;
    QString caption, toolText, iconName[4];
    qint32 evnr = 0, evsub = 0;
    quint8 keyNr = 0;
    bool titleButton = false;
    bool explicitIcon = false;
    // the title-bar entry the record is made from
    const Kc_wknoClass *wkno = nullptr;
    quint8 wFlags = 0, wKind = 0, wKey = 0;
    float wRotation = 0;
    QString wText1, wText2, wText3;
    // settings, scale and screen
    quint8 knopfStyle = 0;
    double knopfIconSize = 0, symbolUnit = 0, knopfFrameWidth = 0, largeButtonMargin = 0;
    bool iconNamesInToolTips = false;
    QString keyName, keyText;
    double skali = 0;
    const Conv *conv = nullptr;
    double pxPerMmH = 0, pxPerMmV = 0;
    // Held by value: a font changed behind the same pointer would otherwise pass as unchanged.
    QFont font;   // the value of the button font the record asks for

    auto tied() const
    {
        // The tuple holds references, so comparing two snapshots copies no strings or fonts. The
        // record, the entry and the converter are compared as addresses only, which is why their
        // contents have fields of their own. A new field must be added here too, or its change
        // goes unnoticed.
        return std::tie(record, style, status, large, typ, anordnung, recordKey, pos, gro, x, y, width, height,
                        iconSizeMm, parlayevnr, recordSub, caption, toolText, iconName[0], iconName[1], iconName[2],
                        iconName[3], evnr, evsub, keyNr, titleButton, explicitIcon, wkno, wFlags, wKind, wKey,
                        wRotation, wText1, wText2, wText3, knopfStyle, knopfIconSize, symbolUnit, knopfFrameWidth,
                        largeButtonMargin, iconNamesInToolTips, keyName, keyText, skali, conv, pxPerMmH, pxPerMmV,
                        font);
    }
    bool operator==(const InitInputs &o) const { return tied() == o.tied(); }
};

// What the set-up left that others may change: the layout moves and sizes the button,
// hides it with its object, a lone button in a grid cell takes the cell's size.
struct Gknopf::InitResult {
    QSize size;
    QPoint place;           // compared only where the record places the button
    QSize minimum, maximum;
    double recordWidth = 0, recordHeight = 0;
    quint8 shown = 0;
    quint8 recordHidden = 0;
    bool tracking = false;
    QString toolTip;

    bool operator==(const InitResult &o) const
    {
        return size == o.size && place == o.place && minimum == o.minimum && maximum == o.maximum
               && recordWidth == o.recordWidth && recordHeight == o.recordHeight && shown == o.shown
               && recordHidden == o.recordHidden && tracking == o.tracking && toolTip == o.toolTip;
    }
};

// The record and the button point at each other: the button reads the record, and element leads
// back to the button until the destructor clears it. The init call at the end runs the version of
// this class even when a derived class is being built, as virtual calls in a constructor do.
Gknopf::Gknopf(KcgknopfClass *rec, R4prog *program, QWidget *parent, int localEventType)
    : QWidget(parent), record(rec), localType(localEventType), prog(program)
{
    if (record) {
        evnr = record->posBlock.parevnr;
        evsub = record->posBlock.evsub;
        keyNr = record->keyNr;
        record->element = this;
    }
    init();
}

// No record exists yet here. The init call makes one through initWkno, so code that runs before
// that point has to allow for a null record.
Gknopf::Gknopf(Kc_wknoClass *entry, int eventNumber, int subNumber, int kind, R4prog *program, QWidget *parent)
    : QWidget(parent), evnr(eventNumber), evsub(subNumber), wkno(entry), kindValue(kind), titleButton(true),
      prog(program)
{
    init();
}

Gknopf::Gknopf(const kcgknopfTyp *rec, int textNumber, bool stateIcons, QObject *own, int localEventType,
               R4prog *program, QWidget *parent)
    : QWidget(parent), localType(localEventType), owner(own), prog(program)
{
    // The record must exist before the texts are put into it, and they must be in it before init,
    // which measures the caption and asks for the icons by name.
    initLocal(rec);
    const Ptx *ptx = baseData.ptxDwo;
    const QString icon = ptx ? ptx->getTx(textNumber) : QString();
    const QString text = ptx ? ptx->getLtx(textNumber, 1) : QString();
    const int colon = text.indexOf(QLatin1Char(':'));
    // Only the first colon divides: "Save:Writes: all" gives the caption "Save" and the tool text
    // "Writes: all". A text without a colon, or with one at the very start, becomes the tool text
    // whole and leaves the caption alone.
    if (colon > 0) {
        record->caption = text.left(colon);
        record->toolText = text.mid(colon + 1);
    } else {
        record->toolText = text;
    }
    record->iconName[0] = icon;
    // With stateIcons the name "x" gives x, x1, x2 and x3. Without it the three names are emptied,
    // so names that came with the record do not stay behind.
    for (int i = 1; i < 4; ++i)
        record->iconName[i] = stateIcons ? icon + QString::number(i) : QString();
    init();
}

Gknopf::Gknopf(const kcgknopfTyp *rec, QIcon *icon, const QString &caption, const QString &toolText, QObject *own,
               int localEventType, R4prog *program, QWidget *parent)
    : QWidget(parent), localType(localEventType), owner(own), explicitIcon(icon), prog(program)
{
    initLocal(rec);
    record->caption = caption;
    record->toolText = toolText;
    init();
}

Gknopf::~Gknopf()
{
    // The link is cleared only if it still points here, since another button may have taken the
    // record over. The record is read at this point, so one that the button does not own has to
    // outlive it; an owned one is freed after this body.
    if (record && record->element == this)
        record->element = nullptr;
}

void Gknopf::initLocal(const kcgknopfTyp *rec)
{
    // A null rec is replaced by the zero record, so the code after this can count on a record
    // being there.
    const kcgknopfTyp zero = emptyRecord();
    ownRecord = std::make_unique<KcgknopfClass>(rec ? rec : &zero);
    record = ownRecord.get();
    record->element = this;
    evnr = record->posBlock.parevnr;
    evsub = record->posBlock.evsub;
    keyNr = record->keyNr;
}

void Gknopf::setOwnsRecord()
{
    // The record must come from new, as unique_ptr deletes it. A second call, or a call on a
    // button that made its own record, changes nothing.
    if (record && !ownRecord)
        ownRecord.reset(record);
}

void Gknopf::setLocal(int type, QObject *receiver)
{
    localType = type;
    owner = receiver;
}

// Each run builds a fresh record and frees the one before, so a pointer taken from getRecord
// earlier is no longer valid after a full set-up of a title-bar button.
void Gknopf::initWkno()
{
    kcgknopfTyp rec = emptyRecord();
    rec.gpos.parevnr = evnr;
    rec.gpos.evsub = evsub;
    ownRecord = std::make_unique<KcgknopfClass>(&rec);
    record = ownRecord.get();
    record->element = this;
    if (Conv *conv = prog ? prog->getConv() : nullptr)
        iconSize = int(conv->mm2pixH(baseData.layoutSettings.symbolUnit));
    if (!wkno)
        return;
    // The flags choose the parts one by one. For example 0x2A is 0x20 + 0x08 + 0x02: icon from
    // text1, caption from text2, status 0. Without 0x20 the status is 1. If no bit sets a style,
    // the style stays 0 and initGknopf puts in the one from the settings.
    const quint8 f = wkno->flags;
    if (f & 0x02) {
        record->style |= KcgknopfClass::styleIcon;
        record->iconName[0] = wkno->text1;
    }
    if (f & 0x08) {
        record->style |= KcgknopfClass::styleCaption;
        record->caption = wkno->text2;
    }
    record->toolText = wkno->text3;
    if (f & 0x04) {
        record->style |= KcgknopfClass::styleSymbol;
        record->symbol = wkno->kind;
        record->rotation = wkno->rotation;   // the entry's value, copied unchanged
    }
    if (f & 0x10)
        record->style |= KcgknopfClass::styleArrow;
    // Arrangement 1 makes initGknopf put icon and caption heights on top of each other instead of
    // adding their widths.
    if (f & 0x40)
        record->anordnung = 1;
    record->status = (f & 0x20) ? 0 : 1;
    keyNr = wkno->key;
    record->keyNr = keyNr;
}

void Gknopf::init()
{
    setObjectName(QStringLiteral("GKNOPF_") + num(evnr) + QLatin1Char('_') + num(evsub));
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(nullptr);
    // Changing the window flags hides a widget in Qt, so this is done only when they differ. The
    // setStatus call in the full set-up decides visibility afterwards.
    if (windowFlags() != Qt::Widget && parentWidget())
        setWindowFlags(Qt::Widget);
    // Without this attribute Qt sends no touch events to the widget, and the touch cases in event
    // would not be reached.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Both halves are needed. Equal inputs alone would miss a layout that has resized or hidden
    // the button since; an equal result alone would miss a changed caption or scale. On the first
    // call there are no snapshots, so the full set-up runs.
    if (lastInputs && lastResult && *lastInputs == initInputs() && *lastResult == initResult()) {
        requestIcons();
        if (takeSymbolColours())
            update();
        return;
    }
    const layoutSettingsTyp &ls = baseData.layoutSettings;
    Conv *conv = prog ? prog->getConv() : nullptr;
    const double iconMm = ls.knopfIconSize > 0 ? ls.knopfIconSize : ls.symbolUnit;
    iconSize = conv ? int(conv->mm2pixH(iconMm * baseData.skali)) : 0;
    font = prog ? prog->getFont(knopfFont) : nullptr;
    if (font) {
        const QFontMetricsF fm(*font);
        pad = fm.horizontalAdvance(QLatin1Char(' '));
        vpad = 2 * fm.horizontalAdvance(QLatin1Char('i'));
    }
    // Chosen before initGknopf, because requestIcons passes the kind on with each icon name. On
    // the first pass of a title-bar button the record is still null here, hence the test.
    iconKind = record && record->typ == 8 ? knopf8Kind : knopfKind;
    if (titleButton) {
        iconKind = titelKind;
        initWkno();
    }
    initGknopf();
    // Taken after the set-up, because the set-up itself writes to the record: a style of 0 is
    // replaced by the default, and a title-bar button gets a new record altogether. A snapshot
    // from before would differ at the next pass and force the whole work again.
    lastInputs = std::make_unique<InitInputs>(initInputs());
    lastResult = std::make_unique<InitResult>(initResult());
}

Gknopf::InitInputs Gknopf::initInputs() const
{
    InitInputs in;
    in.record = record;
    if (record) {
        in.style = record->style;
        in.status = record->status;
        in.large = record->large;
        in.typ = record->typ;
        in.anordnung = record->anordnung;
        in.recordKey = record->keyNr;
        const Kc_gposClass &g = record->posBlock;
        in.pos = g.pos;
        in.gro = g.gro;
        in.x = g.x;
        in.y = g.y;
        in.width = g.width;
        in.height = g.height;
        in.parlayevnr = g.parlayevnr;
        in.recordSub = g.evsub;
        in.iconSizeMm = record->iconSizeMm;
        in.caption = record->caption;
        in.toolText = record->toolText;
        for (int s = 0; s < 4; ++s)
            in.iconName[s] = record->stateIcon(s);
    }
    in.evnr = evnr;
    in.evsub = evsub;
    in.keyNr = keyNr;
    in.titleButton = titleButton;
    in.explicitIcon = explicitIcon != nullptr;
    // The button's record is only a copy of the entry made by initWkno. Comparing the entry's own
    // fields is what makes a change in it lead to a new copy.
    if (titleButton && wkno) {
        in.wkno = wkno;
        in.wFlags = wkno->flags;
        in.wKind = wkno->kind;
        in.wKey = wkno->key;
        in.wRotation = wkno->rotation;
        in.wText1 = wkno->text1;
        in.wText2 = wkno->text2;
        in.wText3 = wkno->text3;
    }
    const layoutSettingsTyp &ls = baseData.layoutSettings;
    in.knopfStyle = ls.knopfStyle;
    in.knopfIconSize = ls.knopfIconSize;
    in.symbolUnit = ls.symbolUnit;
    in.knopfFrameWidth = ls.knopfFrameWidth;
    in.largeButtonMargin = ls.largeButtonMargin;
    in.iconNamesInToolTips = ls.iconNamesInToolTips;
    if (keyNr) {
        in.keyName = ls.keyNames.value(keyNr);
        in.keyText = baseData.ptxDwo ? baseData.ptxDwo->getTx(203) : QString();
    }
    in.skali = baseData.skali;
    if (prog) {
        in.conv = prog->getConv();
        if (in.conv) {
            // One millimetre is converted as a probe: a changed resolution shows here even if the
            // converter object is the same.
            in.pxPerMmH = in.conv->mm2pixH(1);
            in.pxPerMmV = in.conv->mm2pixV(1);
        }
        QFont value;
        const bool large = record && (record->large & 0x01);
        // The choice of font and the fallback must match those in initGknopf, or the snapshot
        // would describe a font the button was not measured with.
        in.font = prog->getFont(large ? largeFont : knopfFont, &value) ? value : QWidget::font();
    }
    return in;
}

Gknopf::InitResult Gknopf::initResult() const
{
    InitResult r;
    const QRect g = geometry();
    r.size = g.size();
    // elsewhere the set-up keeps the place the layout gave the button
    if (record && (record->posBlock.pos == 13 || record->posBlock.pos == 14))
        r.place = g.topLeft();
    r.minimum = minimumSize();
    r.maximum = maximumSize();
    if (record) {
        // Kept in the comparison because sizeHint answers from these two fields; if something else
        // overwrites them, the set-up has to restore them.
        r.recordWidth = record->width;
        r.recordHeight = record->height;
        r.recordHidden = record->hidden;
    }
    r.shown = shownState(this);
    r.tracking = hasMouseTracking();
    r.toolTip = toolTip();
    return r;
}

bool Gknopf::takeSymbolColours()
{
    // Stores both colours and reports whether either differs. The quick path of init repaints on
    // that answer; the full set-up can ignore it, as setStatus asks for a repaint anyway.
    if (!prog)
        return false;
    const QColor line = prog->getModCol(char(187));
    const QColor fill = prog->getModCol(char(186));
    const bool changed = line != symLine || fill != symFill;
    symLine = line;
    symFill = fill;
    return changed;
}

void Gknopf::requestIcons()
{
    if (!record || !prog || !(record->style & KcgknopfClass::styleIcon))
        return;
    // The order matters: a state without a name takes the icon of the state before it, which must
    // be filled already. With names for states 0 and 2 only, a and c, the result is a, a, c, c.
    for (int s = 0; s < 4; ++s) {
        // A given icon wins over the names in the record for each state. A null one has no effect,
        // and the names decide.
        if (explicitIcon) {
            icons[s] = explicitIcon;
            continue;
        }
        const QString iconName = record->stateIcon(s);
        if (iconName.isEmpty()) {
            if (s > 0) {
                icons[s] = icons[s - 1];
                continue;
            }
            // Only state 0 has no earlier state to borrow from, so it gets the substitute icon and
            // the message. Further unnamed states then inherit the substitute without another
            // message.
            R4IconParms missing;
            missing.name = QStringLiteral("icon_fehlt");
            icons[0] = prog->getIcon(&missing);
            prog->showMsg(230, QStringLiteral("Evnr:") + num(evnr) + QStringLiteral("evsub") + num(evsub)
                                   + QLatin1Char(' ') + record->caption);
            continue;
        }
        R4IconParms parms;
        parms.name = iconName;
        parms.kind = iconKind;
        parms.winEvnr = evnr;
        parms.layEvnr = record->posBlock.parlayevnr;
        parms.objEvnr = evsub;
        icons[s] = prog->getIcon(&parms);
    }
}

void Gknopf::initGknopf()
{
    if (!record || !prog)
        return;
    const layoutSettingsTyp &ls = baseData.layoutSettings;
    Conv *conv = prog->getConv();
    Kc_gposClass &g = record->posBlock;
    // the limits of an earlier record must not hold the new geometry back
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (record->style == 0)
        record->style = ls.knopfStyle;
    if (g.pos != 14) {
        // The record's own size comes first, then the button size of the settings, then the symbol
        // unit, times the scale. With 0, 0 and 5 mm and a scale of 1.2 the icon is 6 mm, converted
        // to pixels.
        double mm = record->iconSizeMm;
        if (mm <= 0)
            mm = ls.knopfIconSize > 0 ? ls.knopfIconSize : ls.symbolUnit;
        iconSize = widgetPx(conv->mm2pixH(mm * baseData.skali));
    }
    margin = ls.knopfFrameWidth > 0 ? conv->mm2pixH(ls.knopfFrameWidth) : 0;

    QRect r = geometry();
    const bool large = record->large & 0x01;
    font = prog->getFont(large ? largeFont : knopfFont);
    const QFontMetricsF fm(font ? *font : QWidget::font());
    if (large) {
        const double l = conv->mm2pixH(ls.largeButtonMargin);
        // The text line sets the height, and the icon size found above is dropped. With a font
        // height of 20, a line spacing of 22 and a margin of 4, the button is 22 + 1 + 8 = 31 high
        // and the icon 31 - 8 = 23.
        r.setHeight(widgetPx(std::max(fm.height(), fm.lineSpacing()) + 1 + 2 * l));
        iconSize = widgetPx(r.height() - 2 * l);
    }
    textHeight = fm.lineSpacing();
    textWidth = TextWidths::width(font ? *font : QWidget::font(), record->caption);
    pad = vpad = fm.horizontalAdvance(QLatin1Char(' '));

    // True once the record itself dictates the size. The size worked out from the contents below
    // is then replaced by that of r. Position 13 fixes only the place, so it leaves this false.
    bool fixed = false;
    if (g.pos == 13) {
        r.moveTo(widgetPx(conv->mm2pixH(g.x)), widgetPx(conv->mm2pixV(g.y)));
    } else if (g.pos == 14) {
        // pixels from the server: held to what a widget can measure before any sum
        r = QRect(widgetPx(g.x), widgetPx(g.y), widgetPx(g.width), widgetPx(g.height));
        // In a wide box the icon takes 80 percent of the height, rounded up to an even number,
        // less the frame. A box of 100 x 31 with margin 2 gives 24.8, then 25, then 26, and 22 in
        // the end. The clamp keeps lround within the range of long. A square or tall box uses its
        // width: 40 x 60 gives 36.
        if (g.width > g.height) {
            long even = std::lround(0.8 * std::clamp(g.height, -double(QWIDGETSIZE_MAX), double(QWIDGETSIZE_MAX)));
            if (even % 2)
                ++even;
            iconSize = widgetPx(double(even) - 2 * margin);
        } else {
            iconSize = widgetPx(g.width - 2 * margin);
        }
        setGeometry(r);
        fixed = true;
    }
    if (g.gro == 18) {
        // Width and height count icon sizes here. With 2 x 1, an icon of 24 and padding of 5 the
        // button is 53 x 29.
        r.setSize(QSize(widgetPx(g.width * iconSize + pad), widgetPx(g.height * iconSize + vpad)));
        setGeometry(r);
        fixed = true;
    } else if (g.gro == 19) {
        r.setSize(QSize(widgetPx(conv->mm2pixH(g.width)), widgetPx(conv->mm2pixV(g.height))));
        const int smaller = std::min(r.width(), r.height());
        // An icon that does not fit is cut down to the smaller side less the frame: in a box 30
        // high, an icon of 32 with margin 2 becomes 26.
        if (iconSize >= smaller)
            iconSize = widgetPx(smaller - 2 * margin);
        setGeometry(r);
        fixed = true;
    }

    const bool withIcon = record->style & KcgknopfClass::styleIcon;
    const bool withSym = record->style & KcgknopfClass::styleSymbol;
    const bool withCaption = record->style & KcgknopfClass::styleCaption;
    requestIcons();
    name = record->caption + QLatin1Char(' ') + num(evnr) + QLatin1Char('_') + num(evsub);

    double w = 0;
    double h = 0;
    // the menu arrow of a caption-only button is drawn in these colours too
    takeSymbolColours();
    if (withIcon || withSym) {
        if (withCaption) {
            // Stacked, the widths do not add up but the heights do. With a caption of 60 x 16, an
            // icon of 24 and padding of 5 this gives 70 x 55; side by side the same parts give 99
            // x 34.
            if (record->anordnung == 1 || record->anordnung == 3) {
                w = textWidth + 2 * pad;
                h = iconSize + textHeight + 3 * vpad;
            } else {
                w = textWidth + 3 * pad + iconSize;
                h = std::max(textHeight, double(iconSize)) + 2 * vpad;
            }
        } else {
            w = h = iconSize + 2 * pad;
            if (large)
                h = r.height();
        }
    } else {
        w = textWidth + 2 * pad;
        h = large ? r.height() : textHeight + 2 * vpad;
    }
    if (record->style & KcgknopfClass::styleArrow) {
        // Rounded up to whole pixels: 3 mm that come to 11.3 pixels give an arrow width of 12 and
        // a box of 15. The added width counts only where the size comes from the contents.
        arrowWidth = std::ceil(conv->mm2pixH(3));
        w += arrowWidth;
        arrowBox = std::ceil(arrowWidth * 1.2);
    } else {
        arrowWidth = arrowBox = 0;
    }

    QString tip = record->toolText;
    // The tip is put together from the record's text on each set-up and never written back, so
    // repeated set-ups do not pile up key names.
    if (keyNr) {
        const QString keyText = baseData.ptxDwo ? baseData.ptxDwo->getTx(203) : QString();
        tip += QStringLiteral("<br>") + keyText + ls.keyNames.value(keyNr);
    }
    if (ls.iconNamesInToolTips && !record->iconName[0].isEmpty())
        tip += QStringLiteral(" Icon:") + record->iconName[0];
    setToolTip(tip);

    setMouseTracking(true);
    if (fixed) {
        w = r.width();
        h = r.height();
    } else {
        r.setSize(QSize(widgetPx(w), widgetPx(h)));
        setGeometry(r);
    }
    setStatus(char(record->status));
    // Set after the geometry, these limits tell the layout how far it may go: the height is fixed,
    // the width may shrink from its full value down to the icon. A button of 99 x 34 with an icon
    // of 24 can be 24 to 99 wide.
    setMinimumWidth(iconSize);
    setMinimumHeight(widgetPx(h));
    setMaximumHeight(widgetPx(h));
    setMaximumWidth(widgetPx(w));
    record->width = w;
    record->height = h;
}

kcgknopfTyp Gknopf::localRecord(qint32 sub, quint8 style, quint8 kind)
{
    // The fields not set stay zero: status normal, and no position or size code, so initGknopf
    // derives the size from the contents.
    kcgknopfTyp rec;
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 'g';
    rec.hdr.cmd = 2;
    rec.style = style;
    rec.typ = kind;
    rec.gpos.evsub = sub;
    rec.iconSizeMm = baseData.layoutSettings.elementHeight;
    return rec;
}

void Gknopf::setStatus(char status)
{
    if (!record)
        return;
    // Written back to the record, so the next init sees the change and sets up with the new status
    // rather than undoing it.
    record->status = quint8(status);
    if (status == 3) {
        setEnabled(false);
        setVisible(true);
        record->hidden = 0;
    } else if (status == 4) {
        setEnabled(false);
        setVisible(false);
        record->hidden = 1;
    } else {
        setEnabled(true);
        setVisible(true);
        record->hidden = 0;
    }
    // Needed because a change between 0, 1 and 2 alters only the look: the widget stays enabled
    // and visible, and Qt would see no reason to repaint.
    update();
}

void Gknopf::setIcon(QIcon *icon)
{
    // These icons last until the next init of a button with the icon style, which asks for them
    // again from the explicit icon or the record's names.
    for (QIcon *&i : icons)
        i = icon;
    update();
}

QSize Gknopf::sizeHint() const
{
    return record ? QSize(int(record->width), int(record->height)) : QSize();
}

int Gknopf::paintState() const
{
    if (hover)
        return 1;
    // Only the low two bits count, so status 4 would paint as 0, but such a button is hidden.
    // Focus lifts a normal button to state 1 and leaves an active one at 2.
    int s = record ? record->status & 0x03 : 0;
    if (hasFocus() && s != 2)
        s = 1;
    return s;
}

bool Gknopf::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (isModifierKey(ke->key()))
            return true;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Space) {
            // Without the focus the key is refused, so that Qt offers it to the parent instead of
            // a press being reported.
            if (!hasFocus()) {
                e->ignore();
                return false;
            }
            if (prog)
                sendKnopf(prog->getEevent(e));
            return QWidget::event(e);
        }
        // Tab, the key table and the program's keys
        if (prog && prog->checkKeyEvent(ke))
            return true;
        return QWidget::event(e);
    }
    case QEvent::Enter:
        // Only a button in normal state takes the hover look, as paintState would otherwise let
        // hover cover the active or disabled one.
        if (record && !(record->status & 0x03) && !hover) {
            hover = true;
            update();
            return true;
        }
        return QWidget::event(e);
    case QEvent::Leave:
        if (hover) {
            hover = false;
            update();
        }
        return QWidget::event(e);
    case QEvent::ToolTip: {
        auto *he = static_cast<QHelpEvent *>(e);
        // A tool text shown after the finger has sent updates uses the touch up: touchDone keeps
        // TouchEnd from also reporting a press.
        if (Conv::touchArt == 2)
            Conv::touchDone = 1;
        if (rect().contains(he->pos()) && !toolTip().isEmpty())
            QToolTip::showText(he->globalPos(), toolTip(), this);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::TouchBegin: {
        auto *te = static_cast<QTouchEvent *>(e);
        // The touch state is static in Conv and shared by the whole program, so it is reset for
        // each new touch. The event must be accepted, or Qt would not send this widget the updates
        // and the end.
        Conv::touchArt = 1;
        Conv::touchDone = 0;
        Conv::touchPoints = te->touchPoints();
        if (!te->touchPoints().isEmpty())
            Conv::moveStartPos = te->touchPoints().first().screenPos();
        Conv::touchTimer.start();
        Conv::moved = 0;
        e->accept();
        return true;
    }
    case QEvent::TouchUpdate: {
        auto *te = static_cast<QTouchEvent *>(e);
        Conv::touchArt = 2;
        Conv::touchPoints = te->touchPoints();
        if (Conv::touchTimer.isValid() && Conv::touchTimer.elapsed() >= touchSettleMs
            && !te->touchPoints().isEmpty()) {
            const QPointF p = te->touchPoints().first().screenPos();
            if (std::abs(p.x() - Conv::moveStartPos.x()) >= Conv::moveTol
                || std::abs(p.y() - Conv::moveStartPos.y()) >= Conv::moveTol) {
                Conv::moved = 1;
                QCursor::setPos(p.toPoint());
                // a scroll area around the button scrolls
                if (parentWidget())
                    QCoreApplication::sendEvent(parentWidget(), e);
            }
        }
        return true;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *te = static_cast<QTouchEvent *>(e);
        // A press counts only if the touch ended normally, showed no tool text and did not move. A
        // cancelled touch still clears the shared state below.
        const bool report = !Conv::touchDone && !Conv::moved && e->type() == QEvent::TouchEnd;
        if (Conv::touchDone || !Conv::moved) {
            if (!te->touchPoints().isEmpty())
                QCursor::setPos(te->touchPoints().last().screenPos().toPoint());
            if (report && record && record->status != 3 && prog)
                sendKnopf(prog->getEevent(e));
        }
        // the touch is over either way, or the next one would start half done
        Conv::touchDone = 0;
        Conv::touchArt = 0;
        return true;
    }
    default:
        break;
    }
    // the camera's result (1077) fills the photo field, which comes with the field
    // objects; until then it is handled as usual
    return QWidget::event(e);
}

void Gknopf::mousePressEvent(QMouseEvent *e)
{
    // Local coordinates here, screen coordinates for a touch, in the same variable. Each kind of
    // input compares only with the start it has stored itself.
    Conv::moveStartPos = e->localPos();
    Conv::moved = 0;
    Conv::mousePressTimer.start();
    e->accept();
}

void Gknopf::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() == Qt::NoButton)
        return QWidget::mouseMoveEvent(e);
    // A drag needs both distance and time: more than twice the tolerance on one axis, and over 200
    // ms since the press. The same distance after 150 ms is still a click. Once moved is set, the
    // distance is no longer tested and further moves are ignored, so they reach the parent.
    if (!Conv::moved) {
        const QPointF d = e->localPos() - Conv::moveStartPos;
        if (std::abs(d.x()) <= 2 * Conv::moveTol && std::abs(d.y()) <= 2 * Conv::moveTol)
            return;
    }
    if (Conv::mousePressTimer.isValid() && Conv::mousePressTimer.elapsed() > moveDelayMs) {
        Conv::moved = 1;
        e->ignore();
    }
}

void Gknopf::mouseReleaseEvent(QMouseEvent *e)
{
    // The press has turned into a drag, so nothing is reported.
    if (Conv::moved)
        return;
    if (prog)
        sendKnopf(prog->getEevent(e));
    e->accept();
}

QObject *Gknopf::localReceiver() const
{
    // The type alone decides who gets the event. A null result, such as a missing owner or camera
    // window, makes sendKnopf drop the press. In the default case the program receives it, with
    // the owner attached.
    switch (localType) {
    case 1066:
    case 1068:
    case 1071:
    case 1072:
    case 1073:
    case 1074:
    case 1078:
    case 1092:
    case 1093:
        return owner;
    case 1084:
    case 1085:
    case 1086:
        return parentWidget();
    case 1087:
    case 1088:
    case 1089:
    case 1090:
        return baseData.platform ? baseData.platform->getCamerawin() : nullptr;
    default:
        return prog;
    }
}

void Gknopf::sendKnopf(kceeventTyp *ev)
{
    if (!ev)
        return;
    if (evsub == fotoKnopf) {
        // The photo button sends no event record, so the one received is released before the
        // camera is tried.
        std::free(ev);
        MediaModule *media = mediaModule();   // cameras are the media module's
        if (!media || media->cameraCount() == 0) {
            if (prog)
                prog->showMsg(728, QString());
        } else {
            initFoto();
        }
        return;
    }
    // the field's value must reach the server before the press
    if (prog && prog->aktEdit && prog->aktEdit->changed)
        prog->aktEdit->sendFeld(2, nullptr, false);
    ev->evnr = quint32(evnr);
    ev->evsub = evsub;
    // Action 10 marks a title-bar button. Other buttons report 11, or 1 when the record's type is
    // 12.
    if (titleButton) {
        ev->evtyp = quint8(kindValue);
        ev->evfkt = 10;
    } else if (record) {
        ev->laynr = quint32(record->posBlock.parlayevnr);
        ev->evtyp = record->typ;
        ev->evfkt = record->typ == 12 ? 1 : 11;
    }
    if (hover) {
        hover = false;
        update();
    }
    if (localType == 0) {
        // The record passes to sendCmd and is not touched here afterwards; without a program it
        // has to be freed on the spot.
        if (prog)
            prog->sendCmd(&ev->hdr, true, true);
        else
            std::free(ev);
        return;
    }
    // The record comes from malloc and must be released with free, while the event deletes what it
    // carries, hence a copy made with new. The event is posted, so the receiver acts only after
    // this handler has returned.
    auto *copy = new kceeventTyp(*ev);   // carried by the event, deleted with it
    std::free(ev);
    QObject *to = localReceiver();
    if (!to) {
        delete copy;
        return;
    }
    void *attached = to == prog ? static_cast<void *>(owner) : nullptr;
    QCoreApplication::postEvent(to, EventObject::carrying(localType, 0, copy, attached));
}

void Gknopf::initFoto()
{
    KKPlatform *platform = baseData.platform;
    if (!platform || !platform->check_camera_permission()) {
        if (prog)
            prog->showMsg(756, QString());
        return;
    }
    // The photo goes to a field of the same layout, so the parent must be a Glayout; otherwise the
    // field stays null and message 729 follows.
    auto *lay = qobject_cast<Glayout *>(parentWidget());
    const int index = record ? record->posBlock.layind : 0;
    Gobj *field = nullptr;
    int count = 0;
    if (lay) {
        // The lock covers only the search and is released at the end of this block, before a
        // message or the camera is started.
        QMutexLocker lock(&lay->mutex);
        count = lay->objects.size();
        // layind counts from 1: index 3 reads entry 2. Zero means no field, and value returns null
        // beyond the end of the list.
        Gobj *o = index >= 1 ? lay->objects.value(index - 1) : nullptr;
        if (o && o->kind == gobjKindFeld)
            field = o;
    }
    if (!field) {
        if (prog)
            prog->showMsg(729, num(index) + QStringLiteral("max:") + num(count - 1));
        return;
    }
    // The call stands before the test of prog, so the camera is started even without a program;
    // only the message depends on it.
    if (!platform->takePhoto(prog, this) && prog)
        prog->showMsg(729, QStringLiteral("Kamera kann nicht gestartet werden"));
}
