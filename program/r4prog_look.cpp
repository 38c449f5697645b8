// r4prog_look.cpp: the model look of R4prog: colour codes, palette, fonts, frames,
// style-sheet rules and the rounding of the models' millimetre measures.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/kkplatform.h"
#include "core/modelrecords.h"
#include "net/records/kcsprofab.h"

#include <QApplication>
#include <QFont>
#include <QMutexLocker>
#include <cmath>

namespace {
// Turns the model's records and the program's own record into colours, fonts, frame measures and
// style-sheet rules. Negative codes select entries of the model's tables, the others entries of
// the program's record. Colours flow both ways: modColsOver lays the table over a palette,
// setModCols writes a palette back into the table, and setColor chooses between them. Fonts are
// built on first request into two tables guarded by fontMutex, and initAll later resizes them in
// place. Changes to the model's records end in publishModels, while the program's record is
// replaced whole under progfabMutex, so a reader keeps the one it holds.
const QColor noColour(200, 0, 200);   // a code that names no colour, visibly wrong

// Model colour table entry of a negative code, or -1 for -128, which names none.
int modEntry(signed char code) { return code == -128 ? -1 : -code - 1; }

// Maps the model's weight code to Qt's 0 to 99 weight scale. The codes are not in order of
// boldness: 0 is normal (50), 1 the thinnest (0), 7 bold (75). Anything outside 0 to 8 gives the
// heaviest, 99.
int weightOf(qint8 code)
{
    static const int weights[] = {50, 0, 12, 25, 37, 57, 63, 75, 87};
    return code >= 0 && code <= 8 ? weights[code] : 99;
}

// Frame kinds: index into the design's measures (offset 144 + 8 i) and switches (104 + i).
struct RahmAt {
    int width, style, radius;
};
// One row for each frame kind 0 to 7, written as record offsets and reduced to array indexes. Kind
// 0 reads its width from mass[(408 - 144) / 8] = mass[33], its style from schalter[13] and its
// radius from mass[34].
constexpr RahmAt rahmTable[8] = {
    {(408 - 144) / 8, 117 - 104, (416 - 144) / 8}, {(240 - 144) / 8, 135 - 104, (160 - 144) / 8},
    {(264 - 144) / 8, 138 - 104, (176 - 144) / 8}, {(288 - 144) / 8, 141 - 104, (200 - 144) / 8},
    {(280 - 144) / 8, 140 - 104, (192 - 144) / 8}, {(224 - 144) / 8, 132 - 104, (144 - 144) / 8},
    {(272 - 144) / 8, 139 - 104, (184 - 144) / 8}, {(304 - 144) / 8, 143 - 104, (216 - 144) / 8},
};
} // namespace

// Takes ownership of rec; null leaves the program without a record, and getModCol and fontSlot
// then fall back.
void R4prog::setProgfab(KcsprofabClass *rec)
{
    // Rounded before it is published, so no reader sees raw measures. This must also come before
    // the lock below, since roundProFab takes progfabMutex itself.
    std::shared_ptr<KcsprofabClass> fresh(rec);
    if (fresh)
        roundProFab(*fresh);
    std::shared_ptr<const KcsprofabClass> old;
    {
        QMutexLocker lock(&progfabMutex);
        old = std::move(progfab);
        progfab = std::move(fresh);
    }
    // old is released here, or by the last reader still holding it
}

std::shared_ptr<const KcsprofabClass> R4prog::getProgfab() const
{
    // The lock covers only the copying of the pointer. The caller's share keeps the record alive
    // even if setProgfab replaces it the next moment, so hold the result in a local while reading
    // from it.
    QMutexLocker lock(&progfabMutex);
    return progfab;
}

// Rounds in place and must therefore run before the record is shared. Of the font heights only the
// last slot is rounded.
void R4prog::roundProFab(KcsprofabClass &rec) const
{
    kcrbhwinfoTyp hw;
    {
        QMutexLocker lock(&progfabMutex);
        hw = hwinfo;
    }
    const Conv c(hw);   // its own: the GUI thread may replace the controller's meanwhile
    c.roundMmH(rec.fontHoehe[KcsprofabClass::fontCount - 1]);
    c.roundMmH(rec.rahmBreite);
    c.roundMmH(rec.mass);
    c.roundMmH(rec.mass2);
}

// Code -1 is model entry 0 and -22 is entry 21. Codes 0 and 1 both mean program colour 0, code 2
// is colour 1, and so on. A missing record, -128 or a program index past the end gives noColour.
QColor R4prog::getModCol(char code) const
{
    const auto sc = static_cast<signed char>(code);
    if (sc < 0) {
        const int e = modEntry(sc);
        const auto models = base->modelsHere();   // any thread
        return e >= 0 && models.fab ? models.fab->farbe[e] : noColour;
    }
    const auto pf = getProgfab();
    const int i = sc <= 1 ? 0 : sc - 1;
    return pf && i < KcsprofabClass::farbCount ? pf->farbe[i] : noColour;
}

// Differs from getModCol when the code is -128 or the program record is missing: the brush then
// takes model colour 0, and noColour only if there is no model table either.
QBrush R4prog::getModBrush(char code) const
{
    const auto sc = static_cast<signed char>(code);
    const bool named = sc < 0 ? sc != -128 : bool(getProgfab());
    if (!named) {
        const auto models = base->modelsHere();
        return QBrush(models.fab ? models.fab->farbe[0] : noColour);
    }
    return QBrush(getModCol(code));
}

// Writes to the model table only; codes it cannot place are ignored. A negative code is converted
// as in getModCol, a code from 0 up is the table index itself.
void R4prog::setModCol(char code, const QColor &colour)
{
    const auto sc = static_cast<signed char>(code);
    const int e = sc < 0 ? modEntry(sc) : sc;
    if (base->modfab && e >= 0 && e < modFarbeCount) {
        base->modfab->farbe[e] = colour;
        base->publishModels();   // the connection threads read copies
    }
}

namespace {

// A new application palette goes to every widget there is: one equal to the present
// one changes nothing, and a model record that comes again (with every window of a
// large program open) would have sent it through all of them.
void setAppPalette(const QPalette &pal)
{
    if (pal == QApplication::palette())
        return;
    QApplication::setPalette(pal);
}

} // namespace

void R4prog::getModCols()
{
    setAppPalette(modColsOver(QApplication::palette()));
}

// Works on its own copy of the palette and changes neither the application nor the model table, so
// callers decide what to apply it to. Roles not listed in the rows keep what the given palette
// has.
QPalette R4prog::modColsOver(QPalette pal)
{
    struct Row {
        QPalette::ColorRole role;
        signed char active, inactive, disabled;   // 0: unchanged
    };
    static const Row rows[] = {
        {QPalette::Window, -6, -124, -1},       {QPalette::WindowText, -60, -7, -7},
        {QPalette::Base, -55, -59, -59},        {QPalette::ToolTipBase, -53, 0, 0},
        {QPalette::ToolTipText, -54, 0, 0},     {QPalette::Text, -60, -7, -7},
        {QPalette::AlternateBase, -96, -96, -96}, {QPalette::BrightText, -93, -93, -93},
        {QPalette::Button, -63, -64, -61},      {QPalette::ButtonText, -65, -66, -71},
        {QPalette::Highlight, -79, -79, -79},   {QPalette::HighlightedText, -98, -98, -98},
    };
    for (const Row &r : rows) {
        const signed char codes[3] = {r.active, r.inactive, r.disabled};
        const QPalette::ColorGroup groups[3] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
        for (int g = 0; g < 3; ++g) {
            // Code 0 must be skipped here, because getModCol would read it as program colour 0.
            if (codes[g])
                pal.setBrush(groups[g], r.role, QBrush(getModCol(char(codes[g]))));
        }
    }
    // Read after the loop, so the bevel shades follow the model's button colour. All three groups
    // get shades of the active one, which keeps edges alike when a window loses focus.
    const QColor button = pal.color(QPalette::Active, QPalette::Button);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setBrush(g, QPalette::Light, QBrush(button.lighter(150)));
        pal.setBrush(g, QPalette::Midlight, QBrush(button.lighter(125)));
        pal.setBrush(g, QPalette::Mid, QBrush(button.darker(200)));
        pal.setBrush(g, QPalette::Dark, QBrush(button.darker(300)));
        pal.setBrush(g, QPalette::Shadow, QBrush(Qt::black));
    }
    return pal;
}

// The reverse of modColsOver: spreads a palette over the model's table, so that code asking for
// model colours gets the system's look. One palette role feeds several codes. The steps after the
// first loop overwrite some of its results, so their order matters.
void R4prog::setModCols(QPalette palette)
{
    struct Source {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        std::initializer_list<signed char> codes;
    };
    const QPalette::ColorGroup A = QPalette::Active, I = QPalette::Inactive, D = QPalette::Disabled;
    const Source sources[] = {
        {A, QPalette::Window, {-1, -4, -8, -12, -85}},
        {A, QPalette::WindowText, {-7, -9, -13, -107, -108}},
        {A, QPalette::Text, {-5, -43, -44, -50, -52, -60, -93, -97, -99, -100}},
        {A, QPalette::Base, {-55}},
        {D, QPalette::Base, {-59}},
        {A, QPalette::AlternateBase, {-37, -39, -40, -51, -78}},
        {I, QPalette::AlternateBase, {-6, -21, -96, -102, -120}},
        {A, QPalette::Button, {-63}},
        {I, QPalette::Button, {-64}},
        {D, QPalette::Button, {-38, -61}},
        {A, QPalette::ButtonText, {-65}},
        {I, QPalette::ButtonText, {-66}},
        {D, QPalette::ButtonText, {-71}},
        {A, QPalette::Light, {-3, -19, -34, -57, -69, -76, -80, -82, -83, -84, -90, -104}},
        {A, QPalette::Midlight, {-18, -109}},
        {A, QPalette::Dark, {-2, -17, -20, -35, -56, -89, -91, -103}},
        {A, QPalette::Shadow, {-70}},
        {I, QPalette::Shadow, {-15}},
        {A, QPalette::Highlight, {-62, -79, -121}},
        {A, QPalette::HighlightedText, {-72, -88, -98}},
        {A, QPalette::Link, {-101}},
        {A, QPalette::ToolTipBase, {-77}},
        {A, QPalette::ToolTipText, {-94}},
    };
    for (const Source &s : sources) {
        for (signed char code : s.codes)
            setModCol(char(code), palette.color(s.group, s.role));
    }
    // Dark mode replaces some entries just written: -62 came from Highlight and now takes Dark,
    // -72 came from HighlightedText and now takes ButtonText.
    if (base->darkMode) {
        static const struct {
            signed char code;
            const char *name;
        } fixed[] = {
            {-112, "#3a6b11"}, {-111, "#797c80"}, {-116, "#03dac6"}, {-58, "#cf6679"},
            {-118, "#b00020"}, {-41, "#66a334"},  {-123, "#a8abb0"}, {-115, "#ff6666"},
            {-114, "#3a6b11"}, {-113, "#3a6b11"}, {-117, "#cccccc"},
        };
        for (const auto &f : fixed)
            setModCol(char(f.code), QColor(f.name));
        const QColor light = palette.color(A, QPalette::Light);
        // A factor of 100 leaves the colour as it is, while 200 on the next line halves its
        // brightness.
        setModCol(char(-53), light.darker(100));
        setModCol(char(-119), light.darker(200));
        setModCol(char(-62), palette.color(A, QPalette::Dark));
        const QColor hiText = palette.color(A, QPalette::HighlightedText);
        for (signed char code : {-65, -66, -71, -13, -15})
            setModCol(char(code), hiText);
        setModCol(char(-72), palette.color(A, QPalette::ButtonText));
    } else {
        setModCol(char(-72), QColor(Qt::black));
    }
}

// Decides whose colours win. The model's are used when a session token is present and the design's
// switch 0 is not 1; otherwise the system's palette is applied and copied into the model table.
// Setting the application palette raises PaletteChange events, which is why filterWindowEvent
// calls this under paletteGuard.
void R4prog::setColor()
{
    const bool loggedIn = base->sessionToken && !base->sessionToken->isEmpty();
    const bool systemWanted = base->moddes && base->moddes->schalter[0] == 1;
    if (loggedIn && !systemWanted) {
        // An earlier pass through the other branch may have overwritten the table with system
        // colours. The server's copy is restored first because modColsOver reads its colours from
        // the table.
        if (base->modfab && base->modfabServer) {
            *base->modfab = *base->modfabServer;
            base->publishModels();
        }
        // the model's colours over the start-up palette, set once
        setAppPalette(modColsOver(base->palette));
    } else {
        // Without a platform object the present application palette stands in for the system's.
        const QPalette sys = base->platform ? base->platform->getSystemPalette() : QApplication::palette();
        setAppPalette(sys);
        setModCols(sys);
    }
    // Lets palette and font changes reach child widgets that are styled by style sheets too.
    QApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
}

// The pointer refers to the table's shared font, which initAll changes in place; the table keeps
// ownership. Other threads should take the overload with a value, whose copy is made under the
// lock.
QFont *R4prog::getFont(int number)
{
    QMutexLocker lock(&fontMutex);
    return fontSlot(number);
}

QFont *R4prog::getFont(int number, QFont *value)
{
    QMutexLocker lock(&fontMutex);
    QFont *f = fontSlot(number);
    // copied while the GUI thread cannot resize it: a later change detaches the table's font
    *value = *f;
    return f;
}

// The caller must hold fontMutex, since the tables are read and filled here. getProgfab takes
// progfabMutex inside it, so code holding progfabMutex must not ask for a font.
QFont *R4prog::fontSlot(int number)
{
    if (number >= 0) {
        const auto pf = getProgfab();
        if (!pf) {
            // later, in the GUI thread: the message box is the GUI thread's, and
            // nothing may ask for a font while this lock is held
            if (hasMainWidget())
                QMetaObject::invokeMethod(this, [this] { showMsg(155, QString()); }, Qt::QueuedConnection);
            // Ends after one step, as -1 takes the model branch below. The program slot stays
            // empty, so a later request can still build the real font once a record has come.
            return fontSlot(-1);
        }
        // Numbers 0 and 1 share slot 0, 2 is slot 1, 10 is slot 9, and everything above 10 shares
        // slot 10.
        const int slot = number <= 1 ? 0 : number <= 10 ? number - 1 : 10;
        if (!proFonts[slot]) {
            // family and height from the same record, even when the connection
            // replaces it meanwhile
            auto *f = new QFont(pf->fontFamilie);
            initProFontFrom(f, slot, *pf);
            proFonts[slot] = f;
        }
        return proFonts[slot];
    }
    // -1 is row 0 and -20 is row 19; anything lower falls back to row 0.
    const int row = number >= -20 ? -number - 1 : 0;
    if (!modFonts[row]) {
        const auto models = base->modelsHere();   // any thread asks for fonts
        auto *f = new QFont(models.fon ? models.fon->familie[row] : QString());
        initModFont(f, row);
        modFonts[row] = f;
    }
    return modFonts[row];
}

// Builds a new font from the records with the same number mapping as fontSlot, but touches neither
// font table and so needs no fontMutex. With no program record it quietly uses model row 0,
// without the message.
QFont R4prog::fontCopy(int number) const
{
    if (number >= 0) {
        if (const auto pf = getProgfab()) {
            const int slot = number <= 1 ? 0 : number <= 10 ? number - 1 : 10;
            QFont f(pf->fontFamilie);
            initProFontFrom(&f, slot, *pf);
            return f;
        }
        number = -1;
    }
    const int row = number >= -20 ? -number - 1 : 0;
    const auto models = base->modelsHere();
    QFont f(models.fon ? models.fon->familie[row] : QString());
    initModFont(&f, row);
    return f;
}

// Also run by initAll on fonts already in use, so it sets size and style but leaves the family
// alone. Unknown stretch or slant codes keep what the font had.
void R4prog::initModFont(QFont *font, int row) const
{
    const auto models = base->modelsHere();   // the connection thread builds fonts too
    if (!font || row < 0 || row >= modFontCount() || !models.fon)
        return;
    const KcsmodfonClass &fon = *models.fon;
    // The zoom is applied before rounding: a height of 14 pixels at factor 1.25 gives 17.5, hence
    // 18. A result of 0 is not set, as Qt accepts only pixel sizes above 0.
    const double px = std::round(conv->mm2pixV(fon.hoehe[row]) * base->skalf);
    if (px > 0)
        font->setPixelSize(int(px));
    font->setWeight(weightOf(qint8(fon.stil[row][0])));
    switch (qint8(fon.stil[row][2])) {
    case 0: font->setStretch(100); break;
    case 1: font->setStretch(62); break;
    case 2: font->setStretch(75); break;
    case 3: font->setStretch(125); break;
    case 4: font->setStretch(150); break;
    default: break;
    }
    switch (qint8(fon.stil[row][1])) {
    case 0: font->setStyle(QFont::StyleNormal); break;
    case 1: font->setStyle(QFont::StyleItalic); break;
    case 2: font->setStyle(QFont::StyleOblique); break;
    default: break;
    }
}

void R4prog::initProFont(QFont *font, int index)
{
    if (const auto pf = getProgfab())
        initProFontFrom(font, index, *pf);
}

// Takes the record as a parameter so that family and height come from the same one. Weight, slant
// and stretch are fixed, only the height varies by slot.
void R4prog::initProFontFrom(QFont *font, int index, const KcsprofabClass &pf) const
{
    if (!font || index < 0 || index >= KcsprofabClass::fontCount)
        return;
    // Rounded up, so 12.2 pixels become 13. No zoom factor enters here; initAll applies it when it
    // resizes the program fonts.
    const double px = std::ceil(conv->mm2pixV(pf.fontHoehe[index]));
    if (px > 0)
        font->setPixelSize(int(px));
    font->setWeight(50);
    font->setStyle(QFont::StyleNormal);
    font->setStretch(100);
}

// The outputs are zeroed first, so an unknown kind or a missing design yields a frame of no width,
// style or radius. Width and radius come back in pixels, the style as the record's raw code.
void R4prog::getModRahm(int kind, double &width, char &style, double &radius) const
{
    width = 0;
    style = 0;
    radius = 0;
    const auto models = base->modelsHere();   // the connection thread builds frames too
    const KcsmoddesClass *des = models.des.get();
    if (kind < 0 || kind > 7 || !des)
        return;
    const RahmAt &at = rahmTable[kind];
    width = conv->mm2pixH(des->mass[at.width]);
    style = char(des->schalter[at.style]);
    radius = conv->mm2pixH(des->mass[at.radius]);
}

// Builds one complete rule for the selector. Kind 99 is white throughout and reads no model
// colours; kinds without a case of their own use text -22 on background -21. The border has a
// width of 0, so its colour takes up no room.
QString R4prog::getBgStyle(const QString &selector, char kind) const
{
    QString b = QStringLiteral("#FFFFFF"), t = b, g = b;
    if (kind != 99) {
        signed char tc = -22, gc = -21;
        switch (kind) {
        case 0: case 6: tc = -7; gc = -6; break;
        case 2: tc = -36; gc = -23; break;
        case 3: tc = -97; gc = -96; break;
        case 4: tc = -107; gc = -102; break;
        case 7: tc = -5; gc = -120; break;
        default: break;
        }
        b = getModCol(char(-89)).name();
        t = getModCol(char(tc)).name();
        g = getModCol(char(gc)).name();
    }
    return selector + QStringLiteral(" { margin:0 0 0 0px; padding:0 0 0 0px; border: 0px; border-style:solid; border-color:")
           + b + QStringLiteral(";  color:") + t + QStringLiteral(";background-color:") + g + QStringLiteral(";}");
}

// Rounds the live design record in place, so that getModRahm later converts measures already
// fitted to the screen.
void R4prog::roundModDes()
{
    if (!base->moddes)
        return;
    // the measures at 144..344 and 368..560; 352 and 360 are a step and a fraction
    for (int i = 0; i <= 25; ++i)
        conv->roundMmH(base->moddes->mass[i]);
    // Starts at 28 because offset 368 is (368 - 144) / 8 = 28; entries 26 and 27 are no millimetre
    // measures and must keep their exact values.
    for (int i = 28; i < 52; ++i)
        conv->roundMmH(base->moddes->mass[i]);
    conv->roundMmH(base->moddes->mass2);
    base->publishModels();   // the connection threads read the rounded copies
}

// initModFont reads these heights, so fonts built before this call keep their old size until
// initAll goes over them.
void R4prog::roundModFon()
{
    if (!base->modfon)
        return;
    for (double &h : base->modfon->hoehe)
        conv->roundMmH(h);
    base->publishModels();   // the connection threads read the rounded copies
}

void R4prog::roundModKno()
{
    if (!base->modkno)
        return;
    // Only the first three measures are rounded; widening the loop would alter values that are now
    // left as they arrive.
    for (int i = 0; i < 3; ++i)
        conv->roundMmH(base->modkno->knoMass[i]);
    base->publishModels();   // the connection threads read the rounded copies
}
