#pragma once
// Hollow letters: the TrueType outlines of a text as closed point lists, one per contour,
// with the quadratic curves flattened. Needs nothing of the host.

#include "BrivelTypes.h"

#include <string>
#include <vector>

using Contour = std::vector<CFloatPoint>;

// Collects one glyph's outline, in font units, as the font engine walks it, and gives the
// contours placed at position and scaled: a line adds its end; a run of consecutive
// quadratic segments adds eight samples of each segment and then the run's end once; the
// segment that closes a contour back onto its start adds nothing; cubic segments add nothing.
class COutlineCollector {
public:
    static constexpr int kSamplesPerSegment = 8;

    void MoveTo(CFloatPoint p);
    void LineTo(CFloatPoint p);
    void ConicTo(CFloatPoint control, CFloatPoint p);
    void CubicTo(CFloatPoint p);
    // The contours so far, each point position + scale × the outline point.
    std::vector<Contour> TakeContours(CFloatPoint position, double scale);

private:
    struct Piece {
        bool conic;
        CFloatPoint control;
        CFloatPoint to;
    };
    struct RawContour {
        CFloatPoint start;
        std::vector<Piece> pieces;
    };
    std::vector<RawContour> m_contours;
};

// The font of the text.
struct OutlineFont {
    std::string face; // CP932, the drawing's face name
    bool bold = false;
    bool italic = false;
};

// The text (CP932) as contours at origin, scale paper millimetres per font unit of a
// 100-unit cell; each character advances the position by its advance width. False, with no
// contours, when no TrueType face can be had for a character.
bool TextToPolygons(const std::string& text, const OutlineFont& font, CFloatPoint origin,
                    double scale, std::vector<Contour>& contours);
