/*
 * Tests the angle dimension from its parameters to its drawn pixels: layout, child shapes, text
 * and profile round trips, handle drags, transforms, exploding and hit testing. The shapes come
 * largely from MakeDimension, a radius of 10 about the origin with the style of MakeStyle, and the
 * expected coordinates follow from those numbers. Children and display text are brought up to date
 * by the layout, so a test calls LayoutOf before it reads them. Angles are in degrees,
 * counter-clockwise from the x axis, except in Rotate, which takes radians.
 */
#include "shapes/AngleShape.h"

#include "core/Arrays.h"
#include "core/Geometry.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shapes/AngleDialog.h"
#include "shapes/CircleArcShape.h"
#include "shapes/LineShape.h"
#include "shapes/TextShape.h"
#include "shapes/tests/TextTestSupport.h"

#include "shapes/tests/DimensionTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

namespace {

using namespace dimension_test;

// Kinds and sizes differ between the two ends, so an arrowhead that lands on the wrong end shows
// up in the comparisons.
constexpr int kStartKind = 1;
constexpr double kStartSize = 2;
constexpr int kEndKind = 2;
constexpr double kEndSize = 3;

// The defaults feed the expected numbers: the gap of 1 separates an extension line from the
// measured point, the drop of 2 carries it past the arc, the jut of 5 sizes an outer arc and the
// text gap of 1 puts the text at radius 11 or 9. Changing one means recomputing the tests.
CObjectPtr<CAngleStyle> MakeStyle(double gap = 1, double drop = 2, double jut = 5,
                                  double textGap = 1) {
    SizeStyleData data;
    data.startArrowKind = kStartKind;
    data.startArrowSize = kStartSize;
    data.endArrowKind = kEndKind;
    data.endArrowSize = kEndSize;
    data.lineGap = gap;
    data.lineJut = jut;
    data.lineDrop = drop;
    data.textGap = textGap;
    data.fontHeight = 3;
    SetStyleFontName(data.fontName, "Arial");
    return CObjectPtr<CAngleStyle>(new CAngleStyle(data));
}

CObjectPtr<CFormatStyle> MakeFormat() {
    // The suffix comes from the same string resource that Degrees appends, so the expected texts
    // follow the resource and not a literal.
    return CObjectPtr<CFormatStyle>(
        new CFormatStyle(1, 0, 0, "", std::string(plat::LoadStringCp932(202))));
}

// Vertex (0, 0), radius 10, from start to end, legs 5.
CObjectPtr<CAngleShape> MakeDimension(double start = 0, double end = 90, double leg0 = 5,
                                      double leg1 = 5) {
    CObjectPtr<CAngleShape> shape(new CAngleShape);
    shape->SetCenterPoint({0, 0});
    shape->SetRadius(10);
    shape->SetStartAngle(start);
    shape->SetEndAngle(end);
    shape->SetLeg(0, leg0);
    shape->SetLeg(1, leg1);
    // The pointers returned by MakeStyle and MakeFormat live only to the end of their statement,
    // so the shape has to hold its own reference to each object.
    shape->SetAngleStyle(MakeStyle().Get());
    shape->SetFormatStyle(MakeFormat().Get());
    return shape;
}

AngleLayout LayoutOf(CAngleShape& shape, CCadDocument* document = nullptr) {
    AngleLayout layout{};
    // The call also rebuilds the children and the display text, which is why some tests call this
    // helper and drop its result.
    shape.GetLayout(document, &layout);
    return layout;
}

// Polar(10, 90) is (0, 10), up to rounding: y points up and angles grow counter-clockwise.
CFloatPoint Polar(double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return {radius * std::cos(a), radius * std::sin(a)};
}

CCircleArcShape* ArcMember(const CAngleShape& shape, int index) {
    // Gives null when the child is not an arc; the tests assert on the pointer where that matters.
    return dynamic_cast<CCircleArcShape*>(shape.GetChild(index).Get());
}

std::string Degrees(const char* number) {
    return number + std::string(plat::LoadStringCp932(202));
}

TEST(AngleShapeTest, GeneratesArcExtensionLinesAndTextFromTheParameters) {
    const CObjectPtr<CAngleShape> shape = MakeDimension();
    const AngleLayout layout = LayoutOf(*shape);
    EXPECT_EQ(DisplayText(*shape), Degrees("90"));
    ExpectPoint(At(layout.vertex), {0, 0});
    ExpectPoint(At(layout.a0), {10, 0});
    ExpectPoint(At(layout.a1), {0, 10});
    // The measured point lies at radius 10 - 5 = 5. The extension line starts one gap further out,
    // at 6, and ends one drop beyond the arc, at 12.
    ExpectPoint(At(layout.d0), {5, 0});
    ExpectPoint(At(layout.o0), {12, 0});
    ExpectPoint(At(layout.i0), {6, 0});
    ExpectPoint(At(layout.o1), {0, 12});
    ExpectPoint(At(layout.e0), {10, 0});
    // The text stands at 45 degrees, the text gap outside the arc, read along the arc.
    ExpectPoint(At(layout.text.anchor), Polar(11, 45));
    // Reading along the arc at 45 degrees means 45 - 90 = -45, which is normalised to 315.
    EXPECT_NEAR(+layout.text.angle, 315, 1e-9);
    EXPECT_EQ(+layout.text.horzBase, 1);
    EXPECT_EQ(+layout.text.vertBase, 2);
    EXPECT_GT(+layout.text.size.x, 0);

    // The order is part of the expectation: the text at 0, the arc at 1 and the extension lines at
    // 2 and 3.
    ASSERT_EQ(shape->GetChildArray()->GetCount(), 4);
    EXPECT_EQ(shape->GetChild(0)->GetTypeId(), kTypeText);
    const CCircleArcShape* arc = ArcMember(*shape, 1);
    ASSERT_NE(arc, nullptr);
    EXPECT_DOUBLE_EQ(arc->GetRadius(), 10);
    EXPECT_EQ(ArrowsOf(*arc).startKind, kStartKind);
    EXPECT_EQ(ArrowsOf(*arc).endKind, kEndKind);
    CFloatPoint end;
    // Handle 0 of an extension line is its outer end and handle 1 the end near the measured point.
    shape->GetChild(2)->GetHandlePoint(nullptr, 0, end);
    ExpectPoint(end, {12, 0});
    shape->GetChild(2)->GetHandlePoint(nullptr, 1, end);
    ExpectPoint(end, {6, 0});
}

TEST(AngleShapeTest, SweepRunsCounterClockwiseAndTextNeverReadsUpsideDown) {
    struct Case {
        double start;
        double end;
        const char* shown;
        double textAngle;
        double textRadius;
    };
    // The text sits at the middle of the sweep and reads at that angle less 90. For 350 to 10 the
    // middle is 0 and the direction 270, which would read the wrong way, so it is turned to 90 and
    // the radius drops from 11 to 9. For 30 to 30 the direction 300 is kept, and with it radius
    // 11. From -90 to 0 the middle is 315, and 225 is turned to 45.
    const Case cases[] = {
        {350, 10, "20", 90, 9},  // across 0: 20 degrees; at 0 degrees the text turns inwards
        {30, 30, "0", 300, 11},  // empty sweep
        {180, 360, "180", 0, 9}, // text at 270, below the vertex: on the vertex side
        {-90, 0, "90", 45, 9},   // unnormalised start
    };
    for (const Case& c : cases) {
        const CObjectPtr<CAngleShape> shape = MakeDimension(c.start, c.end, 0, 0);
        const AngleLayout layout = LayoutOf(*shape);
        EXPECT_EQ(DisplayText(*shape), Degrees(c.shown)) << c.start << " " << c.end;
        EXPECT_NEAR(+layout.text.angle, c.textAngle, 1e-9) << c.start << " " << c.end;
        // The vertex is the origin, so the anchor's length is its distance from the vertex.
        EXPECT_NEAR(At(layout.text.anchor).Length(), c.textRadius, 1e-9);
        // Legs of 0: no extension lines, every leg point on the arc end.
        EXPECT_EQ(shape->GetChildArray()->GetCount(), 2);
        ExpectPoint(At(layout.d0), At(layout.a0));
        ExpectPoint(At(layout.o1), At(layout.a1));
    }
}

TEST(AngleShapeTest, TextOutsideTheLegsMovesTheArrowsOntoOuterArcs) {
    // The text position is a fraction of the sweep: -0.2 of 90 degrees is -18, before leg 0, and
    // 1.2 is 108, beyond leg 1.
    for (const double textPos : {-0.2, 1.2}) {
        const CObjectPtr<CAngleShape> shape = MakeDimension();
        shape->SetTextPos(textPos);
        const AngleLayout layout = LayoutOf(*shape);
        // Six children are the usual text, arc and two extension lines, followed by the two outer
        // arcs at 4 and 5.
        ASSERT_EQ(shape->GetChildArray()->GetCount(), 6) << textPos;
        EXPECT_EQ(ArrowsOf(*ArcMember(*shape, 1)).startKind, 0);
        EXPECT_EQ(ArrowsOf(*ArcMember(*shape, 1)).endKind, 0);
        // The text width depends on the font in use, so half its angle at radius 10 is worked out
        // from the laid-out size and not written as a constant. The jut of 5 gives about 26.57
        // degrees.
        const double half = std::atan2(layout.text.size.x / 2, 10) * 180 / std::numbers::pi;
        const double jut = std::atan2(5, 10) * 180 / std::numbers::pi;
        const CCircleArcShape* first = ArcMember(*shape, 4);
        const CCircleArcShape* second = ArcMember(*shape, 5);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        if (textPos < 0) {
            // From beyond the text to leg 0, arrow at leg 0; from leg 1 outwards by the jut.
            EXPECT_NEAR(first->GetStartAngle(), -18 - half, 1e-9);
            EXPECT_DOUBLE_EQ(first->GetEndAngle(), 0);
            // The outer arc ends at leg 0, so the start arrowhead now sits on the end of that arc;
            // the kinds stay with their legs, not with the arc's own start and end.
            EXPECT_EQ(ArrowsOf(*first).endKind, kStartKind);
            EXPECT_DOUBLE_EQ(second->GetStartAngle(), 90);
            EXPECT_NEAR(second->GetEndAngle(), 90 + jut, 1e-9);
            EXPECT_EQ(ArrowsOf(*second).startKind, kEndKind);
            ExpectPoint(At(layout.e0), Polar(10, -18 - half));
            ExpectPoint(At(layout.e1), Polar(10, 90 + jut));
        } else {
            // Here the roles are exchanged: the first outer arc still reaches to the far side of
            // the text, which now lies past leg 1, and the second is the short one at leg 0.
            EXPECT_DOUBLE_EQ(first->GetStartAngle(), 90);
            EXPECT_NEAR(first->GetEndAngle(), 108 + half, 1e-9);
            EXPECT_EQ(ArrowsOf(*first).startKind, kEndKind);
            EXPECT_NEAR(second->GetStartAngle(), -jut, 1e-9);
            EXPECT_EQ(ArrowsOf(*second).endKind, kStartKind);
            ExpectPoint(At(layout.e1), Polar(10, 108 + half));
            ExpectPoint(At(layout.e0), Polar(10, -jut));
        }
    }
    // Without a radius there is no room for outer arcs: no arrowheads at all.
    const CObjectPtr<CAngleShape> flat = MakeDimension();
    flat->SetRadius(0);
    flat->SetTextPos(-0.2);
    LayoutOf(*flat);
    // The count falls back to text, arc and two extension lines, and the main arc does not get its
    // arrowheads back.
    EXPECT_EQ(flat->GetChildArray()->GetCount(), 4);
    EXPECT_EQ(ArrowsOf(*ArcMember(*flat, 1)).startKind, 0);
}

TEST(AngleShapeTest, NegativeLegPutsTheExtensionLineBeyondTheArc) {
    const CObjectPtr<CAngleShape> shape = MakeDimension(0, 90, -5, 5);
    const AngleLayout layout = LayoutOf(*shape);
    // The leg is the radius less the measured radius, so -5 puts the measured point at 15. Gap and
    // drop turn round with it: the line runs from 15 - 1 = 14 to 10 - 2 = 8. Leg 1 stays positive
    // and shows that each leg is treated by itself.
    ExpectPoint(At(layout.d0), {15, 0});
    ExpectPoint(At(layout.o0), {8, 0});
    ExpectPoint(At(layout.i0), {14, 0});
    ExpectPoint(At(layout.o1), {0, 12});
    ExpectPoint(At(layout.i1), {0, 6});
}

TEST(AngleShapeTest, TextBlockRoundTripsAtBothScales) {
    for (const double factor : {1.0, 0.5}) {
        CScaleTestDocument document(factor);
        const CObjectPtr<CAngleShape> shape = MakeDimension(10, 100, 2.5, -4);
        shape->SetCenterPoint({20, 30});
        shape->SetTextPos(0.25);
        shape->SetLineColor(0x0000FF);
        shape->SetTextColor(0x00FF00);
        shape->SetText("own");
        shape->SetFlag(ANGLE_FLAG_OWN_TEXT);
        const std::string written = WrittenTextBlock(*shape, &document);
        // Lengths are written divided by the document's factor, so 10 becomes 20 at 0.5, while the
        // angles checked below are the same at both scales.
        const std::string radius = factor == 1 ? "RADIUS(10)" : "RADIUS(20)";
        EXPECT_NE(written.find(radius), std::string::npos) << written;
        EXPECT_NE(written.find("START(10)END(100)"), std::string::npos) << written;
        EXPECT_NE(written.find("ANGLESTYLE("), std::string::npos);
        EXPECT_NE(written.find("FORMATSTYLE("), std::string::npos);
        EXPECT_NE(written.find("TEXT(SRC(\"own\"))"), std::string::npos);
        EXPECT_EQ(written.find("SHAPES"), std::string::npos);

        const CObjectPtr<CCadShape> read = ReadTextBlock(written, &document);
        auto* angle = dynamic_cast<CAngleShape*>(read.Get());
        ASSERT_NE(angle, nullptr) << written;
        // A byte comparison allows no rounding at all. The factors 1 and 0.5 are powers of two, so
        // scaling out and back is exact.
        EXPECT_EQ(std::memcmp(&angle->GetValues(), &shape->GetValues(), sizeof(AngleShapeData)), 0);
        CAngleStyle* style = nullptr;
        angle->GetAngleStyle(style);
        CAngleStyle* original = nullptr;
        shape->GetAngleStyle(original);
        ASSERT_NE(style, nullptr);
        // Reading creates a style object of its own, so the styles are compared by content and not
        // by pointer.
        EXPECT_EQ(style->IsEqual(original), 1);
        EXPECT_EQ(WrittenTextBlock(*angle, &document), written);
    }
}

TEST(AngleShapeTest, ReadDimensionShowsItsSavedTextOnceAndOlderLegKey) {
    const CObjectPtr<CAngleShape> shape = MakeDimension();
    // Laying out first fixes the display text at 90 degrees. The end angle changes afterwards
    // without a new layout, so the written block holds the parameters for 45 together with the
    // text for 90.
    LayoutOf(*shape);
    shape->SetEndAngle(45);
    const CObjectPtr<CCadShape> read = ReadTextBlock(WrittenTextBlock(*shape, nullptr), nullptr);
    auto* angle = dynamic_cast<CAngleShape*>(read.Get());
    ASSERT_NE(angle, nullptr);
    LayoutOf(*angle);
    EXPECT_EQ(DisplayText(*angle), Degrees("90"));
    // The saved text survives the first layout after reading; a change to the shape, here a move,
    // makes the next layout compute it from the angles.
    angle->Move({1, 1});
    LayoutOf(*angle);
    EXPECT_EQ(DisplayText(*angle), Degrees("45"));

    CScaleTestDocument half(0.5);
    // The single LEG key sets both legs, and the length is scaled by the document: 5 * 0.5 = 2.5.
    const CObjectPtr<CCadShape> older = ReadTextBlock("ANGLE(PARAM(LEG(5)))", &half);
    auto* legs = dynamic_cast<CAngleShape*>(older.Get());
    ASSERT_NE(legs, nullptr);
    EXPECT_DOUBLE_EQ(legs->GetLeg(0), 2.5);
    EXPECT_DOUBLE_EQ(legs->GetLeg(1), 2.5);

    CScaleTestDocument huge(1e300);
    // Both numbers are finite, but their product overflows to infinity, so the check has to apply
    // to the scaled length.
    EXPECT_EQ(ReadOutcome([&] { ReadTextBlock("ANGLE(PARAM(RADIUS(1e300)))", &huge); }),
              plat::ArchiveException::kMalformed);
    // A direction that is not finite comes in as 0 and the rest of the block is kept; a length
    // that is not finite refuses the block.
    AngleShapeData bad = shape->GetValues();
    bad.start = std::numeric_limits<double>::infinity();
    // 1125 degrees is three whole turns and 45, so 45 is what is stored.
    bad.end = 360 * 3 + 45;
    bad.leg0 = 7;
    EXPECT_EQ(shape->SetData(sizeof bad, &bad), int(sizeof bad));
    EXPECT_DOUBLE_EQ(shape->GetValues().start, 0);
    EXPECT_DOUBLE_EQ(shape->GetValues().end, 45);
    EXPECT_DOUBLE_EQ(shape->GetValues().leg0, 7);
    bad.radius = std::numeric_limits<double>::quiet_NaN();
    // SetData answers the size it took, or 0 when it refuses the block.
    EXPECT_EQ(shape->SetData(sizeof bad, &bad), 0);
    EXPECT_DOUBLE_EQ(shape->GetValues().leg0, 7);
}

TEST(AngleShapeTest, HandlesAndSnapPoints) {
    const CObjectPtr<CAngleShape> shape = MakeDimension(350, 80);
    ASSERT_EQ(shape->GetHandleCount(), 5);
    ASSERT_EQ(shape->GetSnapCount(nullptr), 6);
    CFloatPoint point;
    // The sweep from 350 to 80 is 90 degrees across 0, so its middle is 350 + 45 = 395, that is 35
    // degrees.
    EXPECT_EQ(shape->GetSnapPoint(nullptr, 4, point), kSnapEndPoint);
    ExpectPoint(point, Polar(10, 35));
    EXPECT_EQ(shape->GetSnapPoint(nullptr, 5, point), kSnapCenter);
    ExpectPoint(point, {0, 0});
    // Valid snap indices run from 0 to 5 and handle indices from 0 to 4; the first index past the
    // end answers 0 in both calls.
    EXPECT_EQ(shape->GetSnapPoint(nullptr, 6, point), 0u);
    EXPECT_EQ(shape->GetHandlePoint(nullptr, 5, point), 0);
    shape->GetHandlePoint(nullptr, kAngleD1, point);
    ExpectPoint(point, Polar(5, 80));

    // The arc end moves outwards; the measured point stays where it was.
    int index = kAngleA0;
    shape->DragHandle(nullptr, index, Polar(20, 350), AspectMode::Free);
    EXPECT_DOUBLE_EQ(shape->GetRadius(), 20);
    ExpectPoint(shape->GetDefinitionPoint(kAngleD0), Polar(5, 350));
    // Dragged inside the measured point, the leg turns negative.
    shape->DragHandle(nullptr, index, Polar(2, 350), AspectMode::Free);
    // The measured point stays at radius 5, so an arc dragged to radius 2 leaves a leg of 2 - 5 =
    // -3.
    EXPECT_DOUBLE_EQ(shape->GetLeg(0), -3);
    ExpectPoint(shape->GetDefinitionPoint(kAngleD0), Polar(5, 350));

    index = kAngleD1;
    shape->DragHandle(nullptr, index, Polar(4, 80), AspectMode::Free);
    // The radius is still 2 from the drag before, and the measured point is now at 4, which gives
    // 2 - 4 = -2.
    EXPECT_DOUBLE_EQ(shape->GetLeg(1), -2);

    // Past the end, nearer to leg 0: the text goes before leg 0.
    const CObjectPtr<CAngleShape> text = MakeDimension();
    index = kAngleTextPoint;
    text->DragHandle(nullptr, index, Polar(10, 45), AspectMode::Free);
    EXPECT_NEAR(text->GetTextPos(), 0.5, 1e-12);
    // 340 degrees lies 20 before leg 0 but 250 past leg 1, so the nearer side wins and the
    // position is negative. At 120 the pointer is 30 past leg 1 and the position exceeds 1.
    text->DragHandle(nullptr, index, Polar(10, 340), AspectMode::Free);
    EXPECT_NEAR(text->GetTextPos(), -20.0 / 90, 1e-12);
    text->DragHandle(nullptr, index, Polar(10, 120), AspectMode::Free);
    EXPECT_NEAR(text->GetTextPos(), 120.0 / 90, 1e-12);
    // With an empty sweep there is nothing to divide by, so the drag puts the text back to the
    // middle value 0.5.
    text->SetEndAngle(0);
    text->DragHandle(nullptr, index, Polar(10, 120), AspectMode::Free);
    EXPECT_DOUBLE_EQ(text->GetTextPos(), 0.5);
}

// A file may store angles any number of turns away from [0, 360): dragging the text handle
// takes no longer for them and puts the text where it goes for the normalised angles.
TEST(AngleShapeTest, TextDragOfFarTurnedAnglesMatchesTheNormalisedAngles) {
    const struct {
        double start;
        double end;
    } cases[] = {{3600 + 350, 80}, {1e300, 80}, {-1e300, 80}, {80, 1e300}, {1e300, -1e300}};
    // At 1e300 neighbouring doubles lie much further apart than 360, so taking off one turn at a
    // time would change nothing and never end. The expected positions come from a twin shape built
    // with normalised angles.
    for (const auto& c : cases) {
        const CObjectPtr<CAngleShape> far = MakeDimension(c.start, c.end);
        const CObjectPtr<CAngleShape> near =
            MakeDimension(NormalizeAngle(c.start), NormalizeAngle(c.end));
        for (double direction : {10.0, 200.0}) {
            int index = kAngleTextPoint;
            far->DragHandle(nullptr, index, Polar(10, direction), AspectMode::Free);
            near->DragHandle(nullptr, index, Polar(10, direction), AspectMode::Free);
            EXPECT_DOUBLE_EQ(far->GetTextPos(), near->GetTextPos())
                << c.start << " to " << c.end << ", pointer at " << direction;
        }
    }
    // 350 to 80 degrees: 10 degrees lies 20 of the 90 degrees along.
    const CObjectPtr<CAngleShape> turned = MakeDimension(3600 + 350, 80);
    int index = kAngleTextPoint;
    turned->DragHandle(nullptr, index, Polar(10, 10), AspectMode::Free);
    EXPECT_NEAR(turned->GetTextPos(), 20.0 / 90, 1e-12);
}

TEST(AngleShapeTest, TransformsKeepTheMeasuredGeometry) {
    const CObjectPtr<CAngleShape> shape = MakeDimension(0, 90, 5, -5);
    // The angle is in radians here, so pi adds 180 degrees to both directions.
    shape->Rotate({0, 0}, std::numbers::pi);
    EXPECT_NEAR(shape->GetStartAngle(), 180, 1e-9);
    EXPECT_NEAR(shape->GetEndAngle(), 270, 1e-9);

    const CObjectPtr<CAngleShape> mirrored = MakeDimension(10, 80);
    // Mirroring about x = 5 moves the centre from 0 to 10 and sends each angle a to 180 - a. So 10
    // and 80 become 170 and 100, and start and end change places to keep the sweep
    // counter-clockwise.
    mirrored->Mirror({5, 0}, kMirrorX);
    ExpectPoint(mirrored->GetCenterPoint(), {10, 0});
    EXPECT_NEAR(mirrored->GetStartAngle(), 100, 1e-9);
    EXPECT_NEAR(mirrored->GetEndAngle(), 170, 1e-9);
    // This mirror sends a to -a: 100 and 170 become 260 and 190, again exchanged.
    mirrored->Mirror({0, 0}, kMirrorY);
    EXPECT_NEAR(mirrored->GetStartAngle(), 190, 1e-9);
    EXPECT_NEAR(mirrored->GetEndAngle(), 260, 1e-9);

    const CObjectPtr<CAngleShape> scaled = MakeDimension(0, 90, 5, -5);
    scaled->Scale({0, 0}, 2, 2);
    EXPECT_NEAR(scaled->GetRadius(), 20, 1e-9);
    EXPECT_NEAR(scaled->GetLeg(0), 10, 1e-9);
    // A measured point beyond the arc stays beyond it.
    EXPECT_NEAR(scaled->GetLeg(1), -10, 1e-9);
    EXPECT_NEAR(scaled->GetEndAngle(), 90, 1e-9);
    // Flipped in x the legs swap so the sweep stays counter-clockwise.
    scaled->Scale({0, 0}, -1, 1);
    // The flip sends 0 to 180 and leaves 90 where it is, so the former end is now the start.
    EXPECT_NEAR(scaled->GetStartAngle(), 90, 1e-9);
    EXPECT_NEAR(scaled->GetEndAngle(), 180, 1e-9);

    // A measured point on the vertex keeps its leg's direction.
    const CObjectPtr<CAngleShape> full = MakeDimension(30, 60, 10, 10);
    // A leg as long as the radius puts the measured point on the vertex, where it has no direction
    // of its own. Scaling by 1 must still give back 30 and 60 degrees.
    full->Scale({0, 0}, 1, 1);
    EXPECT_NEAR(full->GetStartAngle(), 30, 1e-9);
    EXPECT_NEAR(full->GetEndAngle(), 60, 1e-9);

    shape->Move({1, 2});
    ExpectPoint(shape->GetCenterPoint(), {1, 2});
    // Leg 1 is -5, so its measured point at (0, 15) sets the upper limit. The right edge is the
    // arc's 10, without the drop of 2 that leg 0's extension line adds. Taking the larger of top
    // and bottom leaves open which of them is the upper edge.
    const CFloatRect box = MakeDimension(0, 90, 5, -5)->CalcBoundRect(nullptr);
    EXPECT_NEAR(box.left, 0, 1e-9);
    EXPECT_DOUBLE_EQ(box.right, 10);
    EXPECT_DOUBLE_EQ(std::max(box.top, box.bottom), 15);
}

TEST(AngleShapeTest, ExplodeKeepsItWholeOrGivesItsPieces) {
    const CObjectPtr<CAngleShape> shape = MakeDimension();
    CShapeArray whole;
    // With this flag the result is one whole copy with the same values; its child array stays
    // empty because the copy has not been laid out.
    EXPECT_EQ(shape->Explode(nullptr, whole, kExplodeKeepAngleDimensions), 1);
    ASSERT_EQ(whole.GetCount(), 1);
    auto* copy = dynamic_cast<CAngleShape*>(ShapeAt(whole, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChildArray()->GetCount(), 0);
    EXPECT_EQ(std::memcmp(&copy->GetValues(), &shape->GetValues(), sizeof(AngleShapeData)), 0);

    CShapeArray pieces;
    // The arc may come apart into several pieces with its arrowheads, so the test asks for at
    // least four shapes and fixes just the first and the last.
    shape->Explode(nullptr, pieces, kExplodeKeepArrows);
    // The text, the arc's pieces with its arrowheads, and the two extension lines.
    ASSERT_GE(pieces.GetCount(), 4);
    EXPECT_EQ(ShapeAt(pieces, 0)->GetTypeId(), kTypeText);
    EXPECT_EQ(ShapeAt(pieces, pieces.GetCount() - 1)->GetTypeId(), kTypeLine);
}

TEST(AngleShapeTest, StyleAndFormatAreSharedObjectProperties) {
    const CObjectPtr<CAngleShape> shape = MakeDimension();
    const CObjectPtr<CAngleStyle> style = MakeStyle();
    PropValue value = PropValue::FromObject(style.Get());
    EXPECT_EQ(shape->SetProperty(PROP_ANGLE_STYLE, &value), 1);
    PropValue out;
    ASSERT_EQ(shape->GetProperty(PROP_ANGLE_STYLE, &out), 1);
    // The same pointer has to come back, which shows that the property shares the object and does
    // not copy it.
    EXPECT_EQ(out.GetObject(), style.Get());
    // The value still holds an angle style, so the format property has to refuse it.
    EXPECT_EQ(shape->SetProperty(PROP_ANGLE_FORMAT, &value), 0);
    // A linear style can carry the same SizeStyleData, yet the property goes by the object's type
    // and refuses it.
    const CObjectPtr<CSizeStyle> linear(new CSizeStyle);
    value = PropValue::FromObject(linear.Get());
    EXPECT_EQ(shape->SetProperty(PROP_ANGLE_STYLE, &value), 0);
    EXPECT_EQ(style->IsEqual(linear.Get()), 0);

    // Without style and format the defaults draw it and the text stays empty.
    shape->SetProperty(PROP_ANGLE_STYLE, nullptr);
    const CObjectPtr<CAngleShape> bare(new CAngleShape);
    bare->SetRadius(10);
    bare->SetEndAngle(90);
    LayoutOf(*bare);
    EXPECT_EQ(bare->GetChildArray()->GetCount(), 2);

    // Creation by type id checks that both types are registered; "ANGLE" is also the keyword that
    // opens the text block read in the tests above.
    const CObjectPtr<CCadObject> byId = GetObjectManager().CreateById(kTypeAngle, 0, nullptr);
    EXPECT_STREQ(byId->GetTypeName(), "ANGLE");
    const CObjectPtr<CCadObject> styleById =
        GetObjectManager().CreateById(kTypeAngleStyle, 0, nullptr);
    ASSERT_NE(dynamic_cast<CAngleStyle*>(styleById.Get()), nullptr);
    EXPECT_STREQ(styleById->GetTypeName(), "ANGLESTYLE");
}

TEST(AngleShapeTest, NewDimensionTakesTheCurrentStyleAndFormatByReference) {
    const CObjectPtr<CAngleStyle> currentStyle = MakeStyle();
    const CObjectPtr<CFormatStyle> currentFormat = MakeFormat();
    CObjectPtr<CAngleShape> shape;
    {
        // The stub exists only inside this block, so the shape has to take the current style and
        // format while it is being constructed and keep them after the stub is gone.
        CurrentAttributesStub store;
        store.Set(PROP_ANGLE_STYLE, currentStyle.Get());
        store.Set(PROP_ANGLE_FORMAT, currentFormat.Get());
        shape = new CAngleShape;
    }
    CAngleStyle* style = nullptr;
    CFormatStyle* format = nullptr;
    shape->GetAngleStyle(style);
    shape->GetFormatStyle(format);
    EXPECT_EQ(style, currentStyle.Get());
    EXPECT_EQ(format, currentFormat.Get());
    // A new dimension has its text in the middle of the sweep.
    EXPECT_DOUBLE_EQ(shape->GetTextPos(), 0.5);
}

TEST(AngleShapeTest, StyleTextAndProfileMatchTheLinearStyle) {
    const CObjectPtr<CAngleStyle> style = MakeStyle(1.5, 2.5, 4, 0.5);
    // The linear style is built from the same values, so a difference in the written text can come
    // only from the type.
    const CObjectPtr<CSizeStyle> linear(new CSizeStyle(style->GetValues()));
    const auto written = [](const CCadObject& object) {
        return WrittenBytes([&](plat::Archive& archive) { object.WriteText(nullptr, archive); });
    };
    const std::string body = written(*style);
    EXPECT_EQ(body, written(*linear));
    const CObjectPtr<CAngleStyle> read(new CAngleStyle);
    // WriteText gives the body without its parentheses, so they are added here. The single ARROW
    // key comes last and overrides both arrow kinds written before it.
    const std::string text = "(" + body + "ARROW(ID(5)SIZE(2)))";
    TextSource source(text);
    EXPECT_EQ(ReadOutcome([&] { read->ReadText(nullptr, source.archive, source.lexer); }), kReadOk);
    EXPECT_EQ(read->GetValues().startArrowKind, 5);
    EXPECT_EQ(read->GetValues().endArrowKind, 5);
    EXPECT_EQ(read->IsEqual(style.Get()), 0);

    QTemporaryDir folder;
    // The profile path is global to the process, so the old one is kept and put back before the
    // last check; otherwise later tests would use a folder that is deleted with this test.
    const std::string previous = plat::GetProfilePath();
    plat::SetProfilePath(folder.filePath("profile.ini").toStdString());
    style->SaveProfile("Test\\AngleStyle");
    const CObjectPtr<CAngleStyle> loaded(new CAngleStyle);
    loaded->LoadProfile("Test\\AngleStyle");
    plat::SetProfilePath(previous);
    EXPECT_EQ(loaded->IsEqual(style.Get()), 1);
}

TEST(AngleShapeTest, DialogEditsTheOwnText) {
    CAngleDialog dialog(nullptr, "abc", true);
    // The dialog's controls carry their numeric id as object name, which is how the test finds
    // them.
    auto* check = dialog.findChild<QCheckBox*>(QString::number(IDC_ANGLE_OWN_TEXT));
    auto* edit = dialog.findChild<QLineEdit*>(QString::number(IDC_ANGLE_TEXT));
    ASSERT_NE(check, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(dialog.GetText(), "abc");
    edit->setText("xyz");
    check->setChecked(false);
    // Clearing the check box changes only the flag; the edited text is still returned.
    EXPECT_EQ(dialog.GetText(), "xyz");
    EXPECT_FALSE(dialog.IsOwnText());
}

TEST(AngleShapeTest, DrawsAndIsHitOnItsArc) {
    // Legs of 0 leave out the extension lines, so the pixels tested belong to the arc or the text.
    CObjectPtr<CAngleShape> shape = MakeDimension(0, 90, 0, 0);
    shape->SetCenterPoint({10, 10});
    shape->SetRadius(30);
    TestProxy proxy(4, 50);
    QImage image = WhiteImage(240, 240);
    {
        plat::Dc dc(image);
        EXPECT_EQ(shape->Draw(proxy, dc, DrawMode::Normal), 1);
    }
    // 30 degrees is clear of the text, which stands at 45.
    const CFloatPoint onArc = CFloatPoint(10, 10) + Polar(30, 30);
    EXPECT_NE(PixelAt(image, proxy.PaperToLP(onArc)), kWhite);
    // (20, 20) is about 14 mm from the centre and so 16 mm inside the arc: the sector is not
    // filled.
    EXPECT_EQ(PixelAt(image, proxy.PaperToLP({20, 20})), kWhite);
    // The text anchor is at radius 31 on the 45 degree line, near (31.9, 31.9), just inside the
    // corner of this rectangle.
    EXPECT_GT(InkInside(image, proxy, {30, 45, 45, 30}), 0) << "text outside the arc at 45";
    EXPECT_EQ(shape->HitTest(proxy, onArc, 0.5), 1);
    const QPoint away = proxy.PaperToLP({20, 20});
    // The same inner point must miss in pixel units too, so the inside of the sector does not
    // count as a hit.
    EXPECT_EQ(shape->HitTestPixel(proxy, away.x(), away.y(), 2), 0);
}

} // namespace
