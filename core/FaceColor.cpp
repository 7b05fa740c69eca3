/*
 * Builds face colours from a colour, a ready fill, a plain record or archive text, and implements
 * the solid fill. CFaceColor keeps its fill in m_fill, which is set on construction and may be
 * null, so each method that forwards to the fill tests it first. GetData and MakeFill are the two
 * directions of the plain record, WriteFaceBlock and ReadFaceColorValue those of the text form.
 */
#include "core/FaceColor.h"

#include "core/DispColorManager.h"
#include "core/ObjectManager.h"
#include "core/TextArchive.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The kind word is read first because it decides how many bytes the rest needs: 8 bytes of kind 0
// make a solid fill, while 8 bytes with the gradation bit give null. Fields are copied out with
// memcpy, so the record needs no particular alignment.
std::unique_ptr<CFaceColorImpl> MakeFill(const void* record, int size) {
    int32_t kind = 0;
    if (!record || size < int(sizeof kind))
        return nullptr;
    std::memcpy(&kind, record, sizeof kind);
    if (kind == kFaceKindSolid && size >= kFaceSolidRecordSize) {
        uint32_t color = 0;
        std::memcpy(&color, static_cast<const char*>(record) + offsetof(FaceColorRecord, color),
                    sizeof color);
        return std::make_unique<CSolidFaceColor>(color);
    }
    // A bit test, not a comparison, because the gradation's type is added to the same word; a type
    // that cannot be drawn still gives a gradation and keeps its record.
    if ((kind & kFaceKindGradation) != 0 && size >= kGradationRecordSize) {
        FaceColorRecord gradation;
        std::memcpy(&gradation, record, sizeof gradation);
        return std::make_unique<CGradationFaceColor>(gradation);
    }
    return nullptr;
}

} // namespace

int CFaceColorImpl::CopyRecord(const FaceColorRecord& record, int recordSize, int size,
                               void* buffer) {
    // The smaller size protects both sides: a 4-byte buffer receives just the kind word of a solid
    // record, yet the answer is still 8.
    if (buffer && size > 0)
        std::memcpy(buffer, &record, size_t(std::min(size, recordSize)));
    return recordSize;
}

void CSolidFaceColor::FillRect(plat::Dc& dc, const plat::PixelRect& rect) const {
    dc.FillRect(rect, CDispColorManager::MapColor(dc, m_color));
}

void CSolidFaceColor::FillPolygon(const CViewProxy& proxy, plat::Dc& dc,
                                  std::span<const CFloatPoint> polygon, const CFloatRect&,
                                  int fillMode) const {
    std::vector<QPoint> points;
    points.reserve(polygon.size());
    for (const CFloatPoint& point : polygon)
        points.push_back(proxy.PaperToLP(point));
    // The null pen keeps the polygon from getting an outline on top of its fill.
    const plat::Pen oldPen = dc.SelectPen({plat::PS_NULL});
    // Read before the mode test, so that the restore below is right whether or not the operation
    // was changed.
    const plat::RasterOp oldRop = dc.GetROP2();
    if (fillMode == 1)
        dc.SetROP2(CDispColorManager::GetHighlightRop(dc));
    const plat::Brush oldBrush =
        dc.SelectBrush({plat::BS_SOLID, CDispColorManager::MapColor(dc, m_color)});
    dc.Polygon(points);
    dc.SelectBrush(oldBrush);
    dc.SetROP2(oldRop);
    dc.SelectPen(oldPen);
}

bool CSolidFaceColor::IsEqual(const CFaceColorImpl& other) const {
    const auto* solid = dynamic_cast<const CSolidFaceColor*>(&other);
    return solid && solid->m_color == m_color;
}

void CSolidFaceColor::WriteText(plat::Archive& archive) const {
    // A colour with the top bit set is written as a negative number, 0xFFFFFFFF as -1; the cast
    // back to uint32_t on reading restores it.
    WriteKeyInt(archive, "SOLID", int(m_color));
}

int CSolidFaceColor::GetData(int size, void* buffer) const {
    FaceColorRecord record;
    record.kind = kFaceKindSolid;
    record.color = m_color;
    return CopyRecord(record, kFaceSolidRecordSize, size, buffer);
}

std::unique_ptr<CFaceColorImpl> CSolidFaceColor::Clone() const {
    return std::make_unique<CSolidFaceColor>(m_color);
}

CFaceColor::CFaceColor() = default;

CFaceColor::CFaceColor(std::unique_ptr<CFaceColorImpl> fill) : m_fill(std::move(fill)) {}

CFaceColor::CFaceColor(uint32_t color) : m_fill(std::make_unique<CSolidFaceColor>(color)) {}

CFaceColor::CFaceColor(const void* record, int size) : m_fill(MakeFill(record, size)) {}

CFaceColor::~CFaceColor() = default;

const char* CFaceColor::GetTypeName() const {
    return TypeNameOf(kTypeFace);
}

int CFaceColor::GetTypeId() const {
    return kTypeFace;
}

int CFaceColor::IsEqual(CCadObject* other) const {
    // Needed for a face colour without a fill, which IsSameFill would call unequal even to itself.
    // A null other fails the cast below and gives 0.
    if (other == this)
        return 1;
    const auto* faceColor = dynamic_cast<const CFaceColor*>(other);
    return faceColor && IsSameFill(*faceColor) ? 1 : 0;
}

CCadObject* CFaceColor::CreateNew(int size, const void* data) const {
    // A bad record still gives an object, only one without a fill; GetFill tells the difference.
    return new CFaceColor(data, size);
}

CCadObject* CFaceColor::Clone() const {
    return m_fill ? new CFaceColor(m_fill->Clone()) : nullptr;
}

int CFaceColor::GetData(int size, void* buffer) {
    return m_fill ? m_fill->GetData(size, buffer) : 0;
}

bool CFaceColor::IsSameFill(const CFaceColor& other) const {
    return m_fill && other.m_fill && m_fill->IsEqual(*other.m_fill);
}

void CFaceColor::FillRect(plat::Dc& dc, const plat::PixelRect& rect) const {
    if (m_fill)
        m_fill->FillRect(dc, rect);
}

void CFaceColor::FillPolygon(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> polygon,
                             const CFloatRect& boundRect, int fillMode) const {
    if (m_fill)
        m_fill->FillPolygon(proxy, dc, polygon, boundRect, fillMode);
}

void CFaceColor::WriteFill(plat::Archive& archive) const {
    if (m_fill)
        m_fill->WriteText(archive);
}

void WriteFaceBlock(plat::Archive& archive, std::string_view key, const CFaceColor* faceColor) {
    // Tested before the block is opened, so no empty key() is written.
    if (!faceColor || !faceColor->GetFill())
        return;
    WriteBlockBegin(archive, key, LineEnd::None);
    faceColor->WriteFill(archive);
    WriteBlockEnd(archive, LineEnd::None);
}

CObjectPtr<CFaceColor> ReadFaceColorValue(plat::Archive& archive, CBrivelLex& lexer) {
    CObjectPtr<CFaceColor> faceColor;
    // The callback answers whether it has consumed the key's value, so MODE must read its integer
    // before it answers true.
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "SOLID")
            faceColor = new CFaceColor(uint32_t(ReadInt(archive, lexer)));
        else if (key == "GRAD")
            faceColor = ReadGradation(archive, lexer);
        else if (key == "MODE")
            ReadInt(archive, lexer);
        else
            return false;
        return true;
    });
    return faceColor;
}
