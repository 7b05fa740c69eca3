/*
 * Checks radius and diameter dimensions, which generate their visible parts, a text and some
 * lines, from a centre, a radius, an angle and a text position. MakeRadius and MakeDiameter set
 * these up with a style and a format, GetLayout then builds the parts and reports their geometry,
 * and the tests compare the generated children with it. The children are derived data, so after a
 * change the layout has to run again before they are looked at. Further tests cover dragging,
 * transforms, text blocks, records, explosion, shared styles, drawing and hit testing.
 */
#include "shapes/DiameterShape.h"
#include "shapes/RadiusShape.h"

#include "core/Arrays.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"
#include "shapes/LineShape.h"
#include "shapes/TextShape.h"
#include "shapes/tests/TextTestSupport.h"

#include "shapes/tests/DimensionTestSupport.h"

#include <gtest/gtest.h>

#include <map>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

namespace {

using namespace dimension_test;

// Start and end differ in both kind and size, so a head put on the wrong end of a line is noticed.
constexpr int kStartKind = 1;
constexpr double kStartSize = 2;
constexpr int kEndKind = 2;
constexpr double kEndSize = 3;

// The default arguments leave out the gap and the flag, so a test names them only when they
// matter. A radius style has one arrowhead, unlike the diameter style below.
CObjectPtr<CRadiusStyle> MakeRadiusStyle(double jut, double textGap = 0, int flag = 0) {
    RadiusStyleData data;
    data.arrowKind = kStartKind;
    data.arrowSize = kStartSize;
    data.lineJut = jut;
    data.textGap = textGap;
    data.fontHeight = 3;
    data.flag = flag;
    SetStyleFontName(data.fontName, "Arial");
    return CObjectPtr<CRadiusStyle>(new CRadiusStyle(data));
}

CObjectPtr<CDiameterStyle> MakeDiameterStyle(double jut) {
    DiameterStyleData data;
    data.startArrowKind = kStartKind;
    data.startArrowSize = kStartSize;
    data.endArrowKind = kEndKind;
    data.endArrowSize = kEndSize;
    data.lineJut = jut;
    data.fontHeight = 3;
    SetStyleFontName(data.fontName, "Arial");
    return CObjectPtr<CDiameterStyle>(new CDiameterStyle(data));
}

// The header goes in front of the measured number: with "R" a radius of 10 is shown as R10.
CObjectPtr<CFormatStyle> MakeFormat(const char* header, double step = 0.1) {
    return CObjectPtr<CFormatStyle>(new CFormatStyle(step, 0, 0, header, ""));
}

// The angle is in degrees. The text position is a multiple of the radius measured from the centre:
// with radius 10, 0.5 puts the text at 5, 1.5 puts it outside at 15, and a negative value puts it
// on the opposite side.
void SetGeometry(CCircleDimension& shape, const CFloatPoint& centre, double radius, double angle,
                 double textPos) {
    shape.SetCenterPoint(centre);
    shape.SetRadius(radius);
    shape.SetAngle(angle);
    shape.SetTextPos(textPos);
}

// Centre (0, 0) and radius 10 throughout, so expected coordinates can be read off directly. The
// style and format holders are temporaries, so the shape must keep the objects alive itself.
CObjectPtr<CRadiusShape> MakeRadius(double angle, double textPos, double jut = 2, int styleFlag = 0,
                                    double textGap = 0) {
    CObjectPtr<CRadiusShape> shape(new CRadiusShape);
    SetGeometry(*shape, {0, 0}, 10, angle, textPos);
    shape->SetRadiusStyle(MakeRadiusStyle(jut, textGap, styleFlag).Get());
    shape->SetFormatStyle(MakeFormat("R").Get());
    return shape;
}

// At angle 0 the line is horizontal, with S at (-10, 0) and E at (10, 0).
CObjectPtr<CDiameterShape> MakeDiameter(double textPos, double jut = 2) {
    CObjectPtr<CDiameterShape> shape(new CDiameterShape);
    SetGeometry(*shape, {0, 0}, 10, 0, textPos);
    shape->SetDiameterStyle(MakeDiameterStyle(jut).Get());
    shape->SetFormatStyle(MakeFormat("D").Get());
    return shape;
}

// Counts the generated children, text included. The layout has to be built first for the number to
// mean something.
int MemberCount(const CGroupShape& shape) {
    return shape.GetChildArray()->GetCount();
}

// With the text inside the circle one line from the centre to the circle is enough, and the
// arrowhead sits at its outer end.
TEST(RadiusDiameterShapeTest, RadiusLineArrowAndTextFromTheParameters) {
    const CObjectPtr<CRadiusShape> shape = MakeRadius(45, 0.5);
    RadiusLayout layout{};
    // Does two jobs: it generates the children and fills the record. The checks on children below
    // depend on this call.
    shape->GetLayout(nullptr, &layout);
    ASSERT_EQ(MemberCount(*shape), 2);
    EXPECT_EQ(shape->GetChild(0)->GetTypeId(), kTypeText);
    // The x and y of a point at distance 10 and 45 degrees, about 7.07.
    const double e = 10 / std::numbers::sqrt2;
    ExpectPoint(LineEnd(*shape, 1, 0), {0, 0});
    ExpectPoint(LineEnd(*shape, 1, 1), {e, e});
    EXPECT_EQ(ArrowsOf(*shape, 1), (Arrows{0, kStartKind}));
    ExpectPoint(At(layout.start), {0, 0});
    ExpectPoint(At(layout.end), {e, e});
    // No line runs on past the circle here, so the outer point is the same as the end.
    ExpectPoint(At(layout.outer), {e, e});
    ExpectPoint(At(layout.text.anchor), {e / 2, e / 2});
    // The unary plus hands the macro the field's value and not a reference to the field.
    EXPECT_NEAR(+layout.text.angle, 45, 1e-9);
    EXPECT_EQ(+layout.text.horzBase, 1);
    EXPECT_EQ(+layout.text.vertBase, 2);
    EXPECT_GT(+layout.text.size.x, 0);
    EXPECT_EQ(DisplayText(*shape), "R10");
    std::string stored;
    // The generated text is also what the shape stores as its text.
    shape->GetText(stored);
    EXPECT_EQ(stored, "R10");
}

// Text that would stand on its head is turned by 180 degrees: 135 becomes 315, 180 becomes 0 and
// 270 becomes 90. A line at exactly 90 keeps its direction, so 90 and 270 read the same way.
TEST(RadiusDiameterShapeTest, TextReadsLeftToRightAtEveryAngle) {
    struct Case {
        double angle;
        double textAngle;
    };
    const Case cases[] = {{45, 45}, {135, 315}, {90, 90}, {270, 90}, {180, 0}, {225, 45}};
    for (const Case& c : cases) {
        const CObjectPtr<CRadiusShape> shape = MakeRadius(c.angle, 0.5, 2, 0, 1);
        RadiusLayout layout{};
        shape->GetLayout(nullptr, &layout);
        EXPECT_NEAR(+layout.text.angle, c.textAngle, 1e-9) << c.angle;
        // The text gap lies to the left of the reading direction.
        const double a = c.textAngle * std::numbers::pi / 180;
        // This is the unit vector a quarter turn counter-clockwise from the reading direction, and
        // with a gap of 1 it is the whole offset. At 180 degrees the text reads at 0, so the gap
        // goes up by (0, 1).
        ExpectPoint(At(layout.text.anchor),
                    shape->GetTextPoint() + CFloatPoint(-std::sin(a), std::cos(a)));
    }
}

// At position 1.5 the text centre is at 15, and a line runs from the circle to the far end of the
// text. A jut of 2 adds a short line inside, from 10 - 2 = 8 to 10; the flag makes that line start
// at the centre. With neither, the inner line is missing and the start falls on the circle.
TEST(RadiusDiameterShapeTest, RadiusTextOutsideRunsTheLineUnderIt) {
    struct Case {
        double jut;
        int styleFlag;
        int members;
        CFloatPoint start; // of the radius line inside the circle, when there is one
    };
    const Case cases[] = {
        {2, 0, 3, {8, 0}},
        {2, RADIUS_STYLE_FLAG_BIT0, 3, {0, 0}},
        {0, 0, 2, {10, 0}},
        // The flag keeps the radius line from the centre even without a jut.
        {0, RADIUS_STYLE_FLAG_BIT0, 3, {0, 0}},
    };
    for (const Case& c : cases) {
        const CObjectPtr<CRadiusShape> shape = MakeRadius(0, 1.5, c.jut, c.styleFlag);
        RadiusLayout layout{};
        shape->GetLayout(nullptr, &layout);
        ASSERT_EQ(MemberCount(*shape), c.members) << c.jut << "/" << c.styleFlag;
        ExpectPoint(At(layout.start), c.start);
        // The text is centred at 15, so its far end lies half its width further out. The width
        // comes from the layout, so the check does not depend on the font's measurements.
        const double far = 15 + layout.text.size.x / 2;
        ExpectPoint(At(layout.outer), {far, 0});
        // The outer line is the last child, whether or not there is an inner line before it.
        const int outer = c.members - 1;
        ExpectPoint(LineEnd(*shape, outer, 0), {10, 0});
        ExpectPoint(LineEnd(*shape, outer, 1), {far, 0});
        // With the text outside, the arrowhead moves to the outer line's start, where it touches
        // the circle from the outside.
        EXPECT_EQ(ArrowsOf(*shape, outer), (Arrows{kStartKind, 0}));
        // With two members child 1 is the outer line itself, so there is no inner line to check.
        if (c.members == 3) {
            ExpectPoint(LineEnd(*shape, 1, 0), c.start);
            ExpectPoint(LineEnd(*shape, 1, 1), {10, 0});
            EXPECT_EQ(ArrowsOf(*shape, 1), (Arrows{}));
        }
    }
}

// A position from -1 to 1 counts as inside, ends included, and needs the text and one line.
// Outside without a jut, one more line is drawn on the text's side. With a jut both sides get one:
// to the end of the text on its side, and as long as the jut, from 10 to 12, on the other.
TEST(RadiusDiameterShapeTest, DiameterMembersForEachTextPlace) {
    struct Case {
        double textPos;
        double jut;
        int members;
    };
    const Case cases[] = {{0.5, 2, 2},  {-1, 2, 2},  {1.5, 0, 3},
                          {-1.5, 0, 3}, {1.5, 2, 4}, {-1.5, 2, 4}};
    for (const Case& c : cases) {
        const CObjectPtr<CDiameterShape> shape = MakeDiameter(c.textPos, c.jut);
        DiameterLayout layout{};
        shape->GetLayout(nullptr, &layout);
        ASSERT_EQ(MemberCount(*shape), c.members) << c.textPos << "/" << c.jut;
        EXPECT_EQ(DisplayText(*shape), "D20");
        ExpectPoint(At(layout.s), {-10, 0});
        ExpectPoint(At(layout.e), {10, 0});
        ExpectPoint(LineEnd(*shape, 1, 0), {-10, 0});
        ExpectPoint(LineEnd(*shape, 1, 1), {10, 0});
        const double far = 15 + layout.text.size.x / 2;
        // The sign of the position picks the side: positive lies beyond E, negative beyond S.
        const bool beyondE = c.textPos > 1;
        if (c.members == 2) {
            EXPECT_EQ(ArrowsOf(*shape, 1), (Arrows{kStartKind, kEndKind}));
            ExpectPoint(At(layout.outerS), {-10, 0});
            ExpectPoint(At(layout.outerE), {10, 0});
        } else if (c.members == 3) {
            EXPECT_EQ(ArrowsOf(*shape, 1), (Arrows{kStartKind, kEndKind}));
            EXPECT_EQ(ArrowsOf(*shape, 2), (Arrows{}));
            // This line runs from left to right on either side, so beyond S it starts at the
            // text's far end and ends on the circle. In the case with four members the outer lines
            // start on the circle instead.
            ExpectPoint(LineEnd(*shape, 2, 0), beyondE ? CFloatPoint(10, 0) : CFloatPoint(-far, 0));
            ExpectPoint(LineEnd(*shape, 2, 1), beyondE ? CFloatPoint(far, 0) : CFloatPoint(-10, 0));
            ExpectPoint(At(beyondE ? layout.outerE : layout.outerS),
                        beyondE ? CFloatPoint(far, 0) : CFloatPoint(-far, 0));
        } else {
            // The arrowheads move onto the outer lines, pointing in at S and E.
            EXPECT_EQ(ArrowsOf(*shape, 1), (Arrows{}));
            EXPECT_EQ(ArrowsOf(*shape, 2), (Arrows{kStartKind, 0}));
            EXPECT_EQ(ArrowsOf(*shape, 3), (Arrows{kEndKind, 0}));
            const CFloatPoint outerS = beyondE ? CFloatPoint(-12, 0) : CFloatPoint(-far, 0);
            const CFloatPoint outerE = beyondE ? CFloatPoint(far, 0) : CFloatPoint(12, 0);
            ExpectPoint(LineEnd(*shape, 2, 0), {-10, 0});
            ExpectPoint(LineEnd(*shape, 2, 1), outerS);
            ExpectPoint(LineEnd(*shape, 3, 0), {10, 0});
            ExpectPoint(LineEnd(*shape, 3, 1), outerE);
            ExpectPoint(At(layout.outerS), outerS);
            ExpectPoint(At(layout.outerE), outerE);
        }
    }
}

// The measured number is the drawn length divided by the paper scale: 10 / 0.5 = 20.
TEST(RadiusDiameterShapeTest, MeasuredValueFollowsPaperScaleAndOwnTextWins) {
    CScaleTestDocument halfScale(0.5);
    const CObjectPtr<CRadiusShape> shape = MakeRadius(0, 0.5);
    // A null layout is allowed when only the children are wanted.
    shape->GetLayout(&halfScale, nullptr);
    EXPECT_EQ(DisplayText(*shape), "R20");
    shape->SetText("own");
    // The flag is what makes the layout keep the text just set and not put the measured one in its
    // place.
    shape->SetFlag(CIRCLE_DIMENSION_FLAG_OWN_TEXT);
    shape->GetLayout(&halfScale, nullptr);
    EXPECT_EQ(DisplayText(*shape), "own");
}

// The radius offers its centre and its end as snap points, and the diameter has S as a third. The
// last handle in both is the text: at 5 + 0.5 * 10 = 10 on the vertical radius and at -0.5 * 10 =
// -5 on the diameter.
TEST(RadiusDiameterShapeTest, SnapPointsHandlesAndBoundingBoxes) {
    const CObjectPtr<CRadiusShape> radius = MakeRadius(90, 0.5);
    radius->SetCenterPoint({5, 5});
    CFloatPoint point;
    ASSERT_EQ(radius->GetSnapCount(nullptr), 2);
    EXPECT_EQ(radius->GetSnapPoint(nullptr, 0, point), kSnapCenter);
    ExpectPoint(point, {5, 5});
    EXPECT_EQ(radius->GetSnapPoint(nullptr, 1, point), kSnapEndPoint);
    ExpectPoint(point, {5, 15});
    ASSERT_EQ(radius->GetHandleCount(), 2);
    ASSERT_EQ(radius->GetHandlePoint(nullptr, 1, point), 1);
    ExpectPoint(point, {5, 10});
    EXPECT_EQ(radius->GetHandlePoint(nullptr, 2, point), 0);
    const CFloatRect box = radius->CalcBoundRect(nullptr);
    EXPECT_NEAR(box.left, 5, 1e-9);
    // The top is the larger y, the end of the line at 5 + 10.
    EXPECT_NEAR(box.top, 15, 1e-9);
    CFloatPoint centre;
    radius->GetCenter(centre);
    ExpectPoint(centre, {5, 5});

    const CObjectPtr<CDiameterShape> diameter = MakeDiameter(-0.5);
    ASSERT_EQ(diameter->GetSnapCount(nullptr), 3);
    EXPECT_EQ(diameter->GetSnapPoint(nullptr, 2, point), kSnapEndPoint);
    ExpectPoint(point, {-10, 0});
    ASSERT_EQ(diameter->GetHandleCount(), 3);
    diameter->GetHandlePoint(nullptr, 0, point);
    ExpectPoint(point, {-10, 0});
    diameter->GetHandlePoint(nullptr, 2, point);
    ExpectPoint(point, {-5, 0});
    const CFloatRect span = diameter->CalcBoundRect(nullptr);
    EXPECT_NEAR(span.left, -10, 1e-9);
    EXPECT_NEAR(span.right, 10, 1e-9);
}

// The end handles take radius and angle from the pointer's place relative to the centre. The text
// handle projects the pointer onto the line and divides by the radius.
TEST(RadiusDiameterShapeTest, HandleDragsSetRadiusAngleAndTextPlace) {
    const CObjectPtr<CRadiusShape> radius = MakeRadius(0, 0.5);
    int index = 0;
    radius->DragHandle(nullptr, index, {0, 20}, AspectMode::Free);
    EXPECT_NEAR(radius->GetValues().radius, 20, 1e-9);
    EXPECT_NEAR(radius->GetValues().angle, 90, 1e-9);
    // The text slides along the line, never before the centre.
    index = 1;
    // The line now points up with radius 20, so only y counts: 30 / 20 = 1.5. In the next drag -10
    // / 20 loses its sign and gives 0.5.
    radius->DragHandle(nullptr, index, {3, 30}, AspectMode::Free);
    EXPECT_NEAR(radius->GetValues().textPos, 1.5, 1e-9);
    radius->DragHandle(nullptr, index, {3, -10}, AspectMode::Free);
    EXPECT_NEAR(radius->GetValues().textPos, 0.5, 1e-9);

    // Dragging S turns the dimension so that E follows the pointer.
    const CObjectPtr<CDiameterShape> diameter = MakeDiameter(0.5);
    index = 0;
    // The new angle is the direction of the pointer itself, 270 degrees, so E lands on the pointer
    // and S goes to the other side.
    diameter->DragHandle(nullptr, index, {0, -5}, AspectMode::Free);
    EXPECT_NEAR(diameter->GetValues().radius, 5, 1e-9);
    EXPECT_NEAR(diameter->GetValues().angle, 270, 1e-9);
    index = 2;
    // With E pointing down, the pointer lies 7.5 behind the centre: -7.5 / 5 = -1.5. Unlike the
    // radius, a diameter keeps the sign and so allows text beyond S.
    diameter->DragHandle(nullptr, index, {4, 7.5}, AspectMode::Free);
    EXPECT_NEAR(diameter->GetValues().textPos, -1.5, 1e-9);

    // A zero radius leaves the text at the centre.
    const CObjectPtr<CRadiusShape> empty = MakeRadius(0, 0.5);
    // Dividing by this radius is what the drag must avoid.
    empty->SetRadius(0);
    index = 1;
    empty->DragHandle(nullptr, index, {5, 5}, AspectMode::Free);
    EXPECT_DOUBLE_EQ(empty->GetValues().textPos, 0);
}

// The steps build on one another, and the angle is kept within one turn. Mirroring in x gives 180
// - 30 = 150, mirroring in y 360 - 150 = 210, and half a turn 210 + 180 = 390, which is 30 again.
// Rotate takes radians, while the stored angle is in degrees.
TEST(RadiusDiameterShapeTest, TransformsMoveTheCentreAndTurnTheAngle) {
    const CObjectPtr<CRadiusShape> shape = MakeRadius(30, 0.5);
    shape->SetCenterPoint({2, 0});
    shape->Mirror({0, 0}, kMirrorX);
    ExpectPoint(shape->GetValues().p0, {-2, 0});
    EXPECT_NEAR(shape->GetValues().angle, 150, 1e-9);
    // The mirror line is y = 1, so the centre goes from y = 0 to 2 * 1 - 0 = 2.
    shape->Mirror({0, 1}, kMirrorY);
    ExpectPoint(shape->GetValues().p0, {-2, 2});
    EXPECT_NEAR(shape->GetValues().angle, 210, 1e-9);
    shape->Rotate({0, 0}, std::numbers::pi);
    ExpectPoint(shape->GetValues().p0, {2, -2});
    EXPECT_NEAR(shape->GetValues().angle, 30, 1e-9);
    shape->Move({1, 1});
    ExpectPoint(shape->GetValues().p0, {3, -1});

    // Unequal factors move E, and radius and angle follow it.
    const CObjectPtr<CDiameterShape> diameter = MakeDiameter(0.5);
    diameter->SetAngle(45);
    // E moves from (7.07, 7.07) to (14.14, 7.07), so the radius grows to about 15.81 and the angle
    // becomes flatter than 45 degrees.
    diameter->Scale({0, 0}, 2, 1);
    const double e = 10 / std::numbers::sqrt2;
    ExpectPoint(diameter->GetEndPoint(), {2 * e, e});
    EXPECT_NEAR(diameter->GetValues().radius, std::hypot(2 * e, e), 1e-9);
    diameter->ChangePaperScale({0, 0}, 0.5, 0.5);
    ExpectPoint(diameter->GetEndPoint(), {e, e / 2});
}

// Lengths are divided by the paper scale when written, so the radius 10 appears as RADIUS(20) at
// factor 0.5, and reading must bring back the same values.
TEST(RadiusDiameterShapeTest, TextBlocksRoundTripAtBothScales) {
    for (const double factor : {1.0, 0.5}) {
        CScaleTestDocument document(factor);
        const CObjectPtr<CRadiusShape> radius = MakeRadius(30, 1.25);
        const CObjectPtr<CDiameterShape> diameter = MakeDiameter(-1.5);
        // Both classes go through their common base, so one loop body checks what they share.
        for (CCircleDimension* shape : {static_cast<CCircleDimension*>(radius.Get()),
                                        static_cast<CCircleDimension*>(diameter.Get())}) {
            shape->SetCenterPoint({10, 20});
            shape->SetLineColor(0x0000FF);
            shape->SetTextColor(0x00FF00);
            shape->SetText("own");
            shape->SetFlag(CIRCLE_DIMENSION_FLAG_OWN_TEXT);
            const std::string written = WrittenTextBlock(*shape, &document);
            const bool isRadius = shape == radius.Get();
            const std::string radiusKey = "RADIUS(" + std::to_string(int(10 / factor)) + ")";
            EXPECT_NE(written.find(radiusKey), std::string::npos) << written;
            EXPECT_NE(written.find(isRadius ? "RADIUSSTYLE(" : "DIAMETERSTYLE("),
                      std::string::npos);
            EXPECT_NE(written.find("FORMATSTYLE("), std::string::npos);
            EXPECT_NE(written.find("TEXT(SRC(\"own\"))"), std::string::npos);
            // The generated children are left out of the file, as they can be rebuilt from the
            // parameters.
            EXPECT_EQ(written.find("SHAPES"), std::string::npos);
            // The font is the style's: it stands only inside the style block.
            EXPECT_GT(written.find("FONTHEIGHT"), written.find("STYLE("));

            const CObjectPtr<CCadShape> read = ReadTextBlock(written, &document);
            auto* copy = dynamic_cast<CCircleDimension*>(read.Get());
            ASSERT_NE(copy, nullptr) << written;
            EXPECT_EQ(copy->GetTypeId(), shape->GetTypeId());
            // Compares the values bit for bit. That works because the numbers used are exact in
            // the text and the scale is a power of two, so dividing and multiplying back loses
            // nothing.
            EXPECT_EQ(
                std::memcmp(&copy->GetValues(), &shape->GetValues(), sizeof(CircleDimensionData)),
                0);
            // Covers what the value record does not hold: style, format, colours and text.
            EXPECT_EQ(WrittenTextBlock(*copy, &document), written);
        }
    }
}

// The saved text is kept for the first layout after reading, so that a dimension looks as it did
// when it was saved. After a change it is measured anew.
TEST(RadiusDiameterShapeTest, ReadDimensionShowsItsSavedTextOnceThenMeasures) {
    const CObjectPtr<CDiameterShape> shape = MakeDiameter(0.5);
    // Stores the text D20, which is what gets written even though the radius is changed next.
    shape->GetLayout(nullptr, nullptr);
    shape->SetRadius(15); // not drawn again: the stored text is stale
    const CObjectPtr<CCadShape> read = ReadTextBlock(WrittenTextBlock(*shape, nullptr), nullptr);
    auto* copy = dynamic_cast<CDiameterShape*>(read.Get());
    ASSERT_NE(copy, nullptr);
    // Reading alone builds nothing: there is no display text until the first layout.
    EXPECT_EQ(copy->ParametersInfo(OBJPI_GET_DISPLAY_TEXT, nullptr, 0), 0);
    copy->GetLayout(nullptr, nullptr);
    EXPECT_EQ(DisplayText(*copy), "D20");
    // Moving does not alter the length, but it ends the use of the saved text. The next layout
    // measures 2 * 15 = 30.
    copy->Move({1, 0});
    copy->GetLayout(nullptr, nullptr);
    EXPECT_EQ(DisplayText(*copy), "D30");
}

TEST(RadiusDiameterShapeTest, DataBlockCreatesAndRefusesNonFiniteValues) {
    RegisterShapePrototypes();
    CircleDimensionData data;
    data.p0 = {1, 2};
    data.radius = 4;
    data.angle = 60;
    data.textPos = 0.25;
    data.flag = 1;
    // Both classes share one 48-byte record, so the same bytes create either of them.
    for (const int type : {kTypeRadius, kTypeDiameter}) {
        const CObjectPtr<CCadObject> object =
            GetObjectManager().CreateById(type, sizeof data, &data);
        auto* shape = dynamic_cast<CCircleDimension*>(object.Get());
        ASSERT_NE(shape, nullptr) << type;
        EXPECT_EQ(shape->GetDataSize(), 48);
        EXPECT_EQ(std::memcmp(&shape->GetValues(), &data, sizeof data), 0);
        CircleDimensionData bad = data;
        bad.radius = std::numeric_limits<double>::infinity();
        // One infinite value refuses the whole record, and the radius of 4 set before stays.
        EXPECT_EQ(shape->SetData(sizeof bad, &bad), 0);
        EXPECT_DOUBLE_EQ(shape->GetValues().radius, 4);
    }
    // The number in the text is finite, but multiplied by a scale of 1e300 it overflows to
    // infinity. The check therefore has to look at the scaled value, and reports the block as
    // malformed.
    CScaleTestDocument huge(1e300);
    EXPECT_EQ(ReadOutcome([&] { ReadTextBlock("RADIUS(PARAM(RADIUS(1e300)))", &huge); }),
              plat::ArchiveException::kMalformed);
}

// No layout is requested before exploding, so Explode has to build the children itself when it
// hands them out as pieces.
TEST(RadiusDiameterShapeTest, ExplodeKeepsItWholeOrGivesItsPiecesEvenBeforeDrawing) {
    const CObjectPtr<CDiameterShape> shape = MakeDiameter(1.5);
    CShapeArray whole;
    EXPECT_EQ(shape->Explode(nullptr, whole, kExplodeKeepDiameterDimensions), 1);
    ASSERT_EQ(whole.GetCount(), 1);
    auto* copy = dynamic_cast<CDiameterShape*>(ShapeAt(whole, 0));
    ASSERT_NE(copy, nullptr);
    // The copy comes without children, since these can be generated again from its values.
    EXPECT_EQ(MemberCount(*copy), 0);
    CDiameterStyle* style = nullptr;
    CDiameterStyle* copyStyle = nullptr;
    shape->GetDiameterStyle(style);
    copy->GetDiameterStyle(copyStyle);
    // The copy refers to the same style object, not to a duplicate of it.
    EXPECT_EQ(style, copyStyle);
    // The radius bit does not keep a diameter whole.
    CShapeArray pieces;
    // Each class looks at its own keep bit. The diameter falls apart into the text and three
    // lines, the four members of text beyond E with a jut; keeping the arrows means that no
    // further shapes are added for the heads.
    EXPECT_EQ(shape->Explode(nullptr, pieces, kExplodeKeepRadiusDimensions | kExplodeKeepArrows),
              4);
    EXPECT_EQ(ShapeAt(pieces, 0)->GetTypeId(), kTypeText);

    const CObjectPtr<CRadiusShape> radius = MakeRadius(0, 0.5);
    CShapeArray radiusWhole;
    EXPECT_EQ(radius->Explode(nullptr, radiusWhole, kExplodeKeepRadiusDimensions), 1);
    EXPECT_NE(dynamic_cast<CRadiusShape*>(ShapeAt(radiusWhole, 0)), nullptr);
}

// Setting and getting hand over the object itself, so several dimensions can share one style. A
// value of the wrong class or kind is refused with 0.
TEST(RadiusDiameterShapeTest, StyleAndFormatAreSharedObjectProperties) {
    const CObjectPtr<CRadiusShape> shape = MakeRadius(0, 0.5);
    const CObjectPtr<CRadiusStyle> style = MakeRadiusStyle(0);
    PropValue value = PropValue::FromObject(style.Get());
    EXPECT_EQ(shape->SetProperty(PROP_RADIUS_STYLE, &value), 1);
    PropValue out;
    ASSERT_EQ(shape->GetProperty(PROP_RADIUS_STYLE, &out), 1);
    EXPECT_EQ(out.GetObject(), style.Get());
    // Another class, another kind, or the diameter's property are refused.
    EXPECT_EQ(shape->SetProperty(PROP_RADIUS_FORMAT, &value), 0);
    const PropValue number = PropValue::FromInt(3);
    EXPECT_EQ(shape->SetProperty(PROP_RADIUS_STYLE, &number), 0);
    // A property of the other dimension class is unknown here, so reading it fails as well.
    EXPECT_EQ(shape->GetProperty(PROP_DIAMETER_STYLE, &out), 0);
    const CObjectPtr<CDiameterStyle> diameterStyle = MakeDiameterStyle(0);
    value = PropValue::FromObject(diameterStyle.Get());
    EXPECT_EQ(shape->SetProperty(PROP_RADIUS_STYLE, &value), 0);
}

TEST(RadiusDiameterShapeTest, NewDimensionsTakeTheCurrentStylesAndFormatsByReference) {
    // The map keeps the objects alive: the raw pointers come from temporary holders that are gone
    // after this declaration, and the objects are compared again at the end.
    std::map<int, CObjectPtr<CCadObject>> current{{PROP_RADIUS_STYLE, MakeRadiusStyle(2).Get()},
                                                  {PROP_RADIUS_FORMAT, MakeFormat("R").Get()},
                                                  {PROP_DIAMETER_STYLE, MakeDiameterStyle(2).Get()},
                                                  {PROP_DIAMETER_FORMAT, MakeFormat("D").Get()}};
    RegisterShapePrototypes();
    CObjectPtr<CCadObject> radius;
    CObjectPtr<CCadObject> diameter;
    {
        // The store lives only within this block. The shapes are created while it is there and
        // examined after it is gone, so they must hold their styles and formats themselves.
        CurrentAttributesStub store;
        for (const auto& [index, object] : current)
            store.Set(index, object.Get());
        radius = GetObjectManager().CreateByName("RADIUS", 0, nullptr);
        diameter = GetObjectManager().CreateById(kTypeDiameter, 0, nullptr);
    }
    for (const auto& [object, styleId, formatId] :
         {std::tuple{radius.Get(), PROP_RADIUS_STYLE, PROP_RADIUS_FORMAT},
          std::tuple{diameter.Get(), PROP_DIAMETER_STYLE, PROP_DIAMETER_FORMAT}}) {
        auto* shape = dynamic_cast<CCircleDimension*>(object);
        ASSERT_NE(shape, nullptr);
        PropValue out;
        ASSERT_EQ(shape->GetProperty(styleId, &out), 1);
        // The same object, not an equal copy: the new dimension refers to the current style.
        EXPECT_EQ(out.GetObject(), current[styleId].Get());
        ASSERT_EQ(shape->GetProperty(formatId, &out), 1);
        EXPECT_EQ(out.GetObject(), current[formatId].Get());
        // The defaults of a new dimension: text halfway along the radius, and a radius of 0 until
        // one is given.
        EXPECT_DOUBLE_EQ(shape->GetValues().textPos, 0.5);
        EXPECT_DOUBLE_EQ(shape->GetValues().radius, 0);
    }
}

TEST(RadiusDiameterShapeTest, DrawsAndIsHitOnItsGeneratedLines) {
    const CObjectPtr<CRadiusShape> shape = MakeRadius(0, 0.5);
    shape->SetCenterPoint({10, 20});
    // At 4 pixels per mm, with paper y = 40 at row 0, the line at y = 20 falls on row 80.
    TestProxy proxy(4, 40);
    QImage image = WhiteImage(200, 200);
    {
        // The block ends the drawing context before the pixels are read.
        plat::Dc dc(image);
        EXPECT_EQ(shape->Draw(proxy, dc, DrawMode::Normal), 1);
    }
    EXPECT_NE(PixelAt(image, proxy.PaperToLP({12, 20})), kWhite);
    EXPECT_EQ(PixelAt(image, proxy.PaperToLP({12, 14})), kWhite);
    // The lower side of the box is at 20.5, half a millimetre above the line, so that the line's
    // own pixels are not taken for text.
    EXPECT_GT(InkInside(image, proxy, {12, 24, 18, 20.5}), 0) << "text above the line";

    const CObjectPtr<CDiameterShape> fresh = MakeDiameter(0.5);
    fresh->SetCenterPoint({20, 20});
    const QPoint onLine = proxy.PaperToLP({12, 20});
    const QPoint away = proxy.PaperToLP({12, 14});
    // This shape has been neither laid out nor drawn, so the hit test has to generate the lines
    // before it can find one. The line runs from x = 10 to 30 at y = 20.
    EXPECT_EQ(fresh->HitTest(proxy, {12, 20}, 0.5), 1);
    EXPECT_EQ(fresh->HitTestPixel(proxy, onLine.x(), onLine.y(), 2), 1);
    EXPECT_EQ(fresh->HitTestPixel(proxy, away.x(), away.y(), 2), 0);
}

} // namespace
