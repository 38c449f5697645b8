// r4prog_init.cpp: the program's look taken anew after a zoom or a change of the
// client settings.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "net/events/events.h"
#include "net/records/glayoutdata.h"
#include "program/creators.h"
#include "program/feldedit.h"
#include "program/r4win.h"

#include <QCoreApplication>
#include <QFont>
#include <QMutexLocker>

#include <cmath>

namespace {
constexpr int initAllType = 1042;
} // namespace

void R4prog::initAll(int mode)
{
    // 1. model fonts in place, so every widget holding one sees the new size; under
    // the font lock, as a connection thread may be copying one to measure with
    QMutexLocker fontLock(&fontMutex);
    for (int row = modFonts.size() - 1; row >= 0; --row) {
        if (QFont *f = modFonts.at(row))
            initModFont(f, row);
    }
    // 2. program fonts take the model's height for their slot at the zoom factor
    if (base->modfon) {
        const int fontSlots = std::min(int(proFonts.size()), int(::modFontCount));
        for (int i = fontSlots - 1; i >= 0; --i) {
            QFont *f = proFonts.at(i);
            if (!f)
                continue;
            const double px = std::round(conv->mm2pixV(base->modfon->hoehe[i]) * base->skalf);
            if (px > 0)
                f->setPixelSize(int(px));
        }
    }
    fontLock.unlock();
    // 3. every layout gets both passes again
    LayoutCreator *lc = Creators::layouts();
    QMutexLocker lock(&winMutex);
    for (R4winClass *win : qAsConst(winList)) {
        for (GlayoutData *lay : qAsConst(win->layouts)) {
            lay->needsLayout = 1;
            lay->needsInit = 1;
            if (lc)
                lc->newPasses(lay);
        }
    }
    // 4. the open field editor takes the new font and colours
    if (aktEdit)
        aktEdit->init();
    // 5. title bars and splitters take the new fonts and measures
    if (WindowCreator *wc = Creators::windows()) {
        for (TitelWidget *t : qAsConst(titelList))
            wc->initTitel(t);
    }
    splitterInit();
    // the source editors take the new font and colours
    if (FeditCreator *fc = Creators::fedits())
        for (Fedit *editor : fedits())
            fc->init(editor);
    doShowAll(2);
    // 7. the other programs follow the zoom
    if (mode == 1) {
        for (R4prog *other : qAsConst(base->progList)) {
            if (other && other != this)
                QCoreApplication::postEvent(other, new EventObject(initAllType, 0));
        }
    }
}
