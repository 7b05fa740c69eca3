#pragma once
// The base of the text shapes: the text as typed and as displayed, the font (face name, height
// in paper mm, width scale), the text angle and colour, the text-style word and a face colour
// with its fill mode. It also owns the text metrics: the font description built from these
// attributes, the measuring of a text in paper mm independently of any view, the text box of
// a single-line text about its anchor point, and the rendering of such a text with its fill
// and frame.

#include "core/FloatPoint.h"
#include "core/ShapeCommands.h"
#include "platform/LogFont.h"
#include "shapes/ShapeAttributeHolders.h"

#include <array>
#include <cstdint>
#include <string>

// Texts are measured with a font this many units high; one unit is font height / 100 mm.
inline constexpr int kMeasureFontHeight = 100;
// The default font height of a new text, paper mm.
inline constexpr double kDefaultFontHeight = 3.0;
// String resource of the default face.
inline constexpr int kDefaultFaceString = 179;

// The corners of a text box: top-left, top-right, bottom-right, bottom-left.
using TextBoxCorners = std::array<CFloatPoint, 4>;

// Where a single-line text's box lies in the text's own unrotated frame.
struct TextBox {
    CFloatPoint origin;
    CFloatPoint size;
};

class CTextShapeBase : public CFaceFilledShape<CCadShape> {
public:
    CTextShapeBase();
    ~CTextShapeBase() override;

    // OBJPI_GET_DISPLAY_TEXT (data a buffer or null, param its size): answers the display
    // text's length + 1, the size it needs. A buffer receives at most param - 1 bytes of it
    // and a terminating zero; a null buffer, or a size below 1, receives nothing.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;

    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override;
    int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // The TEXT block.
    void WriteExtra(CCadDocument* document, plat::Archive& archive) const override;
    int ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    int GetTextStyle(int& style) const override;
    int SetTextStyle(int style) override;
    // 1001-1003 and 1005 copy the text into the display text; answers 0 for every code.
    int DoCommand(CCadDocument* document, int code, intptr_t param) override;

    int GetFontName(const char*& name) const override;
    // Null is refused with 0.
    int SetFontName(const char* name) override;
    int GetFontHeight(double& height) const override;
    int SetFontHeight(double height) override;
    int GetFontWidthScale(double& scale) const override;
    // A scale at or below 0 (FloatLe) is stored as 1.
    int SetFontWidthScale(double scale) override;
    int GetTextAngle(double& angle) const override;
    // Degrees, stored as given.
    int SetTextAngle(double angle) override;
    int GetTextColor(int& color) const override;
    int SetTextColor(int color) override;
    // The length in bytes.
    int GetText(std::string& text) const override;
    // The display text is not touched; answers the new length.
    int SetText(const char* text) override;

    void Move(const CFloatPoint& offset) override;
    // The anchor turns about centre; the text angle grows by the angle, kept in [0, 360).
    void Rotate(const CFloatPoint& centre, double angle) override;

    // The font description of the attributes: weight, italic, underline, strike-out from the
    // style word; the face (trimmed, "ＭＳ ゴシック" when empty, "@" before it for vertical
    // writing, cut at a whole character to fit the record); escapement and orientation the
    // text angle in tenths of a degree, less 900 for vertical writing. Answers 1.
    virtual int GetLogFont(plat::LOGFONT& font) const;
    // The anchor point: the single-line text's point on its box, the multi-line text's box
    // corner. The setter invalidates the cache.
    virtual CFloatPoint GetTextPoint() const = 0;
    virtual void SetTextPoint(const CFloatPoint& point) = 0;
    virtual int GetDisplayText(std::string& text) const;
    // Null is refused with 0.
    virtual int SetDisplayText(const char* text);

    const std::string& DisplayText() const { return m_displayText; }

    // The font the text is measured with: the description, kMeasureFontHeight high, with
    // the width of the width scale applied to the font's average character width. 0, with
    // font filled but unusable, when that width comes out as 0.
    int GetMeasureFont(CCadDocument* document, plat::LOGFONT& font) const;
    // The measured display text (one line) as a box placed about the anchor by the base-point
    // fields, in the text's own frame (x along the writing direction, y across, y up). False,
    // with the outputs untouched, when the measuring font fails.
    bool GetTextBox(CCadDocument* document, plat::LOGFONT& font, TextBox& box) const;
    // The device font for proxy and the box's four corners on paper, turned about the anchor
    // by the drawing angle. False when the text is too small for the device (or cannot be
    // measured): nothing of it is to be drawn.
    bool GetDrawLayout(CViewProxy& proxy, plat::SizedFont& font, TextBoxCorners& corners) const;
    // Draws the fill (only when the shape has a face colour; with faceColor), the frame (with
    // the frame bit and a visible line colour) and the display text. Visibility is decided by
    // the shape's own colours; the colours drawn are the arguments.
    void RenderText(CViewProxy& proxy, plat::Dc& dc, uint32_t textColor, uint32_t frameColor,
                    int lineStyle, double lineWidth, const CFaceColor* faceColor,
                    int fillMode) const;
    // The angle of the writing direction on paper, radians: the text angle, less a quarter
    // turn for vertical writing.
    double GetDrawingAngle() const;
    // Sizes a measuring font (font's record) for proxy's device: the record in whole device
    // units, the sizes drawn with exact, so that the glyphs fill the measured box at every
    // zoom. False when the text is too small to draw.
    bool ToDeviceFont(CViewProxy& proxy, plat::SizedFont& font) const;
    // The paper rectangle (normalised) that the glyphs of text ink when it is drawn from the
    // anchor with the text-alignment flags, measured in the measuring font: glyphs reach out
    // of their measured box (a bold or italic glyph, an overhanging stroke) by a part of the
    // font's size, which grows with the font like the box, so the rectangle holds on every
    // device. All-zero for an empty text.
    CFloatRect GlyphInkRect(const plat::LOGFONT& measure, const CFloatPoint& anchor,
                            const std::string& text, unsigned align) const;

protected:
    CTextShapeBase(const CTextShapeBase& other) = default;

    // Gives copy this shape's line, face and text attributes and its display text: what the
    // concrete shapes' Clone copies besides their record.
    void CopyTextShapeInto(CTextShapeBase& copy) const;
    bool IsVertical() const { return (m_textStyle & kTextStyleVertical) != 0; }

private:
    double m_textAngle = 0;
    int32_t m_textColor = 0;
    std::string m_text;
    std::string m_displayText;
    std::string m_fontName;
    int32_t m_textStyle = 0;
    double m_fontHeight = kDefaultFontHeight;
    double m_fontWidthScale = 1.0;
};

// The four corners of a box (origin, size) of the text frame, top-left first, turned about
// pivot by angle (radians).
TextBoxCorners TurnedBoxCorners(const TextBox& box, const CFloatPoint& pivot, double angle);
