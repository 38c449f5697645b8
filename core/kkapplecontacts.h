// kkapplecontacts.h: the macOS contacts class, its contact view controller and the
// address book it writes to (kept in memory and in a JSON file of the work directory).
#ifndef KKAPPLECONTACTS_H
#define KKAPPLECONTACTS_H

#include "core/kkcontacts.h"

#include <QList>
#include <QObject>
#include <QString>

#include <mutex>

struct KKContact {
    QString identifier;
    QString givenName;
    QString familyName;
};

// Each saved contact is written to the file at once. Thread-safe.
class KKContactsStore {
public:
    explicit KKContactsStore(const QString &path);

    // The store's default container takes the contact; it gets its identifier.
    bool saveContact(KKContact &contact, QString *error);
    QList<KKContact> contacts();

private:
    void load();

    QString path;
    std::mutex mutex;
    bool loaded = false;
    bool broken = false;
    QList<KKContact> list;
};

// Shows one contact of the address book; never shown in this client.
class ContactController : public QObject {
    Q_OBJECT
public:
    explicit ContactController(const QString &storePath, QObject *parent = nullptr);
    ~ContactController() override;

    // After loading: opens the address book and saves the sample contact.
    void viewDidLoad();
    // Keeps a new, empty contact as the controller's contact.
    void getContactsFromVCard(const QString &vcard);
    // Adds the contact "GivenName FamilyName" and keeps its identifier.
    void saveContact();
    void setRepresentedObject(QObject *object);
    void displayContact(const QString &vcard);

    KKContactsStore *store() const { return contactStore; }
    void setStore(KKContactsStore *s) { contactStore = s; }
    QObject *controller() const { return controllerObject; }
    void setController(QObject *c) { controllerObject = c; }
    QString contactIdentifier() const { return identifier; }
    void setContactIdentifier(const QString &id) { identifier = id; }

private:
    QString storePath;
    KKContactsStore *contactStore = nullptr;   // owned once viewDidLoad made it
    QObject *controllerObject = nullptr;
    QObject *representedObject = nullptr;
    QString identifier;
    KKContact contact;
};

class KKAppleContacts : public KKContacts {
    Q_OBJECT
public:
    explicit KKAppleContacts(const QString &storePath, QObject *parent = nullptr);
    ~KKAppleContacts() override;

    // Hands the vCard to a contact controller; the contact is not taken (false).
    bool addVCard(const QString &vcard) override;

private:
    QString storePath;
};

#endif // KKAPPLECONTACTS_H
