// texts_net_test.cpp: texts, static fields, text list rows, multi-line texts and
// clocks from the scripted server: built by the connection, laid out and painted in a
// window, searched by the server's command elements, and clocks that start their
// layout's timer.
#include "layoutfixture.h"

#include "graphics/gmltext.h"
#include "graphics/gstfeld.h"
#include "graphics/gtext.h"
#include "graphics/gtlist.h"
#include "graphics/guhr.h"
#include "graphics/kkscrollarea.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QMutexLocker>
#include <QScrollBar>
#include <QTimer>

namespace {

using namespace TestRec;

// Puts text objects, list rows and clocks through the path a server record takes. The tests send
// records, wait with settle(), fetch layouts with lay() and their contents with objectsOf(), and
// read state straight from the objects' fields. Objects can be looked up only once their records
// are processed, and where positions or pixels matter layOut() has to run before anything is
// measured or grabbed. The fixture replaces the global model fonts and the clocks' time source and
// resets both when a test ends.
constexpr qint32 winNr = 300;

QTime noon() { return QTime(12, 0, 0); }

// The number of connections to a signal: QObject::receivers, reached legally.
struct Receivers : QObject {
    // receivers() is protected in QObject. Named through this derived class it is accessible, yet
    // the pointer's type stays a member of QObject, so it can be called on any object without
    // casting it to Receivers.
    static int of(const QObject *o, const char *signal)
    {
        using Fn = int (QObject::*)(const char *) const;
        const Fn f = &Receivers::receivers;
        return (o->*f)(signal);
    }
};

class TextNetTest : public WindowNetTest {
protected:
    TextNetTest() : WindowNetTest(winNr) {}

    void SetUp() override
    {
        WindowNetTest::SetUp();
        savedFon = baseData.modfon;
        for (int r = 0; r < modFontCount; ++r) {
            fon.familie[r] = QStringLiteral("DejaVu Sans");
            fon.hoehe[r] = 6;
        }
        baseData.modfon = &fon;
        // With the time fixed at noon the hands point straight up, so a probe left of the centre
        // meets the bare face.
        Guhr::setTimeSource(noon);
    }
    void TearDown() override
    {
        // The base's teardown runs while the test's fonts are still installed; only then does the
        // model pointer go back, as fon dies with the fixture.
        WindowNetTest::TearDown();
        Guhr::setTimeSource(nullptr);
        baseData.modfon = savedFon;
    }

    // The cast to qint8 makes both spellings of a code usable: 193 becomes -63 and thus entry 62,
    // while -20 stays -20 and gives entry 19.
    static QColor code(int c) { return modelColour(-int(qint8(c)) - 1); }

    // A data block of the multi-line text, handed over in the connection thread as the
    // window data of the server would be.
    void addLines(qint32 layevnr, qint32 evsub, const QByteArray &text)
    {
        const QByteArray block = kcsdataMl(winNr, quint16(layevnr), evsub, text);
        bool found = false;
        // The blocking call waits until the lambda has run in com's thread, which is why it may
        // capture block and found by reference. Calling this from com's own thread would deadlock.
        QMetaObject::invokeMethod(
            com,
            [&] {
                if (auto *ml = dynamic_cast<Gmltext *>(com->getMlText(winNr, layevnr, evsub))) {
                    ml->addBlock(reinterpret_cast<const kcsdataTyp *>(block.constData()));
                    found = true;
                }
            },
            Qt::BlockingQueuedConnection);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(found);
    }

    static Gpos at(qint32 sub, double wMm = 0, double hMm = 0)
    {
        Gpos g = mmBlock(sub, wMm, hMm);
        g.posFlags = 0x01;
        return g;
    }

    KcsmodfonClass fon;
    KcsmodfonClass *savedFon = nullptr;
};

TEST_F(TextNetTest, RecordsShowInAWindow)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    TextLook label;
    label.colour = -5;
    label.brush = -20;
    StfeldLook field;
    field.state = 1;
    UhrLook analogue;
    send({kcgtext(at(1), label, QStringLiteral("Hello")), kcgstfeld(at(2), field, QStringLiteral("Up"),
          QStringLiteral("Down")), kcguhr(at(3, 10, 20), analogue), kcgmltext(at(4))});
    send({kcglayoutIn(Laytyp::LIH, 2, winNr, 1, 0x02, QStringLiteral("list"))});
    // Head and body differ in the last number, -30 against 0; the probes of r0 and r1 at the end
    // rely on it.
    const QList<TlistCell> head{{QStringLiteral("Name"), 0, 0, 0, -30}, {QStringLiteral("Qty"), 0, 2, 0, -30}};
    const QList<TlistCell> body{{QStringLiteral("Apples"), 0, 0, 0, 0}, {QStringLiteral("12"), 0, 2, 0, 0}};
    send({kcgtlist(at(1), TlistLook(), head), kcgtlist(at(2), TlistLook(), body)});
    settle();
    // The settling comes first because the block needs a multi-line text that already exists:
    // addLines looks it up by window, layout and number.
    addLines(1, 4, "first line\nsecond line\n");
    Glayout *top = lay(1);
    Glayout *list = lay(2);
    ASSERT_TRUE(top && list);
    const QList<Gobj *> objs = objectsOf(top);
    ASSERT_EQ(objs.size(), 5);   // four objects and the list layout
    auto *text = dynamic_cast<Gtext *>(objs.at(0));
    auto *stfeld = dynamic_cast<Gstfeld *>(objs.at(1));
    auto *clock = dynamic_cast<Guhr *>(objs.at(2));
    auto *ml = dynamic_cast<Gmltext *>(objs.at(3));
    ASSERT_TRUE(text && stfeld && clock && ml);
    EXPECT_EQ(clock->parglayout, static_cast<GlayoutData *>(top));
    EXPECT_EQ(ml->lineCount(), 2);
    const QList<Gobj *> rows = objectsOf(list);
    ASSERT_EQ(rows.size(), 2);
    auto *r0 = dynamic_cast<Gtlist *>(rows.at(0));
    auto *r1 = dynamic_cast<Gtlist *>(rows.at(1));
    ASSERT_TRUE(r0 && r1);

    layOut();
    EXPECT_DOUBLE_EQ(clock->width, 40);   // 10 mm across, 20 mm down
    EXPECT_DOUBLE_EQ(clock->height, 40);
    EXPECT_GT(ml->height, 0);
    EXPECT_EQ(r0->widths, list->listWidths);
    EXPECT_DOUBLE_EQ(r0->width, r1->width);
    const QImage img = grab();
    EXPECT_EQ(probe(img, top, QPointF(text->x + 1, text->y + 1)), code(-20));
    EXPECT_EQ(probe(img, top, QPointF(stfeld->x + stfeld->frameWidthPx + 1, stfeld->y + stfeld->height / 2)),
              code(193));
    EXPECT_EQ(probe(img, top, QPointF(clock->x + 10, clock->y + 20)), code(-55));   // the face left of the centre
    EXPECT_EQ(probe(img, top, QPointF(ml->x + ml->width - 1, ml->y + 1)), code(-76));
    EXPECT_EQ(probe(img, list, QPointF(r0->x + 1, r0->y + 1)), code(-30));             // the head row's cells
    EXPECT_NE(probe(img, list, QPointF(r1->x + 1, r1->y + r1->height - 2)), code(-30));
}

TEST_F(TextNetTest, SearchFunctionsMarkTheFirstAndNextMatchingText)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({kcgtext(at(1), TextLook(), QStringLiteral("Apple")), kcgtext(at(2), TextLook(), QStringLiteral("Banana")),
          kcgtext(at(3), TextLook(), QStringLiteral("apple pie"))});
    settle();
    layOut();
    Glayout *top = lay(1);
    const QList<Gobj *> objs = objectsOf(top);
    ASSERT_EQ(objs.size(), 3);
    auto found = [&] {
        QList<int> out;
        for (Gobj *o : objs)
            out << static_cast<Gtext *>(o)->found;
        return out;
    };

    send({kcgcmdelem(5, winNr, 1, 0, QStringLiteral("apple"))});
    settle();
    // "apple pie" matches too, but found marks the current hit alone; another match shows only by
    // its colour, as the probes below check.
    EXPECT_EQ(found(), QList<int>({1, 0, 0}));
    EXPECT_EQ(top->searchIndex, 0);
    // The texts point at the layout's own search string instead of holding copies, so ending a
    // search has to reset these pointers to null, as the last loop checks.
    for (Gobj *o : objs)
        EXPECT_EQ(static_cast<Gtext *>(o)->searchText, &top->searchText);

    send({kcgcmdelem(9, winNr, 1, 1)});
    settle();
    EXPECT_EQ(found(), QList<int>({0, 0, 1}));
    EXPECT_EQ(top->searchIndex, 2);
    QImage img = grab();
    auto *pie = static_cast<Gtext *>(objs.at(2));
    EXPECT_EQ(probe(img, top, QPointF(pie->x + 1, pie->y + 1)), code(203));   // the current hit
    auto *apple = static_cast<Gtext *>(objs.at(0));
    EXPECT_EQ(probe(img, top, QPointF(apple->x + 1, apple->y + 1)), code(214));

    // a case-sensitive search finds only the lower-case text
    send({kcgcmdelem(6, winNr, 1, 0, QStringLiteral("apple"))});
    settle();
    EXPECT_EQ(found(), QList<int>({0, 0, 1}));

    // value 0 ends the search in the texts
    send({kcgcmdelem(9, winNr, 1, 0)});
    settle();
    for (Gobj *o : objs)
        EXPECT_EQ(static_cast<Gtext *>(o)->searchText, nullptr);
}

TEST_F(TextNetTest, MultiLineSearchFindsALineAndScrollsToIt)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({kcgmltext(at(4))});
    settle();
    QByteArray lines;
    for (int i = 0; i < 300; ++i)
        lines += "row " + QByteArray::number(i) + (i == 250 ? " target" : "") + '\n';
    addLines(1, 4, lines);
    Glayout *top = lay(1);
    auto *area = new KKScrollArea(prog.get(), nullptr, win->widget);
    top->scrollArea = area;
    area->setWidget(top);
    win->widget->show();
    layOut();
    auto *ml = dynamic_cast<Gmltext *>(objectsOf(top).value(0));
    ASSERT_NE(ml, nullptr);
    // Starting from 0 makes a positive value later proof that the search scrolled.
    ASSERT_EQ(area->verticalScrollBar()->value(), 0);

    send({kcgcmdelem(11, winNr, 1, 0, QStringLiteral("TARGET"))});
    settle();
    // For a multi-line text the layout's index counts lines, not objects: the single object here
    // gives 250.
    EXPECT_EQ(top->searchIndex, 250);
    EXPECT_EQ(ml->foundLine, 250);
    const int value = area->verticalScrollBar()->value();
    const double lineY = ml->y + 250 * ml->getLineHeight();
    EXPECT_GT(value, 0);
    EXPECT_LE(value, lineY);
    EXPECT_GE(value + area->viewport()->height(), lineY + ml->getLineHeight());

    // function 12 is case-sensitive: the upper-case text is not there
    send({kcgcmdelem(12, winNr, 1, 0, QStringLiteral("TARGET"))});
    settle();
    EXPECT_EQ(top->searchIndex, -1);
    send({kcgcmdelem(13, winNr, 1, 0)});
    settle();
    EXPECT_EQ(ml->searchText, nullptr);
    win->widget->hide();
}

TEST_F(TextNetTest, ClocksStartTheirLayoutsTimerOnce)
{
    // Layout 2 goes without the 0x02 that layout 1 carries, so the two clocks sent next still land
    // in layout 1.
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top")),
          kcglayoutIn(Laytyp::HOR, 2, winNr, 1, 0, QStringLiteral("quiet"))});
    UhrLook analogue;
    send({kcguhr(at(1, 10, 20), analogue), kcguhr(at(2, 10, 20), analogue)});
    UhrLook noTimer;
    noTimer.update = 2;
    // Command 0x11 turns to layout 2, so the third clock goes there; its update value of 2 keeps
    // it from starting the timer.
    send({kcgcmd(0x11, 2, winNr), kcguhr(at(3, 10, 20), noTimer)});
    settle();
    Glayout *top = lay(1);
    Glayout *quiet = lay(2);
    ASSERT_TRUE(top && quiet);
    ASSERT_EQ(objectsOf(quiet).size(), 1);
    // the clock events were posted behind the records; the settling answer came after them
    EXPECT_TRUE(QTest::qWaitFor([&] { return top->clockTimer->isActive(); }, 10000));
    EXPECT_EQ(top->clockTimer->interval(), 1000);
    EXPECT_EQ(Receivers::of(top->clockTimer, SIGNAL(timeout())), 1);   // two clocks, one repaint a second
    EXPECT_FALSE(quiet->clockTimer->isActive());
    EXPECT_EQ(quiet->needsLayout, 1);
}

} // namespace
