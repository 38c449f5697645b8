// hashtableiterator.cpp: iteration over the runtime's hash tables.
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

} // namespace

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
