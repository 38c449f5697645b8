/* wyraparserkk.c: the checker's constructor of the Wyra parser, which attaches the source record,
 * the shared main-seen flag, the include tokens and the token stream it frees. */
#include "wyraparserkk.h"

#include "wyraspeicher.h"

/* The imaginary tokens that may be shared: a body's definition token takes the position of
 * the body's name when the walker opens the body, so each definition keeps a token of its own. */
static int bildTeilbar(ANTLR3_UINT32 typ)
{
    return typ != WLV_RUMPF_DEFINITION;
}

static void kkFree(pWyraParser ctx)
{
    pANTLR3_COMMON_TOKEN_STREAM strom = ctx->tokenStrom;
    if (ctx->includeTokens != NULL) {
        ctx->includeTokens->free(ctx->includeTokens);
        ctx->includeTokens = NULL;
    }
    ctx->tokenStrom = NULL;
    WyraParserFreePublic(ctx);
    /* After the parser and its nodes: a stream over the token store owns the tokens that the
     * nodes and a pending exception point at. */
    if (strom != NULL) {
        wyraSpeicherTokenListeLoesen(strom->tokens);
        strom->free(strom);
    }
}

pWyraParser WyraParserNewKk(pANTLR3_COMMON_TOKEN_STREAM tokens, const WyraParserKkDaten *record,
                            pWyraParser includerParser)
{
    pWyraParser ctx = WyraParserNewSSD(tokens, NULL);
    if (ctx == NULL)
        return NULL;
    /* Whatever the generated constructor could not make counts as no memory. */
    if (ctx->adaptor == NULL || ctx->vectors == NULL || ctx->pParser->rec->state->ruleMemo == NULL) {
        WyraParserFreePublic(ctx);
        return NULL;
    }
    /* The tree nodes and the tokens of imaginary nodes come from the blocks the thread keeps
     * between checks. */
    if (ctx->adaptor->super != NULL) {
        pANTLR3_COMMON_TREE_ADAPTOR cta = (pANTLR3_COMMON_TREE_ADAPTOR)ctx->adaptor->super;
        if (&cta->baseAdaptor == ctx->adaptor) {
            wyraSpeicherBaeumeAnschliessen(cta->arboretum);
            wyraSpeicherBildTokenAnschliessen(ctx->adaptor->tokenFactory);
            wyraSpeicherAdapterBeschleunigen(ctx->adaptor);
            wyraSpeicherBildTokenTeilen(ctx->adaptor, bildTeilbar);
        }
    }
    ctx->includeTokens = antlr3VectorNew(0);
    if (ctx->includeTokens == NULL) {
        WyraParserFreePublic(ctx);
        return NULL;
    }
    ctx->tokenStrom = tokens;
    wp_feld_teil_anschliessen(ctx);
    if (record != NULL) {
        ctx->quelldatei = record->quelldatei;
        ctx->quellName = record->name;
        ctx->includeAngenommen = record->includeAngenommen;
    }
    ctx->mainGesehen = 0;
    ctx->mainGesehenZeiger = includerParser != NULL && includerParser->mainGesehenZeiger != NULL
                                 ? includerParser->mainGesehenZeiger
                                 : &ctx->mainGesehen;
    ctx->free = kkFree;
    return ctx;
}
