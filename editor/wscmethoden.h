// wscmethoden.h: the program's method list filled from a check result: one row per body
// (or per class without bodies) with its line, name, description and file.
#pragma once

#include "editor/wscdata.h"
#include "editor/wsckomment.h"
#include "net/wire/kcflist.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QObject;
class R4prog;
struct FlistData;
struct ListRow;

// The process-wide filter of the method list (the editor's commands 38 and 39): with it
// on, only the rows of the edited file are listed. Off at start.
void setMethodenFilter(bool on);
bool methodenFilter();

// The colour byte of a row whose body lies in the edited file.
constexpr qint8 methodenEigeneFarbe = qint8(174);

// Appends one row to list: a copy of header with its size set to cellSize + 28 and a copy
// of the cells; header's row id goes up by one. Takes the list's row lock.
void addMethodenList(FlistData &list, kcflistfktTyp &header, const uchar *cells, int cellSize);

// The rows of a method list made from a result outside the list, some at a time: a large
// program's list is made in several short stretches of the GUI thread and goes into the
// list at once, so that the list never shows half of it. Columns 0 to 3 of the list's
// definition: line, name, description, file; cells cut to their widths at a character
// boundary. One row per body, or per class without bodies.
class MethodenRows {
public:
    // For list's present columns, from data, which must outlive this.
    MethodenRows(const FlistData &list, const WscData &data, const WscEditFile &edited, bool filter);
    ~MethodenRows();
    MethodenRows(const MethodenRows &) = delete;
    MethodenRows &operator=(const MethodenRows &) = delete;

    // Makes the rows of up to `count` more bodies (a class without bodies counts one);
    // true when every row is made.
    bool make(int count);
    // The rows are made for list's columns as they are now and for this filter.
    bool fits(const FlistData &list, bool filter) const;
    // Empties list and gives it every row (those still missing are made first); sets
    // the row count and marks the list for sorting and display. Returns the rows.
    int install(FlistData &list);

private:
    void addRow(qint32 line, const QString &name, const QString &description, const QString &file,
                qint8 colour);

    const WscData &data;
    WscEditFile edited;
    bool filter;
    int widths[4] = {};
    int cellSize = 0;
    kcflistfktTyp header;
    QByteArray cells;
    int klasse = 0;   // the class whose bodies are made next
    int rumpf = 0;    // its next body
    QList<ListRow *> made;
};

// Empties list and fills it from data's classes, all at once (see MethodenRows). Returns
// the rows.
int fillMethodenListe(FlistData &list, const WscData &data, const WscEditFile &edited,
                      bool filter);

// The editor's method list: the list window of prog numbered listNr, filled from data,
// linked to editor and titled with title, then shown anew. Nothing without such a
// list or without a result. GUI thread.
void buildMethodenListe(R4prog *prog, qint32 listNr, const WscData *data,
                        const WscEditFile &edited, const QString &title, QObject *editor);
// The list window of prog numbered listNr; null without one.
FlistData *methodenListeOf(R4prog *prog, qint32 listNr);
// The filled list linked to editor, titled with title and shown anew. GUI thread.
void showMethodenListe(R4prog *prog, FlistData &list, const QString &title, QObject *editor);
