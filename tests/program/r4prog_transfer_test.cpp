// r4prog_transfer_test.cpp: the controller's part of a file transfer: the indicator is
// made on the first start through the creator seam and takes the transfer's events
// synchronously; an arrived icon file refreshes the cached icon.
#include "progfixture.h"

#include "core/conv.h"
#include "net/events/events.h"
#include "net/events/progressinfo.h"
#include "program/creators.h"
#include "program/r4icon.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QWidget>

namespace {

// An indicator that writes down what reached it, and when.
class FakeProgress : public QWidget {
public:
    using QWidget::QWidget;
    bool event(QEvent *ev) override
    {
        const int t = int(ev->type());
        if (t == R4Ev::TransferStart || t == R4Ev::TransferEnd || t == R4Ev::TransferBytes) {
            auto *o = static_cast<EventObject *>(ev);
            seen.append({t, o->number});
            if (t == R4Ev::TransferStart) {
                info.reset(static_cast<ProgressInfo *>(o->takeFirst()));
                handOffOpen = o->handOff.isSet();   // the controller lets go only after us
            }
            return true;
        }
        return QWidget::event(ev);
    }
    QList<QPair<int, int>> seen;
    std::unique_ptr<ProgressInfo> info;
    bool handOffOpen = false;
};

class FakeMaker : public ProgressCreator {
public:
    QWidget *newProgress(R4prog *prog, QWidget *parent) override
    {
        ++made;
        lastProg = prog;
        lastParent = parent;
        last = new FakeProgress(parent);
        return last;
    }
    int made = 0;
    R4prog *lastProg = nullptr;
    QWidget *lastParent = nullptr;
    QPointer<FakeProgress> last;
};

class TransferProgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        saved = Creators::progress();
        Creators::setProgress(&maker);
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
    }
    void TearDown() override
    {
        prog.reset();
        Creators::setProgress(saved);
        baseData.psPort = 0;
    }

    // A start as the connection sends it; true when the hand-off was released.
    bool start(const QString &first, double total)
    {
        auto *info = new ProgressInfo;
        info->first = first;
        info->total = total;
        info->download = 1;
        EventObject *ev = EventObject::carrying(R4Ev::TransferStart, 0, info);
        auto sem = std::make_shared<QSemaphore>(0);
        ev->handOff = HandOff(sem);
        QCoreApplication::sendEvent(prog.get(), ev);
        delete ev;   // released once by the controller; the event releases nothing more
        return sem->available() == 1;
    }
    void post(int type, int number)
    {
        QCoreApplication::sendEvent(prog.get(), std::make_unique<EventObject>(type, number).get());
    }

    FakeMaker maker;
    ProgressCreator *saved = nullptr;
    std::unique_ptr<R4prog> prog;
};

TEST_F(TransferProgTest, FirstStartMakesTheIndicatorWhichTakesEveryEvent)
{
    post(R4Ev::TransferBytes, 5);   // before any start: nobody to tell, nothing made
    EXPECT_EQ(maker.made, 0);

    ASSERT_TRUE(start(QStringLiteral("/srv/a"), 250000));
    ASSERT_EQ(maker.made, 1);
    EXPECT_EQ(maker.lastProg, prog.get());
    ASSERT_TRUE(maker.last);
    EXPECT_TRUE(maker.last->handOffOpen);
    ASSERT_TRUE(maker.last->info);
    EXPECT_EQ(maker.last->info->first, "/srv/a");
    post(R4Ev::TransferBytes, 16360);
    post(R4Ev::TransferBytes, 250000);
    post(R4Ev::TransferEnd, 0);
    ASSERT_TRUE(start(QStringLiteral("/srv/b"), 300000));
    EXPECT_EQ(maker.made, 1);   // kept for the next transfer
    EXPECT_EQ(maker.last->info->first, "/srv/b");
    const QList<QPair<int, int>> want = {{1080, 0}, {1082, 16360}, {1082, 250000}, {1081, 0}, {1080, 0}};
    EXPECT_EQ(maker.last->seen, want);

    // the controller deletes it with itself
    QPointer<FakeProgress> indicator = maker.last;
    prog.reset();
    EXPECT_TRUE(indicator.isNull());
}

TEST_F(TransferProgTest, PrintServerMakesNoIndicatorButLetsTheConnectionGo)
{
    baseData.psPort = 4711;
    EXPECT_TRUE(start(QStringLiteral("/srv/a"), 250000));
    EXPECT_EQ(maker.made, 0);
}

TEST_F(TransferProgTest, ArrivedIconReplacesTheCachedOne)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString savedBase = baseData.basePfad;
    baseData.basePfad = work.path();
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("ico")));
    // the cache lives as long as the process: a name of this run's own
    static int run = 0;
    const QString name = QStringLiteral("neu%1").arg(++run);
    const QString path = work.path() + QStringLiteral("/ico/") + name + QStringLiteral(".png");
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(QColor(0, 200, 0));
    ASSERT_TRUE(img.save(path));
    R4IconParms parms;
    parms.name = name;
    QIcon *icon = prog->getIcon(&parms);
    ASSERT_NE(icon, R4prog::iconPlaceholder());
    EXPECT_EQ(icon->pixmap(16, 16).toImage().pixelColor(8, 8), QColor(0, 200, 0));

    img.fill(QColor(0, 0, 220));
    ASSERT_TRUE(img.save(path));
    kccfileTyp rec{};
    rec.evfkt = 101;
    Conv::cpyKKString(path, reinterpret_cast<uchar *>(rec.localPath), sizeof(rec.localPath));
    EventFile arrived(&rec, prog.get());
    QCoreApplication::sendEvent(prog.get(), &arrived);
    EXPECT_EQ(prog->getIcon(&parms), icon);   // the same entry, loaded anew
    EXPECT_EQ(icon->pixmap(16, 16).toImage().pixelColor(8, 8), QColor(0, 0, 220));
    baseData.basePfad = savedBase;
}

} // namespace
