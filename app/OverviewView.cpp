/*
 * Draws the document's current page in a small widget with a red frame around the area the main
 * view shows, and turns mouse drags into scrolling or zooming. It registers with the document as a
 * view: changes arrive as hints in OnUpdate, and drags leave as HINT_SCROLL or HINT_ZOOM. Until
 * OnInitialUpdate has set the layout, hints and presses are ignored and only a plain fill is
 * painted. The visible area is kept in paper coordinates, so mouse points go from client to
 * logical to paper before they change it.
 */
#include "app/OverviewView.h"

#include "app/BrivelView.h"
#include "app/DocumentDrawing.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/DispColorManager.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "platform/Dc.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr plat::COLORREF kFrameColor = plat::RGB(255, 0, 0);

// Passes width and height because PixelRect's right and bottom lie just outside the area, while
// QRect's two-point constructor would count them as inside.
QRect ToQRect(const plat::PixelRect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Left and top belong to the band, right and bottom do not.
bool InBand(QPoint point, int left, int top, int right, int bottom) {
    return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
}

// Gives null when the hint holds another type, and also when it holds a null pointer of this type,
// so callers need one test only.
template <class Updater>
const Updater* HintUpdater(const CHintObject& object) {
    const Updater* const* updater = std::get_if<const Updater*>(&object);
    return updater ? *updater : nullptr;
}

} // namespace

CGlobalView::CGlobalView(CBrivelDoc& document, QWidget* parent)
    : QWidget(parent), m_document(&document), m_proxy(std::make_unique<CGlobalViewProxy>(this)) {
    // Without tracking, moves would arrive only while a button is down and the cursor could not
    // change over the frame.
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to cover the whole exposed region
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Gives CreateClientDC a valid image to work on before the first resize or paint.
    m_backBuffer = QImage(1, 1, QImage::Format_RGB32);
    m_document->AddView(this);
}

CGlobalView::~CGlobalView() {
    // Pairs with AddView in the constructor, so the document keeps no pointer to a destroyed view.
    m_document->RemoveView(this);
}

// Sets the origin from the current paper height at every call, so a changed paper size is picked
// up. Use this and not m_proxy directly for converting coordinates.
CGlobalViewProxy* CGlobalView::GetProxy() {
    m_proxy->SetOrigin({0, m_document->GetPaperExtent().y});
    return m_proxy.get();
}

// The context stands on the back buffer; UpdateLayout and ClientToLogical use it for scale and
// coordinates, not for drawing.
std::unique_ptr<plat::Dc> CGlobalView::CreateClientDC() {
    return std::make_unique<plat::Dc>(m_backBuffer, plat::DeviceKind::Screen);
}

void CGlobalView::OnPrepareDC(plat::Dc& dc) {
    if (!m_initialised || dc.IsPrinting())
        return;
    // A negative origin moves the drawing inwards: with m_marginX at 20, logical x 0 lands on
    // pixel 20.
    dc.SetWindowOrg(-m_marginX, -m_marginY);
}

void CGlobalView::InvalidateDeviceRect(const plat::PixelRect& deviceRect) {
    update(ToQRect(Normalized(deviceRect)) & rect());
}

void CGlobalView::InvalidateAll() {
    update();
}

// The paper in logical units, without the margins, which OnPrepareDC adds. Normalized puts the
// edges in order after the conversion.
plat::PixelRect CGlobalView::PaperPixelRect() {
    const CFloatPoint paper = m_document->GetPaperExtent();
    return Normalized(GetProxy()->PaperToLPRectOriginScale({0, paper.y, paper.x, 0}));
}

void CGlobalView::UpdateLayout() {
    // The scale comes first because PaperPixelRect depends on it.
    GetProxy()->SetScale(*CreateClientDC(), 1);
    const plat::PixelRect paper = PaperPixelRect();
    // Half of the space left over centres the paper: a width of 200 and a paper of 160 give 20. A
    // paper larger than the widget gives 0, not a negative margin.
    m_marginX = std::max(0, (width() - (paper.right - paper.left)) / 2);
    m_marginY = std::max(0, (height() - (paper.bottom - paper.top)) / 2);
}

// The main view reported its visible area before this view listened; it reports again.
void CGlobalView::OnInitialUpdate() {
    m_marginX = 0;
    m_marginY = 0;
    UpdateLayout();
    // Must be set before the main view reports, because OnUpdate drops every hint until then.
    m_initialised = true;
    CBrivelView* mainView = GetCurrentView();
    if (mainView && mainView->GetDocument() == m_document)
        mainView->ReportVisibleArea();
    InvalidateAll();
}

// Uses the same origin as painting, so a mouse point matches what is drawn under it.
QPoint CGlobalView::ClientToLogical(QPoint client) {
    const std::unique_ptr<plat::Dc> dc = CreateClientDC();
    OnPrepareDC(*dc);
    return dc->DPtoLP(client);
}

// --- Painting ---------------------------------------------------------------------------

void CGlobalView::paintEvent(QPaintEvent* event) {
    if (m_backBuffer.size() != size())
        m_backBuffer = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    {
        // The inner block ends this context before the buffer is copied to the widget.
        plat::Dc dc(m_backBuffer, plat::DeviceKind::Screen);
        dc.SelectClipRgn(event->region());
        if (!m_initialised || !m_document->GetCurrentPage()) {
            dc.FillRect(dc.GetClipBox(), plat::FromQColor(palette().color(QPalette::Dark)));
        } else {
            OnPrepareDC(dc);
            EraseBackground(dc);
            OnDraw(dc);
        }
    }
    QPainter painter(this);
    for (const QRect& area : event->region())
        painter.drawImage(area, m_backBuffer, area);
}

void CGlobalView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_backBuffer = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    if (m_initialised)
        UpdateLayout();
    InvalidateAll();
}

// The work area in four bands around the paper, which OnDraw paints.
void CGlobalView::EraseBackground(plat::Dc& dc) {
    const plat::COLORREF color = plat::FromQColor(palette().color(QPalette::Dark));
    const plat::PixelRect paper = PaperPixelRect();
    const plat::PixelRect clip = dc.GetClipBox();
    // Each band is skipped when the paper's edge lies beyond the clip on that side.
    if (paper.top >= clip.top)
        dc.FillRect({clip.left, clip.top, clip.right, paper.top}, color);
    if (paper.bottom <= clip.bottom)
        dc.FillRect({clip.left, paper.bottom, clip.right, clip.bottom}, color);
    // The side bands run only from the paper's top to its bottom, as the two bands before them
    // span the full clip width.
    if (paper.left >= clip.left)
        dc.FillRect({clip.left, paper.top, paper.left, paper.bottom}, color);
    if (paper.right <= clip.right)
        dc.FillRect({paper.right, paper.top, clip.right, paper.bottom}, color);
}

void CGlobalView::OnDraw(plat::Dc& dc) {
    if (!m_initialised || !m_document->GetCurrentPage())
        return;
    const plat::BkMode oldMode = dc.SetBkMode(plat::TRANSPARENT);
    const plat::PixelRect paper = PaperPixelRect();
    const plat::PixelRect clip = dc.GetClipBox();
    // The part of the paper inside the clip; it is empty when only the work area needs painting.
    const plat::PixelRect shown{std::max(paper.left, clip.left), std::max(paper.top, clip.top),
                                std::min(paper.right, clip.right),
                                std::min(paper.bottom, clip.bottom)};
    if (!shown.IsEmpty())
        dc.FillRect(shown, CDispColorManager::GetPaperColor());
    DrawSheets(dc);
    DrawFrame(dc);
    dc.SetBkMode(oldMode);
}

// Every layer of every sheet, whatever the layers' display settings: the overview shows
// what is on the page. Only the other-sheet mode hides or greys sheets.
void CGlobalView::DrawSheets(plat::Dc& dc) {
    const CObjectPtr<CCadPage> page = m_document->GetCurrentPage();
    const CObjectPtr<CCadSheet> current = page->GetCurrentSheet();
    const int otherSheet = GetOptionManager().otherSheet;
    CGlobalViewProxy& proxy = *GetProxy();
    for (CCadSheet* sheet = page->GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        DrawMode mode = DrawMode::Normal;
        if (sheet != current.Get()) {
            // Hiding is tested first, so it wins when both bits are set.
            if (otherSheet & OTHERSHEET_HIDDEN)
                continue;
            if (otherSheet & OTHERSHEET_GREY)
                mode = DrawMode::Greyed;
        }
        const CurrentSheetRestorer restorer(*page);
        // Each sheet is made current while it is drawn. The views are not told, as a hint sent
        // from painting could invalidate this view again.
        m_document->SetCurrentSheet(sheet, ViewNotify::No);
        for (CCadLayer* layer = page->GetFirstLayer(); layer; layer = layer->GetNext())
            if (const CObjectPtr<CShapeList> list = sheet->GetShapeList(layer))
                list->Draw(proxy, dc, mode);
    }
}

void CGlobalView::DrawFrame(plat::Dc& dc) {
    const plat::Pen oldPen = dc.SelectPen({plat::PS_SOLID, kFramePenWidth, kFrameColor});
    // The null brush leaves the page visible inside the frame.
    const plat::Brush oldBrush = dc.SelectBrush({plat::BS_NULL});
    dc.Rectangle(GetProxy()->PaperToLPRectOriginScale(m_visibleArea));
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// Each edge as a line of its own, so that moving the frame repaints only along its edges.
void CGlobalView::InvalidateFrame() {
    const CFloatRect& a = m_visibleArea;
    const CFloatRect edges[] = {{a.left, a.top, a.right, a.top},
                                {a.left, a.bottom, a.right, a.bottom},
                                {a.left, a.top, a.left, a.bottom},
                                {a.right, a.top, a.right, a.bottom}};
    CGlobalViewProxy& proxy = *GetProxy();
    for (const CFloatRect& edge : edges)
        proxy.InvalidatePaperRect(edge);
}

void CGlobalView::SetVisibleArea(const CFloatRect& area) {
    // The old edges must be invalidated before the area changes, or the old frame would stay on
    // screen.
    InvalidateFrame();
    m_visibleArea = area;
    InvalidateFrame();
}

// Hits only near the four edges, up to the reach on either side. With a reach of 3, a left edge at
// 50 takes x from 47 to 52. A point well inside misses, so a drag from there draws a new zoom
// rectangle.
bool CGlobalView::HitTestFrame(QPoint logical) {
    const plat::PixelRect f = GetProxy()->PaperToLPRect(m_visibleArea);
    constexpr int r = kFrameEdgeReach;
    return InBand(logical, f.left, f.top - r, f.right, f.top + r) ||
           InBand(logical, f.left, f.bottom - r, f.right, f.bottom + r) ||
           InBand(logical, f.left - r, f.top, f.left + r, f.bottom) ||
           InBand(logical, f.right - r, f.top, f.right + r, f.bottom);
}

// --- Hints ------------------------------------------------------------------------------

void CGlobalView::OnUpdate(const void*, int hint, const CHintObject& object) {
    if (!IsKnownHintCode(hint) || !m_initialised)
        return;
    switch (hint) {
    case HINT_SHAPE:
        if (const auto* shape = std::get_if<const CCadShape*>(&object); shape && *shape)
            (*shape)->InvalidateView(*GetProxy());
        break;
    case HINT_PAGE: {
        const CCadPageUpdater* updater = HintUpdater<CCadPageUpdater>(object);
        const int kind = updater ? updater->GetKind() : 0;
        // Only these two kinds change the scale or margins; the repaint below follows for every
        // page hint.
        if (kind == kPageHintCurrentChanged || kind == kPageHintPaperChanged)
            UpdateLayout();
        InvalidateAll();
        break;
    }
    case HINT_LAYER: {
        const CLayerUpdater* updater = HintUpdater<CLayerUpdater>(object);
        // Every layer is drawn alike, so a new current layer changes nothing here. A hint without
        // an updater repaints to be sure.
        if (!updater || updater->GetKind() != kLayerHintCurrentChanged)
            InvalidateAll();
        break;
    }
    case HINT_SHEET:
        OnSheetHint(object);
        break;
    case HINT_DISPLAY_MODE:
    case HINT_COLORS:
        InvalidateAll();
        break;
    case HINT_VISIBLE_AREA:
        if (const auto* area = std::get_if<const CFloatRect*>(&object); area && *area)
            SetVisibleArea(**area);
        break;
    default:
        break;
    }
}

void CGlobalView::OnSheetHint(const CHintObject& object) {
    const CSheetUpdater* updater = HintUpdater<CSheetUpdater>(object);
    switch (updater ? updater->GetKind() : 0) {
    case kSheetHintAdded:
    case kSheetHintAddedQuietly:
    case kSheetHintRemoved:
        InvalidateAll();
        break;
    case kSheetHintCurrentChanged:
        // With neither bit set all sheets are drawn the same way, whichever is current.
        if (GetOptionManager().otherSheet & (OTHERSHEET_HIDDEN | OTHERSHEET_GREY))
            InvalidateAll();
        break;
    default:
        break;
    }
}

// --- Mouse ------------------------------------------------------------------------------

void CGlobalView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_initialised)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = ClientToLogical(event->position().toPoint());
    // Kept so that a drag that comes to nothing can put the frame back.
    m_savedArea = m_visibleArea;
    m_onFrame = HitTestFrame(m_pressPoint);
    m_zoomRectEmpty = true;
}

void CGlobalView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint client = event->position().toPoint();
    UpdateCursor(client);
    if (m_pressed)
        DragTo(ClientToLogical(client));
}

void CGlobalView::DragTo(QPoint logical) {
    if (!m_dragging) {
        const QPoint moved = logical - m_pressPoint;
        // Compares squares to avoid a root: with a threshold of 4, a move of 3 and 2 gives 13,
        // below 16, and does not start a drag. Once started, the drag follows even the smallest
        // move.
        if (moved.x() * moved.x() + moved.y() * moved.y() <
            kOverviewDragThreshold * kOverviewDragThreshold)
            return;
        m_dragging = true;
    }
    CGlobalViewProxy& proxy = *GetProxy();
    const CFloatPoint p1 = proxy.LPToPaper(logical);
    const CFloatPoint p0 = proxy.LPToPaper(m_pressPoint);
    if (m_onFrame) {
        const CFloatPoint offset = p1 - p0;
        SetVisibleArea({m_visibleArea.left + offset.x, m_visibleArea.top + offset.y,
                        m_visibleArea.right + offset.x, m_visibleArea.bottom + offset.y});
        // The next offset is measured from here, so each move sends only the step since the last
        // one.
        m_pressPoint = logical;
        // The hint carries the address of a local variable, so a receiver may use it only during
        // this call.
        m_document->UpdateAllViews(this, HINT_SCROLL, &offset);
        return;
    }
    CFloatRect area(p0.x, p0.y, p1.x, p1.y);
    // A drag may run in any direction, so the corners are put in order first.
    area.Normalize();
    m_zoomRectEmpty = area.IsRectEmpty();
    if (!m_zoomRectEmpty)
        SetVisibleArea(area);
}

void CGlobalView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // A press and release without a drag is a plain click and changes nothing.
    if (!m_dragging)
        return;
    m_dragging = false;
    CFloatRect area = m_visibleArea;
    area.Normalize();
    // A zoom drag that ends on a line zooms nowhere, even when it showed a rectangle before.
    if (area.IsRectEmpty() || (!m_onFrame && m_zoomRectEmpty)) {
        SetVisibleArea(m_savedArea);
        return;
    }
    SetVisibleArea(area);
    // The main view was already sent each step of a frame move in DragTo; only a zoom drag waits
    // for the release.
    if (m_onFrame)
        return;
    CZoomUpdater zoom(kZoomHintFitRect);
    zoom.m_rect = area;
    m_document->UpdateAllViews(this, HINT_ZOOM, &zoom);
}

// The four-way cursor over the frame's edges, where a press moves the frame.
void CGlobalView::UpdateCursor(QPoint client) {
    // While a button press is being followed, neither branch runs, so the cursor keeps its shape
    // throughout the drag.
    if (m_initialised && !m_pressed && HitTestFrame(ClientToLogical(client)))
        setCursor(Qt::SizeAllCursor);
    else if (!m_pressed)
        unsetCursor();
}
