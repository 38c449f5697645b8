// hashtableiterator.cpp: iteration over the runtime's hash tables, and tables that grow.
#include "wyra/checker/hashtableiterator.h"

#include "wyra/checker/quelldatei.h"

#include <antlr3.h>

#include <cstdlib>
#include <cstring>

namespace {

// The first entry of the first non-empty bucket from `bucket` on, or null.
ANTLR3_HASH_ENTRY *ersterAb(ANTLR3_HASH_TABLE *t, uint32_t bucket, uint32_t *gefunden)
{
    for (uint32_t b = bucket; b < t->modulo; ++b) {
        if (t->buckets[b].entries) {
            *gefunden = b;
            return t->buckets[b].entries;
        }
    }
    *gefunden = t->modulo;
    return nullptr;
}

int32_t hasNext(KkHashTableIterator *it)
{
    if (!it || !it->table)
        return 0;
    uint32_t b = 0;
    if (!it->started)
        return ersterAb(it->table, 0, &b) ? 1 : 0;
    if (!it->currentEntry)
        return 0;
    if (it->currentEntry->nextEntry)
        return 1;
    return ersterAb(it->table, it->bucket + 1, &b) ? 1 : 0;
}

void advance(KkHashTableIterator *it)
{
    if (!it || !it->table)
        return;
    if (!it->started) {
        it->started = 1;
        it->currentEntry = ersterAb(it->table, 0, &it->bucket);
        return;
    }
    if (!it->currentEntry)
        return;
    if (it->currentEntry->nextEntry) {
        it->currentEntry = it->currentEntry->nextEntry;
        return;
    }
    it->currentEntry = ersterAb(it->table, it->bucket + 1, &it->bucket);
}

const char *currentKey(KkHashTableIterator *it)
{
    if (!it || !it->started || !it->currentEntry
        || it->currentEntry->keybase.type != ANTLR3_HASH_TYPE_STR) {
        wyragInternerFehler(nullptr, "kkHashTableIteratorCurrentKey");
        return nullptr;
    }
    return reinterpret_cast<const char *>(it->currentEntry->keybase.key.sKey);
}

void *currentData(KkHashTableIterator *it)
{
    if (!it || !it->started || !it->currentEntry) {
        wyragInternerFehler(nullptr, "kkHashTableIteratorCurrentData");
        return nullptr;
    }
    return it->currentEntry->data;
}

void iteratorFreigeben(KkHashTableIterator *it)
{
    if (!it)
        return;
    // a stale pointer to a freed iterator shows at once in a crash dump
    memset(it, 0xBB, sizeof *it);
    free(it);
}

// ---- tables that grow -----------------------------------------------------------------------

using Einfuegen = ANTLR3_INT32 (*)(ANTLR3_HASH_TABLE *, void *, void *, void (*)(void *));

// The runtime's insertion, the same for every table: taken from the first growing table made.
Einfuegen laufzeitPut(const ANTLR3_HASH_TABLE *t)
{
    static const Einfuegen put = t->put;
    return put;
}

// Entries a bucket holds on average before the table grows, and the factor it grows by.
constexpr ANTLR3_UINT32 kProBucket = 2;
constexpr ANTLR3_UINT32 kWachstum = 4;

// The bucket of an entry in a table of `modulo` buckets, as the runtime's look-up finds it. The
// table holds string keys only: the runtime's own string look-up could not pass an integer key.
ANTLR3_UINT32 bucketVon(const ANTLR3_HASH_ENTRY *e, ANTLR3_UINT32 modulo)
{
    const char *key = reinterpret_cast<const char *>(e->keybase.key.sKey);
    return antlr3Hash(const_cast<char *>(key), static_cast<ANTLR3_UINT32>(strlen(key))) % modulo;
}

// Moves every entry into a bucket array kWachstum times as large; each
// chain keeps the order its entries had. Without memory for the new array the table stays as
// it is: it works, only its look-ups are slower.
void wachsen(ANTLR3_HASH_TABLE *t)
{
    if (t->modulo > 0xFFFFFFFFu / kWachstum)
        return;
    const ANTLR3_UINT32 modulo = t->modulo * kWachstum + 1;
    auto *neu = static_cast<ANTLR3_HASH_BUCKET *>(calloc(modulo, sizeof(ANTLR3_HASH_BUCKET)));
    if (!neu)
        return;
    for (ANTLR3_UINT32 b = 0; b < t->modulo; ++b) {
        ANTLR3_HASH_ENTRY *e = t->buckets[b].entries;
        while (e) {
            ANTLR3_HASH_ENTRY *naechster = e->nextEntry;
            ANTLR3_HASH_ENTRY **ende = &neu[bucketVon(e, modulo)].entries;
            while (*ende)
                ende = &(*ende)->nextEntry;
            e->nextEntry = nullptr;
            *ende = e;
            e = naechster;
        }
    }
    free(t->buckets);
    t->buckets = neu;
    t->modulo = modulo;
}

ANTLR3_INT32 wachsendEinfuegen(ANTLR3_HASH_TABLE *t, void *key, void *element,
                               void (*freigeben)(void *))
{
    const ANTLR3_INT32 rc = laufzeitPut(t)(t, key, element, freigeben);
    if (rc == ANTLR3_SUCCESS && t->count > t->modulo * kProBucket)
        wachsen(t);
    return rc;
}

} // namespace

ANTLR3_HASH_TABLE *wyraWachsendeTabelle(uint32_t buckets)
{
    ANTLR3_HASH_TABLE *t = antlr3HashTableNew(buckets > 0 ? buckets : 1);
    if (!t)
        return nullptr;
    t->doStrdup = ANTLR3_TRUE;
    t->allowDups = ANTLR3_FALSE;
    if (t->put == laufzeitPut(t))
        t->put = wachsendEinfuegen;
    return t;
}

KkHashTableIterator *kkHashTableIteratorNew(ANTLR3_HASH_TABLE *table)
{
    if (!table) {
        wyragInternerFehler(nullptr, "kkHashTableIteratorNew");
        return nullptr;
    }
    auto *it = static_cast<KkHashTableIterator *>(calloc(1, sizeof(KkHashTableIterator)));
    if (!it)
        return nullptr;
    it->hasNext = hasNext;
    it->advance = advance;
    it->currentKey = currentKey;
    it->currentData = currentData;
    it->free = iteratorFreigeben;
    it->table = table;
    return it;
}
