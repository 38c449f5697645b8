// clientrun.cpp: the client's start-up in the normal or the print-server mode, the
// event loop, and the orderly end.
#include "app/clientrun.h"

#include "base/quitsignals.h"
#include "core/basedata.h"
#include "core/builtinicon.h"
#include "core/cmdline.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/hwinfo.h"
#include "core/kkapple.h"
#include "core/kkplatform_link.h"
#include "core/localprogramgate.h"
#include "core/mediamodule.h"
#include "core/modelload.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "editor/fedit.h"
#include "fields/colsel.h"
#include "fields/progress.h"
#include "fields/feldeditmaker.h"
#include "fields/dialogmaker.h"
#include "functions/flist.h"
#include "functions/camerawin.h"
#include "functions/fmedvmaker.h"
#include "functions/ftree.h"
#include "functions/fwebv.h"
#include "iconeditor/ficoeditmaker.h"
#include "graphics/gchart.h"
#include "graphics/gicon.h"
#include "graphics/graf/grafcreator.h"
#include "graphics/layoutcreator.h"
#include "graphics/shapes/shapecreators.h"
#include "graphics/splitterstates.h"
#include "graphics/textcreators.h"
#include "mainwin/login.h"
#include "mainwin/loginkeeper.h"
#include "mainwin/mainwins.h"
#include "net/events/events.h"
#include "net/filelist.h"
#include "net/records/kcaclasses.h"
#include "net/printserver.h"
#include "net/sercom.h"
#include "program/r4prog.h"

#include <QAbstractItemModel>
#include <QAbstractSocket>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QPersistentModelIndex>
#include <QSettings>
#include <QThread>
#include <QVector>

#include <memory>

// Time since start, for debug traces.
QElapsedTimer debugtimer;

namespace {

// --- the links by which the lower layers reach the program, main window and print slots

class PlatformLink : public KKPlatformLink {
public:
    QObject *progObject(R4prog *prog) override { return prog; }
    QObject *mainwinObject(Mainwins *mainwin) override { return mainwin; }
    QEvent *makeEventObject(int type, int number) override { return new EventObject(type, number); }
    QEvent *makeTextEvent(int type, int number, const QString &text) override
    {
        return EventObject::carrying(type, number, new QString(text));
    }
    void deleteCacheFiles(const QString &folder) override { Mainwins::deleteCacheFiles(folder); }
    void deleteMediaPlayer(QObject *player) override
    {
        // a player exists only where the media module made it
        if (MediaModule *media = mediaModule())
            media->deletePlayer(player);
    }
    void showProgMsg(R4prog *prog, int id, const QString &text, int kind) override { prog->showGuardMsg(id, text, kind); }
    QString arrivedFilePath(EventFile *file) override
    {
        return Conv::getKkString(reinterpret_cast<const uchar *>(file->record.localPath),
                                 sizeof(file->record.localPath));
    }
    int installerVersion() override
    {
        const auto reply = baseData.loginReply();
        return reply ? reply->newMainVersion : 0;
    }
    QWidget *openCameraWin(R4prog *prog, Gknopf *knopf) override
    {
        auto *win = new CameraWin(prog, knopf);   // the platform owns it from now on
        win->show();
        return win;
    }
};

// Failures of the model files are shown in slot 0's message dialog.
class ProgModelMsg : public ModelMsgSink {
public:
    explicit ProgModelMsg(R4prog *prog) : prog(prog) {}
    void showModelMsg(int id, const QString &extra) override { prog->showMsg(id, extra, 0, 1, 0, QString()); }

private:
    R4prog *prog;
};

class PrintSlots : public PrintSlotHost {
public:
    R4prog *newProg(int slot, const kcrbhwinfoTyp &hw) override { return new R4prog(slot, hw); }
    ProgLink *progLink(R4prog *prog) override { return prog; }
    void setConnection(R4prog *prog, Sercom *com, QThread *thread) override
    {
        prog->sercom = com;
        prog->thread = thread;
    }
};

// --- start-up steps

// The meta types that travel through queued signals between threads.
void registerClasses()
{
    qRegisterMetaType<QAbstractSocket::SocketState>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QVector<int>>();
}


// The controller makes its layouts, the connection finds their widgets and builds the
// shapes, through these.
void registerCreators()
{
    registerLayoutCreator();
    registerShapeCreators();
    registerColSelCreator();
    registerProgressCreator();
    registerChartCreator();
    registerTextCreators();
    registerGrafCreator();
    registerBildCreators();
    registerFieldCreator();
    registerFlistCreator();
    registerMediaViewCreator();
    registerWebviewCreator();
    registerFtreeCreator();
    registerFicoEditCreator();
    registerDialogCreator();
    registerFeditCreator();
    // a local program that a server program asks for starts only when the user allows it
    static LocalProgramDialog programQuestion;   // lives as long as the process
    LocalProgramGate::setAsker(&programQuestion);
}


void setLanguageLocale(int sprache)
{
    switch (sprache) {
    case 1: QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); break;
    case 4: QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); break;
    case 5: QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); break;
    default: break;   // the system's locale
    }
}

// The print server: listens on 127.0.0.1; non-zero when it does.
int startServer(std::unique_ptr<PrintServer> &server, std::unique_ptr<Mainwins> &mainwin)
{
    loadModDefaults(nullptr);
    server = std::make_unique<PrintServer>(&baseData, std::make_unique<PrintSlots>());
    const bool listening = server->listenLocal(baseData.psPort);
    if (!listening)
        DwoPrt::write(227, QStringLiteral("Port:") + QString::number(baseData.psPort) + QLatin1Char(' ')
                               + server->errorString(), 'F');
    mainwin = std::make_unique<Mainwins>();   // never shown: it ends the slots
    baseData.mainwin = mainwin.get();
    Conv::setBasisZeichensatzServer("ISO-8859-15");
    if (!baseData.serverBasis.isEmpty()) {
        baseData.kwPfad = baseData.serverBasis + QStringLiteral("/kw");
        baseData.kwkPfad = baseData.serverBasis + QStringLiteral("/kw1");
        baseData.kkPfad = baseData.serverBasis;
    } else {
        baseData.kwPfad = baseData.environment.value(QStringLiteral("KW"));
        baseData.kwkPfad = baseData.environment.value(QStringLiteral("KWK"));
        baseData.kkPfad = baseData.environment.value(QStringLiteral("KK"));
    }
    if (baseData.kwPfad.isEmpty() && baseData.kwkPfad.isEmpty()) {
        DwoPrt::write(886, QString(), 'F');
    } else {
        baseData.aufServerHost = true;
        DwoPrt::write(887, baseData.kwPfad + QLatin1Char(' ') + baseData.kwkPfad, 'I');
    }
    return listening ? 1 : 0;
}

// The start sound plays at most once a calendar day: the marker file's date says
// when it last did. The media module plays it; without the module or a sound output
// nothing plays and nothing waits.
void playStartSound()
{
    if (baseData.login.nostartsound)
        return;
    const QString sound = baseData.basePfad + QStringLiteral("/sounds/") + baseData.login.startSound;
    if (baseData.login.startSound.isEmpty() || !QFileInfo(sound).isFile()) {
        baseData.startSoundFehlt = true;   // slot 0's controller fetches it from the server
        return;
    }
    const QString marker = sound + QStringLiteral(".lastplayed");
    const QFileInfo markerInfo(marker);
    if (markerInfo.exists() && markerInfo.lastModified().date() == QDate::currentDate())
        return;
    QFile touch(marker);
    if (touch.open(QIODevice::WriteOnly | QIODevice::Truncate))
        touch.close();
    MediaModule *media = mediaModule();   // loaded here, not before the first window
    if (!media) {
        DwoPrt::write(QStringLiteral("Startsound: ohne Medienmodul nicht gespielt"), 'I');
        return;
    }
    // the player is deleted by the platform's quit handler; the sound starts beside the
    // windows, which go on meanwhile
    media->playSound(&baseData.mediaPlayer, sound, baseData.login.audioVolume, [sound](int result) {
        if (result != MediaModule::Playing)
            DwoPrt::write(QStringLiteral("Startsound: keine Tonausgabe, nicht gespielt"), 'I');
        else
            DwoPrt::write(QStringLiteral("Startsound: ") + sound, 'D');
    });
}

// The application font from the model's base height, in whole pixels, at least 11.
void setApplicationFont()
{
    QFont font = QApplication::font();
    const double baseMm = baseData.modfon ? baseData.modfon->hoehe[0] : 0.0;
    const int px = modelFontPixels(baseMm, baseData.hwinfo.mmPerPxY);
    if (px > 0)
        font.setPixelSize(px);
    else
        font.setPointSizeF(11.0);
    QApplication::setFont(font);
}

QString missingIconPath() { return QStringLiteral(":ico/icon_fehlt.png"); }

// The minimised main window is built once another window has painted or when it is
// restored. Only where a minimised window still shows (no window manager) and no
// window ever comes (a server that sends none) does this latest time matter; it is
// long, as a start under a profiler takes half a minute to its first window.
constexpr int mainwinLatestBuildMs = 60000;

// Ends every slot still open, so no connection thread outlives the application.
void closeAllSlots(Mainwins *mainwin)
{
    if (!mainwin)
        return;
    for (int slot = baseData.progList.size() - 1; slot >= 0; --slot) {
        if (baseData.progList.at(slot))
            mainwin->closeProg(slot, 1);   // the client ends already
    }
}

} // namespace
ClientRun::ClientRun(int &argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // the web-view module loads Qt WebEngine late, which needs contexts shared from the start
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    debugtimer.start();
    // these depend on nothing read at start
    registerClasses();
    registerCreators();

    // one lookup of the storage folder for the platform's own files and the log
    const QString storeDir = KKApple::workDirectory();
    auto *platform = new KKApple(&baseData, storeDir);   // deleted by its own quit handler
    baseData.platform = platform;
    platform->setLink(std::make_unique<PlatformLink>());
    DwoPrt::open(&baseData, platform->isService() ? baseData.basePfad : storeDir, platform->isService());

    // the language only; the settings are read in full later
    langSettings = std::make_unique<QSettings>(baseData.basePfad + QStringLiteral("/r4dwo.ini"), QSettings::IniFormat);
    baseData.login.sprache = qint8(langSettings->value(QStringLiteral("USER/sprache"), 1).toInt());
    setLanguageLocale(baseData.login.sprache);
    // a language without its tables is logged by the loader, which falls back to German
    baseData.ptxDwo = new Ptx(QStringLiteral(":/pts/r4dwo.pts"), char(baseData.login.sprache));
    baseData.ptxKkcc = new Ptx(QStringLiteral(":/pts/kkcc.pts"), char(baseData.login.sprache));

    if (argc >= 2)
        parseCmdline(argc, argv, &baseData);
    if (baseData.psPort != 0)
        DwoPrt::reopen(QStringLiteral("r4dwo.") + QString::number(baseData.psPort));

    app = std::make_unique<QApplication>(argc, argv);
    // The client ends when its last program slot has gone (the print server not even
    // then), never because a window closed: a print-server connection closing its
    // last window would otherwise end every other connection with it.
    QApplication::setQuitOnLastWindowClosed(false);
    // The temporary files of downloads that a client killed meanwhile left in the work
    // folders (those of a client still running stay) go beside the main thread: their
    // number depends on the folders, not on the start-up.
    besideStartup = std::thread([work = baseData.basePfad] { removeDownloadLeftovers(work); });
}

ClientRun::~ClientRun()
{
    if (besideStartup.joinable())
        besideStartup.join();
    baseData.app = nullptr;
    app.reset();
    langSettings.reset();
}

void installClientQuitSignals(QObject *app)
{
    // the head-less print server has no window to close: SIGTERM and SIGINT end it; a
    // session that ends the client ends it whatever the GUI thread is doing
    installQuitSignals(
        app,
        [] {
            DwoPrt::write(QStringLiteral("r4dwo: Signal zum Beenden erhalten"), 'I');
            QCoreApplication::quit();
        },
        quitGraceMs,
        [] {
            // the GUI thread may hold the log: a short wait, then the end without the line
            DwoPrt::writeWithin(QStringLiteral("r4dwo: ends at once: the orderly end did not finish within ")
                                    + QString::number(quitGraceMs) + QStringLiteral(" ms of the signal"),
                                'F', 500);
        });
}

int ClientRun::exec()
{
    auto *platform = static_cast<KKApple *>(baseData.platform);
    installClientQuitSignals(app.get());
    platform->check_read_storage_permission();
    platform->check_write_storage_permission();

    baseData.app = app.get();
    baseData.palette = QApplication::palette();
    baseData.appPfad = QCoreApplication::applicationFilePath();
    baseData.screenList = new QList<screenRectTyp>;
    baseData.settings = nullptr;
    baseData.environment = QProcessEnvironment::systemEnvironment();

    int result = 0;
    if (baseData.psPort != 0) {
        baseData.icoFehlt = new QIcon(builtInIcon(missingIconPath()));
        std::unique_ptr<PrintServer> server;
        std::unique_ptr<Mainwins> mainwin;
        if (startServer(server, mainwin) == 0) {
            result = 1;
        } else {
            QObject::connect(app.get(), &QCoreApplication::aboutToQuit, platform, &KKPlatform::onAboutToQuit);
            DwoPrt::write(QStringLiteral("r4dwo Print Server bereit, Port: ") + QString::number(baseData.psPort), 'D');
            result = QApplication::exec();
        }
        if (server)
            server->close();
        closeAllSlots(mainwin.get());
        baseData.mainwin = nullptr;
    } else {
        auto *prog0 = new R4prog(0, baseData.hwinfo);   // the main window deletes it with its slot
        baseData.progList.append(prog0);
        platform->setProg0(prog0);

        getSystemInfo(nullptr);
        platform->getSettings();
        ProgModelMsg modelMsg(prog0);
        loadModDefaults(&modelMsg);
        platform->paletteChanged();

        baseData.mediaPlayer = nullptr;
        playStartSound();

        auto *com = new Sercom(0, prog0, &baseData);   // deleted when slot 0 ends
        auto *thread = new QThread;                     // deleted when slot 0 ends
        prog0->sercom = com;
        prog0->thread = thread;
        com->moveToThread(thread);
        thread->setObjectName(Mainwins::slotThreadName(0));
        thread->start(QThread::InheritPriority);

        setApplicationFont();
        QCoreApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton);

        {
            // The main window is registered as the connection's receiver first; an
            // immediate login is posted once both windows are made, and what the
            // connection posts waits in the queue until the event loop runs. What the
            // connection reads of the global data is written before the login is posted.
            Mainwins mainwin{Mainwins::ReceiverFirst{}};
            // measured again now that the window system is fully up
            getSystemInfo(nullptr);
            baseData.mainwin = &mainwin;
            QObject::connect(&mainwin, &Mainwins::lastProgramEnded, app.get(), &QCoreApplication::quit);
            platform->init();
            prog0->setHwinfo(baseData.hwinfo);
            LoginKeeper login(prog0);   // the login window, made where it is needed

            // a main window shown normally is built at once; the usual minimised one
            // is built once the first other window is on screen
            if (baseData.hwinfo.flags & hwFlagMainShown)
                mainwin.show();
            else
                mainwin.showMinimizedBuildLater(mainwinLatestBuildMs);
            if (!baseData.login.autologin)
                login.window()->show();

            // made before any program event is handled
            baseData.icoFehlt = new QIcon(builtInIcon(missingIconPath()));
            QObject::connect(app.get(), &QCoreApplication::aboutToQuit, platform, &KKPlatform::onAboutToQuit);
            if (baseData.login.autologin)
                QCoreApplication::postEvent(com, new EventType(R4Ev::Login, 0));
            DwoPrt::write(QStringLiteral("r4dwo bereit"), 'D');
            result = QApplication::exec();

            closeAllSlots(&mainwin);
            baseData.mainwin = nullptr;
        }
    }

    // the windows are gone: the last states of their splitter handles reach their files
    SplitterStates::flush();
    DwoPrt::write(QStringLiteral("r4dwo Eventschleife beendet mit Returncode: %1").arg(result), 'I');
    DwoPrt::close();
    return result;
}
