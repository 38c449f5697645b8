// cmdline_test.cpp: the option scan: values, missing values, -b's three parts, -c
// taking the rest, long and unknown options, and what reaches the log.
#include "core/cmdline.h"

#include "core/basedata.h"
#include "core/ptx.h"
#include "logcapture.h"

#include <QRegularExpression>

#include <memory>
#include <vector>

namespace {

// Feeds argument lists to parseCmdline and compares the filled basedataTyp and the numbers of the
// logged error lines with what is expected. In the table test a row's arguments go into a fresh
// target, the row's check function inspects that target, and the log is then read back and
// searched for messages that begin with a number in brackets. The log tests set the German text
// table before they open the log, because the numbers come from it. The last two tests need no
// log: one calls cmdNumber directly, the other the overload that takes argc and argv.
struct CmdCase {
    const char *name;
    std::vector<const char *> args;
    void (*check)(const basedataTyp &bd);
    std::vector<int> logged;   // numbers of the error lines, in order
};

// Serves the rows whose input must leave login, ports and program untouched. It does not look at
// keepAlive, connectTimer, loginFlags or prtTyp, so a row about one of those brings its own check.
void nothingSet(const basedataTyp &bd)
{
    EXPECT_FALSE(bd.cmdLogin);
    EXPECT_TRUE(bd.login.user.isEmpty());
    EXPECT_TRUE(bd.login.domain.isEmpty());
    EXPECT_TRUE(bd.login.password.isEmpty());
    EXPECT_TRUE(bd.login.host.isEmpty());
    EXPECT_EQ(bd.login.port, 0);
    EXPECT_EQ(bd.psPort, 0);
    EXPECT_FALSE(bd.login.autologin);
    EXPECT_TRUE(bd.cmdProg.isEmpty());
}

// The row name becomes part of the test name, so it must be unique and free of blanks and dashes.
// The flag rows show that -n options are combined as bits: -np gives 2, a second -np still gives
// 2, and -nb, -np and -nd together give 7.
const CmdCase cmdCases[] = {
    {"empty", {}, nothingSet, {}},
    {"plainWordsSkipped", {"hello", "world"}, nothingSet, {}},
    {"loginThreeParts", {"-b", "anna/sales/geheim"},
     [](const basedataTyp &bd) {
         // The value of -b needs exactly two slashes. One slash or three, as in the rows further
         // down, log error 1 and leave the login unset.
         EXPECT_TRUE(bd.cmdLogin);
         EXPECT_EQ(bd.login.user, QStringLiteral("anna"));
         EXPECT_EQ(bd.login.domain, QStringLiteral("sales"));
         EXPECT_EQ(bd.login.password, QStringLiteral("geheim"));
     }, {}},
    {"loginEmptyDomain", {"-b", "anna//geheim"},
     [](const basedataTyp &bd) {
         // An empty middle part still counts as a part, so "anna//geheim" is a complete login with
         // no domain.
         EXPECT_TRUE(bd.cmdLogin);
         EXPECT_EQ(bd.login.user, QStringLiteral("anna"));
         EXPECT_TRUE(bd.login.domain.isEmpty());
         EXPECT_EQ(bd.login.password, QStringLiteral("geheim"));
     }, {}},
    {"loginOneSlash", {"-b", "anna/geheim"}, nothingSet, {1}},
    {"loginThreeSlashes", {"-b", "anna/sales/gehe/im"}, nothingSet, {1}},
    {"loginMissing", {"-b"}, nothingSet, {2}},
    {"utf8Login", {"-b", "j\xc3\xbcrgen/m\xc3\xbcnchen/p\xc3\xa4ss"},
     [](const basedataTyp &bd) {
         EXPECT_EQ(bd.login.user, QString::fromUtf8("j\xc3\xbcrgen"));
         EXPECT_EQ(bd.login.domain, QString::fromUtf8("m\xc3\xbcnchen"));
     }, {}},
    {"hostPortAutologin", {"-r", "srv.example", "-v", "4801", "-l"},
     [](const basedataTyp &bd) {
         // -r and -v each take the following word as their value, while -l stands alone.
         EXPECT_EQ(bd.login.host, QStringLiteral("srv.example"));
         EXPECT_EQ(bd.login.port, 4801);
         EXPECT_TRUE(bd.login.autologin);
     }, {}},
    {"hostMissing", {"-r"}, nothingSet, {3}},
    {"portMissing", {"-v"}, nothingSet, {4}},
    {"portNoNumber", {"-v", "abc"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.login.port, 0); }, {}},
    {"portLeadingDigits", {"-v", "4800x"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.login.port, 4800); }, {}},
    {"printServerPort", {"-s", "9100"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.psPort, 9100); }, {}},
    {"printServerPortLast", {"-r", "h", "-s"},
     [](const basedataTyp &bd) {
         EXPECT_EQ(bd.psPort, 0);   // normal mode
         // The -s without a value logs error 6 but does not undo the host read before it.
         EXPECT_EQ(bd.login.host, QStringLiteral("h"));
     }, {6}},
    {"serverBase", {"-u", "/opt/kk"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.serverBasis, QStringLiteral("/opt/kk")); }, {}},
    {"serverBaseMissing", {"-u"}, nothingSet, {7}},
    {"keepAlive", {"-a", "30"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.keepAlive, 30); }, {}},
    {"keepAliveNegative", {"-a", "-5"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.keepAlive, -5); }, {}},
    {"keepAliveMissing", {"-a"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.keepAlive, 0); }, {8}},
    {"longOptionActsAsItsLetter", {"-axx", "12"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.keepAlive, 12); }, {}},
    {"connectTimer", {"-ot", "250"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.connectTimer, 250); }, {}},
    {"connectTimerMissing", {"-ot"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.connectTimer, 0); }, {9}},
    {"otherOIgnored", {"-ox", "-l"},
     [](const basedataTyp &bd) {
         // Only -ot is the timer. Another letter after -o is passed over without an error line,
         // and the next word is scanned as an option of its own.
         EXPECT_EQ(bd.connectTimer, 0);
         EXPECT_TRUE(bd.login.autologin);   // -ox took no value
     }, {}},
    {"loginFlags", {"-nb", "-np", "-nd"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.loginFlags, 7); }, {}},
    {"loginFlagRepeated", {"-np", "-np"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.loginFlags, 2); }, {}},
    {"otherNIgnored", {"-nx", "-n"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.loginFlags, 0); }, {}},
    {"debug", {"-d"}, [](const basedataTyp &bd) { EXPECT_EQ(bd.prtTyp, 'D'); }, {}},
    {"programTakesTheRest", {"-c", "lager", "eins", "-b", "zwei"},
     [](const basedataTyp &bd) {
         // The first word after -c is the program and the others are joined with single blanks.
         // The -b among them is plain text, so it neither sets a login nor logs error 1 for
         // "zwei".
         EXPECT_EQ(bd.cmdProg, QStringLiteral("lager"));
         EXPECT_EQ(bd.cmdArgs, QStringLiteral("eins -b zwei"));
         EXPECT_FALSE(bd.cmdLogin);
     }, {}},
    {"programWithoutArgs", {"-l", "-c", "lager"},
     [](const basedataTyp &bd) {
         // Options in front of -c still act; only what follows it belongs to the program.
         EXPECT_EQ(bd.cmdProg, QStringLiteral("lager"));
         EXPECT_TRUE(bd.cmdArgs.isEmpty());
         EXPECT_TRUE(bd.login.autologin);
     }, {}},
    {"programMissing", {"-c"}, nothingSet, {}},
    {"unknownOption", {"-x"}, nothingSet, {5}},
    {"unknownOptionLongText", {"-zsecret"}, nothingSet, {5}},
    {"loneDash", {"-"}, nothingSet, {5}},
    {"errorsDoNotStopTheScan", {"-q", "-b", "x", "-r", "host"},
     [](const basedataTyp &bd) {
         // -q logs 5 and "x", which has no slashes, logs 1; the scan then goes on and still takes
         // the host.
         EXPECT_FALSE(bd.cmdLogin);
         EXPECT_EQ(bd.login.host, QStringLiteral("host"));
     }, {5, 1}},
};

// The log numbers its lines from the client text table.
Ptx *germanTexts()
{
    // Built at the first call and kept until the program ends, so the pointer put into bd.ptxDwo
    // stays valid from one test to the next.
    static Ptx table(QStringLiteral(":/pts/r4dwo.pts"), 1);
    return &table;
}

// LogCapture already is a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CmdlineTest : public LogCapture, public ::testing::WithParamInterface<CmdCase> {};

TEST_P(CmdlineTest, Scan)
{
    const CmdCase &c = GetParam();
    bd.ptxDwo = germanTexts();
    openLog();
    // The parser fills its own object and not the fixture's bd, so a row sees nothing but the
    // effect of its own arguments.
    auto target = std::make_unique<basedataTyp>();
    QStringList args;
    for (const char *a : c.args)
        args << QString::fromUtf8(a);
    parseCmdline(args, target.get());
    c.check(*target);

    std::vector<int> logged;
    // The pattern is anchored, so it is applied from character 21 on, behind the prefix of the log
    // line. A message without a leading number, or a line shorter than the prefix, does not match
    // and is not counted.
    const QRegularExpression numbered(QStringLiteral("^\\((\\d+)\\)"));
    for (const QString &line : logLines()) {
        // nothing from the command line's values reaches the log
        EXPECT_FALSE(line.contains(QStringLiteral("geheim"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("gehe/im"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
        const QRegularExpressionMatch m = numbered.match(line.mid(21));
        if (m.hasMatch()) {
            EXPECT_TRUE(line.startsWith(QLatin1Char('F'))) << line.toStdString();
            logged.push_back(m.captured(1).toInt());
        }
    }
    // Compares order and repetition too: {5, 1} would not match {1, 5}.
    EXPECT_EQ(logged, c.logged);
}

INSTANTIATE_TEST_SUITE_P(Cmdline, CmdlineTest, ::testing::ValuesIn(cmdCases),
                         [](const auto &c) { return std::string(c.param.name); });

using CmdlineLog = LogCapture;

TEST_F(CmdlineLog, UnknownOptionIsLoggedByItsLetterOnly)
{
    bd.ptxDwo = germanTexts();
    openLog();
    basedataTyp target;
    parseCmdline(QStringList{QStringLiteral("-kpw=topsecret")}, &target);
    const QStringList msgs = messages();
    // Has to stop the test here, because last() must not be called on an empty list.
    ASSERT_FALSE(msgs.isEmpty());
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("(5)"))) << msgs.last().toStdString();
    // The whole message is compared: of "-kpw=topsecret" only the dash and the first letter may
    // appear.
    EXPECT_EQ(msgs.last(), QStringLiteral("(5)Kommandozeile:falsches Argument(-b -r -v -s -u):-k"));
    for (const QString &m : msgs)
        EXPECT_FALSE(m.contains(QStringLiteral("topsecret")));
}

// An optional sign and the digits after it are read up to the first other character, so "-12abc"
// gives -12. Without a leading digit the result is 0, and a number too large for int is held at
// the nearest limit.
TEST(CmdNumber, LeadingDecimal)
{
    EXPECT_EQ(cmdNumber(QStringLiteral("42")), 42);
    EXPECT_EQ(cmdNumber(QStringLiteral("+7")), 7);
    EXPECT_EQ(cmdNumber(QStringLiteral("-12abc")), -12);
    EXPECT_EQ(cmdNumber(QStringLiteral("x1")), 0);
    EXPECT_EQ(cmdNumber(QString()), 0);
    EXPECT_EQ(cmdNumber(QStringLiteral("-")), 0);
    EXPECT_EQ(cmdNumber(QStringLiteral("99999999999999999999")), 2147483647);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(cmdNumber(QStringLiteral("-99999999999999999999")), -2147483647 - 1);
}

TEST(CmdlineArgv, ProgramNameIsSkippedAndTextsAreUtf8)
{
    basedataTyp target;
    // Writable arrays are used because argv holds char pointers, to which string literals do not
    // convert.
    char prog[] = "r4dwo";
    char r[] = "-r";
    char host[] = "h\xc3\xb6st";
    char *argv[] = {prog, r, host, nullptr};
    parseCmdline(3, argv, &target);
    EXPECT_EQ(target.login.host, QString::fromUtf8("h\xc3\xb6st"));
}

} // namespace
