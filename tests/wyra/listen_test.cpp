// listen_test.cpp: the project lists, the hash-table iterator, the tables that grow and the
// text forms of field references and field descriptions.
#include "wyra/tables_support.h"

#include "wyra/checker/feldtexte.h"
#include "wyra/checker/hashtableiterator.h"
#include "wyra/checker/konstante.h"
#include "wyra/checker/listen.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Follows the lists through their whole life: set up over dirty memory, filled, read, freed and
// read once more. The order matters, since the last look-up checks that freed lists answer with
// null and do not reach into released memory.
TEST(Listen, MadeEmptyWithTheHostValuesAndFreedWholly)
{
    WyragListen lists;
    // Fills the struct with a pattern that is not zero, so a field the set-up forgets keeps the
    // pattern and fails the checks below. A zeroed struct would hide that.
    memset(&lists, 0x5A, sizeof lists);
    // Serves as an address to compare; its value plays no part.
    int host = 0;
    ASSERT_EQ(wyragListenAnlegen(&lists, &host, includeFound, commentFound), 0);
    EXPECT_EQ(lists.benutzer, &host);
    EXPECT_EQ(lists.includeFound, includeFound);
    EXPECT_EQ(lists.commentFound, commentFound);
    EXPECT_EQ(lists.includeArt, 0);
    EXPECT_EQ(lists.includeZeile, 0);
    for (ANTLR3_VECTOR *v : {lists.quellen, lists.gemeinsamDef, lists.gemeinsamVar,
                             lists.gemeinsamConst, lists.gemeinsamVarparam}) {
        // Stops before count is read through a null pointer.
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->count, 0u);
    }
    char a[] = "a.wyr";
    char b[] = "b.wyr";
    // The null third argument means the vector has no function to free the element with. That is
    // required here, because a and b are arrays on the stack.
    lists.quellen->add(lists.quellen, a, nullptr);
    lists.quellen->add(lists.quellen, b, nullptr);
    // Compares addresses and not characters: the list must hand back the very pointer that was
    // added.
    EXPECT_EQ(getSourceFile(&lists, 0), a);
    EXPECT_EQ(getSourceFile(&lists, 1), b);
    // Index 2 equals the number of entries, the first one out of range, and gives null.
    EXPECT_EQ(getSourceFile(&lists, 2), nullptr);
    EXPECT_EQ(getSourceFile(nullptr, 0), nullptr);
    // Releases what the struct holds; the struct itself is a local variable and can still be read
    // afterwards.
    lists.free(&lists);
    EXPECT_EQ(lists.quellen, nullptr);
    EXPECT_EQ(getSourceFile(&lists, 0), nullptr);
    EXPECT_EQ(wyragListenAnlegen(nullptr, nullptr, nullptr, nullptr), -1);
}

// A table of 7 buckets and the bucket each probe key falls into.
class IteratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seven buckets are few enough for 200 probe keys to give the tests several keys per
        // bucket. Tests that need particular buckets assert this first.
        table = antlr3HashTableNew(7);
        // find keys by where the table puts them, not by repeating its hash
        for (int i = 0; i < 200; ++i) {
            const std::string key = "k" + std::to_string(i);
            // A fresh table for each key, so that the one bucket with an entry must be the bucket
            // of this key.
            ANTLR3_HASH_TABLE *probe = antlr3HashTableNew(7);
            probe->put(probe, const_cast<char *>(key.c_str()), nullptr, nullptr);
            // Tests the entry pointer and not the data, since the probe was stored with null data.
            for (uint32_t b = 0; b < 7; ++b)
                if (probe->buckets[b].entries)
                    keysOf[b].push_back(key);
            probe->free(probe);
        }
    }
    void TearDown() override { table->free(table); }
    // Passes no free function, so the caller keeps the data and may hand in the address of a local
    // variable.
    void put(const std::string &key, int *data)
    {
        table->put(table, const_cast<char *>(key.c_str()), data, nullptr);
    }
    // Gives the keys in the iterator's own order, and on the way checks its state at the end of
    // the table.
    std::vector<std::string> walk()
    {
        std::vector<std::string> keys;
        KkHashTableIterator *it = kkHashTableIteratorNew(table);
        while (it->hasNext(it)) {
            // Has to come before currentKey: a new iterator stands before the first entry, not on
            // it.
            it->advance(it);
            keys.push_back(it->currentKey(it));
        }
        // After the last step the iterator still stands on the last entry, so the current entry is
        // null just for an empty table. One further advance has to clear it.
        EXPECT_EQ(it->currentEntry != nullptr, !keys.empty());
        it->advance(it);
        EXPECT_EQ(it->currentEntry, nullptr);
        it->free(it);
        return keys;
    }

    ANTLR3_HASH_TABLE *table = nullptr;
    // Index is the bucket: keysOf[6] holds the probe keys that land in the last one.
    std::vector<std::string> keysOf[7];
};

TEST_F(IteratorTest, EmptyTableHasNothing)
{
    KkHashTableIterator *it = kkHashTableIteratorNew(table);
    ASSERT_NE(it, nullptr);
    EXPECT_FALSE(it->hasNext(it));
    // Asked without any advance, so there is no current entry and the data must be null.
    EXPECT_EQ(it->currentData(it), nullptr);
    it->free(it);
}

// The iterator has to pass the empty buckets 0 to 5 in one step and must not stop before bucket 6.
TEST_F(IteratorTest, EntriesOnlyInTheLastBucketAreReached)
{
    ASSERT_GE(keysOf[6].size(), 1u);
    int data = 42;
    put(keysOf[6][0], &data);
    KkHashTableIterator *it = kkHashTableIteratorNew(table);
    ASSERT_TRUE(it->hasNext(it));
    it->advance(it);
    EXPECT_EQ(it->bucket, 6u);
    EXPECT_EQ(std::string(it->currentKey(it)), keysOf[6][0]);
    EXPECT_EQ(it->currentData(it), &data);
    EXPECT_FALSE(it->hasNext(it));
    it->free(it);
}

TEST_F(IteratorTest, OneBucketsChainBeforeTheNextBucket)
{
    ASSERT_GE(keysOf[2].size(), 2u);
    ASSERT_GE(keysOf[5].size(), 1u);
    // Bucket 5 is filled first on purpose, so the order of insertion differs from the order of the
    // buckets expected below.
    put(keysOf[5][0], nullptr);
    put(keysOf[2][0], nullptr);
    put(keysOf[2][1], nullptr);
    // Reads the chain's order from the table itself, so the test does not depend on which end of
    // the chain put uses.
    const ANTLR3_HASH_ENTRY *head = table->buckets[2].entries;
    const std::string first = reinterpret_cast<const char *>(head->keybase.key.sKey);
    const std::string second = reinterpret_cast<const char *>(head->nextEntry->keybase.key.sKey);
    EXPECT_EQ(walk(), (std::vector<std::string>{first, second, keysOf[5][0]}));
}

// Takes up to three keys from each bucket, at most 21 entries. Sorting removes the order but keeps
// duplicates, so an entry visited twice fails the comparison just as a lost one does.
TEST_F(IteratorTest, EveryEntryOnceOverManyBuckets)
{
    std::vector<std::string> all;
    for (int b = 0; b < 7; ++b)
        for (size_t i = 0; i < keysOf[b].size() && i < 3; ++i) {
            put(keysOf[b][i], nullptr);
            all.push_back(keysOf[b][i]);
        }
    std::vector<std::string> seen = walk();
    std::sort(seen.begin(), seen.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(seen, all);
}

// A growing table holds what the runtime's own table holds at every size: each key found with
// its data by the runtime's look-up, duplicates refused, the iterator reaching every entry once
// and the runtime's removal finding its entry in the grown buckets.
TEST(WachsendeTabelle, FindsEveryKeyAtEverySize)
{
    struct Fall {
        uint32_t anfang;
        int schluessel;
    };
    // The pair 26 and 27 lies on either side of two entries per bucket for 13 buckets: 27 entries
    // must have made the table grow. The other cases cover an empty table, a start with one bucket
    // or none, and many growth steps.
    const Fall faelle[] = {{13, 0}, {13, 1}, {13, 26}, {13, 27}, {13, 3000}, {1, 500},
                           {0, 40}, {127, 20000}};
    for (const Fall &f : faelle) {
        SCOPED_TRACE(std::to_string(f.anfang) + "/" + std::to_string(f.schluessel));
        ANTLR3_HASH_TABLE *t = wyraWachsendeTabelle(f.anfang);
        ASSERT_NE(t, nullptr);
        // Read back from the table, because a request for 0 buckets need not be its real size.
        const uint32_t anfang = t->modulo;
        // Sized once before the loop, so the addresses stored in the table stay valid. Growing it
        // along with the keys would move the elements.
        std::vector<int> daten(size_t(f.schluessel));
        std::vector<std::string> keys;
        // The names for 0, 1 and 2 are feld_0, wertä1 and t2. The vector of keys may move its
        // strings while it grows, so the table must hold its own copy of each key.
        for (int i = 0; i < f.schluessel; ++i) {
            // names as a source has them: a common stem, a number, one beyond ASCII
            keys.push_back((i % 3 == 0 ? "feld_" : i % 3 == 1 ? "wert\xc3\xa4" : "t") + std::to_string(i));
            ASSERT_EQ(t->put(t, const_cast<char *>(keys.back().c_str()), &daten[size_t(i)], nullptr),
                      ANTLR3_SUCCESS);
        }
        EXPECT_EQ(t->count, uint32_t(f.schluessel));
        // a table of thousands no longer keeps its first bucket count
        if (f.schluessel > int(anfang) * 2) {
            EXPECT_GT(t->modulo, anfang);
        }
        // The bound on the load: 3000 entries need at least 1500 buckets.
        EXPECT_LE(t->count, t->modulo * 2);
        for (int i = 0; i < f.schluessel; ++i)
            ASSERT_EQ(t->get(t, const_cast<char *>(keys[size_t(i)].c_str())), &daten[size_t(i)]) << keys[size_t(i)];
        EXPECT_EQ(t->get(t, const_cast<char *>("fehlt")), nullptr);
        // Without entries there is no keys[0] to repeat or remove.
        if (f.schluessel > 0) {
            int anders = 0;
            EXPECT_EQ(t->put(t, const_cast<char *>(keys[0].c_str()), &anders, nullptr),
                      ANTLR3_ERR_HASHDUP);
            // The refused put must leave the first data in place and not replace it.
            EXPECT_EQ(t->get(t, const_cast<char *>(keys[0].c_str())), &daten[0]);
            // the runtime's removal finds its entry in the grown buckets
            t->del(t, const_cast<char *>(keys[0].c_str()));
            EXPECT_EQ(t->get(t, const_cast<char *>(keys[0].c_str())), nullptr);
            // Keeps the expected list in step with the table. In the case with one key the
            // iterator then walks a table that has become empty again.
            keys.erase(keys.begin());
        }
        std::vector<std::string> gesehen;
        KkHashTableIterator *it = kkHashTableIteratorNew(t);
        ASSERT_NE(it, nullptr);
        while (it->hasNext(it)) {
            it->advance(it);
            gesehen.push_back(it->currentKey(it));
        }
        it->free(it);
        std::sort(gesehen.begin(), gesehen.end());
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(gesehen, keys);
        t->free(t);
    }
}

class FeldTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(src.record, nullptr);
        ASSERT_EQ(wyragKonstantenverwaltungAnlegen(&manager, nullptr, nullptr, &src.run.table), 0);
        // Enters the constants of the source, so that the converter can find N and S by name.
        for (ANTLR3_BASE_TREE *c : src.all(WLS_CONST))
            manager.konstanteEintragen(&manager, c, src.record);
    }
    void TearDown() override { manager.free(&manager); }
    ANTLR3_BASE_TREE *name(const char *t) { return src.node(WL_BUCHSTABEN_ZAHLEN_FOLGE, t); }
    // a.b[2, index] as the tree walker leaves it: the index a plain name
    ANTLR3_BASE_TREE *reference(const char *index)
    {
        // Two field parts: the first has just a name, the second a name followed by its indexes,
        // here the literal 2 and the name given.
        return src.node(WLV_FELD, "WLV_FELD",
                        {src.node(WLV_FELDTEIL, "WLV_FELDTEIL", {name("a")}),
                         src.node(WLV_FELDTEIL, "WLV_FELDTEIL",
                                  {name("b"), src.node(WL_POS_INT_LITERAL, "2"), name(index)})});
    }

    // Declared before the manager and so destroyed after it, which matters because the manager is
    // set up with a table that belongs to this source.
    ParsedSource src{"def T = (a (X, 10, 2), b (Y,));\n"
                     "const N = 5, S = 'x';\n"
                     "m() { x = c[d.e[1]]; return; }"};
    WyragKonstantenverwaltung manager{};
    char out[64] = "";
};

TEST_F(FeldTextTest, IndexNamesResolveThroughTheConstants)
{
    // N is the constant 5, so the name in the index is replaced by its value.
    wp_feld_string(out, sizeof out, reference("N"), &manager.konverter);
    EXPECT_STREQ(out, "a.b[2,5]");
    // unknown, or not an integer: the name as written
    wp_feld_string(out, sizeof out, reference("M"), &manager.konverter);
    EXPECT_STREQ(out, "a.b[2,M]");
    wp_feld_string(out, sizeof out, reference("S"), &manager.konverter);
    EXPECT_STREQ(out, "a.b[2,S]");
    // Without a converter the name stays, even though N has a value.
    wp_feld_string(out, sizeof out, reference("N"), nullptr);
    EXPECT_STREQ(out, "a.b[2,N]");
}

TEST_F(FeldTextTest, NestedReferencesAndPlainNodes)
{
    std::vector<ANTLR3_BASE_TREE *> felder = src.all(WLV_FELD);
    ASSERT_EQ(felder.size(), 3u);   // x, c[...] and its index d.e[1]
    // Entry 1 is the outer reference. Its index is itself a field reference and is written out in
    // full inside the brackets.
    wp_feld_string(out, sizeof out, felder[1], &manager.konverter);
    EXPECT_STREQ(out, "c[d.e[1]]");
    wp_feld_string(out, sizeof out, name("plain"), &manager.konverter);
    EXPECT_STREQ(out, "plain");
}

TEST_F(FeldTextTest, CutAtTheGivenSize)
{
    // The size includes the closing NUL: 5 leaves room for four characters of "a.b[2,5]". A size
    // of 1, tested last, gives the empty string.
    wp_feld_string(out, 5, reference("N"), &manager.konverter);
    EXPECT_STREQ(out, "a.b[");
    wp_feldbes_string(out, 4, src.all(WLV_FELDBES).at(0));
    EXPECT_STREQ(out, "X,1");
    wp_feld_string(out, 1, reference("N"), nullptr);
    EXPECT_STREQ(out, "");
}

TEST_F(FeldTextTest, FieldDescriptions)
{
    std::vector<ANTLR3_BASE_TREE *> bes = src.all(WLV_FELDBES);
    ASSERT_EQ(bes.size(), 2u);
    wp_feldbes_string(out, sizeof out, bes[0]);
    EXPECT_STREQ(out, "X,10,2");
    // The source has a comma after Y with nothing behind it, and the text must not end in that
    // comma.
    wp_feldbes_string(out, sizeof out, bes[1]);
    EXPECT_STREQ(out, "Y");
    // a description whose field part has no children leaves the buffer as it was
    strcpy(out, "before");
    wp_feldbes_string(out, sizeof out,
                      src.node(WLV_FELDBES, "WLV_FELDBES",
                               {src.node(WLV_FELDKKCC_FIX, "WLV_FELDKKCC_FIX")}));
    EXPECT_STREQ(out, "before");
    // no description at all: the node's own text
    wp_feldbes_string(out, sizeof out, src.node(WLV_FELDBES, "WLV_FELDBES"));
    EXPECT_STREQ(out, "WLV_FELDBES");
}

} // namespace
