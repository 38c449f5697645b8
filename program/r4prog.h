// r4prog.h: the program controller of one program slot (GUI thread): turns the
// connection's events into windows and dialogs and sends the user's events back.
#pragma once

#include "core/checkedopen.h"
#include "core/hwinfo.h"
#include "net/proglink.h"
#include "net/records/fmenulists.h"
#include "net/records/kcfclasses.h"
#include "net/wire/kcc.h"
#include "net/wire/kcw.h"
#include "program/dialogmsg.h"
#include "program/opaqueptr.h"

#include <QElapsedTimer>
#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>
#include <QRect>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <atomic>
#include <bitset>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CheckEdit;
class Conv;
class Dialog;
class DialogOverlay;
class EventComSendCmd;
class EventFile;
class EventObject;
class Fedit;
class FeldEdit;
struct FeditData;
struct FicoEditData;
struct FlistData;
struct FtreeData;
class Gfeld;
class Gobj;
struct GobjRef;
class FicoEdit;
class Flist;
class Fmedv;
class Fshow;
class Fwebv;
class Gdraw;
class Glayout;
class KcglayoutClass;
class KcfmedvClass;
class LayoutCreator;
class WindowCreator;
struct AktTarget;
struct R4IconParms;
struct R4BildParms;
struct IcoCacheEntry;
struct BildCacheEntry;
struct GlayoutData;
class InteractivePopup;
class KcbprogClass;
class KcfshowClass;
class KcfwebvClass;
class KcsprofabClass;
class KcwcurClass;
class KcwwinClass;
class Kc_wknoClass;
class Kc_wwinClass;
class QAction;
class QKeyEvent;
class QWheelEvent;
struct R4feld;
class QMenu;
class KcgfeldClass;
class KcgknopfClass;
class KcgknopfstaClass;
class QResizeEvent;
class QSize;
class QSplitter;
class QTabWidget;
struct kcgcmdTyp;
struct kcwlayoutTyp;
class LineEdit;
class Login;
class Progress;
class QFile;
class QFileSystemWatcher;
class QFont;
class QPainter;
class QPixmap;
class QPdfWriter;
class PrinterDevice;
class QThread;
class QTimer;
class QWidget;
class R4Ftree;
class R4winClass;
class Sercom;
class Splitter;
class TextEdit;
class TitelWidget;
class WlayoutManager;
class Wsc;
struct basedataTyp;
struct kceeventTyp;
struct kcewinTyp;
struct kchcmdTyp;
struct CursorPos;       // an editor cursor position of the history
struct FileToOpen;      // a file a list row asked the server for
struct ListRow;
class HandOff;
class KcbkkmsgClass;
class KcfcallClass;
class KcftreeClass;
class KcflistClass;
struct kkmsgTyp;

class R4prog : public QObject, public ProgLink {
    Q_OBJECT
public:
    static constexpr int modFontSlots = 20;
    static constexpr int proFontSlots = 11;
    static constexpr int checkEnabledMs = 1000;
    static constexpr int ewinMs = 50;
    static constexpr int keyTableMax = 200;
    // The deepest a layout may be nested in its window (its top layout is level 1): a
    // layout below this many is refused with all it would hold (refuseNested).
    static constexpr int mostLayoutLevels = 256;

    // A controller for a slot with a copy of the hardware record. Its creator then
    // sets the connection, its thread and, for slot 0, the login window.
    R4prog(int slot, const kcrbhwinfoTyp &hwinfo);
    // Called after progEnde and after the connection's thread has stopped.
    ~R4prog() override;

    bool event(QEvent *ev) override;
    // Resize events of the program's widgets reach doResize.
    bool eventFilter(QObject *watched, QEvent *ev) override;

    // ProgLink: called by the slot's connection thread.
    QObject *linkObject() override { return this; }
    bool isPaintingOn() const override { return paintingOn.load(); }
    bool hasMainWidget() const override { return mainWidget.load() != nullptr; }
    bool hasProgram() const override;
    QString programName() const override;
    bool getProgram(KcbprogClass &out) const override;
    void setProgram(KcbprogClass *rec) override;
    bool isEnding() const override { return ending.load(); }
    void setReconnectQuestion() override { reconnectQuestion.store(true); }
    bool takeReconnectQuestion() override { return reconnectQuestion.exchange(false); }
    // Connection thread: rounds rec (owned) and makes it the program colour record.
    void setProgfab(KcsprofabClass *rec) override;
    int winCount() const override;
    WinData *winAt(int index) const override;
    QRecursiveMutex *winLock() const override { return &winMutex; }
    int appendWin(KcwwinClass *rec) override;
    int mergeWin(const KcwwinClass &rec) override;
    QList<kcwlayoutTyp> *arrangementList() override { return &kwlayoutList; }
    void arrangementBegin() override;
    void arrangementRejected() override;
    bool windowsShown() const override { return resizeGate.load(); }
    QList<FlistData *> flists() const override;
    QList<FtreeData *> ftrees() const override;
    FtreeData *lastFtree() const override;
    void setLastFtree(FtreeData *tree) override;
    std::shared_ptr<FeditData> fedit(qint32 evnr) const override;
    std::shared_ptr<FicoEditData> ficoEdit(qint32 evnr) const override;
    FmenuLists *menuLists() override { return &menus; }
    int appendFtree(FtreeData *tree) override;
    bool isEdited(const Gobj *field) const override;
    void setFocusRequest(qint32 win, qint32 lay, qint32 sub, bool flag) override;
    bool hasTitelFor(qint32 winEvnr) const override;
    void disposeGobjs(const QList<Gobj *> &objects) override;
    bool updateGobjLater(qint32 win, const GobjRef &ref, Gobj *rec) override;
    // GUI thread: the field the active field editor is over (null: none), as the
    // editor says when it opens or closes.
    void setEditedField(const Gobj *field);
    // The pending focus request (window -1: none).
    struct FocusRequest {
        int win = -1;
        int lay = -1;
        int sub = -1;
        bool flag = false;
    };
    FocusRequest focusRequest() const;
    // GUI thread: the function windows of the program. Each change takes the lock
    // under which the connection's lookups read them.
    void addFlist(FlistData *list);
    // A list that goes away (its widget deleted with its window) leaves the lists.
    void removeFlist(FlistData *list);
    void addFtree(FtreeData *tree);
    // The controller shares an editor's data side with the editor; null removes.
    void setFedit(qint32 evnr, std::shared_ptr<FeditData> editor);
    void setFicoEdit(qint32 evnr, std::shared_ptr<FicoEditData> editor);
    // A list definition (1027) or rows displayed (1028) from the connection, which
    // waits meanwhile: doFlist with the definition and its window function, or with
    // the list's own definition and the rows' display function.
    bool doFlist(EventObject *ev);
    // Carries out function on the list at index (-1: the first list with the record's
    // number): 1, 6 create its window, 2, 7 close it (7 also drops its arrangement
    // record), 4 hide, 5 update, 8 re-initialise and update, 22 re-sort; messages
    // 142, 104 and 107. With ownsRecord the record is released unless a list took it.
    // Without registered list windows a list is kept as its row store only.
    void doFlist(int index, KcflistClass *record, int function, bool ownsRecord);
    // A tree created (listed by the connection already), updated (the tree takes the
    // event's record) or closed (removed and deleted with its model); 1024.
    bool doFtree(EventObject *ev);
    // Carries out the record's window function on the tree at index (message 109
    // when it is not that tree's record): creating and closing release handOff as
    // soon as the window is made or gone; 143 without its window, 124 for a function
    // a tree does not have.
    void doFtree(int index, KcftreeClass *record, HandOff *handOff);
    // Takes a tree out of the tree list (the later ones renumbered) and deletes it
    // with its view, record and model.
    void deleteR4ftree(R4Ftree *tree);
    // A tree entry of the connection (1037, 1 a path entry) added to its tree's
    // model; the tree's top rows removed and its remembered items forgotten (1045).
    bool treeEntry(EventObject *ev);
    bool treeRowsRemoved(EventObject *ev);
    // The end of a listing (1008; 0 from the connection, 1 a local listing): the tree
    // walks to its current path with the listing's end as marker.
    bool treeData(EventObject *ev);
    // The tree's window and view (through the registered tree views); handOff is
    // released once they exist.
    void openFtree(R4Ftree *tree, HandOff *handOff);
    // The tree that an event names, while the program still has it; null else.
    R4Ftree *listedFtree(void *tree) const;
    // A check result (1211) handed to the editor with its number; dropped (and freed
    // with the event) when that editor has gone.
    bool wscResult(EventObject *ev);
    // ---- source editors (r4prog_fedit.cpp)
    // The server opens (1, 6), retitles and shows (5) or closes (2, 7) an editor
    // window (1031; the event's record is taken).
    bool doFedit(EventObject *ev);
    // Editor function (1033), mark list (1039), file complete (1040) and record-
    // designator fields (1070): handed to the open editor of that number, dropped
    // (logged) when it has gone.
    bool feditEvent(EventObject *ev, int type);
    // An answer to an editor's own file request (1201, letters 'k' templates, 'l' the
    // designator directory, 'm' a check's include file): to the editor whose number
    // the record carries, while it is open (its data side's receiver).
    bool feditFile(EventFile *ev);
    // The open editor of a number; null when there is none.
    Fedit *feditNr(qint32 evnr) const;
    // The open editors in the order of their numbers.
    QList<Fedit *> fedits() const;
    // Writes (line, column, editor) at the cursor history's current place (or appends
    // it); current place and end become the place after it, which is returned.
    int addFeditCurpos(int line, int column, Fedit *editor);
    // The entry at index of the cursor history: false when there is none (or its
    // editor has gone).
    bool feditCurpos(int index, int &line, int &column, Fedit *&editor) const;
    bool getIcon(const QString &name, qint32 kind, qint32 evnr, qint32 row, QIcon &out) override;
    // Icon editors (r4prog_fico.cpp, through the registered icon editors): a window
    // command (1034: open, retitle, close), a server function (1035), the arrival of
    // an editor's icon file (1041), and the model's look again (initAll).
    bool doFicoEdit(EventObject *ev);
    // Closes the icon editor window nr (window function 2, or 7).
    void closeFicoWin(qint32 nr, quint8 fkt);
    bool icoEditFktEvent(EventObject *ev);
    bool icoFileEvent(EventObject *ev);
    void initFicoEdits();
    // A media window command (event 1046): create, update, re-initialise or close.
    bool doFmedv(EventObject *ev);
    // A player placed inside a layout: its rectangle in pixels (false when the
    // record's millimetres give none a widget can take), the layout's widget.
    bool fmedvRect(const KcfmedvClass &rec, QRect *out) const;
    QWidget *fmedvParent(const KcfmedvClass &rec, int before);
    void fmedvTitel(R4winClass *win, const KcfmedvClass &rec);
    // A web view (1025; rec owned): 1, 6 open a window of kind 10 with an empty view,
    // 5 loads the record's address into it, 2, 7 close it; the others do nothing. Any
    // function but 1, 6 for a number without a view gives message 796.
    void doFwebv(KcfwebvClass *rec);
    // A file to show (1036; rec owned): 2, 7 end the request of that number (message
    // 254 when there is none); any other function makes a request, which fetches the
    // file into the work directory's "file" folder or takes the record's local path.
    void doFshow(KcfshowClass *rec);
    // The file of the request at index is here: mode 3 opens it, 4 opens and watches
    // it, and both keep the request; any other mode, or a file not opened, ends it.
    void showFile(int index);
    // The watcher of the shown files; null until the first watched file.
    QFileSystemWatcher *getFileWatcher() const { return fileWatcher.get(); }
    // The program colour record, or null. Any thread; the record stays whole while
    // the pointer is held, even when the connection replaces it meanwhile.
    std::shared_ptr<const KcsprofabClass> getProgfab() const;

    // Model look (GUI thread). A colour code is one signed byte: -1..-127 select the
    // model colour table, 0..127 the program colour record.
    QColor getModCol(char code) const;
    QBrush getModBrush(char code) const;
    void setModCol(char code, const QColor &colour);
    void getModCols();
    // pal with the roles that the colour model gives.
    QPalette modColsOver(QPalette pal);
    void setModCols(QPalette palette);
    void setColor();
    // Fonts: negative numbers are model fonts, others program fonts; owned here.
    // Any thread: the connection thread measures the graphic objects it builds. The
    // table is guarded by fontMutex, under which alone the GUI thread changes a font
    // in place (initAll); the font itself is for painting, in the GUI thread.
    QFont *getFont(int number);
    // The same, with the font's value copied under that lock into *value: what a
    // connection thread measures with, as the GUI thread may resize the font meanwhile.
    QFont *getFont(int number, QFont *value);
    // A font of the same number built afresh from the model and the program colour
    // record, for the connection thread, which must not touch the fonts built here.
    // Without a program colour record a program font number gives model font -1.
    QFont fontCopy(int number) const override;
    void initModFont(QFont *font, int row) const;
    void initProFont(QFont *font, int index);
    // The icon of a request's name: the client's own icon of that name, else one in
    // the work directory's "ico" folder, else the placeholder; never null. A name that
    // is no plain file name gets the placeholder. GUI thread.
    QIcon *getIcon(R4IconParms *parms);
    // An icon file has arrived (event 1201 of kind 101): the cache entry of the record's
    // index (a negative index: of the file's base name) is loaded anew, and every
    // requester that waited for it is given the icon, in whichever program it lies.
    void updateIcon(EventFile *ev);
    static QIcon *iconPlaceholder();

    // ---- icons, pictures, sounds and the client update (r4prog_icon.cpp,
    // r4prog_bild.cpp, r4prog_update.cpp)
    // A waiting requester of this program is given its icon (GUI thread); one that is
    // not found is logged.
    void serveIconWaiter(const R4IconParms &req, QIcon *icon);
    // The controller ends: its requesters leave the icon cache, and an icon that its
    // connection was fetching is fetched again by the next request.
    void forgetIconWaiters();
    static void clearIconCache();
    // A download request (kccfile) for the receiver's handler fkt ('e' icon, 'f'
    // installer, 'g' picture, 'h' sound): direction 2, options 1, the two paths.
    static kccfileTyp fileRequest(char fkt, const QString &serverPath, const QString &localPath);
    // Posts rec to the program's connection, its arrival to receiver (none: nobody is
    // told); false without a connection. Any thread.
    bool postFileRequest(const kccfileTyp &rec) { return postFileRequest(rec, this); }
    bool postFileRequest(const kccfileTyp &rec, QObject *receiver);
    // The picture of a server path from the program's picture cache, fetched when
    // missing; null while it is fetched or when it cannot be read (message 700). The
    // cache owns the picture, kept while an object shows it. GUI thread.
    QPixmap *getBild(R4BildParms *parms);
    // A picture file has arrived (1201 of kind 103).
    void updateBild(EventFile *ev);
    // The local path of a server path on the server's host: only the roots KW, KWK,
    // QOX and KK are taken, and the result stays below its root; empty otherwise.
    static QString getPfad(const QString &serverPath);
    // Plays the sound of a server path, fetching it first when it is not in the work
    // directory's "sounds" folder or play is false; the arrival plays it.
    void getSound(const QString &serverPath, bool play);
    // Plays a local sound file on the client's one player; false when it does not exist.
    static bool doPlaySound(const QString &localPath);
    // The update question (20002) of a newer client on the server.
    void askR4Update();
    // The installer's paths; with request set and a login token, the signature and then
    // the installer are fetched, the installer for the platform's update routine.
    void getR4Update(bool request);
    // An arrived installer goes to the platform's update routine.
    void updateR4dwo(EventFile *ev);
    // Where the installer of a new main version (0: none) lies on the server and goes
    // locally, for an operating system version, a processor architecture text and a
    // client-system code.
    struct R4UpdatePaths {
        QString system;       // the operating-system folder's version text
        QString serverPath;
        QString localPath;
    };
    static R4UpdatePaths updatePaths(int newMainVersion, int osMajor, int osMinor, int osPatch, int clientSystem,
                                     const QString &architecture, const QString &workDir);
    // The last paths getR4Update built.
    R4UpdatePaths lastUpdatePaths;
    bool isCrashReported() const { return crashReported; }
    // Width and radius in pixels of a frame kind 0..7; any other kind gives zeros.
    void getModRahm(int kind, double &width, char &style, double &radius) const;
    QString getBgStyle(const QString &selector, char kind) const;
    // Millimetre measures rounded to whole horizontal pixels.
    void roundModDes();
    void roundModFon();
    void roundModKno();
    void roundProFab(KcsprofabClass &rec) const;

    // A new, zero-filled event record (malloc) with length and command code set, and
    // filled from a mouse, key or touch event when one is given. The caller owns it
    // until it hands it to sendCmd with dofree, after which the connection frees it.
    kceeventTyp *getEevent(QEvent *ev);
    // The same for a touch that began touchMs ago (the form above reads Conv::touchTimer).
    kceeventTyp *getEevent(QEvent *ev, qint64 touchMs);
    // Index of the first entry of the model key table with this key and these
    // modifier bits (1 Control, 2 Shift, 4 Alt, 16 Meta); 0 when there is none.
    int getKkKey(int key, quint8 modifiers) const;
    // The key table's modifier bits of Qt's modifiers.
    static quint8 keyModifierBits(Qt::KeyboardModifiers modifiers);
    // A new copy of the hardware record of the screen, and the conversions made from
    // it. GUI thread; the connection reaches it by a queued call. During a print job
    // it is also the record the job's end comes back to.
    void setHwinfo(const kcrbhwinfoTyp &hw) override;
    // The controller's copy of the hardware record; GUI thread.
    const kcrbhwinfoTyp &getHwinfo() const { return hwinfo; }
    // Posts a command record to the slot's connection (EventComSendCmd) and remembers
    // the event as the last command. With dofree the record (malloc) belongs to the
    // connection from now on.
    void sendCmd(kchcmdTyp *hcmd, bool flush, bool dofree);
    // Schedules the window-geometry report: reason 0 sends it at once, any other
    // restarts the 50 ms geometry timer, so a burst of moves gives one report.
    void sendEwin(char reason);
    // Asks the server to end the program: a pending geometry report first, then
    // the end request. The windows stay until the server's end arrives.
    void progEndeCmd();
    // Ends the program locally: painting off, nothing sent to the server. GUI thread.
    Q_INVOKABLE void progEnde();
    // Turns painting of the top-level window on again when it is off (a program
    // brought back from the program list). resize asks for the window's content to be
    // fitted anew, which only the splitter arrangement does.
    void checkUpdateEnabled(bool resize);
    // Deletes every built font of both font lists; the slots stay, null.
    void deleteFonts();
    // ---- messages, questions and forms (one dialog of the program at a time)
    // Logs a message and shows it in the program's message dialog: id >= 1 takes the
    // short text of id as title and its long text ("(id)" in front but for kind 2)
    // followed by text; id < 1 takes the program name as title ("r4dwo", answer
    // forced, without a program). A title given wins. In print-server mode it is only
    // logged and answered at once with a kcrfmelde without button number. A message
    // that came repeats times says so when it is shown (repeatNote); its log line is the
    // same for every repeat, so that the log counts them as it counts any line again.
    void showMsg(int id, const QString &text, int kind = 0, int buttons = 0, int answer = 0,
                 const QString &title = QString(), quint64 repeats = 1);
    // A message the client gives to protect the user (an update refused or started):
    // the texts of showMsg, logged the same way, but in a message box of the system's
    // colours beside the program's dialogs, so that the server's colour model cannot
    // make it unreadable. Print-server mode: as showMsg.
    void showGuardMsg(int id, const QString &text, int kind);
    // A choice dialog of rec (copied); the answer goes to receiver as event 1074 with
    // eventNumber in the record's window number, or, without a receiver, to the server.
    void showFausw(KcfauswClass *rec, QObject *receiver, int eventNumber);
    // The client's own question number: the choice comes back to this controller as
    // 1074. Takes rec, unless it is the controller's own frage record, which is copied.
    void showFausw(int number, KcfauswClass *rec);
    // A form dialog of rec (copied); the answer goes to receiver as event 1026, or,
    // without a receiver, to the server as kcedialog.
    void showFdialog(KcfdialogClass *rec, QObject *receiver, int eventNumber);
    // A message record of the server (1021; rec owned): with buttons the message
    // dialog, without them the program's popup.
    void showFmelde(KcfmeldeClass *rec);
    // The open dialog has closed (1043): the next waiting description opens.
    void showMsgNext();
    // Tells dialog where the input field it belongs to lies on screen; message 851
    // when the window has no such field.
    void setDialogFeldPos(QWidget *dialog, int winEvnr, int layEvnr, int feldEvnr);
    // The open message dialog, or null.
    QWidget *getMsgDialog() const;
    bool isMsgShown() const;
    QWidget *getPopupMsg() const;

    // ---- menus, the tool bar and button states
    // An action shows a menu entry: text, tool tip, icon, check mark and visibility.
    void setFmenu(QAction *action, const KcfmenuClass &entry);
    // Pops up context menu index and reports the choice (0: none) with kind.
    void showMenuKontext(int index, char kind);
    // Builds the tool bar of the tool menu in its window, or rebuilds its buttons.
    void showMenuTool();
    // Fits the tool bar to its width: the function buttons or the more button hide.
    // Whether a button's state entered or left 4.
    bool setToolMenu();
    // Pops up a client menu of text-table entries; the 1-based entry chosen, 0 none.
    int showMenuIntern(int titleId, int firstId, int count, QWidget *parent);
    // Carries out a main-menu choice 1..7.
    void doMainMenu(int choice);
    // The state records of event 1050 by their target: tool bar, layout, title bar.
    void setToolKnopf(KcgknopfstaClass *rec);
    void setGknopfLay(KcgknopfstaClass *rec);
    void setGknopfTitel(KcgknopfstaClass *rec);
    // The record of the title-bar button number of win (its element is the button),
    // or null with message 730.
    KcgknopfClass *getGknopfTitel(R4winClass *win, int number);
    // Appends an empty stretch spacer to the layout's objects and spacers.
    void addSpacer(GlayoutData *layout);
    // The first object of list of that kind whose position block carries number.
    static Gobj *findGobj(const QList<Gobj *> *list, char kind, int number);
    // The tool bar's window index (-1: none) and layout.
    GlayoutData *getToolMenuLayout() const { return toolMenuLayout; }
    // The menus made by showMenuKontext and showMenuIntern, while they are open.
    QWidget *getOpenMenu() const;

    // The queue of dialog descriptions waiting while a dialog of the program is open,
    // first in, first out; the descriptions are owned by the queue. A queue that holds
    // msgQueueLimit descriptions gives up its oldest one that wants nothing back (no
    // answer, no receiver, no choice or form; logged when it came) for a new one, with
    // a log line for the first and every thousandth; one that wants something back is
    // never given up. A description that wants nothing back and is already waiting
    // (the same kind, title and text) takes the new one's repeats instead.
    static constexpr int msgQueueLimit = 1000;
    void queueMsg(std::unique_ptr<DialogMsg> msg);
    int msgQueueCount() const { return int(msgQueue.size()); }
    const DialogMsg *queuedMsg(int index) const;
    // The first waiting description, taken out of the queue; null when none waits.
    std::unique_ptr<DialogMsg> takeNextMsg();
    // "ok all": releases the waiting descriptions from the front that want no answer,
    // up to the first that wants one; returns how many went.
    int purgeMsgQueue();

    // ---- messages, platform functions and services (r4prog_service.cpp)
    // A message of the connection (1006) that came repeats times: the message dialog, or
    // the platform's own box while the socket is unconnected.
    void connectionMsg(const QString &title, const QString &text, quint64 repeats = 1);
    // An information popup of ten seconds (1016, 1076).
    void infoPopup(const QString &title, const QString &text);
    // A server message (1076; rec owned).
    void serverMsg(KcbkkmsgClass *rec);
    // A platform function of the server (1044): 1 phone call, 4 messenger call,
    // 2 contact card, 3 e-mail, 5 a local program.
    void platformCall(const KcfcallClass &rec);
    // Starts program with the blank-separated arguments as the controller's process:
    // attached (reading and writing) or detached.
    void startProcess(const QString &program, const QString &arguments, bool attached);
    // A row chosen in a list that leads into source editors (1069).
    bool listRowChosen(EventObject *ev);
    // The window an editor sits in; null when it has none.
    R4winClass *feditWindow(Fedit *editor) const;
    // A file that arrived for an editor takes the place a list row asked it for.
    void fileToOpenArrived(Fedit *editor);
    // The file, line, column and kind a list row names: the syntax-message list, the
    // search-result list, or any other list.
    static FileToOpen rowFile(const ListRow &row, bool syntaxList, bool searchList);
    // Asks the server for a row's file on behalf of the editor with that number (kind
    // 8, action 24) and keeps the row's place until the file arrives.
    void requestEditorFile(qint32 editorEvnr, std::unique_ptr<FileToOpen> entry);
    // 1311 (reconnect) and 1312 (disconnect for a later resume).
    void reconnectRequest(bool reconnect);
    // The network interface changed (1329): disconnect, and reconnect unless the
    // application is in the background or the connection is new.
    void networkChanged();
    // A service message (1350): kind 2 reports its text to the server.
    void serviceMsg(const kkmsgTyp &msg);

    // Takes fonts and layouts anew after a zoom or new client settings: model and
    // program fonts rebuilt in place, every layout marked for both passes, all windows
    // shown again; mode 1 also tells every other program (event 1042 with number 0).
    void initAll(int mode);
    // Puts the focus on the field with this window, sub- and layout number (sub -1: the
    // first field of a layout numbered laynr or above); false when there is none.
    bool setFocusFeldFromEvnr(int winEvnr, int sub, int laynr, bool flag);
    // The focus on entry index of win's tab order (negative: its first field); win
    // null: the first window, and on through all windows. Nothing with hardware flag 0x10.
    bool setFocus2Feld(int index, R4winClass *win);
    // The list's own window's tab order has its current entry on the list (a click gave
    // the list the focus): what comes back to that entry, as the activation of its
    // window does, comes back to the list. False when no window lists it.
    bool noteListFocus(const FlistData *list);
    // -1: the entry's layout or object is gone (out of range or replaced); 0: hidden;
    // 1: visible, with layout and object (null for a tab or title-bar entry) filled.
    int elementIsVisible(R4winClass *win, const R4feld *entry, GlayoutData **layout, Gobj **object);
    // The windows holding layout (null: every window) build their tab order anew before
    // the next focus move: objects of it went.
    void markTabOrderDirty(const GlayoutData *layout);
    // After a show-all: tab orders of candidate (null: every window), then the pending
    // focus request, or else the first field of candidate (null: of any window).
    void focusAfterShowAll(R4winClass *candidate);
    // A window's layouts were laid out again: an editor that holds a field stands over
    // a place that may have moved. Its changed value is reported first; it is then
    // hidden and none is active. False when an editor refused its value: it stays
    // the active one.
    bool releaseEditorForRelayout();
    // Presses the button tied to the key-table entry keyIndex (30 and above): false when
    // none is in a tab order, or it is hidden or disabled, or the editor refused.
    bool checkKnopf(int keyIndex, QKeyEvent *event);
    // Shows the presentation veil over the main widget, or raises it.
    void doPresentationMode();
    // The clock of the wheel zoom's 50 ms rule, milliseconds; null: a monotonic clock.
    std::function<qint64()> keyClock;
    static constexpr double zoomMin = 0.3333;
    static constexpr double zoomMax = 4.0;
    static constexpr int fadeMs = 600;
    static constexpr int fadeSteps = 20;

    // The program's in-place field editors, made on first use through the
    // registered field creator; null (logged) when none is registered.
    LineEdit *getLineEdit();
    TextEdit *getTextEdit();
    CheckEdit *getCheckEdit();
    // Builds win's tab order when it is dirty or empty. The editors are not made
    // here but by editorFor, when the first field of their kind takes the focus.
    void setFocusElemente(R4winClass *win);
    // The editor for a field of this record (multi-line for more than one line,
    // check box for the check-box style, else the line editor), made once when first
    // needed as a child of the program's top widget; null when none can be made.
    FeldEdit *editorFor(const KcgfeldClass &rec);
    // Moves the focus in the current window's tab order: 0 entry index, 1 first field,
    // 2 next, 3 previous, 4 one row down, 5 one row up, 6 last field, 7 next window,
    // 8 previous window; with acrossWindows on into the other windows. changed goes to
    // the editor's setGfeld. Whether the focus was placed (also when the open editor
    // refused to give its value up and keeps it).
    bool setFocusFeld(char direction, int index, bool changed, bool acrossWindows);
    // The program's global keys, ahead of the field editors; true when taken (also
    // when reported to the server as the key-report event number asks).
    bool checkKeyEvent(QKeyEvent *ev);
    // Every editor lets go of its field; none is active; win's tab order is rebuilt
    // before its next focus move.
    void feldEditClear(R4winClass *win);
    // The editor interfaces of the editors made so far (null: not made).
    FeldEdit *lineFeldEdit() const { return lineFeld; }
    FeldEdit *textFeldEdit() const { return textFeld; }
    FeldEdit *checkFeldEdit() const { return checkFeld; }
    // Called by an editor's destructor: its slot and the active slot forget it
    // without deleting it (its parent widget may be deleting it).
    void forgetEditor(FeldEdit *editor);
    // A field is being deleted: every editor over it lets it go and hides.
    void feldGone(const Gfeld *field);

    // How each event type of the controller arrives: the class that carries it and
    // which waiting connection thread its handler lets go on (None: nobody waits).
    // HandOffIfZero waits only when the event's number is 0.
    enum class Carrier : quint8 { Plain, Type, Object, ShowMsg, Fmelde, File, Service };
    enum class Lock : quint8 { None, HandOff, HandOffIfZero, Graphic };
    struct EventRow {
        int type;
        Carrier carrier;
        Lock lock;
    };
    // The row of a type; null for a type the controller does not take.
    static const EventRow *eventRow(int type);
    static QList<EventRow> eventRows();
    // The event types after whose handling a waiting connection thread goes on.
    static bool isHandOffType(int type);
    static QList<int> handOffTypes();

    // Program windows (GUI thread). wwin carries out the record of the window at index
    // by its window kind; titleKind and titleOption go to a new title bar.
    void wwin(int index, int titleKind, int titleOption);
    // A window for a function window of the client; its index.
    int wwinNew(int windowNumber, int titleKind, int titleOption, Kc_wwinClass *part, Kc_wknoClass *buttons);
    // Tears a window down: full also deletes its widget and record and takes it out of
    // the list (then win is gone); removeArrangement drops its arrangement record.
    void deleteR4win(R4winClass *win, bool full, bool removeArrangement);
    // A layout widget goes (its destructor tells, whoever deleted it: the controller,
    // or Qt with its parent): it leaves every window's lists, the tool bar and the
    // connection's target, and no object of another layout keeps widget as its
    // element. owner, the window the layout was made for, is looked through alone
    // while it is open (a window lists only its own layouts); every window is when it
    // has gone or none is given. GUI thread.
    void forgetLayout(GlayoutData *lay, QObject *widget, R4winClass *owner = nullptr);
    // The window arrangement (r4prog_wlayout.cpp). splitterCreate builds the splitters
    // and tab widgets from the received arrangement records and puts every window
    // that no record places into the last container (or a new "LV0").
    void splitterCreate();
    // For show-all: puts the windows that wait for the arrangement into it; only adds
    // them to the last build's tree when the records are the same and that tree stands
    // as built, else builds anew (splitterCreate).
    void arrangeNewWindows();
    // A window just made, at its title bar or its first layout, goes hidden into the
    // container arrangeNewWindows would add it to, when the last build's tree stands and
    // no record places the window; it stays unarranged, so the show-all still places and
    // shows it (or a build moves it). Nothing for a window seated already.
    void seatNewWindow(R4winClass *win);
    // Whether w's window is a program window that stands alone, hidden, until the
    // arrangement takes it in: nothing in it is polished or shown on its own before
    // then (it is all polished again when it moves into the arrangement).
    static bool standsAlone(const QWidget *w);
    // Cleans the tree and sends it to the server (begin, the records, end); clears
    // layoutChanged.
    void splitterSave();
    // Posts the records of one container and of the containers nested in it.
    void sendWlayouts(Splitter *splitter);
    // Nested splitters holding a single widget give way to that widget; those directly
    // under the top splitter (parent null) stay.
    void splitterCheck(Splitter *splitter, Splitter *parent);
    // Every splitter of the arrangement takes the model's look anew (zoom, model change),
    // handles included; the tab widgets take font -4.
    void splitterInit();
    void splitterInit(Splitter *splitter);
    // A new zeroed arrangement record (malloc) with its length and code; the caller owns it.
    static kcwlayoutTyp *getWlayout();
    // Whether widget lies in the tree below splitter; then size is its size.
    bool splitterGetSize(Splitter *splitter, QWidget *widget, QSize &size);
    // Marks win arranged and puts its widget in place of the child named "WI" + its number.
    void splitterSetWidget(QSplitter *splitter, R4winClass *win);
    // The top splitter of the arrangement, or null (also once its widget has gone).
    Splitter *getTopSplitter();
    // The arrangement editor opens, or closes when it is open (block-end flag 0x10).
    void toggleWlayoutManager();
    // A window's widget is deleted where it stands; an arrangement splitter it leaves
    // empty goes (the arrangement is then to be saved), another one repaints.
    void deleteInSplitter(QWidget *widget);
    // The empty widgets of windows closed in a batch leave their splitters together
    // (closeInBatch); at the latest before the arrangement is read or built again, and
    // when the batch's sizes are laid out.
    void finishCloses();
    // A window, splitter or tab widget of the program moved: an open arrangement editor
    // takes its parts anew (event 1011).
    void wlayoutMoved(QObject *object);
    // An open arrangement editor reads the parts anew once the event loop runs.
    void wlayoutRebuildLater();
    WlayoutManager *getWlayoutManager() const { return wlayoutManager.get(); }
    // The window-arrangement editor is open: the splitter handles send nothing then.
    bool isWlayoutManagerOpen() const { return wlayoutManager != nullptr; }
    // Lays out and shows all windows: mode 1 leaves the arrangement alone, 2 may build it.
    void doShowAll(int mode);
    // Every window is painted anew by the next show-all (its layouts may all look different).
    void markAllChanged();
    void doResize(QObject *object, QResizeEvent *event);
    // Whether win is still to be put into the splitter arrangement: a window of its own
    // (not the main widget, no dialog, not free) with layouts, a title bar or a
    // function window. Such a window is shown by the arrangement.
    bool waitsForArrangement(const R4winClass *win) const;
    // The window whose widget w is, when w was made as its widget and still is (null
    // else: the caller walks the windows).
    R4winClass *windowOfWidget(const QObject *w) const;
    static void markWindowOf(QWidget *w, const R4winClass *win);
    // win's function window takes content, the rectangle of win's widget below its
    // title bar; showing: as the windows are shown (the web view shows itself then).
    void placeFunction(R4winClass *win, const QRect &content, bool showing);
    // The tree of win as show-all leaves it: its model, the columns as wide as their
    // contents and, with the sort indicator on a column after the first, the rows in
    // that order. As a dialog, the view also takes its size, the dialog's, and shows
    // all its levels. False when win holds no tree.
    bool showTreeOf(R4winClass *win, bool asDialog);
    // Applies a cursor record (owned) to the window or the layout its numbers name,
    // found now; either may have gone since the connection checked them.
    void wcur(KcwcurClass *rec);
    // A new top layout gets its scroll area in parent when its record asks for one.
    void setScroll(GlayoutData *layout, QWidget *parent);
    // Couples the scroll bars of the window's layouts as their records ask.
    void setScrollRef(R4winClass *win);
    // Couples layout's scroll bars with a layout of another window (graphic command).
    void setScrollRefGcmd(const kcgcmdTyp &cmd, GlayoutData *layout);
    // Position of win in the window list; -1 for none or absent.
    int getAktR4winIndex(R4winClass *win) const;
    // The window at position count - 1 + n; null when there is none.
    R4winClass *getLastEwin(int n) const;
    // With a title bar of height h: the bar gets the rectangle's width and height h,
    // rect moves down to begin at h, and the rectangle as passed in with its bottom
    // lowered by h is returned; without one rect unchanged.
    QRect setTiWidget(QRect *rect, R4winClass *win);
    // The windows now, taken under the window lock. GUI thread: only the GUI deletes
    // windows, so the pointers stay valid while it walks them.
    QList<R4winClass *> windows() const;

    void setMainWidget(QWidget *w);
    QWidget *getMainWidget() const { return mainWidget.load(); }
    int getSlot() const { return slot; }
    bool hasTimers() const { return checkEnabledTimer && ewinTimer; }
    bool isEwinPending() const { return ewinPending; }
    Conv *getConv() const { return conv.get(); }
    Gdraw *getGdraw() const { return gdraw.get(); }
    QFont *modFont(int i) const { return modFonts.value(i); }
    QFont *proFont(int i) const { return proFonts.value(i); }
    int modFontCount() const { return modFonts.size(); }
    int proFontCount() const { return proFonts.size(); }

    // Print jobs (a window of kind 9 or 16). printerCreate sets printing up on a
    // printer of the printer factory: 0 when the program may go on (also when the
    // user cancelled the print dialog: then the end request has gone and no page
    // follows), else 207 or 226. pdfCreate sets a PDF file up: 0, or 213, 214, 215,
    // 218 or 220. Both tell the server the page's geometry in the hardware record and
    // make a main widget of the page's size.
    int printerCreate(R4winClass *win);
    int pdfCreate(R4winClass *win);
    // A graphic command with 0x2000 (new page) or 0x4000 (end of the document): win's
    // content goes onto the page.
    void printPage(const kcgcmdTyp &cmd, R4winClass *win);
    void pdfPage(const kcgcmdTyp &cmd, R4winClass *win);
    bool hasPrinter() const { return printer != nullptr; }
    bool hasPdfWriter() const { return pdfWriter != nullptr; }
    // The painter of the job while it is active, else null.
    QPainter *printPainter() const;

public slots:
    // Turns painting of the main widget on again when it is off.
    void onCheckEnabled();
    // Sends the window-geometry report kcewin now.
    void onEwinTimer();
    // A tab of an arrangement tab widget was clicked: its window is reported.
    void onTabBarClicked(int index);
    // The fade overlay has faded: it goes.
    void onFadeAwayFinished();
    // A watched shown file changed: reported to the server (kind 15), a repeat of
    // the same file within a second not.
    void onShowFileChanged(const QString &path);
    // The local process of a platform function failed to start or crashed (message
    // 907), or ended (a clean end: information 908); either way it goes.
    void onProcessError(QProcess::ProcessError error);
    void onProcessFinished(int exitCode, QProcess::ExitStatus status);

public:
    // Members in the order of the controller's design; pointers to objects of later
    // parts are null until those parts make them.
    int screen = 0;                       // screen that shows the main widget
    bool showAllRunning = false;
    Login *login = nullptr;               // slot 0's login window, set by the start-up code
private:
    // The title and text of a numbered message (see showMsg), logged; answer is set
    // when nobody but the user can answer.
    void fillMsgTexts(DialogMsg &msg, int id, const QString &text, int kind, const QString &title, int *answer);
    std::atomic<bool> ending{false};
    std::atomic<bool> paintingOn{false};
public:
    bool resizeReport = false;            // the first window asks for geometry reports
private:
    QTimer *checkEnabledTimer = nullptr;  // single shot, 1000 ms; null in print-server mode
    QTimer *ewinTimer = nullptr;          // single shot, 50 ms; null in print-server mode
    char ewinGrund = 0;                   // reason of the next kcewin report
public:
    std::atomic<bool> resizeGate{false};  // set at the end of every show-all; cleared by an arrangement
                                          //   begin (under winMutex); read by the connection
    bool paletteGuard = false;
    std::vector<std::unique_ptr<BildCacheEntry>> bildList;   // pictures of the server; entries stay put
    QMap<QString, int> bildMap;           //   file name (path after its last '/') -> index in bildList
    QIcon progIcon;
private:
    int slot;
    basedataTyp *base;                    // always &baseData
    // millimetres and pixels of hwinfo: one object for the controller's life, changed
    // in place by setHwinfo, so whoever holds it never holds a freed one
    const std::unique_ptr<Conv> conv;
    OpaquePtr<Gdraw> gdraw;               // the drawing functions of this program
public:
    QPointer<QWidget> popupMsg;           // the program's message popup (Splash); owned by the main widget
    Sercom *sercom = nullptr;             // owned; deleted only after its thread has finished
    QThread *thread = nullptr;            // set by the creator of the slot, which stops and deletes it
private:
    EventComSendCmd *lastCmd = nullptr;   // identity only: the connection deletes the event
    kcrbhwinfoTyp hwinfo;
    // The screen's record while a print job's record is in force (printMeasures): the
    // job's end takes it back, so windows after the job are not drawn at the printer's scale.
    kcrbhwinfoTyp screenHwinfo;
    bool printMeasures = false;
    mutable QMutex progMutex;             // guards prog: the connection thread replaces it
    KcbprogClass *prog = nullptr;         // program record; null when no program runs; owned
public:
private:
    mutable QMutex progfabMutex;          // guards progfab and hwinfo against the connection
    std::shared_ptr<const KcsprofabClass> progfab;   // the program's own colours, or null
    void initProFontFrom(QFont *font, int index, const KcsprofabClass &pf) const;
public:
    // The program's windows in creation order; owned. Changed by both threads: every
    // change, and every walk the connection could meet, holds winMutex.
    QList<R4winClass *> winList;
    mutable QRecursiveMutex winMutex;
    int toolMenuIndex = -1;
    R4winClass *aktWin = nullptr;         // the window that had the focus last
    // pending focus request: window (-1 none), layout and sub-number of the field and
    // its flag; written by the connection thread, so read through focusRequest()
    int focusWin = -1;
    int focusLay = -1;
    int focusSub = -1;
    bool focusFlag = false;
private:
    bool ewinPending = false;             // a move or resize is not reported yet
public:
    bool initPending = false;
    QList<TitelWidget *> titelList;       // the program's title bars; each joins and leaves it itself
private:
    std::atomic<QWidget *> mainWidget{nullptr};   // top-level widget of the program
public:
    DialogOverlay *overlay = nullptr;
    DialogOverlay *fadeOverlay = nullptr;
    TitelWidget *mainTitel = nullptr;
    Splitter *topSplitter = nullptr;     // read through getTopSplitter
    QPointer<QWidget> topSplitterWidget;  //   the same object: gone with the main widget
    bool layoutChanged = false;           // the splitter arrangement is to be saved
    // What the last full build of the arrangement was made from and where it put the
    // windows no record places, so that a build with the same records only adds the
    // new windows (r4prog_wlayout.cpp); null before the first. Under winMutex.
    struct ArrangementBuilt;
    std::shared_ptr<ArrangementBuilt> arrangementBuilt;
    // whether the last build's tree stands as built and only takes windows in; under winMutex
    bool arrangementStands(const ArrangementBuilt *was, const QWidget *mw);
    quint8 containerCounter = 0;          // numbers the containers the arrangement editor makes
    bool splitterNameRefused = false;     // the program name could not name a state file (logged once)
private:
    QFont *fontSlot(int number);          // caller holds fontMutex
    mutable QMutex fontMutex;             // guards the two tables and their fonts' values
    QList<QFont *> modFonts;              // 20 slots, built on first use
    QList<QFont *> proFonts;              // 11 slots, built on first use
public:
    QList<kcwlayoutTyp> kwlayoutList;     // received arrangement records; under winMutex
    KcfauswClass frage;                   // record of the reconnect and update questions
    GlayoutData *toolMenuLayout = nullptr;    // the tool bar's buttons; its window owns it
    // The program's lists and trees (their data sides, owned) and the tree found
    // last; guarded by funcMutex, which is never held across a hand-off.
    QList<FlistData *> flistList;
    QList<FtreeData *> ftreeList;
    FmenuLists menus;                     // the server's menus; under winMutex
    FtreeData *lastTree = nullptr;
    QList<Fshow *> fshowList;             // pending requests to show a file, in creation order; owned
private:
    std::unique_ptr<QFileSystemWatcher> fileWatcher;
    qint64 nextShowNr = 0;                // number of the next file request of a shown file
    QString lastShowPath;                 // the watched file that changed last, and when
    QElapsedTimer lastShowChange;
public:
    QList<Fwebv *> fwebvList;
    QList<Fmedv *> fmedvList;
private:
    OpaquePtr<LineEdit> lineEdit;
    OpaquePtr<TextEdit> textEdit;
    OpaquePtr<CheckEdit> checkEdit;
    FeldEdit *lineFeld = nullptr;         // the same three editors as FeldEdit
    FeldEdit *textFeld = nullptr;
    FeldEdit *checkFeld = nullptr;
public:
    FeldEdit *aktEdit = nullptr;          // the editor open over a field, or null
    // Set while the user's own click or key moves the focus. The line editor that takes
    // a field then lets the next click into it place the caret; a field that the program
    // gave it (the first field of a shown window, the server's focus request) keeps its
    // whole text selected on the first click, whenever that click comes.
    bool focusByUser = false;
    int keyEvnr = 0;                      // event number of key reports
    bool keyLookup = false;               // set while checkKeyEvent handles a key
private:
    OpaquePtr<WlayoutManager> wlayoutManager;
    bool editorRebuildPosted = false;     // the arrangement editor's rebuild is posted
    bool wlayoutWentWithParent = false;   // the open editor went with the main widget
    quint64 msgsGivenUp = 0;              // waiting descriptions the full queue gave up
public:
    bool printing = false;
    bool scrolling = false;
    int pageCount = 0;
private:
    std::unique_ptr<PrinterDevice> printer;   // from the printer factory
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<QFile> pdfFile;       // what pdfWriter writes into; outlives it
    CheckedOpen::NewFileBeside pdfMade;   // pdfFile's file until the document is whole
    std::unique_ptr<QPdfWriter> pdfWriter;
public:
    QString printTitle;                   // PDF: the file name (the window's title text)
    QString printName;                    // PDF: the path on the server (its tool-tip text)
    QString printPath;                    // PDF: the local file written
private:
    QPointer<QWidget> progress;           // transfer indicator, made on the first transfer; owned
public:
    QMap<QString, Fedit *> feditMap;      // source editors by file
    Fedit *aktFedit = nullptr;
    std::vector<OpaquePtr<FileToOpen>> filesToOpen;
    Flist *wyracList = nullptr;           // syntax messages
    Flist *searchList = nullptr;          // search results
    // The syntax-check worker of the program's editors and its thread "Wsc", made by
    // the first editor that checks (the worker's maker fixes its deleter); ended by endWsc.
    QThread *wscThread = nullptr;
    OpaquePtr<Wsc> wsc;
    // Quits the check thread, waits for the running check and deletes thread and worker;
    // the requests still queued go with the worker. Nothing when there is none.
    void endWsc();
    std::vector<OpaquePtr<CursorPos>> cursorHistory;
    int cursorAkt = 0;
    int cursorEnd = 0;
    QMap<QString, FicoEdit *> ficoMap;
    // The data sides of the source and icon editors by event number, for the
    // connection; shared with the editor, which leaves the map when it closes; funcMutex.
    QMap<qint32, std::shared_ptr<FeditData>> feditNrMap;
    QMap<qint32, std::shared_ptr<FicoEditData>> ficoNrMap;
    QPointer<QWidget> aktFico;            // the active icon editor (a FicoEdit), or null
    QElapsedTimer keyTimer;
private:
    bool msgShown = false;                // set while the message dialog is open
    QPointer<QWidget> msgDialog;          // the open message dialog (a Dialog)
    std::deque<std::unique_ptr<DialogMsg>> msgQueue;   // waiting dialog descriptions
    QPointer<QWidget> openMenu;           // the menu popped up now (a QMenu)
    bool crashReported = false;
    std::atomic<bool> reconnectQuestion{false};
    mutable QMutex funcMutex;             // guards the function-window collections above
    mutable QMutex focusMutex;            // guards the focus request and editedField
    const Gobj *editedField = nullptr;    // identity only: the field under the active editor
public:
    QProcess *process = nullptr;
    InteractivePopup *interactivePopup = nullptr;

private:
    // focus order and keys (r4prog_focus.cpp, r4prog_keys.cpp)
    int walkFocus(R4winClass *win, int from, int step, bool rowMove, bool flag, bool &editorAsked);
    void startFocusFade(R4winClass *win);
    bool lookupKey(QKeyEvent *ev);
    bool reportKey(QKeyEvent *ev);
    bool lineEditNavCommits();
    void closeOverlay();
    void overlayClosed();
    double defaultZoom() const;
    void zoomTo(double factor);
    void showZoomPopup(double step, bool wheel);
    void resizeMainWidget();
    double wheelZoomStep();
    bool wheelZoom(QWheelEvent *ev);
    void zoomReported(EventObject *ev);
    bool pickEvent(EventObject *ev, int type);
    bool filterWindowEvent(QObject *watched, QEvent *ev);
    qint64 keyClockMs() const;
    qint64 lastZoomMs = -1;               // when the wheel zoomed last (keyClockMs); -1 never

    void freezePainting();
    // Painting of the program's window off and on again (freezePainting, the check
    // timer, the end of a batch's show-alls).
    static void pausePainting(QWidget *w);
    static void resumePainting(QWidget *w);
    // The whole of the shown window w is to be repainted at its next paint: what is asked
    // to be repainted in it before then is so already, and costs nothing more.
    static void markWholeWindow(QWidget *w);
    // Opens a dialog of msg, or queues it while one is open.
    void openOrQueue(std::unique_ptr<DialogMsg> msg);
    // The reconnect question is answered by the data that arrived again (1018).
    void questionDone();
    // A program ends with its dialog open: the first program shows the description.
    void handOverMsg();
    // Event 1093: the more menu, or the context menu of the tool menu's number.
    void showMenuMore();
    // The tool window's layout: buttons of one tool-menu entry list.
    void addToolKnopfe(const QList<KcfmenuClass> &entries, int toolEvnr);
    // Pops up menu at the touch point or the cursor (a loop of its own) and deletes it:
    // the chosen action's data, 0 for none, -1 when the controller went meanwhile.
    int popupMenu(QMenu *menu);
    // After a resize: setToolMenu, and the tool bar's size pass again when a button
    // appeared or disappeared.
    void fitToolMenu();
    // A window with the dialog flag gets its Dialog frame; false without dialogs.
    bool makeWinDialog(R4winClass *win);
    // Sizes a window dialog to its top layout (or its list or tree) and makes it the
    // focus candidate; false when there is nothing to size it to.
    bool sizeWinDialog(R4winClass *win);
    // The kcewin record (malloc) of the main widget now; null without a window or main widget.
    kcewinTyp *buildEwin() const;
    void answerQuestion(int number, int choice);
    void showLoginWindows();
    // A file of a shown-file request has arrived (1201 of kind 105).
    void shownFileArrived(const EventFile &ev);
    void sendShowReport(const Fshow &show);
    // The title bar of win, when it has one, shows title and tip.
    void setTitelText(R4winClass *win, const QString &title, const QString &tip);

    // The list functions of doFlist: a new list (owned record, or a copy of lent);
    // the update of a list window; a list kept as data only.
    void createFlist(KcflistClass *owned, KcflistClass *lent);
    void showFlist(FlistData *list, KcflistClass *record, R4winClass *win);
    void flistData(FlistData *list, std::unique_ptr<KcflistClass> &owned, KcflistClass *record, int function);

    // The handler of a type of the table; false when it could not be handled.
    bool dispatchEvent(QEvent *ev, const EventRow &row);
    // Logs once per controller and type that a type has no handler yet.
    void logUnsupported(int type);
    void arrangementReport(int number);
    bool knopfState(EventObject *ev);
    // A clock arrived: its layout, when it still exists in the window, repaints every second.
    bool guhrEvent(EventObject *ev);
    bool layoutEvent(EventObject *ev);
    bool graphicCommand(EventObject *ev);
    bool knopfEvent(EventObject *ev);
    bool titelKnopfEvent(EventObject *ev);
    // Fields and sliders: 1049 slider widget, 1052 field widgets, 1058 title-bar field.
    bool feldEvent(EventObject *ev, int type);
    // The object ref names in the window numbered winEvnr (its layouts and title bar);
    // null when it has gone. GUI thread: only this thread deletes a layout's objects.
    Gobj *findGobj(qint32 winEvnr, const GobjRef &ref) const;
    // As findGobj, and use gets the layout and the object under the layout's mutex;
    // false when it has gone.
    bool withGobj(qint32 winEvnr, const GobjRef &ref, const std::function<void(GlayoutData *, Gobj *)> &use) const;
    // The connection's target of a graphic hand-off found anew by its numbers (the
    // connection waits meanwhile); false when its window has gone.
    bool resolveTarget(AktTarget *akt) const;
    // The object of kind and sub-number in lay's objects or cells; with take it leaves
    // the layout. The caller holds lay's mutex.
    static Gobj *findInLayout(GlayoutData *lay, qint8 kind, qint32 evsub, bool take);
    // A value list of the server (1032) for the line editor's field.
    bool vlistEvent(EventObject *ev);
    // Window events: 1004 window command, 1005 cursor, 1030 end of a command block.
    bool windowEvent(QEvent *ev, int type);
    void createFirstWin(R4winClass *win, int kind, int titleKind, int titleOption);
    // A new top-level window: an older one's zoom popup goes (the first zoom makes it
    // anew), and on a touch screen the process's touch indicator is made when none is.
    void createOverlays(QWidget *top);
    void createWin(R4winClass *win, int titleKind, int titleOption);
    void makeTitel(R4winClass *win, int titleKind, int titleOption);
    void retitle(R4winClass *win, int index);
    void paintingOnNow();
    // The size passes that resizes left for when painting comes back (doResize).
    void layPendingSizes();
    // After a resize: win's layouts take its new size (a size pass of a laid-out window);
    // whether they did. Caller holds winMutex.
    bool laySizeAgain(R4winClass *win, WindowCreator *wc);
    // After size passes: without an editor at work the first field of list's first
    // window takes the focus; one whose field a pass placed anew gives its value up first.
    void firstFieldAfterRelayout(const QList<R4winClass *> &list);
    // Set while a block end's show-all runs with more of the batch behind it.
    bool batchGoesOn = false;
    // The main widget painted at once by a show-all: a new main widget is, once.
    QPointer<QWidget> paintedAtOnce;
    // Logs once per controller a part of a window that is not built yet.
    void logWinOnce(int what, const QString &text);
    quint32 winLogged = 0;
    bool updateLayout(AktTarget *akt, R4winClass *win, std::unique_ptr<KcglayoutClass> rec, LayoutCreator *lc);
    // A closed window's widget w that shares a splitter with others: emptied now, and
    // taken out with the batch's other closes (finishCloses) when more records wait.
    // False for a widget that goes at once.
    bool closeInBatch(R4winClass *win, QWidget *w);
    QList<QPointer<QWidget>> closing;   // emptied widgets of closed windows, in their splitters
    // A layout of rec nested below mostLayoutLevels others is not made: its number is
    // refused in win (what names it is dropped) and the refusal logged.
    void refuseNested(AktTarget *akt, R4winClass *win, const KcglayoutClass &rec);

    // Print jobs (r4prog_print.cpp).
    void startPrintJob(R4winClass *win, int kind);
    void printJobFailed(R4winClass *win, int code);
    void sendPrintHwinfo(const kcrbhwinfoTyp &hw);
    // The job's page record in force for its pages; endPrintMeasures takes the
    // screen's back (once, when the job's document ended or its set-up failed).
    void usePrintHwinfo(const kcrbhwinfoTyp &hw);
    void endPrintMeasures();
    void applyHwinfo(const kcrbhwinfoTyp &hw);
    void makePageWidget(R4winClass *win);
    void outputPage(R4winClass *win, bool withBackground);
    void sendPrintEnd();
    void uploadPdf(R4winClass *win);
    // Opens the file a PDF goes to into pdfFile (a new file beside the target, which
    // takes the target's name when the document ends): 0, else 215 or 220 with
    // *failure the text to show.
    int pdfTarget(QString *path, QString *failure);
    // the icon cache (under its lock, r4prog_icon.cpp)
    IcoCacheEntry *iconEntry(const R4IconParms &req);
    IcoCacheEntry *composedIcon(const R4IconParms &req);
    void fetchIcon(IcoCacheEntry *e, int index, const R4IconParms &req);
    void addIconWaiter(IcoCacheEntry *e, const R4IconParms &req);
    static bool loadIconEntry(IcoCacheEntry *e, const QString &path);
    // Reads a picture entry's file; message 700 when it cannot.
    bool loadBild(BildCacheEntry *e);

    QPointer<QWidget> questionDialog;     // the pending reconnect question
    std::unique_ptr<KcfauswClass> pendingQuestion;   // waits for the open message dialog
    std::bitset<347> unsupportedLogged;   // types 1004..1350 already logged as not handled
};
