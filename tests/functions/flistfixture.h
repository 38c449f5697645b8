// flistfixture.h: server lists on a controller with a known model: model colour entry
// e is RGB(e, 255 - e, 7), 0.25 mm per pixel across and 0.5 mm down, list lines of
// 0.5 mm (2 pixels across, 1 down), list icons of 5 mm. Definitions and rows are built
// byte by byte here.
#pragma once

#include "program/progfixture.h"

#include "core/basedata.h"
#include "core/modelrecords.h"
#include "functions/flist.h"
#include "net/records/kcflist.h"
#include "program/gdraw.h"
#include "program/r4prog.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <memory>

struct DefCol {
    QString title;
    quint16 len;
    char type;
    double widthMm = 0;
    quint8 flags = 0;
};

struct ListDef {
    QList<DefCol> cols;
    quint8 listFlags = 0;
    quint8 listFlags2 = 0;
    qint8 sortCol = -1;
    bool desc = false;
    quint8 searchFlags = 0;
    quint8 searchCol = 0;
    QString searchText;
    qint32 selRowId = -1;
    QStringList icons;
};

struct RowDef {
    qint32 id;
    QByteArray cells;
    qint8 bg = 0;
    qint8 fg = 0;
    quint8 marked = 0;
    quint8 level = 0;
    quint8 fold = 0;
    quint8 icon = 0;
};

inline QByteArray listRecord(const ListDef &d, qint32 evnr)
{
    QList<TestRec::ListCol> cols;
    for (const DefCol &c : d.cols)
        cols.append({c.title, c.len, c.type});
    QByteArray rec = TestRec::kcflist(evnr, 1, cols, QStringLiteral("Liste"));
    rec[10] = char(d.listFlags);
    rec[11] = char(d.listFlags2);
    rec[14] = char(d.icons.size());
    rec[15] = char(d.sortCol);
    rec[16] = char(d.desc ? 1 : 0);
    rec[18] = char(d.searchFlags);
    rec[19] = char(d.searchCol);
    const qint32 sel = qToLittleEndian(d.selRowId);
    rec.replace(28, 4, QByteArray(reinterpret_cast<const char *>(&sel), 4));
    for (int i = 0; i < d.icons.size(); ++i) {
        const QByteArray n = d.icons.at(i).toUtf8();
        std::memcpy(rec.data() + 48 + 32 * i, n.constData(), size_t(qMin(n.size(), 31)));
    }
    const QByteArray st = d.searchText.toUtf8();
    std::memcpy(rec.data() + 1584, st.constData(), size_t(qMin(st.size(), 39)));
    for (int c = 0; c < d.cols.size(); ++c) {
        qToLittleEndian<double>(d.cols.at(c).widthMm, rec.data() + 1808 + 8 * c);
        rec[2432 + c] = char(d.cols.at(c).flags);
    }
    return rec;
}

// One row record (row function rowFkt) as the connection receives it: UTF-8 cells.
inline QByteArray rowRecord(const RowDef &r, quint8 rowFkt = 1, qint32 evnr = 17)
{
    QByteArray rec(28, '\0');
    qToLittleEndian<quint32>(quint32(28 + r.cells.size()), rec.data());
    rec[4] = 'f';
    rec[5] = 9;
    rec[6] = 1;
    qToLittleEndian<qint32>(evnr, rec.data() + 8);
    rec[13] = char(rowFkt);
    qToLittleEndian<qint32>(r.id, rec.data() + 16);
    rec[20] = char(r.bg);
    rec[21] = char(r.fg);
    rec[22] = char(r.marked);
    rec[23] = char(r.level);
    rec[24] = char(r.fold);
    rec[25] = char(r.icon);
    return rec + r.cells;
}

// Applies a row record to a list as the connection does.
inline void applyRow(FlistData &list, const QByteArray &rec)
{
    const auto *b = reinterpret_cast<const uchar *>(rec.constData());
    auto hdr = FlistData::headerCopy(b);
    list.rowFkt(hdr, b + 28, rec.size() - 28);
}

// The list widget of that number, or null.
inline Flist *findFlist(qint32 evnr)
{
    const QString name = QStringLiteral("Flist_") + QString::number(evnr);
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == name)
            return qobject_cast<Flist *>(w);
    return nullptr;
}

class FlistTest : public ::testing::Test {
public:
    static QColor modelColour(int entry) { return QColor(entry % 256, 255 - entry % 256, 7); }
    static QColor code(int c) { return modelColour(-c - 1); }
    // The model of the list tests: colours by modelColour, fonts 6 mm DejaVu Sans,
    // list lines of 0.5 mm, scroll indicators of 4 pixels, list icons of 5 mm.
    static void fillModel(KcsmodfabClass &fab, KcsmoddesClass &des, KcsmodfonClass &fon)
    {
        for (int e = 0; e < modFarbeCount; ++e)
            fab.farbe[e] = modelColour(e);
        for (int r = 0; r < modFontCount; ++r) {
            fon.familie[r] = QStringLiteral("DejaVu Sans");
            fon.hoehe[r] = 6;
        }
        des.mass[28] = 0.5;    // list lines
        des.mass[21] = 4;      // scroll indicator, pixels
        des.mass2 = 5;         // list icons
        des.schalter[16] = 1;  // title fill: solid
    }

protected:
    void SetUp() override
    {
        ProgLog::instance();
        savedFab = baseData.modfab;
        savedDes = baseData.moddes;
        savedFon = baseData.modfon;
        fillModel(fab, des, fon);
        baseData.modfab = &fab;
        baseData.moddes = &des;
        baseData.modfon = &fon;
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        prog->getGdraw()->init();
        host = std::make_unique<QWidget>();
        host->setGeometry(0, 0, 600, 400);
    }

    void TearDown() override
    {
        host.reset();
        prog.reset();
        baseData.modfab = savedFab;
        baseData.moddes = savedDes;
        baseData.modfon = savedFon;
    }

    // A list in the host with rows, checked and laid out as the controller does.
    Flist *makeList(const ListDef &d, const QList<RowDef> &rows, qint32 evnr = 17)
    {
        const QByteArray rec = listRecord(d, evnr);
        auto *list = new Flist(new KcflistClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size())),
                               prog.get(), host.get());
        list->checkKcflist();
        for (const RowDef &r : rows)
            applyRow(*list, rowRecord(r, 1, evnr));
        if (d.sortCol >= 0)
            list->sort();
        list->initShow(true);
        return list;
    }

    // What the list paints into an image of the host's size.
    static QImage painted(Flist &list)
    {
        QImage img(list.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        list.paint(p);
        return img;
    }

    static QColor at(const QImage &img, double x, double y) { return QColor::fromRgb(img.pixel(int(x), int(y))); }
    static int count(const QImage &img, const QRect &r, const QColor &c)
    {
        int n = 0;
        const QRect in = r.intersected(img.rect());
        for (int y = in.top(); y <= in.bottom(); ++y)
            for (int x = in.left(); x <= in.right(); ++x)
                n += img.pixel(x, y) == c.rgb();   // by value: model colours come as floats
        return n;
    }

    std::unique_ptr<R4prog> prog;
    std::unique_ptr<QWidget> host;
    KcsmodfabClass fab;
    KcsmoddesClass des;
    KcsmodfonClass fon;
    KcsmodfabClass *savedFab = nullptr;
    KcsmoddesClass *savedDes = nullptr;
    KcsmodfonClass *savedFon = nullptr;
};
