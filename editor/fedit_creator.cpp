// fedit_creator.cpp: the controller's seam to the source editors.
#include "editor/fedit.h"

#include "editor/feditbase.h"
#include "editor/feditdiff.h"
#include "core/dwoprt.h"
#include "net/events/events.h"
#include "graphics/gknopf.h"
#include "program/creators.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
class FeditMaker : public FeditCreator {
public:
    Fedit *newFedit(std::shared_ptr<FeditData> data, R4winClass *win, R4prog *prog, QWidget *parent) override
    {
        return new Fedit(std::move(data), win, prog, parent);
    }
    Fedit *feditOf(QObject *object) override { return qobject_cast<Fedit *>(object); }
    QWidget *frameOf(Fedit *editor) override { return editor ? editor->frame() : nullptr; }
    void setTiwidget(Fedit *editor, R4winClass *win) override { editor->setTiwidget(win); }
    void sendActive(Fedit *editor) override { editor->sendActive(); }
    void init(Fedit *editor) override { editor->init(); }
    void editFkt(Fedit *editor, KcfeditfktClass *rec) override { editor->editFkt(rec); }
    void editList(Fedit *editor, KcseditClass *list) override { editor->editList(list); }
    bool loadFile(Fedit *editor) override { return editor->loadFile(editor->localFilePath()); }
    void compareFileArrived(Fedit *editor) override
    {
        // a compare file without a view (no command 37 before it) has nobody to show it
        if (FeditDiff *view = editor->compareView()) {
            QEvent arrived(QEvent::Type(FeditDiff::fileArrivedType));
            QCoreApplication::sendEvent(view, &arrived);
        } else {
            DwoPrt::write(QStringLiteral("Fedit: compare file of editor %1 without a compare view")
                              .arg(editor->getEvnr()),
                          'I');
        }
    }
    void sbezArrived(Fedit *editor, int index) override { editor->sbezArrived(index); }
    void setCursor(Fedit *editor, int line, int column, bool centre, bool showTab) override
    {
        editor->setCursor(line, column, centre, showTab);
    }
    QString fileName(Fedit *editor) override { return editor->serverFileName(); }
    qint32 evnrOf(Fedit *editor) override { return editor->getEvnr(); }
    qint32 errorList(Fedit *editor) override { return editor->errorList(); }
    void buildWyracFeh(Fedit *editor, Flist *list) override { editor->buildWyracFeh(list); }
};
// A button of an editor's bar that waited for its icon: the icon it holds points into
// the cache and has been loaded anew in place, so the buttons that named it repaint.
// The editor is looked up by number at the arrival, so one closed meanwhile is not
// found and nothing of it is touched. A number that is no editor goes to the
// refresher registered before (a window's own buttons).
class EditorIconRefresher : public IconRefresher {
public:
    IconRefresher *previous = nullptr;

    bool refreshIcon(R4prog *prog, const R4IconParms &req, QIcon *icon) override
    {
        Fedit *editor = prog ? prog->feditNr(req.winEvnr) : nullptr;
        FeditBase *bar = editor ? editor->frame() : nullptr;
        if (!bar)
            return previous && previous->refreshIcon(prog, req, icon);
        bool found = false;
        for (QWidget *w : bar->buttons()) {
            auto *k = qobject_cast<Gknopf *>(w);
            if (!k || k->getEvsub() != req.objEvnr)
                continue;
            prog->checkUpdateEnabled(false);   // painting on
            k->update();
            found = true;
        }
        return found;
    }
};
} // namespace

void registerFeditCreator()
{
    static FeditMaker maker;
    Creators::setFedits(&maker);
    static EditorIconRefresher icons;   // lives as long as the process
    IconRefresher *before = IconRefreshers::get(IconRequester::EditorButton);
    if (before != &icons)
        icons.previous = before;
    IconRefreshers::set(IconRequester::EditorButton, &icons);
}
