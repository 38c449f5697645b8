// fedit_keys.cpp: the editor's own key commands: skeletons of control structures,
// documentation comments, line comments, case change, line duplication and removal,
// block jumps, indentation, and the shortcuts for search, completion, saving and
// hover help. Every command that edits is one edit block, so one undo step.
#include "editor/fedit.h"

#include "editor/feditbase.h"
#include "editor/tooltip.h"
#include "editor/wsc.h"
#include "editor/wscdata.h"
#include "graphics/gknopf.h"
#include "graphics/titelwidget.h"
#include "net/records/kceevent.h"
#include "program/r4prog.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QTextBlock>

namespace {
// Maps keys to editing commands. eventKey returns true when the key has been dealt with here and
// false when it is to have its ordinary effect, sometimes after preparing the selection for it.
// The commands work on a copy of the editor's cursor or on a cursor of their own, and those that
// place the caret end with setTextCursor or setCursor. Nesting for line breaks, indentation and
// block jumps comes from getAktEditBlocks and findEditBlocks, with two blanks per level.
constexpr QChar paragraphSep(0x2029);

QString blanks(int n) { return n > 0 ? QString(n, QLatin1Char(' ')) : QString(); }

int leadingBlanks(const QString &text)
{
    int m = 0;
    while (m < text.size() && text.at(m) == QLatin1Char(' '))
        ++m;
    return m;
}

QChar firstNonBlank(const QString &text)
{
    for (QChar c : text)
        if (!c.isSpace())
            return c;
    return QChar();
}
} // namespace

bool Fedit::eventKey(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    QTextCursor c = textCursor();
    switch (key) {
    case Qt::Key_Space:
        if (!ctrl)
            return false;
        builtVlistBlank();
        return true;
    case Qt::Key_ParenLeft: {
        // The whole line has to be the keyword. The typed bracket is consumed, because
        // insertConstruct writes it itself.
        const QString line = c.block().text().trimmed();
        const int k = line == QLatin1String("if") ? 1
                      : line == QLatin1String("while") ? 2
                      : line == QLatin1String("switch") ? 3
                                                       : 0;
        if (k == 0)
            return false;
        insertConstruct(k, c.position());
        return true;
    }
    case Qt::Key_Asterisk:
        if (!c.block().text().startsWith(QLatin1String("/*")))
            return false;
        insertDoxy();
        return true;
    case Qt::Key_Period:
        if (!ctrl)
            return false;
        // A dot is written unless one is there already or the cursor is at the line's start;
        // checkVlist runs either way.
        if (c.positionInBlock() > 0 && document()->characterAt(c.position() - 1) != QLatin1Char('.')) {
            c.insertText(QStringLiteral("."));
            setTextCursor(c);
        }
        checkVlist();
        return true;
    case Qt::Key_Slash:
        if (!ctrl || !c.hasSelection())
            return false;
        toggleLineComments();
        return true;
    case Qt::Key_B:
        if (!ctrl)
            return false;
        jumpBlock();
        return true;
    case Qt::Key_D:
        if (!ctrl || c.hasSelection())
            return false;
        removeLine(false);
        return true;
    case Qt::Key_F:
        if (!ctrl)
            return false;
        if (c.hasSelection() || searchKind != textSearch || searchText.isEmpty())
            suchenOnOf(true);
        else
            suchenNeu(true);
        return true;
    case Qt::Key_I:
        if (!ctrl)
            return false;
        indentAuto(shift);
        return true;
    case Qt::Key_K:
        if (!ctrl)
            return false;
        buildVlist(0x200, nullptr, nullptr);
        return true;
    case Qt::Key_M:
        if (!ctrl)
            return false;
        buildVlist(0xF000, nullptr, nullptr);
        return true;
    case Qt::Key_T:
        if (!ctrl)
            return false;
        buildVlist(0x800, nullptr, nullptr);
        return true;
    case Qt::Key_S:
        if (!ctrl)
            return false;
        saveByKey(event);
        return true;
    case Qt::Key_U:
        if (!ctrl)
            return false;
        if (c.hasSelection())
            changeCase(shift);
        return true;
    case Qt::Key_W:
        if (!ctrl)
            return false;
        doShowDebug();
        return true;
    case Qt::Key_X:
        // With a selection the key keeps its ordinary effect, cutting the selected text; alone it
        // takes the whole line.
        if (!ctrl || c.hasSelection())
            return false;
        removeLine(true);
        return true;
    case Qt::Key_BraceRight: {
        // only two blanks give way: the brace goes back one indentation step; after
        // text the brace is typed as it is
        const int col = c.positionInBlock();
        // Four blanks and the brace typed at column 4: columns 2 and 3 are selected, the brace
        // replaces them and lands at column 2. Up to column 2 nothing is taken.
        if (col >= 3 && !c.hasSelection()) {
            const QString before = c.block().text().mid(col - 2, 2);
            if (before == QLatin1String("  ")) {
                c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
                setTextCursor(c);
            }
        }
        return false;
    }
    case Qt::Key_Escape:
        toolTipHide();
        return false;
    case Qt::Key_Tab:
        if (!c.hasSelection())
            return false;
        indentSelected(1);
        return true;
    case Qt::Key_Backtab:
        if (!c.hasSelection())
            return false;
        indentSelected(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        indentNewLine(mods);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!ctrl)
            return false;
        duplicateLine(key == Qt::Key_Up);
        return true;
    case Qt::Key_Control: {
        // Hover mode lasts until toolTipHide. The first lookup takes the pointer's place at once,
        // with no need of a mouse movement.
        hoverMode = true;
        setAttribute(Qt::WA_Hover, true);
        const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
        checkHover(at.x(), at.y(), false);
        return true;
    }
    default:
        return false;
    }
}

void Fedit::insertConstruct(int kind, int position)
{
    QTextCursor c(document());
    c.setPosition(position);
    static const int keyword[4] = {0, 2, 5, 6};
    if (kind < 1 || kind > 3)
        return;
    // The column where the keyword begins, with position right behind it: "if" ending at column 6
    // gives 4 blanks, so the braces stand under it.
    const QString I = blanks(c.positionInBlock() - keyword[kind]);
    QString text;
    if (kind == 3) {
        text = QStringLiteral("()   // Bedeutung\n") + I + QStringLiteral("{\n") + I
               + QStringLiteral("  case 1:   //\n") + I + QStringLiteral("  {\n") + I + QStringLiteral("  }\n") + I
               + QStringLiteral("  default:  //\n") + I + QStringLiteral("  {\n") + I + QStringLiteral("  }\n") + I
               + QStringLiteral("} // Ende  switch\n");
    } else {
        text = QStringLiteral("()   // warum beschreiben\n") + I + QStringLiteral("{\n") + I + QStringLiteral("}\n");
        if (kind == 1)
            text += I + QStringLiteral("else\n") + I + QStringLiteral("{\n") + I + QStringLiteral("}\n");
    }
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    c.setPosition(position + 1);
    setTextCursor(c);
}

void Fedit::insertDoxy()
{
    QTextCursor c = textCursor();
    const int p = c.position();
    // The body is looked for three lines further down, as the comment is written above it.
    const WscRumpf *body = Wsc::findRumpf(checkResult(), c.blockNumber() + 3);
    QString text = QStringLiteral("*\n * @brief  ");
    int end = 0;
    if (body) {
        text += body->name + QStringLiteral("  ") + body->comment;
        // Fixed before the parameter lines are added, so the cursor ends up behind the
        // description.
        end = p + text.size();
        for (const WscParm *parm : body->parmList)
            text += QStringLiteral("\n * @param  ") + (parm->reference ? QStringLiteral("*") : QString()) + parm->name
                    + QLatin1Char(' ') + parm->type;
        text += QStringLiteral("\n * @return ") + QStringLiteral("\n */");
    } else {
        const QString stamp = now().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        const QString user = userName();
        text += QStringLiteral("\n * @detail ") + QStringLiteral("\n * @autor  ") + user + QStringLiteral("\n * @date   ")
                + stamp + QStringLiteral("\n * @change ") + stamp + QLatin1Char(' ') + user + QStringLiteral("\n */");
        // The first 12 characters run up to the blank behind @brief: the cursor waits there for
        // the description.
        end = p + 12;
    }
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    c.setPosition(end);
    setTextCursor(c);
}

void Fedit::indentNewLine(Qt::KeyboardModifiers modifiers)
{
    QTextCursor c = textCursor();
    EditBlock a, b, d;
    getAktEditBlocks(c, a, b, d);
    // With Control the rest of the line is selected and gives way to the line break.
    if (modifiers & Qt::ControlModifier)
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    int n = 0;
    if (b.level > 0) {
        // Under the first character behind the open bracket: a bracket at column 7 gives 8 blanks.
        n = b.startCol + 1;
    } else {
        // In a declaration its extra comes on top: level 1 and extra 3 give 2 + 4 = 6.
        n = 2 * a.level;
        if (d.kind != 0)
            n += d.extra + 1;
    }
    c.beginEditBlock();
    c.insertText(QStringLiteral("\n") + blanks(n));
    c.endEditBlock();
    setTextCursor(c);
}

// Moves each touched line by one step of two, and an odd indentation by one blank to the next even
// column: 3 becomes 4 to the right and 2 to the left. Lines without blanks stay when moving left.
void Fedit::indentSelected(int direction)
{
    QTextCursor sel = textCursor();
    const int s = sel.selectionStart();
    int e = sel.selectionEnd();
    QTextCursor c(document());
    c.beginEditBlock();
    for (QTextBlock block = document()->findBlock(s); block.isValid() && block.position() <= e;
         block = block.next()) {
        const int m = leadingBlanks(block.text());
        c.setPosition(block.position());
        if (direction > 0) {
            const int n = (m % 2) ? 1 : 2;
            c.insertText(blanks(n));
            // The selection's end moves with the text, otherwise the loop would stop before the
            // last lines.
            e += n;
        } else {
            const int f = (m % 2) ? 1 : 2;
            if (m < f)
                continue;
            c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, f);
            c.removeSelectedText();
            e -= f;
        }
    }
    c.endEditBlock();
    // the editor's cursor followed the edits: its selection holds the same text
}

void Fedit::indentAuto(bool wholeDocument)
{
    int first = 0;
    int last = document()->blockCount() - 1;
    if (!wholeDocument) {
        EditBlock a, b, d;
        getAktEditBlocks(textCursor(), a, b, d);
        const EditBlock &range = d.kind != 0 ? d : a;
        first = range.startLine;
        last = qMin(last, range.endLine);
    }
    QTextCursor c(document());
    c.beginEditBlock();
    for (int i = first; i <= last; ++i) {
        const QTextBlock block = document()->findBlockByNumber(i);
        if (!block.isValid())
            break;
        const QString text = block.text();
        const int l = leadingBlanks(text);
        const QChar lead = firstNonBlank(text);
        EditBlock a, b, d;
        // Asked for column 0 of each line. The loop changes blanks only and no line breaks, so
        // line numbers stay valid.
        findEditBlocks(checkResult(), i, 0, a, b, d);
        // 1
        const int base = a.level > 0 ? 2 * (a.level - 1) : 0;
        // Level 2 gives base 2; lines strictly between the block's first and last line get 2 more,
        // so 4.
        int step = a.level > 0 && i != a.startLine && i != a.endLine ? 2 : 0;
        int target = 0;
        if (d.kind != 0) {
            // 2
            if (lead == QLatin1Char(';')) {
                // A semicolon that leads its line goes to column 0 inside a declaration.
                target = 0;
            } else {
                int p = 0;
                if (b.level > 0)
                    p = 2 * b.level - (lead == QLatin1Char(')') ? 2 : 0);
                if (a.startLine < d.startLine)
                    step = 0;
                // For example startCol 0, extra 3, base 0, one open bracket and step 0 give 0 + 3
                // + 1 + 0 + 2 + 0 = 6; with a leading closing bracket p is 0 and the result 4.
                target = d.startCol + d.extra + 1 + base + p + step;
            }
        } else if (b.level > 0) {
            // 3
            target = b.startCol + (lead == QLatin1Char(')') ? 0 : 1);
        } else {
            // 4
            target = base + step + (a.level > 0 && text.contains(QLatin1Char('{')) ? 2 : 0);
        }
        // 5
        c.setPosition(block.position());
        if (target > l) {
            c.insertText(blanks(target - l));
        } else if (target < l) {
            c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, l - target);
            c.removeSelectedText();
        }
    }
    c.endEditBlock();
}

void Fedit::toggleLineComments()
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    // selectedText() separates lines by U+2029 instead of a line feed; the joined text goes back
    // with the same character, which insertText turns into line breaks again.
    QStringList parts = c.selectedText().split(paragraphSep);
    const QString mark = QStringLiteral("//");
    // The first part decides for all: marked means removing, otherwise each part gets a mark, even
    // one that has one, so a second toggle restores the text.
    if (parts.first().startsWith(mark)) {
        // only the parts that carry the mark lose it
        for (QString &part : parts)
            if (part.startsWith(mark))
                part.remove(0, 2);
    } else {
        for (QString &part : parts)
            part.prepend(mark);
    }
    const QString text = parts.join(paragraphSep);
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    // the new text stays selected, so that the next toggle takes it back
    c.setPosition(start);
    c.setPosition(start + text.size(), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

// With upperOnly capitals stay, aB becoming AB; without it the cases swap and aB becomes Ab.
void Fedit::changeCase(bool upperOnly)
{
    QTextCursor c = textCursor();
    QString text = c.selectedText();
    for (QChar &ch : text) {
        if (ch.isLower())
            ch = ch.toUpper();
        else if (!upperOnly && ch.isUpper())
            ch = ch.toLower();
    }
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    setTextCursor(c);
}

void Fedit::removeLine(bool cut)
{
    QTextCursor c = textCursor();
    const int v = c.positionInBlock();
    c.beginEditBlock();
    c.select(QTextCursor::BlockUnderCursor);
    // trimmed() drops the separator that the selection takes along from the line before, and the
    // indentation too.
    if (cut)
        QApplication::clipboard()->setText(c.selectedText().trimmed());
    if (c.hasSelection())
        c.removeSelectedText();
    else
        c.deletePreviousChar();
    c.endEditBlock();
    c.movePosition(QTextCursor::StartOfBlock);
    c.movePosition(QTextCursor::NextBlock);
    c.movePosition(QTextCursor::EndOfBlock);
    // Goes back to the old column v if the line is long enough; length() counts the separator,
    // hence the - 1. With v 10 and 6 characters the cursor stays at the end.
    if (c.block().length() - 1 > v) {
        c.movePosition(QTextCursor::StartOfBlock);
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, v);
    }
    setTextCursor(c);
}

void Fedit::duplicateLine(bool stayUp)
{
    QTextCursor c = textCursor();
    c.clearSelection();
    const int v = c.positionInBlock();
    const QString t = c.block().text();
    c.beginEditBlock();
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText(QStringLiteral("\n") + t);
    c.endEditBlock();
    // The cursor is now in the lower copy; stayUp goes back to the upper line. Both have the same
    // text, so the column carries over.
    QTextBlock target = c.block();
    if (stayUp)
        target = target.previous();
    c.setPosition(target.position() + qMin(v, target.length() - 1));
    setTextCursor(c);
}

void Fedit::jumpBlock()
{
    const QTextCursor c = textCursor();
    EditBlock a, b, d;
    getAktEditBlocks(c, a, b, d);
    // A bracket group takes precedence over the block. From its first line the jump goes to the
    // end, from elsewhere to just behind its opening; a group on one line leads to its end each
    // time.
    const EditBlock *target = b.level > 0 ? &b : a.level > 0 ? &a : nullptr;
    if (!target)
        return;
    if (c.blockNumber() == target->startLine)
        setCursor(target->endLine, target->endCol, true, false);
    else
        setCursor(target->startLine, target->startCol + 1, true, false);
}

void Fedit::saveByKey(QKeyEvent *event)
{
    if (!prog)
        return;
    QList<Fedit *> editors;
    if (event->modifiers() & Qt::ShiftModifier)
        editors = prog->fedits();
    else
        editors.append(this);
    for (Fedit *e : qAsConst(editors)) {
        if (!e->document()->isModified() || !e->titelWidget())
            continue;
        // a window without the server's second button has the editor's own redo or
        // undo button there: a save key must not undo
        Gknopf *knopf = e->titelWidget()->knoepfe().value(1);
        if (!knopf || knopf == e->redoButton() || knopf == e->undoButton())
            continue;
        // Saving is not done here: the key acts as a press of the window's button and sends its
        // event.
        knopf->sendKnopf(prog->getEevent(event));
    }
}
