// The text tools driven through the tool base's paper-level input, with their entry dialogs
// filled in by a runner instead of being shown.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ScreenViewProxy.h"
#include "platform/Profile.h"
#include "shapes/MultiTextShape.h"
#include "shapes/TextDialog.h"
#include "shapes/TextShape.h"
#include "tools/CurrentAttributes.h"
#include "tools/MultiTextTool.h"
#include "tools/TextTool.h"
#include "tools/ToolCommands.h"
#include "tools/ToolTable.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// What the user types into an entry dialog before OK; ok false presses Cancel.
struct Entry {
    // The tests fill this record by position, as in {true, "ABC", "-90", 1016}, so the order of
    // the fields matters as much as their names.
    bool ok = true;
    QString text;
    QString angle = "0";
    int baseButtonId = 0; // single-line dialog: a base-point radio button, 0 = leave
    int alignIndex = -1;  // multi-line dialog: the alignment, -1 = leave
};

// The dialogs' controls are found by object name, which is the decimal form of the control id: id
// 1016 is looked up as "1016".
QString ControlName(int id) {
    return QString::number(id);
}

// Fills the dialog's controls as a user would and presses its button.
int FillIn(QDialog& dialog, const Entry& entry) {
    // Cancelling leaves the controls untouched, so the other fields of the entry have no effect
    // when ok is false.
    if (!entry.ok) {
        dialog.reject();
        return dialog.result();
    }
    // Both dialogs use the same id for their text, but with different widget classes. The search
    // by class finds a control in one of the two lookups and null in the other, so one function
    // serves both dialogs.
    if (auto* line = dialog.findChild<QLineEdit*>(ControlName(IDC_TEXT_TEXT)))
        line->setText(entry.text);
    if (auto* lines = dialog.findChild<QPlainTextEdit*>(ControlName(IDC_TEXT_TEXT)))
        lines->setPlainText(entry.text);
    // The angle control is used without a null check, so a dialog passed here must have one. The
    // same holds for the button or list that the entry asks for below.
    dialog.findChild<QLineEdit*>(ControlName(IDC_TEXT_ANGLE))->setText(entry.angle);
    if (entry.baseButtonId)
        dialog.findChild<QRadioButton*>(ControlName(entry.baseButtonId))->setChecked(true);
    if (entry.alignIndex >= 0)
        dialog.findChild<QComboBox*>(ControlName(IDC_TEXT_ALIGNMENT))
            ->setCurrentIndex(entry.alignIndex);
    // The result is read after accept, because that call is what sets it; the tool sees the same
    // code as from a dialog that was really shown.
    dialog.accept();
    return dialog.result();
}

constexpr const char* kFace = "TestFace";
constexpr double kHeight = 5;
constexpr double kWidthScale = 0.8;
constexpr int32_t kTextColor = 0x0000FF;

// The current attributes, the profile path and the dialogs' stored values are global to the
// process. The fixture therefore sets them all before a test and reloads the attributes after it,
// so that the tests do not depend on their order.
class TextTools : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // directory for its profile.
        ASSERT_TRUE(m_dir.isValid());
        // The path has to change before Load, so that the attributes are loaded with the temporary
        // profile in place and not with the one used before.
        plat::SetProfilePath(m_dir.path().toStdString() + "/profile.ini");
        GetCurrentAttributes().Load();
        // These values belong to the dialog classes and outlast a single dialog. Without the
        // reset, a text or angle entered in one test could fill in the dialog of the next.
        CTextDialog::StoredValues() = {};
        CMultiTextDialog::StoredValues() = {};
        SetCurrent(PROP_FONT_NAME, PropValue::FromString(kFace));
        SetCurrent(PROP_FONT_HEIGHT, PropValue::FromDouble(kHeight));
        SetCurrent(PROP_FONT_WIDTH_SCALE, PropValue::FromDouble(kWidthScale));
        SetCurrent(PROP_TEXT_COLOR, PropValue::FromInt(kTextColor));
        SetCurrent(PROP_ITALIC, PropValue::FromInt(1));
    }
    void TearDown() override {
        // The order matters here too: the path is reset first, and the reload then drops the test
        // face, height and colour from the store.
        plat::SetProfilePath({});
        GetCurrentAttributes().Load();
    }

    // ASSERT_EQ returns from this helper alone, so a refused attribute is reported with its index
    // while SetUp carries on with the next one.
    static void SetCurrent(int index, const PropValue& value) {
        ASSERT_EQ(SetCurrentAttribute(index, &value), 1) << index;
    }

    // Every dialog the tool opens is answered with entry.
    void Answer(CTextEntryTool& tool, const Entry& entry) {
        // The entry is captured by value and may be a temporary, while the fixture is captured by
        // pointer. The tool must not run a dialog after the fixture is gone; the tests keep their
        // tools as locals, which die first.
        tool.SetDialogRunner([this, entry](QDialog& dialog) {
            ++dialogs;
            return FillIn(dialog, entry);
        });
    }
    // The press that opens the dialog (whose release the dialog takes), a move, and the
    // click that places the text.
    void PlaceText(CCadTool& tool, const CFloatPoint& press, const CFloatPoint& moved,
                   const CFloatPoint& placed) {
        // No release follows this press, since the dialog swallows it. The tool must therefore not
        // count on a release to finish its first step.
        tool.ButtonDownAt(proxy, 0, press);
        tool.DragAt(proxy, 0, moved);
        tool.ButtonDownAt(proxy, 0, placed);
        tool.ButtonUpAt(proxy, 0, placed);
    }

    static void ExpectCurrentAttributes(const CCadShape& shape) {
        const char* face = nullptr;
        double height = 0;
        double scale = 0;
        int color = 0;
        int style = 0;
        // This check is fatal because the face pointer stays null when the shape has no font name,
        // and the comparison below needs the string.
        ASSERT_EQ(shape.GetFontName(face), 1);
        EXPECT_STREQ(face, kFace);
        shape.GetFontHeight(height);
        shape.GetFontWidthScale(scale);
        shape.GetTextColor(color);
        shape.GetTextStyle(style);
        EXPECT_DOUBLE_EQ(height, kHeight);
        EXPECT_DOUBLE_EQ(scale, kWidthScale);
        EXPECT_EQ(color, kTextColor);
        // The style word is masked, so that other bits, such as bold, do not affect the
        // comparison.
        EXPECT_EQ(style & kTextStyleItalic, kTextStyleItalic);
    }
    static std::string TextOf(const CCadShape& shape) {
        std::string text;
        shape.GetText(text);
        return text;
    }

    // A paper scale of 0.02 is 1/50, so a length that wrongly followed the sheet's scale would
    // differ from its paper length by a factor of 50.
    ToolTestDocument document{0.02};
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};
    int dialogs = 0;

private:
    QTemporaryDir m_dir;
};

TEST_F(TextTools, OneLineTextGoesWhereTheNextClickIsReleased) {
    CTextTool tool;
    Answer(tool, {true, "ABC", "-90", 1016});
    tool.ButtonDownAt(proxy, 0, {1, 1});
    // The dialog runs inside the press itself: by the time ButtonDownAt returns, it has been
    // answered and the text is already pending as the first step.
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(tool.GetPendingCount(), 1);
    EXPECT_EQ(tool.GetStepCount(), 1);
    tool.DragAt(proxy, 0, {20, 30});
    EXPECT_EQ(dynamic_cast<CTextShape&>(*tool.GetPendingShape(0)).GetTextPoint(),
              CFloatPoint(20, 30));
    tool.ButtonDownAt(proxy, 0, {40, 50});
    // Press and release are at different points on purpose. The text ends at the release, (41,
    // 52), and not at the press, (40, 50).
    tool.ButtonUpAt(proxy, 0, {41, 52});

    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(tool.IsPendingEmpty());
    EXPECT_EQ(document.packs, 1);
    ASSERT_EQ(document.Shapes().size(), 1u);
    const auto* text = dynamic_cast<const CTextShape*>(document.Shapes()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(TextOf(*text), "ABC");
    EXPECT_EQ(text->DisplayText(), "ABC");
    EXPECT_EQ(text->GetTextPoint(), CFloatPoint(41, 52));
    double angle = 0;
    int h = -1;
    int v = -1;
    text->GetTextAngle(angle);
    text->GetHorzBase(h);
    text->GetVertBase(v);
    // The angle typed as -90 is stored in the range from 0 up to 360: -90 + 360 = 270.
    EXPECT_DOUBLE_EQ(angle, 270);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(v, 1);
    ExpectCurrentAttributes(*text);
}

TEST_F(TextTools, MultiLineTextGetsAFiftyMillimetreBoxAndTheDialogsAlignment) {
    // The sheet is at 1:50; the box is 50 mm on paper all the same.
    CMultiTextTool tool;
    // Alignment index 5 is expected back as horizontal 2 and vertical 1, which fits a list running
    // in rows of three: 5 = 1 * 3 + 2.
    Answer(tool, {true, "L1\nL2", "30", 0, 5});
    PlaceText(tool, {0, 0}, {5, 5}, {10, 20});

    EXPECT_EQ(document.packs, 1);
    ASSERT_EQ(document.Shapes().size(), 1u);
    const auto* text = dynamic_cast<const CMultiTextShape*>(document.Shapes()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(TextOf(*text), "L1\nL2");
    EXPECT_EQ(text->DisplayText(), "L1\nL2");
    EXPECT_EQ(text->GetTextPoint(), CFloatPoint(10, 20));
    EXPECT_DOUBLE_EQ(text->GetWidth(), kMultiTextToolBoxSize);
    EXPECT_DOUBLE_EQ(text->GetHeight(), kMultiTextToolBoxSize);
    double angle = 0;
    int h = -1;
    int v = -1;
    text->GetTextAngle(angle);
    text->GetHorzAlign(h);
    text->GetVertAlign(v);
    EXPECT_DOUBLE_EQ(angle, 30);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(v, 1);
    ExpectCurrentAttributes(*text);
}

TEST_F(TextTools, CancelledDialogLeavesNothingAndTheNextTextStartsAfresh) {
    CTextTool single;
    CMultiTextTool multi;
    // The casts give the braced list a single element type; without them the two pointer types
    // differ and the loop does not compile.
    for (CTextEntryTool* tool :
         {static_cast<CTextEntryTool*>(&single), static_cast<CTextEntryTool*>(&multi)}) {
        SCOPED_TRACE(tool->GetToolName());
        ToolTestDocument drawing;
        ToolImageView canvas{drawing};
        CScreenViewProxy canvasProxy{&canvas, nullptr};
        Answer(*tool, {.ok = false});
        // Two cancelled clicks in a row show that the first leaves no state that would change the
        // second. The releases do reach the tool here, and with nothing pending they must be
        // ignored.
        for (int click = 0; click < 2; ++click) {
            tool->ButtonDownAt(canvasProxy, 0, {3, 3});
            EXPECT_TRUE(tool->IsPendingEmpty());
            tool->ButtonUpAt(canvasProxy, 0, {3, 3});
        }
        EXPECT_TRUE(tool->IsPendingEmpty());
        EXPECT_TRUE(drawing.Shapes().empty());
        EXPECT_EQ(drawing.packs, 0);

        // The releases after the cancelled dialogs are no steps of the next text: a click
        // whose release reaches the tool places it there.
        Answer(*tool, {.text = "X"});
        // Here the release is not taken by the dialog, so one click does both jobs: its press
        // opens the dialog and its release places the text at the same point.
        tool->ButtonDownAt(canvasProxy, 0, {7, 7});
        tool->ButtonUpAt(canvasProxy, 0, {7, 7});
        EXPECT_TRUE(tool->IsPendingEmpty());
        ASSERT_EQ(drawing.Shapes().size(), 1u);
        // Both kinds of text share this base class, so one check serves both passes of the loop.
        EXPECT_EQ(dynamic_cast<CTextShapeBase&>(*drawing.Shapes()[0]).GetTextPoint(),
                  CFloatPoint(7, 7));
        EXPECT_EQ(drawing.packs, 1);
    }
}

TEST_F(TextTools, BoldToggledWhileATextIsPendingChangesItAtOnce) {
    CTextTool tool;
    Answer(tool, {true, "B"});
    tool.ButtonDownAt(proxy, 0, {0, 0});
    // The reference is kept across the command, so the checks below see the very shape that was
    // pending before it: the style is changed in place.
    const CCadShape& pending = *tool.GetPendingShape(0);
    int style = 0;
    pending.GetTextStyle(style);
    ASSERT_EQ(style & kTextStyleBold, 0);

    EXPECT_EQ(tool.OnCommand(&document, ID_TEXT_BOLD), 1);
    pending.GetTextStyle(style);
    EXPECT_EQ(style & kTextStyleBold, kTextStyleBold);
    // Italic was switched on by SetUp. It must survive, because the command may change no bit but
    // its own.
    EXPECT_EQ(style & kTextStyleItalic, kTextStyleItalic);
    PropValue bold;
    ASSERT_EQ(GetCurrentAttribute(PROP_BOLD, &bold), 1);
    EXPECT_EQ(bold.GetInt(), 1);

    tool.ButtonDownAt(proxy, 0, {5, 5});
    tool.ButtonUpAt(proxy, 0, {5, 5});
    ASSERT_EQ(document.Shapes().size(), 1u);
    document.Shapes()[0]->GetTextStyle(style);
    EXPECT_EQ(style & kTextStyleBold, kTextStyleBold);

    // Toggled again with nothing pending: only the store changes.
    EXPECT_EQ(tool.OnCommand(&document, ID_TEXT_BOLD), 1);
    ASSERT_EQ(GetCurrentAttribute(PROP_BOLD, &bold), 1);
    EXPECT_EQ(bold.GetInt(), 0);
    // The text placed earlier belongs to the document now, and a later toggle must not reach back
    // to it.
    document.Shapes()[0]->GetTextStyle(style);
    EXPECT_EQ(style & kTextStyleBold, kTextStyleBold);
}

TEST(TextToolTable, RowsMakeTheTextTools) {
    const BuiltinToolInfo* text = FindBuiltinTool(ID_TOOL_TEXT);
    const BuiltinToolInfo* multi = FindBuiltinTool(ID_TOOL_MULTI_TEXT);
    // The factories are tested before they are called, since calling an empty one would end the
    // whole run and not just this test.
    ASSERT_TRUE(text && text->create && multi && multi->create);
    // The created tool is a temporary that dies with the statement; the cast pointer is compared
    // with null and never followed.
    EXPECT_NE(dynamic_cast<CTextTool*>(text->create().get()), nullptr);
    EXPECT_NE(dynamic_cast<CMultiTextTool*>(multi->create().get()), nullptr);
    EXPECT_EQ(text->optionBarId, 0);
    EXPECT_EQ(multi->optionBarId, 0);
}

} // namespace
