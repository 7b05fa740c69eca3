// Printing the document page by page through QPrinter.

#include "app/BrivelView.h"

#include "app/MessageBox.h"
#include "app/PrintBWDialog.h"
#include "core/UpdateHint.h"
#include "platform/Dc.h"
#include "platform/Printer.h"
#include "tools/CadTool.h"

#include <QAction>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <filesystem>

namespace {

// A printer that cannot be opened prints nothing; the user is told rather than left to
// wonder where the pages went. A PDF file that cannot be written is named.
constexpr const char* kPrintFailedMessage =
    "印刷できませんでした。プリンタの設定を確認してください。";
constexpr const char* kPdfFailedMessage =
    "印刷できませんでした。次の PDF ファイルに書き込めません。";

// The drawing's paper as a page without margins: a PDF page has no edge a printer cannot
// reach, so the whole paper shows.
QPageLayout PaperLayout(const CFloatPoint& extent) {
    const QSizeF portrait(std::min(extent.x, extent.y), std::max(extent.x, extent.y));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       extent.x > extent.y ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
}

// The preview's own print button, found by its caption in the language shown.
QAction* FindPreviewPrintAction(const QPrintPreviewDialog& preview) {
    const QString caption = QPrintPreviewDialog::tr("Print");
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->text() == caption)
            return action;
    return nullptr;
}

} // namespace

QPrinter& CBrivelView::PreparePrinter() {
    QPrinter& printer = plat::GetAppPrinter();
    // The title is the file's name without its extension: "A-101 rev.2" stays whole.
    printer.setDocName(QString::fromStdString(m_document->GetTitle()));
    if (!plat::PrinterHasOwnPaper())
        printer.setPageLayout(PaperLayout(m_document->GetPaperExtent()));
    return printer;
}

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
// the printer's page. Without a print area (no printer known) the page is the whole paper at
// its true size, its top-left corner at the page's, and is not clipped.
void CBrivelView::PrintPage(plat::Dc& dc) {
    const CFloatRect area = m_document->GetPrintAreaRect();
    const double printScale = area.IsRectNull() ? 1 : m_document->GetPrintScale();
    const double zoom = printScale > 0 && IsUsableZoom(1 / printScale) ? 1 / printScale : 1;
    const int saved = dc.SaveDC();
    dc.SetBkMode(plat::TRANSPARENT);
    m_proxy->SetScale(dc, zoom);
    const CFloatPoint corner = area.IsRectNull() ? CFloatPoint{0, m_document->GetPaperExtent().y}
                                                 : CFloatPoint{area.left, area.top};
    const QPoint cornerLP = GetProxy()->PaperToLP(corner);
    dc.SetViewportOrg(-cornerLP.x(), -cornerLP.y());
    // Shapes beyond the print area stay off the page, also where its margin could show them.
    if (!area.IsRectNull())
        dc.IntersectClipRect(GetProxy()->PaperToLPRect(area));
    // Paper cannot show through a transparent fill by itself: the page is drawn again under it.
    dc.SetUnderlayPainter(
        [this, &dc, zoom] { DrawPage(dc, OTHERLAYER_NORMAL, zoom, PageOutput::Print); });
    DrawPage(dc, OTHERLAYER_NORMAL, zoom, PageOutput::Print);
    dc.SetUnderlayPainter({});
    dc.RestoreDC(saved);
}

// The drawing by its path, or by its title when it has none.
std::string CBrivelView::PrintedDrawing() const {
    return m_document->GetPathName().empty() ? m_document->GetTitle() : m_document->GetPathName();
}

// The file the same drawing was printed to last; for another drawing, its name in its folder,
// or for a drawing never saved its name alone, which goes to the folder last used.
std::string CBrivelView::PdfFileFor(const QPrinter& printer) const {
    if (!m_printedPdf.file.empty() && m_printedPdf.drawing == PrintedDrawing())
        return m_printedPdf.file;
    if (printer.docName().isEmpty())
        return {};
    const std::filesystem::path folder =
        std::filesystem::path(m_document->GetPathName()).parent_path();
    return (folder / (printer.docName() + QStringLiteral(".pdf")).toStdString()).string();
}

// Without a printer the dialog offers a PDF file, on the drawing's paper.
void CBrivelView::OnFilePrint() {
    PrintThroughDialog(PreparePrinter(), this);
}

// The pages chosen in the print dialog go to the printer as it stands; false when the dialog
// was cancelled.
bool CBrivelView::PrintThroughDialog(QPrinter& printer, QWidget* parent) {
    const int pageCount = m_document->GetPageCount();
    CPrintBWDialog dialog(PrintDialogMode::Print, parent, pageCount,
                          m_document->GetCurrentPageNumber());
    dialog.ProposePdfFile(PdfFileFor(printer));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        m_printedPdf = {PrintedDrawing(), printer.outputFileName().toStdString()};
    // The paper may have changed in the dialog, and with it the print area.
    m_document->UpdateAllViews(nullptr, HINT_PRINTER, {});
    if (PrintDocument(printer, dialog.GetFirstPage(), dialog.GetLastPage()) > 0)
        return true;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        ShowMessage(QString::fromUtf8(kPdfFailedMessage) + '\n' + printer.outputFileName());
    else
        ShowMessage(QString::fromUtf8(kPrintFailedMessage));
    return true;
}

// Without a printer the preview shows the drawing's paper. Its print button leads to the
// program's print dialog (black and white, the pages, the PDF file proposed) on the paper the
// preview shows, and the preview closes once the dialog is answered with OK.
void CBrivelView::OnFilePrintPreview() {
    QPrinter& printer = PreparePrinter();
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* shown) { PrintDocument(*shown, 1, m_document->GetPageCount()); });
    if (QAction* print = FindPreviewPrintAction(preview)) {
        disconnect(print, nullptr, &preview, nullptr);
        connect(print, &QAction::triggered, &preview, [this, &printer, &preview] {
            if (PrintThroughDialog(printer, &preview))
                preview.accept();
        });
    }
    preview.exec();
}
