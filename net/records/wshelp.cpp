// wshelp.cpp: building the help data of a file kind from the built-in tables, the text
// table and the record-designator directory; the process-wide store.
#include "net/records/wshelp.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/ptx.h"

#include <QFile>
#include <QMutexLocker>
#include <cstring>

namespace {

QString latin1(const char *text, size_t width)
{
    return QString::fromLatin1(text, int(strnlen(text, width)));
}

// " Typ(X,-1,0)": the field type, length and decimals of a parameter record.
QString typText(const wsparmTyp &p)
{
    return QStringLiteral(" Typ(") + QString::fromLatin1(&p.typ, 1) + QLatin1Char(',') + QString::number(p.len)
           + QLatin1Char(',') + QString::number(int(p.dec)) + QLatin1Char(')');
}

// What a file kind is built from.
struct KindFill {
    quint8 kind;
    const char *const *codes;   // object codes, null-terminated list
    int ptxFrom, ptxTo;         // text-table entries added first (0, 0: none)
    unsigned mask;              // library rows of ws_fkt
    const wsbadrTyp *badr;      // designator table, or none
};

const char *const vpoCodes[] = {"UH", "WL", "WW", "GL", "FE", "KN", "BI", "IC", "RE", "RA", "LI", "GU", "GT", nullptr};
const char *const zsCodes[] = {"ZS", nullptr};
const char *const mcCodes[] = {"MC", nullptr};
const char *const laCodes[] = {"LA", nullptr};

const KindFill kindFills[] = {
    {1, nullptr, 0, 0, 0x10000003u, ws_badr_kind1},
    {10, nullptr, 0, 0, 0x10000003u, ws_badr_kind1},
    {2, vpoCodes, 810, 839, 0x10000005u, ws_badr_vpo},
    {3, zsCodes, 0, 0, 0x10000011u, ws_badr_kind3},
    {4, mcCodes, 0, 0, 0x10000021u, ws_badr_kind4},
    {5, laCodes, 0, 0, 0x10000101u, ws_badr_kind5},
    {6, mcCodes, 0, 0, 0x10000041u, ws_badr_kind6},
};

const KindFill *kindFill(quint8 kind)
{
    for (const KindFill &f : kindFills) {
        if (f.kind == kind)
            return &f;
    }
    return nullptr;   // keywords only, no designators
}

// Include files name the kind of source they belong to by where they lie.
struct IncludeKind {
    enum Match { Prefix, Contains } match;
    const char *text;
    quint8 kind;
};

const IncludeKind includeKinds[] = {
    {IncludeKind::Prefix, "LIB", 1},
    {IncludeKind::Contains, "vpo.inc", 2},
    {IncludeKind::Contains, "/tabellen/zeit/", 3},
    {IncludeKind::Contains, "/tabellen/lager/", 5},
    {IncludeKind::Contains, "maschine.wrs", 4},
    {IncludeKind::Contains, "messwert.wrs", 6},
    {IncludeKind::Contains, "export.wrs", 7},
    {IncludeKind::Contains, "import.wrs", 8},
    {IncludeKind::Contains, "haupt.wrs", 10},
};

} // namespace

void addWsfkts(const wsfktTyp *table, unsigned mask, EditTypData *data)
{
    if (!table || !data)
        return;
    for (const wsfktTyp *row = table; row->mask != wsMaskEnd; ++row) {
        if (!(unsigned(row->mask) & mask))
            continue;
        EditFktClass f;
        f.name = latin1(row->name, sizeof row->name);
        f.kurz = latin1(row->kurz, sizeof row->kurz);
        if (row->help())
            f.help = QString::fromLatin1(row->help());
        f.minParm = row->minParm;
        f.anzParm = row->anzParm;
        f.mask = row->mask;
        // the tables hold at most 19 parameters, so the result record always exists
        const int count = row->anzParm < 20 ? row->anzParm : 19;
        for (int i = 0; i < count; ++i) {
            const wsparmTyp &p = row->parm[i];
            f.parms << latin1(p.name, sizeof p.name) + QStringLiteral(" // ") + latin1(p.text, sizeof p.text)
                           + typText(p);
        }
        const wsparmTyp &res = row->parm[count];
        if (res.kind == 3)
            f.erg = latin1(res.name, sizeof res.name) + QStringLiteral(": ") + latin1(res.text, sizeof res.text)
                    + typText(res);
        else if (row->mask & wsMaskOperator)
            f.erg = QString();
        else if (row->mask & wsMaskBuiltin)
            f.erg = QStringLiteral("var: R\u00fcckgabewert der Funktion als Zuweisung auf den Typ von var");
        else
            f.erg = QStringLiteral("retc: Returncode 0=ok, sonst Fehler Code, Fehler Text in wk.errtext");
        data->fkts.insert(f.name, f);
    }
}

void addPtxFkts(const Ptx &texts, int from, int to, EditTypData *data)
{
    if (!data)
        return;
    for (int n = from; n <= to; ++n) {
        const QString name = texts.getTx(n);
        if (name.isEmpty())
            continue;
        EditFktClass f;
        f.name = name;
        f.kurz = texts.getLtx(n, 1);
        f.erg = QStringLiteral("");
        f.mask = 4;
        data->fkts.insert(name, f);
    }
}

void addPtxFkts(int from, int to, EditTypData *data)
{
    if (!baseData.ptxDwo) {
        DwoPrt::write(QStringLiteral("help data: no text table r4dwo for the entries %1 to %2").arg(from).arg(to),
                      'F');
        return;
    }
    addPtxFkts(*baseData.ptxDwo, from, to, data);
}

quint8 refineEditKind(quint8 kind, const QString &serverPath)
{
    if (kind != 50)
        return kind;
    for (const IncludeKind &k : includeKinds) {
        const QString text = QString::fromLatin1(k.text);
        const bool hit = k.match == IncludeKind::Prefix ? serverPath.startsWith(text) : serverPath.contains(text);
        if (hit)
            return k.kind;
    }
    return kind;
}

bool WsHelpStore::allSbezWanted()
{
    QMutexLocker locker(&lock);
    return allSbez.isEmpty() && !requested;
}

void WsHelpStore::setAllSbezRequested()
{
    QMutexLocker locker(&lock);
    requested = true;
}

bool WsHelpStore::allSbezRequested()
{
    QMutexLocker locker(&lock);
    return requested;
}

bool WsHelpStore::readAllSbez(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // read outside the lock: a reader of the help data need not wait for the disk
    QList<std::shared_ptr<EditSbezClass>> read;
    while (!file.atEnd()) {
        QString line = QString::fromLatin1(file.readLine());
        // only the line break goes: a last line without one keeps its last character
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        auto entry = std::make_shared<EditSbezClass>();
        entry->name = line.left(19).trimmed();
        entry->text = line.mid(19);
        if (entry->name.isEmpty())
            continue;   // a blank line names no designator
        read.append(entry);
    }
    file.close();
    QMutexLocker locker(&lock);
    for (const std::shared_ptr<EditSbezClass> &entry : read) {
        auto old = allSbez.find(entry->name);
        if (old != allSbez.end()) {
            // a designator read again stays the same entry: the kinds' maps and the field
            // requests point at it, and the fields it has stay with it
            old.value()->text = entry->text;
        } else {
            allSbez.insert(entry->name, entry);
        }
    }
    return true;
}

void WsHelpStore::adoptSbez(EditTypData *typ)
{
    const KindFill *fill = kindFill(typ->kind);
    if (!fill || !fill->badr)
        return;
    for (const wsbadrTyp *row = fill->badr; !(row->flags & wsbadrEnd); ++row) {
        if (row->flags & wsbadrSkip)
            continue;
        const auto found = allSbez.constFind(latin1(row->name, sizeof row->name));
        if (found == allSbez.constEnd())
            continue;   // a designator the server does not list is not offered
        EditSbezClass *entry = found.value().get();
        entry->kurz = latin1(row->kurz, sizeof row->kurz);
        typ->sbez.insert(entry->kurz, entry);
    }
}

EditTypData *WsHelpStore::typData(quint8 kind, const QString &serverPath)
{
    const quint8 refined = refineEditKind(kind, serverPath);
    QMutexLocker locker(&lock);
    for (const std::unique_ptr<EditTypData> &d : typList) {
        if (d->kind != refined)
            continue;
        if (d->sbez.isEmpty())
            adoptSbez(d.get());
        return d.get();
    }
    auto d = std::make_unique<EditTypData>();
    d->kind = refined;
    const KindFill *fill = kindFill(refined);
    if (fill && fill->ptxFrom)
        addPtxFkts(fill->ptxFrom, fill->ptxTo, d.get());
    addWsfkts(ws_fkt, fill ? fill->mask : 0u, d.get());
    // last, so that a keyword replaces a library function of the same name
    addWsfkts(ws_fkt_builtin, unsigned(wsMaskBuiltin), d.get());
    adoptSbez(d.get());
    if (fill && fill->codes) {
        for (int i = 0; fill->codes[i]; ++i)
            d->objCodes.insert(QString::fromLatin1(fill->codes[i]), i);
    }
    typList.push_back(std::move(d));
    return typList.back().get();
}

std::shared_ptr<EditSbezClass> WsHelpStore::sbezEntry(const QString &name)
{
    QMutexLocker locker(&lock);
    return allSbez.value(name);
}

int WsHelpStore::sbezCount()
{
    QMutexLocker locker(&lock);
    return allSbez.size();
}

QList<std::shared_ptr<EditSbezClass>> WsHelpStore::sbezEntries()
{
    QMutexLocker locker(&lock);
    return allSbez.values();
}

QList<EditFeldClass> WsHelpStore::felder(const EditTypData *typ, const QString &kurz)
{
    QMutexLocker locker(&lock);
    if (!typ)
        return {};
    const EditSbezClass *entry = typ->sbez.value(kurz);
    return entry ? entry->felder : QList<EditFeldClass>();
}

WsHelpStore &wsHelpStore()
{
    // lives for the process: editors of every program keep pointers into it
    static WsHelpStore *store = new WsHelpStore;
    return *store;
}

QMutex &editTypMutex()
{
    return wsHelpStore().mutex();
}
