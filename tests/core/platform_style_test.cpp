// platform_style_test.cpp: style sheets and palettes of the platform object, the
// built-in sheets, and the macOS class's own choices (sheet, URLs, share utilities).
#include "core/kkapple.h"
#include "core/kkdesktopplatform.h"
#include "core/kkplatform.h"
#include "core/kkshareutils.h"
#include "logcapture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class PlatformStyle : public LoggedTest {
protected:
    void setUpLogged() override
    {
        savedPalette = QApplication::palette();
        savedSheet = qApp->styleSheet();
    }

    void TearDown() override
    {
        QApplication::setPalette(savedPalette);
        qApp->setStyleSheet(savedSheet);
        LogCapture::TearDown();
    }

    static void setLight(const QColor &c)
    {
        QPalette p = QApplication::palette();
        p.setColor(QPalette::Active, QPalette::Light, c);
        QApplication::setPalette(p);
    }

    static QString resource(const QString &name)
    {
        QFile f(QStringLiteral(":/qss/") + name + QStringLiteral(".qss"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QPalette savedPalette;
    QString savedSheet;
};

TEST_F(PlatformStyle, BuiltInSheetsExist)
{
    for (const char *name : {"default", "default-dark", "ios", "android", "android-dark"})
        EXPECT_FALSE(resource(QString::fromLatin1(name)).isEmpty()) << name;
    EXPECT_TRUE(resource(QStringLiteral("default")).contains(QStringLiteral("KKScrollBar")));
    EXPECT_TRUE(resource(QStringLiteral("default")).contains(QStringLiteral("InteractivePopup")));
    EXPECT_TRUE(resource(QStringLiteral("ios")).contains(QStringLiteral("UnterlinedEdit")));
}

struct LuminanceCase {
    const char *name;
    QRgb light;
    bool dark;
    const char *sheet;
};

const LuminanceCase luminanceCases[] = {
    // v = 1 - 128/255 = 0.498: still light
    {"grey128IsLight", qRgb(128, 128, 128), false, "default"},
    {"grey127IsDark", qRgb(127, 127, 127), true, "default-dark"},
    {"whiteIsLight", qRgb(255, 255, 255), false, "default"},
    {"blackIsDark", qRgb(0, 0, 0), true, "default-dark"},
    // green weighs most: 0.587 * 255 alone leaves v = 0.413
    {"pureGreenIsLight", qRgb(0, 255, 0), false, "default"},
    {"pureBlueIsDark", qRgb(0, 0, 255), true, "default-dark"},
};

class Luminance : public PlatformStyle, public ::testing::WithParamInterface<LuminanceCase> {};

TEST_P(Luminance, ChoosesTheSheet)
{
    basedataTyp data;
    data.darkMode = !GetParam().dark;
    KKDesktopPlatform p(&data);
    setLight(QColor(GetParam().light));
    p.paletteChanged();
    EXPECT_EQ(data.darkMode, GetParam().dark);
    EXPECT_EQ(p.getStyleSheetName(), QString::fromLatin1(GetParam().sheet));
    EXPECT_EQ(qApp->styleSheet(), resource(QString::fromLatin1(GetParam().sheet)));
    EXPECT_EQ(p.get_theme(), GetParam().dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

INSTANTIATE_TEST_SUITE_P(Platform, Luminance, ::testing::ValuesIn(luminanceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PlatformStyle, SameNameLoadsNothingEvenAfterAnOutsideChange)
{
    KKPlatform p(&bd);
    p.loadStyleSheet(QStringLiteral("Default"));
    EXPECT_EQ(qApp->styleSheet(), resource(QStringLiteral("default")));
    qApp->setStyleSheet(QStringLiteral("QWidget { color: red; }"));
    p.loadStyleSheet(QStringLiteral("Default"));
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QWidget { color: red; }"));
    p.loadStyleSheet(QString());
    EXPECT_EQ(p.getStyleSheetName(), QStringLiteral("Default"));
}

TEST_F(PlatformStyle, MissingSheetIsLoggedAndTheOldOneStays)
{
    KKPlatform p(&bd);
    p.loadStyleSheet(QStringLiteral("default"));
    p.loadStyleSheet(QStringLiteral("gibtsnicht"));
    EXPECT_EQ(p.getStyleSheetName(), QStringLiteral("default"));
    EXPECT_EQ(qApp->styleSheet(), resource(QStringLiteral("default")));
    bool logged = false;
    for (const QString &l : logLines())
        logged = logged || (l.startsWith(QLatin1Char('F')) && l.endsWith(QStringLiteral("StyleSheet: gibtsnicht does not exist")));
    EXPECT_TRUE(logged);
}

TEST_F(PlatformStyle, SystemPaletteIsTheSavedOneUnlessDark)
{
    class DarkPlatform : public KKPlatform {
    public:
        using KKPlatform::KKPlatform;
        bool isDarkModeEnabled() override { return true; }
    };
    bd.palette = QPalette(QColor(200, 200, 200));
    KKPlatform light(&bd);
    EXPECT_EQ(light.getSystemPalette(), bd.palette);

    DarkPlatform dark(&bd);
    const QPalette p = dark.getSystemPalette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(p.color(g, QPalette::Base), QColor(35, 35, 35));
        EXPECT_EQ(p.color(g, QPalette::Window), QColor(53, 53, 53));
        EXPECT_EQ(p.color(g, QPalette::Light), QColor(53, 53, 53));
        EXPECT_EQ(p.color(g, QPalette::Text), QColor(202, 202, 202));
        EXPECT_EQ(p.color(g, QPalette::Highlight), QColor(42, 130, 218));
        EXPECT_EQ(p.color(g, QPalette::HighlightedText), QColor(Qt::black));
        EXPECT_EQ(p.color(g, QPalette::Midlight), QColor(53, 53, 53).darker(25));
    }
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Mid), bd.palette.color(QPalette::Active, QPalette::Dark).darker(50));
}

TEST_F(PlatformStyle, AppleLoadsIosWhateverIsAsked)
{
    QTemporaryDir store;
    ASSERT_TRUE(store.isValid());
    KKApple apple(&bd, store.path());
    apple.paletteChanged();
    EXPECT_EQ(apple.getStyleSheetName(), QStringLiteral("ios"));
    EXPECT_EQ(qApp->styleSheet(), resource(QStringLiteral("ios")));
    EXPECT_TRUE(apple.supports64Bit());
    EXPECT_EQ(apple.getExtStoragePath(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/r4dwo"));
}

QStringList debugLines;

void collectDebug(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    debugLines << msg;
}

// Stands for the desktop's default applications: QDesktopServices hands it every
// address of the schemes it is registered for.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    explicit DesktopOpener(const QStringList &schemes) : schemes(schemes)
    {
        for (const QString &s : schemes)
            QDesktopServices::setUrlHandler(s, this, "open");
    }
    ~DesktopOpener() override
    {
        for (const QString &s : schemes)
            QDesktopServices::unsetUrlHandler(s);
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }

private:
    QStringList schemes;
};

// A desktop that takes no file: its handler names no slot, so opening fails.
class RefusingDesktop {
public:
    RefusingDesktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), &target, "noSuchSlot"); }
    ~RefusingDesktop() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

private:
    QObject target;
};

TEST_F(PlatformStyle, AppleShowsFilesWithTheDesktopsDefaultApplication)
{
    // shown files once ended in the share utilities' report alone: nothing opened
    QTemporaryDir store;
    ASSERT_TRUE(store.isValid());
    const QString file = store.filePath(QStringLiteral("Rechnung 7.pdf"));
    KKApple apple(&bd, store.path());
    apple.init();
    DesktopOpener desktop({QStringLiteral("file"), QStringLiteral("https")});
    EXPECT_TRUE(apple.openURL(QUrl::fromLocalFile(file)));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.first(), QUrl::fromLocalFile(file));
    // an address is no file: the desktop's handler of its scheme takes it as it is
    const QUrl web(QStringLiteral("https://example.org/r4dwo/setup.exe"));
    EXPECT_TRUE(apple.openURL(web));
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened.last(), web);
}

TEST_F(PlatformStyle, TheShareUtilitiesAnswerWhetherTheFileWasOpened)
{
    KKShareUtils share(nullptr);
    const QString file = QStringLiteral("/tmp/r4dwo-notiz.txt");
    {
        DesktopOpener desktop({QStringLiteral("file")});
        EXPECT_TRUE(share.viewFile(file, QStringLiteral("notiz.txt"), 0, false));
        EXPECT_TRUE(share.editFile(file, QStringLiteral("notiz.txt"), 0, false));
        // no path: nothing is asked of the desktop
        EXPECT_FALSE(share.viewFile(QString(), QString(), 0, false));
        EXPECT_EQ(desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)}));
    }
    RefusingDesktop refusing;
    EXPECT_FALSE(share.viewFile(file, QStringLiteral("notiz.txt"), 0, false));
    EXPECT_FALSE(share.editFile(file, QStringLiteral("notiz.txt"), 0, false));
    int failures = 0;
    for (const QString &m : messages())
        if (m.contains(QStringLiteral("nicht geoeffnet: ") + file))
            ++failures;
    EXPECT_EQ(failures, 2);
}

TEST_F(PlatformStyle, AppleHandsCallsAndPhotosToTheShareUtilities)
{
    QTemporaryDir store;
    ASSERT_TRUE(store.isValid());
    KKApple apple(&bd, store.path());
    apple.init();
    debugLines.clear();
    qInstallMessageHandler(collectDebug);
    EXPECT_EQ(apple.makePhoneCall(QStringLiteral("0301234"), apple.callWhatsapp), -1);
    EXPECT_FALSE(apple.takePhoto(nullptr, nullptr));
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(debugLines, (QStringList{QStringLiteral("0301234 - WHATSAPP - 0"), QStringLiteral(" - 0")}));
}

TEST_F(PlatformStyle, ShareUtilitiesAreInvokableByName)
{
    KKShareUtils share(nullptr);
    bool result = false;
    debugLines.clear();
    qInstallMessageHandler(collectDebug);
    EXPECT_TRUE(QMetaObject::invokeMethod(&share, "checkMimeTypeView", Q_RETURN_ARG(bool, result),
                                          Q_ARG(QString, QStringLiteral("application/pdf"))));
    EXPECT_TRUE(QMetaObject::invokeMethod(&share, "sendFile", Q_RETURN_ARG(bool, result), Q_ARG(QString, QStringLiteral("/f")),
                                          Q_ARG(QString, QStringLiteral("T")), Q_ARG(int, 7), Q_ARG(bool, true)));
    qInstallMessageHandler(nullptr);
    EXPECT_FALSE(result);
    EXPECT_EQ(debugLines, (QStringList{QStringLiteral("check view for application/pdf"),
                                       QStringLiteral("/f - TrequestId 7 - altImpl? true")}));
    share.setWaitForResult(true);
    EXPECT_TRUE(share.getWaitForResult());
}

} // namespace

#include "platform_style_test.moc"
