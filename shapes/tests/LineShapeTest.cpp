/*
 * Checks a straight line with optional arrowheads, from its text form through geometry, dragging
 * and exploding to the pixels it draws. The tests without a fixture build lines with MakeLine and
 * compare end points, properties or rectangles; the drawing tests paint into an image in memory
 * and look at single pixels. Some state is global: shape prototypes must be registered before a
 * shape is read or created by name, and the option manager and the arrow explode function are
 * replaced for a test and put back after it.
 */
#include "shapes/LineShape.h"

#include "core/Arrays.h"
#include "core/DispColorManager.h"
#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Dc.h"
#include "shapes/ArrowStyle.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
// Two line colours with a special effect: a line with the first shows on screen but not on a
// printer, and a line with the second is not drawn at all, not even for hit testing.
constexpr int kAuxiliaryColor = 0x02000000;
constexpr int kNoColor = 0x01000000;
// The same red in two forms: as the number a shape stores, with red in the low byte, and as the
// colour read back from a pixel.
constexpr int kRedValue = 0x0000FF;
constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0);

CObjectPtr<CLineShape> MakeLine(const CFloatPoint& p0, const CFloatPoint& p1) {
    CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, p0);
    line->SetPoint(1, p1);
    return line;
}

// Reads the ends as handles 0 and 1, which works through the base class, so it also serves shapes
// that were just read or exploded without a cast.
CFloatPoint EndOf(const CCadShape& line, int index) {
    CFloatPoint point;
    EXPECT_EQ(line.GetHandlePoint(nullptr, index, point), 1);
    return point;
}

void ExpectPoint(const CFloatPoint& actual, const CFloatPoint& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

void ExpectEnds(const CCadShape& line, const CFloatPoint& p0, const CFloatPoint& p1) {
    ExpectPoint(EndOf(line, 0), p0);
    ExpectPoint(EndOf(line, 1), p1);
}

void ExpectRect(const CFloatRect& actual, const CFloatRect& expected) {
    EXPECT_NEAR(actual.left, expected.left, 1e-9);
    EXPECT_NEAR(actual.top, expected.top, 1e-9);
    EXPECT_NEAR(actual.right, expected.right, 1e-9);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-9);
}

// Equal end points, and equal line and arrowhead attributes (ids 0-2 and 4-7).
void ExpectSameLine(const CCadShape& actual, const CCadShape& expected) {
    ExpectEnds(actual, EndOf(expected, 0), EndOf(expected, 1));
    // Runs over the property ids as consecutive numbers. The face colour lies between them and is
    // skipped, because a line has no such property and would fail the query.
    for (int id = PROP_LINE_WIDTH; id <= PROP_END_ARROW_SIZE; ++id) {
        if (id == PROP_FACE_COLOR)
            continue;
        PropValue actualValue;
        PropValue expectedValue;
        ASSERT_EQ(expected.GetProperty(id, &expectedValue), 1) << "id " << id;
        ASSERT_EQ(actual.GetProperty(id, &actualValue), 1) << "id " << id;
        EXPECT_TRUE(IsEqualPropValue(actualValue, expectedValue)) << "id " << id;
    }
}

// A line with every attribute away from its default.
CObjectPtr<CLineShape> AttributedLine() {
    CObjectPtr<CLineShape> line = MakeLine({10, 20}, {110, -30});
    line->SetLineColor(kRedValue);
    line->SetLineWidth(0.5);
    line->SetLineStyle(1);
    line->SetStartArrowType(1);
    line->SetStartArrowSize(3);
    line->SetEndArrowType(5);
    line->SetEndArrowSize(2.5);
    return line;
}

std::string WrittenBlock(const CCadShape& shape, CCadDocument* document) {
    return WrittenBytes(
        [&](plat::Archive& archive) { WriteShapeObject(document, archive, &shape); });
}

// The prototypes have to be registered first, as the reader makes the shape from its name. It also
// expects that name to be the current token already, hence the call to NextToken before it.
CObjectPtr<CCadShape> ReadBlock(std::string_view text, CCadDocument* document) {
    RegisterShapePrototypes();
    TextSource source(text);
    source.lexer.NextToken(source.archive);
    return ReadShapeObject(document, source.archive, source.lexer);
}

// Unlike ReadBlock, starts at the opening parenthesis with no token taken, and reads into an
// existing shape, so whatever the text leaves out keeps its earlier value.
void ReadBody(CCadShape& shape, std::string_view text, CCadDocument* document) {
    TextSource source(text);
    shape.ReadText(document, source.archive, source.lexer);
}

// Only the end points follow the scale: 10 becomes 10 / 0.5 = 20 at 1:2, and 110 / 2 = 55 at 2:1.
// Line width and arrowhead sizes are the same numbers at all three scales.
TEST(LineShapeFileTest, BlockDividesLengthsByThePaperScaleAndReadsBackEqual) {
    struct Case {
        const char* scale;
        double factor;
        const char* expected;
    };
    const Case cases[] = {
        {"1:1", 1,
         "LINE(PARAM(P0(10,20)P1(110,-30))"
         "ATTR(LC(255)LW(0.5)LS(1)SA(ID(1)SIZE(3))EA(ID(5)SIZE(2.5))))\n"},
        {"1:2", 0.5,
         "LINE(PARAM(P0(20,40)P1(220,-60))"
         "ATTR(LC(255)LW(0.5)LS(1)SA(ID(1)SIZE(3))EA(ID(5)SIZE(2.5))))\n"},
        {"2:1", 2,
         "LINE(PARAM(P0(5,10)P1(55,-15))"
         "ATTR(LC(255)LW(0.5)LS(1)SA(ID(1)SIZE(3))EA(ID(5)SIZE(2.5))))\n"},
    };
    const CObjectPtr<CLineShape> line = AttributedLine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        CScaleTestDocument document(c.factor);
        EXPECT_EQ(WrittenBlock(*line, &document), c.expected);
        // Reads the literal text, not the output just written, so a mistake shared by writer and
        // reader cannot cancel itself out.
        const CObjectPtr<CCadShape> read = ReadBlock(c.expected, &document);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetTypeId(), kTypeLine);
        ExpectSameLine(*read, *line);
        EXPECT_EQ(WrittenBlock(*read, &document), c.expected);
    }
}

TEST(LineShapeFileTest, AShapeListOfOneLineWritesItsExactBytesAndReadsBack) {
    // Line style and arrowheads are at their defaults and are left out, whereas the colour is
    // written even though it is 0.
    const std::string expected = "SHAPES(\n"
                                 "LINE(PARAM(P0(0,0)P1(100,50))ATTR(LC(0)LW(0.25)))\n"
                                 ")\n";
    CScaleTestDocument document(1);
    CShapeList list;
    const CObjectPtr<CLineShape> line = MakeLine({0, 0}, {100, 50});
    line->SetLineWidth(0.25);
    list.AddTail(line.Get());
    EXPECT_EQ(WrittenBytes([&](plat::Archive& archive) { list.WriteText(&document, archive); }),
              expected);

    RegisterShapePrototypes();
    TextSource source(expected);
    // ReadShapes expects the list's name to have been taken by the lexer already, so it is
    // consumed and checked here.
    ASSERT_EQ(source.lexer.NextToken(source.archive), TOKEN_NAME);
    CShapeList readList;
    ReadShapes(&document, source.archive, source.lexer, readList);
    ASSERT_EQ(readList.GetCount(), 1);
    ExpectSameLine(*readList.GetHead(), *line);
    EXPECT_EQ(WrittenBytes([&](plat::Archive& archive) { readList.WriteText(&document, archive); }),
              expected);
}

TEST(LineShapeFileTest, ReadingTakesKeysAnywhereAndKeepsWhatIsMissing) {
    CScaleTestDocument half(0.5);
    const CObjectPtr<CLineShape> line = MakeLine({1, 1}, {7, 8});
    // Only P0 in PARAM: P1 stays. LW and EA outside their block are taken; XYZ is skipped.
    ReadBody(*line, "(PARAM(P0(4,6)XYZ(1,2))LW(0.35)EA(ID(3)SIZE(2)))", &half);
    // Reading multiplies by the factor, the reverse of writing: 4 * 0.5 = 2 and 6 * 0.5 = 3.
    ExpectEnds(*line, {2, 3}, {7, 8});
    double width = 0;
    line->GetLineWidth(width);
    EXPECT_DOUBLE_EQ(width, 0.35);
    int kind = 0;
    line->GetEndArrowType(kind);
    EXPECT_EQ(kind, 3);
}

// The number in the text is a valid double; only 1e300 * 1e10 goes beyond the range and becomes
// infinite. The check must therefore come after the scaling, and it must come before the point is
// stored, since the line keeps its old end.
TEST(LineShapeFileTest, APointThatTheScaleMakesNonFiniteIsMalformed) {
    CScaleTestDocument huge(1e10);
    const CObjectPtr<CLineShape> line = MakeLine({1, 1}, {7, 8});
    EXPECT_EQ(ReadOutcome([&] { ReadBody(*line, "(PARAM(P1(1e300,0)))", &huge); }),
              plat::ArchiveException::kMalformed);
    ExpectEnds(*line, {1, 1}, {7, 8});
}

TEST(LineShapeTest, TheFactoryMakesLinesByTheirExactName) {
    RegisterShapePrototypes();
    // Names are matched with their case, so the lower-case form finds nothing.
    EXPECT_FALSE(GetObjectManager().CreateByName("line", 0, nullptr));

    const CObjectPtr<CCadObject> made = GetObjectManager().CreateByName("LINE", 0, nullptr);
    auto* line = dynamic_cast<CLineShape*>(made.Get());
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->GetTypeName(), "LINE");
    // Compared with the bare number instead of the constant, so that changing the constant's value
    // fails here.
    EXPECT_EQ(line->GetTypeId(), 1024);
    ExpectEnds(*line, {0, 0}, {0, 0});
    struct Default {
        int id;
        PropValue value;
    };
    // An arrowhead size of 4 is there from the start, although both kinds are 0: setting a kind
    // alone is enough to get a visible head.
    const Default defaults[] = {
        {PROP_LINE_WIDTH, PropValue::FromDouble(0)},
        {PROP_LINE_STYLE, PropValue::FromInt(0)},
        {PROP_LINE_COLOR, PropValue::FromInt(0)},
        {PROP_START_ARROW, PropValue::FromInt(0)},
        {PROP_START_ARROW_SIZE, PropValue::FromDouble(4)},
        {PROP_END_ARROW, PropValue::FromInt(0)},
        {PROP_END_ARROW_SIZE, PropValue::FromDouble(4)},
    };
    for (const Default& d : defaults) {
        PropValue value;
        ASSERT_EQ(line->GetProperty(d.id, &value), 1) << "id " << d.id;
        EXPECT_TRUE(IsEqualPropValue(value, d.value)) << "id " << d.id;
    }
    PropValue face;
    // A line has nothing to fill, so this query must be refused and not answered with some
    // default.
    EXPECT_EQ(line->GetProperty(PROP_FACE_COLOR, &face), 0);

    // The plug-ins' form: a 32-byte block of start and end.
    const double block[] = {1, 2, 3, 4};
    const CObjectPtr<CCadObject> fromData = CreateCadObject(kTypeLine, sizeof block, block);
    ASSERT_TRUE(fromData);
    // Four doubles of 8 bytes each: x and y of the start, then x and y of the end.
    EXPECT_EQ(fromData->GetDataSize(), 32);
    ExpectEnds(dynamic_cast<CCadShape&>(*fromData), {1, 2}, {3, 4});
}

TEST(LineShapeTest, GeometryQueries) {
    const CObjectPtr<CLineShape> line = MakeLine({1, 5}, {4, 1});
    EXPECT_EQ(line->IsValid(), 1);
    double value = 0;
    EXPECT_EQ(line->Measure(kMeasureLength, value), 1);
    EXPECT_DOUBLE_EQ(value, 5);
    // An unsupported measure returns 0 and also clears the result, which is why the value is set
    // to 9 first.
    value = 9;
    EXPECT_EQ(line->Measure(2, value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(line->GetAngle(nullptr, value), 1);
    EXPECT_NEAR(value, std::atan2(-4, 3) + 2 * kPi, 1e-12);
    // The normal is not brought back into [0, 2 pi).
    EXPECT_EQ(line->GetNormalAngle(nullptr, value), 1);
    EXPECT_NEAR(value, std::atan2(-4, 3) + 2.5 * kPi, 1e-12);
    CFloatPoint center;
    line->GetCenter(center);
    ExpectPoint(center, {2.5, 3});
    // Rectangles are given as left, top, right, bottom in paper coordinates, where y grows
    // upwards: the top, 5, is the larger number.
    ExpectRect(line->GetBoundRect(nullptr), {1, 5, 4, 1});

    const CObjectPtr<CVertexArray> vertices(line->GetVertexArray());
    ASSERT_EQ(vertices->GetCount(), 2);
    CFloatPoint vertex;
    vertices->GetAt(1, vertex);
    ExpectPoint(vertex, {4, 1});
}

TEST(LineShapeTest, CoincidingEndsMakeAnInvalidLineWithoutDirection) {
    const CObjectPtr<CLineShape> line = MakeLine({3, 3}, {3.00005, 3});
    EXPECT_EQ(line->IsValid(), 0);
    EXPECT_EQ(MakeLine({3, 3}, {3.001, 3})->IsValid(), 1);
    double angle = 1;
    EXPECT_EQ(MakeLine({3, 3}, {3, 3})->GetAngle(nullptr, angle), 1);
    EXPECT_EQ(angle, 0);
    CFloatPoint out(-7, -7);
    EXPECT_EQ(line->GetPerpPoint(nullptr, {5, 5}, out, 0), 0u);
    ExpectPoint(out, {-7, -7});
}

TEST(LineShapeTest, SnapPointsAreTheEndsAndTheMidpoint) {
    const CObjectPtr<CLineShape> line = MakeLine({0, 0}, {10, 4});
    ASSERT_EQ(line->GetSnapCount(nullptr), 3);
    struct Expected {
        uint32_t kind;
        CFloatPoint point;
    };
    const Expected expected[] = {
        {kSnapEndPoint, {0, 0}}, {kSnapEndPoint, {10, 4}}, {kSnapMidPoint, {5, 2}}};
    for (int index = 0; index < 3; ++index) {
        CFloatPoint point;
        EXPECT_EQ(line->GetSnapPoint(nullptr, index, point), expected[index].kind);
        ExpectPoint(point, expected[index].point);
    }
    CFloatPoint point;
    EXPECT_EQ(line->GetSnapPoint(nullptr, 3, point), 0u);

    // Through the base's search: the midpoint is nearest to (6, 2).
    TestProxy proxy(1);
    CSnapPoint best;
    // The search rectangle holds all three snap points and the distance limit is huge, so nearness
    // alone decides: the midpoint (5, 2) is 1 away, the end (10, 4) about 4.5 and the start about
    // 6.3.
    line->FindSnapPoint(proxy, best, {6, 2}, {-1, 5, 11, -1}, kSnapEndPoint | kSnapMidPoint, 1e9);
    EXPECT_EQ(best.kind, kSnapMidPoint);
    EXPECT_EQ(best.shape.Get(), line.Get());
}

// Both ends belong to the segment. For a foot beyond them the result is 0, yet the foot on the
// extended line is still written: (14, 10) gives (12, 12). Callers must look at the result, not at
// whether the point changed.
TEST(LineShapeTest, PerpendicularPointIsOnTheOutlineOnlyWithinTheSegment) {
    const CObjectPtr<CLineShape> line = MakeLine({0, 0}, {10, 10});
    struct Case {
        const char* what;
        CFloatPoint from;
        uint32_t result;
        CFloatPoint foot;
    };
    const Case cases[] = {
        {"inside", {0, 10}, kSnapOnOutline, {5, 5}},
        {"foot on the start", {-3, 3}, kSnapOnOutline, {0, 0}},
        {"foot on the end", {12, 8}, kSnapOnOutline, {10, 10}},
        {"beyond the end", {14, 10}, 0, {12, 12}},
        {"before the start", {-1, -3}, 0, {-2, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFloatPoint foot(-99, -99);
        EXPECT_EQ(line->GetPerpPoint(nullptr, c.from, foot, 0), c.result);
        ExpectPoint(foot, c.foot);
    }
}

TEST(LineShapeTest, HitTestMeasuresTheDistanceToTheLine) {
    TestProxy proxy(10, 20);
    const CObjectPtr<CLineShape> diagonal = MakeLine({0, 0}, {10, 10});
    const CObjectPtr<CLineShape> flat = MakeLine({0, 10}, {10, 10});
    // The same line with an arrow at its end (size 4: flanks 12.6 mm long, reaching back to
    // x = -2.47 at y = 10 +- 2.08) and with a ring about its start (radius 2).
    const CObjectPtr<CLineShape> arrowed = MakeLine({0, 10}, {10, 10});
    arrowed->SetEndArrowType(kArrowSimple);
    const CObjectPtr<CLineShape> ringed = MakeLine({0, 10}, {10, 10});
    ringed->SetStartArrowType(kArrowRing);
    // The lines are held by the pointers above; the table only borrows them, so it must not
    // outlive them.
    struct Case {
        const char* what;
        const CLineShape* line;
        CFloatPoint point;
        double tolerance;
        int hit;
    };
    // The distance is measured at right angles to the line: (5, 6) is about 0.71 from the diagonal
    // and hits at tolerance 1, while (3, 6) is about 2.12 away and misses. A distance equal to the
    // tolerance still counts. For the ring, (-2.5, 10) lies 0.5 outside the radius of 2, and
    // (-3.5, 10) lies 1.5 outside.
    const Case cases[] = {
        {"on the line", diagonal.Get(), {4, 4}, 0.1, 1},
        {"within tolerance", diagonal.Get(), {5, 6}, 1, 1},
        // Inside the line's box, yet too far from the line itself.
        {"inside the box, off the line", diagonal.Get(), {3, 6}, 1, 0},
        {"exactly at the tolerance", flat.Get(), {5, 11}, 1, 1},
        {"just beyond the tolerance", flat.Get(), {5, 11.01}, 1, 0},
        {"beyond the end", flat.Get(), {12, 10}, 1, 0},
        // The drawing rectangle reaches 12.8 mm past the ends; the extension is still no hit.
        {"beyond the end of an arrowed line", arrowed.Get(), {13, 10}, 1, 0},
        {"beyond the start of an arrowed line", arrowed.Get(), {-6, 10}, 1, 0},
        {"on a flank past the start", arrowed.Get(), {-2, 12}, 1, 1},
        {"between the flanks past the start", arrowed.Get(), {-1.5, 10}, 1, 1},
        {"beside the flanks", arrowed.Get(), {-2, 14}, 1, 0},
        {"near the ring", ringed.Get(), {-2.5, 10}, 1, 1},
        {"beyond the ring", ringed.Get(), {-3.5, 10}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.line->HitTest(proxy, c.point, c.tolerance), c.hit);
    }
    // By pixels: 10 px per mm, so y = 10 mm is row 100.
    EXPECT_EQ(flat->HitTestPixel(proxy, 50, 102, 3), 1);
    // Row 110 is 10 pixels from the line, past the tolerance of 3, whereas row 102 is only 2 away.
    EXPECT_EQ(flat->HitTestPixel(proxy, 50, 110, 3), 0);
}

TEST(LineShapeTest, HandlesAreTheEnds) {
    const CObjectPtr<CLineShape> line = MakeLine({1, 2}, {3, 4});
    EXPECT_EQ(line->GetHandleCount(), 2);
    // Set to a value no handle has, to show that a refused index leaves the output alone.
    CFloatPoint point(-1, -1);
    EXPECT_EQ(line->GetHandlePoint(nullptr, 2, point), 0);
    EXPECT_EQ(line->GetHandlePoint(nullptr, -1, point), 0);
    ExpectPoint(point, {-1, -1});
    ExpectEnds(*line, {1, 2}, {3, 4});
}

// With the aspect kept, the end moves along the line's own direction, and the axis with the larger
// ratio sets the length. For the line to (10, 5), a drag to (20, 3) gives ratios 2 and 0.6, so the
// end lands on (20, 10). A drag of the start is measured from the other end in the same way.
TEST(LineShapeTest, DraggingAHandleMovesOneEnd) {
    struct Case {
        const char* what;
        CFloatPoint p0;
        CFloatPoint p1;
        int index;
        CFloatPoint to;
        AspectMode aspect;
        CFloatPoint expectedEnd;
    };
    const Case cases[] = {
        {"free", {0, 0}, {10, 5}, 1, {3, 9}, AspectMode::Free, {3, 9}},
        {"free start", {0, 0}, {10, 5}, 0, {-2, 1}, AspectMode::Free, {-2, 1}},
        {"kept, x leads", {0, 0}, {10, 5}, 1, {20, 3}, AspectMode::Keep, {20, 10}},
        {"kept, y leads", {0, 0}, {10, 5}, 1, {1, 10}, AspectMode::Keep, {20, 10}},
        {"kept start", {0, 0}, {10, 5}, 0, {-10, 0}, AspectMode::Keep, {-10, -5}},
        // Lines along an axis stay on it, whichever way the pointer moves most.
        {"kept vertical, sideways drag", {0, 0}, {0, 10}, 1, {8, 3}, AspectMode::Keep, {0, 3}},
        {"kept horizontal, upward drag", {0, 0}, {10, 0}, 1, {4, 9}, AspectMode::Keep, {4, 0}},
        {"kept vertical, upward drag", {0, 0}, {0, 10}, 1, {2, 15}, AspectMode::Keep, {0, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CLineShape> line = MakeLine(c.p0, c.p1);
        // Asked for before the drag, so that a rectangle kept from then would show up as stale in
        // the last check.
        line->GetBoundRect(nullptr);
        // DragHandle takes the index by reference and could change it; for a line it must come
        // back the same.
        int index = c.index;
        line->DragHandle(nullptr, index, c.to, c.aspect);
        EXPECT_EQ(index, c.index);
        const CFloatPoint fixed = c.index == 0 ? c.p1 : c.p0;
        ExpectPoint(EndOf(*line, c.index), c.expectedEnd);
        ExpectPoint(EndOf(*line, 1 - c.index), fixed);
        CFloatRect box;
        // The corners may come in any order after a drag; normalizing brings them into the form
        // that GetBoundRect returns.
        box.SetFromCorners(fixed, c.expectedEnd);
        box.Normalize();
        ExpectRect(line->GetBoundRect(nullptr), box);
    }
}

TEST(LineShapeTest, TransformsMoveBothEnds) {
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*apply)(CLineShape& line);
        CFloatPoint p0;
        CFloatPoint p1;
    };
    // The line runs from (1, 2) to (4, 6).
    const Case cases[] = {
        {"move",
         [](CLineShape& l) {
             l.Move({10, -1});
         },
         {11, 1},
         {14, 5}},
        {"scale",
         [](CLineShape& l) {
             // About (1, 0): x = 4 is 3 away and becomes 1 + 3 * 2 = 7, while y only changes its
             // sign, from 6 to -6.
             l.Scale({1, 0}, 2, -1);
         },
         {1, -2},
         {7, -6}},
        {"mirror x",
         [](CLineShape& l) {
             // Mirroring in x about 5 takes x to 10 - x, so 1 becomes 9 and 4 becomes 6, and y
             // stays.
             l.Mirror({5, 5}, kMirrorX);
         },
         {9, 2},
         {6, 6}},
        {"mirror y",
         [](CLineShape& l) {
             l.Mirror({5, 5}, kMirrorY);
         },
         {1, 8},
         {4, 4}},
        {"mirror both",
         [](CLineShape& l) {
             l.Mirror({5, 5}, kMirrorX | kMirrorY);
         },
         {9, 8},
         {6, 4}},
        {"rotate",
         [](CLineShape& l) {
             // The start is the pivot and stays. The end is (3, 4) away from it, which a quarter
             // turn makes (-4, 3), so it arrives at (-3, 5).
             l.Rotate({1, 2}, kPi / 2);
         },
         {1, 2},
         {-3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CLineShape> line = MakeLine({1, 2}, {4, 6});
        // Both rectangles are asked for before the transform, so the checks after it fail if
        // either one is not renewed.
        line->GetBoundRect(nullptr);
        line->GetDrawRect(nullptr);
        c.apply(*line);
        ExpectEnds(*line, c.p0, c.p1);
        CFloatRect box;
        box.SetFromCorners(c.p0, c.p1);
        box.Normalize();
        ExpectRect(line->GetBoundRect(nullptr), box);
        // Equal to the bounding box only because this line has width 0 and no arrowheads.
        ExpectRect(line->GetDrawRect(nullptr), box);
    }
}

// The drawing rectangle grows on all sides by the line width plus, where there is an arrowhead,
// its size times the reach factor. A size without a kind adds nothing, as the first case shows:
// 0.5 before the kind is set, 0.5 + 4 * factor after.
TEST(LineShapeTest, ArrowheadSettersRenewTheCachedDrawingRectangle) {
    struct Case {
        const char* what;
        void (*prepare)(CLineShape& line);
        void (*apply)(CLineShape& line);
        double growthBefore;
        double growthAfter;
    };
    // A 0.5 mm line; both arrowhead sizes start at 4.
    const Case cases[] = {
        {"start kind", [](CLineShape&) {}, [](CLineShape& l) { l.SetStartArrowType(3); }, 0.5,
         0.5 + 4 * kArrowheadReachFactor},
        {"start size", [](CLineShape& l) { l.SetStartArrowType(1); },
         [](CLineShape& l) { l.SetStartArrowSize(7); }, 0.5 + 4 * kArrowheadReachFactor,
         0.5 + 7 * kArrowheadReachFactor},
        {"end kind", [](CLineShape& l) { l.SetEndArrowType(1); },
         [](CLineShape& l) { l.SetEndArrowType(0); }, 0.5 + 4 * kArrowheadReachFactor, 0.5},
        {"end size", [](CLineShape& l) { l.SetEndArrowType(1); },
         [](CLineShape& l) { l.SetEndArrowSize(1); }, 0.5 + 4 * kArrowheadReachFactor,
         0.5 + kArrowheadReachFactor},
    };
    // The box of the line from (0, 0) to (10, 10) grown by g, in the order left, top, right,
    // bottom.
    const auto grown = [](double g) { return CFloatRect(-g, 10 + g, 10 + g, -g); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CLineShape> line = MakeLine({0, 0}, {10, 10});
        line->SetLineWidth(0.5);
        c.prepare(*line);
        // More than a check of the starting value: it makes the line compute its rectangle, so
        // that the setter afterwards has something to renew.
        ExpectRect(line->GetDrawRect(nullptr), grown(c.growthBefore));
        c.apply(*line);
        ExpectRect(line->GetDrawRect(nullptr), grown(c.growthAfter));
    }
}

TEST(LineShapeTest, CloneAndPolygonKeepEndsAndAttributes) {
    const CObjectPtr<CLineShape> line = AttributedLine();
    const CObjectPtr<CCadObject> clone(line->Clone());
    auto* copy = dynamic_cast<CLineShape*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, line.Get());
    ExpectSameLine(*copy, *line);

    const CObjectPtr<CCadShape> shape(line->ToPolygon());
    auto* polygon = dynamic_cast<CPolygonShape*>(shape.Get());
    ASSERT_NE(polygon, nullptr);
    // An open polygon of two vertices; a closed one would run back over the same stretch and has
    // no ends for the arrowheads.
    EXPECT_FALSE(polygon->IsClosed());
    ASSERT_EQ(polygon->GetVertexCount(), 2);
    CFloatPoint vertex;
    polygon->GetVertex(1, vertex);
    ExpectPoint(vertex, {110, -30});
    for (int id = PROP_LINE_WIDTH; id <= PROP_END_ARROW_SIZE; ++id) {
        if (id == PROP_FACE_COLOR)
            continue;
        PropValue expected;
        PropValue actual;
        line->GetProperty(id, &expected);
        ASSERT_EQ(polygon->GetProperty(id, &actual), 1) << "id " << id;
        EXPECT_TRUE(IsEqualPropValue(actual, expected)) << "id " << id;
    }
}

// Records the arrowheads handed to the arrow styles and makes one line per head.
struct ArrowExplodeCall {
    int kind;
    CFloatPoint tip;
    double angle;
    double size;
};
// Global because the explode function is a plain function pointer and can carry no state of its
// own.
std::vector<ArrowExplodeCall> g_arrowCalls;

// The returned 1 tells the caller how many shapes were added, and Explode includes it in its own
// count. The added line is held only by a temporary here, so the array must keep it alive.
int RecordArrowExplode(CCadDocument*, CShapeArray& target, int, int kind, const CFloatPoint& tip,
                       double angle, double size, double, int) {
    g_arrowCalls.push_back({kind, tip, angle, size});
    target.Add(MakeLine(tip, tip + CFloatPoint(size, 0)).Get());
    return 1;
}

// Installs the recorder for the lifetime of the object. The previous function is saved before it
// is replaced, and the destructor puts it back even when a fatal check leaves the test early.
class ArrowExplodeInstalled {
public:
    ArrowExplodeInstalled() : m_saved(GetArrowExplodeFunction()) {
        g_arrowCalls.clear();
        SetArrowExplodeFunction(&RecordArrowExplode);
    }
    ~ArrowExplodeInstalled() { SetArrowExplodeFunction(m_saved); }

private:
    ArrowExplodeFunction m_saved;
};

// Packs both kinds into one number, start in the tens and end in the ones: kinds 1 and 2 give 12.
// It stays unambiguous while the end kind is below 10.
int ArrowKindsOf(const CCadShape& shape) {
    int start = 0;
    int end = 0;
    shape.GetStartArrowType(start);
    shape.GetEndArrowType(end);
    return start * 10 + end;
}

// Heads turned into shapes are taken off the cloned line, or they would be there twice. This gives
// 1 clone + 2 heads = 3 shapes with the clone's kinds at 0, against a single clone with kinds 12
// when the heads are kept.
TEST(LineShapeTest, ExplodeYieldsACloneAndTheArrowheads) {
    const ArrowExplodeInstalled installed;
    const CObjectPtr<CLineShape> plain = MakeLine({0, 0}, {10, 0});
    const CObjectPtr<CLineShape> arrowed = MakeLine({0, 0}, {10, 0});
    arrowed->SetStartArrowType(1);
    arrowed->SetStartArrowSize(3);
    arrowed->SetEndArrowType(2);
    arrowed->SetEndArrowSize(2);
    struct Case {
        const char* what;
        CLineShape* line;
        int flags;
        int count;
        int cloneArrowKinds;
    };
    const Case cases[] = {
        {"no arrowheads", plain.Get(), 0, 1, 0},
        {"arrowheads kept", arrowed.Get(), kExplodeKeepArrows, 1, 12},
        {"arrowheads as shapes", arrowed.Get(), 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that after the loop only the calls of the last one are left to
        // examine.
        g_arrowCalls.clear();
        CShapeArray target;
        EXPECT_EQ(c.line->Explode(nullptr, target, c.flags), c.count);
        ASSERT_EQ(target.GetCount(), c.count);
        CCadShape* first = nullptr;
        target.GetAt(0, first);
        ASSERT_NE(first, c.line);
        ExpectEnds(*first, {0, 0}, {10, 0});
        EXPECT_EQ(ArrowKindsOf(*first), c.cloneArrowKinds);
    }
    // The last case: each head points from its tip into the line.
    ASSERT_EQ(g_arrowCalls.size(), 2u);
    EXPECT_EQ(g_arrowCalls[0].kind, 1);
    ExpectPoint(g_arrowCalls[0].tip, {0, 0});
    EXPECT_NEAR(g_arrowCalls[0].angle, 0, 1e-12);
    EXPECT_EQ(g_arrowCalls[0].size, 3);
    EXPECT_EQ(g_arrowCalls[1].kind, 2);
    ExpectPoint(g_arrowCalls[1].tip, {10, 0});
    // The end head points back towards the start, along negative x, hence pi; the start head
    // points along positive x, hence 0.
    EXPECT_NEAR(g_arrowCalls[1].angle, kPi, 1e-12);
    // The line that was exploded keeps its own arrowheads; only the clone loses them.
    EXPECT_EQ(ArrowKindsOf(*arrowed), 12);
}

// Drawing at 96 dpi and zoom 1, paper y = 20 mm on pixel row 0.
class LineShapeDrawingTest : public ::testing::Test {
protected:
    LineShapeDrawingTest() : m_image(WhiteImage(200, 100)), m_proxy(nullptr) {}

    void SetUp() override {
        // A tiny image whose only use is to give the proxy a device resolution for its scale;
        // nothing is painted on it.
        QImage probe(1, 1, QImage::Format_RGB32);
        plat::Dc dc(probe);
        m_proxy.SetScale(dc, 1);
        m_proxy.SetOrigin({0, 20});
        // Tests change the global options, so a copy is taken here and written back in TearDown,
        // which also runs after a fatal failure in the test.
        m_savedOptions = GetOptionManager();
    }
    void TearDown() override { GetOptionManager() = m_savedOptions; }

    // A horizontal line at y = 10 mm from x = 5 mm to 45 mm.
    CObjectPtr<CLineShape> Line(int colorValue, double width, int style = 0) const {
        const CObjectPtr<CLineShape> line = MakeLine({5, 10}, {45, 10});
        line->SetLineColor(colorValue);
        line->SetLineWidth(width);
        line->SetLineStyle(style);
        return line;
    }
    int Draw(const CLineShape& line, plat::DeviceKind kind, DrawMode mode = DrawMode::Normal) {
        // A new device context over the same image for each call: drawings pile up until the test
        // replaces the image. The kind makes the context count as a screen or a printer although
        // the pixels always land in the image.
        plat::Dc dc(m_image, kind);
        return line.Draw(m_proxy, dc, mode);
    }
    // The pixel at x on the line, or rowOffset rows below it.
    plat::COLORREF At(double xMm, int rowOffset = 0) const {
        return PixelAt(m_image, m_proxy.PaperToLP({xMm, 10}) + QPoint(0, rowOffset));
    }
    bool IsWhite() const {
        QImage white = WhiteImage(m_image.width(), m_image.height());
        return m_image == white;
    }
    // Whether red lies between x0 and x1 mm, 2 to 8 rows above or below the line's row.
    bool RedBesideTheLine(double x0, double x1) const {
        const QPoint from = m_proxy.PaperToLP({x0, 10});
        const QPoint to = m_proxy.PaperToLP({x1, 10});
        // Starts two rows away so that a thin line itself is not taken for an arrowhead, and looks
        // on both sides, with the last column included.
        for (int x = from.x(); x <= to.x(); ++x)
            for (int offset = 2; offset <= 8; ++offset)
                if (PixelAt(m_image, {x, from.y() - offset}) == kRed ||
                    PixelAt(m_image, {x, from.y() + offset}) == kRed)
                    return true;
        return false;
    }

    QImage m_image;
    CBrivelViewProxy m_proxy;
    COptionManager m_savedOptions;
};

TEST_F(LineShapeDrawingTest, AOneMillimetreRedLineCoversItsWidth) {
    EXPECT_EQ(Draw(*Line(kRedValue, 1), plat::DeviceKind::Image), 1);
    // 1 mm is 3.8 pixels: the rows next to the centre row are covered, those 5 away are not.
    for (double x : {5.5, 25.0, 44.5}) {
        for (int row : {-1, 0, 1})
            EXPECT_EQ(At(x, row), kRed) << x << " row " << row;
        for (int row : {-5, 5})
            EXPECT_EQ(At(x, row), kWhite) << x << " row " << row;
    }
    // Half a millimetre outside each end must be blank. A cap that carried the 1 mm stroke on by
    // half its width would reach these points.
    EXPECT_EQ(At(4.5), kWhite);
    EXPECT_EQ(At(45.5), kWhite);
}

TEST_F(LineShapeDrawingTest, ADashedLineLeavesTheGapsOfItsPattern) {
    // "dashed" on a 1 mm line: 6 mm dashes and 1.5 mm gaps from x = 5 mm.
    Draw(*Line(0, 1, 1), plat::DeviceKind::Image);
    // Dash and gap together repeat after 7.5 mm. The first dash runs from 5 to 11 with its middle
    // at 8, and the first gap from 11 to 12.5 with its middle at 11.75; the other points are one
    // and two periods further on.
    const double dashes[] = {8, 15.5, 23};
    const double gaps[] = {11.75, 19.25, 26.75};
    for (double x : dashes)
        EXPECT_EQ(At(x), kBlack) << x;
    for (double x : gaps)
        EXPECT_EQ(At(x), kWhite) << x;
}

TEST_F(LineShapeDrawingTest, TheAuxiliaryColourShowsOnScreenOnly) {
    const CObjectPtr<CLineShape> line = Line(kAuxiliaryColor, 0);
    // The printer comes first, while the image is still blank: 0 means that nothing was drawn, and
    // the white image confirms it.
    EXPECT_EQ(Draw(*line, plat::DeviceKind::Printer), 0);
    EXPECT_TRUE(IsWhite());
    EXPECT_EQ(Draw(*line, plat::DeviceKind::Image), 1);
    EXPECT_EQ(At(25), plat::COLORREF(GetOptionManager().hojoColor));
}

TEST_F(LineShapeDrawingTest, BlackAndWhitePrintingDrawsColoursBlack) {
    GetOptionManager().printBw = 1;
    EXPECT_EQ(Draw(*Line(kRedValue, 0), plat::DeviceKind::Printer), 1);
    EXPECT_EQ(At(25), kBlack);
    // Drawn over the black line on the same pixels, so red can only come from the second call.
    GetOptionManager().printBw = 0;
    Draw(*Line(kRedValue, 0), plat::DeviceKind::Printer);
    EXPECT_EQ(At(25), kRed);
}

TEST_F(LineShapeDrawingTest, EveryArrowheadKindIsDrawnAtTheLinesEnd) {
    // Runs to the count of styles, so a newly added kind is covered without a change here.
    for (int kind = kArrowSimple; kind < kArrowStyleCount; ++kind) {
        SCOPED_TRACE(kind);
        // A fresh image for each kind, or the head of the one before would satisfy the check.
        m_image = WhiteImage(200, 100);
        const CObjectPtr<CLineShape> line = Line(kRedValue, 0);
        line->SetEndArrowType(kind);
        line->SetEndArrowSize(2);
        Draw(*line, plat::DeviceKind::Image);
        // The line runs from x = 5 to 45 mm; the head spreads beside it only at its end.
        EXPECT_TRUE(RedBesideTheLine(38, 46.5));
        EXPECT_FALSE(RedBesideTheLine(3.5, 12));
    }
}

// An arrowhead reaches up to 3.16 sizes from its tip, further than the line width plus the
// size: the drawing rectangle must cover it, or invalidating the line leaves parts of it.
TEST_F(LineShapeDrawingTest, AnArrowheadLongerThanItsLineStaysInsideTheDrawingRectangle) {
    // The line is 1 mm long, while its head of size 4 reaches about 12.6 mm back from the tip, far
    // beyond the line's own start.
    const CObjectPtr<CLineShape> line = MakeLine({30, 10}, {31, 10});
    line->SetLineColor(kRedValue);
    line->SetEndArrowType(kArrowSimple);
    ASSERT_EQ(Draw(*line, plat::DeviceKind::Image), 1);
    const plat::PixelRect drawRect = m_proxy.PaperToLPRect(line->GetDrawRect(nullptr));
    // The left edge of the bounding rectangle grown by the width (0) plus the size alone.
    const int sizeReachLeft = m_proxy.PaperToLP({30 - CLineShape::kDefaultArrowSize, 0}).x();
    int redPixels = 0;
    // Starts at the width of the image, a column that no pixel has, so the minimum works from the
    // first red pixel on.
    int leftmostRed = m_image.width();
    for (int y = 0; y < m_image.height(); ++y) {
        for (int x = 0; x < m_image.width(); ++x) {
            if (PixelAt(m_image, {x, y}) != kRed)
                continue;
            ++redPixels;
            leftmostRed = std::min(leftmostRed, x);
            EXPECT_TRUE(drawRect.left <= x && x <= drawRect.right && drawRect.top <= y &&
                        y <= drawRect.bottom)
                << x << ", " << y;
        }
    }
    EXPECT_GT(redPixels, 0);
    // Makes sure that the case is a real one: the head has to reach at least 20 pixels further
    // left than width plus size would allow. It ends near x = 18.5 mm, against 26 mm for that
    // smaller rectangle.
    EXPECT_LT(leftmostRed, sizeReachLeft - 20);
}

TEST_F(LineShapeDrawingTest, GreyedAndHitTestFormsIgnoreTheLineColour) {
    const CObjectPtr<CLineShape> dashedRed = Line(kRedValue, 0, 1);
    // Greyed drawing replaces the colour but keeps the dash pattern, unlike the hit-test form
    // below, which drops both.
    EXPECT_EQ(Draw(*dashedRed, plat::DeviceKind::Image, DrawMode::Greyed), 1);
    // "dashed" on a thin line: 3 mm dashes and 0.75 mm gaps from x = 5 mm.
    EXPECT_EQ(At(6.5), CDispColorManager::GetGrayColor());
    // The second dash runs from 8.75 to 11.75 mm, so 12 lies in the gap that follows it.
    EXPECT_EQ(At(12), kWhite);

    m_image = WhiteImage(200, 100);
    {
        plat::Dc dc(m_image);
        dashedRed->DrawForHitTest(m_proxy, dc);
    }
    // Black and solid: the gap is drawn too.
    EXPECT_EQ(At(6.5), kBlack);
    EXPECT_EQ(At(12), kBlack);

    m_image = WhiteImage(200, 100);
    {
        plat::Dc dc(m_image);
        Line(kNoColor, 0)->DrawForHitTest(m_proxy, dc);
        // A line without a colour stays undrawn in both forms, so it cannot be hit through the
        // hit-test drawing either.
        EXPECT_EQ(Line(kNoColor, 0)->DrawShape(m_proxy, dc), 0);
    }
    EXPECT_TRUE(IsWhite());
}

TEST_F(LineShapeDrawingTest, XorFeedbackDrawnTwiceLeavesNoTrace) {
    const CObjectPtr<CLineShape> line = Line(kRedValue, 1, 1);
    plat::Dc dc(m_image);
    // The caller sets up the mode and the pen. White XORed onto white gives black, and the same
    // stroke again gives white, so the second drawing must cover exactly the pixels of the first.
    dc.SetROP2(plat::R2_XORPEN);
    dc.SelectPen({plat::PS_SOLID, 0, kWhite});
    line->DrawXor(m_proxy, dc);
    // Solid, one pixel wide, whatever the style and width.
    EXPECT_EQ(At(11.75), kBlack);
    // Two rows below the centre of a line that is set to 1 mm: blank, because the stroke is only
    // one pixel wide.
    EXPECT_EQ(At(25, 2), kWhite);
    line->DrawXor(m_proxy, dc);
    EXPECT_TRUE(IsWhite());
}

} // namespace
