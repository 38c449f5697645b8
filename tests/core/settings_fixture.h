// settings_fixture.h: the fixture of the settings and password tests: a platform
// object with an in-memory keyring over r4dwo.ini in the test's work directory.
#ifndef SETTINGS_FIXTURE_H
#define SETTINGS_FIXTURE_H

#include "core/conv.h"
#include "core/kkplatform.h"
#include "logcapture.h"
#include "platform_testlink.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include <memory>

// Keeps the native messages instead of showing them.
class QuietPlatform : public KKPlatform {
public:
    using KKPlatform::KKPlatform;
    void doShowNativeMsg(const QString &title, const QString &text) override { shown << title + QLatin1Char('|') + text; }
    QStringList shown;
};

// A password as older clients wrote it into the file.
inline QString scrambled(const QString &plain)
{
    int err = 0;
    QString t = plain;
    return Conv::pwcrypt(&t, true, err);
}

class SettingsFixture : public LoggedTest {
protected:
    void setUpLogged() override { makePlatform(); }

    void TearDown() override
    {
        delete platform;
        delete bd.settings;
        bd.settings = nullptr;
        Conv::setPwcryptKey(Conv::defaultPwcryptKey());
        LogCapture::TearDown();
    }

    void makePlatform()
    {
        platform = new QuietPlatform(&bd);
        auto s = std::make_unique<MemoryPasswordStore>();
        store = s.get();
        platform->setPasswordStore(std::move(s));
    }

    QString iniPath() const { return workDir + QStringLiteral("/r4dwo.ini"); }

    void writeIni(const QByteArray &text)
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QByteArray readIni() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QuietPlatform *platform = nullptr;
    MemoryPasswordStore *store = nullptr;   // owned by the platform
};

#endif // SETTINGS_FIXTURE_H
