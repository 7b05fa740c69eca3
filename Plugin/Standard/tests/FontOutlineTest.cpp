// The hollow-letter tool through the loaded library, and the outline flattening on its own.

#include "StandardTestSupport.h"

#include "GlyphOutline.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kText = 1036;

class FontOutline : public StandardToolTest {
protected:
    void SetUp() override {
        StandardToolTest::SetUp();
        Use("FontOutline");
        PropValue height = PropValue::FromDouble(10);
        ASSERT_TRUE(m_tool->SetProperty(&m_document, PROP_FONT_HEIGHT, &height));
    }
    // The polygons the tool leaves for the text clicked at the point.
    std::vector<std::vector<CFloatPoint>> Outline(const char* utf8, CFloatPoint at = {20, 30}) {
        m_tool->SetString(kText, Cp932(utf8).c_str());
        Click(at);
        std::vector<std::vector<CFloatPoint>> polygons;
        for (CCadShape* shape : Shapes()) {
            EXPECT_EQ(TypeOf(shape), kTypePolygon);
            polygons.push_back(VerticesOf(shape));
        }
        return polygons;
    }
    static double Left(const std::vector<CFloatPoint>& points) {
        double left = 1e9;
        for (CFloatPoint p : points)
            left = std::min(left, p.x);
        return left;
    }
};

TEST_F(FontOutline, EachContourOfEachLetterBecomesOneClosedPolygonInOneStep) {
    const auto polygons = Outline("TEXT");
    ASSERT_EQ(polygons.size(), 4u);
    for (CCadShape* shape : Shapes())
        EXPECT_EQ(CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(shape), OBJPI_GET_CLOSED,
                                          nullptr, 0),
                  1);
    // 100 font units are the 10 mm of the font height: a capital stands about 7 mm tall.
    double bottom = 1e9, top = -1e9;
    for (CFloatPoint p : polygons[0]) {
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    EXPECT_GT(top - bottom, 5);
    EXPECT_LT(top - bottom, 10);
    const auto& first = polygons[0];
    const auto& last = polygons[3];
    ASSERT_EQ(first.size(), last.size());
    const double shift = last[0].x - first[0].x;
    EXPECT_GT(shift, 0);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(Near(last[i], {first[i].x + shift, first[i].y}, 1e-9));
    EXPECT_EQ(UndoAll(), 1);
    EXPECT_TRUE(Shapes().empty());
}

TEST_F(FontOutline, ASpaceAdvancesWithoutAPolygon) {
    const auto together = Outline("TT");
    UndoAll();
    const auto apart = Outline("T T");
    ASSERT_EQ(together.size(), 2u);
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_GT(Left(apart[1]), Left(together[1]) + 0.5);
}

TEST_F(FontOutline, DoubleByteCharactersAndMissingFacesStillGiveContours) {
    EXPECT_GE(Outline("袋").size(), 3u);
    UndoAll();
    const std::string missing = Cp932("どこにもない書体");
    PropValue face = PropValue::FromString(missing.c_str());
    ASSERT_TRUE(m_tool->SetProperty(&m_document, PROP_FONT_NAME, &face));
    EXPECT_EQ(Outline("A").size(), 2u);
}

// The ink of outlines: the signed areas of their contours, holes against letters, summed.
double InkArea(const std::vector<std::vector<CFloatPoint>>& polygons) {
    double area = 0;
    for (const std::vector<CFloatPoint>& polygon : polygons)
        for (size_t i = 0; i < polygon.size(); ++i) {
            const CFloatPoint& a = polygon[i];
            const CFloatPoint& b = polygon[(i + 1) % polygon.size()];
            area += (a.x * b.y - b.x * a.y) / 2;
        }
    return std::abs(area);
}

// How far the top of a contour leans right of its foot, per unit of its height.
double Lean(const std::vector<CFloatPoint>& contour) {
    double bottom = 1e9, top = -1e9;
    for (CFloatPoint p : contour) {
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    const double band = (top - bottom) / 5;
    double footX = 0, headX = 0;
    int foot = 0, head = 0;
    for (CFloatPoint p : contour) {
        if (p.y <= bottom + band) {
            footX += p.x;
            ++foot;
        } else if (p.y >= top - band) {
            headX += p.x;
            ++head;
        }
    }
    return (headX / head - footX / foot) / (top - bottom);
}

// 太字 and 斜体 show in hollow letters as on screen and on paper: a face without a bold style
// of its own is emboldened, one without an italic style slanted; a face that has the style
// gives its own letters.
TEST_F(FontOutline, BoldLettersTakeMoreInkAndItalicOnesLean) {
    for (const char* face : {"ＭＳ ゴシック", "Arial"}) {
        SCOPED_TRACE(face);
        const std::string name = Cp932(face);
        PropValue faceName = PropValue::FromString(name.c_str());
        ASSERT_TRUE(m_tool->SetProperty(&m_document, PROP_FONT_NAME, &faceName));
        const auto regular = Outline("I太");
        UndoAll();
        PropValue on = PropValue::FromInt(1);
        PropValue off = PropValue::FromInt(0);
        ASSERT_TRUE(m_tool->SetProperty(&m_document, PROP_BOLD, &on));
        const auto bold = Outline("I太");
        UndoAll();
        ASSERT_TRUE(m_tool->SetProperty(&m_document, PROP_BOLD, &off));
        ASSERT_TRUE(m_tool->SetProperty(&m_document, PROP_ITALIC, &on));
        const auto italic = Outline("I太");
        UndoAll();
        ASSERT_TRUE(m_tool->SetProperty(&m_document, PROP_ITALIC, &off));
        ASSERT_FALSE(regular.empty());
        ASSERT_FALSE(bold.empty());
        ASSERT_FALSE(italic.empty());
        EXPECT_GT(InkArea(bold), InkArea(regular) * 1.08);
        EXPECT_NEAR(Lean(regular.front()), 0, 0.02);
        EXPECT_GT(Lean(italic.front()), 0.1);
    }
}

TEST_F(FontOutline, AnEmptyTextIsRefusedAndThePreviousStays) {
    EXPECT_EQ(m_tool->IsValidString(kText, ""), 0);
    EXPECT_EQ(m_tool->IsValidString(kText, "A"), 1);
    m_tool->SetString(kText, "AB");
    char buffer[8] = {};
    EXPECT_EQ(m_tool->GetString(kText, buffer, 2), 2);
    EXPECT_STREQ(buffer, "A");
}

TEST(GlyphOutlineCollector, LinesConicRunsAndTheClosingSegment) {
    COutlineCollector collector;
    collector.MoveTo({0, 0});
    collector.LineTo({10, 0});
    collector.ConicTo({20, 0}, {20, 10});
    collector.ConicTo({20, 20}, {10, 20});
    collector.CubicTo({5, 5});
    collector.LineTo({0, 0});
    const std::vector<Contour> contours = collector.TakeContours({100, 200}, 0.5);
    ASSERT_EQ(contours.size(), 1u);
    const Contour& c = contours[0];
    ASSERT_EQ(c.size(), 19u);
    EXPECT_TRUE(Near(c[0], {100, 200}));
    EXPECT_TRUE(Near(c[1], {105, 200}));
    EXPECT_TRUE(Near(c[2], {105, 200}));       // first sample: the segment's start
    EXPECT_TRUE(Near(c[6], {108.75, 201.25})); // t = 0.5 of the first conic
    EXPECT_TRUE(Near(c[10], {110, 205}));      // second segment starts at the first's end
    EXPECT_TRUE(Near(c[18], {105, 210}));      // the run's end, once
}

} // namespace
