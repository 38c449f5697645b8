// platform_contacts_test.cpp: the macOS contacts class and its contact controller
// over an address book file in a temporary directory.
#include "core/basedata.h"
#include "core/kkapple.h"
#include "core/kkapplecontacts.h"
#include "core/kkcontacts.h"
#include "core/kknotifier.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AppleContacts, AddVCardTakesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = dir.path() + QStringLiteral("/contacts.json");
    KKAppleContacts contacts(book);
    EXPECT_FALSE(contacts.addVCard(QStringLiteral("BEGIN:VCARD\nFN:Anna\nEND:VCARD\n")));
    EXPECT_FALSE(QFile::exists(book));
    KKContacts plain;
    EXPECT_FALSE(plain.addVCard(QStringLiteral("BEGIN:VCARD\nEND:VCARD\n")));
}

TEST(AppleContacts, ControllerSavesItsSampleContact)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = dir.path() + QStringLiteral("/contacts.json");
    ContactController controller(book);
    EXPECT_EQ(controller.store(), nullptr);
    controller.viewDidLoad();
    ASSERT_NE(controller.store(), nullptr);
    EXPECT_FALSE(controller.contactIdentifier().isEmpty());

    // a second address book object reads what the first one saved
    KKContactsStore again(book);
    const QList<KKContact> saved = again.contacts();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].givenName, QStringLiteral("GivenName"));
    EXPECT_EQ(saved[0].familyName, QStringLiteral("FamilyName"));
    EXPECT_EQ(saved[0].identifier, controller.contactIdentifier());
    EXPECT_EQ(QFile::permissions(book) & 0x0077, QFileDevice::Permissions());

    controller.viewDidLoad();
    EXPECT_EQ(KKContactsStore(book).contacts().size(), 2);
}

TEST(AppleContacts, UnreadableBookIsNotOverwritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = dir.path() + QStringLiteral("/contacts.json");
    {
        QFile f(book);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[kaputt");
    }
    ContactController controller(book);
    controller.viewDidLoad();
    EXPECT_TRUE(controller.contactIdentifier().isEmpty());
    QFile f(book);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[kaputt"));
}

TEST(AppleContacts, PlatformKeepsItsOwnContactsBesideTheDefault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    basedataTyp data;
    KKApple apple(&data, dir.path());
    ASSERT_NE(apple.getAppleContacts(), nullptr);
    ASSERT_NE(apple.getContacts(), nullptr);
    EXPECT_NE(static_cast<KKContacts *>(apple.getAppleContacts()), apple.getContacts());
    EXPECT_FALSE(apple.addVCard(QStringLiteral("BEGIN:VCARD\nEND:VCARD\n")));
    ASSERT_NE(apple.getNotifier(), nullptr);
    EXPECT_FALSE(apple.doShowNotification(QStringLiteral("T"), QStringLiteral("x")));
    EXPECT_FALSE(apple.handleDocumentPreviewDone());
}

} // namespace
