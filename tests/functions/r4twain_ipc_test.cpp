// r4twain_ipc_test.cpp: the scanner link over the real local socket, with the fake
// scanner program on the other end: framing, the three messages, bad lengths.
#include "scannerfixture.h"

#include <QFileInfo>
#include <QtEndian>

namespace {

// Sends hand-made messages to the panel and looks at the results: names in the box, lines in the
// log, and the link's list of connections. Messages on one connection are handled in order, so
// many tests append an information message and wait for its line; whatever came before it has then
// been handled. The log begins with the line "Log:", so waiting for two lines means waiting for
// one logged message. Tables supply the lists, the log texts and the bad lengths, and single tests
// cover split messages and the socket's life.
QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("Scanner %1").arg(i);
    return out;
}

// One list message and the number of box entries it must give. expected differs from names when
// the list is cut off or extra adds an entry.
struct ListCase {
    const char *name;
    int names;
    bool emptySlot;
    QByteArray extra;   // bytes after the slots, inside the body
    int expected;
};

// 64 slots fill the 4096 bytes, so a slot has 64. In the last case one full slot is followed by
// the four bytes "Kurz", which end with the body and still count as a name: 2 entries.
const ListCase listCases[] = {
    {"threeAndEmptySlot", 3, true, QByteArray(), 3},
    {"sixtyFourWithoutEmptySlot", 64, false, QByteArray(), 64},
    // a 65th slot lies past the 4096 bytes read for a list
    {"sixtyFiveStopsAtSixtyFour", 65, false, QByteArray(), 64},
    {"onlyEmptySlot", 0, true, QByteArray(), 0},
    {"namesAfterTheEmptySlotAreIgnored", 2, true, QByteArray("Spaet\0", 6), 2},
    {"lastNameWithoutNul", 1, false, QByteArray("Kurz", 4), 2},
};

class ScannerListTest : public ScannerTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ScannerListTest, FillsTheBox)
{
    const ListCase &c = GetParam();
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    QByteArray msg = FakeScanner::scannerList(names(c.names), c.emptySlot);
    if (!c.extra.isEmpty()) {
        msg.append(c.extra);
        // The header is 8 bytes with the body length at offset 4. It must grow with extra, or the
        // link would take the added bytes for the next header. One slot plus "Kurz" gives 64 + 4 =
        // 68.
        qToLittleEndian<qint32>(msg.size() - 8, reinterpret_cast<uchar *>(msg.data()) + 4);
    }
    // an information after the list shows when the list has been handled
    ASSERT_TRUE(fake->send(msg + FakeScanner::info(0, "ok")));
    ASSERT_TRUE(waitLogLines(2));
    QCoreApplication::processEvents();   // the posted names
    ASSERT_EQ(box()->count(), c.expected);
    // Only the generated names follow the pattern: with 65 names 64 are compared, and with "Kurz"
    // just the first of two.
    for (int i = 0; i < qMin(c.expected, c.names); ++i)
        EXPECT_EQ(box()->itemText(i), QStringLiteral("Scanner %1").arg(i));
    if (QByteArray(c.name) == "lastNameWithoutNul") {
        EXPECT_EQ(box()->itemText(1), QStringLiteral("Kurz"));
    }
    // A list without names leaves the box empty; the placeholder does not return.
    EXPECT_EQ(box()->findText(QStringLiteral("Keine Scanner vorhanden.")), -1);
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Link, ScannerListTest, ::testing::ValuesIn(listCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ScannerTest, ANewListReplacesTheOld)
{
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    ASSERT_TRUE(fake->send(FakeScanner::scannerList(names(5), true)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box()->count() == 5; }, 30000));
    ASSERT_TRUE(fake->send(FakeScanner::scannerList({QStringLiteral("Neu")}, true) + FakeScanner::info(0, "x")));
    ASSERT_TRUE(waitLogLines(2));
    QCoreApplication::processEvents();
    // Five names and then one: appending would give 6 entries.
    ASSERT_EQ(box()->count(), 1);
    EXPECT_EQ(box()->itemText(0), QStringLiteral("Neu"));
}

struct LogCase {
    const char *name;
    QByteArray message;
    QString line;
};

// Adds no terminator, so the text can run up to the end of the body or contain a NUL of its own.
QByteArray rawInfo(qint32 code, const QByteArray &bodyText)
{
    QByteArray body(4, '\0');
    qToLittleEndian<qint32>(code, reinterpret_cast<uchar *>(body.data()));
    return FakeScanner::message(4, body + bodyText);
}

// A code of zero or below gives "Info:", a positive one "Fehler[code]:". The single byte 9 is
// filled up with zeros and read as 9. Of 5000 characters 4084 remain; with the 4 code bytes and
// the 8 header bytes that makes 4096. "\xdf" and "e" are separate literals because the e would
// otherwise be read as another hex digit.
const LogCase logCases[] = {
    {"infoCodeZero", FakeScanner::info(0, "Scan fertig"), QStringLiteral("Info:Scan fertig")},
    {"infoNegativeCode", FakeScanner::info(-5, "warm"), QStringLiteral("Info:warm")},
    {"errorThree", FakeScanner::info(3, "Papierstau"), QStringLiteral("Fehler[3]:Papierstau")},
    {"latin1Text", FakeScanner::info(0, "Gr\xf6\xdf" "e"), QStringLiteral("Info:Gr\u00f6\u00dfe")},
    {"textEndsAtBodyEnd", rawInfo(7, "ohne Ende"), QStringLiteral("Fehler[7]:ohne Ende")},
    {"textEndsAtFirstNul", rawInfo(0, QByteArray("vorn\0hinten", 11)), QStringLiteral("Info:vorn")},
    {"bodyWithoutText", rawInfo(2, QByteArray()), QStringLiteral("Fehler[2]:")},
    // shorter than its code: the missing bytes count as zero
    {"bodyShorterThanCode", FakeScanner::message(4, QByteArray(1, '\x09')), QStringLiteral("Fehler[9]:")},
    {"version", FakeScanner::version(2, 1, 7), QStringLiteral("Info:Client benutzt Version: 2.1.7")},
    {"versionLongerBodyIsCut", FakeScanner::message(1, FakeScanner::version(4, 0, 1).mid(8) + QByteArray(20, 'x')),
     QStringLiteral("Info:Client benutzt Version: 4.0.1")},
    {"infoLongerThanItsMaximum", rawInfo(0, QByteArray(5000, 'a')),
     QStringLiteral("Info:") + QString(4084, QLatin1Char('a'))},
};

class ScannerLogTest : public ScannerTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ScannerLogTest, AppendsTheLine)
{
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    ASSERT_TRUE(fake->send(GetParam().message));
    ASSERT_TRUE(waitLogLines(2));
    EXPECT_EQ(panel->getLogLines(), (QStringList{QStringLiteral("Log:"), GetParam().line}));
    // The label shows the same lines joined by line breaks.
    EXPECT_EQ(panel->findChild<QLabel *>()->text(), QStringLiteral("Log:\n") + GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Link, ScannerLogTest, ::testing::ValuesIn(logCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ScannerTest, TwoMessagesInOneWriteAreBothHandled)
{
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    ASSERT_TRUE(fake->send(FakeScanner::info(0, "eins") + FakeScanner::info(4, "zwei")));
    ASSERT_TRUE(waitLogLines(3));
    EXPECT_EQ(panel->getLogLines(),
              (QStringList{QStringLiteral("Log:"), QStringLiteral("Info:eins"), QStringLiteral("Fehler[4]:zwei")}));
}

TEST_F(ScannerTest, BodyInTwoPartsIsHandledAfterTheSecond)
{
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    DebugLines debug;
    const QByteArray msg = FakeScanner::info(0, "geteilt");
    // 11 bytes are the whole header and 3 bytes of the body, so the link knows the length but has
    // to wait.
    ASSERT_TRUE(fake->send(msg.left(11)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debug.count(QStringLiteral("Zu wenig Bytes vorhanden")) == 1; }, 30000));
    EXPECT_EQ(panel->getLogLines().size(), 1);
    ASSERT_TRUE(fake->send(msg.mid(11)));
    ASSERT_TRUE(waitLogLines(2));
    EXPECT_EQ(panel->getLogLines().last(), QStringLiteral("Info:geteilt"));
    // Still one: the second part completes the body, so the notice must not appear again.
    EXPECT_EQ(debug.count(QStringLiteral("Zu wenig Bytes vorhanden, warte auf mehr Daten!")), 1);
}

TEST_F(ScannerTest, HeaderInTwoPartsWaitsForAllEightBytes)
{
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    DebugLines debug;
    const QByteArray msg = FakeScanner::info(3, "spaet");
    // Five of the eight header bytes.
    ASSERT_TRUE(fake->send(msg.left(5)));
    QLocalSocket *accepted = panel->getLink().connectionList().value(0);
    ASSERT_TRUE(accepted);
    // the link has seen the five bytes and left them unread
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted->bytesAvailable() == 5; }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(accepted->bytesAvailable(), 5);
    // The link keeps a header it has read in this property. It must stay empty, since a partial
    // header is left in the socket, and the notice about missing bytes belongs to bodies only.
    EXPECT_TRUE(accepted->property("Header_t").toByteArray().isEmpty());
    EXPECT_EQ(debug.count(QStringLiteral("Zu wenig Bytes")), 0);
    ASSERT_TRUE(fake->send(msg.mid(5)));
    ASSERT_TRUE(waitLogLines(2));
    EXPECT_EQ(panel->getLogLines().last(), QStringLiteral("Fehler[3]:spaet"));
}

TEST_F(ScannerTest, UnknownCommandIsDroppedAndTheNextHandled)
{
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    // The body of an unknown command has to be skipped too. Otherwise its 40 bytes would be read
    // as headers and the last message would be lost. The second message shows the same for an
    // empty body.
    ASSERT_TRUE(fake->send(FakeScanner::message(9, QByteArray(40, '\x04')) + FakeScanner::message(3, QByteArray()) +
                           FakeScanner::info(0, "danach")));
    ASSERT_TRUE(waitLogLines(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->getLogLines(), (QStringList{QStringLiteral("Log:"), QStringLiteral("Info:danach")}));
    EXPECT_EQ(box()->count(), 1);
}

struct BadLengthCase {
    const char *name;
    qint32 length;
};

// The limit is 65536 bytes, so 65537 is the smallest length refused; LargestAllowedBodyIsRead
// covers the limit itself.
const BadLengthCase badLengthCases[] = {
    {"negative", -1},
    {"veryNegative", INT32_MIN},
    {"hundredMegabytes", 100 * 1024 * 1024},
    {"oneOverTheLimit", 64 * 1024 + 1},
};

class ScannerBadLengthTest : public ScannerTest, public ::testing::WithParamInterface<BadLengthCase> {};

TEST_P(ScannerBadLengthTest, ClosesThatConnectionOnly)
{
    auto good = connectFake();
    ASSERT_TRUE(good);
    auto bad = connectFake();
    ASSERT_TRUE(bad);
    ASSERT_EQ(panel->getLink().connectionList().size(), 2);
    // Just 16 bytes follow the header, so the link must decide by the length alone and not wait
    // for the announced body.
    ASSERT_TRUE(bad->send(FakeScanner::header(4, GetParam().length) + QByteArray(16, 'z')));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bad->socket.state() == QLocalSocket::UnconnectedState; }, 30000));
    EXPECT_EQ(panel->getLink().connectionList().size(), 1);
    ASSERT_TRUE(good->send(FakeScanner::info(0, "weiter")));
    ASSERT_TRUE(waitLogLines(2));
    EXPECT_EQ(panel->getLogLines().last(), QStringLiteral("Info:weiter"));
}

INSTANTIATE_TEST_SUITE_P(Link, ScannerBadLengthTest, ::testing::ValuesIn(badLengthCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ScannerTest, LargestAllowedBodyIsRead)
{
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    // Command 2 is a list, and its first slot is empty, so the box ends up with no entries. The
    // information arrives only if the link also discards the part of the body past the 4096 bytes
    // it reads for a list.
    ASSERT_TRUE(fake->send(FakeScanner::message(2, QByteArray(64 * 1024, '\0')) + FakeScanner::info(0, "frei")));
    ASSERT_TRUE(waitLogLines(2));
    EXPECT_EQ(panel->getLogLines().last(), QStringLiteral("Info:frei"));
    EXPECT_EQ(box()->count(), 0);
    EXPECT_EQ(panel->getLink().connectionList().size(), 1);
}

TEST_F(ScannerTest, SocketIsTheUsersOnly)
{
    const QFileInfo info(panel->getLink().fullServerName());
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.absolutePath(), QDir(tmp.path()).absolutePath());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    // Only the bits of group and others are compared; the owner's are left open.
    EXPECT_EQ(info.permissions() & others, QFile::Permissions());
}

TEST_F(ScannerTest, StaleSocketOfAnEarlierRunIsReplaced)
{
    // Taken before the reset, because the path comes from the link that goes with the panel.
    const QString path = panel->getLink().fullServerName();
    panel.reset();
    QFile stale(path);
    // A plain file in the socket's place is enough to occupy the name, so listening succeeds only
    // if the new link removes it first.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));   // left behind by a crashed client
    stale.close();
    panel = std::make_unique<R4Scanner>(nullptr);
    ASSERT_TRUE(panel->getLink().isListening());
    auto fake = connectFake();
    ASSERT_TRUE(fake);
}

TEST_F(ScannerTest, DestructionClosesTheConnections)
{
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    const QString path = panel->getLink().fullServerName();
    panel.reset();
    // The other end has to notice the closing, and the socket file must be gone as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->socket.state() == QLocalSocket::UnconnectedState; }, 30000));
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
