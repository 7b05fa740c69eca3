#include "shapes/BitmapShape.h"

#include "core/CadDocument.h"
#include "core/DispColorManager.h"
#include "core/FloatCompare.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapeArchiveHelpers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMillimetresPerMetre = 1000;
// The resolution of a plain bitmap from the clipboard, which carries none.
constexpr double kPlainBitmapDpi = 72;
constexpr std::uint32_t kRotationFill = 0xFFFFFF;

// The snap points on the normalised rectangle: x = left wx + right (1 - wx), y = top wy +
// bottom (1 - wy), and their kinds.
struct SnapPlace {
    double wx;
    double wy;
    std::uint32_t kind;
};
constexpr SnapPlace kSnapPlaces[] = {
    {1, 1, kSnapEndPoint},   {0, 1, kSnapEndPoint},   {0, 0, kSnapEndPoint},
    {1, 0, kSnapEndPoint},   {0.5, 1, kSnapMidPoint}, {0, 0.5, kSnapMidPoint},
    {0.5, 0, kSnapMidPoint}, {1, 0.5, kSnapMidPoint}, {0.5, 0.5, kSnapCenter},
};
constexpr int kSnapCount = static_cast<int>(std::size(kSnapPlaces));

double DegreesOf(double radians) {
    return radians * 180 / std::numbers::pi;
}

plat::PixelRect Intersection(const plat::PixelRect& a, const plat::PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The whole source pixels [first, last) that cover the pixel span [from, to) of a side of
// length `side` pixels showing `count` source pixels.
struct Span {
    int first;
    int last;
};
Span CoveringPixels(int from, int to, int side, int count) {
    const double perPixel = double(count) / side;
    const int first = std::clamp(static_cast<int>(std::floor(from * perPixel)), 0, count);
    const int last = std::clamp(static_cast<int>(std::ceil(to * perPixel)), first, count);
    return {first, last};
}

int PixelOfSource(int index, int side, int count) {
    return static_cast<int>(std::lround(double(index) * side / count));
}

} // namespace

void CBitmapShape::SetImage(CObjectPtr<CDib> dib) {
    m_image = std::move(dib);
    InvalidateCache();
    m_imageOutOfDate = true;
}

void CBitmapShape::SetSize(double width, double height) {
    m_data.width = width;
    m_data.height = height;
    InvalidateCache();
}

CObjectPtr<CDib> CBitmapShape::GetDib() const {
    if (!m_imageOutOfDate || !m_image)
        return m_image;
    const double angle = std::fmod(m_pendingRotation, 360.0) * std::numbers::pi / 180;
    if (!FloatEq(angle, 0))
        m_image = CDib::RotateDib(m_image, angle, kRotationFill);
    m_pendingRotation = 0;
    if (m_image && (m_pendingMirror & kMirrorX))
        m_image = CDib::MirrorLeftRight(m_image);
    if (m_image && (m_pendingMirror & kMirrorY))
        m_image = CDib::MirrorTopBottom(m_image);
    m_pendingMirror = 0;
    m_imageOutOfDate = false;
    return m_image;
}

void CBitmapShape::SetSizeFromResolution() {
    const BITMAPINFOHEADER* header = m_image ? m_image->GetHeader() : nullptr;
    if (!header)
        return;
    double xPerMetre = header->biXPelsPerMeter;
    double yPerMetre = header->biYPelsPerMeter;
    if (xPerMetre <= 0 || yPerMetre <= 0) {
        xPerMetre = plat::kScreenDpi * kMillimetresPerMetre / kMillimetresPerInch;
        yPerMetre = xPerMetre;
    }
    SetSize(header->biWidth / xPerMetre * kMillimetresPerMetre,
            header->biHeight / yPerMetre * kMillimetresPerMetre);
}

int CBitmapShape::SetFromPackedDib(std::span<const std::uint8_t> packed) {
    CObjectPtr<CDib> dib(new CDib);
    if (!dib->AttachPacked(packed))
        return 0;
    SetImage(dib);
    SetSizeFromResolution();
    return 1;
}

int CBitmapShape::SetFromImage(const QImage& image) {
    CObjectPtr<CDib> dib = CDib::FromImage(image);
    if (!dib)
        return 0;
    SetImage(dib);
    if (m_data.width == 0 && m_data.height == 0) {
        m_data.p0 = {0, 0};
        SetSize(image.width() * kMillimetresPerInch / kPlainBitmapDpi,
                image.height() * kMillimetresPerInch / kPlainBitmapDpi);
    }
    return 1;
}

const char* CBitmapShape::GetTypeName() const {
    return TypeNameOf(kTypeBitmap);
}

int CBitmapShape::GetTypeId() const {
    return kTypeBitmap;
}

int CBitmapShape::GetDataSize() const {
    return sizeof m_data;
}

void* CBitmapShape::GetDataPtr() {
    return &m_data;
}

CCadObject* CBitmapShape::CreateNew(int size, const void* data) const {
    auto* shape = new CBitmapShape;
    shape->SetData(size, data);
    return shape;
}

CCadObject* CBitmapShape::Clone() const {
    auto* shape = new CBitmapShape;
    shape->m_data = m_data;
    if (m_image)
        shape->m_image = CObjectPtr<CDib>(static_cast<CDib*>(m_image->Clone()));
    shape->m_imageOutOfDate = m_imageOutOfDate;
    shape->m_pendingRotation = m_pendingRotation;
    shape->m_pendingMirror = m_pendingMirror;
    return shape;
}

int CBitmapShape::GetLineWidth(double&) const {
    return 0;
}

int CBitmapShape::SetLineWidth(double) {
    return 0;
}

int CBitmapShape::GetLineColor(int&) const {
    return 0;
}

int CBitmapShape::SetLineColor(int) {
    return 0;
}

void CBitmapShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    const double factor = PaperScaleFactorOf(document);
    WriteKeyPoint(archive, "P0", m_data.p0 * (1 / factor));
    WriteKeyReal(archive, "WIDTH", m_data.width / factor);
    WriteKeyReal(archive, "HEIGHT", m_data.height / factor);
}

int CBitmapShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.IsName("P0")) {
        m_data.p0 = ReadPaperPoint(document, archive, lexer);
        InvalidateCache();
    } else if (lexer.IsName("WIDTH")) {
        SetSize(ReadPaperLength(document, archive, lexer), m_data.height);
    } else if (lexer.IsName("HEIGHT")) {
        SetSize(m_data.width, ReadPaperLength(document, archive, lexer));
    } else {
        return 0;
    }
    return 1;
}

void CBitmapShape::WriteExtra(CCadDocument* document, plat::Archive& archive) const {
    const CObjectPtr<CDib> dib = GetDib();
    if (dib && !dib->IsEmpty() && dib->GetBits())
        dib->WriteDibBlock(archive);
}

int CBitmapShape::ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (!lexer.IsName("DIB"))
        return 0;
    CObjectPtr<CDib> dib(new CDib);
    SetImage(dib);
    dib->ReadDibBlock(archive, lexer);
    return 1;
}

void CBitmapShape::GetCenter(CFloatPoint& center) const {
    center = m_data.p0 + CFloatPoint(m_data.width / 2, m_data.height / 2);
}

int CBitmapShape::IntersectsShape(CCadDocument* document, CCadShape& other) {
    const CFloatPoint& p0 = m_data.p0;
    const double w = m_data.width;
    const double h = m_data.height;
    CObjectPtr<CPolygonShape> outline(new CPolygonShape);
    for (const CFloatPoint& corner : {CFloatPoint(p0.x, p0.y + h), p0, CFloatPoint(p0.x + w, p0.y),
                                      CFloatPoint(p0.x + w, p0.y + h)})
        outline->AddVertex(corner);
    outline->SetLoop(1);
    return ShapesIntersect(document, *outline, other);
}

CFloatRect CBitmapShape::CalcBoundRect(CCadDocument*) const {
    CFloatRect rect;
    rect.SetFromCorners(m_data.p0, m_data.p0 + CFloatPoint(m_data.width, m_data.height));
    rect.Normalize();
    return rect;
}

int CBitmapShape::GetSnapCount(CCadDocument*) const {
    return kSnapCount;
}

uint32_t CBitmapShape::GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (index < 0 || index >= kSnapCount)
        return 0;
    const CFloatRect box = CalcBoundRect(document);
    const SnapPlace& place = kSnapPlaces[index];
    point = {box.left * place.wx + box.right * (1 - place.wx),
             box.top * place.wy + box.bottom * (1 - place.wy)};
    return place.kind;
}

int CBitmapShape::HitTestPixel(CViewProxy& proxy, int x, int y, int tolerancePixels) const {
    const plat::PixelRect box = Normalized(proxy.PaperToLPRect(CalcBoundRect(proxy.GetDocument())));
    const int t = std::max(tolerancePixels, 0);
    return x + t >= box.left - 1 && x - t <= box.right + 1 && y + t >= box.top - 1 &&
                   y - t <= box.bottom + 1
               ? 1
               : 0;
}

int CBitmapShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    const plat::COLORREF grey = CDispColorManager::GetGrayColor();
    const plat::Pen oldPen = dc.SelectPen({plat::PS_SOLID, 1, grey});
    const plat::Brush oldBrush = dc.SelectBrush({plat::BS_HATCHED, grey, plat::HS_BDIAGONAL});
    dc.Rectangle(Normalized(proxy.PaperToLPRect(CalcBoundRect(proxy.GetDocument()))));
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    return 1;
}

void CBitmapShape::DrawForHitTest(CViewProxy&, plat::Dc&) const {}

void CBitmapShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    const plat::PixelRect box = Normalized(proxy.PaperToLPRect(CalcBoundRect(proxy.GetDocument())));
    dc.Rectangle(box);
    dc.MoveTo(box.left, box.top);
    dc.LineTo(box.right, box.bottom);
    dc.MoveTo(box.left, box.bottom);
    dc.LineTo(box.right, box.top);
}

int CBitmapShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    const CObjectPtr<CDib> dib = GetDib();
    if (!dib || !dib->GetBits())
        return 0;
    const plat::PixelRect box = Normalized(proxy.PaperToLPRect(CalcBoundRect(proxy.GetDocument())));
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (width == 0 || height == 0 || !dc.IsValid() || !dc.RectVisible(box))
        return 0;
    // Only the source pixels that cover the visible part are converted and stretched, each
    // whole, at the place it has in the full image.
    const plat::PixelRect visible = Intersection(dc.GetClipBox(), box);
    const Span columns =
        CoveringPixels(visible.left - box.left, visible.right - box.left, width, dib->GetWidth());
    const Span rows = CoveringPixels(box.bottom - visible.bottom, box.bottom - visible.top, height,
                                     dib->GetHeight());
    if (columns.last <= columns.first || rows.last <= rows.first)
        return 0;
    const QRect source(columns.first, rows.first, columns.last - columns.first,
                       rows.last - rows.first);
    const plat::PixelRect dest{box.left + PixelOfSource(columns.first, width, dib->GetWidth()),
                               box.bottom - PixelOfSource(rows.last, height, dib->GetHeight()),
                               box.left + PixelOfSource(columns.last, width, dib->GetWidth()),
                               box.bottom - PixelOfSource(rows.first, height, dib->GetHeight())};
    return dib->Draw(dc, source, dest);
}

void CBitmapShape::Move(const CFloatPoint& offset) {
    InvalidateCache();
    m_data.p0 += offset;
}

void CBitmapShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    m_data.p0 = {origin.x + sx * (m_data.p0.x - origin.x),
                 origin.y + sy * (m_data.p0.y - origin.y)};
    m_data.width *= sx;
    m_data.height *= sy;
    InvalidateCache();
}

void CBitmapShape::SetRect(const CFloatRect& rect) {
    m_data.p0 = {rect.left, rect.bottom};
    SetSize(rect.right - rect.left, rect.top - rect.bottom);
}

void CBitmapShape::Mirror(const CFloatPoint& axis, int flags) {
    CFloatRect rect = CalcBoundRect(nullptr);
    if (flags & kMirrorX)
        rect = {2 * axis.x - rect.right, rect.top, 2 * axis.x - rect.left, rect.bottom};
    if (flags & kMirrorY)
        rect = {rect.left, 2 * axis.y - rect.bottom, rect.right, 2 * axis.y - rect.top};
    rect.Normalize();
    SetRect(rect);
    // A mirroring after a pending rotation is applied after it, so the flags combine.
    m_pendingMirror ^= flags & (kMirrorX | kMirrorY);
    m_imageOutOfDate = true;
}

void CBitmapShape::Rotate(const CFloatPoint& centre, double angle) {
    CFloatRect rect = CalcBoundRect(nullptr);
    rect.RotateAbout(centre, angle);
    rect.Normalize();
    SetRect(rect);
    // The image is turned before it is mirrored. Turning a once-mirrored image by a equals
    // mirroring the image turned by -a; mirrored both ways is a half turn, which commutes.
    const bool oneMirror = std::popcount(static_cast<unsigned>(m_pendingMirror)) == 1;
    m_pendingRotation += oneMirror ? -DegreesOf(angle) : DegreesOf(angle);
    m_imageOutOfDate = true;
}
