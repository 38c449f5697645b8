// kkpath.cpp: path expansion (pfadex2 with the PFADKONV mapping), path splitting,
// absolute paths, modification times, temporary files and file copying.
#include "base/kkpath.h"

#include "base/kkstring.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

// Expands path names with environment variables and a prefix mapping, takes paths apart, and works
// on the files behind them. In pfadex2 copyInput cleans the input, readMapping fetches the
// mapping, then a variable's value or the mapping replaces the beginning, and the result is cut to
// the caller's buffer. The mapping is the state shared between calls; it sits behind a mutex and
// stays cached until pfadex2_reset. fileroot and filedrive hand pattern lists to stringstart, and
// kktmpfile is kktmpfile_ex with fixed arguments.
const char pfad_trenn = '/';

namespace {

constexpr int maxInput = 1024;   // characters of an input that are looked at
constexpr int maxTaken = 260;    // characters of the input taken into a result

bool isSep(char c)
{
    return c == '/' || c == '\\';
}

// The PFADKONV mapping, read once. The environment's string is left as it is: the
// value is split in a copy of our own.
struct PathMapping {
    std::mutex mutex;
    // Stays true even when the variable is missing or has no separator, so the environment is not
    // asked again before pfadex2_reset.
    bool loaded = false;
    bool present = false;
    std::string from;
    std::string to;
};

PathMapping &pathMapping()
{
    static PathMapping m;
    return m;
}

// Copies the mapping under the lock; false when there is none.
bool readMapping(std::string *from, std::string *to)
{
    PathMapping &m = pathMapping();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.loaded) {
        m.loaded = true;
        m.present = false;
        const char *v = std::getenv("PFADKONV");
        if (v) {
            // The first blank or colon separates the two prefixes: "/a:/b" maps /a to /b. Without
            // one, present stays false and no mapping applies.
            const char *sep = std::strpbrk(v, " :");
            if (sep) {
                m.from.assign(v, static_cast<size_t>(sep - v));
                m.to.assign(sep + 1);
                m.present = true;
            }
        }
    }
    if (!m.present)
        return false;
    *from = m.from;
    *to = m.to;
    return true;
}

// A text that begins with a digit and two slashes (a drive number) loses them.
const char *skipDriveNumber(const char *s)
{
    // The tests run left to right and stop at a NUL, so short texts are not read past their end.
    // "3//srv/x" becomes "srv/x".
    if (s[0] >= '0' && s[0] <= '9' && ((s[1] == '/' && s[2] == '/') || (s[1] == '\\' && s[2] == '\\')))
        return s + 3;
    return s;
}

// Step 1 of pfadex2: the input as the path it names.
std::string copyInput(const char *in, int len, bool *quoted)
{
    std::string s;
    bool inQuotes = false;
    *quoted = false;
    const int limit = len > 0 && len < maxInput ? len : maxInput;
    for (int i = 0; i < limit && in[i]; ++i) {
        const char c = in[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            *quoted = true;
            continue;
        }
        // Outside quotes, length -1 ends the input at the first blank and -2 at two blanks in a
        // row, so "a b  c" yields "a" or "a b".
        if (c == ' ' && !inQuotes) {
            if (len == -1)
                break;
            if (len == -2 && in[i + 1] == ' ')
                break;
        }
        s.push_back(isSep(c) ? pfad_trenn : c);
    }
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

void pfadex2_reset()
{
    PathMapping &m = pathMapping();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.loaded = false;
}

// Returns the length written without the NUL, added quotes included, or 0 for a null argument.
// Variables are looked up afresh, unlike the cached mapping.
int pfadex2(const char *in, char *out, int len, int flags)
{
    if (!out)
        return 0;
    out[0] = '\0';
    if (!in)
        return 0;
    bool quoted = false;
    const std::string input = copyInput(in, len, &quoted);
    std::string from, to;
    const bool mapping = readMapping(&from, &to);

    size_t firstEnd = 0;
    // The name before the first separator or dot is tried as a variable, without any marker: with
    // DATA=/d, "DATA/x" becomes "/d/x". A leading separator leaves the name empty and skips the
    // lookup.
    while (firstEnd < input.size() && input[firstEnd] != pfad_trenn && input[firstEnd] != '.')
        ++firstEnd;
    const char *value = nullptr;
    if (firstEnd > 0) {
        const std::string first = input.substr(0, firstEnd);
        value = std::getenv(first == "~" ? "HOME" : first.c_str());
        if (value && !*value)
            value = nullptr;
    }

    std::string result;
    if (value) {
        const std::string v = skipDriveNumber(value);
        if (mapping && input.compare(0, v.size(), v) == 0) {
            result = to + input.substr(v.size());
        } else {
            const size_t room = maxTaken > static_cast<int>(firstEnd) ? maxTaken - firstEnd : 0;
            result = v + input.substr(firstEnd, room);
        }
    } else {
        const std::string plain = skipDriveNumber(input.c_str());
        const size_t n = from.size();
        // The prefix must end at a separator, a dot or the end of the path: with /a mapped to /b,
        // "/a/x" becomes "/b/x" while "/ab" stays.
        if (mapping && plain.compare(0, n, from) == 0
            && (plain.size() == n || isSep(plain[n]) || plain[n] == '.')) {
            result = to + plain.substr(n);
        } else {
            result = plain;
        }
        if (result.size() > static_cast<size_t>(maxTaken))
            result.resize(maxTaken);
    }
    for (char &c : result) {
        if (isSep(c))
            c = pfad_trenn;
    }
    // copyInput dropped the input's quotes, so they are put back here if the flags ask for it. A
    // quote already at the front of the result came from the variable or the mapping.
    const bool addQuotes = ((flags & PFADEX_QUOTED) && quoted)
                           || ((flags & PFADEX_BLANK) && result.find(' ') != std::string::npos
                               && result[0] != '"');
    // the caller's buffer holds kkpfadSize bytes: a longer expansion is cut
    const size_t room = kkpfadSize - 1 - (addQuotes ? 2 : 0);
    if (result.size() > room)
        result.resize(room);
    char *p = out;
    if (addQuotes)
        *p++ = '"';
    std::memcpy(p, result.data(), result.size());
    p += result.size();
    if (addQuotes)
        *p++ = '"';
    *p = '\0';
    return static_cast<int>(p - out);
}

// Returns the position of the last dot, or the length without one: "a.tar.gz" gives 5 and "gz". A
// null name gives 0 and an empty ext.
int filetype(const char *name, char *ext, int size)
{
    const char *dot = name ? std::strrchr(name, '.') : nullptr;
    if (ext && size > 0)
        cpy0(ext, size, dot ? dot + 1 : "", 0);
    if (!name)
        return 0;
    return static_cast<int>(dot ? dot - name : static_cast<long>(std::strlen(name)));
}

int fileBaseName(const char *name, char *out, int size)
{
    if (!out || size <= 0)
        return 0;
    cpy0(out, size, name ? name : "", 0);
    char *dot = std::strrchr(out, '.');
    // A leading dot belongs to the name: ".profile" stays whole, "a.tar.gz" becomes "a.tar".
    if (dot && dot != out)
        *dot = '\0';
    return static_cast<int>(std::strlen(out));
}

int filesplit(const char *path, char *dir, int dirSize, char *name, int nameSize)
{
    auto clear = [](char *buf, int size) {
        if (buf && size > 0)
            std::memset(buf, 0, static_cast<size_t>(size));
    };
    // an empty part gets zero bytes: cpybl would read a length of 0 as "up to the NUL"
    auto put = [&](char *buf, int size, const char *from, int n) {
        if (!buf || size <= 0)
            return;
        if (n <= 0)
            clear(buf, size);
        else
            cpybl(buf, size, from, n);
    };
    int n = 0;
    if (path) {
        while (n < maxTaken && path[n])
            ++n;
    }
    while (n > 0 && static_cast<unsigned char>(path[n - 1]) < '!')
        --n;
    int sep = n - 1;
    while (sep >= 0 && !isSep(path[sep]))
        --sep;
    if (sep < 0) {
        clear(dir, dirSize);
        put(name, nameSize, path, n);
        return 0;
    }
    // The separator goes to neither part. For "/x" dir comes out empty, and the result 1 tells it
    // from a plain "x", which gives 0.
    put(dir, dirSize, path, sep);
    put(name, nameSize, path + sep + 1, n - sep - 1);
    return 1;
}

// Returns how much of the text's beginning the first fitting pattern covers, 0 if none fits; a
// null entry ends the list. '?' takes one character, '+' one or more, '*' zero or more. There is
// no backtracking: a run ends at the first occurrence of the pattern's next character, or at the
// end of the text if the pattern ends there.
int stringstart(const char *text, char *out, int size, const char *const *patterns)
{
    if (out && size > 0)
        out[0] = '\0';
    if (!text || !patterns)
        return 0;
    for (const char *const *pp = patterns; *pp; ++pp) {
        const char *p = *pp;
        size_t t = 0;
        bool ok = true;
        for (; *p && ok; ++p) {
            if (*p == '?') {
                ok = text[t] != '\0';
                ++t;
            } else if (*p == '+' || *p == '*') {
                if (*p == '+') {
                    if (!text[t]) {
                        ok = false;
                        break;
                    }
                    ++t;
                }
                const char next = p[1];
                while (text[t] && text[t] != next)
                    ++t;
                if (next && !text[t])
                    ok = false;
            } else {
                ok = text[t] == *p;
                ++t;
            }
        }
        if (ok) {
            if (out && size > 0)
                cpy0(out, size, text, static_cast<int>(t));
            return static_cast<int>(t);
        }
    }
    return 0;
}

int fileroot(const char *path, char *out, int size)
{
    // Order matters: "//srv/x" has to meet "//+/" and give 6 before "/" can match and give 1.
    static const char *const patterns[] = {"?:\\", "?:/", "\\\\+\\", "//+/", "\\", "/", nullptr};
    return stringstart(path, out, size, patterns);
}

int filedrive(const char *path, char *out, int size)
{
    static const char *const patterns[] = {"?:\\", "?:/", nullptr};
    return stringstart(path, out, size, patterns);
}

int filepath(const char *name, char *out, int size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = '\0';
    if (!name)
        return 0;
    // Only a leading '/' makes a name absolute. Other names are appended to the working directory
    // as they are, without resolving ".." or checking that the file exists.
    if (name[0] == '/') {
        cpy0(out, size, name, 0);
        return static_cast<int>(std::strlen(out));
    }
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return 0;
    const std::string full = std::string(cwd) + "/" + name;
    cpy0(out, size, full.c_str(), 0);
    return static_cast<int>(std::strlen(out));
}

// Each side is named by its path, else its FILE, else a descriptor of 0 or more. Gives -1 if the
// first is older, 1 if newer, 0 for the same second, and -2 if either time cannot be read.
int pfad_vgl(const char *path1, FILE *file1, int fd1, const char *path2, FILE *file2, int fd2)
{
    auto mtime = [](const char *path, FILE *file, int fd, time_t *t) {
        struct stat st{};
        int rc;
        if (path)
            rc = stat(path, &st);
        else if (file)
            rc = fstat(fileno(file), &st);
        else if (fd >= 0)
            rc = fstat(fd, &st);
        else
            return false;
        if (rc != 0)
            return false;
        *t = st.st_mtime;
        return true;
    };
    time_t t1 = 0, t2 = 0;
    if (!mtime(path1, file1, fd1, &t1) || !mtime(path2, file2, fd2, &t2))
        return -2;
    return t1 < t2 ? -1 : (t1 > t2 ? 1 : 0);
}

char *kktmpfile(const char *dir, const char *prefix)
{
    return kktmpfile_ex(dir, prefix, "tmp", nullptr);
}

// With out set, the name goes there, and kktmpNameSize bytes are enough; otherwise it comes from
// malloc and the caller frees it. Null means failure.
char *kktmpfile_ex(const char *dir, const char *prefix, const char *ext, char *out)
{
    // Empty values count as missing, so the choice falls through dir, TMPDIR and PRT to /tmp.
    auto set = [](const char *v) { return v && *v; };
    const char *d = set(dir) ? dir : nullptr;
    if (!d)
        d = set(std::getenv("TMPDIR")) ? std::getenv("TMPDIR") : nullptr;
    if (!d)
        d = set(std::getenv("PRT")) ? std::getenv("PRT") : "/tmp";
    // mkstemp needs the six X at the end of its template, so the extension is kept apart.
    std::string name = std::string(d) + "/" + (prefix ? prefix : "KKT-") + "XXXXXX";
    std::string suffix;
    if (ext)
        suffix = ext[0] == '.' ? std::string(ext) : "." + std::string(ext);
    if (name.size() + suffix.size() >= static_cast<size_t>(kktmpNameSize))
        return nullptr;
    char templ[kktmpNameSize];
    std::memcpy(templ, name.c_str(), name.size() + 1);
    const int fd = mkstemp(templ);
    if (fd < 0)
        return nullptr;
    close(fd);
    std::string result = templ;
    if (ext) {
        unlink(templ);
        result += suffix;
    }
    char *target = out ? out : static_cast<char *>(std::malloc(result.size() + 1));
    if (!target)
        return nullptr;
    std::memcpy(target, result.c_str(), result.size() + 1);
    return target;
}

// Returns 0, or 255 when the source cannot be opened, 254 for the target, 253 for a read and 252
// for a write error; err then holds the reason and the path.
int kopiere_datei(const char *from, const char *to, int mode, char *err, int errSize)
{
    auto fail = [&](int code, const char *fmt, int e, const char *path) {
        if (err && errSize > 0)
            std::snprintf(err, static_cast<size_t>(errSize), fmt, std::strerror(e), path ? path : "");
        return code;
    };
    if (err && errSize > 0)
        err[0] = '\0';
    const int in = from ? open(from, O_RDONLY | O_CLOEXEC) : -1;
    if (in < 0)
        return fail(255, "Open qpfad:%s,qpfad:%s", from ? errno : EINVAL, from);
    struct stat st{};
    if (fstat(in, &st) != 0) {
        const int e = errno;
        close(in);
        return fail(255, "Open qpfad:%s,qpfad:%s", e, from);
    }
    // copying a file onto itself would truncate it before the first read
    struct stat tst{};
    if (to && stat(to, &tst) == 0 && tst.st_dev == st.st_dev && tst.st_ino == st.st_ino) {
        close(in);
        return fail(254, "Open zpfad:%s,zpfad:%s", EINVAL, to);
    }
    // Takes effect only when open creates the target, and the umask still removes bits; an
    // existing file keeps its permissions.
    const mode_t m = mode != 0 ? static_cast<mode_t>(mode) : (st.st_mode & 07777);
    const int out = to ? open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, m) : -1;
    if (out < 0) {
        const int e = to ? errno : EINVAL;
        close(in);
        return fail(254, "Open zpfad:%s,zpfad:%s", e, to);
    }
    static constexpr size_t block = 0x20000;
    std::string buf(block, '\0');
    int rc = 0;
    for (;;) {
        const ssize_t n = read(in, &buf[0], block);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            rc = fail(253, "read qpfad:%s,qpfad:%s", errno, from);
            break;
        }
        if (n == 0)
            break;
        ssize_t done = 0;
        // write may take fewer bytes than asked: if it accepts 4096 of 131072, the next round goes
        // on at offset 4096.
        while (done < n) {
            const ssize_t w = write(out, buf.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                rc = fail(252, "write zpfad:%s,zpfad:%s", w < 0 ? errno : ENOSPC, to);
                break;
            }
            done += w;
        }
        if (rc != 0)
            break;
    }
    // Set after the last write, which would change the time again. The target takes the source's
    // modification time, so pfad_vgl can find both equally old.
    const timespec times[2] = {st.st_mtim, st.st_mtim};
    futimens(out, times);
    close(out);
    close(in);
    return rc;
}
