// The page rendered off screen for the bitmap and metafile exports.

#include "DocumentTestSupport.h"

#include "app/DocumentDrawing.h"
#include "core/FaceColor.h"
#include "core/ScreenViewProxy.h"
#include "platform/Dc.h"
#include "platform/MetafileDc.h"
#include "shapes/Dib.h"
#include "shapes/PolygonShape.h"
#include "shapes/TextShape.h"
#include "tests/EmfRecords.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

using namespace emf_test;

constexpr double kLineY = 250;
constexpr CFloatPoint kTriangle[] = {{50, 50}, {150, 50}, {100, 150}};
constexpr std::uint32_t kRed = 0x0000FF;

// An A4 portrait page with a line across it at kLineY and a triangle filled red below it.
class PageRendering : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        UseA4PortraitPaper();
        ASSERT_TRUE(m_document.OnNewDocument());
        AddLine(m_document, m_document.GetCurrentSheet().Get(), m_document.GetCurrentLayer().Get(),
                {20, kLineY}, {190, kLineY});
        const CObjectPtr<CPolygonShape> triangle(new CPolygonShape);
        for (const CFloatPoint& vertex : kTriangle)
            triangle->AddVertex(vertex);
        triangle->SetLoop(1);
        triangle->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(kRed)).Get());
        m_document.AddShape(CShapeLocation(m_document.GetCurrentPage().Get(),
                                           m_document.GetCurrentSheet().Get(),
                                           m_document.GetCurrentLayer().Get(), nullptr),
                            triangle.Get());
    }

    CBrivelDoc m_document;
};

// The colour of a pixel of a 24- or 32-bit bitmap, x from the left and y from the top.
std::uint32_t DibPixel(const CDib& dib, QPoint at) {
    const std::uint8_t* pixel = dib.GetBits() +
                                static_cast<size_t>(dib.GetHeight() - 1 - at.y()) *
                                    static_cast<size_t>(dib.GetRowStride()) +
                                static_cast<size_t>(at.x() * dib.GetBitCount() / 8);
    return pixel[2] | (pixel[1] << 8) | (pixel[0] << 16);
}

TEST_F(PageRendering, BitmapOfThePageHasTheLineAndTheFillWhereTheyAre) {
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        const CObjectPtr<CDib> dib = CreatePageDib(m_document, bits);
        ASSERT_TRUE(dib);
        // A4 at 96 pixels per inch.
        ASSERT_EQ(dib->GetWidth(), 794);
        ASSERT_EQ(dib->GetHeight(), 1123);
        EXPECT_EQ(dib->GetBitCount(), bits);
        EXPECT_EQ(dib->ParametersInfo(OBJPI_DIB_BITS_SIZE, nullptr, 0), dib->GetRowStride() * 1123);
        CScreenView view;
        view.FitPaperRect({794, 1123}, CFloatRect(0, 297, 210, 0));
        const CViewProxy& proxy = *view.GetProxy();
        EXPECT_EQ(DibPixel(*dib, proxy.PaperToLP({100, kLineY})), 0u);
        EXPECT_EQ(DibPixel(*dib, proxy.PaperToLP({100, kLineY + 3})), 0xFFFFFFu);
        EXPECT_EQ(DibPixel(*dib, proxy.PaperToLP({100, 80})), kRed);
        EXPECT_EQ(DibPixel(*dib, proxy.PaperToLP({100, 40})), 0xFFFFFFu);
    }
    EXPECT_FALSE(CreatePageDib(m_document, 8));
}

TEST_F(PageRendering, MetafileOfThePageHoldsTheLineAndTheFilledPolygon) {
    const plat::MetafileReference screen{{96, 96}, {1920, 1080}, {508, 286}};
    const std::unique_ptr<plat::EnhMetafile> metafile = RenderPageMetafile(m_document, screen);
    ASSERT_TRUE(metafile);
    const std::vector<Record> records = SplitRecords(metafile->GetBytes());
    ExpectWellFormed(metafile->GetBytes(), records);
    ASSERT_FALSE(records.empty());
    // The picture is the paper: 794 x 1123 pixels, framed at its size in 0.01 mm.
    const std::vector<std::int32_t> bounds = records.front().Ints(8, 4);
    const std::vector<std::int32_t> frame = records.front().Ints(24, 4);
    EXPECT_NEAR(bounds[2], 794, 1);
    EXPECT_NEAR(bounds[3], 1123, 1);
    EXPECT_EQ(frame[2], static_cast<int>((bounds[2] + 1) * 508.0 / 1920 * 100 + 0.5));
    EXPECT_EQ(frame[3], static_cast<int>((bounds[3] + 1) * 286.0 / 1080 * 100 + 0.5));

    // Paper point to picture pixel: 1:1 at 96 dpi, the paper's top edge on row 0.
    const auto pixel = [](double x, double y) {
        return QPoint(static_cast<int>(std::lround(x * 96 / 25.4)),
                      static_cast<int>(std::lround((297 - y) * 96 / 25.4)));
    };
    const auto near = [](std::int32_t a, int b) { return std::abs(a - b) <= 1; };
    const QPoint lineStart = pixel(20, kLineY);
    const QPoint lineEnd = pixel(190, kLineY);
    const bool lineFound = std::any_of(records.begin(), records.end(), [&](const Record& r) {
        if (r.type == kPolyline || r.type == kPolyPolyline) {
            const std::vector<std::int32_t> points = PolyPoints(r);
            return points.size() == 4 && near(points[0], lineStart.x()) &&
                   near(points[1], lineStart.y()) && near(points[2], lineEnd.x()) &&
                   near(points[3], lineEnd.y());
        }
        return r.type == kLineTo && near(r.Int(8), lineEnd.x()) && near(r.Int(12), lineEnd.y());
    });
    EXPECT_TRUE(lineFound);

    const std::vector<const Record*> polygons = OfType(records, kPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    const std::vector<std::int32_t> points = PolyPoints(*polygons.front());
    ASSERT_GE(points.size(), 6u);
    const QPoint apex = pixel(100, 150);
    EXPECT_TRUE(near(points[4], apex.x()) && near(points[5], apex.y()));
    // The brush the polygon is filled with: the last one created before it.
    const Record* brush = nullptr;
    for (const Record& record : records) {
        if (&record == polygons.front())
            break;
        if (record.type == kCreateBrush)
            brush = &record;
    }
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->Ints(12, 2), (std::vector<std::int32_t>{plat::BS_SOLID, kRed}));
}

TEST_F(PageRendering, DocumentMetafileIsFramedAtThePaperSize) {
    const std::unique_ptr<plat::EnhMetafile> metafile = m_document.RenderEnhMetafile();
    ASSERT_TRUE(metafile);
    const std::vector<Record> records = SplitRecords(metafile->GetBytes());
    ExpectWellFormed(metafile->GetBytes(), records);
    ASSERT_FALSE(records.empty());
    // Whatever the reference device, the frame is the paper, within what the device's size
    // in whole millimetres leaves uncertain (0.5 mm of a screen 200 mm wide) and the extra pixel.
    const std::vector<std::int32_t> frame = records.front().Ints(24, 4);
    EXPECT_NEAR(frame[2], 21000, 0.005 * 21000);
    EXPECT_NEAR(frame[3], 29700, 0.005 * 29700);
    EXPECT_EQ(OfType(records, kPolygon).size(), 1u);
}

// A dimension-sized text, 2.5 mm or about nine pixels high: the bitmap has its glyphs with
// smooth edges, shades between the paper and the ink; the metafile has it as one text
// record, which a player draws at whatever resolution it shows the picture.
TEST_F(PageRendering, ASmallTextIsSmoothInTheBitmapAndOneTextRecordInTheMetafile) {
    const CObjectPtr<CTextShape> text(new CTextShape);
    text->SetText("DESIGNED BY:");
    text->DoCommand(nullptr, kCommandRefreshDisplayText, 0);
    text->SetTextPoint({30, 200});
    text->SetFontHeight(2.5);
    m_document.AddShape(CShapeLocation(m_document.GetCurrentPage().Get(),
                                       m_document.GetCurrentSheet().Get(),
                                       m_document.GetCurrentLayer().Get(), nullptr),
                        text.Get());

    const CObjectPtr<CDib> dib = CreatePageDib(m_document, 32);
    ASSERT_TRUE(dib);
    CScreenView view;
    view.FitPaperRect({794, 1123}, CFloatRect(0, 297, 210, 0));
    const QPoint corner = view.GetProxy()->PaperToLP({30, 200});
    int dark = 0;
    std::set<std::uint32_t> colours;
    for (int y = corner.y() - 20; y < corner.y() + 20; ++y)
        for (int x = corner.x(); x < corner.x() + 150; ++x) {
            const std::uint32_t pixel = DibPixel(*dib, {x, y});
            dark += (pixel & 0xFF) < 0x80 ? 1 : 0;
            colours.insert(pixel);
        }
    EXPECT_GT(dark, 50);
    // Paper, ink and many shades between.
    EXPECT_GT(colours.size(), 10u);

    const plat::MetafileReference screen{{96, 96}, {1920, 1080}, {508, 286}};
    const std::unique_ptr<plat::EnhMetafile> metafile = RenderPageMetafile(m_document, screen);
    ASSERT_TRUE(metafile);
    const std::vector<Record> records = SplitRecords(metafile->GetBytes());
    EXPECT_TRUE(OfType(records, kPolyPolygon).empty());
    const std::vector<const Record*> texts = OfType(records, kExtTextOutW);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextString(*texts.front()), u"DESIGNED BY:");
}

} // namespace
