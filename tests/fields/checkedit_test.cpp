// checkedit_test.cpp: the check-box editor: letters written and read per value type,
// toggling by key, press and touch, the painted mark and what the server receives.
#include "feldeditfixture.h"

#include <QImage>
#include <QTouchDevice>

namespace {

// Opens the check-box editor over a field and compares its checked state with the field's text,
// the painted pixels and the records sent. Tests build the field with box(), hand it to open() and
// then drive the returned editor with simulated input or direct calls. Two parameterised suites
// run the same steps over tables, one for the text a toggle writes and one for the text read as
// checked. The remaining tests cover sending, touch, painting and placement, one each.
class CheckEditTest : public FeldEditTest {
protected:
    // The default value is empty, which reads as unchecked, so a test that passes none sees its
    // first toggle switch the box on.
    Gfeld *box(qint32 evsub, char valueType, const QString &value = QString(), quint8 mode = 2)
    {
        TestRec::Feld f = feld(evsub, valueType, 1);
        f.style = mode;
        return field(f, 0, value);
    }
    // Pixels of model colour entry e in the editor as it paints itself.
    int pixelsOf(QWidget *w, int entry)
    {
        QImage img(w->size(), QImage::Format_ARGB32);
        // A QImage starts with undefined pixels; without the fill, spots the widget leaves
        // unpainted could match by chance.
        img.fill(Qt::transparent);
        w->render(&img);
        // Only the low 24 bits are compared below, so alpha plays no part in a match.
        const QRgb want = modelColour(entry).rgb();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xffffff) == (want & 0xffffff);
        return n;
    }
};

struct WriteCase {
    const char *name;
    char valueType;
    const char *on;
    const char *off;
};

// The case of the type counts: 'W' writes the letters j and n, while 'w' writes 1 and 0 as '9'
// does.
const WriteCase writeCases[] = {
    {"textX", 'X', "j", "n"},
    {"textW", 'W', "j", "n"},
    {"numeric", '9', "1", "0"},
    {"lowerW", 'w', "1", "0"},
};

class CheckWriteTest : public CheckEditTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(CheckWriteTest, SpaceTogglesTheLetterOfTheValueType)
{
    const WriteCase &c = GetParam();
    Gfeld *g = box(1, c.valueType);
    CheckEdit *e = open(check(), g);
    EXPECT_FALSE(e->isChecked());
    QTest::keyClick(e, Qt::Key_Space);
    EXPECT_TRUE(e->isChecked());
    EXPECT_EQ(g->valueText(), QString::fromLatin1(c.on));
    EXPECT_TRUE(e->changed);
    // Switching off writes the off text; it does not bring back the empty value the field began
    // with.
    QTest::keyClick(e, Qt::Key_Space);
    EXPECT_EQ(g->valueText(), QString::fromLatin1(c.off));
    QTest::keyClick(e, Qt::Key_A);   // other keys do nothing
    EXPECT_EQ(g->valueText(), QString::fromLatin1(c.off));
}

INSTANTIATE_TEST_SUITE_P(Types, CheckWriteTest, ::testing::ValuesIn(writeCases),
                         [](const auto &i) { return std::string(i.param.name); });

struct ReadCase {
    const char *name;
    char valueType;
    const char *value;
    bool checked;
};

// Reading is wider than writing: "j" in a '9' field is checked although a toggle there writes "1".
// Empty and unknown text count as unchecked.
const ReadCase readCases[] = {
    {"emptyX", 'X', "", false},
    {"jInX", 'X', "j", true},
    {"oneInX", 'X', "1", true},
    {"nInX", 'X', "n", false},
    {"jInNumber", '9', "j", true},
    {"oneInNumber", '9', "1", true},
    {"zeroInNumber", '9', "0", false},
    {"oneInW", 'W', "1", true},
    {"jInLowerW", 'w', "j", true},
    {"otherLetter", 'X', "x", false},
};

class CheckReadTest : public CheckEditTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(CheckReadTest, JAndOneAreCheckedForEveryType)
{
    const ReadCase &c = GetParam();
    CheckEdit *e = open(check(), box(2, c.valueType, QString::fromLatin1(c.value)));
    EXPECT_EQ(e->isChecked(), c.checked);
}

INSTANTIATE_TEST_SUITE_P(Values, CheckReadTest, ::testing::ValuesIn(readCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(CheckEditTest, CommitSendsSubKindTwoWhateverTheReason)
{
    Gfeld *g = box(3, 'X');
    CheckEdit *e = open(check(), g);
    QTest::mouseClick(e, Qt::LeftButton);
    EXPECT_TRUE(e->isChecked());
    EXPECT_TRUE(e->sendFeld(5, nullptr, false));
    // The length 2 takes in the literal's terminating zero, so the expected payload is 'j' and a
    // zero byte.
    EXPECT_EQ(newRecords(kceeventCode), QList<QByteArray>{expected(g, 2, QByteArray("j", 2))});
    EXPECT_TRUE(e->sendFeld(4, nullptr, true));   // unchanged now: nothing
    EXPECT_FALSE(e->isVisible());
    QTest::keyClick(e, Qt::Key_Space);
    EXPECT_TRUE(e->sendFeld(1, nullptr, false));
    // Only the "n" record is new here, which also proves that the unchanged call in between sent
    // nothing.
    EXPECT_EQ(newRecords(kceeventCode), QList<QByteArray>{expected(g, 2, QByteArray("n", 2))});
}

TEST_F(CheckEditTest, TouchEndToggles)
{
    CheckEdit *e = open(check(), box(4, '9'));
    QTouchDevice *dev = QTest::createTouchDevice();
    // The temporary touch sequence delivers its event when it is destroyed at the end of the
    // statement, so the press has arrived before the next check.
    QTest::touchEvent(e, dev).press(0, QPoint(3, 3), e);
    EXPECT_FALSE(e->isChecked());   // a touch toggles when it ends
    QTest::touchEvent(e, dev).release(0, QPoint(3, 3), e);
    EXPECT_TRUE(e->isChecked());
    EXPECT_EQ(fieldList.back()->valueText(), QStringLiteral("1"));
}

TEST_F(CheckEditTest, CheckMarkIsPaintedOnlyWhenChecked)
{
    Gfeld *g = box(5, 'X', QStringLiteral("n"));
    CheckEdit *e = open(check(), g);
    ASSERT_GE(e->width(), 10);
    // Colour -n is model entry n - 1: -57 is entry 56, -53 is 52 and -121 is 120.
    EXPECT_EQ(pixelsOf(e, 56), 0);    // colour -57: the mark's outline
    EXPECT_GT(pixelsOf(e, 52), 20);   // colour -53: the box
    QTest::keyClick(e, Qt::Key_Space);
    EXPECT_GT(pixelsOf(e, 56), 3);
    // the frame: colour -121 on the box's edge
    QImage img(e->size(), QImage::Format_ARGB32);
    e->render(&img);
    EXPECT_EQ(QColor(img.pixel(0, e->height() / 2)), modelColour(120));
}

TEST_F(CheckEditTest, PlacedOverTheBoxAndLeavesItsParentWhenCleared)
{
    Gfeld *g = box(6, 'X');
    CheckEdit *e = open(check(), g);
    EXPECT_EQ(e->geometry(), g->boxRect());
    EXPECT_EQ(e->parentWidget(), lay);
    // Once clear() has removed the parent, destroying lay no longer deletes the editor.
    e->clear();
    EXPECT_EQ(e->parentWidget(), nullptr);
    EXPECT_EQ(e->getGfeld(), nullptr);
    EXPECT_FALSE(e->isVisible());
}

} // namespace
