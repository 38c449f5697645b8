// localpathguard.h: which local paths a server program may name for a transfer, a
// folder to make or a listing. The protocol does not prove who the server is, so a
// named path must not let the peer take over the client or the user's session.
#ifndef LOCALPATHGUARD_H
#define LOCALPATHGUARD_H

#include <QString>
#include <QStringList>
#include <QVector>

struct basedataTyp;

class LocalPathGuard {
public:
    // A folder of the desktop's base folders (the XDG variables, their defaults where
    // a variable is unset or empty): variable names it, path is as the environment
    // spells it.
    struct BaseFolder {
        QString variable;
        QString path;
    };

    // The places the guard protects. Paths need not be canonical: the guard makes
    // them so itself.
    struct Places {
        QString home;           // the user's home folder
        QString accountHome;    // the home of the user's entry in the user database
        QVector<BaseFolder> baseFolders;   // refused whole (see baseFoldersOf)
        QString settingsFile;   // r4dwo.ini
        QString exeFile;        // the running executable
        QStringList exeDirs;    // the executable's folder and the module folder
        QString updateDir;      // where the self-update keeps the copies it checks and starts
    };

    // The places of this process: home from the environment as the client reads it
    // (QDir::homePath) and from the user database, the base folders of that home, the
    // settings file of bd, the executable of bd or of the application. Any thread.
    static Places placesOf(const basedataTyp *bd);

    // The folders whose files decide where the user's programs (this client among
    // them) look and what the desktop starts, wherever the environment puts them:
    // XDG_CONFIG_HOME (user-dirs.dirs names the documents folder that holds the work
    // folder; autostart, mimeapps.list, systemd's user units), each of XDG_CONFIG_DIRS,
    // XDG_DATA_HOME (applications, D-Bus services, MIME types, shell extensions), each
    // of XDG_DATA_DIRS, XDG_STATE_HOME (what programs restore themselves from) and
    // XDG_RUNTIME_DIR (the session's sockets and its service manager's run-time units).
    // Unset, empty or not absolute (the rule of those variables), a variable has its
    // default below home; XDG_RUNTIME_DIR has none. The cache (XDG_CACHE_HOME) is not
    // among them: what it holds is rebuilt when missing and names nothing to start;
    // the self-update's folder in it has a rule of its own. Any thread.
    static QVector<BaseFolder> baseFoldersOf(const QString &home);

    explicit LocalPathGuard(Places p);
    explicit LocalPathGuard(const basedataTyp *bd) : LocalPathGuard(placesOf(bd)) {}

    struct Verdict {
        bool allowed = false;
        QString path;     // the canonical path; the one to use when allowed
        QString reason;   // why it was refused, for the log and the error text
    };
    // The verdict on path (absolute, or relative to the working folder; a leading
    // "~" has been expanded by the caller). An allowed path is the resolved one
    // (resolve()) and the one to open, and only by CheckedOpen: that follows no link,
    // so what is opened is exactly what was checked.
    Verdict check(const QString &path) const;

    // The path made absolute, "." and ".." resolved and every symbolic link of its
    // existing part resolved (a dangling link too: opening it would create its
    // target); the part that does not exist is appended as named. Refused (false,
    // *why says why, *out empty) when it cannot be resolved (a loop of links), when
    // it climbs ("..") below a component that does not exist (there the text is not
    // what the kernel would find), or when it passes a link that the kernel's rule
    // for shared folders would not follow: one in a sticky folder that everybody may
    // write, owned neither by this process's user nor by the folder's owner.
    static bool resolve(const QString &path, QString *out, QString *why = nullptr);
    // Where path leads now, every link followed whoever owns it (as a program reads a
    // path when the kernel's rule for shared folders is off); empty when it cannot be
    // resolved at all (a loop of links, a link that cannot be read).
    static QString whereItLeads(const QString &path);
    // resolve() for a caller that needs no reason: empty when refused.
    static QString canonical(const QString &path);
    // A path of the client's own (in its work folder) with its folder resolved and its
    // last component kept as named, for CheckedOpen: the work folder may lie behind a
    // link, the file in it is opened without following one. Empty when path is.
    static QString inResolvedFolder(const QString &path);

    // A listing that a server program starts sends at most this many entries.
    static constexpr int listingBound = 10000;

private:
    QStringList homes;          // canonical homes whose hidden part is refused
    bool homeUnresolved = false;   // a home cannot be resolved: hidden names refused anywhere
    QVector<BaseFolder> baseFolders;   // canonical (where they lead)
    QString settingsFile;
    QString settingsDir;
    QString exeFile;
    QStringList exeDirs;
    QString updateDir;
};

#endif // LOCALPATHGUARD_H
