// fedit_longline_test.cpp: a file whose lines are longer than the editor lays out: such a
// line is split at the limit (never between the two halves of a character), the editor is
// read-only and says so in the log and in the editor, naming the file, the lines and the
// limit; a save is refused and the file stays as it was; a later load of short lines is
// editable again.
#include "feditfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextCodec>

namespace {

constexpr int limit = Fedit::lineLimit;
const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");   // U+1F600: four bytes, two UTF-16 units

// The long line of a case, between a first and a last short line.
struct LineCase {
    const char *name;
    QString line;
    QList<int> pieces;   // the lengths of the lines it is shown as
};

QList<LineCase> lineCases()
{
    const auto x = [](int n) { return QString(n, QLatin1Char('x')); };
    return {
        {"justUnderTheLimit", x(limit - 1), {limit - 1}},
        {"atTheLimit", x(limit), {limit}},
        {"oneOver", x(limit + 1), {limit, 1}},
        {"twiceAndOneOver", x(2 * limit + 1), {limit, limit, 1}},
        // two bytes in the file, one character: the limit counts characters
        {"umlautAtTheLimit", x(limit - 1) + QString::fromUtf8("\xc3\xa4") + QStringLiteral("y"), {limit, 1}},
        // a character of two halves across the limit goes whole to the next line
        {"pairAcrossTheLimit", x(limit - 1) + emoji + QStringLiteral("y"), {limit - 1, 3}},
        {"pairEndingAtTheLimit", x(limit - 2) + emoji + QStringLiteral("y"), {limit, 1}},
    };
}

class FeditLongLine : public FeditLocalTest, public ::testing::WithParamInterface<LineCase> {
protected:
    void SetUp() override
    {
        FeditLocalTest::SetUp();
        // the server's character set is the locale's: UTF-8 here
        savedCodec = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    }
    void TearDown() override
    {
        FeditLocalTest::TearDown();
        QTextCodec::setCodecForLocale(savedCodec);
    }
    static QByteArray fileBytes(const QString &line) { return "erste\n" + line.toUtf8() + "\nletzte\n"; }
    QByteArray onDisk() const
    {
        QFile f(env.local(EditRec().path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTextCodec *savedCodec = nullptr;
};

TEST_P(FeditLongLine, SplitAtTheLimitWholeCharactersReadOnlyWithTheMessage)
{
    const LineCase &c = GetParam();
    const bool split = c.pieces.size() > 1;
    make();
    const qint64 mark = ProgLog::instance().mark();
    const QByteArray bytes = fileBytes(c.line);
    load(bytes);

    // the long line as its pieces, in order, none longer than the limit, none with half a character
    QTextBlock b = editor->document()->firstBlock();
    ASSERT_EQ(b.text(), QStringLiteral("erste"));
    QString joined;
    for (int i = 0; i < c.pieces.size(); ++i) {
        b = b.next();
        ASSERT_TRUE(b.isValid());
        const QString t = b.text();
        EXPECT_EQ(t.size(), c.pieces.at(i)) << "piece " << i;
        EXPECT_FALSE(t.isEmpty() || t.at(0).isLowSurrogate() || t.at(t.size() - 1).isHighSurrogate())
            << "piece " << i << " parts a character";
        joined += t;
    }
    EXPECT_EQ(joined, c.line);
    EXPECT_EQ(b.next().text(), QStringLiteral("letzte"));
    EXPECT_EQ(editor->document()->blockCount(), c.pieces.size() + 2);

    // only a split text is read-only, and said so: file, line 2, the limit
    EXPECT_EQ(editor->isReadOnly(), split);
    EXPECT_EQ(editor->splitLines(), split ? QVector<int>{2} : QVector<int>());
    const QString said = QStringLiteral("(352)");
    EXPECT_EQ(ProgLog::instance().count(mark, said), split ? 1 : 0);
    if (split) {
        const QString where = QStringLiteral("KK~src~kunde.wrs : 2 : ") + QString::number(limit);
        EXPECT_EQ(ProgLog::instance().count(mark, where), 1);
        ASSERT_NE(editor->hoverWindow(), nullptr);
        EXPECT_TRUE(editor->hoverWindow()->isVisibleTo(editor));
        EXPECT_TRUE(editor->hoverWindow()->label()->text().contains(where));
    }

    // a save writes nothing over the file when the text was split; else it saves
    editor->saveFile();
    if (split) {
        EXPECT_EQ(onDisk(), bytes);
        EXPECT_EQ(ProgLog::instance().count(mark, said), 2);
    } else {
        EXPECT_EQ(onDisk(), editor->toPlainText().toUtf8());   // written as ever
    }
}

INSTANTIATE_TEST_SUITE_P(Fedit, FeditLongLine, ::testing::ValuesIn(lineCases()),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FeditLongLine, ReadOnlyTakesNoTypingAndTheNextShortFileIsEditable)
{
    make();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QByteArray bytes = "a\n" + QByteArray(limit + 5, 'z') + "\nb\n" + QByteArray(3 * limit, 'q') + "\n";
    load(bytes);
    EXPECT_EQ(editor->splitLines(), (QVector<int>{2, 4}));
    const QString before = editor->toPlainText();
    editor->setFocus();
    // typing, a new line (the editor's own indenting) and a line deleted by its key command
    QTest::keyClicks(editor->viewport(), QStringLiteral("neu"));
    QTest::keyClick(editor->viewport(), Qt::Key_Return);
    QTest::keyClick(editor->viewport(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(editor->toPlainText(), before);
    EXPECT_FALSE(editor->document()->isModified());
    // but the cursor moves through it
    QTest::keyClick(editor->viewport(), Qt::Key_Down);
    EXPECT_EQ(editor->textCursor().blockNumber(), 1);
    // the autosave writer does not keep the split text either
    editor->saveFileAuto();
    EXPECT_FALSE(QFileInfo::exists(Fedit::autosavePath(editor->localFilePath(), QStringLiteral("r4testserver"))));
    EXPECT_EQ(onDisk(), bytes);

    // the server ships the file again with short lines: an editor as ever
    load("kurz\n");
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_TRUE(editor->splitLines().isEmpty());
    QTest::keyClicks(editor->viewport(), QStringLiteral("x"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("xkurz"));
}

TEST_F(FeditLongLine, AnAutosaveFileWithALongLineStaysWhereItWas)
{
    make();
    const QString autosave = Fedit::autosavePath(editor->localFilePath(), QStringLiteral("r4testserver"));
    const QByteArray saved = "gerettet\n" + QByteArray(limit + 1, 'g') + "\n";
    QFile a(autosave);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(saved);
    a.close();
    load("original\n");
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(editor->splitLines(), QVector<int>{2});
    // the user's only copy of the unsaved text: kept, as it is
    QFile kept(autosave);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), saved);
}

} // namespace
