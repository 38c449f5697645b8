// fmedvmaker.cpp: media players for the controller, which knows them only by pointer.
#include "functions/fmedvmaker.h"

#include "functions/fmedv.h"
#include "net/records/kcfwin.h"
#include "program/creators.h"

#include <QGraphicsView>

namespace {
// Passes the controller's calls on to an Fmedv player and keeps no state of its own, so one object
// can serve all players. The calls that touch the view check getView() for null first; the others
// go straight to the player, so callers must pass a live one.
class FmedvMaker : public MediaViewCreator {
public:
    Fmedv *newFmedv(KcfmedvClass *rec, R4prog *prog, R4winClass *win, QWidget *parent) override
    {
        return new Fmedv(rec, prog, win, parent);   // ended by deleteFmedv or with its view
    }
    KcfmedvClass *record(Fmedv *player) override { return player->getRecord(); }
    qint32 evnr(Fmedv *player) override { return qint32(player->getEvnr()); }
    void init(Fmedv *player) override { player->init(); }
    void initData(Fmedv *player) override { player->initData(); }
    void initSize(Fmedv *player, const QRect &rect) override { player->initSize(rect); }
    QRect geometry(Fmedv *player) override
    {
        return player->getView() ? player->getView()->geometry() : QRect();
    }
    void moveTo(Fmedv *player, QWidget *parent) override
    {
        // setParent also hides the view, so it stays invisible until it is shown again. The scene,
        // if there is one, gets the same new parent, so that the end of the old parent does not
        // delete it.
        if (QGraphicsView *v = player->getView()) {
            v->setParent(parent);
            if (v->scene())
                v->scene()->setParent(parent);
        }
    }
    void repaint(Fmedv *player) override
    {
        if (QGraphicsView *v = player->getView())
            v->viewport()->update();
    }
    void deleteFmedv(Fmedv *player) override { delete player; }
};
} // namespace

void registerMediaViewCreator()
{
    static FmedvMaker maker;   // lives as long as the process
    Creators::setMediaViews(&maker);
}
