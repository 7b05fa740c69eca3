#pragma once
// Writers and readers of the values that the shapes' text blocks hold, shared by every shape
// and style that stores lengths and points. Lengths and points of geometry are paper mm in the
// program and real lengths in the file: divided by the document's paper-scale factor when
// written, multiplied by it when read (a factor of 1 without a document). A value that is not
// finite, as read or once scaled to paper, is malformed: the reader raises the archive's
// malformed-input error and the shape is dropped.

#include "core/FloatPoint.h"

#include <string_view>

class CBrivelLex;
class CCadDocument;
namespace plat {
class Archive;
} // namespace plat

// The key and the length, or point, divided by the paper-scale factor.
void WritePaperLength(CCadDocument* document, plat::Archive& archive, std::string_view key,
                      double length);
void WritePaperPoint(CCadDocument* document, plat::Archive& archive, std::string_view key,
                     const CFloatPoint& point);

// A real as it stands in the text.
double ReadFiniteReal(plat::Archive& archive, CBrivelLex& lexer);
// A point as it stands in the text.
CFloatPoint ReadFinitePoint(plat::Archive& archive, CBrivelLex& lexer);
// A length, or a point, in paper mm.
double ReadPaperLength(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
CFloatPoint ReadPaperPoint(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
