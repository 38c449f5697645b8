// r4check.h: R4_CHECK(cond, action): a state that must never happen is logged with
// file and line, and the caller recovers with action (return, continue, ...).
#ifndef R4CHECK_H
#define R4CHECK_H

#include "core/dwoprt.h"

#include <QString>

inline void r4CheckFailed(const char *cond, const char *file, int line)
{
    DwoPrt::write(QStringLiteral("R4_CHECK failed: %1 (%2:%3)")
                      .arg(QString::fromUtf8(cond), QString::fromUtf8(file), QString::number(line)),
                  'F');
}

// An if/else rather than do/while, so that break and continue reach the caller's loop.
// Give it braces when it is the only statement of an if that has an else.
#define R4_CHECK(cond, action)                                                                     \
    if (Q_LIKELY(cond)) {                                                                          \
    } else {                                                                                       \
        r4CheckFailed(#cond, __FILE__, __LINE__);                                                  \
        action;                                                                                    \
    }

#endif // R4CHECK_H
