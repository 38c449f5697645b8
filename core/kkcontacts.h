// kkcontacts.h: the platform contacts interface; the default stores nothing.
#ifndef KKCONTACTS_H
#define KKCONTACTS_H

#include <QObject>
#include <QString>

class KKContacts : public QObject {
    Q_OBJECT
public:
    explicit KKContacts(QObject *parent = nullptr);
    ~KKContacts() override;

    // True when the contact of the vCard text was taken.
    virtual bool addVCard(const QString &vcard);
};

#endif // KKCONTACTS_H
