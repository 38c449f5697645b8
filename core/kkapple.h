// kkapple.h: the macOS platform class: work directory in the documents folder, the
// "ios" style sheet, the system calendar and contacts, and the share utilities.
#ifndef KKAPPLE_H
#define KKAPPLE_H

#include "core/kktouchscreenplatform.h"

class KKAppleContacts;

class KKApple : public KKTouchScreenPlatform {
    Q_OBJECT
public:
    // storeDir: where the calendar and contacts files lie; empty: the work directory
    // (getExtStoragePath()).
    explicit KKApple(basedataTyp *bd, const QString &storeDir = QString());
    ~KKApple() override;

    QString getExtStoragePath() override;
    // The work directory this platform's getExtStoragePath() names, before an object exists.
    static QString workDirectory();
    bool takePhoto(R4prog *prog, Gknopf *knopf) override;
    bool addVCard(const QString &vcard) override;
    bool openURL(const QUrl &url) override;
    bool doShowNotification(const QString &title, const QString &text) override;
    bool supports64Bit() override;
    void loadStyleSheet(const QString &name) override;
    int makePhoneCall(const QString &number, const QString &type) override;

    bool handleDocumentPreviewDone();

    KKAppleContacts *getAppleContacts() const { return appleContacts; }

private:
    KKAppleContacts *appleContacts = nullptr;
};

#endif // KKAPPLE_H
