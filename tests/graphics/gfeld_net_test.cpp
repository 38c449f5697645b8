// gfeld_net_test.cpp: fields from the scripted server through the real connection:
// values attached, label columns, the customize click, the title-bar search field and
// the pickers of date and colour fields with the reports the server receives.
#include "layoutfixture.h"

#include "core/conv.h"
#include "core/dwoprt.h"
#include "graphics/gfeld.h"
#include "graphics/gknopf.h"
#include "graphics/titelwidget.h"
#include "graphics/windowcreator.h"
#include "program/creators.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QMutexLocker>
#include <QTimer>

namespace {

using namespace TestRec;

// Also the first number in a button's object name: field 5 of this window has the button
// GKNOPF_100_5.
constexpr qint32 winNr = 100;
constexpr qint32 layNr = 1;

// Both names come from evsub, so feld(13, ...) yields kunde.feld13, the text that the colour tests
// look for in the dialog title and in the log.
Feld feld(qint32 evsub, const QString &label, quint8 posFlags = 0)
{
    Feld f;
    f.g.evsub = evsub;
    f.g.parevnr = winNr;
    f.g.parlayevnr = layNr;
    f.g.posFlags = posFlags;
    f.label = label;
    f.structName = QStringLiteral("kunde");
    f.fieldName = QStringLiteral("feld%1").arg(evsub);
    f.shortName = f.fieldName;
    return f;
}

// A chooser that takes red at once.
class RedChooser : public ColSelCreator {
public:
    // The dialog is handed back still open and accepts itself later, so the caller has time to
    // connect to it. The lambda holds this chooser, which therefore has to outlive the dialog's
    // finish.
    QDialog *newColSel(const QColor &start, const QString &title, R4prog *, QWidget *parent) override
    {
        started = start;
        shownTitle = title;
        auto *d = new QDialog(parent);
        // A zero timer fires on the next turn of an event loop, not inside this call. Accepting
        // here directly would emit finished before the connection below and before the caller has
        // the dialog.
        QTimer::singleShot(0, d, &QDialog::accept);
        QObject::connect(d, &QDialog::finished, [this](int) { ++finished; });
        return d;
    }
    QColor selectedColor(QDialog *) override { return QColor(255, 0, 0); }
    QColor started;
    QString shownTitle;
    int finished = 0;
};

// Fixture with one window and one vertical layout, both created before a test body runs. Tests
// push records through the scripted server, wait with settle, then inspect the field objects or
// collect the reports that went back.
class FeldNetTest : public LayoutNetTest {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        // Taken before anything is sent, so that log counts and the settle check look at this
        // test's lines and not at those of earlier tests.
        mark = ProgLog::instance().mark();
        win = giveWindow(winNr);
        QByteArray lay = kcglayoutIn(Laytyp::VER, layNr, winNr, 0, 0x02, QStringLiteral("top"));
        putU8(lay, 16, 0x02);   // labels in columns
        send({lay});
        // Records arrive through the event loop, so the layout is not there when send returns. The
        // fatal check ends the setup here, before the window is used.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !win->layouts.isEmpty(); }, 10000));
        win->widget->show();
    }

    void TearDown() override
    {
        // The colour tests register a chooser that lives on their stack and is gone by now. The
        // registration is dropped before the base class tears down, so nothing can reach the dead
        // object.
        Creators::setColSel(nullptr);
        LayoutNetTest::TearDown();
    }

    void send(const QList<QByteArray> &recs) { server.sendRecords(recs, 0); }
    // A timeout is recorded as a failure, but the test runs on, so later lines may still see an
    // incomplete state.
    void settle() { EXPECT_TRUE(serverSettled(mark)); }
    // Null while the window has no layout. The cast is unchecked and relies on the first entry
    // being a Glayout.
    Glayout *top() const { return static_cast<Glayout *>(win->layouts.value(0)); }

    // Runs both passes by hand, base before size, so a test can read positions at once instead of
    // waiting for the program to lay out.
    void layOut(Glayout *l)
    {
        l->layBase(nullptr, win);
        l->laySize(nullptr, win);
    }

    // Fields come in the order of the layout's object list, and other objects are skipped because
    // feldOf gives null for them. The lock covers the walk alone: the returned pointers are used
    // after it is released, so call this once the connection has settled.
    QList<Gfeld *> fields(Glayout *l) const
    {
        QList<Gfeld *> out;
        QMutexLocker lock(&l->mutex);
        for (Gobj *o : l->objects)
            if (Gfeld *f = Glayout::feldOf(o))
                out.append(f);
        return out;
    }

    // The reports the server received since the last call (a marker is waited for).
    QList<kceeventTyp> newReports()
    {
        // settled returns the whole history, so the part already handed out is cut off. With one
        // report seen and two in the history, mid(1) leaves just the second.
        const QList<kceeventTyp> all = settled();
        const QList<kceeventTyp> out = all.mid(seen);
        seen = all.size();
        return out;
    }

    R4winClass *win = nullptr;
    qint64 mark = 0;
    int seen = 0;
};

TEST_F(FeldNetTest, FormShowsValuesAlignedInLabelColumns)
{
    // The fields go ahead of their texts, because a text whose field does not exist yet is logged
    // instead of attached. Field 3 gets its value in two parts: "dr" with 0 in front, then "ei"
    // with 1, which gives "drei".
    send({kcgfeld(feld(1, QStringLiteral("A"))), kcgfeld(feld(2, QStringLiteral("Langes Etikett"))),
          kcgfeld(feld(3, QStringLiteral("Mittel"))), kcgfeldtx(0, winNr, layNr, 1, QStringLiteral("eins")),
          kcgfeldtx(0, winNr, layNr, 2, QStringLiteral("zwei")), kcgfeldtx(0, winNr, layNr, 3, QStringLiteral("dr")),
          kcgfeldtx(1, winNr, layNr, 3, QStringLiteral("ei"))});   // a continuation appends
    settle();
    layOut(top());
    const QList<Gfeld *> f = fields(top());
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0]->valueText(), QStringLiteral("eins"));
    EXPECT_EQ(f[2]->valueText(), QStringLiteral("drei"));
    // every value starts where the longest label's value starts
    const double start = f[1]->x + f[1]->valueX;
    // The label of the first field is much shorter than its column. The margin of 10 shows that
    // the column follows the longest label and not the field's own.
    EXPECT_GT(f[1]->valueX, f[0]->labelW + 10);
    for (Gfeld *g : f)
        EXPECT_DOUBLE_EQ(g->x + g->valueX, start) << g->label.toStdString();
    // savedGeo keeps the field's own measure, and the widest of these becomes the column width.
    // Here that is the second field's.
    EXPECT_DOUBLE_EQ(top()->columnWidths[0], f[1]->savedGeo.valueX);
    // stacked, each below the one before
    EXPECT_LT(f[0]->y, f[1]->y);
    EXPECT_LT(f[1]->y, f[2]->y);
    // a second pass gives the same
    layOut(top());
    // Were the pass to build on its own results rather than on the saved measures, the column
    // would drift with repeated layouts.
    EXPECT_DOUBLE_EQ(f[0]->x + f[0]->valueX, start);
}

TEST_F(FeldNetTest, FieldTextForUnknownFieldIsReported)
{
    send({kcgfeld(feld(1, QStringLiteral("A"))), kcgfeldtx(0, winNr, layNr, 99, QStringLiteral("wohin"))});
    settle();
    // the value may be a password's: the log names its length only
    EXPECT_GT(ProgLog::instance().count(mark, QStringLiteral("evsub:99 len:5")), 0);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("wohin")), 0);
    // The stray text must not end up in the one field that does exist.
    EXPECT_TRUE(fields(top()).value(0)->valueText().isEmpty());
}

TEST_F(FeldNetTest, CustomizeClickHidesThenShowsTheField)
{
    send({kcgfeld(feld(4, QStringLiteral("Ort"), 0x01)), kcgfeldtx(0, winNr, layNr, 4, QStringLiteral("Bern"))});
    settle();
    layOut(top());
    Gfeld *f = fields(top()).value(0);
    ASSERT_NE(f, nullptr);
    top()->customizeMode = 1;
    // A point 3 to the right of and 2 below the corner of the value box, in layout coordinates, so
    // that the click hits the value and not the label.
    const QPoint at(int(f->x + f->valueX + 3), int(f->y + f->valueY + 2));
    QTest::mouseClick(top(), Qt::LeftButton, Qt::NoModifier, at);
    // Waits for the server's marker, so the click's report has arrived by then and a second,
    // unwanted one would be counted too.
    QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs[0].evtyp, 13);
    // The function code tells the direction: 39 when the click hides the field, 38 when it brings
    // it back.
    EXPECT_EQ(evs[0].evfkt, 39);
    EXPECT_EQ(evs[0].evsub, 4);
    EXPECT_TRUE(f->excluded);
    // The flag in the record's visibility byte has to follow the excluded member, as both describe
    // the same state.
    EXPECT_TRUE(f->visibility & KCG_FELD_EXCLUDED);
    // The same point hits again because an excluded field keeps its place while customizing.
    QTest::mouseClick(top(), Qt::LeftButton, Qt::NoModifier, at);
    evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs[0].evfkt, 38);
    EXPECT_FALSE(f->excluded);
}

TEST_F(FeldNetTest, HiddenFieldIsLeftOutUnlessCustomizing)
{
    send({kcgfeld(feld(1, QStringLiteral("Eins"))), kcgfeld(feld(2, QStringLiteral("Zwei"))),
          kcgfeld(feld(3, QStringLiteral("Drei")))});
    settle();
    QList<Gfeld *> f = fields(top());
    ASSERT_EQ(f.size(), 3);
    f[1]->toggleUserHidden();
    layOut(top());
    // Where the third field sits while the second takes no room, kept for comparison with the
    // customizing layout.
    const double shown = f[2]->y;
    top()->customizeMode = 1;
    layOut(top());
    EXPECT_GT(f[2]->y, shown);   // the hidden field takes its room again
}

TEST_F(FeldNetTest, TitleBarFieldLandsInTheTitleBar)
{
    WindowCreator *wc = Creators::windows();
    ASSERT_NE(wc, nullptr);
    TitelWidget *bar = wc->newTitelWidget(win, nullptr, nullptr, 0, 1, prog.get(), win->widget);
    // The bar has to be known to the window before the field is sent, since a field with an
    // unknown layout number is placed there.
    win->titelWidget = wc->widgetOf(bar);
    Feld f = feld(7, QStringLiteral("Suchen"));
    f.g.parlayevnr = 55;   // no layout of the window has this number
    send({kcgfeld(f), kcgfeldtx(0, winNr, 55, 7, QStringLiteral("Meier"))});
    settle();
    Glayout *search = bar->feldLayout();
    // The bar's layout was not set up by the test: it comes into being through the arriving field
    // and takes over that field's layout number.
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->parentWidget(), bar);
    EXPECT_EQ(search->layoutNumber, 55);
    EXPECT_EQ(search->passState, 3);   // laid out after the connection went on
    const QList<Gfeld *> in = fields(search);
    ASSERT_EQ(in.size(), 1);
    EXPECT_EQ(in[0]->valueText(), QStringLiteral("Meier"));
    // Allows for the fraction lost in the cast: a field 80.6 wide needs a layout of at least 80.
    EXPECT_GT(search->width(), int(in[0]->width) - 1);
    EXPECT_TRUE(win->layouts.contains(search));
}

TEST_F(FeldNetTest, CalendarPickSendsTheDate)
{
    Feld f = feld(5, QStringLiteral("Datum"));
    f.valueType = 'D';
    f.valueLen = 10;
    send({kcgfeld(f), kcgfeldtx(0, winNr, layNr, 5, QStringLiteral("24.12.2025"))});
    settle();
    layOut(top());
    Gknopf *k = top()->findChild<Gknopf *>(QStringLiteral("GKNOPF_100_5"));
    ASSERT_NE(k, nullptr);
    QDate shownAtStart;
    // the modal calendar is driven by a timer: it picks a date once it is shown
    QTimer driver;
    // Runs every 20 ms, also inside the dialog's own event loop, where the test body may be held
    // up by the mouse call.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        auto *cal = m ? m->findChild<QCalendarWidget *>() : nullptr;
        // No modal window yet, or one without a calendar: the next tick tries again.
        if (!cal)
            return;
        // Stopped before the pick, so that events handled during the pick cannot trigger a second
        // one. The stopped timer is also what the test waits for below.
        driver.stop();
        shownAtStart = cal->selectedDate();
        // Emitting the signal stands in for a click on a day cell, whose position would depend on
        // style and locale.
        emit cal->clicked(QDate(2024, 3, 5));
    });
    driver.start(20);
    QTest::mousePress(k, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(k, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver.isActive(); }, 10000));
    const QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs[0].evtyp, 12);
    EXPECT_EQ(evs[0].evfkt, 2);
    EXPECT_EQ(evs[0].evsub, 5);
    // The picked date goes out as day, month, year with leading zeros: 5 March 2024 becomes
    // 05.03.2024, ten characters as in valueLen.
    EXPECT_EQ(QString::fromLatin1(evs[0].text), QStringLiteral("05.03.2024"));
    // The calendar opens at the field's current value, parsed from 24.12.2025, and not at today's
    // date.
    EXPECT_EQ(shownAtStart, QDate(2025, 12, 24));
    Gfeld *g = fields(top()).value(0);
    EXPECT_EQ(g->valueText(), QStringLiteral("05.03.2024"));
}

// A colour is spread over three neighbouring fields with styles 20, 21 and 22, numbered 11 to 13.
// One pick has to change all three, and the server should get the change as a unit.
TEST_F(FeldNetTest, ColourPickerSendsThreeRecordsInOnePacket)
{
    RedChooser chooser;
    Creators::setColSel(&chooser);
    QList<QByteArray> recs;
    for (int i = 0; i < 3; ++i) {
        Feld f = feld(11 + i, QStringLiteral("Farbe"));
        f.style = quint8(20 + i);
        f.valueLen = 5;
        f.decimals = 2;
        recs.append(kcgfeld(f));
        recs.append(kcgfeldtx(0, winNr, layNr, quint32(11 + i), QStringLiteral("0,50")));
    }
    send(recs);
    settle();
    layOut(top());
    // The button of the third field is used, so the dialog has to find the other two from there.
    Gknopf *k = top()->findChild<Gknopf *>(QStringLiteral("GKNOPF_100_13"));
    ASSERT_NE(k, nullptr);
    // Packets up to here belong to the setup, and the scan below starts after them.
    const int packetsBefore = server.packets.size();
    QTest::mousePress(k, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(k, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.finished > 0; }, 10000));
    const QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 3);
    QString r, g, b;
    // The expected texts come from the program's own conversion with the fields' two decimals, so
    // the test does not fix the number format itself.
    Conv::color2ascii(QColor(255, 0, 0), 2, &r, &g, &b);
    const QString want[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(evs[i].evsub, 11 + i);
        EXPECT_EQ(evs[i].evfkt, 2);
        EXPECT_EQ(QString::fromLatin1(evs[i].text), want[i]);
    }
    // Makes the order check mean something: if red and green gave the same text, swapping them
    // would go unnoticed.
    EXPECT_NE(want[0], want[1]);
    EXPECT_TRUE(chooser.shownTitle.startsWith(QStringLiteral("Farbe [kunde.feld13]")));
    // only the third is flushed: the first two wait for it and leave in its packet
    int withAll = 0;
    for (int p = packetsBefore; p < server.packets.size(); ++p) {
        const QByteArray &plain = server.packets[p].plain;
        int n = 0;
        // Walks the records in a packet. Each starts with a four-byte length that covers the whole
        // record, so adding it leads to the next one. The bound keeps the read of length and type
        // inside the packet.
        for (int off = 0; off + 8 <= plain.size();) {
            const quint32 len = getU32(plain, off);
            // A length below 8 cannot be a record, and a zero would keep the loop on the spot for
            // ever.
            if (len < 8)
                break;
            // Counts value reports: record type 'e' with event type 12, the same type the calendar
            // test sees.
            if (getU8(plain, off + 4) == 'e' && getU8(plain, off + 16) == 12)
                ++n;
            off += int(len);
        }
        // Three reports in one packet add one; split as two and one they add nothing.
        withAll += n == 3;
    }
    EXPECT_EQ(withAll, 1);
}

TEST_F(FeldNetTest, ColourPickerWithoutItsNeighboursDoesNothing)
{
    RedChooser chooser;
    Creators::setColSel(&chooser);
    Feld f = feld(13, QStringLiteral("Farbe"));
    f.style = 22;
    send({kcgfeld(f)});
    settle();
    layOut(top());
    Gfeld *g = fields(top()).value(0);
    ASSERT_NE(g, nullptr);
    // Called directly, without a button, since what matters is the search for the neighbours. It
    // ends with a log line before a chooser is asked for, which is why the title stays empty.
    g->colorDialog(nullptr);
    EXPECT_TRUE(chooser.shownTitle.isEmpty());
    EXPECT_TRUE(newReports().isEmpty());
    EXPECT_GT(ProgLog::instance().count(mark, QStringLiteral("keine Farbfelder zu kunde.feld13")), 0);
}

TEST_F(FeldNetTest, PasswordValueReachesNoLogLineInDebugMode)
{
    // The log level is global to the program, so the old one is kept and put back for the tests
    // that follow.
    const char before = DwoPrt::getPrtTyp();
    DwoPrt::setPrtTyp('D');
    Feld f = feld(9, QStringLiteral("Kennwort"));
    // Access 4 marks the password field; the paint tests show its value as bullets.
    f.access = 4;
    f.style = 3;   // a slider field logs its focus line on every step
    f.extraWidth = 20;
    f.high = 100;
    f.valueType = 'H';
    f.valueLen = 6;
    send({kcgfeld(f), kcgfeldtx(0, winNr, layNr, 9, QStringLiteral("Geheim42"))});
    settle();
    layOut(top());
    Gfeld *g = fields(top()).value(0);
    ASSERT_NE(g, nullptr);
    g->sendGfeld(2, true);
    const QList<kceeventTyp> evs = newReports();
    // Put back ahead of the next fatal check, which would leave the function on failure and keep
    // debug logging on.
    DwoPrt::setPrtTyp(before);
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(QString::fromLatin1(evs[0].text), QStringLiteral("Geheim42"));   // the server gets it
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("Geheim42")), 0);
}

} // namespace
