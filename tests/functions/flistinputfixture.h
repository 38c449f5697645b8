// flistinputfixture.h: a server list in a program window of a controller whose
// connection runs against the scripted server, with the model of flistfixture.h (model
// colour e is RGB(e, 255 - e, 7), 0.25 mm per pixel across, 0.5 mm down), German
// texts, the title bar's search field, and the records the server received decoded.
#pragma once

#include "flistfixture.h"

#include "core/ptx.h"
#include "fields/feldeditmaker.h"
#include "graphics/gfeld.h"
#include "graphics/gknopf.h"
#include "graphics/layoutcreator.h"
#include "graphics/titelwidget.h"
#include "net/recordio.h"
#include "net/wire/kce.h"
#include "net/wire/kcelist.h"
#include "program/feldedit.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTest>
#include <functional>

class FlistInputTest : public ProgNetTest {
public:
    static constexpr quint8 markerKind = 250;
    static constexpr int titleFlagAt = 10160 + 7;   // window part: the title-bar flag

protected:
    void SetUp() override
    {
        ProgLog::instance();
        static Ptx germanTexts(QStringLiteral(":/pts/r4dwo.pts"), 1);
        savedTexts = baseData.ptxDwo;
        baseData.ptxDwo = &germanTexts;
        savedFab = baseData.modfab;
        savedDes = baseData.moddes;
        savedFon = baseData.modfon;
        savedKey = baseData.modkey;
        FlistTest::fillModel(fab, des, fon);
        // search keys of the key table: F3 starts, F4 next hit, F5 previous hit
        keys.anzahl = 50;
        keys.taste[44].key = Qt::Key_F3;
        keys.taste[45].key = Qt::Key_F4;
        keys.taste[46].key = Qt::Key_F5;
        baseData.modfab = &fab;
        baseData.moddes = &des;
        baseData.modfon = &fon;
        baseData.modkey = &keys;
        savedFlists = Creators::flists();
        savedWindows = Creators::windows();
        savedLayouts = Creators::layouts();
        savedFields = Creators::fields();
        registerLayoutCreator();   // the title bars
        registerFieldCreator();
        registerFlistCreator();
        ProgNetTest::SetUp();
        prog->getGdraw()->init();
        prog->wwinNew(1, 0, 0, nullptr, nullptr);   // the program's first window
        Conv::moveTol = 0;
    }

    void TearDown() override
    {
        ProgNetTest::TearDown();
        Creators::setFlists(savedFlists);
        Creators::setWindows(savedWindows);
        Creators::setLayouts(savedLayouts);
        Creators::setFields(savedFields);
        baseData.modfab = savedFab;
        baseData.moddes = savedDes;
        baseData.modfon = savedFon;
        baseData.modkey = savedKey;
        baseData.ptxDwo = savedTexts;
    }

    // A list of definition d in a window of its own (with a title bar and its search
    // field unless told), filled with rows, laid out and given the focus.
    Flist *openList(const ListDef &d, const QList<RowDef> &rows, qint32 evnr = 17, bool titleBar = true,
                    const std::function<void(QByteArray &)> &edit = nullptr)
    {
        QByteArray rec = listRecord(d, evnr);
        if (edit)
            edit(rec);
        if (titleBar)
            rec[titleFlagAt] = char(rec[titleFlagAt] | 0x01);
        // a list whose definition counts no rows is emptied when shown
        const qint32 count = qToLittleEndian(qint32(rows.size()));
        rec.replace(24, 4, QByteArray(reinterpret_cast<const char *>(&count), 4));
        server.sendRecords({rec});
        Flist *list = nullptr;
        const bool made = QTest::qWaitFor([&] { return (list = findFlist(evnr)) != nullptr; }, 30000);
        EXPECT_TRUE(made);
        if (!list)
            return nullptr;
        for (const RowDef &r : rows)
            applyRow(*list, rowRecord(r, 1, evnr));
        Creators::flists()->showFlist(list, false);
        // the window shows the whole list: twelve rows high
        const int h = int(list->titleHeight + 12 * list->rowHeight);
        if (QWidget *win = list->parentWidget())
            win->resize(std::max(win->width(), list->width() + 40), list->y() + h + 20);
        list->resize(list->width(), h);
        // a resize puts the line editor on the window's first field (the search
        // field of its title bar) and builds the tab order, through which the key
        // table would press the title bar's buttons: the tests start with the list
        // itself at work and keys that reach the list only
        QCoreApplication::processEvents();   // resizes of hidden widgets come late
        for (R4winClass *w : prog->windows())
            prog->feldEditClear(w);
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(list, &in);
        return list;
    }

    // The middle of row k as laid out (counted from the first row shown).
    static QPoint rowPoint(const Flist &list, int k, double x = -1)
    {
        const double px = x >= 0 ? x : (list.colX.size() > 1 ? (list.colX[0] + list.colX[1]) / 2 : 5);
        return QPoint(int(px), int(list.titleHeight + (k + 0.5) * list.rowHeight - list.vScroll));
    }

    static QList<RowDef> namedRows(int n, int cellLen = 6)
    {
        QList<RowDef> out;
        for (int i = 0; i < n; ++i)
            out.append({i, (QByteArray("row") + QByteArray::number(i)).leftJustified(cellLen, ' ')});
        return out;
    }

    // Everything the GUI posted to the connection before now has reached the server: a
    // marker event record goes after it and is waited for.
    void settled()
    {
        const int before = count(kceeventCode, [](const QByteArray &r) { return r.size() > 16 && quint8(r[16]) == markerKind; });
        kceeventTyp *mark = prog->getEevent(nullptr);
        mark->evtyp = markerKind;
        prog->sendCmd(&mark->hdr, true, true);
        const bool seen = QTest::qWaitFor(
            [&] {
                return count(kceeventCode,
                             [](const QByteArray &r) { return r.size() > 16 && quint8(r[16]) == markerKind; }) > before;
            },
            30000);
        EXPECT_TRUE(seen);
    }

    template <class F>
    int count(quint16 code, F pick) const
    {
        int n = 0;
        for (const QByteArray &r : received(code))
            n += pick(r) ? 1 : 0;
        return n;
    }

    // The list's event records (kind 7) the server received, decoded, after settling.
    QList<kceeventTyp> listEvents()
    {
        settled();
        QList<kceeventTyp> out;
        for (const QByteArray &r : received(kceeventCode)) {
            kceeventTyp ev;
            copyRecord(ev, reinterpret_cast<const uchar *>(r.constData()), quint32(r.size()));
            if (ev.evtyp == 7)
                out.append(ev);
        }
        return out;
    }

    QList<kcelistmarkTyp> markRecords()
    {
        settled();
        QList<kcelistmarkTyp> out;
        for (const QByteArray &r : received(kcelistmarkCode)) {
            auto rec = std::make_unique<kcelistmarkTyp>();
            copyRecord(*rec, reinterpret_cast<const uchar *>(r.constData()), quint32(r.size()));
            out.append(*rec);
        }
        return out;
    }

    QList<kcelistbrTyp> widthRecords()
    {
        settled();
        QList<kcelistbrTyp> out;
        for (const QByteArray &r : received(kcelistbrCode)) {
            kcelistbrTyp rec;
            copyRecord(rec, reinterpret_cast<const uchar *>(r.constData()), quint32(r.size()));
            out.append(rec);
        }
        return out;
    }

    static QByteArray textOf(const kceeventTyp &ev) { return QByteArray(ev.text, int(sizeof ev.text)); }

    static TitelWidget *titelOf(Flist *list)
    {
        return list && list->parentWidget() ? list->parentWidget()->findChild<TitelWidget *>() : nullptr;
    }

    KcsmodfabClass fab;
    KcsmoddesClass des;
    KcsmodfonClass fon;
    KcsmodkeyClass keys;

private:
    KcsmodfabClass *savedFab = nullptr;
    KcsmoddesClass *savedDes = nullptr;
    KcsmodfonClass *savedFon = nullptr;
    KcsmodkeyClass *savedKey = nullptr;
    Ptx *savedTexts = nullptr;
    FlistCreator *savedFlists = nullptr;
    WindowCreator *savedWindows = nullptr;
    LayoutCreator *savedLayouts = nullptr;
    FieldCreator *savedFields = nullptr;
};
