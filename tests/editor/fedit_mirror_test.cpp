// fedit_mirror_test.cpp: the text a check reads is kept line by line beside the document;
// after every kind of change (typing, new lines, cuts across lines, pastes, edit blocks
// that change distant places at once, undo and redo, the whole text replaced, separators
// that the plain text writes otherwise, input methods) it is the document's plain text in
// UTF-8, also when the view coloured lines far apart before the change: Qt then reports
// the change as one span over all of them, and only the lines whose text changed are
// taken anew.
#include "editor/fedittextmirror.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>

namespace {

QString numbered(int lines)
{
    QString t;
    for (int i = 0; i < lines; ++i)
        t += QStringLiteral("    zeile%1 = %1;\n").arg(i);
    return t + QStringLiteral("}");
}

QTextCursor at(QTextDocument &doc, int line, int column = 0)
{
    QTextCursor c(doc.findBlockByNumber(line));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    return c;
}

struct EditCase {
    const char *name;
    std::function<void(QTextDocument &)> edit;
};

const EditCase editCases[] = {
    {"typeOneLetter", [](QTextDocument &d) { at(d, 20, 4).insertText(QStringLiteral("x")); }},
    {"newLineInTheMiddle", [](QTextDocument &d) { at(d, 20, 6).insertText(QStringLiteral("\n")); }},
    {"newLineAtTheEnd",
     [](QTextDocument &d) {
         QTextCursor c(&d);
         c.movePosition(QTextCursor::End);
         c.insertText(QStringLiteral("\nneu"));
     }},
    {"cutAcrossThreeLines",
     [](QTextDocument &d) {
         QTextCursor c = at(d, 10, 3);
         c.setPosition(d.findBlockByNumber(13).position() + 2, QTextCursor::KeepAnchor);
         c.removeSelectedText();
     }},
    {"joinTwoLines",
     [](QTextDocument &d) {
         QTextCursor c = at(d, 30);
         c.movePosition(QTextCursor::EndOfBlock);
         c.deleteChar();
     }},
    {"pasteManyLines",
     [](QTextDocument &d) { at(d, 5, 2).insertText(QStringLiteral("a\nb\n\nc;\n  d")); }},
    {"replaceSelectionByLines",
     [](QTextDocument &d) {
         QTextCursor c = at(d, 40, 1);
         c.setPosition(d.findBlockByNumber(44).position() + 5, QTextCursor::KeepAnchor);
         c.insertText(QStringLiteral("eins\nzwei"));
     }},
    {"editBlockAtDistantPlaces",
     [](QTextDocument &d) {
         QTextCursor c(&d);
         c.beginEditBlock();
         at(d, 3, 1).insertText(QStringLiteral("\nvorn"));
         at(d, 90, 2).insertText(QStringLiteral("hinten\n\n"));
         QTextCursor k = at(d, 50);
         k.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 3);
         k.removeSelectedText();
         c.endEditBlock();
     }},
    {"undoAndRedo",
     [](QTextDocument &d) {
         at(d, 7, 2).insertText(QStringLiteral("p\nq\nr"));
         at(d, 60).insertText(QStringLiteral("s"));
         d.undo();
         d.undo();
         d.redo();
     }},
    {"wholeTextReplaced", [](QTextDocument &d) { d.setPlainText(QStringLiteral("a\nb\nc")); }},
    {"everythingRemoved", [](QTextDocument &d) { d.clear(); }},
    // the plain text writes a line separator as a line end and a no-break space as a space
    {"separatorsAndNoBreakSpace",
     [](QTextDocument &d) {
         at(d, 12, 3).insertText(QString(QChar::LineSeparator) + QStringLiteral("x") + QChar(QChar::Nbsp));
     }},
    {"textBeyondLatin1", [](QTextDocument &d) { at(d, 15, 4).insertText(QStringLiteral("€ ö \U0001F600 Ω")); }},
};

// A line's colours as the editor gives them: formats on its layout only. The document
// notes the line as changed and reports it with its next change.
void colour(QTextDocument &doc, int line)
{
    QTextBlock b = doc.findBlockByNumber(line);
    if (!b.isValid() || !b.layout())
        return;
    QTextCharFormat f;
    f.setForeground(Qt::darkGreen);
    QTextLayout::FormatRange r;
    r.start = 0;
    r.length = std::max(1, b.length() - 1);
    r.format = f;
    b.layout()->setFormats({r});
}

// What the view coloured before the change: nothing, two lines close to each other, or
// the first and the last line (the span then covers the whole document).
enum class Coloured { None, Near, Far };

class MirrorEdit : public ::testing::TestWithParam<std::tuple<EditCase, Coloured>> {};

TEST_P(MirrorEdit, IsThePlainTextAfterTheChange)
{
    const EditCase &c = std::get<0>(GetParam());
    QTextDocument doc;
    doc.setPlainText(numbered(100));
    FeditTextMirror mirror(&doc);
    ASSERT_EQ(mirror.text().toStdString(), doc.toPlainText().toStdString());
    switch (std::get<1>(GetParam())) {
    case Coloured::None:
        break;
    case Coloured::Near:
        colour(doc, 4);
        colour(doc, 16);
        break;
    case Coloured::Far:
        colour(doc, 0);
        colour(doc, 99);
        break;
    }
    c.edit(doc);
    EXPECT_EQ(mirror.text().toStdString(), doc.toPlainText().toStdString());
    EXPECT_EQ(mirror.lineCount(), doc.blockCount());
}

std::string editName(const ::testing::TestParamInfo<std::tuple<EditCase, Coloured>> &c)
{
    static const char *const coloured[] = {"", "_nearLinesColoured", "_farLinesColoured"};
    return std::string(std::get<0>(c.param).name) + coloured[int(std::get<1>(c.param))];
}

INSTANTIATE_TEST_SUITE_P(Mirror, MirrorEdit,
                         ::testing::Combine(::testing::ValuesIn(editCases),
                                            ::testing::Values(Coloured::None, Coloured::Near, Coloured::Far)),
                         editName);

// Realistic source lines: German texts, other scripts, a character beyond the BMP.
QString sourceLines(int lines)
{
    QString t;
    for (int i = 0; i < lines; ++i) {
        if (i % 10 == 0)
            t += QStringLiteral("/** @brief f%1 zählt Größen über die Straße – Привет, 日本 \U0001F600 */\n").arg(i);
        else
            t += QStringLiteral("    a%1 = x + %1; // Maße in µm\n").arg(i);
    }
    return t + QStringLiteral("}");
}

// A change after the view coloured lines all over the document: Qt reports a span over
// all of them, but only the lines whose text changed are converted anew.
struct TakenCase {
    const char *name;
    std::function<void(QTextDocument &)> edit;
    int taken;   // the lines converted anew
};

const TakenCase takenCases[] = {
    {"oneKey", [](QTextDocument &d) { at(d, 3000, 4).insertText(QStringLiteral("x")); }, 1},
    {"oneKeyInTheFirstLine", [](QTextDocument &d) { at(d, 0, 2).insertText(QStringLiteral("ä")); }, 1},
    {"oneKeyInTheLastLine",
     [](QTextDocument &d) {
         QTextCursor c(&d);
         c.movePosition(QTextCursor::End);
         c.insertText(QStringLiteral(";"));
     },
     1},
    {"aLetterOverwrittenByOneOfTheSameLength",
     [](QTextDocument &d) {
         QTextCursor c = at(d, 2500, 5);
         c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
         c.insertText(QStringLiteral("y"));
     },
     1},
    {"threeLinesPasted", [](QTextDocument &d) { at(d, 1200, 2).insertText(QStringLiteral("a\nb\nc")); }, 3},
    {"twoLinesJoined",
     [](QTextDocument &d) {
         QTextCursor c = at(d, 4000);
         c.movePosition(QTextCursor::EndOfBlock);
         c.deleteChar();
     },
     1},
    {"aLineDeleted",
     [](QTextDocument &d) {
         QTextCursor c = at(d, 4100);
         c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
         c.removeSelectedText();
     },
     0},
    {"twoPlacesInOneEditBlock",
     [](QTextDocument &d) {
         QTextCursor c(&d);
         c.beginEditBlock();
         at(d, 100, 1).insertText(QStringLiteral("v"));
         at(d, 4900, 1).insertText(QStringLiteral("h"));
         c.endEditBlock();
     },
     4801},   // the lines between the two are reported as one change
};

class MirrorTaken : public ::testing::TestWithParam<TakenCase> {};

TEST_P(MirrorTaken, OnlyChangedLinesAreTakenAfterFarLinesWereColoured)
{
    QPlainTextEdit view;
    view.setPlainText(sourceLines(5000));
    QTextDocument &doc = *view.document();
    FeditTextMirror mirror(&doc);
    // the view showed the start, then the end, then a place in the middle
    for (int line : {0, 1, 2, 40, 4970, 4999, 2990, 3010})
        colour(doc, line);
    const qint64 before = mirror.linesTaken();
    GetParam().edit(doc);
    ASSERT_EQ(mirror.text().toStdString(), doc.toPlainText().toStdString());
    EXPECT_LE(mirror.linesTaken() - before, GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Mirror, MirrorTaken, ::testing::ValuesIn(takenCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The editor's widget takes a composition: the text being composed is shown, not put into
// the document; the committed text is, as typed text.
TEST(Mirror, FollowsTheInputMethod)
{
    QPlainTextEdit view;
    view.setPlainText(numbered(200));
    FeditTextMirror mirror(view.document());
    colour(*view.document(), 0);
    colour(*view.document(), 199);
    QTextCursor c = at(*view.document(), 120, 4);
    view.setTextCursor(c);
    struct Step {
        QString preedit, commit;
        int replaceStart = 0, replaceLength = 0;
    };
    const Step steps[] = {{QStringLiteral("に"), QString()},
                          {QStringLiteral("にほ"), QString()},
                          {QString(), QStringLiteral("日本")},
                          {QStringLiteral("ü"), QString()},
                          {QString(), QStringLiteral("ü")},
                          // a commit that replaces the two characters before the cursor
                          {QString(), QStringLiteral("Ωμ"), -2, 2},
                          {QString(), QString(QChar(0xD83D)) + QChar(0xDE00)}};
    for (const Step &s : steps) {
        QInputMethodEvent e(s.preedit, {});
        if (!s.commit.isEmpty() || s.replaceLength)
            e.setCommitString(s.commit, s.replaceStart, s.replaceLength);
        QApplication::sendEvent(&view, &e);
        ASSERT_EQ(mirror.text().toStdString(), view.document()->toPlainText().toStdString())
            << s.preedit.toStdString() << "|" << s.commit.toStdString();
    }
    EXPECT_TRUE(view.document()->findBlockByNumber(120).text().contains(QStringLiteral("日Ωμ\U0001F600")))
        << view.document()->findBlockByNumber(120).text().toStdString();
}

// A line that the conversion writes otherwise is compared as it writes it.
TEST(Mirror, ComparesALineAsItIsConverted)
{
    const QString lines[] = {QString(),
                             QStringLiteral("ascii only"),
                             QStringLiteral("Größe € Ω 日本"),
                             QStringLiteral("a") + QChar(QChar::Nbsp) + QStringLiteral("b") + QChar(QChar::LineSeparator),
                             QStringLiteral("smile ") + QChar(0xD83D) + QChar(0xDE00),
                             QStringLiteral("half ") + QChar(0xD83D) + QStringLiteral(" pair"),
                             QStringLiteral("low ") + QChar(0xDE00),
                             QString(QChar(0x7FF)) + QChar(0x800) + QChar(0xFFFD)};
    for (const QString &a : lines)
        for (const QString &b : lines) {
            const QByteArray made = FeditTextMirror::lineUtf8(b);
            EXPECT_EQ(FeditTextMirror::sameLine(a, made), FeditTextMirror::lineUtf8(a) == made)
                << a.toStdString() << " / " << b.toStdString();
        }
    // one byte more or less
    const QByteArray g = FeditTextMirror::lineUtf8(QStringLiteral("Größe"));
    EXPECT_FALSE(FeditTextMirror::sameLine(QStringLiteral("Größe"), g + "x"));
    EXPECT_FALSE(FeditTextMirror::sameLine(QStringLiteral("Größe"), g.left(g.size() - 1)));
}

TEST(Mirror, FollowsTheTextFromAnEmptyDocumentOn)
{
    QTextDocument doc;
    FeditTextMirror mirror(&doc);
    EXPECT_EQ(mirror.text(), QByteArray());
    doc.setPlainText(numbered(3));
    EXPECT_EQ(mirror.text().toStdString(), doc.toPlainText().toStdString());
}

// A file's load sets the whole text with the lines announced: the mirror takes them from
// the text, one conversion per line and no copy of the document read back, and is the
// plain text whatever separators the text holds (the document breaks blocks where the text
// cursor does; where it makes something else of the text, the mirror reads the document).
TEST(Mirror, TakesAWholeTextAnnouncedFromTheTextItself)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("one line"),
        numbered(500),
        QStringLiteral("ends with a break\n"),
        QStringLiteral("\n\n\nonly breaks before\n\n"),
        QStringLiteral("carriage\rreturn alone\rtwice"),
        QStringLiteral("windows\r\nline\r\nends"),
        QStringLiteral("para") + QChar(QChar::ParagraphSeparator) + QStringLiteral("graph") + QChar(QChar::LineSeparator)
            + QStringLiteral("line sep") + QChar(QChar::Nbsp) + QStringLiteral("nbsp"),
        QStringLiteral("Größe € Ω 日本\nsmile ") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("\nhalf ") + QChar(0xD83D),
        QString(5000, QLatin1Char('x')) + QStringLiteral("\n") + QString(3, QChar(0x65E5)),
    };
    for (const QString &t : texts) {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("before\nthe load"));
        FeditTextMirror mirror(&doc);
        const qint64 before = mirror.linesTaken();
        mirror.expectWhole(t);
        doc.setPlainText(t);
        mirror.expectNothing();
        EXPECT_EQ(mirror.text().toStdString(), doc.toPlainText().toUtf8().toStdString()) << t.toStdString();
        EXPECT_EQ(mirror.lineCount(), doc.blockCount()) << t.toStdString();
        EXPECT_LE(mirror.linesTaken() - before, doc.blockCount()) << t.toStdString();   // each line once
        // and it goes on following the edits
        QTextCursor(&doc).insertText(QStringLiteral("x\ny"));
        EXPECT_EQ(mirror.text().toStdString(), doc.toPlainText().toUtf8().toStdString()) << t.toStdString();
    }
    // announced, but a different text set: the document is what counts
    QTextDocument doc;
    FeditTextMirror mirror(&doc);
    mirror.expectWhole(QStringLiteral("announced\ntext"));
    doc.setPlainText(QStringLiteral("another text\nof three\nlines"));
    mirror.expectNothing();
    EXPECT_EQ(mirror.text().toStdString(), doc.toPlainText().toUtf8().toStdString());
}

// Random edits, with lines coloured at random between them (as the view colours what it
// shows), in a document whose lines repeat: the lines kept at either end of a change
// must be the right ones, not only ones of the same text.
TEST(Mirror, StaysThePlainTextOverManyRandomEdits)
{
    for (unsigned seed : {7u, 8u, 9u}) {
        QTextDocument doc;
        QString repeated;
        for (int i = 0; i < 300; ++i)
            repeated += i % 3 == 0 ? QStringLiteral("    a = 1;\n") : QStringLiteral("    }\n");
        doc.setPlainText(seed == 7 ? numbered(300) : repeated);
        FeditTextMirror mirror(&doc);
        std::mt19937 rng(seed);
        const QString pieces[] = {QStringLiteral("x"),   QStringLiteral("\n"),          QStringLiteral("a\nb"),
                                  QStringLiteral("\n\n"), QStringLiteral("ü€"),         QStringLiteral("{\n    }\n"),
                                  QStringLiteral("    a = 1;\n"), QStringLiteral("\U0001F600"),
                                  QString(QChar(QChar::Nbsp)) + QChar(QChar::LineSeparator)};
        for (int step = 0; step < 600; ++step) {
            const int length = doc.characterCount() - 1;
            std::uniform_int_distribution<int> pos(0, std::max(0, length));
            for (int k = int(rng() % 3); k > 0; --k)
                colour(doc, int(rng() % unsigned(doc.blockCount())));
            QTextCursor c(&doc);
            c.setPosition(pos(rng));
            switch (rng() % 7) {
            case 0:
            case 1:
                c.insertText(pieces[rng() % std::size(pieces)]);
                break;
            case 2:
                c.setPosition(std::min(length, c.position() + int(rng() % 40)), QTextCursor::KeepAnchor);
                c.removeSelectedText();
                break;
            case 3: {
                // as many characters as were selected: the lengths stay
                c.setPosition(std::min(length, c.position() + int(rng() % 3)), QTextCursor::KeepAnchor);
                const QString selected = c.selectedText();
                c.insertText(QString(selected.size(), QLatin1Char('q')));
                break;
            }
            case 4: {
                // a line moved: cut and pasted elsewhere in one edit block
                c.beginEditBlock();
                c.movePosition(QTextCursor::StartOfBlock);
                c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
                const QString line = c.selectedText();
                c.removeSelectedText();
                QTextCursor to(&doc);
                to.setPosition(int(rng() % unsigned(doc.characterCount())));
                to.movePosition(QTextCursor::StartOfBlock);
                to.insertText(line);
                c.endEditBlock();
                break;
            }
            case 5:
                if (doc.isRedoAvailable())
                    doc.redo();
                break;
            default:
                if (doc.isUndoAvailable())
                    doc.undo();
            }
            ASSERT_EQ(mirror.text().toStdString(), doc.toPlainText().toStdString())
                << "seed " << seed << ", after step " << step;
        }
    }
}

} // namespace
