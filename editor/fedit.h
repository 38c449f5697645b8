// fedit.h: Fedit, the source editor of one server file inside a program window: the
// server's commands and line marks, loading, stamping and saving the file, the events
// it reports, its context menu and title-bar buttons, and its row in the program's
// list of open editors. Its frame (gutter, overview strip, bar) is FeditBase.
#pragma once

#include "editor/editblock.h"
#include "editor/fedittemplate.h"
#include "editor/wscmarks.h"
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextBlockUserData>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QVector>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

class Conv;
class EventFile;
class FeditBase;
class FeditDiff;
class Flist;
class Gknopf;
class KcfeditClass;
class KcfeditfktClass;
class KcseditClass;
class QMenu;
class R4prog;
class R4winClass;
class TitelWidget;
class ToolTip;
class FeditCheckSide;
class FeditTextMirror;
class QKeyEvent;
class Wsc;
class WscCheck;
struct WscData;
class FeditVlist;
struct EditSbezClass;
struct FlistData;
struct ListRow;
struct Vlist;
struct WscParm;
struct WscRumpf;
struct WscVar;
struct kcedialogTyp;
struct EditTypData;
struct FeditData;
struct kccfileTyp;
struct kceeventTyp;

// The per-line record of the editor, kept as the line's user data. Its mark bits
// (`flags`) and the check messages on the line (`meldungen`, owned by the current
// check result) are what the background check marks.
struct LineData : public QTextBlockUserData, public WscLineMarks {
    enum : qint32 {
        Debugger = 0x1,
        Stack = 0x2,
        Breakpoint = 0x4,
        Alarm = 0x10,
        Warning = 0x20,
        Error = 0x40,
        Todo = 0x100,
        Flag = 0x200,
    };
    QVector<QTextLayout::FormatRange> ranges;   // colour ranges of the line
    QVector<qint32> hits;                       // columns of search hits
    QStringList messages;                       // further messages shown for the line
};

class Fedit : public QPlainTextEdit {
    Q_OBJECT
public:
    // Local event types the editor takes.
    static constexpr int templateAnswerType = 1026;
    static constexpr int knopfType = 1068;
    static constexpr int listPickType = 1069;
    static constexpr int sbezType = 1070;
    static constexpr int fileType = 1201;
    static constexpr int checkResultType = 1211;
    static constexpr int redoSub = 18;
    static constexpr int undoSub = 19;

    // An editor of data's record (shared with the controller's lookup) in window, a
    // child of a new frame in parent. From now on the editor is data's receiver.
    Fedit(std::shared_ptr<FeditData> data, R4winClass *window, R4prog *program, QWidget *parent);
    ~Fedit() override;

    // Colours, font, tab width, style sheet and character formats of the model.
    void init();

    // ---- the server's commands
    void editFkt(KcfeditfktClass *command);
    // A list of marked lines (taken): applied now when the file is loaded, else queued.
    void editList(KcseditClass *list);
    // Applies one list (not taken).
    void setMarks(const KcseditClass *list);
    void setCursor(int line, int column, bool centre, bool showTab);
    // Sets or clears bits on a line (from 0); repaints the gutter, moves the cursor
    // there and brings the tab to the front.
    void setMark(int line, int bits, bool on);
    // Clears bits on every line; repaints the frame.
    void clearMarks(int bits);
    // Every line gets a LineData.
    void createEditBlocks();
    // The innermost brace block (a), bracket group (b) and declaration (c) at the
    // cursor, from the current check result.
    void getAktEditBlocks(const QTextCursor &cursor, EditBlock &a, EditBlock &b, EditBlock &c) const;
    // The same at (line, pos) of a result's blocks; all three empty without a result.
    static void findEditBlocks(const WscData *result, int line, int pos, EditBlock &a, EditBlock &b,
                               EditBlock &c);

    // ---- events and activation
    bool event(QEvent *e) override;
    void sendActive();
    // Kind 8 with a sub-kind and sub-number; the text blank-padded when given, else
    // the record is cut to 112 bytes.
    void sendEditEvent(int subKind, int subNumber, const QString *text);
    void addCurPos(double x, double y);
    // Links the program's field list and record-designator list to this editor.
    void setFlists();

    // ---- files
    // The longest line the editor shows, in characters (UTF-16 units). Laying a line out
    // and shaping it takes time with its length, and the toolkit does it for a whole line
    // when the line is first shown: a line of a million characters held the GUI thread for
    // seconds, one of 50 MB for minutes. A file's longer lines are split on loading.
    static constexpr int lineLimit = 4000;
    // text with every line longer than limit split into lines of at most limit characters,
    // never between the two halves of a character; the 1-based numbers of the lines split
    // are appended to split. A text without such lines comes back as it is.
    static QString splitLongLines(QString text, int limit, QVector<int> *split);
    // The lines of the file that loading split (1-based, the file's numbering). While there
    // are any, the editor shows a text that differs from the file: it is read-only and
    // writes it nowhere.
    const QVector<int> &splitLines() const { return longLines; }
    bool loadFile(const QString &path);
    // The local path the connection stored for the file.
    QString localFilePath() const;
    void saveFile();
    void saveFileAuto();
    void requestTemplate(const QString &kind);
    void setFileChanged(bool changed);
    void setChangeInDoxygen();
    void setChangeInWyra();
    void setChangeInVpo();
    // The autosave file of a local path for a server host name: the host's "/", "\",
    // NUL and control characters become "_".
    static QString autosavePath(const QString &path, const QString &host);
    // An answer to one of the editor's file requests (by the letter in byte 11).
    void fileReply(const kccfileTyp &rec);
    // The fields of pending designator request index have arrived.
    void sbezArrived(int index);

    // ---- context menu, title bar and the open-editor list
    void showContextMenu(QMouseEvent *event);
    // The number the context menu's entry chose (358..379) is carried out.
    void doMenu(int number);
    void doShowDebug();
    void doHelp(const QString &text, int subNumber);
    void setTiwidget(R4winClass *window);
    void buildOpenEditListe();
    // The menu's entries for the client text table (text numbers, in order).
    static QList<int> menuEntries();

    // ---- hover help and word rules
    void tooltipShow(int textNumber, const QString &text, int x, int y);
    void toolTipHide();
    QTextCursor getCursorFromXY(double x, double y) const;
    static bool findWortLimits(const QString &text, int position, int *start, int *end);
    bool checkMarkVar(QMouseEvent *event);

    // ---- geometry
    QTextBlock getFirstVisibleBlock(double &top, int &cursorLine) const;
    int getRow(double y) const;
    // The top of a line in viewport coordinates (where the gutter draws it).
    double lineTop(int line) const;

    // ---- what the frame and the tests read
    FeditBase *frame() const { return base; }
    qint32 getEvnr() const { return evnr; }
    const KcfeditClass *record() const { return rec; }
    quint8 kind() const;
    // Event numbers of the record's lists and its start line.
    qint32 startLine() const;
    qint32 methodList() const;
    qint32 sbezList() const;
    qint32 feldList() const;
    qint32 openEditList() const;
    // Event number of the server's compiler-message list the editor follows.
    qint32 errorList() const;
    // The rows of that list (a compiler-message list) which concern this editor's file
    // become its alarm and warning marks, replacing the earlier ones; the list becomes
    // the program's compiler-message list.
    void buildWyracFeh(Flist *list);
    // The server's name of the editor's file (the record's path).
    QString serverFileName() const;
    bool isLoaded() const { return loaded; }
    bool isCheckEnabled() const { return checkEnabled; }
    bool shownChanged() const { return changedShown; }
    int debuggerLine() const { return dbLine; }
    int pendingMarkLists() const { return pendingMarks.size(); }
    int lineFlags(int line) const;
    // The texts of the check messages on a line, then its further messages (both shown
    // by the overview strip's tool tip).
    QStringList lineMessages(int line) const;
    // Sets the further messages of a line.
    void setLineMessages(int line, const QStringList &messages);
    // The lines that carry a check error, in order (what the overview strip draws).
    const std::set<int> &errorLines() const { return errLines; }
    Gknopf *redoButton() const { return redoKnopf; }
    Gknopf *undoButton() const { return undoKnopf; }
    ToolTip *hoverWindow() const { return tip; }
    TitelWidget *titelWidget() const { return titel; }
    QString comparePath() const;
    // The clock and user of the stamps (tests set them).
    std::function<QDateTime()> clock;

    double lineHeight = 0;
    double charWidth = 0;
    double editWidth = 0;       // set by the frame
    double editHeight = 0;
    int visLines = 0;
    int visCols = 0;
    int firstVisible = 0;
    double vScrollWidth = 0;
    EditBlock blockA, blockB, blockC;
    QTextCursor matchCursor;    // the current search match
    QTextCursor rangeCursor;    // the search range

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

public slots:
    void onWscTimer();
    void onTextChanged();
    void onUpdateRequest(const QRect &rect, int dy);
    void onCursorPositionChanged();
    void onModificationChanged(bool changed);

private:
    friend class FeditBase;
    // Logs once per process that a later part of the editor is missing.
    static void notYet(const char *what);
    kceeventTyp *newEvent(int kind, int subKind, int subNumber);
    void send(kceeventTyp *rec, bool withText);
    LineData *lineData(int line, bool make);
    void noteErrorLine(int line, qint32 flags);
    void showTabPage();
    bool tabIsCurrent() const;
    QDateTime now() const;
    QString userName() const;
    QString userSign() const;
    QString hostName() const;
    // Posts a file request (584 bytes) with the program as receiver of the answer.
    void postFileRequest(const kccfileTyp &rec, bool answer);
    void replaceHeaderLines(const QString &anchor, const QStringList &keys, const QStringList &lines);
    void removeOpenEditRow();
    Flist *findOpenEditList() const;
    void refreshOpenEditList(Flist *list);

    std::shared_ptr<FeditData> data;
    KcfeditClass *rec = nullptr;   // owned by data
    qint32 evnr = 0;
    R4winClass *win = nullptr;
    R4prog *prog = nullptr;
    Conv *conv = nullptr;
    TitelWidget *titel = nullptr;
    FeditBase *base = nullptr;
    QString serverPath;
    QString fileName;
    bool loaded = false;
    QVector<int> longLines;   // the file's lines the load split
    // " " + where + " : " + the split lines (the first ten, then their number) + " : " + the
    // limit: what the message on a split text adds to its text
    QString splitNote(const QString &where) const;
    // A split text is not written (to path): the message says so. True when refused.
    bool refuseSplitText(const QString &path);
    bool changedShown = false;
    bool checkEnabled = false;
    bool hoverMode = false;
    int dbLine = -1;
    QList<KcseditClass *> pendingMarks;   // owned
    std::set<int> errLines;
    ToolTip *tip = nullptr;
    Gknopf *redoKnopf = nullptr;
    Gknopf *undoKnopf = nullptr;

    // ---- background check: the editor's check, its result, marks, comments and the
    // program's method list (fedit_check.cpp)
public:
    // The check of a checked kind; null for the other kinds.
    WscCheck *wscCheck() const { return check.get(); }
    // The text the check reads, kept beside the document; null when not checked.
    const FeditTextMirror *checkText() const { return textMirror.get(); }
    // The current check result (an empty one before the first); null when not checked.
    WscData *checkResult() const;
    // The editor's own language object on the GUI thread, for its highlighting; null
    // when not checked.
    Wsc *highlighter() const { return wscHighlighter.get(); }
    // Clears mark bits on every line; with the error bit also the check messages.
    void clearAllMarks(int bits);
    // Marks the lines of the current result's messages with the error bit.
    void buildPafs();
    // Completes the current result's descriptions and comments from the source.
    void buildKomments();
    QString getLineKomment(const QString &file, int line) const;
    QString getDoxyKomment(const QString &name, int line) const;
    // Fills the program's method list from the current result (commands 38, 39).
    void buildMethodenListe();

private:
    friend class FeditCheckSide;
    void startCheck();
    void endCheck();
    // The program's method list exists and is linked to this editor.
    bool methodListIsMine() const;
    // The lines with an error mark as the overview strip reads them.
    void noteCheckErrors();
    std::unique_ptr<FeditCheckSide> checkSide;
    std::unique_ptr<FeditTextMirror> textMirror;   // the text the check reads
    std::unique_ptr<WscCheck> check;
    std::unique_ptr<Wsc> wscHighlighter;

    // ---- completion: lists, popup, insertion and code templates
public:
    // The popup with the sections flags selects (name: the designator of flag 8;
    // structure: the variable of flag 0x10), sorted, below the cursor's line.
    void buildVlist(int flags, const QString *name = nullptr, WscVar *structure = nullptr);
    int buildVlistVar(QMapIterator<QString, WscVar *> it, WscRumpf *body);
    // The fields of a designator, or one request for them to the server.
    void buildVlistFelder(EditSbezClass *designator, bool wait = false);
    // Completion for the word at the cursor (Ctrl+Space).
    void builtVlistBlank();
    // Completion for the dotted path at the cursor (Ctrl+point).
    void checkVlist();
    // Record designators and variables, or the directory inside a declaration.
    void doVlistSbez();
    bool checkVlistVars(const QString &name, const QMap<QString, WscVar *> *vars, EditSbezClass **designator,
                        WscVar **structure);
    bool checkVlistParms(const QString &name, const QMap<QString, WscParm *> *parms, EditSbezClass **designator,
                         WscVar **structure);
    // Writes a chosen entry into the text; c ended the choice (null: none).
    void insertVlist(const Vlist *entry, QChar c);
    // A row picked in the linked field list or record-designator list.
    void insertFeld(FlistData *list, const ListRow *row);
    void insertSbez(FlistData *list, const ListRow *row);
    void readTemplate(const kccfileTyp &reply);
    void readTemplateParms(templateTyp &t);
    void setTemplateParms(const kcedialogTyp *answer);
    FeditVlist *vlistPopup() const { return vlist; }
    R4prog *program() const { return prog; }
    const templateTyp &insertingTemplate() const { return tplInsert; }

private:
    void fillKomment(WscVar *var) const;
    void addVlistVar(const WscVar *var, qint32 kind, void *ref);
    void insertSkeleton(QTextCursor &c, const Vlist *entry, const QString &prefix, const QString &indent);
    FeditVlist *vlist = nullptr;          // the completion popup, made by the first completion
    int tplSource = -1;                   // the template file the last template list came from
    templateTyp tplInsert;                // the template being inserted

public:
    // ---- compare view (made by command 37, deleted with the editor)
    FeditDiff *compareView() const { return diffView; }

private:
    FeditDiff *diffView = nullptr;   // owned: a window of its own without a parent

public:
    // ---- key commands, search and replace, hover lookups (fedit_keys.cpp,
    // fedit_search.cpp, fedit_hover.cpp)
    // The editor's own key commands; true when the key was consumed.
    bool eventKey(QKeyEvent *event);
    // A control-structure skeleton at position: 1 if, 2 while, 3 switch.
    void insertConstruct(int kind, int position);
    void insertDoxy();
    void indentNewLine(Qt::KeyboardModifiers modifiers);
    // Shifts the selected lines to the next even column: 1 right, -1 left.
    void indentSelected(int direction);
    void indentAuto(bool wholeDocument);

    // The bar's buttons (local event 1068; the record is the caller's).
    void eventKnopf(const kceeventTyp *knopf);
    void suchenOnOf(bool toggle);
    void suchenNeu(bool next);
    void suchenMark();
    void suchenClear();
    void setKnopfStatus(int index);
    void tauschText(bool next);
    void tauschAll();
    // The replacement adapted to the case of the match, letter by letter.
    static QString keepCase(const QString &replacement, const QString &match);
    enum : qint32 { textSearch = 0x1000 };
    qint32 searchKind = 0;
    QTextDocument::FindFlags searchOptions;
    QString searchText;
    QString replaceText;
    bool keepCaseOn = false;
    bool searchInSelection = false;
    QTextCursor lastMatch;
    // The search hits of a line (columns), as the last marking left them.
    QVector<qint32> lineHits(int line) const;

    // Looks the name at (x, y) up: shows the help window, or with action jumps to its
    // definition or reports a designator. False when nothing was found.
    bool checkHover(double x, double y, bool action);
    // Brings the open editor of file to the front at line, or asks the server to open it.
    void startEdit(const QString &file, int line, int column);
    bool isHoverMode() const { return hoverMode; }

private:
    void toggleLineComments();
    void changeCase(bool upperOnly);
    void removeLine(bool cut);
    void duplicateLine(bool stayUp);
    void jumpBlock();
    void saveByKey(QKeyEvent *event);
    void markSearch(int index, qint32 bit);
    void historyStep(int direction);
    void setKnopf(int index, char status);
    // ---- syntax highlighting (fedit_highlight.cpp; the tokens in wsc_highlight.cpp)
public:
    // The formats of the visible lines: a checked editor's from its last check result
    // and the lines' marks, any other editor's by the rules of a text table.
    void highLightWsc();
    void highLightPtx();
    // The help data of the editor's file kind; null until the file is loaded.
    EditTypData *helpTyp() const;
    // The text of the frame's search field (the length of the search hits).
    QString searchFieldText() const;

    // Something the colours show besides the text changed (search hits, check marks): the
    // next update request colours the visible lines again.
    void colourAgain() { ++colourChanges; }

private:
    // What a highlighting pass coloured: the visible lines, the cursor's place, the
    // search hits' length, the check result and the count of changes until then. An
    // update request that finds it unchanged (a blink of the cursor) colours nothing.
    struct ColourView {
        int first = -1;
        int last = -1;
        int cursor = -1;
        int hitLength = -1;
        const void *result = nullptr;
        quint64 changes = 0;
        bool operator==(const ColourView &o) const
        {
            return first == o.first && last == o.last && cursor == o.cursor && hitLength == o.hitLength
                   && result == o.result && changes == o.changes;
        }
    };
    ColourView colourView() const;
    bool highlighting = false;   // a pass is running (its layouts ask for a repaint)
    ColourView coloured;         // what the last pass coloured
    quint64 colourChanges = 0;

public:
    QColor bgColour, lineColour, blockColour, matchBg, matchFg;
    QTextCharFormat matchFormat, rangeFormat, hitFormat, commentFormat, docFormat, lineCommentFormat,
        bracketFormat, todoFormat, keywordFormat, messageFormat, literalFormat, operatorFormat, globalFormat,
        localFormat, defFormat, bodyFormat, libFormat, objFormat;
};

// The source editors of this process for the controller, registered at start-up.
void registerFeditCreator();
