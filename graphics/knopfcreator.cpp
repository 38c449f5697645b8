// knopfcreator.cpp: the controller's way to make server buttons and to reach the
// buttons of a title bar.
#include "graphics/knopfcreator.h"

#include "graphics/gknopf.h"
#include "graphics/titelwidget.h"
#include "net/records/kcgknopf.h"

QWidget *GknopfCreator::newKnopf(KcgknopfClass *rec, R4prog *prog, QWidget *parent, bool ownsRecord)
{
    auto *k = new Gknopf(rec, prog, parent, 0);   // owned by parent, or by the title bar it joins
    if (ownsRecord)
        k->setOwnsRecord();
    return k;
}

KcgknopfClass *GknopfCreator::titelKnopf(QWidget *titel, qint32 evsub)
{
    if (!titel)
        return nullptr;
    if (auto *bar = qobject_cast<TitelWidget *>(titel))
        return bar->knopfRecord(evsub);
    for (Gknopf *k : titel->findChildren<Gknopf *>())
        if (k->getEvsub() == evsub)
            return k->getRecord();
    return nullptr;
}

void GknopfCreator::addTitelKnopf(QWidget *titel, QWidget *knopf)
{
    if (!titel || !knopf)
        return;
    auto *bar = qobject_cast<TitelWidget *>(titel);
    auto *k = qobject_cast<Gknopf *>(knopf);
    if (bar && k) {
        bar->addKnopf(k, 0, nullptr);
        return;
    }
    knopf->setParent(titel);
    knopf->show();
}

void GknopfCreator::setStatus(QWidget *knopf, char status)
{
    if (auto *k = qobject_cast<Gknopf *>(knopf))
        k->setStatus(status);
}

void GknopfCreator::setLocal(QWidget *knopf, int type, QObject *receiver)
{
    if (auto *k = qobject_cast<Gknopf *>(knopf))
        k->setLocal(type, receiver);
}

void registerKnopfCreator()
{
    static GknopfCreator creator;   // lives as long as the process
    Creators::setKnopfe(&creator);
}
