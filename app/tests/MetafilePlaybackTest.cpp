// The exported metafile of a page played in Inkscape, against the bitmap export of the same
// page: whatever the bitmap clips, fills and strokes, the player shows the same ink.

#include "DocumentTestSupport.h"

#include "app/DocumentDrawing.h"
#include "core/FaceColor.h"
#include "platform/MetafileDc.h"
#include "platform/TextCodec.h"
#include "shapes/BitmapShape.h"
#include "shapes/CircleShape.h"
#include "shapes/Dib.h"
#include "shapes/MultiTextShape.h"
#include "shapes/PolygonShape.h"
#include "tests/MetafilePlayers.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr QSize kPagePixels{794, 1123}; // A4 at 96 pixels per inch
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kYellow = 0x00FFFF;

std::unique_ptr<CFaceColor> Gradation(GradationType type, double angle) {
    FaceColorRecord record;
    record.kind = kFaceKindGradation + type;
    record.color = kRed;
    record.endColor = kBlue;
    record.angle = angle;
    record.centerX = 0.5;
    record.centerY = 0.5;
    return std::make_unique<CFaceColor>(&record, int(sizeof record));
}

class MetafilePlayback : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        UseA4PortraitPaper();
        ASSERT_TRUE(m_document.OnNewDocument());
    }

    CCadShape* Add(CCadShape* shape) {
        m_document.AddShape(CShapeLocation(m_document.GetCurrentPage().Get(),
                                           m_document.GetCurrentSheet().Get(),
                                           m_document.GetCurrentLayer().Get(), nullptr),
                            shape);
        return shape;
    }
    CPolygonShape* AddPolygon(std::initializer_list<CFloatPoint> vertices, bool closed) {
        const CObjectPtr<CPolygonShape> polygon(new CPolygonShape);
        for (const CFloatPoint& vertex : vertices)
            polygon->AddVertex(vertex);
        polygon->SetLoop(closed ? 1 : 0);
        Add(polygon.Get());
        return polygon.Get();
    }

    // The page's bitmap export and its metafile export as Inkscape plays it.
    std::pair<QImage, QImage> DrawnAndPlayed() {
        const CObjectPtr<CDib> dib = CreatePageDib(m_document, 24);
        EXPECT_TRUE(dib);
        if (!dib)
            return {};
        QImage drawn = dib->ToImage(QRect(0, 0, dib->GetWidth(), dib->GetHeight()))
                           .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(drawn.size(), kPagePixels);
        const std::unique_ptr<plat::EnhMetafile> metafile = m_document.RenderEnhMetafile();
        EXPECT_TRUE(metafile);
        if (!metafile)
            return {};
        return {drawn, emf_play::PlayInInkscape(metafile->GetBytes(), kPagePixels)};
    }

    // The bitmap's pixels of a paper rectangle (mm, y up), grown by a few pixels.
    QRect Around(double left, double bottom, double right, double top) const {
        constexpr double kPixelsPerMm = 96 / 25.4;
        const QPoint topLeft(int(left * kPixelsPerMm), int((297 - top) * kPixelsPerMm));
        const QPoint bottomRight(int(right * kPixelsPerMm), int((297 - bottom) * kPixelsPerMm));
        return QRect(topLeft, bottomRight).adjusted(-6, -6, 6, 6);
    }

    CBrivelDoc m_document;
};

} // namespace

// Gradations are bands clipped to their shape, a wrapped text is cut at its box, and a
// bitmap at the paper's edge: the player cuts them where the bitmap export does.
TEST_F(MetafilePlayback, ClippedDrawingsStayInsideTheirShapes) {
    BRIVEL_SKIP_WITHOUT_INKSCAPE();
    const CObjectPtr<CCircleShape> circle(new CCircleShape);
    circle->SetCenterPoint({40, 250});
    circle->SetRadius(20);
    circle->SetFaceColor(CObjectPtr<CFaceColor>(Gradation(GRADATION_LINEAR, 30).release()).Get());
    Add(circle.Get());
    AddPolygon({{80, 230}, {130, 230}, {105, 270}}, true)
        ->SetFaceColor(CObjectPtr<CFaceColor>(Gradation(GRADATION_LINEAR, 0).release()).Get());
    AddPolygon({{150, 235}, {195, 235}, {195, 265}, {150, 265}}, true)
        ->SetFaceColor(CObjectPtr<CFaceColor>(Gradation(GRADATION_CIRCULAR, 0).release()).Get());

    const CObjectPtr<CMultiTextShape> text(new CMultiTextShape);
    text->SetText("WRAPPED TEXT THAT RUNS ON OVER MORE LINES THAN ITS BOX HOLDS");
    text->DoCommand(nullptr, kCommandRefreshDisplayText, 0);
    text->SetFontHeight(5);
    text->SetTextPoint({20, 200}); // the bottom-left corner of the box
    text->SetWidth(40);
    text->SetHeight(12);
    text->SetWrap(1);
    Add(text.Get());

    // Four source pixels across 40 mm, half of them past the paper's right edge.
    CObjectPtr<CDib> dib(new CDib(4, 2, 24));
    ASSERT_TRUE(dib->CreateSection());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            dib->SetPixelValue(x, y, (x + y) % 2 ? 0x000000 : 0x0000FF);
    const CObjectPtr<CBitmapShape> bitmap(new CBitmapShape);
    bitmap->SetImage(dib);
    bitmap->SetSize(40, 20);
    bitmap->Move({185, 120});
    Add(bitmap.Get());

    const auto [drawn, played] = DrawnAndPlayed();
    ASSERT_FALSE(played.isNull());
    emf_play::ExpectSameInk(played, drawn, Around(15, 225, 65, 275), "gradation in a circle", 2, 8);
    emf_play::ExpectSameInk(played, drawn, Around(75, 225, 135, 275), "gradation in a triangle", 2,
                            8);
    emf_play::ExpectSameInk(played, drawn, Around(145, 225, 205, 275),
                            "circular gradation in a rectangle", 2, 8);
    // The player sets the text in a font of its own, so only the cut is compared: nothing
    // below the box or right of it, and the text inside.
    emf_play::ExpectSameInk(played, drawn, Around(15, 170, 80, 197), "below the wrapped text");
    emf_play::ExpectSameInk(played, drawn, Around(63, 199, 80, 213), "right of the wrapped text");
    EXPECT_GT(emf_play::InkCounts(played).In(Around(22, 202, 58, 210)), 100);
    emf_play::ExpectSameInk(played, drawn, Around(180, 115, 210, 145), "bitmap at the edge", 2, 8);
}

// Lines keep the look the bitmap export gives them: a line of width 0 stays visible, thick
// lines end flat and meet in mitred corners, dashes and dots keep their gaps, and a
// transparent fill lets the line under it show.
TEST_F(MetafilePlayback, LinesKeepTheirWidthsEndsCornersAndGaps) {
    BRIVEL_SKIP_WITHOUT_INKSCAPE();
    const auto line = [&](CFloatPoint from, CFloatPoint to, double width, int style) {
        CPolygonShape* polyline = AddPolygon({from, to}, false);
        polyline->SetLineWidth(width);
        polyline->SetLineStyle(style);
    };
    constexpr int kDashed = 1;
    constexpr int kDotted = 6;
    line({20, 280}, {190, 280}, 0, 0);
    line({20, 270}, {190, 270}, 0, kDashed);
    line({20, 260}, {190, 260}, 0.5, kDashed);
    line({20, 245}, {190, 245}, 2, kDotted);
    CPolygonShape* corners = AddPolygon({{20, 180}, {60, 230}, {100, 180}, {140, 230}}, false);
    corners->SetLineWidth(3);
    // A transparent yellow fill over a black line: the line shows through.
    line({20, 140}, {190, 140}, 1, 0);
    CPolygonShape* glass = AddPolygon({{60, 120}, {150, 120}, {150, 160}, {60, 160}}, true);
    glass->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(kYellow)).Get());
    glass->SetFillMode(1);

    const auto [drawn, played] = DrawnAndPlayed();
    ASSERT_FALSE(played.isNull());
    emf_play::ExpectSameInk(played, drawn, Around(15, 275, 195, 285), "line of width 0");
    emf_play::ExpectSameInk(played, drawn, Around(15, 265, 195, 275), "dashed line of width 0");
    emf_play::ExpectSameInk(played, drawn, Around(15, 255, 195, 265), "dashed line");
    emf_play::ExpectSameInk(played, drawn, Around(15, 240, 195, 250), "dotted 2 mm line", 2, 8);
    emf_play::ExpectSameInk(played, drawn, Around(15, 175, 145, 235), "sharp corners", 2, 8);
    const QPoint underGlass = Around(100, 140, 100, 140).center();
    EXPECT_LT(qGray(drawn.pixel(underGlass)), 96);
    EXPECT_LT(qGray(played.pixel(underGlass)), 96) << "the line under a transparent fill";
    const QPoint onGlass = Around(100, 150, 100, 150).center();
    EXPECT_EQ(drawn.pixel(onGlass) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(played.pixel(onGlass) & 0xFFFFFF, 0xFFFF00u) << "the transparent fill";
}
