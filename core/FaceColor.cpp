#include "core/FaceColor.h"

#include "core/ObjectManager.h"
#include "core/TextArchive.h"

const char* CFaceColor::GetTypeName() const {
    return TypeNameOf(kTypeFace);
}

int CFaceColor::GetTypeId() const {
    return kTypeFace;
}

CCadObject* CFaceColor::CreateNew(int size, const void* data) const {
    return new CFaceColor;
}

CCadObject* CFaceColor::Clone() const {
    return nullptr;
}

void CFaceColor::FillPolygon(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> polygon,
                             const CFloatRect& boundRect, int fillMode) const {}

void WriteFaceBlock(plat::Archive& archive, std::string_view key, const CFaceColor* faceColor) {}

CObjectPtr<CFaceColor> ReadFaceColorValue(plat::Archive& archive, CBrivelLex& lexer) {
    SkipBlock(archive, lexer);
    return {};
}
