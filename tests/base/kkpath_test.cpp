// kkpath_test.cpp: path expansion with variables, "~", quotes and PFADKONV; path
// splitting; modification times; temporary files and file copying.
#include "base/kkpath.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace {

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
public:
    // Variables that existed before the test get their old value back, and those that did not are
    // removed instead of being left as empty strings. As in set(), the reset comes after the
    // environment changes, so pfadex2 starts the next test from the restored values.
    ~EnvGuard()
    {
        for (const auto &kv : saved) {
            if (kv.second.first)
                setenv(kv.first.c_str(), kv.second.second.c_str(), 1);
            else
                unsetenv(kv.first.c_str());
        }
        pfadex2_reset();
    }
    void set(const char *name, const char *value)
    {
        // The old value has to be saved before setenv or unsetenv runs, otherwise the destructor
        // would put the test's own value back.
        remember(name);
        // A null value removes the variable, while "" keeps it set but empty. The expansion tests
        // need both states.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
        pfadex2_reset();
    }

private:
    void remember(const char *name)
    {
        // The first call for a name wins. PfadkonvMapsAPrefix sets PFADKONV three times, and the
        // destructor must return to the value from before the first of them.
        if (saved.count(name))
            return;
        const char *v = std::getenv(name);
        // The flag tells an unset variable from an empty one, as both are stored with "". The text
        // is copied because a later setenv may invalidate the pointer from getenv.
        saved[name] = {v != nullptr, v ? v : ""};
    }
    std::map<std::string, std::pair<bool, std::string>> saved;
};

// Runs pfadex2 and returns its text, checking on every call that the result is the text length,
// that the text fits and that nothing lands behind the buffer. The checks are EXPECT_ because the
// ASSERT_ macros need a function returning void.
std::string expand(const char *in, int len = 0, int flags = 0)
{
    // pfadex2 is given no output size, so it has to stop at kkpfadSize by itself. The eight extra
    // '#' bytes reveal a write past that limit.
    char out[kkpfadSize + 8];
    std::memset(out, '#', sizeof out);
    const int n = pfadex2(in, out, len, flags);
    EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
    EXPECT_LT(n, kkpfadSize);
    for (size_t i = kkpfadSize; i < sizeof out; ++i)
        EXPECT_EQ(out[i], '#') << "written past the path buffer";
    return out;
}

// An existing file is replaced. The stream closes on return, so the data is written before a
// caller sets the file's times; a later flush would change the modification time again.
void writeFile(const std::string &path, const std::string &data)
{
    std::ofstream f(path, std::ios::binary);
    f << data;
}

// Stream buffer iterators keep blanks and line ends, which operator>> would skip. A file that
// cannot be opened gives an empty string.
std::string readFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

} // namespace

// The name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. A len of 0 takes the input up to its NUL, a positive one that many bytes, -1 stops
// at a blank and -2 at two blanks; blanks inside quotes do not stop either of the last two.
struct ExpandCase {
    const char *name;
    const char *in;
    int len;
    int flags;
    const char *expected;
};

class PathExpand : public ::testing::TestWithParam<ExpandCase> {
protected:
    void SetUp() override
    {
        env.set("KW", "/srv/kw");
        env.set("HOME", "/home/tester");
        env.set("PFADKONV", nullptr);
        // "a" and "x" are names that rows such as "a\b" and "x y" begin with. If the calling
        // environment defined them, those inputs would be expanded as variables.
        env.set("a", nullptr);
        env.set("x", nullptr);
        env.set("R4NOSUCHVAR", nullptr);
        env.set("R4EMPTYVAR", "");
        env.set("R4DRIVE", "1//srv/share");
        env.set("R4BACK", "C:\\data\\dir");
    }
    // A new fixture is built for each row, so the environment is restored after every row and not
    // just at the end of the suite.
    EnvGuard env;
};

TEST_P(PathExpand, Row)
{
    const ExpandCase &c = GetParam();
    EXPECT_EQ(expand(c.in, c.len, c.flags), c.expected);
}

// Unset and empty variables both leave the name in the path. A digit before two separators is
// dropped together with them: "1//srv/share" followed by "/x" becomes "srv/share/x". PFADEX_QUOTED
// keeps quotes found in the input, while PFADEX_BLANK adds them when the result contains a blank,
// so "/p/q" stays bare even with both flags.
const ExpandCase expandCases[] = {
    {"variable", "KW/timezones", 0, 0, "/srv/kw/timezones"},
    {"variableBackslashes", "KW\\sub\\f", 0, 0, "/srv/kw/sub/f"},
    {"variableBeforeDot", "KW.cfg", 0, 0, "/srv/kw.cfg"},
    {"variableAlone", "KW", 0, 0, "/srv/kw"},
    {"unsetVariable", "R4NOSUCHVAR/timezones", 0, 0, "R4NOSUCHVAR/timezones"},
    {"emptyVariable", "R4EMPTYVAR/x", 0, 0, "R4EMPTYVAR/x"},
    {"homeUpToBlank", "~/a b", -1, 0, "/home/tester/a"},
    {"homeWithBlank", "~/a b", 0, 0, "/home/tester/a b"},
    {"backslashes", "a\\b", 0, 0, "a/b"},
    {"quotedKept", "\"x y\"", -1, PFADEX_QUOTED, "\"x y\""},
    {"quotesDropped", "\"x y\" z", -1, 0, "x y"},
    {"twoBlanksEnd", "x y  z", -2, 0, "x y"},
    {"twoBlanksInQuotes", "\"x  y\"  z", -2, 0, "x  y"},
    {"countedLength", "abc def", 3, 0, "abc"},
    {"trailingBlanksCut", "/p/q   ", 0, 0, "/p/q"},
    {"blankQuoted", "x y", 0, PFADEX_BLANK, "\"x y\""},
    {"noBlankNotQuoted", "/p/q", 0, PFADEX_BLANK | PFADEX_QUOTED, "/p/q"},
    {"driveNumberValue", "R4DRIVE/x", 0, 0, "srv/share/x"},
    {"driveNumberInput", "2\\\\host\\x", 0, 0, "host/x"},
    {"valueBackslashes", "R4BACK/f", 0, 0, "C:/data/dir/f"},
    {"absolute", "/usr/lib", 0, 0, "/usr/lib"},
    {"empty", "", 0, 0, ""},
};
INSTANTIATE_TEST_SUITE_P(Paths, PathExpand, ::testing::ValuesIn(expandCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Paths, PfadkonvMapsAPrefix)
{
    EnvGuard env;
    // The value holds the from-prefix and the to-prefix, split by a blank here and by a colon
    // further down.
    env.set("PFADKONV", "/old /new");
    EXPECT_EQ(expand("/old/x"), "/new/x");
    // A prefix matches only where a name part ends: at a separator, at a dot or at the end of the
    // input. "/older" merely shares its first letters with "/old" and stays, while "/old.d/x"
    // becomes "/new.d/x".
    EXPECT_EQ(expand("/older/x"), "/older/x");
    EXPECT_EQ(expand("/old"), "/new");
    EXPECT_EQ(expand("/old.d/x"), "/new.d/x");
    EXPECT_EQ(expand("\\old\\x"), "/new/x");
    // the environment keeps its value: the split happens in a copy
    EXPECT_STREQ(std::getenv("PFADKONV"), "/old /new");
    env.set("PFADKONV", "/a:/b");
    EXPECT_EQ(expand("/a/c"), "/b/c");
    // Without a blank or colon there is no to-prefix, so the path comes back unchanged.
    env.set("PFADKONV", "/nosplit");
    EXPECT_EQ(expand("/nosplit/c"), "/nosplit/c");
}

TEST(Paths, PfadkonvAndAVariableWhoseValueStartsTheInput)
{
    EnvGuard env;
    env.set("PFADKONV", "/old /new");
    // The value equals the variable's own name, so it is a prefix of "R4SELF/x". The result is
    // "/new" plus "/x", although "/old" occurs nowhere in that input.
    env.set("R4SELF", "R4SELF");
    env.set("KW", "/srv/kw");
    // the variable's whole value is a prefix of the input: the to-prefix replaces it
    EXPECT_EQ(expand("R4SELF/x"), "/new/x");
    // otherwise the value comes first, and the mapping is not applied on top of it
    env.set("KW", "/old/kw");
    EXPECT_EQ(expand("KW/x"), "/old/kw/x");
}

TEST(Paths, OverlongExpansionIsCutAtTheBuffer)
{
    EnvGuard env;
    // The inputs here must be longer than the buffer, or nothing would be cut. This value alone
    // has 5000 bytes, so the cut falls inside it and "/timezones" is lost entirely.
    const std::string longValue(5000, 'v');
    env.set("R4LONG", longValue.c_str());
    const std::string a = expand("R4LONG/timezones");
    EXPECT_EQ(a.size(), static_cast<size_t>(kkpfadSize - 1));
    EXPECT_EQ(a, longValue.substr(0, kkpfadSize - 1));
    const std::string longInput = "/" + std::string(3000, 'p');
    EXPECT_EQ(expand(longInput.c_str()).size(), static_cast<size_t>(kkpfadSize - 1));
    // Two quotes, 400 blanks and the x make 403 bytes, so this case cuts only while kkpfadSize - 1
    // is below 403.
    const std::string blanks = "\"" + std::string(400, ' ') + "x\"";
    const std::string q = expand(blanks.c_str(), 0, PFADEX_QUOTED);
    EXPECT_EQ(q.size(), static_cast<size_t>(kkpfadSize - 1));
    EXPECT_EQ(q.front(), '"');
    // The closing quote survives the cut: it takes the last place before the NUL, and text is
    // given up for it.
    EXPECT_EQ(q.back(), '"');
    // the rest after the variable is taken up to 260 characters less the name
    env.set("R4S", "/s");
    // The name "R4S" has 3 characters, which leaves 260 - 3 = 257 for the rest: the slash and 256
    // of the 300 letters.
    const std::string rest = "R4S/" + std::string(300, 'r');
    EXPECT_EQ(expand(rest.c_str()), "/s/" + std::string(256, 'r'));
}

// The result is 1 if the path contains a separator and 0 if not. It is what tells "/file" from
// "file", as both give an empty directory.
struct SplitCase {
    const char *name;
    const char *path;
    const char *dir;
    const char *file;
    int result;
};

class FileSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FileSplit, Row)
{
    const SplitCase &c = GetParam();
    // Filling both buffers with 'x' makes a missing terminator visible. Their size also matters to
    // the row nameCutToBuffer, where 26 letters are cut to 15 plus the NUL.
    char dir[16];
    char name[16];
    std::memset(dir, 'x', sizeof dir);
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(filesplit(c.path, dir, sizeof dir, name, sizeof name), c.result);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(name, c.file);
}

// The separator between the two parts belongs to neither, backslashes are split on but not
// converted, and a trailing blank is dropped from the name.
const SplitCase splitCases[] = {
    {"trailingBlank", "dir/sub/file ", "dir/sub", "file", 1},
    {"backslash", "c:\\x\\y.txt", "c:\\x", "y.txt", 1},
    {"noSeparator", "file", "", "file", 0},
    {"emptyName", "dir/", "dir", "", 1},
    {"emptyDir", "/file", "", "file", 1},
    {"empty", "", "", "", 0},
    {"nameCutToBuffer", "d/abcdefghijklmnopqrstuvwxyz", "d", "abcdefghijklmno", 1},
};
INSTANTIATE_TEST_SUITE_P(Paths, FileSplit, ::testing::ValuesIn(splitCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Paths, FileSplitNullBuffersAndZeroFill)
{
    char name[8];
    // A caller that wants just one part passes null and size 0 for the other. The result still
    // reports the separator.
    EXPECT_EQ(filesplit("a/b", nullptr, 0, name, sizeof name), 1);
    EXPECT_STREQ(name, "b");
    char dir[6];
    std::memset(dir, 'x', sizeof dir);
    EXPECT_EQ(filesplit("plain", dir, sizeof dir, nullptr, 0), 0);
    // With no directory part the whole buffer is zeroed, not just its first byte.
    for (char c : dir)
        EXPECT_EQ(c, '\0');
}

TEST(Paths, FileTypeAndBaseName)
{
    char ext[8];
    // The result is the index of the last dot, here 3, or the text length if there is none. It
    // does not depend on the buffer: the long extension below is cut to 7 characters and still
    // gives 1.
    EXPECT_EQ(filetype("a.b.c", ext, sizeof ext), 3);
    EXPECT_STREQ(ext, "c");
    EXPECT_EQ(filetype("noext", ext, sizeof ext), 5);
    EXPECT_STREQ(ext, "");
    EXPECT_EQ(filetype("dir.d/file", ext, sizeof ext), 3);  // separators do not stop it
    EXPECT_STREQ(ext, "d/file");
    EXPECT_EQ(filetype("x.verylongextension", ext, sizeof ext), 1);
    EXPECT_STREQ(ext, "verylon");
    char base[16];
    // A dot in first place does not start an extension, so the whole name is kept.
    EXPECT_EQ(fileBaseName(".profile", base, sizeof base), 8);
    EXPECT_STREQ(base, ".profile");
    EXPECT_EQ(fileBaseName("a.b.c", base, sizeof base), 3);
    EXPECT_STREQ(base, "a.b");
    // Unlike filetype, the result is the number of characters stored: 5 in a buffer of 6, although
    // the dot is at index 8.
    EXPECT_EQ(fileBaseName("abcdefgh.ij", base, 6), 5);
    EXPECT_STREQ(base, "abcde");
}

// The drive flag selects filedrive instead of fileroot. Both return the length of the text they
// store, so the row needs no separate result.
struct RootCase {
    const char *name;
    bool drive;
    const char *path;
    const char *expected;
};

class FileRoot : public ::testing::TestWithParam<RootCase> {};

TEST_P(FileRoot, Row)
{
    const RootCase &c = GetParam();
    char out[32];
    std::memset(out, 'x', sizeof out);
    const int n = c.drive ? filedrive(c.path, out, sizeof out) : fileroot(c.path, out, sizeof out);
    EXPECT_STREQ(out, c.expected);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
}

// Separators are copied in the style of the input. "//srv" has no separator after the server name,
// so it does not count as a share and only the leading slash is left. For a share filedrive gives
// nothing, where fileroot gives "//srv/".
const RootCase rootCases[] = {
    {"share", false, "//srv/share/x", "//srv/"},
    {"windowsShare", false, "\\\\srv\\share", "\\\\srv\\"},
    {"driveBackslash", false, "C:\\x", "C:\\"},
    {"leadingSlash", false, "/usr/x", "/"},
    {"relative", false, "x/y", ""},
    {"shareWithoutEnd", false, "//srv", "/"},
    {"driveSlash", true, "C:/x", "C:/"},
    {"driveOfShare", true, "//srv/x", ""},
};
INSTANTIATE_TEST_SUITE_P(Paths, FileRoot, ::testing::ValuesIn(rootCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Paths, StringStartPatterns)
{
    // '?' stands for one character and '*' for a run up to the character that follows it in the
    // pattern. The null pointer ends the list.
    const char *const patterns[] = {"ab*;", "?x", nullptr};
    char out[8];
    EXPECT_EQ(stringstart("abcdef;g", out, sizeof out, patterns), 7);
    EXPECT_STREQ(out, "abcdef;");
    EXPECT_EQ(stringstart("zx1", out, sizeof out, patterns), 2);
    EXPECT_STREQ(out, "zx");
    // The result is the full match length, 11 letters and the semicolon, even though the buffer
    // holds just 7 of them.
    EXPECT_EQ(stringstart("abcdefghijk;", out, sizeof out, patterns), 12);
    EXPECT_STREQ(out, "abcdefg");  // cut to the buffer
    EXPECT_EQ(stringstart("q", out, sizeof out, patterns), 0);
    EXPECT_STREQ(out, "");
    // A '*' at the end of a pattern takes the rest of the text.
    const char *const star[] = {"a*", nullptr};
    EXPECT_EQ(stringstart("abc", out, sizeof out, star), 3);
}

TEST(Paths, AbsolutePath)
{
    char out[4096];
    EXPECT_EQ(filepath("/abs/x", out, sizeof out), 6);
    EXPECT_STREQ(out, "/abs/x");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string expected = std::string(cwd) + "/rel/y";
    EXPECT_EQ(filepath("rel/y", out, sizeof out), static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(out), expected);
    char small[4];
    // Here the result is the length after the cut, 3 and not 7, in contrast to stringstart.
    EXPECT_EQ(filepath("/abcdef", small, sizeof small), 3);
    EXPECT_STREQ(small, "/ab");
}

TEST(Paths, ModificationTimes)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string older = tmp.path().toStdString() + "/older";
    const std::string newer = tmp.path().toStdString() + "/newer";
    writeFile(older, "1");
    writeFile(newer, "2");
    // The first entry is the access time, the second the modification time. Both are set by hand
    // because two files written right after each other can carry the same time.
    timespec t[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, older.c_str(), t, 0), 0);
    t[0].tv_sec = t[1].tv_sec = 2000000;
    ASSERT_EQ(utimensat(AT_FDCWD, newer.c_str(), t, 0), 0);
    // Each side is given as a path, a FILE pointer or a descriptor, with null, null and -1 for the
    // forms not used. The result is -1 if the first side is older, 1 if it is newer and 0 if the
    // times are equal.
    EXPECT_EQ(pfad_vgl(older.c_str(), nullptr, -1, newer.c_str(), nullptr, -1), -1);
    EXPECT_EQ(pfad_vgl(newer.c_str(), nullptr, -1, older.c_str(), nullptr, -1), 1);
    EXPECT_EQ(pfad_vgl(older.c_str(), nullptr, -1, older.c_str(), nullptr, -1), 0);
    FILE *f = std::fopen(newer.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    const int fd = open(older.c_str(), O_RDONLY);
    // The two sides may use different forms: a stream on the newer file against a descriptor on
    // the older one.
    EXPECT_EQ(pfad_vgl(nullptr, f, -1, nullptr, nullptr, fd), 1);
    close(fd);
    std::fclose(f);
    // -2 means that a side has no time, because its file is missing or no form was given. It must
    // not be confused with -1 for older.
    EXPECT_EQ(pfad_vgl((older + "-missing").c_str(), nullptr, -1, newer.c_str(), nullptr, -1), -2);
    EXPECT_EQ(pfad_vgl(nullptr, nullptr, -1, newer.c_str(), nullptr, -1), -2);
}

TEST(Paths, TemporaryNames)
{
    EnvGuard env;
    // With both variables unset and no directory argument the name falls back to /tmp.
    env.set("TMPDIR", nullptr);
    env.set("PRT", nullptr);
    char *name = kktmpfile_ex(nullptr, nullptr, "tmp", nullptr);
    ASSERT_NE(name, nullptr);
    const std::string n = name;
    // With a null buffer the name is allocated and the caller frees it, so the text is copied into
    // a string first.
    std::free(name);
    EXPECT_EQ(n.rfind("/tmp/KKT-", 0), 0u) << n;
    EXPECT_EQ(n.size(), std::string("/tmp/KKT-XXXXXX.tmp").size());
    EXPECT_EQ(n.substr(n.size() - 4), ".tmp");
    EXPECT_NE(access(n.c_str(), F_OK), 0) << "the named file does not exist yet";

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    env.set("PRT", dir.c_str());
    char out[kktmpNameSize];
    // With a caller's buffer of kktmpNameSize bytes that same pointer is returned, and there is
    // nothing to free.
    ASSERT_EQ(kktmpfile_ex(nullptr, "pre", ".dat", out), out);
    EXPECT_EQ(std::string(out).rfind(dir + "/pre", 0), 0u) << out;
    EXPECT_EQ(std::string(out).substr(std::strlen(out) - 4), ".dat");

    env.set("TMPDIR", "");  // empty counts as unset
    char *plain = kktmpfile_ex(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(plain).rfind(dir + "/KKT-", 0), 0u) << plain;
    struct stat st{};
    EXPECT_EQ(stat(plain, &st), 0) << "without an extension the empty file exists";
    EXPECT_EQ(st.st_size, 0);
    // This form creates the file as well as the name, so the file has to be removed and the name
    // freed.
    unlink(plain);
    std::free(plain);

    char *viaShort = kktmpfile(dir.c_str(), "S-");
    ASSERT_NE(viaShort, nullptr);
    EXPECT_EQ(std::string(viaShort).rfind(dir + "/S-", 0), 0u);
    std::free(viaShort);
    EXPECT_EQ(kktmpfile_ex((dir + "/missing").c_str(), nullptr, nullptr, nullptr), nullptr);
    // A directory name as long as the whole buffer leaves no room for the rest. The call fails
    // with null instead of returning a shortened path.
    const std::string huge(kktmpNameSize, 'd');
    EXPECT_EQ(kktmpfile_ex(huge.c_str(), nullptr, "tmp", out), nullptr);
}

TEST(Paths, CopyFile)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    const std::string src = dir + "/src";
    const std::string dst = dir + "/dst";
    std::string data(300000, '\0');
    // i * 7 alone repeats every 256 bytes. Adding i / 251 shifts the pattern as it goes on, so a
    // block that was lost, repeated or swapped in copying would show in the comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    writeFile(src, data);
    // chmod is not subject to the umask, so the source has exactly 0640. The times are set after
    // the write, which would otherwise replace them.
    chmod(src.c_str(), 0640);
    timespec t[2] = {{1500000000, 0}, {1500000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), t, 0), 0);
    char err[200];
    // umask can be read only by setting it, so the second call puts the old value back at once.
    const mode_t mask = umask(0);  // a new file's mode passes the process's umask
    umask(mask);
    // Mode 0 gives the new file the permissions of the source. The modification time is carried
    // over too.
    EXPECT_EQ(kopiere_datei(src.c_str(), dst.c_str(), 0, err, sizeof err), 0);
    EXPECT_EQ(readFile(dst), data);
    struct stat st{};
    ASSERT_EQ(stat(dst.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u & ~mask);
    EXPECT_EQ(st.st_mtime, 1500000000);
    // an existing longer target is truncated; an explicit mode applies to a new file
    writeFile(dst, data + data);
    // A second target is needed because dst already exists by now, and the explicit mode is to be
    // seen on a newly created file.
    const std::string dst2 = dir + "/dst2";
    EXPECT_EQ(kopiere_datei(src.c_str(), dst.c_str(), 0, err, sizeof err), 0);
    EXPECT_EQ(readFile(dst), data);
    EXPECT_EQ(kopiere_datei(src.c_str(), dst2.c_str(), 0600, err, sizeof err), 0);
    ASSERT_EQ(stat(dst2.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u & ~mask);
}

TEST(Paths, CopyFileErrors)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    const std::string src = dir + "/src";
    writeFile(src, "content");
    // The complete messages are compared below, so the text including the path of the temporary
    // directory has to fit into 200 bytes.
    char err[200];
    const std::string missing = dir + "/missing";
    // The result names the step that failed: 255 for opening the source, 254 for the target and
    // 253 for reading. The message gives the step, the system's error text and the path.
    EXPECT_EQ(kopiere_datei(missing.c_str(), (dir + "/x").c_str(), 0, err, sizeof err), 255);
    EXPECT_EQ(std::string(err), "Open qpfad:" + std::string(std::strerror(ENOENT)) + ",qpfad:" + missing);
    const std::string badTarget = dir + "/nodir/x";
    EXPECT_EQ(kopiere_datei(src.c_str(), badTarget.c_str(), 0, err, sizeof err), 254);
    EXPECT_EQ(std::string(err), "Open zpfad:" + std::string(std::strerror(ENOENT)) + ",zpfad:" + badTarget);
    // a directory opens but cannot be read
    EXPECT_EQ(kopiere_datei(dir.c_str(), (dir + "/y").c_str(), 0644, err, sizeof err), 253);
    EXPECT_EQ(std::string(err), "read qpfad:" + std::string(std::strerror(EISDIR)) + ",qpfad:" + dir);
    // copying a file onto itself used to truncate it first
    EXPECT_EQ(kopiere_datei(src.c_str(), src.c_str(), 0, err, sizeof err), 254);
    EXPECT_EQ(readFile(src), "content");
    char small[8];
    // A short buffer cuts the message to 7 characters and a NUL but does not change the result.
    EXPECT_EQ(kopiere_datei(missing.c_str(), src.c_str(), 0, small, sizeof small), 255);
    EXPECT_EQ(std::strlen(small), 7u);
}
