/*
 * Answers questions about one shared QPrinter from its current state, caching nothing, so a change
 * made through GetAppPrinter shows in the next call.
 */
#include "platform/Printer.h"

#include <QPageLayout>
#include <QPrinter>

namespace plat {
namespace {

bool g_pdfFileStandsInForPrinter = false;

} // namespace

QPrinter& GetAppPrinter() {
    // Built on the first call, which must come after the Qt application object exists.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool HasSystemPrinter() {
    const QPrinter& printer = GetAppPrinter();
    return printer.isValid() && printer.outputFormat() == QPrinter::NativeFormat &&
           !printer.printerName().isEmpty();
}

bool PrinterHasOwnPaper() {
    if (HasSystemPrinter())
        return true;
    const QPrinter& printer = GetAppPrinter();
    return g_pdfFileStandsInForPrinter && printer.isValid() &&
           printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

QSizeF PrintableSizeMm() {
    // A PDF printer has a page layout too, so without this test its size would be returned.
    if (!PrinterHasOwnPaper())
        return {};
    return GetAppPrinter().pageLayout().paintRect(QPageLayout::Millimeter).size();
}

void SetPdfFileStandsInForPrinter(bool standsIn) {
    g_pdfFileStandsInForPrinter = standsIn;
}

} // namespace plat
