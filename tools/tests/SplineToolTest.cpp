// The spline tool: a run of clicks ended by a double click or the finish command, with Esc
// taking the last click back.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ScreenViewProxy.h"
#include "shapes/SplineShape.h"
#include "tools/SplineTool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Points = std::vector<CFloatPoint>;

// The members are declared in dependency order: the view refers to the document and the proxy to
// the view, so each must be constructed after the one it points at and destroyed before it.
class SplineTool : public ::testing::Test {
protected:
    void Click(const CFloatPoint& point) {
        tool.ButtonDownAt(proxy, 0, point);
        tool.ButtonUpAt(proxy, 0, point);
    }
    // Returns a copy, so a result does not change with later input. A shape must be pending, and
    // one that is not a spline makes the reference cast throw, which fails the test.
    Points PendingVertices() const {
        return dynamic_cast<const CSplineShape&>(*tool.GetPendingShape(0)).GetVertices();
    }

    ToolTestDocument document;
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};
    CSplineTool tool;
    const CFloatPoint a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
};

TEST_F(SplineTool, DoubleClickEndsTheCurveThroughEveryClickOpenOrClosed) {
    for (int loop : {0, 1}) {
        SCOPED_TRACE(loop);
        ToolTestDocument drawing;
        ToolImageView canvas{drawing};
        CScreenViewProxy canvasProxy{&canvas, nullptr};
        CSplineTool spline;
        spline.SetInt(IDC_SPLINE_LOOP, loop);
        for (const CFloatPoint& point : {a, b, c}) {
            // The moves between clicks must leave no vertices behind: three moves and four clicks
            // still give the four vertices a, b, c, d below.
            spline.DragAt(canvasProxy, 0, point);
            spline.ButtonDownAt(canvasProxy, 0, point);
            spline.ButtonUpAt(canvasProxy, 0, point);
        }
        // A double click is press, release, double click.
        spline.ButtonDownAt(canvasProxy, 0, d);
        spline.ButtonUpAt(canvasProxy, 0, d);
        // Finishing only reports that the curve may be committed; the shape reaches the drawing
        // through the separate Commit call.
        ASSERT_EQ(spline.FinishOnDblClk(canvasProxy), 1);
        spline.Commit(&drawing);

        ASSERT_EQ(drawing.Shapes().size(), 1u);
        const auto* curve = dynamic_cast<const CSplineShape*>(drawing.Shapes()[0]);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetVertices(), (Points{a, b, c, d}));
        EXPECT_EQ(curve->GetLoop(), loop);
        const auto knots = curve->GetKnots();
        // A closed curve keeps its four vertices and repeats the first one in the knots, so a, b,
        // c, d becomes the five knots a, b, c, d, a.
        const Points expectedKnots = loop ? Points{a, b, c, d, a} : Points{a, b, c, d};
        EXPECT_EQ(Points(knots.begin(), knots.end()), expectedKnots);
        EXPECT_EQ(drawing.packs, 1);
    }
}

TEST_F(SplineTool, EscTakesBackTheLastClickAndAbandonsAFirstOne) {
    tool.Cancel(&document);
    EXPECT_TRUE(tool.IsPendingEmpty());
    EXPECT_EQ(tool.CanFinish(), 0);
    for (const CFloatPoint& point : {a, b, c})
        Click(point);
    tool.Cancel(&document);
    EXPECT_EQ(PendingVertices(), (Points{a, b, c}));
    // After Esc the third vertex is the moving one again. It stays at c until the pointer moves,
    // then the drag replaces it, giving a, b, d and not a, b, c, d.
    tool.DragAt(proxy, 0, d);
    EXPECT_EQ(PendingVertices(), (Points{a, b, d}));

    CSplineTool single;
    single.ButtonDownAt(proxy, 0, a);
    single.ButtonUpAt(proxy, 0, a);
    EXPECT_EQ(single.CanFinish(), 1);
    single.Cancel(&document);
    EXPECT_TRUE(single.IsPendingEmpty());
    EXPECT_TRUE(document.Shapes().empty());
}

TEST_F(SplineTool, FinishCommandKeepsTheMovingPointAndAShortCurveIsNotCommitted) {
    Click(a);
    tool.DragAt(proxy, 0, b);
    ASSERT_EQ(tool.CanFinish(), 1);
    // Point b was never clicked; it is the moving point left by the drag, and the command takes it
    // as the last vertex.
    tool.Finish(&document);
    ASSERT_EQ(document.Shapes().size(), 1u);
    EXPECT_EQ(dynamic_cast<const CSplineShape&>(*document.Shapes()[0]).GetVertices(),
              (Points{a, b}));

    // A double click at the first point leaves one vertex: nothing to commit.
    tool.ButtonDownAt(proxy, 0, c);
    tool.ButtonUpAt(proxy, 0, c);
    EXPECT_EQ(tool.FinishOnDblClk(proxy), 0);
    EXPECT_EQ(document.Shapes().size(), 1u);
}

} // namespace
