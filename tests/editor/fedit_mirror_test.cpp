// fedit_mirror_test.cpp: the text a check reads is kept line by line beside the document;
// after every kind of change (typing, new lines, cuts across lines, pastes, edit blocks
// that change distant places at once, undo and redo, the whole text replaced, separators
// that the plain text writes otherwise) it is the document's plain text in UTF-8.
#include "editor/fedittextmirror.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <random>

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

class MirrorEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(MirrorEdit, IsThePlainTextAfterTheChange)
{
    QTextDocument doc;
    doc.setPlainText(numbered(100));
    FeditTextMirror mirror(&doc);
    ASSERT_EQ(mirror.text().toStdString(), doc.toPlainText().toStdString());
    GetParam().edit(doc);
    EXPECT_EQ(mirror.text().toStdString(), doc.toPlainText().toStdString());
    EXPECT_EQ(mirror.lineCount(), doc.blockCount());
}

INSTANTIATE_TEST_SUITE_P(Mirror, MirrorEdit, ::testing::ValuesIn(editCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Mirror, FollowsTheTextFromAnEmptyDocumentOn)
{
    QTextDocument doc;
    FeditTextMirror mirror(&doc);
    EXPECT_EQ(mirror.text(), QByteArray());
    doc.setPlainText(numbered(3));
    EXPECT_EQ(mirror.text().toStdString(), doc.toPlainText().toStdString());
}

TEST(Mirror, StaysThePlainTextOverManyRandomEdits)
{
    QTextDocument doc;
    doc.setPlainText(numbered(300));
    FeditTextMirror mirror(&doc);
    std::mt19937 rng(7);
    const QString pieces[] = {QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("a\nb"),
                              QStringLiteral("\n\n"), QStringLiteral("ü€"), QStringLiteral("{\n    }\n")};
    for (int step = 0; step < 400; ++step) {
        const int length = doc.characterCount() - 1;
        std::uniform_int_distribution<int> pos(0, std::max(0, length));
        QTextCursor c(&doc);
        c.setPosition(pos(rng));
        switch (rng() % 4) {
        case 0:
        case 1:
            c.insertText(pieces[rng() % std::size(pieces)]);
            break;
        case 2:
            c.setPosition(std::min(length, c.position() + int(rng() % 40)), QTextCursor::KeepAnchor);
            c.removeSelectedText();
            break;
        default:
            if (doc.isUndoAvailable())
                doc.undo();
        }
        ASSERT_EQ(mirror.text().toStdString(), doc.toPlainText().toStdString()) << "after step " << step;
    }
}

} // namespace
