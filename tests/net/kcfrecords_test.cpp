// kcfrecords_test.cpp: the group-f records as the connection converts them: window
// parts and title-bar buttons of the window-opening records, text flags, capped counts.
#include "net/records/kcfclasses.h"
#include "net/records/kcfwin.h"
#include "support/testrecords.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextCodec>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {
using namespace TestRec;

// The server's 8-bit set for one test: ISO-8859-15, as after a login.
auto serverCharset()
{
    // The locale codec is one setting for the whole process, so the old one is saved here and put
    // back by the returned guard. The caller must hold that guard in a named variable; as an
    // unnamed temporary it would restore the old codec before the next statement ran.
    QTextCodec *saved = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-15"));
    return qScopeGuard([saved] { QTextCodec::setCodecForLocale(saved); });
}

// The pointer goes into the array's own buffer, so it holds only while the array lives and stays
// unchanged.
const uchar *bytes(const QByteArray &rec) { return reinterpret_cast<const uchar *>(rec.constData()); }

// Takes the length from the array, not from the record's length field, and returns the object by
// value. The record is often a temporary that dies with the calling statement, so the tests rely
// on the object holding its own copies.
template <class T>
T conv(const QByteArray &rec)
{
    return T(bytes(rec), quint32(rec.size()));
}

// --- window-opening records: one row per record --------------------------------

struct WinRecCase {
    // Becomes the last part of the test name, where googletest takes only letters, digits and
    // underscores, and it must be unique in the table.
    const char *name;
    std::function<QByteArray(const WinPart &)> build;
    // The window part begins 680 bytes before this offset and its button count is byte 13 of that
    // part. For "tree" that gives 1024 - 680 = 344 and 357.
    int knoAt;                 // offset of the first title-bar button slot
    bool allTwelve;            // every slot converted, whatever the count says
    // the converted record's window part, buttons and one text of its own
    std::function<void(const QByteArray &, const KcfwinPart *&, std::shared_ptr<void> &, QString &)> read;
};

// Part points at the base inside the new object and does not own it; keep does. A shared_ptr<void>
// made from a shared_ptr<T> still destroys a T, which lets one signature serve all the record
// classes. The text argument is left to the caller, since each class names its text differently.
template <class T>
void readAs(const QByteArray &rec, const KcfwinPart *&part, std::shared_ptr<void> &keep, QString &)
{
    auto obj = std::make_shared<T>(conv<T>(rec));
    part = obj.get();
    keep = obj;
}

// Each read function calls readAs first, because the cast that follows needs p to point at an
// object of just that class. Every text of a row carries an umlaut or ß, which the first test
// looks for, so a new row needs one too.
const WinRecCase winRecCases[] = {
    {"tree", [](const WinPart &w) { return kcftree(w, QStringLiteral("Größe/ü")); }, 1024, false,
     [](const QByteArray &r, const KcfwinPart *&p, std::shared_ptr<void> &k, QString &t) {
         readAs<KcftreeClass>(r, p, k, t);
         t = static_cast<const KcftreeClass *>(p)->root;
     }},
    {"webv", [](const WinPart &w) { return kcfwebv(w, QStringLiteral("https://example.org/ä")); }, 1728, true,
     [](const QByteArray &r, const KcfwinPart *&p, std::shared_ptr<void> &k, QString &t) {
         readAs<KcfwebvClass>(r, p, k, t);
         t = static_cast<const KcfwebvClass *>(p)->url;
     }},
    {"edit", [](const WinPart &w) { return kcfedit(w, QStringLiteral("Übersicht.wy")); }, 1632, false,
     [](const QByteArray &r, const KcfwinPart *&p, std::shared_ptr<void> &k, QString &t) {
         readAs<KcfeditClass>(r, p, k, t);
         t = static_cast<const KcfeditClass *>(p)->name;
     }},
    {"icoedit", [](const WinPart &w) { return kcficoedit(w, QStringLiteral("Bär")); }, 1000, true,
     [](const QByteArray &r, const KcfwinPart *&p, std::shared_ptr<void> &k, QString &t) {
         readAs<KcficoeditClass>(r, p, k, t);
         t = static_cast<const KcficoeditClass *>(p)->name;
     }},
    {"show", [](const WinPart &w) { return kcfshow(w, QStringLiteral("dok/Maße.pdf")); }, 1216, false,
     [](const QByteArray &r, const KcfwinPart *&p, std::shared_ptr<void> &k, QString &t) {
         readAs<KcfshowClass>(r, p, k, t);
         t = static_cast<const KcfshowClass *>(p)->path;
     }},
    {"medv", [](const WinPart &w) { return kcfmedv(w, QStringLiteral("rtsp://cam/Süd")); }, 3304, true,
     [](const QByteArray &r, const KcfwinPart *&p, std::shared_ptr<void> &k, QString &t) {
         readAs<KcfmedvClass>(r, p, k, t);
         t = static_cast<const KcfmedvClass *>(p)->url;
     }},
};

class WinRecTest : public ::testing::TestWithParam<WinRecCase> {
protected:
    // Each call replaces the object held in keep, so a pointer from an earlier call dangles
    // afterwards. Take the result anew after every read.
    const KcfwinPart *read(const QByteArray &rec)
    {
        part = nullptr;
        GetParam().read(rec, part, keep, ownText);
        return part;
    }
    const KcfwinPart *part = nullptr;
    std::shared_ptr<void> keep;
    QString ownText;
};

TEST_P(WinRecTest, WindowPartAndTextsAreUtf8WithTextFlagZero)
{
    // The values are the event number, the function, the button count and the window title, as the
    // checks below show.
    const QByteArray rec = GetParam().build({4711, 5, 0, QStringLiteral("Kühlschrank")});
    ASSERT_EQ(rec.at(6), 0);   // the text flag says 8-bit
    const KcfwinPart *p = read(rec);
    EXPECT_EQ(p->winEvnr(), 4711);
    EXPECT_EQ(p->windowFkt(), 5);
    EXPECT_EQ(p->wwin.title, QStringLiteral("Kühlschrank"));
    EXPECT_EQ(p->hdr.len, quint32(rec.size()));
    EXPECT_FALSE(ownText.isEmpty());
    // Read as 8-bit characters, the UTF-8 bytes of "ü" (C3 BC) would give two other characters,
    // neither of them in this set, so a match shows the text was decoded as UTF-8.
    EXPECT_TRUE(ownText.contains(QRegularExpression(QStringLiteral("[äöüÄÖÜß]")))) << ownText.toStdString();
}

TEST_P(WinRecTest, ButtonsConvertedUpToTheCountOrAllTwelve)
{
    // The count is 2, so slot 1 lies inside it and slot 5 outside. Both are filled, which makes
    // slot 5 tell the two kinds of record apart.
    QByteArray rec = GetParam().build({9, 1, 2, QString()});
    const int at = GetParam().knoAt;
    putKnopfSlot(rec, at, 1, 0x04, QStringLiteral("Zurück"));
    putKnopfSlot(rec, at, 5, 0x08, QStringLiteral("Sechs"));
    const KcfwinPart *p = read(rec);
    EXPECT_EQ(p->wwin.knoCount, 2);
    EXPECT_EQ(p->wkno[1].flags, 0x04);
    EXPECT_EQ(p->wkno[1].text1, QStringLiteral("Zurück"));
    if (GetParam().allTwelve) {
        EXPECT_EQ(p->wkno[5].text1, QStringLiteral("Sechs"));
    } else {
        EXPECT_TRUE(p->wkno[5].text1.isEmpty());
        EXPECT_EQ(p->wkno[5].flags, 0);
    }

    // a count beyond the slots converts twelve, and reads nothing past them
    putU8(rec, at - 680 + 13, 200);
    putKnopfSlot(rec, at, 11, 0x02, QStringLiteral("Zwölf"));
    // The result must be assigned again, as this call destroys the object p pointed to.
    p = read(rec);
    EXPECT_EQ(p->wwin.knoCount, 12);
    EXPECT_EQ(p->wkno[11].text1, QStringLiteral("Zwölf"));
    EXPECT_EQ(p->wkno[5].text1, QStringLiteral("Sechs"));
}

TEST_P(WinRecTest, CountZeroAndACutRecord)
{
    QByteArray rec = GetParam().build({33, 1, 0, QStringLiteral("T")});
    putKnopfSlot(rec, GetParam().knoAt, 0, 0x02, QStringLiteral("Eins"));
    const KcfwinPart *p = read(rec);
    // Compares two truth values: with count 0 the filled slot 0 stays empty, except in the records
    // that convert all twelve.
    EXPECT_EQ(p->wkno[0].text1.isEmpty(), !GetParam().allTwelve);
    // cut before its window part: everything from there reads as zero
    p = read(cut(rec, quint32(GetParam().knoAt - 680)));
    EXPECT_EQ(p->winEvnr(), 0);
    EXPECT_TRUE(p->wwin.title.isEmpty());
    EXPECT_TRUE(p->wkno[0].text1.isEmpty());
    EXPECT_EQ(p->hdr.len, quint32(GetParam().knoAt - 680));
}

INSTANTIATE_TEST_SUITE_P(Kcf, WinRecTest, ::testing::ValuesIn(winRecCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(KcfRecordTest, ShowWithCountZeroHasNoButtonsWebViewConvertsTwelve)
{
    // Both records carry count 0 and twelve filled slots, so the different results can come only
    // from how each class treats the count.
    QByteArray show = kcfshow({1, 1, 0, {}});
    QByteArray webv = kcfwebv({2, 1, 0, {}});
    for (int k = 0; k < 12; ++k) {
        putKnopfSlot(show, 1216, k, 0x02, QStringLiteral("S%1").arg(k));
        putKnopfSlot(webv, 1728, k, 0x02, QStringLiteral("W%1").arg(k));
    }
    const auto s = conv<KcfshowClass>(show);
    const auto w = conv<KcfwebvClass>(webv);
    for (int k = 0; k < 12; ++k) {
        EXPECT_TRUE(s.wkno[k].text1.isEmpty()) << k;
        EXPECT_EQ(s.wkno[k].flags, 0) << k;
        EXPECT_EQ(w.wkno[k].text1, QStringLiteral("W%1").arg(k)) << k;
    }
}

TEST(KcfRecordTest, MediaViewOf2112BytesHasEmptyInformationAndWindow)
{
    QByteArray rec = kcfmedv({77, 1, 3, QStringLiteral("Film")}, QStringLiteral("file:///a.mp4"),
                             QStringLiteral("eins"), QStringLiteral("zwei"));
    putKnopfSlot(rec, 3304, 0, 0x02, QStringLiteral("K"));
    // The window part of this record starts at 3304 - 680 = 2624, past the cut at 2112, so number,
    // title and buttons have no bytes left to come from.
    const auto m = conv<KcfmedvClass>(cut(rec, 2112));
    EXPECT_EQ(m.url, QStringLiteral("file:///a.mp4"));
    EXPECT_TRUE(m.info1.isEmpty());
    EXPECT_TRUE(m.info2.isEmpty());
    EXPECT_EQ(m.winEvnr(), 0);
    EXPECT_TRUE(m.wwin.title.isEmpty());
    for (const Kc_wknoClass &k : m.wkno)
        EXPECT_TRUE(k.text1.isEmpty());
    // The uncut record is the cross-check: it shows the values were there and that the cut alone
    // emptied them.
    const auto whole = conv<KcfmedvClass>(rec);
    EXPECT_EQ(whole.info2, QStringLiteral("zwei"));
    EXPECT_EQ(whole.winEvnr(), 77);
}

// --- the text flag -----------------------------------------------------------------

TEST(KcfRecordTest, DialogHonoursTheTextFlagOthersReadUtf8)
{
    // The guard stays in force to the end of the test. The later records with flag 0 would
    // therefore show a wrong text if their classes used the 8-bit set.
    const auto restore = serverCharset();
    const QString word = QStringLiteral("Größe");
    // flag 0: the server's 8-bit set
    const auto latin = conv<KcfdialogClass>(kcfdialog(5, 0, word, {word}, {word}, {word}));
    EXPECT_EQ(latin.title, word);
    EXPECT_EQ(latin.button[0], word);
    EXPECT_EQ(latin.label[0], word);
    EXPECT_EQ(latin.value[0], word);
    // flag 1: UTF-8
    const auto utf = conv<KcfdialogClass>(kcfdialog(5, 1, word, {word}));
    EXPECT_EQ(utf.title, word);
    EXPECT_EQ(utf.number, 5);
    // UTF-8 bytes under flag 0 are taken as 8-bit characters, two per umlaut
    QByteArray mixed = kcfdialog(5, 0, QString(), {});
    // Writes UTF-8 into the 64-byte title field at 24 while the flag stays 0. "Größe" has 5
    // characters but 7 bytes, so the title comes out 7 characters long.
    putUtf8(mixed, 24, 64, word);
    EXPECT_EQ(conv<KcfdialogClass>(mixed).title.size(), word.toUtf8().size());

    // the same UTF-8 bytes under flag 0 are UTF-8 in a message, a menu and a choice
    const auto melde = conv<KcfmeldeClass>(kcfmelde(1, word, word));
    EXPECT_EQ(melde.title, word);
    EXPECT_EQ(melde.text, word);
    const auto menu = conv<KcfmenuClass>(kcfmenu(3, 0, 1, 2, word, word));
    EXPECT_EQ(menu.label, word);
    EXPECT_EQ(menu.tip, word);
    QByteArray ausw = kcfausw(1, 1, word, {word});
    // Byte 6 is the text flag. The builder takes no flag for this record, so it is forced to 0
    // here.
    ausw[6] = 0;
    EXPECT_EQ(conv<KcfauswClass>(ausw).choice[0], word);
    const auto fkt = conv<KcfeditfktClass>(kcfeditfkt(3, 20, 4, word));
    EXPECT_EQ(fkt.text, word);
    EXPECT_EQ(fkt.line, 4);
}

TEST(KcfRecordTest, CallAndValueListFollowTheTextFlag)
{
    const auto restore = serverCharset();
    const QString word = QStringLiteral("Müller");
    // The flag is the second argument of kcfcall and the first of kcfvlist. With the wrong
    // decoding the "ü" would not survive, so getting the same word under 0 and 1 shows the flag
    // was followed.
    EXPECT_EQ(conv<KcfcallClass>(kcfcall(1, 0, word, word)).text2, word);
    EXPECT_EQ(conv<KcfcallClass>(kcfcall(2, 1, word, word)).text1, word);
    EXPECT_EQ(conv<KcfcallClass>(kcfcall(2, 1, word)).code, 2);
    EXPECT_EQ(conv<KcfvlistClass>(kcfvlist(0, word)).text, word);
    EXPECT_EQ(conv<KcfvlistClass>(kcfvlist(1, word)).text, word);
}

TEST(KcfRecordTest, TextFillingItsFieldIsReadWholeAndTrailingBlanksCut)
{
    // 32 characters fill the label with no room for a closing NUL, so the reader has to stop at
    // the field's width. The 256-character root does the same for the tree.
    const QString full(32, QLatin1Char('x'));
    EXPECT_EQ(conv<KcfmenuClass>(kcfmenu(3, 2, 0, 1, full)).label, full);
    const QString root(256, QLatin1Char('r'));
    EXPECT_EQ(conv<KcftreeClass>(kcftree({1, 1, 0, {}}, root)).root, root);
    QByteArray rec = kcfmenu(3, 2, 0, 1);
    // Two blanks, a tab and a control character end the text; all four are cut off, not just the
    // blanks.
    putUtf8(rec, 80, 32, QStringLiteral("Datei  \t\x01"));
    EXPECT_EQ(conv<KcfmenuClass>(rec).label, QStringLiteral("Datei"));
}

TEST(KcfRecordTest, CountsAreCapped)
{
    QStringList choices;
    for (int i = 0; i < 10; ++i)
        choices << QStringLiteral("c%1").arg(i);
    // Count 20 is limited to the ten choices a record holds, and count 0 further down still gives
    // 1, so shownChoices() stays within 1 to 10.
    const auto ausw = conv<KcfauswClass>(kcfausw(1, 20, QStringLiteral("T"), choices));
    EXPECT_EQ(ausw.shownChoices(), 10);
    EXPECT_EQ(ausw.choice[9], QStringLiteral("c9"));
    EXPECT_EQ(conv<KcfauswClass>(kcfausw(1, 0, QStringLiteral("T"), {})).shownChoices(), 1);

    QStringList labels;
    for (int i = 0; i < 16; ++i)
        labels << QStringLiteral("f%1").arg(i);
    QByteArray dlg = kcfdialog(9, 1, QStringLiteral("T"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                               labels, labels);
    // Bytes 18 and 19 are the button and field counts. They are overwritten after building, so
    // that 7 and 40 have to be cut to the 3 and 16 the arrays hold.
    putU8(dlg, 18, 7);
    putU8(dlg, 19, 40);
    const auto d = conv<KcfdialogClass>(dlg);
    EXPECT_EQ(d.buttonCount(), 3);
    EXPECT_EQ(d.fieldCount(), 16);
    EXPECT_EQ(d.button[2], QStringLiteral("c"));
    EXPECT_EQ(d.label[15], QStringLiteral("f15"));
    EXPECT_EQ(d.value[15], QStringLiteral("f15"));

    // fields beyond the count stay empty
    putU8(dlg, 19, 2);
    putU8(dlg, 18, 1);
    const auto two = conv<KcfdialogClass>(dlg);
    EXPECT_EQ(two.label[1], QStringLiteral("f1"));
    EXPECT_TRUE(two.label[2].isEmpty());
    EXPECT_TRUE(two.button[1].isEmpty());
}

TEST(KcfRecordTest, IconEditorFunctionAndSoundShareTheirLayout)
{
    const auto ico = conv<KcficoeditfktClass>(kcficoeditfk(12, 19, QStringLiteral("ico/neu.kvg")));
    EXPECT_EQ(ico.number, 12);
    EXPECT_EQ(ico.fkt, 19);
    EXPECT_EQ(ico.text, QStringLiteral("ico/neu.kvg"));
    const auto snd = conv<KcfsoundClass>(kcfsound(QStringLiteral("gong.wav")));
    EXPECT_EQ(snd.text, QStringLiteral("gong.wav"));
    // The command number comes from the record's header, which the builder filled in.
    EXPECT_EQ(snd.hdr.cmd, 18);
}

} // namespace
