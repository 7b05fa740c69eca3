// Printing on the running program: the print area tool places the rectangle that a page
// shows, the print dialog chooses the pages and black and white, and print setup the paper.
// Pages go to a PDF file through the program's printer, the same path as to a printer, and
// are looked at as pictures.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "app/PrintBWDialog.h"
#include "core/SnapPoint.h"
#include "core/UpdateHint.h"
#include "platform/Printer.h"
#include "tools/PrintAreaTool.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr double kMargin = 10;
constexpr double kRenderDpi = 72;
constexpr int kRed = 0x0000FF;
constexpr double kLineWidth = 0.5;

class Printing : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        QPrinter& printer = plat::GetAppPrinter();
        m_savedLayout = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_folder.filePath(QStringLiteral("page.pdf")));
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(kMargin, kMargin, kMargin, kMargin),
                                          QPageLayout::Millimeter));
        Document().UpdateAllViews(nullptr, HINT_PRINTER, {});
    }
    void TearDown() override {
        QPrinter& printer = plat::GetAppPrinter();
        printer.setOutputFileName({});
        printer.setPageLayout(m_savedLayout);
        RunningAppTest::TearDown();
    }

    // A red line 0.5 mm wide.
    void AddRedLine(const CFloatPoint& from, const CFloatPoint& to) const {
        CCadShape* line = AddLineShape(from, to);
        line->SetLineColor(kRed);
        line->SetLineWidth(kLineWidth);
    }

    // The printed file's first page at 72 dpi; null when it cannot be rendered.
    QImage RenderedPage() const {
        const QString base = m_folder.filePath(QStringLiteral("page"));
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(kRenderDpi), QStringLiteral("-png"),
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

    QTemporaryDir m_folder;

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
    for (const bool blackAndWhite : {false, true}) {
        SCOPED_TRACE(blackAndWhite ? "black and white" : "colour");
        int shownRange = -1;
        WhenShown<CPrintBWDialog>([&](CPrintBWDialog& dialog) {
            shownRange = dialog.GetRangeGroup()->checkedId();
            dialog.GetBlackAndWhiteCheck()->setChecked(blackAndWhite);
            dialog.accept();
        });
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_PRINT));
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
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    }
    EXPECT_EQ(refusals.GetCount(), 3);
    EXPECT_EQ(dialog.GetFirstPage(), 2);
    EXPECT_EQ(dialog.GetLastPage(), 3);
}

// A printer that cannot be opened prints nothing, and the user is told so.
TEST_F(Printing, APrintThatCannotStartSaysSo) {
    plat::GetAppPrinter().setOutputFileName(m_folder.filePath(QStringLiteral("no/such/page.pdf")));
    const MessageRecorder messages;
    WhenShown<CPrintBWDialog>([](CPrintBWDialog& dialog) { dialog.accept(); });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_PRINT));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Shown(QStringLiteral("印刷できませんでした")));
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

} // namespace
