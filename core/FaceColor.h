#pragma once
// The fill of closed shapes: a shared, reference-counted face colour that shapes hold by
// counted reference, with the value forms of its text (the FC block of a shape's attributes).
//
// This is the part the shape base needs. The fills themselves (solid and gradation, their
// drawing, text form and record) come with the face colours; until then a face colour has
// no fill: it fills nothing, FC blocks are not written, and an FC value read from a file is
// read over and gives no face colour.

#include "core/CadObject.h"
#include "core/FloatPoint.h"

#include <span>
#include <string_view>

class CBrivelLex;
class CViewProxy;
namespace plat {
class Archive;
class Dc;
} // namespace plat

class CFaceColor : public CCadObject {
public:
    CFaceColor() = default;

    // "FACE", type id 2049.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // A face colour has no in-place data block.
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    CCadObject* CreateNew(int size, const void* data) const override;
    // Null for a face colour without a fill.
    CCadObject* Clone() const override;

    // Fills a polygon given in paper mm; the gradations are laid out over boundRect. Fill
    // mode 1 blends with what lies below. Nothing without a fill.
    void FillPolygon(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> polygon,
                     const CFloatRect& boundRect, int fillMode) const;
};

// key(value) of a face colour; nothing for null or for a face colour without a fill.
void WriteFaceBlock(plat::Archive& archive, std::string_view key, const CFaceColor* faceColor);
// Reads an FC value "(" items ")"; malformed input raises plat::ArchiveException kMalformed.
// Empty when the value holds no fill.
CObjectPtr<CFaceColor> ReadFaceColorValue(plat::Archive& archive, CBrivelLex& lexer);
