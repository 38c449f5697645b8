// diffmatchpatch.h: the text-difference engine: character and line diffs, clean-ups,
// fuzzy matching and context patches on QString (lengths count UTF-16 code units).
#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVector>

#include <functional>

// The kind of one run of a difference; the values are part of the interface.
enum class Operation : int { DELETE = 0, INSERT = 1, EQUAL = 2 };

// Outcome of a member that can fail: the value, or the failure's message.
template <class T>
struct DmpResult {
    T value{};
    QString error;      // empty on success, else the message of the failure
    bool ok() const { return error.isEmpty(); }

    static DmpResult success(T v) { DmpResult r; r.value = std::move(v); return r; }
    static DmpResult failure(const QString &message) { DmpResult r; r.error = message; return r; }
};

// Outcome of an in-place clean-up.
struct DmpStatus {
    QString error;      // empty on success
    bool ok() const { return error.isEmpty(); }
};

// One run of a difference. A default-constructed run has a null text.
class Diff {
public:
    Operation operation = Operation::DELETE;
    QString text;

    Diff() = default;
    Diff(Operation op, const QString &text);

    static DmpResult<QString> strOperation(Operation op);
    DmpResult<QString> toString() const;

    bool operator==(const Diff &d) const { return operation == d.operation && text == d.text; }
    bool operator!=(const Diff &d) const { return !(*this == d); }
};

// One hunk of a patch, its context equalities included.
class Patch {
public:
    QList<Diff> diffs;
    int start1 = 0;     // where the hunk begins in text1
    int start2 = 0;     // where it begins in text2
    int length1 = 0;    // characters it covers in text1
    int length2 = 0;    // characters it covers in text2

    bool isNull() const;
    QString toString() const;
};

// Processor-time clock in microseconds; replaceable so that tests can force the deadline.
using DmpClock = std::function<quint64()>;

// The engine keeps nothing between calls but its settings; one thread at a time may use an
// object. Members that can fail return DmpResult/DmpStatus carrying the failure's message.
class diff_match_patch {
public:
    // Settings: plain fields, changeable between calls.
    float diffTimeout = 1.0f;           // seconds of processor time per diff_main; <= 0: no limit
    qint16 diffEditCost = 4;            // cost of one edit in characters (efficiency clean-up)
    float matchThreshold = 0.5f;        // worst score match_bitap still accepts
    qint32 matchDistance = 1000;        // distance from loc that adds 1.0 to a score
    float patchDeleteThreshold = 0.5f;  // worst differing ratio for applying a long hunk
    qint16 patchMargin = 4;             // context around a hunk, and the padding length
    qint16 matchMaxBits = 32;           // longest match_bitap pattern (0: the engine's widest)

    // Clock read for the deadline; the process's processor time unless a test replaces it.
    DmpClock cpuClock;

    // Deadline value that is never reached.
    static constexpr quint64 noDeadline = ~quint64(0);
    // Widest pattern that the bit vectors of match_bitap can hold.
    static constexpr int bitapWidth = 64;

    // Boundary patterns of the semantic score: immutable, so engines on other threads may share them.
    static const QRegularExpression BLANKLINEEND;
    static const QRegularExpression BLANKLINESTART;

    diff_match_patch();

    static quint64 processorClock();

    // --- differences ---
    DmpResult<QList<Diff>> diff_main(const QString &text1, const QString &text2);
    DmpResult<QList<Diff>> diff_main(const QString &text1, const QString &text2, bool checklines);
    DmpResult<QList<Diff>> diff_main(const QString &text1, const QString &text2, bool checklines,
                                     quint64 deadline);

    // Steps of diff_main; they never fail (a null text counts as empty).
    QList<Diff> diff_compute(QString text1, QString text2, bool checklines, quint64 deadline);
    QList<Diff> diff_lineMode(QString text1, QString text2, quint64 deadline);
    QList<Diff> diff_bisect(const QString &text1, const QString &text2, quint64 deadline);
    QList<Diff> diff_bisectSplit(const QString &text1, const QString &text2, int x, int y,
                                 quint64 deadline);
    QList<QVariant> diff_linesToChars(const QString &text1, const QString &text2);
    QString diff_linesToCharsMunge(const QString &text, QStringList &lineArray,
                                   QMap<QString, int> &lineHash);
    void diff_charsToLines(QList<Diff> &diffs, const QStringList &lineArray);
    int diff_commonPrefix(const QString &text1, const QString &text2);
    int diff_commonSuffix(const QString &text1, const QString &text2);
    int diff_commonOverlap(const QString &text1, const QString &text2);
    QStringList diff_halfMatch(const QString &text1, const QString &text2);
    QStringList diff_halfMatchI(const QString &longtext, const QString &shorttext, int i);

    // --- clean-ups (in place) ---
    DmpStatus diff_cleanupSemantic(QList<Diff> &diffs);
    void diff_cleanupSemanticLossless(QList<Diff> &diffs);
    int diff_cleanupSemanticScore(const QString &one, const QString &two);
    DmpStatus diff_cleanupEfficiency(QList<Diff> &diffs);
    DmpStatus diff_cleanupMerge(QList<Diff> &diffs);

    // --- views of a difference ---
    int diff_xIndex(const QList<Diff> &diffs, int loc);
    QString diff_prettyHtml(const QList<Diff> &diffs);
    QString diff_text1(const QList<Diff> &diffs);
    QString diff_text2(const QList<Diff> &diffs);
    int diff_levenshtein(const QList<Diff> &diffs);
    QString diff_toDelta(const QList<Diff> &diffs);
    DmpResult<QList<Diff>> diff_fromDelta(const QString &text1, const QString &delta);

    // --- fuzzy matching ---
    DmpResult<int> match_main(const QString &text, const QString &pattern, int loc);
    DmpResult<int> match_bitap(const QString &text, const QString &pattern, int loc);
    QMap<QChar, quint64> match_alphabet(const QString &pattern);
    double match_bitapScore(int e, int x, int loc, const QString &pattern);

    // --- patches ---
    DmpResult<QList<Patch>> patch_make(const QString &text1, const QString &text2);
    DmpResult<QList<Patch>> patch_make(const QList<Diff> &diffs);
    DmpResult<QList<Patch>> patch_make(const QString &text1, const QString &text2,
                                       const QList<Diff> &diffs);
    DmpResult<QList<Patch>> patch_make(const QString &text1, const QList<Diff> &diffs);
    void patch_addContext(Patch &patch, const QString &text);
    QList<Patch> patch_deepCopy(const QList<Patch> &patches);
    QPair<QString, QVector<bool>> patch_apply(const QList<Patch> &patches, const QString &text);
    QString patch_addPadding(QList<Patch> &patches);
    void patch_splitMax(QList<Patch> &patches);
    QString patch_toText(const QList<Patch> &patches);
    DmpResult<QList<Patch>> patch_fromText(const QString &textline);

private:
    // A split found by the half-match: the parts of text1 and text2 around the common stretch.
    struct HalfMatch {
        QStringView text1A, text1B, text2A, text2B, common;
        bool found = false;
    };
    static QStringList halfMatchTexts(const HalfMatch &hm);
    HalfMatch halfMatch(QStringView text1, QStringView text2);
    HalfMatch halfMatchI(QStringView longtext, QStringView shorttext, int i);
    quint64 deadlineFromNow();
    // The diff road on views of the texts: only the runs' texts are copied.
    QList<Diff> diffMainInner(QStringView text1, QStringView text2, bool checklines,
                              quint64 deadline);
    QList<Diff> computeDiff(QStringView text1, QStringView text2, bool checklines,
                            quint64 deadline);
    QList<Diff> lineMode(QStringView text1, QStringView text2, quint64 deadline);
    QList<Diff> bisect(QStringView text1, QStringView text2, quint64 deadline);
    QList<Diff> bisectSplit(QStringView text1, QStringView text2, int x, int y,
                            quint64 deadline);
    void refineLineBlocks(QList<Diff> &diffs, quint64 deadline);
    bool deadlinePassed(quint64 deadline) const;
    int bitLimit() const;
};
