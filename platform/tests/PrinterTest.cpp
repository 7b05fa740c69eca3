// The program's one printer: usable only when it leads somewhere, and the device that
// metafiles are made for when it is.

#include "platform/Printer.h"
#include "platform/MetafileDc.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Printer, APdfFileIsAPrinterWhoseAreaMetafilesAreMadeFor) {
    QPrinter& printer = plat::GetAppPrinter();
    const QPageLayout saved = printer.pageLayout();
    const QPrinter::OutputFormat savedFormat = printer.outputFormat();
    const QString savedFile = printer.outputFileName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName({});
    EXPECT_FALSE(plat::HasUsablePrinter());
    EXPECT_TRUE(plat::PrintableSizeMm().isEmpty());

    QTemporaryDir folder;
    printer.setOutputFileName(folder.filePath(QStringLiteral("out.pdf")));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    EXPECT_TRUE(plat::HasUsablePrinter());
    const QSizeF printable = plat::PrintableSizeMm();
    EXPECT_NEAR(printable.width(), 277, 1e-6);
    EXPECT_NEAR(printable.height(), 190, 1e-6);
    const plat::MetafileReference reference = plat::DefaultMetafileReference();
    EXPECT_EQ(reference.millimetres, QSize(277, 190));
    EXPECT_EQ(reference.resolution.x, printer.resolution());

    printer.setOutputFileName(savedFile);
    printer.setOutputFormat(savedFormat);
    printer.setPageLayout(saved);
}
