/*
 * Lays out, draws and edits a block of text in a box stored as one point, a signed width and a
 * signed height. LayoutLines splits or wraps the display text, places the block by the alignment
 * fields and gives one position per line; DrawLines, CalcDrawRect and Explode use its result, so
 * they agree on where a line lies. Corners gives the turned box for frame, clipping, bounds and
 * intersection. The drawing methods get a font through DeviceFontOf and draw nothing without one.
 * Code that changes the stored box has to call InvalidateCache, as the setters do.
 */
#include "shapes/MultiTextShape.h"

#include "core/Arrays.h"
#include "core/CadDocument.h"
#include "core/DispColorManager.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/ObjectCopy.h"
#include "core/ObjectManager.h"
#include "core/PluginValues.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/TextCodec.h"
#include "shapes/DialogParent.h"
#include "shapes/LineStyle.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/ShapeConstruction.h"
#include "shapes/TextDialog.h"
#include "shapes/TextShape.h"

#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

namespace {

constexpr int kCornerCount = 4;
constexpr int kCentreSnap = 4;
constexpr int kMultiTextSnapCount = 5;
constexpr int kMultiTextHandleCount = 8;
// The box a fitted text gets at least, in units of the fitting font.
constexpr int kFitMinimumWidth = 24;
constexpr int kFitMinimumHeight = 16;
// The fitting font is at least this many units high.
constexpr int kFitFontHeight = 64;
// A font height that would need a larger multiplier cannot be fitted.
constexpr double kMaxFitMultiplier = 1e6;

// The pieces between line feeds, each cut at its first carriage return. A piece after the
// last line feed counts only when it is not empty; an empty text has no pieces.
std::vector<std::string> SplitPieces(std::string_view text) {
    // For example, "a\r\n\nb\n" gives "a", "" and "b": the blank line stays as an empty piece, and
    // the final feed adds nothing.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t feed = text.find('\n', start);
        const size_t end = feed == std::string_view::npos ? text.size() : feed;
        std::string_view piece = text.substr(start, end - start);
        piece = piece.substr(0, piece.find('\r'));
        pieces.emplace_back(piece);
        if (feed == std::string_view::npos)
            break;
        start = feed + 1;
    }
    return pieces;
}

// How many bytes of piece fit in limit units when measured with font: whole characters only,
// each measured as it comes, so that a long piece costs no more than its characters.
size_t FittingBytes(const plat::FontInstance& font, std::string_view piece, double limit) {
    // With characters of 10 units and a limit of 25 the sums run 10, 20, 30, so two characters
    // fit. A first character wider than the limit gives 0, which the caller has to handle.
    double extent = 0;
    size_t fit = 0;
    while (fit < piece.size()) {
        const size_t length = plat::CharLength(piece, fit);
        extent += font.TextExtent(plat::ToQString(piece.substr(fit, length))).width();
        if (extent > limit)
            break;
        fit += length;
    }
    return fit;
}

// Rotates about the old P0 of a box after a handle drag.
enum class WidthChange { Keep, ToPointer, FromPointer };
enum class CornerChange { Keep, ToPointer, KeepXTakeY, TakeXKeepY };
struct HandleDrag {
    WidthChange width;
    WidthChange height;
    CornerChange corner;
};
// By handle: corners 0-3, then the edges 0-1, 1-2, 2-3, 3-0. ToPointer sets the extent to the
// pointer's offset from P0; FromPointer keeps the far side (extent - offset) and moves P0.
constexpr HandleDrag kHandleDrags[kMultiTextHandleCount] = {
    {WidthChange::FromPointer, WidthChange::FromPointer, CornerChange::ToPointer},
    {WidthChange::ToPointer, WidthChange::FromPointer, CornerChange::KeepXTakeY},
    {WidthChange::ToPointer, WidthChange::ToPointer, CornerChange::Keep},
    {WidthChange::FromPointer, WidthChange::ToPointer, CornerChange::TakeXKeepY},
    {WidthChange::Keep, WidthChange::FromPointer, CornerChange::KeepXTakeY},
    {WidthChange::ToPointer, WidthChange::Keep, CornerChange::Keep},
    {WidthChange::Keep, WidthChange::ToPointer, CornerChange::Keep},
    {WidthChange::FromPointer, WidthChange::Keep, CornerChange::TakeXKeepY},
};

// With an extent of 20 and an offset of 5, ToPointer gives 5 and FromPointer 15. Nothing is
// clamped: an offset of 25 makes FromPointer answer -5, a box on the other side of P0.
double ChangedExtent(WidthChange change, double extent, double offset) {
    switch (change) {
    case WidthChange::ToPointer:
        return offset;
    case WidthChange::FromPointer:
        return extent - offset;
    case WidthChange::Keep:
        break;
    }
    return extent;
}

} // namespace

CMultiTextShape::CMultiTextShape() {
    // The block's padding goes out with OBJPI_GET_DATA, so it starts as zero bytes too.
    std::memset(&m_record, 0, sizeof m_record);
    // These follow the memset, which would otherwise zero the sizes again.
    SetWidth(kDefaultMultiTextBoxSize);
    SetHeight(kDefaultMultiTextBoxSize);
}

void CMultiTextShape::SetWidth(double width) {
    m_record.width = width;
    InvalidateCache();
}

void CMultiTextShape::SetHeight(double height) {
    m_record.height = height;
    InvalidateCache();
}

// The offset is added in the unturned box and only then turned about P0, so corner 0 does not move
// with the angle. A width of -20 puts corners 1 and 2 on the other side of P0.
CFloatPoint CMultiTextShape::GetCorner(int index) const {
    const CFloatPoint& p0 = m_record.point;
    const double w = index == 1 || index == 2 ? m_record.width : 0;
    const double h = index == 2 || index == 3 ? m_record.height : 0;
    CFloatPoint corner(p0.x + w, p0.y + h);
    double angle = 0;
    GetTextAngle(angle);
    corner.RotateAround(p0, DegToRad(angle));
    return corner;
}

// The order runs round the box, so neighbouring entries, and the last with the first, are its
// edges; the closed polygons built from it depend on that.
std::array<CFloatPoint, 4> CMultiTextShape::Corners() const {
    return {GetCorner(0), GetCorner(1), GetCorner(2), GetCorner(3)};
}

// Works in the unturned box first: picks an anchor by the alignment and gathers the lines, then
// turns the anchor about P0 and steps from it line by line. Entry i of positions belongs to entry
// i of lines.
MultiTextLayout CMultiTextShape::LayoutLines(CCadDocument* document) const {
    int style = 0;
    double fontHeight = 0;
    double angle = 0;
    GetTextStyle(style);
    GetFontHeight(fontHeight);
    GetTextAngle(angle);
    const CFloatPoint& p0 = m_record.point;
    CFloatRect box;
    box.SetFromCorners(p0, {p0.x + m_record.width, p0.y + m_record.height});
    // A mirrored box has negative extents; normalizing makes top the greater y and right the
    // greater x, so the alignment below does not depend on the signs.
    box.Normalize();
    const int ha = TextStyleField(style, kTextStyleHorzAlignShift);
    const int va = TextStyleField(style, kTextStyleVertAlignShift);
    const bool vertical = IsVertical();
    CFloatPoint anchor(ha == 1   ? (box.left + box.right) / 2
                       : ha == 2 ? box.right
                                 : box.left,
                       va == 1   ? (box.top + box.bottom) / 2
                       : va == 2 ? box.bottom
                                 : box.top);
    // p is the alignment along a line and q the one across the lines, 0 being the side of the
    // first line. In vertical writing the two fields swap roles, and since columns start at the
    // right, right alignment (2) becomes q = 0 and left (0) becomes q = 2.
    const int p = vertical ? va : ha;
    const int q = vertical ? 2 - ha : va;
    MultiTextLayout layout;
    layout.align = p == 1 ? plat::TA_CENTER : p == 2 ? plat::TA_RIGHT : plat::TA_LEFT;
    if (q == 2)
        layout.align |= plat::TA_BOTTOM;

    layout.lines =
        (style & kTextStyleWrap) ? WrapLines(document, DisplayText()) : SplitPieces(DisplayText());
    // With the block held to its far side, the last line sits at the anchor and the others are
    // stacked back from it: the order is turned round here and the step below is negative. Either
    // one without the other would show the lines in reverse order.
    if (q == 2)
        std::reverse(layout.lines.begin(), layout.lines.end());
    const double block = static_cast<double>(layout.lines.size()) * fontHeight;
    if (!vertical) {
        // The free height is split evenly: for a box 20 high and three lines of 4, block is 12 and
        // the anchor lies (12 - 20) / 2 = -4 from the top. A block taller than the box starts
        // above it by half the excess.
        if (q == 1)
            anchor.y = box.top + (block - (box.top - box.bottom)) / 2;
    } else {
        anchor.x = q == 1   ? box.right + (block - (box.right - box.left)) / 2
                   : q == 2 ? box.left
                            : box.right;
    }
    double a = DegToRad(angle);
    anchor.RotateAround(p0, a);
    // At text angle 0 this quarter turn makes a line run down the box, and the further quarter
    // turn in the step takes the next column to the left.
    if (vertical)
        a -= std::numbers::pi / 2;
    CFloatPoint step;
    step.SetPolar(q == 2 ? -fontHeight : fontHeight, a - std::numbers::pi / 2);
    for (size_t i = 0; i < layout.lines.size(); ++i)
        layout.positions.push_back(anchor + step * static_cast<double>(i));
    return layout;
}

std::vector<std::string> CMultiTextShape::WrapLines(CCadDocument* document,
                                                    const std::string& text) const {
    plat::LOGFONT font;
    if (!GetMeasureFont(document, font))
        font.lfWidth = 0; // the natural width
    double fontHeight = 0;
    GetFontHeight(fontHeight);
    std::vector<std::string> lines;
    if (!(fontHeight > 0))
        return lines;
    // One measuring unit as a paper length. Dividing the box sizes by it and rounding gives whole
    // units that can be compared with the extents FittingBytes sums.
    const double unit = fontHeight / kMeasureFontHeight;
    const double across = std::trunc(std::abs(m_record.width / unit) + 0.5);
    const double along = std::trunc(std::abs(m_record.height / unit) + 0.5);
    const double limit = IsVertical() ? along : across;
    if (!(limit > 1))
        return lines;
    const plat::FontInstance measure(font);
    for (const std::string& piece : SplitPieces(text)) {
        // An empty piece is a blank line of the text; the loop below would add nothing for it, and
        // the lines after it would move up.
        if (piece.empty()) {
            lines.emplace_back();
            continue;
        }
        for (size_t pos = 0; pos < piece.size();) {
            const std::string_view rest = std::string_view(piece).substr(pos);
            // At least one byte per line, even when it cuts a double-byte character.
            const size_t fit = std::max<size_t>(FittingBytes(measure, rest, limit), 1);
            lines.emplace_back(rest.substr(0, fit));
            pos += fit;
        }
    }
    return lines;
}

bool CMultiTextShape::FitTextBox() {
    double fontHeight = 0;
    double widthScale = 1;
    GetFontHeight(fontHeight);
    GetFontWidthScale(widthScale);
    // The quotient is the multiplier needed, so a height under 0.000064 is refused before the loop
    // below has to step. The negated test also catches a height that is not a number.
    if (!(fontHeight > 0) || kFitFontHeight / fontHeight > kMaxFitMultiplier)
        return false;
    // The smallest whole multiplier that makes the font at least kFitFontHeight units high.
    double multiplier = std::max(1.0, std::ceil(kFitFontHeight / fontHeight) - 1);
    // A height of 5 starts at ceil(12.8) - 1 = 12; 5 * 12 = 60 is too low, and 13 gives 65.
    // Testing the product itself settles cases where the division was rounded.
    while (std::trunc(fontHeight * multiplier) < kFitFontHeight)
        ++multiplier;
    plat::LOGFONT font;
    GetLogFont(font);
    font.lfWidth = 0;
    font.lfHeight = static_cast<int32_t>(std::trunc(fontHeight * multiplier));

    std::string text;
    GetText(text);
    std::string longest;
    size_t lineCount = 0;
    for (const std::string& line : SplitPieces(text)) {
        if (line.empty())
            break;
        ++lineCount;
        if (line.size() > longest.size())
            longest = line;
    }
    const plat::FontInstance measure(font);
    const QSizeF extent = measure.TextExtent(plat::ToQString(longest));
    const double width = std::max<double>(std::round(extent.width()), kFitMinimumWidth);
    const double height = std::max<double>(std::round(extent.height()) *
                                               static_cast<double>(std::max<size_t>(lineCount, 1)),
                                           kFitMinimumHeight);
    // Dividing by the multiplier turns measuring units back into paper lengths: with multiplier 13
    // and scale 1, 130 units become a width of 10, and the least width of 24 units becomes about
    // 1.85.
    SetWidth(width * widthScale / multiplier);
    SetHeight(height / multiplier);
    return true;
}

const char* CMultiTextShape::GetTypeName() const {
    return TypeNameOf(kTypeMultiText);
}

int CMultiTextShape::GetTypeId() const {
    return kTypeMultiText;
}

intptr_t CMultiTextShape::ParametersInfo(int code, void* data, intptr_t param) {
    if (code == OBJPI_GET_TEXT_LAYOUT) {
        // The caller has to set size before the call; a null block or one smaller than
        // TextLayoutParams gets 0, as filling it would write past its end.
        auto* layout = static_cast<TextLayoutParams*>(data);
        if (!layout || layout->size < static_cast<int32_t>(sizeof(TextLayoutParams)))
            return 0;
        double angle = 0;
        GetTextAngle(angle);
        layout->boxOrigin = m_record.point;
        layout->textPoint = m_record.point;
        layout->boxSize = CFloatPoint(m_record.width, m_record.height);
        layout->angle = angle;
        layout->vertical = IsVertical() ? 1 : 0;
        return 1;
    }
    if (code == OBJPI_FIT_TEXT_BOX)
        return FitTextBox() ? 1 : 0;
    return CTextShapeBase::ParametersInfo(code, data, param);
}

int CMultiTextShape::GetDataSize() const {
    return sizeof m_record;
}

void* CMultiTextShape::GetDataPtr() {
    return &m_record;
}

int CMultiTextShape::SetData(int size, const void* data) {
    // The block goes into a copy of the record first, so a refused one leaves the shape and its
    // cache as they were.
    MultiTextShapeData candidate = m_record;
    CopyBlockPrefix(&candidate, sizeof m_record, size, data);
    if (!IsFinitePoint(candidate.point) || !std::isfinite(candidate.width) ||
        !std::isfinite(candidate.height))
        return 0;
    m_record = candidate;
    InvalidateCache();
    return sizeof m_record;
}

CCadObject* CMultiTextShape::CreateNew(int size, const void* data) const {
    auto* text = new CMultiTextShape;
    text->SetData(size, data);
    return text;
}

CCadObject* CMultiTextShape::Clone() const {
    auto* text = new CMultiTextShape;
    text->m_record = m_record;
    CopyTextShapeInto(*text);
    return text;
}

void CMultiTextShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WritePaperPoint(document, archive, "P0", m_record.point);
    WritePaperLength(document, archive, "WIDTH", m_record.width);
    WritePaperLength(document, archive, "HEIGHT", m_record.height);
}

int CMultiTextShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.IsName("P0"))
        SetTextPoint(ReadPaperPoint(document, archive, lexer));
    else if (lexer.IsName("WIDTH"))
        SetWidth(ReadPaperLength(document, archive, lexer));
    else if (lexer.IsName("HEIGHT"))
        SetHeight(ReadPaperLength(document, archive, lexer));
    else
        return 0;
    return 1;
}

int CMultiTextShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    int count = 0;
    int style = 0;
    GetTextStyle(style);
    if (style & kTextStyleFrame) {
        const std::array<CFloatPoint, 4> corners = Corners();
        // The frame is exploded through a temporary polygon, so its pieces and their number are
        // whatever the polygon's own Explode yields under the same flags.
        const CObjectPtr<CPolygonShape> frame(MakePolygonShape(*this, corners, true));
        count = frame->Explode(document, target, flags);
    }
    if (flags & kExplodeKeepMultiTexts) {
        const CObjectPtr<CCadShape> clone = CopyOf<CCadShape>(*this);
        target.Add(clone.Get());
        return count + 1;
    }
    // The layout's flags are turned back into bases below. As in Win32, TA_CENTER includes the
    // TA_RIGHT bit, so centring is tested first and against the whole mask; testing TA_RIGHT first
    // would take centred text for right-aligned.
    const MultiTextLayout layout = LayoutLines(document);
    // Where each line's point lies along its run (start, centre, end) and across it (the top of
    // its glyphs or their bottom).
    const int along = (layout.align & plat::TA_CENTER) == plat::TA_CENTER ? 1
                      : (layout.align & plat::TA_RIGHT)                   ? 2
                                                                          : 0;
    const bool bottom = (layout.align & plat::TA_BOTTOM) != 0;
    // A vertical text's column runs along its vertical base, and the top of its glyphs faces
    // the right side of the column, its horizontal base 2.
    const bool vertical = IsVertical();
    const int horzBase = vertical ? (bottom ? 0 : 2) : along;
    const int vertBase = vertical ? along : (bottom ? 2 : 0);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const CObjectPtr<CTextShape> line(new CTextShape);
        // Copied before the values below, so the line's own text, bases and point stand whatever
        // this call brings over.
        line->CopyTextAttributes(*this);
        line->SetText(layout.lines[i].c_str());
        line->SetDisplayText(layout.lines[i].c_str());
        line->SetVertBase(vertBase);
        line->SetHorzBase(horzBase);
        line->SetTextPoint(layout.positions[i]);
        line->CopyFaceAttributes(*this);
        target.Add(line.Get());
    }
    return count + static_cast<int>(layout.lines.size());
}

int CMultiTextShape::DoCommand(CCadDocument* document, int code, intptr_t param) {
    if (code != kCommandEditDialog)
        return CTextShapeBase::DoCommand(document, code, param);
    CMultiTextDialog dialog(DialogParentOf(param), this);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    CMultiTextDialog::ApplyToShape(*this);
    return 1;
}

void CMultiTextShape::GetCenter(CFloatPoint& center) const {
    center = {};
    // The mean of the four turned corners is the box centre at any angle and for negative extents,
    // so neither needs a case of its own.
    for (const CFloatPoint& corner : Corners())
        center = center + corner;
    center = center * (1.0 / kCornerCount);
}

int CMultiTextShape::IntersectsShape(CCadDocument* document, CCadShape& other) {
    const std::array<CFloatPoint, 4> corners = Corners();
    const CObjectPtr<CPolygonShape> box(MakePolygonShape(*this, corners, true));
    return ShapesIntersect(document, *box, other);
}

// Bounds the turned box, not the glyphs: a 20 by 20 box turned by 45 degrees gives about 28.3 by
// 28.3.
CFloatRect CMultiTextShape::CalcBoundRect(CCadDocument* document) const {
    const std::array<CFloatPoint, 4> corners = Corners();
    CFloatRect rect;
    rect.SetBounds(corners[0], corners[1], corners[2], corners[3]);
    return rect;
}

CFloatRect CMultiTextShape::CalcDrawRect(CCadDocument* document) const {
    CFloatRect rect = CTextShapeBase::CalcDrawRect(document);
    int style = 0;
    GetTextStyle(style);
    plat::LOGFONT measure;
    // Wrapped lines are clipped to the box.
    if ((style & kTextStyleWrap) || !GetMeasureFont(document, measure))
        return rect;
    const MultiTextLayout layout = LayoutLines(document);
    for (size_t i = 0; i < layout.lines.size(); ++i)
        rect.UniteBounds(GlyphInkRect(measure, layout.positions[i], layout.lines[i], layout.align));
    return rect;
}

int CMultiTextShape::GetSnapCount(CCadDocument* document) const {
    return kMultiTextSnapCount;
}

uint32_t CMultiTextShape::GetSnapPoint(CCadDocument* document, int index,
                                       CFloatPoint& point) const {
    if (index >= 0 && index < kCornerCount) {
        point = GetCorner(index);
        return kSnapEndPoint;
    }
    if (index == kCentreSnap) {
        GetCenter(point);
        return kSnapCenter;
    }
    return 0;
}

int CMultiTextShape::GetHandleCount() const {
    return kMultiTextHandleCount;
}

int CMultiTextShape::GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (index < 0 || index >= kMultiTextHandleCount)
        return 0;
    // Handles 4 to 7 are edge midpoints: handle 7 takes corners 3 and (3 + 1) % 4 = 0, the edge
    // that closes the box.
    if (index < kCornerCount)
        point = GetCorner(index);
    else
        point = (GetCorner(index - kCornerCount) + GetCorner((index - kCornerCount + 1) % 4)) * 0.5;
    return 1;
}

// Turns the pointer back into the box's own frame, changes the extents there by the handle's table
// row, and turns the moved P0 forward again. For handle 0 on an unturned 20 by 20 box, a pointer
// at offset (5, 5) gives a 15 by 15 box with P0 at the pointer, so the far corner stays.
void CMultiTextShape::DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                                 AspectMode aspect) {
    if (index < 0 || index >= kMultiTextHandleCount)
        return;
    const HandleDrag& drag = kHandleDrags[index];
    double angle = 0;
    GetTextAngle(angle);
    const double turn = DegToRad(angle);
    // A copy, because the turn at the end has to use the P0 from before the drag.
    const CFloatPoint p0 = m_record.point;
    CFloatPoint local = point;
    local.RotateAround(p0, -turn);
    const CFloatPoint d = local - p0;
    SetWidth(ChangedExtent(drag.width, m_record.width, d.x));
    SetHeight(ChangedExtent(drag.height, m_record.height, d.y));
    CFloatPoint corner = p0;
    switch (drag.corner) {
    case CornerChange::Keep:
        return;
    case CornerChange::ToPointer:
        SetTextPoint(point);
        return;
    case CornerChange::KeepXTakeY:
        corner.y = local.y;
        break;
    case CornerChange::TakeXKeepY:
        corner.x = local.x;
        break;
    }
    corner.RotateAround(p0, turn);
    SetTextPoint(corner);
}

void CMultiTextShape::DrawLines(CViewProxy& proxy, plat::Dc& dc,
                                const plat::SizedFont& font) const {
    const MultiTextLayout layout = LayoutLines(proxy.GetDocument());
    // The saved state takes in the text alignment and the clip region, so RestoreDC undoes both;
    // the text colour is the caller's to set and put back.
    const int saved = dc.SaveDC();
    dc.SetTextAlign(layout.align);
    int style = 0;
    GetTextStyle(style);
    if (style & kTextStyleWrap) {
        // As in GDI, the clip region is in device units while the drawing calls take logical ones,
        // hence the extra LPtoDP. Intersecting keeps a clip the caller has set in force.
        QPolygon box;
        for (const CFloatPoint& corner : Corners())
            box << dc.LPtoDP(proxy.PaperToLP(corner));
        dc.IntersectClipRgn(QRegion(box, Qt::WindingFill));
    }
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const QPoint at = proxy.PaperToLP(layout.positions[i]);
        plat::DrawTextOutline(dc, at.x(), at.y(), font, plat::ToQString(layout.lines[i]),
                              layout.align);
    }
    dc.RestoreDC(saved);
}

void CMultiTextShape::DrawFrame(CViewProxy& proxy, plat::Dc& dc, int lineStyle,
                                uint32_t colour) const {
    double width = 0;
    GetLineWidth(width);
    DrawStyledPolyline(proxy, dc, Corners(), lineStyle, width, colour, PolylineClosure::Closed);
}

namespace {

// The font the lines are drawn with on proxy's device; false when nothing is to be drawn.
bool DeviceFontOf(const CMultiTextShape& shape, CViewProxy& proxy, plat::SizedFont& font) {
    // The order matters: GetMeasureFont fills the record inside font, and ToDeviceFont is then
    // handed that same font.
    return shape.GetMeasureFont(proxy.GetDocument(), font.record) &&
           shape.ToDeviceFont(proxy, font);
}

} // namespace

int CMultiTextShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    plat::SizedFont font;
    if (!DeviceFontOf(*this, proxy, font))
        return 0;
    // One grey stands in for both the text and the line colour, so the visibility of those colours
    // is not tested here, unlike in DrawShape.
    const plat::COLORREF grey = CDispColorManager::GetGrayColor();
    const plat::COLORREF oldColor = dc.SetTextColor(grey);
    DrawLines(proxy, dc, font);
    dc.SetTextColor(oldColor);
    int style = 0;
    int lineColor = 0;
    GetTextStyle(style);
    if ((style & kTextStyleFrame) && GetLineColor(lineColor)) {
        int lineStyle = 0;
        GetLineStyle(lineStyle);
        DrawFrame(proxy, dc, lineStyle, grey);
    }
    return 1;
}

void CMultiTextShape::DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const {
    plat::SizedFont font;
    if (!DeviceFontOf(*this, proxy, font))
        return;
    int textColor = 0;
    GetTextColor(textColor);
    // A colour that DrawShape would leave out must not be hit either, so the same visibility tests
    // apply; what is drawn is black.
    if (IsColorVisible(dc, textColor)) {
        const plat::COLORREF oldColor = dc.SetTextColor(plat::RGB(0, 0, 0));
        DrawLines(proxy, dc, font);
        dc.SetTextColor(oldColor);
    }
    int style = 0;
    int lineColor = 0;
    GetTextStyle(style);
    if ((style & kTextStyleFrame) && GetLineColor(lineColor) && IsColorVisible(dc, lineColor))
        DrawFrame(proxy, dc, 0, 0);
}

void CMultiTextShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    plat::SizedFont font;
    if (!DeviceFontOf(*this, proxy, font))
        return;
    // The glyphs filled with the pen's colour under dc's raster operation, then the box.
    const plat::COLORREF oldColor = dc.SetTextColor(dc.GetPen().color);
    DrawLines(proxy, dc, font);
    dc.SetTextColor(oldColor);
    // The outline is drawn whether or not the frame bit is set.
    QPoint points[kCornerCount];
    const std::array<CFloatPoint, 4> corners = Corners();
    for (size_t i = 0; i < corners.size(); ++i)
        points[i] = proxy.PaperToLP(corners[i]);
    dc.Polygon(points);
}

int CMultiTextShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    plat::SizedFont font;
    if (!DeviceFontOf(*this, proxy, font))
        return 0;
    // Face, frame and text are drawn in this order because each paints over the one before; a face
    // filled last could cover the lines.
    FillFace(proxy, dc, Corners());
    int style = 0;
    int lineColor = 0;
    GetTextStyle(style);
    if ((style & kTextStyleFrame) && GetLineColor(lineColor) && IsColorVisible(dc, lineColor)) {
        int lineStyle = 0;
        GetLineStyle(lineStyle);
        DrawFrame(proxy, dc, lineStyle, static_cast<uint32_t>(lineColor));
    }
    int textColor = 0;
    GetTextColor(textColor);
    if (IsColorVisible(dc, textColor)) {
        const plat::COLORREF oldColor =
            dc.SetTextColor(CDispColorManager::MapColor(dc, static_cast<uint32_t>(textColor)));
        DrawLines(proxy, dc, font);
        dc.SetTextColor(oldColor);
    }
    return 1;
}

void CMultiTextShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    if (FloatEq(sx, 0) || FloatEq(sy, 0))
        return;
    const CFloatPoint& p = m_record.point;
    // Both coordinates are worked out before SetTextPoint overwrites the record p refers to. From
    // origin (0, 0) with sx 2 and sy -1, P0 (10, 5) goes to (20, -5) and a height of 20 becomes
    // -20.
    SetTextPoint({origin.x + sx * (p.x - origin.x), origin.y + sy * (p.y - origin.y)});
    SetWidth(sx * m_record.width);
    SetHeight(sy * m_record.height);
    double height = 0;
    GetFontHeight(height);
    // A negative sy shows in the box height alone; the font height has to stay positive, since
    // WrapLines gives no lines and FitTextBox fails otherwise.
    SetFontHeight(std::abs(sy * height));
}

void CMultiTextShape::Mirror(const CFloatPoint& axis, int flags) {
    if (flags & kMirrorX) {
        // Reflects P0 and flips the sign of the width: with the axis at 50, P0 at 10 and width 20,
        // the span 10 to 30 becomes P0 90 and width -20, the span 90 to 70. The glyphs are not
        // reversed, as LayoutLines normalizes the box.
        m_record.width = -m_record.width;
        m_record.point.x = 2 * axis.x - m_record.point.x;
        InvalidateCache();
    }
    if (flags & kMirrorY) {
        m_record.height = -m_record.height;
        m_record.point.y = 2 * axis.y - m_record.point.y;
        InvalidateCache();
    }
}

void CMultiTextShape::SetTextPoint(const CFloatPoint& point) {
    m_record.point = point;
    InvalidateCache();
}
