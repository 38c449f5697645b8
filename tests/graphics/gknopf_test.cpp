// gknopf_test.cpp: the button's look in its states, its size from the record and where
// local buttons post their presses, on a program of 0.25 mm per pixel across and 0.5 mm down.
#include "program/progfixture.h"

#include "core/conv.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "graphics/gknopf.h"
#include "net/events/events.h"
#include "net/records/kcgknopf.h"
#include "net/records/kcwclasses.h"
#include "net/wire/kce.h"
#include "net/wire/kcgknopf.h"
#include "program/gdraw.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Model table entry e is RGB(e, 255 - e, 7): a code -n (unsigned 256 - n) is entry n - 1.
QColor entry(int e) { return QColor(e, 255 - e, 7); }
// Turns a colour code as an unsigned byte into the expected colour: 192 is entry 256 - 192 - 1 =
// 63, so RGB(63, 192, 7).
QColor code(int unsignedCode) { return entry(256 - unsignedCode - 1); }

QColor at(const QImage &img, int x, int y) { return QColor::fromRgb(img.pixel(x, y)); }

// Compares channel by channel. The default of 3 absorbs the rounding of a half-and-half blend; the
// arrow test passes 40 to accept softened edges.
bool near(const QColor &a, const QColor &b, int tol = 3)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol
           && std::abs(a.blue() - b.blue()) <= tol;
}

kcgknopfTyp knopfRecord()
{
    kcgknopfTyp r;
    // Fields a test does not set are zero, which gives status 0, no key and a size worked out from
    // the content.
    std::memset(&r, 0, sizeof r);
    r.hdr.len = sizeof r;
    r.hdr.grp = 'g';
    r.hdr.cmd = 2;
    r.gpos.parevnr = 100;
    r.gpos.evsub = 7;
    return r;
}

// Puts the test's own colours, settings and texts into the global baseData and takes them out
// again afterwards. Tests may therefore change these settings freely without affecting the next
// one.
class KnopfLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        // Gives the entries different colours, so that a single painted pixel tells which code was
        // used.
        for (int e = 0; e < modFarbeCount; ++e)
            fab.farbe[e] = entry(e);
        savedFab = baseData.modfab;
        baseData.modfab = &fab;
        savedSettings = baseData.layoutSettings;
        savedSkali = baseData.skali;
        baseData.skali = 1.0;
        layoutSettingsTyp &ls = baseData.layoutSettings;
        // A solid pattern without frame or rounding leaves pixel (1, 1) in the plain background
        // colour, which the state test compares exactly.
        std::fill(std::begin(ls.knopfPattern), std::end(ls.knopfPattern), quint8(1));   // solid
        ls.knopfFrameWidth = 0;
        ls.knopfRadius = 0;
        // The icon's default size in millimetres: 5 / 0.25 = 20 px across.
        ls.symbolUnit = 5.0;
        ls.knopfIconSize = 0;
        savedTexts = baseData.ptxDwo;
        baseData.ptxDwo = &texts;
        // Made after the tables and settings are in place and destroyed before they are put back,
        // so the program only ever sees the test's values.
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        prog->getGdraw()->init();
    }

    void TearDown() override
    {
        // Has to come first: the pointers restored below replace those to this object's own
        // members.
        prog.reset();
        baseData.ptxDwo = savedTexts;
        baseData.modfab = savedFab;
        baseData.layoutSettings = savedSettings;
        baseData.skali = savedSkali;
    }

    // A local button of a red icon, 10 x 8 mm, on no parent.
    std::unique_ptr<Gknopf> iconButton(quint8 status)
    {
        kcgknopfTyp r = knopfRecord();
        r.style = KcgknopfClass::styleIcon;
        r.status = status;
        // Kind 19 is a size in millimetres: 10 / 0.25 = 40 px wide and 8 / 0.5 = 16 px high.
        r.gpos.gro = 19;
        r.gpos.width = 10;
        r.gpos.height = 8;
        // Without a parent the widget belongs to the unique_ptr alone.
        return std::make_unique<Gknopf>(&r, &red, QString(), QString(), nullptr, 0, prog.get(), nullptr);
    }

    static QImage render(Gknopf &k)
    {
        // The button paints straight into an image of its own size, so it need not be shown. The
        // white ground would reveal any spot left unpainted.
        QImage img(k.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        k.paint(p);
        return img;
    }

    static QIcon solidIcon(const QColor &c)
    {
        QPixmap pm(32, 32);
        // One flat colour, so the icon's centre pixel keeps it however the icon is scaled.
        pm.fill(c);
        return QIcon(pm);
    }

    KcsmodfabClass fab;
    KcsmodfabClass *savedFab = nullptr;
    Ptx texts{QStringLiteral(":/pts/r4dwo.pts"), char(4)};   // English
    Ptx *savedTexts = nullptr;
    layoutSettingsTyp savedSettings;
    double savedSkali = 1;
    std::unique_ptr<R4prog> prog;
    QIcon red = solidIcon(QColor(255, 0, 0));
};

struct StateCase {
    const char *name;
    quint8 status;
    bool hover;
    bool focus;
    // Runs from 0 to 3 and selects background code 192 + S. It is not simply the status, because
    // hover and focus raise a normal button to 1.
    int state;   // the painted state S
};

class KnopfStateTest : public KnopfLookTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(KnopfStateTest, BackgroundIsTheModelColourOfTheState)
{
    const StateCase &c = GetParam();
    auto k = iconButton(c.status);
    // Only a shown window can become active and take the focus.
    k->show();
    if (c.focus) {
        QApplication::setActiveWindow(k.get());
        k->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return k->hasFocus(); }, 30000));
    }
    if (c.hover) {
        // Sent by hand, so the result does not depend on where the real mouse pointer is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(k.get(), &enter);
        ASSERT_TRUE(k->isHover());
    }
    const QImage img = render(*k);
    // Checked first, as the pixel positions below are counted on 40 x 16 px.
    ASSERT_EQ(img.size(), QSize(40, 16));
    // the background at an inner pixel outside icon and focus mark: code 192 + S
    EXPECT_EQ(at(img, 1, 1), code(192 + c.state));
    // Counts the focus colour along the top edge of the mark. It is inset by 3 px, so it runs from
    // x = 3 to 40 - 3 - 1 = 36, which is 34 pixels.
    const int dashes = [&] {
        int n = 0;
        for (int x = 3; x <= 36; ++x)
            n += at(img, x, 3) == code(135);
        return n;
    }();
    if (c.focus) {
        // a dashed rectangle from (3, 3): some of its top row, not all of it
        EXPECT_EQ(at(img, 3, 3), code(135));
        // More than 4 and fewer than all 34 means that a line is there and that it has gaps.
        EXPECT_GT(dashes, 4);
        EXPECT_LT(dashes, 34);
        // The row above is free, so the mark starts exactly at y = 3.
        EXPECT_NE(at(img, 3, 2), code(135));
    } else {
        EXPECT_EQ(dashes, 0);
    }
    // the icon in its centred square; a disabled button veils it with half its background
    const QColor centre = at(img, 20, 8);
    if (c.state == 3) {
        const QColor bg = code(192 + 3);
        // Code 195 is entry 60, RGB(60, 195, 7). Half of it over the red icon gives (157, 97, 3),
        // give or take the tolerance of near().
        EXPECT_TRUE(near(centre, QColor((255 + bg.red()) / 2, bg.green() / 2, bg.blue() / 2)))
            << centre.name().toStdString();
    } else {
        EXPECT_EQ(centre, QColor(255, 0, 0));
    }
}

// Focus and hover paint alike, status 1 looks like hover without any pointer, and status 2 keeps
// its own background under focus while the dashed mark is still drawn.
const StateCase stateCases[] = {
    {"normal", 0, false, false, 0},
    {"hover", 0, true, false, 1},
    {"focus", 0, false, true, 1},
    {"active", 2, false, false, 2},
    {"activeKeepsItsStateUnderFocus", 2, false, true, 2},
    {"activeOneShownAsHover", 1, false, false, 1},
    {"disabled", 3, false, false, 3},
};

INSTANTIATE_TEST_SUITE_P(States, KnopfStateTest, ::testing::ValuesIn(stateCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(KnopfLookTest, ActiveButtonGetsNoHoverAndStatusFourHidesIt)
{
    auto k = iconButton(2);
    k->show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(k.get(), &enter);
    // An active button, status 2, ignores the pointer.
    EXPECT_FALSE(k->isHover());
    // Status 4 must hide the widget, disable it and set the record's hidden flag together, and
    // going back to 0 must undo all three.
    k->setStatus(4);
    EXPECT_TRUE(k->isHidden());
    EXPECT_FALSE(k->isEnabled());
    EXPECT_EQ(k->getRecord()->hidden, 1);
    k->setStatus(0);
    EXPECT_FALSE(k->isHidden());
    EXPECT_TRUE(k->isEnabled());
    EXPECT_EQ(k->getRecord()->hidden, 0);
}

// --- sizes

struct SizeCase {
    const char *name;
    // Changes the record before the button is made from it.
    std::function<void(kcgknopfTyp &)> adjust;
    // expected (width, height) from the font's pad p, text width t, line spacing l and
    // the icon size i
    std::function<QSize(double p, double t, double l, int i)> expected;
    int iconSize;   // -1: the default of 5 mm
    QPoint pos;     // expected position
};

class KnopfSizeTest : public KnopfLookTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(KnopfSizeTest, SizeFollowsTheRecord)
{
    const SizeCase &c = GetParam();
    // The frame gives the margin of 0.5 / 0.25 = 2 px, which the reduced icon sizes in the table
    // subtract on both sides.
    baseData.layoutSettings.knopfFrameWidth = 0.5;   // margin 2 px
    kcgknopfTyp r = knopfRecord();
    std::strcpy(r.caption, "Speichern");
    r.style = KcgknopfClass::styleIcon | KcgknopfClass::styleCaption;
    // Comes after the defaults, so a case can replace the style as well as add to it.
    c.adjust(r);
    // Declared before the button, so the button is destroyed first. The other way round the parent
    // would delete a widget that lives on the stack.
    QWidget host;
    Gknopf k(&r, &red, QString::fromUtf8(r.caption), QString(), nullptr, 0, prog.get(), &host);
    // The expected sizes come from the same font the button uses, so they hold for whatever font
    // is installed.
    const QFontMetricsF fm(*prog->getFont(-13));
    // The padding is the width of one space in that font.
    const double p = fm.horizontalAdvance(QLatin1Char(' '));
    const double t = fm.horizontalAdvance(QStringLiteral("Speichern"));
    const int icon = c.iconSize < 0 ? 20 : c.iconSize;   // 5 mm at 0.25 mm per pixel
    EXPECT_EQ(k.getIconSize(), icon);
    const QSize want = c.expected(p, t, fm.lineSpacing(), icon);
    EXPECT_EQ(k.size(), want);
    EXPECT_EQ(k.sizeHint(), want);
    // Maximum and minimum equal the wanted size, so a layout cannot stretch or squeeze the button.
    EXPECT_EQ(k.maximumWidth(), want.width());
    EXPECT_EQ(k.minimumHeight(), want.height());
    EXPECT_EQ(k.pos(), c.pos);
}

// Side by side, icon and text need three pads across and two down; stacked, it is two across and
// three down. With p = 4, t = 60, l = 17 and i = 20, iconLeft gives 60 + 12 + 20 = 92 by 20 + 8 =
// 28, and iconAbove gives 60 + 8 = 68 by 20 + 17 + 12 = 49.
const SizeCase sizeCases[] = {
    {"iconLeft", [](kcgknopfTyp &r) { r.anordnung = 0; },
     [](double p, double t, double l, int i) { return QSize(int(t + 3 * p + i), int(std::max(l, double(i)) + 2 * p)); },
     -1, QPoint(0, 0)},
    {"iconAbove", [](kcgknopfTyp &r) { r.anordnung = 1; },
     [](double p, double t, double l, int i) { return QSize(int(t + 2 * p), int(i + l + 3 * p)); }, -1, QPoint(0, 0)},
    {"iconRight", [](kcgknopfTyp &r) { r.anordnung = 2; },
     [](double p, double t, double l, int i) { return QSize(int(t + 3 * p + i), int(std::max(l, double(i)) + 2 * p)); },
     -1, QPoint(0, 0)},
    {"iconBelow", [](kcgknopfTyp &r) { r.anordnung = 3; },
     [](double p, double t, double l, int i) { return QSize(int(t + 2 * p), int(i + l + 3 * p)); }, -1, QPoint(0, 0)},
    {"iconOnly", [](kcgknopfTyp &r) { r.style = KcgknopfClass::styleIcon; },
     [](double p, double, double, int i) { return QSize(int(i + 2 * p), int(i + 2 * p)); }, -1, QPoint(0, 0)},
    {"captionOnly", [](kcgknopfTyp &r) { r.style = KcgknopfClass::styleCaption; },
     [](double p, double t, double l, int) { return QSize(int(t + 2 * p), int(l + 2 * p)); }, -1, QPoint(0, 0)},
    // 10 x 8 mm is 40 x 16 px; the 20 px icon does not fit: 16 less twice the margin
    {"millimetres10x8", [](kcgknopfTyp &r) { r.gpos.gro = 19; r.gpos.width = 10; r.gpos.height = 8; },
     [](double, double, double, int) { return QSize(40, 16); }, 12, QPoint(0, 0)},
    // pixels, wider than high: the even number nearest 0.8 x 21 (17 -> 18) less the margins
    {"pixelsWide", [](kcgknopfTyp &r) { r.gpos.pos = 14; r.gpos.x = 5; r.gpos.y = 6; r.gpos.width = 50; r.gpos.height = 21; },
     [](double, double, double, int) { return QSize(50, 21); }, 14, QPoint(5, 6)},
    {"pixelsHigh", [](kcgknopfTyp &r) { r.gpos.pos = 14; r.gpos.width = 20; r.gpos.height = 30; },
     [](double, double, double, int) { return QSize(20, 30); }, 16, QPoint(0, 0)},
    // in millimetres: 10 mm across is 40 px, 5 mm down 10 px
    {"placedInMillimetres", [](kcgknopfTyp &r) { r.gpos.pos = 13; r.gpos.x = 10; r.gpos.y = 5; },
     [](double p, double t, double l, int i) { return QSize(int(t + 3 * p + i), int(std::max(l, double(i)) + 2 * p)); },
     -1, QPoint(40, 10)},
    // the menu arrow adds ceil(3 mm) = 12 px
    {"menuArrow", [](kcgknopfTyp &r) { r.style |= KcgknopfClass::styleArrow; },
     [](double p, double t, double l, int i) { return QSize(int(t + 3 * p + i + 12), int(std::max(l, double(i)) + 2 * p)); },
     -1, QPoint(0, 0)},
    // in icon units: 2 x 1 icons plus a pad
    {"iconUnits", [](kcgknopfTyp &r) { r.gpos.gro = 18; r.gpos.width = 2; r.gpos.height = 1; },
     [](double p, double, double, int i) { return QSize(int(2 * i + p), int(i + p)); }, -1, QPoint(0, 0)},
};

INSTANTIATE_TEST_SUITE_P(Sizes, KnopfSizeTest, ::testing::ValuesIn(sizeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(KnopfLookTest, MenuArrowIsDrawnInTheBottomRightCorner)
{
    kcgknopfTyp r = knopfRecord();
    r.style = KcgknopfClass::styleCaption | KcgknopfClass::styleArrow;
    r.gpos.gro = 19;
    r.gpos.width = 16;
    r.gpos.height = 12;   // 64 x 24 px
    const QColor blue(0, 0, 255);
    // Codes count down from the end of the byte range: 186 is entry 69 and 187 is entry 68. Blue
    // occurs nowhere else on this button, so a blue pixel must come from the arrow.
    fab.farbe[256 - 186 - 1] = blue;   // symbol fill and line
    fab.farbe[256 - 187 - 1] = blue;
    Gknopf k(&r, nullptr, QString(), QString(), nullptr, 0, prog.get(), nullptr);
    // ceil(3 mm / 0.25) = 12 px.
    EXPECT_DOUBLE_EQ(k.getArrowWidth(), 12);
    const QImage img = render(k);
    // the arrow's box: ceil(12 x 1.2) = 15 px at the corner, filled with colour 186
    int arrow = 0;
    // Searches the 15 px box and 2 px around it: rows 7 to 23 and columns 47 to 63.
    for (int y = 24 - 15 - 2; y < 24; ++y)
        for (int x = 64 - 15 - 2; x < 64; ++x)
            arrow += near(at(img, x, y), blue, 40);
    EXPECT_GT(arrow, 10);
    // The left part must stay free of the arrow's colour, which shows that it is drawn in its
    // corner only.
    int elsewhere = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
            elsewhere += near(at(img, x, y), blue, 40);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(KnopfLookTest, MissingNormalIconTakesThePlaceholderAndReports)
{
    // Taken before the button is made, because the missing icon is reported during its
    // construction.
    const qint64 mark = ProgLog::instance().mark();
    kcgknopfTyp r = knopfRecord();
    // The style asks for an icon, but the record names none.
    r.style = KcgknopfClass::styleIcon;
    std::strcpy(r.caption, "Ohne");
    // Declared before the button made from it, so it is still there when the button is destroyed.
    KcgknopfClass rec(&r);
    Gknopf k(&rec, prog.get(), nullptr, 0);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("(230)")), 1);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("Evnr:100evsub7 Ohne")), 1);
    EXPECT_EQ(k.objectName(), QStringLiteral("GKNOPF_100_7"));
    EXPECT_EQ(k.getName(), QStringLiteral("Ohne 100_7"));
    // The constructor sets the way back from the record to its widget.
    EXPECT_EQ(rec.element, &k);
}

TEST_F(KnopfLookTest, LocalButtonTakesIconCaptionAndToolTipFromItsText)
{
    // The name stands at index 3 and is found for key number 2, so the lookup goes one place
    // further than the number.
    baseData.layoutSettings.keyNames = QStringList() << QString() << QString() << QStringLiteral("F5");
    kcgknopfTyp r = knopfRecord();
    r.style = KcgknopfClass::styleCaption;
    // text 4: "Command line" / "Command line: -v given without port"
    Gknopf split(&r, 4, true, nullptr, 0, prog.get(), nullptr);
    // text 203: "Button:" / "Key", no colon in the long text; key 2 is named in the tip
    r.keyNr = 2;
    Gknopf plain(&r, 203, false, nullptr, 0, prog.get(), nullptr);

    // With the flag true, the icon names of further states are filled as well, the state number
    // being added to the text: state 3 gives "Command line3". With false, only the first name is
    // set.
    EXPECT_EQ(split.getRecord()->iconName[0], QStringLiteral("Command line"));
    EXPECT_EQ(split.getRecord()->iconName[3], QStringLiteral("Command line3"));
    EXPECT_EQ(split.getRecord()->caption, QStringLiteral("Command line"));
    // A colon splits the long text: the part before it becomes the caption, and the rest, with its
    // leading space, the tool tip. Without a colon the whole text is the tool tip and the caption
    // stays empty.
    EXPECT_EQ(split.toolTip(), QStringLiteral(" -v given without port"));
    EXPECT_EQ(plain.getRecord()->iconName[0], QStringLiteral("Button:"));
    EXPECT_TRUE(plain.getRecord()->iconName[1].isEmpty());
    EXPECT_TRUE(plain.getRecord()->caption.isEmpty());
    EXPECT_EQ(plain.toolTip(), QStringLiteral("Key<br>Button:F5"));
}

// --- title-bar entries

struct WknoCase {
    const char *name;
    quint8 flags;
    quint8 style;      // expected style bits
    quint8 status;
    quint8 anordnung;
};

class KnopfWknoTest : public KnopfLookTest, public ::testing::WithParamInterface<WknoCase> {};

TEST_P(KnopfWknoTest, EntryFlagsBecomeTheButtonsRecord)
{
    const WknoCase &c = GetParam();
    // The fields are all filled in every case, so what reaches the record is decided by the flags
    // alone.
    Kc_wknoClass e;
    e.flags = c.flags;
    e.kind = 9;
    e.rotation = 90;
    e.text1 = QStringLiteral("hilfe");
    e.text2 = QStringLiteral("Hilfe");
    e.text3 = QStringLiteral("Zeigt die Hilfe");
    e.key = 3;
    // Parent of the stack buttons, declared first so that it outlives them.
    QWidget bar;
    Gknopf k(&e, 100, 2, 33, prog.get(), &bar);
    const KcgknopfClass *r = k.getRecord();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->style, c.style);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->anordnung, c.anordnung);
    EXPECT_EQ(r->toolText, QStringLiteral("Zeigt die Hilfe"));
    // the texts come only with their flags, whatever the style became
    EXPECT_EQ(r->caption, (c.flags & 0x08) ? QStringLiteral("Hilfe") : QString());
    EXPECT_EQ(r->iconName[0], (c.flags & 0x02) ? QStringLiteral("hilfe") : QString());
    // Kind and rotation are checked only for a symbol button, as the other cases state no
    // expectation for them.
    if (c.style & KcgknopfClass::styleSymbol) {
        EXPECT_EQ(r->symbol, 9);
        EXPECT_FLOAT_EQ(r->rotation, 90);
    }
    EXPECT_EQ(r->keyNr, 3);
    EXPECT_EQ(k.objectName(), QStringLiteral("GKNOPF_100_2"));
    EXPECT_EQ(r->element, &k);
    // an entry with its arrow is wider by ceil(3 mm) than the same without
    if (c.flags & 0x10) {
        Kc_wknoClass plain = e;
        // The same entry with bit 0x10 cleared, so the difference in width is the arrow's alone.
        // The cast is needed because the expression is an int.
        plain.flags = quint8(c.flags & ~0x10);
        Gknopf without(&plain, 100, 3, 33, prog.get(), &bar);
        // ceil(3 / 0.25) = 12 px.
        EXPECT_EQ(k.width() - without.width(), 12);
    }
}

// Status is 1 unless bit 0x20 is set, which makes it 0. Bit 0x40 puts the icon above the caption.
// In the first case the default style asks for icon and caption, yet both texts stay empty because
// their flags are missing.
const WknoCase wknoCases[] = {
    // with no style bit the record takes the settings' default (icon and caption)
    {"nothingTakesTheDefault", 0x00, 0x03, 1, 0},
    {"icon", 0x02, KcgknopfClass::styleIcon, 1, 0},
    {"caption", 0x08, KcgknopfClass::styleCaption, 1, 0},
    {"symbol", 0x04, KcgknopfClass::styleSymbol, 1, 0},
    {"captionWithArrow", 0x08 | 0x10, KcgknopfClass::styleCaption | KcgknopfClass::styleArrow, 1, 0},
    {"bitFiveGivesStatusZero", 0x08 | 0x20, KcgknopfClass::styleCaption, 0, 0},
    {"iconAboveCaption", 0x02 | 0x08 | 0x40, KcgknopfClass::styleIcon | KcgknopfClass::styleCaption, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Title, KnopfWknoTest, ::testing::ValuesIn(wknoCases),
                         [](const auto &c) { return std::string(c.param.name); });

// --- local buttons

// Counts the events of one type that reach it.
class Receiver : public QWidget {
public:
    explicit Receiver(int type) : type(type) {}
    bool event(QEvent *e) override
    {
        if (int(e->type()) == type) {
            // Only the event type vouches for this cast, so the number given to the constructor
            // must belong to events that are sent as EventObject.
            auto *o = static_cast<EventObject *>(e);
            auto *rec = static_cast<kceeventTyp *>(o->first);
            // A missing record is noted as -1, so it still counts as an arrival but cannot be
            // mistaken for button 7.
            got.append(rec ? rec->evsub : -1);
            second = o->second;
            return true;
        }
        return QWidget::event(e);
    }
    // Lets the same class watch an object it cannot replace, such as the program. A matching event
    // is noted and stopped here, and the others pass on.
    bool eventFilter(QObject *, QEvent *e) override { return int(e->type()) == type && event(e); }
    int type;
    QList<qint32> got;
    void *second = nullptr;
};

// Where a press should arrive. Nobody means that none of the three receivers may see it.
enum class To { Owner, Parent, Program, Nobody };

struct RouteCase {
    const char *name;
    int type;
    To to;
};

class KnopfRouteTest : public KnopfLookTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(KnopfRouteTest, PressGoesToTheReceiverOfItsType)
{
    const RouteCase &c = GetParam();
    // The three receivers listen for the same type, so an event that went to the wrong one, or to
    // two, fails the test.
    Receiver owner(c.type), parent(c.type), program(c.type);
    prog->installEventFilter(&program);
    kcgknopfTyp r = knopfRecord();
    r.style = KcgknopfClass::styleCaption;
    // Gets both an owner and a parent; which of them is used depends on the event type. The parent
    // deletes the button.
    auto *k = new Gknopf(&r, nullptr, QStringLiteral("Lokal"), QString(), &owner, c.type, prog.get(), &parent);
    parent.show();
    QTest::mouseClick(k, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // The press is posted and not sent, so without this the lists would still be empty.
    QCoreApplication::sendPostedEvents();
    prog->removeEventFilter(&program);
    const QList<qint32> one = {7};
    EXPECT_EQ(owner.got, c.to == To::Owner ? one : QList<qint32>());
    EXPECT_EQ(parent.got, c.to == To::Parent ? one : QList<qint32>());
    EXPECT_EQ(program.got, c.to == To::Program ? one : QList<qint32>());
    if (c.to == To::Program) {
        EXPECT_EQ(program.second, static_cast<void *>(&owner));   // the owner travels along
    }
}

// Types 1084 and 1086 go to the parent even though an owner is given, and 1095 goes to the program
// with the owner as second pointer.
const RouteCase routeCases[] = {
    {"formDialog1066", 1066, To::Owner},      {"list1068", 1068, To::Owner},
    {"first1071", 1071, To::Owner},           {"dialog1074", 1074, To::Owner},
    {"editor1078", 1078, To::Owner},          {"more1093", 1093, To::Owner},
    {"parent1084", 1084, To::Parent},         {"parent1086", 1086, To::Parent},
    {"noCameraWindow1087", 1087, To::Nobody}, {"program1095", 1095, To::Program},
};

INSTANTIATE_TEST_SUITE_P(Local, KnopfRouteTest, ::testing::ValuesIn(routeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// --- set-up again at every size pass

// Counts the tool-tip changes that reach a widget: every full set-up sets the tool tip.
class SetUpCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Qt sends this event at every setToolTip() call, even when the text is the same, so a
        // set-up that changes nothing visible is counted too.
        if (e->type() == QEvent::ToolTipChange)
            ++count;
        // False lets the event reach the widget as usual.
        return false;
    }
};

// What the set-up leaves on a button.
struct KnopfState {
    QSize size;
    QSize minimum;
    QSize maximum;
    // Size from the record, kept as a double apart from the widget's whole pixels.
    double width = 0;
    double height = 0;
    int iconSize = 0;
    double arrow = 0;
    bool hidden = false;
    bool enabled = false;
    QString tip;

    // Doubles are compared exactly, which works because equal inputs go through the same
    // calculation.
    bool operator==(const KnopfState &o) const
    {
        return size == o.size && minimum == o.minimum && maximum == o.maximum && width == o.width
               && height == o.height && iconSize == o.iconSize && arrow == o.arrow && hidden == o.hidden
               && enabled == o.enabled && tip == o.tip;
    }
};

// Lets googletest print both states in words when a comparison fails.
std::ostream &operator<<(std::ostream &os, const KnopfState &s)
{
    return os << s.size.width() << 'x' << s.size.height() << " min " << s.minimum.width() << 'x'
              << s.minimum.height() << " max " << s.maximum.width() << 'x' << s.maximum.height() << " rec "
              << s.width << 'x' << s.height << " icon " << s.iconSize << " arrow " << s.arrow << " hidden "
              << s.hidden << " enabled " << s.enabled << " tip " << s.tip.toStdString();
}

KnopfState stateOf(const Gknopf &k)
{
    KnopfState s;
    s.size = k.size();
    s.minimum = k.minimumSize();
    s.maximum = k.maximumSize();
    s.width = k.getRecord()->width;
    s.height = k.getRecord()->height;
    s.iconSize = k.getIconSize();
    s.arrow = k.getArrowWidth();
    s.hidden = k.isHidden();
    s.enabled = k.isEnabled();
    s.tip = k.toolTip();
    return s;
}

class KnopfSetUpTest : public KnopfLookTest {
protected:
    // A button with icon and caption on a shown parent, as a layout holds it.
    Gknopf *button()
    {
        kcgknopfTyp r = knopfRecord();
        r.style = KcgknopfClass::styleIcon | KcgknopfClass::styleCaption;
        auto *k = new Gknopf(&r, &red, QStringLiteral("Speichern"), QStringLiteral("Speichert"), nullptr, 0,
                             prog.get(), &parent);
        // Installed after the constructor has done the first set-up, so the count starts at 0 and
        // covers only later ones.
        k->installEventFilter(&counter);
        // Shows the button along with its parent, so that hidden is false in the first state
        // taken.
        parent.show();
        return k;
    }

    QWidget parent;
    SetUpCounter counter;
};

TEST_F(KnopfSetUpTest, NothingChangedLeavesTheButtonAsItIs)
{
    Gknopf *k = button();
    const KnopfState first = stateOf(*k);
    // Guards against two empty states being found equal.
    ASSERT_GT(first.size.width(), 0);
    // init() must not undo this move, as the last check shows.
    k->move(17, 9);   // the layout places it
    for (int pass = 0; pass < 3; ++pass)
        k->init();
    // With unchanged inputs init() returns without a full set-up, however often it is called.
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(stateOf(*k), first);
    EXPECT_EQ(k->pos(), QPoint(17, 9));
}

struct ChangeCase {
    const char *name;
    // Gets the button and the program, since an input can lie in the record, the program's fonts
    // or the global settings.
    std::function<void(Gknopf &, R4prog &)> change;
    bool newLook;   // the button's size or tool tip differs afterwards
};

class KnopfSetUpChangeTest : public KnopfSetUpTest, public ::testing::WithParamInterface<ChangeCase> {};

// Each input of the set-up has to be noticed by init(): one changed input must cause exactly one
// full set-up, with the result an unconditional one gives. An input added to the set-up later
// needs a case in the table.
TEST_P(KnopfSetUpChangeTest, AChangedInputSetsTheButtonUpAgain)
{
    const ChangeCase &c = GetParam();
    Gknopf *k = button();
    // Shows that the button starts out up to date, so the count of 1 below comes from the change.
    k->init();
    const KnopfState before = stateOf(*k);
    ASSERT_EQ(counter.count, 0);
    c.change(*k, *prog);
    k->init();
    EXPECT_EQ(counter.count, 1);
    const KnopfState after = stateOf(*k);
    if (c.newLook)
        EXPECT_FALSE(after == before) << after;
    else
        EXPECT_EQ(after, before);
    // the same as a full set-up from the same inputs gives
    k->initGknopf();
    EXPECT_EQ(after, stateOf(*k));
    // and kept from then on
    k->init();
    // Still 2, so the explicit set-up also left its inputs noted and init() finds nothing new.
    EXPECT_EQ(counter.count, 2);   // the explicit full set-up above
    k->init();
    EXPECT_EQ(counter.count, 2);
}

// Changes to baseData are undone in TearDown. The font case alters the font object in place, so
// comparing font pointers would not notice it. In the last four cases others changed the widget or
// its record, and the set-up must bring the old state back.
const ChangeCase changeCases[] = {
    {"caption", [](Gknopf &k, R4prog &) { k.getRecord()->caption = QStringLiteral("Speichern unter"); }, true},
    {"toolText", [](Gknopf &k, R4prog &) { k.getRecord()->toolText = QStringLiteral("Anders"); }, true},
    {"styleWithoutCaption",
     [](Gknopf &k, R4prog &) { k.getRecord()->style = KcgknopfClass::styleIcon; }, true},
    {"menuArrow", [](Gknopf &k, R4prog &) { k.getRecord()->style |= KcgknopfClass::styleArrow; }, true},
    {"iconAbove", [](Gknopf &k, R4prog &) { k.getRecord()->anordnung = 1; }, true},
    {"iconSizeOfRecord", [](Gknopf &k, R4prog &) { k.getRecord()->iconSizeMm = 12; }, true},
    {"sizeInMillimetres",
     [](Gknopf &k, R4prog &) {
         // Gives 30 / 0.25 = 120 px by 9 / 0.5 = 18 px.
         Kc_gposClass &g = k.getRecord()->posBlock;
         g.gro = 19;
         g.width = 30;
         g.height = 9;
     },
     true},
    {"statusHidden", [](Gknopf &k, R4prog &) { k.getRecord()->status = 4; }, true},
    {"buttonFontSize", [](Gknopf &, R4prog &p) { p.getFont(-13)->setPixelSize(31); }, true},
    {"settingsSymbolUnit", [](Gknopf &, R4prog &) { baseData.layoutSettings.symbolUnit = 9; }, true},
    {"settingsFrameWidth", [](Gknopf &, R4prog &) { baseData.layoutSettings.knopfFrameWidth = 2; }, false},
    {"iconScale", [](Gknopf &, R4prog &) { baseData.skali = 1.5; }, true},
    {"iconNamesInToolTips",
     [](Gknopf &k, R4prog &) {
         // The button was made without an icon name, so the setting needs one to have something to
         // show.
         k.getRecord()->iconName[0] = QStringLiteral("disk");
         baseData.layoutSettings.iconNamesInToolTips = true;
     },
     true},
    // what others did to the widget since
    {"hiddenByTheLayout", [](Gknopf &k, R4prog &) { k.hide(); }, false},
    {"disabledByOthers", [](Gknopf &k, R4prog &) { k.setEnabled(false); }, false},
    {"fixedToAGridCell", [](Gknopf &k, R4prog &) { k.setFixedSize(111, 44); }, false},
    {"sizedByTheLayout", [](Gknopf &k, R4prog &) { k.getRecord()->width = 300; }, false},
};

INSTANTIATE_TEST_SUITE_P(Inputs, KnopfSetUpChangeTest, ::testing::ValuesIn(changeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(KnopfSetUpTest, ModelColoursAreTakenWithoutAFullSetUp)
{
    Gknopf *k = button();
    // the menu arrow of a caption-only button is drawn in the model's symbol colours
    k->getRecord()->style = KcgknopfClass::styleCaption | KcgknopfClass::styleArrow;
    // The style has changed, so this is a full set-up; the count is taken only after it.
    k->init();
    const QImage before = render(*k);
    const int runs = counter.count;
    // Passed as a char like the record's codes: 187 is entry 68, one of the two the arrow is
    // painted with.
    prog->setModCol(char(187), QColor(1, 2, 3));
    prog->setModCol(char(186), QColor(200, 10, 10));
    k->init();
    // The colours are not part of what starts a full set-up, yet the picture must still change.
    EXPECT_EQ(counter.count, runs);
    const QImage after = render(*k);
    EXPECT_NE(after, before);
    // as a full set-up paints it
    k->initGknopf();
    // QImage compares pixel by pixel, so the short way has to give exactly the same picture.
    EXPECT_EQ(after, render(*k));
}

} // namespace
