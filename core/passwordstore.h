// passwordstore.h: where profile passwords are kept instead of the settings file:
// a small interface and the system keyring behind it.
#ifndef PASSWORDSTORE_H
#define PASSWORDSTORE_H

#include <QString>

namespace QKeychain {
class Job;
}

// Synchronous by design: the settings are read and written in one go, and a caller
// must not be re-entered by a keyring that answers later. GUI thread only.
class PasswordStore {
public:
    enum Result {
        Ok = 0,
        NotFound = 1,      // no password under that key
        Unavailable = 2,   // no keyring, refused, or no answer in time
    };

    virtual ~PasswordStore() = default;
    virtual int readPassword(const QString &key, QString *password) = 0;
    virtual int writePassword(const QString &key, const QString &password) = 0;
    virtual int deletePassword(const QString &key) = 0;
};

// The system keyring through QtKeychain (no insecure fallback). A keyring that
// fails or does not answer within the time-out is not asked again in this run, so a
// machine without a secret service costs one failed call at most. The time-out leaves
// room for the user to unlock the keyring; a missing service fails at once anyway.
class KeychainPasswordStore : public PasswordStore {
public:
    explicit KeychainPasswordStore(const QString &service, int timeoutMs = 15000);

    int readPassword(const QString &key, QString *password) override;
    int writePassword(const QString &key, const QString &password) override;
    int deletePassword(const QString &key) override;

private:
    // Runs the job in a local event loop; Ok, NotFound or Unavailable.
    int runJob(QKeychain::Job *job, QString *text);

    QString service;
    int timeoutMs;
    bool unavailable = false;
};

#endif // PASSWORDSTORE_H
