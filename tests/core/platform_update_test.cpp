// platform_update_test.cpp: self-update in a temporary folder with a stand-in
// executable: signature check, replacement with backup, failed moves, installer start,
// and a file swapped after its check.
#include "core/kkplatform.h"
#include "core/localpathguard.h"
#include "core/privatefile.h"
#include "core/updatesignature.h"
#include "logcapture.h"
#include "platform_testlink.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <openssl/evp.h>

#include <functional>
#include <memory>

namespace {

// Modes as the file system keeps them; the User flags, which say what this process
// may do, are left out of every comparison.
using Perm = QFileDevice::Permission;
const QFileDevice::Permissions mode0755 = Perm::ReadOwner | Perm::WriteOwner | Perm::ExeOwner | Perm::ReadGroup
                                          | Perm::ExeGroup | Perm::ReadOther | Perm::ExeOther;
const QFileDevice::Permissions mode0750 =
    Perm::ReadOwner | Perm::WriteOwner | Perm::ExeOwner | Perm::ReadGroup | Perm::ExeGroup;
const QFileDevice::Permissions mode0644 =
    Perm::ReadOwner | Perm::WriteOwner | Perm::ReadGroup | Perm::ReadOther;
const QFileDevice::Permissions mode0600 = Perm::ReadOwner | Perm::WriteOwner;
// an installed program that nobody may write
const QFileDevice::Permissions mode0555 =
    Perm::ReadOwner | Perm::ExeOwner | Perm::ReadGroup | Perm::ExeGroup | Perm::ReadOther | Perm::ExeOther;
const QFileDevice::Permissions userFlags = Perm::ReadUser | Perm::WriteUser | Perm::ExeUser;

// An Ed25519 key pair made for the test.
class KeyPair {
public:
    KeyPair()
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
        EVP_PKEY *k = nullptr;
        if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1)
            EVP_PKEY_keygen(ctx.get(), &k);
        key.reset(k);
    }

    // base64 of the raw public key, as the setting holds it
    QString publicBase64() const
    {
        uchar raw[64];
        size_t len = sizeof(raw);
        if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &len) != 1)
            return QString();
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(raw), int(len)).toBase64());
    }

    QByteArray sign(const QByteArray &data) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        QByteArray sig(128, '\0');
        size_t len = size_t(sig.size());
        if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
            || EVP_DigestSign(ctx.get(), reinterpret_cast<uchar *>(sig.data()), &len,
                              reinterpret_cast<const uchar *>(data.constData()), size_t(data.size()))
                   != 1)
            return QByteArray();
        sig.resize(int(len));
        return sig;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
};

// What a path holds: kind, bytes and mode.
struct FileState {
    bool exists = false;
    bool isDir = false;
    QByteArray bytes;
    QFileDevice::Permissions perms;
    bool operator==(const FileState &o) const
    {
        return exists == o.exists && isDir == o.isDir && bytes == o.bytes && perms == o.perms;
    }
};

FileState stateOf(const QString &path)
{
    FileState s;
    const QFileInfo fi(path);
    s.exists = fi.exists();
    s.isDir = fi.isDir();
    if (s.exists && !s.isDir) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            s.bytes = f.readAll();
    }
    if (s.exists)
        s.perms = QFile::permissions(path) & ~userFlags;
    return s;
}

std::ostream &operator<<(std::ostream &os, const FileState &s)
{
    return os << (s.exists ? (s.isDir ? "dir" : "file") : "none") << " '" << s.bytes.left(40).constData()
              << "' mode " << std::hex << int(s.perms) << std::dec;
}

// The file moves are the platform's seam for the test: a chosen move fails as a full
// disk or a taken path would make it fail. The private folder lies in the test's own
// folder, and the signature check can run a step of the test right after it.
class UpdatePlatform : public KKPlatform {
public:
    using KKPlatform::KKPlatform;
    bool moveUpdateFile(const QString &from, const QString &to, QString *error) override
    {
        moves << from + QStringLiteral(" -> ") + to;
        if (failFrom.contains(from) || (failPrivate && from.startsWith(privateRoot + QLatin1Char('/')))) {
            *error = QStringLiteral("test: no space left");
            return false;
        }
        return KKPlatform::moveUpdateFile(from, to, error);
    }
    UpdateCheck checkUpdateFile(int fd, const QString &file) override
    {
        checked << file;
        const UpdateCheck result = KKPlatform::checkUpdateFile(fd, file);
        if (afterCheck)
            afterCheck();
        return result;
    }
    // empty: the client's own choice
    QString updateFolderRoot() override { return privateRoot.isEmpty() ? KKPlatform::updateFolderRoot() : privateRoot; }

    QStringList moves;
    QStringList failFrom;
    bool failPrivate = false;   // the move of the private copy fails
    QStringList checked;
    std::function<void()> afterCheck;
    QString privateRoot;
};

class Update : public LoggedTest {
protected:
    void setUpLogged() override
    {
        root = tmp.path();
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/bin")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/work/file")));
        exe = root + QStringLiteral("/bin/r4dwo");
        backup = root + QStringLiteral("/bin/r4dwo_old");
        arrived = root + QStringLiteral("/work/file/r4dwo_update");
        writeFile(exe, "#!/bin/sh\n# client 1.0\n", mode0750);

        bd.appPfad = exe;
        bd.login.sprache = 1;
        bd.login.updateKey = keys.publicBase64();
        ASSERT_FALSE(bd.login.updateKey.isEmpty());
        platform = std::make_unique<UpdatePlatform>(&bd);
        privateRoot = root + QStringLiteral("/private");
        platform->privateRoot = privateRoot;
        auto l = std::make_unique<TestLink>();
        link = l.get();
        platform->setLink(std::move(l));
        platform->setProg0(asProg(&prog0));
    }

    void TearDown() override
    {
        platform.reset();
        deliverPosted();
        LoggedTest::TearDown();
    }

    static void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions perms)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        ASSERT_TRUE(QFile::setPermissions(path, perms));
    }

    // An update file that arrived with its signature beside it.
    void arriveSigned(const QByteArray &bytes, QFileDevice::Permissions perms = mode0600)
    {
        writeFile(arrived, bytes, perms);
        writeFile(arrived + QStringLiteral(".sig"), keys.sign(bytes), mode0600);
    }

    void update()
    {
        QString path = arrived;
        EXPECT_TRUE(platform->updateR4(reinterpret_cast<EventFile *>(&path)));
    }

    const TestLink::ShownMsg *onlyMsg() const
    {
        EXPECT_EQ(link->shownMsgs.size(), 1);
        return link->shownMsgs.size() == 1 ? &link->shownMsgs.first() : nullptr;
    }

    KeyPair keys;
    // The one private folder an update left, empty when there is none.
    QString privateFolder() const
    {
        const QStringList d = QDir(privateRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return d.size() == 1 ? privateRoot + QLatin1Char('/') + d.first() : QString();
    }

    QString root, exe, backup, arrived, privateRoot;
    Recorder prog0;
    std::unique_ptr<UpdatePlatform> platform;
    TestLink *link = nullptr;
};

TEST_F(Update, SignedFileReplacesTheExecutableAndKeepsTheOldBeside)
{
    ASSERT_TRUE(QFile::setPermissions(exe, mode0555));
    const FileState old = stateOf(exe);
    const QByteArray v2("#!/bin/sh\n# client 2.0\n");
    arriveSigned(v2);
    update();

    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->prog, asProg(&prog0));
    EXPECT_EQ(m->id, 149);
    EXPECT_EQ(m->kind, 2);
    EXPECT_EQ(m->text, QStringLiteral(" "));
    EXPECT_EQ(stateOf(exe).bytes, v2);
    // the new executable runs with the old one's mode, not the mode it arrived with
    EXPECT_EQ(stateOf(exe).perms, mode0555);
    EXPECT_EQ(stateOf(backup), old);
    EXPECT_FALSE(QFile::exists(arrived));

    // the next update drops that backup and makes its own of version 2
    const QByteArray v3("#!/bin/sh\n# client 3.0\n");
    arriveSigned(v3);
    link->shownMsgs.clear();
    update();
    m = onlyMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, 149);
    EXPECT_EQ(stateOf(exe).bytes, v3);
    EXPECT_EQ(stateOf(backup).bytes, v2);
    EXPECT_EQ(stateOf(backup).perms, old.perms);
}

// How a refused file was prepared.
enum class Fault { NoKey, KeyNotBase64, KeyTooShort, NoSig, OtherContent, FlippedByte, ShortSig, LongSig };

struct RefusalCase {
    const char *name;
    Fault fault;
    UpdateCheck reason;
};

const RefusalCase refusalCases[] = {
    {"noKey", Fault::NoKey, UpdateCheck::NoKey},
    {"keyNotBase64", Fault::KeyNotBase64, UpdateCheck::BadKey},
    {"keyOf31Bytes", Fault::KeyTooShort, UpdateCheck::BadKey},
    {"noSignatureFile", Fault::NoSig, UpdateCheck::NoSignature},
    {"signatureOfOtherContent", Fault::OtherContent, UpdateCheck::Mismatch},
    {"oneFlippedByte", Fault::FlippedByte, UpdateCheck::Mismatch},
    {"signatureOf63Bytes", Fault::ShortSig, UpdateCheck::SignatureSize},
    {"signatureOf65Bytes", Fault::LongSig, UpdateCheck::SignatureSize},
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class Refusal : public Update, public ::testing::WithParamInterface<std::tuple<RefusalCase, int>> {
};

TEST_P(Refusal, NothingIsStartedMovedOrChanged)
{
    const RefusalCase &c = std::get<0>(GetParam());
    link->installer = std::get<1>(GetParam());
    const QByteArray bytes("#!/bin/sh\ntouch \"$0.ran\"\n");
    arriveSigned(bytes, mode0644);
    writeFile(backup, "an earlier backup", mode0600);
    const QString sig = arrived + QStringLiteral(".sig");
    const QByteArray goodSig = stateOf(sig).bytes;
    ASSERT_EQ(goodSig.size(), 64);
    switch (c.fault) {
    case Fault::NoKey: bd.login.updateKey.clear(); break;
    case Fault::KeyNotBase64: bd.login.updateKey = QStringLiteral("kein*base64*text"); break;
    case Fault::KeyTooShort:
        bd.login.updateKey = QString::fromLatin1(
            QByteArray::fromBase64(bd.login.updateKey.toLatin1()).left(31).toBase64());
        break;
    case Fault::NoSig: QFile::remove(sig); break;
    case Fault::OtherContent: writeFile(sig, keys.sign("#!/bin/sh\necho other\n"), mode0600); break;
    case Fault::FlippedByte: {
        QByteArray flipped = bytes;
        flipped[12] = char(flipped[12] ^ 0x01);
        writeFile(arrived, flipped, mode0644);
        break;
    }
    case Fault::ShortSig: writeFile(sig, goodSig.left(63), mode0600); break;
    case Fault::LongSig: writeFile(sig, goodSig + '\0', mode0600); break;
    }
    const FileState exeBefore = stateOf(exe), backupBefore = stateOf(backup), arrivedBefore = stateOf(arrived);

    update();

    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, 275);
    EXPECT_EQ(m->kind, 0);
    EXPECT_TRUE(m->text.contains(arrived)) << m->text.toStdString();
    const QString reason = updateCheckText(c.reason, 1);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(m->text.endsWith(reason)) << m->text.toStdString();
    EXPECT_TRUE(platform->moves.isEmpty());
    EXPECT_EQ(stateOf(exe), exeBefore);
    EXPECT_EQ(stateOf(backup), backupBefore);
    EXPECT_EQ(stateOf(arrived), arrivedBefore);
    EXPECT_FALSE(QFile::exists(arrived + QStringLiteral(".ran")));
}

INSTANTIATE_TEST_SUITE_P(BothModes, Refusal,
                         ::testing::Combine(::testing::ValuesIn(refusalCases), ::testing::Values(0, 3)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) ? "_installer" : "_replacement");
                         });

TEST(UpdateCheckText, EveryFailureHasItsOwnTextInEachLanguage)
{
    const UpdateCheck failures[] = {UpdateCheck::NoKey,         UpdateCheck::BadKey,     UpdateCheck::NoSignature,
                                    UpdateCheck::SignatureSize, UpdateCheck::Unreadable, UpdateCheck::Mismatch};
    for (int sprache : {1, 4, 5}) {
        EXPECT_TRUE(updateCheckText(UpdateCheck::Ok, sprache).isEmpty());
        QStringList seen;
        for (UpdateCheck f : failures) {
            const QString t = updateCheckText(f, sprache);
            EXPECT_FALSE(t.isEmpty());
            EXPECT_FALSE(seen.contains(t)) << t.toStdString();
            seen << t;
        }
    }
    EXPECT_NE(updateCheckText(UpdateCheck::Mismatch, 1), updateCheckText(UpdateCheck::Mismatch, 4));
    EXPECT_NE(updateCheckText(UpdateCheck::Mismatch, 4), updateCheckText(UpdateCheck::Mismatch, 5));
}

TEST_F(Update, EmptyFileWithItsSignatureVerifies)
{
    arriveSigned(QByteArray());
    EXPECT_EQ(checkUpdateSignature(arrived, bd.login.updateKey), UpdateCheck::Ok);
    // the key may stand in the file with blanks around it
    EXPECT_EQ(checkUpdateSignature(arrived, QStringLiteral("  ") + bd.login.updateKey + QStringLiteral(" ")),
              UpdateCheck::Ok);
    writeFile(arrived, "x", mode0600);
    EXPECT_EQ(checkUpdateSignature(arrived, bd.login.updateKey), UpdateCheck::Mismatch);
}

TEST_F(Update, ExecutableThatCannotBeMovedAsideChangesNothing)
{
    // a non-empty directory where the backup goes: removing it fails, for root too
    ASSERT_TRUE(QDir().mkpath(backup));
    writeFile(backup + QStringLiteral("/keep"), "kept", mode0600);
    arriveSigned("#!/bin/sh\n# client 2.0\n");
    const FileState exeBefore = stateOf(exe), arrivedBefore = stateOf(arrived);

    update();

    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, 147);
    EXPECT_EQ(m->kind, 0);
    EXPECT_TRUE(m->text.startsWith(exe + QStringLiteral(" -> ") + backup + QLatin1Char(' ')))
        << m->text.toStdString();
    EXPECT_GT(m->text.size(), (exe + QStringLiteral(" -> ") + backup + QLatin1Char(' ')).size());
    EXPECT_EQ(stateOf(exe), exeBefore);
    EXPECT_EQ(stateOf(arrived), arrivedBefore);
    EXPECT_TRUE(QFileInfo(backup).isDir());
    EXPECT_EQ(stateOf(backup + QStringLiteral("/keep")).bytes, QByteArray("kept"));
}

TEST_F(Update, FailedFinalMovePutsTheOldExecutableBack)
{
    const FileState exeBefore = stateOf(exe);
    arriveSigned("#!/bin/sh\n# client 2.0\n");
    const FileState arrivedBefore = stateOf(arrived);
    platform->failPrivate = true;

    update();

    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, 148);
    EXPECT_EQ(m->kind, 0);
    EXPECT_EQ(m->text, arrived + QStringLiteral(" -> ") + exe + QStringLiteral("\ntest: no space left"));
    EXPECT_EQ(stateOf(exe), exeBefore);
    EXPECT_EQ(stateOf(arrived), arrivedBefore);
    EXPECT_FALSE(QFile::exists(backup));
    ASSERT_EQ(platform->checked.size(), 1);
    const QString copy = platform->checked.first();
    EXPECT_EQ(platform->moves, QStringList({exe + QStringLiteral(" -> ") + backup, copy + QStringLiteral(" -> ") + exe,
                                            backup + QStringLiteral(" -> ") + exe}));
    // the private copy does not stay behind
    EXPECT_TRUE(privateFolder().isEmpty());
}

TEST_F(Update, FailedMoveBackNamesBothPaths)
{
    const FileState exeBefore = stateOf(exe);
    arriveSigned("#!/bin/sh\n# client 2.0\n");
    platform->failPrivate = true;
    platform->failFrom << backup;

    update();

    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, 148);
    const QString lost = backup + QStringLiteral(" -> ") + exe;
    EXPECT_TRUE(m->text.contains(lost)) << m->text.toStdString();
    bool logged = false;
    for (const QString &l : logLines())
        logged = logged || (l.startsWith(QLatin1Char('F')) && l.contains(lost));
    EXPECT_TRUE(logged) << logLines().join(QLatin1Char('\n')).toStdString();
    // the old executable is where the message says
    EXPECT_FALSE(QFile::exists(exe));
    EXPECT_EQ(stateOf(backup).bytes, exeBefore.bytes);
}

TEST_F(Update, SignedInstallerGetsTheExecutablesModeAndIsStarted)
{
    link->installer = 3;
    ASSERT_TRUE(QFile::setPermissions(exe, mode0555));
    const QString marker = root + QStringLiteral("/installer.ran");
    const QByteArray script = "#!/bin/sh\necho \"$#\" > '" + marker.toUtf8() + "'\n";
    arriveSigned(script, mode0600);
    const FileState exeBefore = stateOf(exe);

    update();

    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, 283);
    EXPECT_EQ(m->kind, 2);
    // what runs is the checked copy in a new owner-only folder, not the arrived file
    const QString folder = privateFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(m->text, folder + QStringLiteral("/r4dwo_update"));
    EXPECT_EQ(platform->checked, QStringList{m->text});
    EXPECT_EQ(QFile::permissions(folder) & ~userFlags, Perm::ReadOwner | Perm::WriteOwner | Perm::ExeOwner);
    EXPECT_EQ(stateOf(m->text).perms, mode0555);
    EXPECT_EQ(stateOf(m->text).bytes, script);
    EXPECT_EQ(stateOf(arrived).perms, mode0600);
    EXPECT_EQ(stateOf(exe), exeBefore);
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_TRUE(platform->moves.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return stateOf(marker).bytes == "0\n"; }, 20000));   // started without arguments
}

TEST_F(Update, UnsignedInstallerIsNeverStarted)
{
    link->installer = 3;
    const QString unsignedMarker = root + QStringLiteral("/unsigned.ran");
    // already executable: only the check stands between it and a start
    writeFile(arrived, "#!/bin/sh\ntouch '" + unsignedMarker.toUtf8() + "'\n", mode0755);

    update();

    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, 275);
    EXPECT_EQ(stateOf(arrived).perms, mode0755);

    // a signed installer started afterwards has run to its end; the unsigned one never ran
    link->shownMsgs.clear();
    const QString signedMarker = root + QStringLiteral("/signed.ran");
    arriveSigned("#!/bin/sh\ntouch '" + signedMarker.toUtf8() + "'\n", mode0600);
    update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(signedMarker); }, 20000));
    EXPECT_FALSE(QFile::exists(unsignedMarker));
}

TEST_F(Update, InstallerThatCannotStartIsNotReportedAsStarted)
{
    link->installer = 3;
    // the executable's mode carries no execute bit, so neither does the installer
    ASSERT_TRUE(QFile::setPermissions(exe, mode0644));
    arriveSigned("#!/bin/sh\nexit 0\n", mode0600);

    update();

    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, 0);
    ASSERT_EQ(platform->checked.size(), 1);
    EXPECT_TRUE(m->text.startsWith(platform->checked.first() + QStringLiteral(": "))) << m->text.toStdString();
    EXPECT_EQ(stateOf(arrived).perms, mode0600);
    EXPECT_TRUE(privateFolder().isEmpty());
}

// The update clears away the folders of earlier updates, and only those: a folder or
// link of another name or owner in its root stays, and nothing is removed through a link.
TEST_F(Update, OnlyFoldersOfTheClientsOwnPatternAreCleared)
{
    link->installer = 3;
    const QString elsewhere = root + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/update-Qq11Ww")));
    writeFile(elsewhere + QStringLiteral("/update-Qq11Ww/plan.txt"), "the user's plan", mode0644);
    ASSERT_TRUE(QDir().mkpath(privateRoot));
    // an earlier update's folder, with what its installer left in it
    ASSERT_TRUE(QDir().mkpath(privateRoot + QStringLiteral("/update-Ab12Cd/lib")));
    writeFile(privateRoot + QStringLiteral("/update-Ab12Cd/r4dwo_update"), "old installer", mode0600);
    writeFile(privateRoot + QStringLiteral("/update-Ab12Cd/lib/data"), "old data", mode0600);
    // and, inside it, a link to the user's folder: removed as a link, not followed
    ASSERT_TRUE(QFile::link(elsewhere, privateRoot + QStringLiteral("/update-Ab12Cd/lib/way-out")));
    const QStringList kept{QStringLiteral("update-keep"), QStringLiteral("update-Ab12C"), QStringLiteral("update-Ab12Cde"),
                           QStringLiteral("update-Ab_2Cd"), QStringLiteral("notes")};
    for (const QString &k : kept) {
        ASSERT_TRUE(QDir().mkpath(privateRoot + QLatin1Char('/') + k));
        writeFile(privateRoot + QLatin1Char('/') + k + QStringLiteral("/plan.txt"), "the user's plan", mode0644);
    }
    // a link of the pattern stays a link and its folder stays whole
    ASSERT_TRUE(QFile::link(elsewhere, privateRoot + QStringLiteral("/update-Zz99Yy")));
    arriveSigned("#!/bin/sh\nexit 0\n", mode0600);

    update();

    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, 283);
    EXPECT_FALSE(QFileInfo::exists(privateRoot + QStringLiteral("/update-Ab12Cd")));
    for (const QString &k : kept)
        EXPECT_EQ(stateOf(privateRoot + QLatin1Char('/') + k + QStringLiteral("/plan.txt")).bytes,
                  QByteArray("the user's plan"))
            << k.toStdString();
    EXPECT_TRUE(QFileInfo(privateRoot + QStringLiteral("/update-Zz99Yy")).isSymLink());
    EXPECT_EQ(stateOf(elsewhere + QStringLiteral("/update-Qq11Ww/plan.txt")).bytes, QByteArray("the user's plan"));
    // beside them the new folder, the one the installer runs from
    const QString started = m->text;
    EXPECT_TRUE(started.startsWith(privateRoot + QStringLiteral("/update-"))) << started.toStdString();
    EXPECT_EQ(QDir(privateRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), kept.size() + 2);
}

// The server writes the arrived path: a file it puts there after the check (the
// attack took 10-30 ms) must never run nor take the executable's place.
class Swap : public Update, public ::testing::WithParamInterface<int> {
};

TEST_P(Swap, FileSwappedAfterItsCheckNeverRuns)
{
    link->installer = GetParam();
    const QString signedMarker = root + QStringLiteral("/signed.ran");
    const QString swappedMarker = root + QStringLiteral("/swapped.ran");
    const QByteArray good = "#!/bin/sh\ntouch '" + signedMarker.toUtf8() + "'\n";
    const QByteArray evil = "#!/bin/sh\ntouch '" + swappedMarker.toUtf8() + "'\n";
    arriveSigned(good, mode0600);
    platform->afterCheck = [&] {
        ASSERT_TRUE(QFile::remove(arrived));
        writeFile(arrived, evil, mode0755);
    };

    update();

    ASSERT_EQ(platform->checked.size(), 1);
    EXPECT_NE(platform->checked.first(), arrived);
    EXPECT_TRUE(platform->checked.first().startsWith(privateRoot + QLatin1Char('/')));
    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    if (GetParam() != 0) {
        EXPECT_EQ(m->id, 283);
        // the signed installer ran to its end; the swapped file never ran
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(signedMarker); }, 20000));
    } else {
        EXPECT_EQ(m->id, 149);
        EXPECT_EQ(stateOf(exe).bytes, good);
        ASSERT_TRUE(QProcess::execute(exe, {}) == 0);
        EXPECT_TRUE(QFile::exists(signedMarker));
    }
    EXPECT_FALSE(QFile::exists(swappedMarker));
}

INSTANTIATE_TEST_SUITE_P(BothModes, Swap, ::testing::Values(0, 3),
                         [](const auto &info) { return std::string(info.param ? "installer" : "replacement"); });

// The cache folder outside the hidden part of home (XDG_CACHE_HOME elsewhere): the
// update's private folder is where the client's own choice puts it, and whoever can
// write there replaces the checked copy by its name right after the check.
class CacheElsewhere : public Update, public ::testing::WithParamInterface<int> {
protected:
    void setUpLogged() override
    {
        Update::setUpLogged();
        savedCache = qgetenv("XDG_CACHE_HOME");
        hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        cacheHome = root + QStringLiteral("/shared/cache");
        ASSERT_TRUE(QDir().mkpath(cacheHome));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
        platform->privateRoot.clear();
        privateRoot = updateCacheFolder();
    }
    void TearDown() override
    {
        if (hadCache)
            qputenv("XDG_CACHE_HOME", savedCache);
        else
            qunsetenv("XDG_CACHE_HOME");
        Update::TearDown();
    }

    QString cacheHome;
    QByteArray savedCache;
    bool hadCache = false;
};

TEST_P(CacheElsewhere, CopyReplacedByNameAfterItsCheckNeverRuns)
{
    link->installer = GetParam();
    ASSERT_TRUE(privateRoot.startsWith(cacheHome + QLatin1Char('/'))) << privateRoot.toStdString();
    ASSERT_FALSE(privateRoot.startsWith(QDir::homePath() + QLatin1Char('/')));
    const QString signedMarker = root + QStringLiteral("/signed.ran");
    const QString swappedMarker = root + QStringLiteral("/swapped.ran");
    const QByteArray good = "#!/bin/sh\ntouch '" + signedMarker.toUtf8() + "'\n";
    const QByteArray evil = "#!/bin/sh\ntouch '" + swappedMarker.toUtf8() + "'\n";
    arriveSigned(good, mode0600);
    QString replaced;
    platform->afterCheck = [&] {
        // the copy that was just checked, by its name
        replaced = platform->checked.value(0);
        ASSERT_TRUE(QFile::remove(replaced));
        writeFile(replaced, evil, mode0755);
    };

    update();

    ASSERT_TRUE(replaced.startsWith(privateRoot + QLatin1Char('/'))) << replaced.toStdString();
    const TestLink::ShownMsg *m = onlyMsg();
    ASSERT_NE(m, nullptr);
    if (GetParam() != 0) {
        // the installer that runs is the checked file: the signed one, to its end
        EXPECT_EQ(m->id, 283);
        EXPECT_EQ(m->text, replaced);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(signedMarker); }, 20000));
    } else {
        // what the rename put in place is not what was checked: the old executable is back
        EXPECT_EQ(m->id, 148);
        EXPECT_TRUE(m->text.contains(QStringLiteral("not the file that was checked"))) << m->text.toStdString();
        EXPECT_EQ(stateOf(exe).bytes, QByteArray("#!/bin/sh\n# client 1.0\n"));
        EXPECT_EQ(QProcess::execute(exe, {}), 0);
        EXPECT_FALSE(QFile::exists(backup));
    }
    EXPECT_FALSE(QFile::exists(swappedMarker));
}

INSTANTIATE_TEST_SUITE_P(BothModes, CacheElsewhere, ::testing::Values(0, 3),
                         [](const auto &info) { return std::string(info.param ? "installer" : "replacement"); });

TEST_F(CacheElsewhere, ServerPathsIntoTheUpdateFolderAreRefused)
{
    // a private folder of an update that runs, as the server would see it in a listing
    link->installer = 3;
    arriveSigned("#!/bin/sh\nexit 0\n", mode0600);
    update();
    const QString folder = privateFolder();
    ASSERT_FALSE(folder.isEmpty());
    // and a way in by a link of the user's own
    ASSERT_TRUE(QFile::link(folder, cacheHome + QStringLiteral("/way-in")));
    const LocalPathGuard guard(LocalPathGuard::placesOf(&bd));
    for (const QString &p : {folder + QStringLiteral("/r4dwo_update"), folder + QStringLiteral("/new"), folder,
                             privateRoot, privateRoot + QStringLiteral("/update-AAAAAA/x"),
                             cacheHome + QStringLiteral("/way-in/r4dwo_update"),
                             cacheHome + QStringLiteral("/way-in/../") + QFileInfo(folder).fileName()}) {
        const LocalPathGuard::Verdict v = guard.check(p);
        EXPECT_FALSE(v.allowed) << p.toStdString();
        EXPECT_EQ(v.reason, QStringLiteral("refused: the client's update folder")) << p.toStdString();
    }
    // beside it the shared folder is the user's as before
    EXPECT_TRUE(guard.check(cacheHome + QStringLiteral("/other.txt")).allowed);
}

} // namespace
