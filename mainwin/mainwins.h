// mainwins.h: the main window: the client's own pages on a tool bar, the list of
// running programs, and the life cycle of the program slots.
#pragma once

#include "core/loginprofil.h"

#include <QList>
#include <QStringList>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>

class Conv;
class EventNewProg;
class QAction;
class QFormLayout;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QToolBar;
class QVBoxLayout;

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

    // The built-in icons the window shows from its start: tool bar, bottom buttons,
    // program rows and the window's own; the text table must be loaded.
    static QStringList builtInIconPaths();

    // Whether the list rows wrap (label above the buttons) on a screen of this
    // orientation and these hardware flags.
    static bool wrapsProgramRows(Qt::ScreenOrientation orientation, quint8 hwFlags);

    // A page root (a top-level window of the client's own) whose moves are saved
    // into pos; the window filters its events and deletes it with itself.
    void addPageRoot(QWidget *root, winposTyp *pos);

    // Opens the log page (tool-bar action 1). Until a log window is set here the
    // action only logs that the page is missing.
    std::function<void()> openLogPage;

    QToolBar *getToolBar() const { return toolBar; }
    QAction *getAction(int i) const { return i >= 0 && i < actions.size() ? actions.at(i) : nullptr; }
    QFormLayout *getProgList() const { return progList; }
    QPushButton *getEndAllButton() const { return endAllBtn; }
    QPushButton *getMinimizeButton() const { return minimizeBtn; }
    QSize getToolIconSize() const { return toolIconSize; }

public slots:
    void onTbAction();
    void onProgBtn();
    // Ends every program and the client.
    void onCloseBtn();
    void onCancelBtn();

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
    void savePosition(QObject *watched);
    int rowIconPx() const;
    QString programLabel(int slot) const;

    QSize toolIconSize{-1, -1};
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
};
