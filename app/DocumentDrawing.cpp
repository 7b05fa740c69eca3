#include "app/DocumentDrawing.h"

#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "tools/CadTool.h"

namespace {

// Makes a sheet its page's current sheet for the time of its drawing, so that its shapes
// see its scale, and puts the previous one back afterwards.
class CurrentSheetScope {
public:
    CurrentSheetScope(CCadDocument& document, CCadPage& page, CCadSheet& sheet) : m_page(page) {
        m_page.PushCurrentSheet();
        document.SetCurrentSheet(&sheet, ViewNotify::No);
    }
    ~CurrentSheetScope() { m_page.PopCurrentSheet(); }
    CurrentSheetScope(const CurrentSheetScope&) = delete;
    CurrentSheetScope& operator=(const CurrentSheetScope&) = delete;

private:
    CCadPage& m_page;
};

bool HasFlag(const CCadLayer& layer, int flag) {
    return (layer.GetFlag() & flag) != 0;
}

void DrawLayer(CViewProxy& proxy, plat::Dc& dc, const CCadSheet& sheet, const CCadLayer& layer,
               DrawMode mode) {
    if (const CObjectPtr<CShapeList> list = sheet.GetShapeList(&layer))
        list->Draw(proxy, dc, mode);
}

template <class Visit>
void ForEachLayer(const CCadPage& page, Visit&& visit) {
    for (CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext())
        visit(*layer);
}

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
        if (current)
            DrawLayer(proxy, dc, sheet, *current, DrawMode::Normal);
        return;
    default: {
        const bool transparent = (drawFlags & kOtherLayerDisplayMask) == OTHERLAYER_TRANSPARENT;
        const plat::RasterOp previous = transparent ? dc.SetROP2(plat::R2_MASKPEN) : dc.GetROP2();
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
    if (output == PageOutput::Screen && &sheet != page->GetCurrentSheet()) {
        const int otherSheet = GetOptionManager().otherSheet;
        if (otherSheet & OTHERSHEET_GREY)
            sheetMode = DrawMode::Greyed;
        if (otherSheet & OTHERSHEET_HIDDEN)
            return;
    }
    {
        const CurrentSheetScope scope(*document, *page, sheet);
        proxy.SetScale(dc, zoom);
        if (output == PageOutput::Print) {
            ForEachLayer(*page, [&](const CCadLayer& layer) {
                if (HasFlag(layer, LAYER_SHOW) && HasFlag(layer, LAYER_PRINT))
                    DrawLayer(proxy, dc, sheet, layer, DrawMode::Normal);
            });
        } else if (sheetMode == DrawMode::Greyed) {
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
    const bool currentLast =
        output == PageOutput::Screen && (otherSheet & (OTHERSHEET_HIDDEN | OTHERSHEET_GREY)) != 0;
    for (CCadSheet* sheet = page->GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        if (currentLast && (sheet == current.Get() || !(otherSheet & OTHERSHEET_GREY)))
            continue;
        DrawSheet(proxy, dc, *sheet, drawFlags, zoom, output);
    }
    if (currentLast && current)
        DrawSheet(proxy, dc, *current, drawFlags, zoom, output);
}
