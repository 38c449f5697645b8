// keychainstore.h: the keyring password store over QtKeychain, and the keyring
// module's root object that makes it.
#pragma once

#include "core/passwordstore.h"

#include <QObject>

namespace QKeychain {
class Job;
}

// The system keyring (no insecure fallback). A keyring that fails or does not answer
// within the time-out is not asked again in this run. The time-out leaves room for the
// user to unlock the keyring; a missing service fails at once anyway.
class KeychainPasswordStore : public PasswordStore {
public:
    KeychainPasswordStore(const QString &service, int timeoutMs, KeyringModule::Log log);

    int readPassword(const QString &key, QString *password) override;
    int writePassword(const QString &key, const QString &password) override;
    int deletePassword(const QString &key) override;

private:
    // Runs the job in a local event loop; Ok, NotFound or Unavailable.
    int runJob(QKeychain::Job *job, QString *text);

    QString service;
    int timeoutMs;
    KeyringModule::Log log;
    bool unavailable = false;
};

class KeyringPlugin : public QObject, public KeyringModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KeyringModule_iid)
    Q_INTERFACES(KeyringModule)

public:
    std::unique_ptr<PasswordStore> newStore(const QString &service, int timeoutMs, Log log) override;
};
