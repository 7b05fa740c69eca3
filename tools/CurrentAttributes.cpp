/*
 * Maps each attribute index to the member that holds its value through one table of member
 * pointers, so reading and writing share a single lookup. GetProperty and SetProperty act on
 * whichever pointer the entry has; the font name and the zoom have none and are handled apart.
 * Load fills the members from the profile, and Save writes back the part that lasts between runs.
 * The zoom is not stored here but passes through the installed view functions. The store is made
 * at its first use, together with the hook that gives the layers access to it.
 */
#include "tools/CurrentAttributes.h"

#include "core/CadLayer.h"
#include "core/CadShape.h"
#include "core/FaceColor.h"
#include "core/FloatCompare.h"
#include "core/ObjectManager.h"
#include "core/ProfileValues.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "shapes/AngleStyle.h"
#include "shapes/BalloonStyle.h"
#include "shapes/DimensionStyle.h"
#include "shapes/LabelStyle.h"
#include "shapes/MarkStyle.h"
#include "shapes/SizeFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Both functions start null, so reading or setting the zoom answers 0 until an access is
// installed.
CViewZoomAccess g_viewZoomAccess;

constexpr int kDefaultFontNameString = 179;
constexpr double kDefaultFontHeight = 4;
constexpr double kDefaultFontWidthScale = 1;
constexpr double kDefaultArrowSize = 2;
// Attribute values give the zoom in percent, the view access as a factor: 1.5 there is 150 here.
constexpr double kPercent = 100;

constexpr const char* kKeyFontName = "FontName";
constexpr const char* kKeyFontHeight = "FontHeight";
constexpr const char* kKeyFontWidthScale = "FontWidthScale";
constexpr const char* kKeyStartArrowSize = "StartArrowSize";
constexpr const char* kKeyEndArrowSize = "EndArrowSize";

// The sections of the dimension styles and number formats, and the string ids of the
// diameter format's header and the angle format's footer.
constexpr const char* kSizeStyleSection = "Attribute\\SizeStyle";
// Load and Save share these names; a section changed for one of them alone would lose the stored
// style at the next start.
constexpr const char* kRadiusStyleSection = "Attribute\\RadiusStyle";
constexpr const char* kDiameterStyleSection = "Attribute\\DiameterStyle";
constexpr const char* kAngleStyleSection = "Attribute\\AngleStyle";
constexpr const char* kLabelStyleSection = "Attribute\\LabelStyle";
constexpr const char* kBalloonStyleSection = "Attribute\\BalloonStyle";
constexpr const char* kMarkStyleSection = "Attribute\\MarkStyle";
constexpr const char* kSizeFormatSection = "Attribute\\SizeFormat";
constexpr const char* kRadiusFormatSection = "Attribute\\RadiusFormat";
constexpr const char* kDiameterFormatSection = "Attribute\\DiameterFormat";
constexpr const char* kAngleFormatSection = "Attribute\\AngleFormat";
constexpr const char* kRadiusFormatHeader = "R";
constexpr int kDiameterFormatHeaderString = 201;
constexpr int kAngleFormatFooterString = 202;

// A new style of its defaults, loaded from its section.
template <class Style>
CObjectPtr<CCadObject> LoadedStyle(std::string_view section) {
    // The raw pointer keeps the concrete type for the LoadProfile call, while held owns the object
    // and is what the caller gets.
    auto* style = new Style;
    CObjectPtr<CCadObject> held(style);
    style->LoadProfile(section);
    return held;
}

CObjectPtr<CCadObject> LoadedFormat(std::string_view section, std::string_view header,
                                    std::string_view footer) {
    // One class serves all four number formats; only the section and the default header and footer
    // tell them apart.
    auto* format = new CFormatStyle;
    CObjectPtr<CCadObject> held(format);
    format->LoadProfile(section, header, footer);
    return held;
}

// The store takes only objects of the class its index names, so an object held is one.
template <class Style>
void SaveStyle(const CObjectPtr<CCadObject>& held, std::string_view section) {
    // When nothing is held, the section is not written and keeps what it had.
    if (const auto* style = dynamic_cast<const Style*>(held.Get()))
        style->SaveProfile(section);
}

} // namespace

// The struct is copied, so the caller's need not live on, but the functions it points to must stay
// callable.
void SetViewZoomAccess(const CViewZoomAccess& access) {
    g_viewZoomAccess = access;
}

const CViewZoomAccess& GetViewZoomAccess() {
    return g_viewZoomAccess;
}

// One held attribute: its index and kind, and where the store keeps it. A text-style
// attribute is one bit of an integer field; an object attribute names the type its objects
// must have. The font name (index 8) and the zoom (index 38) have no field here.
struct CCurrentAttributes::Slot {
    int index;
    int32_t kind;
    // An entry sets at most one of the three member pointers, and the accessors branch on the one
    // that is not null.
    int32_t CCurrentAttributes::*intField = nullptr;
    double CCurrentAttributes::*doubleField = nullptr;
    CObjectPtr<CCadObject> CCurrentAttributes::*objectField = nullptr;
    // 0 means the whole integer is the value; otherwise this is the mask of the one bit that is.
    int32_t bit = 0;
    // Compared only when an object is being set; a null object is accepted without it.
    int typeId = 0;
};

std::span<const CCurrentAttributes::Slot> CCurrentAttributes::Slots() {
    using C = CCurrentAttributes;
    // The four text-style entries share m_textStyle and differ in their bit. The four number
    // formats share one type id, so the type check does not tell a radius format from a diameter
    // format. A new attribute needs an entry here whose kind fits its member, because SetProperty
    // checks only the kind before it writes through the pointer.
    static constexpr Slot kSlots[] = {
        {.index = PROP_LINE_WIDTH, .kind = PROP_TYPE_DOUBLE, .doubleField = &C::m_lineWidth},
        {.index = PROP_LINE_STYLE, .kind = PROP_TYPE_INT, .intField = &C::m_lineStyle},
        {.index = PROP_LINE_COLOR, .kind = PROP_TYPE_INT, .intField = &C::m_lineColor},
        {.index = PROP_FACE_COLOR,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_faceColor,
         .typeId = kTypeFace},
        {.index = PROP_START_ARROW, .kind = PROP_TYPE_INT, .intField = &C::m_startArrowKind},
        {.index = PROP_START_ARROW_SIZE,
         .kind = PROP_TYPE_DOUBLE,
         .doubleField = &C::m_startArrowSize},
        {.index = PROP_END_ARROW, .kind = PROP_TYPE_INT, .intField = &C::m_endArrowKind},
        {.index = PROP_END_ARROW_SIZE, .kind = PROP_TYPE_DOUBLE, .doubleField = &C::m_endArrowSize},
        {.index = PROP_FONT_NAME, .kind = PROP_TYPE_STRING},
        {.index = PROP_FONT_HEIGHT, .kind = PROP_TYPE_DOUBLE, .doubleField = &C::m_fontHeight},
        {.index = PROP_FONT_WIDTH_SCALE,
         .kind = PROP_TYPE_DOUBLE,
         .doubleField = &C::m_fontWidthScale},
        {.index = PROP_TEXT_COLOR, .kind = PROP_TYPE_INT, .intField = &C::m_textColor},
        {.index = PROP_ITALIC,
         .kind = PROP_TYPE_INT,
         .intField = &C::m_textStyle,
         .bit = TEXT_STYLE_ITALIC},
        {.index = PROP_BOLD,
         .kind = PROP_TYPE_INT,
         .intField = &C::m_textStyle,
         .bit = TEXT_STYLE_BOLD},
        {.index = PROP_UNDERLINE,
         .kind = PROP_TYPE_INT,
         .intField = &C::m_textStyle,
         .bit = TEXT_STYLE_UNDERLINE},
        {.index = PROP_FRAMED,
         .kind = PROP_TYPE_INT,
         .intField = &C::m_textStyle,
         .bit = TEXT_STYLE_FRAMED},
        {.index = PROP_SIZE_STYLE,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_sizeStyle,
         .typeId = kTypeSizeStyle},
        {.index = PROP_RADIUS_STYLE,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_radiusStyle,
         .typeId = kTypeRadiusStyle},
        {.index = PROP_DIAMETER_STYLE,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_diameterStyle,
         .typeId = kTypeDiameterStyle},
        {.index = PROP_ANGLE_STYLE,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_angleStyle,
         .typeId = kTypeAngleStyle},
        {.index = PROP_LABEL_STYLE,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_labelStyle,
         .typeId = kTypeLabelStyle},
        {.index = PROP_BALLOON_STYLE,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_balloonStyle,
         .typeId = kTypeBalloonStyle},
        {.index = PROP_MARK_STYLE,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_markStyle,
         .typeId = kTypeMarkStyle},
        {.index = PROP_SIZE_FORMAT,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_sizeFormat,
         .typeId = kTypeSizeFormat},
        {.index = PROP_RADIUS_FORMAT,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_radiusFormat,
         .typeId = kTypeSizeFormat},
        {.index = PROP_DIAMETER_FORMAT,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_diameterFormat,
         .typeId = kTypeSizeFormat},
        {.index = PROP_ANGLE_FORMAT,
         .kind = PROP_TYPE_OBJECT,
         .objectField = &C::m_angleFormat,
         .typeId = kTypeSizeFormat},
        {.index = PROP_VIEW_ZOOM, .kind = PROP_TYPE_DOUBLE},
        {.index = PROP_FILL_MODE, .kind = PROP_TYPE_INT, .intField = &C::m_fillMode},
    };
    return kSlots;
}

const CCurrentAttributes::Slot* CCurrentAttributes::FindSlot(int index) {
    std::span<const Slot> table = Slots();
    // An index without an entry gives null, which is how both accessors refuse it. The table is
    // static, so the pointer stays valid.
    auto found = std::ranges::find(table, index, &Slot::index);
    return found == table.end() ? nullptr : &*found;
}

CCurrentAttributes::CCurrentAttributes() = default;

CCurrentAttributes::~CCurrentAttributes() = default;

void CCurrentAttributes::Load() {
    // These are reset explicitly, so Load gives the same result on a store that already holds
    // values.
    m_lineWidth = 0;
    m_lineColor = 0;
    m_textColor = 0;
    m_faceColor = {};
    m_fillMode = 0;
    m_lineStyle = 0;
    // The profile is UTF-8 on disk; the program's text is CP932.
    const std::string fontName = plat::GetProfileString(
        kAttributeSection, kKeyFontName, plat::LoadStringUtf8(kDefaultFontNameString));
    m_fontName = plat::Utf8ToCp932(fontName);
    // The cut comes after the conversion because the limit counts CP932 bytes. 128 two-byte
    // characters take 256 bytes, so the last one is dropped whole and 254 bytes remain, not 255
    // with half a character at the end.
    m_fontName.resize(plat::WholeCharacterPrefixLength(m_fontName, kMaxFontNameLength));
    m_fontHeight = GetProfileDouble(kAttributeSection, kKeyFontHeight, kDefaultFontHeight);
    m_fontWidthScale =
        GetProfileDouble(kAttributeSection, kKeyFontWidthScale, kDefaultFontWidthScale);
    // FloatEq also catches a ratio that differs from 0 only within its tolerance.
    if (FloatEq(m_fontWidthScale, 0))
        m_fontWidthScale = kDefaultFontWidthScale;
    m_startArrowKind = 0;
    m_endArrowKind = 0;
    m_startArrowSize = GetProfileDouble(kAttributeSection, kKeyStartArrowSize, kDefaultArrowSize);
    m_endArrowSize = GetProfileDouble(kAttributeSection, kKeyEndArrowSize, kDefaultArrowSize);
    m_textStyle = 0;
    // Each assignment puts a newly made object in place of the one held before, so changes made to
    // the old object do not carry over.
    m_sizeStyle = LoadedStyle<CSizeStyle>(kSizeStyleSection);
    m_radiusStyle = LoadedStyle<CRadiusStyle>(kRadiusStyleSection);
    m_diameterStyle = LoadedStyle<CDiameterStyle>(kDiameterStyleSection);
    m_angleStyle = LoadedStyle<CAngleStyle>(kAngleStyleSection);
    m_labelStyle = LoadedStyle<CLabelStyle>(kLabelStyleSection);
    m_balloonStyle = LoadedStyle<CBalloonStyle>(kBalloonStyleSection);
    m_markStyle = LoadedStyle<CMarkStyle>(kMarkStyleSection);
    m_sizeFormat = LoadedFormat(kSizeFormatSection, {}, {});
    m_radiusFormat = LoadedFormat(kRadiusFormatSection, kRadiusFormatHeader, {});
    // The header text is fetched as CP932, the encoding of the program's text, unlike the default
    // font name, which is fetched as UTF-8 to match the profile.
    m_diameterFormat = LoadedFormat(kDiameterFormatSection,
                                    plat::LoadStringCp932(kDiameterFormatHeaderString), {});
    m_angleFormat =
        LoadedFormat(kAngleFormatSection, {}, plat::LoadStringCp932(kAngleFormatFooterString));
}

void CCurrentAttributes::Save() {
    WriteProfileDouble(kAttributeSection, kKeyFontHeight, m_fontHeight);
    WriteProfileDouble(kAttributeSection, kKeyFontWidthScale, m_fontWidthScale);
    WriteProfileDouble(kAttributeSection, kKeyStartArrowSize, m_startArrowSize);
    WriteProfileDouble(kAttributeSection, kKeyEndArrowSize, m_endArrowSize);
    // The reverse of the conversion in Load; without it the name would be converted twice at the
    // next start.
    plat::WriteProfileString(kAttributeSection, kKeyFontName, plat::Cp932ToUtf8(m_fontName));
    SaveStyle<CSizeStyle>(m_sizeStyle, kSizeStyleSection);
    SaveStyle<CRadiusStyle>(m_radiusStyle, kRadiusStyleSection);
    SaveStyle<CDiameterStyle>(m_diameterStyle, kDiameterStyleSection);
    SaveStyle<CAngleStyle>(m_angleStyle, kAngleStyleSection);
    SaveStyle<CLabelStyle>(m_labelStyle, kLabelStyleSection);
    SaveStyle<CBalloonStyle>(m_balloonStyle, kBalloonStyleSection);
    SaveStyle<CMarkStyle>(m_markStyle, kMarkStyleSection);
    SaveStyle<CFormatStyle>(m_sizeFormat, kSizeFormatSection);
    SaveStyle<CFormatStyle>(m_radiusFormat, kRadiusFormatSection);
    SaveStyle<CFormatStyle>(m_diameterFormat, kDiameterFormatSection);
    SaveStyle<CFormatStyle>(m_angleFormat, kAngleFormatSection);
}

int CCurrentAttributes::GetProperty(int index, PropValue* out) const {
    const Slot* slot = FindSlot(index);
    if (!slot || !out)
        return 0;
    // The zoom has to be handled before the member pointers are tested: its entry has none, so it
    // would fall through to the last branch and answer the font name.
    if (index == PROP_VIEW_ZOOM)
        return GetZoom(out);
    // The bit case comes before the plain integer, or a bit attribute would answer the whole word.
    // With m_textStyle at 0x42, bold (0x2) answers 1 and italic (0x1) answers 0.
    if (slot->intField && slot->bit)
        *out = PropValue::FromInt((this->*slot->intField & slot->bit) ? 1 : 0);
    else if (slot->intField)
        *out = PropValue::FromInt(this->*slot->intField);
    else if (slot->doubleField)
        *out = PropValue::FromDouble(this->*slot->doubleField);
    else if (slot->objectField)
        *out = PropValue::FromObject((this->*slot->objectField).Get());
    else
        *out = PropValue::FromString(m_fontName.c_str());
    return 1;
}

int CCurrentAttributes::SetProperty(int index, const PropValue* value) {
    const Slot* slot = FindSlot(index);
    // The kind is checked once here, so the branches below can read the value by their member's
    // type without testing it again.
    if (!slot || !value || value->kind != slot->kind)
        return 0;
    if (index == PROP_VIEW_ZOOM)
        return SetZoom(*value);
    if (slot->intField && slot->bit) {
        int32_t& word = this->*slot->intField;
        // Only the one bit changes: clearing bold in 0x42 leaves 0x40, so the text stays framed.
        word = value->GetInt() ? (word | slot->bit) : (word & ~slot->bit);
    } else if (slot->intField) {
        this->*slot->intField = value->GetInt();
    } else if (slot->doubleField) {
        const double number = value->GetDouble();
        // Tested before the assignment, so a refused number leaves the old value in place.
        if (!std::isfinite(number))
            return 0;
        this->*slot->doubleField = number;
    } else if (slot->objectField) {
        CCadObject* object = value->GetObject();
        // A null object passes and empties the attribute, for example to draw without a face
        // colour.
        if (object && object->GetTypeId() != slot->typeId)
            return 0;
        // The temporary takes its reference before the old one is released, so setting the object
        // already held does not destroy it.
        this->*slot->objectField = CObjectPtr<CCadObject>(object);
    } else {
        return SetFontName(value->GetString());
    }
    return 1;
}

// The name may come from a plug-in: it is read no further than the longest name kept.
int CCurrentAttributes::SetFontName(const char* name) {
    if (!name)
        return 0;
    // Up to 256 bytes are counted, one more than is kept: a name of 255 bytes is taken whole,
    // while a longer one is still seen as too long and cut.
    const size_t length = strnlen(name, kMaxFontNameLength + 1);
    const std::string_view text(name, length);
    // The text is copied into the store, so the caller's buffer is not needed afterwards.
    m_fontName = text.substr(0, plat::WholeCharacterPrefixLength(text, kMaxFontNameLength));
    return 1;
}

int CCurrentAttributes::GetZoom(PropValue* out) const {
    double zoom = 0;
    // On failure the function returns before out is written, so the caller's value is left as it
    // was.
    if (!g_viewZoomAccess.get || !g_viewZoomAccess.get(&zoom))
        return 0;
    *out = PropValue::FromDouble(zoom * kPercent);
    return 1;
}

int CCurrentAttributes::SetZoom(const PropValue& value) {
    const double zoom = value.GetDouble() / kPercent;
    // The finite test is needed beside the sign test, because NaN compares false with 0 and would
    // pass it. A value of 150 arrives here as 1.5.
    if (!std::isfinite(zoom) || zoom <= 0 || !g_viewZoomAccess.set)
        return 0;
    return g_viewZoomAccess.set(zoom) ? 1 : 0;
}

// The cast rests on SetProperty accepting only objects of type kTypeFace for this index. No
// reference is added, so the pointer holds only while the store keeps this colour, unless the
// caller takes a reference.
CFaceColor* CCurrentAttributes::GetFaceColor() const {
    return static_cast<CFaceColor*>(m_faceColor.Get());
}

namespace {

// Adapts the layers' by-reference signature to the store's pointer one; the address passed is not
// null, so a refusal here comes from the index, the kind or the value.
int SetCurrentAttributeByRef(int index, const PropValue& value) {
    return SetCurrentAttribute(index, &value);
}

// Installs the store for the layers while it exists; made after the store, so gone before it.
struct CLayerAccessInstaller {
    CLayerAccessInstaller() {
        // Only function addresses are handed over. Calling GetCurrentAttributes from this
        // constructor would re-enter the initialisation of the static installer, which C++ leaves
        // undefined.
        SetCurrentAttributeAccess({&GetCurrentAttribute, &SetCurrentAttributeByRef});
    }
    ~CLayerAccessInstaller() { SetCurrentAttributeAccess({}); }
};

} // namespace

CCurrentAttributes& GetCurrentAttributes() {
    // The store starts with its members' defaults. Nothing here calls Load, so the profile's
    // values count only once a caller has done so.
    static CCurrentAttributes store;
    static CLayerAccessInstaller installer;
    return store;
}

// A null out, like a null value in SetCurrentAttribute, is passed on and answered with 0 by the
// store.
int GetCurrentAttribute(int index, PropValue* out) {
    return GetCurrentAttributes().GetProperty(index, out);
}

int SetCurrentAttribute(int index, const PropValue* value) {
    return GetCurrentAttributes().SetProperty(index, value);
}
