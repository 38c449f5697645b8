// colsel_test.cpp: the colour chooser: its colour tables as painted, the custom
// colours, the strips' wheel, the number fields, the eyedropper, its buttons, and a
// picture of it for a person to look at.
#include "colselfixture.h"

#include "core/kkplatform.h"
#include "core/platform_testlink.h"
#include "fields/feldeingabe.h"

#include <QDir>
#include <QHoverEvent>
#include <QSettings>
#include <QTimer>
#include <QTemporaryDir>
#include <cmath>

using namespace colseltest;

namespace {

// Adds nothing to the fixture; it gives the plain tests a suite of their own beside the
// parameterised ones.
class ColSelTest : public ColSelFixture {};

TEST_F(ColSelTest, RedStartGivesTheSeriesOfRed)
{
    auto dlg = chooser(QColor(255, 0, 0));
    ColSelArea *series = area(*dlg, ColSelArea::Series);
    ASSERT_NE(series, nullptr);
    const QImage img = image(*series);
    // Cells are numbered row by row, 16 to a row, so column c of row 1 is cell 16 + c and of row 2
    // cell 32 + c. Each row varies one component of the start colour and keeps the other two.
    for (int c = 0; c < ColSelArea::columns; ++c) {
        // The steps are sixteenths and end at 15/16, so no row reaches the full value 1.
        const double v = c / 16.0;
        const QColor hue = QColor::fromHslF(v, 1.0, 0.5).toRgb();
        const QColor sat = QColor::fromHslF(0.0, v, 0.5).toRgb();
        const QColor light = QColor::fromHslF(0.0, 1.0, v).toRgb();
        EXPECT_TRUE(near(pixel(img, cellCentre(*series, c)), hue)) << "row 0 column " << c;
        EXPECT_TRUE(near(pixel(img, cellCentre(*series, 16 + c)), sat)) << "row 1 column " << c;
        EXPECT_TRUE(near(pixel(img, cellCentre(*series, 32 + c)), light)) << "row 2 column " << c;
    }
    // row 2 runs from black to almost white
    EXPECT_EQ(pixel(img, cellCentre(*series, 32)), QColor(Qt::black));
    // Cell 47 is row 2, column 15, with lightness 0.9375. For red that is full red with green and
    // blue at about 223: very light, but not yet white.
    const QColor last = pixel(img, cellCentre(*series, 47));
    EXPECT_GT(last.red(), 240);
    EXPECT_GT(last.green(), 200);
    EXPECT_LT(last.green(), 255);

    // the basic colours do not follow the new colour
    const QImage basic = image(*area(*dlg, ColSelArea::Basic));
    EXPECT_TRUE(near(pixel(basic, cellCentre(*area(*dlg, ColSelArea::Basic), 8)), QColor::fromHslF(0.5, 1, 0.5).toRgb()));
    // This cell tells the two tables apart: the series of red has a medium grey here, with
    // saturation 0, while the basic colours have a dark red of about (96, 32, 32).
    EXPECT_TRUE(near(pixel(basic, cellCentre(*area(*dlg, ColSelArea::Basic), 16)), QColor::fromHslF(0, 0.5, 0.25).toRgb()));
}

TEST_F(ColSelTest, GreyPassesItsUndefinedHueOn)
{
    auto dlg = chooser(QColor(128, 128, 128));
    // Qt reports the hue of a colour without saturation as -1, and the field shows that value as
    // it is, with five decimals.
    EXPECT_EQ(field(*dlg, "H")->text(), QStringLiteral("-1.00000"));
    ColSelArea *series = area(*dlg, ColSelArea::Series);
    const QImage img = image(*series);
    // without a hue the saturation row stays grey; the hue row has no saturation
    for (int c : {0, 5, 15}) {
        EXPECT_TRUE(near(pixel(img, cellCentre(*series, c)), QColor(128, 128, 128))) << c;
        // The saturation rises along this row, but with the hue at -1 there is no colour to
        // saturate, so each of the sampled cells stays grey.
        EXPECT_TRUE(near(pixel(img, cellCentre(*series, 16 + c)), QColor(128, 128, 128))) << c;
    }
    // a press on the saturation strip keeps the colour grey
    ColSelArea *sat = area(*dlg, ColSelArea::Saturation);
    // Close to the lower end the strip stands for almost full saturation, the press most likely to
    // turn the grey into a colour, for instance red if the hue had become 0.
    QTest::mouseClick(sat, Qt::LeftButton, {}, QPoint(2, sat->height() - 2));
    EXPECT_EQ(dlg->selectedColor().hslHueF(), -1.0);
    EXPECT_TRUE(near(dlg->selectedColor().toRgb(), QColor(128, 128, 128)));
}

TEST_F(ColSelTest, SwatchesShowStartAndNewColour)
{
    auto dlg = chooser(QColor(255, 0, 0));
    QTest::mouseClick(area(*dlg, ColSelArea::Basic), Qt::LeftButton, {},
                      cellCentre(*area(*dlg, ColSelArea::Basic), 40));
    // Cell 40 is row 2, column 8, of the basic colours: hue 8/16, saturation 0.5, lightness 0.75.
    const QColor chosen = QColor::fromHslF(8 / 16.0, 0.5, 0.75).toRgb();
    EXPECT_TRUE(near(dlg->selectedColor(), chosen));
    ColSelArea *neu = area(*dlg, ColSelArea::New);
    ColSelArea *start = area(*dlg, ColSelArea::Start);
    EXPECT_TRUE(near(pixel(image(*neu), QPoint(neu->width() / 2, neu->height() / 2)), chosen));
    // The start swatch keeps the colour the dialog was opened with, whatever has been chosen
    // since.
    EXPECT_EQ(pixel(image(*start), QPoint(start->width() / 2, start->height() / 2)), QColor(255, 0, 0));
    // a press on the start colour takes it back
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(dlg->selectedColor().rgba(), QColor(255, 0, 0).rgba());
}

TEST_F(ColSelTest, RightPressStoresACustomColourAndALeftPressTakesItLater)
{
    auto dlg = chooser(QColor(255, 0, 0));
    ColSelArea *basic = area(*dlg, ColSelArea::Basic);
    ColSelArea *custom = area(*dlg, ColSelArea::Custom);
    QTest::mouseClick(basic, Qt::LeftButton, {}, cellCentre(*basic, 5));
    const QColor stored = dlg->selectedColor();
    ASSERT_TRUE(near(stored, QColor::fromHslF(5 / 16.0, 1, 0.5).toRgb()));
    // Choosing a colour is no change of the settings; the flag is set once a custom colour is
    // stored.
    EXPECT_FALSE(baseData.login.changed);

    QTest::mouseClick(custom, Qt::RightButton, {}, cellCentre(*custom, 17));
    // The cell number is also the index into customColors.
    EXPECT_EQ(baseData.login.customColors[17].rgba(), stored.rgba());
    EXPECT_TRUE(baseData.login.changed);
    // An invalid QColor marks a cell that holds nothing; the neighbour shows that one entry alone
    // was written.
    EXPECT_FALSE(baseData.login.customColors[16].isValid());
    EXPECT_TRUE(near(pixel(image(*custom), cellCentre(*custom, 17)), stored));

    QTest::mouseClick(basic, Qt::LeftButton, {}, cellCentre(*basic, 0));
    // Red is chosen in between, so that the next press on the custom cell has a visible effect.
    EXPECT_EQ(dlg->selectedColor().rgba(), QColor(255, 0, 0).rgba());
    QTest::mouseClick(custom, Qt::LeftButton, {}, cellCentre(*custom, 17));
    EXPECT_EQ(dlg->selectedColor().rgba(), stored.rgba());
    // an empty cell gives nothing
    QTest::mouseClick(custom, Qt::LeftButton, {}, cellCentre(*custom, 18));
    EXPECT_EQ(dlg->selectedColor().rgba(), stored.rgba());
}

TEST_F(ColSelTest, CustomColoursSurviveTheSettingsFile)
{
    auto dlg = chooser(QColor(10, 200, 30));
    ColSelArea *custom = area(*dlg, ColSelArea::Custom);
    // Nothing was chosen before this press, so the new colour is still the start colour. Cell 47
    // is the last of the three rows of 16, which covers the end of the stored list.
    QTest::mouseClick(custom, Qt::RightButton, {}, cellCentre(*custom, 47));
    ASSERT_TRUE(baseData.login.changed);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        basedataTyp written;
        // Both platforms work on the same temporary directory but on separate data, so the colour
        // can reach the second one through the file alone.
        written.basePfad = dir.path();
        KKPlatform platform(&written);
        platform.setPasswordStore(std::make_unique<MemoryPasswordStore>());
        platform.getSettings();
        // The colours are copied in after getSettings, which fills the login data from the file
        // and could overwrite them.
        std::copy(std::begin(baseData.login.customColors), std::end(baseData.login.customColors),
                  std::begin(written.login.customColors));
        // The flag goes along with the colours, so that writeSettings finds the state the chooser
        // left behind.
        written.login.changed = baseData.login.changed;
        platform.writeSettings();
        // QSettings writes pending changes when it is destroyed, so this has to happen before the
        // second platform reads the directory.
        delete written.settings;
    }
    basedataTyp read;
    read.basePfad = dir.path();
    KKPlatform platform(&read);
    platform.setPasswordStore(std::make_unique<MemoryPasswordStore>());
    platform.getSettings();
    delete read.settings;
    EXPECT_EQ(read.login.customColors[47].rgba(), QColor(10, 200, 30).rgba());
}

// One run of the wheel over a strip: the start colour, the turns, and the value that both the
// colour and the number field must then have.
struct WheelCase {
    const char *name;
    int strip;
    QColor start;
    int delta;   // angle delta of each turn; negative: toward the user
    int turns;
    double expected;
};

const WheelCase wheelCases[] = {
    {"hueTowardUser", ColSelArea::Hue, QColor::fromHslF(0.5, 1, 0.5), -120, 3, 0.503},
    {"hueAwayFromUser", ColSelArea::Hue, QColor::fromHslF(0.5, 1, 0.5), 120, 3, 0.497},
    {"lightnessStopsAtOne", ColSelArea::Lightness, QColor::fromHslF(0.2, 1, 0.999), -120, 3, 1.0},
    {"saturationStopsAtZero", ColSelArea::Saturation, QColor::fromHslF(0.2, 0.001, 0.5), 120, 3, 0.0},
    {"offGridRoundsFirst", ColSelArea::Saturation, QColor::fromHslF(0.2, 0.4004, 0.5), -120, 1, 0.401},
};

class ColSelWheelTest : public ColSelFixture, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(ColSelWheelTest, TurnsMoveTheStripByThousandths)
{
    const WheelCase &c = GetParam();
    auto dlg = chooser(c.start);
    ColSelArea *strip = area(*dlg, c.strip);
    ASSERT_NE(strip, nullptr);
    const QPointF at(strip->width() / 2.0, strip->height() / 2.0);
    for (int i = 0; i < c.turns; ++i) {
        // The pixel delta is left empty, as with an ordinary mouse wheel, so the strip has to work
        // from the angle delta.
        QWheelEvent ev(at, strip->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip, &ev);
    }
    const QColor got = dlg->selectedColor();
    // Reads the component that belongs to the strip under test; the three conditions must match
    // the choice of field name below.
    const double value = c.strip == ColSelArea::Hue ? got.hslHueF()
        : c.strip == ColSelArea::Lightness          ? got.lightnessF()
                                                    : got.hslSaturationF();
    EXPECT_NEAR(value, c.expected, 1e-4);
    const char *name = c.strip == ColSelArea::Hue ? "H" : c.strip == ColSelArea::Lightness ? "L" : "S";
    EXPECT_NEAR(field(*dlg, name)->text().toDouble(), c.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(ColSel, ColSelWheelTest, ::testing::ValuesIn(wheelCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ColSelTest, StripPressAndDragSetTheirComponent)
{
    auto dlg = chooser(QColor::fromHslF(0.1, 0.8, 0.5));
    ColSelArea *light = area(*dlg, ColSelArea::Lightness);
    QTest::mouseClick(light, Qt::LeftButton, {}, QPoint(2, light->height() / 4));
    // A strip's value is y divided by its height, counted from the top. The integer division is
    // repeated here so that the expected value belongs to the pixel that was really pressed.
    EXPECT_NEAR(dlg->selectedColor().lightnessF(), (light->height() / 4) / double(light->height()), 1e-3);
    // Setting one component has to leave the others alone; the hue is checked again after the
    // drag.
    EXPECT_NEAR(dlg->selectedColor().hslHueF(), 0.1, 1e-3);
    // a drag beyond the strip stops at its end
    ColSelArea *sat = area(*dlg, ColSelArea::Saturation);
    QTest::mousePress(sat, Qt::LeftButton, {}, QPoint(2, 10));
    EXPECT_NEAR(dlg->selectedColor().hslSaturationF(), 10 / double(sat->height()), 1e-3);
    // The move is built by hand so that it carries the held left button and a position 50 pixels
    // below the strip. Unclamped, the value would be greater than 1.
    QMouseEvent drag(QEvent::MouseMove, QPointF(2, sat->height() + 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sat, &drag);
    QTest::mouseRelease(sat, Qt::LeftButton, {}, QPoint(2, sat->height() + 50));
    EXPECT_NEAR(dlg->selectedColor().hslSaturationF(), 1.0, 1e-4);
    EXPECT_NEAR(dlg->selectedColor().hslHueF(), 0.1, 1e-3);
    // the marker is drawn where the value is: dashes of the mark colours at the strip's end
    const QImage img = image(*light);
    // The last row is height - 1, so a lightness of 1 still falls inside the picture. In a strip
    // 101 pixels high, 0.25 would give row 25.
    const int y = int((light->height() - 1) * dlg->selectedColor().lightnessF());
    int marked = 0;
    for (int x = 0; x < light->width(); ++x) {
        const QColor p = img.pixelColor(x, y);
        // Adds 1 for a pixel in either mark colour. The count must equal the strip's width, so a
        // single pixel of the strip's own colour in this row fails the test.
        marked += p == QColor(Qt::white) || near(p, prog->getModCol(-46));
    }
    EXPECT_EQ(marked, light->width()) << qPrintable(prog->getModCol(-46).name());
}

// One number field, the text typed into it, and the opacity the new colour must have after that.
struct FieldCase {
    const char *name;
    const char *field;
    const char *typed;
    double alpha;   // the opacity afterwards
};

// The chooser starts with alpha 102 of 255, that is 0.4. Typing red discards it for full opacity,
// typing the hue keeps it, and the opacity field replaces it.
const FieldCase fieldCases[] = {
    {"redSetsFullOpacity", "R", "0.5", 1.0},
    {"hueKeepsOpacity", "H", "0.5", 102 / 255.0},
    {"alphaItself", "alpha", "0.2", 0.2},
};

class ColSelFieldTest : public ColSelFixture, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(ColSelFieldTest, EditingAComponentMakesTheNewColour)
{
    const FieldCase &c = GetParam();
    auto dlg = chooser(QColor(200, 40, 40, 102));
    FeldEingabe *f = field(*dlg, c.field);
    ASSERT_NE(f, nullptr);
    // Selecting the old text makes the typed number replace it instead of being added to it.
    f->selectAll();
    QTest::keyClicks(f, QString::fromLatin1(c.typed));
    QTest::keyClick(f, Qt::Key_Return);
    // Delivers what has been posted to the dialog, so that the entry has taken effect before the
    // colour is read.
    QCoreApplication::sendPostedEvents(dlg.get());
    // The tolerance covers a component rounded to 8 bits: half a step of 1/255 is about 0.002.
    EXPECT_NEAR(dlg->selectedColor().alphaF(), c.alpha, 0.003);
    // The opacity field is refreshed after each entry, also when another field was edited, and
    // shows two decimals, such as 0.40.
    EXPECT_EQ(field(*dlg, "alpha")->text(), QString::number(c.alpha, 'f', 2));
    const QColor got = dlg->selectedColor();
    if (QByteArray(c.field) == "R") {
        EXPECT_NEAR(got.redF(), 0.5, 0.003);
    }
    if (QByteArray(c.field) == "H") {
        EXPECT_NEAR(got.hslHueF(), 0.5, 0.001);
    }
}

INSTANTIATE_TEST_SUITE_P(ColSel, ColSelFieldTest, ::testing::ValuesIn(fieldCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A way to end the eyedropper: the button pressed, and whether the picked colour survives it.
struct PickCase {
    const char *name;
    Qt::MouseButton ending;
    bool keepsPicked;
};

const PickCase pickCases[] = {
    {"leftKeepsThePickedColour", Qt::LeftButton, true},
    {"rightRestoresTheColourBefore", Qt::RightButton, false},
};

class ColSelPickTest : public ColSelFixture, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ColSelPickTest, EyedropperTakesTheScreenPixelUntilAPress)
{
    const PickCase &c = GetParam();
    auto dlg = chooser(QColor(255, 0, 0));
    screenColour() = QColor(12, 34, 56, 40);   // what is seen counts as opaque
    QTest::mouseClick(knopf(*dlg, 2), Qt::LeftButton);
    // The eyedropper starts from an event posted to the dialog, so the queue has to be emptied
    // before isPicking can be checked.
    QCoreApplication::sendPostedEvents(dlg.get());
    ASSERT_TRUE(dlg->isPicking());
    // The dialog itself holds the grab, not its button or one of its areas, so the events below
    // are sent to the dialog.
    EXPECT_EQ(QWidget::mouseGrabber(), dlg.get());
    EXPECT_EQ(dlg->selectedColor().rgba(), QColor(255, 0, 0).rgba());   // nothing taken before the pointer moves

    QHoverEvent hover(QEvent::HoverMove, QPointF(5, 5), QPointF(4, 4));
    QApplication::sendEvent(dlg.get(), &hover);
    // A QColor made from three values has alpha 255, so this also shows that the 40 was dropped.
    EXPECT_EQ(dlg->selectedColor().rgba(), QColor(12, 34, 56).rgba());

    QTest::mouseClick(dlg.get(), c.ending, {}, QPoint(5, 5));
    EXPECT_FALSE(dlg->isPicking());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(dlg->selectedColor().rgba(), (c.keepsPicked ? QColor(12, 34, 56) : QColor(255, 0, 0)).rgba());
    // picking is over: the pointer no longer changes the colour
    screenColour() = QColor(1, 2, 3);
    QApplication::sendEvent(dlg.get(), &hover);
    // Compared with the new screen colour and not with the expected one, so the same line serves
    // both ways of ending.
    EXPECT_NE(dlg->selectedColor().rgba(), QColor(1, 2, 3).rgba());
}

INSTANTIATE_TEST_SUITE_P(ColSel, ColSelPickTest, ::testing::ValuesIn(pickCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ColSelTest, ClosingWhilePickingReleasesTheMouse)
{
    auto dlg = chooser(QColor(255, 0, 0));
    dlg->setPicking(true);
    ASSERT_EQ(QWidget::mouseGrabber(), dlg.get());
    // Closing with the eyedropper active must free the mouse, although the dialog object lives on
    // and can be shown again.
    dlg->reject();
    EXPECT_FALSE(dlg->isPicking());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    dlg->show();
    dlg->setPicking(true);
    // The same for a dialog destroyed while picking, with no close before it.
    dlg.reset();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// A button of the dialog, the result code exec must return for it, and whether the caller ends up
// with the new colour.
struct ButtonCase {
    const char *name;
    int knopf;
    int result;
    bool newColour;
};

const ButtonCase buttonCases[] = {
    {"speichernGivesTheNewColour", 1, QDialog::Accepted, true},
    {"abbruchKeepsTheCallersColour", 3, QDialog::Rejected, false},
};

class ColSelButtonTest : public ColSelFixture, public ::testing::WithParamInterface<ButtonCase> {};

// As a colour field runs the chooser: through the creator, modally.
TEST_P(ColSelButtonTest, ButtonsEndTheDialog)
{
    const ButtonCase &c = GetParam();
    // The creator has to be registered before it is asked for; a caller then gets the chooser
    // through Creators as a plain QDialog.
    registerColSelCreator();
    ColSelCreator *cc = Creators::colSel();
    ASSERT_NE(cc, nullptr);
    const QColor callers(40, 90, 160);
    // There is no parent to delete the dialog, so the test owns it.
    std::unique_ptr<QDialog> dlg(cc->newColSel(callers, QStringLiteral("Rahmen"), prog.get(), nullptr));
    auto *sel = qobject_cast<ColSel *>(dlg.get());
    ASSERT_NE(sel, nullptr);
    EXPECT_TRUE(sel->windowTitle().endsWith(QStringLiteral(":Rahmen")));
    bool acted = false;
    QTimer poll;
    // This has to be in place before exec, which does not return until the dialog ends; the button
    // pressed in the action is what ends it.
    actWhenShown(poll, [sel] { return sel; }, [&](ColSel &shown) {
        acted = true;
        ColSelArea *basic = area(shown, ColSelArea::Basic);
        QTest::mouseClick(basic, Qt::LeftButton, {}, cellCentre(*basic, 3));
        QTest::mouseClick(knopf(shown, c.knopf), Qt::LeftButton);
    });
    const int result = dlg->exec();
    EXPECT_TRUE(acted);
    EXPECT_EQ(result, c.result);
    const QColor picked = QColor::fromHslF(3 / 16.0, 1, 0.5);
    // As a caller does it: the chooser is asked for its colour after an accept, otherwise the
    // caller keeps the one it had.
    const QColor taken = result == QDialog::Accepted ? cc->selectedColor(dlg.get()) : callers;
    EXPECT_TRUE(near(taken, c.newColour ? picked.toRgb() : callers));
}

INSTANTIATE_TEST_SUITE_P(ColSel, ColSelButtonTest, ::testing::ValuesIn(buttonCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ColSelTest, LooksAsDesigned)
{
    auto dlg = chooser(QColor(255, 0, 0));
    const QImage img = image(*dlg);
    // written for a person to look at
    QDir().mkpath(QStringLiteral(R4_BINARY_DIR "/screenshots"));
    // The result of saving is not checked, so a picture that cannot be written does not fail the
    // test.
    img.save(QStringLiteral(R4_BINARY_DIR "/screenshots/colsel-red.png"));

    // the title row in the model's title colour, the separator below it
    const double frame = prog->getConv()->mm2pixH(baseData.layoutSettings.dialogFrameWidth);
    // The frame width in pixels can be a fraction; rounding up and adding 2 puts the sample clear
    // of the frame's line. A width of 1.5 gives 2, so the sample is at (4, 4).
    const int f = int(std::ceil(frame));
    EXPECT_TRUE(near(pixel(img, QPoint(f + 2, f + 2)), prog->getModCol(-21)));
    // every area lies inside the dialog and none overlaps another
    QList<QRect> taken;
    // Runs over the area types by number, so a type numbered outside the range from Hue to Start
    // would not be checked here.
    for (int t = ColSelArea::Hue; t <= ColSelArea::Start; ++t) {
        const QRect r = area(*dlg, t)->geometry();
        EXPECT_TRUE(dlg->rect().contains(r)) << t;
        EXPECT_GT(r.width(), 0);
        EXPECT_GT(r.height(), 0);
        for (const QRect &o : taken)
            EXPECT_FALSE(o.intersects(r)) << t;
        // Added after the comparison, so an area is tested against those before it and not against
        // itself.
        taken << r;
    }
    // the strips stand from left to right: hue, saturation, lightness
    EXPECT_LT(area(*dlg, ColSelArea::Hue)->x(), area(*dlg, ColSelArea::Saturation)->x());
    EXPECT_LT(area(*dlg, ColSelArea::Saturation)->x(), area(*dlg, ColSelArea::Lightness)->x());
    // the buttons on the bottom row, the number fields above them, within the left part
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(dlg->rect().contains(knopf(*dlg, k)->geometry())) << k;
        EXPECT_LT(knopf(*dlg, k)->x() + knopf(*dlg, k)->width(), area(*dlg, ColSelArea::Hue)->x());
    }
    // The rows touch without a gap: the bottom edge of the H field is the top edge of the buttons,
    // and the R field ends where the H field begins.
    EXPECT_EQ(field(*dlg, "H")->y() + field(*dlg, "H")->height(), knopf(*dlg, 1)->y());
    EXPECT_EQ(field(*dlg, "R")->y() + field(*dlg, "R")->height(), field(*dlg, "H")->y());
    EXPECT_LT(field(*dlg, "alpha")->x() + field(*dlg, "alpha")->width(), area(*dlg, ColSelArea::Hue)->x());
    // the hue strip runs through the hues from top to bottom
    const QImage hue = image(*area(*dlg, ColSelArea::Hue));
    // A third of the way down the hue is 1/3, which is green. The division cuts off the fraction
    // of a row, hence the wider tolerance of 6.
    EXPECT_TRUE(near(pixel(hue, QPoint(3, hue.height() / 3)), QColor::fromHslF(1 / 3.0, 1, 0.5).toRgb(), 6));
}

TEST_F(ColSelTest, LabelsStandBesideTheirBands)
{
    // Set before the chooser is made, so that its first painting already uses this colour.
    models.modfab->farbe[8] = QColor(Qt::black);   // the label colour, here unlike the background
    auto dlg = chooser(QColor(255, 0, 0));
    const QImage img = image(*dlg);
    const int right = area(*dlg, ColSelArea::Basic)->x();
    // right of the frame's line
    const int left = int(std::ceil(prog->getConv()->mm2pixH(baseData.layoutSettings.dialogFrameWidth))) + 1;
    const int lineH = QFontMetrics(dlg->font()).lineSpacing();
    // Counts the dark pixels in the label column over the height of one text line, beginning at
    // top. A grey value below 100 counts as writing, which requires labels much darker than the
    // background.
    auto darkIn = [&](int top) {
        int n = 0;
        for (int y = top; y < top + lineH; ++y)
            for (int x = left; x < right; ++x)
                n += qGray(img.pixel(x, y)) < 100;
        return n;
    };
    for (int t : {ColSelArea::Basic, ColSelArea::Custom, ColSelArea::Series})
        EXPECT_GT(darkIn(area(*dlg, t)->y()), 10) << t;
    EXPECT_GT(darkIn(field(*dlg, "R")->y() + 2), 10);
    // nothing written beside the empty stretch below a band's label
    EXPECT_EQ(darkIn(area(*dlg, ColSelArea::Basic)->y() + lineH + 2), 0);
}

TEST_F(ColSelTest, ActivationCentresOnTheProgramsWindow)
{
    QWidget main;
    main.setGeometry(100, 80, 1000, 700);
    // The dialog finds the window to centre on through prog, so it needs no parent.
    prog->setMainWidget(&main);
    auto dlg = chooser(QColor(255, 0, 0));
    dlg->move(0, 0);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dlg.get(), &activate);
    // The window's centre is (600, 430), from 100 + 1000 / 2 and 80 + 700 / 2; half the dialog's
    // own size leads from there to its top left corner.
    EXPECT_EQ(dlg->pos(), QPoint(100 + 500 - dlg->width() / 2, 80 + 350 - dlg->height() / 2));
    // prog outlives the local widget, so its pointer has to be cleared before the widget is
    // destroyed.
    prog->setMainWidget(nullptr);
}

TEST_F(ColSelTest, DraggingMovesTheDialogButNotWhilePicking)
{
    auto dlg = chooser(QColor(255, 0, 0));
    dlg->move(200, 150);
    const QPoint before = dlg->pos();
    const QPointF local(6, 3);   // in the title row
    const QPointF global(before.x() + 6, before.y() + 3);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &press);
    // The local position stays the same and the global one moves, so the drag has to follow the
    // global position.
    QMouseEvent move(QEvent::MouseMove, local, global + QPointF(30.7, -20.2), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &move);
    // The distance is cut toward zero, so 30.7 gives 30 and -20.2 gives -20. Cutting the positions
    // themselves would give -21 for y, from 153 and 132.8, and rounding would give 31 for x.
    EXPECT_EQ(dlg->pos(), before + QPoint(30, -20));

    dlg->setPicking(true);
    // The left button still counts as held, so picking is the one reason left for the dialog to
    // stay where it is.
    QMouseEvent again(QEvent::MouseMove, local, global + QPointF(80, 80), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &again);
    EXPECT_EQ(dlg->pos(), before + QPoint(30, -20));
    dlg->setPicking(false);
}

TEST_F(ColSelTest, LabelColumnToolTips)
{
    auto dlg = chooser(QColor(255, 0, 0));
    // One x within the label column serves all the queries; the height alone decides which text
    // comes back.
    const int x = 3;
    EXPECT_EQ(dlg->toolTipAt(QPoint(x, 2)), baseData.ptxDwo->getLtx(765, 1));
    const QRect basic = area(*dlg, ColSelArea::Basic)->geometry();
    const QRect custom = area(*dlg, ColSelArea::Custom)->geometry();
    EXPECT_EQ(dlg->toolTipAt(QPoint(x, basic.center().y())), baseData.ptxDwo->getLtx(766, 1));
    EXPECT_EQ(dlg->toolTipAt(QPoint(x, custom.center().y())), baseData.ptxDwo->getLtx(767, 1));
    EXPECT_EQ(dlg->toolTipAt(QPoint(x, field(*dlg, "R")->geometry().center().y())), baseData.ptxDwo->getLtx(771, 1));
    EXPECT_EQ(dlg->toolTipAt(QPoint(x, field(*dlg, "H")->geometry().center().y())), baseData.ptxDwo->getLtx(772, 1));
    // Over an area the dialog has no text of its own to give, since the areas carry their own tool
    // tips, as the hue strip shows.
    EXPECT_TRUE(dlg->toolTipAt(basic.center()).isEmpty());
    EXPECT_EQ(area(*dlg, ColSelArea::Hue)->toolTip(), baseData.ptxDwo->getLtx(773, 1));
}

} // namespace
