#pragma once
// Attributes that several shapes hold alike, each kept and answered in one place: the
// arrowheads at the two ends of an outline (lines, arcs, polylines and splines) and the face
// colour with its fill mode (closed shapes and texts). A shape takes them by deriving from the
// holder: class CLineShape : public CArrowheadShape, class CCircleShape : public
// CFaceFilledShape<CCadShape>.

#include "core/CadShape.h"
#include "core/FaceColor.h"
#include "core/FloatPoint.h"

#include <cstdint>
#include <span>

// A getter's answer for an attribute the shape holds: the field copied out, and 1.
template <class Value>
int Answer(const Value& field, Value& out) {
    out = field;
    return 1;
}

// One arrowhead: its kind (an index of the arrow styles, 0 for none) and its size in paper mm.
struct Arrowhead {
    int32_t kind = 0;
    double size = 0;
};

// A shape with an arrowhead at its start and at its end, both kind 0 (none) at first.
class CArrowheadShape : public CCadShape {
public:
    // Each setter changes the drawing rectangle, which grows by the larger arrowhead size.
    int GetStartArrowType(int& kind) const override;
    int SetStartArrowType(int kind) override;
    int GetStartArrowSize(double& size) const override;
    int SetStartArrowSize(double size) override;
    int GetEndArrowType(int& kind) const override;
    int SetEndArrowType(int kind) override;
    int GetEndArrowSize(double& size) const override;
    int SetEndArrowSize(double size) override;

    // The base's keys, then SA and EA for the arrowheads that are there.
    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override;
    // The base's keys, else SA or EA.
    int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

protected:
    // Both arrowheads of size defaultSize.
    explicit CArrowheadShape(double defaultSize);

    const Arrowhead& GetStartArrow() const { return m_startArrow; }
    // Drawing an arrowhead takes its arrow style out of the shared registry.
    bool HasArrowheads() const { return m_startArrow.kind != 0 || m_endArrow.kind != 0; }
    const Arrowhead& GetEndArrow() const { return m_endArrow; }

private:
    // Sets an arrowhead's field; the drawing rectangle changes with it.
    template <class Field, class Value>
    int Store(Field& field, Value value);

    Arrowhead m_startArrow;
    Arrowhead m_endArrow;
};

// What CFaceFilledShape draws with: the face colour (nothing for null) filling the polygon in
// the fill mode, laid out over the shape's bounding rectangle; and, for hit testing, the
// polygon in solid black when the face colour fills anything.
void FillShapeFace(const CCadShape& shape, CViewProxy& proxy, plat::Dc& dc,
                   std::span<const CFloatPoint> polygon, const CFaceColor* faceColor, int fillMode);
void FillShapeFaceForHitTest(const CCadShape& shape, CViewProxy& proxy, plat::Dc& dc,
                             std::span<const CFloatPoint> polygon, const CFaceColor* faceColor);

// A shape over Base with a face colour (none at first) and a fill mode (0), which are passed
// to the face colour when it fills the shape.
template <class Base>
class CFaceFilledShape : public Base {
public:
    // The face colour is shared with the caller, not copied.
    int GetFaceColor(CFaceColor*& faceColor) const override {
        return Answer(m_faceColor.Get(), faceColor);
    }
    int SetFaceColor(CFaceColor* faceColor) override {
        m_faceColor = faceColor;
        return 1;
    }
    int GetFillMode(int& mode) const override { return Answer(m_fillMode, mode); }
    int SetFillMode(int mode) override {
        m_fillMode = mode;
        return 1;
    }

protected:
    using Base::Base;

    bool HasFaceColor() const { return static_cast<bool>(m_faceColor); }
    // Fills the polygon (paper mm) with the face colour in the fill mode, laid out over the
    // shape's bounding rectangle; nothing without a face colour.
    void FillFace(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> polygon) const {
        FillShapeFace(*this, proxy, dc, polygon, m_faceColor.Get(), m_fillMode);
    }
    // Fills the polygon in solid black, so that a filled shape is hit on its inside too;
    // nothing without a face colour or with one that fills nothing.
    void FillFaceForHitTest(CViewProxy& proxy, plat::Dc& dc,
                            std::span<const CFloatPoint> polygon) const {
        FillShapeFaceForHitTest(*this, proxy, dc, polygon, m_faceColor.Get());
    }

private:
    CObjectPtr<CFaceColor> m_faceColor;
    int32_t m_fillMode = 0;
};
