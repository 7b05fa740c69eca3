#pragma once
// The single-line text: one run of text drawn with one font at its text point. Whatever the
// text holds is measured and drawn as one line. The base-point fields of the text-style word
// say where the text point lies on the text box (left, centre or right; top, middle or
// bottom, as seen at text angle 0); the box turns about the text point by the text angle,
// and a further quarter turn clockwise for vertical writing.

#include "shapes/TextShapeBase.h"

// The legacy vertical-writing bit of older files, converted when a text is read.
inline constexpr int kTextStyleLegacyVertical = 0x80;

class CTextShape : public CTextShapeBase {
public:
    // Text point (0, 0), base point left/top.
    CTextShape();

    // "TEXT", 1028.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // OBJPI_GET_TEXT_LAYOUT answers 0: the plug-in query computes it for single-line texts.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // The TextShapeData: the point and the reserved word.
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // A block that would hold a point that is not finite is refused with 0.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The record, line, face and text attributes and the display text.
    CCadObject* Clone() const override;

    // P0 divided by the paper-scale factor.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    // P0 (multiplied back) and TB (n: horizontal base n & 3, vertical base n / 4).
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Converts the legacy vertical-writing bit into bit 5, keeping where the text appears.
    void OnLoaded(CCadDocument* document) override;
    // The frame's pieces (with the frame bit), then a clone.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    // 1004 opens the text dialog on the window param names (DialogParentOf; none for 0 or an
    // unknown value): 1 when the user took its values, 0 on Cancel.
    int DoCommand(CCadDocument* document, int code, intptr_t param) override;
    void GetCenter(CFloatPoint& center) const override;
    int IntersectsShape(CCadDocument* document, CCadShape& other) override;
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // The box and whatever the glyphs ink beyond it.
    CFloatRect CalcDrawRect(CCadDocument* document) const override;
    // The box's corners, edge midpoints and centre.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // The four corners: top-left, top-right, bottom-right, bottom-left.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // Moves the whole text so that the dragged corner lands on point.
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    // A text with a face colour is hit on its whole box.
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    // The text in the colour of dc's pen under dc's raster operation, and the box outline.
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;

    // A negative factor moves the point and flips the base point; glyphs are never mirrored.
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;

    CFloatPoint GetTextPoint() const override { return m_record.point; }
    void SetTextPoint(const CFloatPoint& point) override;

    // The box's corners on paper in handle order; false when the text cannot be measured.
    bool GetBoxCorners(CCadDocument* document, TextBoxCorners& corners) const;

private:
    TextShapeData m_record;
};
