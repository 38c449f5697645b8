// sercom_grabild.cpp: the picture command of group g: the picture is sized in the
// layout it joins, before a new one is inserted and after an update.
#include "net/sercom.h"

#include "net/gobjcreators.h"
#include "net/records/kcgbild.h"

#include <memory>

void Sercom::graBild(kchcmdTyp *hcmd)
{
    if (!GobjCreators::hasCreator(gobjKindBild)) {
        graNotYet(hcmd);
        return;
    }
    const auto *rec = reinterpret_cast<const uchar *>(hcmd);
    std::unique_ptr<Gobj> made(GobjCreators::create(rec, hcmd->len, r4prog));
    auto *bild = dynamic_cast<KcgbildClass *>(made.get());
    if (!bild || getWinGlayout(bild))
        return;
    LayoutHold hold = holdTarget();
    if (!hold)
        return;
    if (bild->update == 2) {
        // the layout keeps its own object, which takes the new record
        made.release();
        if (auto *now = dynamic_cast<KcgbildClass *>(addGobj(bild, true)))
            now->initSize(hold.get());
        return;
    }
    bild->initSize(hold.get());
    addGobj(made.release(), false);
}
