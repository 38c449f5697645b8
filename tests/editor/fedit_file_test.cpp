// fedit_file_test.cpp: loading the editor's file (blanks, zero byte, autosave file),
// the header stamps a save writes, the autosave name and what a failed save leaves.
#include "feditfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextCodec>
#include <QTextBlock>

namespace {

// Runs an editor against real files on disk and checks three things: what a load puts into the
// document, what a save writes back, and what stays on disk when a save is refused. A test first
// builds the editor with make(), then fills it through load(); the stamp tests do both through
// saveAs(), which also fixes the clock and the user so that the dates and names written are
// predictable. The autosave name is checked on its own, without an editor, as a table of host
// names. The header stamps are a second table, compared line by line with the saved file.
class FeditFileTest : public FeditLocalTest {
protected:
    // Saves the text as a file of kind (by the user at the clock) and returns what was written.
    QString saveAs(const QString &text, quint8 kind, const QString &user = QStringLiteral("Anna Berg"),
                   const QDateTime &at = QDateTime(QDate(2026, 12, 15), QTime(10, 7)))
    {
        EditRec e;
        e.kind = kind;
        make(e);
        // The clock can only be set after make(), which creates the editor. The time is captured
        // by value because the editor keeps this function after saveAs has returned.
        editor->clock = [at] { return at; };
        // The login reply is copied and replaced, so the object other holders may share keeps its
        // user.
        auto login = std::make_shared<KcasloginClass>(*baseData.loginReply());
        login->user = user;
        baseData.setLoginReply(login);
        load(text.toLatin1());
        editor->saveFile();
        QFile f(editor->localFilePath());
        // The marker text matches no expected line, so a missing file shows up in the caller's
        // comparison.
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<not written>");
        return QString::fromLatin1(f.readAll());
    }
};

TEST_F(FeditFileTest, LoadCutsTrailingBlanksAndStopsAtAZeroByte)
{
    make();
    // The first 26 bytes end with the newline after the three blanks; the zero byte and "danach"
    // follow. The length is given so that the zero byte can be appended separately. Only blanks at
    // the end of the whole text go: the two after "erste Zeile" stay.
    load(QByteArray("erste Zeile  \nzweite\n\n   \n", 26) + QByteArray(1, '\0') + "danach");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("erste Zeile  \nzweite"));
    EXPECT_TRUE(editor->isLoaded());
    EXPECT_FALSE(editor->document()->isModified());
}

TEST_F(FeditFileTest, EmptyFileLoadsAsEmptyDocumentAndAMissingOneLeavesTheEditorAsItWas)
{
    make();
    // The failed load comes first, while nothing is loaded yet: only then does isLoaded() show
    // that a missing file differs from an empty one, which counts as loaded.
    EXPECT_FALSE(editor->loadFile(env.local(QStringLiteral("KK/src/fehlt.wrs"))));
    EXPECT_FALSE(editor->isLoaded());
    load(QByteArray());
    EXPECT_TRUE(editor->isLoaded());
    EXPECT_EQ(editor->toPlainText(), QString());
}

// The autosave file's host part: separators and control characters become "_".
struct AutosaveCase {
    const char *name;
    const char *host;
    const char *suffix;
};
// The suffix is a dot, the host with its separators replaced, then ".autosav". For "../.." that is
// "." + ".._.." + ".autosav" = "..._...autosav"; an empty host leaves the two dots side by side.
const AutosaveCase autosaveCases[] = {
    {"ordinaryHost", "srv-01.example.org", ".srv-01.example.org.autosav"},
    {"slash", "a/b", ".a_b.autosav"},
    {"backslash", "a\\b", ".a_b.autosav"},
    {"climbing", "../..", "..._...autosav"},
    {"controlCharacters", "x\ny\tz", ".x_y_z.autosav"},
    {"empty", "", "..autosav"},
};

class AutosaveName : public ::testing::TestWithParam<AutosaveCase> {};

TEST_P(AutosaveName, HostPartIsOneFileName)
{
    const AutosaveCase &c = GetParam();
    const QString got = Fedit::autosavePath(QStringLiteral("/w/file/KK~a.wrs"), QString::fromUtf8(c.host));
    EXPECT_EQ(got, QStringLiteral("/w/file/KK~a.wrs") + QString::fromUtf8(c.suffix));
    // With a separator left in the host, the directory would no longer be /w/file.
    EXPECT_EQ(QFileInfo(got).path(), QStringLiteral("/w/file"));
}

INSTANTIATE_TEST_SUITE_P(Fedit, AutosaveName, ::testing::ValuesIn(autosaveCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FeditFileTest, FirstLoadReadsTheAutosaveFileShowsNoticeAndDeletesIt)
{
    make();
    const QString path = editor->localFilePath();
    // The host must be the one the editor itself uses, or the load would not find this file.
    const QString autosave = Fedit::autosavePath(path, QStringLiteral("r4testserver"));
    QFile a(autosave);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("gerettet");
    a.close();
    load("original");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("gerettet"));
    EXPECT_FALSE(QFileInfo::exists(autosave));
    EXPECT_TRUE(editor->shownChanged());
    EXPECT_FALSE(editor->document()->isModified());
    ASSERT_NE(editor->hoverWindow(), nullptr);
    // isVisibleTo() asks about the notice relative to the editor, so the editor need not be on
    // screen.
    EXPECT_TRUE(editor->hoverWindow()->isVisibleTo(editor));
    // a second load deletes a new autosave file unread
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("wieder");
    a.close();
    load("zweites");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("zweites"));
    EXPECT_FALSE(QFileInfo::exists(autosave));
}

const QString docHead = QStringLiteral("/**\n * Kunden\n */\n");

// Header stamps: each case the source before a save and the lines it must hold after.
struct StampCase {
    const char *name;
    quint8 kind;
    const char *user;
    QString source;
    QStringList expectLines;     // lines that must be there
    QStringList absentLines;     // lines that must not be there
    int changeLines;             // "@change" lines after the save
};

// The kind picks the header lines: 1 rewrites "wh." lines, 2 "vpoh." lines, and 3 leaves them
// alone and stamps only the comment. Header lines are replaced where they exist, never added.
QList<StampCase> stampCases()
{
    // An hour and seven minutes before saveAs's clock, so a rewritten stamp differs from the old
    // one.
    const QString same = QStringLiteral(" * @change 15.12.2026 09:00 Anna Berg");
    return {
        {"noChangeLineGetsOneBeforeTheEnd", 3, "Anna Berg", docHead + QStringLiteral("x = 1;\n"),
         {QStringLiteral(" * Kunden"), QStringLiteral(" * @change 15.12.2026 10:07 Anna Berg"), QStringLiteral(" */")},
         {},
         1},
        {"sameUserRewritesTheDateOnly", 3, "Anna Berg",
         QStringLiteral("/**\n * Kunden\n") + same + QStringLiteral("\n */\nx;\n"),
         {QStringLiteral(" * @change 15.12.2026 10:07 Anna Berg")},
         {same},
         1},
        {"otherUserAddsALineAfterTheLastOne", 3, "Otto Hahn",
         QStringLiteral("/**\n * Kunden\n") + same + QStringLiteral("\n */\nx;\n"),
         {same, QStringLiteral(" * @change 15.12.2026 10:07 Otto Hahn")},
         {},
         2},
        {"noDocumentationCommentNoStamp", 3, "Anna Berg", QStringLiteral("x = 1;\n"), {QStringLiteral("x = 1;")}, {},
         0},
        {"partialHeaderRewritesOnlyItsLines", 1, "Anna Berg",
         docHead + QStringLiteral("header() {\n  wh.adatv = 'x';\n  wh.aname = \"old\";\n}\n"),
         {QStringLiteral("  wh.adatv = '10:07';"), QStringLiteral("  wh.aname = \"Anna Berg\";")},
         {QStringLiteral("  wh.adat  = '15.12.2026';"), QStringLiteral("  wh.aknam = \"AB\";")},
         1},
        {"fullHeader", 1, "Anna Berg",
         docHead
             + QStringLiteral("header() {\n  wh.size = 1;\n  wh.adatv = 1;\n  wh.adat = 1;\n  wh.aknam = 1;\n"
                              "  wh.aname = 1;\n}\n"),
         {QStringLiteral("  wh.adatv = '10:07';"), QStringLiteral("  wh.adat  = '15.12.2026';"),
          QStringLiteral("  wh.aknam = \"AB\";"), QStringLiteral("  wh.aname = \"Anna Berg\";")},
         {},
         1},
        {"screenProgramHeader", 2, "Anna Berg",
         docHead + QStringLiteral("class UH {\n    vpoh.adatv = 1;\n    vpoh.aknam = 1;\n}\n"),
         {QStringLiteral("    vpoh.adatv = '10:07';"), QStringLiteral("    vpoh.aknam = \"AB\";")},
         {},
         1},
        {"otherKindStampsOnlyTheComment", 3, "Anna Berg",
         docHead + QStringLiteral("header() {\n  wh.adatv = 'x';\n}\n"),
         {QStringLiteral("  wh.adatv = 'x';")},
         {},
         1},
    };
}

// The fixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in twice.
class HeaderStamps : public FeditFileTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(HeaderStamps, SavedTextHoldsTheStamps)
{
    const StampCase &c = GetParam();
    const QString saved = saveAs(c.source, c.kind, QString::fromUtf8(c.user));
    const QStringList lines = saved.split(QLatin1Char('\n'));
    // Whole lines are compared, so indentation and the two blanks in "wh.adat  =" count as well.
    for (const QString &l : c.expectLines)
        EXPECT_TRUE(lines.contains(l)) << l.toStdString() << "\n---\n" << saved.toStdString();
    for (const QString &l : c.absentLines)
        EXPECT_FALSE(lines.contains(l)) << l.toStdString() << "\n---\n" << saved.toStdString();
    EXPECT_EQ(saved.count(QStringLiteral("@change ")), c.changeLines) << saved.toStdString();
    // what was saved is what the editor shows
    EXPECT_EQ(saved, editor->toPlainText());
}

INSTANTIATE_TEST_SUITE_P(Fedit, HeaderStamps, ::testing::ValuesIn(stampCases()),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FeditFileTest, SizeCountsTheTextBeforeTheHeaderLinesChange)
{
    const QString source = docHead + QStringLiteral("header() {\n  wh.size = 1;\n  wh.aname = 1;\n}\n");
    const QString saved = saveAs(source, 1);
    // the comment stamp is in, the two header lines not yet
    const QString stamped = QStringLiteral("/**\n * Kunden\n * @change 15.12.2026 10:07 Anna Berg\n */\n"
                                           "header() {\n  wh.size = 1;\n  wh.aname = 1;\n}");
    // The stamped text has 99 characters, its final newline having been cut on loading; with the
    // last paragraph end that makes 100, so the line must read '100'. Counting after the header
    // lines were rewritten would give another number, as the user name is longer than the "1" it
    // replaces.
    const int chars = stamped.size() + 1;   // the document counts its last paragraph end
    EXPECT_TRUE(saved.contains(QStringLiteral("  wh.size  = '") + QString::number(chars) + QStringLiteral("';")))
        << saved.toStdString();
    // one save is one undo step for the header lines
    EXPECT_TRUE(saved.contains(QStringLiteral("  wh.aname = \"Anna Berg\";")));
}

TEST_F(FeditFileTest, CharacterTheServerSetLacksRefusesTheSave)
{
    // the client makes the server's set the locale's
    QTextCodec *saved = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-15"));
    // The locale codec is process-wide; the guard puts it back even when an ASSERT leaves the test
    // early.
    auto restore = qScopeGuard([saved] { QTextCodec::setCodecForLocale(saved); });
    make();
    load("alt\n");
    const QString path = editor->localFilePath();
    editor->appendPlainText(QStringLiteral("Kanji \u6f22"));
    // Taken just before the save, so earlier log entries are not counted.
    const qint64 mark = ProgLog::instance().mark();
    editor->saveFile();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("alt\n"));   // the file as it was
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral(" : line 2")), 1);
}

} // namespace
