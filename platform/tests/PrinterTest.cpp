// The program's one printer: usable only when it leads somewhere, and the device that
// metafiles are made for when it is a system printer; the text a printer is given stays text.

#include "platform/Printer.h"
#include "platform/Dc.h"
#include "platform/LogFont.h"
#include "platform/MetafileDc.h"
#include "platform/TextCodec.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A PDF file has no paper of its own: it gives no print area, named or not, and is no device
// to make metafiles for: they are made for a printer of 1200 dots per inch on A4 paper. Only as
// a stand-in for a system printer (in tests) do its paper and margins make the print area.
TEST(Printer, APdfFileHasNoPaperOfItsOwnAndIsNotTheDeviceOfMetafiles) {
    QPrinter& printer = plat::GetAppPrinter();
    const QPageLayout saved = printer.pageLayout();
    const QPrinter::OutputFormat savedFormat = printer.outputFormat();
    const QString savedFile = printer.outputFileName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName({});
    EXPECT_FALSE(plat::PrinterHasOwnPaper());
    EXPECT_TRUE(plat::PrintableSizeMm().isEmpty());
    const plat::MetafileReference withoutFile = plat::DefaultMetafileReference();

    QTemporaryDir folder;
    printer.setOutputFileName(folder.filePath(QStringLiteral("out.pdf")));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    EXPECT_FALSE(plat::PrinterHasOwnPaper());
    EXPECT_TRUE(plat::PrintableSizeMm().isEmpty());
    EXPECT_FALSE(plat::HasSystemPrinter());

    plat::SetPdfFileStandsInForPrinter(true);
    EXPECT_TRUE(plat::PrinterHasOwnPaper());
    const QSizeF printable = plat::PrintableSizeMm();
    EXPECT_NEAR(printable.width(), 277, 1e-6);
    EXPECT_NEAR(printable.height(), 190, 1e-6);
    const plat::MetafileReference reference = plat::DefaultMetafileReference();
    plat::SetPdfFileStandsInForPrinter(false);
    EXPECT_EQ(reference.millimetres, QSize(210, 297));
    EXPECT_EQ(reference.pixels, QSize(9921, 14031));
    EXPECT_EQ(reference.resolution.x, 1200);
    EXPECT_EQ(reference.resolution.y, 1200);
    EXPECT_EQ(withoutFile.millimetres, reference.millimetres);
    EXPECT_EQ(withoutFile.pixels, reference.pixels);
    EXPECT_EQ(withoutFile.resolution.x, reference.resolution.x);

    printer.setOutputFileName(savedFile);
    printer.setOutputFormat(savedFormat);
    printer.setPageLayout(saved);
}

namespace {

// The bounding box of the page's dark pixels, rendered at dpi by pdftoppm; empty when it
// cannot be rendered.
QRect DarkBoundsOfPdf(const QString& pdf, int dpi) {
    const QString base = pdf + QStringLiteral("-page");
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, base});
    if (!render.waitForFinished(30000) || render.exitCode() != 0)
        return {};
    const QImage page =
        QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            if (row[x] < 128)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

// The text of a PDF file in the order it was written, which keeps a turned text's letters
// together.
QString PdfText(const QString& pdf) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace

// On a printer a text keeps its words (a PDF file can be searched), and its glyphs cover
// what its outlines cover on other devices: placed, turned and narrowed alike, and in a
// vertical face with its characters standing one under the other.
TEST(Printer, TextIsWrittenAsTextWhereItsOutlinesLie) {
    struct Case {
        const char* name;
        const char* face; // UTF-8; empty for the default
        QString text;
        int escapement;
        int width;
        unsigned align;
    };
    const QString latin = QStringLiteral("Brivel");
    const Case cases[] = {
        {"plain", "", latin, 0, 0, plat::TA_LEFT | plat::TA_TOP},
        {"turned", "", latin, 300, 0, plat::TA_CENTER | plat::TA_BASELINE},
        {"narrowed", "", latin, 0, 20, plat::TA_RIGHT | plat::TA_BOTTOM},
        {"vertical", "@ＭＳ ゴシック", QStringLiteral("押入れ収納"), -900, 0,
         plat::TA_LEFT | plat::TA_TOP},
    };
    constexpr int kResolution = 300;
    constexpr int kRenderDpi = 150;
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(kResolution);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(), QPageLayout::Millimeter));
        plat::LOGFONT font;
        font.lfHeight = -100;
        font.lfWidth = c.width;
        font.lfEscapement = c.escapement;
        plat::SetFaceName(font, plat::Utf8ToCp932(c.face));
        const QString& text = c.text;
        const QPoint at(1200, 1500);
        const QPoint viewport(-200, 100);
        {
            plat::Dc dc(printer);
            ASSERT_TRUE(dc.IsValid());
            dc.SetViewportOrg(viewport.x(), viewport.y());
            dc.SetTextColor(0);
            plat::DrawTextOutline(dc, at.x(), at.y(), font, text, c.align);
        }
        EXPECT_TRUE(PdfText(pdf).remove(QLatin1Char('\n')).contains(text));
        const QRectF outline = plat::TextOutlineAt(at.x(), at.y(), font, text, c.align)
                                   .boundingRect()
                                   .translated(viewport);
        const double toRender = double(kRenderDpi) / kResolution;
        const QRect shown = DarkBoundsOfPdf(pdf, kRenderDpi);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_NEAR(shown.left(), outline.left() * toRender, 3);
        EXPECT_NEAR(shown.top(), outline.top() * toRender, 3);
        EXPECT_NEAR(shown.right(), outline.right() * toRender, 3);
        EXPECT_NEAR(shown.bottom(), outline.bottom() * toRender, 3);
    }
}
