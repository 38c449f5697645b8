// diffpruefung.cpp: the diff engine as the compare view runs it, in a process of its own: the
// comparison version and the current version read from two UTF-8 files, an engine with the
// default settings, diff_main(other, current, true). It prints, one "key=value" a line, for the
// first diff of the process and for each repetition asked for: the wall milliseconds of the
// diff_main call alone, the page faults the process took during it, the runs and the characters
// deleted and inserted; then whether the edit script rebuilds the current version from the
// comparison version (forward) and the comparison version from the current one (backward).
//
//   diffpruefung <other file> <current file> [--repeat <n>]
//
// diff_reference.py runs it once per measurement, interleaved with the reference module.
#include "editor/diff/diffmatchpatch.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QString readUtf8(const char *path)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "cannot read %s\n", path);
        exit(2);
    }
    const QString text = QString::fromUtf8(f.readAll());
    return text.isNull() ? QString(QLatin1String("")) : text;
}

long pageFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

// Walks the runs from `from`, checking that each run the script takes from it (EQUAL and
// `fromOp`) stands there, and builds what the script gives (EQUAL and `toOp`): true when that
// is `to`.
bool rebuilds(const QList<Diff> &diffs, const QString &from, Operation fromOp, const QString &to,
              Operation toOp)
{
    int pos = 0;
    QString built(QLatin1String(""));
    for (const Diff &d : diffs) {
        if (d.operation == Operation::EQUAL || d.operation == fromOp) {
            if (QStringView(from).mid(pos, d.text.size()) != d.text)
                return false;
            pos += d.text.size();
        }
        if (d.operation == Operation::EQUAL || d.operation == toOp)
            built += d.text;
    }
    return pos == from.size() && built == to;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--repeat") == 0)) {
        fprintf(stderr, "usage: %s <other file> <current file> [--repeat <n>]\n", argv[0]);
        return 2;
    }
    const int repeat = argc == 5 ? atoi(argv[4]) : 0;
    const QString other = readUtf8(argv[1]);
    const QString current = readUtf8(argv[2]);

    bool ok = true;
    for (int i = 0; i <= repeat; ++i) {
        const long faultsBefore = pageFaults();
        const auto start = std::chrono::steady_clock::now();
        // as FeditDiff::findDiffs: an engine of its own with the default settings, line mode
        diff_match_patch dmp;
        const DmpResult<QList<Diff>> result = dmp.diff_main(other, current, true);
        const auto end = std::chrono::steady_clock::now();
        const long faults = pageFaults() - faultsBefore;
        long deleted = 0;
        long inserted = 0;
        for (const Diff &d : result.value) {
            if (d.operation == Operation::DELETE)
                deleted += d.text.size();
            else if (d.operation == Operation::INSERT)
                inserted += d.text.size();
        }
        const bool forward = result.ok()
                             && rebuilds(result.value, other, Operation::DELETE, current, Operation::INSERT);
        const bool backward = result.ok()
                              && rebuilds(result.value, current, Operation::INSERT, other, Operation::DELETE);
        ok = ok && forward && backward;
        printf("%s_ms=%.4f\n", i == 0 ? "first" : "again",
               std::chrono::duration<double, std::milli>(end - start).count());
        printf("faults=%ld\nruns=%d\ndeleted=%ld\ninserted=%ld\nforward=%d\nbackward=%d\n", faults,
               int(result.value.size()), deleted, inserted, forward ? 1 : 0, backward ? 1 : 0);
    }
    return ok ? 0 : 1;
}
