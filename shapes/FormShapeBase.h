#pragma once
// The base of the dimension and annotation shapes. A dimension is a group whose members are
// never edited or stored: they are generated from the dimension's own parameters (points,
// lengths, flags, a dimension style and a number format) by BuildChildren when they are
// first needed, and thrown away by ClearChildren whenever anything they depend on changes.
// The members are ordinary line and text shapes, so drawing, hit testing, the drawn extent
// and exploding reuse the group's machinery.
//
// What a dimension stores is its parameters (PARAM), its attributes and style objects
// (ATTR) and its text (TEXT); never its members. Arrowheads and fonts come from the
// dimension style, so a dimension has no arrowhead or font attributes of its own.

#include "core/FaceColor.h"
#include "core/PluginValues.h"
#include "shapes/DimensionStyle.h"
#include "shapes/GroupShape.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/ShapeAttributeHolders.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class CFormatStyle;
class CLineShape;
class CTextShape;

// Where the text member's base point lies on its box: horizontally left, centre or right;
// vertically in the middle or at the foot. A dimension's text stands on the middle of its
// foot.
inline constexpr int kTextHorzBaseLeft = 0;
inline constexpr int kTextHorzBaseCentre = 1;
inline constexpr int kTextHorzBaseRight = 2;
inline constexpr int kTextVertBaseMiddle = 1;
inline constexpr int kTextVertBaseBottom = 2;

// The text colour of a dimension nobody gave one: black.
inline constexpr int32_t kDefaultDimensionTextColor = 0;

// What the text member takes from a dimension style; hasStyle false gives a text without
// font and text, and gaps of 0.
struct DimensionTextSource {
    bool hasStyle = false;
    std::string_view fontName;
    double fontHeight = 0;
    double fontWidthScale = 0;
    double textGap = 0;
};

template <class StyleData>
DimensionTextSource TextSourceOf(const StyleData* style) {
    if (!style)
        return {};
    DimensionTextSource source{true, GetStyleFontName(style->fontName), style->fontHeight,
                               style->fontWidthScale};
    if constexpr (requires { style->textGap; })
        source.textGap = style->textGap;
    return source;
}

class CFormShapeBase : public CFaceFilledShape<CGroupShape> {
public:
    // No face colour, fill mode 0, text style 0, empty text, black text.
    CFormShapeBase();
    ~CFormShapeBase() override;

    // OBJPI_GET_DISPLAY_TEXT goes to the first text member (0 without one, also before the
    // members are generated); OBJPI_USE_OWN_TEXT raises the keep-stored-text flag and answers
    // 1; OBJPI_GROUP_ADD answers 0, adding nothing. Other codes go to the group.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // Drops the members, then the shape base's SetData over the subclass's block.
    // GetData stays the object root's, which copies the subclass's block.
    int SetData(int size, const void* data) override;

    int GetLineStyle(int& style) const override;
    int GetLineWidth(double& width) const override;
    // The members are generated when first drawn.
    bool DrawsSideBySide() const override { return false; }
    // The TEXT block; the group's member block is neither written nor read.
    void WriteExtra(CCadDocument* document, plat::Archive& archive) const override;
    int ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    int GetTextStyle(int& style) const override;
    int SetTextStyle(int style) override;
    // A dimension has no snap cache of its own: its snap points are its defining points.
    int IsSnapCacheDirty() const override;
    int GetLineColor(int& color) const override;
    int SetLineColor(int color) override;
    int SetLineStyle(int style) override;
    int SetLineWidth(double width) override;
    // The members are generated anew with the face colour. The fill mode is stored for the
    // next generation; members already generated keep theirs.
    int SetFaceColor(CFaceColor* faceColor) override;
    // Arrowheads, font and text angle belong to the dimension style: their accessors stay the
    // shape base's, which answer 0 and change nothing.
    int GetTextColor(int& color) const override;
    int SetTextColor(int color) override;
    // The length in bytes.
    int GetText(std::string& text) const override;
    // Null is refused with 0; otherwise the new length.
    int SetText(const char* text) override;
    // Removes every member; a clone that was to show its original's text (see
    // CopyFormAttributesInto) measures again from here on, as its original would.
    void ClearChildren() override;
    // The shape base's search over the dimension's own snap points.
    double FindSnapPoint(CViewProxy& proxy, CSnapPoint& best, const CFloatPoint& from,
                         const CFloatRect& searchRect, uint32_t kindMask,
                         double bestDistance) override;

protected:
    // Explode for a kind whose keep-whole bit is keepBit: with the bit, a clone whole (1);
    // otherwise the members' exploded shapes, generated first so that a dimension never
    // drawn does not explode into nothing.
    int ExplodeDimension(CCadDocument* document, CShapeArray& target, int flags, int keepBit);
    // The text a measuring dimension shows: the stored text when ownText, the
    // keep-stored-text flag or the keep-until-changed flag of a clone is set (the flags are
    // lowered); otherwise the value formatted (empty without a format), which also becomes
    // the stored text.
    std::string TakeDisplayedText(bool ownText, const CFormatStyle* format, double value);
    // Gives the member the dimension's line colour, style and width.
    void ApplyLineAttributes(CCadShape& member) const;
    // Gives copy the text style word, text colour, text, line and face attributes, drops its
    // members, and hands on what decides the text it shows: the keep-stored-text flag, and,
    // when this dimension's members are generated (so it shows its stored text), that copy
    // shows the stored text too until anything changes.
    void CopyFormAttributesInto(CFormShapeBase& copy) const;
    // Gives every member the dimension's line attributes, then InvalidateCache.
    void FinishMembers();
    // The text member, not yet added: at layout.anchor turned by layout.angle, based on the
    // middle of its foot, with the text style, face colour and fill mode; with source.hasStyle
    // also the style's font, the text colour and the displayed text (see TakeDisplayedText).
    // layout gets the base point and the text box size.
    CObjectPtr<CTextShape> MakeTextMember(CCadDocument* document, const DimensionTextSource& source,
                                          bool ownText, const CFormatStyle* format, double value,
                                          DimensionTextLayout& layout);
    // The text member of an annotation, not yet added: always the stored text, in the
    // source's font, based at layout.horzBase and layout.vertBase on layout.anchor and turned
    // by layout.angle, with the text style, text colour, face colour and fill mode. layout
    // gets the text box size.
    CObjectPtr<CTextShape> MakeStoredTextMember(CCadDocument* document,
                                                const DimensionTextSource& source,
                                                DimensionTextLayout& layout);
    void SetKeepStoredText() { m_keepStoredText = 1; }

    // The object the tools' current attribute index holds when it is of class T.
    template <class T>
    static T* CurrentAttributeObject(int index) {
        return dynamic_cast<T*>(CurrentAttribute(index));
    }
    static CObjectPtr<CLineShape> MakeMemberLine(const CFloatPoint& start, const CFloatPoint& end);
    static void SetStartArrow(CCadShape& member, int kind, double size);
    static void SetEndArrow(CCadShape& member, int kind, double size);
    // The style block under styleKey and the FORMATSTYLE block, each when its object is there.
    static void WriteStyleBlocks(CCadDocument* document, plat::Archive& archive,
                                 const char* styleKey, const CCadObject* style,
                                 const CCadObject* format);

    // The shape base's attributes, then style and format as the objects of properties styleId
    // and formatId (borrowed out).
    int GetStyleProperty(int id, PropValue* out, int styleId, CCadObject* style, int formatId,
                         CCadObject* format) const;
    // The shape base's attributes, then the style as the object of property styleId.
    int GetStyleProperty(int id, PropValue* out, int styleId, CCadObject* style) const {
        return GetStyleProperty(id, out, styleId, style, styleId, style);
    }
    // The shape base's attributes, then an object for styleId handed to the setter when it is
    // of the setter's class; another kind, another class or null is 0.
    template <class Shape, class Style>
    int SetStyleProperty(int id, const PropValue* value, int styleId,
                         int (Shape::*setStyle)(Style*)) {
        if (CCadShape::SetProperty(id, value))
            return 1;
        if (id != styleId || !value || value->kind != PROP_TYPE_OBJECT)
            return 0;
        return SetObjectAs(static_cast<Shape&>(*this), setStyle, value->GetObject());
    }
    // As above, and an object for formatId handed to setFormat likewise.
    template <class Shape, class Style>
    int SetStyleProperty(int id, const PropValue* value, int styleId,
                         int (Shape::*setStyle)(Style*), int formatId,
                         int (Shape::*setFormat)(CFormatStyle*)) {
        if (SetStyleProperty(id, value, styleId, setStyle))
            return 1;
        if (id != formatId || !value || value->kind != PROP_TYPE_OBJECT)
            return 0;
        return SetObjectAs(static_cast<Shape&>(*this), setFormat, value->GetObject());
    }

    // SetData over a block that is first checked on a copy of current: a block that would
    // make isFinite false is refused with 0, changing nothing.
    template <class Block>
    int SetCheckedData(int size, const void* data, const Block& current,
                       std::type_identity_t<bool (*)(const Block&)> isFinite) {
        if (data && size > 0) {
            Block candidate = current;
            CopyBlockPrefix(&candidate, sizeof candidate, size, data);
            if (!isFinite(candidate))
                return 0;
        }
        return CFormShapeBase::SetData(size, data);
    }
    bool IsKeepingStoredText() const { return m_keepStoredText != 0; }

private:
    // The text member showing shown (with the font and text colour only when source has a
    // style) at the layout's anchor, angle and bases; layout gets the box size.
    CObjectPtr<CTextShape> PlaceTextMember(CCadDocument* document,
                                           const DimensionTextSource& source,
                                           const std::string& shown, DimensionTextLayout& layout);
    static CCadObject* CurrentAttribute(int index);
    template <class Shape, class Object>
    static int SetObjectAs(Shape& shape, int (Shape::*set)(Object*), CCadObject* object) {
        auto* typed = dynamic_cast<Object*>(object);
        return typed ? (shape.*set)(typed) : 0;
    }

    int32_t m_textColor = kDefaultDimensionTextColor;
    int32_t m_textStyle = 0;
    int32_t m_keepStoredText = 0;
    // Set on a clone of a dimension whose members were generated; lowered by the next
    // generation and by ClearChildren, which every change runs first.
    bool m_keepStoredTextUntilChanged = false;
    std::string m_text;
};
