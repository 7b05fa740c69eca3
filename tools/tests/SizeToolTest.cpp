// The linear dimension tools: their constructions, clicked through the tool base's
// paper-level input, the constraint on the second point, and their option bar.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ModuleProfile.h"
#include "core/ScreenViewProxy.h"
#include "core/SnapPoint.h"
#include "platform/Profile.h"
#include "shapes/CircleShape.h"
#include "shapes/DimensionStyle.h"
#include "shapes/SizeFormat.h"
#include "shapes/SizeShape.h"
#include "tools/CurrentAttributes.h"
#include "tools/FormatButtonBar.h"
#include "tools/SizeTool.h"
#include "tools/ToolCommands.h"
#include "tools/ToolOption.h"
#include "tools/ToolOptionBar.h"
#include "tools/ToolTable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ToolFactory = std::function<std::unique_ptr<CSizeTool>()>;

template <class Tool>
ToolFactory Make() {
    return [] { return std::make_unique<Tool>(); };
}

// The value goes in before the switch that makes it count. A failed assertion ends only this
// helper, so a refused length is reported here and the switch stays off.
void FixLength(CSizeTool& tool, double length) {
    OptionValue record;
    record.SetValue(length);
    record.valid = 1;
    ASSERT_EQ(tool.SetValue(IDC_SIZE_LENGTH, &record, 1), 1);
    tool.SetInt(IDC_SIZE_LENGTH_CHECK, 1);
}

void ExpectPoint(const CFloatPoint& actual, const CFloatPoint& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// The current dimension style and number format are the store's; the tests give them known
// values and load the store afresh afterwards.
class SizeTools : public ::testing::Test {
protected:
    // The settings are pointed at the temporary folder before anything is stored. Font height 7
    // and the prefix L= are marks that later checks look for, to see that a new dimension took the
    // current style and format.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        SetProfileFolder(m_dir.path().toStdString());
        plat::SetProfilePath(m_dir.path().toStdString() + "/profile.ini");
        SizeStyleData style;
        style.fontHeight = 7;
        SetObject(PROP_SIZE_STYLE, new CSizeStyle(style));
        SetObject(PROP_SIZE_FORMAT, new CFormatStyle(1, 0, 0, "L=", ""));
    }
    // The paths are cleared before the reload, so the store does not read from the temporary
    // folder, which goes when m_dir is destroyed after this call.
    void TearDown() override {
        plat::SetProfilePath({});
        SetProfileFolder({});
        GetCurrentAttributes().Load();
    }

    // Callers pass a bare new; held keeps the object referenced during the call and lets go of it
    // on return, also when the assertion fails.
    static void SetObject(int index, CCadObject* object) {
        const CObjectPtr<CCadObject> held(object);
        const PropValue value = PropValue::FromObject(object);
        ASSERT_EQ(SetCurrentAttribute(index, &value), 1);
    }

    void Click(CCadTool& tool, const CFloatPoint& point) {
        tool.ButtonDownAt(proxy, 0, point);
        tool.ButtonUpAt(proxy, 0, point);
    }

    // GetText takes no document, so the layout is run first with the one whose scale the measured
    // value depends on: 50 mm on paper at 0.5 reads 100.
    static std::string ShownText(CSizeShape& shape, CCadDocument& document) {
        shape.GetLayout(&document, nullptr);
        std::string text;
        shape.GetText(text);
        return text;
    }

    // 1:2 on paper: a paper millimetre measures two.
    ToolTestDocument document{0.5};
    // The order of these members matters: the view is built on the document and the proxy on the
    // view.
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};

private:
    QTemporaryDir m_dir;
};

// The points are 40 and 30 apart, so the aligned length is 50 on paper and 100 measured; the
// horizontal tool takes the 40 alone and reads 80, the vertical tool the 30 and reads 60.
TEST_F(SizeTools, ConstructionsFinishAsOneUndoStepWithTheCurrentStyleAndFormat) {
    const CFloatPoint first{10, 10}, second{50, 40};
    struct Case {
        const char* name;
        ToolFactory make;
        bool centred;
        std::vector<CFloatPoint> clicks; // after the two measured points; the last finishes
        CFloatPoint p0, p1, direction;
        // A leg is the signed distance along direction from an end of the dimension line back to
        // its measured point. textPos is the text's place as a share of the way from p0 to p1: 0.5
        // is the middle, and values below 0 or above 1 lie beyond the ends.
        double leg0, leg1, textPos;
        const char* text;
    };
    // In the first row the click (10, 30) is offset (0, 20) from the first point, and 20 * 0.8 =
    // 16 of that falls along (-0.6, 0.8). So p0 is (10 - 9.6, 10 + 12.8) and the legs are -16. In
    // the second row the text click lies 62.5 along the line from p0, and 62.5 / 50 gives 1.25. In
    // the third the line lies 20 the other way, which turns the legs positive while the direction
    // stays.
    const Case cases[] = {
        {"aligned, centred text",
         Make<CSizeTool>(),
         true,
         {{10, 30}},
         {0.4, 22.8},
         {40.4, 52.8},
         {-0.6, 0.8},
         -16,
         -16,
         0.5,
         "L=100"},
        {"aligned, text placed beyond the end",
         Make<CSizeTool>(),
         false,
         {{10, 30}, {48.6, 62.7}},
         {0.4, 22.8},
         {40.4, 52.8},
         {-0.6, 0.8},
         -16,
         -16,
         1.25,
         "L=100"},
        {"aligned, line on the other side",
         Make<CSizeTool>(),
         true,
         {{30, 0}},
         {22, -6},
         {62, 24},
         {-0.6, 0.8},
         20,
         20,
         0.5,
         "L=100"},
        {"horizontal, centred text",
         Make<CSizeXTool>(),
         true,
         {{30, 60}},
         {10, 60},
         {50, 60},
         {0, 1},
         -50,
         -20,
         0.5,
         "L=80"},
        {"horizontal, text placed",
         Make<CSizeXTool>(),
         false,
         {{30, 60}, {60, 70}},
         {10, 60},
         {50, 60},
         {0, 1},
         -50,
         -20,
         1.25,
         "L=80"},
        {"vertical, centred text",
         Make<CSizeYTool>(),
         true,
         {{70, 20}},
         {70, 10},
         {70, 40},
         {1, 0},
         -60,
         -20,
         0.5,
         "L=60"},
        {"vertical, text placed before the start",
         Make<CSizeYTool>(),
         false,
         {{70, 20}, {80, 2.5}},
         {70, 10},
         {70, 40},
         {1, 0},
         -60,
         -20,
         -0.25,
         "L=60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolTestDocument drawing(0.5);
        ToolImageView canvas(drawing);
        CScreenViewProxy drawingProxy(&canvas, nullptr);
        const std::unique_ptr<CSizeTool> tool = c.make();
        // The switch decides how many clicks a construction takes: three with centred text, four
        // when the text is placed by hand.
        tool->SetInt(IDC_SIZE_CENTER, c.centred ? 1 : 0);
        std::vector<CFloatPoint> clicks{first, second};
        clicks.insert(clicks.end(), c.clicks.begin(), c.clicks.end());
        for (const CFloatPoint& click : clicks) {
            // Checked before each click, the last included, this shows that no earlier click adds
            // the shape.
            EXPECT_TRUE(drawing.Shapes().empty());
            tool->ButtonDownAt(drawingProxy, 0, click);
            tool->ButtonUpAt(drawingProxy, 0, click);
        }
        ASSERT_EQ(drawing.Shapes().size(), 1u);
        EXPECT_EQ(drawing.packs, 1);
        EXPECT_EQ(drawing.nodesInLastPack, 1);
        EXPECT_TRUE(tool->IsPendingEmpty());
        EXPECT_EQ(tool->GetStepCount(), 0);

        auto* shape = dynamic_cast<CSizeShape*>(drawing.Shapes()[0]);
        ASSERT_NE(shape, nullptr);
        const SizeShapeData& values = shape->GetValues();
        ExpectPoint(values.p0, c.p0);
        ExpectPoint(values.p1, c.p1);
        ExpectPoint(values.v0, c.direction);
        EXPECT_NEAR(values.leg0, c.leg0, 1e-9);
        EXPECT_NEAR(values.leg1, c.leg1, 1e-9);
        EXPECT_NEAR(values.textPos, c.textPos, 1e-9);
        EXPECT_EQ(values.flag, 0);
        // Wherever the line was put, leg and direction must lead back to the clicked points: in
        // the first row 0.4 + 16 * 0.6 = 10.
        ExpectPoint(shape->GetDefinitionPoint(kSizeO0), first);
        ExpectPoint(shape->GetDefinitionPoint(kSizeO1), second);

        EXPECT_EQ(ShownText(*shape, drawing), c.text);
        CSizeStyle* style = nullptr;
        shape->GetSizeStyle(style);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->GetValues().fontHeight, 7);
    }
}

// Two clicks at one point give no direction: the extension lines have none, and the
// dimension without length that follows is not added to the drawing.
TEST_F(SizeTools, ClicksAtOnePointLeaveNoDirectionAndAddNothing) {
    CSizeTool tool;
    Click(tool, {20, 20});
    Click(tool, {20, 20});
    auto* pending = dynamic_cast<CSizeShape*>(tool.GetPendingShape(0));
    ASSERT_NE(pending, nullptr);
    ExpectPoint(pending->GetValues().v0, {0, 0});
    ExpectPoint(pending->GetValues().p1, {20, 20});
    // Text is centred by default, so this third click would finish the dimension; it is dropped
    // instead, and the pending shape goes with it.
    Click(tool, {30, 30});
    EXPECT_TRUE(document.Shapes().empty());
    EXPECT_TRUE(tool.IsPendingEmpty());
}

TEST_F(SizeTools, SecondPointFollowsShiftAndTheFixedLength) {
    const CFloatPoint p0{10, 10};
    struct Case {
        const char* name;
        ToolFactory make;
        double length; // 0: free
        unsigned flags;
        CFloatPoint pointer;
        CFloatPoint expected;
    };
    // The document's scale is 2, so a length of 25 covers 50 on paper. The aligned tool keeps the
    // pointer's direction: the offset (3, 4) has length 5 and is stretched to (30, 40), giving
    // (40, 50). Shift comes before the length: (20, 12) first drops to (20, 10), then moves out to
    // (60, 10). The horizontal tool fixes x alone, so (5, 30) goes to 10 - 50 = -40 at height 30;
    // the vertical tool does the same with y.
    const Case cases[] = {
        {"aligned, free", Make<CSizeTool>(), 0, 0, {13, 14}, {13, 14}},
        {"aligned, shift with equal offsets is vertical",
         Make<CSizeTool>(),
         0,
         MK_SHIFT,
         {15, 15},
         {10, 15}},
        {"aligned, shift flatter is horizontal",
         Make<CSizeTool>(),
         0,
         MK_SHIFT,
         {20, 12},
         {20, 10}},
        {"aligned, 25 at paper scale 2", Make<CSizeTool>(), 25, 0, {13, 14}, {40, 50}},
        {"aligned, shift then length", Make<CSizeTool>(), 25, MK_SHIFT, {20, 12}, {60, 10}},
        {"horizontal, shift keeps the height", Make<CSizeXTool>(), 0, MK_SHIFT, {20, 15}, {20, 10}},
        {"horizontal, length to the left", Make<CSizeXTool>(), 25, 0, {5, 30}, {-40, 30}},
        {"horizontal, length to the right", Make<CSizeXTool>(), 25, 0, {12, 30}, {60, 30}},
        {"vertical, shift keeps x", Make<CSizeYTool>(), 0, MK_SHIFT, {15, 20}, {10, 20}},
        {"vertical, length downwards", Make<CSizeYTool>(), 25, 0, {30, 5}, {30, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolTestDocument doubled(2);
        ToolImageView canvas(doubled);
        CScreenViewProxy doubledProxy(&canvas, nullptr);
        const std::unique_ptr<CSizeTool> tool = c.make();
        if (c.length > 0)
            FixLength(*tool, c.length);

        CFloatPoint point = c.pointer;
        // Shift is passed here in each case, and a fixed length may already be on, so neither may
        // act without a first point.
        tool->ConstrainPoint(doubledProxy, point, MK_SHIFT);
        EXPECT_EQ(point, c.pointer); // nothing to hold to before the first point

        tool->ButtonDownAt(doubledProxy, 0, p0);
        tool->ButtonUpAt(doubledProxy, 0, p0);
        // Primes the shared snap point as if the pointer had caught an end point. Once the
        // constraint moves the point, it no longer lies on what was caught, so the kind must drop
        // to 0; a point left in place keeps its snap.
        CCadTool::GetSnapPoint() = CSnapPoint(c.pointer, kSnapEndPoint, nullptr);
        point = c.pointer;
        tool->ConstrainPoint(doubledProxy, point, c.flags);
        ExpectPoint(point, c.expected);
        const bool moved = !(c.expected == c.pointer);
        EXPECT_EQ(CCadTool::GetSnapPoint().kind, moved ? 0u : kSnapEndPoint);

        const CObjectPtr<CCadShape> guide = tool->GetSnapShape(&doubled);
        // The guide is the circle of points at the fixed length from p0, with radius 25 * 2 = 50
        // on paper, and it is the same for all three tools. A free length has no guide.
        if (c.length > 0) {
            const auto* circle = dynamic_cast<const CCircleShape*>(guide.Get());
            ASSERT_NE(circle, nullptr);
            ExpectPoint(circle->GetCenterPoint(), p0);
            EXPECT_DOUBLE_EQ(circle->GetRadius(), 50);
        } else {
            EXPECT_TRUE(guide.IsNull());
        }
    }
    // The snap point is static and outlives this test, so it is emptied for the next one.
    CCadTool::GetSnapPoint() = CSnapPoint();
}

TEST_F(SizeTools, ToolsAreRegisteredWithTheirIdentity) {
    const struct {
        int commandId;
        const char* name;
        int bitmap;
    } rows[] = {{ID_TOOL_SIZE, "SizeTool", 202},
                {ID_TOOL_SIZE_X, "SizeXTool", 197},
                {ID_TOOL_SIZE_Y, "SizeYTool", 201}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const BuiltinToolInfo* info = FindBuiltinTool(row.commandId);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->create, nullptr);
        const std::unique_ptr<CCadTool> tool = info->create();
        EXPECT_EQ(tool->GetCommandId(), row.commandId);
        EXPECT_STREQ(tool->GetToolName(), row.name);
        EXPECT_EQ(tool->GetToolGroup(), 5);
        EXPECT_EQ(tool->GetBitmapId(), row.bitmap);
        EXPECT_EQ(tool->GetOptionDialogId(), 200);
        tool->InitPrompts();
        EXPECT_EQ(tool->GetDrawPrompts().size(), 4u);
    }
}

TEST_F(SizeTools, OptionValuesAndSwitches) {
    CSizeTool tool;
    EXPECT_EQ(tool.GetLength(), 100);
    EXPECT_TRUE(tool.IsTextCentred());
    OptionValue record;
    record.valid = 1;
    record.SetValue(-1);
    EXPECT_EQ(tool.IsValidValue(IDC_SIZE_LENGTH, &record, 1), 0);
    record.SetValue(0);
    EXPECT_EQ(tool.IsValidValue(IDC_SIZE_LENGTH, &record, 1), 1);
    EXPECT_EQ(tool.IsValidString(IDC_SIZE_TEXT, ""), 1);

    tool.SetString(IDC_SIZE_TEXT, "ABC");
    tool.SetInt(IDC_SIZE_TEXT_CHECK, 1);
    EXPECT_TRUE(tool.IsOwnTextOn());
    int value = -1;
    // The own text and its switch can be set but are not given back: both calls answer 0 although
    // both were just set, while the centring switch answers 1 and fills value.
    EXPECT_EQ(tool.GetInt(IDC_SIZE_TEXT_CHECK, &value), 0);
    EXPECT_EQ(tool.GetString(IDC_SIZE_TEXT, nullptr, 0), 0);
    EXPECT_EQ(tool.GetInt(IDC_SIZE_CENTER, &value), 1);
    EXPECT_EQ(value, 1);
}

// Typing into "文字" ticks its box and the next dimension shows the text; clearing the box
// brings the measured value back. The switch is not kept: a new bar starts with it off.
TEST_F(SizeTools, BarTextReplacesTheMeasuredValueUntilItsBoxIsCleared) {
    RecordingToolHost host;
    CSizeTool tool;
    tool.SetOptionBar(tool.CreateOptionBar());
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    ASSERT_NE(dynamic_cast<CFormatButtonBar*>(bar), nullptr);
    bar->CreateBar(nullptr);
    // Without a settings file "中央" starts at the tool's own default, ticked, and the length
    // keeps its 100.
    EXPECT_TRUE(tool.IsTextCentred());
    EXPECT_EQ(bar->IsButtonChecked(IDC_SIZE_CENTER), 1);
    EXPECT_EQ(bar->GetControlText(IDC_SIZE_LENGTH), "100");

    bar->SetControlText(IDC_SIZE_TEXT, "ABC");
    bar->OnCommand(IDC_SIZE_TEXT, OPTION_NOTIFY_EDIT_CHANGE);
    EXPECT_EQ(bar->IsButtonChecked(IDC_SIZE_TEXT_CHECK), 1);
    EXPECT_TRUE(tool.IsOwnTextOn());
    bar->OnCommand(IDC_SIZE_TEXT, OPTION_NOTIFY_KILL_FOCUS);

    // Three clicks are enough while the text is centred. The measured points lie 20 apart on
    // paper, which reads 40 at this scale. The result is the last shape of the drawing, which
    // keeps it.
    auto draw = [&](const CFloatPoint& at) -> CSizeShape* {
        for (const CFloatPoint& click : {at, at + CFloatPoint{20, 0}, at + CFloatPoint{0, 10}})
            Click(tool, click);
        return dynamic_cast<CSizeShape*>(document.Shapes().back());
    };
    CSizeShape* own = draw({0, 0});
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetValues().flag & SIZE_FLAG_OWN_TEXT, SIZE_FLAG_OWN_TEXT);
    EXPECT_EQ(ShownText(*own, document), "ABC");

    bar->CheckButton(IDC_SIZE_TEXT_CHECK, 0);
    bar->OnCommand(IDC_SIZE_TEXT_CHECK, OPTION_NOTIFY_CLICKED);
    CSizeShape* measured = draw({0, 50});
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(measured->GetValues().flag & SIZE_FLAG_OWN_TEXT, 0);
    EXPECT_EQ(ShownText(*measured, document), "L=40");

    bar->OnCommand(ID_DIMENSION_FORMAT, OPTION_NOTIFY_CLICKED);
    bar->OnCommand(ID_DIMENSION_FORMAT, OPTION_NOTIFY_CLICKED);
    EXPECT_EQ(host.boundCommands, std::vector<int>{ID_DIMENSION_FORMAT}) << "bound once, then sent";

    // The switch is on when the options are saved, so finding it off in the new bar shows that it
    // is left out, while the text and the centring come through.
    tool.SetInt(IDC_SIZE_TEXT_CHECK, 1);
    tool.SaveOptions();
    tool.SetOptionBar(tool.CreateOptionBar());
    tool.GetOptionBar()->CreateBar(nullptr);
    EXPECT_FALSE(tool.IsOwnTextOn());
    EXPECT_EQ(tool.GetOwnText(), "ABC");
    EXPECT_TRUE(tool.IsTextCentred());
}

} // namespace
