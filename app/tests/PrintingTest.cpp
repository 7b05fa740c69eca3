// Printing on the running program: the print area tool places the rectangle that a page
// shows, the print dialog chooses the pages and black and white, and print setup the paper.
// Pages go to a PDF file through the print dialog's PDF output, the same path as to a
// printer, and are looked at as pictures and as text. Without a printer the preview and the
// PDF file show the drawing's whole paper.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "app/PaperDialogs.h"
#include "app/PrintBWDialog.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/SnapPoint.h"
#include "core/UpdateHint.h"
#include "platform/LogFont.h"
#include "platform/Printer.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "pluginhost/PluginManager.h"
#include "shapes/BitmapShape.h"
#include "shapes/Dib.h"
#include "shapes/PolygonShape.h"
#include "shapes/TextShape.h"
#include "tests/EmfRecords.h"
#include "tools/PrintAreaTool.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include <filesystem>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

const QString kPdfOutput = QStringLiteral("PDF ファイル");
const QString kPdfDialogTitle = QStringLiteral("PDF ファイルに印刷");
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kMargin = 10;
constexpr double kRenderDpi = 72;
// Fine enough to tell where in its cell a character of a text 10 mm high inks.
constexpr double kFormsDpi = 150;
constexpr int kRed = 0x0000FF;
constexpr double kLineWidth = 0.5;

class Printing : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        QPrinter& printer = plat::GetAppPrinter();
        m_savedLayout = printer.pageLayout();
        // A printer with margins, as a PDF file stands in for one.
        plat::SetPdfFileStandsInForPrinter(true);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_folder.filePath(QStringLiteral("page.pdf")));
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(kMargin, kMargin, kMargin, kMargin),
                                          QPageLayout::Millimeter));
        Document().UpdateAllViews(nullptr, HINT_PRINTER, {});
    }
    void TearDown() override {
        QPrinter& printer = plat::GetAppPrinter();
        plat::SetPdfFileStandsInForPrinter(false);
        printer.setOutputFileName({});
        printer.setPageLayout(m_savedLayout);
        RunningAppTest::TearDown();
    }

    // The program's printer as on a machine without one: a PDF printer that has no file yet.
    void LeaveWithoutPrinter() {
        QPrinter& printer = plat::GetAppPrinter();
        plat::SetPdfFileStandsInForPrinter(false);
        printer.setOutputFileName({});
        printer.setOutputFormat(QPrinter::PdfFormat);
        Document().UpdateAllViews(nullptr, HINT_PRINTER, {});
        ASSERT_FALSE(plat::PrinterHasOwnPaper());
    }

    // The plug-in module of that file name loaded as the program loads it.
    bool LoadModule(const char* name) const {
        return GetPluginManager().LoadPlugin(
                   (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / name).string(),
                   GetToolManager()) == 1;
    }

    // A red line, 0.5 mm wide unless told.
    CCadShape* AddRedLine(const CFloatPoint& from, const CFloatPoint& to,
                          double width = kLineWidth) const {
        CCadShape* line = AddLineShape(from, to);
        line->SetLineColor(kRed);
        line->SetLineWidth(width);
        return line;
    }

    // 印刷 answered through the dialogs' own widgets: the print dialog's OK button after
    // inspect has looked at the dialog, then the file dialog's name box. Answers the titles of
    // the dialogs that came up.
    QStringList PrintToPdf(const QString& file,
                           const std::function<void(CPrintBWDialog&)>& inspect = {}) {
        const DialogSequence dialogs({
            [&inspect](QDialog& dialog) {
                if (inspect)
                    inspect(dynamic_cast<CPrintBWDialog&>(dialog));
                ClickOkLater(dialog);
            },
            [this, &file](QDialog& dialog) {
                auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                auto* buttons = dialog.findChild<QDialogButtonBox*>();
                QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
                m_proposedPdf = name ? name->text() : QString();
                if (!name || !save) {
                    dialog.reject();
                    return;
                }
                // Chosen as a whole; typing would open the name box's completion list.
                static_cast<QFileDialog&>(dialog).selectFile(file);
                QTest::mouseClick(save, Qt::LeftButton);
            },
        });
        EXPECT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_PRINT));
        return dialogs.Titles();
    }

    // 印刷 with the print dialog's OK; act drives the PDF file dialog once it is the active
    // window, and the dialog is cancelled afterwards when it is still open.
    void PrintWithPdfDialog(const std::function<void(QFileDialog&)>& act) {
        const DialogSequence dialogs({
            &ClickOkLater,
            [&act](QDialog& dialog) {
                QApplication::setActiveWindow(&dialog);
                EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                act(static_cast<QFileDialog&>(dialog));
                if (dialog.isVisible())
                    dialog.reject();
            },
        });
        EXPECT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_PRINT));
    }
    // The print dialog's OK, clicked once the sequence's action is over: the file dialog the
    // click leads to is the sequence's next dialog.
    static void ClickOkLater(QDialog& dialog) {
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    }

    // The printed file's first page at dpi; null when it cannot be rendered.
    QImage RenderedPage(double dpi = kRenderDpi) const {
        const QString base = m_folder.filePath(QStringLiteral("page"));
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), base + QStringLiteral(".pdf"), base});
        if (!render.waitForFinished(30000) || render.exitCode() != 0)
            return {};
        return QImage(base + QStringLiteral(".png"));
    }

    // Of the pixels within 3 of the page point (mm from the page's top-left), the one
    // furthest from white.
    static QColor DarkestNear(const QImage& page, double xMm, double yMm) {
        const int cx = qRound(xMm * kRenderDpi / 25.4);
        const int cy = qRound(yMm * kRenderDpi / 25.4);
        QColor darkest = Qt::white;
        for (int y = cy - 3; y <= cy + 3; ++y) {
            for (int x = cx - 3; x <= cx + 3; ++x) {
                const QColor color = page.pixelColor(x, y);
                if (color.red() + color.green() + color.blue() <
                    darkest.red() + darkest.green() + darkest.blue())
                    darkest = color;
            }
        }
        return darkest;
    }

    // The view's pixels of a paper rectangle.
    std::function<QRect(const CFloatRect&)> OnScreen() const {
        return [this](const CFloatRect& box) {
            return QRect(ClientPoint({box.left, box.top}),
                         ClientPoint({box.right, box.bottom}) - QPoint(1, 1));
        };
    }
    // The pixels of a paper rectangle on a picture of the whole page at dpi, the page's top-left
    // at pixel (0, 0), y down.
    static std::function<QRect(const CFloatRect&)> OnPage(CFloatPoint extent, double dpi) {
        return [extent, dpi](const CFloatRect& box) {
            const double perMm = dpi / 25.4;
            return QRect(
                QPoint(qRound(box.left * perMm), qRound((extent.y - box.top) * perMm)),
                QPoint(qRound(box.right * perMm) - 1, qRound((extent.y - box.bottom) * perMm) - 1));
        };
    }

    // The shape added to the current layer, which takes it over.
    void AddToCurrentLayer(CCadShape* shape) const {
        EXPECT_FALSE(Document()
                         .AddShape(CShapeLocation(Document().GetCurrentPage().Get(),
                                                  Document().GetCurrentSheet().Get(),
                                                  Document().GetCurrentLayer().Get(), nullptr),
                                   shape)
                         .IsEmpty());
    }

    // A black frame of lines inset mm inside the edges of the drawing's paper.
    void AddPaperFrame(double inset) const {
        const CFloatPoint extent = Document().GetPaperExtent();
        const CFloatPoint corners[] = {{inset, inset},
                                       {extent.x - inset, inset},
                                       {extent.x - inset, extent.y - inset},
                                       {inset, extent.y - inset}};
        for (int i = 0; i < 4; ++i)
            AddLineShape(corners[i], corners[(i + 1) % 4])->SetLineWidth(kLineWidth);
    }

    QTemporaryDir m_folder;
    // The name the PDF file dialog proposed, in its folder.
    QString m_proposedPdf;

private:
    QPageLayout m_savedLayout;
};

// The area is the printable size of A4 less 10 mm margins, centred on the click; what lies
// outside it stays off the page even where the margin could show it.
TEST_F(Printing, AClickPlacesThePrintAreaAndTheCurrentPagePrintsWhatItHolds) {
    CCadTool::SetSnapMode(kSnapGrid);
    GetOptionManager().subGridOn = 0;
    Document().GetGrid().SetPitch(10, 10);
    Document().GetGrid().SetOrigin({0, 0});
    const CFloatPoint centre{150, 150};
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_PRINT_AREA));
    ASSERT_EQ(GetCurrentTool()->GetCommandId(), ID_TOOL_PRINT_AREA);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(centre) + QPoint(2, -2));
    EXPECT_NE(GetCurrentTool()->GetCommandId(), ID_TOOL_PRINT_AREA);
    const CFloatRect area = Document().GetPrintAreaRect();
    const double left = std::min(area.left, area.right);
    const double top = std::max(area.top, area.bottom);
    EXPECT_NEAR(left, centre.x - 95, 1e-6);
    EXPECT_NEAR(top, centre.y + 138.5, 1e-6);
    EXPECT_NEAR(std::abs(area.right - area.left), 190, 1e-6);
    EXPECT_DOUBLE_EQ(Document().GetPrintScale(), 1);

    // Inside: from 15 mm right of the area's left edge, 100 mm long, across its middle.
    // Outside: 5 mm left of the area, where the page's margin is.
    AddRedLine({left + 15, centre.y}, {left + 115, centre.y});
    AddRedLine({left - 5, centre.y - 50}, {left - 5, centre.y + 50});

    const double middle = kMargin + 277 / 2.0;
    const QString pdf = m_folder.filePath(QStringLiteral("page.pdf"));
    for (const bool blackAndWhite : {false, true}) {
        SCOPED_TRACE(blackAndWhite ? "black and white" : "colour");
        // A file that is there would first be asked about.
        QFile::remove(pdf);
        int shownRange = -1;
        PrintToPdf(pdf, [&](CPrintBWDialog& dialog) {
            shownRange = dialog.GetRangeGroup()->checkedId();
            dialog.GetBlackAndWhiteCheck()->setChecked(blackAndWhite);
        });
        EXPECT_EQ(shownRange, int(PrintRange::CurrentPage));
        EXPECT_EQ(GetOptionManager().printBw, blackAndWhite ? 1 : 0);

        const QImage page = RenderedPage();
        ASSERT_FALSE(page.isNull());
        const QColor line = DarkestNear(page, kMargin + 60, middle);
        EXPECT_EQ(line.red() > 200, !blackAndWhite) << line.name().toStdString();
        EXPECT_LT(line.green(), 80);
        EXPECT_LT(line.blue(), 80);
        EXPECT_EQ(DarkestNear(page, kMargin + 140, middle), QColor(Qt::white));
        EXPECT_EQ(DarkestNear(page, kMargin - 5, middle), QColor(Qt::white));
    }
}

// Print setup sets the printer's paper and orientation, and the print area follows; the
// print dialog refuses pages that the drawing does not have.
TEST_F(Printing, SetupChoosesPaperAndOrientationAndPagesMustExist) {
    WhenShown<CPrintBWDialog>([](CPrintBWDialog& dialog) {
        QComboBox& paper = *dialog.GetPaperCombo();
        paper.setCurrentIndex(paper.findData(int(QPageSize::A3)));
        dialog.GetOrientationGroup()->button(1)->click();
        dialog.accept();
    });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_PRINT_SETUP));
    const QPageLayout layout = plat::GetAppPrinter().pageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A3);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    const CFloatRect area = Document().GetPrintAreaRect();
    EXPECT_NEAR(std::abs(area.right - area.left), 420 - 2 * kMargin, 1e-6);
    EXPECT_NEAR(std::abs(area.top - area.bottom), 297 - 2 * kMargin, 1e-6);

    RefusalCounter refusals;
    CPrintBWDialog dialog(PrintDialogMode::Print, nullptr, 3, 2);
    dialog.GetRangeGroup()->button(int(PrintRange::Pages))->click();
    struct Case {
        const char* from;
        const char* to;
        bool accepted;
    };
    const Case cases[] = {
        {"abc", "3", false}, {"2", "4", false}, {"3", "2", false}, {"2", "3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        dialog.GetFromEdit()->setText(QString::fromUtf8(c.from));
        dialog.GetToEdit()->setText(QString::fromUtf8(c.to));
        // Pages that are there lead on to the PDF file's name.
        const QString pdf = m_folder.filePath(QStringLiteral("pages.pdf"));
        WhenShown<QFileDialog>([&pdf](QFileDialog& files) {
            files.selectFile(pdf);
            static_cast<QDialog&>(files).accept();
        });
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    }
    EXPECT_EQ(refusals.GetCount(), 3);
    EXPECT_EQ(dialog.GetFirstPage(), 2);
    EXPECT_EQ(dialog.GetLastPage(), 3);
}

// A PDF file that cannot be written prints nothing, and the user is told which file.
TEST_F(Printing, APrintThatCannotStartSaysSo) {
    const QString pdf = m_folder.filePath(QStringLiteral("no/such/page.pdf"));
    const MessageRecorder messages;
    PrintToPdf(pdf);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Shown(QStringLiteral("印刷できませんでした")));
    EXPECT_TRUE(messages.Shown(pdf));
}

// The words of a PDF file with their boxes in points from the page's top-left, and its page
// size in points; pdftotext and pdfinfo read it as any other program would.
struct PdfWord {
    QString text;
    QRectF box;
};

std::vector<PdfWord> PdfWords(const QString& file) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    const QString html = QString::fromUtf8(reader.readAllStandardOutput());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

QSizeF PdfPageSize(const QString& file) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return {};
    static const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"));
    const QRegularExpressionMatch m = size.match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// With no printer, 印刷 leads to the dialog with the PDF file chosen; the file named in the
// file dialog holds the drawing's paper as one page, its text as text where it was drawn.
TEST_F(Printing, WithoutAPrinterTheDrawingPrintsToAPdfFileAsText) {
    LeaveWithoutPrinter();
    const CFloatPoint extent = Document().GetPaperExtent();
    const CFloatPoint at{60, extent.y - 80};
    auto* text = new CTextShape;
    text->SetText("BRIVEL42");
    text->SetDisplayText("BRIVEL42");
    text->SetFontHeight(8);
    text->SetTextPoint(at);
    const CShapeLocation layer(Document().GetCurrentPage().Get(),
                               Document().GetCurrentSheet().Get(),
                               Document().GetCurrentLayer().Get(), nullptr);
    ASSERT_FALSE(Document().AddShape(layer, text).IsEmpty());

    const QString pdf = m_folder.filePath(QStringLiteral("drawing.pdf"));
    const MessageRecorder messages;
    QString output;
    const QStringList titles = PrintToPdf(pdf, [&output](CPrintBWDialog& dialog) {
        output = dialog.GetPrinterCombo()->currentText();
    });
    EXPECT_EQ(titles, QStringList({QStringLiteral("印刷"), kPdfDialogTitle}));
    EXPECT_EQ(output, kPdfOutput);
    EXPECT_TRUE(m_proposedPdf.endsWith(QStringLiteral(".pdf"))) << m_proposedPdf.toStdString();
    EXPECT_TRUE(messages.Texts().empty());

    const QSizeF page = PdfPageSize(pdf);
    EXPECT_NEAR(page.width(), extent.x * kPointsPerMm, 1);
    EXPECT_NEAR(page.height(), extent.y * kPointsPerMm, 1);
    const std::vector<PdfWord> words = PdfWords(pdf);
    const auto found = std::find_if(words.begin(), words.end(), [](const PdfWord& w) {
        return w.text == QStringLiteral("BRIVEL42");
    });
    ASSERT_NE(found, words.end()) << "words: " << words.size();
    // The text's point is on its cell's edge; the word's box lies within a cell of it.
    const QPointF expected(at.x * kPointsPerMm, (extent.y - at.y) * kPointsPerMm);
    EXPECT_NEAR(found->box.left(), expected.x(), 3 * kPointsPerMm);
    EXPECT_LT(std::min(std::abs(found->box.top() - expected.y()),
                       std::abs(found->box.bottom() - expected.y())),
              3 * kPointsPerMm);

    // The next print proposes the file printed last.
    PrintToPdf(m_folder.filePath(QStringLiteral("again.pdf")));
    EXPECT_EQ(m_proposedPdf, QFileInfo(pdf).fileName());
}

// Wherever the program was started, the PDF file is proposed under the drawing's name in the
// drawing's folder, and a name typed with a dot inside gets its ".pdf". A new drawing's file is
// proposed in the folder used last.
TEST_F(Printing, ThePdfFileIsProposedInTheDrawingsFolder) {
    const std::filesystem::path root = m_folder.path().toStdString();
    for (const char* name : {"start", "drawings", "pdfs"})
        std::filesystem::create_directories(root / name);
    const CurrentFolderScope start(root / "start");
    const std::filesystem::path drawing = root / "drawings" / "plan rev.2.bvx";
    std::filesystem::copy_file(std::string(BRIVEL_TEST_DATA_DIR) + "/lines.bvx", drawing);
    ASSERT_TRUE(m_app->OpenDocumentFile(drawing.string()));

    QString folder;
    QString proposed;
    const auto look = [&](QFileDialog& dialog) {
        folder = dialog.directory().canonicalPath();
        proposed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    };
    const auto canonical = [&root](const char* name) {
        return QDir(QString::fromStdString((root / name).string())).canonicalPath();
    };
    const std::filesystem::path typed = root / "pdfs" / "A-101 rev.3";
    PrintWithPdfDialog([&](QFileDialog& dialog) {
        look(dialog);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QString::fromStdString(typed.string()));
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(folder, canonical("drawings"));
    EXPECT_EQ(proposed, QStringLiteral("plan rev.2.pdf"));
    EXPECT_TRUE(std::filesystem::exists(typed.string() + ".pdf"));

    Document().SetModifiedFlag(false);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_NEW));
    PrintWithPdfDialog(look);
    EXPECT_EQ(folder, canonical("pdfs"));
    EXPECT_EQ(proposed, QString::fromStdString(Document().GetTitle()) + ".pdf");
}

// The pixels of the widget's picture: the bounding box of those of colour, else empty.
QRect BoundsOf(const QImage& image, const std::function<bool(QColor)>& wanted) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// With no printer the preview shows the drawing on its own paper, in its orientation: the
// page has the paper's proportions and a red line across its middle shows where drawn.
TEST_F(Printing, WithoutAPrinterThePreviewShowsTheDrawingOnItsPaper) {
    LeaveWithoutPrinter();
    struct Case {
        const char* paper;
        double width;
        double height;
        int direction;
    };
    const Case cases[] = {{"A4", 297, 210, 1}, {"A3", 420, 297, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper + std::string(c.direction ? " landscape" : " portrait"));
        Document().SetPaperFromParam(CPaperSizeInfo(c.paper, c.width, c.height), c.direction);
        const CFloatPoint extent = Document().GetPaperExtent();
        CCadShape* line =
            AddRedLine({extent.x * 0.25, extent.y * 0.5}, {extent.x * 0.75, extent.y * 0.5}, 3);

        QImage shown;
        WhenShown<QPrintPreviewDialog>([&shown](QPrintPreviewDialog& dialog) {
            dialog.resize(900, 900);
            auto* preview = dialog.findChild<QPrintPreviewWidget*>();
            if (preview) {
                preview->fitInView();
                QApplication::processEvents();
                shown = preview->grab().toImage();
            }
            dialog.reject();
        });
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_PRINT_PREVIEW));
        ASSERT_FALSE(shown.isNull());

        const QRect page = BoundsOf(shown, [](QColor color) { return color == QColor(Qt::white); });
        const QRect red = BoundsOf(shown, [](QColor color) {
            return color.red() > 200 && color.green() < 80 && color.blue() < 80;
        });
        ASSERT_FALSE(page.isEmpty());
        ASSERT_FALSE(red.isEmpty());
        EXPECT_NEAR(double(page.width()) / page.height(), extent.x / extent.y, 0.02);
        EXPECT_NEAR(red.left(), page.left() + page.width() * 0.25, 3);
        EXPECT_NEAR(red.right(), page.left() + page.width() * 0.75, 3);
        EXPECT_NEAR(red.center().y(), page.top() + page.height() * 0.5, 3);

        CShapeLocation following;
        Document().RemoveShape(following, CShapeLocation(Document().GetCurrentPage().Get(),
                                                         Document().GetCurrentSheet().Get(),
                                                         Document().GetCurrentLayer().Get(), line));
    }
}

// The EMF export makes its metafile for one device, fine enough for print, whether or not
// anything was printed: exported before and after 印刷 to a PDF file, the same bytes, at 1200
// dots per inch, a 2.5 mm text recorded at its height.
TEST_F(Printing, TheMetafileExportIsTheSameBeforeAndAfterPrintingToPdf) {
    LeaveWithoutPrinter();
    ASSERT_TRUE(LoadModule("Ostrel.so"));
    AddRedLine({40, 100}, {140, 100});
    auto* text = new CTextShape;
    text->SetText("W900 D600");
    text->SetDisplayText("W900 D600");
    text->SetFontHeight(2.5);
    text->SetTextPoint({40, 120});
    ASSERT_FALSE(Document()
                     .AddShape(CShapeLocation(Document().GetCurrentPage().Get(),
                                              Document().GetCurrentSheet().Get(),
                                              Document().GetCurrentLayer().Get(), nullptr),
                               text)
                     .IsEmpty());
    const auto exported = [this](const char* name) {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(Document().OnSaveDocument(path.toStdString()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    const std::vector<std::uint8_t> before = exported("before.emf");
    PrintToPdf(m_folder.filePath(QStringLiteral("printed.pdf")));
    ASSERT_FALSE(plat::GetAppPrinter().outputFileName().isEmpty());
    const std::vector<std::uint8_t> after = exported("after.emf");
    GetPluginManager().RemoveAllPlugins();
    EXPECT_EQ(before, after);

    const std::vector<emf_test::Record> records = emf_test::SplitRecords(after);
    ASSERT_FALSE(records.empty());
    // The header's reference device: its size in pixels and in millimetres.
    const emf_test::Record& header = records.front();
    EXPECT_NEAR(header.Int(72) * 25.4 / header.Int(80), 1200, 1);
    EXPECT_NEAR(header.Int(76) * 25.4 / header.Int(84), 1200, 1);
    const std::vector<const emf_test::Record*> texts =
        emf_test::OfType(records, emf_test::kExtTextOutW);
    ASSERT_EQ(texts.size(), 1u);
    const emf_test::Record* font =
        emf_test::SelectedFont(records, size_t(texts.front() - records.data()));
    ASSERT_NE(font, nullptr);
    // The em of a cell 2.5 mm high at 1200 dots per inch.
    plat::LOGFONT cell;
    cell.lfHeight = 1000;
    plat::SetFaceName(cell, plat::LoadStringCp932(kDefaultFaceString));
    const double em = plat::FontInstance(cell).EmHeight() / 1000 * 2.5 * 1200 / 25.4;
    EXPECT_NEAR(-font->Int(12), em, 1);
}

// Where the ink of a picture lies within one cell of it: the box of its dark pixels and their
// darkness-weighted centre, as shares of the cell from its top-left.
struct InkInCell {
    QRectF box;
    QPointF centre;
    double darkness = 0;
};

InkInCell InkWithin(const QImage& image, const QRect& cell) {
    InkInCell ink;
    QPointF weighted;
    QRect dark;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (!image.rect().contains(x, y))
                continue;
            const double darkness = 1 - qGray(image.pixel(x, y)) / 255.0;
            ink.darkness += darkness;
            weighted += QPointF(x + 0.5, y + 0.5) * darkness;
            if (darkness > 0.4)
                dark |= QRect(x, y, 1, 1);
        }
    if (ink.darkness == 0 || dark.isEmpty())
        return ink;
    const auto share = [&cell](QPointF p) {
        return QPointF((p.x() - cell.left()) / cell.width(), (p.y() - cell.top()) / cell.height());
    };
    ink.centre = share(weighted / ink.darkness);
    ink.box = QRectF(share(dark.topLeft()), share(dark.bottomRight() + QPoint(1, 1)));
    return ink;
}

CTextShape* AddText(CBrivelDoc& document, const char* utf8, double height, CFloatPoint at,
                    int style) {
    auto* text = new CTextShape;
    const std::string cp932 = plat::Utf8ToCp932(utf8);
    text->SetText(cp932.c_str());
    text->SetDisplayText(cp932.c_str());
    text->SetFontHeight(height);
    text->SetTextPoint(at);
    text->SetTextStyle(style);
    EXPECT_FALSE(document
                     .AddShape(CShapeLocation(document.GetCurrentPage().Get(),
                                              document.GetCurrentSheet().Get(),
                                              document.GetCurrentLayer().Get(), nullptr),
                               text)
                     .IsEmpty());
    return text;
}

// The paper rectangle a text's box covers (its four corners).
CFloatRect BoxOnPaper(CBrivelDoc& document, const CTextShape& text) {
    CFloatRect box;
    for (int i = 0; i < 4; ++i) {
        CFloatPoint corner;
        text.GetHandlePoint(&document, i, corner);
        if (i == 0)
            box.SetFromCorners(corner, corner);
        else
            box.UniteBounds(CFloatRect(corner.x, corner.y, corner.x, corner.y));
    }
    return box;
}

// The three pictures of the drawing a user gets: the view, the bitmap export and the printed
// page, each with the pixel rectangle a paper rectangle covers in it.
struct Picture {
    const char* name;
    QImage image;
    std::function<QRect(const CFloatRect&)> pixels;
};

// A vertical text stands each character in the form vertical writing gives it, in the view, in
// the bitmap and on paper alike: the long-vowel mark, the wave and the dash (which the font
// has no vertical form of) run down the column, brackets lie across it, 、 and 。 sit in the
// upper right of their cell, a small kana a little up and right of where it sits in a
// horizontal text, and a Latin letter lies on its side.
TEST_F(Printing, VerticalTextsStandInTheirVerticalFormsOnScreenInTheBitmapAndOnPaper) {
    LeaveWithoutPrinter();
    ASSERT_TRUE(LoadModule("Harvel.so"));
    enum class Form { Tall, Wide, UpperRight, RaisedSmall };
    struct Case {
        const char* text; // UTF-8, one character
        Form form;
    };
    const Case cases[] = {
        {"ー", Form::Tall},       {"～", Form::Tall},       {"（", Form::Wide},
        {"）", Form::Wide},       {"「", Form::Wide},       {"」", Form::Wide},
        {"、", Form::UpperRight}, {"。", Form::UpperRight}, {"ッ", Form::RaisedSmall},
        {"－", Form::Tall},       {"I", Form::Wide},
    };
    constexpr double kHeight = 10;
    const CFloatPoint extent = Document().GetPaperExtent();
    std::vector<CTextShape*> texts;
    for (size_t i = 0; i < std::size(cases); ++i)
        texts.push_back(AddText(Document(), cases[i].text, kHeight,
                                {20 + 15.0 * double(i), extent.y - 60}, kTextStyleVertical));
    const CTextShape* horizontal = AddText(Document(), "ッ", kHeight, {20, extent.y - 90}, 0);

    View()->ZoomAt(CFloatPoint(95, extent.y - 65) + View()->GetHalfPaperOffset(), 1.0,
                   ZoomMode::Absolute);
    View()->InvalidateAll();
    View()->UpdateWindow();
    const QImage screen = View()->GetBackBuffer().copy();

    const QString bitmapFile = m_folder.filePath(QStringLiteral("page.bmp"));
    ASSERT_TRUE(Document().OnSaveDocument(bitmapFile.toStdString()));
    GetPluginManager().RemoveAllPlugins();
    const QString pdf = m_folder.filePath(QStringLiteral("page.pdf"));
    PrintToPdf(pdf);
    const QImage printed = RenderedPage(kFormsDpi);
    ASSERT_FALSE(printed.isNull());

    const Picture pictures[] = {
        {"screen", screen, OnScreen()},
        {"bitmap", QImage(bitmapFile), OnPage(extent, 96)},
        {"paper", printed, OnPage(extent, kFormsDpi)},
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_FALSE(picture.image.isNull());
        const InkInCell unraised =
            InkWithin(picture.image, picture.pixels(BoxOnPaper(Document(), *horizontal)));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].text);
            const QRect cell = picture.pixels(BoxOnPaper(Document(), *texts[i]));
            const InkInCell ink = InkWithin(picture.image, cell);
            ASSERT_GT(ink.darkness, 0);
            const QSizeF size(ink.box.width() * cell.width(), ink.box.height() * cell.height());
            switch (cases[i].form) {
            case Form::Tall:
                EXPECT_GT(size.height(), 2 * size.width());
                break;
            case Form::Wide:
                EXPECT_GT(size.width(), 1.5 * size.height());
                break;
            case Form::UpperRight:
                EXPECT_GT(ink.box.left(), 0.45);
                EXPECT_LT(ink.box.bottom(), 0.55);
                break;
            case Form::RaisedSmall:
                EXPECT_GT(ink.centre.x(), unraised.centre.x() + 0.05);
                EXPECT_LT(ink.centre.y(), unraised.centre.y() - 0.05);
                break;
            }
        }
    }
}

// The straight lines along a vertical text's column within cell (a text's box in a picture):
// the left edges of the runs of pixel columns inked over nearly the whole height, as shares of
// the cell's width. ink tells an inked pixel.
std::vector<double> LinesAlongTheColumn(const QImage& image, const QRect& cell,
                                        const std::function<bool(QRgb)>& ink) {
    std::vector<double> lines;
    const int margin = cell.height() / 25 + 1;
    bool inLine = false;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        int inked = 0;
        for (int y = cell.top() + margin; y <= cell.bottom() - margin; ++y)
            if (image.rect().contains(x, y) && ink(image.pixel(x, y)))
                ++inked;
        const bool along = inked >= (cell.height() - 2 * margin) * 95 / 100;
        if (along && !inLine)
            lines.push_back(double(x - cell.left()) / cell.width());
        inLine = along;
    }
    return lines;
}

// An underline and a strike-out of a vertical text are each one straight line along the whole
// column, on screen on the white and on the black background, in the bitmap and on paper: the
// underline on the column's left, the side the vertical face puts it on, the strike-out through
// its middle; upright characters get no dash across the column of their own.
TEST_F(Printing, LinesOfAVerticalTextRunAlongTheWholeColumnEverywhere) {
    LeaveWithoutPrinter();
    ASSERT_TRUE(LoadModule("Harvel.so"));
    struct Case {
        const char* name;
        int style;
        size_t lines;
    };
    const Case cases[] = {
        {"underline", kTextStyleUnderline, 1},
        {"strike-out", kTextStyleStrikeOut, 1},
        {"both", kTextStyleUnderline | kTextStyleStrikeOut, 2},
        {"neither", 0, 0},
    };
    const CFloatPoint extent = Document().GetPaperExtent();
    std::vector<CTextShape*> texts;
    for (size_t i = 0; i < std::size(cases); ++i)
        texts.push_back(AddText(Document(), "下線テスト", 8, {20 + 20.0 * double(i), extent.y - 40},
                                kTextStyleVertical | cases[i].style));
    View()->ZoomAt(CFloatPoint(55, extent.y - 65) + View()->GetHalfPaperOffset(), 1.0,
                   ZoomMode::Absolute);
    const auto viewed = [this] {
        View()->InvalidateAll();
        View()->UpdateWindow();
        return View()->GetBackBuffer().copy();
    };
    const QImage screen = viewed();
    QAction* blackBackground = MenuEntry(ID_BLACK_BACKGROUND);
    ASSERT_NE(blackBackground, nullptr);
    blackBackground->trigger();
    ASSERT_TRUE(CDispColorManager::IsBlackBackground());
    const QImage blackScreen = viewed();
    blackBackground->trigger();
    ASSERT_FALSE(CDispColorManager::IsBlackBackground());

    const QString bitmapFile = m_folder.filePath(QStringLiteral("page.bmp"));
    ASSERT_TRUE(Document().OnSaveDocument(bitmapFile.toStdString()));
    GetPluginManager().RemoveAllPlugins();
    PrintToPdf(m_folder.filePath(QStringLiteral("page.pdf")));
    const QImage printed = RenderedPage(kFormsDpi);
    ASSERT_FALSE(printed.isNull());

    const auto dark = [](QRgb pixel) { return qGray(pixel) < 160; };
    const auto light = [](QRgb pixel) { return qGray(pixel) > 96; };
    const struct {
        Picture picture;
        std::function<bool(QRgb)> ink;
    } pictures[] = {
        {{"screen", screen, OnScreen()}, dark},
        {{"screen, black background", blackScreen, OnScreen()}, light},
        {{"bitmap", QImage(bitmapFile), OnPage(extent, 96)}, dark},
        {{"paper", printed, OnPage(extent, kFormsDpi)}, dark},
    };
    for (const auto& [picture, ink] : pictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_FALSE(picture.image.isNull());
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].name);
            const QRect cell = picture.pixels(BoxOnPaper(Document(), *texts[i]));
            const std::vector<double> lines = LinesAlongTheColumn(picture.image, cell, ink);
            ASSERT_EQ(lines.size(), cases[i].lines);
            if (cases[i].style & kTextStyleUnderline)
                EXPECT_LT(lines.front(), 0.3) << "the underline on the left";
            if (cases[i].style & kTextStyleStrikeOut) {
                EXPECT_GT(lines.back(), 0.3) << "the strike-out through the middle";
                EXPECT_LT(lines.back(), 0.7);
            }
        }
    }
}

// A bold text in the default face, which has no bold style, is as much heavier than the
// regular one on paper as in the bitmap export.
TEST_F(Printing, BoldTextsAreAsHeavyOnPaperAsInTheBitmap) {
    LeaveWithoutPrinter();
    ASSERT_TRUE(LoadModule("Harvel.so"));
    const CFloatPoint extent = Document().GetPaperExtent();
    const char* text = "太字 Bold 123";
    CTextShape* regular = AddText(Document(), text, 6, {30, extent.y - 60}, 0);
    CTextShape* bold = AddText(Document(), text, 6, {30, extent.y - 80}, kTextStyleBold);
    const QString bitmapFile = m_folder.filePath(QStringLiteral("page.bmp"));
    ASSERT_TRUE(Document().OnSaveDocument(bitmapFile.toStdString()));
    GetPluginManager().RemoveAllPlugins();
    PrintToPdf(m_folder.filePath(QStringLiteral("page.pdf")));

    const auto ratio = [&](const QImage& page, double dpi) {
        const double perMm = dpi / 25.4;
        const auto pixels = [&](const CTextShape& shape) {
            const CFloatRect box = BoxOnPaper(Document(), shape);
            return QRect(
                QPoint(int(box.left * perMm) - 2, int((extent.y - box.top) * perMm) - 2),
                QPoint(int(box.right * perMm) + 2, int((extent.y - box.bottom) * perMm) + 2));
        };
        const double regularInk = InkWithin(page, pixels(*regular)).darkness;
        EXPECT_GT(regularInk, 0);
        return InkWithin(page, pixels(*bold)).darkness / regularInk;
    };
    const double inBitmap = ratio(QImage(bitmapFile), 96);
    const double onPaper = ratio(RenderedPage(kFormsDpi), kFormsDpi);
    EXPECT_GT(inBitmap, 1.15);
    EXPECT_NEAR(onPaper, inBitmap, 0.1 * inBitmap);
}

// A label whose caption marks a key ("開始(&F):") leads to its field, so the "&" shows as
// the key's underline, not as a character.
TEST_F(Printing, LabelsOfThePrintDialogMarkTheirKeys) {
    CPrintBWDialog dialog(PrintDialogMode::Print, nullptr, 3, 2);
    int marked = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().contains('&'))
            continue;
        ++marked;
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    }
    EXPECT_GE(marked, 4);
}

// Without a printer each PDF file is made on the paper of the drawing printed and shows the
// whole drawing, however many were printed before and on whatever paper: an A4 portrait
// drawing, then an A3 landscape one opened from its file, then the paper set to A4 portrait
// in 用紙設定. No print frame is shown for a PDF file.
TEST_F(Printing, EachPdfFileIsOnThePaperOfTheDrawingPrinted) {
    LeaveWithoutPrinter();
    constexpr double kInset = 10;
    const QString pdf = m_folder.filePath(QStringLiteral("page.pdf"));
    const auto printAndCheck = [&](const char* name) {
        SCOPED_TRACE(name);
        const CFloatPoint extent = Document().GetPaperExtent();
        QFile::remove(pdf);
        PrintToPdf(pdf);
        const QSizeF page = PdfPageSize(pdf);
        EXPECT_NEAR(page.width(), extent.x * kPointsPerMm, 1);
        EXPECT_NEAR(page.height(), extent.y * kPointsPerMm, 1);
        const QImage rendered = RenderedPage();
        ASSERT_FALSE(rendered.isNull());
        const QRect ink = BoundsOf(rendered, [](QColor color) { return color.value() < 128; });
        const double perMm = kRenderDpi / 25.4;
        EXPECT_NEAR(ink.left(), kInset * perMm, 2);
        EXPECT_NEAR(ink.top(), kInset * perMm, 2);
        EXPECT_NEAR(ink.right(), (extent.x - kInset) * perMm, 2);
        EXPECT_NEAR(ink.bottom(), (extent.y - kInset) * perMm, 2);
        EXPECT_TRUE(Document().GetPrintAreaRect().IsRectNull());
    };

    Document().SetPaperFromParam(CPaperSizeInfo("A4", 297, 210), 0);
    AddPaperFrame(kInset);
    printAndCheck("A4 portrait");

    const std::string a3 = m_folder.filePath(QStringLiteral("a3.bvx")).toStdString();
    Document().SetModifiedFlag(false);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_NEW));
    Document().SetPaperFromParam(CPaperSizeInfo("A3", 420, 297), 1);
    AddPaperFrame(kInset);
    ASSERT_TRUE(Document().OnSaveDocument(a3));
    Document().SetPaperFromParam(CPaperSizeInfo("A4", 297, 210), 0);
    Document().SetModifiedFlag(false);
    ASSERT_TRUE(m_app->OpenDocumentFile(a3));
    ASSERT_NEAR(Document().GetPaperExtent().x, 420, 1e-6);
    printAndCheck("A3 landscape opened");

    Document().SetModifiedFlag(false);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_NEW));
    WhenShown<CPaperSetupDialog>([](CPaperSetupDialog& dialog) {
        QListWidget& list = *dialog.GetList();
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->text().startsWith(QStringLiteral("A4 ")))
                list.setCurrentRow(row);
        for (QRadioButton* direction : dialog.findChildren<QRadioButton*>())
            if (direction->text() == QStringLiteral("縦"))
                direction->click();
        dialog.accept();
    });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_PAPER_SETUP));
    ASSERT_NEAR(Document().GetPaperExtent().x, 210, 1e-6);
    AddPaperFrame(kInset);
    printAndCheck("A4 portrait in 用紙設定");
}

// The print button of 印刷プレビュー leads to the program's print dialog, with 白黒 and the
// choice of pages and the PDF file proposed as 印刷 proposes it; its OK prints the drawing and
// closes the preview.
TEST_F(Printing, ThePreviewPrintsThroughTheProgramsPrintDialog) {
    LeaveWithoutPrinter();
    AddRedLine({50, 100}, {150, 100}, 2);
    const QString pdf = m_folder.filePath(QStringLiteral("page.pdf"));
    bool blackAndWhiteShown = false;
    bool rangeShown = false;
    const DialogSequence dialogs({
        [](QDialog& preview) {
            QToolButton* print = nullptr;
            for (auto* button : preview.findChildren<QToolButton*>())
                if (button->defaultAction() &&
                    button->defaultAction()->text() == QPrintPreviewDialog::tr("Print"))
                    print = button;
            if (!print) {
                preview.reject();
                return;
            }
            QTimer::singleShot(0, print, [print] { print->click(); });
        },
        [&](QDialog& dialog) {
            auto& print = dynamic_cast<CPrintBWDialog&>(dialog);
            blackAndWhiteShown = print.GetBlackAndWhiteCheck()->isVisible();
            rangeShown = print.GetRangeGroup() != nullptr;
            ClickOkLater(dialog);
        },
        [&](QDialog& dialog) {
            m_proposedPdf = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            static_cast<QFileDialog&>(dialog).selectFile(pdf);
            QPushButton* save =
                dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
            QTest::mouseClick(save, Qt::LeftButton);
        },
    });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_PRINT_PREVIEW));
    // The preview closed by itself: a dialog still open would have been the fourth.
    ASSERT_EQ(dialogs.Titles().size(), 3) << dialogs.Titles().join(',').toStdString();
    EXPECT_EQ(dialogs.Titles()[1], QStringLiteral("印刷"));
    EXPECT_EQ(dialogs.Titles()[2], kPdfDialogTitle);
    EXPECT_TRUE(blackAndWhiteShown);
    EXPECT_TRUE(rangeShown);
    EXPECT_EQ(m_proposedPdf, QString::fromStdString(Document().GetTitle()) + ".pdf");
    const QImage rendered = RenderedPage();
    ASSERT_FALSE(rendered.isNull());
    const CFloatPoint extent = Document().GetPaperExtent();
    const QColor line = DarkestNear(rendered, 100, extent.y - 100);
    EXPECT_GT(line.red(), 200);
    EXPECT_LT(line.green(), 80);
}

// Printed bitmaps keep their pixels: a 1-bit and a 4-bit picture whose neighbouring pixels
// differ in every one show on the PDF page only the colours of their palettes, each pixel in
// its own.
TEST_F(Printing, PrintedBitmapsShowOnlyTheColoursOfTheirPalettes) {
    LeaveWithoutPrinter();
    constexpr int kColumns = 8;
    constexpr int kRows = 4;
    constexpr double kPixelMm = 5;
    struct Case {
        const char* name;
        int bitCount;
        double top; // mm below the paper's top edge
    };
    const Case cases[] = {{"1 bit", 1, 30}, {"4 bits", 4, 70}};
    const CFloatPoint extent = Document().GetPaperExtent();
    std::vector<CObjectPtr<CDib>> dibs;
    for (const Case& c : cases) {
        CObjectPtr<CDib> dib(new CDib(kColumns, kRows, c.bitCount));
        ASSERT_TRUE(dib->CreateSection());
        const int colours = 1 << c.bitCount;
        for (int i = 0; i < colours; ++i)
            dib->SetColorEntry(i, std::uint32_t((37 * i + 200) % 256) << 16 |
                                      std::uint32_t((91 * i + 30) % 256) << 8 |
                                      std::uint32_t((53 * i + 120) % 256));
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
                dib->SetPixelValue(x, y, std::uint32_t(x + y * 3) % colours);
        auto* shape = new CBitmapShape;
        shape->SetImage(dib);
        shape->SetSize(kColumns * kPixelMm, kRows * kPixelMm);
        shape->Move({20, extent.y - c.top - kRows * kPixelMm});
        AddToCurrentLayer(shape);
        dibs.push_back(dib);
    }
    const QString pdf = m_folder.filePath(QStringLiteral("page.pdf"));
    PrintToPdf(pdf);
    const QImage page = RenderedPage();
    ASSERT_FALSE(page.isNull());
    const double perMm = kRenderDpi / 25.4;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const CDib& dib = *dibs[i];
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kColumns; ++x) {
                const std::uint32_t quad = dib.GetColorEntry(int(dib.GetPixelValue(x, y)));
                const QColor expected(int(quad >> 16 & 0xFF), int(quad >> 8 & 0xFF),
                                      int(quad & 0xFF));
                const double row = kRows - 1 - y;
                const QColor shown =
                    page.pixelColor(qRound((20 + (x + 0.5) * kPixelMm) * perMm),
                                    qRound((cases[i].top + (row + 0.5) * kPixelMm) * perMm));
                const int difference = std::abs(shown.red() - expected.red()) +
                                       std::abs(shown.green() - expected.green()) +
                                       std::abs(shown.blue() - expected.blue());
                EXPECT_LE(difference, 3) << x << "," << y << " " << shown.name().toStdString()
                                         << " for " << expected.name().toStdString();
            }
        }
    }
}

// A transparent fill shows on paper what lies under it, as the bitmap export shows it: a line,
// a text and a bitmap under a yellow highlight keep their colours masked by the fill's, two
// highlights laid over each other mask by both, and the fill itself is yellow where nothing
// lies under it.
TEST_F(Printing, WhatLiesUnderATransparentFillShowsOnPaperAsInTheBitmap) {
    LeaveWithoutPrinter();
    ASSERT_TRUE(LoadModule("Harvel.so"));
    const CFloatPoint extent = Document().GetPaperExtent();
    const double top = extent.y;
    AddRedLine({40, top - 60}, {160, top - 60}, 2);
    const CTextShape* text = AddText(Document(), "WWWW", 12, {45, top - 80}, 0);
    CObjectPtr<CDib> dib(new CDib(2, 2, 24));
    ASSERT_TRUE(dib->CreateSection());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            dib->SetPixelValue(x, y, 0xFF00C8); // red 255, green 0, blue 200
    auto* bitmap = new CBitmapShape;
    bitmap->SetImage(dib);
    bitmap->SetSize(20, 20);
    bitmap->Move({100, top - 110});
    AddToCurrentLayer(bitmap);
    const auto addHighlight = [&](double left, double right, double low, double high,
                                  std::uint32_t colour) {
        auto* square = new CPolygonShape;
        square->SetLoop(1);
        for (const CFloatPoint& p : {CFloatPoint(left, low), CFloatPoint(right, low),
                                     CFloatPoint(right, high), CFloatPoint(left, high)})
            square->AddVertex(p);
        const CObjectPtr<CFaceColor> face(new CFaceColor(colour));
        square->SetFaceColor(face.Get());
        square->SetFillMode(1);
        AddToCurrentLayer(square);
    };
    addHighlight(30, 130, top - 120, top - 50, 0x00FFFF); // yellow
    addHighlight(120, 140, top - 70, top - 50, 0xFFFFC0); // light cyan, partly over yellow
    const QString bitmapFile = m_folder.filePath(QStringLiteral("page.bmp"));
    ASSERT_TRUE(Document().OnSaveDocument(bitmapFile.toStdString()));
    GetPluginManager().RemoveAllPlugins();
    PrintToPdf(m_folder.filePath(QStringLiteral("page.pdf")));
    const QImage printed = RenderedPage(96);
    const QImage exported(bitmapFile);
    ASSERT_FALSE(printed.isNull());
    ASSERT_FALSE(exported.isNull());

    struct Probe {
        const char* name;
        CFloatPoint at; // mm from the paper's top-left
        QColor expected;
    };
    const Probe probes[] = {
        {"fill alone", {35, 100}, QColor(255, 255, 0)},
        {"line under the fill", {80, 60}, QColor(255, 0, 0)},
        {"line under both fills", {125, 60}, QColor(192, 0, 0)},
        {"fill over fill", {125, 55}, QColor(192, 255, 0)},
        {"line beyond the fills", {150, 60}, QColor(255, 0, 0)},
        {"bitmap under the fill", {110, 100}, QColor(255, 0, 0)},
    };
    const double perMm = 96 / 25.4;
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        const QPoint pixel(qRound(probe.at.x * perMm), qRound(probe.at.y * perMm));
        for (const QImage* picture : {&exported, &printed}) {
            const QColor shown = picture->pixelColor(pixel);
            EXPECT_NEAR(shown.red(), probe.expected.red(), 8) << shown.name().toStdString();
            EXPECT_NEAR(shown.green(), probe.expected.green(), 8) << shown.name().toStdString();
            EXPECT_NEAR(shown.blue(), probe.expected.blue(), 8) << shown.name().toStdString();
        }
    }
    // The text's letters show dark under the fill.
    const CFloatRect box = BoxOnPaper(Document(), *text);
    const QRect letters(QPoint(qRound(box.left * perMm), qRound((top - box.top) * perMm)),
                        QPoint(qRound(box.right * perMm), qRound((top - box.bottom) * perMm)));
    const auto darkCount = [&letters](const QImage& picture) {
        int dark = 0;
        for (int y = letters.top(); y <= letters.bottom(); ++y)
            for (int x = letters.left(); x <= letters.right(); ++x)
                dark += qGray(picture.pixel(x, y)) < 80 ? 1 : 0;
        return dark;
    };
    const int darkExported = darkCount(exported);
    EXPECT_GT(darkExported, 50);
    EXPECT_NEAR(darkCount(printed), darkExported, darkExported * 0.3);
}

} // namespace
