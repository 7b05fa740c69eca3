/*
 * Exercises an elliptic arc shape held as a centre, radius, flatness, axis angle and a
 * counter-clockwise sweep in degrees, where a flag turns the open arc into a fan closed through
 * its centre. Tests build an arc, usually with MakeArc, apply an operation and compare either the
 * stored record or points sampled along the sweep; the sampled comparison is needed because one
 * curve can be described by several records. Start and end are ellipse parameters, not polar
 * angles, so expected points come from EllipsePoint. Program options, the point-edit mode and the
 * arrow explode hook are global, so tests that change them run in fixtures that put them back.
 * Drawing tests paint into an image and read single pixels through the same proxy that placed the
 * shape.
 */
#include "shapes/CircleArcShape.h"

#include "core/Arrays.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/Geometry.h"
#include "core/ObjectCopy.h"
#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Dc.h"
#include "shapes/ArrowStyle.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/tests/GradationFixture.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 1e-9;
// The same red as kRed, as the plain integer the line colour setter takes: red sits in the low
// byte, so the file text shows it as LC(255).
constexpr int kRedValue = 0x0000FF;
constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0);

// Flatness comes before angle, and both before the sweep, so a list such as 5, 1, 0, 300, 60 is
// radius 5, circular, unturned, from 300 to 60 degrees. The values go through the public setters,
// so whatever a setter normalises is already applied to the result; a negative flatness, for
// instance, comes back positive.
CObjectPtr<CCircleArcShape> MakeArc(const CFloatPoint& centre, double radius, double flatness,
                                    double angle, double start, double end, int flag = 0) {
    CObjectPtr<CCircleArcShape> arc(new CCircleArcShape);
    arc->SetCenterPoint(centre);
    arc->SetRadius(radius);
    arc->SetFlatness(flatness);
    arc->SetAngle(angle);
    arc->SetStartAngle(start);
    arc->SetEndAngle(end);
    arc->SetFlag(flag);
    return arc;
}

void ExpectPoint(const CFloatPoint& actual, const CFloatPoint& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The point at a fraction of the sweep, running counter-clockwise from the start.
CFloatPoint ArcPoint(const ArcShapeData& arc, double fraction) {
    const double start = NormalizeAngle(arc.start);
    double end = NormalizeAngle(arc.end);
    // A sweep through 0 has its end below its start once both are normalised. Adding a turn keeps
    // it counter-clockwise: 300 to 60 becomes 300 to 420, so fraction 0.5 gives 360. Equal angles
    // are left alone and give a sweep of nothing, not a whole turn.
    if (end < start)
        end += 360;
    return EllipsePoint(arc.ellipse, DegToRad(start + fraction * (end - start)));
}

// Whether after is the image of before under map, point for point along the sweep; a map
// that reverses orientation runs the image's sweep the other way.
void ExpectArcImage(const ArcShapeData& before, const ArcShapeData& after,
                    const std::function<CFloatPoint(const CFloatPoint&)>& map, bool reversed) {
    // Five samples pin down the ends as well as the course between them, so an image with the
    // right ends but the complementary sweep fails at the inner fractions.
    for (double fraction : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        SCOPED_TRACE(fraction);
        // With reversed set, the image of the point at 0.25 is looked for at 0.75 of the new
        // sweep, because a reflected arc that still runs counter-clockwise starts where the old
        // one ended.
        ExpectPoint(ArcPoint(after, reversed ? 1 - fraction : fraction),
                    map(ArcPoint(before, fraction)));
    }
}

// The origin is a reference parameter, but the lambda captures by copy, so the returned function
// stays usable after the caller's temporary point is gone. The origin itself is the fixed point of
// the map.
std::function<CFloatPoint(const CFloatPoint&)> ScaleMap(const CFloatPoint& origin, double sx,
                                                        double sy) {
    return [=](const CFloatPoint& p) {
        return CFloatPoint(origin.x + (p.x - origin.x) * sx, origin.y + (p.y - origin.y) * sy);
    };
}

std::string WrittenBlock(const CCadShape& shape, CCadDocument* document) {
    return WrittenBytes(
        [&](plat::Archive& archive) { WriteShapeObject(document, archive, &shape); });
}

// The prototypes are registered before reading so that the ARC keyword can be turned into a shape.
// The first token has to be fetched before ReadShapeObject is called, since the lexer is handed
// over already standing on it.
CObjectPtr<CCadShape> ReadBlock(std::string_view text, CCadDocument* document) {
    RegisterShapePrototypes();
    TextSource source(text);
    source.lexer.NextToken(source.archive);
    return ReadShapeObject(document, source.archive, source.lexer);
}

// Compares the stored fields one by one, so two records that trace the same curve with a different
// split between axis angle and start angle do not count as equal. Use it where the record itself
// must survive; ExpectArcImage is the check for geometry.
void ExpectSameRecord(const ArcShapeData& actual, const ArcShapeData& expected) {
    ExpectPoint(actual.ellipse.centre, expected.ellipse.centre);
    EXPECT_NEAR(actual.ellipse.radius, expected.ellipse.radius, kTolerance);
    EXPECT_NEAR(actual.ellipse.flatness, expected.ellipse.flatness, kTolerance);
    EXPECT_NEAR(actual.ellipse.angle, expected.ellipse.angle, kTolerance);
    EXPECT_NEAR(actual.start, expected.start, kTolerance);
    EXPECT_NEAR(actual.end, expected.end, kTolerance);
    EXPECT_EQ(actual.flag, expected.flag);
}

// Packs both arrow kinds into one number, start in the tens and end in the units: start 1 and end
// 5 give 15, a lone end kind 2 gives 2. This stays unambiguous only while the end kind is a single
// digit. A getter that writes nothing leaves its 0 in place.
int ArrowKindsOf(const CCadShape& shape) {
    int start = 0;
    int end = 0;
    shape.GetStartArrowType(start);
    shape.GetEndArrowType(end);
    return start * 10 + end;
}

// The span only views the vertex array, so its points are copied into a vector before the pointer
// that holds the array goes out of scope.
std::vector<CFloatPoint> VerticesOf(const CCircleArcShape& arc) {
    CObjectPtr<CVertexArray> vertices(arc.GetVertexArray());
    const std::span<const CFloatPoint> points = PointsOf(*vertices);
    return {points.begin(), points.end()};
}

// Keeps the program options and the point-edit mode of a test from leaking into the next.
class CircleArcShapeModeTest : public ::testing::Test {
protected:
    // Takes a copy of the whole option object, so later writes through GetOptionManager() do not
    // reach the saved one.
    void SetUp() override { m_savedOptions = GetOptionManager(); }
    void TearDown() override {
        GetOptionManager() = m_savedOptions;
        // The mode goes back to 0 instead of to a saved value; the handle test counts on starting
        // from that state when it expects 8 handles.
        SetGlobalPointEditMode(0);
    }

    COptionManager m_savedOptions;
};

// The expected text serves in both directions: it must be what the arc writes, and reading it must
// give the arc back. With a factor of 0.5 a paper radius of 5 is written as 10 and a centre of
// (10, 20) as (20, 40), while angles and flatness stay as they are.
TEST(CircleArcShapeFileTest, BlocksDivideLengthsByThePaperScaleAndReadBackEqual) {
    const CObjectPtr<CCircleArcShape> open = MakeArc({10, 20}, 5, 1, 0, 300, 60);
    const CObjectPtr<CCircleArcShape> fan = MakeArc({1, 2}, 4, 0.5, 15, 10, 80, kArcFlagFan);
    fan->SetLineColor(kRedValue);
    fan->SetLineWidth(0.35);
    fan->SetLineStyle(4);
    fan->SetFaceColor(MakeFixtureGradation().Get());
    fan->SetFillMode(1);
    // No size is set for the start head, so the SIZE(3) expected below for SA is the default size.
    fan->SetStartArrowType(1);
    fan->SetEndArrowType(5);
    fan->SetEndArrowSize(2.5);
    // One attribute text serves both scales, which also fixes that line width and arrow size are
    // not divided by the paper scale.
    const std::string fanAttributes = "ATTR(LC(255)LW(0.35)LS(4)" +
                                      std::string(kFixtureGradationText) +
                                      "FM(1)SA(ID(1)SIZE(3))EA(ID(5)SIZE(2.5))))\n";
    struct Case {
        const char* what;
        // A plain pointer is enough here: open and fan hold the arcs and outlive the table.
        const CCircleArcShape* arc;
        double factor;
        std::string expected;
    };
    // FLAT and ANGLE only when they differ from 1 and 0; START, END and FLAG always.
    const Case cases[] = {
        {"open 1:1", open.Get(), 1,
         "ARC(PARAM(P0(10,20)RADIUS(5)START(300)END(60)FLAG(0))ATTR(LC(0)))\n"},
        {"open 1:2", open.Get(), 0.5,
         "ARC(PARAM(P0(20,40)RADIUS(10)START(300)END(60)FLAG(0))ATTR(LC(0)))\n"},
        {"fan 1:1", fan.Get(), 1,
         "ARC(PARAM(P0(1,2)RADIUS(4)FLAT(0.5)ANGLE(15)START(10)END(80)FLAG(1))" + fanAttributes},
        {"fan 1:2", fan.Get(), 0.5,
         "ARC(PARAM(P0(2,4)RADIUS(8)FLAT(0.5)ANGLE(15)START(10)END(80)FLAG(1))" + fanAttributes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScaleTestDocument document(c.factor);
        EXPECT_EQ(WrittenBlock(*c.arc, &document), c.expected);
        const CObjectPtr<CCadShape> read = ReadBlock(c.expected, &document);
        ASSERT_TRUE(read);
        // Stops the test before the reference cast below, which would throw for a shape of another
        // class.
        ASSERT_EQ(read->GetTypeId(), kTypeArc);
        const auto& arc = dynamic_cast<const CCircleArcShape&>(*read);
        ExpectSameRecord(arc.GetArc(), c.arc->GetArc());
        EXPECT_EQ(ArrowKindsOf(arc), ArrowKindsOf(*c.arc));
        // Writing the shape that was read catches attributes missing from the arc record, such as
        // the face colour, fill mode and arrow sizes, which the comparisons above do not look at.
        EXPECT_EQ(WrittenBlock(*read, &document), c.expected);
    }
}

// Covers the binary form of the record: its size, what a larger buffer or a shorter block does,
// and that a refused block leaves the arc exactly as it was.
TEST(CircleArcShapeTest, DataBlocksStayWithinTheSmallerSizeAndRefuseNonFiniteValues) {
    RegisterShapePrototypes();
    ArcShapeData record;
    record.ellipse = {{1, 2}, 3, 0.5, 45};
    record.start = 10;
    record.end = 200;
    record.flag = kArcFlagFan;
    const CObjectPtr<CCadObject> made = CreateCadObject(kTypeArc, sizeof(ArcShapeData), &record);
    ASSERT_TRUE(made);
    auto& arc = dynamic_cast<CCircleArcShape&>(*made);
    // The record is seven doubles, 56 bytes, followed by a four-byte flag, and alignment to 8
    // rounds the 60 bytes up to 64. The flag is therefore read from offset 56 further down.
    EXPECT_EQ(arc.GetDataSize(), 64);
    ExpectSameRecord(arc.GetArc(), record);

    unsigned char out[80];
    // Fills the buffer with a marker so that a write past the record shows: byte 64 is the first
    // one beyond it and must still hold 0xAB.
    std::fill(std::begin(out), std::end(out), 0xAB);
    EXPECT_EQ(arc.GetData(sizeof out, out), 64);
    EXPECT_EQ(out[64], 0xAB);
    int32_t flag = 0;
    std::memcpy(&flag, out + 56, sizeof flag);
    EXPECT_EQ(flag, kArcFlagFan);

    // A short block changes what it covers and nothing after it.
    const CFloatPoint centre(-4, -5);
    // The block holds only the 16 bytes of a centre, yet the answer is the full record size of 64,
    // so the return value says the block was accepted and not how many bytes were taken.
    EXPECT_EQ(arc.SetData(sizeof centre, &centre), 64);
    ExpectPoint(arc.GetCenterPoint(), centre);
    EXPECT_EQ(arc.GetEndAngle(), 200);

    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
        // The poisoned record still carries the old centre (1, 2), while the arc now stands at
        // (-4, -5). Finding (-4, -5) afterwards shows that the values are checked before any of
        // them is stored.
        ArcShapeData poisoned = record;
        poisoned.end = bad;
        EXPECT_EQ(arc.SetData(sizeof(ArcShapeData), &poisoned), 0);
        EXPECT_EQ(arc.GetEndAngle(), 200);
        ExpectPoint(arc.GetCenterPoint(), centre);
    }
}

// A flatness can arrive through the setter, a data block or the file, and each way has to drop the
// sign on its own. All three arcs are made from the same values and go through one check.
TEST(CircleArcShapeTest, ANegativeFlatnessIsKeptAsItsAbsoluteValue) {
    ArcShapeData record;
    record.ellipse = {{1, 2}, 3, -0.5, 30};
    record.start = 10;
    record.end = 200;
    const CObjectPtr<CCircleArcShape> fromData(new CCircleArcShape);
    EXPECT_EQ(fromData->SetData(sizeof record, &record), 64);
    // No document is given, so this also needs the reader to accept a null one. The block leaves
    // out FLAG and ATTR, which reading must tolerate.
    const CObjectPtr<CCadShape> fromFile =
        ReadBlock("ARC(PARAM(P0(1,2)RADIUS(3)FLAT(-0.5)ANGLE(30)START(10)END(200)))", nullptr);
    ASSERT_TRUE(fromFile);
    const CObjectPtr<CCircleArcShape> fromSetter = MakeArc({1, 2}, 3, -0.5, 30, 10, 200);
    const CCadShape* const shapes[] = {fromSetter.Get(), fromData.Get(), fromFile.Get()};
    for (const CCadShape* shape : shapes) {
        const auto& arc = dynamic_cast<const CCircleArcShape&>(*shape);
        EXPECT_EQ(arc.GetFlatness(), 0.5);
    }
}

TEST(CircleArcShapeTest, ValidityNeedsARadiusAndASweepThatIsNeitherNothingNorAWholeTurn) {
    // A freshly constructed arc is not valid until its values are set.
    EXPECT_EQ(CCircleArcShape().IsValid(), 0);
    struct Case {
        double radius;
        double start;
        double end;
        int valid;
    };
    // The limits have a tolerance: a radius of 0.00005 counts as none, and 0 to 359.99995 counts
    // as a whole turn. The sweep is judged after wrapping, so 300 to 60 is a valid 120 degrees,
    // while 90 to 450 comes back to its own start and is refused.
    const Case cases[] = {
        {5, 0, 360, 0}, {5, 0, 90, 1},       {5, 30, 30, 0},  {5, 0, 359.99995, 0},
        {0, 0, 90, 0},  {0.00005, 0, 90, 0}, {5, 300, 60, 1}, {5, 90, 450, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeArc({0, 0}, c.radius, 1, 0, c.start, c.end)->IsValid(), c.valid)
            << c.radius << " " << c.start << " " << c.end;
}

// Fixes the order of the snap indices: 0 is the centre, 1 the start, 2 the end, 3 the middle, and
// an index past these answers 0. The arc is flattened and turned so that a mix-up of parameter and
// polar angle would move the points.
TEST(CircleArcShapeTest, SnapPointsAreTheCentreTheEndsAndTheMiddle) {
    struct Case {
        double start;
        double end;
        double middle;
    };
    // 300 to 60 sweeps through 0, so its middle is at parameter 0 (360).
    // -10 to 400 is drawn from 350 to 40: half way is 15, not half way between the raw values.
    const Case cases[] = {{300, 60, 0}, {10, 80, 45}, {80, 10, 225}, {-10, 400, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const CObjectPtr<CCircleArcShape> arc = MakeArc({1, 1}, 2, 0.5, 30, c.start, c.end);
        const EllipseRecord& e = arc->GetArc().ellipse;
        EXPECT_EQ(arc->GetSnapCount(nullptr), 4);
        CFloatPoint point;
        EXPECT_EQ(arc->GetSnapPoint(nullptr, 0, point), kSnapCenter);
        ExpectPoint(point, {1, 1});
        EXPECT_EQ(arc->GetSnapPoint(nullptr, 1, point), kSnapEndPoint);
        // The raw start can be used without normalising, since -10 and 350 give the same point of
        // the ellipse; the same goes for an end of 400.
        ExpectPoint(point, EllipsePoint(e, DegToRad(c.start)));
        EXPECT_EQ(arc->GetSnapPoint(nullptr, 2, point), kSnapEndPoint);
        ExpectPoint(point, EllipsePoint(e, DegToRad(c.end)));
        EXPECT_EQ(arc->GetSnapPoint(nullptr, 3, point), kSnapMidPoint);
        ExpectPoint(point, EllipsePoint(e, DegToRad(c.middle)));
        EXPECT_EQ(arc->GetSnapPoint(nullptr, 4, point), 0u);
    }
}

TEST(CircleArcShapeTest, SnappingReachesTheCentreOutsideTheArcsBox) {
    const CObjectPtr<CCircleArcShape> arc = MakeArc({0, 0}, 10, 1, 0, 30, 60);
    // The arc's leftmost point is at 10 * cos(60) = 5, so the pointer near the origin is well
    // outside the box. A search that gave up on the box alone would never offer the centre.
    ASSERT_GT(arc->GetBoundRect(nullptr).left, 1);
    TestProxy proxy(10);
    CSnapPoint best;
    CFloatRect around;
    around.SetAroundPoint({0.2, 0.1}, 1, 1);
    const double distance = arc->FindSnapPoint(proxy, best, {0.2, 0.1}, around, kSnapCenter, 100);
    // The pointer is about 0.22 from the centre in paper units; the same gap in pixels would be
    // about 2.2 and fail this check.
    EXPECT_LT(distance, 1);
    EXPECT_EQ(best.kind, kSnapCenter);
    ExpectPoint(best.position, {0, 0});
    EXPECT_EQ(best.shape.Get(), arc.Get());
}

// Vertices start at the start angle and go on in steps of 45, with the end added as the last one
// whatever remains. For 300 to 60 that gives 300, 345, 390 and then 420 after a short step of 30.
// An end that falls on a step, as in 0 to 90, is not added twice.
TEST(CircleArcShapeTest, VertexArraysStepBy45DegreesAndFansCloseThroughTheCentre) {
    struct Case {
        const char* what;
        double start;
        double end;
        int flag;
        std::vector<double> parameters;
    };
    const Case cases[] = {
        {"shorter than a step: start, middle, end", 10, 40, 0, {10, 25, 40}},
        {"a quarter", 0, 90, 0, {0, 45, 90}},
        {"through 0", 300, 60, 0, {300, 345, 390, 420}},
        {"a fan", 0, 100, kArcFlagFan, {0, 45, 90, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CCircleArcShape> arc = MakeArc({3, 4}, 2, 0.5, 20, c.start, c.end, c.flag);
        const std::vector<CFloatPoint> points = VerticesOf(*arc);
        // A fan adds two points: the centre, then the start once more, so its outline closes
        // without relying on a separate closed flag.
        const size_t extra = c.flag == kArcFlagFan ? 2 : 0;
        ASSERT_EQ(points.size(), c.parameters.size() + extra);
        for (size_t i = 0; i < c.parameters.size(); ++i)
            ExpectPoint(points[i], EllipsePoint(arc->GetArc().ellipse, DegToRad(c.parameters[i])));
        if (extra) {
            ExpectPoint(points[points.size() - 2], {3, 4});
            ExpectPoint(points.back(), points.front());
        }
    }
}

// Compares the box with one grown from densely sampled points. Different flatness, angle and sweep
// values decide which of the ellipse's extreme points lie on the arc and so belong to the box.
TEST(CircleArcShapeTest, BoundsAreTheExactExtentOfTheSweep) {
    struct Case {
        double flatness;
        double angle;
        double start;
        double end;
        int flag;
    };
    const Case cases[] = {{1, 0, 300, 60, 0},   {1, 0, 0, 90, 0},    {0.5, 30, 20, 250, 0},
                          {2, 135, 100, 10, 0}, {0.5, 0, 10, 80, 1}, {1, 0, 350, 340, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const CObjectPtr<CCircleArcShape> arc =
            MakeArc({1, -2}, 10, c.flatness, c.angle, c.start, c.end, c.flag);
        CFloatPoint first = ArcPoint(arc->GetArc(), 0);
        // Starts the box on a point of the arc; starting from an empty one at the origin would
        // drag (0, 0) into the extent.
        CFloatRect sampled(first.x, first.y, first.x, first.y);
        // The longest sweep is 350 degrees, so samples are less than 0.01 degree apart and miss an
        // extreme by less than 1e-7 for the half axes of at most 20 used here. The tolerance of
        // 1e-5 leaves ample room for that.
        for (int i = 0; i <= 36000; ++i)
            sampled.AddPoint(ArcPoint(arc->GetArc(), i / 36000.0));
        if (c.flag == kArcFlagFan)
            sampled.AddPoint({1, -2});
        const CFloatRect box = arc->GetBoundRect(nullptr);
        EXPECT_NEAR(box.left, sampled.left, 1e-5);
        EXPECT_NEAR(box.right, sampled.right, 1e-5);
        EXPECT_NEAR(box.top, sampled.top, 1e-5);
        EXPECT_NEAR(box.bottom, sampled.bottom, 1e-5);
    }
}

TEST(CircleArcShapeTest, TheDrawingPolylineRunsFromStartToEndAndAFanEndsAtTheCentre) {
    // 10 pixels per mm: a chord error of 2 pixel diagonals allows steps of 7.5 degrees on a
    // radius of 10.
    TestProxy proxy(10);
    QImage image = WhiteImage(1, 1);
    plat::Dc dc(image);
    for (int flag : {0, kArcFlagFan}) {
        SCOPED_TRACE(flag);
        const CObjectPtr<CCircleArcShape> arc = MakeArc({0, 0}, 10, 1, 0, 0, 90, flag);
        std::vector<CFloatPoint> points;
        arc->BuildDrawPoints(proxy, dc, points);
        // A quarter turn in steps of 7.5 degrees is 12 chords and so 13 points; the fan adds the
        // centre as the 14th. Unlike the vertex array, this polyline does not come back to the
        // start.
        ASSERT_EQ(points.size(), flag == kArcFlagFan ? 14u : 13u);
        ExpectPoint(points[0], {10, 0});
        ExpectPoint(points[1], {10 * std::cos(kPi / 24), 10 * std::sin(kPi / 24)});
        ExpectPoint(points[12], {0, 10});
        if (flag == kArcFlagFan)
            ExpectPoint(points.back(), {0, 0});
    }
    // The vector goes in with two points already in it, so finding it empty shows that the output
    // is cleared even when a radius of 0 gives nothing to draw.
    std::vector<CFloatPoint> points(2);
    MakeArc({0, 0}, 0, 1, 0, 0, 90)->BuildDrawPoints(proxy, dc, points);
    EXPECT_TRUE(points.empty());
}

// An answer of 0 must leave the value untouched, which is why it is preset to -1 and expected as
// -1 for an open arc's area and for an unknown kind.
TEST(CircleArcShapeTest, MeasuresLengthAndTheAreaOfFans) {
    struct Case {
        const char* what;
        double flatness;
        double start;
        double end;
        int flag;
        int kind;
        int answer;
        double value;
    };
    const double r = 2;
    // With r = 2 the quarter arc measures pi, and the fan adds its two radii for pi + 4. Half the
    // area of an ellipse with half axes r and r / 2 is pi * r * r / 4.
    const Case cases[] = {
        {"quarter arc", 1, 0, 90, 0, kMeasureLength, 1, kPi * r / 2},
        {"quarter through 0", 1, 315, 45, 0, kMeasureLength, 1, kPi * r / 2},
        {"quarter fan", 1, 0, 90, kArcFlagFan, kMeasureLength, 1, kPi * r / 2 + 2 * r},
        {"half fan area", 1, 0, 180, kArcFlagFan, kMeasureArea, 1, kPi * r * r / 2},
        {"elliptic fan area", 0.5, 0, 180, kArcFlagFan, kMeasureArea, 1, kPi * r * r / 4},
        {"open arc has no area", 1, 0, 180, 0, kMeasureArea, 0, -1},
        {"unknown kind", 1, 0, 180, kArcFlagFan, 7, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double value = -1;
        EXPECT_EQ(MakeArc({5, 5}, r, c.flatness, 0, c.start, c.end, c.flag)->Measure(c.kind, value),
                  c.answer);
        EXPECT_NEAR(value, c.value, kTolerance);
    }
    // An elliptic half arc is half the ellipse's 64-gon; its fan adds both semi-axes' ends.
    double half = 0;
    double fan = 0;
    MakeArc({5, 5}, r, 0.5, 30, 0, 180)->Measure(kMeasureLength, half);
    MakeArc({5, 5}, r, 0.5, 30, 0, 180, kArcFlagFan)->Measure(kMeasureLength, fan);
    // 4.84422 * r is the perimeter of an ellipse with half axes r and r / 2, so half of it is
    // about 4.844 here. The polygon lies inside the curve and is slightly shorter, hence the wide
    // tolerance.
    EXPECT_NEAR(half, 4.84422 * r / 2, 0.01);
    // Parameters 0 and 180 both lie on the long axis, so each straight side of the fan measures r
    // and not r times the flatness.
    EXPECT_NEAR(fan - half, 2 * r, kTolerance);
}

TEST(CircleArcShapeTest, MirroringKeepsTheSweepCounterClockwise) {
    const CObjectPtr<CCircleArcShape> arc = MakeArc({0, 0}, 4, 1, 0, 10, 80);
    arc->Mirror({0, 0}, kMirrorX);
    // The reflection sends polar angles 10 and 80 to 170 and 100, so the image runs from 100 to
    // 170. It is stored as an axis angle of 180 with the sweep 360 - 80 = 280 to 360 - 10 = 350,
    // and 180 + 280 comes to 100 after a full turn.
    EXPECT_NEAR(arc->GetAngle(), 180, kTolerance);
    EXPECT_NEAR(arc->GetStartAngle(), 280, kTolerance);
    EXPECT_NEAR(arc->GetEndAngle(), 350, kTolerance);

    // The axis point is away from the centre (3, 4), so the centre has to move too; mirroring in x
    // takes it to (1, 4).
    const CFloatPoint axis(2, -1);
    struct Case {
        int flags;
        CFloatPoint (*reflect)(const CFloatPoint& p, const CFloatPoint& axis);
        // One mirror reverses the orientation, while both together make a half turn, which keeps
        // start and end in their places.
        bool reversed;
    };
    const Case cases[] = {
        {kMirrorX,
         [](const CFloatPoint& p, const CFloatPoint& a) { return CFloatPoint(2 * a.x - p.x, p.y); },
         true},
        {kMirrorY,
         [](const CFloatPoint& p, const CFloatPoint& a) { return CFloatPoint(p.x, 2 * a.y - p.y); },
         true},
        {kMirrorX | kMirrorY,
         [](const CFloatPoint& p, const CFloatPoint& a) {
             return CFloatPoint(2 * a.x - p.x, 2 * a.y - p.y);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const CObjectPtr<CCircleArcShape> ellipse = MakeArc({3, 4}, 5, 0.4, 25, 300, 100);
        // A copy, because the mirror changes the arc in place and the old record is still needed
        // for the comparison.
        const ArcShapeData before = ellipse->GetArc();
        ellipse->Mirror(axis, c.flags);
        ExpectArcImage(
            before, ellipse->GetArc(), [&](const CFloatPoint& p) { return c.reflect(p, axis); },
            c.reversed);
    }
}

// Unequal factors turn an ellipse into another one whose axes point elsewhere, so radius,
// flatness, angle and both sweep ends may all change. The checks therefore follow points along the
// sweep instead of predicting the new fields.
TEST(CircleArcShapeTest, ScalingGivesTheExactImageAndExchangesTheEndsOfAReflection) {
    struct Case {
        const char* what;
        double flatness;
        double angle;
        double sx;
        double sy;
    };
    const Case cases[] = {
        {"circular (2, 1)", 1, 0, 2, 1},
        {"turned circular (2, 1)", 1, 30, 2, 1},
        {"turned circular uniform", 1, 30, 2, 2},
        {"elliptic 30 (2, 1)", 0.5, 30, 2, 1},
        {"elliptic 30 (-2, 1)", 0.5, 30, -2, 1},
        {"elliptic 30 (1, -3)", 0.5, 30, 1, -3},
        {"elliptic 200 (-1.5, -0.7)", 0.5, 200, -1.5, -0.7},
        {"tall elliptic 120", 2, 120, 1.5, 0.7},
        {"elliptic 90 (3, 0.5)", 0.5, 90, 3, 0.5},
        {"elliptic 270 (-1, 2)", 0.5, 270, -1, 2},
    };
    const CFloatPoint origin(1, -2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int flag : {0, kArcFlagFan}) {
            const CObjectPtr<CCircleArcShape> arc =
                MakeArc({3, 4}, 5, c.flatness, c.angle, 300, 100, flag);
            const ArcShapeData before = arc->GetArc();
            arc->Scale(origin, c.sx, c.sy);
            // Only a single negative factor reflects. For (-1.5, -0.7) the product is positive, so
            // the sweep keeps its direction.
            ExpectArcImage(before, arc->GetArc(), ScaleMap(origin, c.sx, c.sy), c.sx * c.sy < 0);
            EXPECT_GT(arc->GetRadius(), 0);
            EXPECT_EQ(arc->GetFlag(), flag);
        }
    }
    // A reflection in x exchanges the remapped start and end.
    const CObjectPtr<CCircleArcShape> arc = MakeArc({0, 0}, 4, 1, 0, 10, 80);
    arc->Scale({0, 0}, -1, 1);
    // Only the sum of axis angle and sweep angle matters for a circle, so the test does not
    // prescribe how the two share it. The sums 100 and 170 are the same image that mirroring in x
    // gives.
    EXPECT_NEAR(NormalizeAngle(arc->GetAngle() + arc->GetStartAngle()), 100, kTolerance);
    EXPECT_NEAR(NormalizeAngle(arc->GetAngle() + arc->GetEndAngle()), 170, kTolerance);
    // A flat arc (flatness 0) is a piece of its axis: its image is the scaled piece, its
    // parameters kept, whatever the reflection.
    for (const CFloatPoint factors : {CFloatPoint(2, 1), CFloatPoint(-2, 1), CFloatPoint(1, -3)}) {
        SCOPED_TRACE(testing::Message() << "flat (" << factors.x << ", " << factors.y << ")");
        const CObjectPtr<CCircleArcShape> flat = MakeArc({3, 4}, 5, 0, 30, 300, 100);
        const ArcShapeData before = flat->GetArc();
        flat->Scale(origin, factors.x, factors.y);
        EXPECT_EQ(flat->GetFlatness(), 0);
        // Reversed is false even for the reflections: on a flat arc a point depends on its
        // parameter only through its cosine along the axis, so turning the axis is enough and
        // start and end need no exchange.
        ExpectArcImage(before, flat->GetArc(), ScaleMap(origin, factors.x, factors.y), false);
    }
    // A factor of 0, or factors for which the closed form has no finite answer, change
    // nothing: not even the centre moves.
    for (const CFloatPoint factors : {CFloatPoint(2, 0), CFloatPoint(1e300, 1e-3)}) {
        SCOPED_TRACE(testing::Message() << "(" << factors.x << ", " << factors.y << ")");
        const CObjectPtr<CCircleArcShape> kept = MakeArc({3, 4}, 5, 0.5, 30, 10, 80);
        // Scaling about (0, 0) by (2, 0) would take the centre (3, 4) to (6, 0). An unchanged
        // record therefore shows that the factors are judged before the centre is moved. In the
        // second pair, 1e300 squared is already beyond the range of a double.
        kept->Scale({0, 0}, factors.x, factors.y);
        ExpectSameRecord(kept->GetArc(), MakeArc({3, 4}, 5, 0.5, 30, 10, 80)->GetArc());
    }
}

TEST(CircleArcShapeTest, TransformsRoundTrip) {
    const CObjectPtr<CCircleArcShape> arc = MakeArc({3, 4}, 5, 0.5, 350, 300, 100);
    const ArcShapeData before = arc->GetArc();
    arc->Rotate({1, 1}, DegToRad(20));
    // 350 + 20 is 370, which has to be stored as 10.
    EXPECT_NEAR(arc->GetAngle(), 10, kTolerance);
    ExpectArcImage(
        before, arc->GetArc(),
        [](const CFloatPoint& p) {
            CFloatPoint q = p;
            q.RotateAround({1, 1}, DegToRad(20));
            return q;
        },
        false);
    arc->Rotate({1, 1}, DegToRad(-20));
    // This scaling and the next are inverses about the same origin and each reflects once, so the
    // sweep ends up running in its first direction. The comparison is by points, since the record
    // may describe the same curve differently after such a trip.
    arc->Scale({0, 0}, 2, -3);
    arc->Scale({0, 0}, 0.5, -1.0 / 3);
    arc->Move({1, 1});
    arc->Move({-1, -1});
    ExpectArcImage(
        before, arc->GetArc(), [](const CFloatPoint& p) { return p; }, false);
    // A circular arc turns its angle too.
    const CObjectPtr<CCircleArcShape> circular = MakeArc({0, 0}, 5, 1, 0, 10, 80);
    circular->Rotate({0, 0}, DegToRad(-30));
    EXPECT_NEAR(circular->GetAngle(), 330, kTolerance);
}

TEST_F(CircleArcShapeModeTest, PointEditHandlesAreTheEndsAndTheAxisEnds) {
    // With the axis angle at 90, the own x axis points up and the own y axis to the left.
    // Parameter 0 thus lies at (0, 4) and parameter 90, at half the radius, at (-2, 0).
    const CObjectPtr<CCircleArcShape> arc = MakeArc({0, 0}, 4, 0.5, 90, 0, 90);
    EXPECT_EQ(arc->GetHandleCount(), 8);
    SetGlobalPointEditMode(1);
    EXPECT_EQ(arc->GetHandleCount(), 6);
    // Handles 0 and 1 are the start and end of the sweep, then come the plus and minus ends of the
    // x axis, then those of the y axis. The start coincides with handle 2 and the end with handle
    // 4, so only the index tells them apart.
    const CFloatPoint expected[] = {{0, 4}, {-2, 0}, {0, 4}, {0, -4}, {-2, 0}, {2, 0}};
    for (int i = 0; i < 6; ++i) {
        CFloatPoint point;
        EXPECT_EQ(arc->GetHandlePoint(nullptr, i, point), 1);
        ExpectPoint(point, expected[i]);
    }
    CFloatPoint point;
    EXPECT_EQ(arc->GetHandlePoint(nullptr, 6, point), 0);

    struct Case {
        const char* what;
        int handle;
        CFloatPoint to;
        double start;
        double end;
        double radius;
        double flatness;
    };
    // The end lands on the outline where the ray from the centre through the pointer meets
    // it: at the parameter atan2(y / F, x) of the own frame (turned by 90 degrees), here that
    // of (1, 2), not the polar angle 45 of (1, 1).
    const double towardsOneTwo = RadToDeg(std::atan2(2.0, 1.0));
    // In the own frame (-1, 1) becomes (1, 1), and dividing y by 0.5 gives (1, 2). Pulling the x
    // axis end out to 8 keeps the other half axis at 2, so the flatness drops to 2 / 8 = 0.25.
    // Pulling the y axis end to 3 keeps the radius and gives 3 / 4 = 0.75.
    const Case cases[] = {
        {"start", 0, {-1, 1}, towardsOneTwo, 90, 4, 0.5},
        {"end", 1, {-1, -1}, 0, 180 - towardsOneTwo, 4, 0.5},
        {"x axis", 3, {0, -8}, 0, 90, 8, 0.25},
        {"y axis", 4, {-3, 0}, 0, 90, 4, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case drags a fresh copy, so one drag does not shift the start values of the next.
        const CObjectPtr<CCircleArcShape> dragged = CopyOf(*arc);
        int index = c.handle;
        dragged->DragHandle(nullptr, index, c.to, AspectMode::Free);
        // The index is passed by reference, and the caller goes on using it for the handle being
        // dragged, so it must come back unchanged.
        EXPECT_EQ(index, c.handle);
        EXPECT_NEAR(dragged->GetStartAngle(), c.start, kTolerance);
        EXPECT_NEAR(dragged->GetEndAngle(), c.end, kTolerance);
        EXPECT_NEAR(dragged->GetRadius(), c.radius, kTolerance);
        EXPECT_NEAR(dragged->GetFlatness(), c.flatness, kTolerance);
    }
    // The dragged end lies on the ray through the pointer.
    for (const CFloatPoint& pointer : {CFloatPoint(-1, 1), CFloatPoint(3, -0.5)}) {
        const CObjectPtr<CCircleArcShape> dragged = CopyOf(*arc);
        int index = 1;
        dragged->DragHandle(nullptr, index, pointer, AspectMode::Free);
        CFloatPoint end;
        dragged->GetHandlePoint(nullptr, 1, end);
        // The centre is at the origin, so a cross product of 0 puts the end on the line through
        // the pointer, and the positive dot product below puts it on the pointer's side and not
        // the opposite one.
        EXPECT_NEAR(end.x * pointer.y - end.y * pointer.x, 0, kTolerance);
        EXPECT_GT(end.x * pointer.x + end.y * pointer.y, 0);
    }
    // With a radius of 0 there is no outline to meet the ray, and the drag must leave the start
    // angle as it was.
    const CObjectPtr<CCircleArcShape> degenerate = MakeArc({0, 0}, 0, 1, 0, 0, 90);
    int index = 0;
    degenerate->DragHandle(nullptr, index, {-1, 1}, AspectMode::Free);
    EXPECT_EQ(degenerate->GetStartAngle(), 0);
    // A flat arc lies on its own x axis: the end goes to the axis end on the pointer's side.
    const CObjectPtr<CCircleArcShape> flat = MakeArc({0, 0}, 4, 0, 0, 0, 90);
    // Dividing y by a flatness of 0 has no usable answer, so only the sign of the pointer's x
    // counts: -1 selects the axis end at parameter 180.
    index = 1;
    flat->DragHandle(nullptr, index, {-1, 1}, AspectMode::Free);
    EXPECT_EQ(flat->GetEndAngle(), 180);
}

TEST_F(CircleArcShapeModeTest, ToPolygonIsClosedForAFanAndOpenWithArrowsOtherwise) {
    // These two options set the step length for the polygon. They are global, which is why this
    // test runs in the fixture that restores them.
    GetOptionManager().polyLengthFlag = 1;
    GetOptionManager().polyLength = 1;
    struct Case {
        int flag;
        bool closed;
        int vertices;
    };
    // A radius of 5 gives 31 steps around the whole turn; a quarter holds 8 of them, then the
    // end; a fan adds the centre.
    const Case cases[] = {{0, false, 9}, {kArcFlagFan, true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const CObjectPtr<CCircleArcShape> arc = MakeArc({0, 0}, 5, 1, 0, 0, 90, c.flag);
        arc->SetStartArrowType(2);
        arc->SetLineColor(kRedValue);
        const CObjectPtr<CCadShape> shape(arc->ToPolygon());
        auto* polygon = dynamic_cast<CPolygonShape*>(shape.Get());
        ASSERT_TRUE(polygon);
        EXPECT_EQ(polygon->IsClosed(), c.closed);
        EXPECT_EQ(polygon->GetVertexCount(), c.vertices);
        CFloatPoint last;
        polygon->GetVertex(polygon->GetVertexCount() - 1, last);
        ExpectPoint(last, c.closed ? CFloatPoint(0, 0) : CFloatPoint(0, 5));
        // Start kind 2 and no end kind pack to 20. The attribute is carried over for the closed
        // polygon of a fan as well as for the open one.
        EXPECT_EQ(ArrowKindsOf(*polygon), 20);
        int color = 0;
        polygon->GetLineColor(color);
        EXPECT_EQ(color, kRedValue);
    }
}

// Records the arrowheads handed to the arrow styles and makes one line per head.
struct ArrowExplodeCall {
    int kind;
    CFloatPoint tip;
    double angle;
};
// Global because the hook is a plain function with no argument through which a test could hand in
// its own list. The fixture empties it before each test, and a test that loops has to empty it
// itself between rounds.
std::vector<ArrowExplodeCall> g_arrowCalls;

// Stands in for the real arrow drawing: it notes kind, tip and angle, ignores the rest, and adds
// one line so that each head shows up as exactly one extra shape in the target.
int RecordArrowExplode(CCadDocument*, CShapeArray& target, int, int kind, const CFloatPoint& tip,
                       double angle, double, double, int) {
    g_arrowCalls.push_back({kind, tip, angle});
    CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, tip);
    line->SetPoint(1, tip + CFloatPoint(1, 0));
    target.Add(line.Get());
    return 1;
}

class ArcExplodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_arrowCalls.clear();
        // The previous hook is remembered before it is replaced and put back in TearDown, so other
        // tests do not run into the recorder.
        m_savedHook = GetArrowExplodeFunction();
        SetArrowExplodeFunction(&RecordArrowExplode);
    }
    void TearDown() override { SetArrowExplodeFunction(m_savedHook); }
    ArrowExplodeFunction m_savedHook = nullptr;

    // The pointer starts as null for the case that GetAt delivers nothing. It is meant for use
    // while the array it came from is still in scope.
    static CCadShape* At(const CShapeArray& shapes, int index) {
        CCadShape* shape = nullptr;
        shapes.GetAt(index, shape);
        return shape;
    }
};

TEST_F(ArcExplodeTest, FlagsChooseBetweenTheArcAPolygonAndLines) {
    struct Case {
        const char* what;
        double flatness;
        double angle;
        int flags;
        int typeId;
        int count;
    };
    // A quarter arc: its vertex array has 3 points, so it breaks into 2 lines.
    const Case cases[] = {
        {"lines", 1, 30, 0, kTypeLine, 2},
        {"arcs stay", 0.5, 30, kExplodeKeepArcs, kTypeArc, 1},
        {"circular arcs unrotated by 0x80", 1, 30, kExplodeUnrotateCircularArcs, kTypeArc, 1},
        {"circular arcs unrotated by 0x40", 1, 30, kExplodeUnrotateArcs, kTypeArc, 1},
        {"elliptic at 90 unrotated", 0.5, 90, kExplodeUnrotateArcs, kTypeArc, 1},
        {"elliptic at 30 is not", 0.5, 30, kExplodeUnrotateArcs, kTypeLine, 2},
        {"elliptic by 0x80 is not", 0.5, 0, kExplodeUnrotateCircularArcs, kTypeLine, 2},
        {"a polygon", 0.5, 30, kExplodeCurvesToPolygon, kTypePolygon, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CCircleArcShape> arc = MakeArc({1, 2}, 3, c.flatness, c.angle, 10, 100);
        arc->SetLineColor(kRedValue);
        CShapeArray target;
        // The return value has to agree with the number of shapes added to the target.
        EXPECT_EQ(arc->Explode(nullptr, target, c.flags), c.count);
        ASSERT_EQ(target.GetCount(), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(At(target, i)->GetTypeId(), c.typeId);
            int color = 0;
            At(target, i)->GetLineColor(color);
            EXPECT_EQ(color, kRedValue);
        }
        if (c.typeId == kTypeArc) {
            const auto& result = dynamic_cast<const CCircleArcShape&>(*At(target, 0));
            // The arc that comes out must trace the same points in the same direction, even where
            // its angle was moved into the sweep.
            ExpectArcImage(
                arc->GetArc(), result.GetArc(), [](const CFloatPoint& p) { return p; }, false);
            // Plain keeping may leave the angle as it is, 30 in this table; only the unrotating
            // flags promise an angle of 0.
            if (c.flags != kExplodeKeepArcs) {
                EXPECT_EQ(result.GetAngle(), 0);
            }
        }
    }
}

TEST_F(ArcExplodeTest, ArrowheadsSitAtTheArcsEndsOrStayOnTheEndLines) {
    for (int flag : {0, kArcFlagFan}) {
        SCOPED_TRACE(flag);
        const CObjectPtr<CCircleArcShape> arc = MakeArc({0, 0}, 10, 1, 0, 0, 90, flag);
        arc->SetStartArrowType(1);
        arc->SetEndArrowType(2);
        // Kept as attributes: the start head on the first line, the end head on the line
        // that ends where the arc ends.
        CShapeArray kept;
        // The quarter breaks into 2 chords. The fan's vertex array also has the centre and the
        // start again, which adds 2 straight sides for 4 lines.
        const int lines = flag == kArcFlagFan ? 4 : 2;
        EXPECT_EQ(arc->Explode(nullptr, kept, kExplodeKeepArrows), lines);
        EXPECT_EQ(ArrowKindsOf(*At(kept, 0)), 10);
        CFloatPoint end;
        At(kept, 1)->GetHandlePoint(nullptr, 1, end);
        ExpectPoint(end, {0, 10});
        // For a fan this is the second of four lines: the end head belongs where the curve ends,
        // not on the last line, which runs from the centre back to the start.
        EXPECT_EQ(ArrowKindsOf(*At(kept, 1)), 2);
        EXPECT_TRUE(g_arrowCalls.empty());

        // Converted: each head at its end of the arc, pointing along its chord into the arc.
        CShapeArray converted;
        EXPECT_EQ(arc->Explode(nullptr, converted, 0), lines + 2);
        // The lines come first in the target and the heads after them. Lines whose heads were
        // converted must not carry the attribute too, or the head would appear twice.
        for (int i = 0; i < lines; ++i)
            EXPECT_EQ(ArrowKindsOf(*At(converted, i)), 0);
        ASSERT_EQ(g_arrowCalls.size(), 2u);
        EXPECT_EQ(g_arrowCalls[0].kind, 1);
        ExpectPoint(g_arrowCalls[0].tip, {10, 0});
        // The first chord runs from 0 to 45 degrees on the circle, and its direction is the middle
        // angle plus 90: 22.5 + 90 = 112.5, which is 5 * pi / 8. At the other end the chord from
        // 90 back to 45 points at 67.5 + 270 = 337.5, or 15 * pi / 8.
        EXPECT_NEAR(g_arrowCalls[0].angle, 5 * kPi / 8, kTolerance);
        EXPECT_EQ(g_arrowCalls[1].kind, 2);
        ExpectPoint(g_arrowCalls[1].tip, {0, 10});
        EXPECT_NEAR(g_arrowCalls[1].angle, 15 * kPi / 8, kTolerance);
        // The fan round begins by expecting no calls, so the two from this round have to go.
        g_arrowCalls.clear();
    }
    // A whole result carries the heads or has them converted.
    const CObjectPtr<CCircleArcShape> arc = MakeArc({0, 0}, 10, 1, 0, 0, 90);
    arc->SetStartArrowType(1);
    CShapeArray whole;
    EXPECT_EQ(arc->Explode(nullptr, whole, kExplodeKeepArcs | kExplodeKeepArrows), 1);
    EXPECT_EQ(ArrowKindsOf(*At(whole, 0)), 10);
    CShapeArray converted;
    // Keeping the arc without keeping arrows gives two shapes: the arc stripped of its head and
    // the one line made by the hook. No end kind is set, so the hook adds nothing for that end.
    EXPECT_EQ(arc->Explode(nullptr, converted, kExplodeKeepArcs), 2);
    EXPECT_EQ(ArrowKindsOf(*At(converted, 0)), 0);
}

TEST(CircleArcShapeTest, ArrowheadSettersRenewTheCachedDrawingRectangle) {
    const CObjectPtr<CCircleArcShape> arc = MakeArc({0, 0}, 10, 1, 0, 0, 90);
    // Asking for the rectangle before the setters run is essential: it fills the cache, and only
    // then can a setter that fails to renew it be noticed.
    const double plainLeft = arc->GetDrawRect(nullptr).left;
    arc->SetStartArrowType(1);
    // The head has the default size of 3 here, and the reach to the left grows in proportion to
    // the size, from 3 to 5 times the factor after the next setter.
    EXPECT_NEAR(arc->GetDrawRect(nullptr).left, plainLeft - 3 * kArrowheadReachFactor, kTolerance);
    arc->SetStartArrowSize(5);
    EXPECT_NEAR(arc->GetDrawRect(nullptr).left, plainLeft - 5 * kArrowheadReachFactor, kTolerance);
}

// Drawing at 10 pixels per mm; paper y = 20 mm on pixel row 0.
class CircleArcShapeDrawingTest : public ::testing::Test {
protected:
    // At 10 pixels per mm the 300 rows cover paper y from 20 down to -10. The circle about (10, 5)
    // used below spans -5 to 15, so it fits completely, with its centre on row 150.
    CircleArcShapeDrawingTest() : m_image(WhiteImage(300, 300)), m_proxy(10, 20) {}

    // Each call paints onto the image as it stands, so results pile up until a test assigns a
    // fresh one.
    int Draw(const CCadShape& shape, DrawMode mode = DrawMode::Normal) {
        plat::Dc dc(m_image);
        return shape.Draw(m_proxy, dc, mode);
    }
    plat::COLORREF At(const CFloatPoint& paper) const {
        return PixelAt(m_image, m_proxy.PaperToLP(paper));
    }
    // Compares against a blank image of the current size, because a test may swap in an image of
    // other dimensions.
    bool IsWhite() const { return m_image == WhiteImage(m_image.width(), m_image.height()); }

    QImage m_image;
    TestProxy m_proxy;
};

// A point of the circle of radius 10 about (10, 5) at a polar angle in degrees.
CFloatPoint OnCircle(double degrees) {
    return {10 + 10 * std::cos(DegToRad(degrees)), 5 + 10 * std::sin(DegToRad(degrees))};
}

TEST_F(CircleArcShapeDrawingTest, OnlyTheSweepIsDrawnAndAFanShowsItsRadii) {
    const CObjectPtr<CCircleArcShape> arc = MakeArc({10, 5}, 10, 1, 0, 0, 90);
    arc->SetLineColor(kRedValue);
    EXPECT_EQ(Draw(*arc), 1);
    for (double degrees : {0.0, 45.0, 89.0})
        EXPECT_EQ(At(OnCircle(degrees)), kRed) << degrees;
    EXPECT_EQ(At(OnCircle(180)), kWhite);
    // This point lies on the radius towards the start, so it stays white for the open arc and
    // turns red only once the fan flag is set.
    EXPECT_EQ(At({15, 5}), kWhite);

    arc->SetFlag(kArcFlagFan);
    Draw(*arc);
    EXPECT_EQ(At({15, 5}), kRed);
    EXPECT_EQ(At({10, 10}), kRed);
    // About 5.7 from the centre and off both radii: white here shows that a fan without a face
    // colour is outlined, not filled.
    EXPECT_EQ(At({14, 9}), kWhite);
}

// An arc kind that answers no line colour.
class ArcWithoutLineColor : public CCircleArcShape {
public:
    // Answers 0 and leaves the argument alone, the way a shape reports that it has no such
    // attribute.
    int GetLineColor(int&) const override { return 0; }
};

TEST_F(CircleArcShapeDrawingTest, TheGreyFormNeedsALineColour) {
    const CObjectPtr<CCircleArcShape> arc = MakeArc({10, 5}, 10, 1, 0, 0, 90);
    arc->SetLineColor(kRedValue);
    EXPECT_EQ(Draw(*arc, DrawMode::Greyed), 1);
    EXPECT_EQ(At(OnCircle(45)), CDispColorManager::GetGrayColor());

    // The grey arc from above is still on the old image, so a new one is needed before checking
    // that nothing was painted.
    m_image = WhiteImage(200, 200);
    // Set up by hand because MakeArc creates only the base class; the start angle keeps its
    // default.
    const CObjectPtr<CCircleArcShape> colourless(new ArcWithoutLineColor);
    colourless->SetCenterPoint({10, 5});
    colourless->SetRadius(10);
    colourless->SetEndAngle(90);
    EXPECT_EQ(Draw(*colourless, DrawMode::Greyed), 0);
    EXPECT_TRUE(IsWhite());
}

TEST_F(CircleArcShapeDrawingTest, ArrowheadsAreDrawnAlongTheTangent) {
    const CObjectPtr<CCircleArcShape> arc = MakeArc({10, 5}, 10, 1, 0, 0, 90);
    arc->SetLineColor(kRedValue);
    // A filled triangle of size 3 at the start, pointing up along the tangent at (20, 5): 9.5
    // mm long and about 1.6 mm wide at its base.
    const CFloatPoint insideTheHead(20.4, 9);
    Draw(*arc);
    EXPECT_EQ(At(insideTheHead), kWhite);
    arc->SetStartArrowType(kArrowTriangle);
    Draw(*arc);
    EXPECT_EQ(At(insideTheHead), kRed);
    EXPECT_EQ(At({21.5, 9}), kWhite);

    // The XOR form draws no arrowheads: twice leaves nothing.
    m_image = WhiteImage(300, 300);
    {
        plat::Dc dc(m_image);
        dc.SetROP2(plat::R2_XORPEN);
        // On a white background, XOR with a white pen gives black, and the same drawing again
        // gives white back. The start head is still set at this point, so a white pixel inside it
        // shows that this form leaves it out.
        dc.SelectPen({plat::PS_SOLID, 0, kWhite});
        arc->DrawXor(m_proxy, dc);
        EXPECT_EQ(At(insideTheHead), kWhite);
        EXPECT_EQ(At(OnCircle(45)), kBlack);
        arc->DrawXor(m_proxy, dc);
    }
    EXPECT_TRUE(IsWhite());
}

TEST_F(CircleArcShapeDrawingTest, HitTestsFollowTheSweepAndTheFill) {
    const CObjectPtr<CCircleArcShape> arc = MakeArc({10, 5}, 10, 1, 0, 0, 180);
    const QPoint onArc = m_proxy.PaperToLP(OnCircle(45));
    const QPoint offSweep = m_proxy.PaperToLP(OnCircle(270));
    // The point is 40 pixels above the centre and 60 below the top of the arc, far more than the
    // tolerance of 3, so a hit there can only come from the fill.
    const QPoint inside = m_proxy.PaperToLP({10, 9});
    EXPECT_EQ(arc->HitTestPixel(m_proxy, onArc.x(), onArc.y(), 3), 1);
    EXPECT_EQ(arc->HitTestPixel(m_proxy, offSweep.x(), offSweep.y(), 3), 0);
    EXPECT_EQ(arc->HitTestPixel(m_proxy, inside.x(), inside.y(), 3), 0);
    // The flag is still 0: a face colour alone makes the inside of an open arc count as a hit.
    arc->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t{0x00FF00})).Get());
    EXPECT_EQ(arc->HitTestPixel(m_proxy, inside.x(), inside.y(), 3), 1);
}

} // namespace
