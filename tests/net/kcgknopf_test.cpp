// kcgknopf_test.cpp: the button record read from bytes the test lays out itself.
#include "net/records/kcgknopf.h"
#include "support/testrecords.h"

#include <gtest/gtest.h>

namespace {

using namespace TestRec;

QByteArray fullButton()
{
    // 784 is the end of the last field, the tool text at 272 with 512 bytes.
    QByteArray rec = record('g', 2, 784, 0);   // text flag 0: the texts are UTF-8 all the same
    putU8(rec, 8, 3);
    putU8(rec, 10, 2);
    putU8(rec, 13, 1);
    putU8(rec, 14, 0x31);
    putU8(rec, 16, 101);
    putU8(rec, 17, 9);
    putU8(rec, 19, 1);
    putU8(rec, 20, 4);
    for (int i = 0; i < 4; ++i)
        putU8(rec, 21 + i, quint8(200 + i));
    putU8(rec, 27, 12);
    putFloat(rec, 36, 45.5f);
    Gpos g;
    g.pos = 14;
    g.gro = 19;
    g.layind = 3;
    g.evsub = 9001;
    g.parevnr = 100;
    g.parlayevnr = 7;
    g.x = 1.5;
    g.height = 8;
    putGpos(rec, 40, g);
    putDouble(rec, 104, 6.25);
    // The four names take 32 bytes each, at 112, 144, 176 and 208, and end at 240 where the
    // caption begins. The third is left empty to test a state without an icon.
    const char *icons[4] = {"sichern", "sichern1", "", "sichern3"};
    for (int i = 0; i < 4; ++i)
        putUtf8(rec, 112 + 32 * i, 32, QString::fromLatin1(icons[i]));
    putUtf8(rec, 240, 32, QStringLiteral("Größe"));
    putUtf8(rec, 272, 512, QStringLiteral("Speichert über alles"));
    return rec;
}

TEST(Kcgknopf, FieldsAreReadAtTheirOffsets)
{
    const QByteArray raw = fullButton();
    KcgknopfClass k(reinterpret_cast<const uchar *>(raw.constData()), quint32(raw.size()));
    EXPECT_EQ(k.kind, 2);
    EXPECT_EQ(k.objectName(), QStringLiteral("KcgknopfClass"));
    EXPECT_EQ(k.mode, 3);
    EXPECT_EQ(k.status, 2);
    EXPECT_EQ(k.anordnung, 1);
    EXPECT_EQ(k.style, 0x31);
    EXPECT_EQ(k.pattern, 101);
    EXPECT_EQ(k.symbol, 9);
    EXPECT_EQ(k.large, 1);
    EXPECT_EQ(k.keyNr, 4);
    EXPECT_EQ(k.colours[3], 203);
    EXPECT_EQ(k.typ, 12);
    EXPECT_FLOAT_EQ(k.rotation, 45.5f);
    EXPECT_EQ(k.gpos, &k.posBlock);
    EXPECT_EQ(k.posBlock.kind, 2);   // stamped by the object
    EXPECT_EQ(k.posBlock.pos, 14);
    EXPECT_EQ(k.posBlock.layind, 3);
    EXPECT_EQ(k.posBlock.evsub, 9001);
    EXPECT_EQ(k.posBlock.parlayevnr, 7);
    EXPECT_DOUBLE_EQ(k.posBlock.height, 8);
    EXPECT_DOUBLE_EQ(k.iconSizeMm, 6.25);
    EXPECT_EQ(k.iconName[1], QStringLiteral("sichern1"));
    EXPECT_TRUE(k.stateIcon(2).isEmpty());
    // There are four names, 0 to 3, so index 4 lies outside and has to give an empty text instead
    // of a read past the array. Index 2 is empty because the record says so.
    EXPECT_TRUE(k.stateIcon(4).isEmpty());
    EXPECT_EQ(k.caption, QStringLiteral("Größe"));
    EXPECT_EQ(k.toolText, QStringLiteral("Speichert über alles"));
}

TEST(Kcgknopf, ShortRecordIsZeroFilled)
{
    // cut inside the caption: what follows reads as zeros
    const QByteArray raw = fullButton().left(244);
    KcgknopfClass k(reinterpret_cast<const uchar *>(raw.constData()), quint32(raw.size()));
    EXPECT_EQ(k.posBlock.evsub, 9001);
    EXPECT_EQ(k.caption, QStringLiteral("Grö"));
    EXPECT_TRUE(k.toolText.isEmpty());
}

TEST(Kcgknopf, UpdateTakesEverythingButIdentityAndWidget)
{
    const QByteArray raw = fullButton();
    KcgknopfClass now(reinterpret_cast<const uchar *>(raw.constData()), quint32(raw.size()));
    QObject widget;
    now.element = &widget;
    QByteArray changed = fullButton();
    putUtf8(changed, 240, 32, QStringLiteral("Neu"));
    // Byte 10 is the status, so both a text and a number differ from the first record.
    putU8(changed, 10, 3);
    KcgknopfClass from(reinterpret_cast<const uchar *>(changed.constData()), quint32(changed.size()));
    now.takeRecord(from);
    EXPECT_EQ(now.caption, QStringLiteral("Neu"));
    EXPECT_EQ(now.status, 3);
    EXPECT_EQ(now.toolText, QStringLiteral("Speichert über alles"));
    // The widget belongs to the object on the screen, and the source never had one, so copying
    // element would lose it.
    EXPECT_EQ(now.element, &widget);
    // Must still point into now itself. Taken over from the source, the pointer would dangle once
    // that object is gone.
    EXPECT_EQ(now.gpos, &now.posBlock);
}

} // namespace
