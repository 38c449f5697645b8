// ffilereader_test.cpp: the chunked view of a growing text file, on temporary files.
#include "fields/ffilereader.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks that FFileReader shows a text file piece by piece, follows it as it grows, and loses or
// repeats nothing on the way. Each test writes a file in its own temporary directory, opens it
// with a chunk of 5000 characters and compares the shown text and the read position with the file.
// Further chunks come from another open() call, from scrolling to the end, or from a change of the
// file. Those that depend on the event loop are waited for with a time limit.
const QIODevice::OpenMode readText = QIODevice::ReadOnly | QIODevice::Text;

// Lines of 99 numbered characters and a line feed: 100 characters each.
QString numberedLines(int count, const QString &tag = QStringLiteral("Zeile"))
{
    QString out;
    for (int i = 0; i < count; ++i) {
        QString line = tag + QLatin1Char(' ') + QString::number(i) + QLatin1Char(' ');
        // "Zeile 7 " has 8 characters and gets 91 dots; the line feed makes it 100. All of it is
        // ASCII, so characters and bytes agree and a read position can be worked out from the line
        // count.
        out += line.leftJustified(99, QLatin1Char('.')) + QLatin1Char('\n');
    }
    return out;
}

class FileReaderTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("dwo.txt")); }

    // Replaces the file unless told to append. The QFile closes at the end of the function, so the
    // text is on disk when the caller goes on.
    void write(const QString &text, QIODevice::OpenMode how = QIODevice::WriteOnly | QIODevice::Truncate)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(how));
        f.write(text.toUtf8());
    }

    // Gives an empty string if the file cannot be opened.
    QString fileText() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Shown, so the scroll bar has a page: about 15 lines.
    void show(FFileReader &r)
    {
        r.resize(500, 300);
        r.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
    }

    QTemporaryDir dir;
};

TEST_F(FileReaderTest, FirstChunkThenScrollingToTheEndReadsOnUntilTheSize)
{
    const QString all = numberedLines(120);
    ASSERT_EQ(all.size(), 12000);
    write(all);
    FFileReader r(path());
    show(r);

    ASSERT_TRUE(r.open(readText, 5000));
    EXPECT_EQ(r.toPlainText(), all.left(5000));
    EXPECT_EQ(r.readPosition(), 5000);
    EXPECT_EQ(r.sizeAtLastRead(), 12000);

    QScrollBar *bar = r.verticalScrollBar();
    // Without a range, setting the bar to its maximum would change nothing and no chunk would
    // follow.
    ASSERT_GT(bar->maximum(), 0);
    // 50 lines are loaded and about 15 fit the page, so the middle is still far from the end.
    bar->setValue(bar->maximum() / 2);   // not the last page yet
    EXPECT_EQ(r.readPosition(), 5000);
    bar->setValue(bar->maximum());       // the last page: the next chunk at once
    // Checked without a wait: the bar reports its new value during setValue(), and the chunk is
    // read right there.
    EXPECT_EQ(r.readPosition(), 10000);
    EXPECT_EQ(r.toPlainText(), all.left(10000));
    // the view stays at the end, so the rest follows
    ASSERT_TRUE(QTest::qWaitFor([&r] { return r.readPosition() == 12000; }, 30000));
    EXPECT_EQ(r.toPlainText(), all);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(FileReaderTest, AppendedTextAppearsAtTheEnd)
{
    write(numberedLines(3));
    FFileReader r(path());
    show(r);
    ASSERT_TRUE(r.open(readText, 5000));
    ASSERT_EQ(r.toPlainText(), numberedLines(3));

    write(QStringLiteral("I 12:00:00,000000000 neue Zeile äöü\n"), QIODevice::WriteOnly | QIODevice::Append);
    // Compared with the whole file, so a lost or doubled piece fails as well as a missing one. The
    // umlauts take two bytes each in the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.toPlainText() == fileText(); }, 30000)) << r.toPlainText().toStdString();
    EXPECT_TRUE(r.toPlainText().endsWith(QStringLiteral("neue Zeile äöü\n")));
}

TEST_F(FileReaderTest, FileReplacedByAShorterOneIsReadAgainFromTheStart)
{
    const QString before = numberedLines(30);
    write(before);
    FFileReader r(path());
    show(r);
    ASSERT_TRUE(r.open(readText, 5000));
    // All 3000 bytes fit the first chunk, so the position stands at the end before the file is
    // replaced.
    ASSERT_EQ(r.readPosition(), 3000);

    const QString after = numberedLines(5, QStringLiteral("neu"));
    write(after);
    // The old text stays in the view and the new file's text follows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.toPlainText() == before + after; }, 30000))
        << r.toPlainText().right(600).toStdString();
    // The position counts in the new file: 5 lines of 100 bytes. Keeping the old 3000 would put it
    // beyond the end.
    EXPECT_EQ(r.readPosition(), 500);
    EXPECT_EQ(r.sizeAtLastRead(), 500);
}

TEST_F(FileReaderTest, ChangeWithoutGrowthShowsNothingTwice)
{
    write(numberedLines(3));
    FFileReader r(path());
    show(r);
    ASSERT_TRUE(r.open(readText, 5000));
    // the permissions change: the watcher reports the file, which has not grown
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // A fixed wait, since there is no event to wait for when nothing should happen.
    QTest::qWait(200);
    EXPECT_EQ(r.toPlainText(), numberedLines(3));
    write(QStringLiteral("dazu\n"), QIODevice::WriteOnly | QIODevice::Append);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.toPlainText().endsWith(QStringLiteral("dazu\n")); }, 30000));
    // Time for the same line to be appended a second time, which the comparison with the file
    // would then show.
    QTest::qWait(100);
    EXPECT_EQ(r.toPlainText(), fileText());
}

struct BadPath {
    const char *name;
    bool directory;   // else a name that does not exist
};

class FileReaderPathTest : public FileReaderTest, public ::testing::WithParamInterface<BadPath> {};

// After a failed open() the same reader must still work once it is given a usable path.
TEST_P(FileReaderPathTest, BindsNothingAndOpenFails)
{
    const QString p = GetParam().directory ? dir.path() : dir.filePath(QStringLiteral("fehlt.txt"));
    FFileReader r(p);
    EXPECT_FALSE(r.open(readText, 5000));
    EXPECT_TRUE(r.toPlainText().isEmpty());
    // a plain file named later still binds
    write(QStringLiteral("da\n"));
    r.setFilePath(path());
    EXPECT_TRUE(r.open(readText, 5000));
    EXPECT_EQ(r.toPlainText(), QStringLiteral("da\n"));
}

INSTANTIATE_TEST_SUITE_P(Paths, FileReaderPathTest,
                         ::testing::Values(BadPath{"directory", true}, BadPath{"missing", false}),
                         [](const ::testing::TestParamInfo<BadPath> &i) { return std::string(i.param.name); });

// Texts whose 5000-character boundary falls on characters of every UTF-8 length.
struct Boundary {
    const char *name;
    QString text;
    int chunks;   // open calls until the read position reaches the size
};

QString repeated(const QString &s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");   // two UTF-16 halves, four bytes

class FileReaderBoundaryTest : public FileReaderTest, public ::testing::WithParamInterface<Boundary> {};

TEST_P(FileReaderBoundaryTest, ChunksLoseAndDoubleNothing)
{
    const Boundary &b = GetParam();
    write(b.text);
    FFileReader r(path());
    // In bytes, as the read position is, while the chunk of 5000 counts characters.
    const qint64 size = b.text.toUtf8().size();
    int calls = 0;
    // The limit ends the test if the position ever stops moving forward.
    while (calls < 10) {
        ASSERT_TRUE(r.open(readText, 5000));
        ++calls;
        // A position past the end would also never equal the size.
        ASSERT_LE(r.readPosition(), size);
        if (r.readPosition() == size)
            break;
    }
    EXPECT_EQ(calls, b.chunks);
    EXPECT_EQ(r.toPlainText(), b.text);
}

// Chunks count UTF-16 units, not bytes: 12000 euro signs are 36000 bytes but still need 3 calls.
// After 4999 plain characters, the 5000th unit is an "ä" in one case and the first half of a clef
// in another, which must not be torn apart. A mixed line has 14 units, so 900 of them make 12600
// and need 3 calls.
INSTANTIATE_TEST_SUITE_P(
    Utf8, FileReaderBoundaryTest,
    ::testing::Values(
        Boundary{"ascii", repeated(QStringLiteral("x"), 12000), 3},
        Boundary{"twoByteLast", repeated(QStringLiteral("x"), 4999) + repeated(QStringLiteral("ä"), 3000), 2},
        Boundary{"threeByteEverywhere", repeated(QStringLiteral("€"), 12000), 3},
        Boundary{"fourByteSplitByTheCount", repeated(QStringLiteral("x"), 4999) + repeated(clef, 10), 2},
        Boundary{"mixedLines", repeated(QStringLiteral("Grüße € ") + clef + QStringLiteral(" ok\n"), 900), 3}),
    [](const ::testing::TestParamInfo<Boundary> &i) { return std::string(i.param.name); });

} // namespace
