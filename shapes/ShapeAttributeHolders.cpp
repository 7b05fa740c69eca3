/*
 * Keeps the arrowhead attributes of open outlines and fills shapes with their face colour. The
 * arrow setters share one store step, so none can miss the cache invalidation. The fill functions
 * stand outside the CFaceFilledShape template, which hands them its colour, and the hit-test fill
 * draws through the ordinary one with a substitute colour.
 */
#include "shapes/ShapeAttributeHolders.h"

#include "core/ViewProxy.h"

CArrowheadShape::CArrowheadShape(double defaultSize)
    : m_startArrow{0, defaultSize}, m_endArrow{0, defaultSize} {}

template <class Field, class Value>
int CArrowheadShape::Store(Field& field, Value value) {
    field = value;
    InvalidateCache();
    return 1;
}

int CArrowheadShape::GetStartArrowType(int& kind) const {
    return Answer(m_startArrow.kind, kind);
}

int CArrowheadShape::SetStartArrowType(int kind) {
    return Store(m_startArrow.kind, kind);
}

int CArrowheadShape::GetStartArrowSize(double& size) const {
    return Answer(m_startArrow.size, size);
}

int CArrowheadShape::SetStartArrowSize(double size) {
    return Store(m_startArrow.size, size);
}

int CArrowheadShape::GetEndArrowType(int& kind) const {
    return Answer(m_endArrow.kind, kind);
}

int CArrowheadShape::SetEndArrowType(int kind) {
    return Store(m_endArrow.kind, kind);
}

int CArrowheadShape::GetEndArrowSize(double& size) const {
    return Answer(m_endArrow.size, size);
}

int CArrowheadShape::SetEndArrowSize(double size) {
    return Store(m_endArrow.size, size);
}

void CArrowheadShape::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    CCadShape::WriteAttr(document, archive);
    WriteArrowKeys(archive);
}

// The base tries the key first; only when it answers 0 is the key tried as an arrowhead. The
// result is 1 or 0, whatever non-zero value either reader gave.
int CArrowheadShape::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    return CCadShape::ReadAttr(document, archive, lexer) || ReadArrowKey(document, archive, lexer);
}

void FillShapeFace(const CCadShape& shape, CViewProxy& proxy, plat::Dc& dc,
                   std::span<const CFloatPoint> polygon, const CFaceColor* faceColor,
                   int fillMode) {
    // The bounding rectangle is asked for only when there is a colour to lay out over it.
    if (faceColor)
        CCadShape::FillFaceColor(proxy, dc, polygon, shape.GetBoundRect(proxy.GetDocument()),
                                 faceColor, fillMode);
}

void FillShapeFaceForHitTest(const CCadShape& shape, CViewProxy& proxy, plat::Dc& dc,
                             std::span<const CFloatPoint> polygon, const CFaceColor* faceColor) {
    if (!faceColor || !faceColor->GetFill())
        return;
    // The temporary colour is held by the counted pointer until the fill has returned. Mode 0
    // replaces the shape's own fill mode.
    const CObjectPtr<CFaceColor> black(new CFaceColor(uint32_t{0}));
    FillShapeFace(shape, proxy, dc, polygon, black.Get(), 0);
}
