// ficoedit.cpp: the icon editor window: construction, the buttons and their presses,
// activation, the title-bar buttons, the element list and the button icons.
#include "iconeditor/ficoedit.h"

#include "core/basedata.h"
#include "core/contrast.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "functions/flist.h"
#include "graphics/gknopf.h"
#include "graphics/titelwidget.h"
#include "iconeditor/ficowidget.h"
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/kcflist.h"
#include "net/records/kcfwin.h"
#include "net/wire/kce.h"
#include "net/wire/kcgknopf.h"
#include "program/gdraw.h"
#include "program/r4icon.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPaintEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Builds the icon editor's window in code and turns button presses into the drawing state akt that
// the canvas works with. Construction fills the shared data record, sets the colours, then creates
// the widgets and puts the state from akt on the buttons. A press comes back to event() as
// knopfEvent; eventKnopf splits the button number into a group of a hundred and a position, and
// either changes akt or calls the canvas. knopfMap finds a button by number, and selMap remembers
// the chosen button of a group so that markSelection can release it.
constexpr int designIconSize = 23;    // design model measure: the icon size, mm
constexpr double builtInIconMm = 5.0;

// A missing model or a measure that is not positive falls back to 5 mm, and a scale that is not
// positive counts as 1. Without a model and with a scale of 1.5 the result is 7.5 mm.
double iconMm()
{
    const double mm = baseData.moddes && baseData.moddes->mass[designIconSize] > 0
                          ? baseData.moddes->mass[designIconSize]
                          : builtInIconMm;
    return mm * (baseData.skali > 0 ? baseData.skali : 1.0);
}
} // namespace

FicoEdit::FicoEdit(KcficoeditClass *record, R4winClass *win, R4prog *program, QWidget *parent)
    : QWidget(parent), prog(program), window(win)
{
    conv = prog ? prog->getConv() : nullptr;
    gdraw = prog ? prog->getGdraw() : nullptr;
    // The window's number goes before the record's; with neither of them it is 0.
    winEvnr = win ? win->evnr : (record ? record->winEvnr() : 0);
    dataSide = std::make_shared<FicoEditData>(winEvnr);
    {
        QMutexLocker lock(&dataSide->mutex);
        // The data side takes ownership of the record passed in. A null one is replaced by a fresh
        // record, so later code can use dataSide->record without a check.
        dataSide->record.reset(record ? record : new KcficoeditClass);
        dataSide->receiver = this;
    }
    font = prog ? prog->getFont(-1) : nullptr;
    spacing = conv ? conv->mm2pixH(1) : 4;
    const double s = iconMm();
    // Rounded up to whole pixels because blank() cuts the size to an integer: 18.9 becomes 19 here
    // instead of 18 there.
    const double pw = conv ? std::ceil(conv->mm2pixH(s)) : 20;
    const double ph = conv ? std::ceil(conv->mm2pixV(s)) : 20;
    iconRect = QRectF(0, 0, pw, ph);
    setObjectName(QStringLiteral("FicoEdit_") + QString::number(winEvnr));
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_Hover);
    if (prog) {
        R4IconParms parms;
        parms.name = QStringLiteral("icpicker");
        parms.winEvnr = winEvnr;
        pickerIcon = prog->getIcon(&parms);
    }
    // The colours must be set before the widgets are built: initAll paints the button icons with
    // mod67 to mod70, mod76 and musColour.
    init();
    initAll();
    // The filter on the parent lets later size changes reach place(); the direct call gives the
    // first geometry without waiting for such an event.
    if (parent) {
        parent->installEventFilter(this);
        place();
    }
}

void FicoEdit::place()
{
    QWidget *p = parentWidget();
    if (!p)
        return;
    QWidget *bar = window ? window->titelWidget.data() : nullptr;
    // The title bar takes room only if it sits in the same parent and is not hidden there;
    // isVisibleTo also works before the parent itself is on screen. QRect::bottom() is inclusive,
    // hence the + 1: a bar 24 high at the top ends at row 23 and the editor starts at 24.
    const int top = bar && bar->parentWidget() == p && bar->isVisibleTo(p) ? bar->geometry().bottom() + 1 : 0;
    // A parent lower than the title bar would give a negative height, which is held at 0.
    setGeometry(0, top, p->width(), std::max(0, p->height() - top));
}

bool FicoEdit::eventFilter(QObject *watched, QEvent *e)
{
    // the window's widget or its title bar changed: the editor fills what is left. The
    // bar's events go on while it is destroyed, when it is no TitelWidget any more: it is
    // compared as an object, never cast.
    const bool mine = watched == parent() || (titelBar && watched == titelBar);
    if (mine && (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::LayoutRequest))
        place();
    // The event is merely observed: the base filter returns false, so the watched widget still
    // receives it.
    return QWidget::eventFilter(watched, e);
}

FicoEdit::~FicoEdit()
{
    // Saving comes first, while the child widgets and the data side still exist.
    aktSave();
    {
        QMutexLocker lock(&dataSide->mutex);
        // dataSide is shared and can outlive the editor. Clearing the receiver under its mutex
        // keeps another holder that takes the same lock from finding a pointer to a deleted
        // widget.
        dataSide->receiver = nullptr;
    }
    // Deleted here rather than by QWidget's destructor, which runs after this class's members are
    // gone. The canvas goes before the list because it was given the list's pointer in initAll.
    delete canvasWidget;
    canvasWidget = nullptr;
    delete list;
    list = nullptr;
}

QString FicoEdit::tx(int n) const
{
    return baseData.ptxDwo ? baseData.ptxDwo->getTx(n) : QString();
}

QString FicoEdit::ltx(int n) const
{
    return baseData.ptxDwo ? baseData.ptxDwo->getLtx(n, 1) : QString();
}

void FicoEdit::init()
{
    // Without a program each model colour becomes the same purple, so the editor can still be
    // built.
    auto mod = [this](int code) { return prog ? prog->getModCol(char(code)) : QColor(200, 0, 200); };
    mod76 = mod(-76);
    bgColour = mod76.darker(104);
    white = QColor(255, 255, 255);
    black = QColor(0, 0, 0);
    musColour = QColor(160, 190, 230);
    mod67 = mod(-67);
    mod68 = mod(-68);
    mod69 = mod(-69);
    mod70 = mod(-70);
    if (font)
        setFont(*font);
}

// The short text is cut at its last colon, so "Size:10" shows as "Size" and "a:b:c" as "a:b"; a
// colon in first place is left alone. The tool tip keeps the whole long text. With a null layout
// the label is a child of the editor without a place in any layout.
QLabel *FicoEdit::newLabel(int text, QLayout *layout, Qt::Alignment alignment)
{
    QString s = tx(text);
    const int colon = s.lastIndexOf(QLatin1Char(':'));
    if (colon > 0)
        s = s.left(colon);
    auto *label = new QLabel(s, this);
    label->setToolTip(ltx(text));
    label->setAlignment(alignment);
    if (layout)
        layout->addWidget(label);
    return label;
}

namespace {
// The style writes the tab titles in the palette's window text colour on tabs filled
// from the button or the window colour, which the colour model may make as dark as the
// text (dark titles on near-black tabs). The titles take the first colour that stands out
// from both fills: the button text, the window text, black or white; else the one of
// black and white that stands out more.
void readableTabTitles(QTabWidget *tabs)
{
    // Read from the tab widget, not from the tab bar whose palette is overwritten below, so a
    // repeated call starts from the current model colours and not from its own last choice.
    const QPalette from = tabs->palette();
    QPalette pal = tabs->tabBar()->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor button = from.color(g, QPalette::Button);
        const QColor window = from.color(g, QPalette::Window);
        // A colour is judged by its weaker contrast: 7 against the button fill and 2 against the
        // window fill counts as 2.
        const auto worst = [&](const QColor &c) {
            return std::min(Contrast::ratio(c, button), Contrast::ratio(c, window));
        };
        QColor chosen;
        for (const QColor &c : {from.color(g, QPalette::ButtonText), from.color(g, QPalette::WindowText)})
            if (!chosen.isValid() && worst(c) >= Contrast::readable)
                chosen = c;
        if (!chosen.isValid())
            chosen = worst(Qt::black) >= worst(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
        pal.setColor(g, QPalette::WindowText, chosen);
    }
    tabs->tabBar()->setPalette(pal);
}
} // namespace

void FicoEdit::newTab(QTabWidget *tabs, int text, QLayout *layout)
{
    auto *page = new QWidget(tabs);
    layout->setSpacing(int(spacing));
    layout->setAlignment(Qt::AlignTop);
    layout->setContentsMargins(int(spacing), int(spacing), int(spacing), int(spacing));
    // The buttons were created as children of the editor; setLayout makes them children of the
    // page, so they show and hide with their tab.
    page->setLayout(layout);
    const int at = tabs->addTab(page, tx(text));
    tabs->setTabToolTip(at, ltx(text));
}

namespace {
QPixmap blank(const QRectF &r)
{
    // At least one pixel each way, because a painter cannot work on a null pixmap. The transparent
    // fill is needed since a new pixmap's content is undefined.
    QPixmap pm(std::max(1, int(r.width())), std::max(1, int(r.height())));
    pm.fill(Qt::transparent);
    return pm;
}
} // namespace

QIcon *FicoEdit::newIconMus(char pattern)
{
    QPixmap pm = blank(iconRect);
    {
        // The inner block ends the painter before the icon is made from the pixmap; the other icon
        // builders do the same.
        QPainter p(&pm);
        if (gdraw)
            gdraw->drawRectInt(iconRect, pattern, musColour, 0, p);
        else
            p.fillRect(iconRect, musColour);
    }
    // ownIcons owns the icon and the caller gets a plain pointer. Growing the container moves the
    // smart pointers, not the icons, so pointers handed out earlier stay valid while the entry
    // exists.
    ownIcons.push_back(std::make_unique<QIcon>(pm));
    return ownIcons.back().get();
}

QIcon *FicoEdit::newIconRah(char style)
{
    QPixmap pm = blank(iconRect);
    {
        QPainter p(&pm);
        // The ground is filled first, so without gdraw the icon is a plain tile in the model
        // colour.
        p.fillRect(iconRect, mod76);
        if (gdraw)
            gdraw->drawRahm(iconRect, 3.0, style, mod67, mod68, 0, p);
    }
    ownIcons.push_back(std::make_unique<QIcon>(pm));
    return ownIcons.back().get();
}

QIcon *FicoEdit::newIconLin(char style)
{
    QPixmap pm = blank(iconRect);
    {
        QPainter p(&pm);
        p.fillRect(iconRect, mod76);
        // The style is used directly as a Qt pen style: 1 is a solid line and 5 dash-dot-dot.
        p.setPen(QPen(mod67, 2.0, Qt::PenStyle(style)));
        p.drawLine(QPointF(1, 1), QPointF(iconRect.width() - 1, iconRect.height() - 1));
    }
    ownIcons.push_back(std::make_unique<QIcon>(pm));
    return ownIcons.back().get();
}

QIcon *FicoEdit::newIconSym(char symbol)
{
    QPixmap pm = blank(iconRect);
    {
        QPainter p(&pm);
        p.fillRect(iconRect, mod76);
        if (gdraw)
            gdraw->drawSymInt(0, 0, iconRect.width(), iconRect.height(), 0, mod69, mod70, 3, symbol, p);
    }
    ownIcons.push_back(std::make_unique<QIcon>(pm));
    return ownIcons.back().get();
}

QIcon *FicoEdit::newIconCol(const QColor &colour)
{
    QPixmap pm = blank(iconRect);
    pm.fill(colour);
    ownIcons.push_back(std::make_unique<QIcon>(pm));
    return ownIcons.back().get();
}

namespace {
// The window's button record: a local button of event kind 14 at the model's icon size.
kcgknopfTyp knopfRecord(double sizeMm, qint32 number, quint8 flags)
{
    kcgknopfTyp rec = Gknopf::localRecord(number, flags, 14);
    rec.iconSizeMm = sizeMm;
    return rec;
}
} // namespace

// The button gets this widget and knopfEvent as the destination of its presses, and its number
// becomes the key in knopfMap. Numbers must be unique across the groups, since a second insert
// with the same number would replace the first button there.
Gknopf *FicoEdit::addKnopf(int number, int text, bool stateIcons, QWidget *parent)
{
    const kcgknopfTyp rec = knopfRecord(iconMm(), number, 1);
    auto *k = new Gknopf(&rec, text, stateIcons, this, knopfEvent, prog, parent);
    knopfMap.insert(number, k);
    return k;
}

Gknopf *FicoEdit::addIconKnopf(int number, QIcon *icon, const QString &caption, const QString &tip, QWidget *parent)
{
    // The flag follows the content: 1 for a button with an icon, 2 for one that shows just a
    // caption, as the emoji buttons do.
    const kcgknopfTyp rec = knopfRecord(iconMm(), number, icon ? 1 : 2);
    auto *k = new Gknopf(&rec, icon, caption, tip, this, knopfEvent, prog, parent);
    knopfMap.insert(number, k);
    return k;
}

void FicoEdit::initAll()
{
    // Comes before everything else because the steps below read the tool, layer, zoom and styles
    // from akt.
    aktRead();
    const int sp = int(spacing);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(sp);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(sp, sp, sp, sp);
    grid->setSpacing(sp);
    grid->setColumnStretch(0, 1);
    // Against stretch factors of 1 on both sides, the canvas column takes nearly all the spare
    // width.
    grid->setColumnStretch(1, 11111);
    grid->setColumnStretch(2, 1);
    top->addLayout(grid, 1);

    // left column: tools, tabs, the parameter row and pages
    auto *left = new QVBoxLayout;
    left->setSpacing(sp);
    grid->addLayout(left, 0, 0);
    newLabel(449, left, Qt::Alignment(0xA4));
    auto *tools = new QGridLayout;
    tools->setSpacing(sp);
    tools->setAlignment(Qt::AlignTop);
    int count = 0;
    // The texts decide how many tools there are: the first one that is empty or a single blank
    // ends the row. The tool number is the text number less 410, six to a line, so text 417 is
    // tool 7 in row 1, column 1.
    for (int t = 410; t <= 429; ++t) {
        if (!(tx(t) > QStringLiteral(" ")))
            break;
        tools->addWidget(addKnopf(t - 410, t, false, this), count / 6, count % 6);
        ++count;
    }
    left->addLayout(tools);
    auto *tabs = new QTabWidget(this);
    tabs->setUsesScrollButtons(false);
    tabs->setMovable(false);
    tabs->setContentsMargins(0, 0, 0, 0);
    if (font)
        tabs->setFont(*font);
    auto fillTab = [&](int text, int columns, const std::function<void(QGridLayout *)> &fill) {
        auto *g = new QGridLayout;
        fill(g);
        (void)columns;
        newTab(tabs, text, g);
    };
    fillTab(450, 6, [&](QGridLayout *g) {
        for (int k = 0; k <= 16; ++k) {
            // Button 100 stands for pattern 1 and buttons 101 to 116 for the pattern of the same
            // number. eventKnopf and the restoring of the state further down use the same mapping,
            // so the three must agree.
            const int p = k == 0 ? 1 : 100 + k;
            g->addWidget(addIconKnopf(100 + k, newIconMus(char(p)), QString(),
                                      ltx(454) + QStringLiteral("(%1)").arg(p), this),
                         k / 6, k % 6);
        }
    });
    fillTab(451, 6, [&](QGridLayout *g) {
        // Styles count from 1 but positions in a group from 0: style 1 is button 200, style 10 is
        // button 209. eventKnopf adds the 1 back; the line and symbol tabs follow the same scheme.
        for (int s = 1; s <= 10; ++s)
            g->addWidget(addIconKnopf(199 + s, newIconRah(char(s)), QString(), ltx(455) + QStringLiteral("(%1)").arg(s),
                                      this),
                         (s - 1) / 6, (s - 1) % 6);
    });
    fillTab(452, 6, [&](QGridLayout *g) {
        for (int s = 1; s <= 5; ++s)
            g->addWidget(addIconKnopf(299 + s, newIconLin(char(s)), QString(), ltx(456) + QStringLiteral("(%1)").arg(s),
                                      this),
                         0, s - 1);
    });
    fillTab(457, 6, [&](QGridLayout *g) {
        for (int s = 1; s <= 34; ++s)
            g->addWidget(addIconKnopf(499 + s, newIconSym(char(s)), QString(), ltx(457) + QStringLiteral("(%1)").arg(s),
                                      this),
                         (s - 1) / 6, (s - 1) % 6);
    });
    fillTab(459, 7, [&](QGridLayout *g) {
        for (int k = 0; k <= 65; ++k) {
            // Button 600 + k stands for code point U+1F600 + k, up to U+1F641 on button 665.
            // eventKnopf computes the character again from the position, so the base must be the
            // same in both places.
            const QString emoji = Conv::utfCodePointToString(0x1F600 + k);
            g->addWidget(addIconKnopf(600 + k, nullptr, emoji, ltx(459) + QStringLiteral("(") + emoji + QLatin1Char(')'),
                                      this),
                         k / 7, k % 7);
        }
    });
    readableTabTitles(tabs);
    left->addWidget(tabs);
    auto *parmRow = new QHBoxLayout;
    parmRow->setSpacing(sp);
    parmRow->addWidget(addKnopf(701, 544, false, this));
    parmTitel = newLabel(453, parmRow, Qt::AlignLeft | Qt::AlignVCenter);
    parmTitel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    parmRow->addWidget(addKnopf(702, 545, false, this));
    left->addLayout(parmRow);
    buildParms();
    left->addWidget(stack);
    left->addStretch(1);

    // middle column: layer and zoom buttons, the canvas
    auto *middle = new QVBoxLayout;
    middle->setSpacing(sp);
    grid->addLayout(middle, 0, 1);
    auto *layerRow = new QHBoxLayout;
    layerRow->setSpacing(sp);
    // The texts run in step with the numbers, 431 for button 400 up to 441 for button 410. The
    // eight layer buttons 401 to 408 are the ones created with state icons.
    for (int n = 400; n <= 410; ++n)
        layerRow->addWidget(addKnopf(n, n + 31, n >= 401 && n <= 408, this));
    layerRow->addStretch(1);
    middle->addLayout(layerRow);
    // Created before the previews and the list, which are both connected to it further down.
    canvasWidget = new FicoWidget(this, QSize(256, 256), this);
    middle->addWidget(canvasWidget, 1);

    // right column: previews and the element list
    auto *right = new QVBoxLayout;
    right->setSpacing(sp);
    grid->addLayout(right, 0, 2);
    newLabel(448, right, Qt::Alignment(0xA4));
    auto *prevRow = new QHBoxLayout;
    prevRow->addStretch(1);
    for (FicoWidget *&pv : previews) {
        pv = new FicoWidget(this, iconRect.size().toSize(), this);
        pv->setFixedSize(iconRect.size().toSize());
        prevRow->addWidget(pv);
    }
    prevRow->addStretch(1);
    right->addLayout(prevRow);
    newLabel(458, right, Qt::Alignment(0xA4));

    // The list definition is assembled as a raw record, as KcflistClass takes it. The buffer
    // starts zeroed, so a field not set below is 0.
    QByteArray raw(int(sizeof(kcflistTyp)), '\0');
    auto *lt = reinterpret_cast<kcflistTyp *>(raw.data());
    lt->hdr.len = sizeof(kcflistTyp);
    lt->hdr.grp = 'f';
    lt->hdr.cmd = 8;
    lt->bytes8[3] = 0x23;
    lt->bytes8[5] = 7;   // the seven columns that setFeld describes
    lt->int28 = -1;
    lt->wwin.evnr = -1;
    const quint8 kinds[12] = {7, 1, 4, 7, 6, 0, 0, 0, 3, 0, 0, 0};
    // Fills the twelve bytes that begin at titelKind in one copy, so it depends on the byte layout
    // of the record.
    std::memcpy(&lt->wwin.titelKind, kinds, 12);
    Conv::cpyKKString(tx(484), reinterpret_cast<uchar *>(lt->wwin.title), sizeof lt->wwin.title);
    Conv::cpyKKString(ltx(484), reinterpret_cast<uchar *>(lt->wwin.tip), sizeof lt->wwin.tip);
    auto *def = new KcflistClass(reinterpret_cast<const uchar *>(raw.constData()), quint32(raw.size()));
    // The columns are described before the list is built from the definition, and their number
    // must match the 7 entered in bytes8[5].
    for (int c = 0; c < 7; ++c)
        setFeld(def, c);
    list = new Flist(def, prog, nullptr);   // the list owns its definition
    list->setParent(this);
    list->checkKcflist();
    list->initShow(true);
    right->addWidget(list, 1);
    // The two are linked both ways: the canvas gets the list here, and the next call gives the
    // list the canvas.
    canvasWidget->setList(list);
    list->setEditor(canvasWidget, 1);   // row clicks mark elements on the canvas
    right->addStretch(1);

    // status row
    auto *status = new QHBoxLayout;
    status->setSpacing(sp);
    status->setContentsMargins(sp, 0, sp, 0);
    // 33 is Qt's left and top alignment combined.
    newLabel(495, status, Qt::Alignment(33));
    cursorLabel = newLabel(496, status, Qt::AlignCenter);
    cursorLabel->setBackgroundRole(QPalette::Base);
    cursorLabel->setAutoFillBackground(true);
    // A fixed width, measured for two four-digit numbers, keeps the labels after it from shifting
    // as the coordinates change length.
    cursorLabel->setFixedWidth(cursorLabel->fontMetrics().horizontalAdvance(QStringLiteral("1234,1234")));
    fktLabel = newLabel(498, status, Qt::Alignment(33));
    fktLabel->setText(ltx(410 + akt.tool));
    status->addStretch(1);
    stLabel = newLabel(499, status, Qt::Alignment(33));
    top->addLayout(status);
    canvasWidget->setLabels(stLabel, cursorLabel, fktLabel);

    // the saved state on the buttons
    if (Gknopf *k = knopfMap.value(akt.tool)) {
        k->setStatus(2);
        selMap.insert(0, k);
    }
    if (Gknopf *k = knopfMap.value(400))
        k->setStatus(akt.grid == 1 ? 2 : 0);
    // A layer button has status 2 for the active layer, 1 for a shown one and 0 for a hidden one.
    // The active layer is forced to be shown, whatever akt held.
    for (int l = 0; l < 8; ++l) {
        Gknopf *k = knopfMap.value(401 + l);
        if (l == akt.layer)
            akt.shown[l] = 1;
        if (k)
            k->setStatus(l == akt.layer ? 2 : (akt.shown[l] ? 1 : 0));
    }
    // A saved value that no button stores (a fresh record holds 0) shows the group's first
    // button as chosen; the tool then starts with that button's value, so that what is
    // drawn is what the tab shows.
    if (!selectSaved(100, akt.pattern == 1 ? 100 : (akt.pattern > 100 ? akt.pattern : 0)))
        akt.pattern = 1;
    if (!selectSaved(200, 199 + akt.frameStyle))
        akt.frameStyle = 1;
    if (!selectSaved(300, 299 + akt.lineStyle))
        akt.lineStyle = 1;
    if (!selectSaved(500, 499 + akt.symbol))
        akt.symbol = 1;
    // until a file arrives the canvas shows an empty icon of its own size
    iconW = iconH = 256;
    imageRect = QRectF(0, 0, iconW, iconH);
    // Has to come before the previews, which take the canvas's image; they show it on black and on
    // white.
    canvasWidget->setImage(nullptr, imageRect, imageRect, bgColour);
    previews[0]->setImage(canvasWidget->image(), imageRect, iconRect, black);
    previews[1]->setImage(canvasWidget->image(), imageRect, iconRect, white);
    canvasWidget->setEbene(akt.layer);
    applyZoom();

    // The page index is the tool number less 3, so tool 5 is page 2. If the stack already stands
    // there it is turned to the next page, or to 0 after the last, before setParmWidget is called
    // for the tool.
    const int page = akt.tool - 3;
    if (stack->currentIndex() == page)
        stack->setCurrentIndex(page + 1 < pages ? page + 1 : 0);
    setParmWidget(akt.tool, true);
    show();
}

// Marks the button for a stored value and returns whether that button exists. A number outside the
// group's hundred or without a button marks the group's first one and returns false, upon which
// the caller sets the value to 1. A frame style of 0, for example, arrives as 199, so button 200
// is marked. The entry in selMap lets the next press release the mark.
bool FicoEdit::selectSaved(int group, int number)
{
    Gknopf *k = number >= group && number < group + 100 ? knopfMap.value(number) : nullptr;
    const bool own = k != nullptr;
    if (!k)
        k = knopfMap.value(group);
    if (k) {
        k->setStatus(2);
        selMap.insert(group, k);
    }
    return own;
}

// Splits two texts at their first colon. A short text "20:s" gives length 20 and the code of 's'
// as type; a long text "Name:Shown name" gives the title and the text after it. Without a colon
// the length and type are 0 and the whole long text is the title.
void FicoEdit::setFeld(KcflistClass *def, int column)
{
    const int t = 485 + column;
    const QString s = tx(t);
    const QString l = ltx(t);
    const int colon = s.indexOf(QLatin1Char(':'));
    def->colLen[column] = quint16(colon > 0 ? s.left(colon).toInt() : 0);
    const QChar type = colon >= 0 && colon + 1 < s.size() ? s.at(colon + 1) : QChar();
    // The type is kept in one byte, so a character above 255 is stored as 0 rather than cut to a
    // wrong code.
    def->colType[column] = type.unicode() > 255 ? 0 : quint8(type.unicode());
    const int lc = l.indexOf(QLatin1Char(':'));
    def->colTitle[column] = lc >= 0 ? l.left(lc) : l;
    def->colText[column] = lc >= 0 ? l.mid(lc + 1) : QString();
    def->colWidth[column] = 0;
    def->colByte2336[column] = 0;
    def->colByte2384[column] = 0;
}

void FicoEdit::markSelection(int number)
{
    Gknopf *k = knopfMap.value(number);
    if (!k)
        return;
    const int g = (number / 100) * 100;
    // The old button is released before the new one is set. If both are the same, the reverse
    // order would leave it unmarked.
    if (Gknopf *old = selMap.value(g))
        old->setStatus(0);
    selMap.insert(g, k);
    k->setStatus(2);
}

// The zoomed size is derived from akt.zoom and the icon size, so this must run after a change to
// either: a 256 pixel icon at zoom 3 gives 768.
void FicoEdit::applyZoom()
{
    zoomW = akt.zoom * iconW;
    zoomH = akt.zoom * iconH;
    zoomRectF = QRectF(0, 0, zoomW, zoomH);
    if (canvasWidget)
        canvasWidget->setZoom(zoomRectF);
}

void FicoEdit::setZoom()
{
    applyZoom();
}

void FicoEdit::eventKnopf(const kceeventTyp *rec)
{
    if (!rec)
        return;
    // Button 803 splits into group 800 and position 3. Groups where one value is chosen leave the
    // switch by break and reach markSelection at the end; 400, 700 and 800 hold toggles and
    // actions and return, so no button there stays marked as a choice.
    const unsigned n = unsigned(rec->evsub);
    const unsigned g = (n / 100) * 100;
    const unsigned p = n % 100;
    switch (g) {
    case 0:
        akt.tool = qint32(p);
        setParmWidget(int(p), true);
        break;
    case 100:
        // The reverse of the numbering in the pattern tab: position 0 is pattern 1, position 5 is
        // pattern 105.
        akt.pattern = quint8(p == 0 ? 1 : 100 + p);
        break;
    case 200:
        akt.frameStyle = quint8(p + 1);
        break;
    case 300:
        akt.lineStyle = quint8(p + 1);
        break;
    case 500:
        akt.symbol = quint8(p + 1);
        break;
    case 600:
        akt.setText(Conv::utfCodePointToString(int(0x1F600 + p)));
        break;
    case 400:
        if (p == 0) {
            akt.grid = akt.grid ? 0 : 1;
            if (Gknopf *k = knopfMap.value(400))
                k->setStatus(akt.grid ? 2 : 0);
            update();
            if (canvasWidget)
                canvasWidget->update();
        } else if (p >= 1 && p <= 8) {
            const int layer = int(p) - 1;
            // A press with button value 2 makes the layer the active one; any other press toggles
            // whether it is shown.
            if (rec->button == 2) {
                setEbeneAktiv(layer);
            } else {
                akt.shown[layer] = akt.shown[layer] ? 0 : 1;
                if (Gknopf *k = knopfMap.value(int(n)))
                    k->setStatus(akt.shown[layer] ? 1 : 0);
                if (canvasWidget)
                    canvasWidget->drawAllElements();
            }
        } else if (p == 9 || p == 10) {
            // Position 9 zooms in and 10 zooms out, and zooming out stops at 1. applyZoom then
            // brings the derived sizes into line.
            if (p == 9)
                akt.zoom += 1;
            else
                akt.zoom = akt.zoom > 1 ? akt.zoom - 1 : 1;
            applyZoom();
            update();
        }
        return;
    case 700:
        if (p == 1) {
            // Tools 0 to 2 do not create an element from the panel. For them the page on display
            // decides what is made, and if that is below 3 too nothing happens.
            const int tool = akt.tool > 2 ? akt.tool : currentPage;
            if (tool < 3 || !canvasWidget)
                return;
            // The panel holds the position in icon pixels while elemNew gets it at canvas scale:
            // 10 at zoom 4 becomes 40. A null result inserts nothing.
            const double z = akt.zoom;
            if (elemTyp *e = canvasWidget->elemNew(tool, int(akt.d[0] * z), int(akt.d[1] * z), nullptr))
                canvasWidget->elemInsert(e, true);
        } else if (p == 2) {
            // Page 19 is the size panel opened by button 804, so here the apply button resizes the
            // icon instead of changing an element.
            if (currentPage == 19) {
                doResize();
            } else if (canvasWidget) {
                // the position shows where the element was drawn or clicked, without
                // the value behind it: the change takes the panel as it reads
                takeParmPos();
                canvasWidget->updateAktElem();
            }
        }
        return;
    case 800:
        if (p == 1 && canvasWidget)
            canvasWidget->elemUndo();
        else if (p == 2 && canvasWidget)
            canvasWidget->elemRedo();
        else if (p == 3 && prog) {
            // Choice 2 runs erzBerIcons and choice 1 opens page 18; any other result leaves
            // everything as it is.
            const int choice = prog->showMenuIntern(911, 912, 2, this);
            if (choice == 2)
                erzBerIcons();
            else if (choice == 1)
                setParmWidget(18, false);
        } else if (p == 4) {
            // The current size is put into the fields before the panel opens, because doResize
            // reads the wanted size back from the same two entries.
            const QSize s = recordSize();
            akt.d[24] = s.width();
            akt.d[25] = s.height();
            setParmWidget(19, false);
        }
        return;
    default:
        break;
    }
    markSelection(int(n));
}

void FicoEdit::doResize()
{
    const double w = akt.d[24];
    const double h = akt.d[25];
    // Both sides must be at least 32: 31 x 64 brings the message and leaves the icon and the
    // record unchanged.
    if (w < 32 || h < 32) {
        if (prog)
            prog->showMsg(801, QString::number(w, 'g', 6) + QLatin1Char('x') + QString::number(h, 'g', 6), 0, 1, 0,
                          QString());
        return;
    }
    // Read before the record is overwritten below, otherwise both ratios would be 1. Going from
    // 256 to 128 gives 0.5; an old side of 0 counts as ratio 1 so that nothing is divided by zero.
    const QSize old = recordSize();
    // the exact ratios: a reduction shrinks the elements, an enlargement grows them by
    // as much as the icon grows
    const double fx = old.width() > 0 ? w / old.width() : 1;
    const double fy = old.height() > 0 ? h / old.height() : 1;
    iconW = w;
    iconH = h;
    {
        QMutexLocker lock(&dataSide->mutex);
        dataSide->record->int16 = qint32(w);
        dataSide->record->int20 = qint32(h);
    }
    imageRect = QRectF(0, 0, w, h);
    // The zoom goes back to 1 and the sizes are derived again before the canvas rescales its
    // elements, so resizeAll runs with the new zoom area in place.
    akt.zoom = 1;
    applyZoom();
    if (canvasWidget)
        canvasWidget->resizeAll(fx, fy, int(w), int(h));
}

// Makes one layer active and shows it if it was hidden. The other layers keep their visibility,
// and the previously active one drops from status 2 to 1 or 0.
void FicoEdit::setEbeneAktiv(int layer)
{
    for (int l = 0; l < 8; ++l) {
        Gknopf *k = knopfMap.value(401 + l);
        if (l == layer)
            akt.shown[l] = 1;
        if (k)
            k->setStatus(l == layer ? 2 : (akt.shown[l] ? 1 : 0));
    }
    akt.layer = qint8(layer);
    if (canvasWidget)
        canvasWidget->setEbene(layer);
}

void FicoEdit::setBaseCursor()
{
    cursor = QCursor(Qt::ArrowCursor);
    setCursor(cursor);
}

bool FicoEdit::event(QEvent *e)
{
    switch (int(e->type())) {
    case QEvent::FocusIn:
        // Reported just once per change of editor: sendActive stores this editor in aktFico, so
        // getting the focus back without another editor in between sends nothing.
        if (prog && prog->aktFico != this)
            sendActive();
        return QWidget::event(e);
    case QEvent::Enter:
        // Moving the pointer in takes the focus, and the resulting FocusIn reports the editor as
        // active.
        setFocus(Qt::OtherFocusReason);
        return QWidget::event(e);
    case QEvent::Leave:
    case QEvent::HoverMove:
        setBaseCursor();
        return true;
    // Mouse and key events end here and are not passed on to the parent widget.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    case QEvent::PaletteChange:   // the program's colour model changed the palette
        // The new palette is set on the tab bar, whose change event goes to the bar and not to the
        // editor, so this case does not trigger itself.
        if (auto *tabs = findChild<QTabWidget *>())
            readableTabTitles(tabs);
        return QWidget::event(e);
    case knopfEvent:
        // An event type is just a number; the cast checks that the object really carries a payload
        // before first is read.
        if (auto *o = dynamic_cast<EventObject *>(e))
            eventKnopf(static_cast<const kceeventTyp *>(o->first));
        return true;
    case fileEvent:   // the controller hands on the arrival of the icon file
        // While refRunning is set the load is put into afterRun instead of being started in the
        // middle of the run. The path is worked out when the entry runs, not now.
        if (refRunning) {
            afterRun.emplace_back(this, [this] { loadFile(localPath()); });
            return true;
        }
        loadFile(localPath());
        return true;
    default:
        return QWidget::event(e);
    }
}

void FicoEdit::sendActive()
{
    if (!prog)
        return;
    if (kceeventTyp *rec = prog->getEevent(nullptr)) {
        rec->evnr = quint32(winEvnr);
        rec->evtyp = 0;
        rec->evfkt = 0;
        if (window && window->tabWidget) {
            // In a tabbed window the container number goes along, read from the object name after
            // its two-letter prefix: "TB7" gives 7, and a name without a number gives 0.
            rec->objart = 3;
            rec->tab = quint8(window->tabWidget->objectName().mid(2).toInt());
        }
        rec->hdr.len = kceeventNoText;
        prog->sendCmd(&rec->hdr, true, true);
    }
    // Set even when no record could be had, so the next FocusIn does not try again.
    prog->aktFico = this;
}

void FicoEdit::setTiwidget(R4winClass *win)
{
    // Null if there is no window or its title widget is of another class; then no buttons are
    // added. titelBar keeps the same object for the comparison in eventFilter.
    titel = win ? qobject_cast<TitelWidget *>(win->titelWidget.data()) : nullptr;
    titelBar = titel.data();
    if (!titel)
        return;
    titel->installEventFilter(this);
    struct Entry {
        int number;
        quint8 symbol;
        float angle;
        quint8 key;
        int tip;
    };
    // The numbers belong to group 800 of eventKnopf: 801 undoes, 802 redoes, 803 opens the menu
    // and 804 the size panel. Renumbering an entry means changing that group and the two
    // comparisons below.
    const Entry entries[4] = {{804, 11, 90.0f, 43, 324},
                              {803, 16, 90.0f, 43, 323},
                              {802, 25, 90.0f, 35, 321},
                              {801, 26, -90.0f, 34, 322}};
    for (int i = 0; i < 4; ++i) {
        // The description lives in the member array, so the pointer given to the button stays
        // valid after the loop.
        Kc_wknoClass &k = titelKno[i];
        k.flags = 4;
        k.kind = entries[i].symbol;
        k.rotation = entries[i].angle;
        k.key = entries[i].key;
        k.text3 = ltx(entries[i].tip);
        auto *b = new Gknopf(&k, winEvnr, entries[i].number, 14, prog, this);
        titel->addKnopf(b, knopfEvent, this);
        if (entries[i].number == 802)
            redoKnopf = b;
        else if (entries[i].number == 801)
            undoKnopf = b;
    }
    // Null when the title bar has no button under key 1.
    changedKnopf = titel->knoepfe().value(1);
}

Gknopf *FicoEdit::undoButton() const
{
    return undoKnopf;
}

Gknopf *FicoEdit::redoButton() const
{
    return redoKnopf;
}

QSize FicoEdit::sizeHint() const
{
    return QWidget::sizeHint();
}

void FicoEdit::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    // Fills just the area that needs repainting; the child widgets draw over it.
    p.fillRect(e->rect(), bgColour);
}

void FicoEdit::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    update();
}
