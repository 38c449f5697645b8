// camerawin_test.cpp: the camera window on the media module's viewfinder without a
// camera (as on a machine without one): size and place, the take refused or formed,
// the captured pictures and their ring, accept, cancel, retake and closing.
#include "program/progfixture.h"

#include "builtinmodel.h"

#include "core/clientmodule.h"
#include "core/ptx.h"
#include "functions/camerawin.h"
#include "graphics/gknopf.h"
#include "net/events/events.h"
#include "net/records/kcaclasses.h"
#include "net/wire/kcgknopf.h"
#include "program/gdraw.h"
#include "program/r4win.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

namespace {

// What reaches the photo button: the numbers of its 1077 events.
class ResultSpy : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The cast to EventObject is valid only after this check, since the filter sees every
        // event of the button.
        if (int(e->type()) == CameraWin::resultType)
            numbers.append(static_cast<EventObject *>(e)->number);
        // False lets the event go on to the button, so the spy does not alter what is tested.
        return false;
    }
    QList<int> numbers;
};

QImage solid(const QColor &c)
{
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Replaces the texts, base folder, login reply and last photo in the global baseData for each test
// and puts them back or empties them afterwards. The camera is played by capture(), the window's
// buttons by press().
class CameraWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        ASSERT_TRUE(work.isValid());
        savedTexts = baseData.ptxDwo;
        baseData.ptxDwo = &texts;
        savedBase = baseData.basePfad;
        baseData.basePfad = work.path();
        savedReply = baseData.loginReply();
        setUser(QStringLiteral("anna"));
        baseData.lastPhoto.clear();
        QString error;
        media = qobject_cast<MediaModule *>(
            loadClientModule(QStringLiteral(R4_BINARY_DIR), QLatin1String(mediaModuleName), &error));
        // The globals are saved before this check because TearDown also runs after a fatal failure
        // in SetUp and writes the saved values back.
        ASSERT_NE(media, nullptr) << error.toStdString();
        // Must exist before the program and its windows, which take their colours and fonts from
        // these records.
        model = std::make_unique<BuiltInModel>();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        prog->getGdraw()->init();
        kcgknopfTyp rec;
        // Everything but the length and the button number stays zero.
        std::memset(&rec, 0, sizeof rec);
        rec.hdr.len = sizeof rec;
        rec.gpos.evsub = Gknopf::fotoKnopf;
        photo = std::make_unique<Gknopf>(&rec, nullptr, QStringLiteral("Foto"), QString(), nullptr, 0, prog.get(),
                                         nullptr);
        // The button's height of 30 enters the camera window's height, which the first test
        // checks.
        photo->setFixedSize(80, 30);
        photo->installEventFilter(&spy);
    }
    void TearDown() override
    {
        // The window was given the button and the program, and the button the program, so they go
        // in the reverse order of their making. The model goes last because it deletes the records
        // they may use.
        win.reset();
        photo.reset();
        prog.reset();
        model.reset();
        baseData.ptxDwo = savedTexts;
        baseData.basePfad = savedBase;
        baseData.setLoginReply(savedReply);
        baseData.lastPhoto.clear();
    }

    static void setUser(const QString &user)
    {
        // The whole login reply is replaced, not just the name; SetUp keeps the earlier one for
        // TearDown.
        auto reply = std::make_shared<KcasloginClass>();
        reply->user = user;
        baseData.setLoginReply(reply);
    }
    CameraWin *open()
    {
        win = std::make_unique<CameraWin>(prog.get(), photo.get(), media);
        win->show();
        return win.get();
    }
    void press(int type)
    {
        // postEvent takes ownership, so the event must come from the heap. processEvents then
        // delivers it before press() returns, and the tests can check the result at once.
        QCoreApplication::postEvent(win.get(), new EventObject(type, 0));
        QCoreApplication::processEvents();
    }
    // What the image capture reports for one picture: the image, then its file.
    QString capture(const QColor &c, const QString &name)
    {
        const QString path = work.path() + QStringLiteral("/bild/") + name;
        QDir().mkpath(work.path() + QStringLiteral("/bild"));
        const QImage img = solid(c);
        // The file is really written, since retake is expected to delete it and the tests look for
        // it on disk.
        img.save(path, "PNG");
        CameraView *finder = win->getViewfinder();
        // Called directly in place of a camera, with the same picture number 1 in both calls.
        finder->processCapturedImage(1, img);
        finder->imageSaved(1, path);
        return path;
    }
    QColor shownCentre() const
    {
        const QImage img = win->getPicture()->grab().toImage();
        // The pictures are of one colour, so the middle pixel tells which is shown. Callers
        // compare with bounds, not exact values.
        return img.pixelColor(img.width() / 2, img.height() / 2);
    }
    bool bildExists() const { return QDir(work.path() + QStringLiteral("/bild")).exists(); }
    int logged(qint64 mark, const QString &text) const { return ProgLog::instance().count(mark, text); }

    QTemporaryDir work;
    Ptx texts{QStringLiteral(":/pts/r4dwo.pts"), char(1)};
    Ptx *savedTexts = nullptr;
    QString savedBase;
    std::shared_ptr<const KcasloginClass> savedReply;
    MediaModule *media = nullptr;
    std::unique_ptr<BuiltInModel> model;
    std::unique_ptr<R4prog> prog;
    // Declared before the button it watches, so it is destroyed after it.
    ResultSpy spy;
    std::unique_ptr<Gknopf> photo;
    std::unique_ptr<CameraWin> win;
};

TEST_F(CameraWinTest, WithoutCameraOpensCentredSaysSoAndCannotTake)
{
    auto *program = new QWidget;   // owned by its window
    // The middle of this rectangle is (500, 380); the camera window is expected to be centred
    // there.
    program->setGeometry(100, 80, 800, 600);
    R4winClass holder;
    holder.widget = program;
    {
        // The window list is changed only under winMutex.
        QMutexLocker lock(&prog->winMutex);
        prog->winList.append(&holder);
    }
    const qint64 mark = ProgLog::instance().mark();
    open();
    {
        QMutexLocker lock(&prog->winMutex);
        // The holder lives on the stack, so it must leave the list before the test ends. The
        // camera window took its place while opening and no longer needs it.
        prog->winList.removeOne(&holder);
    }
    const int h = 30 + CameraWin::heightAdd;
    EXPECT_EQ(win->size(), QSize(CameraWin::width0, h));
    EXPECT_EQ(win->pos(), QPoint(100 + 400 - 337, 80 + 300 - h / 2));
    EXPECT_TRUE(win->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(logged(mark, QStringLiteral("Es ist keine Kamera angeschlossen")), 1);
    EXPECT_FALSE(win->getKnopf(1)->isEnabled());
    EXPECT_TRUE(win->getKnopf(1)->isVisible());
    EXPECT_EQ(win->getStack()->currentIndex(), 0);

    win->close();
    // The number may arrive only once the event loop runs, so the test waits up to ten seconds.
    // Closing without accepting reports 1, accepting reports 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.numbers.isEmpty(); }, 10000));
    EXPECT_EQ(spy.numbers, QList<int>{1});
}

TEST_F(CameraWinTest, CapturedPictureShowsOnPageOneAndNamesThePath)
{
    open();
    press(CameraWin::takeType);
    // Checked before capture(), which makes the folder itself and would hide a take that did not.
    EXPECT_TRUE(bildExists());   // made for the capture
    const QString path = capture(Qt::red, QStringLiteral("anna_1.png"));
    EXPECT_EQ(win->getStack()->currentIndex(), 1);
    EXPECT_EQ(baseData.lastPhoto, path);
    const QColor c = shownCentre();
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 60);

    press(CameraWin::okType);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.numbers.isEmpty(); }, 10000));
    EXPECT_EQ(spy.numbers, QList<int>{0});   // and not 1 for the close that followed
    EXPECT_FALSE(win->isVisible());
}

TEST_F(CameraWinTest, RetakeDeletesTheFirstFile)
{
    open();
    const QString first = capture(Qt::red, QStringLiteral("anna_1.png"));
    // Retake deletes the file, empties lastPhoto and returns to page 0, so the next capture starts
    // afresh.
    press(CameraWin::retakeType);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(baseData.lastPhoto.isEmpty());
    EXPECT_EQ(win->getStack()->currentIndex(), 0);
    const QString second = capture(Qt::blue, QStringLiteral("anna_2.png"));
    EXPECT_EQ(baseData.lastPhoto, second);
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_GT(shownCentre().blue(), 200);
}

TEST_F(CameraWinTest, ElevenCapturesFillTheRingAndShowTheNewest)
{
    open();
    CameraView *finder = win->getViewfinder();
    // Captures 0 to 9 fill slots 0 to 9 and number 10 wraps round to slot 0. The red value of 20
    // times the number identifies each: slot 3 holds 60, slot 0 ends with 200 instead of 0.
    for (int i = 0; i < 11; ++i) {
        capture(QColor(i * 20, 255 - i * 20, 0), QStringLiteral("anna_%1.png").arg(i));
        press(CameraWin::retakeType);
    }
    // The index names the slot the next capture will fill: slot 1 after eleven, slot 2 after the
    // twelfth below.
    EXPECT_EQ(finder->getImageIndex(), 1);
    for (int slot = 1; slot < 10; ++slot)
        EXPECT_EQ(finder->getImages(slot).pixelColor(5, 5).red(), slot * 20) << slot;
    EXPECT_EQ(finder->getImages(0).pixelColor(5, 5).red(), 200);   // the eleventh
    // A slot past the ring's ten gives a null image.
    EXPECT_TRUE(finder->getImages(10).isNull());
    // No earlier picture has any blue, so a blue centre can only be this one. It is not retaken
    // and stays on show.
    capture(QColor(250, 0, 250), QStringLiteral("anna_last.png"));
    EXPECT_GT(shownCentre().blue(), 200);
    EXPECT_EQ(finder->getImageIndex(), 2);
}

TEST_F(CameraWinTest, CancelKeepsTheFileAndTellsNobody)
{
    open();
    const QString path = capture(Qt::red, QStringLiteral("anna_1.png"));
    press(CameraWin::cancelType);
    EXPECT_FALSE(win->isVisible());
    // An event that must not come cannot be waited for; the pause gives a late one time to show
    // up. Unlike close(), cancel reports no number, and unlike retake it leaves the file and
    // lastPhoto as they are.
    QTest::qWait(100);
    EXPECT_TRUE(spy.numbers.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(baseData.lastPhoto, path);
}

TEST_F(CameraWinTest, OkWithoutPictureLogsAndStaysOpen)
{
    open();
    const qint64 mark = ProgLog::instance().mark();
    // SetUp emptied lastPhoto and nothing was captured, so there is no file to accept.
    press(CameraWin::okType);
    EXPECT_EQ(logged(mark, QStringLiteral("The saved Image Location does not exist")), 1);
    EXPECT_TRUE(win->isVisible());
    QTest::qWait(100);
    EXPECT_TRUE(spy.numbers.isEmpty());
}

TEST_F(CameraWinTest, UserNameWithSlashRefusesTheTake)
{
    setUser(QStringLiteral("a/b"));
    open();
    const qint64 mark = ProgLog::instance().mark();
    press(CameraWin::takeType);
    EXPECT_EQ(logged(mark, QStringLiteral("Feld für Foto Name nicht vorhanden")), 1);
    // The refusal comes before the folder is made; for the user "anna" the same press creates it.
    EXPECT_FALSE(bildExists());
    EXPECT_EQ(win->getStack()->currentIndex(), 0);
}

TEST_F(CameraWinTest, PagesPictures)
{
    open();
    // Saved under the build folder, not the temporary one, so the pictures outlast the test for
    // someone to look at.
    const QString dir = QStringLiteral(R4_BINARY_DIR) + QStringLiteral("/tests/screens");
    QDir().mkpath(dir);
    EXPECT_TRUE(win->grab().save(dir + QStringLiteral("/camerawin_page0.png")));
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(QColor(40, 90, 160));
    QPainter p(&img);
    // The 240 by 200 block sits exactly in the middle of the 640 by 480 picture, so a shifted or
    // distorted display is easy to see.
    p.fillRect(200, 140, 240, 200, QColor(240, 200, 40));
    // Painting must be finished before the image is saved and handed on.
    p.end();
    QDir().mkpath(work.path() + QStringLiteral("/bild"));
    const QString path = work.path() + QStringLiteral("/bild/anna_x.png");
    img.save(path);
    win->getViewfinder()->processCapturedImage(1, img);
    win->getViewfinder()->imageSaved(1, path);
    EXPECT_TRUE(win->grab().save(dir + QStringLiteral("/camerawin_page1.png")));
    EXPECT_EQ(win->getStack()->currentIndex(), 1);
}

} // namespace
