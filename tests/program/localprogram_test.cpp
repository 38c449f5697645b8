// localprogram_test.cpp: a local program that a server program asks for (platform
// function 5) starts only after the user allowed it: the question and its buttons,
// a refusal that starts nothing, the list of programs allowed for good, and the
// print server, which has nobody to ask.
#include "offlineprog.h"

#include "core/localprogramgate.h"
#include "net/records/kcfclasses.h"
#include "support/greypalette.h"
#include "support/programasker.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iterator>

namespace {
using namespace TestRec;

class QuietPlatform : public KKPlatform {
public:
    QuietPlatform() : KKPlatform(&baseData) {}
    void writeSettings() override { ++writes; }
    int writes = 0;
};

class LocalProgramTest : public OfflineProgTest<QuietPlatform> {
protected:
    void SetUp() override
    {
        OfflineProgTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        savedAllowed = LocalProgramGate::allowed();
        savedChanged = baseData.login.changed;
        savedPs = baseData.psPort;
        LocalProgramGate::setAllowed({});
        // a program that leaves a line in a file each time it runs
        program = dir.filePath(QStringLiteral("route.sh"));
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/runs.txt\"\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        LocalProgramGate::setAllowed(savedAllowed);
        baseData.login.changed = savedChanged;
        baseData.psPort = savedPs;
        OfflineProgTest::TearDown();
    }

    // The question is modal: act answers it from inside its loop once it is open.
    static void whenAsked(std::function<void(QMessageBox *)> act)
    {
        QTimer::singleShot(0, [act] {
            static_cast<void>(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000));
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                act(box);
        });
    }

    // The server's request: function 5, started attached, and its end awaited.
    void request(const QString &args)
    {
        QByteArray raw = kcfcall(5, 1, program, args);
        putU8(raw, 13, 1);
        auto *rec = new KcfcallClass(reinterpret_cast<const uchar *>(raw.constData()), quint32(raw.size()));
        std::unique_ptr<QEvent> ev(EventObject::carrying(1044, 0, rec));
        QCoreApplication::sendEvent(prog.get(), ev.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return prog->process == nullptr; }, 30000));
    }
    QStringList runs() const
    {
        QFile f(dir.filePath(QStringLiteral("runs.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString program;
    QStringList savedAllowed;
    bool savedChanged = false;
    quint16 savedPs = 0;
};

TEST_F(LocalProgramTest, QuestionNamesProgramAndArgumentsAndRefuseStartsNothing)
{
    LocalProgramDialog dialog;
    LocalProgramGate::setAsker(&dialog);
    QString shownText;
    QStringList buttons;
    bool painted = false;
    // answered with the mouse
    whenAsked([&](QMessageBox *box) {
        shownText = box->text();
        for (QAbstractButton *b : box->buttons())
            buttons.append(b->text());
        const QImage img = box->grab().toImage();
        painted = !img.isNull() && img.width() > 100;
        auto *refuse = box->findChild<QPushButton *>(QStringLiteral("refuse"));
        if (refuse)
            QTest::mouseClick(refuse, Qt::LeftButton);
    });
    request(QStringLiteral("add net 10.0.0.0"));
    LocalProgramGate::setAsker(nullptr);
    EXPECT_TRUE(shownText.contains(LocalProgramGate::programKey(program))) << shownText.toStdString();
    EXPECT_TRUE(shownText.contains(QStringLiteral("add net 10.0.0.0"))) << shownText.toStdString();
    EXPECT_TRUE(painted);
    const int de = 1;
    EXPECT_EQ(buttons, (QStringList{LocalProgramDialog::allowOnceText(de), LocalProgramDialog::allowAlwaysText(de),
                                    LocalProgramDialog::refuseText(de)}));
    // the question says what "always" would allow, and what it would trust
    EXPECT_TRUE(shownText.contains(QStringLiteral("aber nur mit genau diesen Argumenten")))
        << shownText.toStdString();
    EXPECT_TRUE(shownText.contains(QStringLiteral("Damit vertrauen Sie auch den Dateien, die der Befehl liest")))
        << shownText.toStdString();
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_EQ(logged(QStringLiteral("Lokales Programm abgelehnt: ") + program), 1);
    // the start failed as a program that cannot start: message 907
    EXPECT_EQ(logged(QString::number(int(QProcess::FailedToStart)) + QLatin1Char(' ') + program
                     + QStringLiteral(" add net 10.0.0.0")),
              1);
    EXPECT_TRUE(LocalProgramGate::allowed().isEmpty());
}

// "Always" trusts more than the program and its arguments: a file the command reads
// (sed -f SCRIPT) may be rewritten by a transfer, and the same command then runs that.
struct AlwaysTextCase {
    int sprache;
    const char *trust;
};

const AlwaysTextCase alwaysTextCases[] = {
    {1, "Damit vertrauen Sie auch den Dateien, die der Befehl liest"},
    {4, "It also trusts the files the command reads"},
    {5, "También confía en los archivos que lee la orden"},
};

TEST(LocalProgramQuestion, AlwaysSaysThatTheFilesTheCommandReadsAreTrustedToo)
{
    const QStringList args{QStringLiteral("-n"), QStringLiteral("-f"), QStringLiteral("/home/anna/Documents/fix.sed"),
                           QStringLiteral("report.txt")};
    for (const AlwaysTextCase &c : alwaysTextCases) {
        const QString trust = QString::fromUtf8(c.trust);
        const QString offered = LocalProgramDialog::questionText(c.sprache, QStringLiteral("/usr/bin/sed"), args, true);
        EXPECT_TRUE(offered.contains(trust)) << offered.toStdString();
        // the program and its arguments are still shown before it
        EXPECT_LT(offered.indexOf(QStringLiteral("/home/anna/Documents/fix.sed")), offered.indexOf(trust));
        // only once: nothing is trusted for good, so nothing is said about it
        const QString once = LocalProgramDialog::questionText(c.sprache, QStringLiteral("/bin/sh"), args, false);
        EXPECT_FALSE(once.contains(trust)) << once.toStdString();
    }
}

TEST_F(LocalProgramTest, EscapeRefuses)
{
    LocalProgramDialog dialog;
    LocalProgramGate::setAsker(&dialog);
    QTimer::singleShot(0, [] {
        static_cast<void>(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000));
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Escape);
    });
    request(QStringLiteral("x"));
    LocalProgramGate::setAsker(nullptr);
    EXPECT_TRUE(runs().isEmpty());
}

TEST_F(LocalProgramTest, AllowOnceStartsAndAsksAgainNextTime)
{
    ScriptedAsker user(LocalProgramAsker::Answer::AllowOnce);
    request(QStringLiteral("eins"));
    request(QStringLiteral("zwei"));
    EXPECT_EQ(user.programs.size(), 2);
    EXPECT_EQ(user.arguments.value(0), QStringList{QStringLiteral("eins")});
    EXPECT_EQ(runs(), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
    EXPECT_TRUE(LocalProgramGate::allowed().isEmpty());
}

TEST_F(LocalProgramTest, AlwaysAllowsExactlyTheArgumentsAsked)
{
    ScriptedAsker user(LocalProgramAsker::Answer::AllowAlways);
    request(QStringLiteral("add net 10.0.0.0"));
    const QString key = LocalProgramGate::programKey(program);
    EXPECT_EQ(LocalProgramGate::allowed(),
              QStringList{LocalProgramGate::allowedEntry(key, {"add", "net", "10.0.0.0"})});
    EXPECT_TRUE(baseData.login.changed);
    EXPECT_EQ(platform.writes, 1);   // written at once, not only at the end of the run
    user.answer = LocalProgramAsker::Answer::Refuse;   // would refuse, were it asked

    // the same arguments run without a question
    request(QStringLiteral("add net 10.0.0.0"));
    EXPECT_EQ(user.programs.size(), 1);
    // any other arguments are asked about: more, fewer, changed, split differently
    const char *others[] = {"add net 10.0.0.0 -exec touch MARK", "add net", "add net 10.0.0.1", "add  net 10.0.0.0",
                            ""};
    for (const char *o : others)
        request(QString::fromUtf8(o));
    EXPECT_EQ(user.programs.size(), 1 + int(std::size(others)));
    EXPECT_EQ(user.offeredAlways.value(1), true);
    EXPECT_EQ(runs(), (QStringList{QStringLiteral("add net 10.0.0.0"), QStringLiteral("add net 10.0.0.0")}));
    EXPECT_EQ(platform.writes, 1);
}

TEST_F(LocalProgramTest, SecondAlwaysAddsAnEntryBesideTheFirst)
{
    ScriptedAsker user(LocalProgramAsker::Answer::AllowAlways);
    request(QStringLiteral("eins"));
    request(QStringLiteral("zwei"));
    const QString key = LocalProgramGate::programKey(program);
    EXPECT_EQ(LocalProgramGate::allowed(), (QStringList{LocalProgramGate::allowedEntry(key, {"eins"}),
                                                       LocalProgramGate::allowedEntry(key, {"zwei"})}));
    user.answer = LocalProgramAsker::Answer::Refuse;
    request(QStringLiteral("eins"));
    request(QStringLiteral("zwei"));
    EXPECT_EQ(user.programs.size(), 2);
    EXPECT_EQ(runs(), (QStringList{"eins", "zwei", "eins", "zwei"}));
}

// What an earlier client wrote ("always" then allowed any arguments), and entries that
// are no program with its arguments: each allows nothing, and the question comes.
TEST_F(LocalProgramTest, EntryWithoutItsArgumentsAllowsNothing)
{
    const QString key = LocalProgramGate::programKey(program);
    LocalProgramGate::setAllowed({key, program, QStringLiteral("[\"") + key + QStringLiteral("\"]"),
                                  QStringLiteral("[\"") + key + QStringLiteral("\",\"eins\""),
                                  QStringLiteral("[\"") + key + QStringLiteral("\",1]"),
                                  QStringLiteral("{\"") + key + QStringLiteral("\":\"eins\"}")});
    ScriptedAsker user(LocalProgramAsker::Answer::Refuse);
    request(QStringLiteral("eins"));
    EXPECT_EQ(user.programs.size(), 1);
    EXPECT_EQ(user.offeredAlways, QList<bool>{true});
    EXPECT_TRUE(runs().isEmpty());
    // the list stays as it was read
    EXPECT_EQ(LocalProgramGate::allowed().size(), 6);
}

// The server chose the arguments: "always" for a shell would allow any command.
class InterpreterTest : public LocalProgramTest {
protected:
    void SetUp() override
    {
        LocalProgramTest::SetUp();
        const QString python = dir.filePath(QStringLiteral("python3"));
        ASSERT_TRUE(QFile::copy(program, python));
        program = python;
    }
};

TEST_F(InterpreterTest, QuestionOffersNoAlwaysAndSaysWhy)
{
    LocalProgramDialog dialog;
    LocalProgramGate::setAsker(&dialog);
    QString shownText;
    QStringList buttons;
    whenAsked([&](QMessageBox *box) {
        shownText = box->text();
        for (QAbstractButton *b : box->buttons())
            buttons.append(b->text());
        if (auto *once = box->findChild<QPushButton *>(QStringLiteral("allowOnce")))
            QTest::mouseClick(once, Qt::LeftButton);
    });
    request(QStringLiteral("-c id"));
    LocalProgramGate::setAsker(nullptr);
    const int de = 1;
    EXPECT_EQ(buttons, (QStringList{LocalProgramDialog::allowOnceText(de), LocalProgramDialog::refuseText(de)}));
    EXPECT_TRUE(shownText.contains(QStringLiteral("Es kann nur einmal erlaubt werden."))) << shownText.toStdString();
    EXPECT_EQ(runs(), QStringList{QStringLiteral("-c id")});
    EXPECT_TRUE(LocalProgramGate::allowed().isEmpty());
}

TEST_F(InterpreterTest, AlwaysCountsAsOnceAndTheNextStartAsksAgain)
{
    ScriptedAsker user(LocalProgramAsker::Answer::AllowAlways);
    request(QStringLiteral("eins"));
    request(QStringLiteral("zwei"));
    EXPECT_EQ(user.offeredAlways, (QList<bool>{false, false}));
    EXPECT_EQ(runs(), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
    EXPECT_TRUE(LocalProgramGate::allowed().isEmpty());
    EXPECT_EQ(platform.writes, 0);
    EXPECT_EQ(logged(QStringLiteral("Lokales Programm einmal erlaubt: ") + program), 2);
}

TEST_F(InterpreterTest, OneOnTheListIsAskedAllTheSame)
{
    // a settings file written by an older client, or by whoever wrote to it, in the
    // earlier form and in the form with these very arguments
    const QString key = LocalProgramGate::programKey(program);
    LocalProgramGate::setAllowed({key, LocalProgramGate::allowedEntry(key, {"-c", "id"})});
    ScriptedAsker user(LocalProgramAsker::Answer::Refuse);
    request(QStringLiteral("-c id"));
    EXPECT_EQ(user.programs.size(), 1);
    EXPECT_EQ(user.offeredAlways, QList<bool>{false});
    EXPECT_TRUE(runs().isEmpty());
}

TEST_F(LocalProgramTest, OtherProgramsAreOfferedAlways)
{
    ScriptedAsker user(LocalProgramAsker::Answer::AllowOnce);
    request(QStringLiteral("eins"));
    EXPECT_EQ(user.offeredAlways, QList<bool>{true});
}

// A server's colour model of all grey: every role of the application palette the
// same colour. The question about a program start must stay readable.
TEST_F(LocalProgramTest, QuestionIsReadableUnderAnAllGreyColourModel)
{
    const QPalette before = QApplication::palette();
    const QPalette startPalette = baseData.palette;
    baseData.palette = before;   // as start-up keeps the system's palette
    QApplication::setPalette(allGreyPalette());
    LocalProgramDialog dialog;
    LocalProgramGate::setAsker(&dialog);
    double textRatio = 0, buttonRatio = 0;
    QString shown;
    whenAsked([&](QMessageBox *box) {
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        auto *refuse = box->findChild<QPushButton *>(QStringLiteral("refuse"));
        if (label && refuse) {
            shown = label->text();
            textRatio = inkContrast(label->grab().toImage());
            buttonRatio = inkContrast(refuse->grab().toImage());
        }
        if (refuse)
            QTest::mouseClick(refuse, Qt::LeftButton);
    });
    request(QStringLiteral("add net 10.0.0.0"));
    LocalProgramGate::setAsker(nullptr);
    QApplication::setPalette(before);
    baseData.palette = startPalette;
    EXPECT_TRUE(shown.contains(LocalProgramGate::programKey(program))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("add net 10.0.0.0"))) << shown.toStdString();
    EXPECT_GE(textRatio, Contrast::readable);
    EXPECT_GE(buttonRatio, Contrast::readable);
    EXPECT_TRUE(runs().isEmpty());
}

struct InterpreterCase {
    const char *name;
    const char *program;
    bool interpreter;
};

const InterpreterCase interpreterCases[] = {
    {"shByPath", "/bin/sh", true},         {"bashByName", "bash", true},
    {"dash", "/usr/bin/dash", true},        {"zsh", "zsh", true},
    {"python3", "python3", true},           {"pythonVersioned", "/usr/bin/python3.11", true},
    {"perl", "perl", true},                 {"perlVersioned", "/usr/bin/perl5.36.0", true},
    {"ruby", "ruby", true},                 {"node", "node", true},
    {"env", "/usr/bin/env", true},          {"xargs", "xargs", true},
    {"upperCase", "/opt/x/BASH", true},     {"ls", "/bin/ls", false},
    {"ip", "ip", false},                    {"shred", "shred", false},
    {"bashful", "/opt/bashful", false},     {"pythonista", "/opt/pythonista", false},
    {"scriptOfOwn", "/opt/route.sh", false},
};

class InterpreterNames : public ::testing::TestWithParam<InterpreterCase> {
};

TEST_P(InterpreterNames, KnownByNameOrVersionedName)
{
    const InterpreterCase &c = GetParam();
    EXPECT_EQ(LocalProgramGate::isInterpreter(QString::fromUtf8(c.program)), c.interpreter) << c.program;
}

INSTANTIATE_TEST_SUITE_P(Table, InterpreterNames, ::testing::ValuesIn(interpreterCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InterpreterLink, ShellUnderAnotherNameIsKnownByItsTarget)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString link = d.filePath(QStringLiteral("harmless-tool"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/bash"), link));
    EXPECT_TRUE(LocalProgramGate::isInterpreter(link));
}

TEST_F(LocalProgramTest, PrintServerRefusesWithoutAsking)
{
    ScriptedAsker user(LocalProgramAsker::Answer::AllowOnce);
    LocalProgramGate::setAllowed({LocalProgramGate::programKey(program)});
    baseData.psPort = 4711;
    request(QStringLiteral("eins"));
    EXPECT_TRUE(user.programs.isEmpty());
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_EQ(logged(QStringLiteral("Druckserver")), 1);
}

TEST_F(LocalProgramTest, ListedProgramIsKnownThroughALinkToIt)
{
    // the list holds the program itself, not the name it was asked by
    const QString link = dir.filePath(QStringLiteral("other-name"));
    ASSERT_TRUE(QFile::link(program, link));
    EXPECT_EQ(LocalProgramGate::programKey(link), LocalProgramGate::programKey(program));
}

} // namespace
