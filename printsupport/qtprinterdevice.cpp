// qtprinterdevice.cpp: a printer of a print job over a QPrinter.
#include "printsupport/qtprinterdevice.h"

#include <QPrinter>

// Takes ownership of a QPrinter and forwards the print job's calls to it, so settings and queries
// share that one object's state.
QtPrinterDevice::QtPrinterDevice(std::unique_ptr<QPrinter> p) : printer(std::move(p)) {}

// Defined here because unique_ptr needs the complete QPrinter type to delete it.
QtPrinterDevice::~QtPrinterDevice() = default;

QPagedPaintDevice *QtPrinterDevice::device() { return printer.get(); }

// Tests the pointer first, so a device built on null answers false; the forwarding calls below
// need a QPrinter.
bool QtPrinterDevice::isValid() const { return printer && printer->isValid(); }

QString QtPrinterDevice::printerName() const { return printer->printerName(); }

void QtPrinterDevice::setDocName(const QString &name) { printer->setDocName(name); }

void QtPrinterDevice::setFullPage(bool on) { printer->setFullPage(on); }

void QtPrinterDevice::setResolution(int dpi) { printer->setResolution(dpi); }

int QtPrinterDevice::resolution() const { return printer->resolution(); }

QList<int> QtPrinterDevice::supportedResolutions() const { return printer->supportedResolutions(); }

// Reads the mode currently set: a colour printer switched to grayscale gives false.
bool QtPrinterDevice::printsInColour() const { return printer->colorMode() == QPrinter::Color; }

QRectF QtPrinterDevice::pageRectMm() const { return printer->pageRect(QPrinter::Millimeter); }

QRectF QtPrinterDevice::paperRectMm() const { return printer->paperRect(QPrinter::Millimeter); }
