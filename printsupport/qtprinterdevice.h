// qtprinterdevice.h: a printer of a print job over a QPrinter.
#pragma once

#include "core/printmodule.h"

#include <memory>

// Passes a print job's printer calls on to one owned QPrinter, which can stay a forward
// declaration here because the class holds it only through a pointer.
class QPrinter;

class QtPrinterDevice : public PrinterDevice {
public:
    explicit QtPrinterDevice(std::unique_ptr<QPrinter> printer);
    ~QtPrinterDevice() override;

    QPagedPaintDevice *device() override;
    bool isValid() const override;
    QString printerName() const override;
    void setDocName(const QString &name) override;
    void setFullPage(bool on) override;
    void setResolution(int dpi) override;
    int resolution() const override;
    QList<int> supportedResolutions() const override;
    bool printsInColour() const override;
    QRectF pageRectMm() const override;
    QRectF paperRectMm() const override;

    // Borrowed pointer for PrintPlugin::askUser(), valid only while this device lives; null if the
    // device was built on null.
    QPrinter *qprinter() const { return printer.get(); }

private:
    std::unique_ptr<QPrinter> printer;
};
