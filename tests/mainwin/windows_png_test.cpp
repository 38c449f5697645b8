// windows_png_test.cpp: the main and login windows as a person sees them, written as
// PNG files into the build folder ("shots") to look at, and checked for their icons.
#include "mainwin/login.h"
#include "mainwin/mainwins.h"

#include "mwfixture.h"

#include "fields/fpasswordedit.h"
#include "net/records/kcbclasses.h"
#include "program/r4prog.h"
#include "support/testrecords.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>
#include <QListWidget>
#include <QTabWidget>

namespace {

int countColour(const QImage &img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    }
    return n;
}

QString shotPath(const QString &name)
{
    const QString dir = QStringLiteral(R4_BINARY_DIR "/shots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

R4prog *running(int slot, const QString &name)
{
    auto *prog = new R4prog(slot, baseData.hwinfo);   // the slot list owns it
    if (!name.isEmpty()) {
        const QByteArray wire = TestRec::kcbprog(2, name, 1, 1);
        prog->setProgram(new KcbprogClass(reinterpret_cast<const uchar *>(wire.constData()), quint32(wire.size())));
    }
    return prog;
}

using WindowShots = MwTest;

TEST_F(WindowShots, MainWindowWithThreePrograms)
{
    baseData.progList = {running(0, QString()), running(1, QStringLiteral("lager")),
                         running(2, QStringLiteral("kasse"))};
    Mainwins main;
    main.resize(560, 420);
    main.show();
    QCoreApplication::processEvents();
    const QImage img = main.grab().toImage();
    ASSERT_TRUE(img.save(shotPath(QStringLiteral("mainwin.png"))));
    // one red cross per row, and the grey cog of the settings action
    const int crossPixels = countColour(img, qRgb(0xC8, 0x32, 0x32));
    EXPECT_GT(crossPixels, 3 * 20);
    EXPECT_GT(countColour(img, qRgb(0x8A, 0x8A, 0x8A)), 100);
}

TEST_F(WindowShots, LoginWindowWithItsLogo)
{
    profileEntryTyp p;
    p.profilename = QStringLiteral("Standard");
    p.data.host = QStringLiteral("127.0.0.1");
    p.data.user = QStringLiteral("anna");
    p.data.port = 4800;
    baseData.login.profiles = {p};
    baseData.login.host = p.data.host;
    baseData.login.user = p.data.user;
    baseData.login.port = p.data.port;
    baseData.login.password = QStringLiteral("demo");
    baseData.progList = {running(0, QString())};
    Mainwins main;
    baseData.mainwin = &main;
    {
        Login login(baseData.progList.at(0), nullptr);
        login.resize(420, 520);
        login.show();
        QCoreApplication::processEvents();
        const QImage img = login.grab().toImage();
        ASSERT_TRUE(img.save(shotPath(QStringLiteral("login.png"))));
        // the blue disc of the logo below the form, larger than the 64-pixel start
        const QRect logoArea = login.getLogoLabel()->geometry();
        const QImage logo = img.copy(logoArea);
        EXPECT_GT(countColour(logo, qRgb(0x2F, 0x6D, 0xB5)), 64 * 64 / 2);
        // the password is shown hidden
        EXPECT_EQ(login.getPasswdEdit()->displayText(), QString(4, login.getPasswdEdit()->displayText().at(0)));
        EXPECT_NE(login.getPasswdEdit()->displayText(), QStringLiteral("demo"));
    }
    baseData.mainwin = nullptr;
}

// The client's own pages: settings (both tabs), log, profiles and version.
TEST_F(WindowShots, TheClientsOwnPages)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString savedBase = baseData.basePfad;
    baseData.basePfad = work.path();
    QDir().mkpath(work.filePath(QStringLiteral("file")));
    for (const char *name : {"a.pdf", "b.pdf", "c.txt"}) {
        QFile f(work.filePath(QStringLiteral("file/")) + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    profileEntryTyp p;
    p.profilename = QStringLiteral("Standard");
    p.data.host = QStringLiteral("127.0.0.1");
    p.data.user = QStringLiteral("anna");
    p.data.port = 4800;
    profileEntryTyp q = p;
    q.profilename = QStringLiteral("Lager");
    q.data.host = QStringLiteral("lager.example");
    baseData.login.profiles = {p, q};
    baseData.login.sprache = 1;
    baseData.login.startSound = QStringLiteral("r4start Guitar.wav");
    baseData.login.audioVolume = 40;
    {
        Mainwins main;
        auto shoot = [](QWidget *w, const char *name, QSize size) {
            w->resize(size);
            QCoreApplication::processEvents();
            const QImage img = w->grab().toImage();
            EXPECT_TRUE(img.save(shotPath(QLatin1String(name))));
            return img;
        };
        main.showEin();
        const QImage general = shoot(main.getEinRoot(), "page-settings.png", QSize(520, 420));
        // the green check of the save button
        EXPECT_GT(countColour(general, qRgb(0x2E, 0x9A, 0x3A)), 20);
        main.getEinRoot()->findChild<QTabWidget *>()->setCurrentIndex(1);
        const QImage system = shoot(main.getEinRoot(), "page-settings-system.png", QSize(520, 420));
        // the red cross on each of the three delete buttons
        for (const char *name : {"einDelFiles", "einDelIcons", "einDelBilder"}) {
            auto *btn = main.getEinRoot()->findChild<QPushButton *>(QLatin1String(name));
            ASSERT_NE(btn, nullptr) << name;
            const QRect r(btn->mapTo(main.getEinRoot(), QPoint(0, 0)), btn->size());
            EXPECT_GT(countColour(system.copy(r), qRgb(0xC8, 0x32, 0x32)), 0) << name;
        }

        main.showPrt();
        shoot(main.getPrtRoot(), "page-log.png", QSize(700, 400));

        main.showPro();
        main.getProList()->setCurrentRow(1);
        const QImage pro = shoot(main.getProRoot(), "page-profiles.png", QSize(520, 480));
        // the blue heads of the record icons in the list, the green plus of the add button
        EXPECT_GT(countColour(pro, qRgb(0x3C, 0x78, 0xC3)), 2 * 10);
        EXPECT_GT(countColour(pro, qRgb(0x2E, 0x9A, 0x3A)), 20);

        main.showVer();
        const QImage ver = shoot(main.getVerRoot(), "page-version.png", QSize(620, 360));
        // text on the label's base colour
        EXPECT_GT(countColour(ver, main.getVerLabel()->palette().color(QPalette::Base).rgb()), 1000);
    }
    baseData.basePfad = savedBase;
}

} // namespace
