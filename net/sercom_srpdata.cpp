// sercom_srpdata.cpp: data blocks (kcsdata, group s 8) for objects the client already
// has open: editor and icon-editor files, list rows, record-designator fields,
// multi-line text and clipboard text.
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/kkplatform.h"
#include "core/localfile.h"
#include "net/events/events.h"
#include "net/netlog.h"
#include "net/proglink.h"
#include "net/recordio.h"
#include "net/records/feditdata.h"
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "net/records/kcfwin.h"
#include "net/records/kcgtexts.h"
#include "net/wire/kcflist.h"
#include "net/wire/kcgtexts.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Event types of the controller: EventObject, number the editor's event number, an
// EditorDataNote (owned); posted.
constexpr int editorFileType = 1040;   // the editor's file, or its compare file, is complete
constexpr int icoFileType = 1041;      // the icon editor's file is complete
constexpr int sbezType = 1070;         // a record designator's fields are complete

// These are bits of head.flags, tested on their own, so a transfer that fits in one block can
// carry both and is opened, written and finished in a single call.
constexpr quint8 blockFirst = 0x01;
constexpr quint8 blockLast = 0x04;

// These are the values of head.subKind that srpData sorts by. Two of them share a handler twice
// over: the list kinds, and editor file with compare file.
enum SubKind : quint8 {
    EditorFile = 1,
    ListRows = 2,
    ListRows3 = 3,
    SbezFields = 4,
    CompareFile = 5,
    IcoFile = 10,
    MlText = 11,
    Clipboard = 12,
};

// One entry is 21 + 86 + 1 + 20 = 128 bytes. The struct below holds only byte-sized members, so
// there is no padding between them.
constexpr quint32 sbezEntryLen = 128;
constexpr int rowMax = 2048;            // the longest row of cells a list takes
constexpr quint8 rowAppend = 1;         // the row function that appends a row


// Field texts of a record-designator entry.
struct SbezWire {
    char name[21];
    char text[86];
    quint8 kind;
    char typ[20];
};
// dataSbez steps through the block by sbezEntryLen but copies sizeof(SbezWire) bytes, so the two
// must stay equal or the entries would be read shifted.
static_assert(sizeof(SbezWire) == sbezEntryLen, "record-designator entry size");
} // namespace

// Takes the fixed head off the record and hands the bytes behind it, with their count, to the
// handler for the sub-kind. The handlers find their object by head.evnr; the clipboard needs none.
void Sercom::srpData(kchcmdTyp *hcmd)
{
    const quint32 len = hcmd->len;
    if (len < sizeof(kcsdataTyp)) {
        netLog('F', QStringLiteral("kcsdata of %1 bytes carries no head, dropped").arg(len));
        return;
    }
    kcsdataTyp head;
    copyRecord(head, reinterpret_cast<const uchar *>(hcmd), len);
    const uchar *data = reinterpret_cast<const uchar *>(hcmd) + sizeof(kcsdataTyp);
    // The length check above keeps this unsigned subtraction from wrapping round. The result may
    // be 0, so a handler has to cope with a block that carries no data.
    const quint32 n = len - quint32(sizeof(kcsdataTyp));
    switch (head.subKind) {
    case EditorFile:
    case CompareFile:
        dataEditorFile(head, data, n);
        return;
    case ListRows:
    case ListRows3:
        dataListRows(head, data, n);
        return;
    case SbezFields:
        dataSbez(head, data, n);
        return;
    case IcoFile:
        dataIcoFile(head, data, n);
        return;
    case MlText:
        // the text object keeps the block's lines under its own lock
        getMlText(head.evnr, head.count, head.evsub, [hcmd](Gobj *o) {
            if (auto *text = dynamic_cast<KcgmltextClass *>(o))
                text->addBlock(reinterpret_cast<const kcsdataTyp *>(hcmd));
        });
        return;
    case Clipboard:
        dataClipboard(head, data, n);
        return;
    default:
        return;   // 6 to 9 and values outside the kinds carry nothing for this client
    }
}

// Writes one block of an editor's file or compare file. The open QFile inside the FeditData is the
// state that links the calls: a first block opens it, later ones append to it, and the last one
// closes it and announces the file.
void Sercom::dataEditorFile(const kcsdataTyp &head, const uchar *data, quint32 n)
{
    // The shared pointer keeps the editor's data alive until this call ends, even if its other
    // owners let go of it meanwhile.
    const std::shared_ptr<FeditData> editor = getFedit(head.evnr);
    if (!editor)
        return;
    const bool compare = head.subKind == CompareFile;
    // Holds the message number, 0 meaning no failure. The outcome is only noted under the lock;
    // messages and events go out after it is released.
    int failed = 0;
    QString extra;
    bool complete = false;
    bool hasView = true;
    {
        QMutexLocker lock(&editor->mutex);
        QFile &file = editor->file;
        if (head.flags & blockFirst) {
            // A new first block may come while an earlier transfer is still unfinished. QFile
            // cannot be given a new name or opened again while it is open.
            if (file.isOpen())
                file.close();
            QString path;
            QString why;   // what the message says when no path comes of it
            if (compare) {
                path = editor->comparePath;
                why = QStringLiteral("editor %1 : it has no compare file").arg(head.evnr);
            } else {
                const QString named = editor->record ? editor->record->path : QString();
                path = localFilePath(named);
                editor->localPath = path;
                why = named + QStringLiteral(" : refused as a local file name");
            }
            if (path.isEmpty()) {
                failed = 292;
                extra = why;
            } else {
                file.setFileName(path);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    failed = 292;
                    extra = path + QStringLiteral(" : ") + file.errorString();
                }
            }
        }
        if (!failed) {
            // A block without an open file fails here, as happens when the first block was refused
            // or could not be opened. A short write counts as failure too. With n = 0 the write
            // returns 0 and passes, so an empty file can still be completed.
            if (!file.isOpen() || file.write(reinterpret_cast<const char *>(data), qint64(n)) != qint64(n)) {
                failed = 293;
                // The error text has to be fetched before the close below, because closing a QFile
                // clears it.
                extra = file.fileName() + QStringLiteral(" : ")
                        + (file.isOpen() ? file.errorString() : QStringLiteral("the file is not open"));
                file.close();
            } else if (head.flags & blockLast) {
                // Closing flushes what QFile still buffers, so the file is whole on disk before
                // the event tells anyone to read it.
                file.close();
                complete = true;
                // Read while the lock is held and used after it. Only a compare file depends on a
                // view; the editor's own file is announced regardless.
                hasView = !compare || editor->compareView;
                extra = file.fileName();
            }
        }
    }
    if (failed) {
        showMsg(failed, extra);
        return;
    }
    if (!complete)
        return;
    if (!hasView) {
        netLog('I', QStringLiteral("kcsdata: compare file of editor %1 written without a compare view: ").arg(head.evnr)
                        + extra);
        return;
    }
    // The note is created only when there is a receiver, since the posted event is what carries it
    // from here on.
    if (QObject *target = r4prog ? r4prog->linkObject() : nullptr) {
        auto *note = new EditorDataNote;
        note->subKind = head.subKind;
        QCoreApplication::postEvent(target, EventObject::carrying(editorFileType, head.evnr, note));
    }
}

// Turns the block's NUL-terminated cell texts into rows of fixed-width, blank-padded cells and
// appends them one by one through the list's own row function.
void Sercom::dataListRows(const kcsdataTyp &head, const uchar *data, quint32 n)
{
    FlistData *list = findFlist(head.evnr);
    if (!list)
        return;
    list->rowsChanged = 1;
    // Clearing comes before the count check, so a first block with no rows leaves an empty list.
    if (head.flags & blockFirst)
        list->deleteRows();
    if (head.count == 0)
        return;
    std::vector<quint16> cols;
    qint32 first = 0;
    {
        // The column widths and row count are copied here so that the lock is free again before
        // the loop, where rowFkt takes the same mutex for each row.
        QMutexLocker lock(&list->rowMutex);
        if (list->def)
            cols.assign(list->def->colLen, list->def->colLen + list->def->colCount());
        // New row ids continue from the rows already there: with 40 rows present, a block of three
        // gets ids 40, 41 and 42.
        first = list->rows.size();
    }
    int rowLen = 0;
    for (quint16 c : cols)
        rowLen += c;
    if (rowLen > rowMax) {
        netLog('F', QStringLiteral("kcsdata: list %1: rows of %2 bytes refused").arg(head.evnr).arg(rowLen));
        return;
    }
    // The extra byte keeps the buffer from being empty when the list has no columns and rowLen is
    // 0.
    std::vector<uchar> cells(size_t(rowLen) + 1, 0);
    quint32 at = 0;
    int made = 0;
    for (int i = 0; i < head.count; ++i) {
        int pos = 0;
        bool whole = true;
        for (quint16 width : cols) {
            // Data that ends before the row has all its cells makes the row incomplete, and it is
            // not appended.
            if (at >= n) {
                whole = false;
                break;
            }
            // the cell's text runs to its NUL or to the end of the data
            const uchar *text = data + at;
            const void *nul = std::memchr(text, 0, n - at);
            const quint32 textLen = nul ? quint32(static_cast<const uchar *>(nul) - text) : n - at;
            // A cell without its NUL was cut off by the end of the block, so its row is given up
            // although the text is still copied into the buffer.
            if (!nul)
                whole = false;
            // For a width of 5, the text "ab" gives two bytes and three blanks, while a text of 8
            // bytes is cut to 5. The read position moves on by the full text plus its NUL, 3 and 9
            // bytes, so a cut cell does not shift the next one.
            const quint32 take = textLen < width ? textLen : width;
            std::memcpy(cells.data() + pos, text, take);
            // Each cell is filled to its full width, so nothing of the previous row remains in the
            // buffer, which is used again for each row.
            std::memset(cells.data() + pos + take, ' ', width - take);
            pos += width;
            at += textLen + 1;
            if (!whole)
                break;
        }
        if (!whole)
            break;
        auto hdr = std::make_unique<kcflistfktTyp>();
        std::memset(static_cast<void *>(hdr.get()), 0, sizeof(kcflistfktTyp));
        // The record length covers the header and the cells, although the cells are passed
        // separately.
        hdr->hdr.len = quint32(KCF_LISTFKT_HDR) + quint32(rowLen);
        hdr->hdr.grp = 'f';
        hdr->hdr.cmd = 9;
        hdr->hdr.utf8 = head.hdr.utf8;
        hdr->evnr = head.evnr;
        hdr->rowFkt = rowAppend;
        hdr->rowId = first + i;
        hdr->reserved26[0] = 1;
        list->rowFkt(hdr, cells.data(), rowLen);   // appends under the list's mutex
        ++made;
    }
    if (made < head.count)
        netLog('F', QStringLiteral("kcsdata: list %1: data ends after %2 of %3 rows").arg(head.evnr).arg(made)
                        .arg(head.count));
}

// Adds the block's designator fields to the request that asked for them, which head.evsub names by
// its index in the editor's request list. The last block then announces the request.
void Sercom::dataSbez(const kcsdataTyp &head, const uchar *data, quint32 n)
{
    const std::shared_ptr<FeditData> editor = getFedit(head.evnr);
    if (!editor)
        return;
    quint8 kind = 0;
    std::shared_ptr<EditSbezClass> request;
    {
        QMutexLocker lock(&editor->mutex);
        if (editor->record)
            kind = editor->record->bytes8[0];
        // The index comes from the packet, so it is checked against both ends of the list. The
        // copied shared pointer keeps the request alive after the lock is released.
        if (head.evsub >= 0 && head.evsub < editor->requests.size())
            request = editor->requests.at(head.evsub);
    }
    if (!request) {
        netLog('F', QStringLiteral("kcsdata: editor %1 has no record-designator request %2, block dropped")
                        .arg(head.evnr).arg(head.evsub));
        return;
    }
    // the store's lookup: an editor's current help data is the GUI thread's to set
    EditTypData *typ = editor->helpData(kind);
    // The head of each block says how its texts are encoded, so the converter is chosen anew per
    // block.
    const bool utf8 = head.hdr.utf8 == 1;
    const auto text = [utf8](const char *p, uint w) {
        return utf8 ? Conv::getUtf8String(reinterpret_cast<const uchar *>(p), w)
                    : Conv::getKkString(reinterpret_cast<const uchar *>(p), w);
    };
    // Only whole entries count: 300 data bytes hold 2 entries and the 44 bytes left over are
    // ignored, so a stated count of 3 is reduced to 2.
    const quint32 fits = n / sbezEntryLen;
    const quint32 count = head.count < fits ? head.count : fits;
    {
        // The field list is guarded by this mutex and not by the editor's, which was released
        // above; the two are not held together here.
        QMutexLocker lock(&editTypMutex());
        for (quint32 i = 0; i < count; ++i) {
            SbezWire w;
            std::memcpy(&w, data + i * sbezEntryLen, sizeof w);
            EditFeldClass f;
            f.name = text(w.name, sizeof w.name);
            f.text = text(w.text, sizeof w.text);
            f.kind = w.kind;
            f.typ = text(w.typ, sizeof w.typ);
            // Fields are appended without clearing the list, so a request answered in several
            // blocks collects them in order of arrival.
            request->felder.append(f);
        }
    }
    if (count < head.count)
        netLog('F', QStringLiteral("kcsdata: editor %1: %2 of %3 designator fields fit the block")
                        .arg(head.evnr).arg(count).arg(head.count));
    if (!(head.flags & blockLast))
        return;
    if (QObject *target = r4prog ? r4prog->linkObject() : nullptr) {
        auto *note = new EditorDataNote;
        note->subKind = head.subKind;
        note->request = head.evsub;
        note->typ = typ;
        note->sbez = request;
        QCoreApplication::postEvent(target, EventObject::carrying(sbezType, head.evnr, note));
    }
}

// Works like dataEditorFile for an icon editor: a first block opens the file, each block is
// appended, and the last one closes it and posts the event.
void Sercom::dataIcoFile(const kcsdataTyp &head, const uchar *data, quint32 n)
{
    const std::shared_ptr<FicoEditData> editor = getFicoEdit(head.evnr);
    if (!editor)
        return;
    QString server;
    // Only a first block needs the path. The server's name is copied in a lock scope of its own,
    // which must end before setCliPfad is called.
    if (head.flags & blockFirst) {
        QMutexLocker lock(&editor->mutex);
        server = editor->record ? editor->record->path : QString();
    }
    // setCliPfad takes the editor's lock itself
    const QString path = (head.flags & blockFirst) ? editor->setCliPfad(server) : QString();
    int failed = 0;
    QString extra;
    bool complete = false;
    {
        QMutexLocker lock(&editor->mutex);
        QFile &file = editor->file;
        if (head.flags & blockFirst) {
            if (file.isOpen())
                file.close();
            if (path.isEmpty()) {
                failed = 402;
                extra = server + QStringLiteral(" : refused as a local file name");
            } else {
                file.setFileName(path);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    failed = 402;
                    extra = path + QStringLiteral(" : ") + file.errorString();
                }
            }
        }
        if (!failed) {
            // A block that finds no open file, or is not written in full, ends the transfer; the
            // blocks after it fail here too until a new first block opens the file.
            if (!file.isOpen() || file.write(reinterpret_cast<const char *>(data), qint64(n)) != qint64(n)) {
                failed = 403;
                extra = editor->cliPfad + QStringLiteral(" : ")
                        + (file.isOpen() ? file.errorString() : QStringLiteral("the file is not open"));
                file.close();
            } else if (head.flags & blockLast) {
                file.close();
                complete = true;
            }
        }
    }
    if (failed) {
        showMsg(failed, extra);
        return;
    }
    if (!complete)
        return;
    if (QObject *target = r4prog ? r4prog->linkObject() : nullptr) {
        auto *note = new EditorDataNote;
        note->subKind = head.subKind;
        QCoreApplication::postEvent(target, EventObject::carrying(icoFileType, head.evnr, note));
    }
}

// Takes the text up to its first NUL, or the whole block if there is none. The block flags are not
// looked at, so each block sets the clipboard on its own.
void Sercom::dataClipboard(const kcsdataTyp &head, const uchar *data, quint32 n)
{
    const void *nul = std::memchr(data, 0, n);
    const uint textLen = nul ? uint(static_cast<const uchar *>(nul) - data) : uint(n);
    const QString text = head.hdr.utf8 == 1 ? Conv::getUtf8String(data, textLen) : Conv::getKkString(data, textLen);
    if (!base || !base->platform) {
        netLog('F', QStringLiteral("kcsdata: no platform for the clipboard, %1 characters dropped").arg(text.size()));
        return;
    }
    base->platform->setClipboard(text, QClipboard::Clipboard);
}
