// loginprofil.h: the login block of the global state: login data, user settings,
// connection profiles and the saved positions of the client's own windows.
#ifndef LOGINPROFIL_H
#define LOGINPROFIL_H

#include <QColor>
#include <QList>
#include <QString>
#include <QtGlobal>

// A saved window position, in pixels; screen is the index in the system's screen list.
struct winposTyp {
    qint32 screen = 0;
    qint32 x = 0;
    qint32 y = 0;
    qint32 width = 0;
    qint32 height = 0;
};

// Login data of one profile; password as stored in the settings file (scrambled or empty).
struct logindataTyp {
    QString user;
    QString domain;
    QString password;
    QString host;
    quint16 port = 0;
    bool autologin = false;
    bool savepasswd = false;
};

// One entry of the PROFILE array.
struct profileEntryTyp {
    QString profilename;
    logindataTyp data;
};

constexpr int customColorCount = 48;
// Seconds a file transfer may go without receiving anything before it fails.
constexpr int defaultFileTimeout = 60;

struct loginProfilTyp {
    QString user;
    QString domain;
    QString password;        // plain text in memory only; never logged, never written so
    QString host;
    quint16 port = 0;
    bool autologin = false;
    bool savepasswd = false;
    QString newPasswd;       // for a change-password login
    quint8 loginMode = 0;    // 0 log in, 1 forgotten password, 2 change password
    QString startprog;
    QString startargs;
    QString companionProgram;  // the server installation's desktop program, relative to the home directory
    bool nostartsound = false;
    bool nohinweissound = false;
    bool nocache = false;
    bool noicons = false;
    bool debug = false;
    bool noupdate = false;
    QString updateKey;       // base64 of the raw Ed25519 public key that signs client updates
    double sessionWert = 0.0;
    qint32 pstimeout = 0;
    qint32 activeprofile = 0;
    QList<profileEntryTyp> profiles;
    qint32 profileSize = 0;  // number of profiles as read from the file
    winposTyp posLogin;
    winposTyp posMain;
    winposTyp posPrt;
    winposTyp posPro;
    winposTyp posVer;
    winposTyp posEin;
    winposTyp posDiff;
    bool changed = false;    // only then are the settings written at exit
    qint8 sprache = 0;       // 1 German, 4 English, 5 Spanish
    bool progressDetail = false;
    bool einFlag = false;    // settings-page switch that is not stored
    qint32 icoCheckTim = 0;
    qint32 fileTimeout = defaultFileTimeout;   // "fileTimeout" of the settings file, seconds
    QString startSound;
    QColor customColors[customColorCount];
    qint32 audioVolume = 0;
};

#endif // LOGINPROFIL_H
