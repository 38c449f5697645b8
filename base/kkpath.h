// kkpath.h: path expansion by environment variables (pfadex2), splitting of paths,
// absolute paths, modification-time comparison, temporary files and file copying.
#pragma once

#include <cstdio>

// The platform's path separator.
extern const char pfad_trenn;

// Size of a path buffer: at most kkpfadSize - 1 characters and the NUL.
constexpr int kkpfadSize = 260;

// pfadex2 flags
enum : int {
    PFADEX_QUOTED = 1,  // quote the result when the input held double quotes
    PFADEX_BLANK = 2    // quote the result when it holds a blank
};

// Expands in into out (kkpfadSize bytes): a first component that names an
// environment variable ("~": HOME) is replaced by its value, and the PFADKONV prefix
// mapping applies. len: 0 whole text, -1 up to a blank outside quotes, -2 up to two
// blanks outside quotes, > 0 at most len characters. A longer result is cut to
// kkpfadSize - 1 characters. Returns the length of the result.
int pfadex2(const char *in, char *out, int len, int flags);

// Test hook: forget PFADKONV so that the next pfadex2 reads it again. Only while no
// other thread expands paths.
void pfadex2_reset();

int filetype(const char *name, char *ext, int size);
int fileBaseName(const char *name, char *out, int size);
int filesplit(const char *path, char *dir, int dirSize, char *name, int nameSize);
// patterns: null-terminated list; '?' one character, '+' one character and the run up
// to the next pattern character, '*' the run up to the next pattern character.
int stringstart(const char *text, char *out, int size, const char *const *patterns);
int fileroot(const char *path, char *out, int size);
int filedrive(const char *path, char *out, int size);
int filepath(const char *name, char *out, int size);
int pfad_vgl(const char *path1, FILE *file1, int fd1, const char *path2, FILE *file2, int fd2);

// Size of the caller's buffer for kktmpfile_ex's out.
constexpr int kktmpNameSize = 4096;

// A unique name in a temporary directory; the caller frees it with free().
char *kktmpfile(const char *dir, const char *prefix);
// With ext the file does not exist when the name is returned; without ext the empty
// file exists. out (kktmpNameSize bytes) or, when null, a new allocation to free().
char *kktmpfile_ex(const char *dir, const char *prefix, const char *ext, char *out);

// Copies a file (mode 0: the source's mode) and gives it the source's modification
// time. 0, or 255 (open source), 254 (open target), 253 (read), 252 (write) with a
// message in err (errSize bytes).
int kopiere_datei(const char *from, const char *to, int mode, char *err, int errSize);
