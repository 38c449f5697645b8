// wshelp_sbez_test.cpp: the record-designator directory read from its file, and the
// designators that each file kind adopts from it.
#include "net/records/wshelp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A directory line as the server writes it: the name blank-padded to 19 characters.
QByteArray line(const char *name, const char *text, const char *end = "\n")
{
    return QByteArray(name).leftJustified(19, ' ') + QByteArray(text) + QByteArray(end);
}

class SbezTest : public ::testing::Test {
protected:
    QString write(const QByteArray &content)
    {
        const QString path = dir.path() + QStringLiteral("/allsbez");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    QString text(const QString &name)
    {
        const std::shared_ptr<EditSbezClass> e = store.sbezEntry(name);
        return e ? e->text : QStringLiteral("<missing>");
    }

    QTemporaryDir dir;
    WsHelpStore store;
};

struct LineCase {
    const char *name;
    QByteArray content;
    const char *lookup;
    QString text;   // description of lookup; "<missing>": not in the directory
    int count;
};

class SbezLineTest : public SbezTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SbezLineTest, LineRules)
{
    const LineCase &c = GetParam();
    QString error;
    ASSERT_TRUE(store.readAllSbez(write(c.content), &error)) << error.toStdString();
    EXPECT_EQ(text(QString::fromLatin1(c.lookup)), c.text);
    EXPECT_EQ(store.sbezCount(), c.count);
    EXPECT_FALSE(store.allSbezWanted());
}

const LineCase lineCases[] = {
    {"nameAndText", line("kunde", "Kundenstamm"), "kunde", QStringLiteral("Kundenstamm"), 1},
    {"shortLineHasNoText", QByteArray("artikel\n"), "artikel", QString(), 1},
    {"nineteenCharacters", QByteArray("abcdefghijklmnopqrs\n"), "abcdefghijklmnopqrs", QString(), 1},
    {"repeatedNameReplaces", line("kunde", "alt") + line("lager", "Lager") + line("kunde", "neu"), "kunde",
     QStringLiteral("neu"), 2},
    // only the line break goes: the last character of a last line without one stays
    {"lastLineWithoutBreak", line("kunde", "Stamm") + line("lager", "Lagerort", ""), "lager",
     QStringLiteral("Lagerort"), 2},
    {"carriageReturnLineFeed", line("kunde", "Stamm", "\r\n"), "kunde", QStringLiteral("Stamm"), 1},
    {"latin1Text", line("strasse", "Stra\xdf" "e und Gr\xf6\xdf" "e"), "strasse",
     QStringLiteral("Stra\u00dfe und Gr\u00f6\u00dfe"), 1},
    {"blankLineNamesNothing", line("kunde", "Stamm") + QByteArray("\n") + QByteArray("   \n"), "kunde",
     QStringLiteral("Stamm"), 1},
    {"textKeepsItsBlanks", line("kunde", "  mit Blanks  "), "kunde", QStringLiteral("  mit Blanks  "), 1},
};
INSTANTIATE_TEST_SUITE_P(AllSbez, SbezLineTest, ::testing::ValuesIn(lineCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(SbezTest, UnreadableFileLeavesTheDirectoryEmptyAndUnrequested)
{
    // a folder where the file should be cannot be opened as a file
    const QString path = dir.path() + QStringLiteral("/allsbez");
    ASSERT_TRUE(QDir().mkpath(path));
    QString error;
    EXPECT_FALSE(store.readAllSbez(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(store.sbezCount(), 0);
    EXPECT_TRUE(store.allSbezWanted());   // the next build tries again
    store.setAllSbezRequested();
    EXPECT_FALSE(store.allSbezWanted());
    EXPECT_TRUE(store.allSbezRequested());
}

TEST_F(SbezTest, ProgramKindAdoptsItsThreeDesignators)
{
    ASSERT_TRUE(store.readAllSbez(write(line("wyraikon", "Ikone") + line("wh", "Kopf") + line("wyraidwo", "Client")
                                        + line("kunde", "Kunde")),
                                  nullptr));
    EditTypData *d = store.typData(1, QString());
    ASSERT_EQ(d->sbez.keys(), QStringList({"wb", "wh", "wk"}));
    EXPECT_EQ(d->sbez.value(QStringLiteral("wk"))->name, QStringLiteral("wyraikon"));
    EXPECT_EQ(d->sbez.value(QStringLiteral("wk"))->kurz, QStringLiteral("wk"));
    EXPECT_EQ(d->sbez.value(QStringLiteral("wb"))->text, QStringLiteral("Client"));
    // the map points into the directory
    EXPECT_EQ(d->sbez.value(QStringLiteral("wh")), store.sbezEntry(QStringLiteral("wh")).get());
    EXPECT_EQ(d->fkts.size(), 199);
}

TEST_F(SbezTest, ScreenProgramPassesOverSkipRowsAndMissingNames)
{
    // skip rows' names and a renamed lookup are in the directory; most designators are not
    ASSERT_TRUE(store.readAllSbez(write(line("vpoalt1", "alt") + line("vpoint", "Intern") + line("kcfeld", "Feld")
                                        + line("kcgfeld", "nicht diese") + line("wyraikon", "Ikone")),
                                  nullptr));
    EditTypData *d = store.typData(2, QString());
    EXPECT_EQ(d->sbez.keys(), QStringList({"kcgfeld", "vpoint"}));
    EXPECT_EQ(d->sbez.value(QStringLiteral("kcgfeld"))->name, QStringLiteral("kcfeld"));
    EXPECT_EQ(d->sbez.value(QStringLiteral("kcgfeld"))->text, QStringLiteral("Feld"));
}

TEST_F(SbezTest, ManyShortNamesOfOneDesignatorKeepTheLastAsItsShortName)
{
    ASSERT_TRUE(store.readAllSbez(write(line("zsperson", "Person") + line("wyraikon", "Ikone")), nullptr));
    EditTypData *d = store.typData(3, QString());
    EXPECT_EQ(d->sbez.keys(), QStringList({"pa", "pe", "wk"}));
    EXPECT_EQ(d->sbez.value(QStringLiteral("pe")), d->sbez.value(QStringLiteral("pa")));
    EXPECT_EQ(d->sbez.value(QStringLiteral("pe"))->kurz, QStringLiteral("pa"));
    // a later kind that adopts the shared record gives it its own short name
    store.typData(4, QString());
    EXPECT_EQ(store.sbezEntry(QStringLiteral("wyraikon"))->kurz, QStringLiteral("wk"));
}

TEST_F(SbezTest, KindBuiltBeforeTheDirectoryAdoptsOnceItArrives)
{
    EditTypData *before = store.typData(1, QString());
    EXPECT_TRUE(before->sbez.isEmpty());
    EXPECT_TRUE(store.typData(1, QString())->sbez.isEmpty());   // refilled from an empty directory: nothing
    const int functions = before->fkts.size();
    ASSERT_TRUE(store.readAllSbez(write(line("wyraikon", "Ikone") + line("wh", "Kopf")), nullptr));
    EditTypData *after = store.typData(1, QString());
    EXPECT_EQ(after, before);
    EXPECT_EQ(after->sbez.keys(), QStringList({"wh", "wk"}));
    EXPECT_EQ(after->fkts.size(), functions);
    // once filled, the map stays as it is
    ASSERT_TRUE(store.readAllSbez(write(line("wyraidwo", "Client")), nullptr));
    EXPECT_EQ(store.typData(1, QString())->sbez.keys(), QStringList({"wh", "wk"}));
}

TEST_F(SbezTest, ADirectoryReadAgainKeepsTheEntriesTheKindsAndRequestsHold)
{
    ASSERT_TRUE(store.readAllSbez(write(line("wyraikon", "erste")), nullptr));
    EditTypData *d = store.typData(1, QString());
    EditSbezClass *held = d->sbez.value(QStringLiteral("wk"));
    ASSERT_NE(held, nullptr);
    held->felder.append(EditFeldClass{QStringLiteral("f"), QString(), 'X', QString()});
    ASSERT_TRUE(store.readAllSbez(write(line("wyraikon", "zweite")), nullptr));
    // the same entry, its text read anew, its fields kept
    EXPECT_EQ(store.sbezEntry(QStringLiteral("wyraikon")).get(), held);
    EXPECT_EQ(text(QStringLiteral("wyraikon")), QStringLiteral("zweite"));
    EXPECT_EQ(held->text, QStringLiteral("zweite"));
    EXPECT_EQ(store.felder(d, QStringLiteral("wk")).size(), 1);
    // fields the server sends for the directory's entry reach the kind that uses it
    store.sbezEntry(QStringLiteral("wyraikon"))->felder.append(EditFeldClass{QStringLiteral("g"), QString(), 'X', QString()});
    EXPECT_EQ(store.felder(d, QStringLiteral("wk")).size(), 2);
    EXPECT_TRUE(store.felder(d, QStringLiteral("zz")).isEmpty());
    EXPECT_TRUE(store.felder(nullptr, QStringLiteral("wk")).isEmpty());
}

} // namespace
