// dmptext.h: text helpers of the diff engine's sources: like QString's, but a part without
// characters is always an empty, never a null, text (the engine refuses null texts).
#pragma once

#include <QString>

struct DmpStatus;

namespace dmptext {

QString empty();
QString left(const QString &s, int n);
QString right(const QString &s, int n);
QString mid(const QString &s, int pos, int n = -1);
// Percent-encoding of run texts in patches and deltas (UTF-8, " !~*'();/?:@&=+$,#" kept).
QString percentEncode(const QString &s);
// The inverse; a '+' stays a plus sign.
QString percentDecode(const QString &s);
// A clean-up of a list the engine built itself cannot fail; should it ever, say where.
void warnOnFailure(const DmpStatus &status, const char *where);

}
