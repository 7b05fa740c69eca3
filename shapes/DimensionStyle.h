#pragma once
// The styles of linear, radius and diameter dimensions: arrowheads, the gaps and lengths of
// the extension and dimension lines, and the text font. A dimension holds one style object
// by counted reference; a style is replaced whole, never edited in place once a dimension
// refers to it, so the settings dialogs build new ones from their values.
//
// Each style keeps its fields as one plain data block with a fixed little-endian layout:
// GetData/SetData and the plug-in data queries exchange exactly that block. Lengths are
// paper millimetres; the drawing file divides the gap lengths and the font height by the
// paper-scale factor, never the arrowhead sizes. The font width scale is not kept in the
// profile.

#include "core/ObjectManager.h"
#include "shapes/ShapeStyle.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class CBrivelLex;
class CCadDocument;
namespace plat {
class Archive;
}

// Bit 0 of the radius style's flag word, read by the radius dimension.
inline constexpr int32_t RADIUS_STYLE_FLAG_BIT0 = 0x1;

// Stores name in a font name field: at most 31 bytes, cut at a whole CP932 character, the
// rest of the field zero.
void SetStyleFontName(char (&field)[kStyleFontNameBytes], std::string_view name);
// The name in a field, up to its first zero and never beyond the field.
std::string_view GetStyleFontName(const char (&field)[kStyleFontNameBytes]);

// What the three styles share: the type of the table row, the data block with its copies,
// and no sample and no name of their own.
template <class Style, class Data, int TypeId>
class CDimensionStyleKind : public CShapeStyle {
public:
    CDimensionStyleKind() = default;
    explicit CDimensionStyleKind(const Data& values) : m_data(values) { KeepFontNameInField(); }

    const char* GetTypeName() const override { return TypeNameOf(TypeId); }
    int GetTypeId() const override { return TypeId; }
    int GetDataSize() const override { return sizeof(Data); }
    void* GetDataPtr() override { return &m_data; }
    // A default style, then SetData(size, data).
    CCadObject* CreateNew(int size, const void* data) const override {
        Style* style = new Style;
        style->SetData(size, data);
        return style;
    }
    // Every field, the font width scale included, so that a clone equals its original.
    CCadObject* Clone() const override { return new Style(m_data); }
    // Copies at most the block from data, as the object root does; a font name that the
    // bytes leave unterminated is cut inside the field. Answers the block size.
    int SetData(int size, const void* data) override {
        const int blockSize = CShapeStyle::SetData(size, data);
        KeepFontNameInField();
        return blockSize;
    }
    // Dimension styles have no sample.
    void DrawSample(plat::Dc&, const plat::PixelRect&) const override {}

    const Data& GetValues() const { return m_data; }

protected:
    void KeepFontNameInField() {
        SetStyleFontName(m_data.fontName, GetStyleFontName(m_data.fontName));
    }

    Data m_data;
};

// The style of linear dimensions.
class CSizeStyle final : public CDimensionStyleKind<CSizeStyle, SizeStyleData, kTypeSizeStyle> {
public:
    using CDimensionStyleKind::CDimensionStyleKind;

    // LINEGAP, LINEJUT, LINEDROP, TEXTGAP, FONTNAME, FONTHEIGHT, FONTWIDTHSCALE (unless 0 or
    // 1), SA and EA (unless their kind is 0).
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // The same keys in any order, and ARROW, which sets both arrowheads (older files).
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Another size style with the same kinds, the same reals within the tolerance and the
    // same font name.
    int IsEqual(CCadObject* other) const override;

    // "Gaps", "FontName", "FontHeight" and the "StartArrow" and "EndArrow" entries.
    virtual void SaveProfile(std::string_view section) const;
    // Missing entries give gaps 1, 2, 2, 0, the default font, height 3, start arrowhead
    // kind 1, an end kind like the start kind, sizes 1.5; the font width scale becomes 0.
    virtual void LoadProfile(std::string_view section);
};

// The style of radius dimensions: one arrowhead and a flag word.
class CRadiusStyle final
    : public CDimensionStyleKind<CRadiusStyle, RadiusStyleData, kTypeRadiusStyle> {
public:
    using CDimensionStyleKind::CDimensionStyleKind;

    // LINEJUT, TEXTGAP, FONTNAME, FONTHEIGHT, FONTWIDTHSCALE (unless 0 or 1), ARROW (unless
    // its kind is 0), FLAG.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // As CSizeStyle, and the flag words equal: the flag changes how the dimension draws.
    int IsEqual(CCadObject* other) const override;

    // "Gaps" (LINEJUT, TEXTGAP), "FontName", "FontHeight", the "Arrow" entries and "Flag".
    virtual void SaveProfile(std::string_view section) const;
    // Missing entries give gaps 2, 0, the default font, height 3, arrowhead kind 1 of size
    // 1.5 and flag 0; the font width scale becomes 0.
    virtual void LoadProfile(std::string_view section);
};

// The style of diameter dimensions: two arrowheads.
class CDiameterStyle final
    : public CDimensionStyleKind<CDiameterStyle, DiameterStyleData, kTypeDiameterStyle> {
public:
    using CDimensionStyleKind::CDimensionStyleKind;

    // LINEJUT, TEXTGAP, FONTNAME, FONTHEIGHT, FONTWIDTHSCALE (unless 0 or 1), SA, EA.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    int IsEqual(CCadObject* other) const override;

    // "Gaps" (LINEJUT, TEXTGAP), "FontName", "FontHeight", "StartArrow" and "EndArrow".
    virtual void SaveProfile(std::string_view section) const;
    // Missing entries give gaps 2, 0 and otherwise the linear style's defaults.
    virtual void LoadProfile(std::string_view section);
};
