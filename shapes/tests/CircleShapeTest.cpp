/*
 * Checks CCircleShape, which holds a circle or a turned ellipse as one record: centre, radius,
 * flatness and an angle in degrees. The tests build shapes through MakeEllipse, change them, and
 * then compare either the record itself or points sampled from the outline, because several
 * records can describe the same curve. File tests send a shape through WrittenBlock and ReadBlock
 * under a document that supplies the paper scale, and drawing tests render into an image and read
 * pixels back. Handles and polygon conversion depend on global options and a global point-edit
 * mode, so tests that change these use a fixture that puts them back.
 */
#include "shapes/CircleShape.h"

#include "core/Arrays.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/Geometry.h"
#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Dc.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/tests/GradationFixture.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 1e-9;
// Model colours keep red in the low byte, so this value appears as 255 in a written block and the
// green one as 65280. The COLORREF constants below are the same two colours as read back from
// pixels.
constexpr int kRedValue = 0x0000FF;
constexpr int kGreenValue = 0x00FF00;
constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0);
constexpr plat::COLORREF kGreen = plat::RGB(0, 255, 0);

CObjectPtr<CCircleShape> MakeEllipse(const CFloatPoint& centre, double radius, double flatness = 1,
                                     double angle = 0) {
    CObjectPtr<CCircleShape> circle(new CCircleShape);
    circle->SetCenterPoint(centre);
    circle->SetRadius(radius);
    circle->SetFlatness(flatness);
    circle->SetAngle(angle);
    return circle;
}

void ExpectPoint(const CFloatPoint& actual, const CFloatPoint& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The implicit equation of the ellipse at p: 1 on the outline, below 1 inside.
double EllipseLevel(const EllipseRecord& e, const CFloatPoint& p) {
    // Turning back by the ellipse's angle brings p into the ellipse's own axes, where the equation
    // has no mixed term. With radius 4 and flatness 0.5, the local point (0, 2) gives 0 + 4/4 = 1.
    // Both semi-axes are divisors, so a record with radius 0 or flatness 0 must not come here.
    const CFloatPoint local = (p - e.centre).GetRotated(-DegToRad(e.angle));
    const double a = e.radius;
    const double b = e.radius * e.flatness;
    return local.x * local.x / (a * a) + local.y * local.y / (b * b);
}

// Whether every point of original's outline, scaled about origin, lies on image's outline.
void ExpectScaledImage(const EllipseRecord& original, const EllipseRecord& image,
                       const CFloatPoint& origin, double sx, double sy) {
    // Samples lie 15 degrees apart in the parameter. Testing points instead of fields accepts
    // whichever equivalent record the scaling chose, for instance one turned by a further 180
    // degrees. Five points already fix a conic, so 24 leave no room for a different ellipse.
    for (int i = 0; i < 24; ++i) {
        const CFloatPoint p = EllipsePoint(original, 2 * kPi * i / 24);
        const CFloatPoint scaled(origin.x + (p.x - origin.x) * sx,
                                 origin.y + (p.y - origin.y) * sy);
        EXPECT_NEAR(EllipseLevel(image, scaled), 1, 1e-9) << "point " << i;
    }
}

// The document supplies the paper scale by which lengths are divided on writing, so the same shape
// yields different text under different documents.
std::string WrittenBlock(const CCadShape& shape, CCadDocument* document) {
    return WrittenBytes(
        [&](plat::Archive& archive) { WriteShapeObject(document, archive, &shape); });
}

CObjectPtr<CCadShape> ReadBlock(std::string_view text, CCadDocument* document) {
    RegisterShapePrototypes();
    TextSource source(text);
    // The lexer must already hold the first token of the block when ReadShapeObject is entered, so
    // it is advanced once here.
    source.lexer.NextToken(source.archive);
    return ReadShapeObject(document, source.archive, source.lexer);
}

// The cast to a reference throws std::bad_cast for any other kind of shape, which fails the test
// instead of reading a wrong layout. The result refers into the shape and is valid no longer than
// the shape itself.
const EllipseRecord& EllipseOf(const CCadShape& shape) {
    return dynamic_cast<const CCircleShape&>(shape).GetEllipse();
}

// Compares field by field, so it is stricter than a comparison of outlines: angles 30 and 210
// describe the same ellipse but fail here. Use it where the exact record matters.
void ExpectSameEllipse(const EllipseRecord& actual, const EllipseRecord& expected) {
    ExpectPoint(actual.centre, expected.centre);
    EXPECT_NEAR(actual.radius, expected.radius, kTolerance);
    EXPECT_NEAR(actual.flatness, expected.flatness, kTolerance);
    EXPECT_NEAR(actual.angle, expected.angle, kTolerance);
}

// Keeps the program options and the point-edit mode of a test from leaking into the next.
class CircleShapeModeTest : public ::testing::Test {
protected:
    void SetUp() override { m_savedOptions = GetOptionManager(); }
    // Runs even when an ASSERT ends the test early. The options go back to the copy taken in
    // SetUp, while the edit mode is set to 0 and not to an earlier value, so tests here may count
    // on starting outside point-edit mode.
    void TearDown() override {
        GetOptionManager() = m_savedOptions;
        SetGlobalPointEditMode(0);
    }

    COptionManager m_savedOptions;
};

TEST(CircleShapeFileTest, BlocksDivideLengthsByThePaperScaleAndReadBackEqual) {
    const CObjectPtr<CCircleShape> ellipse = MakeEllipse({10, 20}, 5, 0.5, 30);
    ellipse->SetLineColor(kRedValue);
    ellipse->SetLineWidth(0.5);
    // The temporary handle is gone at the end of this statement, so the colour expected in the
    // text below exists only because the shape holds on to it.
    ellipse->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t(kGreenValue))).Get());
    ellipse->SetFillMode(1);
    const CObjectPtr<CCircleShape> circle = MakeEllipse({-1, 2.5}, 3);
    circle->SetLineWidth(0.25);
    circle->SetLineStyle(2);
    circle->SetFaceColor(MakeFixtureGradation().Get());
    const std::string circleAttributes =
        "ATTR(LC(0)LW(0.25)LS(2)" + std::string(kFixtureGradationText) + "))\n";
    struct Case {
        const char* what;
        const CCircleShape* shape;
        double factor;
        std::string expected;
    };
    // The factor applies to lengths on paper only: at 0.5 the centre (10, 20) is written as (20,
    // 40) and the radius 5 as 10, while flatness, angle and line width keep their numbers. Reading
    // multiplies by the factor again, which brings back the original record.
    const Case cases[] = {
        {"ellipse 1:1", ellipse.Get(), 1,
         "CIRCLE(PARAM(P0(10,20)RADIUS(5)FLAT(0.5)ANGLE(30))"
         "ATTR(LC(255)LW(0.5)FC(SOLID(65280))FM(1)))\n"},
        {"ellipse 1:2", ellipse.Get(), 0.5,
         "CIRCLE(PARAM(P0(20,40)RADIUS(10)FLAT(0.5)ANGLE(30))"
         "ATTR(LC(255)LW(0.5)FC(SOLID(65280))FM(1)))\n"},
        // A circle writes neither FLAT nor ANGLE.
        {"circle 1:1", circle.Get(), 1, "CIRCLE(PARAM(P0(-1,2.5)RADIUS(3))" + circleAttributes},
        {"circle 1:2", circle.Get(), 0.5, "CIRCLE(PARAM(P0(-2,5)RADIUS(6))" + circleAttributes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScaleTestDocument document(c.factor);
        EXPECT_EQ(WrittenBlock(*c.shape, &document), c.expected);
        const CObjectPtr<CCadShape> read = ReadBlock(c.expected, &document);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetTypeId(), kTypeCircle);
        ExpectSameEllipse(EllipseOf(*read), c.shape->GetEllipse());
        // Writing the shape that was read must reproduce the text exactly, which also covers the
        // attributes that the record comparison above does not look at.
        EXPECT_EQ(WrittenBlock(*read, &document), c.expected);
    }
}

TEST(CircleShapeFileTest, ALengthTheScaleMakesNonFiniteIsMalformed) {
    // Each number in the texts is finite by itself. Multiplied by this factor, 1e300 becomes
    // 1e310, beyond the largest double of about 1.8e308, so the check has to come after scaling
    // and not just after parsing.
    CScaleTestDocument document(1e10);
    for (const char* text : {"CIRCLE(PARAM(RADIUS(1e300)))", "CIRCLE(PARAM(P0(1e300,0)))"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadOutcome([&] { ReadBlock(text, &document); }),
                  plat::ArchiveException::kMalformed);
    }
}

TEST(CircleShapeTest, DataBlocksStayWithinTheSmallerSizeAndRefuseNonFiniteValues) {
    RegisterShapePrototypes();
    // The block is five doubles, 40 bytes: centre x, centre y, radius, flatness and angle, in that
    // order.
    const EllipseRecord record{{1, 2}, 3, 0.5, 45};
    const CObjectPtr<CCadObject> made = CreateCadObject(kTypeCircle, sizeof record, &record);
    ASSERT_TRUE(made);
    ExpectSameEllipse(EllipseOf(dynamic_cast<CCadShape&>(*made)), record);

    CCircleShape& circle = dynamic_cast<CCircleShape&>(*made);
    // A longer buffer gives only the 40 bytes of the block.
    double large[8] = {9, 9, 9, 9, 9, 7, 7, 7};
    // The three sevens lie past the fifth double and are ignored. After this call every field of
    // the record is 9, which the partial and refused writes below rely on.
    EXPECT_EQ(circle.SetData(sizeof large, large), 40);
    EXPECT_EQ(circle.GetRadius(), 9);
    // A shorter one changes only what it covers.
    const CFloatPoint centre(-4, -5);
    // The return value is the size of the full block, not the number of bytes taken: 16 bytes are
    // supplied here, yet 40 comes back.
    EXPECT_EQ(circle.SetData(sizeof centre, &centre), 40);
    ExpectPoint(circle.GetCenterPoint(), centre);
    EXPECT_EQ(circle.GetRadius(), 9);
    // Reading out stops at the caller's size.
    double out[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // Room for three doubles takes the centre and the radius. The flatness is also 9 at this
    // point, so the 0 left in out[3] proves that nothing was written past the given size.
    EXPECT_EQ(circle.GetData(3 * sizeof(double), out), 24);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(out[3], 0);

    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EllipseRecord poisoned = record;
        poisoned.angle = bad;
        // A block with one bad value is refused as a whole. The poisoned record carries a usable
        // radius of 3, but the radius stays 9, so the values are checked before any of them is
        // stored.
        EXPECT_EQ(circle.SetData(sizeof poisoned, &poisoned), 0);
        EXPECT_EQ(circle.GetRadius(), 9);
        EXPECT_EQ(circle.GetAngle(), 9);
        const CObjectPtr<CCadObject> refused =
            CreateCadObject(kTypeCircle, sizeof poisoned, &poisoned);
        // Creation still hands out an object when its data is refused; it merely keeps the radius
        // 0 of a new shape. Callers therefore can't take a non-null result as proof that the data
        // was accepted.
        ASSERT_TRUE(refused);
        EXPECT_EQ(dynamic_cast<CCircleShape&>(*refused).GetRadius(), 0);
    }
}

// The sign has to be dropped on each way in, which is why a data block, a text block and the
// setter are all tried. Later code can then rely on a flatness of at least 0. The text is read
// without a document, and its lengths are then taken as they are written.
TEST(CircleShapeTest, ANegativeFlatnessIsKeptAsItsAbsoluteValue) {
    const EllipseRecord record{{1, 2}, 3, -0.5, 30};
    const CObjectPtr<CCircleShape> fromData(new CCircleShape);
    EXPECT_EQ(fromData->SetData(sizeof record, &record), 40);
    const CObjectPtr<CCadShape> fromFile =
        ReadBlock("CIRCLE(PARAM(P0(1,2)RADIUS(3)FLAT(-0.5)ANGLE(30)))", nullptr);
    ASSERT_TRUE(fromFile);
    const CObjectPtr<CCircleShape> fromSetter = MakeEllipse({1, 2}, 3, -0.5, 30);
    const CObjectPtr<CCircleShape> same = MakeEllipse({1, 2}, 3, 0.5, 30);
    const CCadShape* const shapes[] = {fromSetter.Get(), fromData.Get(), fromFile.Get()};
    for (const CCadShape* shape : shapes) {
        EXPECT_EQ(EllipseOf(*shape).flatness, 0.5);
        const CFloatRect box = shape->GetBoundRect(nullptr);
        const CFloatRect expected = same->GetBoundRect(nullptr);
        ExpectPoint({box.left, box.top}, {expected.left, expected.top});
        ExpectPoint({box.right, box.bottom}, {expected.right, expected.bottom});
    }
}

// With flatness 0 the ellipse collapses to the segment between snap points 1 and 3, the ends of
// its own x axis. At angle 0 these are (5, 2) and (-3, 2), which the factors (2, -1) take to (10,
// -2) and (-6, -2). EllipseLevel would divide by zero here, so the ends are compared instead.
TEST(CircleShapeTest, AFlatEllipseScalesIntoTheImageOfItsSegment) {
    for (double angle : {0.0, 30.0, 90.0}) {
        SCOPED_TRACE(angle);
        const CObjectPtr<CCircleShape> flat = MakeEllipse({1, 2}, 4, 0, angle);
        CFloatPoint ends[2];
        flat->GetSnapPoint(nullptr, 1, ends[0]);
        flat->GetSnapPoint(nullptr, 3, ends[1]);
        flat->Scale({0, 0}, 2, -1);
        EXPECT_EQ(flat->GetFlatness(), 0);
        CFloatPoint scaledEnds[2];
        flat->GetSnapPoint(nullptr, 1, scaledEnds[0]);
        flat->GetSnapPoint(nullptr, 3, scaledEnds[1]);
        // The segment between the scaled ends, whichever end comes first.
        const CFloatPoint image[2] = {{2 * ends[0].x, -ends[0].y}, {2 * ends[1].x, -ends[1].y}};
        // Either pairing is accepted because an angle that differs by 180 degrees describes the
        // same segment with its ends exchanged.
        const bool same = (scaledEnds[0] - image[0]).Length() < 1e-9 &&
                          (scaledEnds[1] - image[1]).Length() < 1e-9;
        const bool swapped = (scaledEnds[0] - image[1]).Length() < 1e-9 &&
                             (scaledEnds[1] - image[0]).Length() < 1e-9;
        EXPECT_TRUE(same || swapped);
    }
}

TEST(CircleShapeTest, CloneCopiesTheEllipseAndSharesTheFaceColour) {
    const CObjectPtr<CCircleShape> ellipse = MakeEllipse({1, 2}, 3, 0.25, 10);
    const CObjectPtr<CFaceColor> face(new CFaceColor(uint32_t(kGreenValue)));
    ellipse->SetFaceColor(face.Get());
    ellipse->SetFillMode(1);
    ellipse->SetLineColor(kRedValue);
    const CObjectPtr<CCircleShape> clone(static_cast<CCircleShape*>(ellipse->Clone()));
    ExpectSameEllipse(clone->GetEllipse(), ellipse->GetEllipse());
    CFaceColor* cloneFace = nullptr;
    EXPECT_EQ(clone->GetFaceColor(cloneFace), 1);
    // Compares pointers, not colours: the clone refers to the very same face colour object,
    // whereas the ellipse record is its own copy.
    EXPECT_EQ(cloneFace, face.Get());
    int value = 0;
    clone->GetFillMode(value);
    EXPECT_EQ(value, 1);
    clone->GetLineColor(value);
    EXPECT_EQ(value, kRedValue);
}

TEST(CircleShapeTest, ValidityAndMeasures) {
    const double r = 2;
    double value = -1;
    const CObjectPtr<CCircleShape> circle = MakeEllipse({0, 0}, r);
    EXPECT_EQ(circle->IsValid(), 1);
    EXPECT_EQ(circle->Measure(kMeasureLength, value), 1);
    // A circle uses the closed formula. An inscribed 64-gon would fall about 0.005 short of 4 pi
    // here, far outside the tolerance.
    EXPECT_NEAR(value, 2 * kPi * r, kTolerance);
    EXPECT_EQ(circle->Measure(kMeasureArea, value), 1);
    EXPECT_NEAR(value, kPi * r * r, kTolerance);
    // A fresh marker value shows that an unknown kind of measure returns 0 and leaves the output
    // alone.
    value = -1;
    EXPECT_EQ(circle->Measure(3, value), 0);
    EXPECT_EQ(value, -1);

    // An ellipse measures its inscribed 64-gon, a little shorter than the true perimeter
    // (4.84422 for semi-axes 1 and 0.5).
    const CObjectPtr<CCircleShape> ellipse = MakeEllipse({5, 5}, 1, 0.5, 33);
    EXPECT_EQ(ellipse->Measure(kMeasureLength, value), 1);
    EXPECT_LT(value, 4.84422);
    // An inscribed 64-gon of a circle is about 0.04 percent shorter than the circle, so the
    // allowed 0.1 percent leaves room for the ellipse while still catching a much coarser polygon.
    EXPECT_GT(value, 4.84422 * 0.999);
    EXPECT_EQ(ellipse->Measure(kMeasureArea, value), 1);
    EXPECT_NEAR(value, kPi * 0.5, kTolerance);

    const CObjectPtr<CCircleShape> point = MakeEllipse({1, 1}, 0);
    EXPECT_EQ(point->IsValid(), 0);
    // The radius need not be exactly 0 to make a shape invalid; one this small already counts as
    // none. Measuring an invalid shape still writes its output, here a length of 0 over the
    // previous area.
    EXPECT_EQ(MakeEllipse({1, 1}, 0.00005)->IsValid(), 0);
    point->Measure(kMeasureLength, value);
    EXPECT_EQ(value, 0);
}

// Index 0 is the centre; 1 to 4 run round the outline in quarter turns, starting at the end of the
// own x axis. With radius 4, flatness 0.5 and a turn of 90 degrees, (4, 0) lands at (0, 4) from
// the centre, hence (10, 24), and (0, 2) lands at (-2, 0), hence (8, 20).
TEST(CircleShapeTest, SnapPointsOfATurnedEllipseAreItsCentreAndAxisEnds) {
    const CObjectPtr<CCircleShape> ellipse = MakeEllipse({10, 20}, 4, 0.5, 90);
    EXPECT_EQ(ellipse->GetSnapCount(nullptr), 5);
    struct Case {
        int index;
        uint32_t kind;
        CFloatPoint point;
    };
    // The own x axis points up: (R, 0) is above the centre, (0, RF) to its left.
    const Case cases[] = {
        {0, kSnapCenter, {10, 20}},   {1, kSnapMidPoint, {10, 24}}, {2, kSnapMidPoint, {8, 20}},
        {3, kSnapMidPoint, {10, 16}}, {4, kSnapMidPoint, {12, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CFloatPoint point;
        EXPECT_EQ(ellipse->GetSnapPoint(nullptr, c.index, point), c.kind);
        ExpectPoint(point, c.point);
    }
    CFloatPoint untouched(-7, -7);
    // An index on either side of the range 0 to 4 returns 0 and must not touch the caller's point.
    EXPECT_EQ(ellipse->GetSnapPoint(nullptr, 5, untouched), 0u);
    EXPECT_EQ(ellipse->GetSnapPoint(nullptr, -1, untouched), 0u);
    ExpectPoint(untouched, {-7, -7});
}

TEST(CircleShapeTest, BoundsAreTheExactExtentOfTheTurnedEllipse) {
    struct Case {
        double flatness;
        double angle;
    };
    const Case cases[] = {{1, 0}, {0.5, 0}, {0.5, 30}, {0.5, 90}, {2, 135}, {0.3, 200}, {0.5, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const CObjectPtr<CCircleShape> ellipse = MakeEllipse({3, -4}, 10, c.flatness, c.angle);
        const CFloatRect box = ellipse->GetBoundRect(nullptr);
        // The sampled outline stays inside the box and reaches each of its sides.
        CFloatRect sampled;
        const CFloatPoint first = EllipsePoint(ellipse->GetEllipse(), 0);
        // Seeded with a point of the outline so that nothing but the outline contributes to the
        // extent.
        sampled = CFloatRect(first.x, first.y, first.x, first.y);
        // Steps of 0.01 degrees miss a true extreme by at most about 1e-7 at these sizes, well
        // under the 1e-5 allowed below. Paper y grows upwards, so top is the larger y value.
        for (int i = 0; i < 36000; ++i)
            sampled.AddPoint(EllipsePoint(ellipse->GetEllipse(), 2 * kPi * i / 36000));
        EXPECT_LE(box.left, box.right);
        EXPECT_GE(box.top, box.bottom);
        EXPECT_NEAR(box.left, sampled.left, 1e-5);
        EXPECT_NEAR(box.right, sampled.right, 1e-5);
        EXPECT_NEAR(box.top, sampled.top, 1e-5);
        EXPECT_NEAR(box.bottom, sampled.bottom, 1e-5);
    }
}

// The result is where the ray from the centre through the given point meets the outline, which for
// an ellipse is in general not the nearest point. The starting points lie both inside and outside,
// and the last is almost straight below the centre, where the slope of the ray is very large.
TEST(CircleShapeTest, PerpendicularPointIsTheRadialProjectionOntoTheOutline) {
    const CObjectPtr<CCircleShape> ellipse = MakeEllipse({1, 1}, 4, 0.5, 30);
    for (const CFloatPoint& from : {CFloatPoint(9, 1), CFloatPoint(1, 9), CFloatPoint(0, 1.5),
                                    CFloatPoint(-3, -2), CFloatPoint(1.0001, -5)}) {
        CFloatPoint point;
        ASSERT_EQ(ellipse->GetPerpPoint(nullptr, from, point, 0), kSnapOnOutline);
        EXPECT_NEAR(EllipseLevel(ellipse->GetEllipse(), point), 1, 1e-9);
        // On the ray from the centre through from.
        EXPECT_NEAR(CrossProduct(point - CFloatPoint(1, 1), from - CFloatPoint(1, 1)), 0, 1e-9);
        // The cross product is also 0 for the point on the opposite side of the centre; the
        // positive dot product rules that one out.
        EXPECT_GT(DotProduct(point - CFloatPoint(1, 1), from - CFloatPoint(1, 1)), 0);
    }
    CFloatPoint untouched(-7, -7);
    // From the centre itself there is no direction to project along, so the call returns 0 and
    // leaves the output unchanged.
    EXPECT_EQ(ellipse->GetPerpPoint(nullptr, {1, 1}, untouched, 0), 0u);
    ExpectPoint(untouched, {-7, -7});
}

TEST_F(CircleShapeModeTest, HandlesAreTheBoxOrTheAxisEndsInPointEditMode) {
    const CObjectPtr<CCircleShape> ellipse = MakeEllipse({0, 0}, 4, 0.5);
    EXPECT_EQ(ellipse->GetHandleCount(), 8);
    CFloatPoint point;
    EXPECT_EQ(ellipse->GetHandlePoint(nullptr, 0, point), 1);
    ExpectPoint(point, {-4, 2});

    SetGlobalPointEditMode(1);
    EXPECT_EQ(ellipse->GetHandleCount(), 4);
    // The order differs from that of the snap points: both ends of the own x axis come first, then
    // both ends of the own y axis. Handles 0 and 1 therefore act on the radius, 2 and 3 on the
    // other semi-axis.
    const CFloatPoint axisEnds[] = {{4, 0}, {-4, 0}, {0, 2}, {0, -2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ellipse->GetHandlePoint(nullptr, i, point), 1);
        ExpectPoint(point, axisEnds[i]);
    }
    EXPECT_EQ(ellipse->GetHandlePoint(nullptr, 4, point), 0);
}

TEST_F(CircleShapeModeTest, DraggingAnAxisHandleResizesOneAxisOrBoth) {
    SetGlobalPointEditMode(1);
    struct Case {
        const char* what;
        int handle;
        CFloatPoint to;
        AspectMode aspect;
        double radius;
        double flatness;
    };
    // An ellipse of semi-axes 4 (along the paper's y axis) and 2.
    const Case cases[] = {
        {"x axis keeps the other semi-axis", 0, {0, 8}, AspectMode::Free, 8, 0.25},
        {"x axis scales uniformly", 1, {0, -8}, AspectMode::Keep, 8, 0.5},
        {"onto the centre line changes nothing", 0, {3, 0}, AspectMode::Free, 4, 0.5},
        {"y axis sets the flatness", 2, {-3, 0}, AspectMode::Free, 4, 0.75},
        {"y axis scales uniformly", 3, {3, 0}, AspectMode::Keep, 6, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CCircleShape> ellipse = MakeEllipse({0, 0}, 4, 0.5, 90);
        // DragHandle takes the index by reference and could change it, so it needs a variable;
        // here the same handle must stay in the user's grip.
        int index = c.handle;
        ellipse->DragHandle(nullptr, index, c.to, c.aspect);
        EXPECT_EQ(index, c.handle);
        EXPECT_NEAR(ellipse->GetRadius(), c.radius, kTolerance);
        EXPECT_NEAR(ellipse->GetFlatness(), c.flatness, kTolerance);
    }
    SetGlobalPointEditMode(0);
    // Outside point-edit mode the box handles scale: top right dragged to (8, 4) doubles x.
    const CObjectPtr<CCircleShape> circle = MakeEllipse({0, 0}, 2);
    // Handle 1 starts at the box corner (2, 2). Moved to (6, 2), it widens the box from 4 to 8
    // while the left side stays at x = -2, so the centre moves to (2, 0), the radius becomes 4 and
    // the flatness 2/4 = 0.5.
    int index = 1;
    circle->DragHandle(nullptr, index, {6, 2}, AspectMode::Free);
    ExpectSameEllipse(circle->GetEllipse(), {{2, 0}, 4, 0.5, 0});
}

TEST(CircleShapeTest, MoveMirrorAndRotate) {
    const CObjectPtr<CCircleShape> ellipse = MakeEllipse({2, 3}, 4, 0.5, 30);
    ellipse->Move({1, -1});
    ExpectPoint(ellipse->GetCenterPoint(), {3, 2});

    struct MirrorCase {
        int flags;
        CFloatPoint centre;
        double angle;
    };
    // Mirroring x turns angle a into 180 - a, mirroring y into 360 - a, and both together make a
    // half turn, a + 180. With a = 30 that is 150, 330 and 210. A second mirror with the same
    // flags must restore the exact record, not just the same outline.
    const MirrorCase mirrors[] = {
        {kMirrorX, {-3, 2}, 150}, {kMirrorY, {3, -2}, 330}, {kMirrorX | kMirrorY, {-3, -2}, 210}};
    for (const MirrorCase& c : mirrors) {
        SCOPED_TRACE(c.flags);
        const CObjectPtr<CCircleShape> mirrored(static_cast<CCircleShape*>(ellipse->Clone()));
        mirrored->Mirror({0, 0}, c.flags);
        ExpectPoint(mirrored->GetCenterPoint(), c.centre);
        EXPECT_NEAR(mirrored->GetAngle(), c.angle, kTolerance);
        mirrored->Mirror({0, 0}, c.flags);
        ExpectSameEllipse(mirrored->GetEllipse(), ellipse->GetEllipse());
    }

    struct RotateCase {
        double flatness;
        double angle;
        double turn;
        double expected;
    };
    // Rotate takes radians while the record keeps degrees between 0 and 360: 300 + 90 wraps to 30,
    // and 30 - 45 to 345. A circle keeps angle 0, since turning it changes nothing but the place
    // of its centre.
    const RotateCase rotations[] = {{1, 0, 90, 0}, {0.5, 300, 90, 30}, {0.5, 30, -45, 345}};
    for (const RotateCase& c : rotations) {
        const CObjectPtr<CCircleShape> shape = MakeEllipse({1, 0}, 2, c.flatness, c.angle);
        shape->Rotate({0, 0}, DegToRad(c.turn));
        EXPECT_NEAR(shape->GetAngle(), c.expected, kTolerance) << c.turn;
        ExpectPoint(shape->GetCenterPoint(), CFloatPoint(1, 0).GetRotated(DegToRad(c.turn)));
    }
}

TEST(CircleShapeTest, ScalingGivesTheExactImageNormalised) {
    struct Case {
        const char* what;
        double flatness;
        double angle;
        double sx;
        double sy;
    };
    const Case cases[] = {
        {"circle (2, 1)", 1, 0, 2, 1},          {"circle (1, 2)", 1, 0, 1, 2},
        {"turned circle (2, 1)", 1, 40, 2, 1},  {"ellipse 30 (2, 1)", 0.5, 30, 2, 1},
        {"ellipse 30 (-2, 1)", 0.5, 30, -2, 1}, {"tall ellipse 120", 2, 120, 1.5, 0.7},
        {"ellipse 90 (3, 1)", 0.5, 90, 3, 1},   {"ellipse uniform", 0.4, 60, -2, -2},
    };
    const CFloatPoint origin(1, -2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CCircleShape> shape = MakeEllipse({3, 4}, 5, c.flatness, c.angle);
        const EllipseRecord before = shape->GetEllipse();
        shape->Scale(origin, c.sx, c.sy);
        ExpectScaledImage(before, shape->GetEllipse(), origin, c.sx, c.sy);
        // The centre lies (2, 6) from the origin of scaling, and this offset is multiplied by the
        // factors, with their signs. The radius stays positive even when a factor is negative.
        ExpectPoint(shape->GetCenterPoint(), {1 + 2 * c.sx, -2 + 6 * c.sy});
        EXPECT_GT(shape->GetRadius(), 0);
        // Tilted cases come out with the longer semi-axis as the radius. Starting angles of 0 and
        // 90 are left out because such a shape may keep its axes: the circle scaled by (1, 2) goes
        // from semi-axes 5 and 5 to 5 and 10, a flatness of 2.
        if (c.angle != 0 && c.angle != 90) {
            EXPECT_LE(shape->GetFlatness(), 1 + kTolerance);
        }
    }
    // A circle stretched along x or along y becomes an upright ellipse, whatever tilt it had.
    const CObjectPtr<CCircleShape> wide = MakeEllipse({0, 0}, 3);
    wide->Scale({0, 0}, 2, 1);
    ExpectSameEllipse(wide->GetEllipse(), {{0, 0}, 6, 0.5, 0});
    // The result keeps radius 3 with flatness 2 and angle 0. It is not rewritten as radius 6,
    // flatness 0.5 and angle 90, although that is the same outline, and the old tilt of 25 is
    // dropped.
    const CObjectPtr<CCircleShape> tall = MakeEllipse({0, 0}, 3, 1, 25);
    tall->Scale({0, 0}, 1, 2);
    ExpectSameEllipse(tall->GetEllipse(), {{0, 0}, 3, 2, 0});
    // A factor of 0, or factors for which the closed form has no finite answer, change
    // nothing at all: not even the centre moves.
    for (const CFloatPoint factors : {CFloatPoint(0, 2), CFloatPoint(1e300, 1e-3)}) {
        SCOPED_TRACE(testing::Message() << "(" << factors.x << ", " << factors.y << ")");
        const CObjectPtr<CCircleShape> kept = MakeEllipse({3, 4}, 5, 0.5, 30);
        kept->Scale({0, 0}, factors.x, factors.y);
        ExpectSameEllipse(kept->GetEllipse(), {{3, 4}, 5, 0.5, 30});
    }
}

TEST_F(CircleShapeModeTest, ToPolygonTakesItsVertexCountFromTheOptions) {
    const CObjectPtr<CCircleShape> big = MakeEllipse({0, 0}, 100, 0.5);
    big->SetLineColor(kRedValue);
    const CObjectPtr<CFaceColor> face(new CFaceColor(uint32_t(kGreenValue)));
    big->SetFaceColor(face.Get());
    struct Case {
        int flag;
        double length;
        int vertices;
    };
    const Case cases[] = {
        {0, 1, 8},       // the flag off: always 8, however large
        {1, 1, 628},     // 2 pi 100 / 1
        {1, 1000, 8},    // fewer than 8 by length: 8
        {1, 0.00005, 8}, // a length that is 0 within the tolerance is not used
        {1, 0.0002, kMaxEllipsePolygonVertices},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        GetOptionManager().polyLengthFlag = c.flag;
        GetOptionManager().polyLength = c.length;
        const CObjectPtr<CCadShape> shape(big->ToPolygon());
        auto* polygon = dynamic_cast<CPolygonShape*>(shape.Get());
        ASSERT_TRUE(polygon);
        EXPECT_EQ(polygon->GetVertexCount(), c.vertices);
        EXPECT_TRUE(polygon->IsClosed());
        CFloatPoint vertex;
        polygon->GetVertex(0, vertex);
        // The first vertex is the end of the own x axis, the same place as snap point 1.
        ExpectPoint(vertex, {100, 0});
        int color = 0;
        polygon->GetLineColor(color);
        EXPECT_EQ(color, kRedValue);
        CFaceColor* polygonFace = nullptr;
        polygon->GetFaceColor(polygonFace);
        EXPECT_EQ(polygonFace, face.Get());
    }
}

TEST(CircleShapeTest, ExplodeKeepsUnrotatesConvertsOrBreaksIntoLines) {
    struct Case {
        const char* what;
        double flatness;
        double angle;
        int flags;
        int typeId;
        int count;
    };
    // The two flags that keep circles differ for ellipses: kExplodeUnrotateEllipses also acts on
    // an ellipse, provided it stands at a quarter turn, while kExplodeKeepCircles leaves it to be
    // broken up. Whether a shape counts as a circle depends on its flatness, so a circle with
    // angle 10 still stays whole.
    const Case cases[] = {
        {"lines without flags", 1, 0, 0, kTypeLine, 8},
        {"ellipses stay", 0.5, 30, kExplodeKeepEllipses, kTypeCircle, 1},
        {"a turned ellipse is not unrotated", 0.5, 30, kExplodeUnrotateEllipses, kTypeLine, 8},
        {"circles stay by 0x10", 1, 0, kExplodeKeepCircles, kTypeCircle, 1},
        {"but ellipses do not", 0.5, 0, kExplodeKeepCircles, kTypeLine, 8},
        {"circles stay by 0x8", 1, 10, kExplodeUnrotateEllipses, kTypeCircle, 1},
        {"one polygon", 0.5, 30, kExplodeCurvesToPolygon, kTypePolygon, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CCircleShape> shape = MakeEllipse({1, 2}, 3, c.flatness, c.angle);
        shape->SetLineColor(kRedValue);
        shape->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t(kGreenValue))).Get());
        CShapeArray target;
        EXPECT_EQ(shape->Explode(nullptr, target, c.flags), c.count);
        ASSERT_EQ(target.GetCount(), c.count);
        for (int i = 0; i < c.count; ++i) {
            CCadShape* part = nullptr;
            target.GetAt(i, part);
            EXPECT_EQ(part->GetTypeId(), c.typeId);
            int color = 0;
            part->GetLineColor(color);
            EXPECT_EQ(color, kRedValue);
        }
        if (c.typeId == kTypeLine) {
            // The lines close the outline through the axis ends.
            CCadShape* first = nullptr;
            target.GetAt(0, first);
            CFloatPoint start;
            first->GetHandlePoint(nullptr, 0, start);
            CFloatPoint axisEnd;
            shape->GetSnapPoint(nullptr, 1, axisEnd);
            ExpectPoint(start, axisEnd);
            CFaceColor* face = nullptr;
            // Lines inherit the line colour but carry no face colour, although the source shape
            // has one.
            EXPECT_EQ(first->GetFaceColor(face), 0);
        }
    }
    // An ellipse at a quarter turn becomes the same ellipse, unrotated.
    for (double angle : {90.0, 270.0, 180.0, 359.99995}) {
        SCOPED_TRACE(angle);
        const CObjectPtr<CCircleShape> ellipse = MakeEllipse({1, 2}, 3, 0.5, angle);
        CShapeArray target;
        ASSERT_EQ(ellipse->Explode(nullptr, target, kExplodeUnrotateEllipses), 1);
        CCadShape* part = nullptr;
        target.GetAt(0, part);
        const EllipseRecord& unrotated = EllipseOf(*part);
        EXPECT_EQ(unrotated.angle, 0);
        for (int i = 0; i < 12; ++i) {
            const CFloatPoint p = EllipsePoint(ellipse->GetEllipse(), kPi * i / 6);
            EXPECT_NEAR(EllipseLevel(unrotated, p), 1, 1e-5) << i;
        }
    }
}

TEST(CircleShapeTest, TheDrawingPolygonHasAsManyPointsAsTheSizeOnTheDeviceNeeds) {
    // 10 pixels per mm: the tolerated chord error is 4 pixel diagonals, 0.566 mm.
    TestProxy proxy(10);
    QImage image = WhiteImage(1, 1);
    plat::Dc dc(image);
    struct Case {
        double radius;
        double flatness;
        size_t points;
    };
    // The longer semi-axis decides: radius 1 with flatness 5 needs as many points as radius 5. The
    // sign of the radius plays no part, and radius 0 gives no points. The count stops at 64 even
    // for radius 1000, where the chords then miss the curve by about 1.2 mm.
    const Case cases[] = {{0, 1, 0},     {0.5, 1, 8}, {2, 1, 16}, {5, 1, 32},
                          {1000, 1, 64}, {1, 5, 32},  {-5, 1, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        // Starts with three entries so that the sizes below also show that old contents are
        // replaced, not added to.
        std::vector<CFloatPoint> points(3);
        MakeEllipse({0, 0}, c.radius, c.flatness)->BuildDrawPoints(proxy, dc, points);
        EXPECT_EQ(points.size(), c.points);
    }
}

// A circle kind that answers no line colour.
class CircleWithoutLineColor : public CCircleShape {
public:
    // Returning 0 means there is no such attribute, and the argument is left as it was. The greyed
    // drawing test uses this to reach the case where nothing may be painted.
    int GetLineColor(int&) const override { return 0; }
};

// Drawing at 10 pixels per mm; paper y = 20 mm on pixel row 0.
class CircleShapeDrawingTest : public CircleShapeModeTest {
protected:
    // The image is 200 pixels square and so covers 20 by 20 mm. Paper y grows upwards while rows
    // count downwards: paper (10, 16) falls on column 100, row 40.
    CircleShapeDrawingTest() : m_image(WhiteImage(200, 200)), m_proxy(10, 20) {}

    // The device context lives for this one call, so it is closed before a test reads pixels. The
    // image itself is kept between calls and drawings pile up until a test assigns a fresh one.
    int Draw(const CCadShape& shape, DrawMode mode = DrawMode::Normal) {
        plat::Dc dc(m_image);
        return shape.Draw(m_proxy, dc, mode);
    }
    plat::COLORREF At(const CFloatPoint& paper) const {
        return PixelAt(m_image, m_proxy.PaperToLP(paper));
    }
    bool IsWhite() const { return m_image == WhiteImage(m_image.width(), m_image.height()); }

    QImage m_image;
    TestProxy m_proxy;
};

TEST_F(CircleShapeDrawingTest, OutlineAndFillLandWhereTheEllipseIs) {
    // An ellipse about (10, 10): semi-axis 6 along the paper's y axis, 3 along x.
    const CObjectPtr<CCircleShape> ellipse = MakeEllipse({10, 10}, 6, 0.5, 90);
    ellipse->SetLineColor(kRedValue);
    EXPECT_EQ(Draw(*ellipse), 1);
    for (const CFloatPoint& onOutline :
         {CFloatPoint(10, 16), CFloatPoint(10, 4), CFloatPoint(7, 10), CFloatPoint(13, 10)})
        EXPECT_EQ(At(onOutline), kRed) << onOutline.x << "," << onOutline.y;
    EXPECT_EQ(At({10, 10}), kWhite);
    // This point is 5 mm from the centre along x, beyond the semi-axis of 3. It would lie inside
    // if the turn of 90 degrees were ignored, so the white pixel here shows that the angle is
    // applied.
    EXPECT_EQ(At({15, 10}), kWhite);

    ellipse->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t(kGreenValue))).Get());
    Draw(*ellipse);
    EXPECT_EQ(At({10, 10}), kGreen);
    EXPECT_EQ(At({10, 15}), kGreen);
    EXPECT_EQ(At({15, 10}), kWhite);
    // The outline must still be visible after filling, so the fill may not cover it.
    EXPECT_EQ(At({13, 10}), kRed);
}

TEST_F(CircleShapeDrawingTest, GreyedXorAndEmptyForms) {
    const CObjectPtr<CCircleShape> circle = MakeEllipse({10, 10}, 5);
    circle->SetLineColor(kRedValue);
    circle->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t(kGreenValue))).Get());
    EXPECT_EQ(Draw(*circle, DrawMode::Greyed), 1);
    EXPECT_EQ(At({15, 10}), CDispColorManager::GetGrayColor());
    // Greyed drawing leaves out the fill even though the circle has a face colour.
    EXPECT_EQ(At({10, 10}), kWhite);

    m_image = WhiteImage(200, 200);
    {
        plat::Dc dc(m_image);
        dc.SetROP2(plat::R2_XORPEN);
        // The caller chooses the pen and the raster mode. White combined by XOR with the white
        // paper gives black, and drawing the same outline again restores every pixel, which is how
        // a drag preview is removed. The enclosing block ends the device context before the image
        // is compared.
        dc.SelectPen({plat::PS_SOLID, 0, kWhite});
        circle->DrawXor(m_proxy, dc);
        EXPECT_EQ(At({15, 10}), kBlack);
        circle->DrawXor(m_proxy, dc);
    }
    EXPECT_TRUE(IsWhite());

    // A shape that answers no line colour has no grey form.
    m_image = WhiteImage(200, 200);
    const CObjectPtr<CCircleShape> colourless(new CircleWithoutLineColor);
    colourless->SetCenterPoint({10, 10});
    colourless->SetRadius(5);
    EXPECT_EQ(Draw(*colourless, DrawMode::Greyed), 0);
    EXPECT_TRUE(IsWhite());

    // A circle of radius 0 paints nothing at all, not even a dot in its fill colour.
    const CObjectPtr<CCircleShape> dot = MakeEllipse({10, 10}, 0);
    dot->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t(kGreenValue))).Get());
    Draw(*dot);
    EXPECT_TRUE(IsWhite());
}

TEST_F(CircleShapeDrawingTest, HitTestsFindTheOutlineAndTheInsideOfAFilledCircle) {
    const CObjectPtr<CCircleShape> circle = MakeEllipse({10, 10}, 5);
    // At 10 pixels per mm the centre lies 50 pixels inside the outline and the outside point 20
    // pixels beyond it. Both are far outside the tolerance of 3 pixels, so a hit at the centre can
    // come from the fill alone.
    const QPoint onOutline = m_proxy.PaperToLP({15, 10});
    const QPoint inside = m_proxy.PaperToLP({10, 10});
    const QPoint outside = m_proxy.PaperToLP({17, 10});
    EXPECT_EQ(circle->HitTestPixel(m_proxy, onOutline.x(), onOutline.y(), 3), 1);
    EXPECT_EQ(circle->HitTestPixel(m_proxy, inside.x(), inside.y(), 3), 0);
    EXPECT_EQ(circle->HitTestPixel(m_proxy, outside.x(), outside.y(), 3), 0);
    circle->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t(kGreenValue))).Get());
    EXPECT_EQ(circle->HitTestPixel(m_proxy, inside.x(), inside.y(), 3), 1);
    EXPECT_EQ(circle->HitTestPixel(m_proxy, outside.x(), outside.y(), 3), 0);
    // Without a visible line colour only the fill is hit.
    circle->SetLineColor(0x01000000);
    EXPECT_EQ(circle->HitTestPixel(m_proxy, inside.x(), inside.y(), 3), 1);
}

} // namespace
