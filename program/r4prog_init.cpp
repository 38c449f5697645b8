// r4prog_init.cpp: the program's look taken anew after a zoom or a change of the
// client settings.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "net/events/events.h"
#include "net/records/glayoutdata.h"
#include "net/records/flistdata.h"
#include "net/records/r4ftree.h"
#include "net/wire/kce.h"
#include "program/creators.h"
#include "program/feldedit.h"
#include "program/r4win.h"

#include <QCoreApplication>
#include <QFont>
#include <QMutexLocker>

#include <cmath>

namespace {
constexpr int initAllType = 1042;
constexpr quint8 zoomReportAction = 17;   // kind 0: the client's zoom changed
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
    // 3. every layout gets both passes again; lists, trees and title bars take the
    // new fonts and measures
    LayoutCreator *lc = Creators::layouts();
    {
        QMutexLocker lock(&winMutex);
        for (R4winClass *win : qAsConst(winList)) {
            for (GlayoutData *lay : qAsConst(win->layouts)) {
                lay->needsLayout = 1;
                lay->needsInit = 1;
                if (lc)
                    lc->newPasses(lay);
            }
        }
    }
    if (FlistCreator *fc = Creators::flists()) {
        for (FlistData *list : flists()) {
            fc->initList(list, nullptr);
            fc->initShow(list, true);
        }
    }
    if (FtreeCreator *tc = Creators::ftrees()) {
        for (FtreeData *data : ftrees()) {
            if (auto *tree = dynamic_cast<R4Ftree *>(data))
                tc->init(tree);
        }
    }
    if (WindowCreator *wc = Creators::windows()) {
        for (TitelWidget *t : qAsConst(titelList))
            wc->initTitel(t);
    }
    // the icon editors and their element lists take the new look
    initFicoEdits();
    // the source editors take the new font and colours
    if (FeditCreator *fc = Creators::fedits())
        for (Fedit *editor : fedits())
            fc->init(editor);
    // 4. the arrangement's splitters and tab widgets (also those not yet under a top
    // splitter), then every window shown anew
    splitterInit();
    doShowAll(2);
    // 5. the open field editor takes the new font and colours
    if (aktEdit)
        aktEdit->init();
    // 6. a program that asked for it hears the new zoom
    if (initPending) {
        if (kceeventTyp *rec = getEevent(nullptr)) {
            rec->evtyp = EvTyp::Program;
            rec->evfkt = zoomReportAction;
            rec->mouseX = base->skalf;
            rec->mouseY = base->skali;
            sendCmd(&rec->hdr, true, true);
        }
    }
    // 7. the other programs follow the zoom
    if (mode == 1) {
        for (R4prog *other : qAsConst(base->progList)) {
            if (other && other != this)
                QCoreApplication::postEvent(other, new EventObject(initAllType, 0));
        }
    }
}
