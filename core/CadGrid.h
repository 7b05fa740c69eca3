#pragma once
// The drawing grid: a lattice of nodes in paper millimetres, origin + (i * pitch x,
// j * pitch y) for integers i and j, with an optional finer sub-grid of GridDiv divisions per
// pitch. The main view paints it behind the drawing (dots, lines or crosses) together with
// the paper's background, and the tools snap to its nodes.
//
// The geometry (origin and pitches) belongs to the grid, which the document owns; whether it
// is shown and how points snap are the global options "GridShow", "SubGridOn", "GridDiv",
// "GridType" and "GridMode", read on every call.
//
// Only the size of a pitch matters: a negative pitch spans the same lattice as its absolute
// value. A zero or non-finite pitch disables drawing and snapping. A lattice is drawn only
// when its x pitch spans at least the minimum spacing in pixels; rows closer than a pixel
// fall on one pixel row and are drawn once, so the number of nodes drawn stays bounded by the
// area's size in pixels.

#include "core/FloatPoint.h"

class CViewProxy;
namespace plat {
class Dc;
}

// A grid (or sub-grid) is drawn only when its x pitch spans at least this many pixels.
inline constexpr int kGridMinimumSpacing = 6;
// Grid mode 1 snaps only to a node within this many pixels of the pointer.
inline constexpr int kGridSnapReachPixels = 4;

// The values of the option "GridType"; any other value draws dots.
enum GridType { GRIDTYPE_DOT = 0, GRIDTYPE_LINE = 1, GRIDTYPE_CROSS = 2 };
// The values of the option "GridMode".
enum GridMode { GRIDMODE_ALWAYS = 0, GRIDMODE_VISIBLE = 1 };

// Rounds half away from zero: trunc(x + 0.5) for x > 0, else trunc(x - 0.5). Values beyond
// the int range are clamped to it; a value that is not a number gives 0.
int RoundToInt(double x);

class CCadGrid {
public:
    // Origin (0, 0).
    explicit CCadGrid(double pitchX = 1, double pitchY = 1,
                      int minimumSpacing = kGridMinimumSpacing);

    const CFloatPoint& GetOrigin() const { return m_origin; }
    void SetOrigin(const CFloatPoint& origin) { m_origin = origin; }
    double GetPitchX() const { return m_pitchX; }
    double GetPitchY() const { return m_pitchY; }
    void SetPitch(double pitchX, double pitchY) {
        m_pitchX = pitchX;
        m_pitchY = pitchY;
    }
    int GetMinimumSpacing() const { return m_minimumSpacing; }

    // Paints the paper's background inside the clip box of dc, then the visible lattices in
    // the style "GridType". The paper is the rectangle of the proxy's document; nothing is
    // painted when the proxy has no document.
    void Draw(const CViewProxy& proxy, plat::Dc& dc) const;

    // "GridShow" is set, both pitches are usable and the x pitch spans at least the minimum
    // spacing; the y pitch may be finer, as for a 2 x 1 mm grid.
    bool IsVisible(const CViewProxy& proxy) const;
    // The grid is visible, "SubGridOn" is set and the x sub-pitch spans at least the minimum
    // spacing.
    bool IsSubGridVisible(const CViewProxy& proxy) const;

    // Replaces point by the nearest grid node and answers true, or answers false and leaves
    // it. Grid mode 0 snaps always (to the sub-grid when "SubGridOn" is set, drawn or not);
    // mode 1 only to drawn nodes within kGridSnapReachPixels of the point.
    bool SnapPoint(const CViewProxy& proxy, CFloatPoint& point) const;

private:
    // The pitch divided by "GridDiv" when that is above 0, else the pitch itself.
    double SubPitchX() const;
    double SubPitchY() const;
    bool HasPitch() const;
    bool IsNodeInReach(const CViewProxy& proxy, const CFloatPoint& point,
                       const CFloatPoint& node) const;

    CFloatPoint m_origin;
    double m_pitchX;
    double m_pitchY;
    int m_minimumSpacing;
};
