#pragma once
// Fonts described as Windows describes them (a LOGFONT record: cell or character height,
// average character width, weight, italic, escapement, a CP932 face name), resolved to
// installed fonts through Qt, measured and drawn as glyph outlines.
//
// Measuring is device independent: every metric is taken at one large reference size and
// scaled linearly, so a text measured 100 units high is exactly twice as long as the same text
// measured 50 units high. Drawing fills the glyph outlines as paths, which turns them by the
// escapement on any device context (a plain text call cannot).
//
// Face names: Windows faces that are not installed here are replaced by similar installed
// ones ("ＭＳ ゴシック" by IPAGothic, "Arial" by Liberation Sans or DejaVu Sans, ...). A face
// starting with "@" is the vertical form of the face after it: full-width characters stand
// upright when the line runs downwards (escapement -900).

#include "platform/DcTypes.h"

#include <QFont>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Dc;
struct ResolvedFace;

inline constexpr int kLogFontFaceSize = 32;
inline constexpr std::int32_t FW_NORMAL = 400;
inline constexpr std::int32_t FW_BOLD = 700;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t SHIFTJIS_CHARSET = 128;

// The Win32 LOGFONTA record, 60 bytes. A positive height is the character cell height, a
// negative one the character (em) height; 0 takes a default. A width of 0 is the font's
// natural average width. Escapement is in tenths of a degree, counter-clockwise.
struct LOGFONT {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[kLogFontFaceSize] = {};
};
static_assert(sizeof(LOGFONT) == 60);

// Copies name into the face field, cut at a whole CP932 character so that it fits with its
// terminating zero.
void SetFaceName(LOGFONT& font, std::string_view name);

// A font description whose height and width are finer than the record's whole units: a text
// laid out on paper is drawn at its exact size on every device, so that its glyphs fill the
// box it was measured in at any zoom. height and width read as lfHeight and lfWidth (a positive
// height the cell, a negative one the em; width 0 the natural width); the record keeps the
// rounded values for whoever needs whole units.
struct SizedFont {
    SizedFont() = default;
    explicit SizedFont(const LOGFONT& font)
        : record(font), height(font.lfHeight), width(font.lfWidth) {}
    LOGFONT record;
    double height = 0;
    double width = 0;
};

// A font description resolved to an installed font.
//
// Bold and italic: a face that has no bold style of its own is emboldened, as printers and
// other programs do with such a face, glyph by glyph (a text may take glyphs from several
// faces); a face without an italic style is slanted by the font engine.
//
// Vertical faces: a character takes the vertical form its face states for it (VerticalForms.h),
// else it is set as the fixed table there says.
//
// What a font resolves to, the advances of texts and their outlines are worked out once and
// kept for every instance of the same record (they depend on nothing else), so that drawing a
// text again costs little more than filling its outlines.
class FontInstance {
public:
    explicit FontInstance(const LOGFONT& font);
    explicit FontInstance(const SizedFont& font);

    // The resolved Qt font at the reference size (for tests and diagnostics).
    const QFont& ReferenceFont() const;
    bool IsVertical() const;
    // The resolved face, for the drawing code of LogFont.cpp.
    const ResolvedFace& Face() const { return *m_face; }
    // Character cell height (ascent + descent) and ascent, in the record's units.
    double CellHeight() const;
    double Ascent() const;
    // The em height, the height a negative record height gives, in the record's units.
    double EmHeight() const;
    // The average character width at the record's width (its natural one for width 0).
    double AverageCharWidth() const;
    // Whether the record's width is the font's natural one, to within a unit or 2 %.
    bool HasNaturalWidth() const;
    // The advance of the text along the writing direction and the cell height. Kerning is
    // off: a text measures as the sum of its characters.
    QSizeF TextExtent(const QString& text) const;
    // The glyph outlines with the top-left of the text's cell at (0, 0), y down, unturned.
    QPainterPath Outline(const QString& text) const;
    // The same outlines mapped by then after that.
    QPainterPath Outline(const QString& text, const QTransform& then) const;
    // A rectangle in the same frame that holds every pixel the outlines ink: the cell, the
    // glyphs' boxes as the faces state them, and room for what such boxes leave out (a glyph
    // reaching over the cell, the emboldening and the slant of a face without that style).
    // Worked out from metrics alone, at about the cost of measuring the text.
    QRectF InkBounds(const QString& text) const;
    // Maps the reference font's units to the record's, as Outline does.
    QTransform RecordScaling() const;
    // Where the reference font's baseline starts, in its own units.
    QPointF ReferenceBaseline() const;

private:
    std::shared_ptr<const ResolvedFace> m_face;
    // Record units per reference unit, across and along the writing direction.
    double m_scale = 1;
    double m_xScale = 1;
};

// A line of text as a device that keeps texts as text writes it (Dc::WriteTextRun), in
// logical pixels: the font the glyphs are drawn with, where the baseline starts (left
// aligned), how far each character advances along the baseline, and the pixels the turned
// character cell and the glyphs cover. The font is the drawing's record with the em height (a
// negative height), a width only where the text is narrowed or widened, the escapement as
// orientation too, and the Shift-JIS charset for a Japanese face, so that a player that lacks the
// face picks one of the same kind.
struct TextRun {
    LOGFONT font;
    QPoint baselineStart;
    QString text;
    // One per UTF-16 unit; the second unit of a surrogate pair advances 0.
    std::vector<int> advances;
    QRect bounds;
};

// Whether the face names a font with Japanese glyphs: a name written in Japanese, or a face
// whose installed stand-in (or itself, when it has none) is a Japanese font.
bool IsJapaneseFace(const QString& face);

// Draws text as filled glyph outlines in dc's text colour at logical point (x, y), placed by
// the alignment flags (TA_LEFT, TA_CENTER, TA_RIGHT with TA_TOP, TA_BOTTOM or TA_BASELINE)
// and turned about that point by the escapement. The background is never filled; dc's pen,
// brush and fill mode are left alone. The outlines are filled at their exact coordinates
// (Dc::FillPath): anti-aliased when dc copies, whole pixels under XOR feedback. On a printer
// the same glyphs are written as text, so that a PDF file keeps the words it shows, and a
// metafile records them as text records (Dc::WriteTextRun), so that other programs find the words;
// a vertical text as players that know no vertical faces stand it as the view does: in the face
// without its "@", each upright character a record of its own placed down the column, the
// characters that lie along the line in records turned with it, its underline and strike-out
// filled as one line each along the whole column.
void DrawTextOutline(Dc& dc, int x, int y, const LOGFONT& font, const QString& text,
                     unsigned align);
void DrawTextOutline(Dc& dc, int x, int y, const SizedFont& font, const QString& text,
                     unsigned align);
// A rectangle that holds what DrawTextOutline inks, in logical pixels (FontInstance::InkBounds
// placed and turned as the text is drawn).
QRectF TextInkBoundsAt(int x, int y, const LOGFONT& font, const QString& text, unsigned align);
// The outlines DrawTextOutline fills, in logical pixels.
QPainterPath TextOutlineAt(int x, int y, const LOGFONT& font, const QString& text, unsigned align);
QPainterPath TextOutlineAt(int x, int y, const SizedFont& font, const QString& text,
                           unsigned align);

} // namespace plat
