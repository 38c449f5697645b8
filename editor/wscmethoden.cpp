// wscmethoden.cpp: rows of the method list.
#include "editor/wscmethoden.h"

#include "base/numtext.h"
#include "functions/flist.h"
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "program/creators.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QMutexLocker>

#include <atomic>
#include <limits>
#include <cstring>

namespace {

// Turns the classes and bodies of a check result into the rows of the method list. A MethodenRows
// notes the list's column widths and the filter when it is constructed, builds rows piece by piece
// in a container of its own, and on install finishes the rest and swaps them into the list under
// the row lock. Because widths and filter are fixed at the start, fits tells whether prepared rows
// still suit the list. buildMethodenListe goes the whole way in one call, with the filter flag
// kept here, and then shows the list.
std::atomic<bool> filterOn{false};

constexpr int headerSize = int(sizeof(kcflistfktTyp));

// text as UTF-8 into a cell of width bytes (zero-filled), cut where a character ends;
// encoded in place, since a list of every body of a large program has many cells
void putCell(QByteArray &cells, int at, int width, const QString &text)
{
    if (width <= 0)
        return;
    // Nothing is checked against the size of cells: the caller must have sized it to hold at +
    // width bytes.
    auto *out = reinterpret_cast<uchar *>(cells.data() + at);
    int n = 0;
    const QChar *c = text.constData();
    const QChar *end = c + text.size();
    for (; c < end; ++c) {
        uint u = c->unicode();
        if (c->isHighSurrogate() && c + 1 < end && (c + 1)->isLowSurrogate()) {
            u = QChar::surrogateToUcs4(*c, *(c + 1));
            ++c;
        } else if (c->isSurrogate()) {
            // Half of a surrogate pair on its own has no UTF-8 form, so the replacement character
            // stands in and takes three bytes.
            u = QChar::ReplacementCharacter;
        }
        const int len = u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
        // A character that does not fit whole ends the cell. With width 5, "abcdé" stops after
        // four bytes, as é needs two, and the fifth stays zero. Text that fills the width exactly
        // has no zero after it.
        if (n + len > width)
            break;
        if (len == 1) {
            out[n] = uchar(u);
        } else if (len == 2) {
            // For é (U+00E9) the upper bits give C3 and the lower six A9.
            out[n] = uchar(0xC0 | (u >> 6));
            out[n + 1] = uchar(0x80 | (u & 0x3F));
        } else if (len == 3) {
            out[n] = uchar(0xE0 | (u >> 12));
            out[n + 1] = uchar(0x80 | ((u >> 6) & 0x3F));
            out[n + 2] = uchar(0x80 | (u & 0x3F));
        } else {
            out[n] = uchar(0xF0 | (u >> 18));
            out[n + 1] = uchar(0x80 | ((u >> 12) & 0x3F));
            out[n + 2] = uchar(0x80 | ((u >> 6) & 0x3F));
            out[n + 3] = uchar(0x80 | (u & 0x3F));
        }
        n += len;
    }
}

} // namespace

void setMethodenFilter(bool on)
{
    filterOn.store(on);
}

bool methodenFilter()
{
    return filterOn.load();
}

namespace {
// One row of the list: a copy of header sized for the cells, and a copy of the cells;
// header's row id goes on to the next row's.
ListRow *methodenRow(kcflistfktTyp &header, const uchar *cells, int cellSize)
{
    auto hdr = std::make_unique<kcflistfktTyp>(header);
    // The length counts header and cells together and is set on the copy, so the shared header
    // stays free of it.
    hdr->hdr.len = quint32(cellSize + headerSize);
    auto *row = new ListRow(std::move(hdr), cells, cellSize);
    // Counted up after the copy: the first row gets the id 0, and rows the filter drops use up no
    // id.
    ++header.rowId;
    return row;
}
} // namespace

void addMethodenList(FlistData &list, kcflistfktTyp &header, const uchar *cells, int cellSize)
{
    // The row is built before the lock is taken, which then covers just the append.
    ListRow *row = methodenRow(header, cells, cellSize);
    QMutexLocker lock(&list.rowMutex);
    list.rows.append(row);
}

MethodenRows::MethodenRows(const FlistData &list, const WscData &d, const WscEditFile &e, bool f)
    : data(d), edited(e), filter(f)
{
    if (list.def)
        for (int c = 0; c < 4 && c < list.def->colCount(); ++c)
            widths[c] = list.def->colLen[c];
    cellSize = widths[0] + widths[1] + widths[2] + widths[3];
    memset(&header, 0, sizeof header);
    header.hdr.grp = 'f';
    header.hdr.cmd = 9;
    header.hdr.utf8 = 1;
    header.evnr = list.evnr;
    header.showFkt = 0;
    header.rowFkt = 1;
    header.rowId = 0;
    header.reserved26[0] = 1;   // the third folding byte
    int rows = 0;
    // An upper bound: classes with 0, 2 and 5 bodies reserve 1 + 2 + 5 = 8 rows, though the filter
    // may let fewer through.
    for (const WscKlasse *k : data.klassen)
        rows += qMax(1, int(k->ruempfe.size()));
    made.reserve(rows);
}

MethodenRows::~MethodenRows()
{
    qDeleteAll(made);
}

void MethodenRows::addRow(qint32 line, const QString &name, const QString &description,
                          const QString &file, qint8 colour)
{
    if (filter && !edited.isThis(file))
        return;
    // The buffer is reused for each row and putCell does not pad, so without this a short name
    // would keep the tail of the longer one before it.
    cells.fill('\0', cellSize);
    if (widths[0] > 0)
        ltoax(line, cells.data(), widths[0], LTOAX_BLANK);
    putCell(cells, widths[0], widths[1], name);
    putCell(cells, widths[0] + widths[1], widths[2], description);
    putCell(cells, widths[0] + widths[1] + widths[2], widths[3], file);
    header.bgCol = colour;
    made.append(methodenRow(header, reinterpret_cast<const uchar *>(cells.constData()), cellSize));
}

bool MethodenRows::make(int count)
{
    const QList<WscKlasse *> &klassen = data.klassen;
    // count limits steps, not rows: a filtered body or a class without a line uses one up too.
    // klasse and rumpf keep the place between calls. With classes of 3 and 1 bodies, make(2) stops
    // at the third body and returns false; the next make(2) does the last two and returns true.
    // The result must not change its classes in between.
    while (klasse < klassen.size() && count > 0) {
        const WscKlasse *k = klassen.at(klasse);
        if (k->ruempfe.isEmpty()) {
            // a class without bodies has no file of its own to tell: no colour
            if (k->line > 0)
                addRow(k->line, k->signature, k->description, k->file, 0);
            ++klasse;
            --count;
            continue;
        }
        if (rumpf < k->ruempfe.size()) {
            const WscRumpf *r = k->ruempfe.at(rumpf);
            QString name = r->name;
            if (!k->signature.isEmpty()) {
                // A body of a class is listed as signature, dot, name; in the default class, whose
                // signature is empty, the name stands alone.
                name = k->signature;
                if (!r->name.isEmpty())
                    name += QLatin1Char('.') + r->name;
            }
            // The class's file fills in for a body that has none, but the colour asks for the
            // body's own file, so such a row stays uncoloured.
            const QString file = r->file.isEmpty() ? k->file : r->file;
            addRow(r->line, name, r->comment.isEmpty() ? k->description : r->comment, file,
                   edited.isThis(r->file) ? methodenEigeneFarbe : qint8(0));
            ++rumpf;
            --count;
        }
        // Moving on in the same pass lets a call whose count ends with the last body of the last
        // class already return true.
        if (rumpf >= k->ruempfe.size()) {
            ++klasse;
            rumpf = 0;
        }
    }
    return klasse >= klassen.size();
}

bool MethodenRows::fits(const FlistData &list, bool f) const
{
    if (f != filter)
        return false;
    for (int c = 0; c < 4; ++c) {
        // A column the list lacks counts as width 0, so a list that has gained or lost one of the
        // first four columns no longer fits, unless that column's width is 0.
        const int w = list.def && c < list.def->colCount() ? int(list.def->colLen[c]) : 0;
        if (w != widths[c])
            return false;
    }
    return true;
}

int MethodenRows::install(FlistData &list)
{
    // Makes whatever earlier calls left over; after a finished make this does nothing.
    make(std::numeric_limits<int>::max());
    list.deleteRows();
    // Read before the swap, since made then holds the list's former content, which the destructor
    // deletes.
    const int count = made.size();
    {
        QMutexLocker lock(&list.rowMutex);
        list.rows.swap(made);
    }
    if (list.def)
        list.def->rowCount = count;
    list.rowsChanged = 1;
    list.repaintPending = 1;
    return count;
}

int fillMethodenListe(FlistData &list, const WscData &data, const WscEditFile &edited, bool filter)
{
    MethodenRows rows(list, data, edited, filter);
    return rows.install(list);
}

FlistData *methodenListeOf(R4prog *prog, qint32 listNr)
{
    if (!prog)
        return nullptr;
    for (FlistData *l : prog->flists())
        if (l && l->evnr == listNr)
            return l;
    return nullptr;
}

void buildMethodenListe(R4prog *prog, qint32 listNr, const WscData *data,
                        const WscEditFile &edited, const QString &title, QObject *editor)
{
    FlistData *list = data ? methodenListeOf(prog, listNr) : nullptr;
    if (!list)
        return;
    fillMethodenListe(*list, *data, edited, methodenFilter());
    showMethodenListe(prog, *list, title, editor);
}

void showMethodenListe(R4prog *prog, FlistData &l, const QString &title, QObject *editor)
{
    FlistData *list = &l;
    // Only a list that is a Flist widget can be linked to the editor; its present route is handed
    // back to it unchanged.
    if (auto *widget = dynamic_cast<Flist *>(list))
        widget->setEditor(editor, widget->editorRoute);
    {
        QMutexLocker lock(&list->rowMutex);
        if (list->def)
            list->def->setTitle(title);
    }
    // in its window the title bar shows the new title too
    bool inWindow = false;
    if (prog)
        for (R4winClass *w : prog->windows())
            if (w && w->evnr == list->evnr) {
                inWindow = true;
                break;
            }
    // A list already in one of the program's windows is updated there. Otherwise, or when it has
    // no definition, the creator shows it, and without a creator nothing is shown. The row lock
    // has been released by now.
    if (inWindow && list->def)
        prog->doFlist(-1, list->def, 5, false);
    else if (FlistCreator *fc = Creators::flists())
        fc->showFlist(list, false);
}
