/*
 * Checks hatchings by their geometry: each test builds boundary shapes, has a registered style or
 * CreatePatternHatching fill them, and reads the members of the resulting group back as vertex
 * lists. Line styles go through Hatch, which picks the style by registry index, and the members
 * then come back through LinesOf or MemberVertices. Expected values are worked out by hand from
 * origin, angle and pitches, and compared within a tolerance wherever rounding can creep in. The
 * remaining tests cover the registry, input that must yield no hatching, far origins where doubles
 * lose small steps, and the pixels of the style samples.
 */
#include "shapes/HatchStyle.h"

#include "core/Arrays.h"
#include "core/Geometry.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"
#include "shapes/CircleShape.h"
#include "shapes/GroupShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 1e-6;

// Vertices run counter-clockwise from the lower left corner, and SetLoop(1) closes the outline
// without repeating the first point. A square therefore has four vertices, the count the pattern
// test expects of an uncut tile, and vertex 0 is (left, bottom).
CObjectPtr<CPolygonShape> MakeSquare(double left, double bottom, double right, double top) {
    CObjectPtr<CPolygonShape> square(new CPolygonShape);
    square->SetLoop(1);
    for (const CFloatPoint& p : {CFloatPoint(left, bottom), CFloatPoint(right, bottom),
                                 CFloatPoint(right, top), CFloatPoint(left, top)})
        square->AddVertex(p);
    return square;
}

// The array is filled from raw pointers, so the tests hold each shape in a CObjectPtr of their own
// for as long as the array is in use. Keep that up when passing new shapes; a temporary's Get()
// would lean on whatever the array does with the pointer.
CObjectPtr<CShapeArray> Boundary(std::initializer_list<CCadShape*> shapes) {
    CObjectPtr<CShapeArray> array(new CShapeArray);
    for (CCadShape* shape : shapes)
        array->Add(shape);
    return array;
}

struct Segment {
    CFloatPoint a;
    CFloatPoint b;
};

// The members of a group as their vertex lists.
std::vector<std::vector<CFloatPoint>> MemberVertices(const CGroupShape& group) {
    std::vector<std::vector<CFloatPoint>> members;
    const CObjectPtr<CShapeArray> children = group.GetChildArray();
    for (int i = 0; i < children->GetCount(); ++i) {
        CCadShape* child = nullptr;
        children->GetAt(i, child);
        const CObjectPtr<CVertexArray> vertices(child->GetVertexArray());
        // The reference into members stays valid because the next emplace_back on members comes
        // only after this child's points are filled in. GetAt then writes straight into the
        // element just added to points.
        std::vector<CFloatPoint>& points = members.emplace_back();
        for (int v = 0; v < vertices->GetCount(); ++v)
            vertices->GetAt(v, points.emplace_back());
    }
    return members;
}

// For hatchings made of plain lines. A member without exactly two vertices is reported as a
// failure and left out, so the caller can go on without reading past its end. EXPECT is used
// because ASSERT cannot return from a function with a result.
std::vector<Segment> LinesOf(const CGroupShape& group) {
    std::vector<Segment> lines;
    for (const auto& points : MemberVertices(group)) {
        EXPECT_EQ(points.size(), 2u);
        if (points.size() == 2)
            lines.push_back({points[0], points[1]});
    }
    return lines;
}

// Null means that the style produced no hatching, which several tests expect; otherwise the caller
// owns the group. The document is local and gone when the group is returned, so use only the
// group's own geometry afterwards. The cast is unchecked and relies on the registry holding
// nothing but CHatchingStyle objects.
std::unique_ptr<CGroupShape> Hatch(int styleIndex, const CShapeArray& boundary,
                                   const CFloatPoint& origin, double angle, double pitch,
                                   double secondPitch) {
    CObjectPtr<CShapeStyle> style;
    EXPECT_EQ(GetHatchingStyleByIndex(styleIndex, style), 1);
    CScaleTestDocument document;
    return std::unique_ptr<CGroupShape>(
        static_cast<CHatchingStyle*>(style.Get())
            ->CreateHatching(&document, &boundary, &origin, angle, pitch, secondPitch));
}

TEST(HatchingStyleTest, TheRegistryHoldsFiveStylesThatCarryNoData) {
    struct Row {
        const char* name;
        int linesPerGroup;
        int crossed;
    };
    // Row order is registry order, and the other tests pass these positions to Hatch as bare
    // numbers: 0 for "one", 1 for "cross", 2 for "two", 3 for "three", and 4 for the brick style.
    // Reordering the registry changes what those tests draw.
    const Row rows[] = {{"one", 1, 0}, {"cross", 1, 1}, {"two", 2, 0}, {"three", 3, 0}};
    EXPECT_EQ(GetHatchingStyleCount(), kHatchingStyleCount);
    for (int i = 0; i < 4; ++i) {
        CObjectPtr<CShapeStyle> style;
        ASSERT_EQ(GetHatchingStyleByIndex(i, style), 1);
        const auto* simple = dynamic_cast<const CSimpleHatchingStyle*>(style.Get());
        ASSERT_NE(simple, nullptr) << rows[i].name;
        EXPECT_STREQ(simple->GetStyleName(), rows[i].name);
        EXPECT_EQ(simple->GetLinesPerGroup(), rows[i].linesPerGroup);
        EXPECT_EQ(simple->IsCrossed(), rows[i].crossed);
    }
    CObjectPtr<CShapeStyle> brick;
    ASSERT_EQ(FindHatchingStyleByName("brick", brick), 1);
    EXPECT_NE(dynamic_cast<CBrickHatchingStyle*>(brick.Get()), nullptr);
    // Names match case-sensitively. The failed lookup is handed the pointer that already holds the
    // brick style, and the calls through brick further down need it to be left set.
    EXPECT_EQ(FindHatchingStyleByName("Brick", brick), 0);
    CObjectPtr<CShapeStyle> none;
    // With five styles the valid indexes are 0 to 4, so 5 and -1 are the nearest values outside
    // the range at either end.
    EXPECT_EQ(GetHatchingStyleByIndex(5, none), 0);
    EXPECT_EQ(GetHatchingStyleByIndex(-1, none), 0);
    EXPECT_EQ(brick->Clone(), nullptr);
    EXPECT_EQ(brick->CreateNew(0, nullptr), nullptr);
    EXPECT_EQ(brick->GetDataSize(), 0);
}

// Every line of a simple hatching: parallel to the angle, at an offset from the origin that
// the pitches allow, with both ends on the region's outline (x or y at a square's edge).
TEST(HatchingStyleTest, SimpleHatchingClipsLinesAtThePitchesToTheRegion) {
    const CObjectPtr<CPolygonShape> outer = MakeSquare(-1, -1, 31, 31);
    const CObjectPtr<CPolygonShape> hole = MakeSquare(5, 5, 25, 25);
    const CObjectPtr<CShapeArray> square = Boundary({outer.Get()});
    const CObjectPtr<CShapeArray> holed = Boundary({outer.Get(), hole.Get()});
    struct Case {
        const char* what;
        int style;
        const CShapeArray* boundary;
        CFloatPoint origin;
        double angle;
        double pitch;
        double secondPitch;
        // Expected lines as (offset along the normal, start, end along the angle) for the
        // axis-parallel cases.
        std::vector<Segment> expected;
    };
    // Lines lie at origin + i * pitch + j * secondPitch along the normal, with j below the style's
    // lines per group. In the first case i = 0 to 3 and j = 0, 1 give 0, 2, 10, 12, 20, 22, 30 and
    // 32; the square ends at 31, so 32 drops out and seven lines remain. A hole splits a line into
    // two members, as at x = 13, where the stretch from 5 to 25 is missing.
    const Case cases[] = {
        {"two over a square",
         2,
         square.Get(),
         {0, 0},
         0,
         10,
         2,
         {{{-1, 0}, {31, 0}},
          {{-1, 2}, {31, 2}},
          {{-1, 10}, {31, 10}},
          {{-1, 12}, {31, 12}},
          {{-1, 20}, {31, 20}},
          {{-1, 22}, {31, 22}},
          {{-1, 30}, {31, 30}}}},
        {"one over a square with a hole",
         0,
         holed.Get(),
         {3, 0},
         90,
         10,
         0,
         // Vertical lines at x = 3, 13, 23 and -7 (outside); 13 and 23 meet the hole.
         {{{3, -1}, {3, 31}},
          {{13, -1}, {13, 5}},
          {{13, 25}, {13, 31}},
          {{23, -1}, {23, 5}},
          {{23, 25}, {23, 31}}}},
        {"three, origin outside the region",
         3,
         square.Get(),
         {0, -50},
         0,
         20,
         3,
         // Offsets -50 + 20 i + 3 j inside (-1, 31): 10, 13, 16, 30.
         {{{-1, 10}, {31, 10}}, {{-1, 13}, {31, 13}}, {{-1, 16}, {31, 16}}, {{-1, 30}, {31, 30}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto group = Hatch(c.style, *c.boundary, c.origin, c.angle, c.pitch, c.secondPitch);
        ASSERT_TRUE(group);
        std::vector<Segment> lines = LinesOf(*group);
        // Must stop the test on a mismatch, since the comparison further down indexes both lists
        // with the same i.
        ASSERT_EQ(lines.size(), c.expected.size());
        // Ends equal within the tolerance sort alike.
        const auto key = [](const Segment& s) {
            // Taking the lower corner makes the key independent of which end a line starts from.
            // The y part is needed too: the two pieces at x = 13 differ only there, with -1
            // against 25.
            const CFloatPoint low(std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y));
            return std::make_pair(std::round(low.x / kTolerance), std::round(low.y / kTolerance));
        };
        std::ranges::sort(lines, {}, key);
        std::vector<Segment> expected = c.expected;
        std::ranges::sort(expected, {}, key);
        for (size_t i = 0; i < lines.size(); ++i) {
            // Smallest and largest coordinates give the real end points only because the lines
            // here are parallel to an axis. A falling slanted line would yield corners of its
            // bounding box instead, so slanted cases need a different comparison.
            const CFloatPoint a(std::min(lines[i].a.x, lines[i].b.x),
                                std::min(lines[i].a.y, lines[i].b.y));
            const CFloatPoint b(std::max(lines[i].a.x, lines[i].b.x),
                                std::max(lines[i].a.y, lines[i].b.y));
            EXPECT_NEAR(a.x, expected[i].a.x, kTolerance) << i;
            EXPECT_NEAR(a.y, expected[i].a.y, kTolerance) << i;
            EXPECT_NEAR(b.x, expected[i].b.x, kTolerance) << i;
            EXPECT_NEAR(b.y, expected[i].b.y, kTolerance) << i;
        }
    }
}

TEST(HatchingStyleTest, SlantedAndCrossedLinesKeepTheirAngleAndSpacing) {
    const CObjectPtr<CPolygonShape> outer = MakeSquare(0, 0, 40, 40);
    const CObjectPtr<CShapeArray> square = Boundary({outer.Get()});
    const CFloatPoint origin(20, 20);
    const auto group = Hatch(1, *square, origin, 30, 7, 0);
    ASSERT_TRUE(group);
    const std::vector<Segment> lines = LinesOf(*group);
    ASSERT_FALSE(lines.empty());
    // The first set runs at 30 degrees, then the second sweep at 120.
    bool inSecondSet = false;
    int firstSet = 0;
    for (const Segment& line : lines) {
        const CFloatPoint d = line.b - line.a;
        // A member may run either way along its line, so directions half a turn apart are folded
        // together: 210 degrees becomes 30.
        const double angle = std::fmod(RadToDeg(d.GetAngle()), 180.0);
        const bool second = std::abs(angle - 120) < 1e-6;
        EXPECT_TRUE(second || std::abs(angle - 30) < 1e-6) << angle;
        EXPECT_TRUE(!inSecondSet || second) << "a first-set line after the second set began";
        inSecondSet = inSecondSet || second;
        firstSet += second ? 0 : 1;
        const CFloatPoint unit = d * (1 / d.Length());
        const double offset = CrossProduct(unit, line.a - origin);
        EXPECT_NEAR(offset / 7, std::round(offset / 7), kTolerance);
        for (const CFloatPoint& end : {line.a, line.b}) {
            const bool onEdge = std::abs(end.x) < kTolerance || std::abs(end.x - 40) < kTolerance ||
                                std::abs(end.y) < kTolerance || std::abs(end.y - 40) < kTolerance;
            EXPECT_TRUE(onEdge) << end.x << "," << end.y;
        }
    }
    // Both sets have the same number of lines because the origin is the centre of the square: a
    // quarter turn about it maps the square onto itself and the 30 degree lines onto the 120
    // degree ones. Moving the origin or using an oblong region would break this count.
    EXPECT_EQ(firstSet * 2, static_cast<int>(lines.size()));
}

TEST(HatchingStyleTest, UnsuitablePitchesAndEmptyRegionsGiveNothing) {
    const CObjectPtr<CPolygonShape> outer = MakeSquare(0, 0, 10, 10);
    const CObjectPtr<CShapeArray> square = Boundary({outer.Get()});
    const CObjectPtr<CShapeArray> empty(new CShapeArray);
    // The control case: a second pitch of 0 is fine for a style with one line per group. The same
    // pitches with style 2, which needs the second pitch to place its other line, must give null,
    // as must a first pitch of zero or below.
    EXPECT_TRUE(Hatch(0, *square, {0, 0}, 0, 2, 0));
    EXPECT_FALSE(Hatch(2, *square, {0, 0}, 0, 2, 0));
    EXPECT_FALSE(Hatch(0, *square, {0, 0}, 0, 0, 1));
    EXPECT_FALSE(Hatch(0, *square, {0, 0}, 0, -1, 1));
    EXPECT_FALSE(Hatch(0, *empty, {0, 0}, 0, 2, 0));
    EXPECT_FALSE(Hatch(4, *empty, {0, 0}, 0, 2, 1));
    EXPECT_FALSE(Hatch(4, *square, {0, 0}, 0, 2, 0));
    // A line through the region only at a pitch beyond it: no member, so no group.
    EXPECT_FALSE(Hatch(0, *square, {0, 100}, 0, 1000, 0));
    // An origin so far away that a pitch no longer moves the line ends the sweep.
    EXPECT_FALSE(Hatch(0, *square, {0, 1e20}, 0, 0.001, 0));
}

TEST(HatchingStyleTest, AnOddLastCrossingIsIgnored) {
    // A closed square and an open line across it: the horizontal hatch line at y = 5 crosses
    // x = 0, x = 10 and the open line at x = 12 (beyond the square).
    const CObjectPtr<CPolygonShape> outer = MakeSquare(0, 0, 10, 10);
    const CObjectPtr<CLineShape> open(new CLineShape);
    open->SetPoint(0, {12, 4});
    open->SetPoint(1, {12, 6});
    const CObjectPtr<CShapeArray> boundary = Boundary({outer.Get(), open.Get()});
    std::vector<CFloatPoint> crossings;
    // The point lies to the right of everything, yet all three crossings are expected, in
    // ascending x. It only fixes where the infinite line runs and does not limit it to one side.
    const CFloatPoint through(100, 5);
    HatchLineCrossings(boundary.Get(), &through, 0, crossings);
    ASSERT_EQ(crossings.size(), 3u);
    EXPECT_NEAR(crossings[0].x, 0, kTolerance);
    EXPECT_NEAR(crossings[1].x, 10, kTolerance);
    EXPECT_NEAR(crossings[2].x, 12, kTolerance);

    // The pitch of 100 leaves a single hatch line in reach, at y = 5, as the next ones are at 105
    // and -95. Its crossings pair up as 0 with 10, while 12 has no partner, so the one member is
    // 10 long.
    const auto group = Hatch(0, *boundary, {0, 5}, 0, 100, 0);
    ASSERT_TRUE(group);
    const std::vector<Segment> lines = LinesOf(*group);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(std::abs(lines[0].b.x - lines[0].a.x), 10, kTolerance);
}

// A hatch line that only touches the outline (a tangent of the circle, whose radius the
// pitches divide) adds no member: every line of the hatching has a length.
TEST(HatchingStyleTest, LinesTouchingTheOutlineAddNoZeroLengthMembers) {
    const CFloatPoint centre(50, 50);
    const CObjectPtr<CCircleShape> circle(new CCircleShape);
    circle->SetCenterPoint(centre);
    circle->SetRadius(10);
    const CObjectPtr<CShapeArray> boundary = Boundary({circle.Get()});
    // The counts leave out the tangents at offsets of -10 and 10. A pitch of 2 gives 11 offsets
    // from -10 to 10, hence 9 lines; a pitch of 5 gives -5, 0 and 5 in both directions, hence 6.
    // Three per group gives -7.5, -5, 0, 2.5 and 5, hence 5.
    const struct {
        const char* name;
        int style;
        double angle;
        double pitch;
        double secondPitch;
        size_t lines;
    } rows[] = {
        {"across", 0, 0, 2, 0, 9},
        {"slanted", 0, 45, 2, 0, 9},
        {"crossed", 1, 0, 5, 0, 6},
        {"three per group", 3, 30, 10, 2.5, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto group =
            Hatch(row.style, *boundary, centre, row.angle, row.pitch, row.secondPitch);
        ASSERT_TRUE(group);
        const std::vector<Segment> lines = LinesOf(*group);
        EXPECT_EQ(lines.size(), row.lines);
        // The limit sits far from both outcomes: the shortest genuine chord in these rows is at
        // offset 8 and measures 2 * sqrt(100 - 64) = 12, while a tangent that rounding turns into
        // a chord is tiny.
        for (const Segment& line : lines)
            EXPECT_GT((line.b - line.a).Length(), 1e-3);
    }
}

// Brick at angle 0: courses every c; the joints between courses j c and (j + 1) c stand at
// x = i b / 2 with i + j even.
TEST(HatchingStyleTest, BrickJointsAlternateFromCourseToCourse) {
    const double b = 10;
    const double c = 5;
    const CObjectPtr<CPolygonShape> outer = MakeSquare(-1, -1, 41, 21);
    const CObjectPtr<CShapeArray> boundary = Boundary({outer.Get()});
    const auto group = Hatch(4, *boundary, {0, 0}, 0, b, c);
    ASSERT_TRUE(group);
    std::vector<double> courses;
    std::vector<Segment> joints;
    for (const Segment& line : LinesOf(*group)) {
        if (std::abs(line.a.y - line.b.y) < kTolerance)
            courses.push_back(line.a.y);
        else
            joints.push_back(line);
    }
    std::ranges::sort(courses);
    // This comparison is exact, without a tolerance, so the course heights must come out as whole
    // numbers to the last bit. Changing b, c or the origin to fractions would call for a
    // comparison with tolerance.
    EXPECT_EQ(courses, (std::vector<double>{0, 5, 10, 15, 20}));
    int fullJoints = 0;
    for (const Segment& joint : joints) {
        EXPECT_NEAR(joint.a.x, joint.b.x, kTolerance);
        const double low = std::min(joint.a.y, joint.b.y);
        const double high = std::max(joint.a.y, joint.b.y);
        // The midpoint picks the band because an end lies on the border of two: a joint from 5 to
        // 10 has its middle at 7.5, giving band 1, whereas its upper end would give 2. The stub
        // between -1 and 0 falls into band -1.
        const double course = std::floor((low + high) / 2 / c);
        // Within one course band and the region.
        EXPECT_GE(low, std::max(course * c, -1.0) - kTolerance);
        EXPECT_LE(high, std::min((course + 1) * c, 21.0) + kTolerance);
        const double half = joint.a.x / (b / 2);
        EXPECT_NEAR(half, std::round(half), kTolerance);
        // A joint at x = 5 in band 1 has half = 1, and 1 + 1 is even; the same x in band 0 would
        // give 1 and fail. Comparing the remainder with 0 also works for the negative band.
        EXPECT_EQ((static_cast<long long>(std::round(half)) + static_cast<long long>(course)) % 2,
                  0)
            << joint.a.x << " in course " << course;
        // Stubs cut off by the region, from -1 to 0 and from 20 to 21, are 1 long instead of 5 and
        // stay out of the count.
        fullJoints += std::abs(high - low - c) < kTolerance ? 1 : 0;
    }
    // Four full bands of 40 mm: bands 0 and 2 have joints at x = 0, 10, 20, 30, 40; bands 1
    // and 3 at x = 5, 15, 25, 35.
    EXPECT_EQ(fullJoints, 5 + 4 + 5 + 4);
}

// The pattern hatching of a region by tiles on a square lattice of the given pitch through 0.
CObjectPtr<CGroupShape> SquarePatternHatching(const CShapeArray& boundary,
                                              const CShapeArray& pattern, double pitch) {
    const CObjectPtr<CGroupShape> group(new CGroupShape);
    const double pitches[2] = {pitch, pitch};
    const double angle[2] = {0, 90};
    const CFloatPoint origin(0, 0);
    CScaleTestDocument document;
    CreatePatternHatching(&document, group.Get(), &boundary, &origin, &pattern, pitches, angle, 1,
                          1, 0);
    return group;
}

TEST(HatchingStyleTest, PatternTilesAreClippedAndChained) {
    const CObjectPtr<CPolygonShape> region = MakeSquare(-12, -12, 12, 12);
    const CObjectPtr<CShapeArray> boundary = Boundary({region.Get()});
    // The tile is drawn far from the region on purpose: only its shape should matter. Copies are
    // centred on the lattice points, so the one at (10, 0) spans x from 5 to 15 and is cut at 12,
    // and the next at x = 20 starts at 15, outside.
    const CObjectPtr<CPolygonShape> tile = MakeSquare(100, 100, 110, 110);
    const CObjectPtr<CShapeArray> pattern = Boundary({tile.Get()});
    const CObjectPtr<CGroupShape> group = SquarePatternHatching(*boundary, *pattern, 10);
    const auto members = MemberVertices(*group);
    // Nine tiles meet the region: the centre one whole, four cut at one side, four corners.
    ASSERT_EQ(members.size(), 9u);
    int closed = 0;
    int sides = 0;
    int corners = 0;
    for (int i = 0; i < group->GetChildArray()->GetCount(); ++i) {
        const auto* polygon = dynamic_cast<const CPolygonShape*>(group->GetChild(i).Get());
        ASSERT_NE(polygon, nullptr);
        // A cut tile becomes an open chain, as the region's edge is not drawn along the cut.
        // Losing one side leaves three edges joined through 4 vertices, and a corner tile keeps
        // two edges with 3 vertices. Pieces that were not chained would raise the member count
        // above nine.
        if (polygon->GetLoop()) {
            ++closed;
            EXPECT_EQ(polygon->GetVertexCount(), 4);
        } else {
            (polygon->GetVertexCount() == 4 ? sides : corners) += 1;
            EXPECT_TRUE(polygon->GetVertexCount() == 4 || polygon->GetVertexCount() == 3);
        }
        for (const CFloatPoint& p : members[static_cast<size_t>(i)]) {
            EXPECT_LE(std::abs(p.x), 12 + kTolerance);
            EXPECT_LE(std::abs(p.y), 12 + kTolerance);
            // Tile edges lie on the lattice lines x, y = +-5 or on the region's edge.
            const bool onGrid = std::abs(std::abs(p.x) - 5) < kTolerance ||
                                std::abs(std::abs(p.x) - 12) < kTolerance;
            EXPECT_TRUE(onGrid) << p.x << "," << p.y;
        }
    }
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(sides, 4);
    EXPECT_EQ(corners, 4);
    // The pattern itself is left as it was.
    CFloatPoint first;
    // Fails if the tiles were made by moving the pattern's own shape instead of copies of it.
    tile->GetVertex(0, first);
    EXPECT_NEAR(first.x, 100, kTolerance);

    // Parallel lattice steps give nothing.
    const CObjectPtr<CGroupShape> none(new CGroupShape);
    const double pitch[2] = {10, 10};
    // Directions of 0 and 180 degrees make both steps run along the same line, so they span no
    // lattice of the plane.
    const double parallel[2] = {0, 180};
    const CFloatPoint origin(0, 0);
    CScaleTestDocument document;
    CreatePatternHatching(&document, none.Get(), boundary.Get(), &origin, pattern.Get(), pitch,
                          parallel, 1, 1, 0);
    EXPECT_EQ(none->GetChildArray()->GetCount(), 0);
}

// A region so far out that a lattice step of one is lost in its coordinates makes no tiles,
// and the walk over the lattice ends.
TEST(HatchingStyleTest, PatternFarOutWhereStepsAreLostMakesNoTiles) {
    // Doubles near 1e17 are 16 apart: the side of about 1000 survives, so the region is not empty,
    // but a step of 1 vanishes when added to a coordinate.
    const CObjectPtr<CPolygonShape> region = MakeSquare(1e17, 1e17, 1e17 + 1000, 1e17 + 1000);
    const CObjectPtr<CShapeArray> boundary = Boundary({region.Get()});
    const CObjectPtr<CPolygonShape> tile = MakeSquare(0, 0, 1, 1);
    const CObjectPtr<CShapeArray> pattern = Boundary({tile.Get()});
    EXPECT_EQ(SquarePatternHatching(*boundary, *pattern, 1)->GetChildArray()->GetCount(), 0);
}

// Every vertex of a hatching's members, in one sorted list, with the number of members.
struct HatchingPoints {
    size_t members = 0;
    std::vector<CFloatPoint> points;
};

HatchingPoints PointsOf(const CGroupShape& group) {
    HatchingPoints result;
    for (const auto& member : MemberVertices(group)) {
        ++result.members;
        result.points.insert(result.points.end(), member.begin(), member.end());
    }
    // Points are ordered by coordinates rounded to 1e-4, so that tiny differences between two
    // hatchings do not normally reorder points sharing an x. Sorting on the raw values could pair
    // up different points in the comparison by index.
    std::ranges::sort(result.points, {}, [](const CFloatPoint& p) {
        return std::make_pair(std::round(p.x * 1e4), std::round(p.y * 1e4));
    });
    return result;
}

// Moving the origin by whole periods of the lattice, a million of them and more, leaves the
// hatching as it was: the sweeps start next to the region, however far the origin lies.
TEST(HatchingStyleTest, ADistantOriginGivesTheSameHatching) {
    const CObjectPtr<CPolygonShape> outer = MakeSquare(-1, -1, 41, 21);
    const CObjectPtr<CShapeArray> boundary = Boundary({outer.Get()});
    const CObjectPtr<CPolygonShape> tile = MakeSquare(0, 0, 6, 6);
    const CObjectPtr<CShapeArray> pattern = Boundary({tile.Get()});
    const auto pattern10 = [&](const CFloatPoint& origin) {
        const CObjectPtr<CGroupShape> group(new CGroupShape);
        const double pitch[2] = {10, 10};
        const double angle[2] = {0, 90};
        CScaleTestDocument document;
        CreatePatternHatching(&document, group.Get(), boundary.Get(), &origin, pattern.Get(), pitch,
                              angle, 1, 1, 0);
        return PointsOf(*group);
    };
    const auto style = [&](int index, double angle, double pitch, double secondPitch) {
        // The returned lambda outlives the call that makes it, so the style's parameters are
        // copied into it. The boundary is taken by reference and lives until the test ends. A null
        // group becomes an empty result, which then fails on the member count instead of being
        // dereferenced.
        return [=, &boundary](const CFloatPoint& origin) {
            const auto group = Hatch(index, *boundary, origin, angle, pitch, secondPitch);
            return group ? PointsOf(*group) : HatchingPoints();
        };
    };
    struct Case {
        const char* what;
        std::function<HatchingPoints(const CFloatPoint&)> hatch;
        // One period of the lattice.
        CFloatPoint period;
    };
    // The period must map the whole hatching onto itself. For the slanted cross it is 7 along the
    // normal of the 30 degree lines, which is also the direction of the 120 degree lines, so those
    // only slide along themselves. Across the brick courses it is 10, two courses of 5, because a
    // single course would swap the alternating joints.
    const Case cases[] = {
        {"one", style(0, 0, 10, 0), {0, 10}},
        {"three", style(3, 0, 20, 3), {0, 20}},
        {"cross, slanted", style(1, 30, 7, 0), CFloatPoint(-0.5, std::sqrt(3.0) / 2) * 7},
        {"brick, along the courses", style(4, 0, 10, 5), {10, 0}},
        {"brick, across the courses", style(4, 0, 10, 5), {0, 10}},
        {"pattern", pattern10, {10, 10}},
    };
    // Away from the region's edges, so that no tile edge runs along one.
    const CFloatPoint near(3.5, 2.5);
    for (const Case& c : cases) {
        const HatchingPoints expected = c.hatch(near);
        ASSERT_GT(expected.members, 0u) << c.what;
        // Origins on both sides of the region make the sweep start from either direction. At 1e6
        // periods of 10, coordinates near 1e7 are still resolved to about 2e-9, well inside the
        // tolerance of 1e-5.
        for (const double periods : {1e6, -3e6}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(periods) + " periods");
            const HatchingPoints far = c.hatch(near + c.period * periods);
            ASSERT_EQ(far.members, expected.members);
            ASSERT_EQ(far.points.size(), expected.points.size());
            for (size_t i = 0; i < far.points.size(); ++i) {
                EXPECT_NEAR(far.points[i].x, expected.points[i].x, 1e-5) << i;
                EXPECT_NEAR(far.points[i].y, expected.points[i].y, 1e-5) << i;
            }
        }
    }
}

TEST(HatchingStyleTest, SamplesDrawOnlyInsideTheirRectangle) {
    for (int index = 0; index < kHatchingStyleCount; ++index) {
        SCOPED_TRACE(index);
        CObjectPtr<CShapeStyle> style;
        GetHatchingStyleByIndex(index, style);
        QImage image = WhiteImage(60, 40);
        const plat::PixelRect rect{10, 10, 50, 30};
        {
            // The inner block ends the Dc's life before the pixels are read.
            plat::Dc dc(image);
            dc.SelectPen({plat::PS_SOLID, 0, kBlack});
            style->DrawSample(dc, rect);
        }
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (PixelAt(image, {x, y}) == kWhite)
                    continue;
                // The right and bottom edges are exclusive: x may be 10 to 49 and y 10 to 29.
                const bool within =
                    x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                EXPECT_TRUE(within) << x << "," << y;
                inside += within ? 1 : 0;
            }
        // Without a minimum of inked pixels, a sample that draws nothing would pass the check on
        // the rectangle.
        EXPECT_GT(inside, 20);
    }
}

} // namespace
