// fedit_hover.cpp: the editor's help window, the text position at a point of the
// editor, the word rules that a double-click and the help lookups follow, the lookups
// of hover help and the jumps of a Ctrl+click.
#include "editor/fedit.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "editor/tooltip.h"
#include "editor/wsc.h"
#include "editor/wscdata.h"
#include "net/records/feditdata.h"
#include "net/records/kceevent.h"
#include "net/records/kcfwin.h"
#include "net/records/wshelp.h"
#include "program/gdraw.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Turns a point of the editor into a text position and shows or follows what is known about the
// word there. checkHover tries its sources in a fixed order until one sets hit.category; the hit
// then goes to tooltipShow or, for an action with a target file, to startEdit. The window is a
// child of the editor, made on first use and refilled later. checkMarkVar has its own word rule in
// findWortLimits, which keeps names joined by dots and slashes together. Rows and columns are
// computed from one line height and one character width.
constexpr int popupFrameKind = 7;   // the model's frame of pop-up windows
} // namespace

// The frame comes first because the layout's margins are derived from its width. Without a program
// no frame is asked for and frameWidth keeps its initial value.
ToolTip::ToolTip(R4prog *program, QWidget *parent) : QWidget(parent), prog(program)
{
    // 1, 2
    setAutoFillBackground(false);
    setObjectName(QStringLiteral("FeditToolTip"));
    if (prog) {
        double width = 0;
        char style = 0;
        double radius = 0;
        prog->getModRahm(popupFrameKind, width, style, radius);   // pixels
        frameWidth = width;
    }
    background = QApplication::palette().brush(QPalette::Active, QPalette::ToolTipBase);
    // 3: the text; rich text on purpose, every inserted text escaped by the caller
    text = new QLabel(this);
    text->setTextFormat(Qt::RichText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setForegroundRole(QPalette::ToolTipText);
    text->setAutoFillBackground(false);
    // Clicks on the text pass through to the window, whose event() hides it.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // 4
    icon = new QPushButton(this);
    icon->setFlat(true);
    icon->setContentsMargins(0, 0, 0, 0);
    // 5
    auto *box = new QVBoxLayout(this);
    // Four pixels of air inside the frame; int() cuts fractions, so a frame of 1.5 gives 5.
    const int m = int(frameWidth + 4);
    box->setContentsMargins(m, m, m, m);
    box->addWidget(icon);
    box->addWidget(text);
}

bool ToolTip::event(QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress)
        hide();
    return QWidget::event(e);
}

void ToolTip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = p.viewport();
    p.setPen(Qt::NoPen);
    p.fillRect(r.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth), background);
    if (prog && prog->getGdraw())
        prog->getGdraw()->drawRahm(r, frameWidth, 7, prog->getModCol(char(-35)), prog->getModCol(char(-34)), 0, p);
}

void Fedit::tooltipShow(int textNumber, const QString &body, int x, int y)
{
    // 1
    if (!tip)
        tip = new ToolTip(prog, this);
    tip->raise();
    // 2: the long text of the table over the body, rich text whose inserted texts the
    // caller has escaped
    Ptx *ptx = baseData.ptxDwo;
    const QString title = ptx ? ptx->getLtx(textNumber, 1) : QString();
    tip->label()->setText(title.toHtmlEscaped() + QStringLiteral("<br>") + body);
    // 3
    R4IconParms parms;
    parms.name = ptx ? ptx->getTx(textNumber) : QString();
    parms.kind = 8;
    parms.winEvnr = evnr;
    if (QIcon *icon = prog && !parms.name.trimmed().isEmpty() ? prog->getIcon(&parms) : nullptr)
        tip->iconButton()->setIcon(*icon);
    // 4
    if (prog)
        if (QFont *f = prog->getFont(-1))
            tip->label()->setFont(*f);
    // Text, icon and font must be in place by now: they decide the size hint, and the position
    // below is computed from the final size.
    tip->label()->updateGeometry();
    tip->updateGeometry();
    tip->resize(tip->sizeHint());
    // 5: inside the editor, never left of or above it
    const int w = tip->width();
    const int h = tip->height();
    // A window that would stick out goes to the other side of the point: editWidth 800, x 700 and
    // w 200 give 500. If that makes x negative, it is set to 0 below.
    if (x + w > editWidth)
        x -= w;
    if (y + h > editHeight)
        y -= h;
    tip->move(qMax(0, x), qMax(0, y));
    tip->show();
}

void Fedit::toolTipHide()
{
    // Hover mode is switched on by the Control key in eventKey; the attribute is taken back only
    // if that happened.
    if (hoverMode) {
        hoverMode = false;
        setAttribute(Qt::WA_Hover, false);
    }
    if (tip)
        tip->hide();
}

QTextCursor Fedit::getCursorFromXY(double x, double y) const
{
    const QTextBlock first = firstVisibleBlock();
    const double top = blockBoundingGeometry(first).translated(contentOffset()).top();
    // Rows are counted from the top of the first visible line, not from the editor's edge: y 50,
    // top 4 and a line height of 16 give 46 / 16, row 2. A row below the text falls back to the
    // last line.
    const int row = lineHeight > 0 ? int(std::floor((y - top) / lineHeight)) : 0;
    QTextBlock line = document()->findBlockByNumber(first.blockNumber() + row);
    if (!line.isValid())
        line = document()->lastBlock();
    const int column = charWidth > 0 ? int(std::floor(x / charWidth)) : 0;
    QTextCursor c(line);
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, qMax(0, column));
    return c;
}

namespace {
// Beyond ASCII any letter or digit of Unicode counts, so umlauts belong to a word. The underscore
// does not count here.
bool isWortChar(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    return u >= 0x80 && c.isLetterOrNumber();
}
} // namespace

// The end is the word boundary right of the position; from there the search goes left boundary by
// boundary, over word starts, dots and slashes, until another character stops it. In "x = ab/cd"
// position 7 gives end 9, then the boundaries 7, 6 and 4 are accepted, the blank at 3 stops, and
// the start is 4: "ab/cd". Position 4 gives only "ab", since the end does not go past the slash.
// False means that no start was found; an empty text ends that way.
bool Fedit::findWortLimits(const QString &text, int position, int *start, int *end)
{
    // 1
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(qBound(0, position, text.size()));
    // 2
    if (position >= 0 && position < text.size() && isWortChar(text.at(position))) {
        const int next = finder.toNextBoundary();
        if (next >= 0)
            position = next;
    } else if (position >= text.size()) {
        position = text.size() - 1;
    }
    // 3
    *end = position;
    // 4
    *start = -1;
    if (position > 0) {
        finder.setPosition(position);
        for (;;) {
            const int b = finder.toPreviousBoundary();
            if (b < 0)
                break;
            if (b == 0) {
                *start = 0;
                break;
            }
            const QChar c = text.at(b);
            if (isWortChar(c)) {
                *start = b;
                continue;
            }
            if (c == QLatin1Char('.') || c == QLatin1Char('/'))
                continue;
            *start = b + 1;
            break;
        }
    }
    // 5
    return *start != -1;
}

bool Fedit::checkMarkVar(QMouseEvent *event)
{
    const double x = std::round(event->localPos().x());
    const double y = std::round(event->localPos().y());
    QTextCursor c = getCursorFromXY(x, y);
    const QString text = c.block().text();
    int start = 0;
    int end = 0;
    if (!findWortLimits(text, c.positionInBlock(), &start, &end))
        return false;
    // The anchor goes to the start and the cursor to the end, so the word is selected. Without a
    // word the editor's cursor stays as it was.
    c.movePosition(QTextCursor::StartOfBlock);
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, start);
    c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, end - start);
    setTextCursor(c);
    return true;
}

// ---- the lookups of hover help and Ctrl+click

namespace {
QString esc(const QString &s) { return s.toHtmlEscaped(); }

// What one lookup found: the category's text number, the window's text (rich text,
// every inserted piece escaped) and the place that a Ctrl+click jumps to.
struct HoverHit {
    int category = 0;
    QString text;
    QString targetFile;
    // Zero-based, while the records count lines from 1, hence the line - 1 in checkHover.
    int targetLine = 0;
};
} // namespace

bool Fedit::checkHover(double x, double y, bool action)
{
    const auto nothing = [this] {
        if (tip)
            tip->hide();
        return false;
    };
    // 1: the line and column at the position; the word under it
    const QTextBlock first = firstVisibleBlock();
    const double top = blockBoundingGeometry(first).translated(contentOffset()).top();
    const int row = lineHeight > 0 ? int(std::floor((y - top) / lineHeight)) : 0;
    const QTextBlock line = document()->findBlockByNumber(first.blockNumber() + row);
    // floor() and not a plain cast: x -3 with a width of 8 must give -1, which ends the lookup,
    // and not column 0.
    const int column = charWidth > 0 ? int(std::floor(x / charWidth)) : 0;
    if (!line.isValid() || column < 0 || line.length() < column)
        return nothing();
    QTextCursor c(line);
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    c.select(QTextCursor::WordUnderCursor);
    const QString word = c.selectedText();
    const QString text = line.text();

    HoverHit hit;
    const auto asVariable = [&](WscVar *v, int category) {
        // The comment of the record's line is fetched on the first lookup and kept in the record,
        // so later lookups find it there.
        if (v->description.isEmpty())
            v->description = getLineKomment(v->file, v->line - 1);
        hit.category = category;
        hit.text = esc(v->name) + QLatin1Char(' ') + esc(v->type) + QStringLiteral("<br>") + esc(v->description);
        hit.targetFile = v->file;
        hit.targetLine = v->line - 1;
    };
    const auto reportSbez = [this](const QString &name) {
        kceeventTyp *r = newEvent(8, 25, 0);
        if (!r)
            return;
        Conv::cpyKKString(name, reinterpret_cast<uchar *>(r->text), sizeof r->text);
        send(r, true);
    };

    // 2: an include line, wherever the pointer is on it
    if (text.startsWith(QLatin1String("include"))) {
        // The 6 is the last letter of the keyword. include "a.wsc" has its quotes at 8 and 14, so
        // the name is 5 characters from 9; a name without characters ends the lookup.
        const int g = text.indexOf(QLatin1Char('"'), 6);
        const int f = g > 0 ? text.indexOf(QLatin1Char('"'), g + 1) : -1;
        if (g <= 0 || f <= g + 1)
            return nothing();
        const QString name = text.mid(g + 1, f - g - 1);
        hit.category = 340;
        hit.text = esc(name);
        hit.targetFile = name;
        hit.targetLine = 0;
    }
    // Without a check result only steps 2 and 10 can find something.
    WscData *d = checkResult();
    // 3 to 9: the check result and the file kind's help data
    if (hit.category == 0 && d) {
        EditTypData *typ = data ? data->getEditTypData(kind()) : nullptr;
        WscRumpf *body = nullptr;
        // Order decides: a constant hides a body of the same name, and a body hides a library
        // function.
        if (WscVar *v = d->consts.value(word)) {
            // 4
            asVariable(v, 341);
        } else if ((body = d->ruempfe.value(word))) {
            // 5: the parameters in the order of their names
            hit.category = 344;
            hit.text = esc(body->name) + QStringLiteral("<br>") + esc(body->comment);
            for (const WscParm *p : qAsConst(body->parms))
                hit.text += QStringLiteral("<br>") + (p->reference ? QStringLiteral("*") : QString()) + esc(p->name)
                            + QLatin1Char(' ') + esc(p->type);
            hit.targetFile = body->file;
            hit.targetLine = body->line - 1;
        } else if (typ && typ->fkts.contains(word)) {
            // 6: a library function or keyword
            const EditFktClass &fn = *typ->fkts.constFind(word);
            // With the result "n: Anzahl", the name f and the parameters "a // x" and "b", the
            // heading becomes n=f(a,b).
            const int colon = fn.erg.indexOf(QLatin1Char(':'));
            const QString head = colon < 0 ? fn.erg : fn.erg.left(colon);
            QStringList names;
            for (const QString &p : fn.parms) {
                const int cut = p.indexOf(QLatin1String("//"));
                names.append((cut < 0 ? p : p.left(cut)).trimmed());
            }
            hit.category = 346;
            hit.text = QStringLiteral("<b>") + esc(head) + QLatin1Char('=') + esc(fn.name) + QLatin1Char('(')
                       + esc(names.join(QLatin1Char(','))) + QStringLiteral(")</b><br>") + esc(fn.kurz);
            if (!fn.help.isEmpty())
                hit.text += QStringLiteral("<br>") + esc(fn.help);
            if (!fn.parms.isEmpty()) {
                hit.text += QStringLiteral("<br><b>Parameter:</b>");
                for (QString p : fn.parms)
                    hit.text += QStringLiteral("<br>") + esc(p.replace(QLatin1String("//"), QLatin1String(":")));
            }
            hit.text += QStringLiteral("<br><b>Returnwert:</b><br>") + esc(fn.erg) + QStringLiteral("<br>");
        }
        if (hit.category == 0 && typ) {
            // 7: a designator of the file kind; read under the store's lock
            QString name;
            QString shortName;
            QString description;
            bool found = false;
            {
                // The strings are copied under the lock, so that building the text and sending the
                // report happen outside it.
                QMutexLocker lock(&editTypMutex());
                if (const EditSbezClass *s = typ->sbez.value(word)) {
                    found = true;
                    name = s->name;
                    shortName = s->kurz;
                    description = s->text;
                }
            }
            if (found) {
                hit.category = 343;
                hit.text = esc(name) + QStringLiteral("<br>") + esc(description);
                // A designator has no target file: with action the report is sent and the window
                // is still shown in step 11. An empty or single-blank name gives way to the short
                // one.
                if (action)
                    reportSbez(name > QStringLiteral(" ") ? name : shortName);
            }
        }
        if (hit.category == 0) {
            // 8: the body around the line
            const int lineNr = line.blockNumber();
            if (WscRumpf *b = Wsc::findRumpf(d, lineNr)) {
                if (lineNr >= b->line - 1) {
                    if (WscVar *v = b->vars.value(word))
                        asVariable(v, 347);
                    else if (WscParm *p = b->parms.value(word))
                        asVariable(p, 351);
                }
            }
        }
        if (hit.category == 0) {
            // 9: definitions, then the variables of the first class
            if (WscVar *v = d->defs.value(word)) {
                asVariable(v, 342);
            } else if (!d->klassen.isEmpty()) {
                if (WscVar *v = d->klassen.first()->vars.value(word))
                    asVariable(v, v->fields.isEmpty() ? 348 : 350);
            }
        }
    }
    if (hit.category == 0) {
        // 10: the record-designator directory
        const std::shared_ptr<EditSbezClass> s = wsHelpStore().sbezEntry(word);
        if (!s || word.isEmpty())
            return nothing();
        QString name;
        QString description;
        {
            QMutexLocker lock(&editTypMutex());
            name = s->name;
            description = s->text;
        }
        hit.category = 343;
        hit.text = esc(name) + QStringLiteral("<br>") + esc(description);
        if (action)
            reportSbez(word);
    }
    // 11
    if (!action || hit.targetFile.isEmpty())
        tooltipShow(hit.category, hit.text, int(x), int(y));
    else
        startEdit(hit.targetFile, hit.targetLine, 0);
    return true;
}

// The first open editor whose path or upPath equals the file gets the cursor, and the position is
// recorded with the program. Line and column serve only this case: of the three arguments, the
// request to the server carries just the file name.
void Fedit::startEdit(const QString &file, int line, int column)
{
    if (prog && !file.isEmpty()) {
        for (Fedit *e : prog->fedits()) {
            const KcfeditClass *r = e->record();
            if (r && (r->path == file || r->upPath == file)) {
                e->setCursor(line, column, true, true);
                prog->addFeditCurpos(line, column, e);
                return;
            }
        }
    }
    // no editor shows it: the server opens it
    kceeventTyp *r = newEvent(8, 24, 0);
    if (!r)
        return;
    Conv::copyKKString(file, reinterpret_cast<uchar *>(r->text), sizeof r->text);
    send(r, true);
}
