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
#include <QTest>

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

} // namespace
