// The hollow-letter tool through the loaded library, and the outline flattening on its own.

#include "StandardTestSupport.h"

#include "GlyphOutline.h"

#include <algorithm>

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
