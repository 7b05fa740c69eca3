/*
 * Draws a document's current page sheet by sheet and layer by layer, and builds a bitmap and a
 * metafile from it. DrawCurrentPage settles the order of the sheets, DrawSheet makes one current,
 * sets the scale and picks the layers, and DrawLayer hands a layer's shapes to the device context.
 * CreatePageDib and RenderPageMetafile set up a view of their own and take the same path with
 * Print output, so the options for other sheets do not affect them. The page's current sheet is
 * shared state that drawing changes and puts back.
 */
#include "app/DocumentDrawing.h"

#include "app/BrivelDoc.h"
#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/DispColorManager.h"
#include "core/OptionManager.h"
#include "core/PaperPicture.h"
#include "core/ScreenViewProxy.h"
#include "core/ShapeList.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/MetafileDc.h"
#include "platform/Number.h"
#include "shapes/Dib.h"
#include "tools/CadTool.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// The longest side of a page bitmap, in pixels: far beyond the largest paper at screen
// resolution, and small enough that the image's bytes fit an int.
constexpr double kMaxPageDibSide = 16384;

// Makes a sheet its page's current sheet for the time of its drawing, so that its shapes
// see its scale, and puts the previous one back afterwards.
class CurrentSheetScope {
public:
    // The restorer is a member, so it is built before the body runs and still finds the previous
    // sheet current. Were the sheet set first, the restorer would put back the wrong one.
    CurrentSheetScope(CCadDocument& document, CCadPage& page, CCadSheet& sheet) : m_restorer(page) {
        document.SetCurrentSheet(&sheet, ViewNotify::No);
    }

private:
    CurrentSheetRestorer m_restorer;
};

bool HasFlag(const CCadLayer& layer, int flag) {
    return (layer.GetFlag() & flag) != 0;
}

void DrawLayer(CViewProxy& proxy, plat::Dc& dc, const CCadSheet& sheet, const CCadLayer& layer,
               DrawMode mode) {
    // A sheet may hold no shape list for a layer; that layer is then skipped.
    if (const CObjectPtr<CShapeList> list = sheet.GetShapeList(&layer))
        list->Draw(proxy, dc, mode);
}

template <class Visit>
void ForEachLayer(const CCadPage& page, Visit&& visit) {
    for (CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext())
        visit(*layer);
}

// The current layer is drawn in each mode whether or not it has LAYER_SHOW; the other layers need
// that flag. Without a current layer the hidden mode draws nothing.
void DrawLayers(CViewProxy& proxy, plat::Dc& dc, const CCadPage& page, const CCadSheet& sheet,
                int drawFlags) {
    const CCadLayer* current = page.GetCurrentLayer();
    switch (drawFlags & kOtherLayerDisplayMask) {
    case OTHERLAYER_HIDDEN:
        if (current)
            DrawLayer(proxy, dc, sheet, *current, DrawMode::Normal);
        return;
    case OTHERLAYER_GREY:
        ForEachLayer(page, [&](const CCadLayer& layer) {
            if (&layer != current && HasFlag(layer, LAYER_SHOW))
                DrawLayer(proxy, dc, sheet, layer, DrawMode::Greyed);
        });
        // Drawn after the grey layers, so that the current one lies on top of them.
        if (current)
            DrawLayer(proxy, dc, sheet, *current, DrawMode::Normal);
        return;
    default: {
        // The layers show through one another: masked into white paper, merged into black.
        const bool transparent = (drawFlags & kOtherLayerDisplayMask) == OTHERLAYER_TRANSPARENT;
        // SetROP2 returns the mode it replaces. The other branch only reads the mode, so the
        // SetROP2 after the loop is right for both cases.
        const plat::RasterOp previous =
            transparent ? dc.SetROP2(CDispColorManager::GetHighlightRop(dc)) : dc.GetROP2();
        ForEachLayer(page, [&](const CCadLayer& layer) {
            if (&layer == current || HasFlag(layer, LAYER_SHOW))
                DrawLayer(proxy, dc, sheet, layer, DrawMode::Normal);
        });
        dc.SetROP2(previous);
    }
    }
}

} // namespace

void DrawSheet(CViewProxy& proxy, plat::Dc& dc, CCadSheet& sheet, int drawFlags, double zoom,
               PageOutput output) {
    CCadDocument* document = proxy.GetDocument();
    const CObjectPtr<CCadPage> page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    DrawMode sheetMode = DrawMode::Normal;
    // The page's current sheet must be compared before the scope below replaces it. With both
    // option bits set, hiding wins over greying, because the second test returns.
    if (output == PageOutput::Screen && &sheet != page->GetCurrentSheet()) {
        const int otherSheet = GetOptionManager().otherSheet;
        if (otherSheet & OTHERSHEET_GREY)
            sheetMode = DrawMode::Greyed;
        if (otherSheet & OTHERSHEET_HIDDEN)
            return;
    }
    {
        // The inner block ends the scope before the last SetScale, which therefore works with the
        // restored sheet and not with the one just drawn. The first SetScale has to come after the
        // scope for the opposite reason: it needs this sheet's scale.
        const CurrentSheetScope scope(*document, *page, sheet);
        proxy.SetScale(dc, zoom);
        // Printing ignores drawFlags and the current layer: a layer needs both LAYER_SHOW and
        // LAYER_PRINT, even the current one.
        if (output == PageOutput::Print) {
            ForEachLayer(*page, [&](const CCadLayer& layer) {
                if (HasFlag(layer, LAYER_SHOW) && HasFlag(layer, LAYER_PRINT))
                    DrawLayer(proxy, dc, sheet, layer, DrawMode::Normal);
            });
        } else if (sheetMode == DrawMode::Greyed) {
            // On a greyed sheet the page's current layer gets no special treatment, and drawFlags
            // plays no part.
            ForEachLayer(*page, [&](const CCadLayer& layer) {
                if (HasFlag(layer, LAYER_SHOW))
                    DrawLayer(proxy, dc, sheet, layer, DrawMode::Greyed);
            });
        } else {
            DrawLayers(proxy, dc, *page, sheet, drawFlags);
        }
    }
    // On the screen the zoom given is the document's zoom, so this leaves the proxy as the
    // view uses it between paints.
    proxy.SetScale(dc, zoom);
}

void DrawCurrentPage(CViewProxy& proxy, plat::Dc& dc, int drawFlags, double zoom,
                     PageOutput output) {
    CCadDocument* document = proxy.GetDocument();
    const CObjectPtr<CCadPage> page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    const int otherSheet = GetOptionManager().otherSheet;
    const CObjectPtr<CCadSheet> current = page->GetCurrentSheet();
    // When the other sheets are greyed or hidden, the current sheet is left for the end so that
    // grey shapes cannot cover it. In the other cases the sheets keep the page's order.
    const bool currentLast =
        output == PageOutput::Screen && (otherSheet & (OTHERSHEET_HIDDEN | OTHERSHEET_GREY)) != 0;
    for (CCadSheet* sheet = page->GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        // Skips the current sheet, drawn after the loop, and skips the others when only hiding is
        // set. With both bits set, 0x3, the others still reach DrawSheet, which leaves them out.
        if (currentLast && (sheet == current.Get() || !(otherSheet & OTHERSHEET_GREY)))
            continue;
        DrawSheet(proxy, dc, *sheet, drawFlags, zoom, output);
    }
    if (currentLast && current)
        DrawSheet(proxy, dc, *current, drawFlags, zoom, output);
}

namespace {

// The pixels of a 32-bit image into the rows of a bitmap of its size, the bottom row first,
// each pixel as blue, green, red (and an unused zero byte at 32 bits).
void CopyImageToDib(const QImage& image, CDib& dib) {
    std::uint8_t* bits = dib.GetBits();
    const int bytesPerPixel = dib.GetBitCount() / 8;
    for (int y = 0; y < image.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Rows are turned upside down: in an image 3 rows high, row 0 goes to bitmap row 2. The
        // stride is used instead of width times bytes per pixel, as rows may be padded.
        std::uint8_t* target = bits + static_cast<size_t>(image.height() - 1 - y) *
                                          static_cast<size_t>(dib.GetRowStride());
        for (int x = 0; x < image.width(); ++x, target += bytesPerPixel) {
            target[0] = static_cast<std::uint8_t>(qBlue(source[x]));
            target[1] = static_cast<std::uint8_t>(qGreen(source[x]));
            target[2] = static_cast<std::uint8_t>(qRed(source[x]));
        }
    }
}

// The test runs on doubles, before the casts to int, since casting a number that an int cannot
// hold is undefined. At the largest size 16384 * 16384 * 4 is 1073741824 bytes, below the int
// limit of 2147483647.
bool IsUsableSide(double pixels) {
    return std::isfinite(pixels) && pixels >= 1 && pixels <= kMaxPageDibSide;
}

} // namespace

CObjectPtr<CDib> CreatePageDib(CCadDocument& document, int bitsPerPixel) {
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return {};
    const CFloatPoint paper = document.GetPaperExtent();
    const double pixelsPerMm = plat::kScreenDpi / kMillimetresPerInch;
    // Adding 0.5 before truncating rounds to the nearest pixel: 793.7 gives 794, while 0.4 gives 0
    // and is refused below.
    const double width = std::trunc(paper.x * pixelsPerMm + 0.5);
    const double height = std::trunc(paper.y * pixelsPerMm + 0.5);
    if (!IsUsableSide(width) || !IsUsableSide(height))
        return {};
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    CObjectPtr<CDib> dib(new CDib(size.width(), size.height(), bitsPerPixel));
    if (!dib->CreateSection())
        return {};
    CScreenView view;
    view.SetDocument(&document);
    view.FitPaperRect(size, CFloatRect(0, paper.y, paper.x, 0));
    // As on paper, whatever background the screen shows.
    const QImage image = DrawPaperPicture(size, [&view](plat::Dc& dc) {
        // The layer flag has no effect here, because Print output does not read it.
        DrawCurrentPage(*view.GetProxy(), dc, OTHERLAYER_NORMAL, 1.0, PageOutput::Print);
    });
    if (image.isNull())
        return {};
    CopyImageToDib(image, *dib);
    return dib;
}

std::unique_ptr<plat::EnhMetafile> RenderPageMetafile(CCadDocument& document,
                                                      const plat::MetafileReference& reference) {
    CScreenView view;
    view.SetDocument(&document);
    // The proxy draws 1:1 at the reference device's resolution, paper origin at pixel (0, 0).
    QImage resolutionProbe(1, 1, QImage::Format_RGB32);
    // The proxy is given pointers to the view and to this context, and the context is made on the
    // probe image, so all three are declared before the proxy and live until the function ends.
    const plat::Dc referenceDc(resolutionProbe, plat::DeviceKind::Image, reference.resolution);
    CScreenViewProxy proxy(&view, &referenceDc);
    const CFloatPoint paper = document.GetPaperExtent();
    const plat::PixelRect pixels = proxy.PaperToLPRect(CFloatRect(0, paper.y, paper.x, 0));
    // Taking the minimum and the absolute difference gives a proper corner and size whichever way
    // the two axes run in pixels.
    const int left = std::min(pixels.left, pixels.right);
    const int top = std::min(pixels.top, pixels.bottom);
    const int width = std::abs(pixels.right - pixels.left);
    const int height = std::abs(pixels.bottom - pixels.top);
    // The frame spans the picture's pixels 0 to width inclusive, in 0.01 mm of the reference
    // device.
    const auto hundredthsOfMm = [](int pixelCount, int millimetres, int devicePixels) {
        // The 1.0 makes the whole product a double, so nothing is cut by integer division. For
        // example, pixelCount 999 on a device of 1000 pixels and 200 mm gives 1000 * 200 / 1000 *
        // 100, that is 20000 hundredths. The lower bound of 1 avoids a division by zero.
        return plat::RealToInt((pixelCount + 1.0) * millimetres / std::max(devicePixels, 1) * 100 +
                               0.5);
    };
    // QRect takes two corner points here, not a size, so its right and bottom are exactly the
    // values computed.
    const QRect frame(
        QPoint(0, 0),
        QPoint(hundredthsOfMm(width, reference.millimetres.width(), reference.pixels.width()),
               hundredthsOfMm(height, reference.millimetres.height(), reference.pixels.height())));
    plat::MetafileDc dc(reference, QSize(width + 1, height + 1), frame, QStringLiteral("Brivel"));
    // Has to be set before drawing, so that the paper's corner is recorded at the picture's
    // origin.
    dc.SetWindowOrg(left, top);
    DrawCurrentPage(proxy, dc, OTHERLAYER_NORMAL, 1.0, PageOutput::Print);
    return dc.Close();
}

std::unique_ptr<plat::EnhMetafile> CBrivelDoc::RenderEnhMetafile() {
    return RenderPageMetafile(*this, plat::DefaultMetafileReference());
}
