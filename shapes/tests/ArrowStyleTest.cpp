/*
 * Checks arrowhead styles from lookup by kind number and keyword, through exploding heads into
 * shapes and drawing them, to storing kind and size in the profile. The point helpers compute each
 * head's expected outline from tip, angle and size, and the explode and draw tests compare against
 * those same points, so both routes must agree on one geometry. Drawing is checked twice: as
 * recorded point lists at a very fine scale, and as pixels of a rendered image. The sample
 * direction and the profile path outlive a single test, so the fixtures that change them put them
 * back.
 */
#include "shapes/ArrowStyle.h"

#include "core/Arrays.h"
#include "core/CadShape.h"
#include "core/FaceColor.h"
#include "platform/Dc.h"
#include "platform/Profile.h"
#include "shapes/ArrowStyleCombo.h"
#include "shapes/CircleShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/tests/StyleTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
// The red component sits in the low byte, as in a COLORREF, so heads drawn with this value must
// come out as kRedPixel.
constexpr int kRed = 0x0000FF;
constexpr plat::COLORREF kRedPixel = plat::RGB(255, 0, 0);
// Uses a bit above the 24 colour bits, so it cannot equal a real RGB value.
constexpr int kNoColor = 0x01000000;

// The head points of the kinds, written out from their definitions (paper mm).
CFloatPoint Polar(const CFloatPoint& tip, double radius, double angle) {
    return tip + CFloatPoint(std::cos(angle), std::sin(angle)) * radius;
}
// The tip is the middle element, index 1, with a flank on either side. Both flanks lie 3.16 * size
// from the tip and 0.165 radians off the line. The angle points from the tip into the line, so the
// head opens along the shaft. With size 4 and angle 0 the flanks are 12.64 away, at (12.468,
// -2.076) and (12.468, 2.076).
std::vector<CFloatPoint> FlankPoints(const CFloatPoint& tip, double angle, double size) {
    return {Polar(tip, 3.16 * size, angle - 0.165), tip, Polar(tip, 3.16 * size, angle + 0.165)};
}
// The stroke is centred on the tip at 45 degrees to the line: each end is size / 2 away, the
// second turned by half a circle, so the whole stroke is size long.
std::vector<CFloatPoint> SlashPoints(const CFloatPoint& tip, double angle, double size) {
    return {Polar(tip, size / 2, angle + kPi / 4), Polar(tip, size / 2, angle + kPi / 4 + kPi)};
}
// Takes no angle because the ring does not turn with the line. Eight points at steps of 9/32 pi
// cover 63/32 pi, so the edge that closes the ring spans only pi/32 and is much shorter than the
// other seven.
std::vector<CFloatPoint> RingPoints(const CFloatPoint& tip, double size) {
    std::vector<CFloatPoint> ring;
    for (int k = 0; k < 8; ++k)
        ring.push_back(Polar(tip, size / 2, k * 9 * kPi / 32));
    return ring;
}
// Corners run counter-clockwise from the upper left and are rotated about the origin before being
// moved to the tip. Swapping those two steps would swing the box away from the tip.
std::vector<CFloatPoint> BoxPoints(const CFloatPoint& tip, double angle, double size) {
    const double h = size / 2;
    std::vector<CFloatPoint> box;
    for (CFloatPoint corner :
         {CFloatPoint(-h, h), CFloatPoint(-h, -h), CFloatPoint(h, -h), CFloatPoint(h, h)})
        box.push_back(corner.GetRotated(angle) + tip);
    return box;
}

// The reference cast throws std::bad_cast when the shape is of another class, so a wrong class
// fails the test instead of being read as the expected one. The caller gets a reference only, not
// ownership.
template <class Shape>
Shape& ShapeAt(const CShapeArray& shapes, int index) {
    CCadShape* shape = nullptr;
    shapes.GetAt(index, shape);
    return dynamic_cast<Shape&>(*shape);
}

// Reads the line's data block as an array of points, which relies on the two end points standing
// first in it: index 0 is the start, 1 the end. The index is not checked.
CFloatPoint LinePoint(CLineShape& line, int index) {
    return static_cast<const CFloatPoint*>(line.GetDataPtr())[index];
}

void ExpectNear(const CFloatPoint& actual, const CFloatPoint& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

void ExpectPoints(const std::vector<CFloatPoint>& actual,
                  const std::vector<CFloatPoint>& expected) {
    // The assertion keeps the loop from indexing past the shorter list. It leaves only this
    // helper, so the calling test goes on with its next checks.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(actual[i], expected[i]);
    }
}

TEST(ArrowStyleManagerTest, HoldsAnEmptyEntryAndTheSevenKindsInOrder) {
    const CArrowStyleManager& manager = GetArrowStyleManager();
    ASSERT_EQ(manager.GetCount(), kArrowStyleCount);
    EXPECT_FALSE(manager.GetStyle(kArrowNone));
    // The position in this table is the kind number, so it must follow the order of the kArrow
    // constants. Entry 0 is null because the empty entry has no keyword, and the loop starts at 1
    // to pass over it.
    const char* const keywords[] = {nullptr, "ARROW", "TRIANGLE",          "SLASH",
                                    "RING",  "DOT",   "UNFILLED_TRIANGLE", "UNFILLED_BOX"};
    for (int kind = 1; kind < kArrowStyleCount; ++kind) {
        SCOPED_TRACE(kind);
        const CObjectPtr<CArrowStyle> style = GetArrowStyle(kind);
        ASSERT_TRUE(style);
        EXPECT_EQ(style.Get(), manager.GetStyle(kind).Get());
        EXPECT_STREQ(style->GetStyleName(), keywords[kind]);
        CObjectPtr<CShapeStyle> found;
        ASSERT_EQ(manager.FindByName(keywords[kind], found), 1);
        EXPECT_EQ(found.Get(), style.Get());
        // A copy is another object of the same kind; styles are equal only to themselves.
        const CObjectPtr<CCadObject> copy(style->Clone());
        const CObjectPtr<CCadObject> made(style->CreateNew(8, keywords[kind]));
        EXPECT_STREQ(dynamic_cast<CArrowStyle&>(*copy).GetStyleName(), keywords[kind]);
        EXPECT_STREQ(dynamic_cast<CArrowStyle&>(*made).GetStyleName(), keywords[kind]);
        EXPECT_EQ(style->IsEqual(copy.Get()), 0);
        EXPECT_EQ(style->IsEqual(style.Get()), 1);
    }
    // The empty entry, the first number past the end, a negative number and a large one all give a
    // null pointer, so callers can test the result instead of checking the range first.
    for (int kind : {kArrowNone, kArrowStyleCount, -1, 1000})
        EXPECT_FALSE(GetArrowStyle(kind)) << kind;
    CObjectPtr<CShapeStyle> found;
    // Keywords are matched with regard to case: "ARROW" is found above, while "arrow" returns 0.
    EXPECT_EQ(manager.FindByName("arrow", found), 0);
}

TEST(ArrowStyleManagerTest, StylesHaveNoDataAndNoPersistentType) {
    const CObjectPtr<CArrowStyle> style = GetArrowStyle(kArrowTriangle);
    EXPECT_STREQ(style->GetTypeName(), "OBJECT");
    EXPECT_EQ(style->GetTypeId(), 1);
    EXPECT_EQ(style->GetDataSize(), 0);
    EXPECT_EQ(style->GetDataPtr(), nullptr);
    // The buffer starts with known text so that the test can tell a GetData that returns 0 and
    // writes nothing from one that returns 0 but still touches the memory.
    char buffer[8] = "unused";
    EXPECT_EQ(style->SetData(sizeof buffer, buffer), 0);
    EXPECT_EQ(style->GetData(sizeof buffer, buffer), 0);
    EXPECT_STREQ(buffer, "unused");
    PropValue name;
    EXPECT_EQ(style->GetProperty(PROP_STYLE_NAME, &name), 1);
    EXPECT_STREQ(name.GetString(), "");
}

TEST(ArrowExplodeTest, EachKindExplodesIntoItsCountOfShapes) {
    struct Case {
        int flags;
        std::array<int, kArrowStyleCount> counts; // by kind; kind 0 explodes into nothing
    };
    // Without flags a head falls apart into one shape per edge: 3 for the triangles, 4 for the box
    // and 8 for ring and dot, matching RingPoints. Keeping polygons or circles leaves the heads
    // concerned as a single shape, but the simple arrow stays two shapes and the slash one.
    // Keeping arrows adds nothing at all for any kind.
    const Case cases[] = {
        {0, {0, 2, 3, 1, 8, 8, 3, 4}},
        {kExplodeKeepPolygons, {0, 2, 1, 1, 1, 1, 1, 1}},
        {kExplodeKeepCircles, {0, 2, 3, 1, 1, 1, 3, 4}},
        {kExplodeKeepArrows, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int kind = 1; kind < kArrowStyleCount; ++kind) {
            SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", kind " << kind);
            CShapeArray target;
            // The return value must equal the number of shapes added. The array is new for each
            // combination, so its count can be compared directly.
            EXPECT_EQ(GetArrowStyle(kind)->ExplodeArrow(nullptr, target, c.flags, {3, 4}, 1, 2,
                                                        0.25, kRed),
                      c.counts[size_t(kind)]);
            EXPECT_EQ(target.GetCount(), c.counts[size_t(kind)]);
        }
    }
}

TEST(ArrowExplodeTest, HeadShapesHaveTheHeadsGeometryAndTheLinesAttributes) {
    const CFloatPoint tip(10, 20);
    const double angle = 0.7;
    const double size = 3;
    const double width = 0.35;
    const auto checkLineAttributes = [&](const CCadShape& shape) {
        double lineWidth = 0;
        int lineColor = 0;
        shape.GetLineWidth(lineWidth);
        shape.GetLineColor(lineColor);
        EXPECT_EQ(lineWidth, width);
        EXPECT_EQ(lineColor, kRed);
    };
    // Returns 0xFFFFFFFF when the shape has no face colour. That value lies outside the 24-bit
    // colours, so an unfilled head cannot be mistaken for a filled one.
    const auto faceColorOf = [](const CCadShape& shape) {
        CFaceColor* face = nullptr;
        shape.GetFaceColor(face);
        FaceColorRecord record;
        record.color = 0xFFFFFFFF;
        if (face)
            face->GetData(sizeof record, &record);
        return record.color;
    };

    const std::vector<CFloatPoint> flanks = FlankPoints(tip, angle, size);
    struct LineCase {
        int kind;
        std::vector<CFloatPoint> ends; // two per line
    };
    // The simple arrow becomes two separate lines that both start at the tip, so the tip,
    // flanks[1], appears twice in the list. The slash is one line, and the order of its ends is
    // checked too.
    const LineCase lineCases[] = {
        {kArrowSimple, {flanks[1], flanks[0], flanks[1], flanks[2]}},
        {kArrowSlash, SlashPoints(tip, angle, size)},
    };
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.kind);
        CShapeArray target;
        GetArrowStyle(c.kind)->ExplodeArrow(nullptr, target, 0, tip, angle, size, width, kRed);
        ASSERT_EQ(size_t(target.GetCount()) * 2, c.ends.size());
        for (int i = 0; i < target.GetCount(); ++i) {
            CLineShape& line = ShapeAt<CLineShape>(target, i);
            ExpectNear(LinePoint(line, 0), c.ends[size_t(2 * i)]);
            ExpectNear(LinePoint(line, 1), c.ends[size_t(2 * i + 1)]);
            checkLineAttributes(line);
        }
    }

    struct PolygonCase {
        int kind;
        std::vector<CFloatPoint> vertices;
        bool filled;
    };
    // All three keep their outline as one closed polygon whose vertex list does not repeat the
    // first point. Only the filled triangle also carries the line colour as its face colour.
    const PolygonCase polygonCases[] = {
        {kArrowTriangle, flanks, true},
        {kArrowUnfilledTriangle, flanks, false},
        {kArrowUnfilledBox, BoxPoints(tip, angle, size), false},
    };
    for (const PolygonCase& c : polygonCases) {
        SCOPED_TRACE(c.kind);
        CShapeArray target;
        GetArrowStyle(c.kind)->ExplodeArrow(nullptr, target, kExplodeKeepPolygons, tip, angle, size,
                                            width, kRed);
        ASSERT_EQ(target.GetCount(), 1);
        const CPolygonShape& polygon = ShapeAt<CPolygonShape>(target, 0);
        ExpectPoints(polygon.GetVertices(), c.vertices);
        EXPECT_TRUE(polygon.IsClosed());
        checkLineAttributes(polygon);
        EXPECT_EQ(faceColorOf(polygon), c.filled ? std::uint32_t(kRed) : 0xFFFFFFFF);
    }

    // With circles kept, ring and dot become true circles around the tip with radius size / 2,
    // here 1.5, instead of the eight-sided outline used for drawing. Only the dot gets a face
    // colour.
    for (int kind : {kArrowRing, kArrowDot}) {
        SCOPED_TRACE(kind);
        CShapeArray target;
        GetArrowStyle(kind)->ExplodeArrow(nullptr, target, kExplodeKeepCircles, tip, angle, size,
                                          width, kRed);
        ASSERT_EQ(target.GetCount(), 1);
        const CCircleShape& circle = ShapeAt<CCircleShape>(target, 0);
        ExpectNear(circle.GetCenterPoint(), tip);
        EXPECT_EQ(circle.GetRadius(), size / 2);
        EXPECT_EQ(circle.GetFlatness(), 1);
        checkLineAttributes(circle);
        EXPECT_EQ(faceColorOf(circle), kind == kArrowDot ? std::uint32_t(kRed) : 0xFFFFFFFF);
    }
}

// Both keep flags are passed so that either kind yields exactly one shape, and the face is read
// through the base class because the two kinds need not give the same class. A line without colour
// must leave the face pointer null, not a face holding the no-colour value.
TEST(ArrowExplodeTest, FilledHeadsOfNoColourGetNoFaceColour) {
    for (int kind : {kArrowTriangle, kArrowDot}) {
        SCOPED_TRACE(kind);
        CShapeArray target;
        ASSERT_EQ(GetArrowStyle(kind)->ExplodeArrow(nullptr, target,
                                                    kExplodeKeepPolygons | kExplodeKeepCircles, {},
                                                    0, 4, 0, kNoColor),
                  1);
        CFaceColor* face = nullptr;
        ShapeAt<CCadShape>(target, 0).GetFaceColor(face);
        EXPECT_EQ(face, nullptr);
    }
}

TEST(ArrowExplodeTest, ExplodingALineTurnsItsArrowheadsIntoShapes) {
    GetArrowStyleManager();
    const CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, {1, 1});
    line->SetPoint(1, {1, 9});
    line->SetStartArrowType(kArrowSlash);
    // One past the last valid kind: the line accepts it, but exploding must add no head for it.
    // That leaves two shapes, the line itself and the slash at its start.
    line->SetEndArrowType(kArrowStyleCount);
    CShapeArray target;
    EXPECT_EQ(line->Explode(nullptr, target, 0), 2);
    ASSERT_EQ(target.GetCount(), 2);
    int kind = -1;
    // The line that comes out must have lost its arrow type; otherwise its head would appear
    // twice, once as an attribute and once as the separate shape.
    ShapeAt<CLineShape>(target, 0).GetStartArrowType(kind);
    EXPECT_EQ(kind, kArrowNone);
    // The test sets no arrow size, so 4 is the size a new line starts with. The line runs straight
    // up, hence pi / 2, which puts the slash ends at about (-0.41, 2.41) and (2.41, -0.41).
    const std::vector<CFloatPoint> slash = SlashPoints({1, 1}, kPi / 2, 4);
    ExpectNear(LinePoint(ShapeAt<CLineShape>(target, 1), 0), slash[0]);
    ExpectNear(LinePoint(ShapeAt<CLineShape>(target, 1), 1), slash[1]);
}

// Records the pixel polylines and filled polygons drawn, in logical pixels.
class RecordingDc : public plat::Dc {
public:
    explicit RecordingDc(QImage& image) : plat::Dc(image) {}

    // The points of all polylines arrive in one run, and counts says how many belong to each. The
    // offset moves on by each count: counts of 3 and 2 give points 0 to 2 and then 3 to 4. The
    // call is passed on to the base class, so the image is still painted.
    bool PolyPolyline(std::span<const QPoint> points, std::span<const int> counts) override {
        size_t first = 0;
        for (int count : counts) {
            polylines.emplace_back(points.begin() + first, points.begin() + first + count);
            first += size_t(count);
        }
        return plat::Dc::PolyPolyline(points, counts);
    }
    void Polygon(std::span<const QPoint> points) override {
        fills.emplace_back(points.begin(), points.end());
        plat::Dc::Polygon(points);
    }

    std::vector<std::vector<QPoint>> polylines;
    std::vector<std::vector<QPoint>> fills;
};

TEST(ArrowDrawTest, HeadsAreDrawnThroughTheirExactPoints) {
    // 1000 pixels per millimetre, so that one pixel is a micrometre.
    TestProxy proxy(1000);
    // The image can be tiny because this test reads only the recorded points, never the pixels;
    // most of each head falls outside it.
    QImage image = WhiteImage(4, 4);
    const CFloatPoint origin(0, 0);
    const CFloatPoint tip(2, -1);
    struct Case {
        int kind;
        CFloatPoint tip;
        double angle;
        double size;
        std::vector<CFloatPoint> outline;
        bool closed;
        bool filled;
    };
    // The first and last outlines are written as plain numbers, so a mistake in FlankPoints or
    // BoxPoints cannot hide by being made on both sides. For the box, the corner (-1, 1) turned by
    // 90 degrees is (-1, -1), and moved to the tip (2, -1) it is (1, -2).
    const Case cases[] = {
        {kArrowSimple,
         origin,
         0,
         4,
         {{12.468328, -2.076149}, origin, {12.468328, 2.076149}},
         false,
         false},
        {kArrowTriangle, tip, 2, 3, FlankPoints(tip, 2, 3), true, true},
        {kArrowSlash, tip, 1, 2, SlashPoints(tip, 1, 2), false, false},
        {kArrowRing, tip, 1, 5, RingPoints(tip, 5), true, false},
        {kArrowDot, tip, 1, 5, RingPoints(tip, 5), true, true},
        {kArrowUnfilledTriangle, tip, 4, 3, FlankPoints(tip, 4, 3), true, false},
        {kArrowUnfilledBox, tip, kPi / 2, 2, {{1, -2}, {3, -2}, {3, 0}, {1, 0}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RecordingDc dc(image);
        GetArrowStyle(c.kind)->DrawArrow(proxy, dc, c.tip, c.angle, c.size, 0, 0);
        // Each head must be a single polyline, even the simple arrow, which is drawn flank, tip,
        // flank although it explodes into two lines.
        ASSERT_EQ(dc.polylines.size(), 1u);
        const std::vector<QPoint>& drawn = dc.polylines[0];
        // A closed outline is drawn with its first point repeated at the end: 4 points for a
        // triangle, 9 for a ring, 5 for the box. The modulo below maps that extra point back to
        // outline point 0.
        ASSERT_EQ(drawn.size(), c.outline.size() + (c.closed ? 1 : 0));
        for (size_t i = 0; i < drawn.size(); ++i) {
            const QPoint expected = proxy.PaperToLP(c.outline[i % c.outline.size()]);
            EXPECT_LE((drawn[i] - expected).manhattanLength(), 2) << "point " << i;
        }
        EXPECT_EQ(dc.fills.size(), c.filled ? 1u : 0u);
    }
}

// 96 pixels per inch; paper y = 20 mm is pixel row 0.
constexpr double kScreenPixelsPerMm = 96 / 25.4;
constexpr double kImageTopMm = 20;

// The image covers about 31.7 mm by 21.2 mm of paper, from y = 20 mm at the top to just below
// zero, so heads must be placed within that range to be probed. A kind without a style leaves the
// image white.
QImage DrawHead(int kind, const CFloatPoint& tip, double angle, double size) {
    QImage image = WhiteImage(120, 80);
    plat::Dc dc(image);
    TestProxy proxy(kScreenPixelsPerMm, kImageTopMm);
    if (const CObjectPtr<CArrowStyle> style = GetArrowStyle(kind))
        style->DrawArrow(proxy, dc, tip, angle, size, 0, kRed);
    return image;
}

// Must use the same scale and top as DrawHead and the other tests that draw on paper, or the
// probes would look at the wrong pixels.
QPoint PixelOf(const CFloatPoint& paper) {
    TestProxy proxy(kScreenPixelsPerMm, kImageTopMm);
    return proxy.PaperToLP(paper);
}

// Searches the 3 by 3 pixels around the point, because rounding may shift a one-pixel line to a
// neighbouring row or column.
bool RedNear(const QImage& image, const CFloatPoint& paper) {
    const QPoint centre = PixelOf(paper);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (PixelAt(image, centre + QPoint(dx, dy)) == kRedPixel)
                return true;
    return false;
}

bool AllWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, {x, y}) != kWhite)
                return false;
    return true;
}

TEST(ArrowDrawTest, EachKindPaintsItsOutlineAndOnlyTheFilledKindsTheirInside) {
    const CFloatPoint tip(10, 10);
    const double size = 6;
    // With the tip at (10, 10) and size 6 the flanks lie near (28.7, 6.9) and (28.7, 13.1), still
    // inside the image. The middle of the closing edge is then near (28.7, 10) and the inside
    // probe near (22.5, 10).
    const std::vector<CFloatPoint> flanks = FlankPoints(tip, 0, size);
    const CFloatPoint flankMiddle = (flanks[0] + tip) * 0.5;
    const CFloatPoint closingMiddle = (flanks[0] + flanks[2]) * 0.5;
    const CFloatPoint triangleInside = (flanks[0] + flanks[1] + flanks[2]) * (1.0 / 3);
    // Halfway between the tip and one end of the slash, so it is met only if the stroke really
    // runs in that direction.
    const CFloatPoint slashPoint = Polar(tip, size / 4, kPi / 4);
    // At angle 0 this one point serves three kinds: it is the first ring point, on the edge of the
    // dot and the middle of the box's right side.
    const CFloatPoint roundEdge = tip + CFloatPoint(size / 2, 0);

    struct Probe {
        CFloatPoint at;
        bool outline; // probed with its neighbours, for one-pixel lines
        bool red;
    };
    struct Case {
        int kind;
        std::vector<Probe> probes;
    };
    // The closing edge tells the open arrow from the triangles, and the inside probe tells filled
    // from unfilled. The second slash probe lies on the line's path and must stay white, since
    // drawing a head does not draw the shaft.
    const Case cases[] = {
        {kArrowSimple,
         {{flankMiddle, true, true}, {triangleInside, false, false}, {closingMiddle, true, false}}},
        {kArrowTriangle,
         {{flankMiddle, true, true}, {triangleInside, false, true}, {closingMiddle, true, true}}},
        {kArrowSlash, {{slashPoint, true, true}, {tip + CFloatPoint(size, 0), true, false}}},
        {kArrowRing, {{roundEdge, true, true}, {tip, false, false}}},
        {kArrowDot, {{roundEdge, true, true}, {tip, false, true}}},
        {kArrowUnfilledTriangle,
         {{flankMiddle, true, true}, {triangleInside, false, false}, {closingMiddle, true, true}}},
        {kArrowUnfilledBox, {{roundEdge, true, true}, {tip, false, false}}},
    };
    // Slash, ring, dot and box reach up to size / 2, here 3 mm, past the tip. The last check in
    // the loop therefore looks a full 6 mm out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QImage image = DrawHead(c.kind, tip, 0, size);
        for (const Probe& probe : c.probes) {
            SCOPED_TRACE(testing::Message() << probe.at.x << ", " << probe.at.y);
            const bool red = probe.outline ? RedNear(image, probe.at)
                                           : PixelAt(image, PixelOf(probe.at)) == kRedPixel;
            EXPECT_EQ(red, probe.red);
        }
        // Heads sit on the tip and open into the line; nothing lies beyond the tip.
        EXPECT_FALSE(RedNear(image, tip - CFloatPoint(size, 0)));
    }
}

TEST(ArrowDrawTest, KindsWithoutAStyleDrawNothing) {
    for (int kind : {kArrowNone, kArrowStyleCount, -1, 1000}) {
        SCOPED_TRACE(kind);
        QImage image = WhiteImage(120, 80);
        plat::Dc dc(image);
        TestProxy proxy(kScreenPixelsPerMm, kImageTopMm);
        const std::vector<CFloatPoint> line{{5, 10}, {25, 10}};
        // A white image also shows that this function paints only heads and never the polyline
        // itself.
        DrawPolylineArrow(proxy, dc, line, kind, 4, 0, kRed, ArrowheadEnd::Start);
        DrawPolylineArrow(proxy, dc, line, kind, 4, 0, kRed, ArrowheadEnd::End);
        EXPECT_TRUE(AllWhite(image));
    }
}

TEST(ArrowDrawTest, PolylineHeadsSkipSegmentsOfZeroLength) {
    const double size = 3;
    struct Case {
        const char* name;
        std::vector<CFloatPoint> points;
        ArrowheadEnd end;
        CFloatPoint tip;
        double angle;
    };
    // The angle points from the tip into the line, so a head at the right end of a horizontal line
    // has angle pi, not 0. In the repeated-point cases the segment at the tip has no direction,
    // and the angle must come from the next segment that has length.
    const Case cases[] = {
        {"start", {{5, 10}, {25, 10}}, ArrowheadEnd::Start, {5, 10}, 0},
        {"end", {{5, 10}, {25, 10}}, ArrowheadEnd::End, {25, 10}, kPi},
        {"repeated last point",
         {{5, 5}, {25, 15}, {25, 15}},
         ArrowheadEnd::End,
         {25, 15},
         (CFloatPoint(5, 5) - CFloatPoint(25, 15)).GetAngle()},
        {"repeated first point",
         {{5, 10}, {5, 10}, {5, 2}},
         ArrowheadEnd::Start,
         {5, 10},
         -kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = WhiteImage(120, 80);
        plat::Dc dc(image);
        TestProxy proxy(kScreenPixelsPerMm, kImageTopMm);
        DrawPolylineArrow(proxy, dc, c.points, kArrowUnfilledTriangle, size, 0, kRed, c.end);
        const std::vector<CFloatPoint> flanks = FlankPoints(c.tip, c.angle, size);
        // The closing edge lies about 9.35 mm from the tip along the angle, so a head turned the
        // wrong way misses this probe. The second probe checks the middle of one flank.
        EXPECT_TRUE(RedNear(image, (flanks[0] + flanks[2]) * 0.5));
        EXPECT_TRUE(RedNear(image, (flanks[2] + c.tip) * 0.5));
    }

    for (ArrowheadEnd end : {ArrowheadEnd::Start, ArrowheadEnd::End}) {
        QImage image = WhiteImage(120, 80);
        plat::Dc dc(image);
        TestProxy proxy(kScreenPixelsPerMm, kImageTopMm);
        // Neither three equal points nor a single point gives a direction. Nothing may be painted,
        // even for the dot, whose outline would not need an angle.
        const std::vector<CFloatPoint> samePoint(3, CFloatPoint(10, 10));
        DrawPolylineArrow(proxy, dc, samePoint, kArrowDot, size, 0, kRed, end);
        DrawPolylineArrow(proxy, dc, std::span(samePoint).first(1), kArrowDot, size, 0, kRed, end);
        EXPECT_TRUE(AllWhite(image));
    }
}

// No size is set, so both heads use the starting size of 4 and have a radius of 2 mm. The dot is
// filled at its centre (5, 10); for the ring, (25, 11) is inside and white, and (27, 10) is on its
// edge. The colour is the one passed in.
TEST(ArrowDrawTest, AShapesHeadsComeFromItsArrowAttributes) {
    const CObjectPtr<CLineShape> shape(new CLineShape);
    shape->SetStartArrowType(kArrowDot);
    shape->SetEndArrowType(kArrowRing);
    QImage image = WhiteImage(120, 80);
    plat::Dc dc(image);
    TestProxy proxy(kScreenPixelsPerMm, kImageTopMm);
    const std::vector<CFloatPoint> line{{5, 10}, {25, 10}};
    DrawShapeArrowheads(*shape, proxy, dc, line, 0, kRed);
    EXPECT_EQ(PixelAt(image, PixelOf({5, 10})), kRedPixel);
    EXPECT_EQ(PixelAt(image, PixelOf({25, 11})), kWhite);
    EXPECT_TRUE(RedNear(image, {27, 10}));
}

class ArrowSampleTest : public testing::Test {
protected:
    // The direction is set through a free function and outlasts the fixture, so it goes back to
    // End for the tests that follow.
    ~ArrowSampleTest() override { SetArrowSampleDirection(ArrowheadEnd::End); }

    // An item of 120 x 20 pixels: the head's tip lies 10 pixels in from one end, the shaft runs
    // on its middle row to 10 pixels from the other end.
    static QImage DrawSample(int kind, ArrowheadEnd direction) {
        // DrawSample takes no direction and uses the one set last, so this call has to come first.
        SetArrowSampleDirection(direction);
        QImage image = WhiteImage(120, 20);
        plat::Dc dc(image);
        // The grey pen and green brush are colours the samples do not use. Finding both still
        // selected afterwards shows that DrawSample puts back what it replaced.
        dc.SelectPen({plat::PS_SOLID, 0, plat::RGB(128, 128, 128)});
        const plat::Brush brush{plat::BS_SOLID, plat::RGB(0, 255, 0)};
        dc.SelectBrush(brush);
        GetArrowStyle(kind)->DrawSample(dc, {0, 0, 120, 20});
        EXPECT_EQ(dc.GetPen().color, plat::RGB(128, 128, 128));
        EXPECT_EQ(dc.GetBrush(), brush);
        return image;
    }
};

TEST_F(ArrowSampleTest, HeadsSitAtTheEndTheDirectionNames) {
    for (int kind = 1; kind < kArrowStyleCount; ++kind) {
        SCOPED_TRACE(kind);
        for (ArrowheadEnd direction : {ArrowheadEnd::Start, ArrowheadEnd::End}) {
            const QImage image = DrawSample(kind, direction);
            const int tipX = direction == ArrowheadEnd::Start ? 10 : 110;
            // This column crosses the shaft 10 pixels in from its other end. Black off the middle
            // row there would mean a head at the wrong end.
            const int farX = direction == ArrowheadEnd::Start ? 100 : 20;
            EXPECT_EQ(PixelAt(image, {60, 10}), kBlack);
            // Looks at 13 columns around the tip but skips row 10, because the shaft is black
            // there and would make the check pass without a head.
            bool headNearTip = false;
            for (int y = 0; y < 20; ++y)
                for (int dx = -6; dx <= 6; ++dx)
                    headNearTip |= y != 10 && PixelAt(image, {tipX + dx, y}) == kBlack;
            EXPECT_TRUE(headNearTip);
            for (int y = 0; y < 20; ++y)
                EXPECT_FALSE(y != 10 && PixelAt(image, {farX, y}) == kBlack) << y;
        }
    }
}

TEST_F(ArrowSampleTest, FilledKindsFillTheirSamplesInBlack) {
    struct Case {
        int kind;
        QPoint inside; // with the head at the right end: tip at x = 110, y = 10
        plat::COLORREF expected;
    };
    // The probes avoid the shaft on row 10: (100, 11) is inside the triangle just below it, and
    // (110, 6) is 4 pixels above the tip, inside the round heads and the box.
    const Case cases[] = {
        {kArrowTriangle, {100, 11}, kBlack},   {kArrowUnfilledTriangle, {100, 11}, kWhite},
        {kArrowDot, {110, 6}, kBlack},         {kArrowRing, {110, 6}, kWhite},
        {kArrowUnfilledBox, {110, 6}, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(PixelAt(DrawSample(c.kind, ArrowheadEnd::End), c.inside), c.expected);
    }
}

// The combos share one sample direction, so each has to set its own before drawing an item.
// Drawing the start combo first and the end combo second shows that the direction follows the
// combo being drawn. Item numbers are kind numbers, with the empty entry as item 0.
TEST_F(ArrowSampleTest, EachComboDrawsItsHeadsAtItsOwnEnd) {
    CArrowStyleCombo startCombo;
    CArrowStyleCombo endCombo;
    EXPECT_EQ(endCombo.GetWhichEnd(), ArrowheadEnd::End);
    startCombo.SetWhichEnd(ArrowheadEnd::Start);
    GetArrowStyleManager().AttachCombo(&startCombo, PROP_START_ARROW);
    GetArrowStyleManager().AttachCombo(&endCombo, PROP_END_ARROW);
    ASSERT_EQ(startCombo.count(), kArrowStyleCount);

    const auto drawItem = [](CArrowStyleCombo& combo, int item, bool disabled) {
        QImage image = WhiteImage(124, 24);
        plat::Dc dc(image);
        StyleItemState state;
        state.disabled = disabled;
        combo.DrawItem(dc, item, {0, 0, 124, 24}, state);
        return image;
    };
    // Items are drawn 2 pixels in: the tips lie at x = 12 and x = 112, the middle row is 12.
    const QImage atStart = drawItem(startCombo, kArrowDot, false);
    EXPECT_EQ(GetArrowSampleDirection(), ArrowheadEnd::Start);
    EXPECT_EQ(PixelAt(atStart, {12, 8}), kBlack);
    EXPECT_EQ(PixelAt(atStart, {112, 8}), kWhite);
    const QImage atEnd = drawItem(endCombo, kArrowDot, false);
    EXPECT_EQ(GetArrowSampleDirection(), ArrowheadEnd::End);
    EXPECT_EQ(PixelAt(atEnd, {112, 8}), kBlack);
    EXPECT_EQ(PixelAt(atEnd, {12, 8}), kWhite);

    // The samples draw with the black pen even when the combo is disabled; only the empty
    // entry's line is grey.
    EXPECT_EQ(PixelAt(drawItem(endCombo, kArrowSimple, true), {60, 12}), kBlack);
    EXPECT_EQ(PixelAt(drawItem(endCombo, kArrowNone, true), {60, 12}), plat::RGB(128, 128, 128));
}

// Points the profile at a file in a temporary folder so that the tests leave the user's settings
// alone. The destructor body runs before the members are destroyed, so the old path is back before
// QTemporaryDir deletes the folder.
class ArrowProfileTest : public testing::Test {
protected:
    ArrowProfileTest() : m_previousPath(plat::GetProfilePath()) {
        plat::SetProfilePath(m_folder.filePath("profile.ini").toStdString());
    }
    ~ArrowProfileTest() override { plat::SetProfilePath(m_previousPath); }

    static constexpr std::string_view kSection = "Attribute\\SizeStyle";

private:
    QTemporaryDir m_folder;
    std::string m_previousPath;
};

// The kind is stored as its number, 5 for the dot, so renumbering the kinds would change the
// meaning of saved profiles. 2.25 has an exact binary form, which allows comparing without a
// tolerance.
TEST_F(ArrowProfileTest, KindAndSizeRoundTripUnderTheirEntryKeys) {
    SaveArrowProfile(kSection, "StartArrow", kArrowDot, 2.25);
    EXPECT_EQ(plat::GetProfileString(kSection, "StartArrow\\Name"), "5");
    EXPECT_EQ(plat::GetProfileString(kSection, "StartArrow\\Size"), "2.25");
    int kind = kArrowNone;
    double size = 0;
    LoadArrowProfile(kSection, "StartArrow", kind, size);
    EXPECT_EQ(kind, kArrowDot);
    EXPECT_EQ(size, 2.25);
}

TEST_F(ArrowProfileTest, MissingOrUnreadableEntriesFallBack) {
    int kind = kArrowSlash;
    double size = 3.0;
    // Nothing is stored under this entry. The kind comes back as kArrowSlash, but the size changes
    // from 3.0 to 1.5, so a caller cannot count on its own size surviving the call.
    LoadArrowProfile(kSection, "EndArrow", kind, size);
    EXPECT_EQ(kind, kArrowSlash);
    EXPECT_EQ(size, 1.5);

    struct Case {
        const char* stored;
        double size;
    };
    // A stored size is read as far as it is a number, so "2.5mm" gives 2.5. Text without a number,
    // infinities, NaN and "1e999", which is too large for a double, give 0, not the 1.5 of a
    // missing entry.
    const Case cases[] = {{"abc", 0}, {"2.5mm", 2.5}, {"inf", 0}, {"nan", 0}, {"1e999", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        plat::WriteProfileString(kSection, "Arrow\\Size", c.stored);
        LoadArrowProfile(kSection, "Arrow", kind, size);
        EXPECT_EQ(size, c.size);
    }

    // A size that is not finite is never written; the kind still is.
    plat::WriteProfileString(kSection, "Arrow\\Size", "7");
    SaveArrowProfile(kSection, "Arrow", kArrowRing, std::numeric_limits<double>::infinity());
    // The 7 stored beforehand is still there, so the size entry was left alone and neither cleared
    // nor replaced.
    EXPECT_EQ(plat::GetProfileString(kSection, "Arrow\\Size"), "7");
    EXPECT_EQ(plat::GetProfileString(kSection, "Arrow\\Name"), "4");
}

} // namespace
