// mediamodule.cpp: finding the media module.
#include "core/mediamodule.h"

#include "core/clientmodule.h"

#include <QObject>

MediaModule *mediaModule()
{
    return qobject_cast<MediaModule *>(clientModule(QLatin1String(mediaModuleName)));
}
