#pragma once
// Helpers for rectangles of logical pixels, which the view proxies produce from paper
// rectangles with y turned downwards, so that their top and bottom may come out exchanged.

#include "platform/DcTypes.h"

#include <utility>

// The same rectangle with left <= right and top <= bottom.
inline plat::PixelRect Normalized(plat::PixelRect rect) {
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    return rect;
}
