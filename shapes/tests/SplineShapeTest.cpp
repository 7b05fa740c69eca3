/*
 * Checks the spline shape, whose curve is a list of sample points worked out from its vertices.
 * MakeSpline builds a shape, Curve copies its samples, and the tests compare them with known
 * formulas, with another spline or with a mapped copy. An open curve has 16 samples for each span
 * plus one; a closed one has 16 for each span less one and does not repeat its start. Drawing,
 * measuring, exploding and bounds are expected to follow the curve, while snap points and handles
 * follow the vertices. The curve must be renewed after each change of vertices, and CountingSpline
 * checks that reading and transforming do so just once.
 */
#include "shapes/SplineShape.h"

#include "core/Arrays.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Dc.h"
#include "shapes/LineShape.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/tests/GradationFixture.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

using Points = std::vector<CFloatPoint>;

// The loop flag is set after the vertices, so the curve must be worked out again at that point
// too; an open curve left over from the last vertex would have the wrong number of samples.
CObjectPtr<CSplineShape> MakeSpline(const Points& vertices, int loop) {
    CObjectPtr<CSplineShape> spline(new CSplineShape);
    for (const CFloatPoint& vertex : vertices)
        spline->AddVertex(vertex);
    spline->SetLoop(loop);
    return spline;
}

// The span points into the spline, so the samples are copied out. Callers pass splines that live
// only until the end of the statement, as in Curve(*MakeSpline(...)).
Points Curve(const CSplineShape& spline) {
    const std::span<const CFloatPoint> curve = spline.GetCurve();
    return {curve.begin(), curve.end()};
}

void ExpectNear(const CFloatPoint& actual, const CFloatPoint& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void ExpectPoints(const Points& actual, const Points& expected) {
    // The assertion leaves this helper before the loop when the sizes differ, which keeps the
    // indexing below within both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(actual[i], expected[i]);
    }
}

// The vertices of a regular polygon of radius 10 about the origin, the first at angle 0.
Points RegularPolygon(int corners) {
    Points points;
    for (int i = 0; i < corners; ++i) {
        CFloatPoint point;
        // The angle grows counterclockwise, so three corners lie at 0, 120 and 240 degrees and the
        // last one does not repeat the first.
        point.SetPolar(10, 2 * kPi * i / corners);
        points.push_back(point);
    }
    return points;
}

std::string WrittenBlock(const CCadShape& shape, CCadDocument* document) {
    return WrittenBytes(
        [&](plat::Archive& archive) { WriteShapeObject(document, archive, &shape); });
}

CObjectPtr<CCadShape> ReadBlock(std::string_view text, CCadDocument* document) {
    // The shape names in the text can only be resolved to classes once the prototypes are
    // registered.
    RegisterShapePrototypes();
    TextSource source(text);
    // ReadShapeObject expects the name of the shape to be the lexer's current token, so the first
    // token is fetched before the call.
    source.lexer.NextToken(source.archive);
    return ReadShapeObject(document, source.archive, source.lexer);
}

TEST(SplineShapeCurveTest, TwoVerticesGiveAStraightSegmentOfSeventeenEvenPoints) {
    const CObjectPtr<CSplineShape> spline = MakeSpline({{0, 0}, {16, 8}}, 0);
    const Points curve = Curve(*spline);
    ASSERT_EQ(curve.size(), 17u);
    // The x step is 16 / 16 = 1 and the y step 8 / 16 = 0.5 for each sample, with both ends
    // included.
    for (size_t k = 0; k < curve.size(); ++k)
        ExpectNear(curve[k], {double(k), k / 2.0});
}

TEST(SplineShapeCurveTest, CollinearVerticesKeepTheCurveOnTheirLineAndEvenInChordLength) {
    // Spans of 1 and 4: the middle knot falls between samples 6 and 7 of 32.
    const CObjectPtr<CSplineShape> spline = MakeSpline({{0, 0}, {1, 0}, {5, 0}}, 0);
    const Points curve = Curve(*spline);
    ASSERT_EQ(curve.size(), 33u);
    for (size_t k = 0; k < curve.size(); ++k)
        ExpectNear(curve[k], {5.0 * k / 32, 0});
}

TEST(SplineShapeCurveTest, TheOpenCurveIsTheNaturalSplineThroughItsVertices) {
    // y(t) = 3t - 4t^3 on the first half: natural (y'' = 0) at the start, through (1, 1).
    const Points arch = Curve(*MakeSpline({{0, 0}, {1, 1}, {2, 0}}, 0));
    ASSERT_EQ(arch.size(), 33u);
    // Sample 8 of 32 is t = 0.25: 3 * 0.25 - 4 * 0.015625 = 0.6875. Sample 24 mirrors it on the
    // falling half.
    ExpectNear(arch[8], {0.5, 0.6875});
    ExpectNear(arch[16], {1, 1});
    ExpectNear(arch[24], {1.5, 0.6875});

    // Equal chords put every vertex on a sample.
    const Points path = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Points curve = Curve(*MakeSpline(path, 0));
    ASSERT_EQ(curve.size(), 49u);
    for (size_t i = 0; i < path.size(); ++i)
        ExpectNear(curve[16 * i], path[i]);
}

TEST(SplineShapeCurveTest, TheClosedCurveIsPeriodicThroughItsVertices) {
    // Sides 16, 16 and 15 put the knots at samples 0, 16 and 32 of 47.
    const double x = 225.0 / 32;
    const Points triangle = {{0, 0}, {16, 0}, {x, std::sqrt(225 - x * x)}};
    const Points curve = Curve(*MakeSpline(triangle, 1));
    // Three spans give 3 * 16 - 1 = 47 samples. With a perimeter of 47 they are one unit apart,
    // and the way from the last one back to the first is the missing step.
    ASSERT_EQ(curve.size(), 47u);
    ExpectNear(curve[0], triangle[0]);
    ExpectNear(curve[16], triangle[1]);
    ExpectNear(curve[32], triangle[2]);

    // Through the corners of a regular octagon the curve stays near the circle, and it is
    // mirror-symmetric about the seam at the first vertex, which an open curve is not.
    const Points round = Curve(*MakeSpline(RegularPolygon(8), 1));
    ASSERT_EQ(round.size(), size_t(16 * 8 - 1));
    for (const CFloatPoint& point : round)
        EXPECT_NEAR(point.Length(), 10, 0.05);
    for (size_t k = 1; k < round.size(); ++k)
        ExpectNear(round[k], {round[round.size() - k].x, -round[round.size() - k].y}, 1e-9);
}

TEST(SplineShapeCurveTest, KnotsSkipConsecutiveRepeatsAndCloseOnTheFirstVertex) {
    struct Case {
        const char* name;
        Points vertices;
        int loop;
        size_t knots;
        size_t curvePoints;
        Points sameCurveAs;
    };
    // Closing appends the first vertex as a last knot, so three vertices give 4 knots, and still 4
    // when the last vertex already repeats the first. A closed pair has 3 knots but yields just
    // its 2 points as the curve. When one knot is left after dropping repeats there is no curve at
    // all.
    const Case cases[] = {
        {"repeat in an open curve",
         {{0, 0}, {4, 3}, {4, 3}, {8, 0}},
         0,
         3,
         33,
         {{0, 0}, {4, 3}, {8, 0}}},
        {"closed, last differs", {{0, 0}, {4, 3}, {8, 0}}, 1, 4, 47, {}},
        {"closed, last repeats the first",
         {{0, 0}, {4, 3}, {8, 0}, {0, 0}},
         1,
         4,
         47,
         {{0, 0}, {4, 3}, {8, 0}}},
        {"closed pair: the pair itself", {{1, 1}, {5, 1}}, 1, 3, 2, {}},
        {"one vertex", {{1, 1}}, 0, 1, 0, {}},
        {"closed, all the same", {{1, 1}, {1, 1}, {1, 1}}, 1, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CSplineShape> spline = MakeSpline(c.vertices, c.loop);
        EXPECT_EQ(spline->GetKnots().size(), c.knots);
        EXPECT_EQ(spline->GetCurve().size(), c.curvePoints);
        const std::span<const double> parameters = spline->GetParameters();
        // The parameters run from 0 to 1 over the knots. Each row has at least one knot, so
        // front() is valid, and with a single knot there is only the 0.
        EXPECT_EQ(parameters.front(), 0);
        if (c.knots > 1) {
            EXPECT_EQ(parameters.back(), 1);
        }
        // A repeat must leave no trace: the curve is compared point by point with that of the same
        // vertices without it.
        if (!c.sameCurveAs.empty())
            ExpectPoints(Curve(*spline), Curve(*MakeSpline(c.sameCurveAs, c.loop)));
    }
    ExpectPoints(Curve(*MakeSpline({{1, 1}, {5, 1}}, 1)), {{1, 1}, {5, 1}});
}

TEST(SplineShapeFileTest, BlocksRoundTripAndAnyKeyOrderYieldsTheCurve) {
    struct Case {
        double factor;
        std::string expected;
    };
    // Both rows share this attribute text because the document's factor does not apply to line
    // width or arrow sizes. SIZE(4) for the start arrow is the default, as the test sets only its
    // type.
    const std::string attributes = "ATTR(LC(0)LW(0.25)LS(5)" + std::string(kFixtureGradationText) +
                                   "FM(1)SA(ID(3)SIZE(4))EA(ID(6)SIZE(1.5))))\n";
    // At factor 0.5 the coordinates are written divided by the factor, so the 10 becomes 20 and
    // the 5 becomes 10.
    const Case cases[] = {
        {1, "SPLINE(PARAM(VERTEX(\nV(0,0)\r\nV(10,0)\r\nV(10,5)\r\n)\nLOOP(0))" + attributes},
        {0.5, "SPLINE(PARAM(VERTEX(\nV(0,0)\r\nV(20,0)\r\nV(20,10)\r\n)\nLOOP(0))" + attributes},
    };
    const CObjectPtr<CSplineShape> spline = MakeSpline({{0, 0}, {10, 0}, {10, 5}}, 0);
    spline->SetLineWidth(0.25);
    spline->SetLineStyle(5);
    spline->SetFaceColor(MakeFixtureGradation().Get());
    spline->SetFillMode(1);
    spline->SetStartArrowType(3);
    spline->SetEndArrowType(6);
    spline->SetEndArrowSize(1.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        CScaleTestDocument document(c.factor);
        EXPECT_EQ(WrittenBlock(*spline, &document), c.expected);
        const CObjectPtr<CCadShape> read = ReadBlock(c.expected, &document);
        auto* readSpline = dynamic_cast<CSplineShape*>(read.Get());
        ASSERT_NE(readSpline, nullptr);
        // Reading multiplies by the factor again, so both rows must arrive at the curve of the
        // unscaled original.
        ExpectPoints(Curve(*readSpline), Curve(*spline));
        EXPECT_EQ(WrittenBlock(*readSpline, &document), c.expected);
    }

    // Without LOOP, or with LOOP before VERTEX, the curve is there all the same.
    struct KeyOrder {
        const char* text;
        size_t curvePoints;
    };
    // A missing LOOP means open, hence 17 points for one span. With LOOP first the flag is known
    // before there are vertices, and the closed triangle must still get its 47.
    const KeyOrder orders[] = {
        {"SPLINE(PARAM(VERTEX(V(0,0)V(10,0))))", 17},
        {"SPLINE(PARAM(LOOP(1)VERTEX(V(0,0)V(10,0)V(5,5))))", 47},
    };
    for (const KeyOrder& order : orders) {
        SCOPED_TRACE(order.text);
        const CObjectPtr<CCadShape> read = ReadBlock(order.text, nullptr);
        auto* readSpline = dynamic_cast<CSplineShape*>(read.Get());
        ASSERT_NE(readSpline, nullptr);
        EXPECT_EQ(readSpline->GetCurve().size(), order.curvePoints);
        EXPECT_FALSE(readSpline->GetBoundRect(nullptr).IsRectNull());
    }
}

TEST(SplineShapeTest, DataBlockAndQueriesRecomputeTheCurve) {
    RegisterShapePrototypes();
    const CObjectPtr<CVertexArray> given(new CVertexArray);
    given->Add(CFloatPoint(0, 0));
    given->Add(CFloatPoint(8, 0));
    // The record carries only a pointer to the vertex array and the loop flag, so the array has to
    // stay alive while the object is created from it.
    const VertexShapeData record{given.Get(), 0};
    const CObjectPtr<CCadObject> made = CreateCadObject(kTypeSpline, sizeof record, &record);
    auto* spline = dynamic_cast<CSplineShape*>(made.Get());
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->GetCurve().size(), 17u);

    CFloatPoint point(8, 8);
    EXPECT_EQ(spline->ParametersInfo(OBJPI_ADD_VERTEX, &point, 0), 1);
    EXPECT_EQ(spline->GetCurve().size(), 33u);
    EXPECT_EQ(spline->ParametersInfo(OBJPI_REMOVE_VERTEX, nullptr, 0), 1);
    // The last argument of the removal is the vertex index. Taking out vertex 0 leaves (8, 0) and
    // (8, 8), so the curve now starts at (8, 0).
    ExpectNear(spline->GetCurve()[0], {8, 0});
    // Closing and clearing are the polygon's queries only.
    EXPECT_EQ(spline->ParametersInfo(OBJPI_SET_CLOSED, nullptr, 1), 0);
    EXPECT_EQ(spline->ParametersInfo(OBJPI_CLEAR_VERTICES, nullptr, 0), 0);
    EXPECT_EQ(spline->GetLoop(), 0);
    EXPECT_EQ(spline->GetVertexCount(), 2);

    // A null array empties the spline, like a polygon.
    const VertexShapeData empty{nullptr, 1};
    // The old curve must go along with the vertices, or drawing and bounds would still use it.
    EXPECT_EQ(spline->SetData(sizeof empty, &empty), 16);
    EXPECT_EQ(spline->GetVertexCount(), 0);
    EXPECT_TRUE(spline->GetCurve().empty());

    const CObjectPtr<CShapeArray> wrongKind(new CShapeArray);
    const VertexShapeData bad{wrongKind.Get(), 0};
    // An array of shapes in place of the vertex array is detected by its class, and creation gives
    // a null object.
    EXPECT_FALSE(CreateCadObject(kTypeSpline, sizeof bad, &bad));
}

TEST(SplineShapeTest, SnapPointsAndPointEditHandlesAreThoseOfTheControlPolygon) {
    const CObjectPtr<CSplineShape> spline = MakeSpline({{0, 0}, {10, 0}, {10, 10}}, 0);
    // The three vertices come first and the midpoints of the two sides follow at 3 and 4. The
    // midpoints are those of the straight sides, which the curve itself need not touch.
    ASSERT_EQ(spline->GetSnapCount(nullptr), 5);
    CFloatPoint point;
    EXPECT_EQ(spline->GetSnapPoint(nullptr, 3, point), kSnapMidPoint);
    ExpectNear(point, {5, 0});
    EXPECT_EQ(spline->GetSnapPoint(nullptr, 4, point), kSnapMidPoint);
    ExpectNear(point, {10, 5});

    // The mode is global, so it is set back to 0 below; otherwise later tests would get vertex
    // handles where they expect box handles.
    SetGlobalPointEditMode(1);
    EXPECT_EQ(spline->GetHandleCount(), 3);
    EXPECT_EQ(spline->GetHandlePoint(nullptr, 1, point), 1);
    ExpectNear(point, {10, 0});
    EXPECT_EQ(spline->GetHandlePoint(nullptr, 3, point), 0);
    // Dragging a vertex renews the curve and its extent.
    spline->GetBoundRect(nullptr);
    int index = 2;
    spline->DragHandle(nullptr, index, {20, 10}, AspectMode::Free);
    ExpectPoints(Curve(*spline), Curve(*MakeSpline({{0, 0}, {10, 0}, {20, 10}}, 0)));
    EXPECT_NEAR(spline->GetBoundRect(nullptr).right, 20, 1e-9);
    SetGlobalPointEditMode(0);
    EXPECT_EQ(spline->GetHandleCount(), kBoxHandleCount);
}

TEST(SplineShapeTest, MeasureAndPerpendicularUseTheCurve) {
    const CObjectPtr<CSplineShape> round = MakeSpline(RegularPolygon(8), 1);
    double value = 0;
    EXPECT_EQ(round->Measure(kMeasureLength, value), 1);
    // The curve through the octagon stays so near the circle of radius 10 that its length is about
    // 62.8. The straight sides would give only about 61.2, outside the tolerance.
    EXPECT_NEAR(value, 2 * kPi * 10, 0.3);
    EXPECT_EQ(round->Measure(kMeasureArea, value), 1);
    EXPECT_NEAR(value, kPi * 100, 1);

    const CObjectPtr<CSplineShape> straight = MakeSpline({{0, 0}, {10, 0}}, 0);
    EXPECT_EQ(straight->Measure(kMeasureLength, value), 1);
    EXPECT_NEAR(value, 10, 1e-9);
    // An open curve encloses no area: the answer is 0 and the value is reset as well, so the 10
    // left from the length does not survive.
    EXPECT_EQ(straight->Measure(kMeasureArea, value), 0);
    EXPECT_EQ(value, 0);
    CFloatPoint foot;
    EXPECT_EQ(straight->GetPerpPoint(nullptr, {3, 5}, foot, 0), kSnapOnOutline);
    ExpectNear(foot, {3, 0});

    // Without a curve there is no length, and the caller's variable says so.
    for (const Points& vertices : {Points{}, Points{{4, 4}}}) {
        SCOPED_TRACE(vertices.size());
        // The -7 is a value that no length can have, so a result of 0 proves that the variable was
        // written.
        value = -7;
        EXPECT_EQ(MakeSpline(vertices, 0)->Measure(kMeasureLength, value), 1);
        EXPECT_EQ(value, 0);
    }
}

// Counts how often the curve is worked out again.
class CountingSpline : public CSplineShape {
public:
    // Tests read this directly and set it back to 0 before the step they want to count.
    int recomputed = 0;

protected:
    void OnVerticesChanged() override {
        ++recomputed;
        // The base class works out the curve here. Without this call the count would rise while
        // the curve stayed as it was.
        CSplineShape::OnVerticesChanged();
    }
};

TEST(SplineShapeFileTest, ReadingWorksOutTheCurveOnceWhateverTheKeyOrder) {
    for (const char* text : {"(PARAM(VERTEX(V(0,0)V(10,0)V(5,5))LOOP(1)))",
                             "(PARAM(LOOP(1)VERTEX(V(0,0)V(10,0)V(5,5))))"}) {
        SCOPED_TRACE(text);
        const CObjectPtr<CountingSpline> spline(new CountingSpline);
        TextSource source(text);
        // The text starts after the shape name and is read into the counting object directly;
        // ReadBlock would create a plain spline from the prototypes and there would be nothing to
        // count.
        spline->ReadText(nullptr, source.archive, source.lexer);
        // Each vertex and the loop flag change the curve, so the work has to be put off until the
        // whole block is read. Both key orders must end with the closed curve of 47 points.
        EXPECT_EQ(spline->recomputed, 1);
        EXPECT_EQ(spline->GetCurve().size(), 47u);
    }
}

TEST(SplineShapeTest, TransformsRecomputeTheCurveOnceFromTheMappedVertices) {
    const Points vertices = {{0, 0}, {4, 3}, {8, 0}, {9, 5}};
    const CFloatPoint pivot(5, -2);
    struct Case {
        const char* what;
        std::function<void(CCadShape&)> transform;
        std::function<CFloatPoint(CFloatPoint)> map;
        // Whether the map keeps the ratios of lengths, so that it maps the curve point by point.
        bool similar;
    };
    // Each row pairs a transform with the same mapping written out by hand. For the uniform scale,
    // (4, 3) lies (-1, 5) from the pivot, which times -2 gives (7, -12). For the stretch it goes
    // to (5 - 3, -2 + 2.5) = (2, 0.5).
    const Case cases[] = {
        {"move",
         [](CCadShape& s) {
             s.Move({5, -2});
         },
         [](CFloatPoint p) { return p + CFloatPoint(5, -2); }, true},
        {"rotate", [&](CCadShape& s) { s.Rotate(pivot, kPi / 3); },
         [&](CFloatPoint p) {
             p.RotateAround(pivot, kPi / 3);
             return p;
         },
         true},
        {"mirror y",
         [](CCadShape& s) {
             s.Mirror({5, 0}, kMirrorY);
         },
         [](CFloatPoint p) { return CFloatPoint(p.x, -p.y); }, true},
        {"mirror x",
         [](CCadShape& s) {
             s.Mirror({5, 0}, kMirrorX);
         },
         [](CFloatPoint p) { return CFloatPoint(10 - p.x, p.y); }, true},
        {"uniform scale", [&](CCadShape& s) { s.Scale(pivot, -2, -2); },
         [&](CFloatPoint p) { return pivot + (p - pivot) * -2.0; }, true},
        {"stretch", [&](CCadShape& s) { s.Scale(pivot, 3, 0.5); },
         [&](CFloatPoint p) {
             return CFloatPoint(pivot.x + (p.x - pivot.x) * 3, pivot.y + (p.y - pivot.y) * 0.5);
         },
         false},
    };
    for (const Case& c : cases) {
        for (int loop : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << ", loop " << loop);
            const CObjectPtr<CountingSpline> spline(new CountingSpline);
            for (const CFloatPoint& vertex : vertices)
                spline->AddVertex(vertex);
            spline->SetLoop(loop);
            const Points before = Curve(*spline);
            // Building the spline may have raised the count, so it starts again from 0 and covers
            // the transform alone.
            spline->recomputed = 0;
            c.transform(*spline);
            EXPECT_EQ(spline->recomputed, 1);
            Points mapped;
            for (const CFloatPoint& vertex : vertices)
                mapped.push_back(c.map(vertex));
            ExpectPoints(spline->GetVertices(), mapped);
            // This holds for each transform, the stretch included: the result is the spline of the
            // mapped vertices.
            ExpectPoints(Curve(*spline), Curve(*MakeSpline(mapped, loop)));
            // The samples follow the chord lengths. A map that keeps their ratios carries each old
            // sample to the new one, while the stretch changes the ratios and so shifts samples
            // and shape; there a point by point comparison would be wrong.
            if (c.similar) {
                Points curve;
                for (const CFloatPoint& p : before)
                    curve.push_back(c.map(p));
                ExpectPoints(Curve(*spline), curve);
            }
        }
    }
}

TEST(SplineShapeTest, ToPolygonVertexArrayAndBoundsAreTheCurve) {
    const CObjectPtr<CSplineShape> spline = MakeSpline({{0, 0}, {4, 3}, {8, 0}}, 1);
    spline->SetLineWidth(0.7);
    // ToPolygon hands over a new object, which the pointer takes charge of here. The polygon's
    // vertices are the 47 samples, not the three vertices of the spline.
    const CObjectPtr<CCadShape> converted(spline->ToPolygon());
    auto* polygon = dynamic_cast<CPolygonShape*>(converted.Get());
    ASSERT_NE(polygon, nullptr);
    ExpectPoints(polygon->GetVertices(), Curve(*spline));
    EXPECT_EQ(polygon->GetLoop(), 1);
    double width = 0;
    polygon->GetLineWidth(width);
    EXPECT_EQ(width, 0.7);

    const CObjectPtr<CVertexArray> array(spline->GetVertexArray());
    // Unlike GetCurve, the array of a closed spline repeats its start at the end: 47 samples plus
    // one, with the first sample again at index 47.
    ASSERT_EQ(array->GetCount(), 48);
    CFloatPoint last;
    array->GetAt(47, last);
    ExpectNear(last, Curve(*spline)[0]);

    // The extent is that of the curve, which bulges beyond the control polygon.
    struct Case {
        const char* what;
        Points vertices;
        int loop;
    };
    const Case cases[] = {
        {"closed triangle", RegularPolygon(3), 1},
        {"open wave", {{0, 0}, {5, 5}, {10, 0}, {15, 5}}, 0},
        {"no vertices", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CSplineShape> shape = MakeSpline(c.vertices, c.loop);
        const Points curve = Curve(*shape);
        // With no curve the expected box stays as the default rectangle, which is what an empty
        // spline has to report.
        CFloatRect expected;
        if (!curve.empty())
            expected = {curve[0].x, curve[0].y, curve[0].x, curve[0].y};
        for (const CFloatPoint& p : curve) {
            expected.left = std::min(expected.left, p.x);
            expected.right = std::max(expected.right, p.x);
            // Paper y points up, so top is the largest y and bottom the smallest.
            expected.top = std::max(expected.top, p.y);
            expected.bottom = std::min(expected.bottom, p.y);
        }
        const CFloatRect box = shape->GetBoundRect(nullptr);
        EXPECT_EQ(box.left, expected.left);
        EXPECT_EQ(box.top, expected.top);
        EXPECT_EQ(box.right, expected.right);
        EXPECT_EQ(box.bottom, expected.bottom);
    }
    // The corners at 120 and 240 degrees have x = -5. A box of the vertices would end there, while
    // the curve swings out past -6 between them.
    EXPECT_LT(MakeSpline(RegularPolygon(3), 1)->GetBoundRect(nullptr).left, -6);
}

// Stands in for the arrow styles: counts the heads and appends one line for each.
int g_arrowHeads = 0;
// The hook is a plain function pointer that can carry no state, which is why the counter is a
// global. The return value is the number of pieces added, and Explode includes it in its own
// answer.
int CountArrowExplode(CCadDocument*, CShapeArray& target, int, int, const CFloatPoint& tip,
                      double angle, double, double, int) {
    ++g_arrowHeads;
    // The one spline here that gets a head starts at (0, 0) and runs along the x axis, so tip and
    // angle are the same in each call.
    EXPECT_TRUE(tip == CFloatPoint(0, 0));
    EXPECT_NEAR(angle, 0, 1e-12);
    const CObjectPtr<CLineShape> head(new CLineShape);
    // The array has to keep a reference of its own, as the local pointer ends with the function.
    target.Add(head.Get());
    return 1;
}

class SplineShapeExplodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is global and would otherwise carry over from one test to the next.
        g_arrowHeads = 0;
        SetArrowExplodeFunction(&CountArrowExplode);
    }
    void TearDown() override { SetArrowExplodeFunction(m_savedHook); }
    // The member is initialised when the fixture is constructed, before SetUp installs the
    // counting hook, so it holds the earlier one for TearDown to put back.
    ArrowExplodeFunction m_savedHook = GetArrowExplodeFunction();
};

TEST_F(SplineShapeExplodeTest, IntoLinesOrOneShape) {
    struct Case {
        const char* name;
        int loop;
        int flags;
        int answer;
        int firstType;
        int heads;
    };
    // The open spline has 17 curve points and a start head; a closed spline has no heads.
    const Case cases[] = {
        {"lines", 0, 0, 16 + 1, kTypeLine, 1},
        {"lines, head kept", 0, kExplodeKeepArrows, 16, kTypeLine, 0},
        {"kept whole", 0, kExplodeKeepSplines, 1 + 1, kTypeSpline, 1},
        {"as one polygon", 0, kExplodeKeepPolygons, 1 + 1, kTypePolygon, 1},
        {"closed: no heads", 1, kExplodeKeepSplines, 1, kTypeSpline, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so the counter is cleared for each row.
        g_arrowHeads = 0;
        const CObjectPtr<CSplineShape> spline =
            c.loop ? MakeSpline({{0, 0}, {4, 3}, {8, 0}}, 1) : MakeSpline({{0, 0}, {8, 0}}, 0);
        spline->SetStartArrowType(3);
        CShapeArray target;
        EXPECT_EQ(spline->Explode(nullptr, target, c.flags), c.answer);
        // The answer has to match what was really appended, heads included.
        ASSERT_EQ(target.GetCount(), c.answer);
        CCadShape* first = nullptr;
        target.GetAt(0, first);
        EXPECT_EQ(first->GetTypeId(), c.firstType);
        EXPECT_EQ(g_arrowHeads, c.heads);
    }
}

TEST(SplineShapeTest, DrawsThroughItsVerticesAndTheClosedPairAsASegment) {
    TestProxy proxy(10, 20);
    // At 10 pixels per unit on a sheet 20 high, paper (10, 15) becomes pixel (100, 50); y is
    // turned over because pixels count downwards.
    const auto pixel = [](const CFloatPoint& paper) {
        return QPoint(int(paper.x * 10), int((20 - paper.y) * 10));
    };
    QImage image = WhiteImage(200, 200);
    {
        // The device context ends with the inner block, so drawing is finished before pixels are
        // read.
        plat::Dc dc(image);
        MakeSpline({{2, 2}, {10, 10}, {18, 2}}, 0)->Draw(proxy, dc, DrawMode::Normal);
        MakeSpline({{2, 15}, {18, 15}}, 1)->Draw(proxy, dc, DrawMode::Normal);
    }
    EXPECT_EQ(PixelAt(image, pixel({10, 10})), kBlack);
    EXPECT_EQ(PixelAt(image, pixel({2, 2})), kBlack);
    // Twenty pixels further down is paper (6, 4). The curve passes x = 6 at about y = 7.5, so this
    // point lies inside the arch and must stay unpainted.
    EXPECT_EQ(PixelAt(image, pixel({6, 6}) + QPoint(0, 20)), kWhite);
    // The closed pair is drawn as the plain segment at y = 15; one unit above it the sheet is
    // still white, so it has not bulged into a loop.
    EXPECT_EQ(PixelAt(image, pixel({10, 15})), kBlack);
    EXPECT_EQ(PixelAt(image, pixel({10, 16})), kWhite);
}

} // namespace
