#pragma once
// Off-screen rendering at true size or fitted into a picture: the proxy used for metafiles,
// page bitmaps and the icons of parts, and the windowless view that carries it.

#include "core/ViewProxy.h"

#include <memory>

// A proxy whose scale is fixed when it is built; SetScale leaves it alone.
class CScreenViewProxy : public CViewProxy {
public:
    // 1:1 for dc, or for the screen (96 pixels per inch) when dc is null; origin (0, 0).
    CScreenViewProxy(CProxyOwner* owner, const plat::Dc* dc);
    // Fits paperRect (left < right, top > bottom) into a picture of pixelSize pixels, centred,
    // never enlarging beyond 1:1. The rectangle's edges land on the first and last pixels.
    // A picture one pixel wide (or high) sets no limit in that direction.
    CScreenViewProxy(CProxyOwner* owner, const plat::Dc* dc, QSize pixelSize,
                     const CFloatRect& paperRect);

    void SetScale(const plat::Dc& dc, double zoom) override;
};

// A view without a window that lends its document to an off-screen proxy. The user attaches
// the document, fits the proxy, renders through it and detaches again. It has no client
// area, so invalidations through its proxy do nothing.
class CScreenView : public CProxyOwner {
public:
    CScreenView() = default;
    ~CScreenView() override;
    CScreenView(const CScreenView&) = delete;
    CScreenView& operator=(const CScreenView&) = delete;

    // Borrowed; null detaches.
    void SetDocument(CCadDocument* document) { m_document = document; }
    // Null until the first FitPaperRect. Owned by this view.
    CScreenViewProxy* GetProxy() const { return m_proxy.get(); }
    // Replaces the proxy by one that fits paperRect into pixelSize at screen resolution.
    void FitPaperRect(QSize pixelSize, const CFloatRect& paperRect);

    CCadDocument* GetDocument() const override { return m_document; }
    QSize GetClientSize() const override { return {}; }
    std::unique_ptr<plat::Dc> CreateClientDC() override;
    void OnPrepareDC(plat::Dc& dc) override;
    void InvalidateDeviceRect(const plat::PixelRect& deviceRect) override;

private:
    CCadDocument* m_document = nullptr; // not owned
    std::unique_ptr<CScreenViewProxy> m_proxy;
};
