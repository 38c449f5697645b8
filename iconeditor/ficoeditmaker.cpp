// ficoeditmaker.cpp: the icon editors as the controller makes and commands them.
#include "iconeditor/ficoeditmaker.h"

#include "functions/flist.h"
#include "iconeditor/ficoedit.h"
#include "net/records/kcfclasses.h"
#include "program/creators.h"

namespace {
// Lets callers handle editors as plain QWidget pointers. Each method casts back to FicoEdit; for
// another widget or null it does nothing, or returns null.
class FicoEditMaker : public FicoEditCreator {
public:
    QWidget *newFicoEdit(KcficoeditClass *rec, R4winClass *win, R4prog *prog, QWidget *parent) override
    {
        return new FicoEdit(rec, win, prog, parent);
    }
    std::shared_ptr<FicoEditData> dataOf(QWidget *editor) override
    {
        auto *e = qobject_cast<FicoEdit *>(editor);
        return e ? e->data() : nullptr;
    }
    void init(QWidget *editor) override
    {
        if (auto *e = qobject_cast<FicoEdit *>(editor)) {
            // The editor is initialised before its element list is asked for, and the list is set
            // up before it is shown.
            e->init();
            if (Flist *list = e->elementList()) {
                list->init(nullptr);
                list->initShow(true);
            }
        }
    }
    void setTiwidget(QWidget *editor, R4winClass *win) override
    {
        if (auto *e = qobject_cast<FicoEdit *>(editor))
            e->setTiwidget(win);
    }
    void sendActive(QWidget *editor) override
    {
        if (auto *e = qobject_cast<FicoEdit *>(editor))
            e->sendActive();
    }
    void icoEditFkt(QWidget *editor, KcficoeditfktClass *rec) override
    {
        if (auto *e = qobject_cast<FicoEdit *>(editor))
            e->icoEditFkt(rec);
    }
    // Takes no editor, because it searches the running ones for this program. True means the
    // action was queued and the caller must not run it as well.
    bool deferWhileBusy(R4prog *prog, QObject *context, std::function<void()> action) override
    {
        return FicoEdit::deferWhileRunning(prog, context, std::move(action));
    }
};
} // namespace

void registerFicoEditCreator()
{
    // A static object, because its address is registered and must stay valid after this function
    // returns.
    static FicoEditMaker maker;
    Creators::setFicoEdits(&maker);
}
