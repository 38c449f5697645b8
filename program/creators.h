// creators.h: the seam by which the controller makes objects of the folders above it.
// Each upper folder implements its interface; main (and a test executable that needs
// them) registers the implementations once at start-up, before the first controller.
#pragma once

#include "program/opaqueptr.h"

#include <QRect>
#include <QtGlobal>

#include <functional>
#include <memory>

class QColor;
class QDialog;
class QString;
class QWidget;
class Splitter;
class WlayoutManager;
class Kc_wknoClass;
class Kc_wwinClass;
class KcwcurClass;
class TitelWidget;
class R4prog;
class R4winClass;
class CheckEdit;
class KcglayoutClass;
class KcgknopfClass;
class Gobj;
class QObject;
class LineEdit;
class TextEdit;
class FeldEdit;
class KcfvlistClass;
struct GlayoutData;
struct FlistData;
class KcflistClass;
class Flist;
class Fmedv;
class KcfmedvClass;
class Fwebv;
class KcfwebvClass;
class QUrl;
class R4Ftree;
class KcstreeClass;
class KcfmeldeClass;
struct DialogMsg;
class KcficoeditClass;
class KcficoeditfktClass;
struct FicoEditData;
class Fedit;
class EventFile;
class KcfeditfktClass;
class KcseditClass;
struct FeditData;

// fields/: the program's three in-place field editors, made on first use.
class FieldCreator {
public:
    virtual ~FieldCreator() = default;
    virtual OpaquePtr<LineEdit> newLineEdit(R4prog *prog, QWidget *parent) = 0;
    virtual OpaquePtr<TextEdit> newTextEdit(R4prog *prog, QWidget *parent) = 0;
    virtual OpaquePtr<CheckEdit> newCheckEdit(R4prog *prog, QWidget *parent) = 0;
    // The editor interface of an editor made here; null for null.
    virtual FeldEdit *feldEdit(LineEdit *editor) = 0;
    virtual FeldEdit *feldEdit(TextEdit *editor) = 0;
    virtual FeldEdit *feldEdit(CheckEdit *editor) = 0;
    // A value list of the server under the line editor (list read, not kept).
    virtual void showVlist(LineEdit *editor, KcfvlistClass *list) = 0;
};

// graphics/: the layout widgets, made and commanded by the controller. The controller
// knows a layout by its data side; the widget behind it is the creator's. All in the
// GUI thread.
class LayoutCreator {
public:
    virtual ~LayoutCreator() = default;
    // A new layout widget for rec (read, not owned) below parent (null: a top layout),
    // a child widget of parentWidget (null: none yet).
    virtual GlayoutData *newLayout(KcglayoutClass *rec, GlayoutData *parent, R4prog *prog, R4winClass *win,
                                   QWidget *parentWidget) = 0;
    // The widget of a layout; null for null.
    virtual QWidget *widgetOf(GlayoutData *layout) = 0;
    virtual void setLayabstand(GlayoutData *layout, bool on) = 0;
    // Takes the look of the model and the record anew.
    virtual void init(GlayoutData *layout) = 0;
    // page (a TBN layout) becomes the last tab page of container: the first page is
    // shown, every later one hidden.
    virtual void addTabPage(GlayoutData *container, GlayoutData *page) = 0;
    // Hides the layout for the server, or shows it again: a tab page becomes the shown
    // page of its container. Its parent is laid out anew.
    virtual void hideLayout(GlayoutData *layout) = 0;
    virtual void showLayout(GlayoutData *layout) = 0;
    // Deletes every object of the layout, nested layouts included; the layout stays.
    virtual void deleteObjects(GlayoutData *layout, R4winClass *win) = 0;
    // Deletes the layout with its content and takes it out of the window's layouts.
    virtual void deleteLayout(GlayoutData *layout, R4winClass *win) = 0;
    // The layout runs its position pass again before the next size pass.
    virtual void newPasses(GlayoutData *layout) = 0;
    // A clock of the layout has arrived: the layout repaints itself every second.
    virtual void startGuhr(GlayoutData *layout) = 0;
    // What fitting a tool bar reads of a laid-out layout, in pixels: the room its last
    // size pass offered it, where its content starts (the offset in its parent plus its
    // right margin) and its horizontal spacing. Zeros when the layout is none.
    struct Fit {
        double availWidth = 0;
        double start = 0;
        double spacing = 0;
    };
    virtual Fit fitOf(GlayoutData *) { return Fit(); }
    // How deep the layout is nested: 1 for a window's top layout, its parent's and 1 for
    // a nested one; 0 for none.
    virtual int nestLevel(GlayoutData *) { return 0; }
};

// graphics/: the button widgets of the server's buttons. GUI thread.
class KnopfCreator {
public:
    virtual ~KnopfCreator() = default;
    // A server button for rec in parent (null: none yet); rec's element becomes the
    // button. With ownsRecord the button deletes rec with itself (a title-bar button,
    // whose record joins no layout); otherwise rec's layout owns it.
    virtual QWidget *newKnopf(KcgknopfClass *rec, R4prog *prog, QWidget *parent, bool ownsRecord) = 0;
    // The record of the title-bar button with this sub-number on the title bar titel;
    // null when it has none.
    virtual KcgknopfClass *titelKnopf(QWidget *titel, qint32 evsub) = 0;
    // Appends knopf to the buttons of the title bar titel, which then owns it.
    virtual void addTitelKnopf(QWidget *titel, QWidget *knopf) = 0;
    // The button's state (0 normal, 1/2 active, 3 disabled, 4 disabled and hidden),
    // applied to its widget at once.
    virtual void setStatus(QWidget *, char) {}
    // A press of the button is posted to receiver as an event of type instead of
    // going to the server.
    virtual void setLocal(QWidget *, int, QObject *) {}
};

// graphics/: the frame of a program window (title bar, scroll area of its top layout)
// and the layouts' passes and cursor, run by the controller. All in the GUI thread.
class WindowCreator {
public:
    virtual ~WindowCreator() = default;
    // A title bar of win, a child of parent; its buttons report titleKind, bit 0 of
    // titleOption adds the local search field. Owned by parent.
    virtual TitelWidget *newTitelWidget(R4winClass *win, Kc_wwinClass *part, Kc_wknoClass *buttons, int titleKind,
                                        int titleOption, R4prog *prog, QWidget *parent) = 0;
    virtual QWidget *widgetOf(TitelWidget *titel) = 0;
    virtual void setTitel(TitelWidget *titel, const QString &title, const QString &tip) = 0;
    // 0 never laid out, 1 position pass done, 2 size pass running, 3 done.
    virtual int passState(GlayoutData *layout) = 0;
    virtual void setNeedsInit(GlayoutData *layout) = 0;
    // The position pass and the size pass of a top layout with everything below it.
    virtual void layBase(GlayoutData *layout, R4winClass *win) = 0;
    virtual void laySize(GlayoutData *layout, R4winClass *win) = 0;
    // Gives a top layout a scroll area in parent when it has none; flag1 and srcflag
    // go to the area.
    virtual void setScrollArea(GlayoutData *layout, R4prog *prog, QWidget *parent, int flag1, int srcflag) = 0;
    virtual bool hasScrollArea(GlayoutData *layout) = 0;
    // Couples the scroll bars of two layouts both ways; false when one has no area.
    virtual bool coupleScroll(GlayoutData *a, GlayoutData *b, bool vertical, bool horizontal) = 0;
    // The layout's scroll area shows its bars whatever its flags say.
    virtual void keepScrollBars(GlayoutData *layout) = 0;
    // The layout keeps rec (owned from now on; copied over one it has) and applies it.
    virtual void takeCursor(GlayoutData *layout, KcwcurClass *rec) = 0;
    // The title bar takes fonts, buttons and fields anew (zoom, model change).
    virtual void initTitel(TitelWidget *titel) = 0;
};

// graphics/: the splitters of the program's window arrangement, built by the
// controller (and the arrangement editor) and named "LH"/"LV" + container number.
// All in the GUI thread.
class SplitterCreator {
public:
    virtual ~SplitterCreator() = default;
    // A splitter of orientation (Qt::Horizontal 1, Qt::Vertical 2) named name, a child
    // of parent (owned by it; null: the caller owns it).
    virtual Splitter *newSplitter(R4prog *prog, int orientation, const QString &name, QWidget *parent) = 0;
    virtual QWidget *widgetOf(Splitter *splitter) = 0;
    // Every splitter below top takes the model's look anew, handles included.
    virtual void initSplitters(QWidget *top) = 0;
    // The arrangement splitter that w is; null for anything else (a window, a tab
    // widget, null).
    virtual Splitter *asSplitter(QWidget *w) = 0;
    // Handle width, children and look from the model again; withHandles also re-inits
    // the handles.
    virtual void initSplitter(Splitter *splitter, bool withHandles) = 0;
    // The handles of an arrangement splitter and of the arrangement splitters in it write
    // their state now (as each does when it goes), for handles of the same names that
    // are made before these go.
    virtual void saveHandleStates(Splitter *splitter) = 0;
    // The model's handle width in pixels of prog, and the fold option of the model
    // (the handles fold the panes; arranged windows then have no minimum size).
    virtual int handleWidth(R4prog *prog) = 0;
    virtual bool foldOption() = 0;
    // The window-arrangement editor over parent (the program's main widget); its OK
    // and Cancel post event 1010 with 1 or 0 to prog. Gone with parent or the pointer.
    virtual OpaquePtr<WlayoutManager> newWlayoutManager(R4prog *prog, QWidget *parent) = 0;
    // Whether the editor changed the arrangement, so that a cancel must rebuild it.
    virtual bool applyOf(WlayoutManager *editor) = 0;
    // The editor as the object that takes the rebuild event 1011; null by default.
    virtual QObject *editorObject(WlayoutManager *) { return nullptr; }
};

// graphics/: the widgets of fields and sliders and the fields' pickers. GUI thread.
class GfeldCreator {
public:
    virtual ~GfeldCreator() = default;
    // The slider and info button widgets of a field (kind 11) that lacks them, and
    // their visibility with the field's; its layout is marked for layout.
    virtual void fieldWidgets(Gobj *field, R4prog *prog) = 0;
    // The widget of a slider object (kind 5) in layout, when it has none.
    virtual void reglerWidget(Gobj *slider, R4prog *prog, GlayoutData *layout) = 0;
    // The colour (type 1064) or date (1065) picker of field.
    virtual void pick(QObject *field, int type) = 0;
    // A title-bar field: a layout of its own in the window's title bar, holding the
    // field; returns the layout (null when the field is none).
    virtual GlayoutData *titleField(Gobj *field, R4prog *prog, R4winClass *win) = 0;
    // The value box of a field (kind 11) in its layout, whole pixels; empty for none.
    virtual QRect boxRect(Gobj *) { return QRect(); }
};

// fields/: the colour chooser that the colour fields open. GUI thread.
class ColSelCreator {
public:
    virtual ~ColSelCreator() = default;
    // A modal chooser starting at start with title; the caller owns it and runs exec().
    virtual QDialog *newColSel(const QColor &start, const QString &title, R4prog *prog, QWidget *parent) = 0;
    // The colour chosen in an accepted chooser made by newColSel.
    virtual QColor selectedColor(QDialog *chooser) = 0;
};

// fields/: the program's message, choice and form dialogs, the frames of windows
// shown as dialogs, and the message popup. GUI thread.
class DialogCreator {
public:
    virtual ~DialogCreator() = default;
    // A dialog of msg (owned by the dialog from now on) that shows itself at once; it
    // answers a button press and then posts 1043 to prog. No parent: a window of its own.
    virtual QWidget *newDialog(R4prog *prog, std::unique_ptr<DialogMsg> msg) = 0;
    // The frame of win over reference (the main widget, may be null): it becomes win's
    // dialog and its inner widget win's widget.
    virtual QWidget *newWinDialog(R4winClass *win, R4prog *prog, QWidget *reference) = 0;
    // The description a dialog made by newDialog shows; null for a window's frame.
    virtual const DialogMsg *msgOf(QWidget *dialog) = 0;
    // The dialog gives up its description (null when it has none), to be shown again.
    virtual std::unique_ptr<DialogMsg> takeMsg(QWidget *dialog) = 0;
    // A window dialog's content size; the height cut to the screen's limit.
    virtual int setSize(QWidget *dialog, int width, int height) = 0;
    // The global rectangle of the input field the dialog belongs to; it moves next to it.
    virtual void setFeldPos(QWidget *dialog, const QRect &rect) = 0;
    // A message popup of rec over parent (owned by parent); rec is read, not kept.
    virtual QWidget *newSplash(KcfmeldeClass *rec, R4prog *prog, QWidget *parent) = 0;
    // Another message in the popup; an empty text hides it.
    virtual void splashText(QWidget *splash, KcfmeldeClass *rec) = 0;
};

// fields/: the transfer indicator of a program, made on its first transfer. GUI thread.
class ProgressCreator {
public:
    virtual ~ProgressCreator() = default;
    // A new indicator for prog over parent (the program's main widget; may be null).
    // It takes the transfer events 1080, 1081 and 1082 from the controller by sendEvent.
    // Owned by the controller, which deletes it when it is still there.
    virtual QWidget *newProgress(R4prog *prog, QWidget *parent) = 0;
};

// functions/: the widget of a server list, which is the list's row store. GUI thread.
class FlistCreator {
public:
    virtual ~FlistCreator() = default;
    // A list widget for rec (owned by the list from now on) in parent; the list the
    // controller keeps. Deleting it deletes the widget.
    virtual FlistData *newFlist(KcflistClass *rec, R4prog *prog, QWidget *parent, QWidget *titleBar) = 0;
    // Shows what the list holds: sorted and laid out when rows changed, repainted
    // when a repaint is pending; both flags cleared. reinit: the definition was
    // replaced by one with other columns, which the list reads anew first.
    virtual void showFlist(FlistData *list, bool reinit) = 0;
    // The widget of a list made here; null for another.
    virtual QWidget *widgetOf(FlistData *list) = 0;
    // The list window of a list made here, as the controller names it; null for another.
    virtual Flist *flistOf(FlistData *list) = 0;
    // What the controller runs on a list made here (nothing for another): font,
    // colours and geometry again with a copy of def (null: its own); the definition's
    // column checks; the title bar it lies under (null: none); the layout pass.
    virtual void initList(FlistData *list, const KcflistClass *def) = 0;
    virtual void checkList(FlistData *list) = 0;
    virtual void setTitleBar(FlistData *list, QWidget *titleBar) = 0;
    virtual void initShow(FlistData *list, bool measure) = 0;
    // The current row of the list window of a list made here; -1 none or another.
    virtual qint32 currentRow(FlistData *list) = 0;
};

// functions/: the media players of the server's media windows. GUI thread.
class MediaViewCreator {
public:
    virtual ~MediaViewCreator() = default;
    // A player for rec (taken) whose view is a child of parent, the widget of win.
    virtual Fmedv *newFmedv(KcfmedvClass *rec, R4prog *prog, R4winClass *win, QWidget *parent) = 0;
    virtual KcfmedvClass *record(Fmedv *player) = 0;
    virtual qint32 evnr(Fmedv *player) = 0;
    // Loads the record's medium; refreshes texts and camera values; places the view.
    virtual void init(Fmedv *player) = 0;
    virtual void initData(Fmedv *player) = 0;
    virtual void initSize(Fmedv *player, const QRect &rect) = 0;
    // The view's geometry in its parent; the view moves into parent.
    virtual QRect geometry(Fmedv *player) = 0;
    virtual void moveTo(Fmedv *player, QWidget *parent) = 0;
    virtual void repaint(Fmedv *player) = 0;
    virtual void deleteFmedv(Fmedv *player) = 0;
};

// functions/: the web views of the program, each in a window of its own. GUI thread.
class WebviewCreator {
public:
    virtual ~WebviewCreator() = default;
    // A web view for win in parent (win's widget, which owns it), showing an empty
    // page; it takes rec. It leaves prog's list of web views itself when it goes.
    virtual Fwebv *newFwebv(KcfwebvClass *rec, R4prog *prog, R4winClass *win, QWidget *parent) = 0;
    // The view's record (owned by the view) and its window.
    virtual KcfwebvClass *record(Fwebv *view) = 0;
    virtual R4winClass *window(Fwebv *view) = 0;
    // The view's widget, a child of the window's widget.
    virtual QWidget *widgetOf(Fwebv *view) = 0;
    virtual void load(Fwebv *view, const QUrl &url) = 0;
};

// functions/: the views of the program's directory trees. GUI thread.
class FtreeCreator {
public:
    virtual ~FtreeCreator() = default;
    // A view of tree in parent (the tree window's widget, which owns it), below the
    // window's title bar titel (null: none); the tree names its view from now on.
    virtual QWidget *newTreeView(R4Ftree *tree, R4prog *prog, QWidget *parent, QWidget *titel) = 0;
    // What the controller does with a tree's view; nothing when the tree has none.
    // A local tree's volumes:
    virtual void getLocalBase(R4Ftree *tree) = 0;
    // The walk to the record's current path (marker: the end of a listing, or null);
    // whether the path's item was reached and shown.
    virtual bool checkAktTree(R4Ftree *tree, KcstreeClass *marker) = 0;
    // The current path's level asked for again; false when its item is missing.
    virtual bool reNewPfad(R4Ftree *tree) = 0;
    // Set-up from the record, taken anew when its columns byte changed (then true).
    virtual bool initAll(R4Ftree *tree) = 0;
    // The tree font again.
    virtual void init(R4Ftree *tree) = 0;
    // The view's widget; null when the tree has none.
    virtual QWidget *widgetOf(R4Ftree *tree) = 0;
};

// iconeditor/: the icon editors of the program, each the content of a window of its
// own. GUI thread.
class FicoEditCreator {
public:
    virtual ~FicoEditCreator() = default;
    // An icon editor of rec (taken) in parent, win's widget, which owns it.
    virtual QWidget *newFicoEdit(KcficoeditClass *rec, R4winClass *win, R4prog *prog, QWidget *parent) = 0;
    // Its data side, which the connection reaches by the window's number.
    virtual std::shared_ptr<FicoEditData> dataOf(QWidget *editor) = 0;
    // Colours and font of the model again, its element list with them.
    virtual void init(QWidget *editor) = 0;
    // The editor's buttons in the title bar of win.
    virtual void setTiwidget(QWidget *editor, R4winClass *win) = 0;
    // Reports the editor's activation; it becomes the program's active icon editor.
    virtual void sendActive(QWidget *editor) = 0;
    // Runs a function of the server (rec read, not kept).
    virtual void icoEditFkt(QWidget *editor, KcficoeditfktClass *rec) = 0;
    // While an editor of prog runs a pass that lets events through, action (which
    // would close an editor's window or end the program) waits for the pass's end and
    // then runs from the event loop, unless context has gone: true when it was taken.
    virtual bool deferWhileBusy(R4prog *prog, QObject *context, std::function<void()> action) = 0;
};

// editor/: the source editors of the program, each in a window of its own. The
// controller knows an editor by its data side (FeditData, shared with the
// connection's lookup), whose receiver is the editor while it lives. GUI thread.
class FeditCreator {
public:
    virtual ~FeditCreator() = default;
    // An editor of data's record in win, a child of parent (win's widget); from now on
    // the editor is data's receiver.
    virtual Fedit *newFedit(std::shared_ptr<FeditData> data, R4winClass *win, R4prog *prog, QWidget *parent) = 0;
    // The editor an object is; null for anything else (also null).
    virtual Fedit *feditOf(QObject *object) = 0;
    // The frame the editor's window shows.
    virtual QWidget *frameOf(Fedit *editor) = 0;
    // Places the editor's own title-bar buttons in win's title bar.
    virtual void setTiwidget(Fedit *editor, R4winClass *win) = 0;
    // Reports the activation and becomes the program's current editor.
    virtual void sendActive(Fedit *editor) = 0;
    // Colours, font and formats of the model again.
    virtual void init(Fedit *editor) = 0;
    // A function of the server (read, the caller deletes it).
    virtual void editFkt(Fedit *editor, KcfeditfktClass *rec) = 0;
    // A list of marked lines (taken).
    virtual void editList(Fedit *editor, KcseditClass *list) = 0;
    // The editor's file is complete at the local path the connection stored.
    virtual bool loadFile(Fedit *editor) = 0;
    // The file of the editor's compare view is complete at its compare path.
    virtual void compareFileArrived(Fedit *editor) = 0;
    // The fields of the record designator of pending request index have arrived.
    virtual void sbezArrived(Fedit *editor, int index) = 0;
    virtual void setCursor(Fedit *editor, int line, int column, bool centre, bool showTab) = 0;
    // The server's name of the editor's file; the editor's event number; the event
    // number of the compiler-message list it follows.
    virtual QString fileName(Fedit *editor) = 0;
    virtual qint32 evnrOf(Fedit *editor) = 0;
    virtual qint32 errorList(Fedit *editor) = 0;
    // Marks the rows of a compiler-message list that concern the editor's file.
    virtual void buildWyracFeh(Fedit *editor, Flist *list) = 0;
};

// The registered implementations, null until registered. Written and read in the
// GUI thread; not owned: a registered creator lives as long as the process.
namespace Creators {
void setFields(FieldCreator *creator);
FieldCreator *fields();
void setLayouts(LayoutCreator *creator);
LayoutCreator *layouts();
void setKnopfe(KnopfCreator *creator);
KnopfCreator *knopfe();
void setWindows(WindowCreator *creator);
WindowCreator *windows();
void setGfelder(GfeldCreator *creator);
GfeldCreator *gfelder();
void setColSel(ColSelCreator *creator);
ColSelCreator *colSel();
void setDialogs(DialogCreator *creator);
DialogCreator *dialogs();
void setProgress(ProgressCreator *creator);
ProgressCreator *progress();
void setSplitters(SplitterCreator *creator);
SplitterCreator *splitters();
void setFlists(FlistCreator *creator);
FlistCreator *flists();
void setMediaViews(MediaViewCreator *creator);
MediaViewCreator *mediaViews();
void setWebviews(WebviewCreator *creator);
WebviewCreator *webviews();
void setFtrees(FtreeCreator *creator);
FtreeCreator *ftrees();
void setFicoEdits(FicoEditCreator *creator);
FicoEditCreator *ficoEdits();
void setFedits(FeditCreator *creator);
FeditCreator *fedits();
}
