#pragma once
// What the object model asks of the document that holds a drawing. The program's document
// implements it; the object model reaches the document only through this interface, because
// the document lives in a higher layer.
//
// Lengths: the drawing holds paper millimetres; a file holds real lengths, the paper lengths
// divided by the paper-scale factor of the current sheet.

#include "core/FloatPoint.h"

class CCadDocument {
public:
    virtual ~CCadDocument() = default;

    // The paper length per real length of the current page's current sheet; 1 without a
    // current page. Always above 0.
    virtual double GetPaperScaleFactor() const = 0;

    // Both coordinates divided by the paper-scale factor.
    CFloatPoint PaperToReal(const CFloatPoint& point) const {
        const double factor = GetPaperScaleFactor();
        return {point.x / factor, point.y / factor};
    }
    // Both coordinates multiplied by the paper-scale factor.
    CFloatPoint RealToPaper(const CFloatPoint& point) const {
        const double factor = GetPaperScaleFactor();
        return {point.x * factor, point.y * factor};
    }

protected:
    CCadDocument() = default;
    CCadDocument(const CCadDocument&) = default;
    CCadDocument& operator=(const CCadDocument&) = default;
};

// The document's paper-scale factor, or 1 when there is no document (a shape written or read
// outside a drawing, as the clipboard and the tests do).
inline double PaperScaleFactorOf(const CCadDocument* document) {
    return document ? document->GetPaperScaleFactor() : 1.0;
}
