// fedit_creator.cpp: the controller's seam to the source editors.
#include "editor/fedit.h"

#include "editor/feditbase.h"
#include "net/events/events.h"
#include "program/creators.h"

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
} // namespace

void registerFeditCreator()
{
    static FeditMaker maker;
    Creators::setFedits(&maker);
}
