/* wyraspeicher.c: the memory a checking thread keeps between checks: the blocks of tokens,
 * tree nodes and child lists that the runtime's factories would allocate, touch and free anew
 * for every check.
 *
 * A check of a large source makes millions of tokens and nodes of a few hundred bytes each.
 * The runtime's factories allocate them in fresh blocks that the C library maps from the
 * system and unmaps again when the check ends, so every check pays a page fault for every
 * page it touches, and the blocks are freed piece by piece. Here the blocks belong to the
 * thread: a factory that is hooked in takes its elements from them, closing it hands them
 * back at once, and the next check of the thread reuses the same pages. */
#include "wyraspeicher.h"

#include "wyrastapel.h"

#include <malloc.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

/* One block: a huge page where the system offers them, so that a first check faults in
 * 2 MB at a time instead of 4 KB. */
#define WS_BLOCK WYRA_SPEICHER_BLOCK

/* Elements of one kind in blocks of a fixed count. `benutzt` elements are handed out,
 * `bereit` have been initialised once (their function pointers stand). */
typedef struct WsBlockliste {
    char **bloecke;
    ANTLR3_UINT32 anzahlBloecke;
    ANTLR3_UINT32 kapazitaet;
    size_t groesse;
    ANTLR3_UINT32 proBlock;
    ANTLR3_UINT64 benutzt;
    ANTLR3_UINT64 bereit;
    ANTLR3_UINT64 spitze;   /* the most elements handed out at once since it was last read */
    void *halter;   /* the factory that uses the blocks, or null */
} WsBlockliste;

/* The rule memo: the outcomes recorded by the running parse, found by token position. The
 * positions a parse speculates over move forward with it, so the outcomes are kept in the order
 * of their positions: a look-up reads memory that the parse used just before, where a table
 * hashed over the whole source would miss the cache at nearly every look-up. Each position has
 * the chain of its outcomes (one per rule, a few at most). The heads of the chains lie in pages
 * of WS_MEMO_SEITE positions, the entries in pieces of WS_MEMO_STUECK; both are kept between
 * parses. A page carries the number of the parse that last wrote into it and counts as empty
 * for any other, so a new parse starts without clearing anything: a page is cleared when the
 * parse first writes into it. */
#define WS_MEMO_REGEL_BITS 7
#define WS_MEMO_STELLE_BITS 25
#define WS_MEMO_SEITE_BITS 12
#define WS_MEMO_SEITE (1u << WS_MEMO_SEITE_BITS)
#define WS_MEMO_STUECK_BITS 13
#define WS_MEMO_STUECK (1u << WS_MEMO_STUECK_BITS)

typedef struct WsMemoSeite {
    ANTLR3_UINT32 lauf;                   /* the parse that wrote into it, 0 for none */
    struct WsMemoSeite *frei;             /* the next page of the free pile */
    ANTLR3_UINT32 kopf[WS_MEMO_SEITE];    /* first entry of a position's chain plus 1, or 0 */
} WsMemoSeite;

typedef struct WsMemoEintrag {
    ANTLR3_UINT32 naechster;   /* the next entry of its chain plus 1, or 0 */
    ANTLR3_UINT16 wert;
    ANTLR3_UINT16 regel;
} WsMemoEintrag;

struct WyraSpeicherMemo {
    WsMemoSeite **seiten;       /* by position / WS_MEMO_SEITE; null where none was needed */
    ANTLR3_UINT32 seitenPlatz;
    ANTLR3_UINT32 seitenAnzahl; /* pages made */
    WsMemoEintrag **stuecke;
    ANTLR3_UINT32 stueckePlatz;
    ANTLR3_UINT32 stueckeAnzahl;
    WsMemoSeite *freieSeiten;     /* pages of positions the parse has left behind, for new ones */
    ANTLR3_UINT32 ersteSeite;   /* no page below it is in use by the running parse */
    ANTLR3_UINT32 anzahl;       /* entries of the running parse */
    ANTLR3_UINT32 lauf;         /* number of the running parse, 1 to 0xFFFFFFFF */
    const void *halter;         /* the parse that uses the memo, or null */
};
typedef struct WyraSpeicherMemo WsMemo;

/* The element array of a long list (malloc'd: the list grows it with realloc), the number of
 * elements it holds, and the list that uses it. */
typedef struct WsListenFeld {
    pANTLR3_VECTOR_ELEMENT feld;
    ANTLR3_UINT32 groesse;
    pANTLR3_VECTOR halter;
} WsListenFeld;

/* Token types below this bound have a shared imaginary token. */
#define WS_BILD_TYPEN 512

typedef struct WsSpeicher {
    WsBlockliste token;
    /* The tokens of imaginary nodes that a tree adaptor makes (the parser's, which the walker
     * uses as well). */
    WsBlockliste bildToken;
    WsBlockliste baeume;
    WsBlockliste listen;
    /* A token stream's list of all tokens and a tree node stream's list of nodes. */
    WsListenFeld tokenListe;
    WsListenFeld knotenListe;
    WsMemo memo;
    /* The token of each imaginary node type with its text, shared by every such node of the
     * check (wyraSpeicherBildTokenTeilen); valid while the imaginary tokens' blocks are held. */
    pANTLR3_COMMON_TOKEN bildGeteilt[WS_BILD_TYPEN];
    const char *bildText[WS_BILD_TYPEN];
    int (*bildTeilbar)(ANTLR3_UINT32 typ);
    /* Nil nodes whose children went to the node they were added to: nothing holds them once
     * the rules that made and added them have ended (wyraSpeicherVerlasseneFreigeben). */
    pANTLR3_BASE_TREE *verlassen;
    /* The nodes still to visit while a tree is given back (wyraSpeicherBaumFreigeben). */
    pANTLR3_BASE_TREE *freigabeStapel;
    size_t freigabePlatz;
    /* The path from the root while a node stream is filled (wyraSpeicherKnotenStromFuellen):
     * kept, as a check fills a stream for every top-level element. */
    struct WsFuellRahmen *fuellPfad;
    ANTLR3_UINT32 fuellPlatz;
    ANTLR3_UINT32 verlassenAnzahl;
    ANTLR3_UINT32 verlassenPlatz;
    /* The parser's tree was marked by the node stream's fill: its nil nodes carry
     * WS_BAUM_MARKE and are never noted. Without the mark nothing is noted. */
    int baumMarkiert;
} WsSpeicher;

static pthread_key_t speicherSchluessel;
static pthread_once_t speicherEinmal = PTHREAD_ONCE_INIT;
/* The thread's store once made: the factories ask for it for every token and node. */
static __thread WsSpeicher *speicherDesThreads;

/* The runtime's operations that the hooked factories wrap; the same for every factory. */
static void (*laufzeitTokenClose)(pANTLR3_TOKEN_FACTORY factory);
static void (*laufzeitBaumClose)(pANTLR3_ARBORETUM factory);
static void (*laufzeitListenClose)(pANTLR3_VECTOR_FACTORY factory);

static void blocklisteLeeren(WsBlockliste *liste)
{
    ANTLR3_UINT32 i;
    for (i = 0; i < liste->anzahlBloecke; ++i)
        munmap(liste->bloecke[i], WS_BLOCK);
    free(liste->bloecke);
    liste->bloecke = NULL;
    liste->anzahlBloecke = liste->kapazitaet = 0;
    liste->benutzt = liste->bereit = 0;
}

static void listenZurueckgeben(WsBlockliste *liste);

/* What a thread keeps when its check ends: one block of each kind, and list arrays and a rule
 * memo up to a bound. A larger source maps its further blocks afresh and gives them back when
 * it ends, so that one large check does not hold its memory through every later small one. */
#define WS_BEHALTEN_BLOECKE 1u
#define WS_BEHALTEN_BYTES ((size_t)1 << 20)

static void blocklisteKuerzen(WsBlockliste *liste)
{
    ANTLR3_UINT64 bereitHoechstens;
    if (liste->halter != NULL)
        return;
    while (liste->anzahlBloecke > WS_BEHALTEN_BLOECKE)
        munmap(liste->bloecke[--liste->anzahlBloecke], WS_BLOCK);
    bereitHoechstens = (ANTLR3_UINT64)liste->anzahlBloecke * liste->proBlock;
    if (liste->bereit > bereitHoechstens)
        liste->bereit = bereitHoechstens;
}

static void memoLeeren(WsSpeicher *s)
{
    WsMemo *m = &s->memo;
    ANTLR3_UINT32 i;
    for (i = 0; i < m->seitenPlatz; ++i)
        free(m->seiten[i]);
    while (m->freieSeiten != NULL) {
        WsMemoSeite *naechste = m->freieSeiten->frei;
        free(m->freieSeiten);
        m->freieSeiten = naechste;
    }
    for (i = 0; i < m->stueckeAnzahl; ++i)
        free(m->stuecke[i]);
    free(m->seiten);
    free(m->stuecke);
    m->seiten = NULL;
    m->stuecke = NULL;
    m->seitenPlatz = m->seitenAnzahl = m->stueckePlatz = m->stueckeAnzahl = m->anzahl = 0;
}

static size_t memoBytes(const WsMemo *m)
{
    return (size_t)m->seitenAnzahl * sizeof(WsMemoSeite)
           + (size_t)m->stueckeAnzahl * WS_MEMO_STUECK * sizeof(WsMemoEintrag)
           + (size_t)m->seitenPlatz * sizeof(WsMemoSeite *)
           + (size_t)m->stueckePlatz * sizeof(WsMemoEintrag *);
}

static void listenFeldKuerzen(WsListenFeld *feld)
{
    if (feld->halter == NULL && (size_t)feld->groesse * sizeof(ANTLR3_VECTOR_ELEMENT) > WS_BEHALTEN_BYTES) {
        free(feld->feld);
        feld->feld = NULL;
        feld->groesse = 0;
    }
}

/* The jobs of this thread that trim at their end (wyraSpeicherTrimAufschieben). */
static __thread int trimAufgeschoben;

void wyraSpeicherTrimAufschieben(int an)
{
    if (an) {
        trimAufgeschoben++;
        return;
    }
    if (trimAufgeschoben > 0 && --trimAufgeschoben == 0)
        malloc_trim(0);
}

/* A check ends: what it took beyond the bounds goes back, and so does what the C library
 * holds free at the top of its heaps, unless a job around the check trims at its end. */
static void speicherBegrenzen(WsSpeicher *s)
{
    blocklisteKuerzen(&s->token);
    blocklisteKuerzen(&s->bildToken);
    blocklisteKuerzen(&s->baeume);
    blocklisteKuerzen(&s->listen);
    listenFeldKuerzen(&s->tokenListe);
    listenFeldKuerzen(&s->knotenListe);
    if (s->memo.halter == NULL && memoBytes(&s->memo) > WS_BEHALTEN_BYTES)
        memoLeeren(s);
    if (trimAufgeschoben == 0)
        malloc_trim(0);
}

static void speicherEnde(void *p)
{
    WsSpeicher *s = (WsSpeicher *)p;
    speicherDesThreads = NULL;
    if (s == NULL)
        return;
    listenZurueckgeben(&s->listen);
    blocklisteLeeren(&s->token);
    blocklisteLeeren(&s->bildToken);
    blocklisteLeeren(&s->baeume);
    blocklisteLeeren(&s->listen);
    if (s->tokenListe.halter == NULL)
        free(s->tokenListe.feld);
    if (s->knotenListe.halter == NULL)
        free(s->knotenListe.feld);
    memoLeeren(s);
    free(s->verlassen);
    free(s->freigabeStapel);
    free(s->fuellPfad);
    free(s);
}

static void vorbereiterBeenden(void);

/* The thread that ends the process runs no key destructor: its blocks go at exit. */
static void speicherBeimEnde(void)
{
    vorbereiterBeenden();
    wyraSpeicherFreigeben();
}

static void schluesselAnlegen(void)
{
    pthread_key_create(&speicherSchluessel, speicherEnde);
    atexit(speicherBeimEnde);
}

static WsSpeicher *speicher(int anlegen)
{
    WsSpeicher *s = speicherDesThreads;
    if (s != NULL)
        return s;
    pthread_once(&speicherEinmal, schluesselAnlegen);
    s = (WsSpeicher *)pthread_getspecific(speicherSchluessel);
    if (s == NULL && anlegen) {
        s = (WsSpeicher *)calloc(1, sizeof(WsSpeicher));
        if (s == NULL)
            return NULL;
        s->token.groesse = sizeof(ANTLR3_COMMON_TOKEN);
        s->token.proBlock = (ANTLR3_UINT32)(WS_BLOCK / sizeof(ANTLR3_COMMON_TOKEN));
        s->bildToken.groesse = sizeof(ANTLR3_COMMON_TOKEN);
        s->bildToken.proBlock = (ANTLR3_UINT32)(WS_BLOCK / sizeof(ANTLR3_COMMON_TOKEN));
        s->baeume.groesse = sizeof(ANTLR3_COMMON_TREE);
        s->baeume.proBlock = (ANTLR3_UINT32)(WS_BLOCK / sizeof(ANTLR3_COMMON_TREE));
        s->listen.groesse = sizeof(ANTLR3_VECTOR);
        s->listen.proBlock = (ANTLR3_UINT32)(WS_BLOCK / sizeof(ANTLR3_VECTOR));
        if (pthread_setspecific(speicherSchluessel, s) != 0) {
            free(s);
            return NULL;
        }
    }
    speicherDesThreads = s;
    return s;
}

/* A block aligned to its size, so the system can back it by one huge page; with `gross` it is
 * asked to. Without, only the pages written are resident: the right choice for the few blocks
 * of a small check, whose last block of each kind stays mostly unused. */
static char *blockAbbilden(int gross)
{
    char *roh = (char *)mmap(NULL, 2 * WS_BLOCK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                             -1, 0);
    char *block;
    size_t vorn;
    if (roh == MAP_FAILED)
        return NULL;
    vorn = (WS_BLOCK - (size_t)((uintptr_t)roh % WS_BLOCK)) % WS_BLOCK;
    block = roh + vorn;
    if (vorn > 0)
        munmap(roh, vorn);
    munmap(block + WS_BLOCK, WS_BLOCK - vorn);
    /* said either way: a system that backs every aligned mapping by huge pages would otherwise
     * make each small block resident whole */
    madvise(block, WS_BLOCK, gross ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return block;
}

/* ---- memory short ------------------------------------------------------------------------------ */

static __thread WyraSpeicherKnapp knapp;
static __thread size_t seitBlick;

size_t wyraSpeicherRest(void)
{
    const long seite = sysconf(_SC_PAGESIZE);
    unsigned long groesse = 0, resident = 0, geteilt = 0, text = 0, bib = 0, daten = 0;
    size_t rest = SIZE_MAX;
    struct rlimit l;
    FILE *f;
    if (seite <= 0)
        return rest;
    f = fopen("/proc/self/statm", "r");
    if (f == NULL)
        return rest;
    if (fscanf(f, "%lu %lu %lu %lu %lu %lu", &groesse, &resident, &geteilt, &text, &bib, &daten) != 6)
        groesse = daten = 0;
    fclose(f);
    if (getrlimit(RLIMIT_AS, &l) == 0 && l.rlim_cur != RLIM_INFINITY) {
        const size_t benutzt = (size_t)groesse * (size_t)seite;
        const size_t frei = l.rlim_cur > benutzt ? (size_t)l.rlim_cur - benutzt : 0;
        if (frei < rest)
            rest = frei;
    }
    if (getrlimit(RLIMIT_DATA, &l) == 0 && l.rlim_cur != RLIM_INFINITY) {
        const size_t benutzt = (size_t)daten * (size_t)seite;
        const size_t frei = l.rlim_cur > benutzt ? (size_t)l.rlim_cur - benutzt : 0;
        if (frei < rest)
            rest = frei;
    }
    return rest;
}

WyraSpeicherKnapp wyraSpeicherKnappSetzen(WyraSpeicherKnapp neu)
{
    const WyraSpeicherKnapp vorher = knapp;
    knapp = neu;
    /* the first growth of the new check looks at once */
    seitBlick = WYRA_SPEICHER_BLICK;
    return vorher;
}

int wyraSpeicherZuwachs(size_t bytes)
{
    seitBlick += bytes;
    if (seitBlick < WYRA_SPEICHER_BLICK || knapp.haken == NULL)
        return 1;
    seitBlick = 0;
    if (wyraSpeicherRest() >= WYRA_SPEICHER_RESERVE + bytes)
        return 1;
    if (!knapp.gemeldet) {
        knapp.gemeldet = 1;
        knapp.haken(knapp.daten);
    }
    return 0;
}

/* ---- blocks made ready ahead ------------------------------------------------------------------ */

/* The first check of a large source spends most of its time in the system, which clears every
 * page of fresh memory when it is first written. Once the running checks have taken
 * WS_VORRAT_AB new blocks, or at once for a store known to take many (the token store of a large
 * source), a helper thread keeps a few blocks ready that it has already written to, so that the
 * clearing runs beside the check instead of inside it. The blocks ready go back to the system
 * when no check runs. A check that needs fewer blocks (a source of some ten thousand lines)
 * never pays for blocks ready that it does not take: for it they would be a quarter of its
 * memory, while for a large source the first blocks cleared inside the check cost a few
 * milliseconds. */
#define WS_VORRAT 4
#define WS_VORRAT_AB 16

static pthread_mutex_t vorratSperre = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t vorratSignal = PTHREAD_COND_INITIALIZER;
static char *vorrat[WS_VORRAT];
static int vorratAnzahl;
static int pruefungenLaufend;   /* checks running */
static int bedarf;              /* the running checks need blocks ready */
static int genommen;            /* new blocks the running checks took, up to WS_VORRAT_AB */
static int vorbereiterGestartet;
static int vorbereiterSoll;     /* 1 while the helper may run, 0 once it is told to end */
static int vorbereiterVorbei;   /* the process ends: no helper starts any more */
static pthread_t vorbereiter;

/* The pages of a block written once, so that the system backs them now. */
static void blockBeruehren(char *block)
{
    size_t stelle;
    for (stelle = 0; stelle < WS_BLOCK; stelle += 4096)
        ((volatile char *)block)[stelle] = 0;
}

/* Called with the lock held: gives the blocks ready back to the system. */
static void vorratLeeren(void)
{
    while (vorratAnzahl > 0)
        munmap(vorrat[--vorratAnzahl], WS_BLOCK);
}

static void *vorbereiten(void *unbenutzt)
{
    (void)unbenutzt;
    pthread_mutex_lock(&vorratSperre);
    while (vorbereiterSoll) {
        char *block;
        if (pruefungenLaufend == 0 || !bedarf || vorratAnzahl >= WS_VORRAT) {
            if (pruefungenLaufend == 0)
                vorratLeeren();
            pthread_cond_wait(&vorratSignal, &vorratSperre);
            continue;
        }
        pthread_mutex_unlock(&vorratSperre);
        block = blockAbbilden(1);
        if (block != NULL)
            blockBeruehren(block);
        pthread_mutex_lock(&vorratSperre);
        if (block == NULL) {
            /* memory is short: the checks map their own blocks until the next one starts */
            pthread_cond_wait(&vorratSignal, &vorratSperre);
            continue;
        }
        if (vorbereiterSoll && pruefungenLaufend > 0 && vorratAnzahl < WS_VORRAT)
            vorrat[vorratAnzahl++] = block;
        else
            munmap(block, WS_BLOCK);
    }
    vorratLeeren();
    pthread_mutex_unlock(&vorratSperre);
    return NULL;
}

/* A check starts or ends. */
static void pruefungBeginnt(void)
{
    pthread_mutex_lock(&vorratSperre);
    pruefungenLaufend++;
    pthread_mutex_unlock(&vorratSperre);
}

static void pruefungEndet(void)
{
    pthread_mutex_lock(&vorratSperre);
    if (pruefungenLaufend > 0)
        pruefungenLaufend--;
    if (pruefungenLaufend == 0) {
        bedarf = 0;
        genommen = 0;
        pthread_cond_signal(&vorratSignal);
    }
    pthread_mutex_unlock(&vorratSperre);
}

static void vorbereiterBeenden(void)
{
    int gestartet;
    pthread_mutex_lock(&vorratSperre);
    gestartet = vorbereiterGestartet;
    vorbereiterSoll = 0;
    vorbereiterVorbei = 1;
    pthread_cond_signal(&vorratSignal);
    pthread_mutex_unlock(&vorratSperre);
    if (gestartet)
        pthread_join(vorbereiter, NULL);
    pthread_mutex_lock(&vorratSperre);
    vorbereiterGestartet = 0;
    vorratLeeren();
    pthread_mutex_unlock(&vorratSperre);
}

/* A block ready, or a new one. Once the checks have taken enough, or at once for a store
 * known to take many (`viele`), the helper keeps blocks ready, and the blocks are huge pages
 * from then on. */
static char *blockAnlegen(int viele)
{
    char *block = NULL;
    int gross;
    pthread_mutex_lock(&vorratSperre);
    if (pruefungenLaufend > 0 && genommen < WS_VORRAT_AB)
        genommen++;
    if (pruefungenLaufend > 0 && (viele || genommen >= WS_VORRAT_AB)) {
        bedarf = 1;
        if (!vorbereiterGestartet && !vorbereiterVorbei) {
            vorbereiterSoll = 1;
            vorbereiterGestartet = pthread_create(&vorbereiter, NULL, vorbereiten, NULL) == 0;
        }
    }
    gross = bedarf || pruefungenLaufend == 0;
    if (vorratAnzahl > 0)
        block = vorrat[--vorratAnzahl];
    pthread_cond_signal(&vorratSignal);
    pthread_mutex_unlock(&vorratSperre);
    return block != NULL ? block : blockAbbilden(gross);
}

void *wyraSpeicherBlockNehmen(int vorbereitet)
{
    return vorbereitet ? blockAnlegen(1) : blockAbbilden(1);
}

void wyraSpeicherBlockGeben(void *block)
{
    if (block != NULL)
        munmap(block, WS_BLOCK);
}

/* The next element, from a kept block or a new one; null when memory is short. `frisch` tells
 * whether it was never initialised. */
static void *naechstes(WsBlockliste *liste, int *frisch)
{
    const ANTLR3_UINT32 block = (ANTLR3_UINT32)(liste->benutzt / liste->proBlock);
    const ANTLR3_UINT32 stelle = (ANTLR3_UINT32)(liste->benutzt % liste->proBlock);
    if (block >= liste->anzahlBloecke) {
        char *neu;
        if (liste->anzahlBloecke == liste->kapazitaet) {
            ANTLR3_UINT32 kapazitaet = liste->kapazitaet ? liste->kapazitaet * 2 : 16;
            char **mehr = (char **)realloc(liste->bloecke, kapazitaet * sizeof(char *));
            if (mehr == NULL)
                return NULL;
            liste->bloecke = mehr;
            liste->kapazitaet = kapazitaet;
        }
        wyraSpeicherZuwachs(WS_BLOCK);
        neu = blockAnlegen(0);
        if (neu == NULL)
            return NULL;
        liste->bloecke[liste->anzahlBloecke++] = neu;
    }
    *frisch = liste->benutzt >= liste->bereit;
    liste->benutzt += 1;
    if (liste->benutzt > liste->spitze)
        liste->spitze = liste->benutzt;
    if (*frisch)
        liste->bereit = liste->benutzt;
    return liste->bloecke[block] + (size_t)stelle * liste->groesse;
}

static void *element(WsBlockliste *liste, ANTLR3_UINT64 i)
{
    return liste->bloecke[i / liste->proBlock] + (size_t)(i % liste->proBlock) * liste->groesse;
}

/* ---- tokens -------------------------------------------------------------------------------- */

/* The block list that `factory` holds, or null. */
static WsBlockliste *tokenBloecke(WsSpeicher *s, pANTLR3_TOKEN_FACTORY factory)
{
    if (s == NULL)
        return NULL;
    if (s->token.halter == factory)
        return &s->token;
    if (s->bildToken.halter == factory)
        return &s->bildToken;
    return NULL;
}

/* A token as the runtime's factory hands out a new one from a fresh pool: zeroed, with its
 * operations and no input. Copied whole into every token that an adaptor makes, since the
 * adaptor sets only type and text (or copies a few fields) and leaves the rest as found. */
static __thread ANTLR3_COMMON_TOKEN tokenVorlage;
static __thread int tokenVorlageBereit;

static pANTLR3_COMMON_TOKEN tokenNeu(pANTLR3_TOKEN_FACTORY factory)
{
    WsSpeicher *s = speicher(0);
    WsBlockliste *bloecke = tokenBloecke(s, factory);
    pANTLR3_COMMON_TOKEN token;
    int frisch = 0;
    if (bloecke == NULL)
        return NULL;
    token = (pANTLR3_COMMON_TOKEN)naechstes(bloecke, &frisch);
    if (token == NULL)
        return NULL;
    if (bloecke == &s->bildToken) {
        if (!tokenVorlageBereit) {
            memset(&tokenVorlage, 0, sizeof tokenVorlage);
            antlr3SetTokenAPI(&tokenVorlage);
            tokenVorlage.factoryMade = ANTLR3_TRUE;
            tokenVorlageBereit = 1;
        }
        memcpy(token, &tokenVorlage, sizeof *token);
        token->input = factory->input;
        token->strFactory = factory->input != NULL ? factory->input->strFactory : NULL;
        return token;
    }
    if (frisch) {
        memset(token, 0, sizeof(*token));
        antlr3SetTokenAPI(token);
        token->factoryMade = ANTLR3_TRUE;
    }
    /* What the lexer's emit does not set: the token may come from another check's input. */
    token->textState = ANTLR3_TEXT_NONE;
    token->custom = NULL;
    token->input = factory->input;
    token->strFactory = factory->input != NULL ? factory->input->strFactory : NULL;
    return token;
}

/* The shared imaginary tokens go with the blocks they lie in. */
static void bildGeteiltVergessen(WsSpeicher *s)
{
    memset(s->bildGeteilt, 0, sizeof s->bildGeteilt);
    memset(s->bildText, 0, sizeof s->bildText);
}

static void tokenReset(pANTLR3_TOKEN_FACTORY factory)
{
    WsSpeicher *s = speicher(0);
    WsBlockliste *bloecke = tokenBloecke(s, factory);
    if (bloecke != NULL)
        bloecke->benutzt = 0;
    if (bloecke == &s->bildToken)
        bildGeteiltVergessen(s);
}

static void tokenClose(pANTLR3_TOKEN_FACTORY factory)
{
    WsSpeicher *s = speicher(0);
    WsBlockliste *bloecke = tokenBloecke(s, factory);
    if (bloecke != NULL) {
        bloecke->benutzt = 0;
        bloecke->halter = NULL;
        if (bloecke == &s->bildToken)
            bildGeteiltVergessen(s);
        if (bloecke == &s->token) {   /* the lexer's: the check ends */
            pruefungEndet();
            laufzeitTokenClose(factory);
            speicherBegrenzen(s);
            return;
        }
    }
    laufzeitTokenClose(factory);
}

static void tokenBloeckeAnschliessen(pANTLR3_TOKEN_FACTORY factory, int bild)
{
    WsSpeicher *s;
    WsBlockliste *bloecke;
    if (factory == NULL || factory->newToken == tokenNeu)
        return;
    s = speicher(1);
    if (s == NULL)
        return;
    bloecke = bild ? &s->bildToken : &s->token;
    if (bloecke->halter != NULL)
        return;
    bloecke->halter = factory;
    bloecke->benutzt = 0;
    if (bild)
        bildGeteiltVergessen(s);
    laufzeitTokenClose = factory->close;
    factory->newToken = tokenNeu;
    factory->reset = tokenReset;
    factory->close = tokenClose;
    if (!bild)   /* the lexer's: a check starts */
        pruefungBeginnt();
}

void wyraSpeicherTokenAnschliessen(pANTLR3_TOKEN_FACTORY factory)
{
    tokenBloeckeAnschliessen(factory, 0);
}

void wyraSpeicherBildTokenAnschliessen(pANTLR3_TOKEN_FACTORY factory)
{
    tokenBloeckeAnschliessen(factory, 1);
}

/* ---- tree nodes and child lists ---------------------------------------------------------- */

/* An element given back to the factory's reuse stack (`wieder` set), else the next one of the
 * thread's blocks when `factory` holds them. */
static void *wiederOderNeu(pANTLR3_STACK stapel, WsBlockliste *liste, const void *factory,
                           int *wieder)
{
    int frisch = 0;
    void *e = stapel->top;   /* the runtime's peek */
    *wieder = e != NULL;
    if (e != NULL) {
        wyraStapelPop(stapel);
        return e;
    }
    if (liste == NULL || liste->halter != factory)
        return NULL;
    return naechstes(liste, &frisch);
}

/* A node as the runtime sets up a new one: copied whole, which is cheaper than setting its
 * operations one by one for every node. */
static __thread ANTLR3_COMMON_TREE baumVorlage;
static __thread int baumVorlageBereit;

static void baumVorlageAnlegen(void)
{
    if (!baumVorlageBereit) {
        memset(&baumVorlage, 0, sizeof baumVorlage);
        antlr3SetCTAPI(&baumVorlage);
        baumVorlageBereit = 1;
    }
}

/* A node given back by wyraSpeicherBaumFreigeben (a mark in childIndex that no node in use
 * carries): it keeps its operations, its data is set back as for a new node. */
#define WS_FREI_MARKE (-4)
/* Marks of nil nodes, explained where they are set below. */
#define WS_VERLASSEN_MARKE (-2)
#define WS_BAUM_MARKE (-3)

static void knotenLeeren(pANTLR3_COMMON_TREE tree)
{
    tree->startIndex = 0;
    tree->stopIndex = 0;
    tree->token = NULL;
    tree->parent = NULL;
    tree->childIndex = -1;
    tree->baseTree.u = NULL;
    tree->baseTree.savedIndex = 0;
}

/* A new node; `fuerListe` tells that it becomes the nil root of a list. */
static pANTLR3_BASE_TREE baumNeuFuer(pANTLR3_ARBORETUM factory, int fuerListe)
{
    WsSpeicher *s;
    pANTLR3_COMMON_TREE tree;
    int frisch = 0;
    /* Nil nodes given back by rewrites come first, as in the runtime's factory. */
    pANTLR3_BASE_TREE frei = (pANTLR3_BASE_TREE)factory->nilStack->top;   /* the runtime's peek */
    if (frei != NULL) {
        wyraStapelPop(factory->nilStack);
        if (((pANTLR3_COMMON_TREE)frei->super)->childIndex == WS_FREI_MARKE)
            knotenLeeren((pANTLR3_COMMON_TREE)frei->super);
        /* A node given back keeps its emptied child list. A list's root soon fills it again,
         * but a node of a token mostly stays a leaf: its list goes back to the list factory,
         * whose next node with children takes it, instead of the leaf holding one of its own. */
        if (!fuerListe && frei->children != NULL && frei->children->count == 0
            && frei->children->factoryMade && factory->vFactory != NULL) {
            wyraStapelPush(factory->vFactory->freeStack, frei->children, NULL);
            frei->children = NULL;
        }
        return frei;
    }
    s = speicher(0);
    if (s == NULL || s->baeume.halter != factory)
        return NULL;
    tree = (pANTLR3_COMMON_TREE)naechstes(&s->baeume, &frisch);
    if (tree == NULL)
        return NULL;
    if (frisch) {
        baumVorlageAnlegen();
        memcpy(tree, &baumVorlage, sizeof *tree);
    } else {
        /* A node of an earlier check: its operations stand (nothing changes them), its data
         * is set back to what the template holds. */
        tree->super = NULL;
        tree->startIndex = 0;
        tree->stopIndex = 0;
        tree->token = NULL;
        tree->parent = NULL;
        tree->childIndex = -1;
        tree->baseTree.u = NULL;
        tree->baseTree.children = NULL;
        tree->baseTree.savedIndex = 0;
    }
    tree->factory = factory;
    tree->baseTree.strFactory = factory->unTruc.baseTree.strFactory;
    tree->baseTree.super = tree;
    return &tree->baseTree;
}

/* The factory's newTree, through which the runtime makes the nodes of tokens. */
static pANTLR3_BASE_TREE baumNeu(pANTLR3_ARBORETUM factory)
{
    return baumNeuFuer(factory, 0);
}

static pANTLR3_VECTOR listeNeu(pANTLR3_VECTOR_FACTORY factory)
{
    WsSpeicher *s = speicher(0);
    int wieder = 0;
    pANTLR3_VECTOR vector = (pANTLR3_VECTOR)wiederOderNeu(
        factory->freeStack, s != NULL ? &s->listen : NULL, factory, &wieder);
    if (vector == NULL || wieder)
        return vector;
    antlr3SetVectorApi(vector, ANTLR3_VECTOR_INTERNAL_SIZE);
    vector->factoryMade = ANTLR3_TRUE;
    return vector;
}

/* A list that grew past its internal room holds an array of its own. */
static void listenZurueckgeben(WsBlockliste *liste)
{
    ANTLR3_UINT64 i;
    for (i = 0; i < liste->benutzt; ++i) {
        pANTLR3_VECTOR v = (pANTLR3_VECTOR)element(liste, i);
        if (v->elements != NULL && v->elements != v->internal)
            free(v->elements);
        v->elements = v->internal;
    }
    liste->benutzt = 0;
    liste->halter = NULL;
}

static void listenClose(pANTLR3_VECTOR_FACTORY factory)
{
    WsSpeicher *s = speicher(0);
    if (s != NULL && s->listen.halter == factory)
        listenZurueckgeben(&s->listen);
    laufzeitListenClose(factory);
}

static void baumClose(pANTLR3_ARBORETUM factory)
{
    WsSpeicher *s = speicher(0);
    if (s != NULL && s->baeume.halter == factory) {
        s->baeume.benutzt = 0;
        s->baeume.halter = NULL;
        s->verlassenAnzahl = 0;
        s->baumMarkiert = 0;
    }
    laufzeitBaumClose(factory);   /* closes the list factory too */
}

static void gewoehnlichLesen(void);
static pthread_once_t gewoehnlichEinmal;
static WyraStapelPushFn laufzeitNilPush;
static ANTLR3_BOOLEAN nilPush(pANTLR3_STACK stapel, void *element, void (ANTLR3_CDECL *freeptr)(void *));

void wyraSpeicherBaeumeAnschliessen(pANTLR3_ARBORETUM factory)
{
    WsSpeicher *s;
    if (factory == NULL || factory->vFactory == NULL || factory->nilStack == NULL
        || factory->newTree == baumNeu)
        return;
    s = speicher(1);
    if (s == NULL || s->baeume.halter != NULL || s->listen.halter != NULL)
        return;
    s->baeume.halter = factory;
    s->baeume.benutzt = 0;
    s->listen.halter = factory->vFactory;
    s->listen.benutzt = 0;
    laufzeitBaumClose = factory->close;
    laufzeitListenClose = factory->vFactory->close;
    /* every node that goes to the reuse stack is marked as given back, also by the runtime */
    pthread_once(&gewoehnlichEinmal, gewoehnlichLesen);
    laufzeitNilPush = factory->nilStack->push;
    factory->nilStack->push = nilPush;
    /* newFromTree and newFromToken of the runtime make their nodes through newTree. */
    factory->newTree = baumNeu;
    factory->close = baumClose;
    factory->vFactory->newVector = listeNeu;
    factory->vFactory->close = listenClose;
}

/* ---- the tree operations of an adaptor ------------------------------------------------------ */

/* Every rule of the parser and of the walker starts with a nil node, adds its parts to it and
 * ends by turning a nil node with one child into that child, the nil node going back to the
 * factory. Through the runtime each of these steps is a chain of calls through the nodes'
 * operation tables. For the common tree nodes of the hooked factory the steps below do the
 * same directly; any other node goes the runtime's way. */

/* The runtime's operations of a common tree node (from the node template) and of the
 * adaptor, as found when it was hooked. */
static void *(*laufzeitRulePostProcessing)(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *root);
static void (*laufzeitAddChild)(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *t, void *child);
static void *(*laufzeitCreate)(pANTLR3_BASE_TREE_ADAPTOR adaptor, pANTLR3_COMMON_TOKEN payload);
static pANTLR3_BASE_TREE (*laufzeitNewFromToken)(pANTLR3_ARBORETUM factory, pANTLR3_COMMON_TOKEN token);

/* Two operations of the runtime's common tree node, which sets all of them in one go: a node
 * that has both has the common tree's operations throughout. Read once for all threads. */
static ANTLR3_BOOLEAN (*gewoehnlichIsNil)(pANTLR3_BASE_TREE tree);
static void (*gewoehnlichReuse)(pANTLR3_BASE_TREE tree);
static pthread_once_t gewoehnlichEinmal = PTHREAD_ONCE_INIT;

static void gewoehnlichLesen(void)
{
    ANTLR3_COMMON_TREE t;
    memset(&t, 0, sizeof t);
    antlr3SetCTAPI(&t);
    gewoehnlichIsNil = t.baseTree.isNilNode;
    gewoehnlichReuse = t.baseTree.reuse;
}

/* A node whose operations are the runtime's common tree operations. */
static inline int gewoehnlich(pANTLR3_BASE_TREE t)
{
    return t->isNilNode == gewoehnlichIsNil && t->reuse == gewoehnlichReuse;
}

/* A node on the factory's reuse stack carries the mark of a node given back, wherever it was
 * put there: nothing gives it back a second time, and it is set back as new when reused. */
static inline void alsFreiMarkieren(pANTLR3_BASE_TREE t)
{
    if (t != NULL && gewoehnlich(t))
        ((pANTLR3_COMMON_TREE)t->super)->childIndex = WS_FREI_MARKE;
}

static ANTLR3_BOOLEAN nilPush(pANTLR3_STACK stapel, void *element, void (ANTLR3_CDECL *freeptr)(void *))
{
    alsFreiMarkieren((pANTLR3_BASE_TREE)element);
    return laufzeitNilPush(stapel, element, freeptr);
}

static void *erzeugen(pANTLR3_BASE_TREE_ADAPTOR adaptor, pANTLR3_COMMON_TOKEN payload)
{
    pANTLR3_ARBORETUM factory = ((pANTLR3_COMMON_TREE_ADAPTOR)adaptor->super)->arboretum;
    pANTLR3_BASE_TREE t;
    if (factory->newTree != baumNeu || factory->newFromToken != laufzeitNewFromToken)
        return laufzeitCreate(adaptor, payload);
    t = baumNeuFuer(factory, payload == NULL);
    if (t == NULL)
        return NULL;
    ((pANTLR3_COMMON_TREE)t->super)->token = payload;
    return t;
}

/* ^(nil x) becomes x; the nil node goes back to the factory (the runtime's reuse). */
static void *nachbearbeiten(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *wurzel)
{
    pANTLR3_BASE_TREE root = (pANTLR3_BASE_TREE)wurzel, kind;
    pANTLR3_COMMON_TREE c;
    pANTLR3_VECTOR kinder;
    ANTLR3_UINT32 i;
    if (root == NULL || !gewoehnlich(root))
        return laufzeitRulePostProcessing(adaptor, wurzel);
    c = (pANTLR3_COMMON_TREE)root->super;
    if (c->token != NULL)
        return root;
    kinder = root->children;
    if (kinder == NULL || kinder->count == 0) {
        /* a rule that built nothing: its nil root goes back as well */
        if (c->factory != NULL && c->childIndex != WS_BAUM_MARKE && c->childIndex != WS_VERLASSEN_MARKE
            && c->childIndex != WS_FREI_MARKE) {
            c->childIndex = WS_FREI_MARKE;
            wyraStapelPush(c->factory->nilStack, root, NULL);
        }
        return NULL;
    }
    if (kinder->count > 1)
        return root;
    kind = (pANTLR3_BASE_TREE)kinder->elements[0].element;
    if (kind == NULL || !gewoehnlich(kind))
        return laufzeitRulePostProcessing(adaptor, wurzel);
    ((pANTLR3_COMMON_TREE)kind->super)->parent = NULL;
    ((pANTLR3_COMMON_TREE)kind->super)->childIndex = -1;
    if (c->factory != NULL) {
        for (i = 0; i < kinder->count; ++i) {
            if (kinder->elements[i].freeptr != NULL)
                kinder->elements[i].freeptr(kinder->elements[i].element);
            kinder->elements[i].freeptr = NULL;
            kinder->elements[i].element = NULL;
        }
        kinder->count = 0;
        c->childIndex = WS_FREI_MARKE;
        wyraStapelPush(c->factory->nilStack, root, NULL);
    }
    return kind;
}

/* A nil node's children have gone to the node it was added to (moved, or copied with the nil
 * node keeping its list): the nil node is left, but the rule that added it may still read it
 * (a rewrite uses an element again as a copy of it), so it is noted and goes back to the
 * factory only at wyraSpeicherVerlasseneFreigeben. The mark -2 in childIndex (which a nil node
 * never gets otherwise) keeps a node from being noted twice. */
/* WS_BAUM_MARKE (-3) marks a nil node of the parser's tree, which the walk reads to its end. */

static void verlassenMerken(pANTLR3_BASE_TREE kind)
{
    WsSpeicher *s = speicher(0);
    pANTLR3_COMMON_TREE c = (pANTLR3_COMMON_TREE)kind->super;
    if (s == NULL || !s->baumMarkiert || c->factory == NULL || s->baeume.halter != c->factory
        || c->childIndex == WS_VERLASSEN_MARKE || c->childIndex == WS_BAUM_MARKE)
        return;
    if (s->verlassenAnzahl == s->verlassenPlatz) {
        const ANTLR3_UINT32 platz = s->verlassenPlatz ? s->verlassenPlatz * 2 : 1024;
        pANTLR3_BASE_TREE *mehr;
        if (platz < s->verlassenPlatz)
            return;
        mehr = (pANTLR3_BASE_TREE *)realloc(s->verlassen, (size_t)platz * sizeof *mehr);
        if (mehr == NULL)
            return;   /* the node stays unused until the check ends */
        s->verlassen = mehr;
        s->verlassenPlatz = platz;
    }
    c->childIndex = WS_VERLASSEN_MARKE;
    s->verlassen[s->verlassenAnzahl++] = kind;
}

/* The thread's store when `adaptor` makes its nodes from the hooked factory, else null. */
static WsSpeicher *verlasseneVon(pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    WsSpeicher *s = speicher(0);
    pANTLR3_COMMON_TREE_ADAPTOR cta;
    if (s == NULL || adaptor == NULL || adaptor->super == NULL)
        return NULL;
    cta = (pANTLR3_COMMON_TREE_ADAPTOR)adaptor->super;
    if (&cta->baseAdaptor != adaptor || cta->arboretum == NULL || s->baeume.halter != cta->arboretum)
        return NULL;
    return s;
}

void wyraSpeicherVerlasseneVergessen(pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    WsSpeicher *s = verlasseneVon(adaptor);
    if (s != NULL)
        s->verlassenAnzahl = 0;
}

void wyraSpeicherVerlasseneNotieren(pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    WsSpeicher *s = verlasseneVon(adaptor);
    if (s != NULL)
        s->baumMarkiert = 1;
}

ANTLR3_UINT32 wyraSpeicherVerlasseneStand(pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    WsSpeicher *s = verlasseneVon(adaptor);
    return s != NULL ? s->verlassenAnzahl : 0;
}

void wyraSpeicherVerlasseneFreigeben(pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    wyraSpeicherVerlasseneFreigebenAb(adaptor, 0);
}

void wyraSpeicherVerlasseneFreigebenAb(pANTLR3_BASE_TREE_ADAPTOR adaptor, ANTLR3_UINT32 stand)
{
    WsSpeicher *s = verlasseneVon(adaptor);
    pANTLR3_COMMON_TREE_ADAPTOR cta;
    ANTLR3_UINT32 i, k;
    if (s == NULL || stand >= s->verlassenAnzahl)
        return;
    cta = (pANTLR3_COMMON_TREE_ADAPTOR)adaptor->super;
    for (i = stand; i < s->verlassenAnzahl; ++i) {
        pANTLR3_BASE_TREE t = s->verlassen[i];
        pANTLR3_COMMON_TREE c = (pANTLR3_COMMON_TREE)t->super;
        pANTLR3_VECTOR kinder = t->children;
        if (c->childIndex != WS_VERLASSEN_MARKE || c->token != NULL)
            continue;
        /* given back: a tree that still reaches the node does not give it back again */
        c->childIndex = WS_FREI_MARKE;
        if (kinder != NULL) {
            for (k = 0; k < kinder->count; ++k) {
                kinder->elements[k].freeptr = NULL;
                kinder->elements[k].element = NULL;
            }
            kinder->count = 0;
        }
        wyraStapelPush(cta->arboretum->nilStack, t, NULL);
    }
    s->verlassenAnzahl = stand;
}

void wyraSpeicherLeereFreigeben(pANTLR3_BASE_TREE_ADAPTOR adaptor, pANTLR3_BASE_TREE *knoten,
                                size_t anzahl, pANTLR3_BASE_TREE ausser)
{
    WsSpeicher *s = verlasseneVon(adaptor);
    pANTLR3_ARBORETUM factory;
    size_t i;
    if (s == NULL || knoten == NULL || anzahl == 0)
        return;
    pthread_once(&gewoehnlichEinmal, gewoehnlichLesen);
    factory = ((pANTLR3_COMMON_TREE_ADAPTOR)adaptor->super)->arboretum;
    /* What the factory holds for reuse carries the mark of a node given back (nilPush and the
     * pushes here mark every node as it goes there): no node goes back twice. */
    for (i = 0; i < anzahl; ++i) {
        pANTLR3_BASE_TREE t = knoten[i];
        pANTLR3_COMMON_TREE c;
        if (t == NULL || t == ausser || !gewoehnlich(t))
            continue;
        c = (pANTLR3_COMMON_TREE)t->super;
        if (c->factory != factory || c->token != NULL || c->childIndex != -1 || c->parent != NULL
            || (t->children != NULL && t->children->count != 0))
            continue;
        c->childIndex = WS_FREI_MARKE;
        wyraStapelPush(factory->nilStack, t, NULL);
    }
}

void wyraSpeicherBaumFreigeben(pANTLR3_BASE_TREE baum)
{
    WsSpeicher *s = speicher(0);
    pANTLR3_ARBORETUM factory;
    size_t anzahl = 0;
    if (baum == NULL || s == NULL || s->baeume.halter == NULL)
        return;
    pthread_once(&gewoehnlichEinmal, gewoehnlichLesen);
    factory = (pANTLR3_ARBORETUM)s->baeume.halter;
    if (s->freigabePlatz == 0) {
        s->freigabeStapel = (pANTLR3_BASE_TREE *)malloc(256 * sizeof *s->freigabeStapel);
        if (s->freigabeStapel == NULL)
            return;   /* the nodes stay unused until the check ends */
        s->freigabePlatz = 256;
    }
    s->freigabeStapel[anzahl++] = baum;
    while (anzahl > 0) {
        pANTLR3_BASE_TREE t = s->freigabeStapel[--anzahl];
        pANTLR3_COMMON_TREE c;
        pANTLR3_VECTOR kinder;
        ANTLR3_UINT32 k;
        if (t == NULL || !gewoehnlich(t))
            continue;
        c = (pANTLR3_COMMON_TREE)t->super;
        /* given back already, or a nil node left by a rewrite that the walker gives back */
        if (c->childIndex == WS_FREI_MARKE || c->childIndex == WS_VERLASSEN_MARKE)
            continue;
        kinder = t->children;
        if (kinder != NULL) {
            if (anzahl + kinder->count > s->freigabePlatz) {
                size_t platz = s->freigabePlatz;
                pANTLR3_BASE_TREE *mehr;
                while (platz < anzahl + kinder->count)
                    platz *= 2;
                mehr = (pANTLR3_BASE_TREE *)realloc(s->freigabeStapel, platz * sizeof *mehr);
                if (mehr == NULL)
                    return;   /* the rest stays unused until the check ends */
                s->freigabeStapel = mehr;
                s->freigabePlatz = platz;
            }
            for (k = 0; k < kinder->count; ++k) {
                s->freigabeStapel[anzahl++] = (pANTLR3_BASE_TREE)kinder->elements[k].element;
                kinder->elements[k].freeptr = NULL;
                kinder->elements[k].element = NULL;
            }
            kinder->count = 0;
        }
        /* Only the nodes of the thread's blocks go back: another factory's stay with it. */
        if (c->factory != factory)
            continue;
        c->childIndex = WS_FREI_MARKE;
        wyraStapelPush(factory->nilStack, t, NULL);
    }
}

ANTLR3_UINT64 wyraSpeicherKnotenSpitze(void)
{
    WsSpeicher *s = speicher(0);
    ANTLR3_UINT64 spitze;
    if (s == NULL)
        return 0;
    spitze = s->baeume.spitze;
    s->baeume.spitze = s->baeume.benutzt;
    return spitze;
}

/* A child that is a node of its own is appended; a nil child (a list) is left to the runtime. */
static void kindAnfuegen(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *baum, void *kindZeiger)
{
    pANTLR3_BASE_TREE t = (pANTLR3_BASE_TREE)baum, kind = (pANTLR3_BASE_TREE)kindZeiger;
    pANTLR3_VECTOR kinder;
    if (t == NULL || kind == NULL)
        return;
    if (!gewoehnlich(t) || !gewoehnlich(kind)
        || ((pANTLR3_COMMON_TREE)kind->super)->token == NULL) {
        laufzeitAddChild(adaptor, baum, kindZeiger);
        if (t != kind && gewoehnlich(kind) && ((pANTLR3_COMMON_TREE)kind->super)->token == NULL)
            verlassenMerken(kind);
        return;
    }
    if (t->children == NULL)
        t->createChildrenList(t);
    kinder = t->children;
    if (kinder == NULL || kinder->count >= kinder->elementsSize) {
        laufzeitAddChild(adaptor, baum, kindZeiger);
        return;
    }
    kinder->elements[kinder->count].element = kind;
    kinder->elements[kinder->count].freeptr = (void(ANTLR3_CDECL *)(void *))kind->free;
    kinder->count++;
}

void wyraSpeicherAdapterBeschleunigen(pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    pANTLR3_COMMON_TREE_ADAPTOR cta;
    if (adaptor == NULL || adaptor->super == NULL)
        return;
    cta = (pANTLR3_COMMON_TREE_ADAPTOR)adaptor->super;
    /* Only over the hooked factory, whose nodes are made from the template. */
    if (&cta->baseAdaptor != adaptor || cta->arboretum == NULL || cta->arboretum->newTree != baumNeu
        || adaptor->create == erzeugen)
        return;
    pthread_once(&gewoehnlichEinmal, gewoehnlichLesen);
    laufzeitCreate = adaptor->create;
    laufzeitRulePostProcessing = adaptor->rulePostProcessing;
    laufzeitAddChild = adaptor->addChild;
    laufzeitNewFromToken = cta->arboretum->newFromToken;
    adaptor->create = erzeugen;
    adaptor->rulePostProcessing = nachbearbeiten;
    adaptor->addChild = kindAnfuegen;
}

/* ---- imaginary tokens shared ------------------------------------------------------------------ */

/* Every imaginary node of a rewrite gets a token of its own from the runtime, which holds the
 * node's type and the type's name and nothing else: the same for every node of that type. One
 * token per type and text serves them all, so a check makes a few hundred of them instead of
 * several per source line. */
static void *(*laufzeitCreateTypeText)(pANTLR3_BASE_TREE_ADAPTOR adaptor, ANTLR3_UINT32 typ,
                                       pANTLR3_UINT8 text);

static void *typTextErzeugen(pANTLR3_BASE_TREE_ADAPTOR adaptor, ANTLR3_UINT32 typ,
                             pANTLR3_UINT8 text)
{
    WsSpeicher *s = speicher(0);
    pANTLR3_COMMON_TOKEN token;
    pANTLR3_BASE_TREE t;
    if (s == NULL || typ >= WS_BILD_TYPEN || text == NULL || adaptor->tokenFactory == NULL
        || s->bildToken.halter != adaptor->tokenFactory || s->bildTeilbar == NULL
        || !s->bildTeilbar(typ))
        return laufzeitCreateTypeText(adaptor, typ, text);
    token = s->bildGeteilt[typ];
    if (token != NULL) {
        if (s->bildText[typ] == (const char *)text || strcmp(s->bildText[typ], (const char *)text) == 0)
            return adaptor->create(adaptor, token);
        return laufzeitCreateTypeText(adaptor, typ, text);   /* another text: a token of its own */
    }
    t = (pANTLR3_BASE_TREE)laufzeitCreateTypeText(adaptor, typ, text);
    if (t != NULL && gewoehnlich(t)) {
        s->bildGeteilt[typ] = ((pANTLR3_COMMON_TREE)t->super)->token;
        s->bildText[typ] = (const char *)text;
    }
    return t;
}

void wyraSpeicherBildTokenTeilen(pANTLR3_BASE_TREE_ADAPTOR adaptor, int (*teilbar)(ANTLR3_UINT32 typ))
{
    WsSpeicher *s;
    if (adaptor == NULL || teilbar == NULL || adaptor->createTypeText == typTextErzeugen)
        return;
    s = speicher(0);
    if (s == NULL || adaptor->tokenFactory == NULL || s->bildToken.halter != adaptor->tokenFactory)
        return;
    pthread_once(&gewoehnlichEinmal, gewoehnlichLesen);
    s->bildTeilbar = teilbar;
    laufzeitCreateTypeText = adaptor->createTypeText;
    adaptor->createTypeText = typTextErzeugen;
}

/* ---- long lists: the token stream's tokens, the node stream's nodes -------------------------- */

static void listeAnschliessen(WsListenFeld *kept, pANTLR3_VECTOR liste)
{
    if (kept->halter != NULL)
        return;
    kept->halter = liste;
    if (kept->feld != NULL && kept->groesse > liste->elementsSize) {
        if (liste->elements != liste->internal)
            free(liste->elements);   /* the runtime's first array, still empty */
        liste->elements = kept->feld;
        liste->elementsSize = kept->groesse;
        kept->feld = NULL;
    }
}

static void listeLoesen(WsListenFeld *kept, pANTLR3_VECTOR liste)
{
    if (kept->halter != liste)
        return;
    kept->halter = NULL;
    if (liste->elements == NULL || liste->elements == liste->internal)
        return;
    /* The elements belong to others (the token factory, the tree); the list only points at
     * them. */
    free(kept->feld);
    kept->feld = liste->elements;
    kept->groesse = liste->elementsSize;
    liste->elements = liste->internal;
    liste->elementsSize = ANTLR3_VECTOR_INTERNAL_SIZE;
    liste->count = 0;
}

void wyraSpeicherTokenListeAnschliessen(pANTLR3_VECTOR liste)
{
    WsSpeicher *s;
    if (liste == NULL || liste->count != 0 || liste->elements != liste->internal)
        return;
    s = speicher(1);
    if (s != NULL)
        listeAnschliessen(&s->tokenListe, liste);
}

void wyraSpeicherTokenListeLoesen(pANTLR3_VECTOR liste)
{
    WsSpeicher *s = speicher(0);
    if (liste != NULL && s != NULL)
        listeLoesen(&s->tokenListe, liste);
}

void wyraSpeicherKnotenListeAnschliessen(pANTLR3_VECTOR liste)
{
    WsSpeicher *s;
    if (liste == NULL || liste->count != 0 || liste->factoryMade)
        return;
    s = speicher(1);
    if (s != NULL)
        listeAnschliessen(&s->knotenListe, liste);
}

void wyraSpeicherKnotenListeLoesen(pANTLR3_VECTOR liste)
{
    WsSpeicher *s = speicher(0);
    if (liste != NULL && s != NULL)
        listeLoesen(&s->knotenListe, liste);
}

/* ---- the node stream's fill ------------------------------------------------------------------ */

/* Appends a node to the stream's list: in place while there is room, else the list's own add. */
static inline int knotenAnfuegen(pANTLR3_VECTOR liste, pANTLR3_BASE_TREE knoten)
{
    if (liste->count < liste->elementsSize) {
        liste->elements[liste->count].element = knoten;
        liste->elements[liste->count].freeptr = NULL;
        liste->count++;
        return 1;
    }
    /* the runtime's add does not look whether its array could grow */
    if (!wyraSpeicherZuwachs((size_t)liste->elementsSize * sizeof(ANTLR3_VECTOR_ELEMENT)))
        return 0;
    return liste->add(liste, knoten, NULL) != 0;
}

static inline int navigationAnfuegen(pANTLR3_COMMON_TREE_NODE_STREAM ctns, ANTLR3_UINT32 typ)
{
    if (ctns->uniqueNavigationNodes) {
        const ANTLR3_UINT32 vorher = ctns->nodes->count;
        ctns->addNavigationNode(ctns, typ);
        return ctns->nodes->count > vorher;
    }
    return knotenAnfuegen(ctns->nodes,
                          typ == ANTLR3_TOKEN_DOWN ? &ctns->DOWN.baseTree : &ctns->UP.baseTree);
}

/* Whether the stream's adaptor sees `t` as a nil node: for the common nodes (the base adaptor
 * asks the node, a common node answers by its token) read directly. */
static inline int nilKnoten(pANTLR3_COMMON_TREE_NODE_STREAM ctns, pANTLR3_BASE_TREE t)
{
    if (gewoehnlichIsNil != NULL && t->isNilNode == gewoehnlichIsNil && t->super != NULL)
        return ((pANTLR3_COMMON_TREE)t->super)->token == NULL;
    return ctns->adaptor->isNilNode(ctns->adaptor, t) == ANTLR3_TRUE;
}

/* The children of a node as the runtime's getChildCount and getChild give them. */
static inline ANTLR3_UINT32 kinderZahl(pANTLR3_BASE_TREE t)
{
    if (gewoehnlichIsNil != NULL && t->isNilNode == gewoehnlichIsNil)
        return t->children != NULL ? t->children->count : 0;
    return t->getChildCount(t);
}

static inline pANTLR3_BASE_TREE kindVon(pANTLR3_COMMON_TREE_NODE_STREAM ctns, pANTLR3_BASE_TREE t,
                                        ANTLR3_UINT32 i)
{
    if (gewoehnlichIsNil != NULL && t->isNilNode == gewoehnlichIsNil)
        return t->children != NULL && i < t->children->count
                   ? (pANTLR3_BASE_TREE)t->children->elements[i].element
                   : NULL;
    return (pANTLR3_BASE_TREE)ctns->adaptor->getChild(ctns->adaptor, t, i);
}

typedef struct WsFuellRahmen {
    pANTLR3_BASE_TREE knoten;
    ANTLR3_UINT32 naechstes;
    ANTLR3_UINT32 anzahl;
    int nil;
} WsFuellRahmen;

/* The thread's path with room for at least `noetig` frames; null when memory is short. It
 * grows with the deepest tree filled, up to the limit the walker gives. */
static WsFuellRahmen *fuellPfad(WsSpeicher *s, ANTLR3_UINT32 noetig)
{
    if (s->fuellPlatz < noetig) {
        ANTLR3_UINT32 platz = s->fuellPlatz ? s->fuellPlatz : 64;
        WsFuellRahmen *mehr;
        while (platz < noetig)
            platz = platz > 0x7FFFFFFFu ? noetig : platz * 2;
        mehr = (WsFuellRahmen *)realloc(s->fuellPfad, (size_t)platz * sizeof(WsFuellRahmen));
        if (mehr == NULL)
            return NULL;
        s->fuellPfad = mehr;
        s->fuellPlatz = platz;
    }
    return s->fuellPfad;
}

pANTLR3_BASE_TREE wyraSpeicherKnotenStromFuellen(pANTLR3_COMMON_TREE_NODE_STREAM ctns,
                                                 ANTLR3_UINT32 grenze, int *ok)
{
    WsSpeicher *s = speicher(1);
    WsFuellRahmen *pfad;
    ANTLR3_UINT32 tiefe = 0;
    pANTLR3_BASE_TREE zuTief = NULL;
    *ok = 0;
    if (ctns == NULL || ctns->root == NULL || ctns->nodes == NULL || ctns->p != -1 || grenze == 0
        || s == NULL)
        return NULL;
    pthread_once(&gewoehnlichEinmal, gewoehnlichLesen);
    pfad = fuellPfad(s, 1);
    if (pfad == NULL)
        return NULL;
#define WS_BETRETEN(t)                                                                     \
    do {                                                                                   \
        WsFuellRahmen *r;                                                                  \
        if (tiefe >= s->fuellPlatz && (pfad = fuellPfad(s, tiefe + 1)) == NULL)            \
            goto kein_speicher;                                                            \
        r = &pfad[tiefe++];                                                                \
        r->knoten = (t);                                                                   \
        r->naechstes = 0;                                                                  \
        r->nil = nilKnoten(ctns, r->knoten);                                               \
        if (r->nil && gewoehnlich(r->knoten))                                             \
            ((pANTLR3_COMMON_TREE)r->knoten->super)->childIndex = WS_BAUM_MARKE;          \
        r->anzahl = kinderZahl(r->knoten);                                                 \
        if (!r->nil && !knotenAnfuegen(ctns->nodes, r->knoten))                             \
            goto kein_speicher;                                                            \
        if (!r->nil && r->anzahl > 0 && !navigationAnfuegen(ctns, ANTLR3_TOKEN_DOWN))      \
            goto kein_speicher;                                                            \
    } while (0)
    /* Depth first, as the runtime fills the stream: a node (not a nil one), DOWN, its
     * children, UP; a node that lies deeper than `grenze` levels ends the fill. */
    WS_BETRETEN(ctns->root);
    while (tiefe > 0) {
        WsFuellRahmen *oben = &pfad[tiefe - 1];
        pANTLR3_BASE_TREE kind;
        if (oben->naechstes >= oben->anzahl) {
            if (!oben->nil && oben->anzahl > 0 && !navigationAnfuegen(ctns, ANTLR3_TOKEN_UP))
                goto kein_speicher;
            tiefe--;
            continue;
        }
        kind = kindVon(ctns, oben->knoten, oben->naechstes++);
        if (kind == NULL)
            continue;
        if (tiefe >= grenze) {
            zuTief = kind;
            break;
        }
        WS_BETRETEN(kind);
    }
#undef WS_BETRETEN
    if (zuTief != NULL) {
        ctns->nodes->count = 0;   /* the stream stays unfilled */
        return zuTief;
    }
    ctns->p = 0;   /* filled: the stream starts at its first node */
    *ok = 1;
    if (gewoehnlich(ctns->root)) {
        if (s->baeume.halter != NULL
            && ((pANTLR3_COMMON_TREE)ctns->root->super)->factory == s->baeume.halter)
            s->baumMarkiert = 1;
    }
    return NULL;
kein_speicher:
    ctns->nodes->count = 0;
    return NULL;
}

/* ---- the rule memo ------------------------------------------------------------------------- */

static void memoNeuerLauf(WsMemo *m);

WyraSpeicherMemo *wyraSpeicherMemoAnschliessen(const void *halter)
{
    WsSpeicher *s;
    WsMemo *m;
    if (halter == NULL)
        return NULL;
    s = speicher(1);
    if (s == NULL || s->memo.halter != NULL)
        return NULL;
    m = &s->memo;
    m->halter = halter;
    m->ersteSeite = 0;
    memoNeuerLauf(m);
    return m;
}

/* Every outcome recorded so far counts as none, and the entries are used again. */
static void memoNeuerLauf(WsMemo *m)
{
    m->anzahl = 0;
    if (++m->lauf == 0) {   /* wrapped: no page may look written by this parse */
        ANTLR3_UINT32 i;
        for (i = 0; i < m->seitenPlatz; ++i) {
            if (m->seiten[i] != NULL)
                m->seiten[i]->lauf = 0;
        }
        m->lauf = 1;
    }
}

void wyraSpeicherMemoVergessenBis(WyraSpeicherMemo *m, ANTLR3_UINT32 stelle)
{
    ANTLR3_UINT32 bis, i;
    if (m == NULL || m->halter == NULL)
        return;
    bis = stelle >> WS_MEMO_SEITE_BITS;
    if (bis > m->seitenPlatz)
        bis = m->seitenPlatz;
    for (i = m->ersteSeite; i < bis; ++i) {
        WsMemoSeite *seite = m->seiten[i];
        if (seite != NULL) {
            m->seiten[i] = NULL;
            seite->frei = m->freieSeiten;
            m->freieSeiten = seite;
        }
    }
    if (bis > m->ersteSeite)
        m->ersteSeite = bis;
    if (m->anzahl != 0)
        memoNeuerLauf(m);
}

static inline int memoDient(const WsMemo *m, ANTLR3_UINT32 regel, ANTLR3_UINT32 stelle)
{
    return m != NULL && m->halter != NULL && regel < (1u << WS_MEMO_REGEL_BITS)
           && stelle < (1u << WS_MEMO_STELLE_BITS);
}

static inline WsMemoEintrag *memoEintrag(const WsMemo *m, ANTLR3_UINT32 index)
{
    return &m->stuecke[index >> WS_MEMO_STUECK_BITS][index & (WS_MEMO_STUECK - 1)];
}

int wyraSpeicherMemoLesen(const WyraSpeicherMemo *m, ANTLR3_UINT32 regel, ANTLR3_UINT32 stelle)
{
    const WsMemoSeite *seite;
    ANTLR3_UINT32 e;
    if (!memoDient(m, regel, stelle))
        return -1;
    if ((stelle >> WS_MEMO_SEITE_BITS) >= m->seitenPlatz)
        return 0;
    seite = m->seiten[stelle >> WS_MEMO_SEITE_BITS];
    if (seite == NULL || seite->lauf != m->lauf)
        return 0;
    for (e = seite->kopf[stelle & (WS_MEMO_SEITE - 1)]; e != 0;) {
        const WsMemoEintrag *x = memoEintrag(m, e - 1);
        if (x->regel == regel)
            return x->wert;
        e = x->naechster;
    }
    return 0;
}

/* The page of `nummer`, made or cleared for the running parse; null when memory is short. */
static WsMemoSeite *memoSeite(WsMemo *m, ANTLR3_UINT32 nummer)
{
    WsMemoSeite *seite;
    if (nummer >= m->seitenPlatz) {
        ANTLR3_UINT32 platz = m->seitenPlatz ? m->seitenPlatz : 16;
        WsMemoSeite **mehr;
        while (platz <= nummer)
            platz *= 2;
        mehr = (WsMemoSeite **)realloc(m->seiten, (size_t)platz * sizeof(WsMemoSeite *));
        if (mehr == NULL)
            return NULL;
        memset(mehr + m->seitenPlatz, 0, (size_t)(platz - m->seitenPlatz) * sizeof(WsMemoSeite *));
        m->seiten = mehr;
        m->seitenPlatz = platz;
    }
    seite = m->seiten[nummer];
    if (seite == NULL && m->freieSeiten != NULL) {
        seite = m->freieSeiten;
        m->freieSeiten = seite->frei;
        seite->lauf = 0;
        m->seiten[nummer] = seite;
    } else if (seite == NULL) {
        wyraSpeicherZuwachs(sizeof(WsMemoSeite));
        seite = (WsMemoSeite *)malloc(sizeof(WsMemoSeite));
        if (seite == NULL)
            return NULL;
        seite->lauf = 0;
        m->seiten[nummer] = seite;
        m->seitenAnzahl++;
    }
    if (seite->lauf != m->lauf) {
        memset(seite->kopf, 0, sizeof seite->kopf);
        seite->lauf = m->lauf;
    }
    return seite;
}

/* Room for one more entry; 0 when memory is short or the entries are at their limit. */
static int memoPlatz(WsMemo *m)
{
    if (m->anzahl == 0xFFFFFFFFu)
        return 0;
    if ((m->anzahl >> WS_MEMO_STUECK_BITS) < m->stueckeAnzahl)
        return 1;
    if (m->stueckeAnzahl == m->stueckePlatz) {
        const ANTLR3_UINT32 platz = m->stueckePlatz ? m->stueckePlatz * 2 : 16;
        WsMemoEintrag **mehr =
            (WsMemoEintrag **)realloc(m->stuecke, (size_t)platz * sizeof(WsMemoEintrag *));
        if (mehr == NULL)
            return 0;
        m->stuecke = mehr;
        m->stueckePlatz = platz;
    }
    wyraSpeicherZuwachs((size_t)WS_MEMO_STUECK * sizeof(WsMemoEintrag));
    m->stuecke[m->stueckeAnzahl] =
        (WsMemoEintrag *)malloc((size_t)WS_MEMO_STUECK * sizeof(WsMemoEintrag));
    if (m->stuecke[m->stueckeAnzahl] == NULL)
        return 0;
    m->stueckeAnzahl++;
    return 1;
}

int wyraSpeicherMemoSchreiben(WyraSpeicherMemo *m, ANTLR3_UINT32 regel, ANTLR3_UINT32 stelle,
                              ANTLR3_UINT16 wert)
{
    WsMemoSeite *seite;
    ANTLR3_UINT32 *kopf, e;
    WsMemoEintrag *x;
    if (!memoDient(m, regel, stelle))
        return -1;
    if (wert == 0)
        return 0;
    /* when memory is short nothing is recorded: the rule is parsed again there, with the same
     * outcome */
    seite = memoSeite(m, stelle >> WS_MEMO_SEITE_BITS);
    if (seite == NULL)
        return 0;
    kopf = &seite->kopf[stelle & (WS_MEMO_SEITE - 1)];
    for (e = *kopf; e != 0; e = x->naechster) {
        x = memoEintrag(m, e - 1);
        if (x->regel == regel)
            return 0;   /* the first outcome recorded stays */
    }
    if (!memoPlatz(m))
        return 0;
    x = memoEintrag(m, m->anzahl);
    x->naechster = *kopf;
    x->wert = wert;
    x->regel = (ANTLR3_UINT16)regel;
    *kopf = ++m->anzahl;
    return 0;
}

void wyraSpeicherMemoLoesen(WyraSpeicherMemo *m)
{
    if (m != NULL)
        m->halter = NULL;
}

/* ---- the thread's share ---------------------------------------------------------------------- */

size_t wyraSpeicherGehalten(void)
{
    WsSpeicher *s = speicher(0);
    size_t memo;
    if (s == NULL)
        return 0;
    memo = memoBytes(&s->memo);
    return (size_t)(s->token.anzahlBloecke + s->bildToken.anzahlBloecke + s->baeume.anzahlBloecke
                    + s->listen.anzahlBloecke)
               * WS_BLOCK
           + (size_t)(s->tokenListe.groesse + s->knotenListe.groesse) * sizeof(ANTLR3_VECTOR_ELEMENT)
           + memo;
}

void wyraSpeicherFreigeben(void)
{
    WsSpeicher *s = speicher(0);
    pthread_mutex_lock(&vorratSperre);
    if (pruefungenLaufend == 0)
        vorratLeeren();
    pthread_mutex_unlock(&vorratSperre);
    if (s == NULL)
        return;
    if (s->token.halter == NULL)
        blocklisteLeeren(&s->token);
    if (s->bildToken.halter == NULL)
        blocklisteLeeren(&s->bildToken);
    if (s->baeume.halter == NULL)
        blocklisteLeeren(&s->baeume);
    if (s->listen.halter == NULL)
        blocklisteLeeren(&s->listen);
    if (s->tokenListe.halter == NULL) {
        free(s->tokenListe.feld);
        s->tokenListe.feld = NULL;
        s->tokenListe.groesse = 0;
    }
    if (s->knotenListe.halter == NULL) {
        free(s->knotenListe.feld);
        s->knotenListe.feld = NULL;
        s->knotenListe.groesse = 0;
    }
    if (s->memo.halter == NULL)
        memoLeeren(s);
    free(s->fuellPfad);   /* no fill runs between the calls of a thread */
    s->fuellPfad = NULL;
    s->fuellPlatz = 0;
}
