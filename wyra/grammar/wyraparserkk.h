/* wyraparserkk.h: the checker's constructor of the Wyra parser, which attaches the source record,
 * the shared main-seen flag, the include tokens and the token stream it frees. */
#ifndef WYRA_GRAMMAR_WYRAPARSERKK_H
#define WYRA_GRAMMAR_WYRAPARSERKK_H

#include "WyraParser.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the parser needs of a source record. */
typedef struct WyraParserKkDaten {
    void *quelldatei;   /* the record itself, handed back to includeAngenommen */
    const char *name;   /* the record's name: an include of this name is recursive */
    void (*includeAngenommen)(void *quelldatei);   /* may be null */
} WyraParserKkDaten;

/* Makes the parser over tokens for record (null: no record, no recursion test). With an
 * includer the main-seen flag of the including file's parser is used. Null when anything
 * cannot be made; tokens is then left to the caller. Once made, the parser's free operation
 * frees the include tokens and the token stream before the parser. */
pWyraParser WyraParserNewKk(pANTLR3_COMMON_TOKEN_STREAM tokens, const WyraParserKkDaten *record,
                            pWyraParser includerParser);

#ifdef __cplusplus
}
#endif

#endif
