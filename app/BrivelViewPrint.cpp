// Printing the document page by page through QPrinter.

#include "app/BrivelView.h"

#include "app/MessageBox.h"
#include "app/PrintBWDialog.h"
#include "core/UpdateHint.h"
#include "platform/Dc.h"
#include "platform/Printer.h"
#include "tools/CadTool.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

namespace {

// A printer that cannot be opened (none installed, a file that cannot be written) prints
// nothing; the user is told rather than left to wonder where the pages went.
constexpr const char* kPrintFailedMessage =
    "印刷できませんでした。プリンタの設定を確認してください。";

} // namespace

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
// the printer's page; without a print area (no printer known) the page is not clipped.
void CBrivelView::PrintPage(plat::Dc& dc) {
    const double printScale = m_document->GetPrintScale();
    const double zoom = printScale > 0 && IsUsableZoom(1 / printScale) ? 1 / printScale : 1;
    const int saved = dc.SaveDC();
    dc.SetBkMode(plat::TRANSPARENT);
    m_proxy->SetScale(dc, zoom);
    const CFloatRect area = m_document->GetPrintAreaRect();
    const QPoint corner = GetProxy()->PaperToLP({area.left, area.top});
    dc.SetViewportOrg(-corner.x(), -corner.y());
    // Shapes beyond the print area stay off the page, also where its margin could show them.
    if (!area.IsRectNull())
        dc.IntersectClipRect(GetProxy()->PaperToLPRect(area));
    DrawPage(dc, OTHERLAYER_NORMAL, zoom, PageOutput::Print);
    dc.RestoreDC(saved);
}

void CBrivelView::OnFilePrint() {
    const int pageCount = m_document->GetPageCount();
    CPrintBWDialog dialog(PrintDialogMode::Print, this, pageCount,
                          m_document->GetCurrentPageNumber());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The paper may have changed in the dialog, and with it the print area.
    m_document->UpdateAllViews(nullptr, HINT_PRINTER, {});
    if (PrintDocument(plat::GetAppPrinter(), dialog.GetFirstPage(), dialog.GetLastPage()) == 0)
        ShowMessage(QString::fromUtf8(kPrintFailedMessage));
}

void CBrivelView::OnFilePrintPreview() {
    QPrintPreviewDialog preview(&plat::GetAppPrinter(), this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintDocument(*printer, 1, m_document->GetPageCount()); });
    preview.exec();
}
