#include "platform/Printer.h"

#include <QPageLayout>
#include <QPrinter>

namespace plat {

QPrinter& GetAppPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool HasUsablePrinter() {
    const QPrinter& printer = GetAppPrinter();
    if (printer.isValid() && printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return HasSystemPrinter();
}

bool HasSystemPrinter() {
    const QPrinter& printer = GetAppPrinter();
    return printer.isValid() && printer.outputFormat() == QPrinter::NativeFormat &&
           !printer.printerName().isEmpty();
}

QSizeF PrintableSizeMm() {
    if (!HasUsablePrinter())
        return {};
    return GetAppPrinter().pageLayout().paintRect(QPageLayout::Millimeter).size();
}

} // namespace plat
