// The text form of shapes: the PARAM, ATTR and extra blocks of a shape's body and the key
// writers and readers that several shapes share.

#include "core/Arrays.h"
#include "core/CadDocument.h"
#include "core/CadShape.h"
#include "core/FaceColor.h"
#include "core/FloatCompare.h"
#include "core/ObjectManager.h"
#include "core/TextArchive.h"
#include "core/UnknownShape.h"

#include <cmath>
#include <string>

namespace {

// A real length read from the file, in paper mm. A value the scale makes non-finite is
// malformed: it must not enter the drawing.
double ReadRealLength(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // ReadReal may return a finite number that the factor then overflows: 1e308 times 100 is
    // infinite. The check therefore stands after the multiplication and covers both cases.
    const double length = ReadReal(archive, lexer) * PaperScaleFactorOf(document);
    if (!std::isfinite(length))
        lexer.ThrowMalformed();
    return length;
}

// Reads a block whose keys go to readKey one by one; keys it does not take are skipped.
template <class ReadKey>
void ReadKeyBlock(plat::Archive& archive, CBrivelLex& lexer, ReadKey&& readKey) {
    // The key ReadBlock hands over is ignored because the readers ask the lexer for the current
    // name themselves. Their int result becomes the bool that tells ReadBlock whether the key was
    // taken.
    ReadBlock(archive, lexer, [&](const std::string&) { return readKey() != 0; });
}

// Pairs a key with the setter call that consumes its value. The lambdas capture nothing, so they
// convert to plain function pointers, and whatever they need comes in as arguments.
struct TextAttributeReader {
    const char* key;
    void (*read)(CCadShape& shape, CCadDocument* document, plat::Archive& archive,
                 CBrivelLex& lexer);
};

const TextAttributeReader kTextAttributeReaders[] = {
    {"TC", [](CCadShape& shape, CCadDocument*, plat::Archive& archive,
              CBrivelLex& lexer) { shape.SetTextColor(ReadInt(archive, lexer)); }},
    {"TSR", [](CCadShape& shape, CCadDocument*, plat::Archive& archive,
               CBrivelLex& lexer) { shape.SetText(ReadString(archive, lexer).c_str()); }},
    {"FONTNAME", [](CCadShape& shape, CCadDocument*, plat::Archive& archive,
                    CBrivelLex& lexer) { shape.SetFontName(ReadString(archive, lexer).c_str()); }},
    {"FONTHEIGHT",
     [](CCadShape& shape, CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
         // The only entry that needs the document: the height is stored as a real length and must
         // be brought to paper size, while the other values are taken as they stand.
         shape.SetFontHeight(ReadRealLength(document, archive, lexer));
     }},
    {"FONTWIDTHSCALE",
     [](CCadShape& shape, CCadDocument*, plat::Archive& archive, CBrivelLex& lexer) {
         shape.SetFontWidthScale(ReadReal(archive, lexer));
     }},
    {"TA", [](CCadShape& shape, CCadDocument*, plat::Archive& archive,
              CBrivelLex& lexer) { shape.SetTextAngle(ReadReal(archive, lexer)); }},
    {"TS", [](CCadShape& shape, CCadDocument*, plat::Archive& archive,
              CBrivelLex& lexer) { shape.SetTextStyle(ReadInt(archive, lexer)); }},
};

} // namespace

// Writes the inside of a shape's block; WriteShapeObject puts the type name around it. PARAM and
// ATTR are written even when empty. Extra keys get no wrapper of their own, so ReadText meets them
// directly in the body.
void CCadShape::WriteText(CCadDocument* document, plat::Archive& archive) const {
    WriteBlockBegin(archive, "PARAM", LineEnd::None);
    WriteParam(document, archive);
    WriteBlockEnd(archive, LineEnd::None);
    WriteBlockBegin(archive, "ATTR", LineEnd::None);
    WriteAttr(document, archive);
    WriteBlockEnd(archive, LineEnd::None);
    WriteExtra(document, archive);
}

// Expects the type name to be consumed already and starts at the opening token. The shape is
// changed key by key, so a throw midway leaves it partly filled and OnLoaded is not called.
void CCadShape::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    InvalidateCache();
    if (lexer.NextToken(archive) != TOKEN_OPEN)
        lexer.ThrowMalformed();
    CBlockDepthGuard depth(lexer);
    for (;;) {
        const LexTokenKind kind = lexer.NextToken(archive);
        if (kind == TOKEN_CLOSE)
            break;
        // Anything but a name or the closing token is malformed here, so a body cut off before its
        // end throws instead of looping on.
        if (kind != TOKEN_NAME)
            lexer.ThrowMalformed();
        if (lexer.IsName("PARAM")) {
            ReadKeyBlock(archive, lexer, [&] { return ReadParam(document, archive, lexer); });
        } else if (lexer.IsName("ATTR")) {
            // Inside PARAM or ATTR only the matching reader is asked: an LC inside PARAM does not
            // reach ReadAttr from here.
            ReadKeyBlock(archive, lexer, [&] { return ReadAttr(document, archive, lexer); });
        } else if (!ReadParam(document, archive, lexer) && !ReadAttr(document, archive, lexer) &&
                   !ReadExtra(document, archive, lexer)) {
            // Reached for a key outside both blocks once all three readers have declined it. The
            // readers are tried in turn on the same current token, so one that returns 0 must not
            // have read past the name.
            SkipBlock(archive, lexer);
        }
    }
    // Runs only after the closing token, when all keys have been applied, whatever order they came
    // in.
    OnLoaded(document);
}

void CCadShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {}

// Returning 0 without touching the lexer declines the key, which leaves it to the next reader or
// to be skipped.
int CCadShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    return 0;
}

void CCadShape::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    WriteKeyInt(archive, "LC", m_lineColor);
    // Values left out here are not reset on reading: ReadAttr calls a setter only for a key that
    // is present, so the shape keeps what it had before.
    if (!FloatEq(m_lineWidth, 0))
        WriteKeyReal(archive, "LW", m_lineWidth);
    if (m_lineStyle != 0)
        WriteKeyInt(archive, "LS", m_lineStyle);
    CFaceColor* faceColor = nullptr;
    if (GetFaceColor(faceColor))
        WriteFaceBlock(archive, "FC", faceColor);
    int fillMode = 0;
    if (GetFillMode(fillMode) && fillMode != 0)
        WriteKeyInt(archive, "FM", fillMode);
}

int CCadShape::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.IsName("LC")) {
        SetLineColor(ReadInt(archive, lexer));
    } else if (lexer.IsName("LW")) {
        // The width is written and read without the paper scale factor, unlike the font height.
        // Scaling it on one side only would change it with each save and load.
        SetLineWidth(ReadReal(archive, lexer));
    } else if (lexer.IsName("LS")) {
        SetLineStyle(ReadInt(archive, lexer));
    } else if (lexer.IsName("FC")) {
        // This pointer holds its reference just until the end of the branch, which covers the call
        // to SetFaceColor.
        const CObjectPtr<CFaceColor> faceColor = ReadFaceColorValue(archive, lexer);
        SetFaceColor(faceColor.Get());
    } else if (lexer.IsName("FM")) {
        SetFillMode(ReadInt(archive, lexer));
    } else {
        return 0;
    }
    return 1;
}

void CCadShape::WriteExtra(CCadDocument* document, plat::Archive& archive) const {}

int CCadShape::ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    return 0;
}

// Kind 0 means no arrowhead, so its size is not written either. The getters are chained with && so
// that a shape without an end arrow does not write the start arrow's kind, still held in the
// shared variable, under EA.
void CCadShape::WriteArrowKeys(plat::Archive& archive) const {
    int kind = 0;
    double size = 0;
    if (GetStartArrowType(kind) && GetStartArrowSize(size) && kind != 0)
        WriteKeyIdSize(archive, "SA", kind, size);
    if (GetEndArrowType(kind) && GetEndArrowSize(size) && kind != 0)
        WriteKeyIdSize(archive, "EA", kind, size);
}

void CCadShape::WriteTextAttributeKeys(CCadDocument* document, plat::Archive& archive) const {
    const char* fontName = nullptr;
    if (GetFontName(fontName) && fontName)
        WriteKeyString(archive, "FONTNAME", fontName);
    double real = 0;
    // Inverse of ReadRealLength: with a factor of 0.01 a height of 5 is written as 500, and
    // reading multiplies it back to 5. Both sides must use the same factor, so the document's
    // scale has to be in place before its shapes are read.
    if (GetFontHeight(real))
        WriteKeyReal(archive, "FONTHEIGHT", real / PaperScaleFactorOf(document));
    // Factors of 0 and 1 are both left out, so neither can be told from a missing key on reading.
    if (GetFontWidthScale(real) && !FloatEq(real, 0) && !FloatEq(real, 1))
        WriteKeyReal(archive, "FONTWIDTHSCALE", real);
    int integer = 0;
    if (GetTextColor(integer))
        WriteKeyInt(archive, "TC", integer);
    if (GetTextAngle(real))
        WriteKeyReal(archive, "TA", real);
    if (GetTextStyle(integer))
        WriteKeyInt(archive, "TS", integer);
}

void CCadShape::WriteTextBlock(CCadDocument* document, plat::Archive& archive) const {
    std::string text;
    GetText(text);
    WriteBlockBegin(archive, "TEXT", LineEnd::None);
    WriteKeyString(archive, "SRC", text);
    WriteBlockEnd(archive, LineEnd::Lf);
}

// Returns 0 with the lexer untouched when the name is neither SA nor EA, so a caller can go on to
// try other keys.
int CCadShape::ReadArrowKey(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    const bool start = lexer.IsName("SA");
    if (!start && !lexer.IsName("EA"))
        return 0;
    int kind = 0;
    double size = 0;
    ReadIdSize(archive, lexer, kind, size);
    if (start) {
        SetStartArrowType(kind);
        SetStartArrowSize(size);
    } else {
        SetEndArrowType(kind);
        SetEndArrowSize(size);
    }
    return 1;
}

int CCadShape::ReadTextAttributeKey(CCadDocument* document, plat::Archive& archive,
                                    CBrivelLex& lexer) {
    for (const TextAttributeReader& reader : kTextAttributeReaders) {
        if (lexer.IsName(reader.key)) {
            reader.read(*this, document, archive, lexer);
            return 1;
        }
    }
    return 0;
}

// Counterpart of WriteTextBlock. The block counts as taken even when it holds no SRC, and the text
// then stays as it was; with several SRC keys the last one wins.
int CCadShape::ReadTextBlock(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (!lexer.IsName("TEXT"))
        return 0;
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key != "SRC")
            return false;
        SetText(ReadString(archive, lexer).c_str());
        return true;
    });
    return 1;
}

// A null shape writes nothing at all, not even an empty block.
void WriteShapeObject(CCadDocument* document, plat::Archive& archive, const CCadShape* shape) {
    if (!shape)
        return;
    WriteBlockBegin(archive, shape->GetTypeName(), LineEnd::None);
    shape->WriteText(document, archive);
    WriteBlockEnd(archive, LineEnd::Lf);
}

// The current token must be the type name. An empty result means the block was skipped and reading
// can go on after it.
CObjectPtr<CCadShape> ReadShapeObject(CCadDocument* document, plat::Archive& archive,
                                      CBrivelLex& lexer) {
    RequireNameToken(lexer);
    const std::string& name = lexer.GetTokenText();
    const CObjectPtr<CCadObject> object = GetObjectManager().CreateByName(name, 0, nullptr);
    // A block of a type the program cannot make (a later version's, an absent plug-in's) is
    // kept as it stands, to be written back in its place; an object of a known class that is
    // no shape, or that the factory does not make, does not belong here and is read over.
    const auto madeByNoClassHere = [&name] {
        // A type the table lists as creatable whose class is not registered counts too.
        const CTypeInfo* type = FindTypeByName(name);
        // Asked only when the factory returned nothing. An unlisted name or a creatable type
        // yields a CUnknownShape; a listed type that is not creatable falls through to the null
        // cast and is skipped.
        return !type || type->creatable;
    };
    CObjectPtr<CCadShape> shape(!object && madeByNoClassHere()
                                    ? new CUnknownShape
                                    : dynamic_cast<CCadShape*>(object.Get()));
    if (!shape) {
        SkipBlock(archive, lexer);
        return {};
    }
    shape->ReadText(document, archive, lexer);
    return shape;
}

// Appends to what the array already holds. Each shape is added only once it is read in full, so
// after a throw the earlier shapes remain and the faulty one is dropped.
void ReadShapeArray(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                    CShapeArray& shapes) {
    if (lexer.NextToken(archive) != TOKEN_OPEN)
        lexer.ThrowMalformed();
    CBlockDepthGuard depth(lexer);
    while (lexer.NextToken(archive) != TOKEN_CLOSE) {
        const CObjectPtr<CCadShape> shape = ReadShapeObject(document, archive, lexer);
        if (shape)
            shapes.Add(shape.Get());
    }
}
