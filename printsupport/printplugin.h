// printplugin.h: the print module's root object, the printer factory of the client.
#pragma once

#include "core/printmodule.h"

#include <QObject>

class PrintPlugin : public QObject, public PrinterFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PrinterFactory_iid)
    Q_INTERFACES(PrinterFactory)

public:
    std::unique_ptr<PrinterDevice> defaultPrinter() override;
    std::unique_ptr<PrinterDevice> namedPrinter(const QString &name) override;
    std::unique_ptr<PrinterDevice> newPrinter() override;
    bool askUser(PrinterDevice &printer, const QString &title, QWidget *parent) override;
};
