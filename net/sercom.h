// sercom.h: the connection of one program slot: packets, command records and their
// dispatch. It lives in its own thread and is driven by its socket and by posted events.
#pragma once

#include "base/twofish.h"
#include "core/kkcalendar_records.h"
#include "net/akttarget.h"
#include "net/diffie.h"
#include "net/wire/kch.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QString>
#include <atomic>
#include <bitset>
#include <deque>
#include <functional>
#include <memory>

class QTcpSocket;
class QTimer;
class EventFile;
struct FileList;
struct libdeflate_compressor;
struct libdeflate_decompressor;
class Gobj;
class HandOff;
class KcgfeldtxClass;
class KcgrafClass;
class KcstreeClass;
class ProgLink;
class QStandardItem;
class R4Ftree;
struct kcsdataTyp;
struct kcstreeTyp;
struct FeditData;
struct FicoEditData;
struct FlistData;
struct FtreeData;
struct ProgressInfo;
struct basedataTyp;
struct kcbfsizeTyp;
class KcbkkmsgClass;
class KcbicalClass;
class KcsfileClass;

class Sercom : public QObject {
    Q_OBJECT
public:
    // A connection for a slot; prog is the slot's controller (may be null in tools
    // and tests), base the global state. Created without parent, then moved to its thread.
    Sercom(int slot, ProgLink *prog, basedataTyp *base);
    ~Sercom() override;

    bool event(QEvent *ev) override;

    // Packet layer (connection thread only).
    int sendPack();
    void encrypt(char *in, char *out, int *len);
    void decrypt(char *in, char *out, int *len);

    // Command records.
    void comandReceived();
    void wrongPacket(char kind, kchcmdTyp *hcmd);

    // Sends an event record of the connection's own (suspend, resume, a finished
    // transfer) at once: evnr and evsub name the object, len is 368 or, for a record
    // that carries no text, 112.
    int sendOwnEevent(quint8 evtyp, quint8 evfkt, quint32 evnr = 0, qint32 evsub = 0, quint32 len = 368);

    // A numbered message to the slot's program, also logged with its number.
    void showMsg(int n, const QString &extra);

    // A transfer that receives nothing for this long goes onto the transfer indicator,
    // however small it is: the user sees what the program waits for.
    static constexpr int stallNoticeMs = 2000;

    // Takes a connected socket (owned from now on) and reads packets from it; the
    // print server's adopted socket comes this way. Packets go out with the key
    // of the last login.
    void useSocket(QTcpSocket *sock);

    // Connects: mode 1 log in, 2 new program, 3 reconnect and resume.
    void doConnect(int mode);
    // Applies the keep-alive idle time of -a to this socket, once per process.
    void setKeepAliveInterval();
    // Print-server mode: a socket made on an accepted descriptor.
    void newClient(qintptr descriptor);
    void closeSocket();

    // The pause before a reconnect after a network error while a program runs.
    void setReconnectInterval(int ms) { reconnectMs = ms; }
    int getReconnectInterval() const { return reconnectMs; }
    bool isClosing() const { return closing; }

    // Lookups of the objects that incoming commands name by number (connection
    // thread). Those returning an int give 0 or the number of the text that describes
    // the miss, whose extra text they leave in text; the others show the miss themselves.
    // Selects the window with this event number as the current window.
    int getAktWin(qint32 evnr, QString &text);
    // Selects the layout with this event number in the current window. A layout refused
    // for its nesting (WinData::refusedLayouts), or 0 while such a layout was made the
    // current one, gives refusedLayout: the record is dropped, and showMsg says nothing.
    int getAktLayout(qint32 evnr, QString &text);
    static constexpr int refusedLayout = -1;
    // Selects window and layout named by an object's position block.
    int getWinGlayout(Gobj *gobj);
    // The object of the current layout with the key's sub-number; null after text 159.
    Gobj *findAktGobj(Gobj *key);
    // Index in list of the object with the key's sub-number; -1 after text 145.
    int findGobj(Gobj *key, QList<Gobj *> *list);
    // Inserts obj into the current layout under its mutex; with update it replaces
    // the object of the same kind and sub-number instead. The object now in the
    // layout, or null (obj deleted) when nothing took it.
    Gobj *addGobj(Gobj *obj, bool update);
    // The multi-line text (kind 29) with sub-number sub in layout lay of window win;
    // it becomes the current target, and its layout is laid out anew. Null after the miss.
    // use, when given, gets the text under its layout's mutex: only there may it be
    // touched, as the GUI thread may delete the layout's objects otherwise.
    Gobj *getMlText(qint32 win, qint32 lay, qint32 sub, const std::function<void(Gobj *)> &use = {});
    // Moves obj's data into the object of list (of layout lay) with the same kind and
    // sub-number, in the GUI thread where there is one (ProgLink::updateGobjLater), and
    // deletes obj; null after text 160 when there is none. The caller holds the mutex.
    Gobj *updateGobj(const GlayoutData &lay, QList<Gobj *> *list, Gobj *obj);
    // Gives the field of the current layout with rec's sub-number its value: rec
    // becomes the field's record (rec left empty) or, for a continuation, its long
    // text is appended and rec stays the caller's. 131 when there is no such field.
    int getAktGfeld(std::unique_ptr<KcgfeldtxClass> &rec, QString &text);
    // What a field-text miss reports: the record's numbers and the value's length.
    static QString feldtxMissText(const KcgfeldtxClass &rec);
    // The list, tree, source editor and icon editor with an event number; null
    // after texts 105, 110, 284 and 400.
    FlistData *findFlist(qint32 evnr);
    FtreeData *findFtree(qint32 evnr);
    std::shared_ptr<FeditData> getFedit(qint32 evnr);
    std::shared_ptr<FicoEditData> getFicoEdit(qint32 evnr);
    // Forgets the list found last (its list closes).
    void clearFlistCache() { lastFlist = nullptr; }
    const AktTarget &target() const { return akt; }
    // Connection thread: the current layout, found again by number under the window lock, then held for
    // the work on it (see LayoutHold); within a hold the same layout again, without the
    // lock. Empty when there is no current layout or it has gone.
    LayoutHold holdTarget();

    // The main window, receiver of EventPende and EventNewProg; set once at start-up.
    static void setMainwin(QObject *mainwin);
    static QObject *getMainwin();

    int getState() const { return state.load(); }
    // The socket's state as its signals last told it; any thread. Unconnected
    // without a socket.
    QAbstractSocket::SocketState socketState() const { return QAbstractSocket::SocketState(sockState.load()); }
    // Whether a record that pauses painting again waits in the packet behind the one the
    // controller is handling now; true only while the connection waits for that one.
    bool recordsWaiting() const { return moreWaiting.load(std::memory_order_acquire); }
    void setState(int s) { state.store(s); }
    int getSlot() const { return slot; }
    bool isZip() const { return zip; }
    bool isCrypt() const { return crypt; }
    void setSendFlags(bool zipOn, bool cryptOn) { zip = zipOn; crypt = cryptOn; }
    quint32 getSendLen() const { return sendLen; }
    const QString &getTraceText() const { return traceText; }

    // File transfers (connection thread). The queue's first entry is the current
    // transfer; the icon download runs beside the queue.
    int queuedTransfers() const { return int(fileList.size()); }
    bool hasIconDownload() const { return bool(icoDownload); }
    // The pause between a model icon record and the list of cached icons; a test
    // shortens it. Icon checks started and not yet run.
    void setIconCheckInterval(int ms) { icoCheckMs = ms; }
    int pendingIconChecks() const { return icoCheckTimers.size(); }

    // Directory trees. addStree and applyStree run in the GUI thread (the controller
    // applies the connection's entries there in arrival order; a local tree adds its
    // own) and read nothing of the connection but its controller link.
    // Adds one entry row under the remembered item of the level before the entry's;
    // the first-column item added, or null when none was (a repeated parent, a level
    // past the table). raw, when given, carries a local entry's details.
    QStandardItem *addStree(R4Ftree *tree, KcstreeClass &rec, const kcstreeTyp *raw)
    {
        return addStree(r4prog, tree, rec, raw);
    }
    // The same for a tree filled without a connection (the local file-system tree):
    // link gives the icons.
    static QStandardItem *addStree(ProgLink *link, R4Ftree *tree, KcstreeClass &rec, const kcstreeTyp *raw);
    // A path entry (it places the tree's top and may be added) or a plain entry.
    void applyStree(R4Ftree *tree, KcstreeClass &rec, const kcstreeTyp *raw);
    // Connection thread: sends the listing of a local path as kcstree records, a
    // directory's own record before its contents; last: then the end record. The
    // records name path and the entries under it as given; openAt, when given, is
    // where that path lies (its resolved form) and what is opened and walked.
    void sendStrees(const QString &path, int treeNumber, bool last, const QString &openAt = QString());
    // An entry path split at its last separator into the name the tree shows and
    // the parent path.
    static void splitStreePath(const QString &path, quint8 separator, QString &name, QString &parent);
    // The sort key yyyyMMddhhmm of a modification time "dd.MM.yyyy hh.mm".
    static QString streeDateKey(const QString &modified);

signals:
    // The login's result: 0 logged in, else the server's refusal as it came.
    void loginResult(int retc);

public slots:
    void onSocketError(QAbstractSocket::SocketError err);
    void doCloseForResume();
    void onConnectedLogin();
    void onDisconnected();
    void onConnectedNewProg();
    void onConnectedRecon();
    void onReconnectTimer();
    int sendCmd(kchcmdTyp *hcmd, bool flush = false, bool dofree = false);
    // Sends kccprog for the slot's program: 1 resume, 3 a new program.
    void sendCprog(char stflags);
    void readPack();
    // Lists the icons of the work directory's "ico" folder to the server (kccicolist).
    void onIconCheckTimer();

    // Work the reply to the key agreement needs: the cipher's self-test, the character
    // set's converter, the compressor's tables. Done while the server computes its part,
    // and queued by start-up beforehand, while this thread waits for the login request
    // anyway: the login then finds it done.
    void prepareLoginReply();

private:
    void bindSocket(int mode);
    void onConnectTimeout(QTimer *timer);
    void handleKcasinit(kchcmdTyp *hcmd);
    void handleKcaslogin(kchcmdTyp *hcmd);
    void sendKcaclogin();
    // Work the program's first large packet needs, done once per connection while the
    // server starts the program: the fonts the objects measure with are loaded in this
    // thread.
    void prepareForProgram();
    // Compresses a few bytes into zipBuf (nothing sent): the compressor's tables are in
    // memory before the first packet that counts.
    void warmCompressor();
    void checkServerHost();
    void processKcbprog(kchcmdTyp *hcmd);
    void processKcbende(kchcmdTyp *hcmd);
    void processKcbhwinfo();
    // Builds and sends kcrfsize for the request in recBuf (its header's length bounds it).
    void sendFsize(kcbfsizeTyp *req);
    // Shows a server message through the controller or starts the companion program;
    // takes rec.
    void handleKkmsg(KcbkkmsgClass *rec);
    // Calendar export: one kcricalve per step of the platform calendar's iteration.
    void handleIcal(KcbicalClass *rec);
    // Calendar import of one event into the calendar the header names (none allowed).
    void handleIcalIn(KcricalvcClass *header, KcricalveClass *event);
    void processKcidwocon(kchcmdTyp *hcmd);
    void postToMainwin(QEvent *ev);
    // Posts ev to target and waits until the receiver has handled it (or the thread
    // is asked to end). handOff is the event's own HandOff member.
    bool postAndWait(QObject *target, QEvent *ev, HandOff &handOff);
    // The two halves of postAndWait, for a post made while a layout is held: true when
    // ev was posted and waitHandOff must follow; false when it was handled at once (a
    // tool without a GUI thread) or dropped for want of a target, and deleted.
    bool postHandOff(QObject *target, QEvent *ev, HandOff &handOff);
    bool waitHandOff();
    // A run of graphic records that the controller's thread can handle in one hand-off
    // (see comandReceived): the offset behind the run at off in plainBuf, off when there
    // is none of at least two records.
    quint32 guiRunAt(quint32 off, quint32 end) const;
    // Hands the run [from, to) of plainBuf over and waits once; where this thread goes
    // on: behind what the controller's thread handled, or from when it handled nothing.
    quint32 handRunOver(quint32 from, quint32 to);
    // Records before which the controller pauses painting (freezePainting).
    static bool pausesPainting(quint8 grp, quint8 cmd);
    // The offset of the last such record in the first end bytes of the packet; 0 for none.
    quint32 lastPausingRecord(quint32 end) const;
    // Handles the whole records [from, to) of plainBuf in the calling thread, up to and
    // including one that posted an event to be handled later; the offset behind it.
    quint32 runRecords(quint32 from, quint32 to);
    // One whole record of the packet: copied into recBuf, painting frozen before a bulk
    // update, dispatched.
    void handleRecord(const uchar *rec, quint32 len);
    void initPacking();
    int readBody(uchar *target, quint32 len);
    void readFailed(int n, const QString &extra);
    void dropConnection();
    void dispatch(kchcmdTyp *hcmd);
    void freezePainting();
    void traceRecv(quint8 grp, quint8 cmd, quint32 len);
    void traceSend(quint8 grp, quint8 cmd, quint32 len);
    void traceLine(const QString &line);
    bool isDebug() const;
    QString socketText() const;
    QString hostPort() const;

    // Group handlers; each takes the record copy in recBuf (zero beyond its length).
    void processAnm(kchcmdTyp *hcmd);
    void processSrq(kchcmdTyp *hcmd);
    void processCrq(kchcmdTyp *hcmd);
    void processDat(kchcmdTyp *hcmd);
    void processFkt(kchcmdTyp *hcmd);
    void processGra(kchcmdTyp *hcmd);
    void processIni(kchcmdTyp *hcmd);
    void processRep(kchcmdTyp *hcmd);
    void processSrp(kchcmdTyp *hcmd);
    void processWin(kchcmdTyp *hcmd);
    // File transfer: a request of the GUI (1201) joins the queue.
    void queueFile(EventFile *ev);
    // The transfer window for a transfer that starts, when it is big enough or asked for.
    void startProgress(FileList *fl);
    // Uploads the open file of fl, the queue's first transfer, and ends the transfer.
    void sendFile(FileList *fl);
    // The queue's first transfer has ended: it goes, and the next request is sent.
    void finishTransfer();
    void sendFirstRequest();
    // (Re)starts the watch over the current transfer: when nothing arrives for it for
    // stallNoticeMs it goes onto the transfer indicator (noticeStall); for the settings'
    // transfer time-out, onTransferStalled ends it.
    void watchTransfer();
    // The current transfer received nothing for a while: whatever its size, the
    // indicator shows it from now on, with its names, until it ends.
    void noticeStall();
    // The current transfer received nothing for too long: it ends as failed, as on an
    // error the server reports, and the next one goes.
    void onTransferStalled();
    // A failure of the current transfer (message n with extra; reason is the short
    // form): a file the client fetched on its own tells it in the log and on the
    // transfer indicator, where it stays a while; any other gets the message box. The
    // caller ends the transfer.
    void transferFailed(const FileList &fl, int n, const QString &extra, const QString &reason);
    // A chunk of the current transfer (kcdfile) and of the icon download (kcddata).
    void datFile(kchcmdTyp *hcmd);
    void datData(kchcmdTyp *hcmd);
    // Posts 1082 (bytes done) or 1081 (end) while the transfer window is on.
    void postProgress(int type, qint64 bytes);
    // Puts the current transfer fl on the indicator with info (taken) and waits until
    // the controller has it; the caller made sure the controller is there.
    void announceTransfer(ProgressInfo *info, const FileList &fl);
    // The current transfer's end to the transfer window, when it is on; then it is off.
    void endProgress();
    // The log line of a finished transfer: text n, bytes, seconds and speed.
    void speedLine(int n, qint64 bytes, const FileList &fl);
    // Sends kceerror (error number 1) with detail and text.
    void sendError(quint32 detail, const QString &text);
    // Ends the upload that ans answered with an error chunk carrying text.
    void sendUploadError(const KcsfileClass &ans, const QString &text);
    // A server's transfer whose local path was refused: the answer's error record
    // (kceerror for a download or a file to create, an error chunk for an upload).
    void refuseServerFile(const FileList &fl, const KcsfileClass &ans, const QString &path,
                          const QString &reason);
    // Replies of group s to the client's requests.
    void srpReply(kchcmdTyp *hcmd);
    void srpIcon(kchcmdTyp *hcmd);
    void srpFile(kchcmdTyp *hcmd);
    // A file answer to a request the time-out gave up before any answer came (and not to
    // the current one): it is logged, taken off the given-up list and dropped; an upload
    // it accepted is ended towards the server with an error chunk.
    bool dropLateAnswer(const KcsfileClass &ans);
    void srpEdit(kchcmdTyp *hcmd);
    // A directory-tree entry (kcstree) and a data block for an open object (kcsdata).
    void srpTree(kchcmdTyp *hcmd);
    void srpData(kchcmdTyp *hcmd);
    void dataEditorFile(const kcsdataTyp &head, const uchar *data, quint32 n);
    void dataListRows(const kcsdataTyp &head, const uchar *data, quint32 n);
    void dataSbez(const kcsdataTyp &head, const uchar *data, quint32 n);
    void dataIcoFile(const kcsdataTyp &head, const uchar *data, quint32 n);
    void dataClipboard(const kcsdataTyp &head, const uchar *data, quint32 n);
    // After a model icon record: the icon check, when this run does one.
    void srpModico(const QString &setName);
    // Starts one icon check after the interval (GUI thread's decision, this thread).
    void startIconCheck();
    // Stops and drops the icon checks not yet run (the program ends).
    void stopIconChecks();
    // Window commands and the end of a command block.
    void winWin(kchcmdTyp *hcmd);
    void winLayout(kchcmdTyp *hcmd);
    void winCur(kchcmdTyp *hcmd);
    void fktCmd(kchcmdTyp *hcmd);
    // Graphic commands.
    void graCmd(kchcmdTyp *hcmd);
    void graCmdElem(kchcmdTyp *hcmd);
    void graLayout(kchcmdTyp *hcmd);
    void graObject(kchcmdTyp *hcmd);
    // A clock: placed, told its layout, and announced so that the layout repaints it.
    void graUhr(kchcmdTyp *hcmd);
    // A picture (kind 15): sized in its layout before it joins it, or after an update.
    void graBild(kchcmdTyp *hcmd);
    void graFeldtx(kchcmdTyp *hcmd);
    // A chart's row of values (18) or labels (20), handed to the chart it names.
    void graChartRow(kchcmdTyp *hcmd);
    // A vector graphic: placed, or the existing one of its sub-number continued; it
    // becomes the last graphic, to which the element records go.
    void graGraf(kchcmdTyp *hcmd);
    void graGrafel(kchcmdTyp *hcmd);
    // Server lists: a definition, a row record.
    void fktList(kchcmdTyp *hcmd);
    void fktListRow(kchcmdTyp *hcmd);
    // The other function windows: menus, trees, editors and their functions.
    void fktMenu(kchcmdTyp *hcmd);
    void fktTree(kchcmdTyp *hcmd);
    void fktEdit(kchcmdTyp *hcmd);
    void fktEditFkt(kchcmdTyp *hcmd);
    void fktIcoEdit(kchcmdTyp *hcmd);
    void fktIcoEditFkt(kchcmdTyp *hcmd);
    // Hands ev to the controller: waiting until it is handled, or posted; without a
    // controller ev is deleted.
    void deliverFkt(QEvent *ev, HandOff *handOff);
    // A button: placed in its layout, or a title-bar button of its window; the
    // controller makes the widget while this thread waits.
    void graKnopf(kchcmdTyp *hcmd);
    // A field: added to its layout (or a title bar's field); the controller makes its
    // widgets afterwards. A slider: added, then its widget made while this thread waits.
    void graFeld(kchcmdTyp *hcmd);
    void graRegler(kchcmdTyp *hcmd);
    // Logs once per kind that the connection does not build this kind yet.
    void graNotYet(kchcmdTyp *hcmd);
    // The current window and layout still exist where the target says. Inside a hold
    // (holdTarget) true without a look: the held layout's window stays while it is held.
    bool targetValid();
    // The object of lay (whose mutex the caller holds) with the key's sub-number, in
    // its object list or the cell the key names; null when there is none.
    static Gobj *findIn(const GlayoutData &lay, const Gobj &key);
    // The vector graphic of sub-number sub in lay's objects or cells; the caller holds
    // lay's mutex.
    static KcgrafClass *grafIn(const GlayoutData &lay, qint32 sub);
    // Posts a graphic event to the controller and waits until it has been handled.
    void postGraphic(QObject *target, int type, int number, void *first, void *second);

    QTcpSocket *socket = nullptr;        // owned
    std::atomic<int> sockState{QAbstractSocket::UnconnectedState};   // read by the controller
    // Follows socket's state into sockState.
    void trackSocketState();
    std::atomic<int> state{0};           // 0 new, 1 idle, 2 connecting, 3 connected, 4 suspended
    QString traceText;                   // the last trace line
    // Events posted to the controller to be handled later (messages), counted: a run of
    // records in the controller's thread stops behind one that posted.
    std::atomic<quint32> postedLater{0};
    // Set around the handling of a record when more are waiting behind it (recordsWaiting).
    std::atomic<bool> moreWaiting{false};
    // Answered by the GUI thread once it has handled a handed-over event (postAndWait).
    std::shared_ptr<QSemaphore> handOffSem = std::make_shared<QSemaphore>(0);
    basedataTyp *base;
    ProgLink *r4prog;
    int slot;
    bool closing = false;
    bool zip = false;                    // send packets compressed
    bool crypt = false;                  // send packets enciphered
    bool packetBroken = false;           // the stream lost its packet boundaries
    bool reading = false;                // inside readPack: a nested readyRead must not start a packet
    bool keepAliveSet = false;           // the keep-alive idle time was applied to this socket
    QTimer *reconnectTimer = nullptr;    // made on the first network error of a running program; child
    QTimer *transferWatch = nullptr;     // made by the first transfer's request; child
    QTimer *stallWatch = nullptr;        // made with transferWatch; child
    int reconnectMs = 10000;
    std::unique_ptr<Diffie> diffie;      // made on the first login
    diffie_interkeyS interkey{};         // the client's public values of the running login
    // The key and token this connection runs with: those of the login current when
    // it started, so a later login changes nothing under it.
    std::shared_ptr<const TwofishSchedule> key;
    std::shared_ptr<const QByteArray> token;

    // Trace counters: last received and last sent command with their repeat counts.
    quint8 recvCmd = 0, recvGrp = 0;
    int recvRepeat = 0;
    quint8 sentCmd = 0, sentGrp = 0;
    int sentRepeat = 0;

    // The zlib streams of the packets: one compressor and one decompressor per
    // connection, made with it, so a packet costs no allocation.
    struct DeflateFree {
        void operator()(libdeflate_compressor *c) const;
        void operator()(libdeflate_decompressor *d) const;
    };
    std::unique_ptr<libdeflate_compressor, DeflateFree> compressor;
    std::unique_ptr<libdeflate_decompressor, DeflateFree> decompressor;

    // Packet buffers: fixed members, so a packet costs no allocation.
    quint32 sendCap = packMaxBody;
    quint32 sendLen = 0;
    quint32 sendFree = packMaxBody;
    qint32 plainLen = 0;
    quint32 recDirty = 0;                // bytes of recBuf that may be non-zero
    alignas(16) uchar sendBuf[packMaxBody];
    alignas(16) uchar zipBuf[packMaxBody];
    alignas(16) uchar plainBuf[packMaxBody];
    alignas(16) uchar midBuf[packMaxBody];
    alignas(16) uchar cipherBuf[packMaxBody];
    alignas(16) uchar recBuf[recordMaxLen]; // the record being handled, zero beyond its length

    AktTarget akt;                       // the current target of graphic commands
    int holdDepth = 0;                   // LayoutHolds of the current layout now alive
    std::shared_ptr<GlayoutLife> heldLife;   // the layout they hold
    // The last multi-line text found and its numbers; a graphic command and a new
    // choice of window or layout clear it.
    struct MlTextCache {
        qint32 win = 0, lay = 0, sub = 0;
        Gobj *obj = nullptr;
    } mlCache;
    std::bitset<32> graLogged;           // graphic kinds logged as not built yet
    std::unique_ptr<KcricalvcClass> icalHeader;   // the current calendar header, none at first
    // The list found last; used only while the controller still lists it.
    FlistData *lastFlist = nullptr;

    std::deque<std::unique_ptr<FileList>> fileList;   // transfers; the first is current
    std::unique_ptr<FileList> icoDownload;            // the one icon download, or none
    // Requests the time-out gave up before the server answered them, oldest first: their
    // answers may still come, and must not be taken for a later transfer's.
    struct GivenUp {
        quint8 direction = 0, evtyp = 0, evfkt = 0;
        quint32 evnr = 0, evsub = 0;
        QString serverPath;
    };
    std::deque<GivenUp> givenUp;
    bool programPrepared = false;        // prepareForProgram has run
    bool progressOn = false;             // a transfer window is shown for the current transfer
    bool progressFailed = false;         // the current transfer's failure is on the indicator
    QList<QTimer *> icoCheckTimers;      // single shot, children; each deletes itself when it fired
    int icoCheckMs = 10000;
    QString icoSet;                      // icon-set name: the icon-set field of the last icon record

    static QPointer<QObject> mainwinTarget;
};
