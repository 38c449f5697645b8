// r4prog_eevent_test.cpp: the event record made from synthesised mouse, key and touch
// events: action, button, modifiers, position, key-table index and touch length.
#include "progfixture.h"

#include "core/modelrecords.h"
#include "net/wire/kce.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <cstdlib>
#include <functional>

namespace {

// One row of the table: how to make the event, then what the record must hold. The rows are filled
// by position, so the order of these fields is the order of the numbers in eeventCases.
struct EeventCase {
    const char *name;
    // A factory rather than an event: the table is built before the tests run, and each test makes
    // and owns a fresh event.
    std::function<QEvent *()> make;
    qint64 touchMs;
    int button, action, modifiers;
    quint32 key, keyIndex;
    double x, y;
};

// googletest finds this overload by argument-dependent lookup and prints the case's name on a
// failure.
void PrintTo(const EeventCase &c, std::ostream *os) { *os << c.name; }

// The button goes in twice, as the one that caused the event and as the state of the held buttons.
QEvent *mouse(QEvent::Type t, Qt::MouseButton b, Qt::KeyboardModifiers m, QPointF at = QPointF(0, 0))
{
    return new QMouseEvent(t, at, b, b, m);
}

QEvent *key(int code, Qt::KeyboardModifiers m)
{
    return new QKeyEvent(QEvent::KeyPress, code, m);
}

// Makes a touch event with one point, whose state also serves as the event's combined state. There
// is no touch device behind it.
QEvent *touch(QEvent::Type t)
{
    QTouchEvent::TouchPoint p(0);
    p.setState(t == QEvent::TouchEnd ? Qt::TouchPointReleased : Qt::TouchPointPressed);
    return new QTouchEvent(t, nullptr, Qt::NoModifier, p.state(), {p});
}

// Modifiers add up as bits: Control 1, Shift 2, Alt 4, Meta 16. Positions are whole pixels times
// 0.25 mm across and 0.5 mm down, so 10.5 becomes 11 and then 2.75 mm. For a touch the button
// column tells a short touch (1, up to 250 ms) from a long one (2, from 251 ms).
const EeventCase eeventCases[] = {
    {"press", [] { return mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier); }, 0, 1, 1, 0, 0, 0, 0, 0},
    {"release", [] { return mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoModifier); }, 0, 1, 0, 0, 0, 0, 0, 0},
    {"doubleClick", [] { return mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::NoModifier); }, 0, 1, 6, 0, 0, 0, 0, 0},
    {"moveLeavesActionZero", [] { return mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoModifier); }, 0, 0, 0, 0, 0, 0, 0, 0},
    {"rightButton", [] { return mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier); }, 0, 2, 1, 0, 0, 0, 0, 0},
    {"middleButton", [] { return mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoModifier); }, 0, 3, 0, 0, 0, 0, 0, 0},
    {"otherButtonLeavesZero", [] { return mouse(QEvent::MouseButtonPress, Qt::ForwardButton, Qt::NoModifier); }, 0, 0, 1, 0, 0, 0, 0, 0},
    {"allModifiers", [] { return mouse(QEvent::MouseButtonPress, Qt::LeftButton,
                                       Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier); },
     0, 1, 1, 1 + 2 + 4 + 16, 0, 0, 0, 0},
    // pixels round half away from zero before they become millimetres
    {"positionRounded", [] { return mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier, QPointF(10.5, 3.49)); },
     0, 1, 1, 0, 0, 0, 11 * 0.25, 3 * 0.5},
    {"negativeHalfAwayFromZero", [] { return mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, QPointF(-0.5, -2.5)); },
     0, 0, 0, 0, 0, 0, -1 * 0.25, -3 * 0.5},
    {"keyInTable", [] { return key(Qt::Key_F5, Qt::NoModifier); }, 0, 1, 0, 0, Qt::Key_F5, 2, 0, 0},
    {"keyInTableWithItsModifiers", [] { return key(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier); },
     0, 1, 0, 3, Qt::Key_F5, 3, 0, 0},
    {"keyWithOtherModifiers", [] { return key(Qt::Key_F5, Qt::AltModifier); }, 0, 1, 0, 4, Qt::Key_F5, 0, 0, 0},
    {"keyNotInTable", [] { return key(Qt::Key_F7, Qt::NoModifier); }, 0, 1, 0, 0, Qt::Key_F7, 0, 0, 0},
    // the table says 4 entries: the fifth is not looked at
    {"keyBeyondTheCount", [] { return key(Qt::Key_F9, Qt::NoModifier); }, 0, 1, 0, 0, Qt::Key_F9, 0, 0, 0},
    {"touchReleasedAt250", [] { return touch(QEvent::TouchEnd); }, 250, 1, 0, 0, 0, 0, 0, 0},
    {"touchReleasedAt251", [] { return touch(QEvent::TouchEnd); }, 251, 2, 0, 0, 0, 0, 0, 0},
    {"touchBeginShort", [] { return touch(QEvent::TouchBegin); }, 0, 1, 0, 0, 0, 0, 0, 0},
};

class EeventTest : public ::testing::TestWithParam<EeventCase> {
protected:
    // Three entries share the key F5 and differ in their modifiers, so the expected index shows
    // that key and modifiers must both match exactly. F5 alone passes over entry 1 and gives 2;
    // with Control and Shift (1 + 2 = 3) it gives 3.
    void SetUp() override
    {
        // entry 0 is a key no test presses; the lookup's answer 0 means "not found"
        keys.anzahl = 4;
        keys.taste[0].key = Qt::Key_Escape;
        keys.taste[1].key = Qt::Key_F5;
        // Alt with Control, 5 in all: a press with Alt alone (4) must not match it, which is why
        // keyWithOtherModifiers expects 0.
        keys.taste[1].modifier = 4 | 1;
        keys.taste[2].key = Qt::Key_F5;
        keys.taste[3].key = Qt::Key_F5;
        keys.taste[3].modifier = 1 | 2;
        // The count of 4 covers entries 0 to 3, so this filled entry lies just outside it.
        keys.taste[4].key = Qt::Key_F9;
        saved = baseData.modkey;
        baseData.modkey = &keys;
    }
    // the record a connection installed before stays the process's: it is put back
    void TearDown() override { baseData.modkey = saved; }
    KcsmodkeyClass keys;
    KcsmodkeyClass *saved = nullptr;
};

TEST_P(EeventTest, Fields)
{
    const EeventCase &c = GetParam();
    R4prog prog(0, quarterMillimetre());
    // Owns the event to the end of the test, also when an assertion leaves it early.
    std::unique_ptr<QEvent> ev(c.make());
    kceeventTyp *rec = prog.getEevent(ev.get(), c.touchMs);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->hdr.len, 368u);
    EXPECT_EQ(rec->hdr.grp, 'e');
    EXPECT_EQ(rec->hdr.cmd, 2);
    EXPECT_EQ(rec->button, c.button);
    EXPECT_EQ(rec->mouseAction, c.action);
    EXPECT_EQ(rec->modifiers, c.modifiers);
    EXPECT_EQ(rec->key, c.key);
    EXPECT_EQ(rec->keyIndex, c.keyIndex);
    EXPECT_DOUBLE_EQ(rec->mouseX, c.x);
    EXPECT_DOUBLE_EQ(rec->mouseY, c.y);
    // nothing else is set: that is the reporting widget's part
    EXPECT_EQ(rec->evnr, 0u);
    EXPECT_EQ(rec->evtyp, 0);
    EXPECT_EQ(rec->text[0], 0);
    // The record comes from the C heap and belongs to the caller, hence free and not delete.
    std::free(rec);
}

// The names become part of the test names, so each must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(R4prog, EeventTest, ::testing::ValuesIn(eeventCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(R4progEevent, KeyTableLookupStopsAtTwoHundred)
{
    // a count above the table's capacity must not lead the scan past it
    KcsmodkeyClass keys;
    keys.anzahl = 255;
    // The last slot is the furthest the scan may go: finding it proves that the whole table is
    // searched, and F11, which is nowhere, makes the scan run to its end.
    keys.taste[modKeyMax - 1].key = Qt::Key_F12;
    KcsmodkeyClass *saved = baseData.modkey;
    baseData.modkey = &keys;
    R4prog prog(0, quarterMillimetre());
    EXPECT_EQ(prog.getKkKey(Qt::Key_F12, 0), modKeyMax - 1);
    EXPECT_EQ(prog.getKkKey(Qt::Key_F11, 0), 0);
    // Without a table the lookup gives the same 0 as for a key it does not find.
    baseData.modkey = nullptr;
    EXPECT_EQ(prog.getKkKey(Qt::Key_F12, 0), 0);
    baseData.modkey = saved;
}

} // namespace
