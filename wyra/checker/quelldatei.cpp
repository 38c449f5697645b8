// quelldatei.cpp: the source-file manager: records from texts and files, the line-end rule of
// files read, the include area for include names, the include list and freeing.
#include "wyra/checker/quelldatei.h"

#include "wyra/checker/messages.h"
#include "wyra/checker/walker.h"

#include "base/kkpath.h"
#include "base/kkprt.h"

#include <antlr3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kModul[] = "quelldatei";

// Both branches give a code that the caller can return as it is, so an allocation failure is one
// return statement. The line is the caller's, so that the report points at the failed allocation
// and not here.
int32_t keinSpeicher(WyragMeldungen *m, int32_t line)
{
    return m && m->outOfMemory ? m->outOfMemory(m, kModul, line) : WYRAG_KEIN_SPEICHER;
}

// Copies at most QUELLE_PFAD_MAX - 1 bytes; the last byte is always NUL.
void kopiereName(char *ziel, const char *quelle)
{
    // strncpy writes no NUL when the source fills its limit, so the zeroed last byte ends the
    // string: a name of 300 bytes is cut to its first 259. A null source leaves an empty string.
    memset(ziel, 0, QUELLE_PFAD_MAX);
    if (quelle)
        strncpy(ziel, quelle, QUELLE_PFAD_MAX - 1);
}

// Gives the record's free function the signature that the hash table calls for its entries. Once
// put has succeeded the table frees the record through this, so nothing else may free it.
void tabelleEintragFreigeben(void *record)
{
    quelldateiFreigeben(static_cast<Quelldatei *>(record));
}

// Makes a record and enters it in the manager's table; the text is attached only on success.
int32_t quelldateiAnlegen(QuelldateienVerwaltung *v, void *host, QuelleLiteralHook hook,
                          Quelldatei **record, char *text, uint64_t length, const char *name,
                          const char *path, Quelldatei *includer, int32_t art, int32_t modus)
{
    *record = nullptr;
    // Zeroed memory leaves the lexer, parser, walker and tree pointers null until something sets
    // them.
    auto *q = static_cast<Quelldatei *>(calloc(1, sizeof(Quelldatei)));
    if (!q)
        return keinSpeicher(v->meldungen, __LINE__);
    kopiereName(q->name, name);
    kopiereName(q->pfad, path);
    // The hook runs before the record enters the table, so a refusal needs only a plain free. It
    // gets the full name, not the copy cut to the buffer.
    if (hook) {
        const int32_t r = hook(host, &q->literalIndex, nullptr, name);
        if (r != 0) {
            free(q);
            return r;
        }
    }
    q->compile = quelldateiCompile;
    q->laenge = length;
    // The includer's parser and walker are borrowed as they stand at this moment; a walker
    // attached to the includer later is not seen here.
    if (includer) {
        q->includerParser = includer->parser;
        q->includerCompiler = includer->compiler;
    }
    // The settings are copied one by one, so a change to the manager's fields reaches only records
    // made afterwards. The status is a pointer, so all records write to the same word.
    q->meldungen = v->meldungen;
    q->compilerMeldungen = v->compilerMeldungen;
    q->status = v->status;
    q->editorArt = v->editorArt;
    q->baeumeBehalten = v->baeumeBehalten;
    q->symbolHaken = v->symbolHaken;
    q->art = art;
    q->modus = modus;
    q->artBuchstabe = quelleArtBuchstabe(art);

    // The key is the record's name, and the table takes no duplicates: a second record of the same
    // name makes put fail instead of replacing the first.
    const ANTLR3_INT32 rc = v->quelldateien->put(v->quelldateien, q->name, q,
                                                 tabelleEintragFreigeben);
    if (rc != ANTLR3_SUCCESS) {
        // The table has not taken the record, so it is freed here. The text is not attached yet
        // and stays with the caller.
        free(q);
        WyragMeldungen *m = v->meldungen;
        return m && m->checkRetc ? m->checkRetc(m, rc, kModul, __LINE__) : 94;
    }
    // From here the record owns the text and frees it. Every earlier return leaves it with the
    // caller, which is why dateiLesen frees its buffer when this function fails.
    q->inhalt = text;
    q->inhaltEigen = 1;
    q->verwaltung = v;
    *record = q;
    return 0;
}

int32_t ausText(QuelldateienVerwaltung *v, void *host, QuelleLiteralHook hook, Quelldatei **record,
                char *text, uint64_t length, const char *name, const char *path,
                Quelldatei *includer, int32_t modus)
{
    // The text must come from malloc and carry a NUL at text[length], since the record takes over
    // this very buffer without copying it. After any result other than 0 the caller still has to
    // free it.
    if (!v || !record || !text || !name)
        return wyragInternerFehler(v ? v->meldungen : nullptr, "quelldateiAusText");
    return quelldateiAnlegen(v, host, hook, record, text, length, name, path ? path : "", includer,
                             v->art, modus);
}

int32_t includeAusText(QuelldateienVerwaltung *v, void *host, QuelleLiteralHook hook,
                       Quelldatei **record, char *text, uint64_t length, const char *name,
                       const char *path, Quelldatei *includer, int32_t modus)
{
    if (!v || !record || !text || !name)
        return wyragInternerFehler(v ? v->meldungen : nullptr, "includeAusText");
    // The kind is fixed here whatever the manager's own kind is, and dumpIncludes finds include
    // files by it. Unlike includeEinlesen, nothing looks for an existing record first, so a name
    // already in the table ends in an error.
    return quelldateiAnlegen(v, host, hook, record, text, length, name, path ? path : "", includer,
                             QUELLE_INCLUDE, modus);
}

// The errno value comes in as an argument because a close or free between the failed call and the
// report may overwrite errno. Without a message table the bare number is the result.
int32_t dateiFehler(WyragMeldungen *m, int32_t number, int fehler, const char *pfad)
{
    if (m && m->formatError)
        return m->formatError(m, number, " errno=%d: %s, %s", fehler, strerror(fehler), pfad);
    return number;
}

// Reads a whole file from `pfad` (already expanded) into a record named `name`.
int32_t dateiLesen(QuelldateienVerwaltung *v, void *host, QuelleLiteralHook hook,
                   Quelldatei **record, const char *name, const char *pfad, int32_t art,
                   Quelldatei *includer, int32_t modus)
{
    WyragMeldungen *m = v->meldungen;
    const int fd = open(pfad, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return dateiFehler(m, 45, errno, pfad);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        // Saved before close, which can set errno itself.
        const int e = errno;
        close(fd);
        return dateiFehler(m, 45, e, pfad);
    }
    // Only plain files: a folder or a device has no size to read whole.
    if (!S_ISREG(st.st_mode) || st.st_size < 0) {
        close(fd);
        return m && m->formatError
                   ? m->formatError(m, 171, " %lld/%zu/%s", static_cast<long long>(-1),
                                    static_cast<size_t>(-2), pfad)
                   : 171;
    }
    const uint64_t groesse = static_cast<uint64_t>(st.st_size);
    // Three bytes are added below: CR, LF and the final NUL. The test keeps that sum from wrapping
    // round to a tiny allocation where size_t is narrower than the file size.
    if (groesse > SIZE_MAX - 3) {
        close(fd);
        return keinSpeicher(m, __LINE__);
    }
    auto *puffer = static_cast<char *>(malloc(static_cast<size_t>(groesse) + 3));
    if (!puffer) {
        close(fd);
        return keinSpeicher(m, __LINE__);
    }
    uint64_t gelesen = 0;
    // read may deliver less than asked for, so it is repeated until the size from fstat is
    // reached. An interrupted call is tried again; a real error or an early end of file leaves the
    // loop with too few bytes.
    while (gelesen < groesse) {
        const ssize_t n = read(fd, puffer + gelesen, static_cast<size_t>(groesse - gelesen));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        gelesen += static_cast<uint64_t>(n);
    }
    // Catches both a read error and a file that shrank after fstat. A file that grew is read only
    // up to the size measured first.
    if (gelesen != groesse) {
        close(fd);
        free(puffer);
        return m && m->formatError
                   ? m->formatError(m, 46, " expected:%d, read:%d, %s", static_cast<int>(groesse),
                                    static_cast<int>(gelesen), pfad)
                   : 46;
    }
    uint64_t laenge = groesse;
    // An empty file stays empty: it has no last byte to look at.
    if (laenge > 0 && puffer[laenge - 1] != '\n' && puffer[laenge - 1] != '\r') {
        // A last line without an end gets CR LF: the two bytes "ab" become four, the NUL goes to
        // index 4, and all five allocated bytes are in use. A text that ends in CR or LF keeps its
        // length.
        puffer[laenge++] = '\r';
        puffer[laenge++] = '\n';
    }
    puffer[laenge] = '\0';
    // The descriptor is closed before the record is made, so a failure here only has the buffer to
    // give back.
    if (close(fd) != 0) {
        const int e = errno;
        free(puffer);
        return dateiFehler(m, 47, e, pfad);
    }
    // The name as given becomes the table key, while the path actually opened goes into the
    // record's pfad.
    const int32_t r = quelldateiAnlegen(v, host, hook, record, puffer, laenge, name, pfad,
                                        includer, art, modus);
    if (r != 0)
        free(puffer);
    return r;
}

int32_t einlesen(QuelldateienVerwaltung *v, void *host, QuelleLiteralHook hook, Quelldatei **record,
                 const char *name, Quelldatei *includer, int32_t modus)
{
    if (!v || !record || !name)
        return wyragInternerFehler(v ? v->meldungen : nullptr, "quelldateiEinlesen");
    *record = nullptr;
    // The limit makes the name fit the record's buffer uncut, so the table key is the whole name.
    // The message shows the limit of 259 and at most 200 bytes of the name.
    if (strlen(name) >= QUELLE_PFAD_MAX)
        return v->meldungen && v->meldungen->formatError
                   ? v->meldungen->formatError(v->meldungen, 121, " %d, %.200s...",
                                               QUELLE_PFAD_MAX - 1, name)
                   : 121;
    // The host's own path: environment variables are expanded as the host expects.
    char pfad[kkpfadSize];
    pfadex2(name, pfad, 0, 0);
    return dateiLesen(v, host, hook, record, name, pfad, v->art, includer, modus);
}

int32_t includeEinlesen(QuelldateienVerwaltung *v, void *host, QuelleLiteralHook hook,
                        Quelldatei **record, const char *name, Quelldatei *includer,
                        int32_t modus)
{
    if (!v || !record || !name)
        return wyragInternerFehler(v ? v->meldungen : nullptr, "includeEinlesen");
    *record = nullptr;
    // A name already in the table gives back its record without reading the file again; hook,
    // includer and mode are then ignored. Names are compared as text, so "a.inc" and "./a.inc"
    // become two records. The table also holds the main source, so its name finds that record.
    if (auto *q = static_cast<Quelldatei *>(
            v->quelldateien->get(v->quelldateien, const_cast<char *>(name)))) {
        *record = q;
        return 0;
    }
    if (strlen(name) >= QUELLE_PFAD_MAX)
        return v->meldungen && v->meldungen->formatError
                   ? v->meldungen->formatError(v->meldungen, 121, " %d, %.200s...",
                                               QUELLE_PFAD_MAX - 1, name)
                   : 121;
    // The host's path is read as written, without expansion, and only inside the include
    // area: with an area, the resolved path must lie below the resolved area; without one,
    // only a relative path that stays below the working folder.
    WyragMeldungen *m = v->meldungen;
    std::string pfad = name;
    if (!v->includeBereich[0]) {
        const int32_t geprueft = quelleIncludeNamePruefen(m, name);
        if (geprueft != 0)
            return geprueft;
    } else {
        char bereich[PATH_MAX];
        char echt[PATH_MAX];
        // realpath resolves links and ".." in both paths, so the comparison below is between real
        // locations. Both must exist, otherwise the call fails and its errno is reported. An
        // absolute name or one with ".." is accepted here if it ends up inside the area.
        if (!realpath(v->includeBereich, bereich))
            return dateiFehler(m, 45, errno, v->includeBereich);
        if (!realpath(name, echt))
            return dateiFehler(m, 45, errno, name);
        const size_t n = strlen(bereich);
        // A matching prefix is not enough; a separator must follow it. With the area "/src/inc", n
        // is 8: "/src/inc/a" has '/' at index 8 and passes, "/src/include/a" has 'l' there and
        // fails. The second alternative serves the root folder, whose resolved path already ends
        // in '/'.
        const bool innen = strncmp(echt, bereich, n) == 0
                           && (echt[n] == '/' || (n > 0 && bereich[n - 1] == '/'));
        if (!innen)
            return m && m->formatError
                       ? m->formatError(m, 45, " %s %.200s",
                                        wyragGrund(m, WYRAG_GRUND_INCLUDE_AUSSERHALB,
                                                   "include file outside the include folder:"),
                                        name)
                       : 45;
        // The resolved path is the one opened, so what is read is what was compared. It can be
        // much longer than the name, hence a second length test before it is copied into the
        // record's fixed buffer.
        pfad = echt;
        if (pfad.size() >= QUELLE_PFAD_MAX)
            return m && m->formatError ? m->formatError(m, 121, " %d, %.200s...",
                                                        QUELLE_PFAD_MAX - 1, pfad.c_str())
                                       : 121;
    }
    return dateiLesen(v, host, hook, record, name, pfad.c_str(), QUELLE_INCLUDE, includer, modus);
}

int32_t dumpIncludes(QuelldateienVerwaltung *v, FILE *file, const char *fileName)
{
    if (!v || !file)
        return wyragInternerFehler(v ? v->meldungen : nullptr, "dumpIncludes");
    // The runtime's buckets are walked directly, so the lines come in bucket order, not in the
    // order of inclusion.
    pANTLR3_HASH_TABLE t = v->quelldateien;
    for (ANTLR3_UINT32 b = 0; b < t->modulo; ++b) {
        for (pANTLR3_HASH_ENTRY e = t->buckets[b].entries; e; e = e->nextEntry) {
            auto *q = static_cast<Quelldatei *>(e->data);
            if (!q || q->art != QUELLE_INCLUDE)
                continue;
            if (fprintf(file, "inc:%s\n", q->pfad) < 0) {
                // Taken at once, before the message calls can change errno. The first failed write
                // ends the list; since the stream is buffered, some write errors show only when
                // the caller flushes or closes it.
                const int fehler = errno;
                WyragMeldungen *m = v->meldungen;
                if (m && m->formatError)
                    return m->formatError(m, 174, ", errno=%d: %s, %s", fehler, strerror(fehler),
                                          fileName ? fileName : "");
                return 174;
            }
        }
    }
    return 0;
}

int32_t istGeladen(QuelldateienVerwaltung *v, const char *name)
{
    if (!v || !name)
        return 0;
    // Says only that a record of exactly this name exists, whether main source or include,
    // compiled or not.
    return v->quelldateien->get(v->quelldateien, const_cast<char *>(name)) ? 1 : 0;
}

void verwaltungFreigeben(QuelldateienVerwaltung *v)
{
    if (!v)
        return;
    // Freeing the table frees every record in it, so all record pointers handed out become
    // invalid. The message tables and the status word are not freed; they belong to the caller.
    if (v->quelldateien)
        v->quelldateien->free(v->quelldateien);
    free(v);
}

int32_t verwaltungAnlegen(QuelldateienVerwaltung **manager, WyragMeldungen *meldungen,
                          WyragCompilerMeldungen *compilerMeldungen, int32_t *status, int32_t art)
{
    if (!manager || !status)
        return wyragInternerFehler(meldungen, "QuelldateienVerwaltungAnlegen");
    *manager = nullptr;
    *status = 0;
    // Zeroed memory also sets the defaults of the fields the host fills in later: an empty include
    // area, no symbol hooks and trees not kept.
    auto *v = static_cast<QuelldateienVerwaltung *>(calloc(1, sizeof(QuelldateienVerwaltung)));
    if (!v)
        return keinSpeicher(meldungen, __LINE__);
    v->quelldateien = antlr3HashTableNew(QUELLE_TABELLE_GROESSE);
    if (!v->quelldateien) {
        free(v);
        return keinSpeicher(meldungen, __LINE__);
    }
    // Together with the lookup in includeEinlesen this keeps one record per name.
    v->quelldateien->allowDups = ANTLR3_FALSE;
    // The runtime frees every key with the table, so the table keeps its own copy.
    v->quelldateien->doStrdup = ANTLR3_TRUE;
    v->quelldateiAusText = ausText;
    v->includeAusText = ::includeAusText;
    v->quelldateiEinlesen = einlesen;
    v->includeEinlesen = ::includeEinlesen;
    v->dumpIncludes = ::dumpIncludes;
    v->istGeladen = ::istGeladen;
    v->free = verwaltungFreigeben;
    v->art = art;
    v->meldungen = meldungen;
    v->compilerMeldungen = compilerMeldungen;
    // Only the pointer is kept, so the caller's status word must outlive the manager and its
    // records.
    v->status = status;
    v->baumpruefung = &wyraBaumpruefung;
    *manager = v;
    return 0;
}

} // namespace

char quelleArtBuchstabe(int32_t art)
{
    switch (art) {
    case QUELLE_PROGRAMM:
        return 'd';
    case QUELLE_SKRIPT:
        return 's';
    case QUELLE_INCLUDE:
        return 'i';
    default:
        return '?';
    }
}

int32_t wyraQuelldateienVerwaltungAnlegen(QuelldateienVerwaltung **manager,
                                          WyragMeldungen *meldungen,
                                          WyragCompilerMeldungen *compilerMeldungen,
                                          int32_t *status)
{
    return verwaltungAnlegen(manager, meldungen, compilerMeldungen, status, QUELLE_PROGRAMM);
}

int32_t wsiQuelldateienVerwaltungAnlegen(QuelldateienVerwaltung **manager,
                                         WyragMeldungen *meldungen,
                                         WyragCompilerMeldungen *compilerMeldungen,
                                         int32_t *status)
{
    return verwaltungAnlegen(manager, meldungen, compilerMeldungen, status, QUELLE_SKRIPT);
}

int32_t quelleIncludeNamePruefen(WyragMeldungen *m, const char *name)
{
    // Zero means no objection so far. The name is judged as text alone, without touching the file
    // system, so a file that does not exist can pass.
    int32_t grund = 0;
    const char *englisch = "";
    if (!name || !name[0]) {
        grund = WYRAG_GRUND_INCLUDE_LEER;
        englisch = "empty include name:";
    } else if (name[0] == '/' || name[0] == '\\') {
        grund = WYRAG_GRUND_INCLUDE_ABSOLUT;
        englisch = "include name is an absolute path:";
    } else {
        // The bytes are read as unsigned because, with a signed char, those from 0x80 up would be
        // negative and count as below 0x20, which would refuse every UTF-8 name with an umlaut.
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p) {
            if (*p < 0x20 || *p == 0x7f) {
                grund = WYRAG_GRUND_INCLUDE_STEUERZEICHEN;
                englisch = "control character in include name:";
                break;
            }
        }
        // ".." as a whole component, with either separator
        for (const char *p = name; !grund && *p;) {
            const char *ende = p + strcspn(p, "/\\");
            // Only a whole component counts: "a/../b" is refused at its second component, while
            // "a..b/c" passes because its first component has four characters.
            if (ende - p == 2 && p[0] == '.' && p[1] == '.') {
                grund = WYRAG_GRUND_INCLUDE_HINAUS;
                englisch = "include name leaves the include folder:";
            }
            // At the last component the pointer stays on the NUL, which ends the loop; stepping on
            // would read past the string.
            p = *ende ? ende + 1 : ende;
        }
    }
    if (!grund)
        return 0;
    // The number is the one dateiLesen gives for a file it cannot open; only the reason text tells
    // the cases apart.
    if (m && m->formatError)
        return m->formatError(m, 45, " %s %.200s", wyragGrund(m, grund, englisch),
                              name ? name : "");
    return 45;
}

int32_t wyragInternerFehler(WyragMeldungen *m, const char *where)
{
    // The log line is written even without a message table, as callers pass null when the manager
    // itself is missing.
    kkprtf(0, WYRAG_INTERNER_FEHLER, 0, "Wyra checker: internal error in %s", where);
    if (m && m->formatError)
        return m->formatError(m, WYRAG_INTERNER_FEHLER, " %s", where);
    return WYRAG_INTERNER_FEHLER;
}
