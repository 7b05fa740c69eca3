/*
 * Runs the application object inside the test process and checks what start-up, closing and a few
 * commands leave behind. Most tests construct a CBrivelApp, call InitInstance before they touch
 * the frame, the document or the command router, and close the main frame at the end. The size
 * managers, the current attributes and the cursors are reached through global functions instead of
 * the application object. Modal dialogs are answered by a timer queued before the command that
 * opens them.
 */
#include "ConfigFolderFixture.h"
#include "DocumentTestSupport.h"

#include "app/AboutDlg.h"
#include "app/BrivelApp.h"
#include "app/BrivelView.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PrintBWDialog.h"
#include "app/SizeManager.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/Profile.h"
#include "platform/SettingsFolder.h"
#include "platform/TextCodec.h"
#include "tools/CurrentAttributes.h"
#include "tools/icons/ToolCursors.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

using AppStartup = ConfigFolderTest;

// Start-up and closing are checked in one run: the modules folder exists once InitInstance
// returns, while profile.ini is looked for after close(). The options are then read back through
// the profile functions.
TEST_F(AppStartup, StartsShowsWindowAndSavesOptionsOnClose) {
    ResetProfileFolder();
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    // Passing nullptr asks for the numeric locale without changing it. "C" keeps the point as the
    // decimal sign for C functions such as strtod and printf, whatever the user's locale is.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_TRUE(fs::is_directory(Folder() + "/modules"));

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("無題 - Brivel"));

    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(fs::is_regular_file(Folder() + "/profile.ini"));
    EXPECT_EQ(plat::GetProfileString("Option", "SnapFlag", ""), "62");
    EXPECT_EQ(plat::GetProfileString("Option", "PolyLength", ""), "1");
}

TEST_F(AppStartup, FillsThePresetLists) {
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(GetLineWidthManager().GetCount(), 10);
    EXPECT_EQ(GetArrowSizeManager().GetCount(), 14);
    EXPECT_EQ(GetFontHeightManager().GetCount(), 14);
    EXPECT_EQ(GetZoomRatioManager().GetCount(), 9);
    EXPECT_EQ(GetFontWidthManager().GetCount(), 6);
    double value = 0;
    // GetValue returns 1 and writes the value for an index in the list. Indexes start at 0, so
    // with 10 widths index 10 is one past the end and gives 0.
    EXPECT_EQ(GetLineWidthManager().GetValue(1, &value), 1);
    EXPECT_EQ(value, 0.13);
    EXPECT_EQ(GetLineWidthManager().GetValue(10, &value), 0);
    EXPECT_EQ(GetZoomRatioManager().GetMaximum(), 10000);
    EXPECT_EQ(GetFontWidthManager().GetSuffix(), "%");
    app.GetMainFrame()->close();
}

TEST_F(AppStartup, AboutShowsProgramVersion) {
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    QString shown;
    // Route blocks while the modal dialog runs its own event loop, so the closing code must be
    // queued first. The zero-delay timer fires inside that loop, reads the text and accepts the
    // dialog, which lets Route return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (dialog) {
            shown = dialog->GetVersionText();
            dialog->accept();
        }
    });
    EXPECT_TRUE(app.GetCommandRouter().Route(ID_APP_ABOUT));
    EXPECT_EQ(shown, QStringLiteral("Brivel 0.9.5f"));
    app.GetMainFrame()->close();
}

TEST(AppHelp, HelpFileReplacesOnlyTheFileNameExtension) {
    // The dot in the folder name "brivel.d" must stay untouched, and a program name without an
    // extension gets ".html" appended.
    EXPECT_EQ(CBrivelApp::HelpFilePath("/opt/brivel.d/bin/brivel"),
              "/opt/brivel.d/bin/brivel.html");
    EXPECT_EQ(CBrivelApp::HelpFilePath("/opt/app/brivel.exe"), "/opt/app/brivel.html");

    // The test executable has no help file beside it: Help then does nothing, silently.
    ASSERT_FALSE(fs::exists(CBrivelApp::HelpFilePath(plat::ExecutablePath())));
    // The recorder is in place before the command runs, so a message shown by it would be counted.
    // InitInstance is not called here: the command has to cope without a main window.
    MessageRecorder messages;
    CBrivelApp app;
    app.OnOpenHelpFile();
    EXPECT_TRUE(messages.Texts().empty());
}

// Start-up loads the cursors, then the drawing attributes of the last run, and lets files be
// dropped on the window.
TEST_F(AppStartup, LoadsCursorsAndAttributesAndAcceptsDrops) {
    // The font name has to be in the profile before InitInstance, because start-up is what reads
    // it. It is written as UTF-8 and comes back from the attributes in code page 932.
    plat::WriteProfileString(kAttributeSection, "FontName", "明朝体");
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(GetCurrentAttributes().GetFontName(), plat::Utf8ToCp932("明朝体"));
    EXPECT_TRUE(app.GetMainFrame()->acceptDrops());
    // Qt reports BitmapCursor for a cursor made from an image, so a stock shape standing in for
    // the loaded one would fail here.
    EXPECT_EQ(GetAppCursor(AppCursor::Pan).shape(), Qt::BitmapCursor);
    app.GetMainFrame()->close();
    // The next tests start from the default attributes again.
    ResetProfileFolder();
    // The current attributes outlive the application object, so resetting the folder is not
    // enough; they are loaded again to drop the font name set above.
    GetCurrentAttributes().Load();
}

namespace {

// A view without a window that notes the hint numbers it receives, in order, and ignores the
// sender and the hint object.
class HintRecorder : public CDocumentView {
public:
    void OnUpdate(const void*, int hint, const CHintObject&) override { hints.push_back(hint); }
    std::vector<int> hints;
};

} // namespace

TEST_F(AppStartup, PrintSetupTellsTheViewsOfThePrinter) {
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    HintRecorder recorder;
    app.GetDocument()->AddView(&recorder);
    bool shown = false;
    // The dialog is cancelled, not accepted, and the views are still expected to get the printer
    // hint.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CPrintBWDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    EXPECT_TRUE(app.GetCommandRouter().Route(ID_FILE_PRINT_SETUP));
    // The recorder is declared after the application and so is destroyed before it. It must leave
    // the document's view list first, or the document would keep a pointer to a dead object.
    app.GetDocument()->RemoveView(&recorder);
    EXPECT_TRUE(shown);
    EXPECT_NE(std::find(recorder.hints.begin(), recorder.hints.end(), HINT_PRINTER),
              recorder.hints.end());
    app.GetMainFrame()->close();
}

TEST_F(AppStartup, DroppedDrawingIsOpened) {
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainFrame();

    // Plain text carries no file URL, so the window must refuse the drag. sendEvent delivers at
    // once, which is why the event's state can be read on the next line.
    QMimeData text;
    text.setText(QStringLiteral("no file"));
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &refused);
    EXPECT_FALSE(refused.isAccepted());

    const QString path = QStringLiteral(BRIVEL_TEST_DATA_DIR "/lines.bvx");
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The same MIME data serves the drag and the drop, and it must outlive both events because
    // they hold just a pointer to it.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    EXPECT_EQ(app.GetDocument()->GetPathName(), path.toStdString());
    frame->close();
}

// Start-up alone must make every shape readable: a drawing named on the command line shows
// its lines in the view.
TEST_F(AppStartup, DrawingOnTheCommandLineShowsItsShapes) {
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({QString(BRIVEL_TEST_DATA_DIR) + "/lines.bvx"}));
    // Handles the events still waiting after start-up before the view is measured.
    QApplication::processEvents();
    CBrivelView* view = app.GetMainFrame()->GetView();
    ASSERT_NE(view, nullptr);
    // Fitting the paper brings the line into the window whatever the zoom was, and UpdateWindow
    // paints now, so the back buffer read below is current.
    view->FitPaper();
    view->UpdateWindow();
    // The current page holds the line (50, 60)-(70, 80) mm.
    const std::unique_ptr<plat::Dc> dc = view->CreateClientDC();
    // OnPrepareDC comes before LPtoDP, since the conversion to device pixels depends on the
    // mapping of the device context.
    view->OnPrepareDC(*dc);
    const QPoint middle = dc->LPtoDP(view->GetProxy()->PaperToLP(CFloatPoint(60, 70)));
    const QImage& image = view->GetBackBuffer();
    // Looks at the 3 by 3 pixels around the line's midpoint (60, 70), so a rounding difference of
    // one pixel does not matter. A grey value below 64 counts as dark, and the contains() test
    // keeps pixel() inside the image.
    int dark = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.rect().contains(middle.x() + dx, middle.y() + dy) &&
                qGray(image.pixel(middle.x() + dx, middle.y() + dy)) < 64)
                ++dark;
    EXPECT_GT(dark, 0) << middle.x() << "," << middle.y();
    app.GetMainFrame()->close();
}
