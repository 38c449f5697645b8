// r4prog_func_test.cpp: the controller's trees and editors as its connection looks
// them up, and the focus request a field text leaves.
#include "net/records/feditdata.h"
#include "net/records/ftreedata.h"
#include "net/records/kcgfeldtx.h"
#include "net/records/kcgpos.h"
#include "progfixture.h"

namespace {

class FuncLookupTest : public ProgNetTest {
protected:
    template <class F>
    void inThread(F f)
    {
        QMetaObject::invokeMethod(com, f, Qt::BlockingQueuedConnection);
    }
};

TEST_F(FuncLookupTest, TreesAndEditorsGivenToTheControllerAreFoundByTheConnection)
{
    auto *closing = new FtreeData;   // the controller owns its trees
    closing->evnr = 5;
    closing->closing = 1;
    auto *open = new FtreeData;
    open->evnr = 5;
    prog->addFtree(closing);
    prog->addFtree(open);
    auto ed = std::make_shared<FeditData>(7);
    auto ico = std::make_shared<FicoEditData>(8);
    prog->setFedit(7, ed);
    prog->setFicoEdit(8, ico);

    FtreeData *tree = nullptr;
    std::shared_ptr<FeditData> e;
    std::shared_ptr<FicoEditData> i;
    inThread([&] {
        tree = com->findFtree(5);
        e = com->getFedit(7);
        i = com->getFicoEdit(8);
    });
    EXPECT_EQ(tree, open);
    EXPECT_EQ(open->index, 1);
    EXPECT_EQ(prog->lastFtree(), open);
    EXPECT_EQ(e, ed);
    EXPECT_EQ(i, ico);

    // an editor that closed is gone for the connection at once
    prog->setFedit(7, nullptr);
    const qint64 mark = ProgLog::instance().mark();
    inThread([&] { e = com->getFedit(7); });
    EXPECT_EQ(e, nullptr);
    EXPECT_GE(ProgLog::instance().count(mark, QStringLiteral("evnr:7")), 1);

    // the controller keeps no cache of a tree it does not list
    FtreeData stranger;
    prog->setLastFtree(&stranger);
    EXPECT_EQ(prog->lastFtree(), nullptr);
}

TEST_F(FuncLookupTest, FocusRequestAndEditedField)
{
    Kc_gposClass pos;
    GfeldData field(&pos);
    GfeldData other(&pos);
    EXPECT_FALSE(prog->isEdited(&field));
    prog->setEditedField(&field);
    EXPECT_TRUE(prog->isEdited(&field));
    EXPECT_FALSE(prog->isEdited(&other));
    EXPECT_EQ(prog->focusRequest().win, -1);
    inThread([&] { prog->setFocusRequest(3, 4, 5, true); });
    const R4prog::FocusRequest f = prog->focusRequest();
    EXPECT_EQ(f.win, 3);
    EXPECT_EQ(f.lay, 4);
    EXPECT_EQ(f.sub, 5);
    EXPECT_TRUE(f.flag);
    prog->setEditedField(nullptr);
    EXPECT_FALSE(prog->isEdited(&field));
}

} // namespace
