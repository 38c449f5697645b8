// knopfcreator.h: the button creator the controller uses for the server's buttons.
#pragma once

#include "program/creators.h"

class GknopfCreator : public KnopfCreator {
public:
    QWidget *newKnopf(KcgknopfClass *rec, R4prog *prog, QWidget *parent, bool ownsRecord) override;
    KcgknopfClass *titelKnopf(QWidget *titel, qint32 evsub) override;
    void addTitelKnopf(QWidget *titel, QWidget *knopf) override;
    void setStatus(QWidget *knopf, char status) override;
    void setLocal(QWidget *knopf, int type, QObject *receiver) override;
};

// Registers the button creator; registerLayoutCreator does so with the layouts.
void registerKnopfCreator();
