// Dimensions imported from SXF records: the host's generated geometry puts the arrows on the
// record's arrow points and the text where the record placed it.

#include "TomberlTestSupport.h"

#include <cmath>

namespace {

using namespace sxf;

// Absolute, not relative: expected points such as 35 / sqrt(2) are irrational, so an exact
// comparison would fail on rounding alone.
constexpr double kTolerance = 1e-6;

// Checks both coordinates with EXPECT, so a wrong x still lets y and the later points of the same
// dimension be reported.
void ExpectPoint(const CFloatPoint& actual, const sxf::Point& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

// A value text of width 10 and height 3.5, bottom left (base point 1) at position.
DimensionText ValueText(sxf::Point position, double angle = 0) {
    DimensionText text;
    text.flag = 1;
    SetText(text.text, "50");
    // The record places the text by its bottom left corner while the layouts answer its bottom
    // centre, so expected anchors lie half the width, 5, further along the baseline.
    text.position = position;
    text.height = 3.5;
    text.width = 10;
    text.angle = angle;
    text.basePoint = 1;
    text.direction = 1;
    return text;
}

Arrow ArrowAt(sxf::Point point) {
    return {1, 1, point, 1.0};
}

ExtensionLine Extension(sxf::Point base, sxf::Point start, sxf::Point end) {
    return {1, base, start, end};
}

class TomberlDimension : public TomberlTest {
protected:
    // Writes a file with this single record, imports it and hands back the resulting shape. The
    // checks are EXPECTs because ASSERT cannot be used in a function that returns a value; callers
    // must therefore test for null themselves. It may be called repeatedly in one test: the file
    // is overwritten, and each import must again leave exactly one shape on the first sheet.
    CCadShape* ImportOne(const FeatureRecord& feature) {
        const std::string path = WriteFile("dimension.sfc", {feature});
        EXPECT_EQ(Import(path), 1);
        const std::vector<CCadShape*> shapes = FirstSheetShapes();
        EXPECT_EQ(shapes.size(), 1u);
        return shapes.empty() ? nullptr : shapes.front();
    }
};

TEST_F(TomberlDimension, ALinearDimensionKeepsItsArrowPointsAndTextPlace) {
    LinearDimensionFeature f;
    f.attr = {1, 2, 1, 1};
    f.lineStart = {10, 20};
    f.lineEnd = {60, 20};
    f.extension1 = Extension({10, 0}, {10, 2}, {10, 23});
    f.extension2 = Extension({60, 0}, {60, 2}, {60, 23});
    f.arrow1 = ArrowAt({10, 20});
    f.arrow2 = ArrowAt({60, 20});
    f.text = ValueText({30, 22});
    CCadShape* shape = ImportOne(f);
    ASSERT_NE(shape, nullptr);
    SizeLayout layout{};
    ASSERT_EQ(CC_ObjectParametersInfo(shape, OBJPI_GET_SIZE_LAYOUT, &layout, 0), 1);
    ExpectPoint(layout.p0, f.arrow1.point, "arrow 1");
    ExpectPoint(layout.p1, f.arrow2.point, "arrow 2");
    const DimensionTextLayout text = layout.text;
    // 30 + 10 / 2 = 35 along the line; y stays 22 because both points lie on the text's bottom
    // edge.
    ExpectPoint(text.anchor, {35, 22}, "text"); // the bottom centre of the text
}

TEST_F(TomberlDimension, ARadiusDimensionKeepsItsArrowPointAndTextPlace) {
    RadiusDimensionFeature f;
    f.attr = {1, 2, 1, 1};
    f.lineStart = {0, 0};
    f.lineEnd = {30, 40};
    f.arrow = ArrowAt({30, 40});
    // Along the radius line at 53.13 degrees, 2 mm above it.
    const double angle = std::atan2(40.0, 30.0) * 180 / M_PI;
    // The unit vector (30, 40) / 50 and the same vector turned a quarter anticlockwise, which
    // points to the upper side of the turned text.
    const CFloatPoint along(0.6, 0.8);
    const CFloatPoint normal(-0.8, 0.6);
    // Half of the radius of 50 along the line, then 2 off it: (15, 20) + (-1.6, 1.2) = (13.4,
    // 21.2).
    const CFloatPoint foot = along * 25.0 + normal * 2.0;
    // Back by half the text width along the turned baseline, (13.4, 21.2) - (3, 4) = (10.4, 17.2),
    // since the record wants the bottom left corner.
    const CFloatPoint position = foot - along * 5.0;
    f.text = ValueText({position.x, position.y}, angle);
    CCadShape* shape = ImportOne(f);
    ASSERT_NE(shape, nullptr);
    RadiusLayout layout{};
    ASSERT_EQ(CC_ObjectParametersInfo(shape, OBJPI_GET_RADIUS_LAYOUT, &layout, 0), 1);
    ExpectPoint(layout.end, f.arrow.point, "arrow");
    const DimensionTextLayout text = layout.text;
    ExpectPoint(text.anchor, {foot.x, foot.y}, "text");
}

TEST_F(TomberlDimension, ADiameterDimensionKeepsItsArrowPointsAndTextPlace) {
    DiameterDimensionFeature f;
    f.attr = {1, 2, 1, 1};
    f.lineStart = {80, 50};
    f.lineEnd = {120, 50};
    f.arrow1 = ArrowAt({80, 50});
    f.arrow2 = ArrowAt({120, 50});
    // Deliberately off the middle: the text's centre falls at 110, three quarters of the way from
    // 80 to 120, so a layout that merely centred the text would fail.
    f.text = ValueText({105, 52});
    CCadShape* shape = ImportOne(f);
    ASSERT_NE(shape, nullptr);
    DiameterLayout layout{};
    ASSERT_EQ(CC_ObjectParametersInfo(shape, OBJPI_GET_DIAMETER_LAYOUT, &layout, 0), 1);
    ExpectPoint(layout.s, f.arrow1.point, "arrow 1");
    ExpectPoint(layout.e, f.arrow2.point, "arrow 2");
    const DimensionTextLayout text = layout.text;
    ExpectPoint(text.anchor, {110, 52}, "text");
}

TEST_F(TomberlDimension, AnAngularDimensionKeepsItsArrowPointsAndTextPlace) {
    AngularDimensionFeature f;
    f.attr = {1, 2, 1, 1};
    f.centre = {100, 100};
    f.radius = 30;
    f.startAngle = 0;
    f.endAngle = 90;
    f.extension1 = Extension({110, 100}, {112, 100}, {133, 100});
    f.extension2 = Extension({100, 110}, {100, 112}, {100, 133});
    // The arrows sit on the arc itself: centre (100, 100) plus the radius of 30 at 0 and at 90
    // degrees.
    f.arrow1 = ArrowAt({130, 100});
    f.arrow2 = ArrowAt({100, 130});
    // The text's centre at 45 degrees, 35 mm from the centre, upright.
    const double reach = 35 / std::sqrt(2.0);
    // The upright text's bottom left corner, half its width and half its height from its centre:
    // about (119.75, 123.0).
    f.text = ValueText({100 + reach - 5, 100 + reach - 1.75}, 0);
    CCadShape* shape = ImportOne(f);
    ASSERT_NE(shape, nullptr);
    AngleLayout layout{};
    ASSERT_EQ(CC_ObjectParametersInfo(shape, OBJPI_GET_ANGLE_LAYOUT, &layout, 0), 1);
    ExpectPoint(layout.a0, f.arrow1.point, "arrow 1");
    ExpectPoint(layout.a1, f.arrow2.point, "arrow 2");
    // The text's foot stands half its height nearer the centre than its middle.
    const double foot = (35 - 1.75) / std::sqrt(2.0);
    const DimensionTextLayout text = layout.text;
    // About (123.51, 123.51), measured along the 45 degree ray. This is not the upright text's own
    // bottom centre, (124.75, 123.0), so the rule of the other tests does not carry over.
    ExpectPoint(text.anchor, {100 + foot, 100 + foot}, "text");
}

} // namespace

namespace {

// Block must be the data type belonging to the object passed, as the query is told only its size.
template <class Block>
Block BlockOf(CCadObject* object) {
    Block block{};
    EXPECT_GT(CC_ObjectParametersInfo(object, OBJPI_GET_DATA, &block, sizeof block), 0);
    return block;
}

// Records whose points coincide: the text's place falls back to the middle instead of a
// division by zero, and extension lines that are not drawn give no legs and no gaps.
TEST_F(TomberlDimension, DimensionsWithCoincidingPointsPlaceTheirTextInTheMiddle) {
    // The extension lines are left unset here, which is what the zero legs and gaps below depend
    // on.
    LinearDimensionFeature linear;
    linear.attr = {1, 0, 0, 0};
    linear.arrow1 = ArrowAt({10, 10});
    linear.arrow2 = ArrowAt({10, 10});
    linear.text = ValueText({10, 12});
    CCadShape* shape = ImportOne(linear);
    ASSERT_NE(shape, nullptr);
    const auto size = BlockOf<SizeShapeData>(shape);
    // Exact comparison is fine, as 0.5 has an exact binary form. The braces hand EXPECT_EQ a plain
    // double copy instead of a reference to the member.
    EXPECT_EQ(double{size.textPos}, 0.5);
    EXPECT_EQ(double{size.leg0}, 0);
    EXPECT_EQ(double{size.leg1}, 0);
    PropValue style;
    // The gaps belong to the style object the shape refers to, so they are read from there and not
    // from the shape's own block.
    ASSERT_EQ(shape->GetProperty(PROP_SIZE_STYLE, &style), 1);
    const auto sizeStyle = BlockOf<SizeStyleData>(style.GetObject());
    EXPECT_EQ(double{sizeStyle.lineGap}, 0);
    EXPECT_EQ(double{sizeStyle.lineDrop}, 0);

    RadiusDimensionFeature radius;
    radius.attr = {1, 0, 0, 0};
    radius.lineStart = radius.lineEnd = radius.arrow.point = {5, 5};
    radius.text = ValueText({5, 7});
    shape = ImportOne(radius);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(double{BlockOf<CircleDimensionData>(shape).textPos}, 0.5);

    DiameterDimensionFeature diameter;
    diameter.attr = {1, 0, 0, 0};
    diameter.lineStart = diameter.lineEnd = {5, 5};
    diameter.arrow1 = diameter.arrow2 = ArrowAt({5, 5});
    diameter.text = ValueText({5, 7});
    shape = ImportOne(diameter);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(double{BlockOf<CircleDimensionData>(shape).textPos}, 0.5);
}

} // namespace
