// ficoedit_parm.cpp: the icon editor's parameter panel: the table of its pages, the
// widgets bound to the tool settings, and the page that follows the tool.
#include "iconeditor/ficoedit.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "fields/checkbox.h"
#include "fields/colorpicker.h"
#include "fields/combobox.h"
#include "fields/feldeingabe.h"
#include "iconeditor/ficowidget.h"
#include "program/r4prog.h"

#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <iterator>

namespace {
// One row of a parameter page: its page, kind, bound field, limits and label text.
struct ParmRow {
    // Tool number from 3 to 19; setParm turns it into the page index by subtracting 3.
    int page;
    // Selects the widget in setParm: B and w a number input, c a colour picker, f a check box, t a
    // text input, F the font box, s and S a combo box.
    char kind;
    // Its meaning depends on kind: an index for akt.measure() with B and w, for akt.colour() with
    // c, and for akt.sw() with f, s and S. The same number in two rows can therefore be two
    // different settings.
    int field;
    // The limits and the width reach the widget only for kinds B, w and t; the other kinds ignore
    // them.
    int minimum;
    int maximum;
    int width;
    // Text number for label and tooltip. For kinds s and S the numbers right after it hold the
    // choices.
    int text;
};

// The pages in the order they are built; rows count from 0 within each page.
constexpr ParmRow parmRows[] = {
    {6, 'B', 0, 0, 9999, 4, 500}, {6, 'B', 1, 0, 9999, 4, 501}, {6, 'w', 4, 0, 9999, 6, 502},
    {6, 'w', 5, 0, 9999, 6, 503}, {6, 'B', 3, 0, 100, 3, 504}, {6, 'c', 0, 0, 0, 0, 505},
    {6, 'c', 7, 0, 0, 0, 510}, {6, 'f', 0, 0, 0, 0, 506}, {6, 'f', 1, 0, 0, 0, 507},
    {6, 'B', 6, 0, 359, 3, 508}, {6, 'B', 7, 0, 100, 3, 509},

    {3, 'B', 0, 0, 9999, 4, 511}, {3, 'B', 1, 0, 9999, 4, 512}, {3, 'c', 6, 0, 0, 0, 513},
    {3, 'B', 2, 0, 100, 3, 514},

    {4, 'B', 0, 0, 9999, 4, 515}, {4, 'B', 1, 0, 9999, 4, 516}, {4, 'w', 8, 1, 99, 3, 518},
    {4, 'f', 2, 0, 0, 0, 519}, {4, 'f', 3, 0, 0, 0, 520}, {4, 'f', 4, 0, 0, 0, 521},
    {4, 'c', 1, 0, 0, 0, 517}, {4, 'c', 0, 0, 0, 0, 505}, {4, 'c', 7, 0, 0, 0, 510},
    {4, 'f', 0, 0, 0, 0, 506}, {4, 'f', 1, 0, 0, 0, 507}, {4, 'B', 6, 0, 359, 3, 508},
    {4, 'B', 7, 0, 100, 3, 509},

    {5, 'B', 0, 0, 9999, 4, 522}, {5, 'B', 1, 0, 9999, 4, 523}, {5, 'w', 4, 0, 9999, 6, 524},
    {5, 'w', 5, 0, 9999, 6, 525}, {5, 'B', 3, 0, 100, 3, 526}, {5, 'w', 9, 0, 100, 4, 527},
    {5, 'c', 2, 0, 0, 0, 528}, {5, 'c', 3, 0, 0, 0, 529}, {5, 'f', 5, 0, 0, 0, 530},

    {7, 'B', 0, 0, 9999, 4, 531}, {7, 'B', 1, 0, 9999, 4, 532}, {7, 'w', 4, 0, 9999, 6, 533},
    {7, 'w', 5, 0, 9999, 6, 534}, {7, 'w', 10, 0, 360, 6, 630}, {7, 'w', 11, 0, 360, 6, 631},
    {7, 'w', 9, 0, 100, 4, 632}, {7, 'c', 3, 0, 0, 0, 633}, {7, 'c', 0, 0, 0, 0, 505},
    {7, 'c', 7, 0, 0, 0, 510}, {7, 'f', 0, 0, 0, 0, 506}, {7, 'f', 1, 0, 0, 0, 507},
    {7, 'B', 6, 0, 359, 3, 508}, {7, 'B', 7, 0, 100, 3, 509},

    {8, 'B', 0, 0, 9999, 4, 546}, {8, 'B', 1, 0, 9999, 4, 547}, {8, 'c', 1, 0, 0, 0, 548},
    {8, 'w', 8, 1, 99, 4, 549}, {8, 'f', 2, 0, 0, 0, 550}, {8, 'f', 3, 0, 0, 0, 551},
    {8, 'f', 4, 0, 0, 0, 552}, {8, 's', 7, 0, 0, 0, 553}, {8, 'c', 0, 0, 0, 0, 505},
    {8, 'c', 7, 0, 0, 0, 510}, {8, 'f', 0, 0, 0, 0, 506}, {8, 'f', 1, 0, 0, 0, 507},
    {8, 'w', 6, 0, 360, 6, 508}, {8, 'B', 7, 0, 100, 3, 509},

    {9, 'B', 0, 0, 9999, 4, 562}, {9, 'B', 1, 0, 9999, 4, 563}, {9, 'w', 12, 0, 9999, 6, 564},
    {9, 'w', 15, 0, 360, 6, 565}, {9, 'B', 14, 0, 100, 3, 566}, {9, 'B', 16, 0, 100, 3, 582},
    {9, 'w', 17, 0, 4000, 7, 583}, {9, 'F', 0, 0, 0, 0, 569}, {9, 'S', 8, 0, 0, 0, 570},
    {9, 't', 0, 0, 10, 64, 581}, {9, 'c', 5, 0, 0, 0, 568}, {9, 'c', 4, 0, 0, 0, 505},
    {9, 'c', 7, 0, 0, 0, 510}, {9, 'f', 0, 0, 0, 0, 506}, {9, 'f', 1, 0, 0, 0, 507},
    {9, 'B', 6, 0, 359, 3, 508}, {9, 'B', 7, 0, 100, 3, 509},

    {10, 'B', 0, 0, 9999, 4, 536}, {10, 'B', 1, 0, 9999, 4, 537}, {10, 'w', 4, 0, 9999, 6, 502},
    {10, 'w', 5, 0, 9999, 6, 503}, {10, 'w', 20, 0, 360, 6, 538}, {10, 'c', 8, 0, 0, 0, 539},
    {10, 'c', 9, 0, 0, 0, 540}, {10, 'f', 10, 0, 0, 0, 541}, {10, 'f', 11, 0, 0, 0, 542},

    {11, 'B', 0, 0, 9999, 4, 687}, {11, 'B', 1, 0, 9999, 4, 688}, {11, 'c', 0, 0, 0, 0, 689},
    {11, 'B', 18, 0, 255, 4, 690}, {11, 'f', 13, 0, 0, 0, 637},

    {13, 'B', 0, 0, 9999, 4, 622}, {13, 'B', 1, 0, 9999, 4, 623}, {13, 'w', 19, 0, 360, 6, 624},
    {13, 'f', 9, 0, 0, 0, 626}, {13, 'f', 13, 0, 0, 0, 691},

    {12, 'B', 0, 0, 9999, 4, 682}, {12, 'B', 1, 0, 9999, 4, 683}, {12, 'f', 21, 0, 0, 0, 684},
    {12, 'f', 13, 0, 0, 0, 685},

    {14, 'B', 0, 0, 9999, 4, 634}, {14, 'B', 1, 0, 9999, 4, 635}, {14, 'w', 19, 0, 360, 6, 624},
    {14, 'f', 12, 0, 0, 0, 636}, {14, 'f', 13, 0, 0, 0, 637},

    {15, 'B', 0, 0, 9999, 4, 639}, {15, 'B', 1, 0, 9999, 4, 640}, {15, 'f', 14, 0, 0, 0, 641},
    {15, 'f', 15, 0, 0, 0, 642}, {15, 'f', 13, 0, 0, 0, 637},

    {16, 'B', 0, 0, 9999, 4, 627}, {16, 'B', 1, 0, 9999, 4, 628}, {16, 'f', 12, 0, 0, 0, 636},
    {16, 'f', 13, 0, 0, 0, 637},

    {17, 'B', 0, 0, 9999, 4, 675}, {17, 'B', 1, 0, 9999, 4, 676}, {17, 'B', 22, 0, 999, 3, 677},
    {17, 'B', 23, 0, 999, 3, 678}, {17, 'f', 20, 0, 0, 0, 679},

    {18, 'B', 21, 5, 128, 4, 653}, {18, 'f', 16, 0, 0, 0, 661}, {18, 'f', 17, 0, 0, 0, 654},
    {18, 'f', 18, 0, 0, 0, 662}, {18, 'f', 19, 0, 0, 0, 658}, {18, 'c', 12, 0, 0, 0, 657},
    {18, 'c', 13, 0, 0, 0, 659}, {18, 'c', 10, 0, 0, 0, 655}, {18, 'c', 11, 0, 0, 0, 656},
    {18, 'c', 14, 0, 0, 0, 660},

    {19, 'B', 24, 32, 256, 3, 663}, {19, 'B', 25, 32, 256, 3, 664},
};
// Adding or removing a row means changing this number too, or the build stops.
static_assert(std::size(parmRows) == 136, "the parameter panel has 136 rows");
} // namespace

int FicoEdit::parmRowCount()
{
    return int(std::size(parmRows));
}

// Creates all pages first, because setParm writes into the grids, and then fills them from the
// table.
void FicoEdit::buildParms()
{
    const int sp = int(spacing);
    stack = new QStackedWidget(this);
    for (int i = 0; i < pages; ++i) {
        auto *page = new QWidget(stack);
        grids[i] = new QGridLayout(page);
        grids[i]->setSpacing(sp);
        grids[i]->setContentsMargins(0, 0, 0, 0);
        grids[i]->setAlignment(Qt::AlignTop);
        // Cleared here because setParm only ever adds bits.
        pageFlags[i] = 0;
        stack->addWidget(page);
    }
    int lastPage = -1;
    int row = 0;
    for (const ParmRow &r : parmRows) {
        // The row number restarts whenever the page changes, so the rows of a page must stay
        // together in the table. The four rows of page 3 get 0 to 3 and the first of page 4 gets 0
        // again; a page split in two would fill its upper cells twice.
        row = r.page == lastPage ? row + 1 : 0;
        lastPage = r.page;
        setParm(r.page, row, r.kind, r.field, r.minimum, r.maximum, r.width, r.text);
    }
}

// Builds one row and returns its input widget, or null for an unknown kind. The widgets receive
// addresses or references into akt, so akt has to stay in place while the panel lives.
QWidget *FicoEdit::setParm(int page, int row, char kind, int field, int minimum, int maximum, int width, int text)
{
    const QString label = tx(text);
    const QString tip = ltx(text);
    // A page outside 3 to 19 would index past the grids. It is reported, if there is a program to
    // report to, and the row goes to page 3 under its unchanged row number.
    if (page < 3 || page > 19) {
        if (prog)
            prog->showMsg(407, QString::number(page) + QLatin1Char(':') + label + QLatin1Char(' ') + QString::number(text),
                          0, 1, 0, QString());
        page = 3;
    }
    const int k = page - 3;
    QGridLayout *g = grids[k];
    QWidget *parent = g->parentWidget();
    // The first row also fetches the page title, text 410 + page, so 416 for page 6, and keeps
    // just the part before a colon.
    if (row == 0) {
        QString title = ltx(410 + page);
        const int colon = title.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            title = title.left(colon);
        pageTitles[k] = title;
    }
    auto addLabel = [&] {
        auto *l = new QLabel(label, parent);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setToolTip(tip);
        g->addWidget(l, row, 0);
    };
    QWidget *input = nullptr;
    switch (kind) {
    case 'B':
    case 'w': {
        addLabel();
        double &value = akt.measure(field);
        // Kind w is passed on to the input as r; B stays B.
        auto *f = new FeldEingabe(kind == 'B' ? 'B' : 'r', minimum, maximum, width, &value, parent);
        f->showWert(value, 1);
        f->setToolTip(tip);
        // An index outside the measures counts as 0 here, which marks the page as having a
        // position.
        const int fi = field >= 0 && field < FicoSettings::measures ? field : 0;
        // The flags tell setParmWidget which inputs follow the canvas: 4 for a position, 1 for a
        // width (measure 4 or 19), 2 for a height (measure 5 or 12). Page 6 has measures 0, 4 and
        // 5 and gets 7; page 9 has 0 and 12 and gets 6.
        if (fi == 0)
            pageFlags[k] |= 4;
        if (fi == 4 || fi == 19)
            pageFlags[k] |= 1;
        if (fi == 5 || fi == 12)
            pageFlags[k] |= 2;
        g->addWidget(f, row, 1);
        input = f;
        break;
    }
    case 'c': {
        addLabel();
        auto *c = new ColorPicker(&akt.colour(field), pickerIcon, prog, parent);
        c->setToolTip(label);
        g->addWidget(c, row, 1);
        input = c;
        break;
    }
    case 'f': {
        addLabel();
        auto *c = new CheckBox(&akt.sw(field), conv, parent);
        c->setToolTip(tip);
        g->addWidget(c, row, 1);
        input = c;
        break;
    }
    case 't': {
        addLabel();
        auto *f = new FeldEingabe(minimum, maximum, width, akt.text, parent);
        f->showText(akt.text);
        f->setToolTip(tip);
        g->addWidget(f, row, 1);
        input = f;
        break;
    }
    case 'F': {
        auto *box = new QFontComboBox(parent);
        box->setToolTip(tip);
        const QString family = akt.fontString();
        const int at = box->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at > 0)
            box->setCurrentIndex(at);
        // Connected after the initial choice, so that showing the stored font does not write it
        // back through setFont.
        connect(box, &QFontComboBox::currentTextChanged, this, [this](const QString &t) { akt.setFont(t); });
        g->addWidget(box, row, 0, 1, 2);
        input = box;
        break;
    }
    case 's':
    case 'S': {
        char &value = akt.sw(field);
        auto *box = new ComboBox(&value, kind == 's' ? 1 : 3, parent);
        box->setToolTip(tip);
        // Choices are read from the following text numbers, at most 39, up to the first empty or
        // blank one. That blank is needed: the list of row 553 would otherwise run on to 562, the
        // label of a page 9 row.
        for (int t = text + 1; t < text + 40; ++t) {
            const QString s = tx(t);
            if (!(s > QStringLiteral(" ")))
                break;
            const int colon = s.indexOf(QLatin1Char(':'));
            const QString before = colon >= 0 ? s.left(colon) : s;
            // Kind s stores the first character of the text as the code. Kind S stores the number
            // before the colon, so "3:abc" gives 3, and a text without a number there gives 0.
            const char code = kind == 's' ? (s.isEmpty() ? 0 : char(s.at(0).toLatin1())) : char(before.toInt());
            box->addItem(label + QLatin1Char(' ') + ltx(t), QVariant(int(code)));
        }
        box->showInhalt(&value);
        g->addWidget(box, row, 0, 1, 2);
        input = box;
        break;
    }
    default:
        break;
    }
    if (input) {
        // showFeld reads this property to find the value again. Widgets are appended in row order,
        // and pageWidget relies on that to use the row as list index.
        input->setProperty("parmField", field);
        pageWidgets[k].append(input);
    }
    return input;
}

QWidget *FicoEdit::pageWidget(int page, int row) const
{
    // Null for a page outside the panel; value() likewise gives null for a row the page does not
    // have.
    if (page < 3 || page > 19)
        return nullptr;
    return pageWidgets[page - 3].value(row);
}

// Brings one widget up to date from akt, choosing the accessor by widget type. A widget that
// matches none of the casts, such as the font box, is left as it is.
void FicoEdit::showFeld(QWidget *w)
{
    if (!w)
        return;
    const int field = w->property("parmField").toInt();
    if (auto *c = qobject_cast<CheckBox *>(w)) {
        const QSignalBlocker quiet(c);   // showing writes nothing back
        c->setChecked(akt.sw(field) != 0);
        return;
    }
    if (auto *box = qobject_cast<ComboBox *>(w)) {
        box->showInhalt(&akt.sw(field));
        return;
    }
    if (auto *f = qobject_cast<FeldEingabe *>(w)) {
        // Kind X is the text input, which shows akt.text; any other input shows its measure.
        if (f->getKind() == 'X')
            f->showText(akt.text);
        else
            f->showWert(akt.measure(field), 1);
    }
}

// Switches to the page of the tool and refreshes its widgets. A tool outside 3 to 19 has no page
// and leaves the current one standing.
void FicoEdit::setParmWidget(int tool, bool change)
{
    if (tool >= 3 && tool <= 19) {
        currentPage = tool;
        const int k = tool - 3;
        if (stack->currentIndex() != k) {
            stack->setCurrentIndex(k);
            parmTitel->setText(pageTitles[k]);
            QGridLayout *g = grids[k];
            int row = 0;
            // Reset first, since the new page may lack some of these inputs; page 18 has no flags
            // and leaves all four null.
            posX = posY = fieldW = fieldH = nullptr;
            auto at = [g](int r) -> QWidget * {
                QLayoutItem *item = g->itemAtPosition(r, 1);
                return item ? item->widget() : nullptr;
            };
            // Depends on the table order: x and y in rows 0 and 1, then width, then height. On
            // page 9, with flags 6, row 2 therefore becomes fieldH and fieldW stays null.
            if (at(0) && (pageFlags[k] & 4)) {
                posX = qobject_cast<FeldEingabe *>(at(0));
                posY = qobject_cast<FeldEingabe *>(at(1));
                row = 2;
            }
            if (pageFlags[k] & 1)
                fieldW = at(row++);
            if (pageFlags[k] & 2)
                fieldH = at(row++);
        }
        // Runs even when the page stays the same, so that values changed in akt show up.
        for (QWidget *w : qAsConst(pageWidgets[k]))
            showFeld(w);
    }
    // A real change of tool also clears the canvas marks for tools up to 11 and shows the tool's
    // text, here with anything after a colon.
    if (change) {
        if (tool <= 11 && canvasWidget)
            canvasWidget->markedClear();
        if (fktLabel)
            fktLabel->setText(ltx(410 + tool));
    }
}

// Writes plain text with six significant digits, so 12.3456789 appears as 12.3457. On pages
// without a position the pointers are null and nothing happens.
void FicoEdit::showParmPos(double x, double y)
{
    if (auto *f = qobject_cast<FeldEingabe *>(posX))
        f->setText(QString::number(x, 'g', 6));
    if (auto *f = qobject_cast<FeldEingabe *>(posY))
        f->setText(QString::number(y, 'g', 6));
}

// Counterpart of showParmPos: has the two inputs take over what they show.
void FicoEdit::takeParmPos()
{
    if (auto *f = qobject_cast<FeldEingabe *>(posX))
        f->takeShown();
    if (auto *f = qobject_cast<FeldEingabe *>(posY))
        f->takeShown();
}

// Width and height are independent: a page with just one of them updates that one and skips the
// other.
void FicoEdit::showParmWH(double w, double h)
{
    if (auto *f = qobject_cast<FeldEingabe *>(fieldW))
        f->showWert(w, 1);
    if (auto *f = qobject_cast<FeldEingabe *>(fieldH))
        f->showWert(h, 1);
}
