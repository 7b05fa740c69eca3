#pragma once
// The main drawing view: the current page of the drawing on a grey work area, in its tab
// frame (one tab per layer of the current page). It zooms and scrolls, paints the grid, the
// page, the origin cross, the print-area frame and the current tool's feedback, forwards the
// mouse to the current tool, prints the document page by page and follows the document's
// update hints. It converts between paper and pixels only through its proxy.
//
// Painting: the view keeps its client area in a back-buffer image. Invalidated areas are
// redrawn into the buffer (UpdateWindow, run soon after the invalidation or at once where
// the view must show a change immediately), and the window copies from the buffer. The
// current tool draws its feedback with XOR straight into the buffer through client device
// contexts (CreateClientDC), so showing and hiding feedback is the same drawing done twice
// and never redraws the page.
//
// Scroll geometry: the scroll canvas is twice the paper in each direction, and the paper
// lies in it with a margin of at least half its size (GetMargins). A logical pixel L of the
// proxy shows at client pixel L + margin - scroll position; logical (0, 0) is the paper's
// top-left corner.

#include "app/BrivelDoc.h"
#include "app/DocumentDrawing.h"
#include "app/TabScrollView.h"
#include "core/ViewProxy.h"
#include "platform/CommandRouter.h"
#include "tools/CadTool.h"

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <memory>
#include <string>

class QPrinter;

// Commands of the view.
inline constexpr int ID_VIEW_ZOOM_IN = 32772;
inline constexpr int ID_VIEW_ZOOM_OUT = 32773;
inline constexpr int ID_VIEW_FIT_PAPER = 37228;
inline constexpr int ID_CANCEL_TOOL = 32768;
inline constexpr int ID_LAYER_SETTINGS = 37247;

inline constexpr double kZoomInStep = 1.25;
inline constexpr double kZoomOutStep = 0.8;
// The scroll canvas may be at most this many pixels in either direction; a larger zoom is
// halved until the canvas fits.
inline constexpr double kMaxCanvasPixels = 632767;
inline constexpr int kScrollPagePixels = 160;
inline constexpr int kScrollLinePixels = 16;

// Whether ZoomAt multiplies the current zoom or replaces it.
enum class ZoomMode { Absolute, Relative };

class CBrivelView : public CTabScrollView,
                    public CProxyOwner,
                    public CDocumentView,
                    public CZoomView {
    Q_OBJECT
public:
    // Attaches itself to the document, which must outlive the view, and becomes the plug-in
    // host's main view. Not initialised until the first OnInitialUpdate: until then it
    // neither prepares device contexts, nor draws, nor handles hints.
    explicit CBrivelView(CBrivelDoc& document, QWidget* parent = nullptr);
    // Detaches from the document; the current view becomes null when it was this one, and
    // so does the plug-in host's main view.
    ~CBrivelView() override;

    // Sets the proxy's origin to (0, paper height) and returns it; every user of the proxy
    // goes through here.
    CBrivelViewProxy* GetProxy();
    // The commands of the view, to be attached to a router at the view stage.
    plat::CommandTarget& GetCommandTarget() { return m_commands; }

    // CProxyOwner. Client device contexts draw into the back buffer; the window shows what
    // they drew once they are dropped.
    CBrivelDoc* GetDocument() const override { return m_document; }
    QSize GetClientSize() const override { return size(); }
    std::unique_ptr<plat::Dc> CreateClientDC() override;
    void OnPrepareDC(plat::Dc& dc) override;
    void InvalidateDeviceRect(const plat::PixelRect& deviceRect) override;
    QPoint ClientToScreen(QPoint client) const override { return mapToGlobal(client); }

    // CDocumentView.
    void OnUpdate(const void* sender, int hint, const CHintObject& object) override;
    // For every new or opened drawing: scroll sizes, the current tool activated, this view
    // made current, the layer tabs rebuilt and the whole paper fitted into the window.
    void OnInitialUpdate() override;

    // Sets the zoom (times the current one for ZoomMode::Relative) and scrolls so that the
    // paper point P comes to the window centre as the scroll view counts it: P's logical
    // pixel minus half the client size, ignoring the margins. Factors that are not positive
    // and finite, and a product that is not, are refused.
    void ZoomAt(const CFloatPoint& paperPoint, double factor, ZoomMode mode);
    // Absolute zoom keeping the centre point.
    void SetZoom(double factor);
    void ZoomIn();
    void ZoomOut();
    // Zooms so that the whole paper fits the window, centred.
    void FitPaper();
    // Zooms so that a paper rectangle (left < right, top > bottom) fills the window; nothing
    // for a rectangle without width or height.
    void ZoomToRect(const CFloatRect& paperRect);
    // The paper point of the scroll position plus half the client size.
    CFloatPoint GetCenterPoint();
    // The paper offset (W / 2, -H / 2) that the operations zooming to a paper place add, as
    // ZoomAt ignores the margins.
    CFloatPoint GetHalfPaperOffset() const override;
    // CZoomView: the client area in paper mm, and ZoomAt with ZoomMode::Relative.
    CFloatRect GetVisiblePaperRect() override;
    void ZoomAtRelative(const CFloatPoint& paperPoint, double factor) override;

    // Scale, scroll sizes and margins for the document's zoom and paper; a zoom whose canvas
    // would be too large is halved until it fits, and the document keeps the halved zoom.
    void UpdateScrollSizes();
    QPoint GetMargins() const { return {m_marginX, m_marginY}; }
    // Tells the other views which paper rectangle the window shows (hint 17).
    void ReportVisibleArea();
    // One tab per layer of the current page; the current layer's tab selected.
    void RebuildLayerTabs();
    // The document's current page through this view's proxy.
    void DrawPage(plat::Dc& dc, int otherLayerMode, double zoom, PageOutput output);
    // The paint: grid and paper, page, origin cross, print area and last the tool's feedback,
    // which the tool draws and erases with XOR over all the rest.
    void OnDraw(plat::Dc& dc);

    // Marks the whole client area for redrawing.
    void InvalidateAll();
    // Redraws the invalidated areas into the back buffer now and shows them.
    void UpdateWindow();
    const QImage& GetBackBuffer() const { return m_backBuffer; }

    // Prints the document's pages firstPage to lastPage (1-based, limited to the pages
    // there are) on printer, each at the print scale with the print area's top-left corner
    // at the page's top-left. The page current before is current again afterwards and the
    // screen scale is restored. Answers the number of pages printed.
    int PrintDocument(QPrinter& printer, int firstPage, int lastPage);
    // The program's printer, named after the drawing; unless it has paper of its own (a PDF
    // file has none), on the drawing's paper.
    QPrinter& PreparePrinter();
    // The print dialog on the program's printer (pages 1 to the page count, or the current
    // page as the selection), then PrintDocument.
    void OnFilePrint();
    void OnFilePrintPreview();

    // The tab strip's events.
    void OnTabSelect(int index, int x, int y) override;
    void OnTabDblClk(int index, int x, int y) override;
    // The layer tab menu at the screen point.
    void OnTabRClick(int index, int screenX, int screenY) override;
    // The current layer moved, or copied, before the layer of the tab dropped on.
    void OnTabDrop(int index, bool copy) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RegisterCommands();
    bool IsReady() const;
    void OnPageHint(const CHintObject& object);
    void OnLayerHint(const CHintObject& object);
    void OnSheetHint(const CHintObject& object);
    void OnZoomHint(const void* sender, const CHintObject& object);
    void OnScrollHint(const CHintObject& object);
    template <class Draw>
    void DrawFeedback(Draw&& draw);
    void RenderRegion(const QRegion& region);
    void EraseBackground(plat::Dc& dc);
    void DrawOriginCross(plat::Dc& dc);
    void DrawPrintArea(plat::Dc& dc);
    plat::PixelRect PaperPixelRect();
    CFloatRect ClientPaperRect();
    void ScheduleUpdate();
    void ResizeBackBuffer();
    void ScrollBy(QPoint offset);
    void AfterScroll();
    void OnScrollBarMoved();
    void OnMiddleButtonDown(QPoint point);
    void PanTo(QPoint point);
    void UpdateSnapToolTip(QPoint point);
    CFloatPoint ClientToPaper(QPoint client);
    static bool IsUsableZoom(double zoom);
    void PrintPage(plat::Dc& dc);
    bool PrintThroughDialog(QPrinter& printer, QWidget* parent);
    std::string PrintedDrawing() const;
    // The PDF file the print dialog proposes.
    std::string PdfFileFor(const QPrinter& printer) const;

    CBrivelDoc* m_document; // not owned
    std::unique_ptr<CBrivelViewProxy> m_proxy;
    int m_marginX = 0;
    int m_marginY = 0;
    bool m_panning = false;
    QPoint m_panPoint;
    bool m_initialised = false;
    // The paper is to be fitted once the view shows, as only then it has its final size.
    bool m_fitWhenShown = false;
    QImage m_backBuffer;
    QRegion m_invalid;
    bool m_updateScheduled = false;
    QPoint m_lastMovePoint;
    plat::CommandTarget m_commands;
    // The PDF file printed last and the drawing printed into it.
    struct PrintedPdf {
        std::string drawing;
        std::string file;
    } m_printedPdf;
};

// The process-wide current view: the one main drawing view, or null before its first
// initial update and after it is gone.
CBrivelView* GetCurrentView();
void SetCurrentView(CBrivelView* view);
