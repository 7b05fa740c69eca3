/*
 * Paints the document's current page into an off-screen image of the client area's size, and paint
 * events merely copy from that image. Changes reach the view as hints, which mostly add to an
 * invalid region; a queued call then redraws that region once. Tool feedback is instead drawn
 * straight into the image. The zoom lives in the document, while the proxy's scale, the scroll
 * range and the margins are derived from it by UpdateScrollSizes, which must run after a change of
 * zoom, paper or window size. Painting and pointer conversion share the mapping set by
 * OnPrepareDC, which has no effect until OnInitialUpdate has run.
 */
#include "app/BrivelView.h"

#include "app/BrivelApp.h"
#include "app/MainMenus.h"
#include "app/TabFrame.h"
#include "app/TabObject.h"
#include "core/CadLayer.h"
#include "core/CadShape.h"
#include "core/FloatCompare.h"
#include "core/OptionManager.h"
#include "platform/Dc.h"
#include "platform/SideBySide.h"
#include "pluginhost/PluginManager.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"
#include "tools/SelectTool.h"
#include "tools/ToolCommands.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Does not own the view. OnInitialUpdate sets it, and the destructor clears it if it still points
// to the dying view.
CBrivelView* g_currentView = nullptr;

// In milliseconds, so a tool tip stays for ten seconds.
constexpr int kToolTipDuration = 10000;

constexpr plat::COLORREF kOriginCrossColor = plat::RGB(0, 0, 255);
constexpr plat::COLORREF kPrintAreaColor = plat::RGB(255, 0, 0);

// The back buffer seen through an image header of its own. Device contexts on the buffer
// (a tool's, a hint's, the paint's) may be open at the same time, as client device contexts
// of a window can; each paints straight into the buffer's pixels.
struct BufferAlias {
    // A QImage built over existing bytes does not copy them, so the alias is valid only while the
    // buffer keeps its pixels. ResizeBackBuffer replaces them, so no device context may stay open
    // across a resize.
    explicit BufferAlias(QImage& buffer)
        : alias(buffer.bits(), buffer.width(), buffer.height(), buffer.bytesPerLine(),
                buffer.format()) {}
    QImage alias;
};

// A device context on the back buffer. One given a window shows that window what was drawn
// once it is dropped. Only pixels land in the buffer, so large pages may draw in bands.
class BufferDc : private BufferAlias, public plat::Dc {
public:
    // BufferAlias has to stay the first base: bases are constructed in the order of declaration,
    // and plat::Dc is handed the alias image, which must exist by then.
    BufferDc(QImage& buffer, QWidget* window)
        : BufferAlias(buffer), plat::Dc(alias, plat::DeviceKind::Screen), m_window(window) {
        AllowDrawingInBands();
    }
    // The update merely asks Qt for a later paint event, which copies the finished pixels. The
    // QPointer turns null if the window is destroyed while the device context is still open.
    ~BufferDc() override {
        if (m_window)
            m_window->update();
    }

private:
    QPointer<QWidget> m_window;
};

// The right and bottom of a pixel rectangle lie just outside it, so the differences are the width
// and height: left 10 and right 30 give 20 columns, 10 to 29.
QRect ToQRect(const plat::PixelRect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Paper coordinates start at the lower left corner and y grows upwards, so the top is the larger
// value: an extent of 210 by 297 gives left 0, top 297, right 210, bottom 0.
CFloatRect PaperRect(const CFloatPoint& extent) {
    return {0, extent.y, extent.x, 0};
}

plat::COLORREF ToColorRef(const QColor& color) {
    return plat::RGB(std::uint8_t(color.red()), std::uint8_t(color.green()),
                     std::uint8_t(color.blue()));
}

// A coordinate of a status pane: a part that is zero within the tolerance on paper (what is
// left of a snapped vertical line's dx) shows as 0, neither as a number of rounding noise nor
// as "-0".
double PaneCoordinate(double paper) {
    return FloatEq(paper, 0) ? 0.0 : paper;
}

// A paper offset as a pane shows it, in real-world units at the pane's precision.
QString FormatPaneOffset(const CBrivelDoc& document, const CFloatPoint& paper) {
    // Rounding noise is removed on paper, before the conversion, because the tolerance is meant in
    // paper units and the sheet's scale could enlarge the noise beyond it.
    const CFloatPoint real =
        document.PaperToReal({PaneCoordinate(paper.x), PaneCoordinate(paper.y)});
    // Adding 0 turns a negative zero into a positive one.
    return QString::asprintf("(%6g, %6g)", real.x + 0.0, real.y + 0.0);
}

// Null both when the hint carries another type of object and when it carries a null pointer, so
// callers need a single test.
template <class Updater>
const Updater* HintUpdater(const CHintObject& object) {
    const Updater* const* updater = std::get_if<const Updater*>(&object);
    return updater ? *updater : nullptr;
}

} // namespace

CBrivelView* GetCurrentView() {
    return g_currentView;
}

void SetCurrentView(CBrivelView* view) {
    g_currentView = view;
}

// The view keeps a plain pointer to the document, which must outlive it because the destructor
// still calls it. Mouse tracking delivers moves without a pressed button, and the opaque attribute
// stops Qt from clearing the background before paintEvent covers it from the buffer.
CBrivelView::CBrivelView(CBrivelDoc& document, QWidget* parent)
    : CTabScrollView(parent), m_document(&document),
      m_proxy(std::make_unique<CBrivelViewProxy>(this)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTipDuration(kToolTipDuration);
    ResizeBackBuffer();
    RegisterCommands();
    m_document->AddView(this);
    GetPluginManager().SetMainView(this);
}

CBrivelView::~CBrivelView() {
    m_document->RemoveView(this);
    if (g_currentView == this)
        g_currentView = nullptr;
    // A view created later may have registered itself as the main view in the meantime; the test
    // keeps this destructor from removing that one.
    if (GetPluginManager().GetMainView() == this)
        GetPluginManager().SetMainView(nullptr);
}

void CBrivelView::RegisterCommands() {
    m_commands.OnCommand(ID_VIEW_ZOOM_IN, [this](int) { ZoomIn(); });
    m_commands.OnCommand(ID_VIEW_ZOOM_OUT, [this](int) { ZoomOut(); });
    m_commands.OnCommand(ID_VIEW_FIT_PAPER, [this](int) { FitPaper(); });
    m_commands.OnCommand(ID_CANCEL_TOOL, [this](int) { GetCurrentTool()->Cancel(m_document); });
    // Any id in the range other than ID_EDIT_ADD_VERTEX is handled as a deletion, so the range
    // must hold just these two commands. With a tool other than the select tool the command does
    // nothing, and the update handler below disables it.
    m_commands.OnCommandRange(ID_EDIT_ADD_VERTEX, ID_EDIT_DELETE_VERTEX, [this](int id) {
        if (auto* tool = dynamic_cast<CSelectTool*>(GetCurrentTool()))
            tool->EditVertex(*GetProxy(),
                             id == ID_EDIT_ADD_VERTEX ? kEditVertexAdd : kEditVertexDelete);
    });
    m_commands.OnUpdateRange(ID_EDIT_ADD_VERTEX, ID_EDIT_DELETE_VERTEX,
                             [this](int, plat::CommandUI& ui) {
                                 auto* tool = dynamic_cast<CSelectTool*>(GetCurrentTool());
                                 ui.Enable(tool && tool->CanEditVertex(*GetProxy()));
                             });
    // The position is shown relative to the grid origin, so the pane reads zero there. The delta
    // below is already a difference between points and needs no origin.
    m_commands.OnUpdate(ID_INDICATOR_POSITION, [this](int, plat::CommandUI& ui) {
        ui.Enable();
        ui.SetText(FormatPaneOffset(*m_document,
                                    CCadTool::GetCurrentPoint() - m_document->GetGridOrigin()));
    });
    m_commands.OnUpdate(ID_INDICATOR_DELTA, [this](int, plat::CommandUI& ui) {
        ui.Enable();
        ui.SetText(FormatPaneOffset(*m_document, CCadTool::GetCurrentDelta()));
    });
}

// Sets the origin again on every call, to the paper's upper left corner, so that a changed paper
// height takes effect without a notice to the proxy. Code that converts coordinates should come
// through here rather than use m_proxy directly. The view keeps ownership.
CBrivelViewProxy* CBrivelView::GetProxy() {
    m_proxy->SetOrigin({0, m_document->GetPaperExtent().y});
    return m_proxy.get();
}

// Hints are handled from the first initial update on, never while a file is read, and not
// once the view has left the document (its destructor detaches it first).
bool CBrivelView::IsReady() const {
    return m_initialised && !m_document->IsLoading();
}

// The device context comes without scroll and margins, so whoever draws page content must pass it
// to OnPrepareDC first. Dropping it requests a repaint of the window, even if it served only for
// measuring.
std::unique_ptr<plat::Dc> CBrivelView::CreateClientDC() {
    return std::make_unique<BufferDc>(m_backBuffer, this);
}

// A printed page neither scrolls nor has margins: printing places the page itself.
void CBrivelView::OnPrepareDC(plat::Dc& dc) {
    if (!m_initialised || dc.IsPrinting())
        return;
    const QPoint scroll = GetScrollPosition();
    // Together the two origins map a logical pixel to logical + margin - scroll on the device.
    // With a margin of 100 and a scroll position of 30, the paper's left edge, logical 0, appears
    // at column 70.
    dc.SetViewportOrg(-scroll.x(), -scroll.y());
    dc.SetWindowOrg(-m_marginX, -m_marginY);
}

void CBrivelView::InvalidateDeviceRect(const plat::PixelRect& deviceRect) {
    const QRect area = ToQRect(Normalized(deviceRect)) & rect();
    if (area.isEmpty())
        return;
    m_invalid += area;
    ScheduleUpdate();
}

void CBrivelView::InvalidateAll() {
    m_invalid = QRegion(rect());
    ScheduleUpdate();
}

// Gathers any number of invalidations into one redraw when control returns to the event loop. As
// the view is the context object of the queued call, Qt discards the call if the view is destroyed
// first.
void CBrivelView::ScheduleUpdate() {
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so that an invalidation made during the redraw can schedule
            // another one.
            m_updateScheduled = false;
            UpdateWindow();
        },
        Qt::QueuedConnection);
}

// Draws what is invalid now, without waiting for the queued call, which then finds an empty region
// and returns. The region is taken and emptied before drawing, so that anything invalidated
// meanwhile is kept for the next round instead of being lost.
void CBrivelView::UpdateWindow() {
    if (m_invalid.isEmpty())
        return;
    const QRegion region = m_invalid;
    m_invalid = QRegion();
    RenderRegion(region);
    update(region);
}

// The device context gets no window because UpdateWindow requests the repaint itself, for the
// changed region alone. OnPrepareDC must come before EraseBackground, which compares the clip box
// with the paper's rectangle in logical pixels.
void CBrivelView::RenderRegion(const QRegion& region) {
    BufferDc dc(m_backBuffer, nullptr);
    dc.SelectClipRgn(region);
    if (!m_initialised || !m_document->GetCurrentPage()) {
        dc.FillRect(dc.GetClipBox(), ToColorRef(palette().color(QPalette::Dark)));
        return;
    }
    OnPrepareDC(dc);
    EraseBackground(dc);
    OnDraw(dc);
}

// The old picture is lost, so the caller has to redraw everything. The minimum of one pixel each
// way avoids a null QImage, on which nothing could be painted, while the widget has no size.
void CBrivelView::ResizeBackBuffer() {
    m_backBuffer = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    m_backBuffer.fill(palette().color(QPalette::Dark));
}

// The work area around the paper; the paper itself is painted by the grid.
void CBrivelView::EraseBackground(plat::Dc& dc) {
    const plat::COLORREF color = ToColorRef(palette().color(QPalette::Dark));
    const plat::PixelRect paper = PaperPixelRect();
    const plat::PixelRect clip = dc.GetClipBox();
    // The strips above and below span the clip's full width, those at the sides just the paper's
    // height, so the corners are not filled twice. With a clip of rows 0 to 100 and paper rows 20
    // to 60, the side strips cover 20 to 60. A strip is skipped when the paper reaches past the
    // clip on that side.
    if (paper.top >= clip.top)
        dc.FillRect({clip.left, clip.top, clip.right, paper.top}, color);
    if (paper.bottom <= clip.bottom)
        dc.FillRect({clip.left, paper.bottom, clip.right, clip.bottom}, color);
    if (paper.left >= clip.left)
        dc.FillRect({clip.left, paper.top, paper.left, paper.bottom}, color);
    if (paper.right <= clip.right)
        dc.FillRect({paper.right, paper.top, clip.right, paper.bottom}, color);
}

plat::PixelRect CBrivelView::PaperPixelRect() {
    return Normalized(GetProxy()->PaperToLPRect(PaperRect(m_document->GetPaperExtent())));
}

// Serves screen and printer. The screen gets paper and grid, then the shapes, then the marks and
// the tool's feedback, each over the one before; a printed page gets the shapes alone.
void CBrivelView::OnDraw(plat::Dc& dc) {
    if (!m_initialised || !m_document->GetCurrentPage())
        return;
    const bool printing = dc.IsPrinting();
    const plat::BkMode oldMode = dc.SetBkMode(plat::TRANSPARENT);
    if (!printing) {
        // The paper and its grid fill the whole view: each band of rows paints its own.
        const CCadGrid& grid = m_document->GetGrid();
        const CViewProxy& proxy = *GetProxy();
        plat::DrawInBands(dc, [&](plat::Dc& band) { grid.Draw(proxy, band); });
    }
    DrawPage(dc, CCadTool::GetOtherLayerMode(), m_document->GetZoom(),
             printing ? PageOutput::Print : PageOutput::Screen);
    if (!printing) {
        DrawOriginCross(dc);
        DrawPrintArea(dc);
        // Last, as the tool draws and erases its feedback with XOR over what the view shows.
        GetCurrentTool()->Draw(*GetProxy(), dc);
    }
    dc.SetBkMode(oldMode);
}

void CBrivelView::DrawPage(plat::Dc& dc, int otherLayerMode, double zoom, PageOutput output) {
    DrawCurrentPage(*GetProxy(), dc, otherLayerMode, zoom, output);
}

void CBrivelView::DrawOriginCross(plat::Dc& dc) {
    if (!GetOptionManager().showOrigin)
        return;
    CBrivelViewProxy& proxy = *GetProxy();
    const plat::PixelRect paper =
        Normalized(proxy.PaperToLPRectOriginScale(PaperRect(m_document->GetPaperExtent())));
    const QPoint origin = proxy.PaperToLP(m_document->GetGridOrigin());
    const plat::Pen oldPen = dc.SelectPen({plat::PS_DOT, 1, kOriginCrossColor});
    // Lines stop one pixel short because the paper's right and bottom edges lie just outside it.
    dc.MoveTo(paper.left, origin.y());
    dc.LineTo(paper.right - 1, origin.y());
    dc.MoveTo(origin.x(), paper.top);
    dc.LineTo(origin.x(), paper.bottom - 1);
    dc.SelectPen(oldPen);
}

void CBrivelView::DrawPrintArea(plat::Dc& dc) {
    const CFloatRect area = m_document->GetPrintAreaRect();
    if (!GetOptionManager().showPrintArea || area.IsRectNull())
        return;
    const plat::Pen oldPen = dc.SelectPen({plat::PS_DOT, 1, kPrintAreaColor});
    // The null brush leaves the inside unfilled; otherwise the rectangle would cover the drawing
    // already painted beneath it.
    const plat::Brush oldBrush = dc.SelectBrush({plat::BS_NULL});
    dc.Rectangle(GetProxy()->PaperToLPRectOriginScale(area));
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// Source and target areas are the same because the buffer has the size of the client area.
// Uncovering the window therefore never draws the page anew.
void CBrivelView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRect& area : event->region())
        painter.drawImage(area, m_backBuffer, area);
}

// The buffer is replaced first, as the calls after it open device contexts on it. The new one is
// blank, so it is redrawn at once rather than by the queued call, which could come after the paint
// event that follows a resize.
void CBrivelView::resizeEvent(QResizeEvent* event) {
    CTabScrollView::resizeEvent(event);
    ResizeBackBuffer();
    if (m_initialised && m_document->GetCurrentPage()) {
        UpdateScrollSizes();
        ReportVisibleArea();
    }
    InvalidateAll();
    UpdateWindow();
}

void CBrivelView::OnInitialUpdate() {
    CTabScrollView::OnInitialUpdate();
    for (QScrollBar* bar : {GetScrollBarCtrl(Qt::Horizontal), GetScrollBarCtrl(Qt::Vertical)})
        if (bar)
            connect(bar, &QScrollBar::valueChanged, this, &CBrivelView::OnScrollBarMoved,
                    Qt::UniqueConnection);
    m_marginX = 0;
    m_marginY = 0;
    m_panning = false;
    UpdateScrollSizes();
    GetCurrentTool()->Activate(m_document);
    // Set after UpdateScrollSizes, so that scroll bar movements caused by it are not reported as a
    // visible area, and before FitPaper, which measures the view through OnPrepareDC and would
    // otherwise miss scroll and margins.
    m_initialised = true;
    SetCurrentView(this);
    RebuildLayerTabs();
    // A hidden view may not have its final size yet, so fitting waits for the first showEvent.
    m_fitWhenShown = !isVisible();
    if (!m_fitWhenShown)
        FitPaper();
    InvalidateAll();
}

void CBrivelView::showEvent(QShowEvent* event) {
    CTabScrollView::showEvent(event);
    if (!m_fitWhenShown)
        return;
    m_fitWhenShown = false;
    FitPaper();
}

// Brings scale, scroll range and margins into line with the document's zoom and paper. The order
// matters: the margins are measured with PaperPixelRect, which needs the proxy's new scale. An
// unusable zoom is replaced by 1, and the zoom finally used is written back to the document.
void CBrivelView::UpdateScrollSizes() {
    double zoom = m_document->GetZoom();
    if (!IsUsableZoom(zoom))
        zoom = 1;
    const CFloatPoint paper = m_document->GetPaperExtent();
    const std::unique_ptr<plat::Dc> screen = CreateClientDC();
    const double pixelsPerMmX = screen->GetDeviceCaps(plat::LOGPIXELSX) / kMillimetresPerInch;
    const double pixelsPerMmY = screen->GetDeviceCaps(plat::LOGPIXELSY) / kMillimetresPerInch;
    double canvasWidth = 0;
    double canvasHeight = 0;
    for (;;) {
        // The canvas is twice the paper because half a paper of margin lies on either side. While
        // a side exceeds the limit the zoom is halved: a canvas three times too large takes two
        // halvings and ends at three quarters of the limit.
        canvasWidth = std::abs(2 * pixelsPerMmX * zoom * paper.x);
        canvasHeight = std::abs(2 * pixelsPerMmY * zoom * paper.y);
        if (canvasWidth <= kMaxCanvasPixels && canvasHeight <= kMaxCanvasPixels)
            break;
        zoom *= 0.5;
    }
    m_document->SetZoom(zoom);
    m_proxy->SetScale(*screen, zoom);
    SetScrollSizes(QSize(int(canvasWidth), int(canvasHeight)),
                   QSize(kScrollPagePixels, kScrollPagePixels),
                   QSize(kScrollLinePixels, kScrollLinePixels));
    const plat::PixelRect paperPixels = PaperPixelRect();
    const int paperWidth = paperPixels.right - paperPixels.left;
    const int paperHeight = paperPixels.bottom - paperPixels.top;
    // A small paper is centred and a larger one gets half its own size as margin. In a view 1000
    // pixels wide, a 400 pixel paper gets max(300, 200) = 300, and a 1600 pixel paper max(-300,
    // 800) = 800, which fills the 3200 pixel canvas exactly.
    m_marginX = std::max((width() - paperWidth) / 2, paperWidth / 2);
    m_marginY = std::max((height() - paperHeight) / 2, paperHeight / 2);
}

// Brings paperPoint to the middle of the view. The scroll position is computed without the margin,
// so the point must already include it as the shift of GetHalfPaperOffset: on a 200 by 100 paper
// the centre (100, 50) is passed as (200, 0). A factor or resulting zoom that is not finite and
// positive leaves the view unchanged.
void CBrivelView::ZoomAt(const CFloatPoint& paperPoint, double factor, ZoomMode mode) {
    if (!std::isfinite(factor) || !FloatGt(factor, 0))
        return;
    const double zoom = mode == ZoomMode::Relative ? m_document->GetZoom() * factor : factor;
    if (!IsUsableZoom(zoom))
        return;
    m_document->SetZoom(zoom);
    UpdateScrollSizes();
    const QPoint logical = GetProxy()->PaperToLP(paperPoint);
    ScrollToPosition(
        {std::max(0, logical.x() - width() / 2), std::max(0, logical.y() - height() / 2)});
    UpdateScrollSizes();
    InvalidateAll();
    ReportVisibleArea();
}

void CBrivelView::SetZoom(double factor) {
    ZoomAt(GetCenterPoint(), factor, ZoomMode::Absolute);
}

void CBrivelView::ZoomIn() {
    ZoomAt(GetCenterPoint(), kZoomInStep, ZoomMode::Relative);
}

void CBrivelView::ZoomOut() {
    ZoomAt(GetCenterPoint(), kZoomOutStep, ZoomMode::Relative);
}

// Leaves out the margin, unlike ClientToPaper, and so yields the shifted point that ZoomAt
// expects. Adding the margin here would make the drawing wander with each zoom step.
CFloatPoint CBrivelView::GetCenterPoint() {
    return GetProxy()->LPToPaper(GetScrollPosition() + QPoint(width() / 2, height() / 2));
}

// The margin of half a paper expressed in paper units. Its y is negative because paper y grows
// upwards while pixel rows grow downwards.
CFloatPoint CBrivelView::GetHalfPaperOffset() const {
    const CFloatPoint paper = m_document->GetPaperExtent();
    return {paper.x * 0.5, paper.y * -0.5};
}

CFloatRect CBrivelView::GetVisiblePaperRect() {
    CFloatRect visible = ClientPaperRect();
    visible.Normalize();
    return visible;
}

void CBrivelView::ZoomAtRelative(const CFloatPoint& paperPoint, double factor) {
    ZoomAt(paperPoint, factor, ZoomMode::Relative);
}

// The client area in paper mm, through the device-context preparation of painting.
CFloatRect CBrivelView::ClientPaperRect() {
    BufferDc dc(m_backBuffer, nullptr);
    OnPrepareDC(dc);
    const QPoint topLeft = dc.DPtoLP({0, 0});
    const QPoint bottomRight = dc.DPtoLP({width(), height()});
    return GetProxy()->LPToPaperRect({topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()});
}

void CBrivelView::FitPaper() {
    const CFloatRect view = ClientPaperRect();
    const CFloatPoint paper = m_document->GetPaperExtent();
    // A rectangle of the paper's size around the paper's centre as ZoomAt takes it. For a 210 by
    // 297 paper it runs from x 105 to 315 and y 148.5 to -148.5, with its centre at (210, 0). If
    // the view now shows 420 by 297, the factor is min(2, 1) = 1, so the tighter side decides.
    const CFloatRect target(paper.x / 2, paper.y / 2, paper.x * 3 / 2, -paper.y / 2);
    const double viewWidth = view.right - view.left;
    const double viewHeight = view.top - view.bottom;
    const double targetWidth = target.right - target.left;
    const double targetHeight = target.top - target.bottom;
    if (viewWidth == 0 || viewHeight == 0 || targetWidth == 0 || targetHeight == 0)
        return;
    const double factor =
        std::min(std::abs(viewWidth / targetWidth), std::abs(viewHeight / targetHeight));
    ZoomAt(target.CenterPoint(), factor, ZoomMode::Relative);
}

// Takes the rectangle in plain paper coordinates and adds the half-paper shift for ZoomAt itself.
// Left must be below right and bottom below top: swapped sides make the factor negative, and
// ZoomAt then does nothing.
void CBrivelView::ZoomToRect(const CFloatRect& paperRect) {
    const double rectWidth = paperRect.right - paperRect.left;
    const double rectHeight = paperRect.top - paperRect.bottom;
    if (rectWidth == 0 || rectHeight == 0)
        return;
    CFloatRect view = ClientPaperRect();
    view.Normalize();
    if (view.IsRectEmpty())
        return;
    const double factor =
        std::min((view.right - view.left) / rectWidth, (view.top - view.bottom) / rectHeight);
    if (FloatEq(factor, 0))
        return;
    ZoomAt(GetHalfPaperOffset() + paperRect.CenterPoint(), factor, ZoomMode::Relative);
}

void CBrivelView::ReportVisibleArea() {
    BufferDc dc(m_backBuffer, nullptr);
    OnPrepareDC(dc);
    const QPoint topLeft = dc.DPtoLP({0, 0});
    const QPoint bottomRight = dc.DPtoLP({width(), height()});
    const CFloatRect visible = GetProxy()->LPToPaperRectOriginScale(
        {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()});
    // The hint carries the address of a local rectangle, so a receiver must copy it and not keep
    // the pointer.
    m_document->UpdateAllViews(this, HINT_VISIBLE_AREA, &visible);
}

void CBrivelView::RebuildLayerTabs() {
    auto* frame = qobject_cast<CTabFrame*>(parentWidget());
    if (!frame)
        return;
    frame->RemoveAll();
    const CObjectPtr<CCadPage> page = m_document->GetCurrentPage();
    if (!page)
        return;
    // Stays -1, no selected tab, if the current layer is not in the page's list.
    int selected = -1;
    for (CCadLayer* layer = page->GetFirstLayer(); layer; layer = layer->GetNext()) {
        const int index = frame->AddTab(std::make_unique<CLayerTabObject>(layer));
        if (layer == page->GetCurrentLayer())
            selected = index;
    }
    frame->SetCurSel(selected);
}

void CBrivelView::OnTabSelect(int index, int x, int y) {
    auto* frame = qobject_cast<CTabFrame*>(parentWidget());
    auto* tab = frame ? dynamic_cast<CLayerTabObject*>(frame->GetTab(index)) : nullptr;
    const CObjectPtr<CCadPage> page = m_document->GetCurrentPage();
    // Choosing the tab of the layer that is already current stops here, so no needless change is
    // sent through the document.
    if (tab && page && tab->GetLayer() != page->GetCurrentLayer())
        m_document->SetCurrentLayer(tab->GetLayer(), ViewNotify::Yes);
}

void CBrivelView::OnTabDblClk(int index, int x, int y) {
    if (CBrivelApp* app = GetBrivelApp())
        app->GetCommandRouter().Route(ID_LAYER_SETTINGS);
}

// The layer commands over a tab, or only adding a layer and the per-layer attributes
// beside the tabs; the chosen command goes through the main window's command chain.
void CBrivelView::OnTabRClick(int index, int screenX, int screenY) {
    CBrivelApp* app = GetBrivelApp();
    if (!app)
        return;
    const std::unique_ptr<QMenu> menu = CreateLayerTabMenu(
        index >= 0 ? LayerTabMenu::OverTab : LayerTabMenu::BesideTabs, app->GetCommandRouter());
    menu->exec(QPoint(screenX, screenY));
}

// The current layer goes (or a copy of it) before the layer of the tab it was dropped on,
// or after the last layer when it was dropped beside every tab.
void CBrivelView::OnTabDrop(int index, bool copy) {
    auto* frame = qobject_cast<CTabFrame*>(parentWidget());
    auto* tab = frame ? dynamic_cast<CLayerTabObject*>(frame->GetTab(index)) : nullptr;
    const CObjectPtr<CCadLayer> layer = m_document->GetCurrentLayer();
    if (!layer)
        return;
    const CObjectPtr<CCadLayer> position(tab ? tab->GetLayer() : nullptr);
    m_document->MoveLayer(layer.Get(), position.Get(), copy ? LayerMove::Copy : LayerMove::Move);
}

// Turns a hint into the least work that shows it. The overlay, pending and selection hints draw
// into the buffer at once instead of invalidating, since with XOR a second identical drawing
// erases the first.
void CBrivelView::OnUpdate(const void* sender, int hint, const CHintObject& object) {
    if (!IsKnownHintCode(hint) || !IsReady())
        return;
    CCadTool* tool = GetCurrentTool();
    switch (hint) {
    case HINT_TOOL_OVERLAY:
        DrawFeedback([tool](CViewProxy& proxy, plat::Dc& dc) { tool->DrawOverlay(proxy, dc); });
        break;
    case HINT_TOOL_HANDLES:
        tool->InvalidateHandles(*GetProxy());
        break;
    case HINT_TOOL_PENDING:
        DrawFeedback([tool](CViewProxy& proxy, plat::Dc& dc) { tool->DrawPending(proxy, dc); });
        break;
    case HINT_TOOL_SELECTION:
        DrawFeedback([tool](CViewProxy& proxy, plat::Dc& dc) { tool->DrawSelection(proxy, dc); });
        break;
    case HINT_SHAPE:
        if (const auto* shape = std::get_if<const CCadShape*>(&object); shape && *shape)
            (*shape)->InvalidateView(*GetProxy());
        break;
    case HINT_PAGE:
        OnPageHint(object);
        break;
    case HINT_LAYER:
        OnLayerHint(object);
        break;
    case HINT_SHEET:
        OnSheetHint(object);
        break;
    case HINT_PRINTER:
        m_document->UpdatePrintableSize();
        InvalidateAll();
        break;
    case HINT_PRINT_AREA:
        GetProxy()->InvalidatePaperRect(m_document->GetPrintAreaRect());
        break;
    case HINT_REDRAW:
    case HINT_DISPLAY_MODE:
        InvalidateAll();
        break;
    case HINT_ZOOM:
        OnZoomHint(sender, object);
        break;
    case HINT_SCROLL:
        OnScrollHint(object);
        break;
    case HINT_PRINT:
        OnFilePrint();
        // Sent with no sender, so that this view receives it too and, through the printer case
        // above, updates the printable size and redraws.
        m_document->UpdateAllViews(nullptr, HINT_PRINTER, {});
        break;
    case HINT_PRINT_PREVIEW:
        OnFilePrintPreview();
        m_document->UpdateAllViews(nullptr, HINT_PRINTER, {});
        break;
    default:
        break;
    }
}

template <class Draw>
void CBrivelView::DrawFeedback(Draw&& draw) {
    const std::unique_ptr<plat::Dc> dc = CreateClientDC();
    OnPrepareDC(*dc);
    draw(*GetProxy(), *dc);
}

// A new current page needs fresh tabs and the document's zoom in the proxy; a new paper also
// changes the canvas and margins, hence UpdateScrollSizes. Any other kind, or a hint without an
// updater, gets just the redraw.
void CBrivelView::OnPageHint(const CHintObject& object) {
    const CCadPageUpdater* updater = HintUpdater<CCadPageUpdater>(object);
    const int kind = updater ? updater->GetKind() : 0;
    if (kind == kPageHintCurrentChanged) {
        RebuildLayerTabs();
        m_proxy->SetScale(*CreateClientDC(), m_document->GetZoom());
    } else if (kind == kPageHintPaperChanged) {
        RebuildLayerTabs();
        UpdateScrollSizes();
    }
    InvalidateAll();
}

void CBrivelView::OnLayerHint(const CHintObject& object) {
    const CLayerUpdater* updater = HintUpdater<CLayerUpdater>(object);
    if (!updater || updater->GetKind() != kLayerHintCurrentChanged) {
        InvalidateAll();
        RebuildLayerTabs();
        return;
    }
    const CCadLayer* previous = updater->GetFirst();
    const CCadLayer* current = updater->GetSecond();
    // With the other layers drawn like the current one, a change between two shown layers
    // changes nothing on the screen.
    const bool looksTheSame =
        (CCadTool::GetOtherLayerMode() & kOtherLayerDisplayMask) == OTHERLAYER_NORMAL && previous &&
        current && (previous->GetFlag() & LAYER_SHOW) && (current->GetFlag() & LAYER_SHOW);
    if (!looksTheSame)
        InvalidateAll();
    auto* frame = qobject_cast<CTabFrame*>(parentWidget());
    auto* selected =
        frame ? dynamic_cast<CLayerTabObject*>(frame->GetTab(frame->GetCurSel())) : nullptr;
    // After a click on a tab the selected tab already stands for the new layer and the tabs are
    // left alone. They are rebuilt when the layer was changed by other means.
    if (!selected || selected->GetLayer() != current)
        RebuildLayerTabs();
}

void CBrivelView::OnSheetHint(const CHintObject& object) {
    const CSheetUpdater* updater = HintUpdater<CSheetUpdater>(object);
    switch (updater ? updater->GetKind() : 0) {
    case kSheetHintAdded:
    case kSheetHintAddedQuietly:
    case kSheetHintRemoved:
        InvalidateAll();
        break;
    case kSheetHintCurrentChanged:
        // The current sheet stands out only while the others are hidden or greyed; in other modes
        // the switch needs no redraw.
        if (GetOptionManager().otherSheet & (OTHERSHEET_HIDDEN | OTHERSHEET_GREY))
            InvalidateAll();
        break;
    default:
        break;
    }
}

void CBrivelView::OnZoomHint(const void* sender, const CHintObject& object) {
    const CZoomUpdater* updater = HintUpdater<CZoomUpdater>(object);
    // A view ignores the zoom hints it sent itself.
    if (!updater || sender == static_cast<const void*>(this))
        return;
    switch (updater->m_kind) {
    case kZoomHintIn:
        ZoomIn();
        break;
    case kZoomHintOut:
        ZoomOut();
        break;
    case kZoomHintFitPaper:
        FitPaper();
        break;
    case kZoomHintAbsolute:
        ZoomAt(GetCenterPoint(), updater->m_factor, ZoomMode::Absolute);
        break;
    case kZoomHintFitRect:
        ZoomToRect(updater->m_rect);
        break;
    default:
        break;
    }
}

void CBrivelView::OnScrollHint(const CHintObject& object) {
    const auto* vector = std::get_if<const CFloatPoint*>(&object);
    if (!vector || !*vector)
        return;
    const QSize step = GetProxy()->PaperToLPSize(**vector);
    const QSize total = GetTotalSize();
    const QPoint position = GetScrollPosition() + QPoint(step.width(), step.height());
    // The far end is capped so that the view does not pass the canvas: with a total width of 3200
    // and a view of 1000, the position is at most 2200.
    ScrollToPosition({std::min(position.x(), total.width() - width()),
                      std::min(position.y(), total.height() - height())});
    ReportVisibleArea();
}

void CBrivelView::ScrollBy(QPoint offset) {
    ScrollToPosition(GetScrollPosition() + offset);
    AfterScroll();
}

// Redraws at once so that the picture keeps up with the scrolling, then takes the keyboard focus
// back to the view.
void CBrivelView::AfterScroll() {
    UpdateWindow();
    setFocus();
}

// The buffer's pixels are not shifted on a scroll; the whole view is drawn again at the new
// position.
void CBrivelView::OnScrollBarMoved() {
    InvalidateAll();
    if (m_initialised)
        ReportVisibleArea();
}

bool CBrivelView::IsUsableZoom(double zoom) {
    return std::isfinite(zoom) && zoom > 0;
}

// Reverses the mapping used for painting, margin included, so the result is a true paper position.
// It lacks the half-paper shift and cannot be handed to ZoomAt unless GetHalfPaperOffset is added.
CFloatPoint CBrivelView::ClientToPaper(QPoint client) {
    BufferDc dc(m_backBuffer, nullptr);
    OnPrepareDC(dc);
    return GetProxy()->LPToPaper(dc.DPtoLP(client));
}
