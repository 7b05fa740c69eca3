// The paper, scale and snap settings: the dialogs' choices, and on the running program that
// each command opens its dialog, OK changes the drawing and Cancel leaves it as it was.

#include "DialogTestSupport.h"
#include "RunningAppFixture.h"

#include "app/ButtonStatusBar.h"
#include "app/CommandIds.h"
#include "app/PaperDialogs.h"
#include "app/SnapSetupDialog.h"
#include "core/PaperInfo.h"
#include "platform/CommandRouter.h"
#include "platform/TextCodec.h"
#include "shapes/DimensionTextDialog.h"
#include "shapes/SizeSetupPropSheet.h"
#include "shapes/SizeShape.h"
#include "tools/CurrentAttributes.h"
#include "tools/SizeTool.h"
#include "tools/ToolCommands.h"
#include "tools/ToolOptionBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Compares only the part of an entry before its first space, so whatever follows the name in the
// row doesn't matter. The first match wins, and -1 means that no row has the name.
int RowOfName(const QListWidget& list, const QString& name) {
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text().section(QLatin1Char(' '), 0, 0) == name)
            return i;
    return -1;
}

// Gives the name by the same rule as RowOfName, and an empty string when nothing is selected. The
// case tables below write that as "".
QString SelectedName(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? QString()
                              : selected.front()->text().section(QLatin1Char(' '), 0, 0);
}

// The paper and scale lists are loaded after the base class has set up and before any dialog is
// built, because the tests look up entries such as A3 and 1:200 by name.
class PaperDialogs : public ConfigFolderTest {
protected:
    void SetUp() override {
        ConfigFolderTest::SetUp();
        GetPaperInfoManager().LoadLists();
    }
};

class SettingsCommands : public RunningAppTest {
protected:
    bool Route(int id) { return m_app->GetCommandRouter().Route(id); }
    // The distance between handles 0 and 1, the two ends of a line. It is measured in the sheet's
    // own coordinates, so it shrinks when the sheet's scale does: 10 at 1:1 becomes 0.2 at 1:50.
    double LineLength(CCadShape& shape) {
        CFloatPoint start;
        CFloatPoint end;
        shape.GetHandlePoint(&Document(), 0, start);
        shape.GetHandlePoint(&Document(), 1, end);
        return (end - start).Length();
    }
};

} // namespace

TEST_F(PaperDialogs, PaperDialogMatchesTheListAndNamesFreeSizes) {
    struct Case {
        const char* what;
        const char* width; // typed; null leaves the field
        const char* height;
        const char* selected; // the list's choice after typing, "" for none
        const char* name;     // the answer's name after OK
        double answerWidth;
        double answerHeight;
    };
    // A size that matches an entry takes that entry's name, and any other is named after its
    // sides. Typing 300 over the width of A4 gives 300 by 210, which clears the selection and is
    // named (300X210).
    const Case cases[] = {
        {"as opened", nullptr, nullptr, "A4", "A4", 297, 210},
        {"a free width", "300", nullptr, "", "(300X210)", 300, 210},
        {"a free height", nullptr, "300", "", "(297X300)", 297, 300},
        {"typed back to a listed size", "420", "297", "A3", "A3", 420, 297},
    };
    for (const Case& c : cases) {
        CPaperSetupDialog dialog(nullptr, CPaperSizeInfo("A4", 297, 210), 1);
        EXPECT_EQ(SelectedName(*dialog.GetList()), QStringLiteral("A4")) << c.what;
        EXPECT_EQ(dialog.GetWidthEdit()->text(), QStringLiteral("297")) << c.what;
        EXPECT_EQ(dialog.GetHeightEdit()->text(), QStringLiteral("210")) << c.what;
        // The width goes in before the height, so the last case passes through 420 by 210 on its
        // way to 420 by 297. The selection has to follow each edit, not just the first.
        if (c.width)
            TypeInto(*dialog.GetWidthEdit(), QString::fromUtf8(c.width));
        if (c.height)
            TypeInto(*dialog.GetHeightEdit(), QString::fromUtf8(c.height));
        EXPECT_EQ(SelectedName(*dialog.GetList()), QString::fromUtf8(c.selected)) << c.what;
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << c.what;
        EXPECT_STREQ(dialog.GetPaperSize().m_name, c.name) << c.what;
        EXPECT_EQ(dialog.GetPaperSize().m_width, c.answerWidth) << c.what;
        EXPECT_EQ(dialog.GetPaperSize().m_height, c.answerHeight) << c.what;
        EXPECT_EQ(dialog.GetDirection(), 1) << c.what;
    }
}

TEST_F(PaperDialogs, PaperDialogRefusesSidesOutsideTheRange) {
    // One value below the range, one above it and one that is no number. The dialog and the
    // counter are new in each round, so exactly one message is expected each time.
    for (const char* width : {"0", "100001", "abc"}) {
        RefusalCounter refusals;
        CPaperSetupDialog dialog(nullptr, CPaperSizeInfo("A4", 297, 210), 0);
        TypeInto(*dialog.GetWidthEdit(), QString::fromUtf8(width));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << width;
        EXPECT_EQ(refusals.GetCount(), 1) << width;
    }
}

TEST_F(PaperDialogs, ScaleDialogTakesFreeValuesAndListedScales) {
    struct Case {
        const char* typed;
        const char* selected; // "" for none
        const char* name;
        double factor;
    };
    // 0.01 is 1/100 and finds the entry 1:100, while 0.012 matches nothing and is named by its
    // value. Zero and negative values are not refused here but give 1:1. An expression is worked
    // out first, so 2*5 is 10 and selects 10:1.
    const Case cases[] = {
        {"0.01", "1:100", "1:100", 0.01}, {"0.012", "", "0.012", 0.012}, {"0", "1:1", "1:1", 1},
        {"-3", "1:1", "1:1", 1},          {"2*5", "10:1", "10:1", 10},
    };
    for (const Case& c : cases) {
        // The scale 1:50 is handed over as -50, whereas a free scale is given as the plain factor,
        // like the 0.012 of the next test. The last argument opens the dialog with the free value
        // switched off.
        CPaperScaleDialog dialog(nullptr, CPaperScaleInfo("1:50", -50), false);
        EXPECT_EQ(SelectedName(*dialog.GetList()), QStringLiteral("1:50"));
        EXPECT_FALSE(dialog.GetValueEdit()->isEnabled());
        dialog.GetFreeBox()->click();
        EXPECT_TRUE(dialog.GetValueEdit()->isEnabled());
        EXPECT_FALSE(dialog.GetList()->isEnabled());
        TypeInto(*dialog.GetValueEdit(), QString::fromUtf8(c.typed));
        // The list is disabled by now, yet its selection still follows the typed value.
        EXPECT_EQ(SelectedName(*dialog.GetList()), QString::fromUtf8(c.selected)) << c.typed;
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
        EXPECT_STREQ(dialog.GetScale().m_name, c.name) << c.typed;
        EXPECT_NEAR(dialog.GetScale().m_factor, c.factor, 1e-12) << c.typed;
        EXPECT_TRUE(dialog.IsFreeValue());
    }
}

TEST_F(PaperDialogs, ScaleDialogOpensOnTheFirstEntryForAnUnlistedScaleAndFollowsTheList) {
    CPaperScaleDialog dialog(nullptr, CPaperScaleInfo("0.012", 0.012), false);
    // The scale 0.012 has no entry, so the first row is selected as a fallback while the field
    // goes on showing 0.012. Using value(0) gives a null pointer for an empty selection, where
    // indexing would assert.
    EXPECT_EQ(dialog.GetList()->row(dialog.GetList()->selectedItems().value(0)), 0);
    EXPECT_EQ(dialog.GetValueEdit()->text(), QStringLiteral("0.012"));
    // Choosing a row writes its factor into the field, here 1/200 = 0.005. The free value is off,
    // so the answer after OK is the list's entry.
    dialog.GetList()->setCurrentRow(RowOfName(*dialog.GetList(), QStringLiteral("1:200")));
    EXPECT_EQ(dialog.GetValueEdit()->text(), QStringLiteral("0.005"));
    dialog.accept();
    EXPECT_STREQ(dialog.GetScale().m_name, "1:200");
}

TEST_F(SettingsCommands, PaperSetupChangesThePaperAndTheSavedBlockAndCancelKeepsIt) {
    const CPaperSizeInfo before = Document().GetPaperSize();
    // The handler is set before the command is sent, because it has to be waiting when the dialog
    // opens. By the time Route returns, the dialog has been closed and the document can be
    // checked.
    WhenShown<CPaperSetupDialog>([](CPaperSetupDialog& dialog) { dialog.reject(); });
    ASSERT_TRUE(Route(ID_PAPER_SETUP));
    EXPECT_STREQ(Document().GetPaperSize().m_name, before.m_name);

    WhenShown<CPaperSetupDialog>([](CPaperSetupDialog& dialog) {
        dialog.GetList()->setCurrentRow(RowOfName(*dialog.GetList(), QStringLiteral("A3")));
        dialog.findChild<QRadioButton*>(QString::number(IDC_PAPER_PORTRAIT))->click();
        dialog.accept();
    });
    // The status bar pane's command opens the same dialog as ID_PAPER_SETUP, so both ways in are
    // covered.
    ASSERT_TRUE(Route(ID_INDICATOR_PAPER));
    EXPECT_STREQ(Document().GetPaperSize().m_name, "A3");
    // Portrait is direction 0. The paper size itself stays 420 by 297 as listed, and only the
    // extent has its sides swapped, to 297 by 420.
    EXPECT_EQ(Document().GetPaperDirect(), 0);
    EXPECT_EQ(Document().GetPaperExtent(), CFloatPoint(297, 420));
    // The pane's text is refreshed with the actions, so this comes before the text is read.
    m_app->GetCommandRouter().UpdateActions();
    EXPECT_EQ(m_app->GetMainFrame()->GetStatusBar()->GetPane(ID_INDICATOR_PAPER)->text(),
              QString::fromUtf8("A3 縦"));

    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("paper.bvx")).toStdString();
    ASSERT_TRUE(Document().OnSaveDocument(path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const qsizetype paper = text.indexOf("PAPER(");
    ASSERT_GE(paper, 0);
    // The block has brackets inside it, so the first closing one is not its end. The cut runs from
    // PAPER( up to the bracket that closes HORZ and leaves that bracket out, which is why the
    // check below looks for "HORZ(0" without it.
    const QByteArray block =
        text.mid(paper, text.indexOf(')', text.indexOf("HORZ", paper)) - paper);
    // The file keeps the listed sides, width 420 and height 297, and stores the portrait choice
    // apart from them in HORZ.
    EXPECT_TRUE(block.contains("NAME(\"A3\")WIDTH(420)HEIGHT(297)")) << block.constData();
    EXPECT_TRUE(block.contains("HORZ(0")) << block.constData();
}

TEST_F(SettingsCommands, ScaleSettingRescalesTheSheetAsOneUndoStep) {
    CCadShape* line = AddLineShape({0, 0}, {10, 0});
    ASSERT_NE(line, nullptr);
    WhenShown<CPaperScaleDialog>([](CPaperScaleDialog& dialog) { dialog.reject(); });
    ASSERT_TRUE(Route(ID_SCALE_SETUP));
    // Adding the line left no undo step, so a step found here could only come from the cancelled
    // dialog.
    EXPECT_FALSE(Document().CanUndo());
    EXPECT_DOUBLE_EQ(LineLength(*line), 10);

    WhenShown<CPaperScaleDialog>([](CPaperScaleDialog& dialog) {
        dialog.GetList()->setCurrentRow(RowOfName(*dialog.GetList(), QStringLiteral("1:50")));
        dialog.accept();
    });
    ASSERT_TRUE(Route(ID_INDICATOR_SCALE));
    EXPECT_STREQ(Document().GetCurrentSheet()->GetPaperScale().m_name, "1:50");
    // At 1:50 a real length of 10 takes 10/50 = 0.2 on the sheet.
    EXPECT_NEAR(LineLength(*line), 0.2, 1e-9) << "the real length of 10 stays";
    m_app->GetCommandRouter().UpdateActions();
    EXPECT_EQ(m_app->GetMainFrame()->GetStatusBar()->GetPane(ID_INDICATOR_SCALE)->text(),
              QStringLiteral("1:50 [0.02]"));

    ASSERT_TRUE(Document().CanUndo());
    // One undo has to bring back both the scale and the line, and leave nothing more to undo. The
    // same shape pointer is read after the undo and the redo, so the line must remain the same
    // object throughout.
    Document().OnEditUndo();
    EXPECT_DOUBLE_EQ(Document().GetCurrentSheet()->GetPaperScale().m_factor, 1);
    EXPECT_NEAR(LineLength(*line), 10, 1e-9);
    EXPECT_FALSE(Document().CanUndo());
    Document().OnEditRedo();
    EXPECT_NEAR(LineLength(*line), 0.2, 1e-9);
}

TEST_F(SettingsCommands, SnapSettingsStoreTheGridAndShowRealLengths) {
    COptionManager& options = GetOptionManager();
    options.gridWidth = 2;
    options.gridHeight = 4;
    options.gridReal = 1;
    options.gridDiv = 5;
    // The options hold the pitch as a paper length. With gridReal set, the dialog shows it
    // multiplied by the scale, so 2 by 4 appears as 200 by 400.
    Document().SetPaperScale(CPaperScaleInfo("1:100", -100));
    // Stays empty if the dialog never opens, which the check after the command turns into a clear
    // failure.
    std::optional<SnapSettings> shown;
    QString title;
    int refused = 0;
    WhenShown<CSnapSetupDialog>([&](CSnapSetupDialog& dialog) {
        shown = dialog.GetValues();
        title = dialog.windowTitle();
        // The counter lives only inside the handler, so its count is copied out before the handler
        // ends.
        RefusalCounter refusals;
        dialog.GetEdit(IDC_GRID_PITCH_X)->setText(QStringLiteral("500"));
        dialog.GetSubdivideBox()->setChecked(true);
        dialog.GetEdit(IDC_GRID_DIVISIONS)->setText(QStringLiteral("0"));
        // Zero divisions and text that is no number are each refused, which makes the two messages
        // expected below. The dialog stays open after both, so the third accept can succeed with
        // 4.
        dialog.accept();
        dialog.GetEdit(IDC_GRID_DIVISIONS)->setText(QStringLiteral("abc"));
        dialog.accept();
        refused = refusals.GetCount();
        dialog.GetEdit(IDC_GRID_DIVISIONS)->setText(QStringLiteral("4"));
        dialog.GetStyleGroup()->button(2)->setChecked(true);
        dialog.accept();
    });
    ASSERT_TRUE(Route(ID_SNAP_SETTINGS));
    ASSERT_TRUE(shown);
    EXPECT_EQ(title, QStringLiteral("スナップ設定"));
    EXPECT_DOUBLE_EQ(shown->pitchX, 200) << "2 mm on paper is 200 at 1:100";
    EXPECT_DOUBLE_EQ(shown->pitchY, 400);
    EXPECT_EQ(refused, 2);
    // The real pitch of 500 is stored as 500/100 = 5 on paper. The height was not typed and comes
    // back from 400 as 4, so the conversion has to work the same in both directions.
    EXPECT_DOUBLE_EQ(options.gridWidth, 5);
    EXPECT_DOUBLE_EQ(options.gridHeight, 4);
    EXPECT_EQ(options.gridDiv, 4);
    EXPECT_EQ(options.subGridOn, 1);
    EXPECT_EQ(options.gridType, 2);
    // The new pitch must reach the document's grid as well as the options.
    EXPECT_DOUBLE_EQ(Document().GetGrid().GetPitchX(), 5);

    WhenShown<CSnapSetupDialog>([](CSnapSetupDialog& dialog) {
        dialog.GetEdit(IDC_GRID_PITCH_X)->setText(QStringLiteral("900"));
        dialog.reject();
    });
    ASSERT_TRUE(Route(ID_SNAP_SETTINGS));
    // Had the cancelled 900 been stored, the width would now be 9.
    EXPECT_DOUBLE_EQ(options.gridWidth, 5);
}

TEST(SnapSetupDialogTest, DivisionsFollowTheSubdivideBox) {
    SnapSettings values;
    // Set explicitly so that the test does not hang on the default. The click below then ticks the
    // box.
    values.subdivide = false;
    CSnapSetupDialog dialog(nullptr, values);
    EXPECT_FALSE(dialog.GetEdit(IDC_GRID_DIVISIONS)->isEnabled());
    dialog.GetSubdivideBox()->click();
    EXPECT_TRUE(dialog.GetEdit(IDC_GRID_DIVISIONS)->isEnabled());
}

namespace {

// A linear dimension of 30 mm in the current layer; the shape in the drawing.
CCadShape* AddDimension(CBrivelDoc& document) {
    // The two points lie 30 apart in x, which gives the text "30" that a later test expects.
    CObjectPtr<CSizeShape> size(new CSizeShape);
    size->SetPoint(0, {50, 100});
    size->SetPoint(1, {80, 100});
    size->SetVector({0, 10});
    const CShapeLocation location(document.GetCurrentPage().Get(), document.GetCurrentSheet().Get(),
                                  document.GetCurrentLayer().Get(), nullptr);
    // The pointer comes from the result of AddShape and not from the local object. It carries no
    // ownership, and the callers check it for null before they use it.
    return document.AddShape(location, size.Get()).m_shape.Get();
}

// Holds copies of the values and no pointers into the drawing, so a look taken before a change can
// still be compared after the change and its undo.
struct DimensionLook {
    double fontHeight = 0;
    double round = 0;
    std::string text;
    int flag = 0;
};

// A null shape, or one that is not a CSizeShape, gives the default look of zeros and empty text. A
// missing style or format leaves just its own field at zero.
DimensionLook LookOf(CCadShape* shape) {
    DimensionLook look;
    auto* size = dynamic_cast<CSizeShape*>(shape);
    if (!size)
        return look;
    CSizeStyle* style = nullptr;
    CFormatStyle* format = nullptr;
    if (size->GetSizeStyle(style) && style)
        look.fontHeight = style->GetValues().fontHeight;
    if (size->GetFormatStyle(format) && format)
        look.round = format->GetRound();
    size->GetText(look.text);
    look.flag = size->GetValues().flag;
    return look;
}

} // namespace

TEST_F(SettingsCommands, LinearFormatChangesTheSelectedDimensionAsOneUndoStep) {
    ASSERT_NE(AddDimension(Document()), nullptr);
    ASSERT_TRUE(Route(ID_EDIT_SELECT_ALL));
    // Taken while the drawing is untouched, as the values to which the undo must return. Later
    // looks fetch the shape from the layer again and don't rely on an earlier pointer.
    const DimensionLook before = LookOf(LayerShapes().at(0));
    WhenShown<CSizeSetupPropSheet>([](CSizeSetupPropSheet& sheet) { sheet.reject(); });
    ASSERT_TRUE(Route(ID_DIMENSION_FORMAT));
    EXPECT_FALSE(Document().CanUndo());

    WhenShown<CSizeSetupPropSheet>([](CSizeSetupPropSheet& sheet) {
        // The height and the rounding sit on different pages of the sheet, and a single accept has
        // to apply both. That is what lets the test check that two kinds of change share one undo
        // step.
        sheet.GetStylePage()->GetEdit(IDC_STYLE_HEIGHT)->setText(QStringLiteral("5"));
        sheet.GetFormatPage()->GetCombo(IDC_FORMAT_ROUND)->setCurrentText(QStringLiteral("0.5"));
        sheet.accept();
    });
    ASSERT_TRUE(Route(ID_DIMENSION_FORMAT));
    ASSERT_EQ(LayerShapes().size(), 1u);
    const DimensionLook after = LookOf(LayerShapes()[0]);
    EXPECT_EQ(after.fontHeight, 5);
    EXPECT_EQ(after.round, 0.5);
    EXPECT_EQ(after.text, "30") << "30 rounded to 0.5 drops its zero decimals";

    Document().OnEditUndo();
    ASSERT_EQ(LayerShapes().size(), 1u);
    EXPECT_EQ(LookOf(LayerShapes()[0]).fontHeight, before.fontHeight);
    EXPECT_EQ(LookOf(LayerShapes()[0]).round, before.round);
    EXPECT_FALSE(Document().CanUndo()) << "style and format were one step";
}

TEST_F(SettingsCommands, DoubleClickOnALinearDimensionEditsItsOwnText) {
    CCadShape* added = AddDimension(Document());
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(Route(ID_EDIT_SELECT_ALL));
    // The double click has to land on the dimension's text, so its position is taken from the
    // shape and turned into view pixels.
    const QPoint text =
        ClientPoint(dynamic_cast<CSizeShape*>(added)->GetDefinitionPoint(kSizeTextPoint));
    WhenShown<CSizeDialog>([](CSizeDialog& dialog) {
        // The own text needs both the tick and the string. The checks below look for each of them,
        // the text and the flag.
        dialog.findChild<QCheckBox*>(QString::number(IDC_DIMENSION_OWN_TEXT))->setChecked(true);
        dialog.findChild<QLineEdit*>(QString::number(IDC_DIMENSION_TEXT))
            ->setText(QString::fromUtf8("W=30"));
        dialog.accept();
    });
    QTest::mouseDClick(View(), Qt::LeftButton, {}, text);
    ASSERT_EQ(LayerShapes().size(), 1u);
    const DimensionLook look = LookOf(LayerShapes()[0]);
    EXPECT_EQ(look.text, "W=30");
    // Only this bit is compared, so other bits in the flag don't affect the test.
    EXPECT_EQ(look.flag & SIZE_FLAG_OWN_TEXT, SIZE_FLAG_OWN_TEXT);
}

// The linear tool's bar button sends the format command, which opens the sheet.
TEST_F(SettingsCommands, LinearBarFormatButtonOpensTheSheet) {
    // The option bar is asked of the current tool, so the dimension tool must be made current
    // first.
    ASSERT_TRUE(Route(ID_TOOL_SIZE));
    CToolOptionDialogBar* bar = GetCurrentTool()->GetOptionBar();
    ASSERT_NE(bar, nullptr);
    QString caption;
    // The sheet is rejected, as only its opening matters here. The caption stays empty if the
    // sheet never appears, so the last check fails in that case too.
    WhenShown<CSizeSetupPropSheet>([&caption](CSizeSetupPropSheet& sheet) {
        caption = sheet.windowTitle();
        sheet.reject();
    });
    bar->OnCommand(ID_DIMENSION_FORMAT, OPTION_NOTIFY_CLICKED);
    EXPECT_EQ(caption, QString::fromUtf8("寸法線設定"));
}
