// hashtableiterator.h: an iterator over the recogniser runtime's string-keyed hash tables,
// in bucket order and, within a bucket, in chain order.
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
