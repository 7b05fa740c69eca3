/*
 * Converts lengths and points between paper mm and the real lengths of the text form, and stops
 * reading at a value that isn't finite.
 */
#include "shapes/ShapeArchiveHelpers.h"

#include "core/BrivelLex.h"
#include "core/CadDocument.h"
#include "core/TextArchive.h"

#include <cmath>

namespace {

double Finite(double value, CBrivelLex& lexer) {
    if (!std::isfinite(value))
        lexer.ThrowMalformed();
    return value;
}

CFloatPoint Finite(const CFloatPoint& point, CBrivelLex& lexer) {
    if (!IsFinitePoint(point))
        lexer.ThrowMalformed();
    return point;
}

} // namespace

void WritePaperLength(CCadDocument* document, plat::Archive& archive, std::string_view key,
                      double length) {
    // For example, 50 mm at a factor of 0.5 is written as 100, and ReadPaperLength turns that back
    // into 50.
    WriteKeyReal(archive, key, length / PaperScaleFactorOf(document));
}

void WritePaperPoint(CCadDocument* document, plat::Archive& archive, std::string_view key,
                     const CFloatPoint& point) {
    const double factor = PaperScaleFactorOf(document);
    WriteKeyPoint(archive, key, {point.x / factor, point.y / factor});
}

double ReadFiniteReal(plat::Archive& archive, CBrivelLex& lexer) {
    return Finite(ReadReal(archive, lexer), lexer);
}

CFloatPoint ReadFinitePoint(plat::Archive& archive, CBrivelLex& lexer) {
    return Finite(ReadPoint(archive, lexer), lexer);
}

double ReadPaperLength(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // The check follows the scaling because a finite number can overflow when multiplied; one that
    // was infinite or NaN before stays non-finite, so a single check covers both.
    return Finite(ReadReal(archive, lexer) * PaperScaleFactorOf(document), lexer);
}

CFloatPoint ReadPaperPoint(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    return Finite(ReadPoint(archive, lexer) * PaperScaleFactorOf(document), lexer);
}
