// printmodule.cpp: finding the printer factory.
#include "core/printmodule.h"

#include "core/clientmodule.h"

#include <QObject>

namespace {
// Lookups prefer this borrowed pointer and ask the client module only while it is null.
PrinterFactory *chosenFactory = nullptr;
} // namespace

PrinterFactory *printerFactory()
{
    if (chosenFactory)
        return chosenFactory;
    // An object without the PrinterFactory interface also gives null.
    return qobject_cast<PrinterFactory *>(clientModule(QLatin1String(printModuleName)));
}

void setPrinterFactory(PrinterFactory *factory)
{
    chosenFactory = factory;
}
