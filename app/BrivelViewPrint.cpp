// Printing the document page by page through QPrinter.

#include "app/BrivelView.h"

#include "app/PrintBWDialog.h"
#include "platform/Dc.h"
#include "tools/CadTool.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

int CBrivelView::PrintDocument(QPrinter& printer, int firstPage, int lastPage) {
    const int first = std::max(1, firstPage);
    const int last = std::min(lastPage, m_document->GetPageCount());
    if (first > last)
        return 0;
    const CObjectPtr<CCadPage> previousPage = m_document->GetCurrentPage();
    int printed = 0;
    {
        plat::Dc dc(printer);
        for (int number = first; number <= last && dc.IsValid(); ++number) {
            if (printed > 0)
                printer.newPage();
            m_document->SetCurrentPage(m_document->GetPage(number - 1).Get(), ViewNotify::No,
                                       PageSwitch::IfChanged);
            PrintPage(dc);
            ++printed;
        }
    }
    if (previousPage)
        m_document->SetCurrentPage(previousPage.Get(), ViewNotify::No, PageSwitch::IfChanged);
    m_proxy->SetScale(*CreateClientDC(), m_document->GetZoom());
    return printed;
}

// The current page at the print scale, the print area's top-left corner at the top-left of
// the printer's page.
void CBrivelView::PrintPage(plat::Dc& dc) {
    const double printScale = m_document->GetPrintScale();
    const double zoom = printScale > 0 && IsUsableZoom(1 / printScale) ? 1 / printScale : 1;
    const int saved = dc.SaveDC();
    dc.SetBkMode(plat::TRANSPARENT);
    m_proxy->SetScale(dc, zoom);
    const CFloatRect area = m_document->GetPrintAreaRect();
    const QPoint corner = GetProxy()->PaperToLP({area.left, area.top});
    dc.SetViewportOrg(-corner.x(), -corner.y());
    DrawPage(dc, OTHERLAYER_NORMAL, zoom, PageOutput::Print);
    dc.RestoreDC(saved);
}

void CBrivelView::OnFilePrint() {
    QPrinter& printer = GetAppPrinter();
    const int pageCount = m_document->GetPageCount();
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount);
    dialog.setFromTo(1, pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintSelection);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    switch (printer.printRange()) {
    case QPrinter::Selection:
    case QPrinter::CurrentPage:
        PrintDocument(printer, m_document->GetCurrentPageNumber(),
                      m_document->GetCurrentPageNumber());
        break;
    case QPrinter::PageRange:
        PrintDocument(printer, printer.fromPage(), printer.toPage());
        break;
    default:
        PrintDocument(printer, 1, pageCount);
        break;
    }
}

void CBrivelView::OnFilePrintPreview() {
    QPrintPreviewDialog preview(&GetAppPrinter(), this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintDocument(*printer, 1, m_document->GetPageCount()); });
    preview.exec();
}
