/*
 * Implements a single line of text placed by one point on the paper. The record holds that point,
 * while font, angle, style and colours come from the attributes of the base class. Bounds,
 * handles, snap points and intersection all start from the measured text box, turned about the
 * text point, and have a fallback for a text that cannot be measured. Normal, greyed and hit-test
 * drawing differ only in what they pass to RenderText; DrawXor draws outline glyphs itself. Code
 * that changes the point or size drops the cached layout with InvalidateCache.
 */
#include "shapes/TextShape.h"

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
#include "shapes/PolygonShape.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/ShapeConstruction.h"
#include "shapes/TextDialog.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kTextHandleCount = 4;

// A snap point of the box: its place as fractions of the box from the top-left, and its kind.
struct BoxSnap {
    double fx;
    double fy;
    uint32_t kind;
};
// Row by row from the top-left, with fy counted downwards: index 5 is the middle of the right
// edge.
constexpr BoxSnap kBoxSnaps[] = {
    {0, 0, kSnapEndPoint},   {0.5, 0, kSnapMidPoint}, {1, 0, kSnapEndPoint},
    {0, 0.5, kSnapMidPoint}, {0.5, 0.5, kSnapCenter}, {1, 0.5, kSnapMidPoint},
    {0, 1, kSnapEndPoint},   {0.5, 1, kSnapMidPoint}, {1, 1, kSnapEndPoint},
};
constexpr int kTextSnapCount = static_cast<int>(std::size(kBoxSnaps));

// Left and right (top and bottom) change places; centre stays.
int FlippedBase(int base) {
    return base == 0 ? 2 : base == 2 ? 0 : base;
}

} // namespace

CTextShape::CTextShape() {
    // The block's padding goes out with OBJPI_GET_DATA, so it starts as zero bytes too.
    std::memset(&m_record, 0, sizeof m_record);
    // The base point lives in the text-style word, outside m_record, so the memset does not set
    // it.
    SetHorzBase(0);
    SetVertBase(0);
}

const char* CTextShape::GetTypeName() const {
    return TypeNameOf(kTypeText);
}

int CTextShape::GetTypeId() const {
    return kTypeText;
}

intptr_t CTextShape::ParametersInfo(int code, void* data, intptr_t param) {
    if (code == OBJPI_GET_TEXT_LAYOUT)
        return 0;
    return CTextShapeBase::ParametersInfo(code, data, param);
}

int CTextShape::GetDataSize() const {
    return sizeof m_record;
}

void* CTextShape::GetDataPtr() {
    return &m_record;
}

int CTextShape::SetData(int size, const void* data) {
    // Filled and checked as a copy, so a refused block leaves the shape and its cache untouched.
    TextShapeData candidate = m_record;
    CopyBlockPrefix(&candidate, sizeof m_record, size, data);
    if (!IsFinitePoint(candidate.point))
        return 0;
    m_record = candidate;
    InvalidateCache();
    return sizeof m_record;
}

CCadObject* CTextShape::CreateNew(int size, const void* data) const {
    auto* text = new CTextShape;
    // If the block is refused, the new text keeps the constructor's point (0, 0).
    text->SetData(size, data);
    return text;
}

CCadObject* CTextShape::Clone() const {
    auto* text = new CTextShape;
    text->m_record = m_record;
    CopyTextShapeInto(*text);
    return text;
}

void CTextShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WritePaperPoint(document, archive, "P0", m_record.point);
}

int CTextShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.IsName("P0")) {
        SetTextPoint(ReadPaperPoint(document, archive, lexer));
        return 1;
    }
    if (lexer.IsName("TB")) {
        const int base = ReadInt(archive, lexer);
        // TB packs the base in steps of 4, not 3 as the dialog does: right middle is TB 6 (6 & 3 =
        // 2, 6 / 4 = 1) but dialog index 5.
        SetHorzBase(base & 3);
        SetVertBase(base / 4);
        return 1;
    }
    return 0;
}

// The order matters. The display text is refreshed and the style converted before the box is
// measured, so the shift rests on the converted text. Clearing the old bit also keeps a second
// pass from moving the text again. A text that cannot be measured is converted but keeps its
// point.
void CTextShape::OnLoaded(CCadDocument* document) {
    int style = 0;
    GetTextStyle(style);
    if (!(style & kTextStyleLegacyVertical))
        return;
    DoCommand(document, kCommandRefreshDisplayText, 0);
    SetTextStyle((style & ~kTextStyleLegacyVertical) | kTextStyleVertical);
    plat::LOGFONT font;
    TextBox box;
    if (!GetTextBox(document, font, box))
        return;
    int horzBase = 0;
    GetHorzBase(horzBase);
    if (horzBase == 1)
        return;
    // Older files placed a vertical text by its cell's other side.
    double angle = 0;
    GetTextAngle(angle);
    // Shifts by the box height along the text direction: height 5 at angle 0 moves the point by
    // (5, 0). This uses the text angle in degrees, hence DegToRad, and not GetDrawingAngle.
    SetTextPoint(m_record.point + CFloatPoint(box.size.y, 0).GetRotated(DegToRad(angle)));
}

int CTextShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    int count = 0;
    int style = 0;
    GetTextStyle(style);
    TextBoxCorners corners;
    if ((style & kTextStyleFrame) && GetBoxCorners(document, corners)) {
        // The polygon is temporary and goes away with this block; only what its Explode put into
        // target remains.
        const CObjectPtr<CPolygonShape> frame(MakePolygonShape(*this, corners, true));
        count = frame->Explode(document, target, flags);
    }
    const CObjectPtr<CCadShape> clone = CopyOf<CCadShape>(*this);
    target.Add(clone.Get());
    // The clone counts as one more: a frame that gave 4 pieces makes 5, and a text without a frame
    // gives 1.
    return count + 1;
}

int CTextShape::DoCommand(CCadDocument* document, int code, intptr_t param) {
    if (code != kCommandEditDialog)
        return CTextShapeBase::DoCommand(document, code, param);
    // Passing this loads the shape's attributes into the dialog; the shape itself changes only in
    // ApplyToShape, after OK.
    CTextDialog dialog(DialogParentOf(param), this);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    CTextDialog::ApplyToShape(*this);
    return 1;
}

void CTextShape::GetCenter(CFloatPoint& center) const {
    // The text point, not the middle of the box; the two coincide only for a centred base.
    center = m_record.point;
}

int CTextShape::IntersectsShape(CCadDocument* document, CCadShape& other) {
    TextBoxCorners corners;
    if (!GetBoxCorners(document, corners))
        return 0;
    // The whole box stands in for the text, so a shape that passes between the glyphs still
    // intersects.
    const CObjectPtr<CPolygonShape> box(MakePolygonShape(*this, corners, true));
    return ShapesIntersect(document, *box, other);
}

CFloatRect CTextShape::CalcBoundRect(CCadDocument* document) const {
    CFloatRect rect;
    TextBoxCorners corners;
    if (!GetBoxCorners(document, corners)) {
        // An unmeasurable text still gets a defined place: a rectangle of no size at its point.
        rect.SetAroundPoint(m_record.point, 0, 0);
        return rect;
    }
    // Upright bounds of the turned corners: a box 4 wide and 2 high turned by 90 degrees gives 2
    // by 4.
    rect.SetBounds(corners[0], corners[1], corners[2], corners[3]);
    return rect;
}

CFloatRect CTextShape::CalcDrawRect(CCadDocument* document) const {
    CFloatRect rect = CTextShapeBase::CalcDrawRect(document);
    plat::LOGFONT measure;
    TextBox box;
    if (!GetTextBox(document, measure, box))
        return rect;
    const TextBoxCorners corners = TurnedBoxCorners(box, m_record.point, GetDrawingAngle());
    // Glyphs can reach past the box, as slanted ones do. The ink is measured from the top-left
    // corner with the same alignment that DrawXor uses, so both refer to the same place.
    rect.UniteBounds(
        GlyphInkRect(measure, corners[0], DisplayText(), plat::TA_LEFT | plat::TA_TOP));
    return rect;
}

int CTextShape::GetSnapCount(CCadDocument* document) const {
    return kTextSnapCount;
}

uint32_t CTextShape::GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (index < 0 || index >= kTextSnapCount)
        return 0;
    plat::LOGFONT font;
    TextBox box;
    if (!GetTextBox(document, font, box))
        return 0;
    const BoxSnap& snap = kBoxSnaps[index];
    // Paper y runs upwards and origin is the bottom-left corner, so fy is subtracted from the top.
    // With origin (0, 0) and size 10 by 4, index 0 gives (0, 4) and index 5 gives (10, 2).
    point = {box.origin.x + snap.fx * box.size.x, box.origin.y + box.size.y - snap.fy * box.size.y};
    point.RotateAround(m_record.point, GetDrawingAngle());
    return snap.kind;
}

int CTextShape::GetHandleCount() const {
    return kTextHandleCount;
}

int CTextShape::GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const {
    TextBoxCorners corners;
    if (index < 0 || index >= kTextHandleCount || !GetBoxCorners(document, corners))
        return 0;
    point = corners[static_cast<size_t>(index)];
    return 1;
}

void CTextShape::DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                            AspectMode aspect) {
    InvalidateCache();
    CFloatPoint handle;
    if (!GetHandlePoint(document, index, handle))
        return;
    // Keeps the offset from corner to text point: with the point at (2, 1) and the corner at (2,
    // 5), a drag to (10, 10) puts the point at (10, 6). Size and angle stay, so aspect plays no
    // part.
    SetTextPoint(point + (m_record.point - handle));
}

int CTextShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    int style = 0;
    double width = 0;
    GetLineStyle(style);
    GetLineWidth(width);
    const plat::COLORREF grey = CDispColorManager::GetGrayColor();
    // Grey replaces both the text and the line colour, and no face is passed; line style and width
    // remain the shape's own.
    RenderText(proxy, dc, grey, grey, style, width, nullptr, 0);
    return 1;
}

void CTextShape::DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const {
    double width = 0;
    GetLineWidth(width);
    // This black face is passed whatever face colour the text has; the pointer releases it after
    // drawing.
    const CObjectPtr<CFaceColor> black(new CFaceColor(uint32_t(0)));
    RenderText(proxy, dc, 0, 0, 0, width, black.Get(), 0);
}

void CTextShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    plat::SizedFont font;
    TextBoxCorners corners;
    if (!GetDrawLayout(proxy, font, corners))
        return;
    QPoint points[4];
    for (size_t i = 0; i < corners.size(); ++i)
        points[i] = proxy.PaperToLP(corners[i]);
    // Filled with the pen's colour under dc's raster operation, each glyph pixel once: a
    // second draw takes the feedback away again.
    const plat::COLORREF oldColor = dc.SetTextColor(dc.GetPen().color);
    plat::DrawTextOutline(dc, points[0].x(), points[0].y(), font, plat::ToQString(DisplayText()),
                          plat::TA_LEFT | plat::TA_TOP);
    dc.SetTextColor(oldColor);
    // Uses the pen and brush already selected in dc; neither is set here.
    dc.Polygon(points);
}

int CTextShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    int textColor = 0;
    int lineColor = 0;
    int style = 0;
    double width = 0;
    int fillMode = 0;
    CFaceColor* faceColor = nullptr;
    GetTextColor(textColor);
    GetLineColor(lineColor);
    GetLineStyle(style);
    GetLineWidth(width);
    GetFaceColor(faceColor);
    GetFillMode(fillMode);
    RenderText(proxy, dc, static_cast<uint32_t>(textColor), static_cast<uint32_t>(lineColor), style,
               width, faceColor, fillMode);
    return 1;
}

void CTextShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    // A zero factor would flatten the text and, for sy, divide by zero below, so the text is left
    // unchanged.
    if (FloatEq(sx, 0) || FloatEq(sy, 0))
        return;
    int base = 0;
    if (sx < 0 && GetHorzBase(base))
        SetHorzBase(FlippedBase(base));
    if (sy < 0 && GetVertBase(base))
        SetVertBase(FlippedBase(base));
    const CFloatPoint& p = m_record.point;
    // With origin x 10 and sx -2, a point at x 13 goes to 10 - 2 * 3 = 4, and a left base has
    // become a right one, so the text extends to the other side of its point.
    SetTextPoint({origin.x + sx * (p.x - origin.x), origin.y + sy * (p.y - origin.y)});
    double widthScale = 1;
    double height = 0;
    GetFontWidthScale(widthScale);
    GetFontHeight(height);
    // Glyph width follows height times width scale, so the width scale takes only the ratio: sx 3
    // and sy 2 give 1.5 times the scale and twice the height, three times the width in all. The
    // absolute values keep both positive after a flip.
    SetFontWidthScale(std::abs(sx / sy * widthScale));
    SetFontHeight(std::abs(sy * height));
    InvalidateCache();
}

// Only the point and the base change; the angle stays. With axis.x 10 a point at x 13 goes to 7.
// With both flags set, both directions are flipped in turn.
void CTextShape::Mirror(const CFloatPoint& axis, int flags) {
    int base = 0;
    if (flags & kMirrorX) {
        GetHorzBase(base);
        SetHorzBase(FlippedBase(base));
        SetTextPoint({2 * axis.x - m_record.point.x, m_record.point.y});
    }
    if (flags & kMirrorY) {
        GetVertBase(base);
        SetVertBase(FlippedBase(base));
        SetTextPoint({m_record.point.x, 2 * axis.y - m_record.point.y});
    }
    InvalidateCache();
}

void CTextShape::SetTextPoint(const CFloatPoint& point) {
    m_record.point = point;
    InvalidateCache();
}

// On false, corners is left as the caller passed it, so the result has to be tested before use.
bool CTextShape::GetBoxCorners(CCadDocument* document, TextBoxCorners& corners) const {
    plat::LOGFONT font;
    TextBox box;
    if (!GetTextBox(document, font, box))
        return false;
    corners = TurnedBoxCorners(box, m_record.point, GetDrawingAngle());
    return true;
}
