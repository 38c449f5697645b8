// webviewmodule.cpp: finding the web-view module.
#include "core/webviewmodule.h"

#include "core/clientmodule.h"

#include <QObject>

WebviewModule *webviewModule()
{
    return qobject_cast<WebviewModule *>(clientModule(QLatin1String(webviewModuleName)));
}
