#pragma once
// The overview: the whole current page shrunk into a small window, with a red frame around
// the part of the paper the main drawing view shows. Dragging the frame scrolls the main
// view; dragging a rectangle elsewhere zooms the main view to it. The overview talks to the
// main view only through the document's update hints: it sends scroll (18) and zoom (16)
// hints and follows the visible-area hint (17).
//
// Coordinates: logical pixels of the proxy have (0, 0) at the paper's top-left corner; the
// window origin is offset by the margins that centre the paper in the client area.

#include "app/BrivelDoc.h"
#include "core/FloatPoint.h"
#include "core/GlobalViewProxy.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <memory>

// The pointer must move this far from the press before a press becomes a drag.
inline constexpr int kOverviewDragThreshold = 8;
// Half the width of the band around each edge of the frame that grabs the frame.
inline constexpr int kFrameEdgeReach = 2;
inline constexpr int kFramePenWidth = 2;

class CGlobalView : public QWidget, public CProxyOwner, public CDocumentView {
    Q_OBJECT
public:
    // Attaches itself to the document, which must outlive the view. Until its first initial
    // update it draws nothing, prepares no device context and ignores every hint.
    explicit CGlobalView(CBrivelDoc& document, QWidget* parent = nullptr);
    ~CGlobalView() override;

    // Sets the proxy's origin to (0, paper height) and returns it.
    CGlobalViewProxy* GetProxy();
    // The paper fitted into the client area and centred by the margins.
    void UpdateLayout();
    QPoint GetMargins() const { return {m_marginX, m_marginY}; }
    // The main view's visible paper rectangle, which the frame shows.
    const CFloatRect& GetVisibleArea() const { return m_visibleArea; }
    bool IsInitialised() const { return m_initialised; }
    // Whether a logical point lies on one of the frame's four edges.
    bool HitTestFrame(QPoint logical);

    // CProxyOwner.
    CBrivelDoc* GetDocument() const override { return m_document; }
    QSize GetClientSize() const override { return size(); }
    std::unique_ptr<plat::Dc> CreateClientDC() override;
    void OnPrepareDC(plat::Dc& dc) override;
    void InvalidateDeviceRect(const plat::PixelRect& deviceRect) override;
    QPoint ClientToScreen(QPoint client) const override { return mapToGlobal(client); }

    // CDocumentView.
    void OnUpdate(const void* sender, int hint, const CHintObject& object) override;
    void OnInitialUpdate() override;

    // The paper, the sheets of the current page and the frame.
    void OnDraw(plat::Dc& dc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void InvalidateAll();
    void InvalidateFrame();
    void SetVisibleArea(const CFloatRect& area);
    void EraseBackground(plat::Dc& dc);
    void DrawSheets(plat::Dc& dc);
    void DrawFrame(plat::Dc& dc);
    plat::PixelRect PaperPixelRect();
    QPoint ClientToLogical(QPoint client);
    void OnSheetHint(const CHintObject& object);
    void DragTo(QPoint logical);
    void UpdateCursor(QPoint client);

    CBrivelDoc* m_document; // not owned
    std::unique_ptr<CGlobalViewProxy> m_proxy;
    int m_marginX = 0;
    int m_marginY = 0;
    CFloatRect m_visibleArea;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_onFrame = false;
    QPoint m_pressPoint;
    CFloatRect m_savedArea;
    // The pointer and the press point span no rectangle (a zoom drag along a line).
    bool m_zoomRectEmpty = true;
    bool m_initialised = false;
    // Where the paint draws; client device contexts for conversions are made on it too.
    QImage m_backBuffer;
};
