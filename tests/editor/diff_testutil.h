// diff_testutil.h: small builders and printers shared by the diff engine's tests.
#pragma once

#include "editor/diff/diffmatchpatch.h"

#include <gtest/gtest.h>

#include <ostream>

inline Diff del(const QString &t) { return Diff(Operation::DELETE, t); }
inline Diff ins(const QString &t) { return Diff(Operation::INSERT, t); }
inline Diff eq(const QString &t) { return Diff(Operation::EQUAL, t); }

inline QString qs(const char *utf8) { return QString::fromUtf8(utf8); }

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << "\"" << s.toStdString() << "\"";
}
QT_END_NAMESPACE

inline void PrintTo(const Diff &d, std::ostream *os)
{
    const char *name = d.operation == Operation::DELETE   ? "DEL"
                       : d.operation == Operation::INSERT ? "INS"
                                                          : "EQ";
    *os << name << "\"" << d.text.toStdString() << "\"";
}

// Rebuilds text2 from text1 and the runs, checking that every equality and deletion really
// stands in text1 where the runs say it does.
inline bool applyDiffs(const QString &text1, const QList<Diff> &diffs, QString *out)
{
    int pos = 0;
    QString result(QLatin1String(""));
    for (const Diff &d : diffs) {
        if (d.operation == Operation::INSERT) {
            result += d.text;
            continue;
        }
        if (text1.mid(pos, d.text.length()) != d.text)
            return false;
        pos += d.text.length();
        if (d.operation == Operation::EQUAL)
            result += d.text;
    }
    if (pos != text1.length())
        return false;
    *out = result;
    return true;
}
