// kcgtexts.cpp: conversion of the text object records into their classes.
#include "net/records/kcgtexts.h"

#include "net/netlog.h"
#include "net/recordio.h"

namespace {

// A code of 0 means "not given": the default takes its place.
template <class T>
void orDefault(T &code, T value)
{
    // Only an exact 0 is replaced, so a sender cannot ask for code 0 itself in a field that goes
    // through here.
    if (code == 0)
        code = value;
}

} // namespace

// --- KcgtextClass

KcgtextClass::KcgtextClass(const uchar *rec, quint32 len) : Gobj(gobjKindText, &posBlock)
{
    setObjectName(QStringLiteral("KcgtextClass"));
    // The record is fitted to the full wire size first; the reads below can then use fixed offsets
    // however few bytes came, and missing ones count as 0.
    const RecordBytes r(rec, len, sizeof(kcgtextTyp));
    hdr = readCmdHeader(r);
    alignDefault = r.u8(offsetof(kcgtextTyp, alignDefault));
    // Font and colour codes are bytes on the wire but signed here: 240 arrives as -16. The
    // defaults further down are written in the same signed form.
    fontNr = qint8(r.u8(offsetof(kcgtextTyp, font)));
    colour = qint8(r.u8(offsetof(kcgtextTyp, colour)));
    brush = qint8(r.u8(offsetof(kcgtextTyp, brush)));
    flags = r.u8(offsetof(kcgtextTyp, flags));
    byte13 = r.u8(offsetof(kcgtextTyp, byte13));
    update = r.u8(offsetof(kcgtextTyp, update));
    style = r.u8(offsetof(kcgtextTyp, style));
    rgb = readRgb(r, offsetof(kcgtextTyp, rgb));
    float28 = r.f32(offsetof(kcgtextTyp, float28));
    setGpos(Kc_gposClass(r, offsetof(kcgtextTyp, gpos)));
    // Only the value 1 selects UTF-8; a flag of 2 counts as not set. The header has to be read
    // before the texts for this.
    const bool utf8 = hdr.utf8 == 1;
    toolText = r.text(offsetof(kcgtextTyp, toolText), sizeof(kcgtextTyp::toolText), utf8);
    text = r.text(offsetof(kcgtextTyp, text), sizeof(kcgtextTyp::text), utf8);
}

void KcgtextClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    // The base has already taken its part when the class is checked. An object that is no text
    // changes nothing beyond that.
    const auto *o = dynamic_cast<const KcgtextClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    alignDefault = o->alignDefault;
    fontNr = o->fontNr;
    colour = o->colour;
    brush = o->brush;
    flags = o->flags;
    byte13 = o->byte13;
    update = o->update;
    style = o->style;
    rgb = o->rgb;
    float28 = o->float28;
    // The texts were decoded when from was built, by the flag in its own header, so they are
    // copied without looking at the flag again.
    toolText = o->toolText;
    text = o->text;
}

// --- KcgstfeldClass

KcgstfeldClass::KcgstfeldClass(const uchar *rec, quint32 len) : Gobj(gobjKindStfeld, &posBlock)
{
    setObjectName(QStringLiteral("KcgstfeldClass"));
    const RecordBytes r(rec, len, sizeof(kcgstfeldTyp));
    hdr = readCmdHeader(r);
    update = r.u8(offsetof(kcgstfeldTyp, update));
    flags = r.u8(offsetof(kcgstfeldTyp, flags));
    symbol = qint8(r.u8(offsetof(kcgstfeldTyp, symbol)));
    byte11 = r.u8(offsetof(kcgstfeldTyp, byte11));
    colUpper = qint8(r.u8(offsetof(kcgstfeldTyp, colUpper)));
    colLower = qint8(r.u8(offsetof(kcgstfeldTyp, colLower)));
    brush = qint8(r.u8(offsetof(kcgstfeldTyp, brush)));
    byte15 = r.u8(offsetof(kcgstfeldTyp, byte15));
    sepColour = qint8(r.u8(offsetof(kcgstfeldTyp, sepColour)));
    fontUpper = qint8(r.u8(offsetof(kcgstfeldTyp, fontUpper)));
    fontLower = qint8(r.u8(offsetof(kcgstfeldTyp, fontLower)));
    state = r.u8(offsetof(kcgstfeldTyp, state));
    rotation = r.f32(offsetof(kcgstfeldTyp, rotation));
    // The position goes through the base, which holds the address of posBlock; takeRecord below
    // leaves it out, so an update does not move the field by this route.
    setGpos(Kc_gposClass(r, offsetof(kcgstfeldTyp, gpos)));
    const bool utf8 = hdr.utf8 == 1;
    upper = r.text(offsetof(kcgstfeldTyp, upper), sizeof(kcgstfeldTyp::upper), utf8);
    lower = r.text(offsetof(kcgstfeldTyp, lower), sizeof(kcgstfeldTyp::lower), utf8);
    toolText = r.text(offsetof(kcgstfeldTyp, toolText), sizeof(kcgstfeldTyp::toolText), utf8);
    // Has to follow the reads: run earlier, the defaults would be overwritten by the zeros of the
    // record.
    writeDefaults();
}

void KcgstfeldClass::writeDefaults()
{
    // The number behind each line is the same code as an unsigned byte: 256 - 16 = 240. symbol and
    // brush are not in this list, so a 0 received there stays 0.
    orDefault(fontUpper, qint8(-16));   // 240
    orDefault(fontLower, qint8(-15));   // 241
    orDefault(colUpper, qint8(-108));   // 148
    orDefault(colLower, qint8(-107));   // 149
    orDefault(sepColour, qint8(2));
    // Unlike the codes above, this byte is unsigned; a received 0 turns into 1 and other values
    // stay.
    orDefault(byte15, quint8(1));
}

void KcgstfeldClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcgstfeldClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    update = o->update;
    flags = o->flags;
    symbol = o->symbol;
    byte11 = o->byte11;
    // The constructor of from has already put defaults in place of zeros, so the codes can be
    // copied as they are and writeDefaults need not run again.
    colUpper = o->colUpper;
    colLower = o->colLower;
    brush = o->brush;
    byte15 = o->byte15;
    sepColour = o->sepColour;
    fontUpper = o->fontUpper;
    fontLower = o->fontLower;
    state = o->state;
    rotation = o->rotation;
    upper = o->upper;
    lower = o->lower;
    toolText = o->toolText;
}

// --- KcgtlistClass

KcgtlistClass::KcgtlistClass(const uchar *rec, quint32 len) : Gobj(gobjKindTlist, &posBlock)
{
    setObjectName(QStringLiteral("KcgtlistClass"));
    const RecordBytes r(rec, len, sizeof(kcgtlistTyp));
    hdr = readCmdHeader(r);
    // Kept as received, even above the number of cells the record can carry; a count of 70 stays
    // 70. Loops over the cells need cellCount() or kcgtlistCells as their bound.
    count = r.u8(offsetof(kcgtlistTyp, count));
    fontNr = qint8(r.u8(offsetof(kcgtlistTyp, font)));
    flags = r.u8(offsetof(kcgtlistTyp, flags));
    byte11 = r.u8(offsetof(kcgtlistTyp, byte11));
    byte12 = r.u8(offsetof(kcgtlistTyp, byte12));
    update = r.u8(offsetof(kcgtlistTyp, update));
    symbol = qint8(r.u8(offsetof(kcgtlistTyp, symbol)));
    angle = r.u8(offsetof(kcgtlistTyp, angle));
    // Comes before the count check because the message there names the list by the numbers in
    // posBlock.
    setGpos(Kc_gposClass(r, offsetof(kcgtlistTyp, gpos)));
    if (count > kcgtlistCells) {
        // the record carries 64 cells; more cannot be read
        netLog('F', QStringLiteral("kcgtlist cell count %1 above %2, evsub:%3 parevnr:%4 parlayevnr:%5")
                        .arg(count)
                        .arg(kcgtlistCells)
                        .arg(posBlock.evsub)
                        .arg(posBlock.parevnr)
                        .arg(posBlock.parlayevnr));
    }
    const bool utf8 = hdr.utf8 == 1;
    // Cells behind this bound are not read and keep the values they were constructed with.
    for (int i = 0; i < cellCount(); ++i) {
        // Start of cell i in the record: cell 3 lies three cell sizes behind the first. The
        // offsets below are relative to this start.
        const quint32 at = quint32(offsetof(kcgtlistTyp, cell) + i * sizeof(kcgtlistCellTyp));
        KcgtlistCell &c = cells[i];
        c.byte0 = r.u8(at + offsetof(kcgtlistCellTyp, byte0));
        c.flags = r.u8(at + offsetof(kcgtlistCellTyp, flags));
        c.align = r.u8(at + offsetof(kcgtlistCellTyp, align));
        c.colour = qint8(r.u8(at + offsetof(kcgtlistCellTyp, colour)));
        c.background = qint8(r.u8(at + offsetof(kcgtlistCellTyp, background)));
        c.text = r.text(at + offsetof(kcgtlistCellTyp, text), sizeof(kcgtlistCellTyp::text), utf8);
    }
}

void KcgtlistClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcgtlistClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    count = o->count;
    fontNr = o->fontNr;
    flags = o->flags;
    byte11 = o->byte11;
    byte12 = o->byte12;
    update = o->update;
    symbol = o->symbol;
    angle = o->angle;
    // All cells are copied, not just those in use. When a list of 10 cells is updated by one of 3,
    // the old contents of cells 3 to 9 are thereby replaced too.
    for (int i = 0; i < kcgtlistCells; ++i)
        cells[i] = o->cells[i];
}

// --- KcgmltextClass

KcgmltextClass::KcgmltextClass(const uchar *rec, quint32 len) : Gobj(gobjKindMltext, &posBlock)
{
    setObjectName(QStringLiteral("KcgmltextClass"));
    const RecordBytes r(rec, len, sizeof(kcgmltextTyp));
    // No text is read in this constructor; it takes the look and the position only, since the
    // lines do not come with the record.
    hdr = readCmdHeader(r);
    update = r.u8(offsetof(kcgmltextTyp, update));
    fontNr = qint8(r.u8(offsetof(kcgmltextTyp, font)));
    colour = qint8(r.u8(offsetof(kcgmltextTyp, colour)));
    background = qint8(r.u8(offsetof(kcgmltextTyp, background)));
    byte12 = r.u8(offsetof(kcgmltextTyp, byte12));
    setGpos(Kc_gposClass(r, offsetof(kcgmltextTyp, gpos)));
}

void KcgmltextClass::takeRecord(const Gobj &from)
{
    // an update keeps the text as it is: its lines came in data blocks, not with the
    // record, and the record's look is taken at the next init
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcgmltextClass *>(&from);
    if (!o)
        return;
    // Of the header only the text flag is taken over; length, group and command stay those of the
    // record this object was built from.
    hdr.utf8 = o->hdr.utf8;
    update = o->update;
    fontNr = o->fontNr;
    colour = o->colour;
    background = o->background;
    byte12 = o->byte12;
}

// --- KcguhrClass

KcguhrClass::KcguhrClass(const uchar *rec, quint32 len) : Gobj(gobjKindUhr, &posBlock)
{
    setObjectName(QStringLiteral("KcguhrClass"));
    const RecordBytes r(rec, len, sizeof(kcguhrTyp));
    hdr = readCmdHeader(r);
    form = r.u8(offsetof(kcguhrTyp, form));
    flags = r.u8(offsetof(kcguhrTyp, flags));
    byte10 = r.u8(offsetof(kcguhrTyp, byte10));
    background = qint8(r.u8(offsetof(kcguhrTyp, background)));
    secondHand = qint8(r.u8(offsetof(kcguhrTyp, secondHand)));
    ticks = qint8(r.u8(offsetof(kcguhrTyp, ticks)));
    colour14 = qint8(r.u8(offsetof(kcguhrTyp, colour14)));
    face = qint8(r.u8(offsetof(kcguhrTyp, face)));
    hands = qint8(r.u8(offsetof(kcguhrTyp, hands)));
    frameStyle = r.u8(offsetof(kcguhrTyp, frameStyle));
    byte18 = r.u8(offsetof(kcguhrTyp, byte18));
    labelFont = qint8(r.u8(offsetof(kcguhrTyp, labelFont)));
    timeFont = qint8(r.u8(offsetof(kcguhrTyp, timeFont)));
    byte21 = r.u8(offsetof(kcguhrTyp, byte21));
    update = r.u8(offsetof(kcguhrTyp, update));
    // These bytes are carried along uninterpreted; the size is taken from the member, so it must
    // not be larger than the wire field.
    r.bytes(offsetof(kcguhrTyp, kept32), kept32, sizeof kept32);
    frameWidth = r.f64(offsetof(kcguhrTyp, frameWidth));
    // The position is set apart from the other fields because it belongs to the base's view of the
    // object, which points at posBlock.
    setGpos(Kc_gposClass(r, offsetof(kcguhrTyp, gpos)));
    // the label is UTF-8 whatever the text flag says
    label = r.text(offsetof(kcguhrTyp, label), sizeof(kcguhrTyp::label), true);
    // Runs last, when all codes have been read, so that it sees which of them the server left at
    // 0.
    writeDefaults();
}

void KcguhrClass::writeDefaults()
{
    // As unsigned bytes the two fonts are 240 and 241, the same defaults as in
    // KcgstfeldClass::writeDefaults.
    orDefault(labelFont, qint8(-16));
    orDefault(timeFont, qint8(-15));
    // The colour codes from here on are 154, 143, 247, 247, 201 and 196 as unsigned bytes. Other
    // fields such as frameStyle and frameWidth get no default, so a 0 in them reaches the users of
    // this class.
    orDefault(background, qint8(-102));
    orDefault(secondHand, qint8(-113));
    orDefault(ticks, qint8(-9));
    orDefault(colour14, qint8(-9));
    orDefault(face, qint8(-55));
    orDefault(hands, qint8(-60));
}

void KcguhrClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    // An object that is no clock ends the update here, with the base part already taken.
    const auto *o = dynamic_cast<const KcguhrClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    form = o->form;
    flags = o->flags;
    byte10 = o->byte10;
    // These codes come with their defaults filled in, since from went through writeDefaults when
    // it was built. A code the server now leaves at 0 therefore goes back to its default instead
    // of keeping the earlier colour.
    background = o->background;
    secondHand = o->secondHand;
    ticks = o->ticks;
    colour14 = o->colour14;
    face = o->face;
    hands = o->hands;
    frameStyle = o->frameStyle;
    byte18 = o->byte18;
    labelFont = o->labelFont;
    timeFont = o->timeFont;
    byte21 = o->byte21;
    update = o->update;
    // An array member cannot be assigned as a whole, so its bytes are copied one by one; both
    // sides have the same type and thus the same length.
    std::copy(std::begin(o->kept32), std::end(o->kept32), std::begin(kept32));
    frameWidth = o->frameWidth;
    label = o->label;
}
