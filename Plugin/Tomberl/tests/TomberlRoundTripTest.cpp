// A page exported through the plug-in as built and imported again: texts, dimensions, labels,
// balloons, shapes that break up on the way out, the auxiliary colour, the paper and the sheets.
// The drawing lies on a sheet at 1:2, so that every length passes through the sheet's scale.

#include "TomberlExportSupport.h"

#include "core/ShapeCommands.h"

#include <algorithm>
#include <memory>

namespace {

using namespace tomberl_export;

// "ＭＳ ゴシック", "ＭＳ 明朝" and a Japanese text, in CP932.
constexpr char kGothicFont[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr char kMinchoFont[] = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";
constexpr char kJapaneseText[] = "\x93\xfa\x96\x7b\x8c\xea";
constexpr double kHalfScale = 0.5;
constexpr double kTolerance = 1e-6;

// The arrowheads, gaps and font height of a two-arrow dimension style.
SizeStyleData TwoArrowStyle(int startKind, int endKind) {
    SizeStyleData style;
    style.startArrowKind = startKind;
    style.endArrowKind = endKind;
    style.startArrowSize = 2 + startKind;
    style.endArrowSize = 3 + endKind;
    style.lineGap = 1;
    style.lineJut = 2;
    style.lineDrop = 2;
    style.textGap = 1;
    style.fontHeight = 3;
    return style;
}

// The generated points of a dimension's layout, its text point last.
std::vector<CFloatPoint> LayoutPoints(CCadObject* shape) {
    switch (Query(shape, OBJPI_GET_TYPE)) {
    case kTypeSize: {
        SizeLayout l{};
        Query(shape, OBJPI_GET_SIZE_LAYOUT, &l);
        return {l.o0, l.o1, l.b0, l.b1, l.p0, l.p1, l.a0, l.a1, l.x0, l.x1, l.text.anchor};
    }
    case kTypeAngle: {
        AngleLayout l{};
        Query(shape, OBJPI_GET_ANGLE_LAYOUT, &l);
        return {l.vertex, l.d0, l.d1, l.i0, l.i1, l.a0,
                l.a1,     l.o0, l.o1, l.e0, l.e1, l.text.anchor};
    }
    case kTypeRadius: {
        RadiusLayout l{};
        Query(shape, OBJPI_GET_RADIUS_LAYOUT, &l);
        return {l.start, l.end, l.outer, l.text.anchor};
    }
    case kTypeDiameter: {
        DiameterLayout l{};
        Query(shape, OBJPI_GET_DIAMETER_LAYOUT, &l);
        return {l.outerS, l.s, l.e, l.outerE, l.text.anchor};
    }
    default:
        return {};
    }
}

// Arrow kinds and sizes of a dimension or annotation style, whatever its block.
std::vector<double> ArrowsOf(CCadObject* shape) {
    PropValue value;
    switch (Query(shape, OBJPI_GET_TYPE)) {
    case kTypeSize:
    case kTypeAngle: {
        shape->GetProperty(
            Query(shape, OBJPI_GET_TYPE) == kTypeSize ? PROP_SIZE_STYLE : PROP_ANGLE_STYLE, &value);
        const auto s = DataOf<SizeStyleData>(value.GetObject());
        return {double(s.startArrowKind), double(s.endArrowKind), s.startArrowSize, s.endArrowSize};
    }
    case kTypeRadius: {
        shape->GetProperty(PROP_RADIUS_STYLE, &value);
        const auto s = DataOf<RadiusStyleData>(value.GetObject());
        return {double(s.arrowKind), s.arrowSize};
    }
    case kTypeDiameter: {
        shape->GetProperty(PROP_DIAMETER_STYLE, &value);
        const auto s = DataOf<DiameterStyleData>(value.GetObject());
        return {double(s.startArrowKind), double(s.endArrowKind), s.startArrowSize, s.endArrowSize};
    }
    case kTypeLabel: {
        shape->GetProperty(PROP_LABEL_STYLE, &value);
        const auto s = DataOf<LabelStyleData>(value.GetObject());
        return {double(s.arrowKind), s.arrowSize};
    }
    case kTypeBalloon: {
        shape->GetProperty(PROP_BALLOON_STYLE, &value);
        const auto s = DataOf<BalloonStyleData>(value.GetObject());
        return {double(s.arrowKind), s.arrowSize};
    }
    default:
        return {};
    }
}

// The text a dimension or annotation shows, read once its layout is built.
std::string ShownText(CCadObject* shape) {
    LayoutPoints(shape);
    LabelLayout label{};
    BalloonLayout balloon{};
    if (Query(shape, OBJPI_GET_TYPE) == kTypeLabel)
        Query(shape, OBJPI_GET_LABEL_LAYOUT, &label);
    if (Query(shape, OBJPI_GET_TYPE) == kTypeBalloon)
        Query(shape, OBJPI_GET_BALLOON_LAYOUT, &balloon);
    return HostText(shape);
}

std::vector<CFloatPoint> LeaderOf(CCadObject* shape) {
    std::vector<CFloatPoint> points(static_cast<size_t>(Query(shape, OBJPI_VERTEX_COUNT)));
    for (size_t i = 0; i < points.size(); ++i)
        Query(shape, OBJPI_GET_VERTEX, &points[i], static_cast<intptr_t>(i));
    return points;
}

std::string FontOf(CCadObject* shape) {
    PropValue value;
    EXPECT_EQ(shape->GetProperty(PROP_FONT_NAME, &value), 1);
    return value.GetString() ? value.GetString() : "";
}

void ExpectPoints(const std::vector<CFloatPoint>& actual, const std::vector<CFloatPoint>& expected,
                  const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, kTolerance) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, kTolerance) << what << " point " << i;
    }
}

class TomberlRoundTripTest : public TomberlExportTest {
protected:
    // A dimension added with its style and a text of its own, which it keeps when its block
    // has flag 1.
    template <class Block, class Style>
    CCadObject* AddDimension(int type, const Block& block, int styleIndex, int styleType,
                             const Style& style, const char* text) {
        CCadObject* shape = Make(type, block);
        Query(shape, OBJPI_USE_OWN_TEXT, nullptr, 1);
        Query(shape, OBJPI_SET_TEXT, const_cast<char*>(text));
        SetStyle(shape, styleIndex, styleType, style);
        return Add(shape);
    }
    // An angle dimension of radius 20 at centre from start to end degrees, with its own text.
    CCadObject* AddAngle(CFloatPoint centre, double start, double end, const char* text) {
        AngleShapeData angle;
        angle.p0 = centre;
        angle.radius = 20;
        angle.start = start;
        angle.end = end;
        angle.flag = 1;
        return AddDimension(kTypeAngle, angle, PROP_ANGLE_STYLE, kTypeAngleStyle,
                            TwoArrowStyle(2, 5), text);
    }
    // The drawing goes on a second sheet "S2" at 1:2; the first sheet is called "S1".
    void SetUp() override {
        TomberlExportTest::SetUp();
        Page().GetFirstSheet()->SetName("S1");
        NewSheet("S2");
        Query(reinterpret_cast<CCadObject*>(Document(DOCPI_GET_PAGE, nullptr)), OBJPI_SET_SCALE,
              const_cast<double*>(&kHalfScale), 0);
    }
    // Exports the page, imports it as a new page and gives the shapes of its sheet "S2".
    std::vector<CCadShape*> RoundTrip(const std::string& name) {
        const int pages = m_document.GetPageCount();
        if (Import(ExportAndName(name)) != 1 || m_document.GetPageCount() != pages + 1)
            return {};
        return Originals();
    }
    // The shapes of the sheet "S2" of the current page.
    std::vector<CCadShape*> Originals() const {
        for (CCadSheet* sheet = Page().GetFirstSheet(); sheet; sheet = sheet->GetNext())
            if (sheet->GetName() == "S2")
                return Shapes(sheet);
        return {};
    }
    CCadObject* Text(CFloatPoint at, const char* text) {
        CCadObject* shape = Add(Make(kTypeText, TextShapeData{at, 0}));
        Query(shape, OBJPI_SET_TEXT, const_cast<char*>(text));
        Set(shape, PROP_TEXT_COLOR, PropValue::FromInt(0x0000FF));
        return shape;
    }
};

TEST_F(TomberlRoundTripTest, TextsKeepTheirFontPlaceSizeAngleBaseAndDirection) {
    struct Case {
        const char* name;
        const char* text;
        const char* font; // null: the shape's default
        double height, angle, widthScale;
        int vertical, italic, horizontalBase, verticalBase;
    };
    const Case cases[] = {
        {"horizontal in the default font", "ABC", nullptr, 5, 0, 1, 0, 0, 0, 2},
        {"turned, centred in the middle", "Abc", "Arial", 4, 30, 1, 0, 0, 1, 1},
        {"vertical", "XYZ", kGothicFont, 6, 0, 1, 1, 0, 0, 0},
        {"italic at the top right", "it", "Arial", 3.5, 0, 1, 0, 1, 2, 0},
        {"Japanese in another font", kJapaneseText, kMinchoFont, 5, 90, 1, 0, 0, 1, 2},
        {"widened", "wide", "Arial", 4, 0, 1.5, 0, 0, 0, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CCadObject* text = Text({10, 20.0 * double(i)}, c.text);
        if (c.font)
            Set(text, PROP_FONT_NAME, PropValue::FromString(c.font));
        Set(text, PROP_FONT_HEIGHT, PropValue::FromDouble(c.height));
        Set(text, PROP_TEXT_ANGLE, PropValue::FromDouble(c.angle));
        Set(text, PROP_FONT_WIDTH_SCALE, PropValue::FromDouble(c.widthScale));
        Set(text, PROP_VERTICAL, PropValue::FromInt(c.vertical));
        Set(text, PROP_ITALIC, PropValue::FromInt(c.italic));
        Set(text, PROP_HBASE, PropValue::FromInt(c.horizontalBase));
        Set(text, PROP_VBASE, PropValue::FromInt(c.verticalBase));
    }
    const std::vector<CCadShape*> before = Originals();
    const std::vector<CCadShape*> after = RoundTrip("texts.sfc");
    ASSERT_EQ(after.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CCadShape* text = after[i];
        ASSERT_EQ(Query(text, OBJPI_GET_TYPE), kTypeText) << c.name;
        EXPECT_EQ(HostText(text), c.text) << c.name;
        ExpectPoint(DataOf<TextShapeData>(text).point, DataOf<TextShapeData>(before[i]).point);
        EXPECT_NEAR(DoubleProperty(text, PROP_FONT_HEIGHT), c.height, kTolerance) << c.name;
        EXPECT_NEAR(DoubleProperty(text, PROP_TEXT_ANGLE), c.angle, kTolerance) << c.name;
        EXPECT_NEAR(DoubleProperty(text, PROP_FONT_WIDTH_SCALE), c.widthScale, 0.05) << c.name;
        EXPECT_EQ(IntProperty(text, PROP_VERTICAL), c.vertical) << c.name;
        EXPECT_EQ(IntProperty(text, PROP_ITALIC), c.italic) << c.name;
        EXPECT_EQ(IntProperty(text, PROP_HBASE), c.horizontalBase) << c.name;
        EXPECT_EQ(IntProperty(text, PROP_VBASE), c.verticalBase) << c.name;
        EXPECT_EQ(IntProperty(text, PROP_TEXT_COLOR), 0x0000FF) << c.name;
        // A text without a font of its own is written in the default font.
        EXPECT_EQ(FontOf(text), c.font ? c.font : kGothicFont) << c.name;
    }
}

TEST_F(TomberlRoundTripTest, PointMarksKeepPlaceAngleSizeAndCode) {
    for (int code = 0; code <= 7; ++code) {
        CCadObject* mark = Add(Make(kTypeMark, MarkShapeData{{3.0 * code, 4}, 10.0 * code}));
        SetStyle(mark, PROP_MARK_STYLE, kTypeMarkStyle, MarkStyleData{code, 1 + 0.5 * code});
    }
    const std::vector<CCadShape*> before = Originals();
    const std::vector<CCadShape*> after = RoundTrip("marks.sfc");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const int code = static_cast<int>(i);
        ExpectPoint(DataOf<MarkShapeData>(after[i]).position,
                    DataOf<MarkShapeData>(before[i]).position);
        EXPECT_NEAR(DataOf<MarkShapeData>(after[i]).angle, 10.0 * code, kTolerance);
        PropValue style;
        ASSERT_EQ(after[i]->GetProperty(PROP_MARK_STYLE, &style), 1);
        const auto markStyle = DataOf<MarkStyleData>(style.GetObject());
        EXPECT_EQ(markStyle.code, code == 7 ? 0 : code) << "code 7 has no marker of its own";
        EXPECT_NEAR(markStyle.radius, 1 + 0.5 * code, kTolerance);
    }
}

TEST_F(TomberlRoundTripTest, DimensionsKeepTheirLayoutTextAndArrowheads) {
    // Every arrow kind of the host on each end of some dimension, and both ends without.
    for (int kind = 0; kind <= 7; ++kind) {
        SizeShapeData size;
        size.p0 = {10, 10.0 + 15 * kind};
        size.p1 = {60, 10.0 + 15 * kind};
        size.v0 = {0, 1};
        size.leg0 = 5;
        size.leg1 = 8;
        size.flag = 1;
        SizeStyleData style = TwoArrowStyle(kind, (kind + 3) % 8);
        if (kind % 2)
            style.textGap = -2; // the text on the other side of the dimension line
        AddDimension(kTypeSize, size, PROP_SIZE_STYLE, kTypeSizeStyle, style, "50");
    }
    // A slanted dimension measured downwards, its text off centre, and one without text.
    for (const char* text : {"36.06", ""}) {
        SizeShapeData size;
        size.p0 = {200, *text ? 10.0 : 50.0};
        size.p1 = {230, *text ? 30.0 : 70.0};
        size.v0 = {0.5547001962252291, -0.8320502943378437};
        size.leg0 = -4;
        size.leg1 = 6;
        size.textPos = 0.3;
        size.flag = 1;
        AddDimension(kTypeSize, size, PROP_SIZE_STYLE, kTypeSizeStyle, TwoArrowStyle(3, 4), text);
    }
    AddAngle({100, 10}, 10, 70, "60\x81\x8b");
    CircleDimensionData circle;
    circle.p0 = {150, 50};
    circle.radius = 15;
    circle.angle = 30;
    circle.flag = 1;
    RadiusStyleData radiusStyle;
    radiusStyle.arrowKind = 6;
    radiusStyle.arrowSize = 4;
    radiusStyle.lineJut = 2;
    radiusStyle.textGap = 1;
    radiusStyle.fontHeight = 3;
    AddDimension(kTypeRadius, circle, PROP_RADIUS_STYLE, kTypeRadiusStyle, radiusStyle, "R15");
    circle.p0 = {150, 120};
    circle.angle = 120;
    DiameterStyleData diameterStyle;
    diameterStyle.startArrowKind = 1;
    diameterStyle.endArrowKind = 7;
    diameterStyle.startArrowSize = 3;
    diameterStyle.endArrowSize = 5;
    diameterStyle.lineJut = 2;
    diameterStyle.textGap = 1;
    diameterStyle.fontHeight = 3;
    // The diameter sign in Shift_JIS, then "30".
    AddDimension(kTypeDiameter, circle, PROP_DIAMETER_STYLE, kTypeDiameterStyle, diameterStyle,
                 "\x83\xd3\x33\x30");

    const std::vector<CCadShape*> before = Originals();
    const std::vector<CCadShape*> after = RoundTrip("dimensions.sfc");
    ASSERT_EQ(after.size(), before.size());
    int textless = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const std::string what = "shape " + std::to_string(i);
        ASSERT_EQ(Query(after[i], OBJPI_GET_TYPE), Query(before[i], OBJPI_GET_TYPE)) << what;
        EXPECT_EQ(ShownText(after[i]), ShownText(before[i])) << what;
        textless += ShownText(after[i]).empty() ? 1 : 0;
        ExpectPoints(LayoutPoints(after[i]), LayoutPoints(before[i]), what);
        const std::vector<double> arrows = ArrowsOf(after[i]);
        const std::vector<double> expected = ArrowsOf(before[i]);
        ASSERT_EQ(arrows.size(), expected.size()) << what;
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_NEAR(arrows[k], expected[k], kTolerance) << what << " arrow value " << k;
    }
    EXPECT_EQ(textless, 1) << "only the dimension without text shows none";
}

// Radius dimensions of R20 with the text inside the arc and beyond it, where the line inside
// the circle is a stub of the jut's length or runs from the centre: each comes back with its
// centre, radius, direction, text place and text, on the sheet that is current after the
// import, the only one.
TEST_F(TomberlRoundTripTest, RadiusDimensionsKeepCentreRadiusAndTextInsideAndOutsideTheArc) {
    const struct {
        const char* what;
        double textPos;
        int flag; // bit 0: the line starts at the centre also with the text outside
    } cases[] = {
        {"text inside", 0.5, 0},
        {"text outside, a stub inside", 1.4, 0},
        {"text outside, the line from the centre", 1.4, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CircleDimensionData radius;
        radius.p0 = {40.0 + 60 * static_cast<double>(i), 40};
        radius.radius = 20;
        radius.angle = 30 + 20 * static_cast<double>(i);
        radius.textPos = cases[i].textPos;
        radius.flag = 1;
        RadiusStyleData style;
        style.arrowKind = 1;
        style.lineJut = 2;
        style.textGap = 1;
        style.fontHeight = 3;
        style.flag = cases[i].flag;
        AddDimension(kTypeRadius, radius, PROP_RADIUS_STYLE, kTypeRadiusStyle, style, "R20");
    }
    const std::vector<CCadShape*> before = Originals();
    const std::vector<CCadShape*> after = RoundTrip("radius.sfc");
    ASSERT_EQ(after.size(), std::size(cases));
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_EQ(Query(after[i], OBJPI_GET_TYPE), kTypeRadius);
        const auto was = DataOf<CircleDimensionData>(before[i]);
        const auto is = DataOf<CircleDimensionData>(after[i]);
        ExpectPoints({is.p0}, {was.p0}, "centre");
        EXPECT_NEAR(is.radius, was.radius, kTolerance);
        EXPECT_NEAR(is.angle, was.angle, kTolerance);
        EXPECT_NEAR(is.textPos, was.textPos, kTolerance);
        EXPECT_EQ(ShownText(after[i]), "R20");
        RadiusLayout wasLayout{}, isLayout{};
        Query(before[i], OBJPI_GET_RADIUS_LAYOUT, &wasLayout);
        Query(after[i], OBJPI_GET_RADIUS_LAYOUT, &isLayout);
        ExpectPoints({isLayout.end, isLayout.outer, isLayout.text.anchor},
                     {wasLayout.end, wasLayout.outer, wasLayout.text.anchor}, "layout");
    }
    std::vector<std::string> sheets;
    for (CCadSheet* sheet = Page().GetFirstSheet(); sheet; sheet = sheet->GetNext())
        sheets.push_back(sheet->GetName());
    EXPECT_EQ(sheets, std::vector<std::string>{"S2"}) << "no empty sheet beside the drawing's";
    EXPECT_EQ(Shapes(m_document.GetCurrentSheet().Get()).size(), std::size(cases));
}

// A linear dimension that shows a text of its own keeps it when a point of it lies so far
// out that the host refuses the reopened block with its own-text flag set (a value derived
// from its points is no longer finite): "10" does not turn into the measure. The control's
// point lies far out too, but not so far.
TEST_F(TomberlRoundTripTest, ADimensionKeepsItsOwnTextWhenItsBlockIsRefused) {
    const double farPoints[] = {1e200, 1e100};
    for (size_t i = 0; i < std::size(farPoints); ++i) {
        SizeShapeData size;
        size.p0 = {farPoints[i], 10.0 * static_cast<double>(i)};
        size.p1 = {10, 10.0 * static_cast<double>(i)};
        size.v0 = {0, 1};
        size.leg0 = -5;
        size.leg1 = -5;
        size.textPos = 1;
        size.flag = 1;
        AddDimension(kTypeSize, size, PROP_SIZE_STYLE, kTypeSizeStyle, TwoArrowStyle(1, 1), "10");
    }
    const std::vector<CCadShape*> before = Originals();
    ASSERT_EQ(before.size(), std::size(farPoints));
    const std::vector<CCadShape*> after = RoundTrip("far-dimension.sfc");
    EXPECT_EQ(m_boxTexts, std::vector<std::string>{});
    ASSERT_EQ(after.size(), std::size(farPoints));
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(farPoints[i]);
        ASSERT_EQ(Query(after[i], OBJPI_GET_TYPE), kTypeSize);
        EXPECT_EQ(ShownText(before[i]), "10");
        EXPECT_EQ(ShownText(after[i]), "10");
    }
}

CCadObject* Balloon(CFloatPoint from, CFloatPoint to, int arrowKind) {
    BalloonStyleData style;
    style.arrowKind = arrowKind;
    style.arrowSize = 4;
    return Leader(kTypeBalloon, BalloonShapeData{}, PROP_BALLOON_STYLE, kTypeBalloonStyle, style,
                  from, to, "12");
}

// An angle dimension whose legs lie either side of the x axis, almost a whole turn apart, keeps
// its angle: the legs' directions are never taken alike, which would be a dimension of no angle.
TEST_F(TomberlRoundTripTest, AnAngleOfAlmostAWholeTurnKeepsItsSweep) {
    const struct {
        double start;
        double end;
    } cases[] = {{0.005, 359.995}, {0, 359.9999999}, {0, 359.9}};
    for (size_t i = 0; i < std::size(cases); ++i)
        AddAngle({100, 80.0 * static_cast<double>(i)}, cases[i].start, cases[i].end, "360\x81\x8b");
    const std::vector<CCadShape*> after = RoundTrip("whole-turn-angle.sfc");
    ASSERT_EQ(after.size(), std::size(cases));
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(cases[i].end);
        ASSERT_EQ(Query(after[i], OBJPI_GET_TYPE), kTypeAngle);
        const auto back = DataOf<AngleShapeData>(after[i]);
        EXPECT_NEAR(std::fmod(back.end - back.start + 720, 360), cases[i].end - cases[i].start,
                    1e-6);
    }
}

TEST_F(TomberlRoundTripTest, LabelsAndBalloonsKeepLeaderTextAndArrowhead) {
    Add(Label({0, 0}, {10, 10}, 0));
    Add(Label({0, 20}, {10, 30}, 5));
    Add(Balloon({40, 0}, {50, 10}, 0));
    Add(Balloon({40, 20}, {50, 30}, 7));
    CCadObject* turned = Label({0, 40}, {20, 45}, 2);
    Query(turned, OBJPI_SET_TEXT, const_cast<char*>(kJapaneseText));
    Set(turned, PROP_TEXT_ANGLE, PropValue::FromDouble(30));
    Add(turned);
    const std::vector<CCadShape*> before = Originals();
    const std::vector<CCadShape*> after = RoundTrip("leaders.sfc");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const std::string what = "shape " + std::to_string(i);
        ASSERT_EQ(Query(after[i], OBJPI_GET_TYPE), Query(before[i], OBJPI_GET_TYPE)) << what;
        EXPECT_EQ(ShownText(after[i]), ShownText(before[i])) << what;
        EXPECT_FALSE(ShownText(after[i]).empty()) << what;
        ExpectPoints(LeaderOf(after[i]), LeaderOf(before[i]), what);
        const std::vector<double> arrows = ArrowsOf(after[i]);
        const std::vector<double> expected = ArrowsOf(before[i]);
        ASSERT_EQ(arrows.size(), 2u) << what;
        EXPECT_EQ(arrows[0], expected[0]) << what << ": arrow kind";
        EXPECT_NEAR(arrows[1], expected[1], kTolerance) << what << ": arrow size";
    }
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(ShownText(after[4]), kJapaneseText);
    EXPECT_NEAR(DoubleProperty(after[4], PROP_TEXT_ANGLE), 30, kTolerance);
    LabelLayout layout{}, original{};
    Query(after[4], OBJPI_GET_LABEL_LAYOUT, &layout);
    Query(before[4], OBJPI_GET_LABEL_LAYOUT, &original);
    ExpectPoints({layout.text.anchor}, {original.text.anchor}, "the turned label's text point");
}

// A spline, a two-line text, a line with an arrowhead, a filled polygon and a bitmap: each is
// written as the simple shapes the host breaks it into, and the bitmap as nothing, which the
// user is told.
TEST_F(TomberlRoundTripTest, ShapesThatBreakUpComeBackAsTheirPieces) {
    CCadObject* arrowed = Line({0, 0}, {30, 0});
    Set(arrowed, PROP_END_ARROW, PropValue::FromInt(1));
    Set(arrowed, PROP_END_ARROW_SIZE, PropValue::FromDouble(3));
    CCadObject* points = VertexArray({{0, 20}, {10, 30}, {20, 20}, {30, 30}});
    Add(Make(kTypeSpline, VertexShapeData{points, 0}));
    CC_ReleaseObject(points);
    struct MultiTextBlock {
        CFloatPoint corner;
        double width = 0;
        double height = 0;
        int32_t reserved = 0;
    };
    CCadObject* multi = Make(kTypeMultiText, MultiTextBlock{{0, 60}, 40, 20, 0});
    Query(multi, OBJPI_SET_TEXT, const_cast<char*>("ab\ncd"));
    Add(multi);
    // Its lines as shown, which the program lays out when the page becomes current.
    static_cast<CCadShape*>(multi)->DoCommand(&m_document, kCommandRefreshDisplayText, 0);
    points = VertexArray({{50, 0}, {70, 0}, {60, 15}});
    CCadObject* filled = Add(Make(kTypePolygon, VertexShapeData{points, 1}));
    CC_ReleaseObject(points);
    CCadObject* face = Make(kTypeFace, FaceColorRecord{0, 0x00FF00});
    Set(filled, PROP_FACE_COLOR, PropValue::FromObject(face));
    CC_ReleaseObject(face);
    Add(CC_CreateObject(kTypeBitmap, nullptr, 0));

    // What the host breaks each shape into, in drawing order.
    std::vector<CCadObject*> pieces;
    const std::unique_ptr<CCadObject, void (*)(CCadObject*)> array(
        CC_CreateObject(kTypeShapeArray, nullptr, 0), CC_ReleaseObject);
    for (CCadShape* shape : Originals())
        Query(shape, OBJPI_EXPLODE, array.get(), 0x17F1FC);
    for (intptr_t i = 0; i < Query(array.get(), OBJPI_ARRAY_COUNT); ++i) {
        CCadObject* piece = nullptr;
        Query(array.get(), OBJPI_ARRAY_GET, &piece, i);
        pieces.push_back(piece);
    }
    // The bitmap, which no feature holds, is named once the file is written.
    const std::string path = FilePath("pieces.sfc");
    ASSERT_EQ(ClosingBoxes([&] { return Export(path); }), 1);
    EXPECT_EQ(m_boxTexts, std::vector<std::string>{
                              "次の図形は SXF ファイルに書き込めませんでした\nビットマップ: 1件"});
    ASSERT_EQ(Import(path), 1);
    const std::vector<CCadShape*> after = Originals();
    ASSERT_EQ(after.size(), pieces.size());
    ASSERT_GE(after.size(), 6u) << "line, arrowhead, polyline, two texts, polygon";
    int texts = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string what = "piece " + std::to_string(i);
        const intptr_t type = Query(pieces[i], OBJPI_GET_TYPE);
        ASSERT_EQ(Query(after[i], OBJPI_GET_TYPE), type == kTypeSpline ? kTypePolygon : type)
            << what;
        if (type == kTypeText) {
            EXPECT_EQ(HostText(after[i]), HostText(pieces[i])) << what;
            ++texts;
        }
        if (type == kTypePolygon || type == kTypeLine) {
            // A closed outline comes back open, its first point repeated at the end.
            std::vector<CFloatPoint> expected = VerticesOf(static_cast<CCadShape*>(pieces[i]));
            if (Query(pieces[i], OBJPI_GET_CLOSED) == 1)
                expected.push_back(expected.front());
            ExpectPoints(VerticesOf(after[i]), expected, what);
        }
        PropValue face;
        if (after[i]->GetProperty(PROP_FACE_COLOR, &face) == 1)
            EXPECT_EQ(face.GetObject(), nullptr) << what << ": no fills are written";
    }
    EXPECT_EQ(texts, 2) << "one text per line";
}

TEST_F(TomberlRoundTripTest, PaperSheetsAndTheAuxiliaryColourComeBack) {
    m_document.SetPaperSize(CPaperSizeInfo("A4", 297, 210));
    m_document.SetPaperDirect(0);
    Line({0, 0}, {10, 0}, kAuxiliaryColour);
    const uint32_t screen = static_cast<uint32_t>(
        Document(DOCPI_MAP_COLOR, nullptr, static_cast<intptr_t>(kAuxiliaryColour)));

    const std::string path = ExportAndName("paper.sfc");
    m_document.SetPaperSize(CPaperSizeInfo("A3", 420, 297));
    m_document.SetPaperDirect(1);
    ASSERT_EQ(Import(path), 1);
    EXPECT_DOUBLE_EQ(m_document.GetPaperSize().m_width, 297);
    EXPECT_DOUBLE_EQ(m_document.GetPaperSize().m_height, 210);
    EXPECT_EQ(m_document.GetPaperDirect(), 0);

    // The drawing's sheets by name and scale: S1 holds no shape and is not written.
    std::vector<std::pair<std::string, double>> sheets;
    for (CCadSheet* sheet = Page().GetFirstSheet(); sheet; sheet = sheet->GetNext())
        sheets.emplace_back(sheet->GetName(), sheet->GetPaperScale().m_factor);
    EXPECT_EQ(sheets, (std::vector<std::pair<std::string, double>>{{"S2", kHalfScale}}));
    const std::vector<CCadShape*> lines = FirstSheetShapes();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(IntProperty(lines[0], PROP_LINE_COLOR)),
              PredefinedHostColour(NearestPredefinedCode(screen)));
}

} // namespace
