// kkapplecontacts.cpp: the address book file, the contact controller and the macOS contacts class.
#include "core/kkapplecontacts.h"

#include "core/dwoprt.h"
#include "core/privatefile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

// Keeps an address book as a JSON file with a copy in memory, and puts a view controller and a
// contacts class on top of it. The store reads the file on the first call that needs it; a save
// then writes the whole file again from the list plus the new contact. One mutex guards the list
// and both flags. The controller needs a store before saveContact() does anything, normally the
// one viewDidLoad() makes; addVCard() uses a short-lived controller without that step, so no file
// is touched there.
KKContactsStore::KKContactsStore(const QString &path) : path(path) {}

// Caller holds the mutex.
void KKContactsStore::load()
{
    if (loaded)
        return;
    // Set before reading, so the file is tried once per store: a missing file means an empty book,
    // and a broken one stays broken for the store's lifetime.
    loaded = true;
    QFile f(path);
    if (!f.exists())
        return;
    const QJsonDocument doc = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()) : QJsonDocument();
    // A failed open gives a null document, so it takes the same path as JSON that is no object.
    // The flag then makes saveContact() refuse, which keeps the file from being overwritten.
    if (!doc.isObject()) {
        broken = true;
        DwoPrt::write(QStringLiteral("Kontakte: Datei nicht lesbar: ") + path, 'F');
        return;
    }
    for (const QJsonValue v : doc.object().value(QStringLiteral("contacts")).toArray()) {
        const QJsonObject o = v.toObject();
        list.append({o.value(QStringLiteral("identifier")).toString(), o.value(QStringLiteral("givenName")).toString(),
                     o.value(QStringLiteral("familyName")).toString()});
    }
}

bool KKContactsStore::saveContact(KKContact &contact, QString *error)
{
    std::lock_guard<std::mutex> lock(mutex);
    load();
    if (broken) {
        *error = QStringLiteral("address book unreadable: ") + path;
        return false;
    }
    KKContact c = contact;
    // An identifier set by the caller is replaced.
    c.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonArray arr;
    // The new contact joins a temporary list only. The member list and the caller's contact change
    // after the write succeeded, so a failure leaves both as they were.
    for (const KKContact &k : list + QList<KKContact>{c})
        arr.append(QJsonObject{{QStringLiteral("identifier"), k.identifier},
                               {QStringLiteral("givenName"), k.givenName},
                               {QStringLiteral("familyName"), k.familyName}});
    if (!writePrivateJson(path, QJsonObject{{QStringLiteral("contacts"), arr}}, error))
        return false;
    list.append(c);
    contact = c;
    return true;
}

QList<KKContact> KKContactsStore::contacts()
{
    std::lock_guard<std::mutex> lock(mutex);
    load();
    return list;
}

ContactController::ContactController(const QString &storePath, QObject *parent)
    : QObject(parent), storePath(storePath)
{
}

ContactController::~ContactController()
{
    delete contactStore;
}

void ContactController::viewDidLoad()
{
    // An existing store is kept, so a second call adds another contact to the same book.
    if (!contactStore)
        contactStore = new KKContactsStore(storePath);
    saveContact();
}

void ContactController::getContactsFromVCard(const QString &)
{
    contact = KKContact();
}

void ContactController::saveContact()
{
    if (!contactStore)
        return;
    KKContact c;
    c.givenName = QStringLiteral("GivenName");
    c.familyName = QStringLiteral("FamilyName");
    QString error;
    if (!contactStore->saveContact(c, &error)) {
        DwoPrt::write(QStringLiteral("contact error = ") + error, 'F');
        return;
    }
    // Reached only after a successful save; a failed one leaves the earlier identifier in place.
    identifier = c.identifier;
}

void ContactController::setRepresentedObject(QObject *object)
{
    representedObject = object;
}

void ContactController::displayContact(const QString &) {}

KKAppleContacts::KKAppleContacts(const QString &storePath, QObject *parent)
    : KKContacts(parent), storePath(storePath)
{
}

KKAppleContacts::~KKAppleContacts() = default;

bool KKAppleContacts::addVCard(const QString &vcard)
{
    ContactController controller(storePath);
    controller.displayContact(vcard);
    return false;
}
