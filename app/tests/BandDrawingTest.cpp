// A page drawn on the view's back buffer goes in bands of rows, on several threads, wherever
// its shapes allow; the pixels are those of drawing the shapes one after another.

#include "DocumentTestSupport.h"
#include "RandomShapes.h"

#include "app/DocumentDrawing.h"
#include "core/CadGrid.h"
#include "core/CadPage.h"
#include "core/FaceColor.h"
#include "core/OptionManager.h"
#include "core/ScreenViewProxy.h"
#include "platform/Dc.h"
#include "platform/SideBySide.h"
#include "tools/CadTool.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

constexpr int kShapesPerLayer = 3000;
// Every so many shapes of the mixed layer one cannot be drawn side by side.
constexpr int kAloneEvery = 150;

enum class Drawing { InBands, InTurn };

// A screen device context that draws in bands where it can, as the view's back buffer does,
// or shape after shape.
class ScreenDc : public plat::Dc {
public:
    ScreenDc(QImage& image, Drawing drawing) : plat::Dc(image, plat::DeviceKind::Screen) {
        if (drawing == Drawing::InBands)
            AllowDrawingInBands();
    }
};

// Shapes of every kind that draws side by side, in several styles, widths and colours.
CCadShape* MakePlain(RandomShapes& shapes, int index, const CFloatPoint& at) {
    CCadShape* shape = nullptr;
    switch (index % 5) {
    case 0:
        shape = shapes.Line(at);
        break;
    case 1:
        shape = shapes.Circle(at);
        break;
    case 2:
        shape = shapes.Arc(at);
        break;
    case 3:
        shape = shapes.Polyline(at);
        break;
    default:
        shape = shapes.Group(at);
    }
    shape->SetLineStyle(index % 5 == 0 ? index % 15 : 0);
    shape->SetLineWidth(index % 7 == 0 ? 0.7 : 0);
    shape->SetLineColor(index % 3 == 0 ? 0xFF : 0x8000);
    return shape;
}

// Shapes drawn alone: text, arrowheads, a face colour.
CCadShape* MakeAlone(RandomShapes& shapes, int index, const CFloatPoint& at) {
    switch (index % 3) {
    case 0:
        return shapes.Text(at);
    case 1: {
        CCadShape* line = shapes.Line(at);
        line->SetStartArrowType(1);
        line->SetStartArrowSize(3);
        return line;
    }
    default: {
        CCadShape* circle = shapes.Circle(at);
        const CObjectPtr<CFaceColor> face(new CFaceColor(uint32_t{0x00FF00}));
        circle->SetFaceColor(face.Get());
        return circle;
    }
    }
}

class BandDrawing : public DocumentTest {
protected:
    BandDrawing() {
        m_document.OnNewDocument();
        m_view.SetDocument(&m_document);
        Fill();
    }
    ~BandDrawing() override { m_view.SetDocument(nullptr); }

    // The current layer holds shapes that all draw side by side; a second layer mixes in
    // shapes drawn alone.
    void Fill() {
        const CObjectPtr<CCadLayer> plain = m_document.GetCurrentLayer();
        CObjectPtr<CCadLayer> mixed;
        m_document.AddLayer(mixed, nullptr, "mixed", kDefaultLayerFlag);
        m_document.SetCurrentLayer(plain.Get(), ViewNotify::No);
        const CFloatPoint paper = m_document.GetPaperExtent();
        for (CCadLayer* layer : {plain.Get(), mixed.Get()})
            for (int i = 0; i < kShapesPerLayer; ++i) {
                const CFloatPoint at{m_shapes.Real(0, paper.x), m_shapes.Real(0, paper.y)};
                const bool alone = layer == mixed.Get() && i % kAloneEvery == 0;
                const CObjectPtr<CCadShape> shape(alone ? MakeAlone(m_shapes, i, at)
                                                        : MakePlain(m_shapes, i, at));
                m_document.AddShape(CShapeLocation(m_document.GetCurrentPage().Get(),
                                                   m_document.GetCurrentSheet().Get(), layer,
                                                   nullptr),
                                    shape.Get());
            }
    }

    QImage Draw(Drawing drawing, const CFloatRect& paper, const std::optional<QRegion>& clip,
                int otherLayers) {
        QImage image(900, 700, QImage::Format_RGB32);
        image.fill(Qt::white);
        m_view.FitPaperRect({900, 700}, paper);
        ScreenDc dc(image, drawing);
        dc.SelectClipRgn(clip);
        DrawCurrentPage(*m_view.GetProxy(), dc, otherLayers, 1.0, PageOutput::Screen);
        return image;
    }

    CBrivelDoc m_document;
    CScreenView m_view;
    RandomShapes m_shapes{20261213};
};

int ColoursOf(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// The paper and its grid, which the view paints band by band before the page.
class GridInBands : public DocumentTest {
protected:
    GridInBands() {
        m_document.OnNewDocument();
        m_view.SetDocument(&m_document);
    }
    ~GridInBands() override { m_view.SetDocument(nullptr); }

    QImage Draw(Drawing drawing, const CFloatRect& paper) {
        QImage image(900, 700, QImage::Format_RGB32);
        image.fill(Qt::white);
        m_view.FitPaperRect({900, 700}, paper);
        ScreenDc dc(image, drawing);
        const CViewProxy& proxy = *m_view.GetProxy();
        plat::DrawInBands(dc, [&](plat::Dc& band) { m_document.GetGrid().Draw(proxy, band); });
        return image;
    }

    CBrivelDoc m_document;
    CScreenView m_view;
};

} // namespace

TEST_F(GridInBands, LeavesThePixelsOfDrawingItWhole) {
    if (plat::SideBySideThreads() < 2)
        GTEST_SKIP() << "a machine of one core draws without bands";
    // A 10 mm grid with a sub-grid of fifths: on the whole page its main lattice shows, at
    // full size (a view never enlarges) its sub-grid too, with the paper's edge in view.
    m_document.GetGrid().SetPitch(10, 10);
    const CFloatPoint extent = m_document.GetPaperExtent();
    const CFloatRect whole(0, extent.y, extent.x, 0);
    const CFloatRect edge(extent.x - 60, 100, extent.x + 5, 40);
    for (const int type : {GRIDTYPE_DOT, GRIDTYPE_LINE, GRIDTYPE_CROSS})
        for (const CFloatRect& paper : {whole, edge}) {
            SCOPED_TRACE(testing::Message() << "grid type " << type << ", " << paper.left);
            GetOptionManager().gridType = type;
            const QImage inBands = Draw(Drawing::InBands, paper);
            EXPECT_TRUE(inBands == Draw(Drawing::InTurn, paper));
            EXPECT_GT(ColoursOf(inBands), 1) << "the grid did not show";
        }
}

TEST_F(BandDrawing, LeavesThePixelsOfDrawingShapeAfterShape) {
    if (plat::SideBySideThreads() < 2)
        GTEST_SKIP() << "a machine of one core draws without bands";
    const CFloatPoint paper = m_document.GetPaperExtent();
    const CFloatRect whole(0, paper.y, paper.x, 0);
    const CFloatRect part(paper.x * 0.3, paper.y * 0.7, paper.x * 0.6, paper.y * 0.4);
    const struct {
        const char* name;
        CFloatRect paper;
        std::optional<QRegion> clip;
        int otherLayers;
    } cases[] = {
        {"whole page", whole, std::nullopt, OTHERLAYER_NORMAL},
        {"part of the page", part, std::nullopt, OTHERLAYER_NORMAL},
        {"part under a clip of two rectangles", part,
         QRegion(50, 40, 300, 500) + QRegion(420, 300, 400, 380), OTHERLAYER_NORMAL},
        {"other layer greyed", part, std::nullopt, OTHERLAYER_GREY},
        {"other layer transparent", whole, std::nullopt, OTHERLAYER_TRANSPARENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage inBands = Draw(Drawing::InBands, c.paper, c.clip, c.otherLayers);
        const QImage inTurn = Draw(Drawing::InTurn, c.paper, c.clip, c.otherLayers);
        EXPECT_TRUE(inBands == inTurn);
    }
}
