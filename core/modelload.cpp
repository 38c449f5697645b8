// modelload.cpp: the start-up loader of the model records.
#include "core/modelload.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/modelrecords.h"

#include <QFile>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

constexpr int headerLen = 8;

// A zeroed record with its length and code, the file's bytes after the header.
template <class T>
void prepare(T &rec, quint16 code)
{
    static_assert(std::is_trivially_copyable<T>::value, "model records are plain bytes");
    std::memset(static_cast<void *>(&rec), 0, sizeof rec);
    rec.head.len = quint32(sizeof rec);
    rec.head.grp = quint8(code & 0xff);
    rec.head.cmd = quint8(code >> 8);
}

template <class C>
void store(C *&member, const C &value)
{
    if (member)
        *member = value;
    else
        member = new C(value);   // lives in the global state until the process ends
}

// Reads one model file into the record after its header. 0, or the text number
// of the failure with its extra text.
int readModel(const QString &cachePath, const QString &builtIn, uchar *body, qint64 bodyLen,
              QString *extra)
{
    const QString path = QFile::exists(cachePath) ? cachePath : builtIn;
    QFile f(path);
    if (!f.exists()) {
        *extra = path + QLatin1Char(' ') + f.errorString();
        return 24;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *extra = path + QLatin1Char(' ') + f.errorString();
        return 25;
    }
    // a longer file (the built-in icon record) is read only as far as the record goes
    const qint64 got = f.read(reinterpret_cast<char *>(body), bodyLen);
    if (got <= 0) {
        *extra = path + QLatin1Char(' ') + f.errorString();
        return 26;
    }
    return 0;
}

} // namespace

int modelFileSize(const QString &name)
{
    static const struct {
        const char *name;
        int size;
    } sizes[] = {
        {"des", int(sizeof(kcsmoddesTyp)) - headerLen}, {"fab", int(sizeof(kcsmodfabTyp)) - headerLen},
        {"fon", int(sizeof(kcsmodfonTyp)) - headerLen}, {"ico", int(sizeof(kcsmodicoTyp)) - headerLen},
        {"key", int(sizeof(kcsmodkeyTyp)) - headerLen}, {"kno", int(sizeof(kcsmodknoTyp)) - headerLen},
    };
    for (const auto &s : sizes)
        if (name == QLatin1String(s.name))
            return s.size;
    return 0;
}

void loadModDefaults(ModelMsgSink *sink)
{
    loadModDefaults(sink, &baseData);
}

void loadModDefaults(ModelMsgSink *sink, basedataTyp *bd)
{
    if (!bd)
        bd = &baseData;

    // heap: the key table alone is 6.5 KB
    struct Records {
        kcsmoddesTyp des;
        kcsmodfabTyp fab;
        kcsmodfonTyp fon;
        kcsmodicoTyp ico;
        kcsmodkeyTyp key;
        kcsmodknoTyp kno;
    };
    auto recs = std::make_unique<Records>();
    prepare(recs->des, kcsmoddesCode);
    prepare(recs->fab, kcsmodfabCode);
    prepare(recs->fon, kcsmodfonCode);
    prepare(recs->ico, kcsmodicoCode);
    prepare(recs->key, kcsmodkeyCode);
    prepare(recs->kno, kcsmodknoCode);

    const struct {
        const char *name;
        void *rec;
        qint64 size;
    } files[] = {
        {"des", &recs->des, qint64(sizeof recs->des)}, {"fab", &recs->fab, qint64(sizeof recs->fab)},
        {"fon", &recs->fon, qint64(sizeof recs->fon)}, {"ico", &recs->ico, qint64(sizeof recs->ico)},
        {"key", &recs->key, qint64(sizeof recs->key)}, {"kno", &recs->kno, qint64(sizeof recs->kno)},
    };

    const QString cacheDir = bd->basePfad + QStringLiteral("/cache/mod/");
    for (int i = 0; i < 6; ++i) {
        const QString name = QLatin1String(files[i].name);
        QString extra;
        uchar *body = static_cast<uchar *>(files[i].rec) + headerLen;
        const int err = readModel(cacheDir + name, QStringLiteral(":/mod/") + name, body,
                                  files[i].size - headerLen, &extra);
        if (err) {
            DwoPrt::write(err, extra, 'F');
            if (sink)
                sink->showModelMsg(err, extra);
            continue;
        }
        switch (i) {
        case 0: store(bd->moddes, KcsmoddesClass(&recs->des)); break;
        case 1: store(bd->modfab, KcsmodfabClass(&recs->fab)); break;
        case 2: store(bd->modfon, KcsmodfonClass(&recs->fon)); break;
        case 3: store(bd->modico, KcsmodicoClass(&recs->ico)); break;
        case 4: store(bd->modkey, KcsmodkeyClass(&recs->key)); break;
        default: store(bd->modkno, KcsmodknoClass(&recs->kno)); break;
        }
    }
}

int modelFontPixels(double heightMm, double mmPerPx)
{
    if (!(mmPerPx > 0))
        return 0;
    const double px = heightMm / mmPerPx;
    // a height that is no number or absurdly large from a record stays a readable font
    const int whole = (px > 0 && px < 1000) ? int(px) : 0;
    return qMax(11, whole);
}
