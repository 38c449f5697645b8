// fedit.cpp: Fedit's construction, look, event dispatch, the server's commands and
// marks, the cursor, the current blocks and the painting of the text area.
#include "editor/fedit.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/localfile.h"
#include "editor/feditbase.h"
#include "editor/feditcheckside.h"
#include "editor/fedittextmirror.h"
#include "editor/wscmethoden.h"
#include "editor/feditdiff.h"
#include "editor/tooltip.h"
#include "editor/wscdata.h"
#include "functions/flist.h"
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/kceevent.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcfwin.h"
#include "net/records/kcsclasses.h"
#include "net/records/listrows.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTextBlock>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// The editor's own key commands that leave the text as it is: search, block jump, save,
// the debug view, the hover help. A read-only text takes no other.
bool leavesTextAsItIs(const QKeyEvent *k)
{
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    switch (k->key()) {
    case Qt::Key_F:
    case Qt::Key_B:
    case Qt::Key_S:
    case Qt::Key_W:
        // Without Ctrl these keys type a letter, so they count as commands only together with it.
        return ctrl;
    case Qt::Key_Escape:
    case Qt::Key_Control:
        return true;
    default:
        return false;
    }
}

// Offsets count from the start of the record, while bytes20 begins at its byte 20: offset 36 reads
// the four bytes from bytes20 + 16. The last offset accepted is 48. A missing record or an offset
// outside the block gives 0, so the callers need no check of their own.
qint32 recInt(const KcfeditClass *rec, int offset)
{
    // the record's int32 fields between 20 and 51 are kept as raw bytes
    if (!rec || offset < 20 || offset + 4 > 52)
        return 0;
    return qFromLittleEndian<qint32>(rec->bytes20 + (offset - 20));
}
} // namespace

void Fedit::notYet(const char *what)
{
    // Shared by all editors of the process, so each missing piece is logged once and not once per
    // editor.
    static QSet<QString> logged;
    const QString w = QString::fromLatin1(what);
    if (logged.contains(w))
        return;
    logged.insert(w);
    DwoPrt::write(QStringLiteral("Fedit: ") + w + QStringLiteral(" is not built yet"), 'I');
}

// The order matters: the record must be known before init, kind() and the list numbers are used,
// and the frame must exist before the editor can become its child. The base class therefore starts
// without a parent. The data must not be null, while the program and the record may be.
Fedit::Fedit(std::shared_ptr<FeditData> d, R4winClass *window, R4prog *program, QWidget *parent)
    : QPlainTextEdit(nullptr), data(std::move(d)), win(window), prog(program)
{
    // 1, 2: start state, owners and identity
    {
        // The record is fetched and the editor entered as receiver under one lock, so another
        // holder of the mutex sees both steps or neither.
        QMutexLocker lock(&data->mutex);
        rec = data->record.get();
        data->receiver = this;
    }
    evnr = rec ? rec->winEvnr() : data->evnr;
    conv = prog ? prog->getConv() : nullptr;
    // 3
    init();
    // 4: the frame holds the editor
    base = new FeditBase(this, parent);
    setParent(base);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    raise();
    // 5
    setObjectName(QStringLiteral("Fedit_") + QString::number(evnr));
    // 6
    connect(this, &QPlainTextEdit::updateRequest, this, &Fedit::onUpdateRequest);
    // From here on changes of the text reach onTextChanged, which copes with a check that does not
    // exist yet.
    connect(this, &QPlainTextEdit::textChanged, this, &Fedit::onTextChanged);
    // 7: checking is decided once, by the file kind
    checkEnabled = WscCheck::isCheckedKind(kind());
    if (checkEnabled)
        startCheck();
    // 8: the templates, once per process
    static bool templatesAsked = false;
    if (!templatesAsked) {
        // Set before the requests go out, so an editor built while the answers are still under way
        // does not ask again.
        templatesAsked = true;
        requestTemplate(QStringLiteral("wrs"));
        requestTemplate(QStringLiteral("vps"));
    }
    // 9
    buildOpenEditListe();
    base->show();
}

Fedit::~Fedit()
{
    // The slots must not run on a half dismantled editor when the text is cleared below.
    disconnect(this, &QPlainTextEdit::updateRequest, this, &Fedit::onUpdateRequest);
    disconnect(this, &QPlainTextEdit::textChanged, this, &Fedit::onTextChanged);
    delete diffView;   // hides it too
    diffView = nullptr;
    // the record stays with the data side, which the controller has let go already
    loaded = false;
    {
        QSignalBlocker quiet(this);
        clear();
    }
    // Leaves no pointer to a destroyed editor behind; when another editor has become the current
    // one, that one stays.
    if (prog && prog->aktFedit == this)
        prog->aktFedit = nullptr;
    endCheck();
    // Lists that arrived before the text was loaded belong to the editor until setMarks has used
    // them, so those still waiting are freed here.
    qDeleteAll(pendingMarks);
    pendingMarks.clear();
    removeOpenEditRow();
}

quint8 Fedit::kind() const { return rec ? rec->bytes8[0] : 0; }
// This and the following list numbers are read from the record at each call, not kept, so they
// follow any change the record takes; without a record they are 0.
qint32 Fedit::startLine() const { return recInt(rec, 20); }
qint32 Fedit::methodList() const { return recInt(rec, 28); }
qint32 Fedit::sbezList() const { return recInt(rec, 32); }
qint32 Fedit::feldList() const { return recInt(rec, 36); }
qint32 Fedit::openEditList() const { return recInt(rec, 40); }
// the one int32 of the block that names no other list: the compiler-message list
qint32 Fedit::errorList() const { return recInt(rec, 24); }

QString Fedit::serverFileName() const { return rec ? rec->path : QString(); }

// Ties the list to this editor while leaving its route as it was, unlike setFlists, which sets
// route 1. The building itself is done by the free function of the same name, called with a
// leading :: because the member would hide it, and the frame is repainted afterwards.
void Fedit::buildWyracFeh(Flist *list)
{
    if (!list)
        return;
    list->setEditor(this, list->editorRoute);
    if (prog)
        prog->wyracList = list;
    FeditCheckSide marks(this);
    ::buildWyracFeh(marks, *list, serverFileName());
    if (base)
        base->update();
}

QString Fedit::comparePath() const
{
    // editFkt writes the path under the same mutex. The copy returned is made before the lock is
    // released.
    QMutexLocker lock(&data->mutex);
    return data->comparePath;
}

void Fedit::init()
{
    // Without a program there are no colours and no font to ask for, so all formats and metrics
    // keep the values they had.
    if (!prog)
        return;
    // 1: colours
    lineColour = prog->getModCol(char(-76));
    blockColour = prog->getModCol(char(-80));
    bgColour = lineColour.darker(104);
    matchBg = prog->getModCol(char(-42));
    matchFg = prog->getModCol(char(-45));
    // 2: font and metrics
    if (QFont *f = prog->getFont(-14)) {
        setFont(*f);
        QFontMetricsF fm(*f);
        // A tab is as wide as two spaces, rounded up to a whole pixel: 14.4 becomes 15.
        setTabStopDistance(std::ceil(fm.horizontalAdvance(QStringLiteral("  "))));
        // lineHeight and charWidth turn pixels into lines and columns in addCurPos and back again
        // in paintEvent, so a change of font must renew both.
        lineHeight = fm.height();
        charWidth = Conv::getZb(&fm);
    }
    // 3: the style sheet
    const auto col = [this](int code) { return prog->getModCol(char(code)).name(); };
    setStyleSheet(QStringLiteral("QPlainTextEdit { margin:0 0 0 0px; padding:0 0 0 0px; border: 1px; "
                                 "border-style:solid; border-color:")
                  + col(-2) + QStringLiteral(";  color:") + col(-7) + QStringLiteral(";background-color:")
                  + bgColour.name() + QStringLiteral("; selection-background-color:") + col(-79)
                  + QStringLiteral("; selection-color:") + col(-98)
                  + QStringLiteral(";}QScrollBar::handle:vertical{background: ") + col(-70)
                  + QStringLiteral(";}QScrollBar::handle:horizontal{background: ") + col(-70) + QStringLiteral(";}"));
    // 4: the character formats
    const auto fg = [this](QTextCharFormat &f, int code) {
        f.setForeground(QBrush(prog->getModCol(char(code)), Qt::SolidPattern));
    };
    const auto bg = [this](QTextCharFormat &f, int code) {
        f.setBackground(QBrush(prog->getModCol(char(code)), Qt::SolidPattern));
    };
    // The same two colour codes as matchBg and matchFg above; a change of one pair belongs in the
    // other as well.
    bg(matchFormat, -42);
    fg(matchFormat, -45);
    bg(rangeFormat, -53);
    bg(hitFormat, -41);
    fg(hitFormat, -45);
    fg(commentFormat, -111);
    fg(docFormat, -112);
    fg(lineCommentFormat, -111);
    bg(bracketFormat, -119);
    fg(todoFormat, -118);
    fg(keywordFormat, -116);
    fg(messageFormat, -58);
    messageFormat.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    fg(literalFormat, -113);
    fg(operatorFormat, -117);
    fg(globalFormat, -115);
    fg(localFormat, -114);
    fg(defFormat, -123);
    fg(bodyFormat, -93);
    fg(libFormat, -116);
    fg(objFormat, -115);
    for (QTextCharFormat *f : {&bodyFormat, &libFormat, &objFormat}) {
        f->setFontItalic(true);
        // 75 is bold on Qt's weight scale from 0 to 99.
        f->setFontWeight(75);
    }
}

// ---- events

bool Fedit::event(QEvent *e)
{
    // While the program is ending every event counts as handled, so none of the handlers below
    // starts new work or sends anything.
    if (prog && prog->isEnding())
        return true;
    const int type = int(e->type());
    switch (type) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->modifiers() & Qt::ControlModifier) {
            // The press ends here and the base class does not see it, so a click with Ctrl leaves
            // cursor and selection where they are. mousePressEvent treats presses in the same way,
            // so the two must be changed together.
            checkHover(std::round(m->localPos().x()), std::round(m->localPos().y()), true);
            return true;
        }
        if (m->button() == Qt::LeftButton)
            addCurPos(std::round(m->localPos().x()), std::round(m->localPos().y()));
        return QPlainTextEdit::event(e);
    }
    case QEvent::MouseButtonDblClick:
        if (checkMarkVar(static_cast<QMouseEvent *>(e)))
            return true;
        return QPlainTextEdit::event(e);
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        // In a read-only text eventKey sees only the commands that change nothing. Other keys go
        // straight to the base class, which knows itself what a read-only text allows, such as
        // moving the cursor.
        if ((!isReadOnly() || leavesTextAsItIs(k)) && eventKey(k))
            return true;
        return QPlainTextEdit::event(e);
    }
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Control) {
            toolTipHide();
            return true;
        }
        return QPlainTextEdit::event(e);
    case QEvent::FocusIn:
        // Focus coming back to the editor that is already current sends nothing; sendActive sets
        // aktFedit, which ends the repetition.
        if (prog && prog->aktFedit != this)
            sendActive();
        return QPlainTextEdit::event(e);
    case QEvent::FocusOut:
        toolTipHide();
        return QPlainTextEdit::event(e);
    case QEvent::Show:
        // Taking the focus when shown can lead on to the FocusIn case, and so to the activation of
        // this editor.
        setFocus(Qt::OtherFocusReason);
        return QPlainTextEdit::event(e);
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        if (hoverMode) {
            // hover events come in the editor's coordinates, the text in the viewport's
            const QPointF at = static_cast<QHoverEvent *>(e)->posF() - QPointF(viewport()->pos());
            checkHover(at.x(), at.y(), false);
        }
        return true;
    case templateAnswerType: {
        // the answer record is the editor's from here on
        auto *o = dynamic_cast<EventObject *>(e);
        // Taken out of the event and freed at the end of this case. An event of another class
        // gives a null answer, which is still passed on.
        std::unique_ptr<kcedialogTyp> answer(o ? static_cast<kcedialogTyp *>(o->takeFirst()) : nullptr);
        setTemplateParms(answer.get());
        return true;
    }
    case knopfType: {
        auto *o = dynamic_cast<EventObject *>(e);
        // Only borrowed: unlike the template answer it is not taken out of the event, so
        // eventKnopf gets it for the length of the call.
        const kceeventTyp *knopf = o ? static_cast<const kceeventTyp *>(o->first) : nullptr;
        if (!knopf)
            return true;
        eventKnopf(knopf);
        return true;
    }
    case listPickType: {
        auto *o = dynamic_cast<EventObject *>(e);
        auto *list = o ? static_cast<FlistData *>(o->first) : nullptr;
        const auto *row = o ? static_cast<const ListRow *>(o->second) : nullptr;
        // The list's number tells which of the editor's two lists the row was picked from; the
        // base class gets the event in either case.
        if (list && row && list->evnr == feldList())
            insertFeld(list, row);
        if (list && row && list->evnr == sbezList())
            insertSbez(list, row);
        return QPlainTextEdit::event(e);
    }
    case sbezType: {
        auto *o = dynamic_cast<EventObject *>(e);
        if (o)
            sbezArrived(o->number);
        return true;
    }
    case fileType: {
        // an include file a check asked for counts down the check's own count
        if (check && check->handleEvent(e))
            return true;
        // Reached only when there is no check or the check did not claim the file, so this reply
        // answers a request of the editor itself.
        if (auto *f = dynamic_cast<EventFile *>(e))
            fileReply(f->record);
        return true;
    }
    case checkResultType:
        // an editor that does not check frees the result with the event
        if (check)
            check->handleEvent(e);
        return true;
    default:
        return QPlainTextEdit::event(e);
    }
}

// Gives null when there is no program or no event record to be had. send accepts null, so a caller
// that fills in nothing more can pass the result straight on.
kceeventTyp *Fedit::newEvent(int kind, int subKind, int subNumber)
{
    kceeventTyp *r = prog ? prog->getEevent(nullptr) : nullptr;
    if (!r)
        return nullptr;
    r->evnr = quint32(evnr);
    r->evsub = subNumber;
    r->evtyp = quint8(kind);
    r->evfkt = quint8(subKind);
    return r;
}

void Fedit::send(kceeventTyp *r, bool withText)
{
    if (!r)
        return;
    // Shortens the length in the header so that the text field stays out of the message.
    if (!withText)
        r->hdr.len = kceeventNoText;
    // prog needs no test here: an event from newEvent exists only if there is a program.
    prog->sendCmd(&r->hdr, true, true);
}

void Fedit::sendActive()
{
    // 1: the activation; inside a tab widget with its tab number
    if (kceeventTyp *r = newEvent(0, 0, 0)) {
        if (win && win->tabWidget) {
            r->objart = 3;
            // The number is what follows the first two characters of the tab widget's object name,
            // so two letters and 12 give 12. toInt gives 0 when no number stands there.
            r->tab = quint8(win->tabWidget->objectName().mid(2).toInt());
        }
        send(r, false);
    }
    // 2
    if (prog)
        prog->aktFedit = this;
    // 3
    setFlists();
    // 4: the method list follows the current editor
    if (!methodListIsMine())
        buildMethodenListe();
}

// Makes this editor the target of its field list and its sbez list among all lists of the program.
// Entries that are no Flist are passed over, and the search stops once both are found.
void Fedit::setFlists()
{
    if (!prog)
        return;
    const qint32 feld = feldList();
    const qint32 sbez = sbezList();
    bool feldFound = false;
    bool sbezFound = false;
    for (FlistData *d : prog->flists()) {
        auto *list = dynamic_cast<Flist *>(d);
        if (!list)
            continue;
        if (!feldFound && d->evnr == feld) {
            list->setEditor(this, 1);
            feldFound = true;
        } else if (!sbezFound && d->evnr == sbez) {
            list->setEditor(this, 1);
            sbezFound = true;
        }
        if (feldFound && sbezFound)
            break;
    }
}

// A null text sends the event without its text field, while an empty text still sends the field.
// The copy is told the size of the field as its limit.
void Fedit::sendEditEvent(int subKind, int subNumber, const QString *text)
{
    kceeventTyp *r = newEvent(8, subKind, subNumber);
    if (!r)
        return;
    if (text)
        Conv::cpyKKString(*text, reinterpret_cast<uchar *>(r->text), sizeof r->text);
    send(r, text != nullptr);
}

void Fedit::addCurPos(double x, double y)
{
    // Also keeps the divisions below from a zero height or width, as long as no font has given the
    // metrics.
    if (!prog || lineHeight <= 0 || charWidth <= 0)
        return;
    const int line = int(std::floor(y / lineHeight)) + firstVisible;
    const int column = int(x / charWidth);
    prog->addFeditCurpos(line, column, this);
}

// ---- the server's commands

void Fedit::editFkt(KcfeditfktClass *command)
{
    if (!command)
        return;
    // The server counts lines from 1, the editor from 0, and 1 is added again on the way back. A
    // line of 0 becomes -1: setMark then changes no mark, while setCursor goes to the first line.
    const int line = command->line - 1;
    switch (command->code) {
    case 16:
        saveFile();
        return;
    case 18: {
        document()->setModified(false);
        kceeventTyp *r = newEvent(8, 22, textCursor().blockNumber() + 1);
        send(r, false);
        return;
    }
    case 19:
    case 34:
        // Only one line carries the debugger mark, so the old one goes first. setMark also moves
        // the cursor, so setting the new mark last leaves the cursor on the new line.
        if (dbLine >= 0)
            setMark(dbLine, LineData::Debugger, false);
        setMark(line, LineData::Debugger, true);
        dbLine = line;
        return;
    case 20:
    case 35:
        setMark(dbLine, LineData::Debugger, false);
        return;
    case 21:
    case 22:
        setMark(line, LineData::Breakpoint, true);
        return;
    case 23:
        setMark(line, LineData::Breakpoint, false);
        return;
    case 24:
        clearMarks(LineData::Breakpoint);
        return;
    case 25:
        setCursor(line, 0, true, true);
        return;
    case 30:
        setMark(line, LineData::Flag, true);
        return;
    case 31:
        setMark(line, LineData::Flag, false);
        return;
    case 32:
        setMark(line, LineData::Stack, true);
        return;
    case 33:
        clearMarks(LineData::Stack);
        return;
    case 37: {
        // the connection writes the compare file to this path once the server sends it
        const QString path = ::localFilePath(command->text);
        QMutexLocker lock(&data->mutex);
        data->comparePath = path;
        data->compareView = true;
        // Released before the view is built: comparePath() locks the same mutex, and a call to it
        // during the construction would otherwise wait forever.
        lock.unlock();
        if (!diffView) {
            // Built once and reused by later compare commands. It has no parent widget, so the
            // editor's destructor deletes it.
            diffView = new FeditDiff(this, nullptr);
            diffView->hide();
        }
        return;
    }
    case 38:
    case 39:
        setMethodenFilter(command->code == 38);
        buildMethodenListe();
        return;
    default:
        return;
    }
}

// Takes ownership of the list. Before the text is loaded the lines to be marked do not exist, so
// the list waits in pendingMarks.
void Fedit::editList(KcseditClass *list)
{
    if (!list)
        return;
    if (loaded) {
        setMarks(list);
        delete list;
        return;
    }
    pendingMarks.append(list);
}

void Fedit::setMarks(const KcseditClass *list)
{
    // Only the low byte of art chooses: 1 means flags, 0 and 2 mean breakpoints, and higher values
    // are ignored. An art of 0x101 thus counts as 1.
    if (!list || (list->art & 0xff) > 2 || list->count <= 0)
        return;
    const qint32 bits = (list->art & 0xff) == 1 ? LineData::Flag : LineData::Breakpoint;
    const int n = list->lineCount();   // at most the 1000 lines the record holds
    for (int i = 0; i < n; ++i) {
        LineData *d = lineData(list->line(i) - 1, true);
        if (!d)
            continue;   // beyond the document
        // Assigned, whereas setMark adds its bit: the list replaces whatever the line carried, and
        // noteErrorLine is told the new state.
        d->flags = bits;
        noteErrorLine(list->line(i) - 1, bits);
    }
}

// Finds the data that hangs on the line's text block, so it moves with the line when lines above
// are inserted or removed. The document owns it and deletes it with the block. The cast relies on
// LineData being the only user data ever set. Without make, a line that has none gives null.
LineData *Fedit::lineData(int line, bool make)
{
    if (line < 0)
        return nullptr;
    QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return nullptr;
    auto *d = static_cast<LineData *>(block.userData());
    if (!d && make) {
        d = new LineData;
        block.setUserData(d);
    }
    return d;
}

// Only reads: a line without data, or one beyond the document, has no flags, and no data is
// created for it.
int Fedit::lineFlags(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    const auto *d = block.isValid() ? static_cast<const LineData *>(block.userData()) : nullptr;
    return d ? d->flags : 0;
}

// The messages of the check come first, followed by those given through setLineMessages.
QStringList Fedit::lineMessages(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    const auto *d = block.isValid() ? static_cast<const LineData *>(block.userData()) : nullptr;
    if (!d)
        return QStringList();
    QStringList out;
    for (const WscMeldung *m : d->meldungen)
        out.append(m->text);
    return out + d->messages;
}

void Fedit::setLineMessages(int line, const QStringList &messages)
{
    if (LineData *d = lineData(line, true))
        d->messages = messages;
}

// Keeps errLines in step with the Error bit, so it must be called after each change of a line's
// flags. If the line has no error and was not in the set, nothing changed and the strip is left
// alone.
void Fedit::noteErrorLine(int line, qint32 flags)
{
    if (flags & LineData::Error)
        errLines.insert(line);
    else if (errLines.erase(line) == 0)
        return;
    if (base)
        base->noteStripChanged();
}

// Removing a mark does not create data for a line that has none. Setting and removing both move
// the cursor to the line and bring the editor's tab to the front.
void Fedit::setMark(int line, int bits, bool on)
{
    // 1
    if (LineData *d = lineData(line, on)) {
        if (on)
            d->flags |= bits;
        else
            d->flags &= ~bits;
        noteErrorLine(line, d->flags);
    }
    // 2: the gutter
    if (base)
        base->update(0, 0, int(base->gutterWidth()) - 1, int(base->textAreaHeight()) - 1);
    // 3, 4
    setCursor(line, 0, false, false);
    if (!tabIsCurrent())
        showTabPage();
}

void Fedit::clearMarks(int bits)
{
    // There is no index of marked lines, so the whole document is walked; lines without data have
    // no bit to clear.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (auto *d = static_cast<LineData *>(b.userData())) {
            d->flags &= ~bits;
            noteErrorLine(b.blockNumber(), d->flags);
        }
    if (base)
        base->update();
}

bool Fedit::tabIsCurrent() const
{
    // An editor outside a tab widget, or one whose page is gone, counts as current, so setMark
    // does not try to switch.
    return !win || !win->tabWidget || !win->widget || win->tabWidget->currentWidget() == win->widget.data();
}

void Fedit::showTabPage()
{
    if (win && win->tabWidget && win->widget)
        win->tabWidget->setCurrentWidget(win->widget.data());
}

void Fedit::setCursor(int line, int column, bool centre, bool showTab)
{
    // Negative values go to the first line or column, whereas a line beyond the end leaves the
    // cursor, the tab and the focus alone.
    line = qMax(line, 0);
    column = qMax(column, 0);
    QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return;   // beyond the last line: nothing to go to
    QTextCursor c(block);
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    setTextCursor(c);
    if (centre)
        centerCursor();
    if (showTab)
        showTabPage();
    // Last, because the focus can make this the current editor through FocusIn, and by then cursor
    // and tab are in place.
    setFocus(Qt::OtherFocusReason);
}

// Gives data to the lines that have none. Existing data stays, and with it the marks and messages
// of those lines.
void Fedit::createEditBlocks()
{
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (!b.userData())
            b.setUserData(new LineData);
}

void Fedit::getAktEditBlocks(const QTextCursor &cursor, EditBlock &a, EditBlock &b, EditBlock &c) const
{
    findEditBlocks(checkResult(), cursor.blockNumber(), cursor.positionInBlock(), a, b, c);
}

namespace {
// The cursor lies outside the block's span.
bool outside(const EditBlock &k, int l, int p)
{
    // The cursor stands before the character of its column: for a block from column 4 to 10 on one
    // line, 5 to 10 are inside and 4 is not. Blocks that end on an earlier line need no test,
    // since search does not return them.
    return k.startLine > l || (l == k.startLine && p <= k.startCol) || (l == k.endLine && p > k.endCol);
}

// The first block whose end is not before (l, p), walked on while walk says so and the
// next block is nested deeper than 1.
EditBlock search(const WscPosMap<WscPos, EditBlock> &map, int l, int p,
                 const std::function<bool(const EditBlock &)> &walk)
{
    auto it = map.lowerBound(WscPos(l, p));
    if (it == map.end())
        return EditBlock();
    EditBlock k = it.value();
    while (walk && walk(k)) {
        ++it;
        if (it == map.end())
            break;
        k = it.value();
        if (k.level <= 1)
            break;
    }
    return k;
}
} // namespace

// Fills a with the braces, b with the bracket group and c with the declaration section around line
// l, column p. "None" shows as level 0 in a and b and as kind 0 in c; the places may then still be
// those of a block nearby, so callers must test level or kind first.
void Fedit::findEditBlocks(const WscData *blocks, int l, int p, EditBlock &a, EditBlock &b, EditBlock &c)
{
    // 1
    if (!blocks) {
        a = b = c = EditBlock();
        return;
    }
    // 2: braces
    if (blocks->braces.empty()) {
        a = EditBlock();
    } else {
        a = search(blocks->braces, l, p, [l](const EditBlock &k) { return k.startLine > l; });
        // The block found does not hold the cursor, so the cursor's depth is one less: beside a
        // block of level 1 it is 0, and paintEvent then draws no block. qMax covers the level 0 of
        // an empty result.
        if (outside(a, l, p))
            a.level = qMax(0, a.level - 1);
    }
    // 3: brackets
    if (blocks->parens.empty()) {
        b = EditBlock();
    } else {
        // Brackets often share a line, so the column counts too: a group opening at or after the
        // cursor on the same line is walked past, which matches the test in outside.
        b = search(blocks->parens, l, p,
                   [l, p](const EditBlock &k) { return k.startLine > l || (k.startLine == l && k.startCol >= p); });
        if (outside(b, l, p))
            b.level = 0;
    }
    // 4: declarations
    if (blocks->sections.empty()) {
        c.kind = 0;
    } else {
        c = search(blocks->sections, l, p, nullptr);
        if (outside(c, l, p))
            c.kind = 0;
    }
}

// ---- painting and geometry

QTextBlock Fedit::getFirstVisibleBlock(double &top, int &cursorLine) const
{
    const QTextBlock block = firstVisibleBlock();
    // contentOffset turns the document's coordinates into those of the viewport.
    top = blockBoundingGeometry(block).translated(contentOffset()).top();
    cursorLine = textCursor().blockNumber();
    return block;
}

double Fedit::lineTop(int line) const
{
    return blockBoundingGeometry(document()->findBlockByNumber(line)).translated(contentOffset()).top();
}

int Fedit::getRow(double y) const
{
    const QTextBlock block = firstVisibleBlock();
    const double h = blockBoundingRect(block).height();
    if (h <= 0)
        return block.blockNumber();
    return block.blockNumber() + int(y / h);
}

void Fedit::onCursorPositionChanged()
{
    QList<QTextEdit::ExtraSelection> list;
    if (rangeCursor.hasSelection())
        list.append({rangeCursor, rangeFormat});
    if (matchCursor.hasSelection())
        list.append({matchCursor, matchFormat});
    // An empty list is still set when selections are showing, since that removes them. With none
    // before and none now, the call is spared.
    if (!list.isEmpty() || !extraSelections().isEmpty())
        setExtraSelections(list);
}

void Fedit::paintEvent(QPaintEvent *e)
{
    onCursorPositionChanged();
    {
        // The braces around this part end the painter before the base class opens its own on the
        // same viewport; Qt allows only one at a time.
        QPainter p(viewport());
        const double v = verticalScrollBar()->value();
        p.translate(-horizontalScrollBar()->value(), -v * lineHeight);
        firstVisible = firstVisibleBlock().blockNumber();
        // the block around the cursor
        if (blockA.level > 0 && blockA.endLine >= firstVisible && blockA.startLine <= firstVisible + visLines) {
            // Each level indents by two characters: level 1 starts at the left edge, level 3 four
            // characters in.
            const int x = int((2 * blockA.level - 2) * charWidth);
            const int y = int(blockA.startLine * lineHeight);
            // The opening and the closing line both belong to the block, hence the 1 added.
            const int h = int((blockA.endLine - blockA.startLine + 1) * lineHeight);
            p.fillRect(QRect(x, y, int(editWidth), h), blockColour);
        }
        // the cursor's line
        const QTextBlock cur = textCursor().block();
        const int line = cur.blockNumber();
        if (line >= firstVisible && line <= firstVisible + visLines)
            p.fillRect(QRect(0, int(line * lineHeight), int(cur.text().size() * charWidth), int(lineHeight)),
                       lineColour);
    }
    // After the fills, so that the text is drawn over them.
    QPlainTextEdit::paintEvent(e);
}

void Fedit::onUpdateRequest(const QRect &rect, int dy)
{
    // Before the text is loaded there is nothing to colour; the destructor clears loaded as well.
    if (!loaded)
        return;
    // A blink of the cursor, or Qt repainting what it laid out again (the formats a pass
    // set among it): Qt repaints that rectangle itself, and nothing that the colours, the
    // cursor's line or the gutter show has changed. Colouring and repainting the whole
    // editor for each blink kept a core busy in an editor that nobody touched.
    if (dy == 0 && colourView() == coloured)
        return;
    // the gutter's numbers and marks: its column only, the strip shows the whole
    // document whatever is visible; all of it, as the cursor's old line loses its
    // colour too
    if (base && rect.left() < base->gutterWidth()) {
        base->update(0, 0, int(std::ceil(base->gutterWidth())), int(base->textAreaHeight()));
        base->setLineNumber(textCursor().blockNumber() + 1);
    }
    if (highlighter())
        highLightWsc();
    else
        highLightPtx();
    // the cursor's line and block behind the text
    viewport()->update();
}

void Fedit::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    centerCursor();
    // Read after the base class has handled the new size.
    vScrollWidth = verticalScrollBar()->width();
}

void Fedit::mousePressEvent(QMouseEvent *e)
{
    const double x = std::round(e->localPos().x());
    const double y = std::round(e->localPos().y());
    if (e->modifiers() & Qt::ControlModifier) {
        checkHover(x, y, true);
        return;
    }
    if (e->button() == Qt::LeftButton) {
        addCurPos(x, y);
        QPlainTextEdit::mousePressEvent(e);
        return;
    }
    if (e->button() == Qt::RightButton) {
        // The base class does not get the right button, so opening the menu leaves cursor and
        // selection as they are.
        showContextMenu(e);
        return;
    }
    QPlainTextEdit::mousePressEvent(e);
}

// Here the base class is left out even when checkMarkVar returns false, so Qt's own word selection
// does not follow; event() does pass such a double click on.
void Fedit::mouseDoubleClickEvent(QMouseEvent *e) { checkMarkVar(e); }

void Fedit::onWscTimer()
{
    // Editors of a kind that is not checked have no check, so the timer does nothing for them.
    if (check)
        check->onWscTimer();
}

void Fedit::onTextChanged()
{
    colourAgain();
    // every change puts the check off to one second after the last one
    if (check)
        check->onTextChanged();
}
