/*
 * Checks line styles as data and the dash geometry built from them, without drawing. A table of
 * expected patterns drives the registry test, the nearest-style search and the dash walk. Other
 * tests cover the queries a style answers and how line width, zoom and pixel size turn a pattern
 * into element lengths. For the walk, a recording sink collects the dashes WalkDashes emits, and
 * they are compared with dashes worked out separately from arc lengths.
 */
#include "shapes/LineStyle.h"

#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The pattern alternates dash and gap lengths, starting with a dash. An empty pattern means a
// continuous line, which the tests that need dashes skip.
struct ExpectedStyle {
    int index;
    const char* name;
    std::vector<double> pattern;
};

// Each pattern has an even number of elements, so every repetition starts with a dash again.
// ExpectedDashes relies on this when it tells dashes from gaps by their index.
const std::vector<ExpectedStyle> kExpectedStyles{
    {0, "continuous", {}},
    {1, "dashed", {6, 1.5}},
    {2, "dashed spaced", {6, 6}},
    {3, "long dashed dotted", {12, 1.5, 0.5, 1.5}},
    {4, "long dashed double-dotted", {12, 1.5, 0.5, 1.5, 0.5, 1.5}},
    {5, "long dashed triplicate-dotted", {12, 1.5, 0.5, 1.5, 0.5, 1.5, 0.5, 1.5}},
    {6, "dotted", {0.5, 1.5}},
    {7, "chain", {12, 1.5, 3.5, 1.5}},
    {8, "chain double dash", {12, 1.5, 3.5, 1.5, 3.5, 1.5}},
    {9, "dashed dotted", {6, 1.5, 0.5, 1.5}},
    {10, "double-dashed dotted", {6, 1.5, 6, 1.5, 0.5, 1.5}},
    {11, "dashed double-dotted", {6, 1.5, 0.5, 1.5, 0.5, 1.5}},
    {12, "double-dashed double-dotted", {6, 1.5, 6, 1.5, 0.5, 1.5, 0.5, 1.5}},
    {13, "dashed triplicate-dotted", {6, 1.5, 0.5, 1.5, 0.5, 1.5, 0.5, 1.5}},
    {14, "double-dashed triplicate-dotted", {6, 1.5, 6, 1.5, 0.5, 1.5, 0.5, 1.5, 0.5, 1.5}},
};

// Asks twice: with no buffer the query returns only the element count, which sizes the vector for
// the second call. A continuous style answers 0 and gives an empty vector.
std::vector<double> DashesOf(CLineStyle& style) {
    const auto count = static_cast<int>(style.ParametersInfo(OBJPI_GET_DASHES, nullptr, 0));
    std::vector<double> values(static_cast<size_t>(count));
    style.ParametersInfo(OBJPI_GET_DASHES, values.data(), count);
    return values;
}

TEST(LineStyleRegistryTest, HoldsTheFifteenStylesInIndexOrder) {
    const CLineStyleManager& manager = GetLineStyleManager();
    ASSERT_EQ(manager.GetCount(), 15);
    EXPECT_EQ(manager.GetAttributeIndex(), 1);
    for (const ExpectedStyle& expected : kExpectedStyles) {
        SCOPED_TRACE(expected.name);
        CObjectPtr<CLineStyle> style = GetLineStyleByIndex(expected.index);
        ASSERT_TRUE(style);
        EXPECT_STREQ(style->GetStyleName(), expected.name);
        EXPECT_EQ(style->GetScale(), 1.0);
        EXPECT_EQ(DashesOf(*style), expected.pattern);

        CObjectPtr<CShapeStyle> byName;
        ASSERT_EQ(manager.FindByName(expected.name, byName), 1);
        // Compares addresses, not contents: looking a style up by name and by index must give the
        // same shared object.
        EXPECT_EQ(byName.Get(), style.Get());
    }
}

TEST(LineStyleRegistryTest, IndicesOutsideTheRegistryGiveNoStyle) {
    EXPECT_FALSE(GetLineStyleByIndex(-1));
    // Valid indices run from 0 to 14, so 15 is the first one past the end.
    EXPECT_FALSE(GetLineStyleByIndex(15));
    EXPECT_FALSE(GetLineStyleByIndex(99));
}

TEST(LineStyleTest, IsNeitherCreatedNorClonedAndHasNoDataBlock) {
    CObjectPtr<CLineStyle> style = GetLineStyleByIndex(1);
    EXPECT_EQ(style->GetDataSize(), 0);
    EXPECT_EQ(style->GetDataPtr(), nullptr);
    EXPECT_EQ(style->CreateNew(0, nullptr), nullptr);
    EXPECT_EQ(style->Clone(), nullptr);
    EXPECT_EQ(style->ParametersInfo(OBJPI_CLONE, nullptr, 0), 0);
}

TEST(LineStyleTest, DashQueryFillsNoMoreThanAsked) {
    CObjectPtr<CLineStyle> chain = GetLineStyleByIndex(7);
    // The -1 values are markers that show which slots the query leaves alone.
    double values[3] = {-1, -1, -1};
    // The result is the full pattern length, 4, even though only 2 values were asked for. A caller
    // can thus notice that its buffer was too short.
    EXPECT_EQ(chain->ParametersInfo(OBJPI_GET_DASHES, values, 2), 4);
    EXPECT_EQ(values[0], 12);
    EXPECT_EQ(values[1], 1.5);
    EXPECT_EQ(values[2], -1);

    EXPECT_EQ(chain->ParametersInfo(OBJPI_GET_DASHES, values, -5), 4);
    EXPECT_EQ(values[0], 12);
    // A continuous style has no elements to copy, so the 12 from the earlier query stays in the
    // buffer.
    EXPECT_EQ(GetLineStyleByIndex(0)->ParametersInfo(OBJPI_GET_DASHES, values, 3), 0);
    EXPECT_EQ(values[0], 12);
}

TEST(LineStyleTest, GetPatternRepeatsThePatternScaled) {
    CLineStyle style("scaled", {2, 1, 3}, 0.5);
    std::vector<double> values(7);
    style.GetPattern(values);
    // Each value is multiplied by the scale 0.5, giving 1, 0.5, 1.5. Seven slots take two full
    // rounds and the first element of a third; the size of the vector decides where the repetition
    // stops.
    EXPECT_EQ(values, (std::vector<double>{1, 0.5, 1.5, 1, 0.5, 1.5, 1}));
}

TEST(LineStyleTest, InfoQueryPointsIntoTheStyle) {
    CObjectPtr<CLineStyle> dotted = GetLineStyleByIndex(6);
    LineStyleParams params{};
    // A non-zero start value proves that the query itself clears the field.
    params.reserved = 77;
    ASSERT_EQ(dotted->ParametersInfo(OBJPI_GET_LINE_STYLE_INFO, &params, 0), 1);
    EXPECT_STREQ(params.name, "dotted");
    ASSERT_EQ(params.count, 2);
    ASSERT_NE(params.pattern, nullptr);
    EXPECT_EQ(params.pattern[0], 0.5);
    EXPECT_EQ(params.pattern[1], 1.5);
    EXPECT_EQ(params.scale, 1.0);
    EXPECT_EQ(params.reserved, 0);

    // Reuses the filled structure on purpose: the continuous style must overwrite the old count
    // and pointer with 0 and null, so that no pointer into "dotted" is left behind.
    ASSERT_EQ(GetLineStyleByIndex(0)->ParametersInfo(OBJPI_GET_LINE_STYLE_INFO, &params, 0), 1);
    EXPECT_EQ(params.count, 0);
    EXPECT_EQ(params.pattern, nullptr);
    EXPECT_EQ(dotted->ParametersInfo(OBJPI_GET_LINE_STYLE_INFO, nullptr, 0), 0);
}

TEST(LineStyleTest, AnswersItsNameAsTheStyleNameAttribute) {
    CObjectPtr<CLineStyle> chain = GetLineStyleByIndex(7);
    PropValue value;
    ASSERT_EQ(chain->GetProperty(35, &value), 1);
    EXPECT_EQ(value.kind, PROP_TYPE_STRING);
    EXPECT_STREQ(value.GetString(), "chain");
    // A property the style does not answer returns 0, in contrast to the 1 for the name.
    EXPECT_EQ(chain->GetProperty(1, &value), 0);
}

TEST(FindNearestLineStyleTest, MatchesShapeThenSize) {
    struct Case {
        std::vector<double> values;
        int expected;
    };
    // Proportions decide, not absolute lengths: {1, 1} matches "dashed spaced" (6 and 6) because
    // dash and gap are equal, though its values are closer to those of "dotted". The last two rows
    // fit no pattern exactly and must go to the nearest one.
    const Case cases[] = {
        {{24, 3, 1, 3}, 3},    // "long dashed dotted" at twice its size
        {{3, 0.75}, 1},        // "dashed" at half size
        {{6, 1.5, 6, 1.5}, 1}, // "dashed" repeated
        {{1, 1}, 2},           // "dashed spaced"
        {{0.5, 1.5}, 6},       // "dotted"
        {{6.2, 1.4}, 1},       // near "dashed"
        {{13, 1.4, 0.6, 1.6}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        EXPECT_EQ(FindNearestLineStyle(c.values.data(), int(c.values.size())), c.expected);
    }
}

// This can hold only while no pattern in the table is a scaled copy of another. A new style with
// the proportions of an existing one would make the expected index ambiguous.
TEST(FindNearestLineStyleTest, EveryPredefinedPatternScaledFindsItself) {
    for (const ExpectedStyle& style : kExpectedStyles) {
        if (style.pattern.empty())
            continue;
        for (double factor : {0.3, 1.0, 7.0}) {
            std::vector<double> scaled;
            for (double value : style.pattern)
                scaled.push_back(value * factor);
            EXPECT_EQ(FindNearestLineStyle(scaled.data(), int(scaled.size())), style.index)
                << style.name << " x " << factor;
        }
    }
}

TEST(FindNearestLineStyleTest, NothingToMatchGivesContinuous) {
    const double values[] = {6, 1.5};
    EXPECT_EQ(FindNearestLineStyle(nullptr, 2), 0);
    EXPECT_EQ(FindNearestLineStyle(values, 0), 0);
    EXPECT_EQ(FindNearestLineStyle(values, -3), 0);
    // Zero lengths have no proportions to compare, so they count as nothing to match, just like a
    // null pointer or a count of 0 or less.
    const double zeros[] = {0, 0};
    EXPECT_EQ(FindNearestLineStyle(zeros, 2), 0);
}

TEST(LineStyleElementLengthsTest, FollowWidthZoomAndScale) {
    struct Case {
        const char* what;
        int styleIndex;
        double lineWidth;
        double lineFactor;
        std::vector<double> expected;
    };
    // Patterns are stored for a 1 mm line. Wider lines stretch them in proportion, so "chain" at 2
    // mm has a first dash of 24 instead of 12. Thin lines, including width 0, use half the stored
    // lengths. The line factor multiplies the result: 6 * 0.5 * 4 = 12.
    const Case cases[] = {
        {"dashed, thin line", 1, 0.25, 1, {3, 0.75}},
        {"dashed, 1 mm line", 1, 1, 1, {6, 1.5}},
        {"dashed, width 0", 1, 0, 1, {3, 0.75}},
        {"dashed, zoomed out", 1, 0.25, 4, {12, 3}},
        {"dotted, thin line", 6, 0.25, 1, {0.25, 0.75}},
        {"chain, 2 mm line", 7, 2, 1, {24, 3, 7, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestProxy proxy(10, 0, c.lineFactor);
        std::vector<double> lengths;
        GetLineStyleByIndex(c.styleIndex)->GetElementLengths(proxy, c.lineWidth, lengths);
        ASSERT_EQ(lengths.size(), c.expected.size());
        for (size_t i = 0; i < lengths.size(); ++i)
            EXPECT_DOUBLE_EQ(lengths[i], c.expected[i]) << "element " << i;
    }
}

TEST(LineStyleElementLengthsTest, ALineNarrowerThanAPixelDashesAsAThinLine) {
    // 0.1 pixels per mm: a 2 mm line is 0 pixels wide.
    const TestProxy proxy(0.1);
    std::vector<double> lengths;
    // If the 2 mm width itself counted, the lengths would be 12 and 3. The width in whole pixels
    // is 0, so the halved thin-line lengths apply.
    GetLineStyleByIndex(1)->GetElementLengths(proxy, 2, lengths);
    EXPECT_EQ(lengths, (std::vector<double>{3, 0.75}));
}

TEST(LineStyleElementLengthsTest, AZeroElementIsOnePixelDiagonalLong) {
    const TestProxy proxy(10);
    // A zero element stands for a dot. It needs a real length before the walk, since WalkDashes
    // refuses a pattern such as {1, 0}. At 10 pixels per mm a pixel is 0.1 mm wide, so the dot
    // gets about 0.141 mm, while the 1 mm gap is halved as usual.
    const CLineStyle style("dots", {0, 1});
    std::vector<double> lengths;
    style.GetElementLengths(proxy, 0, lengths);
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_DOUBLE_EQ(lengths[0], std::hypot(0.1, 0.1));
    EXPECT_DOUBLE_EQ(lengths[1], 0.5);
}

// Records the dashes of a walk in paper millimetres.
class RecordingSink : public CDashSink {
public:
    void AddPoint(const CFloatPoint& point) override { m_current.push_back(point); }
    // Points gather until the walk ends the dash, then move to the list as one polyline. A dash
    // that is never ended does not appear in the results.
    void EndDash() override {
        dashes.push_back(m_current);
        m_current.clear();
    }

    std::vector<std::vector<CFloatPoint>> dashes;

private:
    std::vector<CFloatPoint> m_current;
};

using Dash = std::vector<CFloatPoint>;

// The dashes of a pattern along a polyline worked out from arc lengths: each dash is the
// piece of the polyline between two arc positions, with every vertex strictly between them.
std::vector<Dash> ExpectedDashes(const std::vector<CFloatPoint>& points, bool closed,
                                 const std::vector<double>& lengths) {
    // Closing is done by repeating the first point at the end, so the side back to the start is
    // handled like any other.
    std::vector<CFloatPoint> path = points;
    if (closed)
        path.push_back(points.front());
    // arc[i] is the distance along the path from the start to point i, so the last entry is the
    // total length.
    std::vector<double> arc{0};
    for (size_t i = 1; i < path.size(); ++i)
        arc.push_back(arc.back() + (path[i] - path[i - 1]).Length());
    // Finds the first segment that reaches s and interpolates within it. With points (0,0),
    // (10,0), (10,10) the arcs are 0, 10, 20; s = 13.5 falls in the second segment at t = 0.35,
    // giving (10, 3.5). The division needs a segment with length, so neighbouring points must
    // differ.
    const auto pointAt = [&](double s) {
        size_t i = 1;
        while (i + 1 < path.size() && arc[i] < s)
            ++i;
        const double t = (s - arc[i - 1]) / (arc[i] - arc[i - 1]);
        return path[i - 1] + (path[i] - path[i - 1]) * t;
    };
    std::vector<Dash> dashes;
    double position = 0;
    // The position runs on over the whole path and never restarts at a corner. Only the end of an
    // element is cut at the total length; the position advances by the full length, which ends the
    // loop.
    for (size_t element = 0; position < arc.back(); element = (element + 1) % lengths.size()) {
        const double end = std::min(position + lengths[element], arc.back());
        if (element % 2 == 0) {
            Dash dash{pointAt(position)};
            for (size_t i = 1; i + 1 < path.size(); ++i) {
                // The comparison is strict at both ends because pointAt already supplies the
                // dash's end points. A corner exactly on one of them would otherwise appear twice.
                if (arc[i] > position && arc[i] < end)
                    dash.push_back(path[i]);
            }
            dash.push_back(pointAt(end));
            dashes.push_back(dash);
        }
        position += lengths[element];
    }
    return dashes;
}

// Point counts must agree too, so a missing or doubled corner fails even if the dash looks the
// same. A failed ASSERT leaves only this helper, not the calling test. The tolerance covers
// rounding, since the two sides sum their lengths differently.
void ExpectSameDashes(const std::vector<Dash>& actual, const std::vector<Dash>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t d = 0; d < actual.size(); ++d) {
        ASSERT_EQ(actual[d].size(), expected[d].size()) << "dash " << d;
        for (size_t p = 0; p < actual[d].size(); ++p) {
            EXPECT_NEAR(actual[d][p].x, expected[d][p].x, 1e-9) << "dash " << d << " point " << p;
            EXPECT_NEAR(actual[d][p].y, expected[d][p].y, 1e-9) << "dash " << d << " point " << p;
        }
    }
}

TEST(DashWalkTest, EveryPatternRunsOnAcrossCornersOpenAndClosed) {
    // Side lengths that no sum of pattern elements reaches exactly, so that every corner
    // falls inside an element.
    const std::vector<CFloatPoint> polyline{{0, 0}, {23.3, 0}, {23.3, 17.9}, {4.1, 30.7}};
    for (const ExpectedStyle& style : kExpectedStyles) {
        if (style.pattern.empty())
            continue;
        for (bool closed : {false, true}) {
            SCOPED_TRACE(std::string(style.name) + (closed ? ", closed" : ", open"));
            RecordingSink sink;
            // The stored pattern goes in directly as millimetres, with no scaling by line width.
            ASSERT_TRUE(WalkDashes(polyline,
                                   closed ? PolylineClosure::Closed : PolylineClosure::Open,
                                   style.pattern, sink));
            ExpectSameDashes(sink.dashes, ExpectedDashes(polyline, closed, style.pattern));
        }
    }
}

// The pattern continues round the corner instead of starting afresh, and the corner point is part
// of the dash. The third dash would run from 15 to 21 but is cut at the path's length of 20.
TEST(DashWalkTest, ADashAcrossACornerIsOnePolylineThroughIt) {
    const std::vector<CFloatPoint> lShape{{0, 0}, {10, 0}, {10, 10}};
    const std::vector<double> lengths{6, 1.5};
    RecordingSink sink;
    ASSERT_TRUE(WalkDashes(lShape, PolylineClosure::Open, lengths, sink));
    // Dashes run 0-6, 7.5-13.5 (round the corner at 10), 15-20.
    ExpectSameDashes(sink.dashes,
                     {{{0, 0}, {6, 0}}, {{7.5, 0}, {10, 0}, {10, 3.5}}, {{10, 5}, {10, 10}}});
}

TEST(DashWalkTest, ZeroLengthSegmentsArePassedOver) {
    const std::vector<double> lengths{3, 1};
    const std::vector<CFloatPoint> plain{{0, 0}, {5, 0}, {5, 5}};
    // The corner (5, 0) is doubled and lies inside the second dash, which runs from 4 to 7. That
    // dash must still contain it once.
    const std::vector<CFloatPoint> repeated{{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 5}, {5, 5}};
    RecordingSink plainSink;
    RecordingSink repeatedSink;
    ASSERT_TRUE(WalkDashes(plain, PolylineClosure::Open, lengths, plainSink));
    ASSERT_TRUE(WalkDashes(repeated, PolylineClosure::Open, lengths, repeatedSink));
    ExpectSameDashes(repeatedSink.dashes, plainSink.dashes);

    RecordingSink pointSink;
    const std::vector<CFloatPoint> point{{2, 2}, {2, 2}, {2, 2}};
    // A path without length is not an error: the walk succeeds and emits no dash, even when
    // closed.
    ASSERT_TRUE(WalkDashes(point, PolylineClosure::Closed, lengths, pointSink));
    EXPECT_TRUE(pointSink.dashes.empty());
}

TEST(DashWalkTest, ThePolylineEndsInsideADashOrAGap) {
    const std::vector<double> lengths{4, 2};
    struct Case {
        double length;
        std::vector<Dash> expected;
    };
    // Length 3 cuts the first dash short, 5 ends in the gap from 4 to 6 and adds nothing, and 8
    // cuts the second dash, which would run from 6 to 10.
    const Case cases[] = {
        {3, {{{0, 0}, {3, 0}}}},
        {5, {{{0, 0}, {4, 0}}}},
        {8, {{{0, 0}, {4, 0}}, {{6, 0}, {8, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        RecordingSink sink;
        const std::vector<CFloatPoint> line{{0, 0}, {c.length, 0}};
        ASSERT_TRUE(WalkDashes(line, PolylineClosure::Open, lengths, sink));
        ExpectSameDashes(sink.dashes, c.expected);
    }
}

TEST(DashWalkTest, RefusesWalksThatCannotEnd) {
    RecordingSink sink;
    const std::vector<CFloatPoint> line{{0, 0}, {10, 0}};
    EXPECT_FALSE(WalkDashes(line, PolylineClosure::Open, std::vector<double>{1, 0}, sink));
    EXPECT_FALSE(WalkDashes(line, PolylineClosure::Open, std::vector<double>{1, -1}, sink));
    EXPECT_FALSE(WalkDashes(line, PolylineClosure::Open, std::vector<double>{1, NAN}, sink));
    EXPECT_FALSE(WalkDashes(line, PolylineClosure::Open, std::vector<double>{}, sink));
    // This walk is finite, but 1e12 mm at 2 mm per round would mean 5e11 dashes, so it is refused
    // as well.
    const std::vector<CFloatPoint> far{{0, 0}, {1e12, 0}};
    EXPECT_FALSE(WalkDashes(far, PolylineClosure::Open, std::vector<double>{1, 1}, sink));
    const std::vector<CFloatPoint> infinite{{0, 0}, {INFINITY, 0}};
    EXPECT_FALSE(WalkDashes(infinite, PolylineClosure::Open, std::vector<double>{1, 1}, sink));
    // One sink serves all the refused calls, so this shows that none of them delivered a dash
    // before giving up.
    EXPECT_TRUE(sink.dashes.empty());
}

} // namespace
