// glayout_look.cpp: a layout's measures and look from its record and the program's
// model, its title bar, and the window's cursor and selection.
#include "graphics/glayout.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/textwidth.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcsprofab.h"
#include "net/records/kcwclasses.h"
#include "net/wire/kcg.h"
#include "program/r4prog.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The symbol record of the title symbols: shape 1, filled and outlined, turned by 180
// degrees, at (x, y) with side size, all in millimetres.
kcgsymTyp titleSymbolRecord(double x, double y, double size)
{
    // Zeroing the whole record first means that fields not assigned below reach KcgsymClass as 0
    // and not as stack garbage.
    kcgsymTyp rec;
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 'g';
    rec.hdr.cmd = 8;
    rec.code = 1;
    rec.mode = 3;
    rec.opacity = 1.0f;
    rec.rotation = 180.0f;
    rec.gpos.pos = 13;
    rec.gpos.gro = 19;
    rec.gpos.x = x;
    rec.gpos.y = y;
    rec.gpos.width = size;
    rec.gpos.height = size;
    return rec;
}

} // namespace

// Works in a fixed order, since later steps build on earlier ones: margins become pixels, the
// frame sides enter the title height, and the title size sets the least size and the first child's
// place. Defaults for spacing, margins, label alignment and brush are written back into the
// record, so a second run starts from the changed record. Without a record, program or converter
// nothing is touched.
void Glayout::init()
{
    if (!record || !program || !conv)
        return;
    KcglayoutClass &rec = *record;
    const layoutSettingsTyp &set = baseData->layoutSettings;
    const quint8 type = rec.laytyp;
    const bool tabType = type == Laytyp::TBH || type == Laytyp::TBV || type == Laytyp::TBN;

    // 1. title bar and label alignment
    if (type == Laytyp::TBE)
        rec.flags11 &= quint8(~0x04);
    // Bit 0x20 marks a record that keeps its own label alignment.
    if (!(rec.flags11 & 0x20))
        rec.labelAlign = set.labelAlign;

    // 2. spacing and margins: the settings' unless the record keeps its own
    if (!(rec.flags27 & 0x01)) {
        rec.spacingH = set.spacingH;
        rec.spacingV = set.spacingV;
    }
    if (!(rec.flags27 & 0x40)) {
        rec.marginLeft = set.marginLeft;
        rec.marginTop = set.marginTop;
        rec.marginRight = set.marginRight;
        rec.marginBottom = set.marginBottom;
    }
    // For a layout without a parent, a left margin of 0 stands for "no margins given": all four
    // sides then become 1 mm, whatever the other three held. This comes after the settings were
    // copied, so it also catches a left margin of 0 from there.
    if (!parentLayout && rec.marginLeft == 0) {
        rec.marginLeft = 1.0;
        rec.marginTop = 1.0;
        rec.marginRight = 1.0;
        rec.marginBottom = 1.0;
    }

    // 3. whole pixels
    conv->roundMmH(rec.spacingH);
    conv->roundMmV(rec.spacingV);
    conv->roundMmH(rec.marginLeft);
    conv->roundMmV(rec.marginTop);
    conv->roundMmH(rec.marginRight);
    conv->roundMmV(rec.marginBottom);
    // The pixel values come from the millimetres just rounded, so the record and these members
    // describe the same distances.
    spacingH = conv->mm2pixH(rec.spacingH);
    spacingV = conv->mm2pixV(rec.spacingV);
    marginLeft = conv->mm2pixH(rec.marginLeft);
    marginRight = conv->mm2pixH(rec.marginRight);
    marginTop = conv->mm2pixV(rec.marginTop);
    marginBottom = conv->mm2pixV(rec.marginBottom);

    // 4.
    layoutColour = program->getModCol(char(251));
    // Bit 0x10 is exchanged for the two low bits of flags37 and cleared, so a later run finds
    // nothing left to convert.
    if (rec.flags11 & 0x10) {
        rec.flags11 &= quint8(~0x10);
        rec.flags37 |= 0x03;
    }

    // 5. background, title brush and frame colour by frame kind
    quint8 defaultBrush;
    // The colour and title brush chosen here are provisional: step 7 may replace frameColour, and
    // the tab look in step 11 replaces titleBrush.
    if (rec.rahmArt == 1 || rec.rahmArt == 5) {
        defaultBrush = 248;
        titleBrush = program->getModBrush(char(235));
        frameColour = program->getModCol(char(239));
    } else if (rec.rahmArt == 7) {
        defaultBrush = 252;
        titleBrush = program->getModBrush(char(136));
        frameColour = program->getModCol(char(236));
    } else {
        defaultBrush = 255;
        titleBrush = program->getModBrush(char(250));
        frameColour = program->getModCol(char(254));
    }
    // Brush 0 means that none was chosen. The default is stored in the record, so a later run
    // takes it for the record's own brush, even if rahmArt has changed since.
    if (rec.brush == 0)
        rec.brush = defaultBrush;
    backgroundBrush = program->getModBrush(char(rec.brush));

    // 6. selection look
    if ((rec.mouseFlags & 0x02) || (rec.mouseFlags & 0x24) == 0x24) {
        // Reached with bit 0x02 alone, or with 0x04 and 0x20 together: 0x24 qualifies, 0x20 by
        // itself does not. Otherwise the selection members keep their former values.
        selColour = program->getModCol(char(165));
        selLabelColour = program->getModCol(char(158));
        const QColor fill = program->getModCol(char(177));
        selBrush = QBrush(fill);
        QColor half = fill;
        half.setAlphaF(0.5);
        selFillBrush = QBrush(half);
        selHandleBrush = QBrush(program->getModCol(char(163)));
        selHandleSize = conv->mm2pixH(1.75);
    }

    // 7. frame
    if (rec.flags11 & 0x02) {
        // The program's own frame counts only if bit 0x40 is set and getProgfab returns one; in
        // all other cases the frame comes from the model by rahmArt.
        const auto progfab = (rec.flags11 & 0x40) ? program->getProgfab() : nullptr;
        if (progfab) {
            frameWidth = conv->mm2pixH(progfab->rahmBreite);
            frameColour = progfab->rahmFarbe;
        } else {
            program->getModRahm(rec.rahmArt, frameWidth, frameStyle, frameRadius);
        }
        // A skipped side gets width 0, while frameWidth keeps the full width. The title height in
        // step 10 adds frameTop and frameBottom, so the sides must be settled before it.
        frameLeft = frameRight = frameTop = frameBottom = frameWidth;
        if (rec.rahmSkip & 0x01)
            frameTop = 0;
        if (rec.rahmSkip & 0x40)
            frameLeft = 0;
        if (rec.rahmSkip & 0x02)
            frameBottom = 0;
        if (rec.rahmSkip & 0x20)
            frameRight = 0;
    } else {
        frameLeft = frameRight = frameTop = frameBottom = frameWidth = 0;
    }

    // 8. grid lines
    cellGap = conv->mm2pixH(set.cellGap);
    gridGap = ((rec.flags27 & 0x20) || (rec.flags28 & 0x04)) ? cellGap : 0;

    // 9. font and its metrics
    quint8 fontCode = rec.font;
    // Unlike the brush, the fallback font code stays local and the record keeps its 0. Codes above
    // 127 turn negative in the qint8 passed on: 252 becomes -4.
    if (fontCode == 0)
        fontCode = (type == Laytyp::TBH || type == Laytyp::TBV) ? 252 : rec.rahmArt == 1 ? 254 : 248;
    font = program->getFont(qint8(fontCode));
    QFont shown = font ? *font : QWidget::font();
    setFont(shown);
    QFontMetricsF fm(shown);
    lineHeight = fm.lineSpacing();
    charWidth = TextWidths::getZb(shown);
    iWidth = fm.horizontalAdvance(QLatin1Char('i'));
    titleRowHeight = fm.lineSpacing() + 2 * iWidth;

    // 10. symbols and title
    symbolSize = std::max(conv->mm2pixH(set.symbolUnit * baseData->skalf), fm.lineSpacing());
    // With iWidth 4, a frame of 1 above and below and symbolSize 16, the height is 8 + 2 + 16 =
    // 26.
    titleHeight = 2 * iWidth + frameTop + frameBottom + symbolSize;
    titleTextWidth = TextWidths::width(shown, rec.title);
    titleWidth = 2 * iWidth + titleTextWidth;
    titleTextX = iWidth;
    // Step 11 adds to these offsets, so they must start at 0 on each run or the buttons would
    // drift further left.
    titleButton4Offset = titleButton8Offset = titleButton16Offset = titleButtonsRoom = 0;

    // 11. title bar with its symbols, or the tab look
    delete titleSymbol;
    // Only one branch below makes a new symbol. The pointer is cleared so that the others don't
    // leave it pointing at the deleted one, which the next run would delete again.
    titleSymbol = nullptr;
    if (!tabType) {
        // Without bit 0x04 there is no title bar, and a TBE layout lost that bit in step 1. A size
        // of 0 lets the content start at the top edge.
        if (!(rec.flags11 & 0x04)) {
            rec.titleState = 0;
            rec.titleFlags = 0;
            titleWidth = 0;
            titleHeight = 0;
        } else if (rec.titleState != 0 || (rec.titleFlags & 0x1c)) {
            const kcgsymTyp sym = titleSymbolRecord(conv->pix2mmH(iWidth), conv->pix2mmH(iWidth + frameTop),
                                                    conv->pix2mmH(symbolSize));
            titleSymbol = new KcgsymClass(&sym);
            titleSymbol->lineColor = program->getModCol(char(187));
            titleSymbol->fillColor = program->getModCol(char(186));
            // One symbol slot is the symbol with iWidth on either side: 2 * 4 + 16 = 24. A nonzero
            // titleState takes the slot at the left and pushes the text behind it.
            const double k = 2 * iWidth + symbolSize;
            if (rec.titleState != 0) {
                titleWidth += k;
                titleTextX = k;
            }
            // Offsets count back from the title's right edge. With a text width of 60, slots of
            // 24, no titleState and the bits 0x04 and 0x08, titleWidth grows from 68 to 116; step
            // 13 then puts button 8 at 116 - 48 = 68 and button 4 at 116 - 24 = 92, before
            // conversion to millimetres.
            if (rec.titleFlags & 0x04) {
                titleWidth += k;
                titleButton4Offset += k;
                titleButton8Offset += k;
            }
            if (rec.titleFlags & 0x08) {
                titleWidth += k;
                titleButton8Offset += k;
                titleButtonsRoom += k;
            }
            if (rec.titleFlags & 0x10) {
                titleWidth += k;
                titleButton16Offset += k;
                titleButtonsRoom += k;
            }
        }
    } else {
        titleWidth = 7 * iWidth + titleTextWidth;
        titleHeight += 3 * iWidth;
        tabBrush2 = program->getModBrush(char(244));
        tabBrush1 = program->getModBrush(char(171));
        titleBrush = program->getModBrush(char(218));
    }

    // 12. tab colours and the least size
    tabColour1 = program->getModCol(char(151));
    tabColour2 = program->getModCol(char(150));
    titleRect = QRectF(0, 0, titleWidth, titleHeight);
    // The least sizes only grow here: after a shorter title, the width of an earlier longer one
    // remains.
    minWidth = std::max(minWidth, titleWidth);
    minHeight = std::max(minHeight, titleHeight);
    contentWidth = std::max(contentWidth, minWidth);
    contentHeight = std::max(contentHeight, minHeight);

    // 13. title text and symbol positions (the final placement recomputes the buttons)
    titleTextRect = QRectF(titleTextX, 0, titleTextWidth, titleHeight);
    expanderMmX = conv->pix2mmH(iWidth);
    button16MmX = conv->pix2mmH(titleWidth - titleButton16Offset);
    button8MmX = conv->pix2mmH(titleWidth - titleButton8Offset);
    button4MmX = conv->pix2mmH(titleWidth - titleButton4Offset);

    // 14. where the first child goes
    cursorX = 0;
    // A nested layout starts below what its parent already holds, so the parent's cursorY and
    // contentHeight must be up to date first. With a title of 26, a parent cursorY of 30 and a
    // content height of 100, the result is 156.
    cursorY = titleHeight;
    if (parentLayout)
        cursorY += parentLayout->cursorY + parentLayout->contentHeight;
}

// Applies the cursor record's two independent orders, one for the mouse cursor and its area, one
// for the selection. In each, 1 switches on, 2 switches off and other values leave the state
// alone.
void Glayout::initCursor()
{
    if (!cursorRecord)
        return;
    const KcwcurClass &cur = *cursorRecord;
    if (cur.cursorFkt == 2) {
        cursorAreaOn = 0;
        unsetCursor();
    } else if (cur.cursorFkt == 1) {
        layoutCursor = QCursor(Conv::getCursorTyp(char(cur.cursorTyp)));
        setCursor(layoutCursor);
        // The members hold edges, not a size, so right and bottom are set separately. The old area
        // is the starting value because setSelRect may leave the rectangle unchanged.
        QRect area(int(cursorAreaLeft), int(cursorAreaTop), 0, 0);
        area.setRight(int(cursorAreaRight));
        area.setBottom(int(cursorAreaBottom));
        setSelRect(&area, cur.cursorStart, cur.cursorEnd);
        cursorAreaLeft = area.left();
        cursorAreaTop = area.top();
        cursorAreaRight = area.right();
        cursorAreaBottom = area.bottom();
        cursorAreaOn = 1;
    }
    if (cur.selFkt == 2)
        cursorMode = 0;
    else if (cur.selFkt == 1) {
        setSelRect(&selRect, cur.selStart, cur.selEnd);
        cursorMode = 2;
    } else {
        // No order for the selection: its snapshot mark stays and nothing is repainted.
        return;
    }
    // Reached on switching on and off alike. Switching off leaves selRect as it was, so the
    // repaint covers the place where the selection stood.
    selSnapshotTaken = 0;
    update(selRect);
}

// Turns two area ends, a for the top left and b for the bottom right, into widget pixels as the
// record's areaFlags direct. It returns false without a target or cursor record, or for a cell
// number out of range, and then leaves out untouched. With neither the cell nor the millimetre
// flag, out also stays as it is, but the result is true.
bool Glayout::setSelRect(QRect *out, const Kc_bereichClass &a, const Kc_bereichClass &b)
{
    if (!out || !cursorRecord)
        return false;
    const quint8 flags = cursorRecord->areaFlags;
    if (flags & KcwcurClass::areaCells) {
        GlayoutCell ca;
        GlayoutCell cb;
        int count = 0;
        {
            // Both cells and their count are copied under one lock, so the checks below fit the
            // copies, and the message and the arithmetic run without holding the mutex.
            QMutexLocker lock(&mutex);
            count = cells.size();
            if (a.cell < quint32(count))
                ca = *cells.at(int(a.cell));
            if (b.cell < quint32(count))
                cb = *cells.at(int(b.cell));
        }
        const auto tooLarge = [&](int msg, quint32 cell) {
            showMsg(msg, QStringLiteral("layevnr:") + QString::number(record ? record->evnr : 0)
                             + QStringLiteral(" evsub:") + QString::number(cell)
                             + QStringLiteral(" cells:") + QString::number(count));
        };
        // Cell numbers start at 0: with 12 cells, 11 is the last valid one. The start is checked
        // first, so two bad numbers give just message 184.
        if (a.cell >= quint32(count)) {
            tooLarge(184, a.cell);
            return false;
        }
        if (b.cell >= quint32(count)) {
            tooLarge(185, b.cell);
            return false;
        }
        double l, t, r, btm;
        if (flags & KcwcurClass::areaFractions) {
            l = ca.x + a.x * cb.width;
            t = ca.y + a.y * cb.height;
            r = cb.x + b.x * cb.width;
            btm = cb.y + b.y * cb.height;
        } else {
            // Whole cells: from the start cell's top left corner to the end cell's far edges. A
            // start cell at x 10 and an end cell at x 30 with width 20 give 10 to 50.
            l = ca.x;
            t = ca.y;
            r = cb.x + cb.width;
            btm = cb.y + cb.height;
        }
        out->setCoords(int(l), int(t), int(r), int(btm));
    }
    // Runs after the cell branch, so with both flags set the millimetre coordinates win.
    if ((flags & KcwcurClass::areaMm) && conv) {
        out->setCoords(int(conv->mm2pixH(a.x)), int(conv->mm2pixV(a.y)), int(conv->mm2pixH(b.x)),
                       int(conv->mm2pixV(b.y)));
    }
    return true;
}
