// basedata.h: the one process-wide state record baseData, shared by the GUI thread
// and the connection threads for the whole run.
#ifndef BASEDATA_H
#define BASEDATA_H

#include "base/twofish.h"
#include "core/buildconst.h"
#include "core/hwinfo.h"
#include "core/layoutsettings.h"
#include "core/loginprofil.h"

#include <QList>
#include <QMap>
#include <QPalette>
#include <QProcessEnvironment>
#include <QString>
#include <QtGlobal>
#include <memory>

class QApplication;
class QObject;
class QIcon;
class QSettings;
class KKPlatform;
class Mainwins;
class Ptx;
class R4prog;
class Touch;
class KcasloginClass;
class KcidwoconClass;
class KcsmoddesClass;
class KcsmodfabClass;
class KcsmodfonClass;
class KcsmodicoClass;
class KcsmodkeyClass;
class KcsmodknoClass;
struct IcoCacheEntry;
struct diffieS;

// Available geometry of one screen, in pixels.
struct screenRectTyp {
    double height = 0;
    double width = 0;
    double left = 0;
    double top = 0;
};

// There is no lock: the GUI thread writes most members; the login connection writes
// aslogin, keySchedule, sessionToken and diffieState while it logs in, and the protocol's order
// (login before programs, model records before the windows using them) keeps the
// readers behind the writers. Pointers to records of the connection, the program
// controllers and the platform are null until their owners create them; the
// comments name who deletes what.
struct basedataTyp {
    QList<R4prog *> progList;            // one controller per slot, slot 0 first; the main window deletes them
    QList<IcoCacheEntry *> icoList;      // loaded icons of the model's icon set; the program controllers own them
    QMap<QString, int> icoMap;           // icon name -> index in icoList
    QSettings *settings = nullptr;       // r4dwo.ini once read; deleted by the platform's quit handler
    kcrbhwinfoTyp hwinfo = {};           // hardware and screen record (160 bytes)
    // The server's login settings, null until the first arrives. Each is a new
    // immutable record: any thread reads it with loginSettings() and keeps what it got;
    // a connection replaces it with setLoginSettings() while others may read.
    std::shared_ptr<const KcidwoconClass> dwocon;
    std::shared_ptr<const KcidwoconClass> loginSettings() const { return std::atomic_load(&dwocon); }
    void setLoginSettings(std::shared_ptr<const KcidwoconClass> r) { std::atomic_store(&dwocon, std::move(r)); }
    KcsmoddesClass *moddes = nullptr;    // model records in use: window design,
    KcsmodfabClass *modfab = nullptr;    //   colours,
    KcsmodfonClass *modfon = nullptr;    //   fonts,
    KcsmodicoClass *modico = nullptr;    //   icons,
    KcsmodkeyClass *modkey = nullptr;    //   keys,
    KcsmodknoClass *modkno = nullptr;    //   buttons
    // The model records above belong to the GUI thread: it alone replaces or changes
    // them, and then publishes copies of them with publishModels(). A reader in
    // another thread (the connection building objects) takes those copies with
    // modelsHere() and keeps them whole: nothing frees a copy a reader holds. In the
    // GUI thread modelsHere() names the records above; a record put in place without
    // being published is read as it is.
    struct Models {
        std::shared_ptr<const KcsmoddesClass> des;
        std::shared_ptr<const KcsmodfabClass> fab;
        std::shared_ptr<const KcsmodfonClass> fon;
        std::shared_ptr<const KcsmodicoClass> ico;
        std::shared_ptr<const KcsmodkeyClass> key;
        std::shared_ptr<const KcsmodknoClass> kno;
    };
    std::shared_ptr<const Models> publishedModels;   // std::atomic_load/store only
    void publishModels();                             // GUI thread
    Models modelsHere() const;                        // any thread
    // The last login reply. Each reply is a new immutable record: any thread reads it
    // with loginReply() and keeps what it got; the login connection replaces it with
    // setLoginReply() while others may read.
    std::shared_ptr<const KcasloginClass> aslogin;
    std::shared_ptr<const KcasloginClass> loginReply() const { return std::atomic_load(&aslogin); }
    void setLoginReply(std::shared_ptr<const KcasloginClass> r) { std::atomic_store(&aslogin, std::move(r)); }
    // The one key schedule of the process, and the session token, of the last login. Each login makes new
    // immutable ones, so a connection keeps what it started with; any thread reads them
    // with std::atomic_load, the login connection replaces them with std::atomic_store.
    std::shared_ptr<const TwofishSchedule> keySchedule;
    std::shared_ptr<const QByteArray> sessionToken;   // 48 bytes
    diffieS *diffieState = nullptr;      // key-agreement state of the login connection
    QString basePfad;                    // work directory, fixed when the log is opened
    QString prtPfad;                     // current log file
    QString appPfad;                     // the client executable
    QString exeDatum;                    // executable's modification time, dd.mm.yyyy hh:mm
    QString serverDatum;                 // client version time announced by the server, same form
    QString updSuffix;                   // file-name suffix of the update package
    bool updNeu = false;                 // a newer client is available
    bool progEndeAngefordert = false;    // the server ended the login slot's program
    bool startSoundFehlt = false;        // the start sound must be fetched from the server
    bool aufServerHost = false;          // running on the server's host
    bool keepAliveGesetzt = false;       // TCP keep-alive already applied to a socket
    QProcessEnvironment environment;     // the environment at start
    QString kwPfad;                      // server-side directories: KW,
    QString kwkPfad;                     //   KWK,
    QString qoxPfad;                     //   QOX,
    QString kkPfad;                      //   KK
    bool cmdLogin = false;               // -b gave user, domain and password
    quint16 psPort = 0;                  // print-server port; 0: normal client
    QString cmdProg;                     // -c program
    QString cmdArgs;                     // -c arguments, blank-separated
    QString serverBasis;                 // -u server base directory
    char prtTyp = 0;                     // log level: 'D' debug, else 0
    quint8 loginFlags = 0;               // +1 -np, +2 -nd, +4 -nb
    qint32 keepAlive = 0;                // -a seconds; 0 or less: none
    qint32 connectTimer = 0;             // -ot
    loginProfilTyp login;                // login block, profiles, user settings
    Ptx *ptxDwo = nullptr;               // text table "r4dwo"; lives until the process ends
    Ptx *ptxKkcc = nullptr;              // text table "kkcc"; lives until the process ends
    QApplication *app = nullptr;
    Mainwins *mainwin = nullptr;
    QIcon *icoFehlt = nullptr;           // icon for a missing icon; lives until the process ends
    KcsmodfabClass *modfabServer = nullptr;  // last colour record the server sent
    QPalette palette;                    // application palette at start
    bool darkMode = false;
    QList<screenRectTyp> *screenList = nullptr;  // lives until the process ends
    QObject *mediaPlayer = nullptr;      // the media module's sound player, made on first use; deleted by the quit handler
    KKPlatform *platform = nullptr;      // deleted by the quit handler
    Touch *touch = nullptr;              // touch indicator, created by the first window on a touch device
    qint32 appState = 0;                 // platform life-cycle state 1, 3, 4 or 5
    double skalf = 1.0;                  // zoom factor of the model fonts (login settings "skalf")
    double skali = 1.0;                  // icon scale factor ("skali"); 0.98..1.02 count as 1
    layoutSettingsTyp layoutSettings;    // what layouts, scroll bars and buttons read
    QString lastPhoto;                   // file name of the last photo the camera took
};

extern basedataTyp baseData;

#endif // BASEDATA_H
