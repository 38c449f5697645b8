// basedata.cpp: the global state record; built before main and released after it.
#include "core/basedata.h"

#include "core/modelrecords.h"

#include <QCoreApplication>
#include <QThread>

// Static storage: every plain member starts zero before any code runs, the Qt
// members are built by the static initialiser and destroyed after main returns.
basedataTyp baseData;

namespace {

template <class T>
std::shared_ptr<const T> copyOf(const T *rec)
{
    return rec ? std::make_shared<const T>(*rec) : nullptr;
}

// A record that is not the caller's to keep: the GUI thread's own, or one put in
// place without being published.
template <class T>
std::shared_ptr<const T> borrowed(const T *rec)
{
    return std::shared_ptr<const T>(std::shared_ptr<const T>(), rec);
}

bool inGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

void basedataTyp::publishModels()
{
    auto m = std::make_shared<Models>();
    m->des = copyOf(moddes);
    m->fab = copyOf(modfab);
    m->fon = copyOf(modfon);
    m->ico = copyOf(modico);
    m->key = copyOf(modkey);
    m->kno = copyOf(modkno);
    std::atomic_store(&publishedModels, std::shared_ptr<const Models>(std::move(m)));
}

basedataTyp::Models basedataTyp::modelsHere() const
{
    if (!inGuiThread()) {
        if (const auto m = std::atomic_load(&publishedModels)) {
            Models copy = *m;
            // nothing of that kind published yet: whatever was put in place
            if (!copy.des) copy.des = borrowed<KcsmoddesClass>(moddes);
            if (!copy.fab) copy.fab = borrowed<KcsmodfabClass>(modfab);
            if (!copy.fon) copy.fon = borrowed<KcsmodfonClass>(modfon);
            if (!copy.ico) copy.ico = borrowed<KcsmodicoClass>(modico);
            if (!copy.key) copy.key = borrowed<KcsmodkeyClass>(modkey);
            if (!copy.kno) copy.kno = borrowed<KcsmodknoClass>(modkno);
            return copy;
        }
    }
    return Models{borrowed<KcsmoddesClass>(moddes), borrowed<KcsmodfabClass>(modfab),
                  borrowed<KcsmodfonClass>(modfon), borrowed<KcsmodicoClass>(modico),
                  borrowed<KcsmodkeyClass>(modkey), borrowed<KcsmodknoClass>(modkno)};
}
