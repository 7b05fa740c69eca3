// The pen settings and their dialog, driven through the imports: what the dialog shows, what
// reaches the shapes and what is written back.

#include "JwcTestFiles.h"
#include "QuenbyTestSupport.h"

#include "core/CadPage.h"
#include "pluginhost/PluginTool.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// Each ImportLine() runs the settings dialog, and m_driver answers it from a timer while Import()
// waits, so a script has to be set before the import it is meant for. Settings outlive an import,
// and several tests below depend on that.
class JwcSettings : public QuenbyTest {
protected:
    // Imports a drawing with one line of pen 1 on layer byte 0x12: the line.
    CCadShape* ImportLine() {
        jwc_test::Drawing file;
        file.lines = {{0, 0, 100, 0, 1, 1, 0x12}};
        // A failed import is recorded here without ending the helper; the caller's ASSERT on the
        // returned pointer is what stops a test.
        EXPECT_EQ(Import(kDrawingImport, "plan.jwc", file.Bytes()), 1);
        const std::vector<CCadShape*> shapes = AllShapes(*m_document.GetCurrentPage());
        // Null unless the page holds exactly one shape. Tests that import repeatedly therefore
        // also rely on each import leaving just its own line on the current page.
        return shapes.size() == 1 ? shapes[0] : nullptr;
    }
    CPluginTool* Tool(int entry) const {
        // Looked up by name because the tool list is shorter than the entry list: the export has
        // no tool, so entry index 2 is not tool index 2.
        for (CPluginTool* tool : Plugin().GetTools())
            if (std::string(tool->GetEntry().name) == Plugin().GetEntry(entry)->name)
                return tool;
        return nullptr;
    }
    // Every file of the configuration folder with its bytes.
    std::map<std::string, std::string> ConfigFiles() const {
        // Keyed by path, so comparing two of these maps notices a file that was added, removed or
        // rewritten.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Root()))
            if (entry.is_regular_file())
                files[entry.path().string()] = ReadFile(entry.path().string());
        return files;
    }
};

} // namespace

TEST_F(JwcSettings, WithoutSettingsPenOneIsCyanAndDrawingsUseGroupMode) {
    CCadShape* line = ImportLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(m_driver.ShownWidths(), std::vector<QString>(6, QStringLiteral("0")));
    EXPECT_TRUE(m_driver.ShownLayerGroup());
    // Colours hold red in the low byte: cyan is red 0, green 0xFF, blue 0xFF, which gives
    // 0xFFFF00.
    EXPECT_EQ(PropertyOf(line, PROP_LINE_COLOR).GetInt(), 0xFFFF00);
    EXPECT_EQ(PropertyOf(line, PROP_LINE_WIDTH).GetDouble(), 0);
    EXPECT_EQ(SheetNames(*m_document.GetCurrentPage()), std::vector<std::string>{"2"});
}

TEST_F(JwcSettings, StoredWidthsShowInTenthsAndEntriesAreClamped) {
    // Key "0" belongs to pen 1. The value is written before the import because the dialog reads
    // the settings when it opens.
    ToolSettingDouble stored{sizeof(ToolSettingDouble), "PENWIDTH", "0",
                             TOOL_SETTING_DOUBLE,       0.35,       0.35};
    ASSERT_TRUE(CC_ToolInfo(Tool(kDrawingImport), TOOLI_WRITE_SETTING, &stored, 0));
    CCadShape* line = ImportLine();
    ASSERT_TRUE(line);
    // The field shows ten times the stored width, 0.35 as 3.5, while the shape gets the stored
    // value itself.
    EXPECT_EQ(m_driver.ShownWidths()[0], QStringLiteral("3.5"));
    EXPECT_DOUBLE_EQ(PropertyOf(line, PROP_LINE_WIDTH).GetDouble(), 0.35);

    // Entries are in tenths, so 12 would be 1.2 and is held at 1.0, a negative entry becomes 0,
    // and text that is no number counts as 0. The 2.5 case must stay last, as the check after the
    // loop expects it in the next dialog.
    const struct {
        const char* entered;
        double width;
    } cases[] = {{"12", 1.0}, {"-3", 0}, {"abc", 0}, {"2.5", 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        m_driver.Script({ModalDriver::SetWidth(1, QString::fromLatin1(c.entered))});
        line = ImportLine();
        ASSERT_TRUE(line);
        EXPECT_DOUBLE_EQ(PropertyOf(line, PROP_LINE_WIDTH).GetDouble(), c.width);
    }
    // What "OK" took is what the next dialog shows; the arrow keys step it by 1.
    m_driver.Script({[](QDialog& dialog) {
        QTest::keyClick(dialog.findChild<QAbstractSpinBox*>(QStringLiteral("1000")), Qt::Key_Up);
    }});
    line = ImportLine();
    ASSERT_TRUE(line);
    // The driver notes the widths before it runs the first step, so this is still 2.5. The key
    // press then makes it 3.5, which reaches the line as 0.35.
    EXPECT_EQ(m_driver.ShownWidths()[0], QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(PropertyOf(line, PROP_LINE_WIDTH).GetDouble(), 0.35);
}

// A width with two decimals shows whole in every pen's field: scrolled to its end, the field
// still shows its first character at the left.
TEST_F(JwcSettings, WidthFieldsShowTwoDecimalsWhole) {
    // Filled by the step while ImportLine() is still running, so the reference stays valid for as
    // long as it is used.
    std::vector<QString> firstShown;
    m_driver.Script({[&firstShown](QDialog& dialog) {
        for (int pen = 1; pen <= 6; ++pen) {
            QLineEdit* edit = ModalDriver::WidthEdit(dialog, pen);
            edit->setText(QStringLiteral("10.35"));
            // Moving the cursor to the end makes a line edit scroll when its text is too wide,
            // which would push the leading 1 out of view.
            edit->end(false);
            // Asks for the text position near the left edge: 0 when nothing scrolled, and then the
            // character taken is "1".
            const int leftmost = edit->cursorPositionAt(QPoint(3, edit->height() / 2));
            firstShown.push_back(edit->text().mid(leftmost, 1));
        }
    }});
    ImportLine();
    EXPECT_EQ(firstShown, std::vector<QString>(6, QStringLiteral("1")));
}

TEST_F(JwcSettings, UncheckedLayerGroupsStayOneSheetModeForLaterImports) {
    m_driver.Script({ModalDriver::SetLayerGroup(false)});
    ImportLine();
    EXPECT_EQ(SheetNames(*m_document.GetCurrentPage()).size(), 1u);
    // In one-sheet mode the layer byte 0x12 shows up as both of its hex digits in the layer name,
    // "1-2".
    EXPECT_EQ(LayerNames(*m_document.GetCurrentPage()), std::vector<std::string>{"1-2"});
    // The driver replays its script on each new dialog. Without this reset the box would be
    // unchecked again and the test could not tell that the state was stored.
    m_driver.Script({});
    ImportLine();
    EXPECT_FALSE(m_driver.ShownLayerGroup());
    EXPECT_EQ(LayerNames(*m_document.GetCurrentPage()), std::vector<std::string>{"1-2"});
}

TEST_F(JwcSettings, PickedColourPaintsTheButtonAndReachesThePen) {
    QColor shown;
    m_driver.PickColour(QColor(0x10, 0x20, 0x30));
    // The click opens a colour dialog on top, which the driver accepts with the picked colour. The
    // second step runs once the settings dialog is the active one again, so it grabs the repainted
    // button.
    m_driver.Script({ModalDriver::ClickColour(1), [&shown](QDialog& dialog) {
                         QWidget* button = dialog.findChild<QWidget*>(QStringLiteral("1012"));
                         const QImage image = button->grab().toImage();
                         shown = image.pixelColor(image.width() / 2, image.height() / 2);
                     }});
    CCadShape* line = ImportLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(shown, QColor(0x10, 0x20, 0x30));
    // Red 0x10 sits in the low byte and blue 0x30 in the high one, hence 0x302010.
    EXPECT_EQ(PropertyOf(line, PROP_LINE_COLOR).GetInt(), 0x302010);
}

TEST_F(JwcSettings, DrawingsAndSymbolsKeepTheirOwnPens) {
    m_driver.Script({ModalDriver::SetWidth(1, "5")});
    ImportLine();
    m_driver.Script({});
    jwc_test::Symbol symbol;
    EXPECT_EQ(Import(kSymbolImport, "valve.jwk", symbol.Bytes()), 1);
    // This dialog is accepted with width 0. If both imports shared their settings, the 0 would
    // replace the 5 expected below.
    EXPECT_EQ(m_driver.ShownWidths()[0], QStringLiteral("0"));
    ImportLine();
    EXPECT_EQ(m_driver.ShownWidths()[0], QStringLiteral("5"));
}

TEST_F(JwcSettings, CancelImportsNothingAndWritesNothing) {
    m_driver.Script({ModalDriver::SetWidth(1, "5")});
    ImportLine();
    // Taken after an accepted import, so the comparison covers settings already written and not
    // merely an empty folder.
    const std::map<std::string, std::string> before = ConfigFiles();
    const int pages = m_document.GetPageCount();
    m_driver.PickColour(Qt::red);
    // Changes a width, a colour and the check box, then presses the cancel button, so that each
    // kind of setting could leak if it were stored early.
    m_driver.Script({ModalDriver::SetWidth(1, "7"), ModalDriver::ClickColour(1),
                     ModalDriver::SetLayerGroup(false)},
                    true);
    jwc_test::Drawing file;
    file.lines = {{0, 0, 100, 0}};
    EXPECT_EQ(Import(kDrawingImport, "plan.jwc", file.Bytes()), 0);
    // The host then tries no other plug-in and says nothing.
    EXPECT_EQ(m_status, PLUGIN_STATUS_CANCELLED);
    EXPECT_EQ(m_document.GetPageCount(), pages);
    EXPECT_EQ(ConfigFiles(), before);
    EXPECT_TRUE(m_driver.Messages().empty());
    // The next dialog shows what was stored.
    m_driver.Script({});
    CCadShape* line = ImportLine();
    ASSERT_TRUE(line);
    // 5 comes from the accepted import; 7 was entered only in the cancelled dialog.
    EXPECT_EQ(m_driver.ShownWidths()[0], QStringLiteral("5"));
    EXPECT_TRUE(m_driver.ShownLayerGroup());
    EXPECT_EQ(PropertyOf(line, PROP_LINE_COLOR).GetInt(), 0xFFFF00);
}
