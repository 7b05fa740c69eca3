/*
 * Sends command ids to a tool as a menu or toolbar would and checks the outcome in the store of
 * current attributes, in the pending shapes or in the tool itself. A command goes in through
 * OnCommand, and its check mark and enabled state are read back through OnUpdateCommand, so most
 * tests compare both sides. Dialogs, preset lists and toolbar controls are replaced by fakes that
 * are registered globally and withdrawn again. The store, the option word and the profile path are
 * global as well, so the fixture sets them up and puts them back around each test. The colour
 * table test needs none of this.
 */
#include "ToolBaseTestSupport.h"

#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/UpdateHint.h"
#include "platform/CommandRouter.h"
#include "platform/Profile.h"
#include "shapes/TextShape.h"
#include "tools/CurrentAttributes.h"
#include "tools/ToolCommands.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A drawing tool: the base's attribute operations on the store of current attributes.
class DrawingTool : public CCadTool {
public:
    DrawingTool() : CCadTool(0) {}
};

// A tool that answers for a selection's alignment word (attribute 20) and nothing else.
class AlignedSelectionTool : public CCadTool {
public:
    AlignedSelectionTool() : CCadTool(0) {}
    // A return of 0 tells the command code that the tool does not hold the attribute, and out is
    // left untouched.
    int GetProperty(int index, PropValue* out) override {
        if (index != PROP_HALIGN)
            return 0;
        *out = PropValue::FromInt(word);
        return 1;
    }
    int SetProperty(CCadDocument*, int index, const PropValue* value) override {
        if (index != PROP_HALIGN)
            return 0;
        // The whole word is stored unmasked, so a test sees exactly which bits the command kept
        // and which it changed.
        word = value->GetInt();
        return 1;
    }
    int32_t word = 0;
};

// Dialogs that record how they were opened and answer as told.
class FakeCommandHost : public CToolCommandHost {
public:
    // Registration lasts as long as the object, so a test gets the fake dialogs simply by
    // declaring a host as a local.
    FakeCommandHost() { SetToolCommandHost(this); }
    ~FakeCommandHost() override { SetToolCommandHost(nullptr); }

    // One switch answers the colour, gradation and width dialogs alike; false stands for Cancel.
    bool ok = true;
    uint32_t chosenColor = 0x00FF00;
    // Empty until the dialog has been opened, which keeps "never asked" apart from "opened with
    // black", whose value is 0.
    std::optional<uint32_t> colorDialogStart;
    CObjectPtr<CFaceColor> gradation;
    std::optional<double> widthDialogStart;
    double chosenPercent = 80;

    bool RunColorDialog(uint32_t& color) override {
        // The start value is noted before it is overwritten, since the same argument carries the
        // colour in and out.
        colorDialogStart = color;
        if (ok)
            color = chosenColor;
        return ok;
    }
    // With updated set, the dialog's update button hands it over before the dialog closes.
    CObjectPtr<CFaceColor> updated;
    CObjectPtr<CFaceColor> RunGradationDialog(CFaceColor*, const ApplyFaceColor& apply) override {
        // The update happens whatever ok says, so the caller may receive a face colour and then
        // still get the empty pointer of a cancelled dialog.
        if (updated)
            apply(updated.Get());
        return ok ? gradation : CObjectPtr<CFaceColor>();
    }
    bool RunFontWidthDialog(double& percent) override {
        widthDialogStart = percent;
        if (ok)
            percent = chosenPercent;
        return ok;
    }
    // The position is ignored; the fixed value lets a test recognise a colour that came from the
    // screen.
    uint32_t GetScreenPixel(int, int) override { return 0x123456; }
};

// A control that shows one attribute and counts what the tools send it.
class FakeControl : public CAttributeControl {
public:
    explicit FakeControl(int attributeIndex) { record.attributeIndex = attributeIndex; }

    AttributeValueRecord record;
    bool hasValue = true;
    bool editing = false;
    int gets = 0;
    // One entry for each value sent to the control. An empty entry means the tools told it to show
    // nothing, which is not the same as sending nothing.
    std::vector<std::optional<PropValue>> shown;

    int ExchangeAttribute(AttributeRequest request, AttributeValueRecord* out) override {
        // A Get must come with a record to fill, while for the other request a null record is
        // allowed and means no value.
        if (request == AttributeRequest::Get) {
            ++gets;
            *out = record;
            // The record has been copied even when the answer is 0, so a caller that ignores the
            // return code would pick up a value it must not use.
            return hasValue ? 1 : 0;
        }
        shown.push_back(out ? std::optional<PropValue>(out->value) : std::nullopt);
        return 1;
    }
    bool IsBeingEdited() const override { return editing; }
};

// Three line widths make indices 0 to 2 valid, and two character widths indices 0 and 1. The
// character widths are percentages, while the store holds a factor: 75 becomes 0.75.
constexpr double kLineWidths[] = {0, 0.25, 0.5};
constexpr double kFontWidths[] = {200, 75};

// The list is a template argument, so each instance is a plain function with its own array built
// in and its address can be passed to SetPresetAccess.
template <const auto& List>
int PresetOf(int index, double* out) {
    // Both ends are checked, and out stays unchanged when the index is outside the list.
    if (index < 0 || index >= int(std::size(List)))
        return 0;
    *out = List[index];
    return 1;
}

// Each test starts from the store's defaults and the default option word.
class ToolCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // As the store is loaded next, the path must already point into the temporary directory,
        // where no profile exists yet.
        plat::SetProfilePath(m_dir.path().toStdString() + "/profile.ini");
        GetCurrentAttributes().Load();
        // The option word is shared by the whole process, so it is kept here and written back in
        // TearDown for the tests that follow.
        m_savedOtherLayer = GetOptionManager().otherLayer;
        SetPresetAccess({&PresetOf<kLineWidths>, &PresetOf<kFontWidths>});
        // Collects the view updates in order, so that a test can tell a command that redraws from
        // one that does not.
        document.listener = [this](int hint) { hints.push_back(hint); };
    }
    void TearDown() override {
        SetPresetAccess({});
        GetOptionManager().otherLayer = m_savedOtherLayer;
        plat::SetProfilePath({});
        GetCurrentAttributes().Load();
    }

    int Run(CCadTool& tool, int commandId) { return tool.OnCommand(&document, commandId); }
    plat::CommandUI Update(CCadTool& tool, int commandId) {
        plat::CommandUI ui;
        // Not a fatal check, because ASSERT cannot be used in a function that returns a value. The
        // command id is printed to show which one was not handled.
        EXPECT_EQ(tool.OnUpdateCommand(commandId, ui), 1) << commandId;
        return ui;
    }
    int Checked(CCadTool& tool, int commandId) {
        // A command that sets no check mark at all gives -1, which matches neither 0 nor 1 and so
        // fails either expectation.
        return Update(tool, commandId).GetCheck().value_or(-1);
    }
    static PropValue Current(int index) {
        PropValue value;
        EXPECT_EQ(GetCurrentAttribute(index, &value), 1) << index;
        return value;
    }
    static void SetCurrentInt(int index, int32_t number) {
        const PropValue value = PropValue::FromInt(number);
        ASSERT_EQ(SetCurrentAttribute(index, &value), 1);
    }

    ToolTestDocument document;
    DrawingTool tool;
    std::vector<int> hints;

private:
    QTemporaryDir m_dir;
    int m_savedOtherLayer = 0;
};

TEST_F(ToolCommandsTest, TextStyleButtonsToggleTheirBitAndShowIt) {
    struct Case {
        int command;
        int attribute;
    };
    const Case cases[] = {{ID_TEXT_BOLD, PROP_BOLD},
                          {ID_TEXT_ITALIC, PROP_ITALIC},
                          {ID_TEXT_UNDERLINE, PROP_UNDERLINE},
                          {ID_TEXT_FRAME, PROP_FRAMED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The styles start switched off in the freshly loaded store, so the first run must set the
        // bit and the second must clear it again.
        EXPECT_EQ(Checked(tool, c.command), 0);
        EXPECT_EQ(Run(tool, c.command), 1);
        EXPECT_EQ(Current(c.attribute).GetInt(), 1);
        EXPECT_EQ(Checked(tool, c.command), 1);
        Run(tool, c.command);
        EXPECT_EQ(Current(c.attribute).GetInt(), 0);
    }
}

// The shapes being drawn take a change of the current attributes at once: a pending line its
// line colour, a pending text its text style.
TEST_F(ToolCommandsTest, AnAttributeCommandChangesThePendingShapesAtOnce) {
    // The order of adding fixes the indices used below: the line is pending shape 0 and the text
    // is pending shape 1.
    ASSERT_EQ(tool.AddNewShape(&document, ToolTestDocument::MakeLine({0, 0}, {10, 0}), 0), 1);
    ASSERT_EQ(tool.AddNewShape(&document, new CTextShape, 0), 1);
    Run(tool, ID_LINE_NO_COLOR);
    Run(tool, ID_TEXT_BOLD);
    int color = 0;
    ASSERT_EQ(tool.GetPendingShape(0)->GetLineColor(color), 1);
    // Shapes hold colours as signed ints while the special values are compared as unsigned ones,
    // hence the cast.
    EXPECT_EQ(uint32_t(color), kNoColorValue);
    int bold = 0;
    ASSERT_EQ(tool.GetPendingShape(1)->GetBold(bold), 1);
    EXPECT_EQ(bold, 1);
}

TEST_F(ToolCommandsTest, AlignmentActsOnlyWhereTheToolHoldsIt) {
    const int alignments[] = {ID_TEXT_ALIGN_LEFT, ID_TEXT_ALIGN_CENTER, ID_TEXT_ALIGN_RIGHT};
    for (int command : alignments) {
        // This tool has no alignment to change, so the command must pass without effect. It is
        // still answered in the update, unchecked, and the store refuses the attribute with 0.
        Run(tool, command);
        EXPECT_EQ(Checked(tool, command), 0) << command;
        PropValue value;
        EXPECT_EQ(GetCurrentAttribute(PROP_HALIGN, &value), 0);
    }

    // Before and after are whole words. In 0x6 the bits are 4 + 2, so the alignment is 2, right.
    // Left turns it into 4 + 0 = 0x4 and centre into 4 + 1 = 0x5, with the bit of value 4 kept in
    // both.
    struct Case {
        int command;
        int32_t before;
        int32_t after;
    };
    // The bits above the horizontal alignment stay.
    const Case cases[] = {{ID_TEXT_ALIGN_LEFT, 0x6, 0x4},
                          {ID_TEXT_ALIGN_CENTER, 0x6, 0x5},
                          {ID_TEXT_ALIGN_RIGHT, 0x5, 0x6},
                          {ID_TEXT_ALIGN_CENTER, 0x0, 0x1}};
    AlignedSelectionTool selection;
    for (const Case& c : cases) {
        selection.word = c.before;
        Run(selection, c.command);
        EXPECT_EQ(selection.word, c.after) << c.command;
    }
    // A word of 2 is right alignment, so exactly that button shows as pressed.
    selection.word = 2;
    EXPECT_EQ(Checked(selection, ID_TEXT_ALIGN_LEFT), 0);
    EXPECT_EQ(Checked(selection, ID_TEXT_ALIGN_RIGHT), 1);
}

TEST_F(ToolCommandsTest, SpecialAndPaletteColoursAreSetAndChecked) {
    struct Case {
        int command;
        int attribute;
        uint32_t color;
    };
    // Palette commands are numbered from the first one, so FIRST + 2 picks entry 2, red, and FIRST
    // + 16 picks entry 16. The line and text ranges share the same table.
    const Case cases[] = {
        {ID_LINE_NO_COLOR, PROP_LINE_COLOR, kNoColorValue},
        {ID_LINE_AUX_COLOR, PROP_LINE_COLOR, kAuxiliaryColorValue},
        {ID_LINE_COLOR_FIRST + 2, PROP_LINE_COLOR, plat::RGB(255, 0, 0)},
        {ID_TEXT_NO_COLOR, PROP_TEXT_COLOR, kNoColorValue},
        {ID_TEXT_AUX_COLOR, PROP_TEXT_COLOR, kAuxiliaryColorValue},
        {ID_TEXT_COLOR_FIRST + 16, PROP_TEXT_COLOR, plat::RGB(0, 0, 88)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Run(tool, c.command);
        // The store keeps the colour as a signed number; the cast brings back the unsigned form in
        // which the special values are defined.
        EXPECT_EQ(uint32_t(Current(c.attribute).GetInt()), c.color);
        EXPECT_EQ(Checked(tool, c.command), 1);
        // Black is palette entry 0, which is no longer the colour.
        const int black =
            c.attribute == PROP_LINE_COLOR ? ID_LINE_COLOR_FIRST : ID_TEXT_COLOR_FIRST;
        EXPECT_EQ(Checked(tool, black), 0);
    }
}

TEST_F(ToolCommandsTest, OtherColourStartsFromTheCurrentColourOnlyWhenItIsRgb) {
    FakeCommandHost host;
    struct Case {
        uint32_t current;
        uint32_t start;
    };
    // The two special values are not RGB colours, so the dialog opens with 0, black, in their
    // place; 0x123456 is passed on as it is.
    const Case cases[] = {{kNoColorValue, 0}, {kAuxiliaryColorValue, 0}, {0x123456, 0x123456}};
    for (const Case& c : cases) {
        // Has to be set again on each pass, because the previous one left the chosen colour in the
        // store.
        SetCurrentInt(PROP_LINE_COLOR, int32_t(c.current));
        Run(tool, ID_LINE_OTHER_COLOR);
        EXPECT_EQ(host.colorDialogStart, c.start);
        EXPECT_EQ(uint32_t(Current(PROP_LINE_COLOR).GetInt()), host.chosenColor);
    }
    // With Cancel the dialog still opens with the current text colour, but the store must keep
    // that colour and not take the chosen one.
    host.ok = false;
    SetCurrentInt(PROP_TEXT_COLOR, 0x010203);
    Run(tool, ID_TEXT_OTHER_COLOR);
    EXPECT_EQ(host.colorDialogStart, 0x010203u);
    EXPECT_EQ(Current(PROP_TEXT_COLOR).GetInt(), 0x010203);
}

TEST_F(ToolCommandsTest, FaceColourCommands) {
    FakeCommandHost host;
    // The default is no face colour, so this command is checked before anything has been run.
    EXPECT_EQ(Checked(tool, ID_FACE_NO_COLOR), 1);
    Run(tool, ID_FACE_COLOR_FIRST + 1);
    auto* face = dynamic_cast<CFaceColor*>(Current(PROP_FACE_COLOR).GetObject());
    ASSERT_NE(face, nullptr);
    // The command builds its own face colour object, so the fill is compared and not the pointer.
    EXPECT_TRUE(face->IsSameFill(CFaceColor(plat::RGB(0, 0, 255))));
    EXPECT_EQ(Checked(tool, ID_FACE_COLOR_FIRST + 1), 1);
    EXPECT_EQ(Checked(tool, ID_FACE_NO_COLOR), 0);

    // "その他..." starts from the solid face colour (blue), then sets the chosen one.
    Run(tool, ID_FACE_OTHER_COLOR);
    EXPECT_EQ(host.colorDialogStart, plat::RGB(0, 0, 255));
    face = dynamic_cast<CFaceColor*>(Current(PROP_FACE_COLOR).GetObject());
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->IsSameFill(CFaceColor(host.chosenColor)));

    FaceColorRecord record;
    // The kind holds two things in one number: that it is a gradation, and which sort of gradation
    // it is.
    record.kind = kFaceKindGradation | GRADATION_CIRCULAR;
    host.gradation = new CFaceColor(&record, kGradationRecordSize);
    Run(tool, ID_FACE_GRADATION);
    // Here the pointers are compared: the store must hold the very object that the dialog
    // returned.
    EXPECT_EQ(Current(PROP_FACE_COLOR).GetObject(), host.gradation.Get());
    EXPECT_EQ(Checked(tool, ID_FACE_GRADATION), 1);
    EXPECT_EQ(Checked(tool, ID_FACE_COLOR_FIRST), 0);

    // A gradation starts the colour dialog from black.
    host.ok = false;
    // The dialog is cancelled, so this run shows only the start colour and leaves the gradation in
    // the store for the steps below.
    Run(tool, ID_FACE_OTHER_COLOR);
    EXPECT_EQ(host.colorDialogStart, 0u);

    // The update button's face colour stays when the dialog is then cancelled.
    host.updated = new CFaceColor(plat::RGB(1, 2, 3));
    // The host still answers with Cancel here, so the colour in the store can have come only
    // through the update callback.
    Run(tool, ID_FACE_GRADATION);
    EXPECT_EQ(Current(PROP_FACE_COLOR).GetObject(), host.updated.Get());
    host.updated = nullptr;
    host.ok = true;
    // With the update cleared and OK pressed, the gradation goes back into the store. The
    // cancelled run after it has no update to apply, so the gradation must still be there at the
    // end.
    Run(tool, ID_FACE_GRADATION);
    host.ok = false;
    Run(tool, ID_FACE_GRADATION);
    EXPECT_EQ(Current(PROP_FACE_COLOR).GetObject(), host.gradation.Get());
    Run(tool, ID_FACE_NO_COLOR);
    // No face colour is stored as a null object, so code that reads this attribute has to expect
    // null.
    EXPECT_EQ(Current(PROP_FACE_COLOR).GetObject(), nullptr);

    Run(tool, ID_FACE_TRANSPARENT);
    // Two ids work on one attribute. The first switches the fill mode to 1, the button shows as
    // checked for it, and running the button switches it back to 0.
    EXPECT_EQ(Current(PROP_FILL_MODE).GetInt(), 1);
    EXPECT_EQ(Checked(tool, ID_FACE_TRANSPARENT_BUTTON), 1);
    Run(tool, ID_FACE_TRANSPARENT_BUTTON);
    EXPECT_EQ(Current(PROP_FILL_MODE).GetInt(), 0);
}

TEST_F(ToolCommandsTest, CharacterWidthDialogAndPresets) {
    FakeCommandHost host;
    // The entry is unchecked at the default scale of 1, and checked further down once the scale is
    // 0.8.
    EXPECT_EQ(Checked(tool, ID_FONT_WIDTH), 0);
    Run(tool, ID_FONT_WIDTH);
    // The dialog works in percent and the store in factors: the scale 1 is shown as 100, and the
    // answer 80 is stored as 80 / 100 = 0.8.
    EXPECT_EQ(host.widthDialogStart, 100.0);
    EXPECT_DOUBLE_EQ(Current(PROP_FONT_WIDTH_SCALE).GetDouble(), 0.8);
    EXPECT_EQ(Checked(tool, ID_FONT_WIDTH), 1);

    Run(tool, ID_FONT_WIDTH_FIRST + 1);
    EXPECT_DOUBLE_EQ(Current(PROP_FONT_WIDTH_SCALE).GetDouble(), 0.75);
    EXPECT_EQ(Checked(tool, ID_FONT_WIDTH_FIRST + 1), 1);
    EXPECT_EQ(Checked(tool, ID_FONT_WIDTH_FIRST), 0);
}

TEST_F(ToolCommandsTest, PresetCommandsPastTheListDoNothing) {
    // Index 2 is the last of the three widths, 0.5; the commands tried below start one past it.
    Run(tool, ID_LINE_WIDTH_FIRST + 2);
    EXPECT_DOUBLE_EQ(Current(PROP_LINE_WIDTH).GetDouble(), 0.5);
    EXPECT_EQ(Checked(tool, ID_LINE_WIDTH_FIRST + 2), 1);
    EXPECT_EQ(Checked(tool, ID_LINE_WIDTH_FIRST + 1), 0);

    // The command ids reach further than the lists. Index 3 of the line widths and index 2 of the
    // character widths have no entry, so the stored 0.5 and the default scale 1 must stay as they
    // are.
    Run(tool, ID_LINE_WIDTH_FIRST + 3);
    Run(tool, ID_LINE_WIDTH_LAST);
    Run(tool, ID_FONT_WIDTH_FIRST + 2);
    EXPECT_DOUBLE_EQ(Current(PROP_LINE_WIDTH).GetDouble(), 0.5);
    EXPECT_DOUBLE_EQ(Current(PROP_FONT_WIDTH_SCALE).GetDouble(), 1);
    EXPECT_EQ(Checked(tool, ID_LINE_WIDTH_FIRST + 3), 0);

    // Line styles need no preset list: the distance from the first command is itself the stored
    // style, here 3.
    Run(tool, ID_LINE_STYLE_FIRST + 3);
    EXPECT_EQ(Current(PROP_LINE_STYLE).GetInt(), 3);
    EXPECT_EQ(Checked(tool, ID_LINE_STYLE_FIRST + 3), 1);
}

TEST_F(ToolCommandsTest, HidingOtherLayersDisablesSnapAndEditButKeepsTheirBits) {
    GetOptionManager().otherLayer = OTHERLAYER_SNAP | OTHERLAYER_EDIT;
    // Hiding adds its own bit and leaves the other two set, so that showing the layers again
    // brings back the earlier choice.
    Run(tool, ID_OTHER_LAYERS_HIDE);
    EXPECT_EQ(CCadTool::GetOtherLayerMode(), OTHERLAYER_HIDDEN | OTHERLAYER_SNAP | OTHERLAYER_EDIT);
    // Exactly one update is sent, because what is displayed has changed.
    EXPECT_EQ(hints, std::vector<int>{HINT_DISPLAY_MODE});
    EXPECT_EQ(Checked(tool, ID_OTHER_LAYERS_HIDE), 1);
    for (int command : {ID_OTHER_LAYERS_SNAP, ID_OTHER_LAYERS_EDIT}) {
        const plat::CommandUI ui = Update(tool, command);
        EXPECT_FALSE(ui.IsEnabled());
        EXPECT_EQ(ui.GetCheck(), 1);
        // The command is sent although it is disabled, and must change nothing: the command
        // handler has to check the hidden state itself and not rely on the button being greyed.
        Run(tool, command);
    }
    EXPECT_EQ(CCadTool::GetOtherLayerMode(), OTHERLAYER_HIDDEN | OTHERLAYER_SNAP | OTHERLAYER_EDIT);

    Run(tool, ID_OTHER_LAYERS_HIDE);
    EXPECT_EQ(CCadTool::GetOtherLayerMode(), OTHERLAYER_SNAP | OTHERLAYER_EDIT);
    EXPECT_TRUE(Update(tool, ID_OTHER_LAYERS_SNAP).IsEnabled());

    hints.clear();
    Run(tool, ID_OTHER_LAYERS_SNAP);
    EXPECT_EQ(CCadTool::GetOtherLayerMode(), OTHERLAYER_EDIT);
    // Snapping to other layers does not alter the picture, so no view is told to redraw.
    EXPECT_TRUE(hints.empty());

    // Grey and transparent exclude each other: the second command replaces the first, while the
    // edit bit stays.
    Run(tool, ID_OTHER_LAYERS_GREY);
    Run(tool, ID_OTHER_LAYERS_TRANSPARENT);
    EXPECT_EQ(CCadTool::GetOtherLayerMode(), OTHERLAYER_TRANSPARENT | OTHERLAYER_EDIT);
    EXPECT_EQ(Checked(tool, ID_OTHER_LAYERS_GREY), 0);
    EXPECT_EQ(Checked(tool, ID_OTHER_LAYERS_TRANSPARENT), 1);
}

TEST_F(ToolCommandsTest, ControlsAreSynchronisedUnlessTheUserIsChoosing) {
    FakeControl control(PROP_LINE_WIDTH);
    // The registry is given the address of a local, so the null registration at the end of the
    // test has to withdraw it.
    RegisterAttributeControl(ID_LINE_WIDTH, &control);
    control.record.value = PropValue::FromDouble(0.25);

    // Showing another value than the tool's: the tool's value is sent.
    Update(tool, ID_LINE_WIDTH);
    // The control showed 0.25 and the tool holds the default width 0, so one value is sent.
    ASSERT_EQ(control.shown.size(), 1u);
    ASSERT_TRUE(control.shown[0].has_value());
    EXPECT_DOUBLE_EQ(control.shown[0]->GetDouble(), 0);

    // Already showing it: nothing is sent.
    control.record.value = PropValue::FromDouble(0.00001);
    // Numbers are compared with a tolerance: 0.00001 counts as equal to the tool's 0, so the count
    // stays at one.
    Update(tool, ID_LINE_WIDTH);
    EXPECT_EQ(control.shown.size(), 1u);

    // A list that is dropped down is not even asked.
    control.editing = true;
    control.record.value = PropValue::FromDouble(2);
    const int gets = control.gets;
    EXPECT_TRUE(Update(tool, ID_LINE_WIDTH).IsEnabled());
    // Asking for the value is avoided as well as sending one, so that a choice in progress is not
    // disturbed; the command itself stays enabled.
    EXPECT_EQ(control.gets, gets);
    EXPECT_EQ(control.shown.size(), 1u);
    control.editing = false;

    // A committed value goes to the tool; no value changes nothing.
    Run(tool, ID_LINE_WIDTH);
    EXPECT_DOUBLE_EQ(Current(PROP_LINE_WIDTH).GetDouble(), 2);
    control.hasValue = false;
    control.record.value = PropValue::FromDouble(3);
    // The control still copies its 3 into the record but returns 0, and the command must go by the
    // return value.
    Run(tool, ID_LINE_WIDTH);
    EXPECT_DOUBLE_EQ(Current(PROP_LINE_WIDTH).GetDouble(), 2);

    // An attribute the tool does not hold: the control shows nothing.
    control.record.attributeIndex = PROP_HALIGN;
    // The attribute is taken from the control's own record, so the same command id now asks the
    // tool for an alignment, which it does not have.
    Update(tool, ID_LINE_WIDTH);
    ASSERT_EQ(control.shown.size(), 2u);
    EXPECT_FALSE(control.shown[1].has_value());
    RegisterAttributeControl(ID_LINE_WIDTH, nullptr);
}

TEST_F(ToolCommandsTest, PickedColourComesFromTheSnappedShapeOrTheScreen) {
    FakeCommandHost host;
    // This pointer owns the line for the length of the test; the snap point below is given only
    // its address.
    CObjectPtr<CCadShape> line(ToolTestDocument::MakeLine({0, 0}, {10, 0}));
    line->SetLineColor(0x0000FF);
    // The snap point is shared by all tools, so setting it here stands in for the pointer having
    // snapped to the end of the line.
    CCadTool::GetSnapPoint() = CSnapPoint({0, 0}, kSnapEndPoint, line.Get());
    Run(tool, ID_PICK_LINE_COLOR);
    EXPECT_EQ(Current(PROP_LINE_COLOR).GetInt(), 0x0000FF);

    CCadTool::GetSnapPoint() = CSnapPoint({5, 5}, kSnapGrid, nullptr);
    // A grid point has no shape to take a colour from, so the command falls back to the screen
    // pixel, which the fake host fixes at 0x123456.
    Run(tool, ID_PICK_TEXT_COLOR);
    EXPECT_EQ(Current(PROP_TEXT_COLOR).GetInt(), 0x123456);
    // Cleared at the end, so that no later test starts with a snap point left over from this one.
    CCadTool::GetSnapPoint() = CSnapPoint();
}

TEST(ColorTable, EntriesAndCommands) {
    const auto& table = GetColorTable();
    EXPECT_EQ(table[16], plat::RGB(0, 0, 88));
    EXPECT_EQ(table[20], plat::RGB(0, 0, 255));
    EXPECT_EQ(table[21], plat::RGB(140, 140, 255));
    EXPECT_EQ(table[63], plat::RGB(255, 255, 204));
    EXPECT_EQ(table[64], plat::RGB(88, 88, 88));
    EXPECT_EQ(table[71], plat::RGB(228, 228, 228));
    // The greys are found too; a colour twice in the table gives its first entry.
    EXPECT_EQ(FindColorCommand(plat::RGB(88, 88, 88), 100), 164);
    // The command is the given first id plus the table index: entry 64 gives 100 + 64 = 164. This
    // grey is found at its first place, 15, giving 115. A colour that is not in the table gives 0,
    // which is therefore no command.
    EXPECT_EQ(FindColorCommand(plat::RGB(128, 128, 128), 100), 115);
    EXPECT_EQ(FindColorCommand(plat::RGB(1, 2, 3), 100), 0);
}

} // namespace
