// printmodule.h: what the client asks of its print module, the part of the client that
// uses Qt PrintSupport (printers and the print dialog). It is a module of its own
// (printsupport/, loaded on the first print job), so that start-up does not map the
// print-support library with its printing-system back end. The controller reaches it
// through the printer factory, which tests replace by their own.
#ifndef PRINTMODULE_H
#define PRINTMODULE_H

#include <QList>
#include <QRectF>
#include <QString>
#include <QtPlugin>

#include <memory>

class QPagedPaintDevice;
class QWidget;

// One printer of a print job. GUI thread.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;

    // What a painter begins on; page size, orientation and margins are set through it.
    virtual QPagedPaintDevice *device() = 0;
    virtual bool isValid() const = 0;
    virtual QString printerName() const = 0;
    virtual void setDocName(const QString &name) = 0;
    // Full page: the painter's origin is the paper's corner, not the printable area's.
    virtual void setFullPage(bool on) = 0;
    virtual void setResolution(int dpi) = 0;
    virtual int resolution() const = 0;
    // The resolutions the printer offers, dots per inch; may be empty.
    virtual QList<int> supportedResolutions() const = 0;
    virtual bool printsInColour() const = 0;
    // The printable area and the whole paper, millimetres, orientation applied.
    virtual QRectF pageRectMm() const = 0;
    virtual QRectF paperRectMm() const = 0;
};

// Where print jobs get their printers from.
class PrinterFactory {
public:
    virtual ~PrinterFactory() = default;

    // The system's default printer, in high resolution.
    virtual std::unique_ptr<PrinterDevice> defaultPrinter() = 0;
    // The printer named name, in high resolution; null when the system has none of
    // that name. Its printerName() may still differ from name.
    virtual std::unique_ptr<PrinterDevice> namedPrinter(const QString &name) = 0;
    // A printer for the print dialog to set up, in high resolution.
    virtual std::unique_ptr<PrinterDevice> newPrinter() = 0;
    // The print dialog for printer, titled title, modal over parent; whether the user
    // accepted it.
    virtual bool askUser(PrinterDevice &printer, const QString &title, QWidget *parent) = 0;
};

#define PrinterFactory_iid "org.r4dwo.PrinterFactory/1"
Q_DECLARE_INTERFACE(PrinterFactory, PrinterFactory_iid)

// The module's file name without "lib" and ".so".
constexpr const char *printModuleName = "r4print";

// The factory set with setPrinterFactory, else the print module's from the
// executable's directory, loaded on the first call; null when it is missing (logged
// once): then there are no printers.
PrinterFactory *printerFactory();
// Replaces the factory (not owned; null: the module's again). GUI thread.
void setPrinterFactory(PrinterFactory *factory);

#endif // PRINTMODULE_H
