#pragma once
// The zoom tool: a rubber band zooms the view so that the band fills the window; a right click
// zooms out by half about the point. It works on views that offer CZoomView.

#include "tools/CadTool.h"

inline constexpr int ID_TOOL_ZOOM = 37263;
inline constexpr double kZoomToolOutFactor = 0.5;

// Zooms the view to a rubber band, or out by half about a right click.
class CZoomTool final : public CCadTool {
public:
    CZoomTool();

    void SelectInBand(CViewProxy& proxy, unsigned keyFlags) override;
    // Zooms out; no menu.
    void ShowContextMenu(CViewProxy& proxy, const CFloatPoint& point) override;
};
