// flist_search_test.cpp: the local search from the title bar, title clicks, the search
// keys, rows handed to a linked editor, touch, title tool tips, hover cursors, and the
// row store's choice text and search pass on their own.
#include "flistinputfixture.h"

#include "net/events/events.h"
#include "graphics/glayout.h"
#include "program/touch.h"

#include <QDir>
#include <QHoverEvent>
#include <QImage>
#include <QPainter>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTouchEvent>

namespace {

// Drives a server list with synthesised mouse, key, touch, hover and tool tip events and checks
// both the widget's own state and the event records that the scripted server received. The widget
// tests open the list with openList(), send input and then read listEvents(), which first waits
// for a marker record so that earlier posts have arrived. Chosen rows can also go to an editor or
// the controller as event 1069, which the catcher classes record. The last tests apply row records
// to a bare FlistData without a widget. Changes to the shared baseData are undone by scope guards,
// so a failed ASSERT leaves nothing behind for the next test.
QList<RowDef> searchRows()
{
    return {{0, "Anton "}, {1, "Moritz"}, {2, "Berta "}, {3, "moritz"}, {4, "Cesar "}, {5, "MORITZ"}};
}

TEST_F(FlistInputTest, TitleClicksReportTheColumnOrSwitchTheSearchColumn)
{
    ListDef d;
    d.cols = {{QStringLiteral("Nr"), 2, 'X'}, {QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, {{1, "01Anton "}, {2, "02Berta "}});
    ASSERT_TRUE(list);
    const int y = int(list->titleHeight / 2);
    // colX has an entry for the right edge of the last column too, so colX[2] closes the second of
    // the two columns.
    const int inName = int((list->colX[1] + list->colX[2]) / 2);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(inName, y));
    // with the search on, a title click chooses the search column, the search column's
    // title switches the filter
    list->def->setSearchFlags(0x04);
    // The search column starts at 0, so this click on title 1 only moves it there; the flags stay
    // 0x04. The next click hits the column already searched and flips the filter bit instead: 0x04
    // becomes 0x05.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(inName, y));
    EXPECT_EQ(list->def->searchCol(), 1);
    EXPECT_EQ(list->def->searchFlags(), 0x04);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(inName, y));
    EXPECT_EQ(list->def->searchFlags(), 0x05);
    // One record for each click. With the search off it has evfkt 2 and the column in evsub; with
    // the search on it has evfkt 5, the search flags in evsub and the search column in spalte.
    const QList<kceeventTyp> evs = listEvents();
    ASSERT_EQ(evs.size(), 3);
    EXPECT_EQ(evs.at(0).evfkt, 2);
    EXPECT_EQ(evs.at(0).evsub, 1);
    EXPECT_EQ(evs.at(0).hdr.len, kceeventNoText);
    EXPECT_EQ(evs.at(1).evfkt, 5);
    EXPECT_EQ(evs.at(1).evsub, 0x04);
    EXPECT_EQ(evs.at(1).spalte, 1);
    EXPECT_EQ(evs.at(2).evfkt, 5);
    EXPECT_EQ(evs.at(2).evsub, 0x05);
}

TEST_F(FlistInputTest, TheSearchFieldsTextFiltersTheRows)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    d.searchFlags = 0x01;   // filter, not yet on
    Flist *list = openList(d, searchRows());
    ASSERT_TRUE(list);
    TitelWidget *titel = titelOf(list);
    ASSERT_TRUE(titel && titel->getSearchField());
    Gfeld *field = titel->getSearchField();
    // The 1067 events below are posted straight to the list, so this check is what ties the field
    // to the list they are meant for.
    EXPECT_EQ(field->boundList.data(), static_cast<QWidget *>(list));
    // the line editor posts 1067 to the bound list when the text changes
    field->setValueText(QStringLiteral("ori"));
    QCoreApplication::postEvent(list, new EventObject(1067, 0));
    // The event is handled later from the event loop, hence the wait. Starting the search adds
    // 0x04 to the filter bit 0x01 from the definition, which gives the 0x05 checked below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->def->searchFlags() & 0x04; }, 30000));
    EXPECT_EQ(list->matchCount, 3);   // not case-sensitive
    // The filter shortens the content as well: three of the six rows are left below the title, so
    // the scroll range follows the rows shown and not the rows stored.
    EXPECT_EQ(list->contentHeight, list->titleHeight + 3 * list->rowHeight);
    // typing on narrows the rows, case-sensitive now
    list->def->setSearchFlags(list->def->searchFlags() | 0x02);
    // With case told, "Mor" is found in "Moritz" only; "moritz" and "MORITZ" drop out.
    field->setValueText(QStringLiteral("Mor"));
    QCoreApplication::postEvent(list, new EventObject(1067, 0));
    // The search is already on, so bit 0x04 cannot tell when the second event has been handled.
    // The text taken over into the definition can.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->def->searchText == QStringLiteral("Mor"); }, 30000));
    EXPECT_EQ(list->matchCount, 1);
    {
        QMutexLocker lock(&list->rowMutex);
        EXPECT_EQ(list->visibleCount(), 1);
        // Position 0 among the rows shown leads back to stored row 1: filtered rows stay in the
        // store and are skipped when counting.
        EXPECT_EQ(list->getTrueRow(0), 1);
    }
    const QList<kceeventTyp> evs = listEvents();
    ASSERT_EQ(evs.size(), 2);
    EXPECT_EQ(evs.at(0).evfkt, 5);
    EXPECT_EQ(evs.at(0).evsub, 0x05);
    EXPECT_EQ(textOf(evs.at(0)), QByteArray("ori").leftJustified(256, ' '));
    // 0x07 is filter (0x01), case told (0x02) and search on (0x04) together.
    EXPECT_EQ(evs.at(1).evsub, 0x07);
    EXPECT_EQ(textOf(evs.at(1)), QByteArray("Mor").leftJustified(256, ' '));
    // the button switches the search off: every row comes back
    list->startSuchen(nullptr);
    EXPECT_FALSE(list->def->searchFlags() & 0x04);
    QMutexLocker lock(&list->rowMutex);
    EXPECT_EQ(list->visibleCount(), 6);
    for (const ListRow *r : qAsConst(list->rows))
        EXPECT_EQ(r->matchPos, -1);
}

TEST_F(FlistInputTest, SearchKeysStartTheSearchAndWalkItsHits)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    // The text comes with the definition while the search flags stay 0. No filter is set, so all
    // six rows remain shown and the hits keep their stored positions 1, 3 and 5.
    d.searchText = QStringLiteral("oritz");
    Flist *list = openList(d, searchRows());
    ASSERT_TRUE(list);
    QTest::keyClick(list, Qt::Key_F4);   // next hit: starts the search first
    ASSERT_TRUE(list->def->searchFlags() & 0x04);
    // The press that starts the search does not yet go to a hit: row 0 is "Anton".
    EXPECT_EQ(list->curRow, 0);
    QTest::keyClick(list, Qt::Key_F4);
    EXPECT_EQ(list->curRow, 1);
    QTest::keyClick(list, Qt::Key_F4);
    EXPECT_EQ(list->curRow, 3);
    QTest::keyClick(list, Qt::Key_F4);
    EXPECT_EQ(list->curRow, 5);   // case is not told
    QTest::keyClick(list, Qt::Key_F4);
    EXPECT_EQ(list->curRow, 5);   // no hit after the last
    QTest::keyClick(list, Qt::Key_F5);
    EXPECT_EQ(list->curRow, 3);
    // The picture is taken only when the environment variable names a directory; a normal run
    // writes nothing here.
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        list->window()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/flist_search_hit.png"));
    // F3 starts the search only when it is off
    QTest::keyClick(list, Qt::Key_F3);
    EXPECT_TRUE(list->def->searchFlags() & 0x04);
    const QList<kceeventTyp> evs = listEvents();
    // Seven key presses, one record: only starting the search is reported, walking the hits stays
    // local, and F3 with the search on sends nothing.
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs.first().evfkt, 5);
}

TEST_F(FlistInputTest, ARightPressOnTheSearchButtonTellsCaseAndSwapsTheIcon)
{
    // two icons of the work directory: red tells case, blue does not
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("ico")));
    // ASSERT_TRUE returns from the function it stands in, so the lambda has to return void, and a
    // failed save ends the lambda but not the test.
    const auto icon = [&](const QString &name, const QColor &c) {
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(c);
        ASSERT_TRUE(img.save(work.path() + QStringLiteral("/ico/") + name + QStringLiteral(".png")));
    };
    icon(QStringLiteral("suchen_filtern_lokal"), QColor(255, 0, 0));
    icon(QStringLiteral("suchen_filtern_lokal_gk"), QColor(0, 0, 255));
    const QString savedBase = baseData.basePfad;
    // Set before the list is opened, so that the button finds these two icons. The guard is
    // declared after the temporary directory and therefore runs first: the old path is back before
    // the directory is deleted.
    baseData.basePfad = work.path();
    auto restore = qScopeGuard([&] { baseData.basePfad = savedBase; });

    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, searchRows());
    ASSERT_TRUE(list);
    Gknopf *knopf = titelOf(list) ? titelOf(list)->getSearchKnopf() : nullptr;
    ASSERT_TRUE(knopf);
    // Counts pixels of exactly this colour in what the button really paints, so the test sees the
    // icon shown and not just a stored name.
    const auto pixels = [&](const QColor &c) {
        const QImage img = knopf->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += QColor(img.pixel(x, y)) == c ? 1 : 0;
        return n;
    };
    EXPECT_GT(pixels(QColor(0, 0, 255)), 0);
    EXPECT_EQ(pixels(QColor(255, 0, 0)), 0);

    QTest::mouseClick(knopf, Qt::RightButton, Qt::NoModifier, knopf->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->def->searchFlags() & 0x04; }, 30000));
    // One right press does two things: it sets the case bit 0x02 and switches the search on with
    // 0x04.
    EXPECT_EQ(list->def->searchFlags(), 0x06);
    EXPECT_EQ(list->caseSens, 1);
    EXPECT_GT(pixels(QColor(255, 0, 0)), 0);
    EXPECT_EQ(pixels(QColor(0, 0, 255)), 0);
    // again: case is no longer told, the search stays on
    QTest::mouseClick(knopf, Qt::RightButton, Qt::NoModifier, knopf->rect().center());
    // Compares the whole value, since 0x04 was set before the press as well; only 0x06 turning
    // into 0x04 shows that the press was handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->def->searchFlags() == 0x04; }, 30000));
    EXPECT_GT(pixels(QColor(0, 0, 255)), 0);
    // the left button switches the search off
    QTest::mouseClick(knopf, Qt::LeftButton, Qt::NoModifier, knopf->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->def->searchFlags() == 0x00; }, 30000));
    const QList<kceeventTyp> evs = listEvents();
    ASSERT_EQ(evs.size(), 3);
    EXPECT_EQ(evs.at(0).evsub, 0x06);
    EXPECT_EQ(evs.at(1).evsub, 0x04);
    EXPECT_EQ(evs.at(2).evsub, 0x00);
}

// Catches the chosen rows (1069) that reach an object.
class ChosenCatcher : public QObject {
public:
    bool event(QEvent *e) override
    {
        // Type numbers are all that identifies the event: the casts below hold only for 1069,
        // whose first and second pointers are the list and the row.
        if (int(e->type()) != 1069)
            return QObject::event(e);
        auto *ev = static_cast<EventObject *>(e);
        numbers.append(ev->number);
        lists.append(static_cast<FlistData *>(ev->first));
        // Keeps the row's id instead of its pointer, so later checks do not need the row itself.
        ids.append(static_cast<ListRow *>(ev->second)->rowId());
        return true;
    }
    QList<int> numbers;
    QList<FlistData *> lists;
    QList<qint32> ids;
};

// Watches the controller from outside: it hands a 1069 to the catcher by a direct call and lets
// the event go on.
class ProgChosen : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (int(e->type()) == 1069)
            catcher.event(e);
        // False means not consumed, so the controller still handles the event as it would without
        // the filter.
        return false;
    }
    ChosenCatcher catcher;
};

TEST_F(FlistInputTest, AListLinkedToAnEditorHandsChosenRowsOnAndSendsNothing)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, namedRows(4));
    ASSERT_TRUE(list);
    ChosenCatcher editor;
    ProgChosen atProg;
    prog->installEventFilter(&atProg);
    auto remove = qScopeGuard([&] { prog->removeEventFilter(&atProg); });
    // The second argument chooses who gets the chosen rows: 0 the controller, 1 the editor object
    // itself. The test switches it between two choices to see both ways.
    list->setEditor(&editor, 0);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);   // to the controller, the row number
    list->setEditor(&editor, 1);
    QTest::mouseClick(list, Qt::RightButton, Qt::NoModifier, rowPoint(*list, 3));   // to the editor, the button
    // Both events arrive through the event loop. Waiting for exactly one on each side also shows
    // that neither choice went to both receivers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return atProg.catcher.ids.size() == 1 && editor.ids.size() == 1; }, 30000));
    EXPECT_EQ(atProg.catcher.numbers.first(), 1);
    EXPECT_EQ(atProg.catcher.ids.first(), 1);
    EXPECT_EQ(atProg.catcher.lists.first(), static_cast<FlistData *>(list));
    // Here number is the mouse button, Qt::RightButton being 2, and the row is told by its id, 3.
    EXPECT_EQ(editor.numbers.first(), 2);
    EXPECT_EQ(editor.ids.first(), 3);
    {
        QMutexLocker lock(&list->rowMutex);
        for (int p = 0; p < list->rows.size(); ++p)
            EXPECT_EQ(list->rows.at(p)->header->marked, p == 3 ? 1 : 0);
    }
    // An unlinked list would report a choice to the server; a linked one must leave that to
    // whoever receives the 1069.
    EXPECT_TRUE(listEvents().isEmpty());
}

TEST_F(FlistInputTest, TheControllerTakesTheListsCurrentRowIntoItsModelWhenARowIsChosen)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, namedRows(5));
    ASSERT_TRUE(list);
    ChosenCatcher editor;
    list->setEditor(&editor, 0);   // chosen rows go to the controller
    // Two positions are compared here: curRow is the cursor, which moves with each key, and
    // currentRow is what the controller takes over. The latter stays -1 until the first choice.
    EXPECT_EQ(list->currentRow, -1);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // Waits for any change, not for 2, so that a wrong row fails at once in the checks below
    // instead of running into the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentRow != -1; }, 30000));
    EXPECT_EQ(list->curRow, 2);
    EXPECT_EQ(list->currentRow, 2);
    // the next choice: the row the cursor moved to since
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // Two steps down from row 2. The value is still 2 from the first choice, so the wait has to
    // name the new one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->currentRow == 4; }, 30000)) << list->currentRow;
    EXPECT_TRUE(editor.ids.isEmpty());
}

// --- touch

QTouchDevice *touchScreen()
{
    static QTouchDevice *device = QTest::createTouchDevice(QTouchDevice::TouchScreen);   // for the whole run
    return device;
}

// A touch point at start and now in the widget; on the screen offset further.
QTouchEvent::TouchPoint point(int id, const QPointF &start, const QPointF &now, Qt::TouchPointState state,
                              const QPointF &offset = QPointF())
{
    QTouchEvent::TouchPoint p(id);
    p.setState(state);
    p.setStartPos(start);
    p.setStartScreenPos(start + offset);
    p.setPos(now);
    p.setScreenPos(now + offset);
    // The last screen position equals the present one, so movement can be read only from the
    // distance between start and now.
    p.setLastScreenPos(now + offset);
    return p;
}

QTouchEvent touch(QEvent::Type type, const QList<QTouchEvent::TouchPoint> &points)
{
    // The event carries the states of its points joined together, so a mix of pressed and moved
    // points shows both bits.
    Qt::TouchPointStates states;
    for (const auto &p : points)
        states |= p.state();
    return QTouchEvent(type, touchScreen(), Qt::NoModifier, states, points);
}

TEST_F(FlistInputTest, ATapShowsTheIndicatorAndChoosesTheRow)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, namedRows(5));
    ASSERT_TRUE(list);
    QWidget *top = list->window();
    baseData.touch = new Touch(quarterMillimetre(), top);   // owned by the window
    // Deleting a child widget takes it out of its parent, so the window does not delete the
    // indicator a second time.
    auto forget = qScopeGuard([] { delete baseData.touch; });
    const QPointF at = rowPoint(*list, 2);
    // The global position of the list's corner is the offset that turns the widget positions of
    // the touch points into screen positions.
    const QPointF screen = list->mapToGlobal(QPoint(0, 0));
    QTouchEvent begin = touch(QEvent::TouchBegin, {point(0, at, at, Qt::TouchPointPressed, screen)});
    QCoreApplication::sendEvent(list, &begin);   // through the list's event handling
    ASSERT_TRUE(baseData.touch->isVisible());
    EXPECT_EQ(baseData.touch->target(), list);
    const int half = int(baseData.touch->side() / 2);
    // pos() is the indicator's upper left corner in the window; half a side further is its middle,
    // which must lie on the finger.
    EXPECT_EQ(baseData.touch->pos() + QPoint(half, half), list->mapTo(top, at.toPoint()));
    QTouchEvent end = touch(QEvent::TouchEnd, {point(0, at, at, Qt::TouchPointReleased, screen)});
    // Called directly, so that the times are the test's own: 40 ms since the touch began and -1
    // for no zoom so far.
    list->touchInput(&end, 40, -1);
    EXPECT_FALSE(baseData.touch->isVisible());
    const QList<kceeventTyp> evs = listEvents();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs.first().evfkt, 1);
    EXPECT_EQ(evs.first().evsub, 2);
}

// Counts the zoom requests (1042) a controller receives.
class ZoomCounter : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (int(e->type()) == 1042)
            ++count;
        // Only counts; the request still reaches the controller.
        return false;
    }
    int count = 0;
};

TEST_F(FlistInputTest, TwoPinchesWithin200MsReinitialiseTheWindowsOnce)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, namedRows(8));
    ASSERT_TRUE(list);
    R4prog other(2, quarterMillimetre());
    ZoomCounter counter;
    other.installEventFilter(&counter);
    // The pinch is made on a list of the first controller, the request is counted at the second: a
    // zoom concerns the controllers in this list, not just the one touched.
    baseData.progList << prog.get() << &other;
    const double savedZoom = baseData.skalf;
    // Declared after the second controller, so it runs before that one is destroyed and the shared
    // list never keeps a pointer to a dead object.
    auto forget = qScopeGuard([&] {
        baseData.progList.removeAll(&other);
        baseData.progList.removeAll(prog.get());
        baseData.skalf = savedZoom;
    });
    baseData.skalf = 1.0;
    const QPointF a(30, 40), b(70, 80);   // 45 degrees apart: a pinch
    QTouchEvent begin = touch(QEvent::TouchBegin,
                              {point(0, a, a, Qt::TouchPointPressed), point(1, b, b, Qt::TouchPointPressed)});
    list->touchInput(&begin, 0, -1);
    // Moves both fingers away from their middle by the factor f, the start positions unchanged.
    // With f = 1.5 and the middle at (50, 60), a goes from (30, 40) to (20, 30) and b from (70,
    // 80) to (80, 90): the distance grows by 1.5.
    auto spread = [&](double f, qint64 touchMs, qint64 zoomMs) {
        const QPointF mid = (a + b) / 2;
        QTouchEvent e = touch(QEvent::TouchUpdate, {point(0, a, mid + (a - mid) * f, Qt::TouchPointMoved),
                                                    point(1, b, mid + (b - mid) * f, Qt::TouchPointMoved)});
        list->touchInput(&e, touchMs, zoomMs);
    };
    spread(1.2, 10, -1);   // within 21 ms of the touch: dropped
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.0);
    spread(1.5, 30, -1);
    // The scale before was 1.0, so the new one is the pinch factor itself.
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.5);
    spread(1.8, 60, 120);   // the second pinch step 120 ms after the first: not looked at
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.5);
    QTouchEvent end = touch(QEvent::TouchEnd,
                            {point(0, a, a, Qt::TouchPointReleased), point(1, b, b, Qt::TouchPointReleased)});
    list->touchInput(&end, 80, 140);
    // Lets posted requests arrive before they are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(listEvents().isEmpty());   // no row is chosen by a pinch
}

// --- tool tips and hover

TEST_F(FlistInputTest, TheTitleToolTipTellsTitleHelpAndType)
{
    ListDef d;
    d.cols = {{QStringLiteral("Nr"), 4, 'N'}, {QStringLiteral("Name"), 12, 'X'}};
    Flist *list = openList(d, {{1, "0001Anton       "}});
    ASSERT_TRUE(list);
    list->def->colText[0] = QStringLiteral("Nummer des Kunden");
    list->def->colByte2336[0] = 2;
    // The parts are title, help text and, in brackets, type, length and the byte set above.
    EXPECT_EQ(list->titleToolTip(0), QStringLiteral("Nr<br>Nummer des Kunden<br>(N,4,2)"));
    // Without a help text the middle line stays empty but is not left out, hence the two breaks in
    // a row.
    EXPECT_EQ(list->titleToolTip(1), QStringLiteral("Name<br><br>(X,12,0)"));
    const QPoint onTitle(int((list->colX[0] + list->colX[1]) / 2), int(list->titleHeight / 2));
    QHelpEvent help(QEvent::ToolTip, onTitle, list->mapToGlobal(onTitle));
    QCoreApplication::sendEvent(list, &help);
    EXPECT_EQ(QToolTip::text(), list->titleToolTip(0));
    // right of the last column nothing changes, below the title it goes
    const QPoint right(int(list->totalWidth + 5), onTitle.y());
    // The point is of use only if it still lies inside the widget, which depends on the width the
    // list was given.
    if (right.x() < list->width()) {
        QHelpEvent beyond(QEvent::ToolTip, right, list->mapToGlobal(right));
        QCoreApplication::sendEvent(list, &beyond);
        EXPECT_EQ(QToolTip::text(), list->titleToolTip(0));
    }
    const QPoint row = rowPoint(*list, 0);
    QHelpEvent below(QEvent::ToolTip, row, list->mapToGlobal(row));
    QCoreApplication::sendEvent(list, &below);
    // Qt hides a tool tip after a short delay, so its end has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 30000));
}

struct HoverCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char *name;
    int where;   // 0 a title border, 1 a title, 2 the scroll strip, 3 the thumb, 4 a row
    Qt::CursorShape shape;
};

class FlistHover : public FlistInputTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(FlistHover, TheCursorTellsWhatAPressWouldDo)
{
    ListDef d;
    d.cols = {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 6, 'X'}};
    QList<RowDef> rows;
    for (int i = 0; i < 60; ++i)
        rows.append({i, "0000abcdef"});
    Flist *list = openList(d, rows);
    ASSERT_TRUE(list);
    // Eight of sixty rows fit, and 30 pixels stay free to the right of the columns for the scroll
    // strip.
    list->resize(int(list->totalWidth + 30), int(list->titleHeight + 8 * list->rowHeight));
    QImage img(list->size(), QImage::Format_ARGB32);
    QPainter p(&img);
    list->paint(p);   // the visible size and the scroll limits
    // Without anything to scroll there would be no strip or thumb to hover over, and those cases
    // would test nothing.
    ASSERT_GT(list->maxVScroll, 0);
    QPointF at;
    switch (GetParam().where) {
    case 0:
        at = QPointF(list->colX[1] - 1, list->titleHeight / 2);
        break;
    case 1:
        at = QPointF((list->colX[1] + list->colX[2]) / 2, list->titleHeight / 2);
        break;
    case 2:
        at = QPointF(list->totalWidth + 10, list->visHeight - 3);
        break;
    case 3:
        // The list is not scrolled, so the thumb is at the upper end of the strip, just below the
        // title.
        at = QPointF(list->visWidth - 2, list->titleHeight + 4);
        break;
    default:
        at = rowPoint(*list, 3);
        break;
    }
    QHoverEvent hover(QEvent::HoverMove, at, at);
    // Sent straight to the list, so the result does not depend on where the real pointer is.
    QCoreApplication::sendEvent(list, &hover);
    EXPECT_EQ(list->cursor().shape(), GetParam().shape);
}

const HoverCase hoverCases[] = {
    {"titleBorder", 0, Qt::SplitHCursor},
    {"title", 1, Qt::ArrowCursor},
    {"scrollStrip", 2, Qt::OpenHandCursor},
    {"thumb", 3, Qt::ClosedHandCursor},
    {"row", 4, Qt::ArrowCursor},
};
INSTANTIATE_TEST_SUITE_P(Hover, FlistHover, ::testing::ValuesIn(hoverCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FlistInputTest, ListWindowPicture)
{
    // colours a person can tell apart, for the picture
    const QList<QPair<int, QColor>> look = {
        {-76, QColor(255, 255, 250)}, {-93, QColor(20, 20, 20)},   {-79, QColor(255, 170, 60)},
        {-98, QColor(120, 0, 0)},     {-96, QColor(60, 90, 160)},  {-97, QColor(255, 255, 255)},
        {-88, QColor(255, 230, 120)}, {-42, QColor(255, 240, 0)},  {-45, QColor(0, 0, 160)},
        {-91, QColor(150, 150, 150)}, {-121, QColor(0, 120, 0)},  {-60, QColor(0, 0, 0)},
        {-56, QColor(230, 230, 230)}, {-57, QColor(90, 90, 90)},   {-9, QColor(40, 40, 40)},
    };
    // Colour codes are negative and count from -1, so code -76 is entry 75 of the table.
    for (const auto &l : look)
        fab.farbe[-l.first - 1] = l.second;
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 8, 'X'}, {QStringLiteral("Ort"), 8, 'X'}};
    d.searchFlags = 0x05;   // the filter is on
    d.searchText = QStringLiteral("er");
    // Only the first column is searched: the "er" in "Bern" does not make Anton's row a hit.
    QList<RowDef> rows = {{0, "Anton   Bern    "}, {1, "Berta   Genf    "}, {2, "Cesar   Basel   "},
                          {3, "Vera    Chur    "}, {4, "Emil    Sitten  "}, {5, "Peter   Luzern  "}};
    Flist *list = openList(d, rows);
    ASSERT_TRUE(list);
    TitelWidget *titel = titelOf(list);
    ASSERT_TRUE(titel && titel->getSearchField());
    EXPECT_EQ(titel->getSearchField()->valueText(), QStringLiteral("er"));
    // the user marks the second row shown with Ctrl and moves the cursor down
    QTest::mouseClick(list, Qt::LeftButton, Qt::ControlModifier, rowPoint(*list, 1));
    // Takes the cursor off the marked row, so that row is painted as marked and not as the current
    // one.
    QTest::keyClick(list, Qt::Key_Down);
    prog->onCheckEnabled();   // the program has been shown: its layouts paint
    QWidget *window = list->parentWidget();
    window->resize(std::max(window->width(), int(list->totalWidth) + 40), int(list->y() + list->contentHeight + 20));
    QCoreApplication::processEvents();
    const QImage img = window->grab().toImage();
    ASSERT_FALSE(img.isNull());
    const QString path = QStringLiteral(R4_BINARY_DIR "/flist_input.png");
    EXPECT_TRUE(img.save(path));
    EXPECT_EQ(list->matchCount, 3);   // Berta, Vera, Peter
    // the marked row (the second shown) on the marked rows' colour
    const QPoint marked = list->mapTo(window, rowPoint(*list, 1, list->colX[1] - 4));
    EXPECT_EQ(QColor(img.pixel(marked)), QColor(255, 170, 60));
}

// --- the row store on its own

struct ChoiceCase {
    const char *name;
    qint8 col;
    QByteArray cells;
    QByteArray expected;   // before the blank padding to 256
};

class FlistChoiceText : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(FlistChoiceText, TheChosenRowsTextIsItsColumnOrTheWholeRow)
{
    ListDef d;
    // The columns start at bytes 0, 4, 12 and 12: the third has length 0 and takes no room, so the
    // fourth begins at the same place.
    d.cols = {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 8, 'X'}, {QStringLiteral("Rest"), 0, 'X'},
              {QStringLiteral("Lang"), 300, 'X'}};
    const QByteArray rec = listRecord(d, 17);
    FlistData list;
    list.def = new KcflistClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    // No widget sets this row store up, so the test gives it the definition and the column offsets
    // itself before a row arrives.
    list.setColOffsets();
    applyRow(list, rowRecord({5, GetParam().cells}));
    QMutexLocker lock(&list.rowMutex);
    const QByteArray text = list.choiceText(*list.rows.at(0), GetParam().col);
    EXPECT_EQ(text, GetParam().expected.leftJustified(256, ' '));
}

// 312 bytes, so the whole row is cut to 12 bytes of cells and 244 times L. It must stand before
// choiceCases: objects of one source file are initialised in the order of their definition.
const QByteArray longCells = QByteArray("0005Berta   ") + QByteArray(300, 'L');
// The short row has six bytes and column 1 starts at 4, so just "Be" is left. The row with a NUL
// states its 19 bytes because a plain literal would end at the NUL; the column of length 0 then
// reads from byte 12 up to it.
const ChoiceCase choiceCases[] = {
    {"column", 1, "0005Berta   xyz", "Berta   "},
    {"negativeIsTheWholeRow", -1, "0005Berta   ", "0005Berta   "},
    {"beyondTheColumnsIsTheWholeRow", 7, "0005Berta   ", "0005Berta   "},
    {"shortRowReadsNoFurther", 1, "0005Be", "Be"},
    {"lengthZeroEndsAtNul", 2, QByteArray("0005Berta   xyz\0abc", 19), "xyz"},
    {"wholeRowCutAt256", -1, longCells, longCells.left(256)},
    {"longColumnCutAt256", 3, longCells, QByteArray(256, 'L')},
    {"emptyRow", -1, "", ""},
};
INSTANTIATE_TEST_SUITE_P(Rows, FlistChoiceText, ::testing::ValuesIn(choiceCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(FlistSearchPass, SearchCellsAreMadeOncePerColumnAndRowsFilteredByBitZero)
{
    ListDef d;
    d.cols = {{QStringLiteral("A"), 4, 'X'}, {QStringLiteral("B"), 4, 'X'}};
    const QByteArray rec = listRecord(d, 17);
    FlistData list;
    list.def = new KcflistClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    list.setColOffsets();
    for (const RowDef &r : QList<RowDef>{{0, "abcdxyz "}, {1, "xyz abcd"}, {2, "ABCDqqqq"}})
        applyRow(list, rowRecord(r));
    QMutexLocker lock(&list.rowMutex);
    // Case is not told, so "abcd" and "ABCD" in column A both hit at position 1. Row 1 has "xyz "
    // there and is filtered out.
    EXPECT_EQ(list.searchRows(QStringLiteral("bc"), 0, false, true), 2);
    // Kept to compare addresses later: the same pointer after the next search means that the cell
    // text was not built again.
    const QString *cell = list.rows.at(0)->searchCell.get();
    EXPECT_EQ(list.rows.at(0)->matchPos, 1);
    EXPECT_EQ(list.rows.at(1)->state & 1, 1);
    EXPECT_EQ(list.rows.at(2)->matchPos, 1);
    // the same column again: the cells stay, case now told
    EXPECT_EQ(list.searchRows(QStringLiteral("bc"), 0, true, true), 1);
    EXPECT_EQ(list.rows.at(0)->searchCell.get(), cell);
    EXPECT_EQ(list.rows.at(2)->state & 1, 1);
    EXPECT_EQ(list.visibleCount(), 1);
    // another column: made anew; without filter every row shows
    EXPECT_EQ(list.searchRows(QStringLiteral("bc"), 1, false, false), 1);
    EXPECT_EQ(*list.rows.at(1)->searchCell, QStringLiteral("abcd"));
    EXPECT_EQ(list.visibleCount(), 3);
    // Afterwards no trace of the search may be left: -1 stands for no hit, and state is back to 0.
    list.clearSearch();
    for (const ListRow *r : qAsConst(list.rows)) {
        EXPECT_EQ(r->matchPos, -1);
        EXPECT_EQ(r->state, 0);
    }
}

} // namespace
