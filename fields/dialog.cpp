// dialog.cpp: Dialog: construction of both variants, the common set-up with the
// overlay, measuring and laying out a message, choice or form, and placing.
#include "fields/dialog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "fields/dialogoverlay.h"
#include "fields/dialogvalidator.h"
#include "graphics/gknopf.h"
#include "net/wire/kcgknopf.h"
#include "program/dialogmsg.h"
#include "program/r4icon.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>

namespace {
// Colour codes, not colour values: init and setMsgSize turn them into colours through the
// program's getModCol.
constexpr char frameOuterCode = -35;
constexpr char frameInnerCode = -34;
constexpr char backgroundCode = -51;
constexpr char titleCode = -52;
constexpr char lineCode = -46;
constexpr char symbolLineCode = -69;
constexpr char symbolFillCode = -70;
// Font numbers for R4prog::getFont; when that returns null, setMsgSize takes the dialog's own font
// instead.
constexpr int titleFontNr = -9;
constexpr int textFontNr = -10;
// centred both ways, word-wrapped, not clipped, justification forced
constexpr int msgTextFlags = 0x11284;
// Upper limit for the buttons of a message or a form. The symbols table in setMsgSize has this
// many entries, so a higher limit needs more symbols there too.
constexpr int maxButtons = 3;
constexpr int maxLineLength = 256;   // a form row's field in the answer

// What the kind of a message decides: the symbol number and its angle for drawSymInt, and the
// colour codes of the text area and of the text.
struct KindLook {
    int symbol;
    double angle;
    char background;
    char text;
};

// A kind outside 1 to 3, 0 included, gets the look of an error, so there is always a symbol to
// draw.
KindLook kindLook(int kind)
{
    switch (kind) {
    case 1: return {14, 180, -40, -44};   // warning
    case 2: return {8, 180, -39, -43};    // information
    case 3: return {9, 0, -39, -43};      // question
    default: return {19, 45, -37, -50};   // error
    }
}

// Without a text table both helpers give an empty string, so the buttons are still built, only
// without a label or tip.
QString shortText(const Ptx *ptx, int n) { return ptx ? ptx->getTx(n) : QString(); }
QString longText(const Ptx *ptx, int n) { return ptx ? ptx->getLtx(n, 1) : QString(); }

// A local button record: the common local one, with what the dialog's buttons add.
kcgknopfTyp knopfRecord(quint8 style, quint8 symbol, quint8 byte18, float angle, qint32 sub)
{
    // sub comes back as evsub of the event record when the button is pressed; Dialog::answer
    // decides by it.
    kcgknopfTyp rec = Gknopf::localRecord(sub, style, 2);
    rec.symbol = symbol;
    rec.byte18 = byte18;
    rec.rotation = angle;
    // In millimetres; setMsgSize converts the same product to pixels for iconSize, so change both
    // together.
    rec.iconSizeMm = baseData.layoutSettings.elementHeight * baseData.skalf;
    return rec;
}

// The conversions of the program, or of the process's screen without one.
const Conv &convOf(R4prog *prog)
{
    // Built on the first call, even if that program has its own Conv, and kept until the process
    // ends, so the returned reference does not dangle.
    static const Conv fallback(baseData.hwinfo);
    return prog && prog->getConv() ? *prog->getConv() : fallback;
}
} // namespace

// The order matters: init picks the veiled widget and the frame width, setMsgSize needs that width
// and fixes W and H, and setPos centres by W and H. feldRect is still empty here, so a place next
// to a field needs setFeldPos and another setPos afterwards.
Dialog::Dialog(R4prog *program, std::unique_ptr<DialogMsg> description, QWidget *ref)
    : QFrame(nullptr), prog(program), msg(std::move(description)), reference(ref)
{
    ptx = baseData.ptxDwo;
    gdraw = prog ? prog->getGdraw() : nullptr;
    // A missing description becomes a default one, because a null msg is how the other methods
    // recognise a window dialog.
    if (!msg)
        msg = std::make_unique<DialogMsg>();
    init();
    setMsgSize();
    setVisible(true);
    setPos();
    if (msg->isForm())
        takeKeyboard();
}

void Dialog::takeKeyboard()
{
    // The name is given to the editor of row 0 in setDialogFelder, whatever its type. A form
    // without rows leaves the focus alone.
    activateWindow();
    if (auto *first = findChild<QWidget *>(QStringLiteral("DialogFeld0")))
        first->setFocus(Qt::ActiveWindowFocusReason);
}

// msg stays null, so paintEvent draws just the frame and the window's own widgets fill the rest.
// No size is set here: setSize does that and places the dialog once the content size is known.
Dialog::Dialog(R4winClass *window, R4prog *program, Ptx *texts, QWidget *ref)
    : QFrame(nullptr), prog(program), reference(ref), win(window), ptx(texts)
{
    gdraw = prog ? prog->getGdraw() : nullptr;
    // The link runs both ways; the destructor clears it if it still points to this dialog.
    if (win)
        win->dialog = this;
    init();
    auto *inner = new QWidget(this);
    // Leaves the frame visible around the content; the Resize case in event keeps the same offset.
    inner->move(int(frameWidth), int(frameWidth));
    inner->setObjectName(QStringLiteral("DIA_INN_WID") + QString::number(win ? win->evnr : 0));
    innerWidget = inner;
    if (win)
        win->widget = inner;
    if (overlay)
        overlay->show();
    setVisible(true);
}

R4prog *Dialog::getProg() const { return prog.data(); }

std::unique_ptr<DialogMsg> Dialog::takeMsg()
{
    // Set before msg goes, so a button press already queued is dropped by answer instead of ending
    // the dialog a second way. The dialog stays open; closing it is left to the caller.
    ended = true;
    return std::move(msg);
}

Dialog::~Dialog()
{
    // The member is cleared before the delete, so nothing called while the overlay is being
    // destroyed finds it through this dialog.
    if (overlay) {
        DialogOverlay *o = overlay;
        overlay = nullptr;
        delete o;
    }
    // The window may have been given another dialog meanwhile; that link must stay.
    if (win && win->dialog == this)
        win->dialog = nullptr;
}

// From here on setSize returns -1 and a resize no longer moves the inner widget.
void Dialog::forgetOverlay()
{
    overlay = nullptr;
    innerWidget = nullptr;
}

void Dialog::init()
{
    // Without a program every colour is the same magenta, and the dialog can still be painted.
    auto modCol = [this](char code) { return prog ? prog->getModCol(code) : QColor(200, 0, 200); };
    frameOuter = modCol(frameOuterCode);
    frameInner = modCol(frameInnerCode);
    background = modCol(backgroundCode);
    titleColour = modCol(titleCode);
    symbolLine = modCol(symbolLineCode);
    symbolFill = modCol(symbolFillCode);
    // Needed before any measuring: setMsgSize, setDialogFelder, setSize and the inner widget's
    // position all build on it.
    frameWidth = convOf(prog).mm2pixH(baseData.layoutSettings.dialogFrameWidth);

    // CustomizeWindowHint takes away the system's title bar and buttons, so the dialog paints its
    // own frame and handles dragging in event.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint);
    setVisible(false);
    setAutoFillBackground(false);
    // Whatever paintEvent does not fill stays see-through, so it has to paint the background
    // itself.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);

    // over a window shown as a dialog the new dialog veils that one; a message,
    // choice or form veils the widget it is placed over, else the program's main
    // widget: the window behind an open dialog never takes a click
    QWidget *target = nullptr;
    R4winClass *before = prog ? prog->getLastEwin(-1) : nullptr;
    // The open dialog also replaces the reference passed in, so the new one is centred over the
    // dialog it veils.
    if (before && before->dialog) {
        reference = before->dialog.data();
        target = before->dialog;
    } else if (msg) {
        target = reference ? reference.data() : (prog ? prog->getMainWidget() : nullptr);
    } else {
        // A window dialog does not use the reference given to its constructor: the main widget is
        // both veiled and centred on.
        target = prog ? prog->getMainWidget() : nullptr;
        reference = target;
    }
    if (target) {
        overlay = new DialogOverlay(this, target);
        overlay->raise();
    }
    // After the overlay's raise, so the dialog ends up above its own veil.
    raise();
}

// Works from the inside out: fonts and spacings, the title, the body (text or form), then the
// buttons, whose widths add up in rowWidth. Only then are W and H known, and only then can the
// buttons be moved to their places.
void Dialog::setMsgSize()
{
    const Conv &conv = convOf(prog);
    const KindLook look = kindLook(msg->kind);
    symbol = look.symbol;
    symbolAngle = look.angle;
    auto modCol = [this](char code) { return prog ? prog->getModCol(code) : QColor(200, 0, 200); };
    textBackground = modCol(look.background);
    textColour = modCol(look.text);
    lineColour = modCol(lineCode);
    lineWidth = conv.mm2pixH(0.25);
    QFont *tf = prog ? prog->getFont(titleFontNr) : nullptr;
    titleFont = tf ? *tf : font();
    QFont *xf = prog ? prog->getFont(textFontNr) : nullptr;
    textFont = xf ? *xf : font();
    // Two millimetres, converted with the horizontal scale for the vertical spacing as well.
    s = t = conv.mm2pixH(2);
    iconSize = int(conv.mm2pixH(baseData.layoutSettings.elementHeight * baseData.skalf));
    textFlags = msgTextFlags;

    const QFontMetricsF titleFm(titleFont);
    // Only the width comes from the title text; the height is that of the icons with t above and
    // below. The position is set later, in paintEvent.
    titleRect = titleFm.boundingRect(msg->title);
    titleRect.setWidth(titleRect.width() + s);
    titleRect.setHeight(iconSize + 2 * t);

    QFontMetricsF textFm(textFont);
    const double zb = Conv::getZb(&textFm);
    const double lineSpacing = textFm.lineSpacing();
    // Starts with one gap, and each button adds its width and another gap. With s = 8, two buttons
    // of 100 give 8 + 108 + 108 = 224, gaps at both ends included.
    double rowWidth = s;
    if (msg->isForm()) {
        // Creates the editors and sets textRect to the size of the rows; it relies on textFont,
        // titleRect, frameWidth, s and t being set already.
        setDialogFelder();
    } else {
        const kcrbhwinfoTyp &hw = prog ? prog->getHwinfo() : baseData.hwinfo;
        double widthBound = 50 * zb;
        double heightBound = 20 * lineSpacing;
        // a screen of unknown size bounds nothing
        if (hw.widthPx > 0)
            widthBound = std::min(hw.widthPx - 2 * (frameWidth + s), widthBound);
        if (hw.heightPx > 0)
            heightBound = std::min(hw.heightPx - 2 * (frameWidth + t) + titleRect.height() + 2 * t, heightBound);
        const QRectF bound(0, 0, widthBound, heightBound);
        textRect = textFm.boundingRect(bound, textFlags, msg->text);
        // The text was wrapped at 50 zb at most, so a result above 60 zb means a word that could
        // not be wrapped. The text is changed in msg itself, so paintEvent draws what was measured
        // here and takeMsg hands on the broken text.
        if (textRect.width() > 60 * zb) {
            msg->text = breakLongWords(msg->text);
            textRect = textFm.boundingRect(bound, textFlags, msg->text);
        }
        textRect.setWidth(textRect.width() + 2 * s);
        textRect.setHeight(textRect.height() + 2 * t);
    }

    Gknopf *last = nullptr;
    if (msg->isChoice()) {
        const KcfauswClass &ausw = *msg->ausw;
        // At least one button is made even for a count of 0, so the user can always answer. The
        // sub-numbers start at 1: the first choice reports 1.
        const int n = std::clamp(int(ausw.count), 1, int(KcfauswClass::maxChoices));
        for (int j = 0; j < n; ++j) {
            const kcgknopfTyp rec = knopfRecord(2, 0, 0, 0, j + 1);
            last = addKnopf(rec, nullptr, ausw.choice[j], ausw.choiceLong[j]);
            rowWidth += last->width() + s;
        }
    } else if (msg->isForm()) {
        const KcfdialogClass &form = *msg->form;
        // The number of buttons from the record, forced into range: 0 becomes 1, and 7 becomes 3.
        const int n = std::clamp(int(form.bytes16[2]), 1, maxButtons);
        for (int j = 0; j < n; ++j) {
            QIcon *icon = nullptr;
            const QString name = form.button2[j];
            // an empty or blank name asks for no icon
            if (prog && name > QLatin1String(" ")) {
                R4IconParms parms;
                parms.name = name;
                icon = prog->getIcon(&parms);
                // an awaited icon shows the placeholder too (icon cache)
                if (icon && icon->cacheKey() == R4prog::iconPlaceholder()->cacheKey())
                    icon = nullptr;
            }
            const kcgknopfTyp rec = knopfRecord(icon ? 3 : 2, 0, 0, 0, j + 1);
            const QString tip = form.label[j] + QLatin1Char(':') + form.value[j];
            last = addKnopf(rec, icon, form.button[j], tip);
            rowWidth += last->width() + s;
        }
    } else {
        // Written back to msg; the limit keeps j inside the symbols table and the text numbers
        // within 697 to 699.
        msg->buttons = std::clamp(msg->buttons, 1, maxButtons);
        static const quint8 symbols[maxButtons] = {7, 11, 26};
        for (int j = 0; j < msg->buttons; ++j) {
            const kcgknopfTyp rec = knopfRecord(0x12, symbols[j], 3, 45.0f, j + 1);
            last = addKnopf(rec, nullptr, shortText(ptx, 697 + j), longText(ptx, 697 + j));
            rowWidth += last->width() + s;
        }
        // With further messages waiting, one more button answers them all: its label carries their
        // number, such as "(3)", and its sub-number 99 makes answer purge the queue.
        const int waiting = prog ? prog->msgQueueCount() : 0;
        if (waiting > 0) {
            const kcgknopfTyp rec = knopfRecord(0x12, 7, 3, 45.0f, okAllSub);
            const QString label = shortText(ptx, 695) + QLatin1Char('(') + QString::number(waiting) + QLatin1Char(')');
            last = addKnopf(rec, nullptr, label, longText(ptx, 695));
            rowWidth += last->width() + s;
        }
    }

    // Each branch above adds at least one button. The height of the last one stands for the whole
    // row.
    const double knopfHeight = last ? last->height() : 0;
    // The widest of button row, title row and text decides. The title row leaves room for the
    // program icon on the left and the symbol on the right, each with s on both sides, hence 4 * s
    // and two icon sizes.
    W = 2 * frameWidth
        + std::max({rowWidth, titleRect.width() + 4 * s + 2 * iconSize, textRect.width() + 2 * s});
    // From top to bottom. With frame 4, t 8, title 40, text 60 and buttons 30 the height is 162;
    // the buttons then start at 162 - 4 - 8 - 30 = 120, which is t below the text's end at 112.
    H = titleRect.height() + frameWidth + t + textRect.height() + t + knopfHeight + t + frameWidth;
    setFixedWidth(int(W));
    setFixedHeight(int(H));

    const int y = int(H - frameWidth - t - knopfHeight);
    // rowWidth already holds the outer gaps, so the first button starts one s inside the centred
    // row. With W 300, frame 4, s 8 and a row of 224 that is 34 + 4 + 8 = 46; two buttons of 100
    // end at 254, again 46 from the edge.
    double x = (W - 2 * frameWidth - rowWidth) * 0.5 + frameWidth + s;
    for (Gknopf *k : qAsConst(knopfList)) {
        k->move(int(x), y);
        x = int(x) + k->width() + s;
    }
    // the buttons stay children of the dialog
    knopfList.clear();
}

Gknopf *Dialog::addKnopf(const kcgknopfTyp &rec, QIcon *icon, const QString &label, const QString &tip)
{
    // The dialog is the button's parent, so Qt deletes it along with the dialog; a press arrives
    // in event as knopfEvent.
    auto *k = new Gknopf(&rec, icon, label, tip, this, knopfEvent, prog, this);
    knopfList.append(k);
    return k;
}

QString Dialog::breakLongWords(const QString &text)
{
    // empty parts stay, so runs of blanks keep their length
    QStringList parts = text.split(QLatin1Char(' '));
    for (QString &part : parts) {
        // The length before any blank goes in, so the loop bound does not grow with the word. A
        // word of 120 characters gets blanks at positions 50 and 100 of the growing string and
        // falls into pieces of 50, 49 and 21; one of 60 stays whole.
        const int length = part.size();
        if (length <= 60)
            continue;
        for (int at = 50; at < length; at += 50)
            part.insert(at, QLatin1Char(' '));
    }
    return parts.join(QLatin1Char(' '));
}

// Two passes: the first creates and measures the editors, the second places them, since their
// common x depends on the widest label. Each row fills exactly one of lineEdits, dateEdits and
// checkBoxes, and sendEdialog finds the row's kind by which one is set.
void Dialog::setDialogFelder()
{
    const Conv &conv = convOf(prog);
    KcfdialogClass &form = *msg->form;
    const int n = form.fieldCount();
    const QFontMetricsF fm(textFont);
    const QString lineStyle =
        QStringLiteral("QLineEdit { margin:0 0 0 0px; padding:0 0 0 0px; border: 1px; border-style:solid; "
                       "border-color:")
        + colourName(-121) + QStringLiteral(";  color:") + colourName(-54) + QStringLiteral(";background-color:")
        + colourName(-55) + QStringLiteral("; selection-background-color:") + colourName(-79)
        + QStringLiteral("; selection-color:") + colourName(-98) + QStringLiteral(";}");
    double widestLabel = 0;
    int widestEditor = 0;
    int tallestEditor = 0;
    QWidget *editors[maxFields] = {};
    for (int i = 0; i < n; ++i) {
        widestLabel = std::max(widestLabel, fm.horizontalAdvance(form.label[i]));
        // 3 is a date, 4 a check box, the rest are text lines. An unknown type becomes 1, a text
        // line without validator.
        int type = form.fieldBytes[2][i];
        if (type < 1 || type > 5)
            type = 1;
        const QString &value = form.value[i];
        QWidget *editor = nullptr;
        if (type == 3) {
            // The value holds the date as yyyyMMdd: 19991231 is shown as 31.12.1999, and
            // sendEdialog writes it back in the stored form.
            auto *d = new QDateEdit(QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd")), this);
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            dateEdits[i] = d;
            editor = d;
        } else if (type == 4) {
            auto *c = new QCheckBox(this);
            // Only the first character counts: "1" checks the box, anything else, an empty value
            // too, does not.
            c->setChecked(value.startsWith(QLatin1Char('1')));
            if (Conv *pc = prog ? prog->getConv() : nullptr)
                c->setStyleSheet(pc->getCheckBoxbStyle());
            checkBoxes[i] = c;
            editor = c;
        } else {
            auto *e = new QLineEdit(this);
            e->setText(value);
            // a record without a length gives the field its whole width in the answer
            const int maxLength = form.fieldBytes[0][i];
            e->setMaxLength(maxLength > 0 ? maxLength : maxLineLength);
            e->selectAll();
            // Types 2 and 5 come here. The editor is the validator's parent and deletes it.
            if (type != 1)
                e->setValidator(new DialogValidator(char(type), char(form.fieldBytes[1][i]), e));
            e->setStyleSheet(lineStyle);
            // Lets eventFilter see Return, Enter and Escape. Only text lines are watched, so these
            // keys do not end the form from a date or check box.
            e->installEventFilter(this);
            lineEdits[i] = e;
            editor = e;
        }
        // takeKeyboard looks up row 0 by this name.
        editor->setObjectName(QStringLiteral("DialogFeld") + QString::number(i));
        editor->show();
        const QSize hint = editor->sizeHint();
        widestEditor = std::max(widestEditor, hint.width());
        tallestEditor = std::max(tallestEditor, hint.height());
        editors[i] = editor;
    }
    rowGap = conv.mm2pixH(0.5);
    labelWidth = widestLabel + s;
    // One height for all rows; paintEvent steps the labels by the same value, so labels and
    // editors stay side by side.
    rowHeight = tallestEditor + rowGap;
    const int x = int(s + frameWidth + widestLabel + s);
    double y = titleRect.height() + t + frameWidth;
    for (int i = 0; i < n; ++i) {
        editors[i]->move(x, int(y));
        y = int(y) + rowHeight;
    }
    // The gap after the last row does not count: three rows of 24 with a gap of 2 give 72 - 2 =
    // 70.
    textRect = QRectF(0, 0, widestEditor + widestLabel + s, n * rowHeight - rowGap);
}

// As #rrggbb, the form the style sheet takes.
QString Dialog::colourName(char code) const
{
    return (prog ? prog->getModCol(code) : QColor(200, 0, 200)).name();
}

// 0 by 0 until setMsgSize or setSize has run.
QSize Dialog::sizeHint() const { return QSize(int(W), int(H)); }

// Centres over the reference, else the main widget, else the first screen; with none of them the
// rectangle is empty and the dialog lands at 0, 0. A field rectangle then overrides the centred
// place.
void Dialog::setPos()
{
    QRect ref;
    QWidget *main = prog ? prog->getMainWidget() : nullptr;
    if (reference) {
        ref = reference->geometry();
    } else if (main) {
        ref = main->geometry();
    } else if (baseData.screenList && !baseData.screenList->isEmpty()) {
        const screenRectTyp &sc = baseData.screenList->first();
        ref = QRect(int(sc.left), int(sc.top), int(sc.width), int(sc.height));
    }
    const int x1 = ref.x();
    const int y1 = ref.y();
    const int x2 = ref.x() + ref.width() - 1;
    const int y2 = ref.y() + ref.height() - 1;
    const QSize size = sizeHint();
    // A reference from x 100 with width 800 and a dialog of 300 give 100 + 400 - 150 = 350.
    int x = x1 + (x2 - x1 + 1) / 2 - size.width() / 2;
    int y = y1 + (y2 - y1 + 1) / 2 - size.height() / 2;
    x = std::max(x, 0);
    y = std::max(y, 0);
    // The initial feldRect has left 0, so without a field the centred place stays.
    if (feldRect.left() > 0 && main) {
        const int right = main->mapToGlobal(QPoint(0, 0)).x() + main->width();
        // Lines up with the field's left edge; a field reaching past the main widget's right edge
        // is treated as if it ended there.
        x = feldRect.right() + 1 <= right ? feldRect.left() : right - feldRect.width();
        // Below the field if there is room within the reference's height, else above it; if
        // neither fits, y stays centred.
        if (feldRect.bottom() + size.height() + 1 < ref.height())
            y = feldRect.bottom() + 1;
        else if (feldRect.top() - size.height() > 0)
            y = int(feldRect.top() - size.height() + frameWidth);
        // Moves the dialog out by its frame, so its inside lines up with the field. Above a field
        // this cancels the width added before: top 400, height 150 and frame 4 give 254, then 250,
        // and the dialog ends right at the field.
        x = int(x - frameWidth);
        y = int(y - frameWidth);
    }
    move(x, y);
}

int Dialog::setSize(int width, int height)
{
    if (!innerWidget)
        return -1;
    const kcrbhwinfoTyp &hw = prog ? prog->getHwinfo() : baseData.hwinfo;
    // The content must leave room for both frames and 10 more pixels: a screen of 1080 with a
    // frame of 4 allows 1062.
    const int limit = int(hw.heightPx - 2 * frameWidth - 10);
    int cut = 0;
    if (height > limit) {
        height = limit;
        // The height that is left, not the part cut off: 1200 asked with a limit of 1062 returns
        // 1062.
        cut = limit;
    }
    innerWidget->setFixedSize(width, height);
    innerWidget->setVisible(true);
    innerWidget->update();
    // Set before setFixedSize, because the Resize case in event takes the title bar's width from
    // W, and setPos reads both through sizeHint.
    W = width + 2 * frameWidth;
    H = height + 2 * frameWidth;
    setFixedSize(int(W), int(H));
    if (win && win->titelWidget)
        win->titelWidget->setVisible(true);
    // The centre depends on the size, so each new size places the dialog again, also after the
    // user has dragged it.
    setPos();
    setVisible(true);
    update();
    return cut;
}
