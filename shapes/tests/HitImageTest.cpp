// Every kind of shape is picked where the screen shows it, on the white and on the black
// background alike: what a shape draws for its hit test is ink on white paper, whatever the
// display shows.

#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/PaperPicture.h"
#include "core/ShapeCommands.h"
#include "core/tests/TestDocument.h"
#include "platform/InkedPixels.h"
#include "platform/TextCodec.h"
#include "shapes/BitmapShape.h"
#include "shapes/Dib.h"
#include "shapes/GroupShape.h"
#include "shapes/HatchStyle.h"
#include "shapes/LineShape.h"
#include "shapes/MultiTextShape.h"
#include "shapes/TextShape.h"
#include "shapes/tests/TextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// 2 pixels per mm, about what a drawing shows when it opens: paper x 0 to 100 and y 70 to -10.
constexpr double kPixelsPerMm = 2;
constexpr double kTopMm = 70;
const QSize kPictureSize(200, 160);

CObjectPtr<CCadShape> Line(CFloatPoint from, CFloatPoint to) {
    CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, from);
    line->SetPoint(1, to);
    return CObjectPtr<CCadShape>(line.Get());
}

// A shape as a drawing file holds it.
CObjectPtr<CCadShape> Read(const std::string& text) {
    CScaleTestDocument document;
    return ReadTextBlock(text, &document);
}

// The square from (20, 10) to (60, 50), closed.
const std::string kSquare =
    "POLYGON(PARAM(VERTEX(\nV(20,10)\r\nV(60,10)\r\nV(60,50)\r\nV(20,50)\r\n)\nLOOP(1))"
    "ATTR(LC(0)))";

CObjectPtr<CCadShape> FilledSquare() {
    CObjectPtr<CCadShape> square = Read(kSquare);
    const CObjectPtr<CFaceColor> face(new CFaceColor(uint32_t(0xC08040)));
    square->SetFaceColor(face.Get());
    return square;
}

CObjectPtr<CCadShape> Text(const std::string& text, double height) {
    CObjectPtr<CTextShape> shape(new CTextShape);
    shape->SetText(text.c_str());
    shape->DoCommand(nullptr, kCommandRefreshDisplayText, 0);
    shape->SetFontHeight(height);
    shape->SetTextPoint({10, 40});
    return CObjectPtr<CCadShape>(shape.Get());
}

// Three lines in a box whose top-left corner is at (10, 50).
CObjectPtr<CCadShape> MultiText(double height) {
    CObjectPtr<CMultiTextShape> shape(new CMultiTextShape);
    shape->SetText(plat::Utf8ToCp932("Kitchen\n台所 W900\nD600").c_str());
    shape->DoCommand(nullptr, kCommandRefreshDisplayText, 0);
    shape->SetFontHeight(height);
    shape->SetTextPoint({10, 50 - 3 * height});
    shape->SetWidth(80);
    shape->SetHeight(3 * height);
    return CObjectPtr<CCadShape>(shape.Get());
}

CObjectPtr<CCadShape> Group() {
    CObjectPtr<CGroupShape> group(new CGroupShape);
    group->AddChild(Line({10, 10}, {50, 30}).Get());
    group->AddChild(Read(kSquare).Get());
    return CObjectPtr<CCadShape>(group.Get());
}

CObjectPtr<CCadShape> Hatching() {
    CObjectPtr<CShapeStyle> style;
    EXPECT_EQ(GetHatchingStyleByIndex(1, style), 1);
    const CObjectPtr<CCadShape> outline = Read(kSquare);
    CObjectPtr<CShapeArray> boundary(new CShapeArray);
    boundary->Add(outline.Get());
    CScaleTestDocument document;
    const CFloatPoint origin(20, 10);
    return CObjectPtr<CCadShape>(
        static_cast<CHatchingStyle*>(style.Get())
            ->CreateHatching(&document, boundary.Get(), &origin, 45, 4, 4));
}

// A 4 x 4 image: a black pixel in a white one.
CObjectPtr<CCadShape> Bitmap() {
    CObjectPtr<CDib> dib(new CDib(4, 4, 24));
    dib->CreateSection();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dib->SetPixelValue(x, y, x == 1 && y == 2 ? 0 : 0xFFFFFF);
    CObjectPtr<CBitmapShape> shape(new CBitmapShape);
    shape->SetImage(std::move(dib));
    const CFloatPoint p0(20, 10);
    shape->SetData(sizeof p0, &p0);
    shape->SetSize(40, 30);
    return CObjectPtr<CCadShape>(shape.Get());
}

std::function<CObjectPtr<CCadShape>()> Stored(std::string text) {
    return [text = std::move(text)] { return Read(text); };
}

constexpr const char* kDimensionAttributes = "LC(0)TC(0)TS(0)FORMATSTYLE(ROUND(0.1)FLAG(0))";

struct HitCase {
    const char* name;
    std::function<CObjectPtr<CCadShape>()> make;
};

const std::vector<HitCase>& HitCases() {
    static const std::vector<HitCase> cases = {
        {"line",
         [] {
             return Line({10, 10}, {70, 40});
         }},
        {"circle", Stored("CIRCLE(PARAM(P0(40,30)RADIUS(15))ATTR(LC(0)))")},
        {"arc", Stored("ARC(PARAM(P0(40,30)RADIUS(20)START(300)END(60)FLAG(0))ATTR(LC(0)))")},
        {"filled polygon", FilledSquare},
        {"spline",
         Stored(
             "SPLINE(PARAM(VERTEX(\nV(10,10)\r\nV(40,50)\r\nV(70,20)\r\n)\nLOOP(0))ATTR(LC(0)))")},
        {"mark", Stored("MARK(PARAM(P0(40,30)ANGLE(45))ATTR(LC(0)MARKSTYLE(CODE(2)RADIUS(3))))")},
        {"text 3.5 mm", [] { return Text("Plan 1:50", 3.5); }},
        {"Japanese text 2.5 mm", [] { return Text(plat::Utf8ToCp932("居間 LDK"), 2.5); }},
        {"multi-line text 5 mm", [] { return MultiText(5); }},
        {"multi-line text 3.5 mm", [] { return MultiText(3.5); }},
        {"multi-line text 2.5 mm", [] { return MultiText(2.5); }},
        {"group", Group},
        {"hatching", Hatching},
        {"linear dimension",
         Stored(std::string("SIZE(PARAM(P0(10,20)P1(60,20)V0(0,1)LEG0(5)LEG1(5)TEXTPOS(0.5)FLAG(1))"
                            "ATTR(") +
                kDimensionAttributes +
                "SIZESTYLE(LINEGAP(1)LINEJUT(2)LINEDROP(2)TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(3)"
                "SA(ID(1)SIZE(1.5))EA(ID(1)SIZE(1.5))))TEXT(SRC(\"W900\")))")},
        {"radius dimension",
         Stored(std::string("RADIUS(PARAM(P0(40,30)RADIUS(20)ANGLE(30)TEXTPOS(0.5)FLAG(1))ATTR(") +
                kDimensionAttributes +
                "RADIUSSTYLE(LINEJUT(2)TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(3)ARROW(ID(1)SIZE(1.5))"
                "FLAG(0)))TEXT(SRC(\"R20\")))")},
        {"diameter dimension",
         Stored(
             std::string("DIAMETER(PARAM(P0(40,30)RADIUS(20)ANGLE(30)TEXTPOS(0.5)FLAG(1))ATTR(") +
             kDimensionAttributes +
             "DIAMETERSTYLE(LINEJUT(2)TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(3)SA(ID(1)SIZE(1.5))"
             "EA(ID(1)SIZE(1.5))))TEXT(SRC(\"D40\")))")},
        {"angle dimension",
         Stored(std::string("ANGLE(PARAM(P0(20,10)RADIUS(30)START(0)END(60)LEG0(2)LEG1(2)"
                            "TEXTPOS(0.5)FLAG(1))ATTR(") +
                kDimensionAttributes +
                "ANGLESTYLE(LINEGAP(1)LINEJUT(2)LINEDROP(2)TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(3)"
                "SA(ID(1)SIZE(1.5))EA(ID(1)SIZE(1.5))))TEXT(SRC(\"60\")))")},
        {"label",
         Stored("LABEL(PARAM(VERTEX(V(20,20)V(40,40))FLAG(1)TEXTPOINT(40,40))ATTR(TC(0)TA(0)TS(0)"
                "LC(0)LABELSTYLE(FONTNAME(\"\")FONTHEIGHT(3)ARROW(ID(1)SIZE(1.5))))"
                "TEXT(SRC(\"label\")))")},
        {"balloon",
         Stored("BALLOON(PARAM(VERTEX(V(20,20)V(40,40)))ATTR(TC(0)TS(0)LC(0)BALLOONSTYLE("
                "FONTNAME(\"\")FONTHEIGHT(3)ARROW(ID(1)SIZE(1.5))))TEXT(SRC(\"7\")))")},
        {"OLE placeholder",
         Stored("OLE(PARAM(P0(20,10)WIDTH(50)HEIGHT(25))ATTR(LC(0))OLECLIENTITEM(\n"
                "OBJECT(72,\"ZLIB\",\r\n"
                "\"eNoLLskvSk1RyCxJzVXIT1NIzMsvyUgtUigoyk8vSsxVYGBk+v8vmAg1ANEBGv0=\"\r\n"
                ")\n)\n)\n")},
        {"bitmap", Bitmap},
    };
    return cases;
}

// The shape as the screen shows it, on the display's paper.
QImage Shown(const CCadShape& shape, CViewProxy& proxy) {
    QImage image(kPictureSize, QImage::Format_RGB32);
    const plat::COLORREF paper = CDispColorManager::GetPaperColor();
    image.fill(qRgb(plat::GetRValue(paper), plat::GetGValue(paper), plat::GetBValue(paper)));
    plat::Dc dc(image, plat::DeviceKind::Screen);
    shape.Draw(proxy, dc, DrawMode::Normal);
    return image;
}

// The pixels the screen inks, a spread from the faintest to the strongest, at most about 40.
std::vector<QPoint> InkedSample(const QImage& shown) {
    const QRgb paper = shown.pixel(0, 0);
    struct Inked {
        QPoint at;
        int strength;
    };
    std::vector<Inked> inked;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (const QRgb pixel = shown.pixel(x, y); plat::IsInkedPixel(pixel, paper))
                inked.push_back({{x, y},
                                 std::max({std::abs(qRed(pixel) - qRed(paper)),
                                           std::abs(qGreen(pixel) - qGreen(paper)),
                                           std::abs(qBlue(pixel) - qBlue(paper))})});
    std::stable_sort(inked.begin(), inked.end(),
                     [](const Inked& a, const Inked& b) { return a.strength < b.strength; });
    std::vector<QPoint> sample;
    const size_t step = std::max<size_t>(1, inked.size() / 40);
    for (size_t i = 0; i < inked.size(); i += step)
        sample.push_back(inked[i].at);
    if (!inked.empty())
        sample.push_back(inked.back().at);
    return sample;
}

class HitImage : public ::testing::Test {
protected:
    void TearDown() override { CDispColorManager::SetBlackBackground(m_wasBlack); }

    TestProxy m_proxy{kPixelsPerMm, kTopMm};

private:
    bool m_wasBlack = CDispColorManager::IsBlackBackground();
};

} // namespace

TEST_F(HitImage, EveryKindIsPickedWhereTheScreenInksItOnEitherBackground) {
    for (const HitCase& c : HitCases()) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CCadShape> shape = c.make();
        ASSERT_TRUE(shape);
        std::vector<QImage> hitImages;
        for (const bool black : {false, true}) {
            SCOPED_TRACE(black ? "on black" : "on white");
            CDispColorManager::SetBlackBackground(black);
            const std::vector<QPoint> sample = InkedSample(Shown(*shape, m_proxy));
            ASSERT_GT(sample.size(), 3u);
            int missed = 0;
            for (const QPoint& at : sample) {
                if (!shape->HitTestPixel(m_proxy, at.x(), at.y(), 1)) {
                    ++missed;
                    ADD_FAILURE() << "no pick at " << at.x() << ", " << at.y();
                }
            }
            EXPECT_EQ(missed, 0);
            hitImages.push_back(DrawPaperPicture(
                kPictureSize, [&](plat::Dc& dc) { shape->DrawForHitTest(m_proxy, dc); }));
        }
        // What the shape draws for its hit test does not depend on the display.
        EXPECT_TRUE(hitImages[0] == hitImages[1]);
    }
}
