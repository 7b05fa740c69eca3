// The radius and diameter tools: what they pick, where the text goes, the own text, and one
// dimension picked and finished through the tool base's paper-level input.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ScreenViewProxy.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"
#include "shapes/DiameterShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/RadiusShape.h"
#include "tools/FormatButtonBar.h"
#include "tools/RadiusTool.h"
#include "tools/ToolCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using ToolFactory = std::function<std::unique_ptr<CCircleDimensionTool>()>;

// Wraps the construction of one tool type so that a table row can name the type, while the loop
// that runs the row gets a fresh tool with no state left from the row before.
template <class Tool>
ToolFactory Make() {
    return [] { return std::make_unique<Tool>(); };
}

// The shape is returned as a bare pointer: the caller has to wrap it in a CObjectPtr or hand it to
// InsertShape at once. A flatness of 1 gives a true circle, and 0.5 gives the ellipse that the
// tools must refuse.
CCadShape* MakeCircle(const CFloatPoint& centre, double radius, double flatness = 1) {
    auto* circle = new CCircleShape;
    circle->SetCenterPoint(centre);
    circle->SetRadius(radius);
    circle->SetFlatness(flatness);
    return circle;
}

// Centre, radius and angles are fixed because the pick test varies nothing but the flatness: 1 for
// a circular arc, 0.5 for an elliptic one.
CCadShape* MakeArc(double flatness) {
    auto* arc = new CCircleArcShape;
    arc->SetCenterPoint({0, 0});
    arc->SetRadius(10);
    arc->SetFlatness(flatness);
    arc->SetStartAngle(0);
    arc->SetEndAngle(1.5);
    return arc;
}

class CircleDimensionTools : public ::testing::Test {
protected:
    void Click(CCadTool& tool, const CFloatPoint& point) {
        tool.ButtonDownAt(proxy, 0, point);
        tool.ButtonUpAt(proxy, 0, point);
    }
    CShapeLocation AddShape(CCadShape* shape) {
        return CShapeLocation(document.Here(), nullptr).InsertShape(&document, shape);
    }

    // The order of these three matters. The view is built on the document and the proxy on the
    // view, so they are constructed in this order and destroyed in reverse.
    ToolTestDocument document;
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};
};

TEST_F(CircleDimensionTools, OnlyTrueCirclesAndCircularArcsArePicked) {
    // Two vertices from (0,0) to (10,0) cover the same ground as the line row, so the polygon row
    // is about the kind of shape and not its extent.
    auto* polygon = new CPolygonShape;
    polygon->AddVertex({0, 0});
    polygon->AddVertex({10, 0});
    const struct {
        const char* name;
        CObjectPtr<CCadShape> shape;
        int accepted;
    } rows[] = {
        {"circle", CObjectPtr<CCadShape>(MakeCircle({0, 0}, 10)), 1},
        {"circular arc", CObjectPtr<CCadShape>(MakeArc(1)), 1},
        {"ellipse", CObjectPtr<CCadShape>(MakeCircle({0, 0}, 10, 0.5)), 0},
        {"elliptic arc", CObjectPtr<CCadShape>(MakeArc(0.5)), 0},
        {"line", CObjectPtr<CCadShape>(ToolTestDocument::MakeLine({0, 0}, {10, 0})), 0},
        {"polygon", CObjectPtr<CCadShape>(polygon), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // CanPickShape is asked on a new tool with no drawing, view or selection, so the answer
        // rests on the shape alone.
        EXPECT_EQ(CRadiusTool().CanPickShape(row.shape.Get()), row.accepted);
        EXPECT_EQ(CDiamterTool().CanPickShape(row.shape.Get()), row.accepted);
    }
}

// The pointer 2r from the centre; the text follows it unless centred or the radius is 0.
TEST_F(CircleDimensionTools, TextPositionFollowsThePointerUnlessCentred) {
    // Expected text positions count from the centre in units of the radius when the text is free:
    // a pointer at distance 20 from a circle of radius 10 gives 20 / 10 = 2. Centred text ignores
    // the pointer and gives 0.5 for a radius and 0 for a diameter, even at distance 3. With radius
    // 0 the division is impossible, and the free rows expect those same two values.
    const struct {
        const char* name;
        ToolFactory make;
        bool centred;
        double radius;
        double distance;
        double expected;
    } rows[] = {
        {"radius, centred, far", Make<CRadiusTool>(), true, 10, 20, 0.5},
        {"radius, centred, near", Make<CRadiusTool>(), true, 10, 3, 0.5},
        {"diameter, centred, far", Make<CDiamterTool>(), true, 10, 20, 0},
        {"diameter, centred, near", Make<CDiamterTool>(), true, 10, 3, 0},
        {"radius, free at 2r", Make<CRadiusTool>(), false, 10, 20, 2},
        {"diameter, free at 2r", Make<CDiamterTool>(), false, 10, 20, 2},
        {"radius, free, zero radius", Make<CRadiusTool>(), false, 0, 20, 0.5},
        {"diameter, free, zero radius", Make<CDiamterTool>(), false, 0, 20, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Drawing, view and tool are made anew for every row, so pending shapes and switches
        // cannot carry over.
        ToolTestDocument drawing;
        ToolImageView canvas(drawing);
        CScreenViewProxy drawingProxy(&canvas, nullptr);
        const std::unique_ptr<CCircleDimensionTool> tool = row.make();
        tool->SetInt(IDC_CIRCLE_DIM_CENTER, row.centred ? 1 : 0);
        const CFloatPoint centre{50, 50};
        const CShapeLocation circle = CShapeLocation(drawing.Here(), nullptr)
                                          .InsertShape(&drawing, MakeCircle(centre, row.radius));
        // The pick is made by hand, selection first and then OnSelect, instead of through a press
        // on the outline. Select mode 0 afterwards means the tool has stopped picking and is
        // placing the dimension.
        tool->AddSelection(&drawing, circle, centre);
        tool->OnSelect(drawingProxy, PICK_SHAPE);
        ASSERT_EQ(tool->GetSelectMode(), 0);
        // This press and release at 5 along x leaves the dimension pending. The point also differs
        // in direction from the later pointer, so the angle of 90 checked below can come only from
        // the drag.
        tool->ButtonDownAt(drawingProxy, 0, centre + CFloatPoint{5, 0});
        tool->ButtonUpAt(drawingProxy, 0, centre + CFloatPoint{5, 0});
        // Straight along y from the centre, which is 90 degrees. For the near rows this is
        // (50,53), inside the circle; for the far rows it is (50,70).
        const CFloatPoint pointer = centre + CFloatPoint{0, row.distance};
        tool->DragAt(drawingProxy, 0, pointer);
        auto* dimension = dynamic_cast<CCircleDimension*>(tool->GetPendingShape(0));
        ASSERT_NE(dimension, nullptr);
        EXPECT_DOUBLE_EQ(dimension->GetValues().textPos, row.expected);
        EXPECT_DOUBLE_EQ(dimension->GetValues().angle, 90);
        EXPECT_DOUBLE_EQ(dimension->GetValues().radius, row.radius);
        EXPECT_EQ(dimension->GetValues().flag & CIRCLE_DIMENSION_FLAG_OWN_TEXT, 0);
    }
}

TEST_F(CircleDimensionTools, PickAndFinishIsOneUndoStepAndTheToolPicksAgain) {
    const struct {
        const char* name;
        ToolFactory make;
        bool radiusShape;
    } rows[] = {{"radius", Make<CRadiusTool>(), true}, {"diameter", Make<CDiamterTool>(), false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ToolTestDocument drawing;
        ToolImageView canvas(drawing);
        CScreenViewProxy drawingProxy(&canvas, nullptr);
        const std::unique_ptr<CCircleDimensionTool> tool = row.make();
        tool->Activate(&drawing);
        // Text and switch are both set before the pick, and the finished dimension must carry the
        // text as well as the own-text flag.
        tool->SetString(IDC_CIRCLE_DIM_TEXT, "R");
        tool->SetInt(IDC_CIRCLE_DIM_TEXT_CHECK, 1);
        CShapeLocation(drawing.Here(), nullptr).InsertShape(&drawing, MakeCircle({40, 40}, 20));
        ASSERT_EQ(tool->GetSelectMode(), 1);
        // The pick's own press already starts the dimension; the next release finishes it.
        tool->ButtonDownAt(drawingProxy, 0, {60, 40});
        // The circle has centre (40,40) and radius 20, so (60,40) lies on its outline. Releasing
        // on the same spot leaves one dimension pending instead of finishing it.
        tool->ButtonUpAt(drawingProxy, 0, {60, 40});
        ASSERT_EQ(tool->GetPendingCount(), 1);
        // Straight along y from the centre, hence the angle of 90. The distance of 30 puts the
        // point outside the circle.
        tool->ButtonDownAt(drawingProxy, 0, {40, 70});
        tool->ButtonUpAt(drawingProxy, 0, {40, 70});

        ASSERT_EQ(drawing.Shapes().size(), 2u);
        // Two presses and two releases have to end in a single undo pack.
        EXPECT_EQ(drawing.packs, 1);
        // The circle was inserted first, so the dimension is at index 1. The cast to the common
        // base gives access to the values; the cast to CRadiusShape then tells the two kinds
        // apart.
        auto* dimension = dynamic_cast<CCircleDimension*>(drawing.Shapes()[1]);
        ASSERT_NE(dimension, nullptr);
        EXPECT_EQ(dynamic_cast<CRadiusShape*>(dimension) != nullptr, row.radiusShape);
        EXPECT_DOUBLE_EQ(dimension->GetValues().angle, 90);
        EXPECT_EQ(dimension->GetValues().flag & CIRCLE_DIMENSION_FLAG_OWN_TEXT,
                  CIRCLE_DIMENSION_FLAG_OWN_TEXT);
        std::string text;
        dimension->GetText(text);
        EXPECT_EQ(text, "R");
        // Mode 1 with nothing picked is the state that Activate left, so the next dimension can
        // start without activating the tool again.
        EXPECT_EQ(tool->GetSelectMode(), 1);
        EXPECT_EQ(tool->GetPickCount(), 0);
        EXPECT_TRUE(tool->GetPromptLine().endsWith(QString::fromUtf8("円・円弧を選択")));
        tool->Deactivate(&drawing);
    }
}

// GetString returns the full length, 6, whatever the buffer holds. The size counts the terminator:
// 4 gives "ABC", 1 gives an empty string and 8 gives the whole text. A null buffer of size 0 just
// asks for the length.
TEST_F(CircleDimensionTools, OwnTextIsCopiedWithinTheBufferAndAlwaysTerminated) {
    CRadiusTool tool;
    tool.SetString(IDC_CIRCLE_DIM_TEXT, "ABCDEF");
    EXPECT_EQ(tool.GetString(IDC_CIRCLE_DIM_TEXT, nullptr, 0), 6);
    char buffer[8];
    // Filled with a marker so that a write past the given size shows: after a copy of size 4,
    // buffer[4] must still be 'x'.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(tool.GetString(IDC_CIRCLE_DIM_TEXT, buffer, 4), 6);
    EXPECT_STREQ(buffer, "ABC");
    EXPECT_EQ(buffer[4], 'x');
    EXPECT_EQ(tool.GetString(IDC_CIRCLE_DIM_TEXT, buffer, 1), 6);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(tool.GetString(IDC_CIRCLE_DIM_TEXT, buffer, 8), 6);
    EXPECT_STREQ(buffer, "ABCDEF");
    // The own-text switch is taken but never answered; CENTER is.
    tool.SetInt(IDC_CIRCLE_DIM_TEXT_CHECK, 1);
    int value = -1;
    EXPECT_EQ(tool.GetInt(IDC_CIRCLE_DIM_TEXT_CHECK, &value), 0);
    EXPECT_EQ(tool.GetInt(IDC_CIRCLE_DIM_CENTER, &value), 1);
}

// Both bars hold the same ID_DIMENSION_FORMAT button, and the tool decides which format command it
// stands for.
TEST_F(CircleDimensionTools, FormatButtonSendsTheKindsFormatCommand) {
    const struct {
        ToolFactory make;
        int command;
        int templateId;
    } rows[] = {{Make<CRadiusTool>(), ID_RADIUS_FORMAT, 255},
                {Make<CDiamterTool>(), ID_DIAMETER_FORMAT, 256}};
    for (const auto& row : rows) {
        // Declared ahead of the tool so that it is there before the bar is made and outlives the
        // tool.
        RecordingToolHost host;
        const std::unique_ptr<CCircleDimensionTool> tool = row.make();
        EXPECT_EQ(tool->GetOptionDialogId(), row.templateId);
        tool->SetOptionBar(tool->CreateOptionBar());
        auto* bar = dynamic_cast<CFormatButtonBar*>(tool->GetOptionBar());
        ASSERT_NE(bar, nullptr);
        bar->CreateBar(nullptr);
        EXPECT_NE(bar->FindControl(ID_DIMENSION_FORMAT), nullptr);
        EXPECT_NE(bar->FindControl(IDC_CIRCLE_DIM_TEXT), nullptr);
        // Checked before the click below: the command is already bound once the bar has been
        // created.
        EXPECT_EQ(host.boundCommands, std::vector<int>{row.command});
        EXPECT_EQ(bar->OnCommand(ID_DIMENSION_FORMAT, OPTION_NOTIFY_CLICKED), 1);
    }
}

} // namespace
