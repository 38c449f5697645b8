// passwordstore.h: where profile passwords are kept instead of the settings file:
// a small interface, and the module that puts the system keyring behind it.
#ifndef PASSWORDSTORE_H
#define PASSWORDSTORE_H

#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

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

// The system keyring lives in a module of its own (keyring/, loaded on first use):
// the keyring library and its D-Bus stack are not needed before a stored password is.
class KeyringModule {
public:
    // Where the store's own failures are logged: the message and its type letter.
    using Log = std::function<void(const QString &msg, char type)>;

    virtual ~KeyringModule() = default;

    // A store over the system keyring for service, without an insecure fallback. A
    // keyring that fails or does not answer within timeoutMs is not asked again by
    // that store, so a machine without a secret service costs one failed call at most.
    virtual std::unique_ptr<PasswordStore> newStore(const QString &service, int timeoutMs, Log log) = 0;
};

#define KeyringModule_iid "org.r4dwo.KeyringModule/1"
Q_DECLARE_INTERFACE(KeyringModule, KeyringModule_iid)

// The module's file name without "lib" and ".so".
constexpr const char *keyringModuleName = "r4keyring";

#endif // PASSWORDSTORE_H
