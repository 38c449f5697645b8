// server_requests_test.cpp: the server's requests of group b and the login settings of
// group i against the scripted server: hardware record, window sizes, server messages
// and the companion program, the number and date settings and the re-initialisation.
#include "netfixture.h"
#include "support/programasker.h"
#include "support/testrecords.h"

#include "base/kkcc.h"
#include "net/companion.h"
#include "net/records/kciclasses.h"

#include <QDir>
#include <QTextCodec>
#include <QTemporaryDir>

namespace {
using namespace TestRec;

// The tests overwrite process-wide state: the global baseData and the number and date settings.
// The fixture saves it after the base setup and puts it back afterwards, so tests do not depend on
// their order.
class SrqTest : public NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        savedHw = baseData.hwinfo;
        savedLogin = baseData.login;
        savedSettings = baseData.loginSettings();
        savedSkalf = baseData.skalf;
        savedSkali = baseData.skali;
        saveNumberForms();
    }
    void TearDown() override
    {
        NetTest::TearDown();
        QCoreApplication::processEvents();   // queued installs of the test's records
        // Restoring comes after the queued events have run. An install delivered later would put
        // the test's values back over the saved ones.
        baseData.hwinfo = savedHw;
        baseData.login = savedLogin;
        baseData.setLoginSettings(savedSettings);
        baseData.skalf = savedSkalf;
        baseData.skali = savedSkali;
        // The port has no saved copy; 0 is the value under which the companion program may be
        // started again.
        baseData.psPort = 0;
        restoreNumberForms();
    }

    void saveNumberForms()
    {
        komma = kkcc_komma.load();
        punkt = kkcc_punkt.load();
        datpunkt = kkcc_datpunkt.load();
        datform = kkcc_datform.load();
        dType = kkccD.type;
    }
    void restoreNumberForms()
    {
        kkcc_komma = komma;
        kkcc_punkt = punkt;
        kkcc_datpunkt = datpunkt;
        kkcc_datform = datform;
        kkccD.type = dType;
    }

    // Sends the records, then a hardware request as a marker, and waits for its reply:
    // everything before it has been handled by then. The marker's reply, or empty.
    QByteArray sendAndSettle(const QList<QByteArray> &recs)
    {
        // Only records from this index on are looked at, so the reply to an earlier call's marker
        // is not taken for this one.
        const int from = server.records.size();
        // The marker travels last in the same packet as the records under test, and records are
        // handled in order, so its reply proves that they are done.
        server.sendRecords(recs + QList<QByteArray>{kcbhwinfo()}, 3);
        QSignalSpy spy(&server, &TestServer::recordReceived);
        // The list is searched before each wait, so a reply that came before the spy was connected
        // is still found. Other records only cause another round. The 30 seconds apply to each
        // wait, not to the whole loop.
        for (;;) {
            for (int i = from; i < server.records.size(); ++i) {
                const QByteArray &r = server.records.at(i);
                if (grp(r) == 'r' && cmd(r) == 3)
                    return r;
            }
            if (!spy.wait(30000))
                return QByteArray();
        }
    }

    kcrbhwinfoTyp savedHw{};
    loginProfilTyp savedLogin;
    std::shared_ptr<const KcidwoconClass> savedSettings;
    double savedSkalf = 1, savedSkali = 1;
    char komma = ',', punkt = '.', datpunkt = '.', datform = 'D', dType = 'D';
};

TEST_F(SrqTest, HardwareRecordCarriesTheLoginFactorsAndReachesTheController)
{
    baseData.hwinfo = kcrbhwinfoTyp{};
    baseData.hwinfo.len = 160;
    baseData.hwinfo.grp = 'r';
    baseData.hwinfo.cmd = 3;
    baseData.hwinfo.flags = 3;
    baseData.hwinfo.laytyp = 'g';
    baseData.hwinfo.mmPerPxX = 0.25;
    baseData.hwinfo.mmPerPxY = 0.5;
    baseData.hwinfo.screenWidthMm = 300;

    // The settings record with the factors runs just ahead of the marker, so the marker's reply
    // must already carry them, at offsets 112 and 120.
    const QByteArray reply = sendAndSettle({kcidwocon('D', 0, 1.25, 0.8)});
    ASSERT_EQ(reply.size(), 160);
    EXPECT_EQ(getU32(reply, 0), 160u);
    // Read as a little-endian number, the group letter 'r' (0x72) at offset 4 is the low byte and
    // the command 3 at offset 5 the high one, which gives 0x0372.
    EXPECT_EQ(getU16(reply, 4), 0x0372);
    EXPECT_EQ(getU8(reply, 8), 3);
    EXPECT_EQ(char(getU8(reply, 12)), 'g');
    EXPECT_DOUBLE_EQ(getDouble(reply, 56), 0.25);
    EXPECT_DOUBLE_EQ(getDouble(reply, 64), 0.5);
    EXPECT_DOUBLE_EQ(getDouble(reply, 88), 300.0);
    EXPECT_DOUBLE_EQ(getDouble(reply, 112), 1.25);
    EXPECT_DOUBLE_EQ(getDouble(reply, 120), 0.8);

    // the controller's copy and the global record change in the GUI thread
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The lock is taken anew in each poll and released before qWaitFor processes events, so a
        // handler run there can take the same mutex.
        QMutexLocker lock(&prog.mutex);
        return prog.hwinfoSet == 1;
    }, 30000));
    {
        QMutexLocker lock(&prog.mutex);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&prog.hwinfo), 160), reply);
    }
    EXPECT_DOUBLE_EQ(baseData.hwinfo.dwoconWerte[0], 1.25);
    EXPECT_DOUBLE_EQ(baseData.hwinfo.dwoconWerte[1], 0.8);
    EXPECT_DOUBLE_EQ(baseData.hwinfo.mmPerPxX, 0.25);
}

TEST_F(SrqTest, WindowSizeRequestChangesNothing)
{
    const int before = server.records.size();
    // A reply to the size request would arrive before the marker's and raise the count below to
    // two.
    const QByteArray reply = sendAndSettle({kcbwsize()});
    ASSERT_FALSE(reply.isEmpty());
    // the marker's reply is the only record that came back
    EXPECT_EQ(server.records.size(), before + 1);
    EXPECT_EQ(loggedCount("kcbwsize"), 1);   // only the trace of its arrival
    EXPECT_EQ(loggedCount("wrong Packet"), 0);
    EXPECT_EQ(prog.texts.size(), 0);
}

TEST_F(SrqTest, UnknownNumberIsAWrongPacket)
{
    sendAndSettle({record('b', 9, 16)});
    EXPECT_TRUE(logged("wrong Packet"));
}

// The number and date settings after a login settings record.
struct IniCase {
    // The remaining fields are the input record and the settings expected after it.
    const char *name;
    QByteArray rec;
    char komma, punkt, datpunkt, datform;
};

// Number form 1 makes kkcc_komma the point and kkcc_punkt the comma; 0 and 2 give the reverse. The
// letters 'A' and 'e' set '/' between date parts, 'G' and 'D' the point, and the letter is kept as
// sent, lower case included. In the short record the 1 is cut off too, which is why it ends with
// the comma.
const IniCase iniCases[] = {
    {"pointAndA", kcidwocon('A', 1), '.', ',', '/', 'A'},
    {"pointAndE", kcidwocon('e', 1), '.', ',', '/', 'e'},
    {"commaAndOtherLetter", kcidwocon('G', 0), ',', '.', '.', 'G'},
    {"numberFormOtherThanOne", kcidwocon('D', 2), ',', '.', '.', 'D'},
    // cut before the letter: number form comma, the date settings stay as they were ('X', '/')
    {"shortRecordKeepsDate", kcidwocon('A', 1, 0, 0, QString(), 11), ',', '.', '/', 'X'},
    {"blankLetterKeepsDate", kcidwocon(' ', 1), '.', ',', '/', 'X'},
};

class IniTest : public SrqTest, public ::testing::WithParamInterface<IniCase> {};

TEST_P(IniTest, NumberAndDateSettings)
{
    const IniCase &c = GetParam();
    // No case expects '#', so a number setting that was not written is noticed. The date values
    // '/' and 'X' are just what the two cases that keep the date expect to find again.
    kkcc_komma = '#';
    kkcc_punkt = '#';
    kkcc_datpunkt = '/';
    kkcc_datform = 'X';
    kkccD.type = 'X';
    ASSERT_FALSE(sendAndSettle({c.rec}).isEmpty());
    EXPECT_EQ(kkcc_komma.load(), c.komma);
    EXPECT_EQ(kkcc_punkt.load(), c.punkt);
    EXPECT_EQ(kkcc_datpunkt.load(), c.datpunkt);
    EXPECT_EQ(kkcc_datform.load(), c.datform);
    // The letter is held in two places, and both have to change together or stay together.
    EXPECT_EQ(kkccD.type, c.datform);
}

INSTANTIATE_TEST_SUITE_P(Ini, IniTest, ::testing::ValuesIn(iniCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SrqTest, LoginSettingsReplaceTheRecordAndTheZoom)
{
    ASSERT_FALSE(sendAndSettle({kcidwocon('D', 0, 1.5, 0.9, QStringLiteral("erster"))}).isEmpty());
    // The shared pointer is held across the next record on purpose: new settings have to come as a
    // new object, not be written into the one a reader still uses.
    const auto first = baseData.loginSettings();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->texte[0], QStringLiteral("erster"));
    EXPECT_DOUBLE_EQ(first->skalf, 1.5);
    ASSERT_FALSE(sendAndSettle({kcidwocon('D', 0, 1.1, 1.0, QStringLiteral("zweiter"))}).isEmpty());
    // a reader that holds the first record keeps it whole
    EXPECT_EQ(first->texte[0], QStringLiteral("erster"));
    EXPECT_EQ(baseData.loginSettings()->texte[0], QStringLiteral("zweiter"));
    // The settings object is already replaced when the marker's reply is there, but the zoom is
    // installed by an event queued to this thread, which has to run before the values are read.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(baseData.login.sessionWert, 1.1);
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.1);
    EXPECT_DOUBLE_EQ(baseData.skali, 1.0);
    // a record without factors leaves the zoom in force
    ASSERT_FALSE(sendAndSettle({kcidwocon('D', 0, 0, 0)}).isEmpty());
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.1);
}

TEST_F(SrqTest, ReinitialisationOnlyAfterTheWindowsWereShown)
{
    ASSERT_FALSE(sendAndSettle({kcidwocon('D', 0, 1.0, 1.0)}).isEmpty());
    // A re-initialisation queued by mistake would be delivered here, so the empty list below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(prog.initAlls.isEmpty());
    prog.shown = true;
    ASSERT_FALSE(sendAndSettle({kcidwocon('D', 0, 1.0, 1.0)}).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.initAlls.isEmpty(); }, 30000));
    // The list is compared whole: exactly one call, with the argument 1.
    EXPECT_EQ(prog.initAlls, QList<int>{1});
}

TEST_F(SrqTest, MessageOfTypeOneReachesTheControllerOtherTypesNever)
{
    // No such program exists, so the messages of types 2 and 3 can start nothing here.
    baseData.login.companionProgram = QStringLiteral("does/not/exist/r4begleiter");
    ASSERT_FALSE(sendAndSettle({kcbkkmsg(1, QString(), QString(), QStringLiteral("Hallo Welt")),
                                kcbkkmsg(2, QStringLiteral("p2")), kcbkkmsg(3, QStringLiteral("p3")),
                                kcbkkmsg(4)})
                     .isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.serverMsgs.size() == 2; }, 30000));
    // Two messages have arrived by now. Processing the events once more gives a wrongly forwarded
    // third one the chance to show up before the count is asserted.
    QCoreApplication::processEvents();
    ASSERT_EQ(prog.serverMsgs.size(), 2u);
    EXPECT_EQ(prog.serverMsgs[0]->msgTyp(), 1);
    EXPECT_EQ(prog.serverMsgs[0]->view7, QStringLiteral("Hallo Welt"));
    // The views read the same bytes in different ways: view7 takes the whole text, t0 only its
    // first eight characters.
    EXPECT_EQ(prog.serverMsgs[0]->view1.t0, QStringLiteral("Hallo We"));
    EXPECT_EQ(prog.serverMsgs[1]->msgTyp(), 4);
}

TEST_F(SrqTest, MissingCompanionGivesTheMessageWithItsArguments)
{
    baseData.login.user = QStringLiteral("anna");
    baseData.login.host = QStringLiteral("srv.example");
    baseData.login.password = QStringLiteral("Geheim-4711");
    baseData.login.companionProgram = QStringLiteral("does/not/exist/r4begleiter");
    ASSERT_FALSE(sendAndSettle({kcbkkmsg(2, QStringLiteral("lager"), QStringLiteral("-x \"a b\""))}).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
    // A relative program path is resolved against the home folder. The message joins the arguments
    // with commas, so the quoted part appears as one item, "a b", without its quotes. Behind
    // "anna//" stands a "*", and the password itself must not get into the log.
    const QString expected = QDir::home().filePath(QStringLiteral("does/not/exist/r4begleiter"))
                             + QStringLiteral(" Args:-b,anna//*,-r,srv.example,-l,-e,-c,lager,-x,a b");
    EXPECT_EQ(prog.texts.at(0), QStringLiteral("(694)L694:") + expected);
    EXPECT_TRUE(logged(QStringLiteral("(694)L694:") + expected));
    EXPECT_EQ(loggedCount("Geheim-4711"), 0);
}

// The companion program: a script that writes each argument on a line of its own.
class CompanionTest : public SrqTest {
protected:
    void SetUp() override
    {
        SrqTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        script = dir.filePath(QStringLiteral("begleiter.sh"));
        argsFile = dir.filePath(QStringLiteral("args.txt"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each run is appended to args.txt beside the script and closed by a line "--", so several
        // runs can be told apart. The two echo lines give the client output to log.
        f.write("#!/bin/sh\n"
                "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --; } >> \"$(dirname \"$0\")/args.txt\"\n"
                "echo companion-stdout\n"
                "echo companion-stderr >&2\n");
        f.close();
        // A file made by QFile is not executable, so the owner's right to run it has to be added
        // or the start would fail.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The client takes a relative program path from the home folder, so the temporary script
        // is named relative to it.
        baseData.login.companionProgram = QDir::home().relativeFilePath(script);
        baseData.login.user = QStringLiteral("bert");
        baseData.login.host = QStringLiteral("r4host");
    }

    // The argument lists of the runs so far, once at least n have ended.
    QList<QStringList> runs(int n = 1)
    {
        QList<QStringList> out;
        static_cast<void>(QTest::qWaitFor([&] {
            // The file is read from its beginning in each poll, so the runs of the poll before
            // have to go first or they would count twice.
            out.clear();
            QFile f(argsFile);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            QStringList cur;
            for (const QString &l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
                // A run counts only once its "--" is there, so arguments written so far by a
                // script still running are left out. Empty lines are skipped, which means an empty
                // argument would not show up in the list.
                if (l == QLatin1String("--")) {
                    out.append(cur);
                    cur.clear();
                } else if (!l.isEmpty()) {
                    cur.append(l);
                }
            }
            return out.size() >= n;
        }, 30000));
        // After a timeout this returns what was found, possibly fewer than n runs, so callers have
        // to check the size.
        return out;
    }
    QStringList startedArgs()
    {
        const QList<QStringList> r = runs();
        // With no run the marker text makes the comparison fail with a readable message, where
        // first() on an empty list would be invalid.
        return r.isEmpty() ? QStringList{QStringLiteral("<not started>")} : r.first();
    }

    QTemporaryDir dir;
    QString script;
    QString argsFile;
    // It answers AllowOnce and, as a member, exists from before SetUp until after TearDown, though
    // no test refers to it.
    ScriptedAsker user{LocalProgramAsker::Answer::AllowOnce};
};

TEST_F(CompanionTest, StartsWithTheFixedArgumentsThenTheWords)
{
    // a word, two blanks, a quoted part holding a blank, a blank and a word
    sendAndSettle({kcbkkmsg(2, QStringLiteral("auftrag"), QStringLiteral("eins  \"zwei drei\" vier"))});
    // The fixed arguments end with -c and the program name, then the words follow. The two blanks
    // give no empty argument, and the quoted part stays one word.
    EXPECT_EQ(startedArgs(), QStringList({"-b", "bert//*", "-r", "r4host", "-l", "-e", "-c", "auftrag", "eins",
                                          "zwei drei", "vier"}));
    // its output goes into the client's log
    EXPECT_TRUE(logged("companion-stdout"));
    EXPECT_TRUE(logged("companion-stderr"));
    EXPECT_TRUE(prog.texts.isEmpty());
    EXPECT_TRUE(prog.serverMsgs.empty());
}

TEST_F(CompanionTest, TypeThreeStartsItToo)
{
    sendAndSettle({kcbkkmsg(3, QStringLiteral("kasse"))});
    EXPECT_EQ(startedArgs(), QStringList({"-b", "bert//*", "-r", "r4host", "-l", "-e", "-c", "kasse"}));
}

TEST_F(CompanionTest, PrintServerStartsNothing)
{
    baseData.psPort = 4711;
    sendAndSettle({kcbkkmsg(2, QStringLiteral("auftrag"), QStringLiteral("eins"))});
    ASSERT_TRUE(logged("(694)L694:"));
    // With a print server port set, the failure goes to the log alone and not to the user.
    EXPECT_TRUE(prog.texts.isEmpty());
    // the connection is idle now; a normal client started next is the only run
    baseData.psPort = 0;
    sendAndSettle({kcbkkmsg(2, QStringLiteral("zweiter"))});
    // Runs are appended to one file, so a start by the first message would appear here as an
    // additional run.
    const QList<QStringList> r = runs();
    ASSERT_EQ(r.size(), 1);
    // Seven fixed arguments, -b to -c, take the indexes 0 to 6, so the program name is at 7.
    EXPECT_EQ(r.first().value(7), QStringLiteral("zweiter"));
}

// The embedded event record of view 4 counts its own length.
struct EventViewCase {
    const char *name;
    quint32 ownLen;
    int lastKept;     // offset in the event record of the last byte taken
};

// A length of 20 keeps the offsets 0 to 19. 9999 is cut to the 368 bytes the event record has, so
// the last offset is 367 as for a full one.
const EventViewCase eventViewCases[] = {
    {"ownLengthTwenty", 20, 19},
    {"fullRecord", 368, 367},
    {"lengthBeyondItsSize", 9999, 367},
};

class EventViewTest : public ::testing::TestWithParam<EventViewCase> {};

TEST_P(EventViewTest, TakesOnlyItsOwnLength)
{
    const EventViewCase &c = GetParam();
    QByteArray rec = kcbkkmsg(1);
    // The variant area starts at 744 and is 400 bytes long. The event record lies 8 bytes into it,
    // which leaves the 392 bytes filled below.
    const int at = 744 + 8;
    for (int i = 0; i < 392; ++i)
        putU8(rec, at + i, 0x41);   // every byte the variant area holds behind the text
    // The length and the number are written after the fill, since it would otherwise overwrite
    // them.
    putU32(rec, at, c.ownLen);
    putU32(rec, at + 8, 4711);
    const KcbkkmsgClass k(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    const auto *ev = reinterpret_cast<const uchar *>(&k.view4.event);
    EXPECT_EQ(k.view4.event.hdr.len, c.ownLen);
    EXPECT_EQ(k.view4.event.evnr, 4711u);   // every case keeps the first 12 bytes
    EXPECT_EQ(ev[c.lastKept], 0x41);
    // Bytes beyond the record's own length must be zero although the source holds 0x41 there.
    for (int i = c.lastKept + 1; i < 368; ++i)
        ASSERT_EQ(ev[i], 0) << i;
    // The text is taken only if the event record is there in full; with a length of 20 it stays
    // empty.
    EXPECT_EQ(k.view4.eventText, c.ownLen >= 368 ? QString(256, QLatin1Char('A')) : QString());
}

INSTANTIATE_TEST_SUITE_P(Kkmsg, EventViewTest, ::testing::ValuesIn(eventViewCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(KkmsgRecord, CommonTextsAreUtf8VariantTextsFollowTheFlag)
{
    // 8-bit texts: the variant area is read in the server's set, the program text as UTF-8
    QTextCodec *const savedCodec = QTextCodec::codecForLocale();
    // In ISO-8859-15 the letter ü is the single byte 0xFC, in UTF-8 the two bytes 0xC3 0xBC, so a
    // text read in the wrong set would not compare equal. The codec is process-wide and is
    // therefore put back below.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-15"));
    QByteArray rec = kcbkkmsg(1, QStringLiteral("Prüfung"), QString(), QString(), 0);
    putText(rec, 744, 400, QStringLiteral("Grüße"));
    const KcbkkmsgClass k(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    EXPECT_EQ(k.progText, QStringLiteral("Prüfung"));
    EXPECT_EQ(k.view7, QStringLiteral("Grüße"));
    QTextCodec::setCodecForLocale(savedCodec);
    EXPECT_EQ(k.msgTyp(), 1);
    // a short record is zero-filled: no type, no texts
    const KcbkkmsgClass shortRec(reinterpret_cast<const uchar *>(rec.constData()), 56);
    EXPECT_EQ(shortRec.msgTyp(), 0);
    EXPECT_TRUE(shortRec.progText.isEmpty());
    EXPECT_TRUE(shortRec.view7.isEmpty());
}

// Argument texts and their words.
struct SplitCase {
    const char *name;
    const char *text;
    QStringList words;
};

// Blanks separate words only outside quotes, and a run of them counts as one. A quote mark is
// dropped and does not end a word, so pre"fix x"post stays in one piece, while a pair with nothing
// between still makes an empty argument.
const SplitCase splitCases[] = {
    {"wordsAndQuotedPart", "eins  \"zwei drei\" vier", {"eins", "zwei drei", "vier"}},
    {"empty", "", {}},
    {"onlyBlanks", "    ", {}},
    {"leadingAndTrailingBlanks", "  a   b  ", {"a", "b"}},
    {"unclosedQuoteTakesTheRest", "a \"b c  d", {"a", "b c  d"}},
    {"emptyQuotesAreAnArgument", "a \"\" b", {"a", "", "b"}},
    {"quoteInsideAWord", "pre\"fix x\"post z", {"prefix xpost", "z"}},
    // no shell: its characters are plain text
    {"shellCharactersStayText", "$(rm -rf x) ; `id` | a>b", {"$(rm", "-rf", "x)", ";", "`id`", "|", "a>b"}},
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, Words)
{
    EXPECT_EQ(splitArgText(QString::fromUtf8(GetParam().text)), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(ArgText, SplitTest, ::testing::ValuesIn(splitCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
