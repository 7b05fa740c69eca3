#pragma once
// The proxy of the overview: it shows the whole paper, whatever the main view's zoom.

#include "core/ViewProxy.h"

// Fits the owner's paper into the owner's client area, the same scale in both directions
// for the device's resolution; dashes keep their length (line factor 1). The origin is the
// owner's business.
class CGlobalViewProxy : public CViewProxy {
public:
    using CViewProxy::CViewProxy;

    // The zoom is ignored. Without a document, a paper extent above 0 in both directions or
    // a client area, there is nothing to fit and the scale stays as it was.
    void SetScale(const plat::Dc& dc, double zoom) override;
};
