// wshelp_tables_test.cpp: the built-in language help tables as the editor reads them:
// row positions and groups, the keyword and operator lists, and the help data that
// each file kind is built from them.
#include "core/basedata.h"
#include "core/ptx.h"
#include "net/records/wshelp.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A name may fill its array without a terminating zero, so the length is bounded by the array's
// size.
QString rowName(const wsfktTyp &row)
{
    return QString::fromLatin1(row.name, int(strnlen(row.name, sizeof row.name)));
}

// Counts the rows before the end row, whose mask is -1. The end row itself is not included, so a
// caller that needs the whole table's extent adds one.
int rowCount(const wsfktTyp *table)
{
    int n = 0;
    while (table[n].mask != -1)
        ++n;
    return n;
}

// The client's text table, so that a screen program gets its hook bodies and classes.
class HelpDataTest : public ::testing::Test {
protected:
    // Swaps in the test's own text table. The assertion on one known entry stops the test here if
    // the table did not load, before missing entries show up as wrong counts further on.
    void SetUp() override
    {
        saved = baseData.ptxDwo;
        baseData.ptxDwo = &texts;
        ASSERT_EQ(texts.getTx(810), QStringLiteral("L0()"));
    }
    // Runs before the fixture's members are destroyed, so the global pointer never outlives
    // `texts`.
    void TearDown() override { baseData.ptxDwo = saved; }

    // A directory file of the given lines in a folder of the test's own.
    QString directory(const QByteArray &content)
    {
        const QString path = dir.path() + QStringLiteral("/allsbez");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }

    Ptx texts{QStringLiteral(":/pts/r4dwo.pts"), char(1)};
    Ptx *saved = nullptr;
    QTemporaryDir dir;
};

} // namespace

TEST(WsTablesTest, LibraryRowsLieInTheirGroupsWithFreeRowsBetween)
{
    // The constant counts the end row, rowCount does not: 253 rows and the end row make 254.
    ASSERT_EQ(wsfktAnz, 254);
    ASSERT_EQ(rowCount(ws_fkt), 253);
    struct Span {
        int from, to;
        qint32 mask;
    };
    // Each span begins one row after the previous one ends, so together they cover rows 0 to 252
    // without a gap. A row added to a group has to take over a free row beside it; inserting one
    // would shift every group behind it.
    const Span spans[] = {{0, 103, 0x1},     {104, 111, 0},     {112, 146, 0x2},   {147, 164, 0},
                          {165, 173, 0x4},   {174, 192, 0},     {193, 196, 0x10},  {197, 207, 0},
                          {208, 214, 0x100}, {215, 225, 0},     {226, 229, 0x20},  {230, 239, 0},
                          {240, 242, 0x40},  {243, 252, 0}};
    // Free names are collected in a set so that a repeated one shows. The free spans hold 8 + 18 +
    // 19 + 11 + 11 + 10 + 10 = 87 rows, and the set must reach the same size.
    QSet<QString> freeNames;
    for (const Span &s : spans) {
        for (int i = s.from; i <= s.to; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ws_fkt[i].mask, s.mask);
            if (s.mask == 0) {
                EXPECT_TRUE(rowName(ws_fkt[i]).startsWith(QStringLiteral("__FREI__")));
                // The prefix has eight characters, which leaves two for the number, as in
                // __FREI__01.
                EXPECT_EQ(rowName(ws_fkt[i]).size(), 10);
                EXPECT_STREQ(ws_fkt[i].kurz, "Frei");
                freeNames.insert(rowName(ws_fkt[i]));
                // eight free rows after the screen-program group have no handler
                EXPECT_EQ(ws_fkt[i].fkt() == nullptr, i >= 174 && i <= 181);
            } else {
                EXPECT_EQ(ws_fkt[i].fkt(), &wsfkt_dummy);
            }
        }
    }
    EXPECT_EQ(freeNames.size(), 87);
    EXPECT_EQ(rowName(ws_fkt[0]), QStringLiteral("tovr"));
    EXPECT_EQ(rowName(ws_fkt[1]), QStringLiteral("vgl"));
    EXPECT_EQ(rowName(ws_fkt[16]), QStringLiteral("getDim"));
    EXPECT_EQ(rowName(ws_fkt[40]), QStringLiteral("sort"));
    EXPECT_EQ(rowName(ws_fkt[103]), QStringLiteral("httpRequest"));
    EXPECT_EQ(rowName(ws_fkt[112]), QStringLiteral("sendMsg"));
    EXPECT_EQ(rowName(ws_fkt[146]), QStringLiteral("callShell"));
    // The same name stands in row 112 with mask 0x2 and here with mask 0x4. A name alone therefore
    // does not identify a row; the group's mask decides which of the two a file kind gets.
    EXPECT_EQ(rowName(ws_fkt[165]), QStringLiteral("sendMsg"));
    EXPECT_EQ(rowName(ws_fkt[173]), QStringLiteral("sendFeldTx"));
    EXPECT_EQ(wsfkt_dummy(nullptr), 0);
}

// The help tables are some 1.2 MB of constant rows. Holding no address, they need
// no relocation when the process starts: they stay in the executable's read-only,
// file-backed pages, of which none is a private copy made by a write. (A mapping's
// dirty total cannot tell: the kernel may join the read-only segment with the
// relocated one that follows it into one mapping.)
TEST(WsTablesTest, TablesLieInCleanReadOnlyPages)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly | QIODevice::Text));
    const QList<QByteArray> lines = maps.readAll().split('\n');
    QFile pagemap(QStringLiteral("/proc/self/pagemap"));
    // The kernel accepts pagemap reads only in multiples of eight bytes at offsets that are
    // multiples of eight. Without buffering, each read below asks for exactly one entry.
    ASSERT_TRUE(pagemap.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const struct {
        const char *name;
        const wsfktTyp *table;
    } tables[] = {{"ws_fkt", ws_fkt}, {"ws_fkt_builtin", ws_fkt_builtin}, {"ws_fkt_operator", ws_fkt_operator}};
    int pagesSeen = 0;
    for (const auto &t : tables) {
        SCOPED_TRACE(t.name);
        const quintptr at = quintptr(t.table);
        // One row is added for the end row, which rowCount leaves out. The address is one past the
        // table's last byte.
        const quintptr end = at + quintptr(rowCount(t.table) + 1) * sizeof(wsfktTyp);   // rows read: present
        bool found = false;
        for (const QByteArray &line : lines) {
            // a mapping: "from-to perms offset dev inode path"
            const QList<QByteArray> head = line.split(' ');
            const QList<QByteArray> range = head.value(0).split('-');
            // The file ends in a line break, so the split yields an empty last element; it has no
            // range and is passed over here.
            if (range.size() != 2 || head.size() < 5)
                continue;
            bool ok1 = false;
            bool ok2 = false;
            const quintptr from = quintptr(range.at(0).toULongLong(&ok1, 16));
            const quintptr to = quintptr(range.at(1).toULongLong(&ok2, 16));
            // A mapping's upper address is exclusive, so a table starting exactly at `to` belongs
            // to the next mapping.
            if (!ok1 || !ok2 || at < from || at >= to)
                continue;
            found = true;
            // Readable, not writable, not executable, private: a table that needed relocation
            // would lie in a segment with other properties or in pages written at the start.
            EXPECT_EQ(head.at(1), QByteArray("r--p")) << line.constData();
        }
        EXPECT_TRUE(found);
        // the pages wholly inside the table (its first and last page may hold neighbours):
        // each present page is the file's own page, not an anonymous private copy
        for (quintptr p = (at + page - 1) / page * page; p + page <= end; p += page) {
            // The pagemap has one 64-bit entry per virtual page, found by page number. With pages
            // of 4096 bytes, address 0x403000 is page 1027 and its entry starts at byte 8216. The
            // loop begins at the first page boundary at or after the table's start: 0x1234 is
            // rounded up to 0x2000.
            quint64 entry = 0;
            ASSERT_TRUE(pagemap.seek(qint64(p / page * sizeof entry)));
            ASSERT_EQ(pagemap.read(reinterpret_cast<char *>(&entry), sizeof entry), qint64(sizeof entry));
            // Bit 63 says that the page is in memory, bit 61 that it belongs to a file or is
            // shared. A private page that was written to loses bit 61, and a page not in memory
            // says nothing about writes, so only present pages are judged.
            const bool present = entry & (quint64(1) << 63);
            const bool filePage = entry & (quint64(1) << 61);
            if (present) {
                ++pagesSeen;
                EXPECT_TRUE(filePage) << "page at offset " << (p - at) << " of " << t.name << " was written";
            }
        }
    }
    // the big table spans hundreds of pages, and reading its rows made them present
    EXPECT_GT(pagesSeen, 100);
}

TEST(WsTablesTest, RowFieldsThatTheLanguageFixes)
{
    // The lists are filled in row order, so the comparisons below fix the order of the rows as
    // well as their names.
    QStringList categoryX, variables, helped;
    int threeDecimals = 0;
    for (int i = 0; ws_fkt[i].mask != -1; ++i) {
        const wsfktTyp &row = ws_fkt[i];
        SCOPED_TRACE(rowName(row).toStdString());
        // The slot after a function's last parameter can hold its result record, marked by kind 3.
        // Nineteen parameters thus still leave index 19 for that slot.
        EXPECT_LE(row.anzParm, 19);
        EXPECT_LE(row.minParm, row.anzParm);
        if (row.cat == 'X')
            categoryX << rowName(row);
        else
            EXPECT_EQ(row.cat, 'B');
        if (row.help())
            helped << rowName(row);
        // The loop stops before the result slot, which is why kind 3 must not turn up in it.
        for (int p = 0; p < row.anzParm; ++p) {
            // A row is added once for each variable parameter, so the expected list also says that
            // no function has two of them.
            if (row.parm[p].varFlag)
                variables << rowName(row);
            if (row.parm[p].dec == 3)
                ++threeDecimals;
            else
                EXPECT_EQ(row.parm[p].dec, 0);
            EXPECT_NE(row.parm[p].kind, 3);
        }
    }
    EXPECT_EQ(categoryX, QStringList({"substr", "getprtpfad", "toString"}));
    EXPECT_EQ(variables, QStringList({"getKkccFeld", "getDim", "setDim", "getIntRef", "alloc", "getStructRef",
                                      "sizea", "size", "getFields", "icalGet"}));
    EXPECT_EQ(threeDecimals, 2);
    EXPECT_EQ(helped.size(), 22);
    EXPECT_TRUE(helped.contains(QStringLiteral("vgl")));
    EXPECT_TRUE(helped.contains(QStringLiteral("getDim")));

    const wsfktTyp &sort = ws_fkt[40];
    EXPECT_EQ(sort.anzParm, 19);
    // All nineteen parameters are in use, so the result slot is the one at index 19. It is not of
    // kind 3, and the help data then uses a general result text instead.
    EXPECT_NE(sort.parm[19].kind, 3);   // no result record
    const wsfktTyp &getDim = ws_fkt[16];
    EXPECT_EQ(getDim.minParm, 2);
    EXPECT_EQ(getDim.anzParm, 2);
    EXPECT_EQ(getDim.parm[0].kind, 1);
    EXPECT_EQ(getDim.parm[0].typ, '*');
    EXPECT_EQ(getDim.parm[0].varFlag, 1);
    EXPECT_STREQ(getDim.parm[1].text, "Welche Dimension 1, 2 oder 3 ( [ 3 , 2 , 1 ] )");
    // With two parameters the result record lies at index 2, directly behind them.
    EXPECT_EQ(getDim.parm[2].kind, 3);
    EXPECT_STREQ(getDim.parm[2].name, "anz");
    EXPECT_STREQ(getDim.kurz, "Anzahl Dimensionen zu einer Variablen");
}

TEST(WsTablesTest, KeywordsAndOperatorsInTheirOrder)
{
    // An entry that begins with another entry stands before it: classgroup before class, init
    // before in, atan2 before atan. A scan that takes the first row matching the start of a text
    // then finds the longest name, so new rows should keep this order.
    const QStringList keywords = QStringLiteral(
        "TODO acos asin atan2 atan atexit break cancel case ceil classgroup class const continue cosh cos ddname "
        "default def deg else exp fabs floor fmax fmin fmod for function frac header if include init in ln log10 "
        "main noround notrans pow prepare rad return round sinh sin sqrt switch tanh tan trunc union varparam var "
        "while #align #noalign #nowarn #warn").split(QLatin1Char(' '));
    // The same order holds here: -> comes before -, and <<, <= and <> before <. No operator
    // contains a blank, so splitting at blanks is unambiguous.
    const QStringList operators = QStringLiteral(
        "( ) { } [ ] ; , : . * + -> - % /+ /- /& / != << <= <> < >> >= > =* == = && & || | ! ~ ^")
        .split(QLatin1Char(' '));
    ASSERT_EQ(keywords.size(), 60);
    ASSERT_EQ(operators.size(), 37);
    const struct {
        const wsfktTyp *table;
        const QStringList &names;
        qint32 mask;
    } tables[] = {{ws_fkt_builtin, keywords, 0x10000000}, {ws_fkt_operator, operators, 0x20000000}};
    for (const auto &t : tables) {
        // The sizes must agree before the loop, which indexes the table by the position in the
        // list of names.
        ASSERT_EQ(rowCount(t.table), t.names.size());
        for (int i = 0; i < t.names.size(); ++i) {
            SCOPED_TRACE(t.names.at(i).toStdString());
            EXPECT_EQ(rowName(t.table[i]), t.names.at(i));
            EXPECT_EQ(t.table[i].mask, t.mask);
            // Keywords and operators have no handler at all, unlike the library rows, which point
            // to wsfkt_dummy.
            EXPECT_EQ(t.table[i].fkt(), nullptr);
            EXPECT_EQ(t.table[i].anzParm, 0);
            EXPECT_EQ(t.table[i].help(), nullptr);
        }
    }
    // The table holds Latin-1 bytes, so the raw text is compared with the byte \xfc; the help data
    // built from it is compared as Unicode. The escape ends by itself because the following h is
    // not a hex digit.
    EXPECT_STREQ(ws_fkt_builtin[31].kurz, "if ( <Bedingung> ) { .... } Bedingte Ausf\xfchrung");
    EXPECT_STREQ(ws_fkt_operator[28].kurz, "<ausdruck> == <ausdruck> gleich");
}

TEST(WsTablesTest, DesignatorTablesEndAndMapTheSharedRecord)
{
    struct Table {
        const char *name;
        const wsbadrTyp *rows;
        int ordinary, skipped;
    };
    // The two numbers are the ordinary rows and the skip rows. Only the vpo table has skip rows.
    const Table tables[] = {{"kind1", ws_badr_kind1, 3, 0}, {"vpo", ws_badr_vpo, 18, 10},
                            {"kind3", ws_badr_kind3, 32, 0}, {"kind4", ws_badr_kind4, 51, 0},
                            {"kind5", ws_badr_kind5, 20, 0}, {"kind6", ws_badr_kind6, 29, 0}};
    for (const Table &t : tables) {
        SCOPED_TRACE(t.name);
        int ordinary = 0, skipped = 0;
        bool wk = false;
        QSet<QString> shortNames;
        // The end is a flag bit in the row, not a count or a null name, so a table without such a
        // row would be read past its end.
        for (const wsbadrTyp *r = t.rows; !(r->flags & wsbadrEnd); ++r) {
            if (r->flags & wsbadrSkip) {
                EXPECT_EQ(ordinary, 0);   // the skip rows come first
                ++skipped;
                continue;
            }
            // An ordinary row carries exactly this flag value, whereas the end and skip flags are
            // tested as single bits.
            EXPECT_EQ(r->flags, wsbadrUsed);
            ++ordinary;
            const QString kurz = QString::fromLatin1(r->kurz);
            // The help data keeps a kind's designators in a map by short name, where a repeated
            // one would displace the earlier row.
            EXPECT_FALSE(shortNames.contains(kurz)) << kurz.toStdString();
            shortNames.insert(kurz);
            if (kurz == QLatin1String("wk")) {
                EXPECT_STREQ(r->name, "wyraikon");
                wk = true;
            } else if (t.rows != ws_badr_vpo && t.rows != ws_badr_kind1) {
                // The vpo table is exempt because it also has longer short names, such as vpoint
                // and kcgfeld.
                EXPECT_EQ(kurz.size(), 2) << kurz.toStdString();
            }
        }
        EXPECT_EQ(ordinary, t.ordinary);
        EXPECT_EQ(skipped, t.skipped);
        EXPECT_EQ(wk, t.rows != ws_badr_vpo);
    }
}

// One request for help data and what must come of it: the kind and path go in, the number of
// functions and the refined kind come out.
struct KindCase {
    const char *name;
    quint8 kind;
    const char *path;
    // The totals follow from the row groups. A program has 60 keywords, 104 common rows and 35 of
    // its own, which makes 199. A screen program has 60 + 104 + 9 and 23 entries from the text
    // table, which makes 196. Adding a row to a group changes the total of each kind that uses it.
    int functions;
    // Differs from `kind` only for includes of kind 50 whose path points to a more specific kind.
    quint8 refined;
};

// The fixture supplies the text table; without it the screen program would come to 173 entries
// instead of 196.
class KindCountTest : public HelpDataTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindCountTest, FunctionEntriesOfTheKind)
{
    const KindCase &c = GetParam();
    // Each case starts with an empty store, so no entry built for an earlier case can be returned.
    WsHelpStore store;
    EditTypData *d = store.typData(c.kind, QString::fromLatin1(c.path));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, c.refined);
    EXPECT_EQ(d->fkts.size(), c.functions);
    // every kind has the keywords, none the operators
    EXPECT_EQ(d->fkts.value(QStringLiteral("while")).mask, 0x10000000);
    // The operators have a table of their own that does not enter a kind's functions, and free
    // rows are left out too.
    EXPECT_FALSE(d->fkts.contains(QStringLiteral("==")));
    EXPECT_FALSE(d->fkts.contains(QStringLiteral("__FREI__01")));
}

// Kind 50 with LIB/ at the start of its path becomes kind 1, and vpo.inc makes it kind 2. Kind 51
// keeps its number even for LIB/vpo.inc, and a path that matches nothing leaves the 60 keywords
// alone.
const KindCase kindCases[] = {
    {"program", 1, "prog/a.wrs", 199, 1},        {"program10", 10, "", 199, 10},
    {"screen", 2, "vpo/a.vps", 196, 2},          {"kind3", 3, "", 168, 3},
    {"kind4", 4, "", 168, 4},                    {"kind5", 5, "", 171, 5},
    {"kind6", 6, "", 167, 6},                    {"kind7", 7, "", 60, 7},
    {"kind8", 8, "", 60, 8},                     {"kind9", 9, "", 60, 9},
    {"include", 50, "src/misc.inc", 60, 50},     {"kind51", 51, "LIB/vpo.inc", 60, 51},
    {"includeOfLib", 50, "LIB/x.inc", 199, 1},   {"includeOfVpo", 50, "src/vpo.inc", 196, 2},
    {"includeOfZeit", 50, "x/tabellen/zeit/t.inc", 168, 3},
    {"includeOfLager", 50, "x/tabellen/lager/t.inc", 171, 5},
    {"includeOfMaschine", 50, "src/maschine.wrs", 168, 4},
    {"includeOfMesswert", 50, "src/messwert.wrs", 167, 6},
    {"includeOfExport", 50, "src/export.wrs", 60, 7},
    {"includeOfImport", 50, "src/import.wrs", 60, 8},
    {"includeOfHaupt", 50, "src/haupt.wrs", 199, 10},
    {"prefixIsCaseSensitive", 50, "lib/x.inc", 60, 50},
    {"prefixOnlyAtTheStart", 50, "src/LIB/x.inc", 60, 50},
};
// The case's name becomes part of the test's name, so it must be unique in the array and consist
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(HelpData, KindCountTest, ::testing::ValuesIn(kindCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Both kinds look up the same function name, yet each must receive the row of its own group,
// recognisable by the mask.
TEST_F(HelpDataTest, ProgramAndScreenProgramTakeTheirOwnSendMsg)
{
    WsHelpStore store;
    EditTypData *prog = store.typData(1, QString());
    EditTypData *vpo = store.typData(2, QString());
    EXPECT_EQ(prog->fkts.value(QStringLiteral("sendMsg")).mask, 0x2);
    EXPECT_EQ(vpo->fkts.value(QStringLiteral("sendMsg")).mask, 0x4);
    EXPECT_EQ(vpo->fkts.value(QStringLiteral("sendMsg")).kurz, QStringLiteral("Meldung im Bildschirmprogramm"));
    EXPECT_FALSE(vpo->fkts.contains(QStringLiteral("waitEvent")));
    EXPECT_FALSE(prog->fkts.contains(QStringLiteral("cmdSend")));
    // the screen program's hook bodies and classes from the text table; 833-839 have no short text
    const EditFktClass l0 = vpo->fkts.value(QStringLiteral("L0()"));
    EXPECT_EQ(l0.kurz, QStringLiteral("Global Variable Init beim \u00fcbersetzen"));
    // Entries from the text table get the mask of the screen-program group, 0x4, although they do
    // not come from a row of ws_fkt.
    EXPECT_EQ(l0.mask, 4);
    EXPECT_TRUE(l0.erg.isEmpty());
    // A missing help text is a null string, not merely an empty one.
    EXPECT_TRUE(l0.help.isNull());
    EXPECT_TRUE(l0.parms.isEmpty());
    EXPECT_TRUE(vpo->fkts.contains(QStringLiteral("class FE L0()")));
    EXPECT_TRUE(vpo->fkts.contains(QStringLiteral("class RE()")));
    EXPECT_FALSE(prog->fkts.contains(QStringLiteral("L0()")));
    // object codes in their positions
    const QStringList codes = QStringLiteral("UH WL WW GL FE KN BI IC RE RA LI GU GT").split(QLatin1Char(' '));
    ASSERT_EQ(vpo->objCodes.size(), 13);
    // The default -1 keeps a missing code apart from UH, whose position is 0.
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(vpo->objCodes.value(codes.at(i), -1), i) << codes.at(i).toStdString();
    EXPECT_TRUE(prog->objCodes.isEmpty());
    EXPECT_EQ(store.typData(3, QString())->objCodes, (QMap<QString, int>{{"ZS", 0}}));
    EXPECT_EQ(store.typData(4, QString())->objCodes, (QMap<QString, int>{{"MC", 0}}));
    EXPECT_EQ(store.typData(5, QString())->objCodes, (QMap<QString, int>{{"LA", 0}}));
    EXPECT_EQ(store.typData(6, QString())->objCodes, (QMap<QString, int>{{"MC", 0}}));
    // one entry per kind for the process
    EXPECT_EQ(store.typData(1, QStringLiteral("other")), prog);
    // The path refines this include to kind 2 before the look-up, so it shares the screen
    // program's entry and no second one is built.
    EXPECT_EQ(store.typData(50, QStringLiteral("a/vpo.inc")), vpo);
}

// Follows rows of the tables into the texts an editor shows. A parameter reads "name // text
// Typ(...)", a result "name: text Typ(...)", and the first value in the brackets is the row's type
// character.
TEST_F(HelpDataTest, ParameterAndResultTexts)
{
    WsHelpStore store;
    EditTypData *d = store.typData(1, QString());
    const EditFktClass vgl = d->fkts.value(QStringLiteral("vgl"));
    EXPECT_EQ(vgl.kurz, QStringLiteral("String Vergleich"));
    EXPECT_EQ(vgl.minParm, 3);
    EXPECT_EQ(vgl.anzParm, 3);
    EXPECT_EQ(vgl.mask, 1);
    EXPECT_EQ(vgl.parms, QStringList({QStringLiteral("String1 // Erster String Typ(X,-1,0)"),
                                      QStringLiteral("String2 // Zweiter String Typ(X,-1,0)"),
                                      QStringLiteral("L\u00e4nge // Vergleichsl\u00e4nge Typ(B,4,0)")}));
    EXPECT_EQ(vgl.erg, QStringLiteral("erg: 0:str1 gleich str2  -1:str1 kleiner str2  +1:str1 gr\u00f6\u00dfer str2 "
                                      "Typ(B,4,0)"));
    EXPECT_FALSE(vgl.help.isEmpty());

    const EditFktClass sort = d->fkts.value(QStringLiteral("sort"));
    EXPECT_EQ(sort.parms.size(), 19);
    // Row 40 has no result record, so this general text about the return code takes its place.
    EXPECT_EQ(sort.erg, QStringLiteral("retc: Returncode 0=ok, sonst Fehler Code, Fehler Text in wk.errtext"));

    const EditFktClass getDim = d->fkts.value(QStringLiteral("getDim"));
    EXPECT_EQ(getDim.parms.value(0), QStringLiteral("var // Variable Typ(*,0,0)"));
    // Built from the record behind the two parameters, whose name is anz.
    EXPECT_EQ(getDim.erg, QStringLiteral("anz: Anzahl Dimensionen Typ(B,4,0)"));

    const EditFktClass keyword = d->fkts.value(QStringLiteral("if"));
    // Keywords have no result record either, but their general text differs from that of library
    // functions.
    EXPECT_EQ(keyword.erg, QStringLiteral("var: R\u00fcckgabewert der Funktion als Zuweisung auf den Typ von var"));
    EXPECT_EQ(keyword.kurz, QStringLiteral("if ( <Bedingung> ) { .... } Bedingte Ausf\u00fchrung"));
    EXPECT_TRUE(keyword.help.isNull());
    EXPECT_EQ(keyword.anzParm, 0);

    // the operators' result text is empty
    EditTypData ops;
    // Called directly because typData does not add the operators to a kind. The mask picks the
    // rows, and all 37 names must survive as separate keys.
    addWsfkts(ws_fkt_operator, 0x20000000u, &ops);
    EXPECT_EQ(ops.fkts.size(), 37);
    EXPECT_TRUE(ops.fkts.value(QStringLiteral("==")).erg.isEmpty());
    EXPECT_EQ(ops.fkts.value(QStringLiteral("==")).kurz, QStringLiteral("<ausdruck> == <ausdruck> gleich"));
}

TEST_F(HelpDataTest, TextTableEntriesPassOverEmptyShortTexts)
{
    EditTypData d;
    addPtxFkts(texts, 810, 839, &d);
    // The range includes both ends, so 810 to 839 are 30 entries; the seven from 833 on have no
    // short text, which leaves 23.
    EXPECT_EQ(d.fkts.size(), 23);
    EditTypData none;
    // The call without a table argument takes the global one, so clearing the pointer must turn it
    // into a call that adds nothing. TearDown puts the saved pointer back.
    baseData.ptxDwo = nullptr;   // without the client's table nothing is added
    addPtxFkts(810, 839, &none);
    EXPECT_TRUE(none.fkts.isEmpty());
}
