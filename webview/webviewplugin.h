// webviewplugin.h: the web-view module's root object.
#pragma once

#include "core/webviewmodule.h"

#include <QObject>

// Makes browser views and loads addresses into them; a load whose origin differs from the current
// page's replaces that page.
class WebviewPlugin : public QObject, public WebviewModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebviewModule_iid)
    Q_INTERFACES(WebviewModule)

public:
    QWidget *newView(QWidget *parent, const Hooks &hooks) override;
    void load(QWidget *view, const QUrl &url) override;
};
