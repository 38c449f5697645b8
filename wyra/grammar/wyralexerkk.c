/* wyralexerkk.c: the checker's constructor of the Wyra lexer, which attaches the token-position
 * vectors of a source's recording mode and takes ownership of the input stream. */
#include "wyralexerkk.h"

#include "wyraspeicher.h"

#include <stdlib.h>

/* Builds a lexer over an input stream, gives it the position vectors its recording mode calls for,
   and takes all of it down again. Construction runs in stages that share one success flag, and the
   first failure undoes what was attached and leaves the stream with the caller. Only a finished
   lexer carries the free operation that also closes the stream. */
static void vektorFreigeben(pANTLR3_VECTOR *vektor)
{
    if (*vektor != NULL) {
        (*vektor)->free(*vektor);
        *vektor = NULL;
    }
}

/* Frees what WyraLexerNewKk attached; the lexer itself is left. */
static void kkDatenFreigeben(pWyraLexer ctx)
{
    /* Addresses of the fields, not their values, so that each one is reset to null as it is freed.
       The gemeinsam lists are left out because they belong to the project. */
    pANTLR3_VECTOR *eigene[] = {
        &ctx->posDef, &ctx->posVar, &ctx->posConst, &ctx->posVarparam, &ctx->posSemikolon,
        &ctx->posKlauf, &ctx->posKlzu, &ctx->posGklauf, &ctx->posGklzu, &ctx->posEklauf,
        &ctx->posEklzu, &ctx->posKommentarAuf, &ctx->posKommentarZu, &ctx->posZeilenkommentar,
        &ctx->posTodo,
    };
    size_t i;
    for (i = 0; i < sizeof(eigene) / sizeof(eigene[0]); ++i)
        vektorFreigeben(eigene[i]);
    free(ctx->klammerStapel);
    free(ctx->blockStapel);
    free(ctx->kommentarStapel);
    ctx->klammerStapel = ctx->blockStapel = ctx->kommentarStapel = NULL;
    ctx->letzteDeklaration = NULL;
}

static void kkFree(pWyraLexer ctx)
{
    /* Fetched first, since ctx is gone after WyraLexerFreePublic. */
    pANTLR3_INPUT_STREAM input = ctx->pLexer->input;
    kkDatenFreigeben(ctx);
    if (input != NULL)
        input->close(input);
    WyraLexerFreePublic(ctx);
}

static int vektorAnlegen(pANTLR3_VECTOR *vektor)
{
    *vektor = antlr3VectorNew(WL_POSITIONEN_ANFANG);
    /* On failure the field holds null, which vektorFreigeben skips, so a half-built set can be
       torn down. */
    return *vektor != NULL;
}

pWyraLexer WyraLexerNewKk(pANTLR3_INPUT_STREAM input, const WyraLexerKkDaten *record, void *sourceHandle)
{
    pWyraLexer ctx = WyraLexerNewSSD(input, NULL);
    int ok = 1;
    if (ctx == NULL)
        return NULL;
    /* The tokens come from the blocks the thread keeps between checks. */
    wyraSpeicherTokenAnschliessen(ctx->pLexer->rec->state->tokFactory);
    ctx->verschachtelt = 0;
    ctx->quelle = sourceHandle;
    if (record == NULL || record->modus == WL_MODUS_KEINE) {
        /* Even with nothing recorded the lexer owns its stream, so it needs the same free
           operation. */
        ctx->free = kkFree;
        return ctx;
    }
    ctx->modus = record->modus;
    if (ctx->modus == WL_MODUS_PROJEKT && record->quellen != NULL) {
        ctx->includeTiefe = record->includeTiefe;
        ctx->gemeinsamDef = record->gemeinsamDef;
        ctx->gemeinsamVar = record->gemeinsamVar;
        ctx->gemeinsamConst = record->gemeinsamConst;
        ctx->gemeinsamVarparam = record->gemeinsamVarparam;
        ctx->kommentarBenutzer = record->benutzer;
        ctx->kommentarGefunden = record->commentFound;
    }
    /* Closing positions are kept in file mode only: these five plus the ten below make 15 vectors,
       while project mode gets ten. */
    if (ok && ctx->modus == WL_MODUS_DATEI)
        ok = vektorAnlegen(&ctx->posGklzu) && vektorAnlegen(&ctx->posKlzu)
             && vektorAnlegen(&ctx->posEklauf) && vektorAnlegen(&ctx->posEklzu)
             && vektorAnlegen(&ctx->posKommentarZu);
    if (ok)
        ok = vektorAnlegen(&ctx->posDef) && vektorAnlegen(&ctx->posVar)
             && vektorAnlegen(&ctx->posVarparam) && vektorAnlegen(&ctx->posConst)
             && vektorAnlegen(&ctx->posGklauf) && vektorAnlegen(&ctx->posSemikolon)
             && vektorAnlegen(&ctx->posKlauf) && vektorAnlegen(&ctx->posTodo)
             && vektorAnlegen(&ctx->posKommentarAuf) && vektorAnlegen(&ctx->posZeilenkommentar);
    /* Registered last, so that a failure leaves no handle behind in the project lists. */
    if (ok && ctx->modus == WL_MODUS_PROJEKT && record->quellen != NULL) {
        /* The size before the add is the index the new handle receives: with three sources listed,
           this one becomes 3. */
        ctx->quellIndex = (ANTLR3_INT32)record->quellen->size(record->quellen);
        /* The null free function keeps the list from freeing the handle. */
        ok = record->quellen->add(record->quellen, sourceHandle, NULL) != 0;
    }
    if (!ok) {
        /* Not kkFree, which would close the input that the caller still owns here. */
        kkDatenFreigeben(ctx);
        WyraLexerFreePublic(ctx);
        return NULL;
    }
    ctx->free = kkFree;
    return ctx;
}
