// fwinfill_test.cpp: a list, a tree and a media player, each in a window without a
// title bar (and a list with one), go into the program's window at the block's end and
// cover their window's content rectangle, after the first show and after resizes.
#include "builtinmodel.h"
#include "fmedvfixture.h"
#include "functions/flist.h"
#include "functions/fmedv.h"
#include "functions/ftree.h"
#include "net/events/events.h"
#include "net/records/kcflist.h"
#include "net/records/kcfwin.h"
#include "net/records/r4ftree.h"
#include "program/creators.h"
#include "program/fwinfill.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"

#include <QGraphicsView>

namespace {
using namespace TestRec;

enum class Kind { List, Tree, Player };

// One row per test run: name becomes the suffix of the test's name, kind picks the opener, and
// titleBar is both the setting for openList and the value expected of the finished window.
struct FillCase {
    const char *name;
    Kind kind;
    bool titleBar;
};

// The creators are process-wide, so SetUp keeps the registered ones before replacing them and
// TearDown puts them back for the tests that follow.
class FunctionWindowFillTest : public ::testing::TestWithParam<FillCase> {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        savedLists = Creators::flists();
        savedTrees = Creators::ftrees();
        registerFlistCreator();
        registerFtreeCreator();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        prog->setColor();
        prog->getGdraw()->init();
    }
    void TearDown() override
    {
        // The controller goes while the creators it worked with are still registered; only then
        // are the earlier ones restored.
        prog.reset();
        Creators::setFlists(savedLists);
        Creators::setFtrees(savedTrees);
    }

    // A list of two rows, as the server opens and fills it.
    QWidget *openList(qint32 evnr, bool titleBar)
    {
        const QList<ListCol> cols = {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 6, 'X'}};
        QByteArray def = kcflist(evnr, 1, cols, QStringLiteral("Kunden"));
        putU32(def, 24, 2);
        // Four bytes of 0xff read as -1 in a signed 32-bit field.
        def[28] = def[29] = def[30] = def[31] = char(0xff);   // no row preselected
        if (titleBar) {
            def[10160 + 7] = 1;   // the window part's title-bar flag
            def[10160 + 13] = 1;
            putKnopfSlot(def, 10840, 0, 0, QStringLiteral("X"));
        }
        // The list takes two calls on the same bytes: function 1 first, then function 5 with a
        // changed window byte. Each call gets a newly allocated record.
        prog->doFlist(-1, new KcflistClass(reinterpret_cast<const uchar *>(def.constData()), quint32(def.size())), 1,
                      true);
        def[10160 + 5] = 5;   // shown
        prog->doFlist(-1, new KcflistClass(reinterpret_cast<const uchar *>(def.constData()), quint32(def.size())), 5,
                      true);
        // A missing window gives null here, which the caller's assertion turns into a failed test.
        R4winClass *win = fwinfill::windowOf(*prog, evnr);
        return win ? win->flist.data() : nullptr;
    }
    QWidget *openTree(qint32 evnr)
    {
        TreeDef def;
        def.win = {evnr, 1, 0, QStringLiteral("Baum")};
        def.kind = 1;
        def.root = QStringLiteral("/srv");
        const QByteArray bytes = kcftreeOf(def);
        auto *tree = new R4Ftree(new KcftreeClass(reinterpret_cast<const uchar *>(bytes.constData()), quint32(bytes.size())));
        prog->appendFtree(tree);
        EventObject ev(1024, tree->index, tree->record(), static_cast<FtreeData *>(tree));
        // sendEvent returns after the event is handled, so the event may live on the stack and
        // tree->view can be read right after it.
        QCoreApplication::sendEvent(prog.get(), &ev);
        return tree->view;
    }
    Fmedv *openPlayer(qint32 evnr)
    {
        KcfmedvClass *rec = medvRecord(evnr, 0x00);
        rec->wwin.fkt = 1;
        // sendEvent does not delete its event, so the unique_ptr frees it when the function ends.
        std::unique_ptr<EventObject> ev(EventObject::carrying(1046, 0, rec));
        QCoreApplication::sendEvent(prog.get(), ev.get());
        // value(0) gives null on an empty list instead of failing, and the test asserts on that.
        return prog->fmedvList.value(0);
    }

    BuiltInModel model;
    std::unique_ptr<R4prog> prog;
    FlistCreator *savedLists = nullptr;
    FtreeCreator *savedTrees = nullptr;
};

TEST_P(FunctionWindowFillTest, ShownInTheProgramsWindowAndCoveringItsContent)
{
    const FillCase &c = GetParam();
    ASSERT_NE(fwinfill::mainWindow(*prog), nullptr);
    constexpr qint32 nr = 40;
    // A function rather than a rectangle, because the geometry has to be read anew after each
    // resize. The lambdas hold a QPointer, so a widget deleted meanwhile gives an empty QRect and
    // no dangling access.
    std::function<QRect()> placed;
    switch (c.kind) {
    case Kind::List: {
        QPointer<QWidget> list = openList(nr, c.titleBar);
        ASSERT_TRUE(list);
        placed = [list] { return list ? list->geometry() : QRect(); };
        break;
    }
    case Kind::Tree: {
        QPointer<QWidget> view = openTree(nr);
        ASSERT_TRUE(view);
        placed = [view] { return view ? view->geometry() : QRect(); };
        break;
    }
    case Kind::Player: {
        Fmedv *player = openPlayer(nr);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->getView(), nullptr);
        QPointer<QGraphicsView> view = player->getView();
        placed = [view] { return view ? view->geometry() : QRect(); };
        break;
    }
    }
    R4winClass *win = fwinfill::windowOf(*prog, nr);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(bool(win->titelWidget), c.titleBar);
    // before the block ends nothing shows as a window of its own
    EXPECT_FALSE(win->widget->isVisible());
    // This comes last because the check above needs the window still hidden.
    fwinfill::expectShownAndFilling(*prog, win, placed);
}

// Only openList receives titleBar; a tree or player row with true would fail the title bar check.
const FillCase fillCases[] = {
    {"list", Kind::List, false},
    {"listBelowItsTitleBar", Kind::List, true},
    {"tree", Kind::Tree, false},
    {"mediaPlayer", Kind::Player, false},
};
// The names must be unique and made of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(FunctionWindows, FunctionWindowFillTest, ::testing::ValuesIn(fillCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
