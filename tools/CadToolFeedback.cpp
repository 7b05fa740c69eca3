// The tool base's feedback: switching each feedback part on and off, drawing the parts in
// XOR into the view, the handle rectangles, the snap status text and the context menu.

#include "tools/CadTool.h"
#include "tools/CadToolHelpers.h"

#include "core/CadDocument.h"
#include "core/Geometry.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "core/UpdateHint.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/StringTable.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace {

using plat::COLORREF;

// Feedback pens are drawn with R2_XORPEN, so these values are mixed with the pixel below rather
// than shown as they stand. Over white, 0xC040C0 comes out as 0x3FBF3F; over black it shows
// unchanged. Drawing the same thing twice brings the old pixels back, which is how the parts are
// erased.
constexpr COLORREF kShapeFeedbackColor = 0xC040C0;
constexpr COLORREF kCrosshairColor = 0xFF0000;
constexpr COLORREF kAngleRayColor = 0x00FFFF;
constexpr COLORREF kGuideColor = 0x00FF00;
constexpr COLORREF kBandColor = 0x00FF00;
constexpr COLORREF kTwoPointLineColor = 0x00FFFF;
constexpr COLORREF kWhite = plat::RGB(255, 255, 255);
constexpr COLORREF kBlack = plat::RGB(0, 0, 0);
constexpr int kCrosshairWidth = 1;

// Handle boxes and the snap marker reach this far left/up and one pixel further right/down.
constexpr int kMarkerReach = 4;
// Handles are invalidated one device pixel larger than drawn.
constexpr int kHandleInvalidateMargin = 1;

constexpr int kGridSnapNameId = 162;
// Compared with the gridMode option. The status text names the grid only for this mode, while
// DrawSnapMarker drops a pure grid snap only for mode 0, so in other modes the marker appears
// without a name.
constexpr int kGridModeNamesGrid = 1;

// A null brush leaves the inside of Rectangle and Ellipse untouched, so in XOR only the outline is
// toggled and the picture within stays visible.
const plat::Brush kHollowBrush{plat::BS_NULL, kWhite};

// Pen, brush, raster operation and background mode selected for one drawing routine, and
// put back as they were when it ends.
class FeedbackStyle {
public:
    // Each selecting call returns what was set before, so the initialiser list both applies the
    // new style and records the old one.
    FeedbackStyle(plat::Dc& dc, plat::RasterOp rop, const plat::Pen& pen,
                  const plat::Brush& brush = kHollowBrush, plat::BkMode bkMode = plat::OPAQUE)
        : m_dc(dc), m_rop(dc.SetROP2(rop)), m_bkMode(dc.SetBkMode(bkMode)),
          m_pen(dc.SelectPen(pen)), m_brush(dc.SelectBrush(brush)) {}
    // Restores in the reverse order of selection. Styles may therefore be nested or follow one
    // another on the same device context, as long as each ends before the context does.
    ~FeedbackStyle() {
        m_dc.SelectBrush(m_brush);
        m_dc.SelectPen(m_pen);
        m_dc.SetBkMode(m_bkMode);
        m_dc.SetROP2(m_rop);
    }
    // A copy would put the old settings back a second time, possibly in the middle of another
    // routine's drawing.
    FeedbackStyle(const FeedbackStyle&) = delete;
    FeedbackStyle& operator=(const FeedbackStyle&) = delete;

private:
    plat::Dc& m_dc;
    plat::RasterOp m_rop;
    plat::BkMode m_bkMode;
    plat::Pen m_pen;
    plat::Brush m_brush;
};

// The right and bottom edges are exclusive, which is what the extra pixel is for. A centre at
// (100, 50) gives left 96, top 46, right 105, bottom 55: nine pixels each way with the centre in
// the middle.
plat::PixelRect MarkerBox(QPoint centre) {
    return {centre.x() - kMarkerReach, centre.y() - kMarkerReach, centre.x() + kMarkerReach + 1,
            centre.y() + kMarkerReach + 1};
}

void DrawSegment(plat::Dc& dc, QPoint from, QPoint to) {
    dc.MoveTo(from.x(), from.y());
    dc.LineTo(to.x(), to.y());
}

void DrawPaperSegment(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& from,
                      const CFloatPoint& to) {
    DrawSegment(dc, proxy.PaperToLP(from), proxy.PaperToLP(to));
}

// The client area in logical pixels of a prepared device context.
QRect LogicalClientRect(CViewProxy& proxy, const plat::Dc& dc) {
    // Without an owner the size is Qt's invalid default, so the returned rectangle is empty and
    // DrawCrosshair skips its lines. Only the origin is converted by the device context; the size
    // is taken over in client pixels.
    const CProxyOwner* owner = proxy.GetOwner();
    const QSize size = owner ? owner->GetClientSize() : QSize();
    return {dc.DPtoLP({0, 0}), size};
}

// The snap kinds in the order the status text names them.
constexpr uint32_t kSnapStatusOrder[] = {kSnapEndPoint, kSnapCross, kSnapOnOutline, kSnapMidPoint,
                                         kSnapCenter};

// Expects a single snap bit, since the table is searched for an exact match. A combination, or a
// kind that is not in the table, gives an empty string.
QString SnapKindName(uint32_t kind) {
    for (const CSnapKindName& name : kSnapKindNames)
        if (name.kind == kind)
            return QString::fromUtf8(plat::LoadStringUtf8(name.stringId));
    return {};
}

} // namespace

CToolMenuItem CommandItem(int commandId) {
    return {commandId, CommandCaption(commandId), {}};
}

// Handles one level of nesting. The target pointer refers either to the top list or to the
// subItems of its last item. The top list does not grow while the pointer is inside it, because
// rows then go to the submenu; otherwise a reallocation would leave the pointer dangling.
std::vector<CToolMenuItem> MenuItemsFromRows(std::span<const CToolMenuRow> rows) {
    std::vector<CToolMenuItem> items;
    std::vector<CToolMenuItem>* target = &items;
    for (const CToolMenuRow& row : rows) {
        // Only a null text is replaced by the command's caption; an empty text is kept as given.
        CToolMenuItem item{row.commandId,
                           row.text ? QString::fromUtf8(row.text) : CommandCaption(row.commandId),
                           {}};
        // An opening row is itself the submenu's title and lands in the top list. The rows after
        // it become its children.
        if (row.subMenu == kMenuRowOpensSubMenu) {
            items.push_back(std::move(item));
            target = &items.back().subItems;
            continue;
        }
        // A closing row is still pushed into the submenu before the target returns to the top
        // list. In the resource rows, 37263 is thus the last zoom entry and 37378 is back at the
        // top level.
        target->push_back(std::move(item));
        if (row.subMenu == kMenuRowClosesSubMenu)
            target = &items;
    }
    return items;
}

namespace {

// The items every context menu starts with, as the menu resource lists them. Pasting into
// the selected layer shows no shortcut: Alt+V opens the 表示 menu.
constexpr CToolMenuRow kResourceMenuRows[] = {
    {57637, "貼り付け(&P)\tCtrl+V", 0},
    {37413, "選択されたレイヤーに貼り付け(&E)", 0},
    {57639, "形式を選択して貼り付け(&S)...", 0},
    {0, "", 0},
    {57643, "元に戻す(&U)\tCtrl+Z", 0},
    {57644, "やり直し(&R)\tCtrl+Y", 0},
    {0, "", 0},
    {0, "ズーム(&Z)", kMenuRowOpensSubMenu},
    {32773, "縮小(&O)", 0},
    {32772, "拡大(&I)", 0},
    {37263, "拡大縮小(&Z)", kMenuRowClosesSubMenu},
    {37378, "この色を線色に", 0},
    {37379, "この色を文字色に", 0},
    {37380, "この色を面色に", 0},
    {0, "", 0},
    {37341, "座標入力(&J)...", 0},
};

} // namespace

std::vector<CToolMenuItem> ResourceMenuItems() {
    return MenuItemsFromRows(kResourceMenuRows);
}

// --- Switching -----------------------------------------------------------------------------

int CCadTool::SetFeedbackVisible(CCadDocument* document, FeedbackFlag flag, int hint, int on) {
    const bool previous = this->*flag;
    // Without a change nothing may be drawn: in XOR, showing a part that is already visible would
    // wipe it out. The result is the earlier state, so a caller can hand it back later to restore
    // the part.
    if (previous == (on != 0))
        return previous;
    // Shown: the flag is set before the views draw the part. Hidden: the views draw it once
    // more while the flag is still set, which erases it.
    if (on)
        this->*flag = true;
    // Without a document no view is told, and only the flag changes.
    if (document)
        document->UpdateAllViews(nullptr, hint, {});
    // Cleared only after the views have drawn, because the drawing routines return at once when
    // their flag is off.
    this->*flag = on != 0;
    return previous;
}

// Covers everything DrawOverlay draws. Erasing repeats the drawing from the current members, so
// hide the overlay before changing the current point, snap, band or guide, and show it again
// afterwards. Otherwise the old lines stay on the screen and new ones are added.
int CCadTool::SetOverlayVisible(CCadDocument* document, int on) {
    return SetFeedbackVisible(document, &CCadTool::m_overlayShown, HINT_TOOL_OVERLAY, on);
}

int CCadTool::SetPendingVisible(CCadDocument* document, int on) {
    return SetFeedbackVisible(document, &CCadTool::m_pendingShown, HINT_TOOL_PENDING, on);
}

int CCadTool::SetSelectionVisible(CCadDocument* document, int on) {
    return SetFeedbackVisible(document, &CCadTool::m_selectionShown, HINT_TOOL_SELECTION, on);
}

// Differs from the XOR parts: the flag is set first in both directions and the views are told even
// when nothing changed. Handles are painted and removed by repainting, so a repeated update cannot
// cancel them out.
int CCadTool::SetHandlesVisible(CCadDocument* document, int on) {
    const bool previous = m_handlesShown;
    m_handlesShown = on != 0;
    if (document)
        document->UpdateAllViews(nullptr, HINT_TOOL_HANDLES, {});
    return previous;
}

// Hides the chosen parts for the lifetime of this object and remembers how each one was. Guards
// can be nested: an inner one finds the part hidden, stores 0 and restores 0, so the part returns
// only when the outer one ends.
CFeedbackHidden::CFeedbackHidden(CCadTool& tool, CCadDocument* document, unsigned parts)
    : m_tool(tool), m_document(document), m_parts(parts) {
    if (m_parts & kHandles)
        m_handles = m_tool.SetHandlesVisible(m_document, 0);
    if (m_parts & kSelection)
        m_selection = m_tool.SetSelectionVisible(m_document, 0);
    if (m_parts & kPending)
        m_pending = m_tool.SetPendingVisible(m_document, 0);
}

// Works backwards through the constructor's order, so the handles come back last and are painted
// over the redrawn shapes. The tool, and the document if there is one, must still exist at this
// point.
CFeedbackHidden::~CFeedbackHidden() {
    if (m_parts & kPending)
        m_tool.SetPendingVisible(m_document, m_pending);
    if (m_parts & kSelection)
        m_tool.SetSelectionVisible(m_document, m_selection);
    if (m_parts & kHandles)
        m_tool.SetHandlesVisible(m_document, m_handles);
}

// This state bit is separate from m_handlesShown. DrawHandles needs both: the bit set through
// ShowHandles and the flag that SetHandlesVisible switches.
int CCadTool::IsHandlesShown() const {
    return (m_stateBits & TOOL_STATE_HANDLES) ? 1 : 0;
}

// Changes only the bit and redraws nothing; the screen follows with the next update or repaint.
void CCadTool::ShowHandles(int show) {
    m_stateBits = show ? (m_stateBits | TOOL_STATE_HANDLES) : (m_stateBits & ~TOOL_STATE_HANDLES);
}

void CCadTool::ShowGuide(int show) {
    m_stateBits = show ? (m_stateBits | TOOL_STATE_GUIDE) : (m_stateBits & ~TOOL_STATE_GUIDE);
}

// A value of 0 makes DrawGuide draw just the segment between the points; any other value extends
// it across the client area. Nothing is redrawn here.
void CCadTool::SetGuide(const CFloatPoint& start, const CFloatPoint& end, int value) {
    m_guideStart = start;
    m_guideEnd = end;
    m_guideValue = value;
}

// --- Drawing -------------------------------------------------------------------------------

// The handles before the overlay: the overlay is drawn and erased by XOR on its own, over
// whatever lies under it, while the handles are painted over what lies under them. Under
// handles painted later, erasing the cross-hair would leave its trace inside them.
void CCadTool::Draw(CViewProxy& proxy, plat::Dc& dc) {
    DrawPending(proxy, dc);
    DrawSelection(proxy, dc);
    DrawHandles(proxy, dc);
    DrawOverlay(proxy, dc);
}

// Each call toggles the whole overlay, so a second call with unchanged data removes it. The order
// of the parts does not matter, since XOR gives the same pixels in any order.
void CCadTool::DrawOverlay(CViewProxy& proxy, plat::Dc& dc) {
    if (!m_overlayShown)
        return;
    DrawSnapMarker(proxy, dc);
    DrawGuide(proxy, dc);
    DrawBand(proxy, dc);
    DrawTwoPointLine(proxy, dc);
    DrawCrosshair(proxy, dc);
}

void CCadTool::DrawPending(CViewProxy& proxy, plat::Dc& dc) {
    // The empty test also protects the front() call below.
    if (!m_pendingShown || m_pending.empty())
        return;
    const FeedbackStyle style(dc, plat::R2_XORPEN, {plat::PS_SOLID, 0, kShapeFeedbackColor});
    // Beyond the limit one rectangle stands for all, so that moving many shapes stays fluid.
    if (static_cast<int>(m_pending.size()) > GetOptionManager().maxMove) {
        CCadDocument* document = proxy.GetDocument();
        // Starting from the first shape's bounds rather than an empty rectangle keeps the paper
        // origin out of the union. With maxMove at 100, 100 shapes are drawn one by one and 101 as
        // a single box. The list and the option must be the same when drawing and erasing, or the
        // two passes will not match.
        CFloatRect bounds = m_pending.front().m_newShape->GetBoundRect(document);
        for (const CPendingEntry& entry : m_pending)
            bounds |= entry.m_newShape->GetBoundRect(document);
        dc.Rectangle(proxy.PaperToLPRect(bounds));
        return;
    }
    for (const CPendingEntry& entry : m_pending)
        entry.m_newShape->DrawXor(proxy, dc);
}

void CCadTool::DrawSelection(CViewProxy& proxy, plat::Dc& dc) {
    if (!m_selectionShown || m_selection.empty())
        return;
    const FeedbackStyle style(dc, plat::R2_XORPEN, {plat::PS_SOLID, 0, kShapeFeedbackColor});
    // Selection entries may lack a shape; those are passed over.
    for (const CSelectionEntry& entry : m_selection)
        if (entry.m_location.m_shape)
            entry.m_location.m_shape->DrawXor(proxy, dc);
}

void CCadTool::DrawCrosshair(CViewProxy& proxy, plat::Dc& dc) {
    const QRect client = LogicalClientRect(proxy, dc);
    if (client.isEmpty())
        return;
    const FeedbackStyle style(dc, plat::R2_XORPEN,
                              {plat::PS_SOLID, kCrosshairWidth, kCrosshairColor});
    const QPoint at = proxy.PaperToLP(GetCurrentPoint());
    // The end coordinates lie one past the last client pixel, so the lines reach the far edges
    // even though LineTo leaves out its end point. Where the two lines cross, the pixel is toggled
    // twice and keeps its original colour.
    DrawSegment(dc, {client.left(), at.y()}, {client.left() + client.width(), at.y()});
    DrawSegment(dc, {at.x(), client.top()}, {at.x(), client.top() + client.height()});
}

void CCadTool::DrawSnapMarker(CViewProxy& proxy, plat::Dc& dc) {
    const CSnapPoint& snap = GetLastSnapPoint();
    if (!m_overlayShown || snap.kind == 0)
        return;
    // Compares the whole kind, not one bit. With gridMode 0 a snap to the grid alone gets no
    // marker, but one that combines the grid with another kind still does.
    if (snap.kind == kSnapGrid && GetOptionManager().gridMode == 0)
        return;
    {
        const FeedbackStyle style(dc, plat::R2_XORPEN, {plat::PS_SOLID, 0, kWhite}, kHollowBrush,
                                  plat::TRANSPARENT);
        dc.Ellipse(MarkerBox(proxy.PaperToLP(snap.position)));
    }
    // The ray appears only when the angle is the sole snap kind. The transparent background mode
    // keeps the gaps of the dotted pen from being drawn as well.
    if (snap.kind == kSnapAngle) {
        const FeedbackStyle style(dc, plat::R2_XORPEN, {plat::PS_DOT, 0, kAngleRayColor},
                                  kHollowBrush, plat::TRANSPARENT);
        DrawPaperSegment(proxy, dc, m_angleGuideEnd, m_basePoint);
    }
}

void CCadTool::DrawGuide(CViewProxy& proxy, plat::Dc& dc) {
    // The guide needs its own state bit in addition to the visible overlay.
    if (!(m_stateBits & TOOL_STATE_GUIDE))
        return;
    const FeedbackStyle style(dc, plat::R2_XORPEN, {plat::PS_DOT, 0, kGuideColor}, kHollowBrush,
                              plat::TRANSPARENT);
    if (m_guideValue == 0) {
        DrawPaperSegment(proxy, dc, m_guideStart, m_guideEnd);
        return;
    }
    // The whole line through the two points, cut by the client area's edges: top and bottom
    // for a steep line, left and right otherwise. Equal points give no line to draw.
    const CFloatPoint direction = m_guideEnd - m_guideStart;
    if (direction == CFloatPoint())
        return;
    const QRect client = LogicalClientRect(proxy, dc);
    CFloatRect area =
        proxy.LPToPaperRect({client.left(), client.top(), client.left() + client.width(),
                             client.top() + client.height()});
    // Paper and pixel axes may run in opposite directions, so the converted corners are put in
    // order first.
    area.Normalize();
    // Choosing the edges the line runs towards avoids cutting it with edges parallel to it. A
    // vertical line would never meet left or right, nor a horizontal one top or bottom. Direction
    // (1, 2) is steep: through (0, 0), with edges at y 0 and 10, it is cut at (0, 0) and (5, 10).
    // Direction (1, 1) uses left and right.
    const bool steep = std::fabs(direction.y) > std::fabs(direction.x);
    const std::array<std::array<CFloatPoint, 2>, 2> edges =
        steep ? std::array<std::array<CFloatPoint, 2>, 2>{{{CFloatPoint(area.left, area.top),
                                                            CFloatPoint(area.right, area.top)},
                                                           {CFloatPoint(area.left, area.bottom),
                                                            CFloatPoint(area.right, area.bottom)}}}
              : std::array<std::array<CFloatPoint, 2>, 2>{
                    {{CFloatPoint(area.left, area.top), CFloatPoint(area.left, area.bottom)},
                     {CFloatPoint(area.right, area.top), CFloatPoint(area.right, area.bottom)}}};
    // One cut per edge. If either cannot be found, the guide is left out entirely.
    CFloatPoint cuts[2];
    for (int i = 0; i < 2; ++i)
        if (!CrossLinePoint(m_guideStart, m_guideEnd, edges[i][0], edges[i][1], cuts[i]))
            return;
    DrawPaperSegment(proxy, dc, cuts[0], cuts[1]);
}

void CCadTool::DrawBand(CViewProxy& proxy, plat::Dc& dc) {
    if (!m_bandActive)
        return;
    const FeedbackStyle style(dc, plat::R2_XORPEN, {plat::PS_SOLID, 0, kBandColor});
    dc.Rectangle(proxy.PaperToLPRect(m_bandRect));
}

void CCadTool::DrawTwoPointLine(CViewProxy& proxy, plat::Dc& dc) {
    if (!m_midpointMode)
        return;
    const FeedbackStyle style(dc, plat::R2_XORPEN, {plat::PS_SOLID, 0, kTwoPointLineColor},
                              kHollowBrush, plat::TRANSPARENT);
    DrawPaperSegment(proxy, dc, m_midpointFirst, m_midpointSecond);
}

// Handles are drawn over the picture, not in XOR: the view removes them by repainting their
// rectangles.
void CCadTool::DrawHandles(CViewProxy& proxy, plat::Dc& dc) {
    if (!m_handlesShown || !IsHandlesShown())
        return;
    const int count = GetHandleCount();
    for (int i = 0; i < count; ++i) {
        plat::PixelRect rect;
        int kind = 0;
        if (!GetHandleRect(proxy, i, rect, kind))
            continue;
        const bool normal = kind == 0;
        // Chosen anew for each handle because the colours depend on its kind: kind 0 is white with
        // a black border, all others black with a white one.
        const FeedbackStyle style(dc, plat::R2_COPYPEN,
                                  {plat::PS_SOLID, 0, normal ? kBlack : kWhite},
                                  {plat::BS_SOLID, normal ? kWhite : kBlack});
        dc.Rectangle(rect);
    }
}

// --- Handles -------------------------------------------------------------------------------

int CCadTool::GetHandleRect(CViewProxy& proxy, int index, plat::PixelRect& rect, int& kind) {
    CFloatPoint point;
    int handleKind = 0;
    // On failure rect and kind keep the caller's values, so they may be read only after a nonzero
    // result.
    if (!GetHandlePoint(proxy.GetDocument(), index, point, handleKind))
        return 0;
    // The box is built around the converted pixel, so handles keep the same size in logical pixels
    // at every zoom.
    rect = MarkerBox(proxy.PaperToLP(point));
    kind = handleKind;
    return 1;
}

// Gives the first matching index, so of overlapping handles the lowest wins, or -1 if none is hit.
// Right and bottom are exclusive: for a centre at x 100, pixels 96 to 104 hit and 105 does not.
// Neither visibility switch is checked here; that is up to the caller.
int CCadTool::HandleFromPoint(CViewProxy& proxy, const CFloatPoint& point) {
    const QPoint pixel = proxy.PaperToLP(point);
    const int count = GetHandleCount();
    for (int i = 0; i < count; ++i) {
        plat::PixelRect rect;
        int kind = 0;
        if (GetHandleRect(proxy, i, rect, kind) && pixel.x() >= rect.left &&
            pixel.x() < rect.right && pixel.y() >= rect.top && pixel.y() < rect.bottom)
            return i;
    }
    return -1;
}

// Marks the places where the handles are now, whether or not they are shown, so it also works
// after they were switched off. When handle points move, the old places must be invalidated before
// the move.
void CCadTool::InvalidateHandles(CViewProxy& proxy) {
    CProxyOwner* owner = proxy.GetOwner();
    const std::unique_ptr<plat::Dc> dc = CreatePreparedDC(proxy);
    if (!owner || !dc)
        return;
    const int count = GetHandleCount();
    for (int i = 0; i < count; ++i) {
        plat::PixelRect rect;
        int kind = 0;
        if (!GetHandleRect(proxy, i, rect, kind))
            continue;
        // The owner expects device coordinates, while the boxes are in logical ones. With a
        // one-to-one mapping, a box from 96 to 105 is invalidated from 95 to 106.
        const QPoint topLeft = dc->LPtoDP({rect.left, rect.top});
        const QPoint bottomRight = dc->LPtoDP({rect.right, rect.bottom});
        owner->InvalidateDeviceRect(
            {topLeft.x() - kHandleInvalidateMargin, topLeft.y() - kHandleInvalidateMargin,
             bottomRight.x() + kHandleInvalidateMargin, bottomRight.y() + kHandleInvalidateMargin});
    }
}

// --- Snap status ---------------------------------------------------------------------------

QString CCadTool::GetSnapStatusText() const {
    // The kind is a set of bits, so several names can apply at once. With no bit set the list
    // stays empty and so does the text.
    const uint32_t kind = GetLastSnapPoint().kind;
    QStringList names;
    for (uint32_t named : kSnapStatusOrder)
        if (kind & named)
            names << SnapKindName(named);
    // The angle is shown as a number with up to six significant digits and no trailing zeros: 22.5
    // stays 22.5 and 45.0 becomes 45. An end point snap on that ray reads as the end point's name
    // followed by +45.
    if (kind & kSnapAngle)
        names << QString::number(GetSnapAngleDegrees(), 'g', 6);
    if ((kind & kSnapGrid) && GetOptionManager().gridMode == kGridModeNamesGrid)
        names << QString::fromUtf8(plat::LoadStringUtf8(kGridSnapNameId));
    return names.join(QLatin1Char('+'));
}

// --- Context menu --------------------------------------------------------------------------

void CCadTool::ShowContextMenu(CViewProxy& proxy, const CFloatPoint& point) {
    // Converts from paper to logical, then device, then screen coordinates. If the device context
    // or the owner is not available, that step is skipped and the point is used as it is.
    QPoint device = proxy.PaperToLP(point);
    if (const std::unique_ptr<plat::Dc> dc = CreatePreparedDC(proxy))
        device = dc->LPtoDP(device);
    const CProxyOwner* owner = proxy.GetOwner();
    const QPoint screen = owner ? owner->ClientToScreen(device) : device;
    CToolContextMenu menu;
    FillContextMenu(proxy, menu, screen.x(), screen.y());
    if (CToolHost* host = GetToolHost())
        host->TrackPopupMenu(menu, screen);
}

void CCadTool::FillContextMenu(CViewProxy& proxy, CToolContextMenu& menu, int screenX,
                               int screenY) {
    // The resource items come first because each following call inserts its group above what is
    // already there. From the top, the finished menu reads: finish and cancel, snap, constraints,
    // resource items.
    menu.items = ResourceMenuItems();
    AddConstraintItems(menu);
    AddSnapItems(menu);
    AddFinishItems(menu);
}

void CCadTool::AddConstraintItems(CToolContextMenu& menu) {
    // Keeps the group to one separator, whichever of the two commands is available. As everything
    // goes in at the top, the separator must be inserted before the items it sits beneath. With
    // both available, parallel ends up above perpendicular.
    bool separated = false;
    if (CanPerpendicular()) {
        menu.InsertSeparatorAtTop();
        menu.InsertAtTop(CommandItem(ID_TOOL_PERPENDICULAR));
        separated = true;
    }
    if (CanParallel()) {
        if (!separated)
            menu.InsertSeparatorAtTop();
        menu.InsertAtTop(CommandItem(ID_TOOL_PARALLEL));
    }
}

void CCadTool::AddSnapItems(CToolContextMenu& menu) {
    const CSnapPoint& snap = GetLastSnapPoint();
    if (snap.kind == 0)
        return;
    menu.InsertSeparatorAtTop();
    menu.InsertAtTop(CommandItem(ID_SNAP_MIDPOINT));
    // A snap can involve two shapes, for instance at a crossing; one circular shape is enough to
    // offer the centre point.
    if (IsCircular(snap.shape.Get()) || IsCircular(snap.secondShape.Get()))
        menu.InsertAtTop(CommandItem(ID_SNAP_CENTER_POINT));
}

void CCadTool::AddFinishItems(CToolContextMenu& menu) {
    const bool canCancel = CanCancel() != 0;
    const bool canFinish = CanFinish() != 0;
    // Leaving before the separator is inserted avoids a stray line at the top of the menu.
    if (!canCancel && !canFinish)
        return;
    menu.InsertSeparatorAtTop();
    if (canCancel)
        menu.InsertAtTop(CommandItem(ID_TOOL_CANCEL));
    // Inserted last, so finishing is the topmost entry of the whole menu when it is available,
    // with cancel directly below.
    if (canFinish)
        menu.InsertAtTop(CommandItem(ID_TOOL_FINISH));
}
