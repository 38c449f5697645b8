// lineedit.cpp: the line editor's life, look, placement over a field, keys and the
// commit that reports the value to the server.
#include "fields/lineedit.h"

#include "core/conv.h"
#include "core/hwinfo.h"
#include "fields/feldsend.h"
#include "fields/validator.h"
#include "graphics/gfeld.h"
#include "graphics/gfeldcell.h"
#include "net/events/events.h"
#include "program/r4prog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <cstring>

namespace {

constexpr int textAreaBytes = 256;     // the event record's text area
constexpr int searchType = 1067;       // a bound list takes the field's value as search text
constexpr quint8 modeReportEdits = 4;
constexpr quint8 inputSearch = 0x10;
constexpr quint8 inputNavCommits = 0x20;
constexpr quint8 accessPassword = 0x04;

bool isTextLetter(char type) { return type == 'W' || type == 'X'; }

// The typed text as the record's text area takes it, followed by a NUL. A UTF-8 text
// is cut at a character boundary so the NUL still fits.
QByteArray valueBytes(const QString &text, bool utf8)
{
    uchar out[textAreaBytes] = {};
    int n = 0;
    if (utf8) {
        n = Conv::copyKKStringUtf8(text, out, textAreaBytes - 1);
        if (n == 0 || out[n - 1] != 0)
            out[n++] = 0;
    } else {
        n = Conv::copyKKString(text, out, textAreaBytes);
    }
    return QByteArray(reinterpret_cast<const char *>(out), n);
}

} // namespace

LineEdit::LineEdit(R4prog *program, QWidget *parent) : QLineEdit(parent)
{
    prog = program;
    lines = 1;
    if (prog)
        installEventFilter(prog);
    connect(this, &QLineEdit::cursorPositionChanged, this, &LineEdit::onCursorChanged);
    connect(this, &QLineEdit::textEdited, this, &LineEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &LineEdit::onEditingFinished);
    setDragEnabled(true);
    init();
    hide();
    fieldValidator = new Validator;
    setValidator(fieldValidator);
}

LineEdit::~LineEdit()
{
    setValidator(nullptr);
    delete fieldValidator;
    if (prog)
        prog->forgetEditor(this);
}

void LineEdit::init()
{
    setAutoFillBackground(true);
    if (!prog)
        return;
    if (QFont *f = prog->getFont(-1))
        setFont(*f);
    setFocusPolicy(Qt::StrongFocus);
    auto c = [this](int code) { return prog->getModCol(char(code)).name(); };
    setStyleSheet(QStringLiteral("QLineEdit { margin:0 0 0 0px; padding:0 0 0 0px; border: 1px; border-style:solid; "
                                 "border-color:")
                  + c(-121) + QStringLiteral(";  color:") + c(-54) + QStringLiteral(";background-color:") + c(-53)
                  + QStringLiteral("; selection-background-color:") + c(-79) + QStringLiteral("; selection-color:")
                  + c(-98) + QStringLiteral(";}"));
}

LineEdit::Left LineEdit::editState() const
{
    Left state;
    state.text = text();
    state.cursor = cursorPosition();
    if (hasSelectedText()) {
        const int start = selectionStart();
        state.anchor = state.cursor == start ? start + selectedText().size() : start;
    }
    return state;
}

void LineEdit::restoreEditState(const Left &state)
{
    if (state.anchor >= 0)
        setSelection(state.anchor, state.cursor - state.anchor);
    else
        setCursorPosition(state.cursor);
}

void LineEdit::clear()
{
    left = Left();
    if (gfeld && lastField.data() == static_cast<QObject *>(gfeld))
        left = editState();
    gfeld = nullptr;
    fieldValidator->setLineEdit(this);
    hide();
    QLineEdit::clear();
    if (prog && prog->aktEdit == this)
        prog->setEditedField(nullptr);
}

void LineEdit::setGfeld(Gfeld *field, QWidget *parent, bool changedNow)
{
    if (!field)
        return;
    // Placed again over the field it holds, without having let it go: a window's
    // activation does so, once for every widget of the window that hears of it. That
    // takes no field: the text stays as the user has it, selection and caret included.
    const bool held = gfeld == field;
    const Left heldState = held ? editState() : Left();
    gfeld = field;
    fieldValidator->setLineEdit(this);
    lines = 1;
    setParent(parent);

    QRect r = field->inputRect().toRect();
    const QPointF cell = feldCellOffset(field);
    r.translate(int(field->x) + int(cell.x()), int(field->y) + int(cell.y()));
    setFixedSize(r.size());
    setGeometry(r);
    savedGeo = r;
    calcMode = false;

    const int textLen = int(field->value.length);
    setMaxLength(textLen > 0 ? textLen : 32767);
    setEchoMode((field->access & accessPassword) ? QLineEdit::PasswordEchoOnEdit : QLineEdit::Normal);

    field->ensureValue();
    QString v = field->valueText();
    if (textLen > 0 && v.size() > textLen) {
        v.truncate(textLen);
        field->setValueText(v);
    }
    setText(isTextLetter(field->store.type) ? v : v.trimmed());
    changed = changedNow;
    QApplication::setCursorFlashTime(0);   // the text cursor does not blink
    if (lastField.data() != static_cast<QObject *>(field) || (field->valueFlags() & KCG_FELDTX_FOCUS)) {
        selectAll();
        lastField = field;
        // the user's click or key that took the field was the taking: the next click
        // into it places the caret, as in any line editor
        untouched = !(prog && prog->focusByUser);
    } else if (held && heldState.text == text()) {
        restoreEditState(heldState);
    } else {
        untouched = false;
        if (left.cursor >= 0 && left.text == text())
            restoreEditState(left);   // the same field again, as it was left
    }
    left = Left();
    show();
    setFocus(Qt::MouseFocusReason);
    update();
    if (prog) {
        prog->setEditedField(field);
        if (prog->getHwinfo().flags & hwFlagTouch) {
            if (panelClosePending) {
                QCoreApplication::postEvent(this, new QEvent(QEvent::CloseSoftwareInputPanel));
                panelClosePending = false;
            } else {
                QCoreApplication::postEvent(this, new QEvent(QEvent::RequestSoftwareInputPanel));
            }
        }
    }
}

void LineEdit::setNewText(QString text)
{
    if (!prog || prog->aktEdit != this)
        return;
    const bool plain = gfeld && isTextLetter(gfeld->store.type);
    setText(plain ? text : text.trimmed());
}

// ---- keys

int LineEdit::navReason() const
{
    return gfeld && (gfeld->editFlags & inputNavCommits) ? 5 : 2;
}

bool LineEdit::commitKey(int reason, QKeyEvent *ev)
{
    changed = true;
    return sendFeld(reason, ev, false);
}

void LineEdit::calcKey()
{
    if (gfeld && isTextLetter(gfeld->value.type)) {
        insert(QStringLiteral("="));
        return;
    }
    startCalc();
}

void LineEdit::mousePressEvent(QMouseEvent *ev)
{
    // The focus order may have put the editor over the field before the user clicks
    // into it, or not yet: either way the click that takes the field leaves its whole
    // text selected, as a click on a field without the editor does.
    const bool whole = untouched && ev->button() == Qt::LeftButton && hasSelectedText()
                       && selectedText() == text();
    untouched = false;
    pressInSelection = false;
    if (whole) {
        ev->accept();
        return;
    }
    pressInSelection = ev->button() == Qt::LeftButton && !(ev->modifiers() & Qt::ShiftModifier) && hasSelectedText();
    pressCursor = cursorPosition();
    QLineEdit::mousePressEvent(ev);
}

void LineEdit::mouseReleaseEvent(QMouseEvent *ev)
{
    // A press into the selected text waits for a drag; the click that did not become
    // one only drops the selection in QLineEdit, the caret left at its end: it goes
    // where the click was, as for a click anywhere else in the text.
    const bool inSelection = pressInSelection && ev->button() == Qt::LeftButton;
    pressInSelection = false;
    QLineEdit::mouseReleaseEvent(ev);
    if (inSelection && !hasSelectedText() && cursorPosition() == pressCursor)
        setCursorPosition(cursorPositionAt(ev->pos()));
}

void LineEdit::keyPressEvent(QKeyEvent *ev)
{
    untouched = false;
    const int key = ev->key();
    const Qt::KeyboardModifiers mods = ev->modifiers();
    const bool modifierKey = key >= 0x01000020 && key <= 0x0100002F;
    const bool keypadEnter = key == Qt::Key_Enter && (mods & Qt::KeypadModifier);
    if (mods != Qt::NoModifier && !modifierKey && !keypadEnter) {
        const int index = prog ? prog->getKkKey(key, R4prog::keyModifierBits(mods)) : 0;
        if (index == 27) {
            changed = true;
            sendFeld(4, nullptr, false);
            return;
        }
        if (index == 31) {
            if (gfeld && gfeld->hasInfoRecord()) {
                changed = true;
                sendFeld(1, nullptr, false);
                return;
            }
            QLineEdit::keyPressEvent(ev);
            return;
        }
        if (index >= 32 && index <= 54) {
            commitKey(navReason(), ev);
            return;
        }
        if (index >= 1 && index <= 30) {
            QLineEdit::keyPressEvent(ev);
            return;
        }
        if (key == Qt::Key_Equal) {
            calcKey();
            return;
        }
        QLineEdit::keyPressEvent(ev);
        return;
    }

    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
        QLineEdit::keyPressEvent(ev);
        return;
    case Qt::Key_Left:
        if (cursorPosition() == 0 && prog)
            prog->setFocusFeld(3, 0, changed, true);
        else
            QLineEdit::keyPressEvent(ev);
        return;
    case Qt::Key_Right:
        if (cursorPosition() == text().size() && !hasSelectedText() && prog)
            prog->setFocusFeld(2, 0, changed, true);
        else
            QLineEdit::keyPressEvent(ev);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (gfeld && (gfeld->editFlags & inputNavCommits)) {
            if (!commitKey(5, ev))
                QLineEdit::keyPressEvent(ev);
        } else {
            QLineEdit::keyPressEvent(ev);
        }
        return;
    case Qt::Key_Equal:
        calcKey();
        return;
    default:
        break;
    }
    if (modifierKey) {
        QLineEdit::keyPressEvent(ev);
        return;
    }

    if ((key == Qt::Key_Escape || key == Qt::Key_Return) && completer && completer->popup()
        && completer->popup()->isVisible()) {
        completer->popup()->hide();
        QLineEdit::keyPressEvent(ev);
        return;
    }
    if (prog && (prog->getHwinfo().flags & hwFlagTouch)) {
        panelClosePending = true;
        QLineEdit::keyPressEvent(ev);
        return;
    }
    if (key < 0x01000000) {
        QLineEdit::keyPressEvent(ev);
        return;
    }
    if (key <= 0x01FFFFFE) {
        calcDone = false;
        // a finished calculation keeps its key: the line edit would report the
        // result at once through its editing-finished signal
        if (!commitKey(navReason(), ev) && !calcDone)
            QLineEdit::keyPressEvent(ev);
        return;
    }
    QLineEdit::keyPressEvent(ev);
}

// ---- commit

bool LineEdit::sendFeld(int reason, QEvent *event, bool doHide)
{
    if (!finalCheck())
        return false;
    if (!gfeld) {
        changed = false;
        if (doHide)
            hide();
        return true;
    }
    QWidget *list = gfeld->boundList.data();
    if (event && list && (gfeld->editFlags & inputSearch) && changed) {
        gfeld->setValueText(text());
        list->setFocus(Qt::OtherFocusReason);
        changed = false;
        // while the controller handles a key itself the key stays there; a click
        // elsewhere (its position is another widget's) is no input for the list
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (key && (!prog || !prog->keyLookup))
            QCoreApplication::sendEvent(list, event);
        return true;
    }
    if (changed && prog) {
        const QString t = text();
        gfeld->setValueText(t);
        sendFeldEvent(prog, gfeld, event, reason, valueBytes(t, gfeld->value.type == 'W'));
    }
    changed = false;
    if (doHide)
        hide();
    return true;
}

void LineEdit::onCursorChanged(int, int) {}

void LineEdit::onTextEdited(QString t)
{
    changed = true;
    if (!gfeld)
        return;
    if (gfeld->style == modeReportEdits) {
        gfeld->setValueText(t);
        if (t.size() >= int(gfeld->value.length)) {
            sendFeld(2, nullptr, false);
        } else {
            sendFeld(3, nullptr, false);
            changed = true;   // only the full value counts as reported
        }
        return;
    }
    if (gfeld->editFlags & inputSearch) {
        gfeld->setValueText(t);
        if (QWidget *list = gfeld->boundList.data())
            QCoreApplication::postEvent(list, new EventObject(searchType, 0));
    }
}

void LineEdit::onEditingFinished()
{
    if (changed && gfeld && !gfeld->boundList)
        sendFeld(2, nullptr, false);
}

// ---- value list

void LineEdit::showVlist(KcfvlistClass *list)
{
    if (!gfeld || !list)
        return;
    if (!completer) {
        completer = new QCompleter(this);
        vlistModel = new QStandardItemModel(completer);
        completer->setModel(vlistModel);
        completer->setMaxVisibleItems(16);
        completer->popup()->setAlternatingRowColors(true);
        if (gfeld->font)
            completer->popup()->setFont(*gfeld->font);
        setCompleter(completer);
        connect(completer, QOverload<const QString &>::of(&QCompleter::activated), this, &LineEdit::onActivated);
        connect(completer, QOverload<const QString &>::of(&QCompleter::highlighted), this, &LineEdit::onHighlighted);
    }
    vlistModel->clear();
    const QStringList entries = vlistEntries(*list);
    for (const QString &e : entries)
        vlistModel->appendRow(new QStandardItem(e));
    completer->popup()->setMinimumWidth(int(gfeld->width) + (entries.size() > 16 ? 12 : 0));
    completer->setCompletionPrefix(QString());
    completer->complete();
}

void LineEdit::onHighlighted(QString t)
{
    changed = true;
    if (gfeld)
        gfeld->setValueText(t);
}

void LineEdit::onActivated(QString t)
{
    changed = true;
    if (gfeld)
        gfeld->setValueText(t);
    if (text() != t)
        setText(t);
    sendFeld(2, nullptr, false);
    setFocus(Qt::OtherFocusReason);
    show();
    if (completer)
        completer->popup()->hide();
}
