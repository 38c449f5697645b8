// r4prog.h: the program controller of one program slot (GUI thread): turns the
// connection's events into windows and dialogs and sends the user's events back.
#pragma once

#include "core/hwinfo.h"
#include "net/proglink.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>

class Conv;
class QThread;
class QTimer;
class QWidget;
class KcbprogClass;
class KcfauswClass;
class Login;
class Sercom;
struct kceeventTyp;
struct kchcmdTyp;

class R4prog : public QObject, public ProgLink {
    Q_OBJECT
public:
    // A controller for a slot with a copy of the hardware record.
    R4prog(int slot, const kcrbhwinfoTyp &hwinfo);
    ~R4prog() override;

    bool event(QEvent *ev) override;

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

    // A new, zero-filled event record (malloc) with length and command code set, and
    // filled from a mouse, key or touch event when one is given. The caller sends it
    // with dofree, so the connection frees it.
    kceeventTyp *getEevent(QEvent *ev);
    // Index of the key with these Qt modifiers in the model key table, 0 when absent.
    int getKkKey(int key, int modifiers) const;
    // A new copy of the hardware record, and the conversions made from it.
    void setHwinfo(const kcrbhwinfoTyp &hw);
    // Posts a command record to the slot's connection (EventComSendCmd).
    void sendCmd(kchcmdTyp *hcmd, bool flush, bool dofree);
    // Ends the program locally: painting off, nothing sent to the server. GUI thread.
    Q_INVOKABLE void progEnde();
    // Shows a message in the program's message dialog, queued while one is open.
    void showMsg(int id, const QString &text, int kind = 0, int = 0, int = 0, const QString &title = QString());

    // The event types after whose handling a waiting connection thread goes on.
    static bool isHandOffType(int type);
    static QList<int> handOffTypes();

    void setMainWidget(QWidget *w);
    QWidget *getMainWidget() const { return mainWidget.load(); }
    int getSlot() const { return slot; }

    // Filled by the creator of the slot.
    Sercom *sercom = nullptr;             // owned through the slot (deleted after its thread ends)
    QThread *thread = nullptr;
    Login *login = nullptr;               // slot 0 only

private:
    void freezePainting();
    void showNextMsg();
    // The choice dialog of a question; the answer comes back as event 1074.
    void showFausw(int number, KcfauswClass *rec);
    void answerQuestion(int number, int choice);
    void showLoginWindows();

    mutable QMutex progMutex;             // guards prog: the connection thread replaces it
    KcbprogClass *prog = nullptr;         // program record; null when no program runs; owned

    int slot;
    kcrbhwinfoTyp hwinfo;
    std::unique_ptr<Conv> conv;           // millimetres and pixels of hwinfo
    std::atomic<bool> ending{false};
    std::atomic<bool> paintingOn{true};
    std::atomic<bool> reconnectQuestion{false};
    std::atomic<QWidget *> mainWidget{nullptr};
    QTimer *paintTimer;                   // single shot: painting on again after a freeze
    QPointer<QWidget> questionDialog;     // the pending reconnect question
    QPointer<QWidget> msgDialog;          // the open message dialog
    QList<QPair<QString, QString>> pendingMsgs;   // title, text
    std::unique_ptr<KcfauswClass> pendingQuestion;   // waits for the open message dialog
};
