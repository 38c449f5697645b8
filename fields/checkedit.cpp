// checkedit.cpp: the check-box editor: placement, toggling by key, press and touch,
// painting of the box and the commit.
#include "fields/checkedit.h"

#include "core/conv.h"
#include "fields/feldsend.h"
#include "graphics/gfeld.h"
#include "graphics/gfeldcell.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// Edits one check-box field in place. setGfeld binds the field and shows the editor, setState
// reads the checked state from the field's value text, and a toggle writes it back through
// setGtext. sendFeld reports the value only while the changed flag is set, then clears it.
constexpr quint8 modeCheckMark = 1;
constexpr char symBox = 7;
constexpr char symCheck = 12;
constexpr int textAreaBytes = 256;

} // namespace

CheckEdit::CheckEdit(R4prog *program, QWidget *parent) : QWidget(parent)
{
    prog = program;
    // As an event filter, the program sees this widget's events before event() does.
    if (prog)
        installEventFilter(prog);
    setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    hide();
}

CheckEdit::~CheckEdit()
{
    if (prog)
        prog->forgetEditor(this);
}

void CheckEdit::clear()
{
    // Resets the edited field only while this is the program's current editor, so another editor's
    // field stays.
    if (prog && prog->aktEdit == this)
        prog->setEditedField(nullptr);
    gfeld = nullptr;
    hide();
    setParent(nullptr);
}

void CheckEdit::setGfeld(Gfeld *field, QWidget *parent, bool changedNow)
{
    if (!field)
        return;
    gfeld = field;
    lines = 1;
    setParent(parent);
    if (field->font)
        setFont(*field->font);
    const QRect box = feldBoxInLayout(field);
    setFixedSize(box.size());
    move(box.topLeft());
    field->ensureValue();
    setState();
    changed = changedNow;
    // setParent above hid the widget, so it must be shown again, and only then given the focus.
    show();
    setFocus(Qt::TabFocusReason);
    if (prog)
        prog->setEditedField(field);
}

void CheckEdit::setNewText(QString)
{
    if (!prog || prog->aktEdit != this)
        return;
    setState();
}

void CheckEdit::setState()
{
    const QString v = gfeld ? gfeld->valueText() : QString();
    // Only the first character counts: "j", "ja" and "10" are checked; an empty text, "n" and "J"
    // are not.
    checked = !v.isEmpty() && (v.at(0) == QLatin1Char('j') || v.at(0) == QLatin1Char('1'));
    update();
}

void CheckEdit::setGtext()
{
    if (!gfeld)
        return;
    const char type = gfeld->store.type;
    const bool letters = type == 'W' || type == 'X';
    gfeld->setValueText(letters ? QString(checked ? QStringLiteral("j") : QStringLiteral("n"))
                                : QString(checked ? QStringLiteral("1") : QStringLiteral("0")));
    changed = true;
}

void CheckEdit::toggle()
{
    checked = !checked;
    update();
    setGtext();
}

bool CheckEdit::event(QEvent *ev)
{
    // Accepting the touch keeps Qt from synthesizing a mouse press from it, which would toggle a
    // second time through mousePressEvent.
    switch (ev->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        ev->accept();   // so that the end arrives
        return true;
    case QEvent::TouchEnd:
        toggle();
        ev->accept();
        return true;
    default:
        return QWidget::event(ev);
    }
}

void CheckEdit::mousePressEvent(QMouseEvent *)
{
    toggle();
}

void CheckEdit::keyPressEvent(QKeyEvent *ev)
{
    if (ev->key() == Qt::Key_Space)
        toggle();
    ev->accept();   // other keys do nothing and go no further
}

void CheckEdit::paintEvent(QPaintEvent *)
{
    if (!gfeld || !prog)
        return;
    QPainter p(this);
    const QRect b = gfeld->boxRect();
    // A pen of width 1 adds a pixel to each dimension: a field box 16 wide needs a rectangle of 15
    // to stay inside the widget.
    const QRect box(0, 0, b.width() - 1, b.height() - 1);
    p.setBrush(prog->getModBrush(char(-53)));
    p.setPen(QPen(prog->getModCol(char(-121)), 1));
    p.drawRect(box);
    if (!checked)
        return;
    const Gdraw *g = prog->getGdraw();
    if (!g)
        return;
    const bool mark = gfeld->style == modeCheckMark;
    // filled and outlined, as the painted field shows its check mark
    g->drawSymInt(1.5, 1.5, b.width() - 3.0, b.height() - 3.0, mark ? 0.0 : 45.0, prog->getModCol(char(-57)),
                  prog->getModCol(char(-60)), 3, mark ? symCheck : symBox, p);
}

// Returns true whether or not anything was sent.
bool CheckEdit::sendFeld(int, QEvent *event, bool doHide)
{
    if (changed && gfeld && prog) {
        uchar text[textAreaBytes] = {};
        const int n = Conv::copyKKString(gfeld->valueText(), text, textAreaBytes);
        // the box is reported as set, whatever key or reason ended the edit
        sendFeldEvent(prog, gfeld, event, 2, QByteArray(reinterpret_cast<const char *>(text), n));
        // A second commit without another toggle sends nothing.
        changed = false;
    }
    if (doHide)
        hide();
    return true;
}
