#pragma once
// The print dialog and print setup in one: the printer or a PDF file, the paper and
// orientation, and whether drawings print in black and white; when printing, also which
// pages, and for a PDF file its name (proposed in the drawing's folder). Every choice goes to the
// program's printer (platform/Printer.h) on OK.

#include <QDialog>

#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

enum class PrintDialogMode { Print, Setup };

// Which pages to print.
enum class PrintRange { All = 0, CurrentPage = 1, Pages = 2 };

class CPrintBWDialog : public QDialog {
    Q_OBJECT
public:
    // pageCount and currentPage (1-based) matter only when printing. The current page is
    // chosen at first when the option "PrintCadPage" is set, else all pages.
    explicit CPrintBWDialog(PrintDialogMode mode, QWidget* parent = nullptr, int pageCount = 1,
                            int currentPage = 1);

    // The choice after OK; pages are 1-based and within the drawing.
    PrintRange GetRange() const { return m_range; }
    int GetFirstPage() const { return m_firstPage; }
    int GetLastPage() const { return m_lastPage; }

    // The controls, for the tests.
    QComboBox* GetPrinterCombo() const { return m_printers; }
    QComboBox* GetPaperCombo() const { return m_paper; }
    QButtonGroup* GetOrientationGroup() const { return m_orientation; }
    QButtonGroup* GetRangeGroup() const { return m_ranges; }
    QLineEdit* GetFromEdit() const { return m_from; }
    QLineEdit* GetToEdit() const { return m_to; }
    QCheckBox* GetBlackAndWhiteCheck() const { return m_blackAndWhite; }

    // The PDF file proposed; a name without a folder is proposed in the folder last used.
    void ProposePdfFile(const std::string& path) { m_pdfProposal = path; }

    // Whether the output chosen is a PDF file rather than one of the installed printers.
    bool IsPdfOutputChosen() const;

    // Refuses a page range that is not two page numbers of the drawing, in order. Printing to
    // a PDF file asks for its name; without one the dialog stays.
    void accept() override;

private:
    QWidget* CreatePrinterGroup();
    QWidget* CreateRangeGroup(int currentPage);
    bool ReadPageRange();
    bool AskPdfFileName(QString& path);
    void ApplyOutput(const QString& pdfFile) const;
    void ApplyToPrinter(const QString& pdfFile) const;

    PrintDialogMode m_mode;
    std::string m_pdfProposal;
    int m_pageCount;
    QComboBox* m_printers = nullptr;
    QComboBox* m_paper = nullptr;
    QButtonGroup* m_orientation = nullptr;
    QButtonGroup* m_ranges = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QCheckBox* m_blackAndWhite = nullptr;
    PrintRange m_range = PrintRange::All;
    int m_firstPage = 1;
    int m_lastPage = 1;
};
