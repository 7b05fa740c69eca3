#pragma once
// Drawing shapes in their drawing order. On a device context that draws in bands, long runs
// of shapes that can be drawn side by side are shared among the cores: each band of rows
// draws, in order, the shapes that reach it, so the pixels come out as drawing the shapes one
// after another leaves them.

#include "core/CadShape.h"

#include <functional>
#include <span>
#include <vector>

class CViewProxy;

namespace plat {
class Dc;
struct PixelRect;
} // namespace plat

// Draws each shape in turn onto dc, as their Draw calls one after another would.
void DrawShapesInOrder(CViewProxy& proxy, plat::Dc& dc, DrawMode mode,
                       std::span<CCadShape* const> shapes);

// Puts into found (emptied first), in drawing order, the shapes that may show in clip (logical
// pixels); called from several threads at once, so it must change nothing.
using BandSearch = std::function<void(const plat::PixelRect& clip, std::vector<CCadShape*>& found)>;

// Draws, when dc draws in bands, into each band the shapes search finds for its clip box, all
// bands side by side. False, having drawn nothing, when dc does not draw in bands or a shape
// found does not draw side by side.
bool DrawFoundShapesInBands(CViewProxy& proxy, plat::Dc& dc, DrawMode mode,
                            const BandSearch& search);
