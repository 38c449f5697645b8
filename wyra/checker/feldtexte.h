// feldtexte.h: the text forms of a field reference and of a field description, as the
// editor shows them.
#pragma once

#include <cstddef>

struct ANTLR3_BASE_TREE_struct;
struct WyragKonstantenConverter;

enum { FELDTEXT_VERSCHACHTELT = 512 };   // buffer of a nested field reference

// Writes "a.b[2,5]" for a WLV_FELD node, the node's text for any other node. Index names
// are resolved through `converters` when given (an unknown name stays as written). The
// text is cut to `groesse` bytes, NUL included.
void wp_feld_string(char *ausgabe, size_t groesse, ANTLR3_BASE_TREE_struct *node,
                    WyragKonstantenConverter *converters);
// Writes "X,10,2" for a WLV_FELDBES node, the node's text for another node or one without
// children; a description of unexpected shape leaves `ausgabe` as it was.
void wp_feldbes_string(char *ausgabe, size_t groesse, ANTLR3_BASE_TREE_struct *node);
// The children of a WLV_FELDKKCC_FIX or WLV_FELDKKCC_ALLOC node joined by ","; returns 0
// and leaves `ausgabe` as it was for a node of another type or without children.
int feldKkccText(char *ausgabe, size_t groesse, ANTLR3_BASE_TREE_struct *kkcc);
