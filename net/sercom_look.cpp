// sercom_look.cpp: the lookups that turn the numbers of incoming commands into the
// controller's windows, layouts and graphic objects, and the current target.
#include "net/sercom.h"

#include "net/proglink.h"
#include "net/records/glayoutdata.h"
#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "net/records/windata.h"

#include <QMutexLocker>

namespace {
QString num(qint64 n) { return QString::number(n); }
} // namespace

bool Sercom::targetValid()
{
    WinListLock lock(r4prog);
    if (akt.aktWinIndex < 0)
        return false;
    // the controller may have removed the window or layout since they were selected
    if (!r4prog || akt.aktWinIndex >= r4prog->winCount() || r4prog->winAt(akt.aktWinIndex) != akt.aktWin
        || !akt.aktWin) {
        akt.clearWin();
        return false;
    }
    if (akt.aktLayout && !akt.aktWin->layouts.contains(akt.aktLayout))
        akt.clearLayout();
    return true;
}

int Sercom::getAktWin(qint32 evnr, QString &text)
{
    WinListLock lock(r4prog);
    akt.clearWin();
    const int n = r4prog ? r4prog->winCount() : 0;
    for (int i = 0; i < n; ++i) {
        WinData *w = r4prog->winAt(i);
        if (w && w->evnr == evnr) {
            akt.aktWin = w;
            akt.aktWinIndex = i;
            akt.aktWinEvnr = evnr;
            return 0;
        }
    }
    text = QStringLiteral("parevnr:") + num(evnr);
    return 125;
}

int Sercom::getAktLayout(qint32 evnr, QString &text)
{
    WinListLock lock(r4prog);
    akt.aktLayIndex = -1;
    akt.aktGraf = nullptr;
    if (targetValid()) {
        const QList<GlayoutData *> &list = akt.aktWin->layouts;
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i) && list.at(i)->layoutNumber == evnr) {
                akt.setLayout(list.at(i), i, evnr);
                return 0;
            }
        }
    }
    akt.clearLayout();
    text = QStringLiteral("parlayevnr:") + num(evnr) + QStringLiteral(" parevnr:") + num(akt.aktWinEvnr);
    return 127;
}

int Sercom::getWinGlayout(Gobj *gobj)
{
    if (!gobj || !gobj->gpos)
        return 135;
    Kc_gposClass &pos = *gobj->gpos;
    const QString name = gobj->objectName();
    QString text;
    const qint32 w = pos.parevnr;
    const bool winCurrent = targetValid() && w == akt.aktWinEvnr;
    if (w != 0 && !winCurrent) {
        if (const int n = getAktWin(w, text)) {
            showMsg(n, text + QLatin1Char(' ') + name);
            return n;
        }
    }
    if (!targetValid()) {
        showMsg(797, QStringLiteral("parlayevnr:") + num(pos.parlayevnr) + QStringLiteral(" parevnr:") + num(w)
                         + QLatin1Char(' ') + name);
        return 797;
    }
    const qint32 l = pos.parlayevnr;
    const bool layCurrent = akt.aktLayout && akt.aktLayIndex >= 0;
    if (l != 0 && layCurrent && l == akt.aktLayEvnr) {
        // the current layout stays
    } else if (l == 0 && layCurrent) {
        pos.parlayevnr = akt.aktLayEvnr;
    } else if (const int n = getAktLayout(l, text)) {
        showMsg(n, text + QLatin1Char(' ') + name);
        return n;
    }
    if (!akt.aktLayout) {
        showMsg(135, name + QStringLiteral(" parevnr:") + num(w) + QStringLiteral(" parlayevnr:") + num(l)
                         + QStringLiteral(" evsub:") + num(pos.evsub));
        return 135;
    }
    return 0;
}

Gobj *Sercom::findAktGobj(Gobj *key)
{
    if (!key || !key->gpos)
        return nullptr;
    const Kc_gposClass &k = *key->gpos;
    if (targetValid() && akt.aktLayout) {
        GlayoutData *lay = akt.aktLayout;
        QMutexLocker lock(&lay->mutex);
        for (Gobj *o : qAsConst(lay->objects))
            if (o && o->gpos && o->gpos->evsub == k.evsub)
                return o;
        const qint32 cell = k.parevsub;
        if (cell >= 0 && cell < lay->cells.size() && lay->cells.at(cell)) {
            for (Gobj *o : qAsConst(lay->cells.at(cell)->objects))
                if (o && o->gpos && o->gpos->evsub == k.evsub)
                    return o;
        }
    }
    showMsg(159, key->objectName() + QStringLiteral(" parevnr:") + num(k.parevnr) + QStringLiteral(" parleyevnr:")
                     + num(k.parlayevnr) + QStringLiteral(" parevsub:") + num(k.parevsub)
                     + QStringLiteral(" evsub:") + num(k.evsub));
    return nullptr;
}

int Sercom::findGobj(Gobj *key, QList<Gobj *> *list)
{
    if (!key || !key->gpos)
        return -1;
    const Kc_gposClass &k = *key->gpos;
    if (list) {
        for (int i = 0; i < list->size(); ++i) {
            Gobj *o = list->at(i);
            if (o && o->gpos && o->gpos->evsub == k.evsub)
                return i;
        }
    }
    showMsg(145, key->objectName() + QStringLiteral(" parevnr:") + num(k.parevnr) + QStringLiteral(" parleyevnr:")
                     + num(k.parlayevnr) + QStringLiteral(" evsub:") + num(k.evsub));
    return -1;
}

Gobj *Sercom::getMlText(qint32 win, qint32 lay, qint32 sub)
{
    constexpr qint8 mlTextKind = 29;
    const MlTextCache &c = mlCache;
    if (c.obj && c.win == win && c.lay == lay && c.sub == sub && targetValid() && akt.aktLayout) {
        QMutexLocker lock(&akt.aktLayout->mutex);
        // still there: only a graphic command deletes objects, and it clears the cache
        if (akt.aktLayout->objects.contains(c.obj)) {
            akt.aktLayout->needsLayout = 1;
            return c.obj;
        }
    }
    mlCache = MlTextCache();
    QString text;
    int n = getAktWin(win, text);
    if (!n)
        n = getAktLayout(lay, text);
    if (n) {
        showMsg(n, text + QStringLiteral(" sdata for kcgmltext"));
        return nullptr;
    }
    {
        QMutexLocker lock(&akt.aktLayout->mutex);
        akt.aktLayout->needsLayout = 1;
        for (Gobj *o : qAsConst(akt.aktLayout->objects)) {
            if (o && o->kind == mlTextKind && o->gpos && o->gpos->evsub == sub) {
                mlCache = {win, lay, sub, o};
                return o;
            }
        }
    }
    showMsg(145, QStringLiteral("sdata for gmltext evnr:") + num(win) + QStringLiteral(" layevnr:") + num(lay)
                     + QStringLiteral(" evsub:") + num(sub));
    return nullptr;
}
