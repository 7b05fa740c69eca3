#pragma once
// The multi-line text in a box. The lines are the pieces of the text between line feeds; with
// the wrap bit each piece is broken further wherever it would run past the box's width (in
// vertical writing, its height). The alignment fields of the text-style word place the block
// of lines in the box; vertical writing runs the lines as columns from right to left. The box
// is built from corner P0 along the text direction (width) and across it (height), turned
// about P0 by the text angle; it may carry a frame and a face colour.

#include "shapes/TextShapeBase.h"

#include <string>
#include <vector>

// The lines of a multi-line text as they are drawn: where each line's anchor lies on paper and
// the text alignment flags (TA_*) it is drawn with.
struct MultiTextLayout {
    std::vector<CFloatPoint> positions;
    std::vector<std::string> lines;
    unsigned align = 0;
};

class CMultiTextShape : public CTextShapeBase {
public:
    // P0 (0, 0), a 20 x 20 mm box.
    CMultiTextShape();

    // Each setter invalidates the cache. Either may be negative (after mirroring).
    void SetWidth(double width);
    void SetHeight(double height);
    double GetWidth() const { return m_record.width; }
    double GetHeight() const { return m_record.height; }
    // Corner i (0-3): P0, P0 + (width, 0), P0 + (width, height), P0 + (0, height), turned
    // about P0 by the text angle.
    CFloatPoint GetCorner(int index) const;

    // Lays the display text out in the box (see the class comment).
    MultiTextLayout LayoutLines(CCadDocument* document) const;
    // The lines text breaks into with the wrap bit: none when the limit is a unit or less.
    // Breaks fall at any character, never inside a double-byte one unless not even one
    // character fits.
    std::vector<std::string> WrapLines(CCadDocument* document, const std::string& text) const;
    // Sizes the box to the text's longest line and its number of lines. False, changing
    // nothing, for a font height at or below 0 or too small to measure.
    bool FitTextBox();

    // "MULTITEXT", 1039.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // OBJPI_GET_TEXT_LAYOUT (data a TextLayoutParams) and OBJPI_FIT_TEXT_BOX.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // A block that would hold a value that is not finite is refused with 0.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    CCadObject* Clone() const override;

    // P0, WIDTH, HEIGHT divided by the paper-scale factor.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // The frame's pieces (with the frame bit); then a clone with kExplodeKeepMultiTexts, else
    // one single-line text per line, placed where the line is drawn.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    // 1004 opens the multi-line text dialog on the window param names (DialogParentOf; none
    // for 0 or an unknown value): 1 when the user took its values, 0 on Cancel.
    int DoCommand(CCadDocument* document, int code, intptr_t param) override;
    void GetCenter(CFloatPoint& center) const override;
    int IntersectsShape(CCadDocument* document, CCadShape& other) override;
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // The box and, unless the lines wrap inside it, whatever their glyphs ink beyond it.
    CFloatRect CalcDrawRect(CCadDocument* document) const override;
    // The corners (end points) and the box centre.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // The corners, then the midpoints of the edges 0-1, 1-2, 2-3, 3-0.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // Resizes the box in its own frame; the opposite corner or edge stays.
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    // The glyphs and the frame only, never the fill.
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;

    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;

    CFloatPoint GetTextPoint() const override { return m_record.point; }
    void SetTextPoint(const CFloatPoint& point) override;

private:
    std::array<CFloatPoint, 4> Corners() const;
    // Draws the laid-out lines in dc's text colour with font; with wrap, clipped to the box.
    void DrawLines(CViewProxy& proxy, plat::Dc& dc, const plat::SizedFont& font) const;
    void DrawFrame(CViewProxy& proxy, plat::Dc& dc, int lineStyle, uint32_t colour) const;

    MultiTextShapeData m_record;
};
