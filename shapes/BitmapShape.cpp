/*
 * Keeps a device-independent bitmap in an upright box on the paper and draws, stores and exchanges
 * it. Mirror and Rotate change the box at once but only note what is to happen to the pixels;
 * GetDib carries out that pending work when the image is next needed. Code that draws, writes or
 * copies out the pixels therefore goes through GetDib, not m_image. Hit testing, snapping and the
 * XOR outline need only the box. Setting an image from DIB data also sizes the box from the
 * resolution, while a plain image keeps a size already set.
 */
#include "shapes/BitmapShape.h"

#include "core/MemoryBlocks.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/ObjectManager.h"
#include "core/TextArchive.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/Number.h"
#include "shapes/BoxShapeSupport.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapeArchiveHelpers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

constexpr double kMillimetresPerMetre = 1000;
// The resolution of a plain bitmap from the clipboard, which carries none.
constexpr double kPlainBitmapDpi = 72;
// All three colour bytes are equal, so this is white in either byte order.
constexpr std::uint32_t kRotationFill = 0xFFFFFF;

double DegreesOf(double radians) {
    return radians * 180 / std::numbers::pi;
}

// Rectangles that do not meet give a result whose left lies beyond its right, or its top beyond
// its bottom, not a zero rectangle.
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
// For 10 source pixels across 100 device pixels, the span 25 to 42 becomes 2.5 to 4.2 and widens
// to the whole pixels [2, 5). The side must not be 0, as it is the divisor. The clamps keep both
// ends within the image and last no lower than first.
Span CoveringPixels(int from, int to, int side, int count) {
    const double perPixel = double(count) / side;
    const int first = std::clamp(plat::RealToInt(std::floor(from * perPixel)), 0, count);
    const int last = std::clamp(plat::RealToInt(std::ceil(to * perPixel)), first, count);
    return {first, last};
}

// Goes the other way from CoveringPixels: in its example source edges 2 and 5 land on device
// offsets 20 and 50. Rounding from the full image's origin puts an edge in the same place
// whichever part is being redrawn.
int PixelOfSource(int index, int side, int count) {
    return static_cast<int>(std::lround(double(index) * side / count));
}

} // namespace

// Marking the image out of date makes the next GetDib apply any turn or mirroring still pending to
// the new image too.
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

// Const for callers, yet it replaces m_image with the turned and mirrored result and clears the
// pending state, so the work is done once. Without an image it returns early and the pending state
// stays. The turn comes before the mirroring, the order in which Mirror and Rotate accumulate
// them.
CObjectPtr<CDib> CBitmapShape::GetDib() const {
    if (!m_imageOutOfDate || !m_image)
        return m_image;
    // Whole turns drop out: a pending 450 degrees becomes 90, and 360 becomes 0, which skips the
    // rotation altogether.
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

// An image 300 pixels wide at 3000 pixels per metre becomes 100 mm wide. If either resolution is
// missing, both are replaced by the screen's, so the two sides use the same scale.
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

// The data is attached to a new object first, so a block that is refused leaves the shape as it
// was. SetImage must come before the sizing, which reads the header of m_image.
int CBitmapShape::SetFromPackedDib(std::span<const std::uint8_t> packed) {
    CObjectPtr<CDib> dib(new CDib);
    if (!dib->AttachPacked(packed))
        return 0;
    SetImage(dib);
    SetSizeFromResolution();
    return 1;
}

int CBitmapShape::SetFromDibBlocks(std::span<const std::uint8_t> header,
                                   std::span<const std::uint8_t> bits) {
    CObjectPtr<CDib> dib(new CDib);
    if (!dib->AttachBlocks(header, bits))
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
    // Only a shape without any size gets one here, placed at the origin: 144 pixels at 72 dpi give
    // 50.8 mm. Otherwise the new image fills the existing box.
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

intptr_t CBitmapShape::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_BITMAP_SET_PACKED: {
        const auto* block = static_cast<const PluginMemoryBlock*>(data);
        return block ? SetFromPackedDib(BytesOf(*block)) : 0;
    }
    case OBJPI_BITMAP_SET_DIB: {
        const auto* blocks = static_cast<const PluginDibBlocks*>(data);
        return blocks ? SetFromDibBlocks(BytesOf(blocks->header), BytesOf(blocks->bits)) : 0;
    }
    case OBJPI_BITMAP_GET_PACKED:
        return data ? CopyOutPacked(*static_cast<PluginMemoryBlock*>(data)) : 0;
    case OBJPI_BITMAP_GET_DIB:
        return data ? CopyOutBlocks(*static_cast<PluginDibBlocks*>(data)) : 0;
    default:
        return CCadShape::ParametersInfo(code, data, param);
    }
}

int CBitmapShape::CopyOutPacked(PluginMemoryBlock& out) const {
    const CObjectPtr<CDib> dib = GetDib();
    if (!dib || dib->IsEmpty())
        return 0;
    return NewBlock(dib->CopyToPacked(), out) ? 1 : 0;
}

// The packed form is the bitmap info followed directly by the bits, so it is split at the info
// size. The caller's struct is written only after both blocks exist; if the second fails, the
// first is freed and out stays untouched.
int CBitmapShape::CopyOutBlocks(PluginDibBlocks& out) const {
    const CObjectPtr<CDib> dib = GetDib();
    if (!dib || dib->IsEmpty())
        return 0;
    const std::vector<std::uint8_t> packed = dib->CopyToPacked();
    const auto headerSize = static_cast<std::size_t>(dib->GetBitmapInfoSize());
    const std::span<const std::uint8_t> bytes(packed);
    PluginDibBlocks blocks{};
    if (!NewBlock(bytes.first(headerSize), blocks.header))
        return 0;
    if (!NewBlock(bytes.subspan(headerSize), blocks.bits)) {
        std::free(blocks.header.bytes);
        return 0;
    }
    out = blocks;
    return 1;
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

// The image is duplicated as it stands and the pending turn and mirroring go along with it, so
// original and copy each carry them out on their own pixels.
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

// Line width and colour do not apply to a bitmap: the getters answer 0 and leave the output alone,
// and the setters change nothing.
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
    WriteBoxParams(document, archive, m_data.p0, m_data.width, m_data.height);
}

int CBitmapShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (!ReadBoxParam(document, archive, lexer, m_data.p0, m_data.width, m_data.height))
        return 0;
    InvalidateCache();
    return 1;
}

// The text form has no key for a pending turn or mirroring, so the pixels are written with both
// already applied by GetDib.
void CBitmapShape::WriteExtra(CCadDocument* document, plat::Archive& archive) const {
    const CObjectPtr<CDib> dib = GetDib();
    if (dib && !dib->IsEmpty() && dib->GetBits())
        dib->WriteDibBlock(archive);
}

int CBitmapShape::ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (!lexer.IsName("DIB"))
        return 0;
    CObjectPtr<CDib> dib(new CDib);
    // The shape takes the still empty object, and reading then fills that same object through the
    // local pointer.
    SetImage(dib);
    dib->ReadDibBlock(archive, lexer);
    return 1;
}

void CBitmapShape::GetCenter(CFloatPoint& center) const {
    center = m_data.p0 + CFloatPoint(m_data.width / 2, m_data.height / 2);
}

int CBitmapShape::IntersectsShape(CCadDocument* document, CCadShape& other) {
    return BoxIntersectsShape(document, CalcBoundRect(document), other);
}

CFloatRect CBitmapShape::CalcBoundRect(CCadDocument*) const {
    return BoxFromCorner(m_data.p0, m_data.width, m_data.height);
}

int CBitmapShape::GetSnapCount(CCadDocument*) const {
    return kBoxSnapCount;
}

uint32_t CBitmapShape::GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const {
    return GetBoxSnapPoint(CalcBoundRect(document), index, point);
}

int CBitmapShape::HitTestPixel(CViewProxy& proxy, int x, int y, int tolerancePixels) const {
    return HitTestBoxPixel(proxy, CalcBoundRect(proxy.GetDocument()), x, y, tolerancePixels);
}

int CBitmapShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    return DrawBoxGreyed(proxy, dc, CalcBoundRect(proxy.GetDocument()));
}

// Empty because HitTestPixel tests the box itself and needs no drawn pixels.
void CBitmapShape::DrawForHitTest(CViewProxy&, plat::Dc&) const {}

// Drawing just the box leaves pending image work undone, so the outline costs no rotation.
void CBitmapShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    DrawBoxWithDiagonals(dc, Normalized(proxy.PaperToLPRect(CalcBoundRect(proxy.GetDocument()))));
}

int CBitmapShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    const CObjectPtr<CDib> dib = GetDib();
    if (!dib || !dib->GetBits())
        return 0;
    const plat::PixelRect box = Normalized(proxy.PaperToLPRect(CalcBoundRect(proxy.GetDocument())));
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // The size test also protects the divisions by width and height in CoveringPixels and
    // PixelOfSource.
    if (width == 0 || height == 0 || !dc.IsValid() || !dc.RectVisible(box))
        return 0;
    // Only the source pixels that cover the visible part are converted and stretched, each
    // whole, at the place it has in the full image.
    const plat::PixelRect visible = Intersection(dc.GetClipBox(), box);
    const Span columns =
        CoveringPixels(visible.left - box.left, visible.right - box.left, width, dib->GetWidth());
    // Source rows are counted upwards from the bottom of the box, while device y grows downwards.
    // In a box 100 pixels high showing 10 rows, rows [2, 5) therefore reach from 50 to 20 pixels
    // above its bottom edge.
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

// Moving leaves the pixels as they are, so the image is not marked out of date; the same holds for
// Scale.
void CBitmapShape::Move(const CFloatPoint& offset) {
    InvalidateCache();
    m_data.p0 += offset;
}

void CBitmapShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    ScaleCornerAndSize(m_data.p0, m_data.width, m_data.height, origin, sx, sy);
    InvalidateCache();
}

// The stored corner is the lower left one and paper y grows upwards, so the height is top minus
// bottom. Mirror and Rotate normalize the rectangle first to keep both sides from going negative.
void CBitmapShape::SetRect(const CFloatRect& rect) {
    m_data.p0 = {rect.left, rect.bottom};
    SetSize(rect.right - rect.left, rect.top - rect.bottom);
}

// Each side is reflected about the axis: a box from 10 to 30 mirrored about x = 40 spans 50 to 70.
// Left and right trade places in the formula so that they stay in order. Mirroring twice the same
// way cancels the pending flag.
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

// The box takes its new bounds immediately, while the angle, given in radians, is added to the
// pending degrees. Ten turns of 9 degrees before the next GetDib thus resample the pixels once, by
// 90.
void CBitmapShape::Rotate(const CFloatPoint& centre, double angle) {
    CFloatRect rect = CalcBoundRect(nullptr);
    rect.RotateAbout(centre, angle);
    rect.Normalize();
    SetRect(rect);
    // The image is turned before it is mirrored. Turning a once-mirrored image by a equals
    // mirroring the image turned by -a; mirrored both ways is a half turn, which commutes.
    const bool oneMirror = std::popcount(static_cast<unsigned>(m_pendingMirror)) == 1;
    // After one left-right mirroring, a turn of 30 degrees is stored as -30; GetDib turns by -30
    // and then mirrors, which shows the mirrored image turned by 30.
    m_pendingRotation += oneMirror ? -DegreesOf(angle) : DegreesOf(angle);
    m_imageOutOfDate = true;
}
