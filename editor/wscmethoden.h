// wscmethoden.h: the program's method list filled from a check result: one row per body
// (or per class without bodies) with its line, name, description and file.
#pragma once

#include "editor/wscdata.h"
#include "editor/wsckomment.h"
#include "net/wire/kcflist.h"

#include <QString>

class QObject;
class R4prog;
struct FlistData;

// The process-wide filter of the method list (the editor's commands 38 and 39): with it
// on, only the rows of the edited file are listed. Off at start.
void setMethodenFilter(bool on);
bool methodenFilter();

// The colour byte of a row whose body lies in the edited file.
constexpr qint8 methodenEigeneFarbe = qint8(174);

// Appends one row to list: a copy of header with its size set to cellSize + 28 and a copy
// of the cells; header's row id goes up by one. Takes the list's row lock.
void addMethodenList(FlistData &list, kcflistfktTyp &header, const uchar *cells, int cellSize);

// Empties list and fills it from data's classes (columns 0 to 3 of the list's definition:
// line, name, description, file; cells cut to their widths at a character boundary).
// Sets the row count and marks the list for sorting and display. Returns the rows.
int fillMethodenListe(FlistData &list, const WscData &data, const WscEditFile &edited,
                      bool filter);

// The editor's method list: the list window of prog numbered listNr, filled from data,
// linked to editor and titled with title, then shown anew. Nothing without such a
// list or without a result. GUI thread.
void buildMethodenListe(R4prog *prog, qint32 listNr, const WscData *data,
                        const WscEditFile &edited, const QString &title, QObject *editor);
