// hosthooks.h: what the checker asks of its host, the source editor: the hook
// functions it is handed, and the interface `WyragHost` through which the editor provides them.
#pragma once

#include <cstddef>
#include <cstdint>

struct WyragMeldungen;
struct WyragCompilerMeldungen;
struct WyragTypenverwaltung;
struct WyragListen;
struct WyragDim64;
struct ANTLR3_BASE_TREE_struct;
struct ANTLR3_COMMON_TOKEN_struct;
struct ANTLR3_EXCEPTION_struct;

enum {
    WYRAG_ANZAHL_TEXTE = 256,        // message numbers 0 to 255
    WYRAG_INCLUDE_PFAD_MAX = 256,    // path buffer of requestIncludefile, NUL included
};

// Hook types as the checker's records hold them.

// Fills all 256 entries of `texts` with malloc'd UTF-8 strings: "(i)" and long text i
// of the checker table, at most WYRAG_TEXT_MAX bytes. Non-zero: failure, reason in
// `errorText` (512 bytes).
typedef int32_t (*WyragTexteHook)(void *host, char **texts, int32_t language, char *errorText);

// The sink's report operation: one finished line with its position and class letter
// ('E', 'W', 'I'). A non-zero result stops further reports of the check.
typedef int32_t (*WyragReportHook)(WyragCompilerMeldungen *sink, const char *text,
                                   const char *fileName, char kind, int32_t line,
                                   int32_t column, char classLetter);

// Called before a recognition error is formatted; the result is ignored.
typedef int32_t (*WyragContextHook)(WyragCompilerMeldungen *sink, const char *fileName,
                                    const char *source, int64_t offset,
                                    ANTLR3_COMMON_TOKEN_struct *token,
                                    ANTLR3_BASE_TREE_struct *node,
                                    ANTLR3_EXCEPTION_struct *exception);

// The hooks below work on checker data only and come with the records they serve:
// handle_dd_type and dimensionen_eintragen with the type manager,
// wyragSatzbezeichnerFreigeben with its record-identifier records, getSourceFile with
// the project lists.
typedef int32_t (*WyragSatzbezeichnerHook)(WyragTypenverwaltung *manager, void **record,
                                           const char *name, ANTLR3_BASE_TREE_struct *node,
                                           int32_t *length);
typedef int32_t (*WyragDimensionenHook)(void *data, WyragDim64 *dimensions, int32_t *kennung,
                                        int32_t *other, int64_t length,
                                        ANTLR3_BASE_TREE_struct *node);
typedef void (*WyragSatzbezeichnerFreigabe)(void *record);
typedef void *(*WyragQuelleHook)(WyragListen *lists, uint32_t index);

// Appends a string literal (server 8-bit character set) to the host's literal list;
// `index` gets the list length before the append. The last argument is not read.
typedef int32_t (*WyragStringLiteralHook)(void *host, int32_t *index, const char *literal,
                                          const char *unused);
// A file included by the check (UTF-8 name); the numbers are the lists' include data.
typedef void (*WyragIncludeFoundHook)(void *host, const char *name, int32_t sourceIndex,
                                      int32_t includeArt, int32_t includeZeile);
// A line comment (server 8-bit character set, `length` bytes) of source `sourceIndex`.
typedef void (*WyragCommentFoundHook)(void *host, int32_t sourceIndex, int32_t line,
                                      int32_t column, const char *text, int32_t length);

// The editor's side. Its syntax-check object implements this interface and hands
// itself as host data to the checker: as the sink's `hostData`, as the lists'
// `benutzer`, as the type manager's `host` and as the tree walker's host data.
// getPtx comes where the text table is made; all other calls on the checking thread.
class WyragHost {
public:
    virtual ~WyragHost() = default;

    // As WyragTexteHook.
    virtual int32_t getPtx(char **texts, int32_t language, char *errorText) = 0;
    // Records one message line of the running check; 0 lets the check go on.
    virtual int32_t report(WyragCompilerMeldungen *sink, const char *text,
                           const char *fileName, char kind, int32_t line, int32_t column,
                           char classLetter) = 0;
    virtual int32_t context(WyragCompilerMeldungen *sink, const char *fileName,
                            const char *source, int64_t offset,
                            ANTLR3_COMMON_TOKEN_struct *token, ANTLR3_BASE_TREE_struct *node,
                            ANTLR3_EXCEPTION_struct *exception) = 0;
    // `literal` is never null here; `index` is preset to 0.
    virtual int32_t stringLiteralAnlegen(int32_t *index, const char *literal) = 0;
    virtual void includeFound(const char *name, int32_t sourceIndex, int32_t includeArt,
                              int32_t includeZeile) = 0;
    virtual void commentFound(int32_t sourceIndex, int32_t line, int32_t column,
                              const char *text, int32_t length) = 0;
    // `name` is neither empty nor ends in '/'; `path` holds `pathSize` bytes and comes
    // in empty. 0: `path` names the local copy; 2: no copy yet (requested); 3: the
    // include cannot be checked; other values: file error.
    virtual int32_t requestIncludefile(char *path, size_t pathSize, const char *name) = 0;
};

// The hook functions handed to the checker. Each finds the WyragHost through its
// host argument (report and context hook: the sink's `hostData`).
int32_t getPtxFromAdapter(void *host, char **texts, int32_t language, char *errorText);
int32_t reportFromAdapter(WyragCompilerMeldungen *sink, const char *text, const char *fileName,
                          char kind, int32_t line, int32_t column, char classLetter);
int32_t contextFromAdapter(WyragCompilerMeldungen *sink, const char *fileName,
                           const char *source, int64_t offset, ANTLR3_COMMON_TOKEN_struct *token,
                           ANTLR3_BASE_TREE_struct *node, ANTLR3_EXCEPTION_struct *exception);
int32_t string_literal_anlegen(void *host, int32_t *index, const char *literal,
                               const char *unused);
void includeFound(void *host, const char *name, int32_t sourceIndex, int32_t includeArt,
                  int32_t includeZeile);
void commentFound(void *host, int32_t sourceIndex, int32_t line, int32_t column,
                  const char *text, int32_t length);
// `path` must hold WYRAG_INCLUDE_PFAD_MAX bytes. Without host data: 1; an empty name
// or one ending in '/': 2 with an empty path.
int32_t requestIncludefile(char *path, const char *name, void *host);
