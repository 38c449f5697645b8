// fedit_file.cpp: the editor's file: loading (with its autosave file), the header
// stamps, writing and uploading, the file requests for templates and other files and
// their answers, and the modified state in the title bar.
#include "editor/fedit.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/localfile.h"
#include "core/ptx.h"
#include "editor/feditbase.h"
#include "editor/fedittemplate.h"
#include "editor/fedittextmirror.h"
#include "editor/wsccheck.h"
#include "graphics/gknopf.h"
#include "graphics/titelwidget.h"
#include "net/records/feditdata.h"
#include "net/records/kcaclasses.h"
#include "net/records/kceevent.h"
#include "net/records/kcfwin.h"
#include "net/records/kcsclasses.h"
#include "net/wire/kcc.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextDocument>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/resource.h>

namespace {
const char *const uploadBytes = "\x01\x01\x08\x05";

kccfileTyp fileRecord(qint32 evnr, qint32 id)
{
    kccfileTyp r;
    std::memset(&r, 0, sizeof r);
    r.hdr.len = sizeof r;
    r.hdr.grp = 'c';
    r.hdr.cmd = 5;
    r.evnr = quint32(evnr);
    r.evsub = quint32(id);
    return r;
}
// ---- room for a file

// A field of a /proc file in kB ("VmSize:" of /proc/self/status, "MemAvailable:" of
// /proc/meminfo); -1 when it cannot be read.
qint64 procKb(const char *path, const char *field)
{
    FILE *f = std::fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    qint64 kb = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, length) == 0) {
            kb = std::atoll(line + length);
            break;
        }
    std::fclose(f);
    return kb;
}

// The bytes this process may still take: what its address-space limit leaves beside what
// it holds, and no more than the system has available (swap included); -1 when neither
// is known.
qint64 memoryLeft()
{
    qint64 left = -1;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const qint64 held = procKb("/proc/self/status", "VmSize:");
        if (held >= 0)
            left = qint64(limit.rlim_cur) - held * 1024;
    }
    const qint64 available = procKb("/proc/meminfo", "MemAvailable:");
    if (available >= 0) {
        const qint64 system = (available + qMax<qint64>(0, procKb("/proc/meminfo", "SwapFree:"))) * 1024;
        left = left < 0 ? system : qMin(left, system);
    }
    return left;
}

// The address space that loading a text of `bytes` bytes in `lines` lines takes at its
// peak, with what the editor then keeps for it: the file's bytes, the converted text, the
// document's text and its record of each line, the text the check reads (kept line by
// line) and one request's copy of it, and what showing the text lays out. Measured on
// generated sources of short and long lines, with room above the measurement.
// Measured: 8 bytes of address space a byte, 450 a line, and about 64 MB whatever the size
// (the first arena of a thread and the paint's buffers among them).
qint64 loadNeed(qint64 bytes, qint64 lines)
{
    constexpr qint64 perByte = 10;
    constexpr qint64 perLine = 600;
    constexpr qint64 base = qint64(96) << 20;
    return perByte * bytes + perLine * lines + base;
}

// The language of the checker's table: the login's, where the table has it.
char wyracLanguage()
{
    const int l = baseData.login.sprache;
    return char(l == 4 || l == 5 ? l : 1);
}

} // namespace

// ---- names

QString Fedit::autosavePath(const QString &path, const QString &host)
{
    QString h = host;
    for (QChar &c : h)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    return path + QLatin1Char('.') + h + QStringLiteral(".autosav");
}

QString Fedit::localFilePath() const
{
    QMutexLocker lock(&data->mutex);
    return data->localPath;
}

QDateTime Fedit::now() const { return clock ? clock() : QDateTime::currentDateTime(); }

QString Fedit::userName() const
{
    const std::shared_ptr<const KcasloginClass> r = baseData.loginReply();
    return r ? r->user : QString();
}

QString Fedit::userSign() const
{
    const std::shared_ptr<const KcasloginClass> r = baseData.loginReply();
    return r ? r->text4 : QString();
}

QString Fedit::hostName() const
{
    const std::shared_ptr<const KcasloginClass> r = baseData.loginReply();
    return r ? r->host : QString();
}

// ---- requests

void Fedit::postFileRequest(const kccfileTyp &r, bool answer)
{
    if (prog)
        prog->postFileRequest(r, answer ? static_cast<QObject *>(prog) : nullptr);
}

void Fedit::requestTemplate(const QString &kind)
{
    QList<TemplateFile> &list = templateFiles();
    TemplateFile t;
    t.id = list.size();
    t.kind = kind;
    t.serverPath = QStringLiteral("KK/wyrae.tpl/tpl.") + kind;
    t.localPath = ::localFilePath(t.serverPath);
    list.append(t);
    kccfileTyp r = fileRecord(evnr, t.id);
    r.direction = 2;
    r.options = 1;
    r.evtyp = 0;
    r.evfkt = 'k';
    Conv::cpyKKString(t.serverPath, reinterpret_cast<uchar *>(r.serverPath), sizeof r.serverPath);
    Conv::cpyKKString(t.localPath, reinterpret_cast<uchar *>(r.localPath), sizeof r.localPath);
    postFileRequest(r, true);
}

void Fedit::fileReply(const kccfileTyp &r)
{
    switch (r.evfkt) {
    case 'k':
        readTemplate(r);
        return;
    case 'l':
        notYet("the record-designator directory");
        return;
    case 'm':
        // an include file a check asked for: counted down by the check itself
        if (check)
            check->includeArrived();
        return;
    default:
        return;
    }
}

void Fedit::sbezArrived(int index)
{
    QString name;
    {
        QMutexLocker lock(&data->mutex);
        if (index < 0 || index >= data->requests.size())
            return;   // no such request: nothing asked for it
        if (data->requests.at(index))
            name = data->requests.at(index)->name;   // the directory name never changes
        if (data->requests.size() == 1)
            data->requests.clear();
    }
    buildVlist(8, &name);
}

// ---- loading

QString Fedit::splitLongLines(QString text, int limit, QVector<int> *split)
{
    if (limit < 2)
        return text;   // a character of two halves needs two
    const int n = text.size();
    const auto lineEnd = [&](int from) {
        const int end = text.indexOf(QLatin1Char('\n'), from);
        return end < 0 ? n : end;
    };
    // most files have no such line: they are not copied
    int from = 0;
    while (from <= n && lineEnd(from) - from <= limit)
        from = lineEnd(from) + 1;
    if (from > n)
        return text;
    QString out;
    out.reserve(n + n / limit + 1);
    int line = 1;
    for (from = 0; from <= n; from = lineEnd(from) + 1, ++line) {
        const int end = lineEnd(from);
        int at = from;
        if (end - at > limit && split)
            split->append(line);
        while (end - at > limit) {
            int cut = at + limit;
            if (text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate())
                --cut;
            out.append(text.constData() + at, cut - at);
            out.append(QLatin1Char('\n'));
            at = cut;
        }
        out.append(text.constData() + at, end - at);
        if (end < n)
            out.append(QLatin1Char('\n'));
    }
    return out;
}

QString Fedit::splitNote(const QString &where) const
{
    constexpr int named = 10;
    QStringList lines;
    for (int i = 0; i < longLines.size() && i < named; ++i)
        lines.append(QString::number(longLines.at(i)));
    if (longLines.size() > named)
        lines.append(QStringLiteral("... (") + QString::number(longLines.size()) + QLatin1Char(')'));
    return QLatin1Char(' ') + where + QStringLiteral(" : ") + lines.join(QStringLiteral(", ")) + QStringLiteral(" : ")
           + QString::number(lineLimit);
}

bool Fedit::refuseSplitText(const QString &path)
{
    if (longLines.isEmpty())
        return false;
    if (prog)
        prog->showMsg(352, splitNote(path), 0, 1, 0, QString());
    return true;
}

bool Fedit::loadFile(const QString &path)
{
    // 1, 2: the autosave file is read only by the first load
    const QString autosave = autosavePath(path, hostName());
    QString chosen = path;
    bool fromAutosave = false;
    if (!QFileInfo::exists(autosave)) {
        toolTipHide();
    } else if (loaded) {
        QFile::remove(autosave);
    } else {
        tooltipShow(349, autosave.toHtmlEscaped(), 0, 0);
        chosen = autosave;
        fromAutosave = true;
    }
    // 3
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        if (prog)
            prog->showMsg(287, QFileInfo(chosen).fileName() + QStringLiteral(" : ") + file.errorString(), 0, 1,
                          0, QString());
        return false;
    }
    // 4: the text in the server's character set, up to a zero byte, trailing blanks cut.
    // A text that would not fit into what the process may still take is not loaded: the
    // toolkit does not survive running out of memory in the middle of its document or its
    // layout, so the room is judged first, by the file's size, then by its lines.
    const auto noRoom = [&] {
        if (prog) {
            // the load's message with the check's own words for memory that ran out
            const Ptx wyrac(QStringLiteral(":/pts/wyrac.pts"), wyracLanguage());
            prog->showMsg(287, QFileInfo(chosen).fileName() + QStringLiteral(" : ") + wyrac.getLtx(44, 0), 0, 1,
                          0, QString());
        }
        return false;
    };
    const auto fits = [](qint64 need) {
        const qint64 left = memoryLeft();
        return left < 0 || need <= left;
    };
    if (!fits(loadNeed(file.size(), 0)))
        return noRoom();
    QByteArray bytes;
    QString text;
    QVector<int> split;
    try {
        bytes = file.readAll();
        file.close();
        if (!fits(loadNeed(bytes.size(), bytes.count('\n') + 1)))
            return noRoom();
        text = bytes.isEmpty()
            ? QString()
            : Conv::getKkString(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()));
        bytes = QByteArray();
        // a line longer than the editor shows is split: the whole text in view, none of it
        // laid out for longer than a user waits
        text = splitLongLines(std::move(text), lineLimit, &split);
        // the check's copy takes the lines from the text, not from the document read back
        const auto mirrored = qScopeGuard([this] {
            if (textMirror)
                textMirror->expectNothing();
        });
        if (textMirror)
            textMirror->expectWhole(text);
        setPlainText(text);
    } catch (const std::bad_alloc &) {
        bytes = QByteArray();
        text = QString();
        clear();
        return noRoom();
    }
    text = QString();
    // a split text differs from the file: read-only, and no save writes it (the cursor
    // still moves through it, and its text can be selected and copied)
    longLines = split;
    setReadOnly(!longLines.isEmpty());
    if (!longLines.isEmpty())
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    errLines.clear();
    if (base)
        base->noteStripChanged();
    // 5
    connect(document(), &QTextDocument::modificationChanged, this, &Fedit::onModificationChanged,
            Qt::UniqueConnection);
    // 6: the marks that came before the file
    for (KcseditClass *list : qAsConst(pendingMarks)) {
        setMarks(list);
        delete list;
    }
    pendingMarks.clear();
    // 7
    if (rec) {
        serverPath = rec->upPath;
        fileName = rec->path;
    }
    // 8, 9
    setCenterOnScroll(true);
    setCursor(qMax(startLine() - 1, 0), 0, true, false);
    // 10
    data->getEditTypData(kind());
    // 11
    loaded = true;
    // 12: an autosave file shown split is the only copy of the user's text: it stays
    if (fromAutosave && longLines.isEmpty() && QFileInfo::exists(autosave)) {
        QFile::remove(autosave);
        setFileChanged(true);
    }
    // the shown text differs from the file: said in the log, in a message and in the editor
    if (!longLines.isEmpty()) {
        const QString note = splitNote(QFileInfo(chosen).fileName());
        if (prog)
            prog->showMsg(352, note, 0, 1, 0, QString());
        tooltipShow(352, note.toHtmlEscaped(), 0, 0);
    }
    // 13: the last editor of the program shows the open-editor list
    if (prog) {
        const QList<Fedit *> all = prog->fedits();
        if (!all.isEmpty() && all.last() == this)
            if (Flist *list = findOpenEditList())
                refreshOpenEditList(list);
    }
    if (base)
        base->update();
    return true;
}

// ---- the modified state

void Fedit::setFileChanged(bool changed)
{
    if (changed != changedShown && titel && rec) {
        titel->setTitel(changed ? rec->name + QLatin1Char('*') : rec->name, titel->titelTip());
        if (undoKnopf)
            undoKnopf->setStatus(changed ? 2 : 0);
    }
    changedShown = changed;
}

void Fedit::onModificationChanged(bool changed)
{
    if (!loaded)
        return;
    setFileChanged(changed);
    kceeventTyp *r = newEvent(8, changed ? 1 : 4, 0);
    send(r, true);
}

// ---- the header stamps

void Fedit::setChangeInDoxygen()
{
    const QString s = QStringLiteral("@change ");
    const QString d = now().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    const QString user = userName();
    QTextDocument *doc = document();
    const QTextCursor open = doc->find(QStringLiteral("/**"), 0, QTextDocument::FindWholeWords);
    if (open.isNull())
        return;
    const QTextCursor close = doc->find(QStringLiteral("*/"), open, QTextDocument::FindWholeWords);
    if (close.isNull())
        return;
    QTextCursor last(doc);
    last.setPosition(close.selectionStart());
    const QTextCursor found =
        doc->find(s, last, QTextDocument::FindBackward | QTextDocument::FindCaseSensitively);
    QTextCursor edit(doc);
    if (!found.isNull()) {
        const QTextBlock line = found.block();
        if (line.text().endsWith(user)) {
            const int at = line.text().indexOf(s);
            edit.beginEditBlock();
            edit.setPosition(line.position() + at + s.size());
            edit.setPosition(qMin(line.position() + at + s.size() + d.size(), line.position() + line.length() - 1),
                             QTextCursor::KeepAnchor);
            edit.insertText(d);
            edit.endEditBlock();
            return;
        }
        const QTextBlock next = line.next();
        if (next.isValid()) {
            edit.setPosition(next.position());
        } else {
            // the found line is the last one: the new line goes after it
            edit.setPosition(line.position() + line.length() - 1);
            edit.beginEditBlock();
            edit.insertText(QStringLiteral("\n * ") + s + d + QLatin1Char(' ') + user);
            edit.endEditBlock();
            return;
        }
    } else {
        edit.setPosition(close.block().position());
    }
    edit.beginEditBlock();
    edit.insertText(QStringLiteral(" * ") + s + d + QLatin1Char(' ') + user + QLatin1Char('\n'));
    edit.endEditBlock();
}

void Fedit::replaceHeaderLines(const QString &anchorText, const QStringList &keys, const QStringList &lines)
{
    QTextDocument *doc = document();
    const QTextCursor head = doc->find(anchorText, 0, QTextDocument::FindWholeWords);
    if (head.isNull())
        return;
    const QTextCursor brace = doc->find(QStringLiteral("}"), head, QTextDocument::FindWholeWords);
    if (brace.isNull())
        return;
    // the anchor moves with the text as the lines before it change
    QTextCursor anchor(doc);
    anchor.setPosition(brace.block().position() + brace.block().length() - 1);
    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (int i = 0; i < keys.size(); ++i) {
        const QTextCursor found =
            doc->find(keys.at(i), anchor, QTextDocument::FindBackward | QTextDocument::FindCaseSensitively);
        if (found.isNull())
            continue;
        const QTextBlock line = found.block();
        // the size counts the text as it is when its line is written
        const QString text = i == 0 ? lines.at(0) + QString::number(doc->characterCount()) + QStringLiteral("';")
                                    : lines.at(i);
        edit.setPosition(line.position());
        edit.setPosition(line.position() + line.length() - 1, QTextCursor::KeepAnchor);
        edit.insertText(text);
    }
    edit.endEditBlock();
}

void Fedit::setChangeInWyra()
{
    const QDateTime t = now();
    const QString q(QLatin1Char('"'));
    replaceHeaderLines(QStringLiteral("header()"),
                       {QStringLiteral("wh.size "), QStringLiteral("wh.adatv"), QStringLiteral("wh.adat "),
                        QStringLiteral("wh.aknam"), QStringLiteral("wh.aname")},
                       {QStringLiteral("  wh.size  = '"),
                        QStringLiteral("  wh.adatv = '") + t.toString(QStringLiteral("hh:mm")) + QStringLiteral("';"),
                        QStringLiteral("  wh.adat  = '") + t.toString(QStringLiteral("dd.MM.yyyy"))
                            + QStringLiteral("';"),
                        QStringLiteral("  wh.aknam = ") + q + userSign() + q + QLatin1Char(';'),
                        QStringLiteral("  wh.aname = ") + q + userName() + q + QLatin1Char(';')});
}

void Fedit::setChangeInVpo()
{
    const QDateTime t = now();
    const QString q(QLatin1Char('"'));
    replaceHeaderLines(QStringLiteral("class UH"),
                       {QStringLiteral("vpoh.size "), QStringLiteral("vpoh.adatv"), QStringLiteral("vpoh.adat "),
                        QStringLiteral("vpoh.aknam"), QStringLiteral("vpoh.aname")},
                       {QStringLiteral("    vpoh.size  = '"),
                        QStringLiteral("    vpoh.adatv = '") + t.toString(QStringLiteral("hh:mm"))
                            + QStringLiteral("';"),
                        QStringLiteral("    vpoh.adat  = '") + t.toString(QStringLiteral("dd.MM.yyyy"))
                            + QStringLiteral("';"),
                        QStringLiteral("    vpoh.aknam = ") + q + userSign() + q + QLatin1Char(';'),
                        QStringLiteral("    vpoh.aname = ") + q + userName() + q + QLatin1Char(';')});
}

// ---- saving

namespace {
// The 1-based number of the first line the codec cannot encode; 0 when all can.
int firstUnencodable(QTextDocument *doc, QTextCodec *codec)
{
    if (!codec)
        return 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (!codec->canEncode(b.text()))
            return b.blockNumber() + 1;
    return 0;
}
} // namespace

void Fedit::saveFile()
{
    // a split text is never written over the file
    if (refuseSplitText(localFilePath()))
        return;
    // 1
    setChangeInDoxygen();
    if (kind() == 1)
        setChangeInWyra();
    else if (kind() == 2)
        setChangeInVpo();
    // 2
    const QString text = toPlainText();
    const QString path = localFilePath();
    // a character the server's set lacks would be written as "?": refused instead
    if (const int bad = firstUnencodable(document(), QTextCodec::codecForLocale())) {
        if (prog)
            prog->showMsg(289, path + QStringLiteral(" : line ") + QString::number(bad), 0, 1, 0, QString());
        return;
    }
    // 3
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (prog)
            prog->showMsg(288, path + QStringLiteral(" : ") + file.errorString(), 0, 1, 0, QString());
        return;
    }
    // 4
    const QByteArray bytes = text.toLocal8Bit();
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.close();
        if (prog)
            prog->showMsg(289, path + QStringLiteral(" : ") + why, 0, 1, 0, QString());
        return;
    }
    // 5
    file.close();
    QFile::remove(autosavePath(path, hostName()));
    // 6: the upload to the record's server path
    kccfileTyp r = fileRecord(evnr, 0);
    std::memcpy(&r.direction, uploadBytes, 4);
    Conv::cpyKKString(rec ? rec->upPath : QString(), reinterpret_cast<uchar *>(r.serverPath), sizeof r.serverPath);
    Conv::cpyKKString(path, reinterpret_cast<uchar *>(r.localPath), sizeof r.localPath);
    postFileRequest(r, false);
}

void Fedit::saveFileAuto()
{
    const QString path = autosavePath(localFilePath(), hostName());
    // the first load would take it for the user's text
    if (refuseSplitText(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (prog)
            prog->showMsg(288, path + QStringLiteral(" : ") + file.errorString(), 0, 1, 0, QString());
        return;
    }
    const QByteArray bytes = toPlainText().toLocal8Bit();
    if (file.write(bytes) != bytes.size() && prog)
        prog->showMsg(289, path + QStringLiteral(" : ") + file.errorString(), 0, 1, 0, QString());
    file.close();
}
