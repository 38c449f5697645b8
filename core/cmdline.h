// cmdline.h: the client's command line: options into the global state, errors into the log.
#pragma once

#include <QStringList>

struct basedataTyp;

// Scans the arguments after the program name into bd (see cmdline.cpp for the
// options). A missing value or a malformed -b is logged as an error and the scan
// goes on with the values given so far. -c ends the scan: what follows belongs to
// the program it names.
void parseCmdline(const QStringList &args, basedataTyp *bd);
// As above from main's arguments (argv[0] is the program; texts are UTF-8).
void parseCmdline(int argc, char **argv, basedataTyp *bd);

// A decimal integer from the leading characters (optional sign, digits); text that
// is no number gives 0, digits beyond the int range give its limit.
int cmdNumber(const QString &s);
