// gui_reads_test.cpp: what the GUI thread reads of a layout's objects while the
// connection works on them: a size pass held inside an object while the connection
// updates a text and a field and gives the field a new value; tool tips asked again
// and again while the connection replaces the value and the field's record. Under the
// sanitizer build these are the tests that would report a read of freed memory.
#include "layoutfixture.h"

#include "graphics/gfeld.h"
#include "graphics/gtext.h"
#include "net/records/kcgpos.h"
#include "net/wire/kcgfeldtx.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>
#include <functional>

namespace {

using namespace TestRec;

constexpr qint32 winNr = 120;
constexpr qint32 layNr = 1;

Feld feld(qint32 evsub, const QString &label, quint8 update = 0)
{
    Feld f;
    f.update = update;
    f.g.evsub = evsub;
    f.g.parevnr = winNr;
    f.g.parlayevnr = layNr;
    f.label = label;
    f.structName = QStringLiteral("kunde");
    f.fieldName = QStringLiteral("ort");
    f.shortName = f.fieldName;
    return f;
}

Gpos textAt(qint32 sub)
{
    Gpos g;
    g.evsub = sub;
    g.parevnr = winNr;
    g.parlayevnr = layNr;
    return g;
}

// An object whose preparation for the size pass stops the GUI thread once, there, until
// what the test runs meanwhile (from that thread) returns.
class HoldingGobj : public Gobj {
public:
    explicit HoldingGobj(std::function<void()> whileHeld) : Gobj(3, &block), whileHeld(std::move(whileHeld))
    {
        Kc_gposClass b;
        b.evsub = 77;
        setGpos(b);
        width = height = 4;
    }
    void init() override
    {
        if (!whileHeld)
            return;
        auto run = std::move(whileHeld);
        whileHeld = nullptr;
        run();
    }

    Kc_gposClass block;
    std::function<void()> whileHeld;
};

class GuiReadsTest : public WindowNetTest {
protected:
    GuiReadsTest() : WindowNetTest(winNr) {}

    void SetUp() override
    {
        WindowNetTest::SetUp();
        send({kcglayoutIn(Laytyp::VER, layNr, winNr, 0, 0x02, QStringLiteral("top"))});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !win->layouts.isEmpty(); }, 10000));
        win->widget->show();
    }

    Glayout *top() const { return static_cast<Glayout *>(win->layouts.value(0)); }

    template <class T>
    T *objectOf(qint32 sub) const
    {
        QMutexLocker lock(&top()->mutex);
        for (Gobj *o : top()->objects)
            if (o && o->gpos && o->gpos->evsub == sub)
                return dynamic_cast<T *>(o);
        return nullptr;
    }

    int objectCount() const
    {
        QMutexLocker lock(&top()->mutex);
        return top()->objects.size();
    }

    // The connection has handled all the server sent before: a new object sent after
    // has joined the layout. Asked from the GUI thread while it is held, so nothing here
    // needs that thread.
    bool connectionReached(int count) const
    {
        QElapsedTimer clock;
        clock.start();
        while (objectCount() < count) {
            if (clock.elapsed() > 30000)
                return false;
            QThread::yieldCurrentThread();
        }
        return true;
    }

    void layOut()
    {
        top()->layBase(nullptr, win);
        top()->laySize(nullptr, win);
    }
};

TEST_F(GuiReadsTest, AnObjectTheSizePassHoldsIsNotRewrittenUnderIt)
{
    send({kcgtext(textAt(1), TextLook(), QStringLiteral("Vorher")), kcgfeld(feld(2, QStringLiteral("Alt"))),
          kcgfeldtx(KCG_FELDTX_MSG, winNr, layNr, 2, QStringLiteral("eins"), QStringLiteral("alte Meldung"))});
    settle();
    layOut();
    auto *text = objectOf<Gtext>(1);
    auto *field = objectOf<Gfeld>(2);
    ASSERT_TRUE(text && field);
    const double narrow = text->width;
    const std::shared_ptr<const KcgfeldtxClass> heldValue = field->valueRecord();

    // Inside the pass, the server updates both objects and replaces the value; a new
    // rectangle after them tells that the connection has handled them all.
    QString textInPass, labelInPass, tipInPass;
    bool reached = false;
    const int before = objectCount();
    auto *holder = new HoldingGobj([&] {
        server.sendRecords({kcgtext(textAt(1), [] { TextLook l; l.update = 1; return l; }(),
                                    QStringLiteral("Nachher, und um vieles länger")),
                            kcgfeld(feld(2, QStringLiteral("Neu"), 2)),
                            kcgfeldtx(KCG_FELDTX_MSG, winNr, layNr, 2, QStringLiteral("zwei"),
                                      QStringLiteral("neue Meldung")),
                            kcgrect(textAt(9))},
                           0);
        reached = connectionReached(before + 2);
        textInPass = text->text;
        labelInPass = field->label;
        tipInPass = field->getToolText();
    });
    {
        QMutexLocker lock(&top()->mutex);
        top()->objects.append(holder);
        top()->needsInit = 1;
    }
    layOut();
    ASSERT_TRUE(reached);
    // what the pass reads stays as it was until the GUI thread takes the updates over;
    // the new value came whole, and the one a reader held is still the old one
    EXPECT_EQ(textInPass, QStringLiteral("Vorher"));
    EXPECT_EQ(labelInPass, QStringLiteral("Alt"));
    EXPECT_EQ(tipInPass, QStringLiteral("Alt [kunde.ort]<br>neue Meldung"));
    EXPECT_EQ(heldValue->langtext, QStringLiteral("eins"));
    EXPECT_EQ(heldValue->text, QStringLiteral("alte Meldung"));

    // handed over in the GUI thread, they show at the next pass
    settle();
    EXPECT_EQ(objectOf<Gtext>(1), text);
    EXPECT_EQ(objectOf<Gfeld>(2), field);
    EXPECT_EQ(text->text, QStringLiteral("Nachher, und um vieles länger"));
    EXPECT_EQ(field->getToolText(), QStringLiteral("Neu [kunde.ort]<br>neue Meldung"));
    layOut();
    EXPECT_GT(text->width, narrow);
    EXPECT_EQ(field->valueText(), QStringLiteral("zwei"));
}

TEST_F(GuiReadsTest, ToolTipsAskedWhileTheConnectionReplacesTheValue)
{
    send({kcgfeld(feld(2, QStringLiteral("Ort")))});
    settle();
    auto *field = objectOf<Gfeld>(2);
    ASSERT_TRUE(field);
    // values replaced and continued, with a message for the tool tip each time, and the
    // field's record updated between them, in small packets; the GUI thread reads after each
    // packet as a user hovering does until the connection has taken its last value. A
    // connection thread woken by a packet may take it whole before the GUI thread runs again
    // (a loaded machine, where the woken thread goes first): whether a read falls during its
    // work or between its steps is the scheduler's choice, so each packet is read against at
    // least once, and the reads go on while the connection works.
    constexpr int values = 800;
    constexpr int perPacket = 10;
    int asked = 0;
    QElapsedTimer clock;
    clock.start();
    for (int first = 0; first < values; first += perPacket) {
        QList<QByteArray> recs;
        for (int i = first; i < first + perPacket; ++i) {
            recs.append(kcgfeldtx(KCG_FELDTX_MSG, winNr, layNr, 2, QStringLiteral("Wert %1").arg(i),
                                  QStringLiteral("Meldung %1").arg(i)));
            recs.append(kcgfeldtx(KCG_FELDTX_APPEND, winNr, layNr, 2, QStringLiteral(" und mehr")));
            if (i % 10 == 0)
                recs.append(kcgfeld(feld(2, QStringLiteral("Ort %1").arg(i), 2)));
        }
        QString taken = QStringLiteral("Wert %1 und mehr").arg(first + perPacket - 1);
        if (first + perPacket >= values) {
            taken = QStringLiteral("Ende");
            recs.append(kcgfeldtx(KCG_FELDTX_MSG, winNr, layNr, 2, taken, QStringLiteral("Schluss")));
        }
        server.sendRecords(recs);
        // now and then the GUI thread lets its events run (the server's socket, the field's
        // record updates)
        do {
            const QString tip = field->getToolText();
            if (!tip.startsWith(QStringLiteral("Ort"))) {
                ADD_FAILURE() << tip.toStdString();
                break;
            }
            if (++asked % 64 == 0)
                QCoreApplication::processEvents();
        } while (field->valueText() != taken && clock.elapsed() < 60000);
        // the connection took the packet's values in their order, the last one last
        ASSERT_EQ(field->valueText(), taken);
    }
    settle();
    EXPECT_TRUE(field->getToolText().endsWith(QStringLiteral("<br>Schluss")));
    EXPECT_TRUE(field->getToolText().startsWith(QStringLiteral("Ort 790 [")));
}

} // namespace
