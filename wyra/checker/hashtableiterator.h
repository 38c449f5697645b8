// hashtableiterator.h: an iterator over the recogniser runtime's string-keyed hash tables,
// in bucket order and, within a bucket, in chain order; and such tables that grow.
#pragma once

#include <cstdint>

struct ANTLR3_HASH_TABLE_struct;
struct ANTLR3_HASH_ENTRY_struct;

// The table must not change while an iterator walks it. Usual loop:
//   while (it->hasNext(it)) { it->advance(it); use it->currentKey(it), it->currentData(it); }
struct KkHashTableIterator {
    int32_t (*hasNext)(KkHashTableIterator *it);
    void (*advance)(KkHashTableIterator *it);
    const char *(*currentKey)(KkHashTableIterator *it);   // null before a current entry
    void *(*currentData)(KkHashTableIterator *it);        // null before a current entry
    void (*free)(KkHashTableIterator *it);
    ANTLR3_HASH_TABLE_struct *table;
    uint32_t bucket;                                     // bucket of the current entry
    ANTLR3_HASH_ENTRY_struct *currentEntry;              // null before the first advance
    int32_t started;
};

// An iterator before the first entry; null when memory is short or `table` is null.
KkHashTableIterator *kkHashTableIteratorNew(ANTLR3_HASH_TABLE_struct *table);

// A string-keyed table of the runtime (keys copied, no duplicates) whose buckets grow with its
// entries: the runtime's tables keep the bucket count they are made with, so a table of a few
// buckets that gets thousands of symbols or types compares a name with hundreds of keys at
// every look-up. Growing changes the table's bucket order, so it serves only tables whose
// order nobody shows. The table is freed with its own free; null when memory is short.
ANTLR3_HASH_TABLE_struct *wyraWachsendeTabelle(uint32_t buckets);
