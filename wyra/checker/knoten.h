// knoten.h: small readers of syntax-tree nodes shared by the checker's tables: type,
// children and text, each safe on a null node.
#pragma once

#include <cstddef>
#include <cstdint>

struct ANTLR3_BASE_TREE_struct;
struct Quelldatei;

// The node's token type, or -1 for a null node.
int32_t knotenTyp(ANTLR3_BASE_TREE_struct *node);
uint32_t knotenAnzahl(ANTLR3_BASE_TREE_struct *node);
// Child i, or null when there is none.
ANTLR3_BASE_TREE_struct *knotenKind(ANTLR3_BASE_TREE_struct *node, uint32_t i);
// The node's text, bounded by its recorded length and cut on a character boundary to fit
// `size` bytes (at least 1); empty for a null node. Returns `buffer`.
const char *knotenTextKopieren(ANTLR3_BASE_TREE_struct *node, char *buffer, size_t size);
// Length of the node's text in bytes (0 for a null node).
size_t knotenTextLaenge(ANTLR3_BASE_TREE_struct *node);
// The node's text where it lies (the source's bytes, or the runtime's string of its token),
// valid while the check's records live: false for a null node or one without text.
bool knotenTextZeigen(ANTLR3_BASE_TREE_struct *node, const char **zeichen, size_t *laenge);
// 1 when the node's text equals `text`.
int32_t knotenTextGleich(ANTLR3_BASE_TREE_struct *node, const char *text);
uint32_t knotenZeile(ANTLR3_BASE_TREE_struct *node);

// All children of a node, for wyraKnotenBehalten.
constexpr uint32_t KNOTEN_ALLE_KINDER = UINT32_MAX;

// The node for a record that keeps it past the top-level element it lies in. A check that gives
// each element's nodes back (the record does not keep its trees) gets a copy of the node with
// its first `kinder` children and all below them, made by the node's own factory and kept until
// the check's trees go; each copy of a node whose token the token stream made holds a copy of
// that token (the stream reuses its tokens' memory once the element is done). `record` is the
// record whose parse made the node. A check that keeps its trees gets the node itself. Null
// when memory is short.
ANTLR3_BASE_TREE_struct *wyraKnotenBehalten(const Quelldatei *record,
                                            ANTLR3_BASE_TREE_struct *node, uint32_t kinder);
