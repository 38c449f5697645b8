// kkdesktopplatform.h: the platform class of desktop systems; the general defaults.
#ifndef KKDESKTOPPLATFORM_H
#define KKDESKTOPPLATFORM_H

#include "core/kkplatform.h"

class KKDesktopPlatform : public KKPlatform {
    Q_OBJECT
public:
    explicit KKDesktopPlatform(basedataTyp *bd);
    ~KKDesktopPlatform() override;
};

#endif // KKDESKTOPPLATFORM_H
