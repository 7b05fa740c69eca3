// The partial erase tool through the loaded library: a band over picked shapes.

#include "StandardTestSupport.h"

#include "shapes/CircleArcShape.h"

namespace {

constexpr int kKeepInside = 1042;

// The test body runs TearDown and SetUp again for each case, so the tool choice sits in SetUp:
// every case starts on a fresh document with the tool selected anew.
class Erase : public StandardToolTest {
protected:
    void SetUp() override {
        StandardToolTest::SetUp();
        Use("Erase");
    }
};

// What is left, one text per shape: "line x0,y0-x1,y1", "arc start-end", "open n" or
// "closed n" for polygons.
std::string Describe(CCadShape* shape) {
    char text[96];
    switch (TypeOf(shape)) {
    case kTypeLine: {
        // %g keeps six significant digits, enough for the whole-number ends expected here.
        const LineEnds ends = DataOf<LineEnds>(shape);
        std::snprintf(text, sizeof text, "line %g,%g-%g,%g", ends.start.x, ends.start.y, ends.end.x,
                      ends.end.y);
        break;
    }
    case kTypeArc: {
        const ArcFields arc = DataOf<ArcFields>(shape);
        // Four significant digits hide rounding in the cut angles: 336.42 becomes "336.4".
        std::snprintf(text, sizeof text, "arc %.4g-%.4g", arc.start, arc.end);
        break;
    }
    case kTypeCircle:
        return "circle";
    case kTypePolygon: {
        // The answer is the return value itself, so no buffer is passed.
        const bool closed = CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(shape),
                                                    OBJPI_GET_CLOSED, nullptr, 0) != 0;
        std::snprintf(text, sizeof text, "%s %zu", closed ? "closed" : "open",
                      VerticesOf(shape).size());
        break;
    }
    default:
        return "other";
    }
    return text;
}

// The band x 3 to 8, y -2 to 2 meets the radius 5 circle at asin(2/5) = 23.58 degrees and its
// mirror 336.42. Keeping the inside gives an arc through 0, so its end is written past a full
// turn: 360 + 23.58 = 383.6. The square loses its corner (10,10) and opens into (8,10), (0,10),
// (0,0), (10,0), (10,8), hence "open 5".
TEST_F(Erase, TheBandCutsThePickedShapesInOneStep) {
    using Texts = std::vector<std::string>;
    enum Shape { Line, InnerLine, Circle, Arc, Square };
    const struct Case {
        const char* name;
        Shape shape;
        int keepInside;
        CFloatPoint from, to;
        Texts expected; // empty: unchanged, no step
    } cases[] = {
        {"line across", Line, 0, {3, -1}, {6, 1}, {"line 0,0-3,0", "line 6,0-10,0"}},
        {"line across, keep inside", Line, 1, {3, -1}, {6, 1}, {"line 3,0-6,0"}},
        {"line inside", InnerLine, 0, {3, -1}, {6, 1}, {"none"}},
        {"line inside, keep inside", InnerLine, 1, {3, -1}, {6, 1}, {}},
        {"circle cut on one side", Circle, 0, {3, -2}, {8, 2}, {"arc 23.58-336.4"}},
        {"circle cut, keep inside", Circle, 1, {3, -2}, {8, 2}, {"arc 336.4-383.6"}},
        {"quarter arc cut in the middle", Arc, 0, {2, 2}, {6, 6}, {"arc 0-23.58", "arc 66.42-90"}},
        {"square cut over a corner", Square, 0, {8, 8}, {12, 12}, {"open 5"}},
        {"square apart from the band", Square, 0, {20, 20}, {30, 30}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_tool->SetInt(kKeepInside, c.keepInside);
        CShapeLocation shape;
        switch (c.shape) {
        case Line:
            shape = AddLine({0, 0}, {10, 0});
            break;
        case InnerLine:
            shape = AddLine({4, 0}, {5, 0});
            break;
        case Circle:
            shape = AddCircle({0, 0}, 5);
            break;
        case Arc: {
            auto* arc = new CCircleArcShape;
            arc->SetCenterPoint({0, 0});
            arc->SetRadius(5);
            arc->SetStartAngle(0);
            arc->SetEndAngle(90);
            shape = AddShape(arc);
            break;
        }
        case Square:
            shape = AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
            break;
        }
        // Taken before the band, while the shape is still as it was added.
        const std::string before = Describe(shape.m_shape.Get());
        Band(c.from, c.to, {shape});
        Texts after;
        for (CCadShape* left : Shapes())
            after.push_back(Describe(left));
        // An empty list means untouched, so a shape that vanishes altogether needs the marker
        // "none", turned back into an empty list below.
        if (c.expected.empty()) {
            EXPECT_EQ(after, Texts{before});
            EXPECT_EQ(UndoAll(), 0);
            continue;
        }
        EXPECT_EQ(after, c.expected == Texts{"none"} ? Texts{} : c.expected);
        // One step must cover the whole cut, even where one shape became two; undoing it leaves a
        // single shape again.
        EXPECT_EQ(UndoAll(), 1);
        EXPECT_EQ(Shapes().size(), 1u);
    }
}

} // namespace
