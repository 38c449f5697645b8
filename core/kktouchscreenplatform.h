// kktouchscreenplatform.h: the platform class of touch-screen systems, base of KKApple.
#ifndef KKTOUCHSCREENPLATFORM_H
#define KKTOUCHSCREENPLATFORM_H

#include "core/kkplatform.h"

class KKTouchScreenPlatform : public KKPlatform {
    Q_OBJECT
public:
    explicit KKTouchScreenPlatform(basedataTyp *bd);
    ~KKTouchScreenPlatform() override;
};

#endif // KKTOUCHSCREENPLATFORM_H
