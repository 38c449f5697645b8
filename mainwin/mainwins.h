// mainwins.h: the main window: the client's own pages on a tool bar, the list of
// running programs, and the life cycle of the program slots.
#pragma once

#include "core/loginprofil.h"

#include <QList>
#include <QStringList>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>

class Conv;
class EventNewProg;
class FFileReader;
class FlowLayout;
class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QUrl;
class QVBoxLayout;
class R4prog;

class Mainwins : public QWidget {
    Q_OBJECT
public:
    static constexpr int actionCount = 8;

    // Builds the window; in print-server mode only the receiver of the slot events
    // (no widgets at all). Registers itself as the connections' main window.
    explicit Mainwins(QWidget *parent = nullptr);
    // The receiver alone, registered at once, so that slot events a connection posts
    // while the start-up is still building wait in the queue instead of being dropped;
    // build() makes the widgets, before the event loop delivers them.
    struct ReceiverFirst {};
    explicit Mainwins(ReceiverFirst);
    ~Mainwins() override;

    // Makes the widgets of a window made receiver first; once.
    void build();
    bool isBuilt() const { return winLayout != nullptr; }

    // Start-up's show: the window goes on screen minimised at once, with its title,
    // icon and saved geometry, but its widgets are made when first needed: right after
    // the client has painted another window (the login window or a program's first
    // window), when the window is shown other than minimised (restored by the user,
    // the login window's option button, a program's main menu), or at the latest
    // after latestMs. A minimised window shows nothing, and its widgets would only
    // hold up the first window the user waits for.
    void showMinimizedBuildLater(int latestMs);

    // A window shown other than minimised is built first.
    void setVisible(bool visible) override;

    bool eventFilter(QObject *watched, QEvent *ev) override;

    // Opens the first free slot for a program the server starts on a new connection:
    // a controller with a copy of the program record, its Sercom in a running thread
    // named "Sercom slot" and the slot number, which is then asked to connect.
    void newProg(EventNewProg *ev);

    // Ends the program of a slot: painting off, pending hand-offs released, its
    // connection thread stopped (waiting at most 5000 ms), controller deleted, entry
    // null. With keepClient 0 an empty slot list ends the client (lastProgramEnded),
    // except in print-server mode, which waits for its next connection.
    void closeProg(int slot, int keepClient = 0);

    // Rebuilds the program list; a portrait small screen wraps its rows for good.
    void makeProgList();
    void doShowProgramList();
    void cleanProgramList();

    // The name of a slot's connection thread: "Sercom slot 0" for the login slot,
    // "Sercom slot" and the number for the others.
    static QString slotThreadName(int slot);

    // Whether the list rows wrap (label above the buttons) on a screen of this
    // orientation and these hardware flags.
    static bool wrapsProgramRows(Qt::ScreenOrientation orientation, quint8 hwFlags);

    // A page root (a top-level window of the client's own) whose moves are saved
    // into pos; the window filters its events and deletes it with itself.
    void addPageRoot(QWidget *root, winposTyp *pos);

    // The client's own pages, opened by the tool-bar actions in this order. Each page
    // is a top-level window without parent, built on its first opening and kept (closing
    // only hides it); the main window deletes it with itself and saves its position.
    void showEin();   // settings
    void showPrt();   // the local log
    void showPro();   // connection profiles
    void showVer();   // version
    void showAnl();   // manual, tips and changes: documents the server shows
    void showTip();
    void showChg();
    void showUpd();   // the update choice (a modal box)

    // Asks the server through slot 0 to show the client's document of that chapter
    // (3 manual, 4 tips, 8 changes); before a login slot 0 says that it needs one.
    // The path is not used: the server knows its documents.
    void doShowFile(const QString &path, int chapter);

    // The profile list rebuilt from the base data, its current row kept when it still
    // exists.
    void makeProfileList();

    // The number of entries (files and folders, hidden ones not counted) of a folder of
    // the work directory; 0 when it does not exist.
    static int countCacheFiles(const QString &folder);
    // Removes the plain files of a folder of the work directory; hidden files, names
    // ending in ".autosav" (the source editor's safety copies) and subfolders stay.
    static void deleteCacheFiles(const QString &folder);

    // Where the update choice's manual button sends the user: an https address set by
    // the build (empty by default); any other address counts as none, which disables
    // the button.
    static QUrl downloadAddress();
    static void setDownloadAddress(const QUrl &url);

    // The pages' roots, null until first opened.
    QWidget *getEinRoot() const { return einRoot; }
    QWidget *getPrtRoot() const { return prtRoot; }
    QWidget *getProRoot() const { return proRoot; }
    QWidget *getVerRoot() const { return verRoot; }
    FFileReader *getPrtReader() const { return prtReader; }
    QLabel *getVerLabel() const { return verLabel; }
    QListWidget *getProList() const { return proList; }

    QToolBar *getToolBar() const { return toolBar; }
    QAction *getAction(int i) const { return i >= 0 && i < actions.size() ? actions.at(i) : nullptr; }
    QFormLayout *getProgList() const { return progList; }
    QPushButton *getEndAllButton() const { return endAllBtn; }
    QPushButton *getMinimizeButton() const { return minimizeBtn; }
    QSize getToolIconSize() const { return toolIconSize; }

public slots:
    void onTbAction();
    // Settings page.
    void onEinSaveBtn();
    void onEinCancelBtn();
    void onEinDelFilesBtn();
    void onEinDelIconsBtn();
    void onEinDelBilderBtn();
    void onSoundaktivated(int i);
    void onVolValueChanged(int value);
    // Profile page.
    void showProEdit(int iPro = -1);
    void onStateChanged(bool state);
    void onProSaveBtn();
    void onProNewBtn();
    void onProCopyBtn();
    void onProDeleteBtn();
    // Closes the page whose button sent it.
    void onBackBtn();
    void onProgBtn();
    // Ends every program and the client.
    void onCloseBtn();
    void onCancelBtn();

protected:
    // Restored or shown normal while not yet built: built before it paints.
    void changeEvent(QEvent *ev) override;

signals:
    // The client is to end: no program is left, or the user ended all of them.
    // Start-up connects it to the application's quit.
    void lastProgramEnded();
    // The profile page changed the connection profiles.
    void profileDataChanged();

private:
    struct PageRoot {
        QPointer<QWidget> root;   // a page may be deleted before the main window
        winposTyp *pos;
    };

    void buildWindow();
    // Title, icon, flags and the saved geometry: what the window needs before it shows.
    void frameWindow();
    // Builds a window that is already on screen, as a first show would have laid it out.
    void buildShown();
    // Minimised as far as both the widget and its platform window know.
    bool shownMinimised() const;
    void savePosition(QObject *watched);
    int rowIconPx() const;
    QString programLabel(int slot) const;

    QSize toolIconSize{-1, -1};
    bool framed = false;
    QPointer<QObject> firstPaintWatch;   // a child; set while the build waits for its need
    QScrollArea *toolArea = nullptr;
    QToolBar *toolBar = nullptr;       // owned by the tool-bar area
    QPushButton *endAllBtn = nullptr;
    QPushButton *minimizeBtn = nullptr;
    QVBoxLayout *winLayout = nullptr;
    QHBoxLayout *bottomRow = nullptr;
    QWidget *listPage = nullptr;       // owned by the list area
    QScrollArea *listArea = nullptr;
    QFormLayout *progList = nullptr;
    QStringList shownRows;             // what the program rows were made of (doShowProgramList)
    QList<PageRoot> pages;
    std::unique_ptr<Conv> conv;
    QList<QAction *> actions;          // the eight tool-bar actions in action order

    void buildEin();
    void buildPrt();
    void buildPro();
    void buildVer();
    QString verText() const;
    // The version page's size for its text, within the screen: a page never placed
    // takes what the text needs, a placed one grows to it and stays on the screen.
    void fitVer();
    // A delete button's text: its short text, ':' and the folder's count.
    static QString deleteButtonText(int textNr, const QString &folder);
    // The first selected row of the profile list, -1 when none.
    int selectedProfile() const;
    R4prog *slot0() const;

    // Settings page (all owned by its root).
    QWidget *einRoot = nullptr;
    QTabWidget *einTabs = nullptr;
    QVBoxLayout *einLayout = nullptr;
    QWidget *einGeneral = nullptr;
    QFormLayout *einGeneralForm = nullptr;
    QWidget *einSystem = nullptr;
    QFormLayout *einSystemForm = nullptr;
    QLabel *cacheLabel = nullptr;
    QCheckBox *cacheBox = nullptr;
    QLabel *iconsLabel = nullptr;
    QCheckBox *iconsBox = nullptr;
    QCheckBox *startSoundBox = nullptr;
    QCheckBox *hintSoundBox = nullptr;
    QCheckBox *debugBox = nullptr;
    QCheckBox *notifyBox = nullptr;
    QCheckBox *updateBox = nullptr;
    QComboBox *languageBox = nullptr;
    QComboBox *melodyBox = nullptr;
    QSlider *volumeSlider = nullptr;
    QPushButton *einSaveBtn = nullptr;
    QPushButton *einCancelBtn = nullptr;
    QPushButton *delFilesBtn = nullptr;
    QPushButton *delIconsBtn = nullptr;
    QPushButton *delBilderBtn = nullptr;

    // Log page.
    QWidget *prtRoot = nullptr;
    QTabWidget *prtTabs = nullptr;
    QVBoxLayout *prtLayout = nullptr;
    QWidget *prtPage = nullptr;
    FFileReader *prtReader = nullptr;
    QVBoxLayout *prtTabLayout = nullptr;
    QScrollArea *prtScroll = nullptr;

    // Version page.
    QWidget *verRoot = nullptr;
    QLabel *verLabel = nullptr;
    QVBoxLayout *verLayout = nullptr;
    QScrollArea *verScroll = nullptr;
    bool verPlaced = false;   // the page has a size and place of its own (saved or shown)

    // Profile page.
    QWidget *proRoot = nullptr;
    QFormLayout *proForm = nullptr;
    QListWidget *proList = nullptr;
    QLineEdit *proName = nullptr;
    QLineEdit *proHost = nullptr;
    QLineEdit *proUser = nullptr;
    QLineEdit *proDomain = nullptr;
    QSpinBox *proPort = nullptr;
    QCheckBox *proAutologin = nullptr;
    QCheckBox *proSavePw = nullptr;
    FlowLayout *proButtons = nullptr;
    QPushButton *proNewBtn = nullptr;
    QPushButton *proCopyBtn = nullptr;
    QPushButton *proDeleteBtn = nullptr;
    QPushButton *proSaveBtn = nullptr;
    QPushButton *proCancelBtn = nullptr;
};
