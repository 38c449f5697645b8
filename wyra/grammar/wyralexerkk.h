/* wyralexerkk.h: the checker's constructor of the Wyra lexer, which attaches the token-position
 * vectors of a source's recording mode and takes ownership of the input stream. */
#ifndef WYRA_GRAMMAR_WYRALEXERKK_H
#define WYRA_GRAMMAR_WYRALEXERKK_H

#include "WyraLexer.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the lexer needs of a source record and of the project lists it belongs to. */
typedef struct WyraLexerKkDaten {
    ANTLR3_INT32 modus;            /* WL_MODUS_KEINE, WL_MODUS_PROJEKT or WL_MODUS_DATEI */
    ANTLR3_INT32 includeTiefe;     /* include depth of the source (project mode) */
    /* Project lists, project mode only; without quellen the source has no lists. */
    pANTLR3_VECTOR quellen;        /* sources of the project: gets the source handle, not owned */
    pANTLR3_VECTOR gemeinsamDef, gemeinsamVar, gemeinsamConst, gemeinsamVarparam;
    void *benutzer;                /* first argument of the comment hook */
    WyraKommentarGefunden commentFound;
} WyraLexerKkDaten;

/* Number of elements each position vector is made with. */
#define WL_POSITIONEN_ANFANG 50

/* Makes the lexer over input with recording set up from record (null: nothing recorded).
 * The runtime's UTF-8 stream reads one byte past the size it is given, so a UTF-8 text needs
 * one readable byte after it (a NUL terminator, as QByteArray and std::string keep).
 * Returns null when anything cannot be made; input is then left to the caller. Once made,
 * the lexer's free operation frees the vectors, the stacks and the input stream. */
pWyraLexer WyraLexerNewKk(pANTLR3_INPUT_STREAM input, const WyraLexerKkDaten *record, void *sourceHandle);

#ifdef __cplusplus
}
#endif

#endif
