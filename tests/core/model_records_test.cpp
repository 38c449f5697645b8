// model_records_test.cpp: conversion of received model records into their classes:
// the common head, short records, the key table's count, colours and fonts.
#include "core/modelrecords.h"

#include <QByteArray>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// A record image built byte by byte: zeros, then the fields a test names.
class RecordBytes {
public:
    RecordBytes(int size, quint16 code) : buf(size_t(size), 0)
    {
        putU32(0, quint32(size));
        buf[4] = uchar(code & 0xff);
        buf[5] = uchar(code >> 8);
    }
    void putU32(int at, quint32 v) { qToLittleEndian<quint32>(v, &buf[size_t(at)]); }
    void putDouble(int at, double v) { std::memcpy(&buf[size_t(at)], &v, 8); }
    void putFloat(int at, float v) { std::memcpy(&buf[size_t(at)], &v, 4); }
    void putText(int at, const char *s) { std::memcpy(&buf[size_t(at)], s, std::strlen(s)); }
    void fill(int from, int to, uchar v) { std::memset(&buf[size_t(from)], v, size_t(to - from)); }
    uchar &operator[](int at) { return buf[size_t(at)]; }
    template <class T>
    const T *as() const { return reinterpret_cast<const T *>(buf.data()); }
    std::vector<uchar> buf;
};

TEST(ModelRecords, HeadTextsStopAtNulAndLoseTrailingBlanks)
{
    RecordBytes r(144, kcsmodicoCode);
    r[6] = 0;   // text flag says 8-bit: model texts are UTF-8 all the same
    r.putText(8, "stand\xc3\xa4rd  ");
    r.putText(24, "Beschreibung");
    r[24 + 12] = 0;
    r.putText(24 + 13, "hidden");
    r.putText(88, "ABCD");   // fills its field without a NUL
    r.putText(92, "x");
    r.putU32(96, 0xdeadbeef);
    r.putU32(100, 7);
    r.putText(112, "kk3d");
    r[104] = 1;
    r[105] = 2;

    const KcsmodicoClass c(r.as<kcsmodicoTyp>());
    EXPECT_EQ(c.name, QString::fromUtf8("stand\xc3\xa4rd"));
    EXPECT_EQ(c.bezeichnung, QStringLiteral("Beschreibung"));
    EXPECT_EQ(c.kz1, QStringLiteral("ABCD"));
    EXPECT_EQ(c.kz2, QStringLiteral("x"));
    EXPECT_EQ(c.wert1, 0xdeadbeefu);
    EXPECT_EQ(c.wert2, 7u);
    EXPECT_EQ(std::memcmp(c.head, r.buf.data(), 8), 0);
    EXPECT_EQ(c.icoFlag[0], 1);
    EXPECT_EQ(c.icoFlag[1], 2);
    EXPECT_EQ(c.icoSet, QStringLiteral("kk3d"));
}

TEST(ModelRecords, ShortDesignRecordReadsAsZeroBeyondItsLength)
{
    RecordBytes r(648, kcsmoddesCode);
    // the bytes past the record's end are garbage of the receive buffer
    r.fill(104, 648, 0xab);
    r.putU32(0, 130);
    const KcsmoddesClass c(r.as<kcsmoddesTyp>());
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(c.schalter[i], 0xab) << i;
    for (int i = 26; i < 40; ++i)
        EXPECT_EQ(c.schalter[i], 0) << i;
    for (double m : c.mass)
        EXPECT_EQ(m, 0.0);
    EXPECT_EQ(c.mass2, 0.0);
    EXPECT_EQ(c.scroll[0], 0);
}

TEST(ModelRecords, DesignMeasuresAtTheirOffsets)
{
    RecordBytes r(648, kcsmoddesCode);
    r[104] = 1;
    r[143] = 9;
    r.putDouble(144, 0.16);
    r.putDouble(144 + 38 * 8, 1.0);   // splitter handle width
    r.putDouble(144 + 51 * 8, 0.5);
    r.putDouble(560, 10.0);
    r[608] = 1;
    r[610] = 3;
    r[611] = 0x55;                    // not read
    const KcsmoddesClass c(r.as<kcsmoddesTyp>());
    EXPECT_EQ(c.schalter[0], 1);
    EXPECT_EQ(c.schalter[39], 9);
    EXPECT_DOUBLE_EQ(c.mass[0], 0.16);
    EXPECT_DOUBLE_EQ(c.mass[38], 1.0);
    EXPECT_DOUBLE_EQ(c.mass[51], 0.5);
    EXPECT_DOUBLE_EQ(c.mass2, 10.0);
    EXPECT_EQ(c.scroll[0], 1);
    EXPECT_EQ(c.scroll[2], 3);
}

TEST(ModelRecords, LongerLengthFieldReadsOnlyTheStructure)
{
    RecordBytes r(304, kcsmodknoCode);
    r.putU32(0, 5000);
    r[104] = 11;
    r.putText(176 + 3 * 32, "last_state_picture_name_32bytes!");   // full width, no NUL
    const KcsmodknoClass c(r.as<kcsmodknoTyp>());
    EXPECT_EQ(c.knoArt, 11);
    EXPECT_EQ(c.knoBild[3], QStringLiteral("last_state_picture_name_32bytes!"));
}

struct KeyCountCase {
    const char *name;
    quint8 anzahl;
    int converted;
};

class KeyCountTest : public ::testing::TestWithParam<KeyCountCase> {};

TEST_P(KeyCountTest, OnlyTheCountedEntriesAreConverted)
{
    const KeyCountCase &k = GetParam();
    RecordBytes r(6512, kcsmodkeyCode);
    r[104] = 1;
    r[111] = k.anzahl;
    for (int i = 0; i < 200; ++i) {
        const int at = 112 + i * 32;
        r.putU32(at, quint32(0x01000000 + i));
        r[at + 4] = quint8(i & 0x17);
        r.putText(at + 5, QByteArray("key").append(QByteArray::number(i)).constData());
    }
    const KcsmodkeyClass c(r.as<kcsmodkeyTyp>());
    EXPECT_EQ(c.keyFlag, 1);
    EXPECT_EQ(int(c.anzahl), k.converted);
    for (int i = 0; i < 200; ++i) {
        if (i < k.converted) {
            EXPECT_EQ(c.taste[i].key, quint32(0x01000000 + i)) << i;
            EXPECT_EQ(c.taste[i].modifier, quint8(i & 0x17)) << i;
            EXPECT_EQ(c.taste[i].name, QStringLiteral("key%1").arg(i)) << i;
        } else {
            EXPECT_EQ(c.taste[i].key, 0u) << i;
            EXPECT_TRUE(c.taste[i].name.isEmpty()) << i;
        }
    }
}

const KeyCountCase keyCountCases[] = {
    {"none", 0, 0},
    {"builtInCount", 55, 55},
    {"full", 200, 200},
    {"cappedAt200", 255, 200},
};
INSTANTIATE_TEST_SUITE_P(ModelRecords, KeyCountTest, ::testing::ValuesIn(keyCountCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(ModelRecords, ColoursAreOpaqueAndFromFloats)
{
    RecordBytes r(1628, kcsmodfabCode);
    const int c0 = 104;
    r.putFloat(c0, 1.0f);
    r.putFloat(c0 + 4, 0.0f);
    r.putFloat(c0 + 8, 0.5f);
    // parts out of range or no number at all are held to 0..1
    r.putFloat(c0 + 12, 2.0f);
    r.putFloat(c0 + 16, std::numeric_limits<float>::quiet_NaN());
    r.putFloat(c0 + 20, -1.0f);
    const int last = 104 + 126 * 12;
    r.putFloat(last, 0.0f);
    r.putFloat(last + 4, 0.7f);
    r.putFloat(last + 8, 0.7f);
    const KcsmodfabClass c(r.as<kcsmodfabTyp>());
    EXPECT_EQ(c.farbe[0].red(), 255);
    EXPECT_EQ(c.farbe[0].green(), 0);
    EXPECT_NEAR(c.farbe[0].blueF(), 0.5, 0.003);
    EXPECT_EQ(c.farbe[0].alpha(), 255);
    EXPECT_TRUE(c.farbe[1].isValid());
    EXPECT_EQ(c.farbe[1], QColor(255, 0, 0));
    EXPECT_NEAR(c.farbe[126].greenF(), 0.7, 0.003);
    EXPECT_EQ(c.farbe[126].alpha(), 255);
    EXPECT_EQ(c.farbe[60], QColor(0, 0, 0));   // an unset colour is opaque black
}

TEST(ModelRecords, FontRowsAndAssignmentReplacesEverything)
{
    RecordBytes r(1016, kcsmodfonCode);
    r.putText(8, "srv");
    r[136 + 18 * 4 + 1] = 1;
    r.putDouble(216, 3.6);
    r.putDouble(216 + 19 * 8, 2.8);
    r.putText(376, "DejaVu Sans");
    r.putText(376 + 19 * 32, "Mono");
    const KcsmodfonClass fresh(r.as<kcsmodfonTyp>());

    KcsmodfonClass held;
    held.name = QStringLiteral("old");
    held.familie[5] = QStringLiteral("Old Family");
    held.hoehe[5] = 9.9;
    held = fresh;
    EXPECT_EQ(held.name, QStringLiteral("srv"));
    EXPECT_EQ(held.stil[18][1], 1);
    EXPECT_DOUBLE_EQ(held.hoehe[0], 3.6);
    EXPECT_DOUBLE_EQ(held.hoehe[19], 2.8);
    EXPECT_EQ(held.hoehe[5], 0.0);
    EXPECT_EQ(held.familie[0], QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(held.familie[19], QStringLiteral("Mono"));
    EXPECT_TRUE(held.familie[5].isEmpty());
}

TEST(ModelRecords, NullWireGivesAnEmptyRecord)
{
    const KcsmodknoClass c(static_cast<const kcsmodknoTyp *>(nullptr));
    EXPECT_TRUE(c.name.isEmpty());
    EXPECT_EQ(c.knoArt, 0);
    EXPECT_EQ(c.knoMass2, 0.0);
}

} // namespace
