#pragma once
// The current drawing attributes: whatever the user draws next takes its line width, colours,
// text font, arrowheads, fill and dimension styles from this one store. The attribute tool
// bars, colour menus and style dialogs write into it through the current tool, every drawing
// tool copies all of it onto each shape it creates, and plug-ins read and write it by
// attribute index. It is loaded from the per-user profile (section "Attribute" and its
// subsections) at start-up and written back when the main window closes.
//
// Values go in and out as PropValue by the shapes' attribute index (PROP_ in
// core/CadShape.h); each held index has one kind, and a value of another kind is refused.

#include "core/CadObject.h"

#include <cstdint>
#include <span>
#include <string>

class CFaceColor;

// The bits of the text-style word (attributes 13, 14, 15 and 17).
inline constexpr int32_t TEXT_STYLE_ITALIC = 0x1;
inline constexpr int32_t TEXT_STYLE_BOLD = 0x2;
inline constexpr int32_t TEXT_STYLE_UNDERLINE = 0x4;
inline constexpr int32_t TEXT_STYLE_FRAMED = 0x40;

// The highest attribute index there is.
inline constexpr int kMaxAttributeIndex = 39;
// A font name longer than this many bytes is cut (at a whole character).
inline constexpr size_t kMaxFontNameLength = 255;

// The profile section of the store.
inline constexpr const char* kAttributeSection = "Attribute";

// The zoom of the current drawing view, which the tools cannot reach themselves: the
// application installs it. get answers 1 and the zoom factor (1 = 100 %) when there is a
// current view with a window; set answers 1 when it applied the factor to such a view.
struct CViewZoomAccess {
    int (*get)(double* zoom) = nullptr;
    int (*set)(double zoom) = nullptr;
};
// Installs the access; one with null functions removes it.
void SetViewZoomAccess(const CViewZoomAccess& access);
const CViewZoomAccess& GetViewZoomAccess();

class CCurrentAttributes {
public:
    // All numbers 0, no objects, an empty font name.
    CCurrentAttributes();
    ~CCurrentAttributes();
    CCurrentAttributes(const CCurrentAttributes&) = delete;
    CCurrentAttributes& operator=(const CCurrentAttributes&) = delete;

    // From the per-user profile: line width, colours, face colour, fill mode, line style,
    // arrow kinds and text style start at 0 (empty); font name, height, width ratio and
    // arrow sizes are read (defaults "ＭＳ ゴシック", 4, 1, 2, 2; a width ratio of 0 reads
    // as 1). The linear, radius and diameter styles and the four number formats are made
    // anew and loaded from their sections ("Attribute\SizeStyle" ... "Attribute\AngleFormat";
    // the radius, diameter and angle formats default to "R", "Φ" and "°"); the angle, label,
    // balloon and mark styles from "Attribute\AngleStyle", "Attribute\LabelStyle",
    // "Attribute\BalloonStyle" and "Attribute\MarkStyle".
    void Load();
    // The font and arrow-size keys into the profile; the styles and formats held write their
    // own sections. The other attributes are not kept between runs.
    void Save();

    // 1 and the value for a held index (an object index answers 1 also with no object; the
    // string of index 8 is the store's own text); for index 38 the current view's zoom in
    // percent. 0 otherwise.
    int GetProperty(int index, PropValue* out) const;
    // 1 when taken. Refused (0, nothing changed): an index that is not held, a value of
    // another kind, a real that is not finite, an object of another type than the index
    // names, a null font name; for index 38 a zoom that is not positive, or no current view.
    // Bit attributes set their bit for a non-zero value and clear it for 0; objects are
    // referenced by the store and the previous one released.
    int SetProperty(int index, const PropValue* value);

    // The face colour (attribute 3); null for none.
    CFaceColor* GetFaceColor() const;
    const std::string& GetFontName() const { return m_fontName; }

private:
    struct Slot;
    static std::span<const Slot> Slots();
    static const Slot* FindSlot(int index);
    int GetZoom(PropValue* out) const;
    int SetZoom(const PropValue& value);
    int SetFontName(const char* name);

    double m_lineWidth = 0;
    int32_t m_lineColor = 0;
    int32_t m_textColor = 0;
    CObjectPtr<CCadObject> m_faceColor;
    int32_t m_fillMode = 0;
    int32_t m_lineStyle = 0;
    CObjectPtr<CCadObject> m_sizeFormat;
    CObjectPtr<CCadObject> m_radiusFormat;
    CObjectPtr<CCadObject> m_diameterFormat;
    CObjectPtr<CCadObject> m_angleFormat;
    CObjectPtr<CCadObject> m_sizeStyle;
    CObjectPtr<CCadObject> m_radiusStyle;
    CObjectPtr<CCadObject> m_diameterStyle;
    CObjectPtr<CCadObject> m_angleStyle;
    CObjectPtr<CCadObject> m_balloonStyle;
    CObjectPtr<CCadObject> m_labelStyle;
    CObjectPtr<CCadObject> m_markStyle;
    double m_fontHeight = 0;
    double m_fontWidthScale = 0;
    std::string m_fontName; // CP932
    int32_t m_startArrowKind = 0;
    int32_t m_endArrowKind = 0;
    double m_startArrowSize = 0;
    double m_endArrowSize = 0;
    int32_t m_textStyle = 0;
};

// The one store, made at its first use and gone at exit. While it exists it is the store the
// layers keep and restore their line colour and style with.
CCurrentAttributes& GetCurrentAttributes();
// The store's GetProperty and SetProperty.
int GetCurrentAttribute(int index, PropValue* out);
int SetCurrentAttribute(int index, const PropValue* value);
