// fedit_insert.cpp: writing a chosen completion entry into the text (names, call
// skeletons, designators, fields, templates), and the lines for rows picked in the
// linked field list and record-designator list.
#include "editor/fedit.h"

#include "editor/feditvlist.h"
#include "editor/fedittemplate.h"
#include "editor/wscdata.h"
#include "net/records/feditdata.h"
#include "net/records/flistdata.h"
#include "net/records/kcfwin.h"
#include "net/records/wshelp.h"

#include <QTextBlock>
#include <QtEndian>

namespace {
// Writes generated text at the editor's cursor. getAktEditBlocks tells how deep the cursor is
// nested, and two blanks per level become the indentation of what is written. insertVlist picks
// the form by the entry's kind inside one edit block and hands calls to insertSkeleton, which
// works on the same cursor; a template with parameters is only stored in tplInsert and passed to
// readTemplateParms. insertFeld and insertSbez write a whole line above the current one, with the
// list columns taken from the editor's record.
constexpr int declVar = 5;
constexpr int declVarparam = 6;
constexpr int declDef = 8;

QString blanks(int n) { return QString(qMax(0, n), QLatin1Char(' ')); }

// A parameter text "name // description" split at its first "//", both parts trimmed.
void splitParm(const QString &p, QString *before, QString *after)
{
    const int at = p.indexOf(QLatin1String("//"));
    *before = (at < 0 ? p : p.left(at)).trimmed();
    *after = at < 0 ? QString() : p.mid(at + 2).trimmed();
}
} // namespace

// Runs inside the edit block that insertVlist has opened and leaves c behind the opening bracket,
// ready for the arguments; the caller makes it the editor's cursor.
void Fedit::insertSkeleton(QTextCursor &c, const Vlist *entry, const QString &prefix, const QString &indent)
{
    // 1
    EditFktClass f;
    // Methods and keywords need no library entry. An unknown name gives a default entry, whose
    // empty parameter list leads to a plain closing bracket.
    if (entry->kind != Vlist::Methode && entry->kind != Vlist::Keyword) {
        EditTypData *typ = data->getEditTypData(kind());
        f = typ->fkts.value(entry->name);
    }
    // 2
    c.insertText(prefix + QStringLiteral("// ") + entry->text);
    c.insertText(QStringLiteral("\n") + indent + QStringLiteral("retc=") + entry->name + QLatin1Char('('));
    const int p = c.position();
    // The column behind the bracket, where each parameter line starts: two blanks, retc=, the name
    // abc and the bracket make 11.
    QString pIndent = blanks(c.positionInBlock());
    // 3
    if (entry->kind == Vlist::FktAllg || entry->kind == Vlist::Fkt) {
        const int n = int(f.parms.size());
        if (n == 1) {
            QString before, after;
            splitParm(f.parms.first(), &before, &after);
            c.insertText(before + QStringLiteral(");  // ") + after);
        } else if (n == 0) {
            c.insertText(QStringLiteral(");"));
        } else {
            for (int i = 0; i < n; ++i) {
                QString before, after;
                splitParm(f.parms.at(i), &before, &after);
                // The heading goes in front of the first optional parameter: with minParm 1 it
                // precedes the second one.
                if (i == f.minParm)
                    c.insertText(QStringLiteral("// optionale Parameter:\n") + pIndent);
                if (i < n - 1) {
                    c.insertText(before + QStringLiteral(",  // ") + after + QLatin1Char('\n') + pIndent);
                } else {
                    // One blank less, so that the closing bracket stands under the opening one:
                    // column 10 where the parameters start at 11.
                    pIndent.chop(1);
                    c.insertText(before + QStringLiteral("   // ") + after + QLatin1Char('\n') + pIndent);
                }
            }
            c.insertText(QStringLiteral(");"));
        }
    } else if (entry->kind == Vlist::Methode) {
        // For this kind ref has to point to a WscRumpf; without one the call is written with no
        // parameters.
        const auto *body = static_cast<const WscRumpf *>(entry->ref);
        const QVector<WscParm *> parms = body ? body->parmList : QVector<WscParm *>();
        const auto written = [](const WscParm *p) {
            return p->reference ? QStringLiteral("*") + p->name : p->name;
        };
        if (parms.isEmpty()) {
            c.insertText(QStringLiteral(");"));
        } else if (parms.size() == 1) {
            const WscParm *q = parms.first();
            c.insertText(written(q) + QStringLiteral(");  // ") + q->description + q->type);
        } else {
            for (int i = 0; i < parms.size(); ++i) {
                const WscParm *q = parms.at(i);
                if (i < parms.size() - 1) {
                    c.insertText(written(q) + QStringLiteral(", // ") + q->type + QLatin1Char('\n') + pIndent);
                } else {
                    pIndent.chop(1);
                    c.insertText(written(q) + QStringLiteral("  // ") + q->type + QLatin1Char('\n') + pIndent);
                }
            }
            c.insertText(QStringLiteral(");"));
        }
    } else {
        c.insertText(QStringLiteral(" );  //") + entry->text);
    }
    // 4
    c.setPosition(p);
}

void Fedit::insertVlist(const Vlist *entry, QChar ch)
{
    if (!entry)
        return;
    QTextCursor c = textCursor();
    // Each way out has to close this block; the template with parameters does so before its own
    // return.
    c.beginEditBlock();
    // 1
    EditBlock a, b, decl;
    getAktEditBlocks(c, a, b, decl);
    const int level = qMax(0, a.level);
    const QString indent = blanks(2 * level);
    // Nonzero only if the cursor is left of its indentation: level 2 and column 1 give 4, column 4
    // gives 0. The prefix then puts the blanks in front of the first line.
    const int threshold = c.positionInBlock() < 2 * level ? 2 * level : 0;
    const QString prefix = threshold != 0 ? indent : QString();
    const QString cStr = ch.isNull() ? QString() : QString(ch);
    // 2
    switch (entry->kind) {
    case Vlist::Template: {
        const QList<TemplateFile> &files = templateFiles();
        if (tplSource < 0 || tplSource >= files.size() || entry->index < 0
            || entry->index >= files.at(tplSource).templates.size())
            break;
        tplInsert = files.at(tplSource).templates.at(entry->index);
        if (!tplInsert.lines.isEmpty() && tplInsert.lines.last().endsWith(QLatin1Char('\n')))
            tplInsert.lines.last().chop(1);
        tplInsert.prefix = indent;
        tplInsert.threshold = threshold;
        if (!tplInsert.parms.isEmpty()) {
            // Nothing is inserted yet, so the edit block is closed before readTemplateParms takes
            // over.
            c.endEditBlock();
            setTextCursor(c);
            readTemplateParms(tplInsert);
            return;
        }
        c.insertText(templateText(tplInsert.lines, indent, threshold, c.positionInBlock()));
        break;
    }
    case Vlist::FktAllg:
    case Vlist::Fkt:
    case Vlist::Methode:
    case Vlist::Keyword:
        insertSkeleton(c, entry, prefix, indent);
        break;
    case Vlist::Sbez:
        c.insertText(prefix + entry->name);
        // Among declarations the designator becomes a full entry with its comment, and the typed
        // character is left out; elsewhere the character follows the name.
        if (decl.kind == declDef || decl.kind == declVar) {
            if (entry->typ.isEmpty())
                c.insertText(QStringLiteral(",  // ") + entry->text);
            else
                c.insertText(QLatin1Char('=') + entry->typ + QStringLiteral(",  // ") + entry->text);
        } else {
            c.insertText(cStr);
        }
        break;
    case Vlist::Var:
        c.insertText(prefix + entry->name + cStr);
        break;
    case Vlist::SbezFeld:
    case Vlist::StructFeld: {
        c.insertText(prefix + entry->name + cStr);
        // The comment is added only at the end of a line, and the cursor goes back in front of it,
        // so typing continues in the code.
        if (c.block().text().mid(c.positionInBlock()).isEmpty()) {
            const int at = c.position();
            c.insertText(QStringLiteral(" // ") + entry->text);
            c.setPosition(at);
        }
        break;
    }
    case Vlist::Konst:
        c.insertText(prefix + entry->name);
        break;
    default:
        break;
    }
    // 3
    c.endEditBlock();
    setTextCursor(c);
    setFocus(Qt::OtherFocusReason);
}

void Fedit::insertFeld(FlistData *list, const ListRow *row)
{
    if (!list || !row || !rec)
        return;
    QTextCursor c = textCursor();
    // 1
    EditBlock a, b, decl;
    getAktEditBlocks(c, a, b, decl);
    const QString indent = blanks(2 * qMax(0, a.level));
    // From the line's start the insertion pushes the current line down and the cursor stays at its
    // beginning, so rows picked one after another follow in order.
    if (c.positionInBlock() > 0)
        c.movePosition(QTextCursor::StartOfBlock);
    // 2: the designator column is an int32 at 48, the others bytes at 53 and 54
    const int sbezCol = qFromLittleEndian<qint32>(rec->bytes20 + 28);
    const QString sbez = list->cellText(*row, sbezCol);
    const QString feld = list->cellText(*row, rec->bytes52[1]);
    const QString text = list->cellText(*row, rec->bytes52[2]);
    // 3
    c.beginEditBlock();
    c.insertText(indent + sbez.toLower() + QLatin1Char('.') + feld + QStringLiteral("=   ;  // ") + text
                 + QLatin1Char('\n'));
    c.endEditBlock();
    setTextCursor(c);
}

void Fedit::insertSbez(FlistData *list, const ListRow *row)
{
    if (!list || !row || !rec)
        return;
    QTextCursor c = textCursor();
    // 1
    EditBlock a, b, decl;
    getAktEditBlocks(c, a, b, decl);
    // Variables start at column 4 and variable parameters at 8, plus two blanks for each block and
    // bracket level: a variable with a.level 1 gets 6.
    const int base0 = decl.kind == declVarparam ? 8 : decl.kind == declVar ? 4 : 0;
    const QString indent = blanks(base0 + 2 * qMax(0, a.level) + 2 * qMax(0, b.level));
    if (c.positionInBlock() > 0)
        c.movePosition(QTextCursor::StartOfBlock);
    // 2: the name column at 52, the description column at 55
    const QString name = list->cellText(*row, rec->bytes52[0]);
    const QString text = list->cellText(*row, rec->bytes52[3]);
    // 3
    c.beginEditBlock();
    c.insertText(indent + name.toLower() + QLatin1Char('=') + name + QStringLiteral(",     // ") + text
                 + QLatin1Char('\n'));
    c.endEditBlock();
    setTextCursor(c);
}
