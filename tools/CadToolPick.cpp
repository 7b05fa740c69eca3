// Picking: how a press in picking mode chooses shapes (the shape under the pointer or under the
// active point snap, a chain of connected open shapes, or a rubber band), and the handles of
// what is picked.

#include "tools/CadTool.h"
#include "tools/CadToolHelpers.h"
#include "tools/ShapePicking.h"

#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "core/UnknownShape.h"
#include "core/ViewProxy.h"
#include "platform/StringTable.h"
#include "shapes/PolygonShape.h"

#include <QApplication>

#include <algorithm>
#include <optional>

namespace {

// Status text of a press that picked nothing.
constexpr int kNothingPickedStringId = 241;

bool g_handleDragMoveMode = false;

struct PolylineEnds {
    CFloatPoint first;
    CFloatPoint last;
};

// The ends of the shape's polyline when that polyline is open.
std::optional<PolylineEnds> OpenPolylineEnds(const CCadShape& shape) {
    const CObjectPtr<CCadShape> polygon(shape.ToPolygon());
    const auto* vertices = dynamic_cast<const CVertexListShape*>(polygon.Get());
    if (!vertices || vertices->IsClosed() || vertices->GetVertexCount() == 0)
        return std::nullopt;
    PolylineEnds ends;
    vertices->GetVertex(0, ends.first);
    vertices->GetVertex(vertices->GetVertexCount() - 1, ends.last);
    return ends;
}

bool IsCurrentLayer(const CCadDocument& document, const CCadLayer* layer) {
    return layer && layer == document.GetCurrentLayer().Get();
}

// A picked shape counts only on a selectable layer that is current or editable.
bool IsLayerPickable(const CCadDocument& document, const CCadLayer* layer) {
    return layer && (layer->GetFlag() & LAYER_SELECT) &&
           (IsCurrentLayer(document, layer) || CCadTool::EditOtherLayers());
}

// A band reaches the selectable layers that are shown or current, and of those only the
// current one unless other layers may be edited.
bool IsLayerInBandReach(const CCadDocument& document, const CCadLayer* layer) {
    return IsLayerPickable(document, layer) &&
           ((layer->GetFlag() & LAYER_SHOW) || IsCurrentLayer(document, layer));
}

// The screen draws the current layer whatever its flag, and the other layers when they are
// shown and the display mode does not hide them.
bool IsLayerOnScreen(const CCadDocument& document, const CCadLayer* layer) {
    if (!layer)
        return false;
    if (IsCurrentLayer(document, layer))
        return true;
    return (layer->GetFlag() & LAYER_SHOW) &&
           (CCadTool::GetOtherLayerMode() & kOtherLayerDisplayMask) != OTHERLAYER_HIDDEN;
}

// A pick the user could make now: on the current sheet (of the current page), on a layer the
// screen draws and that a click may pick from (the rule a click applies, so that no pick is
// kept that no click could make). The sheet alone says the page: a plug-in may leave the page
// of its locations empty.
bool IsPickInReach(const CCadDocument& document, const CShapeLocation& location) {
    const CCadLayer* layer = location.m_layer.Get();
    return location.m_sheet.Get() == document.GetCurrentSheet().Get() &&
           IsLayerOnScreen(document, layer) && IsLayerPickable(document, layer);
}

LayerScope PickScope() {
    return CCadTool::EditOtherLayers() ? LayerScope::AllLayers : LayerScope::CurrentOnly;
}

// The shape a press at point picks: the first shape of an active point snap, else the shape
// under the pointer; only one the tool accepts, on a layer where it may be picked.
std::optional<CShapeLocation> FindPickableShape(CCadTool& tool, CViewProxy& proxy,
                                                const CFloatPoint& point) {
    CCadDocument* document = proxy.GetDocument();
    if (!document)
        return std::nullopt;
    CShapeLocation location;
    const CSnapPoint& snap = CCadTool::GetSnapPoint();
    bool found = false;
    if (snap.kind != 0 && snap.shape) {
        found =
            tool.CanPickShape(snap.shape.Get()) &&
            document->LocateShape(snap.shape.Get(), SheetScope::CurrentOnly, location, PickScope());
    } else {
        found = document->HitTestShape(proxy, point, location, 1, PickScope()) &&
                tool.CanPickShape(location.m_shape.Get());
    }
    if (!found || !IsLayerPickable(*document, location.m_layer.Get()))
        return std::nullopt;
    return location;
}

// A click on a picked shape unpicks it, or with SELECT_KEEP_SELECTED makes it the current
// location; a click on another shape adds it, replacing the selection with SELECT_REPLACE.
void ToggleClickedShape(CCadTool& tool, CCadDocument* document, const CShapeLocation& location,
                        const CFloatPoint& point) {
    const int flags = tool.GetSelectFlags();
    const int index = tool.FindSelection(location);
    if (index < 0) {
        if (flags & SELECT_REPLACE)
            tool.ClearSelection(1);
        tool.AddSelection(document, location, point);
    } else if (flags & SELECT_KEEP_SELECTED) {
        tool.SetCurrentLocation(location);
    } else {
        tool.RemoveSelection(index);
    }
}

void Beep() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

// The rectangle one logical pixel larger on every side, so that shapes lying on the band's
// edge count as inside it.
CFloatRect GrownByOnePixel(const CViewProxy& proxy, const CFloatRect& rect) {
    const plat::PixelRect pixels = Normalized(proxy.PaperToLPRect(rect));
    const plat::PixelRect grown{pixels.left - 1, pixels.top - 1, pixels.right + 1,
                                pixels.bottom + 1};
    CFloatRect paper = proxy.LPToPaperRect(grown);
    paper.Normalize();
    return paper;
}

CObjectPtr<CCadShape> MakeClosedPolygon(const CFloatRect& rect) {
    CObjectPtr<CPolygonShape> polygon(new CPolygonShape);
    polygon->AddVertex({rect.left, rect.top});
    polygon->AddVertex({rect.right, rect.top});
    polygon->AddVertex({rect.right, rect.bottom});
    polygon->AddVertex({rect.left, rect.bottom});
    polygon->SetLoop(1);
    return CObjectPtr<CCadShape>(polygon.Get());
}

// The layers a band walks: the current one first, then the page's layers in order.
std::vector<CCadLayer*> LayersInBandOrder(const CCadPage& page, CCadLayer* currentLayer) {
    std::vector<CCadLayer*> layers;
    if (currentLayer)
        layers.push_back(currentLayer);
    for (CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext())
        if (layer != currentLayer)
            layers.push_back(layer);
    return layers;
}

// The picks of one band. With SELECT_REPLACE the first hit empties the selection (saved), so
// that the band's hits become the selection; otherwise a hit already picked is unpicked
// unless SELECT_KEEP_SELECTED is set, and a new hit is added at the centre of its box.
class BandPick {
public:
    BandPick(CCadTool& tool, CCadDocument* document) : m_tool(tool), m_document(document) {}

    void Hit(const CShapeLocation& location) {
        const int flags = m_tool.GetSelectFlags();
        if ((flags & SELECT_REPLACE) && !m_replaced) {
            m_tool.ClearSelection(1);
            m_replaced = true;
        }
        const int index = m_tool.FindSelection(location);
        if (index >= 0) {
            if (!(flags & SELECT_KEEP_SELECTED))
                m_tool.RemoveSelection(index);
            return;
        }
        m_tool.AddSelection(m_document, location,
                            location.m_shape->GetBoundRect(m_document).CenterPoint());
    }

private:
    CCadTool& m_tool;
    CCadDocument* m_document;
    bool m_replaced = false;
};

} // namespace

std::vector<int> FindChainJoins(const CFloatPoint& chainFirst, const CFloatPoint& chainLast,
                                std::span<const ChainCandidate> candidates, double touchRadius) {
    std::vector<bool> taken(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        taken[i] = candidates[i].picked;
    const auto otherEndAt = [&](const CFloatPoint& end, size_t except) {
        for (size_t j = 0; j < candidates.size(); ++j)
            if (j != except && !taken[j] &&
                (candidates[j].first == end || candidates[j].last == end))
                return true;
        return false;
    };
    // Moves freeEnd past candidate i when i touches it; false when it does not.
    const auto join = [&](CFloatPoint& freeEnd, size_t i) {
        const ChainCandidate& candidate = candidates[i];
        const bool touchesFirst = (candidate.first - freeEnd).Length() <= touchRadius;
        const bool touchesLast = (candidate.last - freeEnd).Length() <= touchRadius;
        if ((!touchesFirst && !touchesLast) || otherEndAt(freeEnd, i))
            return false;
        freeEnd = touchesFirst ? candidate.last : candidate.first;
        return true;
    };
    CFloatPoint freeEnds[] = {chainFirst, chainLast};
    std::vector<int> joins;
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < candidates.size() && !joined; ++i) {
            if (taken[i])
                continue;
            joined = join(freeEnds[0], i) || join(freeEnds[1], i);
            if (joined) {
                taken[i] = true;
                joins.push_back(static_cast<int>(i));
            }
        }
    }
    return joins;
}

CFloatPoint BoxHandlePoint(const CFloatRect& rect, int index) {
    const double midX = (rect.left + rect.right) / 2;
    const double midY = (rect.top + rect.bottom) / 2;
    const CFloatPoint handles[kBoxHandleCount] = {
        {rect.left, rect.top},    {rect.right, rect.top}, {rect.right, rect.bottom},
        {rect.left, rect.bottom}, {midX, rect.top},       {rect.right, midY},
        {midX, rect.bottom},      {rect.left, midY}};
    return index >= 0 && index < kBoxHandleCount ? handles[index] : CFloatPoint(midX, midY);
}

bool IsHandleDragMoveMode() {
    return g_handleDragMoveMode;
}

void SetHandleDragMoveMode(bool on) {
    g_handleDragMoveMode = on;
}

int CCadTool::OnSelectDown(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) {
    ClearCurrentLocation();
    const int flags = GetSelectFlags();
    if ((flags & SELECT_HANDLES) && BeginHandleDrag(proxy, point, keyFlags)) {
        OnSelect(proxy, PICK_HANDLE);
        return 1;
    }
    if ((flags & SELECT_CHAIN) && PickConnected(proxy, point, keyFlags)) {
        OnSelect(proxy, PICK_CHAIN);
        return 1;
    }
    if (flags & SELECT_CLICK) {
        if (const auto location = FindPickableShape(*this, proxy, point)) {
            ToggleClickedShape(*this, proxy.GetDocument(), *location, point);
            OnSelect(proxy, PICK_SHAPE);
            SetStatusText(QString());
            return 1;
        }
    }
    if (flags & SELECT_CLEAR_ON_MISS) {
        ClearSelection(0);
        OnSelect(proxy, PICK_CLEARED);
    }
    if (flags & SELECT_BAND) {
        BeginBand(proxy, point, keyFlags);
    } else {
        SetStatusText(QString::fromUtf8(plat::LoadStringUtf8(kNothingPickedStringId)));
        if (GetOptionManager().selectErrorBeep)
            Beep();
    }
    return 0;
}

void CCadTool::OnSelect(CViewProxy& proxy, int pickCode) {}

int CCadTool::BeginHandleDrag(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) {
    return 0;
}

int CCadTool::PickConnected(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) {
    const auto start = FindPickableShape(*this, proxy, point);
    if (!start || FindSelection(*start) >= 0)
        return 0;
    const auto startEnds = OpenPolylineEnds(*start->m_shape);
    if (!startEnds)
        return 0;
    CCadDocument* document = proxy.GetDocument();
    AddSelection(document, *start, point);
    const CObjectPtr<CShapeList> list = start->GetShapeList();
    std::vector<CShapeLocation> locations;
    std::vector<ChainCandidate> candidates;
    for (CCadShape* shape = list ? list->GetHead() : nullptr; shape; shape = shape->GetNext()) {
        const auto ends = OpenPolylineEnds(*shape);
        if (!ends)
            continue;
        locations.emplace_back(*start, shape);
        candidates.push_back({ends->first, ends->last, FindSelection(locations.back()) >= 0});
    }
    for (int index : FindChainJoins(startEnds->first, startEnds->last, candidates,
                                    GetOptionManager().touchRadius))
        AddSelection(document, locations[static_cast<size_t>(index)], point);
    return 1;
}

void CCadTool::SelectInBand(CViewProxy& proxy, unsigned keyFlags) {
    CCadDocument* document = proxy.GetDocument();
    if (!document || GetBandRect().IsRectEmpty())
        return;
    const CObjectPtr<CCadPage> page = document->GetCurrentPage();
    const CObjectPtr<CCadSheet> sheet = document->GetCurrentSheet();
    if (!page || !sheet)
        return;
    const CFloatRect band = GrownByOnePixel(proxy, GetBandRect());
    const CObjectPtr<CCadShape> bandPolygon = MakeClosedPolygon(band);
    const bool byCrossing = GetSelectFlags() & SELECT_BAND_CROSSING;
    BandPick pick(*this, document);
    std::vector<CCadShape*> shapes;
    for (CCadLayer* layer : LayersInBandOrder(*page, document->GetCurrentLayer().Get())) {
        const CObjectPtr<CShapeList> list = sheet->GetShapeList(layer);
        if (!list || !IsLayerInBandReach(*document, layer))
            continue;
        list->CollectShapesMeeting(document, band, shapes);
        for (CCadShape* shape : shapes) {
            if (IsUnknownShape(shape) || !CanPickShape(shape))
                continue;
            const bool hit = byCrossing ? shape->IntersectsShape(document, *bandPolygon) != 0
                                        : band.ContainsRect(shape->GetBoundRect(document));
            if (hit)
                pick.Hit(CShapeLocation(page.Get(), sheet.Get(), layer, shape));
        }
    }
}

int CCadTool::CanPickShape(CCadShape* shape) {
    return 1;
}

int CCadTool::FindShapeToPick(CViewProxy& proxy, const CFloatPoint& point,
                              CShapeLocation& location) {
    const auto found = FindPickableShape(*this, proxy, point);
    if (!found)
        return 0;
    location = *found;
    return 1;
}

void CCadTool::DropPicksOutOfReach(CCadDocument* document) {
    if (!document)
        return;
    DropPicks(document, [document](const CSelectionEntry& entry) {
        return !IsPickInReach(*document, entry.m_location);
    });
}

void CCadTool::ReselectSaved(CCadDocument* document) {
    const int overlayWasShown = SetOverlayVisible(document, 0);
    const int handlesWereShown = SetHandlesVisible(document, 0);
    SetSelectionVisible(document, 0);
    std::vector<CSelectionEntry> saved;
    for (int i = 0; i < GetSavedSelectionCount(); ++i)
        saved.push_back(GetSavedSelectionEntry(i));
    ClearSelection(0);
    for (const CSelectionEntry& entry : saved)
        if (IsInItsList(entry.m_location))
            AddSelection(document, entry.m_location, entry.m_point);
    SetOverlayVisible(document, overlayWasShown);
    SetHandlesVisible(document, handlesWereShown);
    SetSelectionVisible(document, 1);
}

int CCadTool::GetHandleCount() {
    const int picks = GetPickCount();
    if (picks == 0)
        return 0;
    if (picks > 1)
        return kBoxHandleCount;
    const CCadShape* shape = GetPickShape(0);
    return shape ? shape->GetHandleCount() : 0;
}

int CCadTool::GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point, int& kind) {
    const int picks = GetPickCount();
    if (picks == 1) {
        const CCadShape* shape = GetPickShape(0);
        if (!shape || !shape->GetHandlePoint(document, index, point))
            return 0;
        kind = kHandleKindNormal;
        return 1;
    }
    CFloatRect bounds;
    if (picks == 0 || index < 0 || index >= kBoxHandleCount ||
        !GetSelectionBounds(document, bounds))
        return 0;
    point = BoxHandlePoint(bounds, index);
    kind = IsHandleDragMoveMode() ? kHandleKindNormal : kHandleKindScale;
    return 1;
}
