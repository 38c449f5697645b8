// printmodule_test.cpp: the print module as the client loads it from its directory:
// a printer factory whose printers a painter can take.
#include "core/clientmodule.h"
#include "core/printmodule.h"

#include <QPagedPaintDevice>
#include <gtest/gtest.h>

namespace {

TEST(PrintModule, LoadsAsPrinterFactory)
{
    QString error;
    QObject *root = loadClientModule(QStringLiteral(R4_BINARY_DIR), QLatin1String(printModuleName), &error);
    ASSERT_NE(root, nullptr) << error.toStdString();
    auto *factory = qobject_cast<PrinterFactory *>(root);
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<PrinterDevice> printer = factory->newPrinter();
    ASSERT_NE(printer, nullptr);
    ASSERT_NE(printer->device(), nullptr);
    printer->setDocName(QStringLiteral("Probe"));
    printer->setResolution(300);
    EXPECT_EQ(printer->resolution(), 300);
    // a name no system has
    EXPECT_EQ(factory->namedPrinter(QStringLiteral("r4dwo-kein-drucker-7f3a")), nullptr);
}

} // namespace
