/*
 * Supplies the default behaviour that drawing shapes build on: stored line attributes, cached
 * rectangles, and stubs that answer 0 for what a plain shape lacks. Attributes can be reached
 * through typed getters and setters or by id, where a table maps the id to a getter and setter
 * pair and converts the value on the way. Getters and setters answer nonzero for success and 0 for
 * "not supported", and the copying, property and rectangle code relies on that answer to skip what
 * a shape does not have. Flags, alignments and bases of text all live in one style word, so they
 * work as soon as a shape supports the text style. Geometry changes must end in InvalidateCache,
 * or the cached rectangles and the spatial index go stale.
 */
#include "core/CadShape.h"

#include "core/ShapeIndex.h"

#include "core/Arrays.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/ObjectManager.h"
#include "core/PluginValues.h"
#include "platform/Dc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <variant>

namespace {

// How the attribute table reaches one attribute: the getter and setter of its kind.
template <class Out, class In>
struct Accessor {
    using Value = Out;
    // Answers 0 when the shape lacks the attribute; the out value then means nothing and must not
    // be used.
    int (CCadShape::*get)(Out&) const;
    int (CCadShape::*set)(In);
};
using IntAccessor = Accessor<int, int>;
using RealAccessor = Accessor<double, double>;
using FaceAccessor = Accessor<CFaceColor*, CFaceColor*>;
using StringAccessor = Accessor<const char*, const char*>;
// monostate: the base does not handle the id.
using AttributeAccessor =
    std::variant<std::monostate, IntAccessor, RealAccessor, FaceAccessor, StringAccessor>;

using Shape = CCadShape;

// The attributes the base answers; the style objects, names and the zoom (24-38) belong to
// other classes.
struct AttributeRow {
    // The ids are searched for, not used as positions, so rows may stand in any order and ids may
    // have gaps.
    int id;
    AttributeAccessor accessor;
};
// To make another attribute reachable by id, add a row here with the accessor of its kind;
// GetProperty, SetProperty and CopyProperties pick it up without further change, provided the id
// is below kAttributeCount for the copying. A pointer to a virtual member still dispatches by the
// object's real type, so a row naming the base member reaches an override.
const AttributeRow kAttributeRows[] = {
    {PROP_LINE_WIDTH, RealAccessor{&Shape::GetLineWidth, &Shape::SetLineWidth}},
    {PROP_LINE_STYLE, IntAccessor{&Shape::GetLineStyle, &Shape::SetLineStyle}},
    {PROP_LINE_COLOR, IntAccessor{&Shape::GetLineColor, &Shape::SetLineColor}},
    {PROP_FACE_COLOR, FaceAccessor{&Shape::GetFaceColor, &Shape::SetFaceColor}},
    {PROP_START_ARROW, IntAccessor{&Shape::GetStartArrowType, &Shape::SetStartArrowType}},
    {PROP_START_ARROW_SIZE, RealAccessor{&Shape::GetStartArrowSize, &Shape::SetStartArrowSize}},
    {PROP_END_ARROW, IntAccessor{&Shape::GetEndArrowType, &Shape::SetEndArrowType}},
    {PROP_END_ARROW_SIZE, RealAccessor{&Shape::GetEndArrowSize, &Shape::SetEndArrowSize}},
    {PROP_FONT_NAME, StringAccessor{&Shape::GetFontName, &Shape::SetFontName}},
    {PROP_FONT_HEIGHT, RealAccessor{&Shape::GetFontHeight, &Shape::SetFontHeight}},
    {PROP_FONT_WIDTH_SCALE, RealAccessor{&Shape::GetFontWidthScale, &Shape::SetFontWidthScale}},
    {PROP_TEXT_COLOR, IntAccessor{&Shape::GetTextColor, &Shape::SetTextColor}},
    {PROP_TEXT_ANGLE, RealAccessor{&Shape::GetTextAngle, &Shape::SetTextAngle}},
    {PROP_ITALIC, IntAccessor{&Shape::GetItalic, &Shape::SetItalic}},
    {PROP_BOLD, IntAccessor{&Shape::GetBold, &Shape::SetBold}},
    {PROP_UNDERLINE, IntAccessor{&Shape::GetUnderline, &Shape::SetUnderline}},
    {PROP_STRIKEOUT, IntAccessor{&Shape::GetStrikeOut, &Shape::SetStrikeOut}},
    {PROP_FRAMED, IntAccessor{&Shape::GetTextFrame, &Shape::SetTextFrame}},
    {PROP_VERTICAL, IntAccessor{&Shape::GetVerticalWriting, &Shape::SetVerticalWriting}},
    {PROP_WRAP, IntAccessor{&Shape::GetWrap, &Shape::SetWrap}},
    {PROP_HALIGN, IntAccessor{&Shape::GetHorzAlign, &Shape::SetHorzAlign}},
    {PROP_VALIGN, IntAccessor{&Shape::GetVertAlign, &Shape::SetVertAlign}},
    {PROP_HBASE, IntAccessor{&Shape::GetHorzBase, &Shape::SetHorzBase}},
    {PROP_VBASE, IntAccessor{&Shape::GetVertBase, &Shape::SetVertBase}},
    {PROP_FILL_MODE, IntAccessor{&Shape::GetFillMode, &Shape::SetFillMode}},
};

// Answers a reference into static storage, so it stays valid after the call. The first row with
// the id wins.
const AttributeAccessor& AccessorOf(int id) {
    // A default-constructed variant holds its first alternative, here monostate, which GetProperty
    // and SetProperty turn into the answer 0.
    static const AttributeAccessor kNotHandled;
    for (const AttributeRow& row : kAttributeRows)
        if (row.id == id)
            return row.accessor;
    return kNotHandled;
}

// One overload for each accessor Value type, so the generic code in GetProperty picks the right
// kind of PropValue at compile time. An accessor with a new Value type needs an overload here and
// one of FromPropValue.
PropValue ToPropValue(int value) {
    return PropValue::FromInt(value);
}
PropValue ToPropValue(double value) {
    return PropValue::FromDouble(value);
}
PropValue ToPropValue(CFaceColor* value) {
    return PropValue::FromObject(value);
}
PropValue ToPropValue(const char* value) {
    return PropValue::FromString(value);
}

// The value in the form the setter takes, or nothing when it does not fit the attribute: a
// value of another kind, a non-finite real, a null string, an object that is not a face
// colour. A null object is no face colour at all, which fits.
std::optional<int> FromPropValue(const PropValue& value, int*) {
    // The unnamed pointer parameter only selects the overload and is never read; SetProperty
    // passes a null pointer of the accessor's Value type. There is no conversion between kinds: a
    // real 2.0 is refused for an int attribute.
    if (value.kind != PROP_TYPE_INT)
        return {};
    return value.GetInt();
}

std::optional<double> FromPropValue(const PropValue& value, double*) {
    // The kind is tested first, so the real is read only from a value that holds one.
    if (value.kind != PROP_TYPE_DOUBLE || !std::isfinite(value.GetDouble()))
        return {};
    return value.GetDouble();
}

std::optional<CFaceColor*> FromPropValue(const PropValue& value, CFaceColor**) {
    if (value.kind != PROP_TYPE_OBJECT)
        return {};
    CCadObject* object = value.GetObject();
    // The cast gives null both for a null object and for an object of another class; the test
    // below tells the two apart by looking at the original pointer.
    auto* faceColor = dynamic_cast<CFaceColor*>(object);
    if (object && !faceColor)
        return {};
    // May be an optional that holds a null pointer, which is not the same as an empty one:
    // SetProperty passes the null on to the setter, but answers 0 for an empty optional.
    return faceColor;
}

std::optional<const char*> FromPropValue(const PropValue& value, const char**) {
    if (value.kind != PROP_TYPE_STRING || !value.GetString())
        return {};
    // The pointer still belongs to the value, so it is good only as long as the value keeps its
    // string.
    return value.GetString();
}

// Copies one attribute if the source has it. When the getter answers 0 the target keeps what it
// had instead of getting the initial 0, and a setter that refuses is ignored.
template <class Getter>
void CopyIntAttribute(const CCadShape& source, Getter get, int (CCadShape::*set)(int),
                      CCadShape& target) {
    int value = 0;
    if ((source.*get)(value))
        (target.*set)(value);
}

template <class Getter>
void CopyRealAttribute(const CCadShape& source, Getter get, int (CCadShape::*set)(double),
                       CCadShape& target) {
    double value = 0;
    if ((source.*get)(value))
        (target.*set)(value);
}

// Colour values from here up are drawn as they are, like RGB values.
constexpr uint32_t kFirstOtherColorValue = 0x03000000;

} // namespace

CCadShape::~CCadShape() = default;

const char* CCadShape::GetTypeName() const {
    return TypeNameOf(kTypeShape);
}

int CCadShape::GetTypeId() const {
    return kTypeShape;
}

// Untyped entry to the shape's operations: the code decides what data points to and what param
// means. Codes not listed go to the base class.
intptr_t CCadShape::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_MOVE:
        // The shape moves only when a record could be read from data; otherwise the answer is 0
        // and nothing changes. Rotation and scaling below follow the same rule.
        if (auto offset = ReadFiniteRecord<CFloatPoint>(data)) {
            Move(*offset);
            return 1;
        }
        return 0;
    case OBJPI_ROTATE:
        if (auto rotation = ReadFiniteRecord<ShapeRotateParams>(data)) {
            Rotate(rotation->centre, rotation->angle);
            return 1;
        }
        return 0;
    case OBJPI_SCALE:
        if (auto scaling = ReadFiniteRecord<ShapeScaleParams>(data)) {
            Scale(scaling->origin, scaling->sx, scaling->sy);
            return 1;
        }
        return 0;
    case OBJPI_TO_POLYGON:
        // The answer carries a reference taken here, as for the vertices below, whereas OBJPI_NEXT
        // and OBJPI_PREV hand out the neighbour without adding one.
        return ObjectResult(AddRef(ToPolygon()));
    case OBJPI_GET_VERTICES:
        return ObjectResult(AddRef(GetVertexArray()));
    case OBJPI_MEASURE: {
        if (!data)
            return 0;
        double value = 0;
        // The kind arrives as a pointer-sized integer, so it is clamped to the int range; a plain
        // cast could wrap a huge value round to a valid kind.
        const int answer = Measure(ClampToInt(param), value);
        // Written whatever the answer is, so a shape that cannot measure leaves 0.0 in the
        // caller's buffer. Copying bytes puts no alignment demand on data.
        std::memcpy(data, &value, sizeof value);
        return answer;
    }
    case OBJPI_EXPLODE:
        // Answered here without calling Explode, so the code does not reach the base class either.
        return 0;
    case OBJPI_GET_TEXT:
        // Here param is the size of the buffer in bytes, terminator included.
        return CopyTextInto(static_cast<char*>(data), param);
    case OBJPI_SET_TEXT:
        return data ? SetText(static_cast<const char*>(data)) : 0;
    case OBJPI_NEXT:
        return ObjectResult(GetNext());
    case OBJPI_PREV:
        return ObjectResult(GetPrev());
    default:
        return CCadObject::ParametersInfo(code, data, param);
    }
}

// Looks up the accessor, calls its getter and wraps the result. On an answer of 0 (null out,
// unknown id, attribute not supported) out is left as it was.
int CCadShape::GetProperty(int id, PropValue* out) const {
    if (!out)
        return 0;
    return std::visit(
        [&](const auto& accessor) -> int {
            using AccessorType = std::decay_t<decltype(accessor)>;
            // Decided at compile time: monostate has no get member, so the other branch must not
            // be instantiated for it.
            if constexpr (std::is_same_v<AccessorType, std::monostate>) {
                return 0;
            } else {
                typename AccessorType::Value value{};
                if (!(this->*accessor.get)(value))
                    return 0;
                *out = ToPropValue(value);
                return 1;
            }
        },
        AccessorOf(id));
}

// The reverse of GetProperty. The value must be of exactly the attribute's kind; one that does not
// fit gives 0 and the setter is not called.
int CCadShape::SetProperty(int id, const PropValue* value) {
    if (!value)
        return 0;
    return std::visit(
        [&](const auto& accessor) -> int {
            using AccessorType = std::decay_t<decltype(accessor)>;
            if constexpr (std::is_same_v<AccessorType, std::monostate>) {
                return 0;
            } else {
                const auto converted =
                    FromPropValue(*value, static_cast<typename AccessorType::Value*>(nullptr));
                // An empty optional means the value did not fit; otherwise the answer is the
                // setter's own, which is 0 for an attribute this shape does not support.
                return converted ? (this->*accessor.set)(*converted) : 0;
            }
        },
        AccessorOf(id));
}

// Copies by id whatever both sides support, so the source may be any object that answers
// GetProperty, not just a shape. Ids that the source does not answer or this shape refuses are
// passed over, and the result is 1 even when nothing was copied; 0 means a null source.
int CCadShape::CopyProperties(CCadObject* source) {
    if (!source)
        return 0;
    for (int id = 0; id < kAttributeCount; ++id) {
        // Made anew for each id, so nothing carries over from the attribute before.
        PropValue value;
        if (source->GetProperty(id, &value))
            SetProperty(id, &value);
    }
    return 1;
}

int CCadShape::SetData(int size, const void* data) {
    const int result = CCadObject::SetData(size, data);
    // Done whether or not the base class accepted the data, since recomputing a rectangle costs
    // little compared with keeping a wrong one.
    InvalidateCache();
    return result;
}

int CCadShape::GetLineStyle(int& style) const {
    style = m_lineStyle;
    return 1;
}

int CCadShape::GetLineWidth(double& width) const {
    width = m_lineWidth;
    return 1;
}

// Must follow every change that can alter the bounding or drawing rectangle. The rectangles are
// only marked here and computed at the next request.
void CCadShape::InvalidateCache() {
    m_boundRectDirty = true;
    m_drawRectDirty = true;
    // Comes after the marks, so that any rectangle asked for while refiling is computed from the
    // new geometry. A shape that is in no index has a null entry.
    if (m_indexEntry.index)
        m_indexEntry.index->Refile(*this);
}

void CCadShape::OnLoaded(CCadDocument* document) {}

// The base has no text style. This 0 makes the getters for the style's bits and fields answer 0 as
// well; a shape that overrides this and SetTextStyle gains all of them at once.
int CCadShape::GetTextStyle(int& style) const {
    return 0;
}

int CCadShape::SetTextStyle(int style) {
    return 0;
}

int CCadShape::IsValid() const {
    return 1;
}

int CCadShape::IsSnapCacheDirty() const {
    return 0;
}

void CCadShape::AttachDocument(CCadDocument* document, DocumentAttach action) {}

int CCadShape::GetAngle(CCadDocument* document, double& angle) const {
    return 0;
}

int CCadShape::GetNormalAngle(CCadDocument* document, double& angle) const {
    return 0;
}

int CCadShape::Measure(int kind, double& value) const {
    // Set although the answer is 0, because OBJPI_MEASURE copies the value out regardless.
    value = 0;
    return 0;
}

// Null means that the shape has no polygon form.
CCadShape* CCadShape::ToPolygon() const {
    return nullptr;
}

CVertexArray* CCadShape::GetVertexArray() const {
    return nullptr;
}

int CCadShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    return 0;
}

int CCadShape::DoCommand(CCadDocument* document, int code, intptr_t param) {
    return 0;
}

void CCadShape::SetCenter(const CFloatPoint& center) {}

int CCadShape::GetLineColor(int& color) const {
    color = m_lineColor;
    return 1;
}

int CCadShape::SetLineColor(int color) {
    m_lineColor = color;
    return 1;
}

// Answers 0 without touching the pointer, so CopyFaceAttributes leaves the target's face colour
// alone.
int CCadShape::GetFaceColor(CFaceColor*& faceColor) const {
    return 0;
}

int CCadShape::SetFaceColor(CFaceColor* faceColor) {
    return 0;
}

int CCadShape::GetFillMode(int& mode) const {
    return 0;
}

int CCadShape::SetFillMode(int mode) {
    return 0;
}

int CCadShape::SetLineStyle(int style) {
    m_lineStyle = style;
    return 1;
}

int CCadShape::SetLineWidth(double width) {
    m_lineWidth = width;
    return 1;
}

// A 0 here or from the size getter makes CalcDrawRect count no arrowhead at that end.
int CCadShape::GetStartArrowType(int& kind) const {
    return 0;
}

int CCadShape::SetStartArrowType(int kind) {
    return 0;
}

int CCadShape::GetStartArrowSize(double& size) const {
    return 0;
}

int CCadShape::SetStartArrowSize(double size) {
    return 0;
}

int CCadShape::GetEndArrowType(int& kind) const {
    return 0;
}

int CCadShape::SetEndArrowType(int kind) {
    return 0;
}

int CCadShape::GetEndArrowSize(double& size) const {
    return 0;
}

int CCadShape::SetEndArrowSize(double size) {
    return 0;
}

int CCadShape::GetFontName(const char*& name) const {
    return 0;
}

int CCadShape::SetFontName(const char* name) {
    return 0;
}

int CCadShape::GetFontHeight(double& height) const {
    return 0;
}

int CCadShape::SetFontHeight(double height) {
    return 0;
}

int CCadShape::GetFontWidthScale(double& scale) const {
    return 0;
}

int CCadShape::SetFontWidthScale(double scale) {
    return 0;
}

int CCadShape::GetTextAngle(double& angle) const {
    return 0;
}

int CCadShape::SetTextAngle(double angle) {
    return 0;
}

// Gives exactly 0 or 1, not the masked bit, so the result does not depend on where the bit lies in
// the style word.
int CCadShape::GetTextStyleBit(int bit, int& value) const {
    int style = 0;
    if (!GetTextStyle(style))
        return 0;
    value = (style & bit) ? 1 : 0;
    return 1;
}

// Changes one bit and keeps the others: clearing bit 0x4 in style 0x5 stores 0x1. Any nonzero
// value sets the bit.
int CCadShape::SetTextStyleBit(int bit, int value) {
    int style = 0;
    // The answer can be ignored: a shape without a text style leaves 0 here, and its SetTextStyle
    // then decides what to answer.
    GetTextStyle(style);
    return SetTextStyle(value ? style | bit : style & ~bit);
}

int CCadShape::GetTextStyleField(int shift, int& value) const {
    int style = 0;
    if (!GetTextStyle(style))
        return 0;
    value = TextStyleField(style, shift);
    return 1;
}

// Replaces one field of several bits and keeps the rest of the word. With a mask of 3 and a shift
// of 4, say, storing 2 in style 0x31 first clears the field to 0x01 and then gives 0x21.
int CCadShape::SetTextStyleField(int shift, int value) {
    int style = 0;
    GetTextStyle(style);
    style &= ~(kTextStyleFieldMask << shift);
    // The value is masked before it is shifted, so one that is too large loses its high bits
    // instead of spilling into the neighbouring field.
    return SetTextStyle(style | ((value & kTextStyleFieldMask) << shift));
}

// From here to SetStrikeOut each attribute is a view of the shared style word, with no storage of
// its own. Setting one reads the whole word and writes it back, and setting the whole style
// replaces them all.
int CCadShape::GetItalic(int& value) const {
    return GetTextStyleBit(kTextStyleItalic, value);
}

int CCadShape::SetItalic(int value) {
    return SetTextStyleBit(kTextStyleItalic, value);
}

int CCadShape::GetBold(int& value) const {
    return GetTextStyleBit(kTextStyleBold, value);
}

int CCadShape::SetBold(int value) {
    return SetTextStyleBit(kTextStyleBold, value);
}

int CCadShape::GetUnderline(int& value) const {
    return GetTextStyleBit(kTextStyleUnderline, value);
}

int CCadShape::SetUnderline(int value) {
    return SetTextStyleBit(kTextStyleUnderline, value);
}

int CCadShape::GetTextFrame(int& value) const {
    return GetTextStyleBit(kTextStyleFrame, value);
}

int CCadShape::SetTextFrame(int value) {
    return SetTextStyleBit(kTextStyleFrame, value);
}

int CCadShape::GetVerticalWriting(int& value) const {
    return GetTextStyleBit(kTextStyleVertical, value);
}

int CCadShape::SetVerticalWriting(int value) {
    return SetTextStyleBit(kTextStyleVertical, value);
}

// Alignments and bases have more than two values, so they use a field of the word where the flags
// use a bit.
int CCadShape::GetHorzAlign(int& value) const {
    return GetTextStyleField(kTextStyleHorzAlignShift, value);
}

int CCadShape::SetHorzAlign(int value) {
    return SetTextStyleField(kTextStyleHorzAlignShift, value);
}

int CCadShape::GetVertAlign(int& value) const {
    return GetTextStyleField(kTextStyleVertAlignShift, value);
}

int CCadShape::SetVertAlign(int value) {
    return SetTextStyleField(kTextStyleVertAlignShift, value);
}

int CCadShape::GetWrap(int& value) const {
    return GetTextStyleBit(kTextStyleWrap, value);
}

int CCadShape::SetWrap(int value) {
    return SetTextStyleBit(kTextStyleWrap, value);
}

int CCadShape::GetHorzBase(int& value) const {
    return GetTextStyleField(kTextStyleHorzBaseShift, value);
}

int CCadShape::SetHorzBase(int value) {
    return SetTextStyleField(kTextStyleHorzBaseShift, value);
}

int CCadShape::GetVertBase(int& value) const {
    return GetTextStyleField(kTextStyleVertBaseShift, value);
}

int CCadShape::SetVertBase(int value) {
    return SetTextStyleField(kTextStyleVertBaseShift, value);
}

int CCadShape::GetStrikeOut(int& value) const {
    return GetTextStyleBit(kTextStyleStrikeOut, value);
}

int CCadShape::SetStrikeOut(int value) {
    return SetTextStyleBit(kTextStyleStrikeOut, value);
}

// Takes over the whole word, so every flag, alignment and base of this shape is replaced together.
// Answers 0, changing nothing, when the source has no text style.
int CCadShape::CopyTextStyle(const CCadShape& source) {
    int style = 0;
    return source.GetTextStyle(style) ? SetTextStyle(style) : 0;
}

int CCadShape::GetTextColor(int& color) const {
    return 0;
}

int CCadShape::SetTextColor(int color) {
    return 0;
}

int CCadShape::GetText(std::string& text) const {
    // Emptied even though there is no text, so CopyTextInto can ignore the answer and still copy
    // an empty string.
    text.clear();
    return 0;
}

int CCadShape::SetText(const char* text) {
    return 0;
}

// The bounding rectangle widened by what is drawn beyond the geometry: the line's width and the
// larger of the two arrowheads.
CFloatRect CCadShape::CalcDrawRect(CCadDocument* document) const {
    // An arrowhead counts only if the shape answers both its kind and its size and the kind is not
    // 0. With a start of kind 0 and size 5 and an end of kind 2 and size 3, the larger size is 3.
    const auto sizeOfArrow = [](bool hasKind, int kind, bool hasSize, double size) {
        return hasKind && hasSize && kind != 0 ? size : 0.0;
    };
    int startKind = 0;
    int endKind = 0;
    double startSize = 0;
    double endSize = 0;
    const bool hasStartKind = GetStartArrowType(startKind);
    const bool hasStartSize = GetStartArrowSize(startSize);
    const bool hasEndKind = GetEndArrowType(endKind);
    const bool hasEndSize = GetEndArrowSize(endSize);
    const double arrowSize = std::max(sizeOfArrow(hasStartKind, startKind, hasStartSize, startSize),
                                      sizeOfArrow(hasEndKind, endKind, hasEndSize, endSize));
    // Stays 0 for a shape that answers no line width.
    double lineWidth = 0;
    GetLineWidth(lineWidth);
    CFloatRect rect = GetBoundRect(document);
    // The same margin serves both axes, since a line or an arrowhead may point in any direction. A
    // width of 0.5 without arrowheads gives a margin of 0.5.
    const double reach = lineWidth + arrowSize * kArrowheadReachFactor;
    rect.Inflate(reach, reach);
    return rect;
}

// Unites the drawing and bounding rectangles, so that a search finds the shape by either.
CFloatRect CCadShape::GetSearchRect(CCadDocument* document) const {
    CFloatRect rect = GetDrawRect(document);
    // Both rectangles are put in order before they are united, since a union compares edges and
    // would go wrong on swapped ones. These are copies; the cached rectangles stay as they are.
    rect.Normalize();
    CFloatRect bounds = GetBoundRect(document);
    bounds.Normalize();
    return rect |= bounds;
}

// Computes the rectangle at the first request after InvalidateCache and keeps it. The document
// matters only for that computation: later calls get the stored rectangle whichever document they
// pass.
CFloatRect CCadShape::GetBoundRect(CCadDocument* document) const {
    if (m_boundRectDirty) {
        m_boundRect = CalcBoundRect(document);
        // Cleared only after the computation, so if that throws, the next call tries again.
        m_boundRectDirty = false;
    }
    return m_boundRect;
}

CFloatRect CCadShape::GetDrawRect(CCadDocument* document) const {
    if (m_drawRectDirty) {
        // CalcDrawRect asks for the bounding rectangle, so this may refresh that cache too.
        m_drawRect = CalcDrawRect(document);
        m_drawRectDirty = false;
    }
    return m_drawRect;
}

// Like the three copying methods after it, goes through getters and setters, not fields, so source
// and target may be shapes of different classes and only what both support is copied.
void CCadShape::CopyLineAttributes(const CCadShape& source) {
    CopyIntAttribute(source, &CCadShape::GetLineColor, &CCadShape::SetLineColor, *this);
    CopyRealAttribute(source, &CCadShape::GetLineWidth, &CCadShape::SetLineWidth, *this);
    CopyIntAttribute(source, &CCadShape::GetLineStyle, &CCadShape::SetLineStyle, *this);
}

void CCadShape::CopyArrowAttributes(const CCadShape& source) {
    CopyIntAttribute(source, &CCadShape::GetStartArrowType, &CCadShape::SetStartArrowType, *this);
    CopyRealAttribute(source, &CCadShape::GetStartArrowSize, &CCadShape::SetStartArrowSize, *this);
    CopyIntAttribute(source, &CCadShape::GetEndArrowType, &CCadShape::SetEndArrowType, *this);
    CopyRealAttribute(source, &CCadShape::GetEndArrowSize, &CCadShape::SetEndArrowSize, *this);
}

void CCadShape::CopyFaceAttributes(const CCadShape& source) {
    CFaceColor* faceColor = nullptr;
    // A null face colour from a source that answers nonzero is passed on as well, unlike a source
    // without the attribute, which leaves the target's alone.
    if (source.GetFaceColor(faceColor))
        SetFaceColor(faceColor);
    CopyIntAttribute(source, &CCadShape::GetFillMode, &CCadShape::SetFillMode, *this);
}

void CCadShape::CopyTextAttributes(const CCadShape& source) {
    // Carries all flags, alignments and bases in one step, so they are not copied one by one.
    CopyIntAttribute(source, &CCadShape::GetTextStyle, &CCadShape::SetTextStyle, *this);
    CopyRealAttribute(source, &CCadShape::GetTextAngle, &CCadShape::SetTextAngle, *this);
    CopyRealAttribute(source, &CCadShape::GetFontWidthScale, &CCadShape::SetFontWidthScale, *this);
    CopyRealAttribute(source, &CCadShape::GetFontHeight, &CCadShape::SetFontHeight, *this);
    const char* fontName = nullptr;
    // A source may answer with a null name; that one is not passed on.
    if (source.GetFontName(fontName) && fontName)
        SetFontName(fontName);
    CopyIntAttribute(source, &CCadShape::GetTextColor, &CCadShape::SetTextColor, *this);
    std::string text;
    // Passed as a C string, so text after an embedded zero character would not be copied.
    if (source.GetText(text))
        SetText(text.c_str());
}

// Sorts a colour value into ranges: below kNoColorValue and from kFirstOtherColorValue up it is
// visible on any device, from kNoColorValue up to kAuxiliaryColorValue on none, and from there to
// kFirstOtherColorValue only on screen or image devices.
int CCadShape::IsColorVisible(const plat::Dc& dc, int color) {
    // Compared as unsigned, so a negative value lands in the top range: -1 becomes 0xFFFFFFFF and
    // is visible.
    const auto value = static_cast<uint32_t>(color);
    if (value < kNoColorValue || value >= kFirstOtherColorValue)
        return 1;
    if (value < kAuxiliaryColorValue)
        return 0;
    // Auxiliary lines help the drawing on screen; they never reach paper or an exported
    // picture.
    const bool onScreen =
        dc.Kind() == plat::DeviceKind::Screen || dc.Kind() == plat::DeviceKind::Image;
    return dc.IsValid() && onScreen ? 1 : 0;
}

// Without a face colour the polygon stays unfilled, so callers need not test for null.
void CCadShape::FillFaceColor(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> polygon,
                              const CFloatRect& boundRect, const CFaceColor* faceColor,
                              int fillMode) {
    if (faceColor)
        faceColor->FillPolygon(proxy, dc, polygon, boundRect, fillMode);
}

// Copies as much text as fits, always with a terminator, and answers the bytes written including
// it. An empty text or no room gives 1, so the answer alone does not tell whether the buffer was
// touched.
intptr_t CCadShape::CopyTextInto(char* buffer, intptr_t size) const {
    // Without room the text is not fetched: its length counts as 0.
    if (!buffer || size <= 0)
        return 1;
    std::string text;
    GetText(text);
    // One byte is kept for the terminator; size is at least 1 here, so the subtraction cannot go
    // below 0. For "Hello" and a size of 4, three characters are copied and the answer is 4. The
    // cut is by bytes, so it may fall inside a multi-byte character.
    const size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<intptr_t>(copied) + 1;
}
