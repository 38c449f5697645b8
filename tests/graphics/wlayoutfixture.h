// wlayoutfixture.h: what the arrangement tests share: arrangement records as the
// connection stores them, the tree below a widget as text, and a program whose main
// widget (1000 x 600, handle width 0) holds windows that the test adds.
#pragma once

#include "splitterfixture.h"

#include "net/records/kcwclasses.h"
#include "net/wire/kcw.h"
#include "program/r4win.h"

#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <cstring>

namespace WlayoutRec {

using namespace TestRec;

inline constexpr int handleMassIndex = (448 - 144) / 8;   // design model: handle width, mm

// A record as the connection stores it.
inline kcwlayoutTyp rec(quint8 kind, quint8 laynr, quint8 laytyp, quint8 winfkt, quint32 winevnr, double fak)
{
    const QByteArray raw = kcwlayout(kind, laynr, laytyp, winfkt, winevnr, fak);
    kcwlayoutTyp r;
    std::memcpy(&r, raw.constData(), sizeof r);
    return r;
}
inline kcwlayoutTyp begin() { return rec(2, 0, 0, 0, 0, 0); }
inline kcwlayoutTyp header(quint8 nr, quint8 ori, quint8 winfkt = 0, quint32 number = 0, double fak = 1.0)
{
    return rec(1, nr, ori, winfkt, number, fak);
}
inline kcwlayoutTyp window(quint8 nr, quint32 win, double fak) { return rec(0, nr, 0, 1, win, fak); }
inline kcwlayoutTyp nested(quint8 nr, quint32 child, double fak) { return rec(0, nr, 0, 2, child, fak); }

// The tree below w as text: "LH1(WI11,LV2(WI12,WI13))"; tab widgets list their tabs'
// titles after their name: "TB3[Eins,Zwei](WI11,WI12)".
inline QString tree(QWidget *w)
{
    if (!w)
        return QStringLiteral("-");
    QStringList parts;
    if (auto *s = qobject_cast<QSplitter *>(w)) {
        for (int i = 0; i < s->count(); ++i)
            parts << tree(s->widget(i));
        return w->objectName() + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (auto *t = qobject_cast<QTabWidget *>(w)) {
        QStringList titles;
        for (int i = 0; i < t->count(); ++i) {
            titles << t->tabText(i);
            parts << tree(t->widget(i));
        }
        return w->objectName() + QLatin1Char('[') + titles.join(QLatin1Char(',')) + QStringLiteral("](")
               + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return w->objectName();
}

class WlayoutFixture : public SplitterFixture {
protected:
    void SetUp() override
    {
        SplitterFixture::SetUp();
        des.mass[handleMassIndex] = 0;   // no handle: sizes come out exactly
        prog = program(QStringLiteral("arrangement"));
        mw = new QWidget;   // owned by the first window
        mw->resize(1000, 600);
        prog->setMainWidget(mw);
        first = addWindow(10, QStringLiteral("Haupt"));
        first->widget = mw;
        mark = ProgLog::instance().mark();
    }

    // A later window of the program with its own widget of the given size.
    R4winClass *addWindow(qint32 evnr, const QString &title, QSize size = QSize(200, 150), quint8 tabColour = 0)
    {
        Win w;
        w.evnr = evnr;
        w.title = title;
        w.tip = title + QStringLiteral(" tip");
        QByteArray raw = kcwwin(w);
        putU8(raw, 60, tabColour);
        auto *win = new R4winClass(new KcwwinClass(reinterpret_cast<const uchar *>(raw.constData()), quint32(raw.size())));
        if (mw) {
            win->widget = new QWidget(mw, Qt::Window);
            win->widget->resize(size);
        }
        prog->winList.append(win);
        return win;
    }

    void build(const QList<kcwlayoutTyp> &records)
    {
        prog->kwlayoutList = records;
        prog->splitterCreate();
        mw->show();
        QCoreApplication::processEvents();
    }

    QWidget *top() { return prog->getTopSplitter() ? prog->topSplitterWidget.data() : nullptr; }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }
    template <class T>
    T *find(const QString &name) const
    {
        return mw->findChild<T *>(name);
    }

    R4prog *prog = nullptr;
    QWidget *mw = nullptr;
    R4winClass *first = nullptr;
    qint64 mark = 0;
};

} // namespace WlayoutRec
