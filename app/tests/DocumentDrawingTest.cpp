/*
 * Draws a page holding three lines into a white image and reads one pixel per line to tell whether
 * it came out black, grey or not at all. SetUp puts the lines on different sheet and layer pairs,
 * Draw renders the page with given flags and LookAt samples the result. The other-sheet option and
 * the second layer's flag are read from shared state, so a test sets them before it calls Draw.
 */
#include "DocumentTestSupport.h"

#include "app/DocumentDrawing.h"
#include "core/DispColorManager.h"
#include "core/ScreenViewProxy.h"
#include "platform/Dc.h"
#include "tools/CadTool.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

enum class Look { Missing, Black, Grey };

// The page drawn 1:1 at 96 pixels per inch, paper top-left at pixel (0, 0).
struct PageDrawingCase {
    const char* name;
    int drawFlags;
    int otherSheet;
    PageOutput output;
    int secondLayerFlag;
    // Line a: current sheet, current layer; b: current sheet, other layer; c: other sheet,
    // current layer.
    Look a;
    Look b;
    Look c;
};

// Lacks LAYER_PRINT, so line b is expected on the screen but not in print.
constexpr int kShownOnly = LAYER_SHOW | LAYER_SELECT;

const PageDrawingCase kCases[] = {
    {"everything normal", OTHERLAYER_NORMAL, 0, PageOutput::Screen, kDefaultLayerFlag, Look::Black,
     Look::Black, Look::Black},
    {"only the current layer", OTHERLAYER_HIDDEN, 0, PageOutput::Screen, kDefaultLayerFlag,
     Look::Black, Look::Missing, Look::Black},
    {"other layers grey", OTHERLAYER_GREY, 0, PageOutput::Screen, kDefaultLayerFlag, Look::Black,
     Look::Grey, Look::Black},
    {"hidden layer", OTHERLAYER_NORMAL, 0, PageOutput::Screen, LAYER_PRINT, Look::Black,
     Look::Missing, Look::Black},
    {"other sheets hidden", OTHERLAYER_NORMAL, OTHERSHEET_HIDDEN, PageOutput::Screen,
     kDefaultLayerFlag, Look::Black, Look::Black, Look::Missing},
    {"other sheets grey", OTHERLAYER_NORMAL, OTHERSHEET_GREY, PageOutput::Screen, kDefaultLayerFlag,
     Look::Black, Look::Black, Look::Grey},
    {"print ignores the display options", OTHERLAYER_HIDDEN, OTHERSHEET_HIDDEN, PageOutput::Print,
     kDefaultLayerFlag, Look::Black, Look::Black, Look::Black},
    {"shown but not printed on screen", OTHERLAYER_NORMAL, 0, PageOutput::Screen, kShownOnly,
     Look::Black, Look::Black, Look::Black},
    {"shown but not printed in print", OTHERLAYER_NORMAL, 0, PageOutput::Print, kShownOnly,
     Look::Black, Look::Missing, Look::Black},
};

// qRgb also sets alpha to 255, as a pixel of an RGB32 image reads back, so the two can be compared
// directly.
QRgb ToRgb(plat::COLORREF color) {
    return qRgb(plat::GetRValue(color), plat::GetGValue(color), plat::GetBValue(color));
}

class PageDrawing : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The options come before the document, whose new sheet has to be 210 by 297: Draw's
        // origin relies on that height.
        GetOptionManager().paperSize = {"A4", 210, 297};
        GetOptionManager().paperDirect = 1;
        m_document = std::make_unique<CBrivelDoc>();
        ASSERT_TRUE(m_document->OnNewDocument());
        m_firstSheet = m_document->GetCurrentSheet();
        m_firstLayer = m_document->GetCurrentLayer();
        ASSERT_TRUE(m_document->AddLayer(m_secondLayer, nullptr, nullptr, kDefaultLayerFlag));
        ASSERT_TRUE(m_document->AddSheet(m_secondSheet, nullptr, nullptr, 1));
        AddLine(*m_document, m_firstSheet.Get(), m_firstLayer.Get(), {20, kLineA}, {190, kLineA});
        AddLine(*m_document, m_firstSheet.Get(), m_secondLayer.Get(), {20, kLineB}, {190, kLineB});
        AddLine(*m_document, m_secondSheet.Get(), m_firstLayer.Get(), {20, kLineC}, {190, kLineC});
        // Lines a, b and c are defined relative to the current sheet and layer, so both are set
        // explicitly after the second ones were added.
        m_document->SetCurrentSheet(m_firstSheet.Get(), ViewNotify::No);
        m_document->SetCurrentLayer(m_firstLayer.Get(), ViewNotify::No);
        m_view.SetDocument(m_document.get());
    }

    // Draws the page into a white image and tells how each line looks.
    std::array<Look, 3> Draw(int drawFlags, PageOutput output) {
        // A4 at 96 pixels per inch is about 794 by 1123 pixels, so the whole page fits.
        QImage image(800, 1130, QImage::Format_RGB32);
        image.fill(Qt::white);
        plat::Dc dc(image, plat::DeviceKind::Image);
        CScreenViewProxy proxy(&m_view, &dc);
        // Paper y grows upwards, so y = 297 is the top edge. Line a at 250 lies 47 mm below it,
        // near pixel row 178.
        proxy.SetOrigin({0, 297});
        DrawCurrentPage(proxy, dc, drawFlags, 1.0, output);
        // Checked on every drawing, so a mode that switches the raster operation must put it back.
        EXPECT_EQ(dc.GetROP2(), plat::R2_COPYPEN);
        return {LookAt(image, proxy, kLineA), LookAt(image, proxy, kLineB),
                LookAt(image, proxy, kLineC)};
    }

    static constexpr double kLineA = 250;
    static constexpr double kLineB = 200;
    static constexpr double kLineC = 150;

    // Declared before m_view and therefore destroyed after it, as the view was given its raw
    // pointer.
    std::unique_ptr<CBrivelDoc> m_document;
    CScreenView m_view;
    CObjectPtr<CCadSheet> m_firstSheet;
    CObjectPtr<CCadSheet> m_secondSheet;
    CObjectPtr<CCadLayer> m_firstLayer;
    CObjectPtr<CCadLayer> m_secondLayer;

private:
    static Look LookAt(const QImage& image, const CViewProxy& proxy, double y) {
        // The lines run from x = 20 to 190, so x = 100 is well inside them.
        const QRgb pixel = image.pixel(proxy.PaperToLP({100, y}));
        if (pixel == qRgb(0, 0, 0))
            return Look::Black;
        if (pixel == ToRgb(CDispColorManager::GetGrayColor()))
            return Look::Grey;
        // A colour that is neither black, grey nor white fails the test instead of passing as a
        // missing line.
        EXPECT_EQ(pixel, qRgb(255, 255, 255));
        return Look::Missing;
    }
};

} // namespace

TEST_F(PageDrawing, DisplayOptionsChooseWhatOfTheOtherSheetsAndLayersShows) {
    for (const PageDrawingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        GetOptionManager().otherSheet = c.otherSheet;
        // Both settings are written for every row, so nothing carries over from the row before.
        m_secondLayer->SetFlag(c.secondLayerFlag);
        EXPECT_EQ(Draw(c.drawFlags, c.output), (std::array<Look, 3>{c.a, c.b, c.c}));
        // Drawing other sheets must not leave one of them current.
        EXPECT_EQ(m_document->GetCurrentSheet().Get(), m_firstSheet.Get());
    }
}

TEST_F(PageDrawing, TransparentModeDrawsEveryShownLayerAndRestoresTheRasterOperation) {
    EXPECT_EQ(Draw(OTHERLAYER_TRANSPARENT | OTHERLAYER_SNAP, PageOutput::Screen),
              (std::array<Look, 3>{Look::Black, Look::Black, Look::Black}));
}

TEST_F(PageDrawing, DocumentWithoutAPageDrawsNothing) {
    // The view still refers to the document, which now has no page to draw.
    m_document->DeleteContents();
    EXPECT_EQ(Draw(OTHERLAYER_NORMAL, PageOutput::Print),
              (std::array<Look, 3>{Look::Missing, Look::Missing, Look::Missing}));
}
