/*
 * Shows output, paper, orientation and page range, starting from the state of the program's
 * printer, and writes them back when OK passes. accept() keeps a fixed order: ReadPageRange checks
 * the fields, AskPdfFileName asks for a file when printing to PDF, and then ApplyToPrinter changes
 * the shared printer, so a refused range or a cancelled file prompt leaves that printer as it was.
 * In setup mode the range group is not created, and m_ranges, m_from and m_to stay null.
 */
#include "app/PrintBWDialog.h"

#include "app/BrivelApp.h"
#include "core/OptionManager.h"
#include "platform/Printer.h"
#include "shapes/NumberField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <string>

namespace {

// The papers offered, in the order shown.
constexpr std::array kPaperSizes = {QPageSize::A3,    QPageSize::A4,     QPageSize::A5,
                                    QPageSize::B4,    QPageSize::B5,     QPageSize::A2,
                                    QPageSize::A1,    QPageSize::A0,     QPageSize::Letter,
                                    QPageSize::Legal, QPageSize::Tabloid};

// The button ids of the orientation group, compared with checkedId() when the choice is applied.
enum Orientation { kPortrait = 0, kLandscape = 1 };

// The output list holds the installed printers by name and, last, a PDF file, which alone
// carries this mark as its data.
const QString kPdfOutputText = QStringLiteral("PDF ファイル");
constexpr bool kPdfOutputMark = true;

// The output the program's printer leads to: its PDF file when it writes one or has no
// printer installed, else its printer.
int InitialOutputIndex(const QComboBox& outputs, const QPrinter& printer) {
    // The PDF entry is the last one: with two printers count() is 3 and its index 2.
    const int pdf = outputs.count() - 1;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return pdf;
    const int named = outputs.findText(printer.printerName());
    // A printer name that is not in the list gives -1 and so leads to the PDF entry.
    return named >= 0 && named < pdf ? named : pdf;
}

// The button has no parent yet; it gets one when its layout becomes part of a widget's layout. The
// id is what the group's checkedId() returns later.
QRadioButton* AddRadio(QButtonGroup& group, QLayout& layout, const QString& text, int id) {
    auto* button = new QRadioButton(text);
    group.addButton(button, id);
    layout.addWidget(button);
    return button;
}

} // namespace

CPrintBWDialog::CPrintBWDialog(PrintDialogMode mode, QWidget* parent, int pageCount,
                               int currentPage)
    : QDialog(parent), m_mode(mode), m_pageCount(std::max(1, pageCount)) {
    setWindowTitle(mode == PrintDialogMode::Print ? QStringLiteral("印刷")
                                                  : QStringLiteral("プリンタの設定"));
    m_blackAndWhite = new QCheckBox(QStringLiteral("白黒(&B)"), this);
    m_blackAndWhite->setChecked(GetOptionManager().printBw != 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintBWDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreatePrinterGroup());
    // std::clamp needs a lower bound that is not above the upper one, which holds because
    // m_pageCount is at least 1. With 5 pages, a current page of 7 becomes 5 and one of 0 becomes
    // 1.
    if (mode == PrintDialogMode::Print)
        layout->addWidget(CreateRangeGroup(std::clamp(currentPage, 1, m_pageCount)));
    layout->addWidget(m_blackAndWhite);
    layout->addWidget(buttons);
}

QWidget* CPrintBWDialog::CreatePrinterGroup() {
    const QPrinter& printer = plat::GetAppPrinter();
    m_printers = new QComboBox;
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    // Must be added after the printers, since InitialOutputIndex takes the last entry for the PDF
    // file. The printers get no data, so toBool() is false for them.
    m_printers->addItem(kPdfOutputText, kPdfOutputMark);
    m_printers->setCurrentIndex(InitialOutputIndex(*m_printers, printer));

    m_paper = new QComboBox;
    const QPageSize::PageSizeId current = printer.pageLayout().pageSize().id();
    for (const QPageSize::PageSizeId id : kPaperSizes)
        m_paper->addItem(QPageSize::name(id), int(id));
    // A current paper outside kPaperSizes gets an entry of its own; otherwise the box could not
    // show it, and OK would replace it with another. This includes QPageSize::Custom, which
    // ApplyToPrinter then leaves alone.
    if (m_paper->findData(int(current)) < 0)
        m_paper->addItem(QPageSize::name(current), int(current));
    m_paper->setCurrentIndex(m_paper->findData(int(current)));

    m_orientation = new QButtonGroup(this);
    auto* orientationRow = new QHBoxLayout;
    AddRadio(*m_orientation, *orientationRow, QStringLiteral("縦(&O)"), kPortrait);
    AddRadio(*m_orientation, *orientationRow, QStringLiteral("横(&L)"), kLandscape);
    m_orientation
        ->button(printer.pageLayout().orientation() == QPageLayout::Landscape ? kLandscape
                                                                              : kPortrait)
        ->setChecked(true);

    auto* group = new QGroupBox(QStringLiteral("プリンタ"));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("プリンタ名(&N):"), m_printers);
    form->addRow(QStringLiteral("用紙サイズ(&Z):"), m_paper);
    form->addRow(QStringLiteral("印刷の向き:"), orientationRow);
    return group;
}

QWidget* CPrintBWDialog::CreateRangeGroup(int currentPage) {
    m_ranges = new QButtonGroup(this);
    auto* group = new QGroupBox(QStringLiteral("印刷範囲"));
    auto* grid = new QGridLayout(group);
    auto* column = new QVBoxLayout;
    AddRadio(*m_ranges, *column, QStringLiteral("すべて(&A)"), int(PrintRange::All));
    AddRadio(*m_ranges, *column, QStringLiteral("現在のページ(&S)"), int(PrintRange::CurrentPage));
    AddRadio(*m_ranges, *column, QStringLiteral("ページ指定(&G)"), int(PrintRange::Pages));
    // The radio buttons span both grid rows, so that the fields for the first and the last page
    // stand beside them, one in each row.
    grid->addLayout(column, 0, 0, 2, 1);
    m_from = new QLineEdit(QString::number(1));
    m_to = new QLineEdit(QString::number(m_pageCount));
    // A label shows its "&" as a key mark only when it leads to a field.
    auto* fromLabel = new QLabel(QStringLiteral("開始(&F):"));
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("終了(&T):"));
    toLabel->setBuddy(m_to);
    grid->addWidget(fromLabel, 0, 1);
    grid->addWidget(m_from, 0, 2);
    grid->addWidget(toLabel, 1, 1);
    grid->addWidget(m_to, 1, 2);
    const PrintRange initial =
        GetOptionManager().printCadPage != 0 ? PrintRange::CurrentPage : PrintRange::All;
    m_ranges->button(int(initial))->setChecked(true);
    // Stored here because ReadPageRange sets no page numbers of its own for CurrentPage.
    m_firstPage = m_lastPage = currentPage;
    return group;
}

// Turns the checked range into m_firstPage and m_lastPage; false makes accept() keep the dialog
// open. Without a range group (setup) there is nothing to check.
bool CPrintBWDialog::ReadPageRange() {
    if (!m_ranges)
        return true;
    // The button ids are the values of PrintRange, so the id converts straight back. One button is
    // checked from the start, and the group is exclusive, so there is an id to read.
    m_range = PrintRange(m_ranges->checkedId());
    switch (m_range) {
    case PrintRange::All:
        m_firstPage = 1;
        m_lastPage = m_pageCount;
        return true;
    case PrintRange::CurrentPage:
        return true;
    case PrintRange::Pages:
        break;
    }
    const NumberRange pages{1, double(m_pageCount)};
    const std::optional<double> from = ReadNumberField(*m_from, pages, true);
    if (!from)
        return false;
    // The first page just read is the lower bound for the last page, which keeps the two in order:
    // with 10 pages and 4 in the first field, the second is checked against 4 to 10. The members
    // are set only after both fields pass.
    const std::optional<double> to = ReadNumberField(*m_to, {*from, pages.high}, true);
    if (!to)
        return false;
    m_firstPage = int(*from);
    m_lastPage = int(*to);
    return true;
}

// Goes by the entry's data and not by its text, so a printer that has the same name as the PDF
// entry is not taken for it.
bool CPrintBWDialog::IsPdfOutputChosen() const {
    return m_printers->currentData().toBool() == kPdfOutputMark;
}

// Without a proposal, the drawing's name in the folder last used, as Save As proposes a drawing
// never saved.
bool CPrintBWDialog::AskPdfFileName(QString& path) {
    CBrivelApp* app = GetBrivelApp();
    // Without the application object there is no document manager to ask, and the dialog stays
    // open.
    if (!app)
        return false;
    std::string file = m_pdfProposal;
    if (file.empty()) {
        const QString title = plat::GetAppPrinter().docName();
        // A document name "Plan" is proposed as "Plan.pdf", an empty one as "印刷.pdf".
        file = (title.isEmpty() ? QStringLiteral("印刷") : title).toStdString() + ".pdf";
    }
    if (!app->GetDocManager().PromptSaveFile(file, QStringLiteral("PDF ファイルに印刷"),
                                             {{kPdfOutputText, {QStringLiteral("*.pdf")}}}, this))
        return false;
    path = QString::fromStdString(file);
    return true;
}

// A PDF file keeps its last name when none is given (print setup asks for none). Leaving a
// PDF file for a printer drops the file name, which would otherwise send the printer's
// pages to it.
void CPrintBWDialog::ApplyOutput(const QString& pdfFile) const {
    QPrinter& printer = plat::GetAppPrinter();
    if (IsPdfOutputChosen()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (!pdfFile.isEmpty())
            printer.setOutputFileName(pdfFile);
        return;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printer.setOutputFileName({});
        printer.setOutputFormat(QPrinter::NativeFormat);
    }
    if (m_printers->currentText() != printer.printerName())
        printer.setPrinterName(m_printers->currentText());
}

// A paper of no standard size (one the drawing brought) stays as it is when not changed.
void CPrintBWDialog::ApplyToPrinter(const QString& pdfFile) const {
    // The output is settled first, so that paper and orientation go to the printer and format
    // finally chosen.
    ApplyOutput(pdfFile);
    QPrinter& printer = plat::GetAppPrinter();
    const auto paper = QPageSize::PageSizeId(m_paper->currentData().toInt());
    if (paper != QPageSize::Custom)
        printer.setPageSize(QPageSize(paper));
    printer.setPageOrientation(m_orientation->checkedId() == kLandscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
}

// Each return before QDialog::accept() leaves the dialog open with its fields as the user filled
// them.
void CPrintBWDialog::accept() {
    if (!ReadPageRange())
        return;
    QString pdfFile;
    // The prompt stands last in the condition, so it opens only when printing to a PDF file. In
    // setup pdfFile stays empty, and ApplyOutput then keeps the file name the printer has.
    if (m_mode == PrintDialogMode::Print && IsPdfOutputChosen() && !AskPdfFileName(pdfFile))
        return;
    ApplyToPrinter(pdfFile);
    GetOptionManager().printBw = m_blackAndWhite->isChecked() ? 1 : 0;
    QDialog::accept();
}
