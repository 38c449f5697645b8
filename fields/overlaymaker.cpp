// overlaymaker.cpp: the veils the controller lays over its widgets: the fading flash when
// the focus moves into another window, and the presentation veil.
#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "fields/feldeditmaker.h"
#include "program/focuslink.h"
#include "program/r4prog.h"

namespace {

class DialogOverlayMaker : public OverlayMaker {
public:
    DialogOverlay *newOverlay(R4prog *prog, QWidget *target, bool fade) override
    {
        return new DialogOverlay(prog, target, fade);   // a child of target
    }

    QWidget *widgetOf(DialogOverlay *overlay) override { return overlay; }

    void startFade(DialogOverlay *overlay, R4prog *prog, int milliseconds, int steps) override
    {
        if (!overlay)
            return;
        if (prog)
            QObject::connect(overlay, &DialogOverlay::fadeAwayFinished, prog, &R4prog::onFadeAwayFinished);
        overlay->showFadeAwayAnimation(static_cast<unsigned short>(milliseconds), static_cast<unsigned short>(steps));
    }
};

} // namespace

void registerOverlayMaker()
{
    static DialogOverlayMaker maker;   // lives as long as the process
    FocusLinks::setOverlayMaker(&maker);
}
