// keychainstore.cpp: the keyring password store over QtKeychain's asynchronous jobs.
#include "keyring/keychainstore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt5keychain/keychain.h>

// Makes QtKeychain's asynchronous jobs look like plain blocking calls. The read, write and delete
// methods each build a job and pass it to runJob, which waits in a local event loop until the job
// finishes or the time runs out, then maps the outcome to a result code. A timeout or a general
// failure sets unavailable, and from then on the three methods return at once without starting a
// job.
KeychainPasswordStore::KeychainPasswordStore(const QString &service, int timeoutMs, KeyringModule::Log log)
    : service(service), timeoutMs(timeoutMs), log(std::move(log))
{
    // The parameter of the same name has been moved from, so the member is tested. The empty
    // function spares the later calls a check.
    if (!this->log)
        this->log = [](const QString &, char) {};
}

int KeychainPasswordStore::runJob(QKeychain::Job *job, QString *text)
{
    // the job deletes itself once finished, also when we stopped waiting for it
    job->setAutoDelete(true);
    // Without a keyring the job fails; it does not fall back to storing the password as plain
    // text.
    job->setInsecureFallback(false);

    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString data;
    QEventLoop loop;
    // Connected before the start, so that a quick finish is not missed.
    const QMetaObject::Connection conn =
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
            finished = true;
            error = j->error();
            errorText = j->errorString();
            // Only a read job carries text; for writing and deleting the string stays empty.
            if (auto *r = qobject_cast<QKeychain::ReadPasswordJob *>(j))
                data = r->textData();
            loop.quit();
        });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    job->start();
    // If the job finished inside start, its quit came before the loop ran and would have no
    // effect; exec would then wait for the timer. User input is held back meanwhile, so a click
    // cannot start something else during the wait.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // the lambda refers to this frame: it must never run after we return
    QObject::disconnect(conn);

    if (!finished) {
        // Remembered so that a silent keyring costs the full waiting time once and not for each
        // entry.
        unavailable = true;
        log(QStringLiteral("Schluesselbund antwortet nicht (%1 ms)").arg(timeoutMs), 'F');
        return Unavailable;
    }
    switch (error) {
    case QKeychain::NoError:
        // The caller's string is written only on success and keeps its value otherwise.
        if (text)
            *text = data;
        return Ok;
    case QKeychain::EntryNotFound:
        return NotFound;
    case QKeychain::AccessDeniedByUser:
        // one refusal is no reason to stop asking for the other entries
        log(QStringLiteral("Schluesselbund: ") + errorText, 'I');
        return Unavailable;
    default:
        unavailable = true;
        log(QStringLiteral("Schluesselbund nicht verfuegbar: ") + errorText, 'F');
        return Unavailable;
    }
}

int KeychainPasswordStore::readPassword(const QString &key, QString *password)
{
    if (unavailable)
        return Unavailable;
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    return runJob(job, password);
}

int KeychainPasswordStore::writePassword(const QString &key, const QString &password)
{
    if (unavailable)
        return Unavailable;
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(password);
    return runJob(job, nullptr);
}

int KeychainPasswordStore::deletePassword(const QString &key)
{
    if (unavailable)
        return Unavailable;
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    return runJob(job, nullptr);
}

std::unique_ptr<PasswordStore> KeyringPlugin::newStore(const QString &service, int timeoutMs, Log log)
{
    return std::make_unique<KeychainPasswordStore>(service, timeoutMs, std::move(log));
}
