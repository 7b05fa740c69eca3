#pragma once
// A block whose type the program does not know (written by a later version, or by a plug-in
// that is not loaded), kept where it was read so that saving the drawing writes it back as it
// stood. It stands in shape lists and groups like a shape but takes no part in the drawing:
// it draws nothing, has no extent, no snap points and no handles, and cannot be picked.
// A move shifts the positions it holds where every shape of the format keeps them (see
// MoveKeptPositions), so that it goes along with the shapes around it, for instance when a
// file with the older header is read; the other transforms, which would change lengths and
// angles the block may hold in forms no reader here knows, leave it as it is.

#include "core/CadShape.h"

#include <string>
#include <string_view>

class CUnknownShape : public CCadShape {
public:
    CUnknownShape() = default;

    // The block's key as the file holds it.
    const char* GetTypeName() const override;
    // "SHAPE"'s id: a shape of no kind the program makes.
    int GetTypeId() const override;
    int GetDataSize() const override;
    void* GetDataPtr() override;
    CCadObject* CreateNew(int size, const void* data) const override;
    CCadObject* Clone() const override;
    // The bytes between the block's parentheses, as read.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // Keeps the value at the lexer's position, "(" ... ")", under the key that the lexer's
    // current token holds, and counts it with the lexer. Malformed input raises
    // plat::ArchiveException kMalformed as SkipBlock does.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    // No line attributes: setting them changes nothing that would be written.
    int GetLineStyle(int& style) const override;
    int GetLineWidth(double& width) const override;
    int GetLineColor(int& color) const override;
    int SetLineColor(int color) override;
    int SetLineStyle(int style) override;
    int SetLineWidth(double width) override;

    // A copy of itself, so that exploding the group around it keeps it.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    void GetCenter(CFloatPoint& center) const override;
    int IntersectsShape(CCadDocument* document, CCadShape& other) override;
    // The all-zero rectangle, which unions of bounds pass over.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    CFloatRect CalcDrawRect(CCadDocument* document) const override;
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    int GetHandleCount() const override;
    int HitTest(CViewProxy& proxy, const CFloatPoint& point, double tolerance) const override;
    int HitTestPixel(CViewProxy& proxy, int x, int y, int tolerancePixels) const override;
    int Draw(CViewProxy& proxy, plat::Dc& dc, DrawMode mode) const override;
    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;
    void Move(const CFloatPoint& offset) override;
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    void Rotate(const CFloatPoint& centre, double angle) override;
    void ChangePaperScale(const CFloatPoint& origin, double rx, double ry) override;

private:
    std::string m_typeName;
    std::string m_body;
    // The paper-scale factor of the sheet the block was read on: the block's lengths are
    // real lengths, paper millimetres divided by it.
    double m_paperScaleFactor = 1.0;
};

// The body of a shape block with the positions it holds moved by offset (in the body's own
// units): the points P0, P1, ... directly inside its PARAM block and the V points of a
// VERTEX list there, each written "(" x "," y ")" with plain numbers, are where every shape
// of the format keeps its positions. Their numbers are written again as the writers write
// reals (a coordinate that the offset leaves alone keeps its bytes); every other byte stays
// as it was, and so does a whole body that cannot be read.
std::string MoveKeptPositions(std::string_view body, const CFloatPoint& offset);

// Whether the shape is a kept block of an unknown type; the tools never pick one.
bool IsUnknownShape(const CCadShape* shape);
