// The application's handling of its document: the first drawing, opening files, the title
// and the question to save a modified drawing.

#include "DocumentTestSupport.h"

#include "app/BrivelApp.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "platform/Printer.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <filesystem>

namespace {

// The shared two-page drawing. Tests that need a file of their own copy it first, so the test data
// is never saved over.
std::string FixturePath() {
    return std::string(BRIVEL_TEST_DATA_DIR) + "/lines.bvx";
}

} // namespace

using AppDocument = DocumentTest;

TEST_F(AppDocument, StartsWithANewDrawingAndOpensFilesUnderTheirTitle) {
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CBrivelDoc& document = *app.GetDocument();
    EXPECT_EQ(document.GetPageCount(), 1);
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("無題 - Brivel"));

    const std::string path = FilePath("plan.bvx");
    std::filesystem::copy_file(FixturePath(), path);
    ASSERT_TRUE(app.OpenDocumentFile(path));
    // A new drawing has one page and the fixture two, so the page count tells which of them is
    // loaded.
    EXPECT_EQ(document.GetPageCount(), 2);
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("plan - Brivel"));
    ASSERT_FALSE(app.GetRecentFileList().Entries().empty());
    EXPECT_EQ(app.GetRecentFileList().Entries().front(), path);

    // A damaged file is reported and the drawing stays.
    const std::string damaged = FilePath("damaged.bvx");
    // The header is the current one, so the refusal comes from the body: after the page list
    // closes, a bracket opens without a name and is never closed.
    WriteFile(damaged, "$$BrivelText$$\r\nPAGES(\n)(\n");
    EXPECT_FALSE(app.OpenDocumentFile(damaged));
    // The recorder counts from the start of the test, so this also shows that opening the good
    // file raised no message.
    EXPECT_EQ(m_messages.Texts().size(), 1u);
    // Path and page count together show that the failed open replaced neither the drawing nor its
    // name.
    EXPECT_EQ(document.GetPathName(), path);
    EXPECT_EQ(document.GetPageCount(), 2);
    EXPECT_TRUE(app.GetMainFrame()->close());
}

TEST_F(AppDocument, ModifiedDrawingAsksBeforeItIsReplacedOrClosed) {
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CBrivelDoc& document = *app.GetDocument();
    // Setting the flag is enough to bring up the question; no real edit is needed.
    document.SetModifiedFlag(true);

    m_messages.Answer(MessageAnswer::Cancel);
    EXPECT_FALSE(app.OpenDocumentFile(FixturePath()));
    EXPECT_FALSE(app.GetMainFrame()->close());
    // Opening and closing each ask once, and Cancel stops both.
    ASSERT_EQ(m_messages.Texts().size(), 2u);
    // The question names the drawing by its title, here the one an unsaved drawing has.
    EXPECT_EQ(m_messages.Texts().front(),
              QString::fromUtf8(plat::LoadStringUtf8(61699)).replace("%1", "無題"));
    EXPECT_EQ(document.GetPageCount(), 1);

    // No discards the changes and lets the command go on. The new drawing is unmodified, so the
    // window can then close.
    m_messages.Answer(MessageAnswer::No);
    EXPECT_TRUE(app.GetCommandRouter().Route(ID_FILE_NEW));
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(app.GetMainFrame()->close());
}

TEST_F(AppDocument, SaveWritesToTheDocumentsPath) {
    const std::string path = FilePath("plan.bvx");
    std::filesystem::copy_file(FixturePath(), path);
    CBrivelApp app;
    // The path is given as a command-line argument, so this also covers opening a drawing at
    // start-up.
    ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)}));
    CBrivelDoc& document = *app.GetDocument();
    ASSERT_EQ(document.GetPathName(), path);

    CObjectPtr<CCadLayer> layer;
    document.AddLayer(layer, nullptr, "added", kDefaultLayerFlag);
    // Set by hand so that the later check proves saving clears the flag, whether or not adding a
    // layer sets it.
    document.SetModifiedFlag(true);
    EXPECT_TRUE(app.GetCommandRouter().Route(ID_FILE_SAVE));
    EXPECT_FALSE(document.IsModified());
    // Looks in the file on disk: a cleared flag alone would not prove that the new layer was
    // written.
    EXPECT_NE(ReadFile(path).find("added"), std::string::npos);
    EXPECT_TRUE(app.GetMainFrame()->close());
}

TEST_F(AppDocument, FileThatCannotBeOpenedOnTheCommandLineEndsStartUp) {
    CBrivelApp app;
    // A false result makes main() return the exit code instead of entering the event loop.
    EXPECT_FALSE(app.InitInstance({QString::fromStdString(FilePath("missing.bvx"))}));
    EXPECT_EQ(m_messages.Texts().size(), 1u);
}

TEST(ShellCommandLine, PrintVerbsAndFilesAreTold) {
    using Kind = ShellCommand::Kind;
    struct Case {
        QStringList arguments;
        Kind kind;
        QString file;
        QString printer;
    };
    // The rows fix these rules: an unknown option is skipped, a verb may start with "/" or "-" and
    // be in either case, and "/pt" needs both a file and a printer. Without the printer it only
    // opens the file, and "/p" without a file starts a new drawing. The driver and port words
    // after the printer are accepted but not kept.
    const Case cases[] = {
        {{}, Kind::New, {}, {}},
        {{"-style", "/home/a.bvx"}, Kind::Open, "/home/a.bvx", {}},
        {{"/p", "a.bvx"}, Kind::Print, "a.bvx", {}},
        {{"-P", "a.bvx"}, Kind::Print, "a.bvx", {}},
        {{"/pt", "a.bvx", "office", "driver", "port"}, Kind::PrintTo, "a.bvx", "office"},
        {{"/pt", "a.bvx"}, Kind::Open, "a.bvx", {}},
        {{"/p"}, Kind::New, {}, {}},
    };
    for (const Case& c : cases) {
        const ShellCommand command = ShellCommand::Parse(c.arguments);
        // The joined arguments name the failing row, as every row runs through the same checks.
        EXPECT_EQ(command.kind, c.kind) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(command.file, c.file) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(command.printer, c.printer) << c.arguments.join(' ').toStdString();
    }
}

// "/p" prints the drawing on the program's printer without showing the window and ends the
// program with success; a drawing that cannot be opened ends it with failure. A PDF file is
// made on the drawing's paper (A3 landscape), whatever paper it had before.
TEST_F(AppDocument, PrintVerbPrintsTheDrawingAndEnds) {
    const std::string pdf = FilePath("printed.pdf");
    // The printer is shared by the whole test program, so its page layout is kept here and put
    // back at the end.
    const QPageLayout saved = plat::GetAppPrinter().pageLayout();
    plat::GetAppPrinter().setOutputFormat(QPrinter::PdfFormat);
    plat::GetAppPrinter().setOutputFileName(QString::fromStdString(pdf));
    // Starts from a paper that differs in both size and orientation, so A3 landscape in the result
    // must come from printing the drawing.
    plat::GetAppPrinter().setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    {
        CBrivelApp app;
        // False here does not mean failure, only that no event loop is wanted; the exit code tells
        // success from failure.
        EXPECT_FALSE(app.InitInstance({"/p", QString::fromStdString(FixturePath())}));
        EXPECT_EQ(app.GetExitCode(), 0);
        EXPECT_FALSE(app.GetMainFrame()->isVisible());
    }
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
    // Also fails when pdfinfo cannot be started, so the test needs that program installed.
    ASSERT_TRUE(info.waitForFinished(30000));
    // A3 landscape is 420 x 297 mm, 1190.55 x 841.89 points.
    static const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"));
    const QRegularExpressionMatch page =
        size.match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(page.hasMatch());
    // 420 mm / 25.4 * 72 gives 1190.55 points. The width is the telling value: A4 portrait is
    // about 595 points wide but has the same height of 841.89, so the height alone would not show
    // the difference.
    EXPECT_NEAR(page.captured(1).toDouble(), 1190.55, 1);
    EXPECT_NEAR(page.captured(2).toDouble(), 841.89, 1);
    {
        CBrivelApp app;
        EXPECT_FALSE(app.InitInstance({"/p", QString::fromStdString(FilePath("missing.bvx"))}));
        EXPECT_EQ(app.GetExitCode(), 1);
    }
    plat::GetAppPrinter().setOutputFileName({});
    plat::GetAppPrinter().setPageLayout(saved);
}

// Opening a file with the older header moves the blocks of unknown types with the shapes: the
// positions they hold where every shape keeps them (PARAM's points and vertex list) are moved
// and saved so; everything else in them is saved as it stood.
TEST_F(AppDocument, TheOlderHeaderMovesTheKeptBlocksWithTheShapes) {
    // The block mixes positions that move with look-alikes that must not: V0 is no vertex of the
    // list, the gradient's P0 lies in ATTR, and the last P0 is quoted text. Its mixed line ends
    // must survive as well.
    const std::string kept = "PARAM(P0(10,-200)VERTEX(\nV(0,-210)\r\n)V0(0,1))"
                             "ATTR(LC(0)FC(GRAD(TYPE(1)P0(0,-5))))NOTE(\"P0(0,0)\")";
    // Only y changes, by 297: -200 becomes 97 and -210 becomes 87.
    const std::string movedKept = "PARAM(P0(10,97)VERTEX(\nV(0,87)\r\n)V0(0,1))"
                                  "ATTR(LC(0)FC(GRAD(TYPE(1)P0(0,-5))))NOTE(\"P0(0,0)\")";
    // LINE is a known type to compare with. FUTURE stands directly in the layer and LATER inside a
    // group, so nested blocks are covered too.
    const std::string shapes = "LINE(PARAM(P0(10,-200)P1(20,-190)))\nFUTURE(" + kept +
                               ")\nGROUP(PARAM(P0(0,-100))SHAPES(\nLATER(" + kept + ")\n))\n";
    const std::string body =
        "\r\nPAPER(\nPAPERSIZE(NAME(\"A4\")WIDTH(297)HEIGHT(210))\nHORZ(0)\r\n)\nPAGES(\n"
        "PAGE(NAME(\"p\")\r\nLAYERS(\nLAYER(NAME(\"Layer1\")FLAG(7))\n)\nSHEETS(\nSHEET(\n"
        "NAME(\"sheet1\")\r\nLAYERS(\nLAYER(NAME(\"Layer1\")SHAPES(\n" +
        shapes + "))\n)\n)\n)\n)\n)\n";
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    // The body is the same in both rounds; the header alone decides whether anything moves.
    for (const bool older : {true, false}) {
        SCOPED_TRACE(older ? "older header" : "current header");
        const std::string path = FilePath(older ? "older.bvx" : "current.bvx");
        WriteFile(path, (older ? "$$DornwellText$$" : "$$BrivelText$$") + body);
        ASSERT_TRUE(app.OpenDocumentFile(path));
        // The message is recognised by its number: two blocks of unknown type, FUTURE and LATER.
        EXPECT_TRUE(m_messages.Shown(QStringLiteral(" 2 ")));
        const std::string savedPath = FilePath("saved.bvx");
        ASSERT_TRUE(app.GetDocument()->OnSaveDocument(savedPath));
        const std::string saved = ReadFile(savedPath);
        const std::string& expected = older ? movedKept : kept;
        // The known shape must move by the same amount as the kept blocks: -190 + 297 = 107.
        EXPECT_NE(saved.find(older ? "LINE(PARAM(P0(10,97)P1(20,107))"
                                   : "LINE(PARAM(P0(10,-200)P1(20,-190))"),
                  std::string::npos)
            << saved;
        // The line breaks and closing bracket in the search text pin the whole block, so anything
        // added or lost inside it fails.
        EXPECT_NE(saved.find("\nFUTURE(" + expected + ")\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\nLATER(" + expected + ")\n"), std::string::npos) << saved;
    }
}
