#include "core/UnknownShape.h"

#include "core/Arrays.h"
#include "core/BrivelLex.h"
#include "core/ObjectManager.h"
#include "core/TextArchive.h"
#include "platform/Archive.h"

const char* CUnknownShape::GetTypeName() const {
    return m_typeName.c_str();
}

int CUnknownShape::GetTypeId() const {
    return kTypeShape;
}

int CUnknownShape::GetDataSize() const {
    return 0;
}

void* CUnknownShape::GetDataPtr() {
    return nullptr;
}

CCadObject* CUnknownShape::CreateNew(int, const void*) const {
    return new CUnknownShape;
}

CCadObject* CUnknownShape::Clone() const {
    return new CUnknownShape(*this);
}

void CUnknownShape::WriteText(CCadDocument*, plat::Archive& archive) const {
    archive.WriteString(m_body);
}

void CUnknownShape::ReadText(CCadDocument*, plat::Archive& archive, CBrivelLex& lexer) {
    m_typeName = lexer.GetTokenText();
    m_body = ReadRawValue(archive, lexer);
    lexer.CountUnknownBlock();
}

int CUnknownShape::GetLineStyle(int&) const {
    return 0;
}

int CUnknownShape::GetLineWidth(double&) const {
    return 0;
}

int CUnknownShape::GetLineColor(int&) const {
    return 0;
}

int CUnknownShape::SetLineColor(int) {
    return 0;
}

int CUnknownShape::SetLineStyle(int) {
    return 0;
}

int CUnknownShape::SetLineWidth(double) {
    return 0;
}

int CUnknownShape::Explode(CCadDocument*, CShapeArray& target, int) {
    const CObjectPtr<CCadObject> copy(Clone());
    target.Add(static_cast<CCadShape*>(copy.Get()));
    return 1;
}

void CUnknownShape::GetCenter(CFloatPoint& center) const {
    center = {};
}

int CUnknownShape::IntersectsShape(CCadDocument*, CCadShape&) {
    return 0;
}

CFloatRect CUnknownShape::CalcBoundRect(CCadDocument*) const {
    return {};
}

CFloatRect CUnknownShape::CalcDrawRect(CCadDocument*) const {
    return {};
}

int CUnknownShape::GetSnapCount(CCadDocument*) const {
    return 0;
}

uint32_t CUnknownShape::GetSnapPoint(CCadDocument*, int, CFloatPoint&) const {
    return 0;
}

int CUnknownShape::GetHandleCount() const {
    return 0;
}

int CUnknownShape::HitTest(CViewProxy&, const CFloatPoint&, double) const {
    return 0;
}

int CUnknownShape::HitTestPixel(CViewProxy&, int, int, int) const {
    return 0;
}

int CUnknownShape::Draw(CViewProxy&, plat::Dc&, DrawMode) const {
    return 0;
}

int CUnknownShape::DrawGreyed(CViewProxy&, plat::Dc&) const {
    return 0;
}

void CUnknownShape::DrawForHitTest(CViewProxy&, plat::Dc&) const {}

void CUnknownShape::DrawXor(CViewProxy&, plat::Dc&) const {}

int CUnknownShape::DrawShape(CViewProxy&, plat::Dc&) const {
    return 0;
}

void CUnknownShape::Move(const CFloatPoint&) {}

void CUnknownShape::Scale(const CFloatPoint&, double, double) {}

void CUnknownShape::Mirror(const CFloatPoint&, int) {}

void CUnknownShape::Rotate(const CFloatPoint&, double) {}

void CUnknownShape::ChangePaperScale(const CFloatPoint&, double, double) {}

bool IsUnknownShape(const CCadShape* shape) {
    return dynamic_cast<const CUnknownShape*>(shape) != nullptr;
}
