// printplugin.cpp: printers of the system and the print dialog through Qt PrintSupport.
#include "printsupport/printplugin.h"

#include "printsupport/qtprinterdevice.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

// Builds QPrinter objects in high-resolution mode, from the system default, a printer name or no
// printer info, and returns each inside a QtPrinterDevice that owns it.
std::unique_ptr<PrinterDevice> PrintPlugin::defaultPrinter()
{
    return std::make_unique<QtPrinterDevice>(
        std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution));
}

std::unique_ptr<PrinterDevice> PrintPlugin::namedPrinter(const QString &name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // An unknown name gives a null info; the caller gets nullptr instead of a device and must
    // check for it.
    if (info.isNull())
        return nullptr;
    return std::make_unique<QtPrinterDevice>(std::make_unique<QPrinter>(info, QPrinter::HighResolution));
}

std::unique_ptr<PrinterDevice> PrintPlugin::newPrinter()
{
    return std::make_unique<QtPrinterDevice>(std::make_unique<QPrinter>(QPrinter::HighResolution));
}

bool PrintPlugin::askUser(PrinterDevice &printer, const QString &title, QWidget *parent)
{
    auto *qt = dynamic_cast<QtPrinterDevice *>(&printer);
    // A device of another class, or one without a QPrinter, returns false just like a cancelled
    // dialog.
    if (!qt || !qt->qprinter())
        return false;
    QPrintDialog dialog(qt->qprinter(), parent);
    dialog.setWindowTitle(title);
    // Blocks until the dialog closes; accepted settings are in the caller's own QPrinter.
    return dialog.exec() == QDialog::Accepted;
}
