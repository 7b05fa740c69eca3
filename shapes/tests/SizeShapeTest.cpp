/*
 * Checks the linear dimension shape: how two line ends, a direction and two legs turn into
 * extension lines, text and arrows, and how the result holds up under editing, storage and
 * copying. Many tests build a shape with MakeDimension, call LayoutOf, which also generates the
 * child members, and then read those members back through the helpers in dimension_test. Members
 * are derived data: after a change of geometry or colour they have to be generated again, so a
 * test lays out once more before it looks at them. Style and format are separate objects that the
 * shape holds by reference, and a document can be passed in to supply a paper scale.
 */
#include "shapes/SizeShape.h"

#include "core/Arrays.h"
#include "core/CadLayer.h"
#include "core/ObjectCopy.h"
#include "core/ObjectManager.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"
#include "shapes/LineShape.h"
#include "shapes/TextShape.h"
#include "shapes/tests/TextTestSupport.h"

#include "shapes/tests/DimensionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

using namespace dimension_test;

// Start and end have different values, so a shape that swaps its two arrows fails the comparisons
// of kinds below.
constexpr int kStartKind = 1;
constexpr double kStartSize = 2;
constexpr int kEndKind = 2;
constexpr double kEndSize = 3;

// Tests vary the four distances; arrows, font and font height are the same in each style built
// here. Gap and drop place the ends of the extension lines, jut sets the length of the outer line
// opposite an outside text, and the text gap lifts the text off the dimension line.
CObjectPtr<CSizeStyle> MakeStyle(double gap, double jut, double drop, double textGap) {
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
    return CObjectPtr<CSizeStyle>(new CSizeStyle(data));
}

// With the default step of 0.1 a length of 30 shows as "30", without added decimals. The paper
// scale test passes 0.5 for a value of 60.5.
CObjectPtr<CFormatStyle> MakeFormat(double step = 0.1) {
    return CObjectPtr<CFormatStyle>(new CFormatStyle(step, 0, 0, "", ""));
}

// (p0)-(p1) measured from points legs away along v0, with gaps 1, jut, 2, text gap.
CObjectPtr<CSizeShape> MakeDimension(const CFloatPoint& p0, const CFloatPoint& p1,
                                     const CFloatPoint& v0 = {0, -1}, double leg0 = 10,
                                     double leg1 = 10, double jut = 2, double textGap = 0) {
    // The two points are the ends of the dimension line, not the measured points. A measured point
    // is the end plus the direction times its leg: from (0, 0) with direction (0, -1) and leg 10
    // it is (0, -10).
    CObjectPtr<CSizeShape> shape(new CSizeShape);
    shape->SetPoint(0, p0);
    shape->SetPoint(1, p1);
    shape->SetVector(v0);
    shape->SetLeg(0, leg0);
    shape->SetLeg(1, leg1);
    // The style is owned here by a temporary pointer that ends with the statement, so the shape
    // must hold a reference of its own. The same goes for the format.
    shape->SetSizeStyle(MakeStyle(1, jut, 2, textGap).Get());
    shape->SetFormatStyle(MakeFormat().Get());
    return shape;
}

// Asking for the layout also generates the child members and stores a measured text in the shape,
// so tests call this even where they drop the result. With a null document no paper scale applies
// and lengths are shown as they are.
SizeLayout LayoutOf(CSizeShape& shape, CCadDocument* document = nullptr) {
    SizeLayout layout{};
    shape.GetLayout(document, &layout);
    return layout;
}

// Reads the text kept in the dimension itself. DisplayText is used where the text on show matters,
// and the two have to be checked apart because the stored one can be stale.
std::string StoredText(const CCadShape& shape) {
    std::string text;
    shape.GetText(text);
    return text;
}

TEST(SizeShapeTest, GeneratesExtensionLinesTextAndArrowsFromTheParameters) {
    const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30, 0});
    const SizeLayout layout = LayoutOf(*shape);
    ExpectPoint(At(layout.o0), {0, -10});
    ExpectPoint(At(layout.o1), {30, -10});
    // Extension lines start the gap short of the measured point and run the drop past.
    ExpectPoint(At(layout.b0), {0, -9});
    // With the line at y = 0 and the measured point at y = -10, the gap of 1 gives -9 and the drop
    // of 2 ends on the far side of the line, at y = 2.
    ExpectPoint(At(layout.a0), {0, 2});
    ExpectPoint(At(layout.b1), {30, -9});
    ExpectPoint(At(layout.a1), {30, 2});
    ExpectPoint(At(layout.x0), {0, 0});
    ExpectPoint(At(layout.x1), {30, 0});
    // No text position was set, so the default of 0.5 applies and the anchor lies halfway along
    // the 30 units.
    ExpectPoint(At(layout.text.anchor), {15, 0});
    // The unary plus hands the macro a temporary value instead of a reference to the field inside
    // the layout struct.
    EXPECT_DOUBLE_EQ(+layout.text.angle, 0);
    EXPECT_EQ(+layout.text.horzBase, 1);
    EXPECT_EQ(+layout.text.vertBase, 2);
    EXPECT_GT(+layout.text.size.x, 0);
    EXPECT_GT(+layout.text.size.y, 0);

    // The order of the members is fixed and other tests index by it: 0 is the text, 1 the
    // dimension line with both arrows, 2 and 3 the extension lines.
    ASSERT_EQ(shape->GetChildArray()->GetCount(), 4);
    EXPECT_EQ(shape->GetChild(0)->GetTypeId(), kTypeText);
    ExpectPoint(LineEnd(*shape, 2, 0), {0, -9});
    ExpectPoint(LineEnd(*shape, 2, 1), {0, 2});
    const Arrows arrows = ArrowsOf(*shape, 1);
    EXPECT_EQ(arrows.startKind, kStartKind);
    EXPECT_EQ(arrows.endKind, kEndKind);
    // The measured value is shown and becomes the stored text.
    EXPECT_EQ(DisplayText(*shape), "30");
    EXPECT_EQ(StoredText(*shape), "30");
}

TEST(SizeShapeTest, TextReadsLeftToRightAndBottomToTop) {
    struct Case {
        CFloatPoint p0;
        CFloatPoint p1;
        double angle;
    };
    // Swapping the ends must not turn the text upside down: (30, 0) to (0, 0) still reads at 0
    // degrees and (0, 20) to (0, 0) at 90. A falling line such as (0, 10) to (10, 0) reads
    // downwards at 315, which still runs left to right.
    const Case cases[] = {
        {{0, 0}, {30, 0}, 0},  {{30, 0}, {0, 0}, 0},   {{0, 0}, {0, 20}, 90},
        {{0, 20}, {0, 0}, 90}, {{10, 10}, {0, 0}, 45}, {{0, 10}, {10, 0}, 315},
    };
    for (const Case& c : cases) {
        const CObjectPtr<CSizeShape> shape = MakeDimension(c.p0, c.p1, {1, 1}, 5, 5, 2, 1);
        const SizeLayout layout = LayoutOf(*shape);
        EXPECT_NEAR(+layout.text.angle, c.angle, 1e-9) << c.p0.x << "," << c.p0.y;
        // The text stands the text gap to the left of its reading direction.
        const double a = c.angle * std::numbers::pi / 180;
        const CFloatPoint middle = (c.p0 + c.p1) * 0.5;
        // The unit vector to the left of angle a is (-sin a, cos a), and the text gap here is 1.
        // At 90 degrees the anchor therefore moves from the middle to one unit left of it, at 0
        // degrees to one unit above.
        ExpectPoint(At(layout.text.anchor), middle + CFloatPoint(-std::sin(a), std::cos(a)));
    }
}

TEST(SizeShapeTest, TextOutsideMovesArrowsOntoOuterLinesOnlyWithAJut) {
    // Positions are fractions of the line's length measured from the first end. On 30 units, -0.5
    // puts the text centre at x = -15 and 1.5 puts it at x = 45.
    for (const double textPos : {-0.5, 1.5}) {
        const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30, 0});
        shape->SetTextPos(textPos);
        const SizeLayout layout = LayoutOf(*shape);
        // The width depends on the font, so the expected end of the outer line is worked out from
        // the measured text size instead of a fixed number.
        const double halfWidth = layout.text.size.x / 2;
        ASSERT_EQ(shape->GetChildArray()->GetCount(), 6) << textPos;
        const bool before = textPos < 0;
        const CFloatPoint nearEnd = before ? CFloatPoint(0, 0) : CFloatPoint(30, 0);
        const CFloatPoint farEnd = before ? CFloatPoint(30, 0) : CFloatPoint(0, 0);
        // Member 4 runs from the nearer end under the whole text, member 5 juts out by 2.
        ExpectPoint(LineEnd(*shape, 4, 0), nearEnd);
        ExpectPoint(LineEnd(*shape, 4, 1),
                    before ? CFloatPoint(-15 - halfWidth, 0) : CFloatPoint(45 + halfWidth, 0));
        ExpectPoint(LineEnd(*shape, 5, 0), farEnd);
        ExpectPoint(LineEnd(*shape, 5, 1), before ? CFloatPoint(32, 0) : CFloatPoint(-2, 0));
        // The layout reports the lengthened end too: x1 moves to 32 for a text before the line, x0
        // to -2 for a text behind it.
        ExpectPoint(At(before ? layout.x1 : layout.x0), LineEnd(*shape, 5, 1));
        EXPECT_EQ(ArrowsOf(*shape, 1).startKind, 0);
        EXPECT_EQ(ArrowsOf(*shape, 1).endKind, 0);
        // Each outer line carries its arrow at its own start, which is the end of the dimension
        // line it touches. With the text before the line, member 4 starts at the first end and so
        // takes the start kind.
        EXPECT_EQ(ArrowsOf(*shape, 4).startKind, before ? kStartKind : kEndKind);
        EXPECT_EQ(ArrowsOf(*shape, 5).startKind, before ? kEndKind : kStartKind);
        EXPECT_EQ(ArrowsOf(*shape, 4).endKind, 0);

        // With a jut of 0 there is no member 5, the arrows stay on the dimension line, and member
        // 4 only underlines the text.
        const CObjectPtr<CSizeShape> noJut = MakeDimension({0, 0}, {30, 0}, {0, -1}, 10, 10, 0);
        noJut->SetTextPos(textPos);
        LayoutOf(*noJut);
        ASSERT_EQ(noJut->GetChildArray()->GetCount(), 5);
        EXPECT_EQ(ArrowsOf(*noJut, 1).startKind, kStartKind);
        EXPECT_EQ(ArrowsOf(*noJut, 1).endKind, kEndKind);
        EXPECT_EQ(ArrowsOf(*noJut, 4).startKind, 0);
    }
}

TEST(SizeShapeTest, LegsOfZeroAndNegativeLength) {
    // The first leg is 0, so the measured point coincides with the line end. The second is -10,
    // which puts its measured point against the direction, at y = 10.
    const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30, 0}, {0, -1}, 0, -10);
    const SizeLayout layout = LayoutOf(*shape);
    // A leg of 0 collapses the whole extension line to a point, without gap or drop. Member 2 is
    // still generated, so the indices of the other members do not shift.
    ExpectPoint(At(layout.a0), {0, 0});
    ExpectPoint(At(layout.b0), {0, 0});
    ExpectPoint(LineEnd(*shape, 2, 0), {0, 0});
    ExpectPoint(LineEnd(*shape, 2, 1), {0, 0});
    // The measured point lies on the other side: the line keeps its gap and drop.
    ExpectPoint(At(layout.o1), {30, 10});
    // Gap and drop change sign with the leg: 10 less the gap is 9, and the drop runs past the line
    // to -2.
    ExpectPoint(At(layout.b1), {30, 9});
    ExpectPoint(At(layout.a1), {30, -2});

    // A zero direction leaves the extension lines on the dimension line.
    const CObjectPtr<CSizeShape> flat = MakeDimension({0, 0}, {30, 0}, {0, 0});
    const SizeLayout flatLayout = LayoutOf(*flat);
    ExpectPoint(At(flatLayout.o0), {0, 0});
    ExpectPoint(At(flatLayout.a1), {30, 0});
}

TEST(SizeShapeTest, MeasuredValueFollowsPaperScaleAndOwnTextWins) {
    CScaleTestDocument halfScale(0.5);
    const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30.25, 0});
    shape->SetFormatStyle(MakeFormat(0.5).Get());
    LayoutOf(*shape, &halfScale);
    // The length on paper is divided by the document's factor: 30.25 / 0.5 = 60.5.
    EXPECT_EQ(DisplayText(*shape), "60.5");

    shape->SetText("about 60");
    shape->SetFlag(SIZE_FLAG_OWN_TEXT);
    LayoutOf(*shape, &halfScale);
    EXPECT_EQ(DisplayText(*shape), "about 60");

    // Code 300 shows the stored text once; the next rebuild measures again.
    shape->SetFlag(0);
    shape->SetText("once");
    EXPECT_EQ(shape->ParametersInfo(OBJPI_USE_OWN_TEXT, nullptr, 0), 1);
    LayoutOf(*shape, &halfScale);
    EXPECT_EQ(DisplayText(*shape), "once");
    // The move leaves the length at 30.25, so the text can only change back because the members
    // are generated afresh and the one-time use of the stored text is spent.
    shape->Move({1, 0});
    LayoutOf(*shape, &halfScale);
    EXPECT_EQ(DisplayText(*shape), "60.5");
}

TEST(SizeShapeTest, TextBlockRoundTripsAtBothScales) {
    for (const double factor : {1.0, 0.5}) {
        CScaleTestDocument document(factor);
        const CObjectPtr<CSizeShape> shape = MakeDimension({10, 20}, {40, 20}, {0, -2}, 5, 7.5);
        shape->SetTextPos(0.25);
        shape->SetLineColor(0x0000FF);
        shape->SetTextColor(0x00FF00);
        shape->SetTextStyle(kTextStyleBold);
        shape->SetText("own");
        shape->SetFlag(SIZE_FLAG_OWN_TEXT);
        const std::string written = WrittenTextBlock(*shape, &document);
        // Writing divides lengths by the factor and reading multiplies them again. The x of 40 is
        // therefore written as 40 at factor 1 and as 80 at factor 0.5.
        const double r = 1 / factor;
        EXPECT_NE(written.find("P1(" + std::to_string(int(40 * r))), std::string::npos) << written;
        EXPECT_NE(written.find("SIZESTYLE("), std::string::npos);
        EXPECT_NE(written.find("FORMATSTYLE("), std::string::npos);
        EXPECT_NE(written.find("TEXT(SRC(\"own\"))"), std::string::npos);
        // The dimension's font and arrows live in its style, not in its own attributes.
        EXPECT_EQ(written.find("ATTR(LC(255)TC(65280)TS(2)SIZESTYLE"), written.find("ATTR("));
        EXPECT_EQ(written.find("SHAPES"), std::string::npos);

        const CObjectPtr<CCadShape> read = ReadTextBlock(written, &document);
        auto* size = dynamic_cast<CSizeShape*>(read.Get());
        ASSERT_NE(size, nullptr) << written;
        // The comparison is bytewise, so the doubles must come back bit for bit. The inputs and
        // the factors 1 and 0.5 are exact in binary, which makes that a fair demand.
        EXPECT_EQ(std::memcmp(&size->GetValues(), &shape->GetValues(), sizeof(SizeShapeData)), 0);
        CSizeStyle* style = nullptr;
        size->GetSizeStyle(style);
        CSizeStyle* original = nullptr;
        shape->GetSizeStyle(original);
        ASSERT_NE(style, nullptr);
        // Reading builds a new style object, so the contents are compared here, not the pointers.
        EXPECT_EQ(style->IsEqual(original), 1);
        EXPECT_EQ(StoredText(*size), "own");
        EXPECT_EQ(WrittenTextBlock(*size, &document), written);
    }
}

TEST(SizeShapeTest, ReadDimensionShowsItsSavedTextOnceThenMeasures) {
    const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30, 0});
    // This layout stores "30" as the text, which the block written further down carries along.
    LayoutOf(*shape);
    // Moved without being drawn again: the stored text is now stale.
    shape->SetPoint(1, {40, 0});
    const std::string written = WrittenTextBlock(*shape, nullptr);
    const CObjectPtr<CCadShape> read = ReadTextBlock(written, nullptr);
    auto* size = dynamic_cast<CSizeShape*>(read.Get());
    ASSERT_NE(size, nullptr);
    // Right after reading no member has been generated, so there is no text on show yet and the
    // query answers 0.
    EXPECT_EQ(size->ParametersInfo(OBJPI_GET_DISPLAY_TEXT, nullptr, 0), 0);
    LayoutOf(*size);
    EXPECT_EQ(DisplayText(*size), "30");
    // A move keeps the length, yet it ends the use of the saved text. The next layout measures
    // from 0 to 40.
    size->Move({5, 5});
    LayoutOf(*size);
    EXPECT_EQ(DisplayText(*size), "40");
}

// What decides the text a dimension shows goes with its clones, as the exports that work on
// clones need: a stored text kept for the next generation (read from a file, or asked for by a
// plug-in), and the text that generated members show. A change to the clone measures again,
// as a change to the original would.
TEST(SizeShapeTest, CloneShowsWhatItsOriginalShows) {
    struct Row {
        const char* name;
        bool ownText; // "ABC" asked for by a plug-in; otherwise the saved "30" read back
        bool drawOriginal;
        bool changeClone;
        const char* shown;
    };
    // In the unchanged rows the line is 40 long while the expected text is "30" or "ABC", so a
    // clone that measured too early would show "40" and fail. In the last row the clone is
    // stretched to 50 and has to measure.
    const Row rows[] = {
        {"read, not drawn", false, false, false, "30"},
        {"read, drawn", false, true, false, "30"},
        {"own text, not drawn", true, false, false, "ABC"},
        {"own text, drawn", true, true, false, "ABC"},
        {"read, drawn, clone changed", false, true, true, "50"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CObjectPtr<CCadShape> original(MakeDimension({0, 0}, {30, 0}).Get());
        // This is a plain pointer into the object that original owns. It has to be fetched again
        // whenever original is given another object, as the read branch does.
        auto* size = static_cast<CSizeShape*>(original.Get());
        if (row.ownText) {
            size->SetPoint(1, {40, 0});
            size->SetText("ABC");
            EXPECT_EQ(size->ParametersInfo(OBJPI_USE_OWN_TEXT, nullptr, 0), 1);
        } else {
            LayoutOf(*size);
            size->SetPoint(1, {40, 0});
            original = ReadTextBlock(WrittenTextBlock(*size, nullptr), nullptr);
            size = dynamic_cast<CSizeShape*>(original.Get());
            ASSERT_NE(size, nullptr);
        }
        if (row.drawOriginal) {
            // Drawing the original uses up its one-time text. The clone must then take over what
            // the members show, not the request for the stored text alone.
            LayoutOf(*size);
            EXPECT_EQ(DisplayText(*size), row.ownText ? "ABC" : "30");
        }
        const CObjectPtr<CSizeShape> clone = CopyOf(*size);
        if (row.changeClone)
            clone->SetPoint(1, {50, 0});
        LayoutOf(*clone);
        EXPECT_EQ(DisplayText(*clone), row.shown);
    }
}

TEST(SizeShapeTest, OlderAngleKeyTurnsLegsIntoTheDirection) {
    const CObjectPtr<CCadShape> read =
        ReadTextBlock("SIZE(PARAM(P0(0,0)P1(10,0)LEG0(2)LEG1(3)ANGLE(90)))", nullptr);
    auto* size = dynamic_cast<CSizeShape*>(read.Get());
    ASSERT_NE(size, nullptr);
    const SizeShapeData data = size->GetValues();
    // The old form gives the measured point, a leg and an angle. At 90 degrees a leg of 2 leads
    // from (0, 0) to the line end (0, 2), and the direction is reversed so that it points back at
    // the measured point.
    ExpectPoint(data.p0, {0, 2});
    ExpectPoint(data.p1, {10, 3});
    ExpectPoint(data.v0, {0, -1});
    // Measured points back where the legs started.
    ExpectPoint(size->GetDefinitionPoint(kSizeO0), {0, 0});
    ExpectPoint(size->GetDefinitionPoint(kSizeO1), {10, 0});
}

TEST(SizeShapeTest, MalformedOrNonFiniteInputIsRefused) {
    // Reading multiplies by the factor, and 1e300 times 1e300 overflows to infinity. The number is
    // finite in the text, so the check has to come after the scaling.
    CScaleTestDocument huge(1e300);
    EXPECT_EQ(ReadOutcome([&] { ReadTextBlock("SIZE(PARAM(LEG0(1e300)))", &huge); }),
              plat::ArchiveException::kMalformed);

    const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30, 0});
    SizeShapeData bad = shape->GetValues();
    bad.p1.x = std::numeric_limits<double>::quiet_NaN();
    // A refused block answers 0 and must change nothing: the point read next is still the old one.
    EXPECT_EQ(shape->SetData(sizeof bad, &bad), 0);
    ExpectPoint(shape->GetValues().p1, {30, 0});
}

TEST(SizeShapeTest, HandlesMoveTheDimensionLineTheMeasuredPointsAndTheText) {
    const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30, 0});
    // Handles 0 and 1 are the ends of the dimension line, 2 and 3 the measured points, 4 the text
    // anchor. Index 5 is past the end and answers 0.
    ASSERT_EQ(shape->GetHandleCount(), 5);
    CFloatPoint handle;
    ASSERT_EQ(shape->GetHandlePoint(nullptr, 4, handle), 1);
    ExpectPoint(handle, {15, 0});
    EXPECT_EQ(shape->GetHandlePoint(nullptr, 5, handle), 0);

    // The dimension line moves parallel through the point; the measured points stay.
    int index = 0;
    shape->DragHandle(nullptr, index, {7, 5}, AspectMode::Free);
    // Only the distance across the line counts, so the x of 7 has no effect. The line goes up by 5
    // and the legs grow from 10 to 15, which keeps the measured points at y = -10.
    ExpectPoint(shape->GetValues().p0, {0, 5});
    ExpectPoint(shape->GetValues().p1, {30, 5});
    EXPECT_DOUBLE_EQ(shape->GetValues().leg0, 15);
    ExpectPoint(shape->GetDefinitionPoint(kSizeO0), {0, -10});
    ExpectPoint(shape->GetDefinitionPoint(kSizeO1), {30, -10});
    // Beyond the measured points the legs turn negative.
    index = 1;
    shape->DragHandle(nullptr, index, {3, -20}, AspectMode::Free);
    // The line is now at y = -20, below the measured points at -10. With direction (0, -1) that
    // takes a leg of -10.
    EXPECT_DOUBLE_EQ(shape->GetValues().leg1, -10);
    ExpectPoint(shape->GetDefinitionPoint(kSizeO1), {30, -10});

    // The measured point follows the pointer; the dimension line stays on its line.
    index = 3;
    shape->DragHandle(nullptr, index, {40, -12}, AspectMode::Free);
    // The end follows the pointer's x along the line and the leg takes up the rest: from y = -20
    // to -12 is a leg of -8.
    ExpectPoint(shape->GetValues().p1, {40, -20});
    ExpectPoint(shape->GetDefinitionPoint(kSizeO1), {40, -12});

    // The text slides along the line; the pointer's distance from the line does not count.
    const CObjectPtr<CSizeShape> text = MakeDimension({0, 0}, {30, 0});
    index = 4;
    text->DragHandle(nullptr, index, {7.5, 3}, AspectMode::Free);
    // The pointer's foot on the line divided by its length gives the position: 7.5 / 30 = 0.25,
    // and -15 / 30 = -0.5 in front of the first end.
    EXPECT_NEAR(text->GetValues().textPos, 0.25, 1e-12);
    text->DragHandle(nullptr, index, {-15, -3}, AspectMode::Free);
    EXPECT_NEAR(text->GetValues().textPos, -0.5, 1e-12);

    // A drag that would leave the line without length is ignored.
    index = 3;
    const SizeShapeData before = shape->GetValues();
    // At x = 0 the second end would fall on the first one at (0, -20). The whole data block is
    // compared, so no part of the drag may have been applied.
    shape->DragHandle(nullptr, index, {0, 0}, AspectMode::Free);
    EXPECT_EQ(std::memcmp(&before, &shape->GetValues(), sizeof before), 0);
}

TEST(SizeShapeTest, TransformsMoveTheLineAndTurnTheDirection) {
    const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30, 0}, {0, -1}, 10, 4);
    shape->Scale({0, 0}, 2, 2);
    ExpectPoint(shape->GetValues().p1, {60, 0});
    // Scaling stretches the dimension line alone; the legs keep their lengths and do not double to
    // 20 and 8.
    EXPECT_DOUBLE_EQ(shape->GetValues().leg0, 10);
    EXPECT_DOUBLE_EQ(shape->GetValues().leg1, 4);

    shape->Rotate({0, 0}, std::numbers::pi / 2);
    ExpectPoint(shape->GetValues().p1, {0, 60});
    // The direction turns with the line, from (0, -1) to (1, 0), but as a vector it is not
    // affected by the pivot.
    ExpectPoint(shape->GetValues().v0, {1, 0});

    shape->Mirror({5, 0}, kMirrorX);
    ExpectPoint(shape->GetValues().p1, {10, 60});
    ExpectPoint(shape->GetValues().v0, {-1, 0});
    // Mirroring about x = 5 takes the first end from 0 to 10 and flips the direction, so the
    // measured point is (10, 0) + 10 * (-1, 0) = (0, 0).
    ExpectPoint(shape->GetDefinitionPoint(kSizeO0), {0, 0});

    shape->Move({1, 2});
    ExpectPoint(shape->GetValues().p0, {11, 2});
    const CFloatRect box = shape->CalcBoundRect(nullptr);
    // The box reaches from the farther measured point, 11 - 10 = 1, to the dimension line at 11.
    // The drop of 2, which would reach 13, is not part of it.
    EXPECT_DOUBLE_EQ(box.left, 1);
    EXPECT_DOUBLE_EQ(box.right, 11);
}

TEST(SizeShapeTest, ExplodeKeepsItWholeOrGivesItsPiecesEvenBeforeDrawing) {
    const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30, 0});
    CShapeArray whole;
    EXPECT_EQ(shape->Explode(nullptr, whole, kExplodeKeepLinearDimensions), 1);
    ASSERT_EQ(whole.GetCount(), 1);
    auto* copy = dynamic_cast<CSizeShape*>(ShapeAt(whole, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shape.Get());
    // The copy comes without members, although its values are equal; it generates its own when it
    // is laid out.
    EXPECT_EQ(copy->GetChildArray()->GetCount(), 0);
    EXPECT_EQ(std::memcmp(&copy->GetValues(), &shape->GetValues(), sizeof(SizeShapeData)), 0);
    CSizeStyle* copyStyle = nullptr;
    CSizeStyle* style = nullptr;
    copy->GetSizeStyle(copyStyle);
    shape->GetSizeStyle(style);
    // Equal pointers show that the style is shared, not copied.
    EXPECT_EQ(copyStyle, style);

    // Never drawn: the pieces are generated for the explode.
    CShapeArray pieces;
    const int count = shape->Explode(nullptr, pieces, kExplodeKeepArrows);
    // The pieces are the text and three lines. Because the arrows are kept on their line, no
    // arrowheads are added to the count.
    EXPECT_EQ(count, 4);
    ASSERT_EQ(pieces.GetCount(), 4);
    EXPECT_EQ(ShapeAt(pieces, 0)->GetTypeId(), kTypeText);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(ShapeAt(pieces, i)->GetTypeId(), kTypeLine);
}

TEST(SizeShapeTest, AttributeChangesReachTheMembersOnTheNextGeneration) {
    const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30, 0});
    LayoutOf(*shape);
    shape->SetLineColor(0x0000FF);
    // A change of colour drops the members at once; they return only with the next layout, which
    // passes the new colour on to each of them.
    EXPECT_EQ(shape->GetChildArray()->GetCount(), 0);
    LayoutOf(*shape);
    for (int i = 0; i < shape->GetChildArray()->GetCount(); ++i) {
        int color = 0;
        shape->GetChild(i)->GetLineColor(color);
        EXPECT_EQ(color, 0x0000FF) << i;
    }
    // The fill mode alone keeps the members already generated.
    shape->SetFillMode(2);
    EXPECT_EQ(shape->GetChildArray()->GetCount(), 4);
    int mode = 0;
    shape->GetChild(0)->GetFillMode(mode);
    EXPECT_EQ(mode, 0);

    // Arrowheads and fonts are the style's: the dimension has none of its own.
    int kind = 0;
    // The answer 0 means not supported. Callers must go through the style to reach these values.
    EXPECT_EQ(shape->GetStartArrowType(kind), 0);
    EXPECT_EQ(shape->SetFontHeight(5), 0);
    PropValue value;
    EXPECT_EQ(shape->GetProperty(PROP_FONT_HEIGHT, &value), 0);
}

TEST(SizeShapeTest, StyleAndFormatAreSharedObjectProperties) {
    const CObjectPtr<CSizeShape> shape = MakeDimension({0, 0}, {30, 0});
    const CObjectPtr<CSizeStyle> style = MakeStyle(0, 0, 0, 0);
    PropValue value = PropValue::FromObject(style.Get());
    EXPECT_EQ(shape->SetProperty(PROP_SIZE_STYLE, &value), 1);
    PropValue out;
    ASSERT_EQ(shape->GetProperty(PROP_SIZE_STYLE, &out), 1);
    // The same pointer comes back, so several dimensions can share one style and a change to it is
    // seen by all that hold it.
    EXPECT_EQ(out.GetObject(), style.Get());
    // Another kind or another class is refused.
    const PropValue number = PropValue::FromInt(3);
    EXPECT_EQ(shape->SetProperty(PROP_SIZE_FORMAT, &number), 0);
    value = PropValue::FromObject(style.Get());
    // An object is accepted by its class, not just as an object: a size style is no format. After
    // both refusals the format set by MakeDimension is still there.
    EXPECT_EQ(shape->SetProperty(PROP_SIZE_FORMAT, &value), 0);
    ASSERT_EQ(shape->GetProperty(PROP_SIZE_FORMAT, &out), 1);
    EXPECT_NE(out.GetObject(), nullptr);
}

TEST(SizeShapeTest, NewDimensionTakesTheCurrentStyleAndFormatByReference) {
    const CObjectPtr<CSizeStyle> currentStyle = MakeStyle(1, 2, 2, 0);
    const CObjectPtr<CFormatStyle> currentFormat = MakeFormat();
    CObjectPtr<CSizeShape> shape;
    CObjectPtr<CCadObject> byId;
    {
        // The stub supplies the current attributes only inside this block. The shapes have to pick
        // up style and format on creation, since both are checked after the stub has gone.
        CurrentAttributesStub store;
        store.Set(PROP_SIZE_STYLE, currentStyle.Get());
        store.Set(PROP_SIZE_FORMAT, currentFormat.Get());
        shape = new CSizeShape;
        // Creation by type id with no data must take the same defaults path as the constructor,
        // without failing on the null block.
        byId = GetObjectManager().CreateById(kTypeSize, 0, nullptr);
    }
    CSizeStyle* style = nullptr;
    CFormatStyle* format = nullptr;
    shape->GetSizeStyle(style);
    shape->GetFormatStyle(format);
    EXPECT_EQ(style, currentStyle.Get());
    EXPECT_EQ(format, currentFormat.Get());
    ExpectPoint(shape->GetValues().v0, {0, 1});
    EXPECT_DOUBLE_EQ(shape->GetValues().textPos, 0.5);
    // The defaults alone do not make a usable dimension: it reports itself as not valid until it
    // is given its geometry.
    EXPECT_EQ(shape->IsValid(), 0);
    ASSERT_NE(dynamic_cast<CSizeShape*>(byId.Get()), nullptr);
    EXPECT_STREQ(byId->GetTypeName(), "SIZE");
}

TEST(SizeShapeTest, DrawsAndIsHitOnItsGeneratedLines) {
    const CObjectPtr<CSizeShape> shape = MakeDimension({5, 20}, {40, 20}, {0, -1}, 10, 10);
    // The scale is 4 pixels per unit with paper y pointing up from a sheet 40 high, so (20, 20)
    // lands on pixel (80, 80).
    TestProxy proxy(4, 40);
    QImage image = WhiteImage(200, 200);
    {
        // The inner block ends the device context before the image is read.
        plat::Dc dc(image);
        EXPECT_EQ(shape->Draw(proxy, dc, DrawMode::Normal), 1);
    }
    // The dimension line is at y = 20, and the extension lines run from 11 to 22 at x = 5 and x =
    // 40. That makes (5, 15) a point on a line and (20, 14) an empty one between them.
    EXPECT_NE(PixelAt(image, proxy.PaperToLP({20, 20})), kWhite);
    EXPECT_NE(PixelAt(image, proxy.PaperToLP({5, 15})), kWhite);
    EXPECT_EQ(PixelAt(image, proxy.PaperToLP({20, 14})), kWhite);
    // The lower edge of 20.5 keeps the dimension line itself out of the count, so ink found here
    // comes from the text centred at x = 22.5.
    EXPECT_GT(InkInside(image, proxy, {15, 26, 30, 20.5}), 0) << "text above the line";

    // This one has been neither drawn nor laid out, so the hit test must generate the lines itself
    // before it can find any.
    const CObjectPtr<CSizeShape> fresh = MakeDimension({5, 20}, {40, 20}, {0, -1}, 10, 10);
    const QPoint onLine = proxy.PaperToLP({40, 15});
    const QPoint away = proxy.PaperToLP({20, 14});
    EXPECT_EQ(fresh->HitTest(proxy, {40, 15}, 0.5), 1);
    EXPECT_EQ(fresh->HitTestPixel(proxy, onLine.x(), onLine.y(), 2), 1);
    EXPECT_EQ(fresh->HitTestPixel(proxy, away.x(), away.y(), 2), 0);
}

} // namespace
