// kkcontacts.cpp: contacts of a platform without an address book.
#include "core/kkcontacts.h"

KKContacts::KKContacts(QObject *parent) : QObject(parent) {}

KKContacts::~KKContacts() = default;

bool KKContacts::addVCard(const QString &)
{
    return false;
}
