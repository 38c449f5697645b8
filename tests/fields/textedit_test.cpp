// textedit_test.cpp: the multi-line editor: what reaches the scripted server for short
// and long texts (inline, one piece, pieces of a long-text field), the length limit
// while typing, its keys and its place over the field.
#include "feldeditfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>

namespace {

// A kcedata record as the test expects it: header, field numbers, piece, rest, bytes.
QByteArray piece(const Gfeld *f, quint32 number, quint32 rest, const QByteArray &bytes)
{
    // Offset 0 holds the length of the whole record, header included: the text "kurz" gives 24 + 4
    // = 28.
    QByteArray r(24, '\0');
    TestRec::putU32(r, 0, quint32(24 + bytes.size()));
    TestRec::putU8(r, 4, 'e');
    TestRec::putU8(r, 5, 8);
    TestRec::putU32(r, 8, quint32(f->posBlock.parevnr));
    TestRec::putU32(r, 12, quint32(f->posBlock.evsub));
    TestRec::putU32(r, 16, number);
    // The rest counts the bytes from this piece to the end of the text, its own included, so piece
    // 0 carries the full length.
    TestRec::putU32(r, 20, rest);
    return r + bytes;
}

// The event record that follows pieces: no text, the text-follows flag set.
QByteArray follows(const Gfeld *f)
{
    QByteArray r = FeldEditTest::expected(f, 2, QByteArray());
    TestRec::putU8(r, 17, 1);
    return r;
}

// Builds three-line fields and compares whole records byte for byte, so a wrong length, number or
// flag fails as surely as a wrong text.
class TextEditTest : public FeldEditTest {
protected:
    Gfeld *multi(qint32 evsub, char valueType, quint32 valueLen, quint8 in = 0)
    {
        // Three lines make the field a multi-line one. The tests pass in = 0x40 for a long-text
        // field.
        TestRec::Feld f = feld(evsub, valueType, valueLen);
        f.lines = 3;
        return field(f, in);
    }
    // Sends text from the editor over g and returns what the server got, in order.
    QList<QByteArray> commit(Gfeld *g, const QString &text, int reason = 2)
    {
        // The parameter hides the fixture's text(), hence this->.
        TextEdit *e = open(this->text(), g);
        e->setPlainText(text);
        EXPECT_TRUE(e->changed);
        EXPECT_TRUE(e->sendFeld(reason, nullptr, false));
        EXPECT_FALSE(e->changed);
        settled();
        QList<QByteArray> out;
        for (const QByteArray &r : server.records.mid(seenRecords)) {
            // The record code is the little-endian 16-bit value at offset 4, the two bytes that
            // piece() sets to 'e' and 8. Event records whose byte 16 is markerKind are dropped, so
            // the lists compared hold the editor's records alone.
            const quint16 code = getU16le(reinterpret_cast<const uchar *>(r.constData()) + 4);
            if ((code == kceeventCode && quint8(r.at(16)) != markerKind) || code == kcedataCode)
                out.append(r);
        }
        // Moves past what was read, so that a later commit in the same test returns its own
        // records only.
        seenRecords = server.records.size();
        return out;
    }
};

TEST_F(TextEditTest, TextOf256BytesGoesInline)
{
    Gfeld *g = multi(1, 'X', 400);
    // 256 bytes is the longest text that still travels inside the event record. The value length
    // of 400 keeps the typing limit out of this test and the next.
    const QByteArray bytes(256, 'a');
    EXPECT_EQ(commit(g, QString::fromLatin1(bytes)), QList<QByteArray>{expected(g, 2, bytes)});
}

TEST_F(TextEditTest, TextOf257BytesGoesAsOnePieceFirst)
{
    Gfeld *g = multi(2, 'X', 400);
    // The line break counts as one byte: 200 + 1 + 56 = 257, one more than fits inline.
    const QByteArray bytes = QByteArray(200, 'b') + '\n' + QByteArray(56, 'c');
    ASSERT_EQ(bytes.size(), 257);
    EXPECT_EQ(commit(g, QString::fromLatin1(bytes)), (QList<QByteArray>{piece(g, 0, 257, bytes), follows(g)}));
}

TEST_F(TextEditTest, LongTextFieldSendsPiecesWithWhatRemains)
{
    Gfeld *g = multi(3, 'X', 10, 0x40);   // long text: the value length does not limit
    QByteArray bytes;
    // Each round adds one digit, so the loop stops at exactly 40720 bytes.
    for (int i = 0; bytes.size() < 2 * 16360 + 8000; ++i)
        bytes += QByteArray::number(i % 10);
    const quint32 n = quint32(bytes.size());
    // A full piece takes 16360 bytes, which with the 24-byte header makes a record of 16384. The
    // rests are therefore 40720, 24360 and 8000, and the event record comes last.
    const QList<QByteArray> want = {piece(g, 0, n, bytes.left(16360)),
                                    piece(g, 1, n - 16360, bytes.mid(16360, 16360)),
                                    piece(g, 2, n - 32720, bytes.mid(32720)), follows(g)};
    EXPECT_EQ(commit(g, QString::fromLatin1(bytes)), want);
}

TEST_F(TextEditTest, ShortTextOfALongTextFieldStillGoesAsPiece)
{
    // The 0x40 flag decides, not the size: four bytes would otherwise go inline.
    Gfeld *g = multi(4, 'X', 10, 0x40);
    EXPECT_EQ(commit(g, QStringLiteral("kurz")), (QList<QByteArray>{piece(g, 0, 4, "kurz"), follows(g)}));
}

TEST_F(TextEditTest, EmptyLongTextSendsOnlyTheEventRecord)
{
    Gfeld *g = multi(5, 'X', 10, 0x40);
    // commit() does not fit here, as it sets a text first and expects the editor to count as
    // changed.
    TextEdit *e = open(text(), g, true);
    EXPECT_TRUE(e->sendFeld(2, nullptr, false));
    settled();
    EXPECT_EQ(received(kcedataCode).size(), 0);
    QList<QByteArray> events;
    for (const QByteArray &r : received(kceeventCode))
        if (quint8(r.at(16)) != markerKind)
            events.append(r);
    EXPECT_EQ(events, QList<QByteArray>{follows(g)});
}

struct EncodeCase {
    const char *name;
    char valueType;
    QString text;
    QByteArray bytes;
};

// The euro sign tells the sets apart: three bytes in UTF-8, the single byte a4 in the server's
// set.
const EncodeCase encodeCases[] = {
    {"utf8ForW", 'W', QStringLiteral("\u00e4\u20ac"), QByteArray("\xc3\xa4\xe2\x82\xac")},
    {"serverSetForX", 'X', QStringLiteral("\u00e4\u20ac"), QByteArray("\xe4\xa4")},
    {"serverSetForNumbers", '9', QStringLiteral("12"), QByteArray("12")},
};

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class EncodeTest : public TextEditTest, public ::testing::WithParamInterface<EncodeCase> {};

TEST_P(EncodeTest, ValueTypeChoosesTheCharacterSet)
{
    const EncodeCase &c = GetParam();
    Gfeld *g = multi(6, c.valueType, 50);
    EXPECT_EQ(commit(g, c.text), QList<QByteArray>{expected(g, 2, c.bytes)});
    // The field itself must hold the text as typed, whatever bytes were sent.
    EXPECT_EQ(g->valueText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Sets, EncodeTest, ::testing::ValuesIn(encodeCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(TextEditTest, NothingChangedSendsNothing)
{
    Gfeld *g = multi(7, 'X', 50);
    // Set before opening, so filling the editor with the field's value must not count as a change.
    g->setValueText(QStringLiteral("da"));
    TextEdit *e = open(text(), g);
    EXPECT_EQ(e->toPlainText(), QStringLiteral("da"));
    EXPECT_FALSE(e->changed);
    // True is returned although there was nothing to send; with true as the last argument the
    // editor is also hidden.
    EXPECT_TRUE(e->sendFeld(5, nullptr, true));
    EXPECT_FALSE(e->isVisible());
    settled();
    EXPECT_TRUE(received(kcedataCode).isEmpty());
}

TEST_F(TextEditTest, PastedTextIsCutToTheValueLength)
{
    TextEdit *e = open(text(), multi(8, 'X', 10));
    QApplication::clipboard()->setText(QStringLiteral("abcdefghijklmnopqrst"));
    e->paste();
    EXPECT_EQ(e->toPlainText(), QStringLiteral("abcdefghij"));
    // The cursor stands behind the last character kept, not where the full 20 would have ended.
    EXPECT_EQ(e->textCursor().position(), 10);
    EXPECT_TRUE(e->changed);
}

TEST_F(TextEditTest, ControlDotInsertsABulletAsOneUndoStep)
{
    TextEdit *e = open(text(), multi(9, 'X', 50));
    QTest::keyClicks(e, QStringLiteral("ab"));
    // Bullet and space are two characters but one undo step, and undoing them leaves the typed
    // "ab" alone.
    QTest::keyClick(e, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(e->toPlainText(), QStringLiteral("ab\u2022 "));
    e->undo();
    EXPECT_EQ(e->toPlainText(), QStringLiteral("ab"));
    QTest::keyClick(e, Qt::Key_Period);
    EXPECT_EQ(e->toPlainText(), QStringLiteral("ab."));
}

TEST_F(TextEditTest, UpAndDownMoveWithinTheLines)
{
    TextEdit *e = open(text(), multi(10, 'X', 50));
    e->setPlainText(QStringLiteral("eins\nzwei\ndrei"));
    QTextCursor c = e->textCursor();
    // "eins" and its line break take positions 0 to 4, so 6 lies behind the z of "zwei".
    c.setPosition(6);   // in the middle line
    // textCursor() returns a copy; moving it has no effect on the editor until it is set back.
    e->setTextCursor(c);
    QTest::keyClick(e, Qt::Key_Down);
    EXPECT_EQ(e->textCursor().blockNumber(), 2);
    // the last line: no field below yet, so the editor moves to the end of the text
    QTest::keyClick(e, Qt::Key_Down);
    EXPECT_EQ(e->textCursor().blockNumber(), 2);
    c.setPosition(2);   // first line, not at its start
    e->setTextCursor(c);
    QTest::keyClick(e, Qt::Key_Up);
    EXPECT_EQ(e->textCursor().position(), 0);
}

TEST_F(TextEditTest, PlacedOverTheBoxAndKeepsItsFieldWhenCleared)
{
    Gfeld *g = multi(11, 'X', 50);
    // The fractions show that positions are cut, not rounded: 12.9 gives 12 and 30.7 gives 30.
    g->x = 12.9;
    g->y = 30.7;
    TextEdit *e = open(text(), g);
    EXPECT_EQ(e->geometry(), QRect(int(g->valueX) + 12, int(g->valueY) + 30, int(g->valueW), int(g->valueH)));
    EXPECT_EQ(e->lines, 3);
    EXPECT_TRUE(e->tabChangesFocus());
    // Clearing hides the editor but must not drop its field, which getGfeld() still returns.
    e->clear();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->getGfeld(), g);
}

} // namespace
