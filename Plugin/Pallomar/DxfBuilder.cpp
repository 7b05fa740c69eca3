#include "DxfBuilder.h"

#include "Cp932Text.h"
#include "DxfColors.h"
#include "DxfCurves.h"
#include "DxfHostObject.h"
#include "DxfText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dxf {

namespace {

constexpr int kByLayer = 256;
constexpr int kByBlock = 0;
constexpr int kNewLayerFlags = LAYER_SHOW | LAYER_PRINT | LAYER_SELECT;
constexpr int kVerticalStyleBit = 4;
constexpr double kVerticalTurn = 270;
constexpr double kDefaultBoxWidth = 20.0;
// A TEXT's alignment values (groups 72 and 73) that place it other than by its first point.
enum HorizontalAlignment { kAlignLeft, kAlignCentre, kAlignRight, kAligned, kAlignMiddle, kFit };
constexpr int kAlignBaseline = 0;
// The text's base point fields: where the text point lies on its box.
enum HorizontalBase { kBaseLeft, kBaseCentre, kBaseRight };
enum VerticalBase { kBaseTop, kBaseMiddle, kBaseBottom };
// A text's box stands on its baseline and is as high as the text. Other programs measure the
// bottom of a text, and the middle of one aligned "middle", with its descender, which their
// usual single-stroke font makes a third of the height.
constexpr double kDescenderShare = 1.0 / 3;
// The base point field for each horizontal alignment: middle, and an aligned or fitted text
// without a length, are centred.
constexpr std::array<int, 6> kHorizontalBases = {kBaseLeft,   kBaseCentre, kBaseRight,
                                                 kBaseCentre, kBaseCentre, kBaseCentre};
// Where the second point lies on the box: the base point field, and how far above the point
// the baseline is, in heights of the text.
struct VerticalPlacement {
    int base;
    double rise;
};
// By vertical alignment: baseline, bottom (the baseline a descender higher), middle, top.
constexpr std::array<VerticalPlacement, 4> kVerticalPlacements = {{
    {kBaseBottom, 0},
    {kBaseBottom, kDescenderShare},
    {kBaseMiddle, 0},
    {kBaseTop, 0},
}};
// "Middle" centres the text and its descender on the point: the middle of the box, which
// stands on the baseline, is half a descender higher.
constexpr VerticalPlacement kMiddleWithDescender = {kBaseMiddle, kDescenderShare / 2};
// Points closer than this (paper mm) give no direction to fit a text between.
constexpr double kMinFitLength = 1e-9;
// The longest layer name the host takes, in bytes.
constexpr size_t kMaxLayerName = 255;
// A file's limits frame its drawing when they hold at least this share of its extent.
constexpr double kFramedShare = 0.5;
// How far outside the limits, as a share of their size, a coordinate still lies within them:
// room for the rounding of the conversions between paper and file units.
constexpr double kFrameTolerance = 1e-9;
// A scale factor up to this share above the factor that fits the paper still fits it.
constexpr double kFitTolerance = 1e-9;
// Asked factors fall away from the fitting one twice as far each time: 64 tries reach below 0.
constexpr int kMaxFitTries = 64;
constexpr double kWholeTurn = 360;
// The relative rounding of a subtraction of two angles.
constexpr double kAngleRounding = 1e-14;
// The most chords one bulged segment's arc is followed by.
constexpr long kMaxArcChords = 1L << 16;
// "ＭＳ ゴシック" in CP932: the font of every imported text.
constexpr char kFontName[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

template <class Data>
CCadObject* Create(int type, const Data& data) {
    return CC_CreateObject(type, &data, sizeof data);
}

void SetProperty(CCadObject* shape, int property, const PropValue& value) {
    CC_ObjectParametersInfo(shape, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&value), property);
}

void SetInt(CCadObject* shape, int property, int value) {
    SetProperty(shape, property, PropValue::FromInt(value));
}

void SetDouble(CCadObject* shape, int property, double value) {
    SetProperty(shape, property, PropValue::FromDouble(value));
}

int HorizontalBaseOf(const Entity& entity) {
    const auto alignment = static_cast<size_t>(entity.halign);
    return alignment < kHorizontalBases.size() ? kHorizontalBases[alignment] : kBaseLeft;
}

VerticalPlacement PlacementOf(const Entity& entity) {
    if (entity.halign == kAlignMiddle)
        return kMiddleWithDescender;
    const auto alignment = static_cast<size_t>(entity.valign);
    return kVerticalPlacements[alignment < kVerticalPlacements.size() ? alignment : kAlignBaseline];
}

// Sets the base point fields from the place of the text point along the baseline (left,
// centre, right) and across it (a horizontal text's vertical base: top, middle, baseline). A
// vertical text's column runs along its baseline, so its vertical base is the place along it,
// and its horizontal base counts from the baseline's side.
void SetBases(CCadObject* text, bool vertical, int along, int across) {
    SetInt(text, PROP_HBASE, vertical ? kBaseBottom - across : along);
    SetInt(text, PROP_VBASE, vertical ? along : across);
}

void Move(CCadObject* shape, CFloatPoint offset) {
    CC_ObjectParametersInfo(shape, OBJPI_MOVE, &offset, 0);
}

// The share of the span [from, to] that lies within [low, high]. A span of no length lies
// within wholly or not at all.
double ShareWithin(double from, double to, double low, double high) {
    const double slack = kFrameTolerance * std::max(high - low, 1.0);
    low -= slack;
    high += slack;
    const double length = to - from;
    if (!(length > 0))
        return from >= low && from <= high ? 1 : 0;
    const double inside = std::min(to, high) - std::max(from, low);
    return inside > 0 ? inside / length : 0;
}

// An ARC whose ends meet after a whole number of turns, though the file gives two different
// angles (0 and 360, 30 and 390), sweeps a whole turn. Equal angles sweep nothing, and ends
// however close that are not a whole number of turns apart sweep the small arc between them.
bool SweepsWholeTurn(double start, double end) {
    const double turns = (end - start) / kWholeTurn;
    const double whole = std::round(turns);
    // Only the rounding of the subtraction may part the ends from a whole number of turns.
    const double rounding = kAngleRounding * std::max({std::abs(start), std::abs(end), 1.0});
    return whole != 0 && std::abs(turns - whole) * kWholeTurn <= rounding;
}

} // namespace

bool LimitsFrameDrawing(const Bounds& limits, const Bounds& drawing) {
    const double share = ShareWithin(drawing[0], drawing[2], limits[0], limits[2]) *
                         ShareWithin(drawing[3], drawing[1], limits[3], limits[1]);
    return share >= kFramedShare;
}

Bounds AreaToFit(const Bounds& limits, const Bounds& drawing) {
    const bool set = limits[2] > limits[0] && limits[1] > limits[3];
    if (!set || !LimitsFrameDrawing(limits, drawing))
        return drawing;
    // A side moves out only where the drawing passes it by more than the rounding of the
    // conversions, so that a drawing drawn up to its limits is fitted by the limits alone.
    const double slackX = kFrameTolerance * std::max(limits[2] - limits[0], 1.0);
    const double slackY = kFrameTolerance * std::max(limits[1] - limits[3], 1.0);
    Bounds area = limits;
    if (drawing[0] < limits[0] - slackX)
        area[0] = drawing[0];
    if (drawing[2] > limits[2] + slackX)
        area[2] = drawing[2];
    if (drawing[3] < limits[3] - slackY)
        area[3] = drawing[3];
    if (drawing[1] > limits[1] + slackY)
        area[1] = drawing[1];
    return area;
}

ResolvedColor ResolveColor(int number, const std::string& layer, bool inBlock,
                           const std::map<std::string, int>& layerColors) {
    if (inBlock && layer == "0")
        return {kNoColor, true};
    if (number == kByLayer) {
        const auto known = layerColors.find(layer);
        if (known == layerColors.end() || known->second == kByLayer)
            return {0, false};
        number = known->second;
        if (number == kByBlock)
            return {kNoColor, false};
    }
    if (number == kByBlock)
        return {kNoColor, inBlock};
    if (number < 0)
        return {kNoColor, false};
    if (number > kByLayer)
        return {0, false};
    return {IndexColor(number), false};
}

CDXFReader::CDXFReader(const Drawing& drawing) : m_drawing(drawing) {
    for (const Layer& layer : drawing.layers) {
        m_layerColors[layer.name] = layer.color;
        m_layerLineTypes[layer.name] = layer.lineType;
    }
}

ResolvedLineStyle CDXFReader::ResolveLineStyle(const Entity& entity, bool inBlock) const {
    if (inBlock && (entity.layer == "0" || entity.lineType == "BYBLOCK"))
        return {0, true};
    std::string name = entity.lineType;
    if (name.empty() || name == "BYLAYER") {
        if (const auto layer = m_layerLineTypes.find(entity.layer); layer != m_layerLineTypes.end())
            name = layer->second;
    }
    const auto style = m_lineStyles.find(name);
    return {style == m_lineStyles.end() ? 0 : style->second, false};
}

bool CDXFReader::Build(const char* pageName, bool autoScale) {
    if (!CC_DocumentParametersInfo(DOCPI_NEW_PAGE, const_cast<char*>(pageName), 0))
        return false;
    if (!CC_DocumentParametersInfo(DOCPI_NEW_SHEET, nullptr, 0))
        return false;
    double unit = 1.0;
    CC_DocumentParametersInfo(DOCPI_MODEL_TO_PAPER, &unit, 1);
    m_factor = unit;
    MatchLineStyles();
    AddTableLayers();
    AddEntities();
    // A page needs a layer to draw on, even when the file brings none.
    if (m_layers.empty())
        LayerNamed("0");
    if (autoScale)
        ScaleToPaper();
    return true;
}

void CDXFReader::MatchLineStyles() {
    for (const LineType& lineType : m_drawing.lineTypes) {
        std::vector<double> dashes = lineType.dashes;
        const int count = static_cast<int>(std::min<size_t>(dashes.size(), 1024));
        m_lineStyles[lineType.name] = count > 0 ? static_cast<int>(CC_DocumentParametersInfo(
                                                      DOCPI_MATCH_LINE_STYLE, dashes.data(), count))
                                                : 0;
    }
}

void CDXFReader::AddTableLayers() {
    for (const Layer& layer : m_drawing.layers)
        LayerNamed(layer.name);
}

CCadObject* CDXFReader::LayerNamed(const std::string& fullName) {
    const std::string name =
        cp932::CutToFit(fullName.empty() ? "UNKNOWN" : fullName, kMaxLayerName);
    if (const auto known = m_layers.find(name); known != m_layers.end())
        return known->second;
    char* text = const_cast<char*>(name.c_str());
    CCadObject* layer = AsObject(CC_DocumentParametersInfo(DOCPI_FIND_LAYER, text, 0));
    if (!layer) {
        // A new layer becomes the current one.
        layer = AsObject(CC_DocumentParametersInfo(DOCPI_NEW_LAYER, text, kNewLayerFlags));
        if (layer)
            m_currentLayer = layer;
    }
    m_layers[name] = layer;
    return layer;
}

void CDXFReader::Place(CCadObject* shape, const std::string& layerName) {
    CCadObject* layer = LayerNamed(layerName);
    if (layer && layer != m_currentLayer) {
        CC_DocumentParametersInfo(DOCPI_SET_LAYER, layer, 0);
        m_currentLayer = layer;
    }
    if (layer && CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, shape, 0))
        ++m_placedShapes;
}

void CDXFReader::AddEntities() {
    m_leftOut.Add(m_drawing.leftOut);
    for (const Entity& entity : m_drawing.entities) {
        const Attributes attributes = AttributesOf(entity, false);
        Built built = IsBlockReference(entity) ? Expand(entity, attributes, {})
                                               : Built{ShapeRef(MakeShape(entity, attributes)), {}};
        if (!built.shape)
            continue;
        AddMembers(built);
        Place(built.shape.get(), entity.layer);
    }
}

bool CDXFReader::IsBlockReference(const Entity& entity) {
    return entity.kind == EntityKind::Insert || entity.kind == EntityKind::Dimension;
}

CFloatPoint CDXFReader::ToPaper(const Point& point) const {
    return {point.x * m_factor, point.y * m_factor};
}

bool CDXFReader::IsVerticalStyle(const Entity& entity) const {
    const auto style = m_drawing.textStyles.find(entity.textStyle);
    return style != m_drawing.textStyles.end() && (style->second & kVerticalStyleBit) != 0;
}

CDXFReader::Attributes CDXFReader::AttributesOf(const Entity& entity, bool inBlock) const {
    return {ResolveColor(entity.color, entity.layer, inBlock, m_layerColors),
            ResolveLineStyle(entity, inBlock)};
}

void CDXFReader::ApplyAttributes(CCadObject* shape, const Attributes& attributes) const {
    const int color = static_cast<int>(attributes.color.value);
    SetInt(shape, PROP_LINE_COLOR, color);
    SetInt(shape, PROP_TEXT_COLOR, color);
    SetInt(shape, PROP_LINE_STYLE, attributes.lineStyle.index);
    SetDouble(shape, PROP_LINE_WIDTH, 0.0);
}

CCadObject* CDXFReader::MakeShape(const Entity& entity, const Attributes& attributes) {
    CCadObject* shape = nullptr;
    const CFloatPoint p0 = ToPaper(entity.points[0]);
    switch (entity.kind) {
    case EntityKind::Line: {
        const CFloatPoint p1 = ToPaper(entity.points[1]);
        shape = Create(kTypeLine, LineShapeData{p0, p1});
        break;
    }
    case EntityKind::Circle: {
        shape = Create(kTypeCircle, EllipseRecord{p0, ToPaper(entity.height), 1.0, 0.0});
        break;
    }
    case EntityKind::Arc:
        shape = MakeArc(entity);
        break;
    case EntityKind::Text:
        shape = MakeText(entity);
        break;
    case EntityKind::MText:
        shape = MakeMultiText(entity);
        break;
    case EntityKind::Polyline:
    case EntityKind::LwPolyline:
    case EntityKind::Leader:
        shape = MakePolygon(entity.vertices, entity.bulges,
                            entity.kind != EntityKind::Leader && (entity.flags & 1) != 0);
        break;
    case EntityKind::Insert:
    case EntityKind::Dimension:
        break; // expanded by the caller
    }
    if (shape)
        ApplyAttributes(shape, attributes);
    return shape;
}

CCadObject* CDXFReader::MakeArc(const Entity& entity) {
    const EllipseRecord circle{ToPaper(entity.points[0]), ToPaper(entity.height), 1.0, 0.0};
    if (SweepsWholeTurn(entity.startAngle, entity.endAngle))
        return Create(kTypeCircle, circle);
    return Create(kTypeArc, ArcShapeData{circle, entity.startAngle, entity.endAngle, 0});
}

CCadObject* CDXFReader::MakeText(const Entity& entity) {
    const CFloatPoint point = ToPaper(entity.points[0]);
    CCadObject* text = Create(kTypeText, TextShapeData{point, 0});
    if (!text)
        return nullptr;
    const bool vertical = IsVerticalStyle(entity);
    SetBases(text, vertical, kBaseLeft, kBaseBottom);
    CC_ObjectParametersInfo(text, OBJPI_SET_TEXT, const_cast<char*>(entity.text.c_str()), 0);
    SetProperty(text, PROP_FONT_NAME, PropValue::FromString(kFontName));
    SetDouble(text, PROP_FONT_HEIGHT, ToPaper(entity.height));
    // Group 41 narrows or widens the characters; a file without it has them as the font does.
    if (entity.scaleX > 0)
        SetDouble(text, PROP_FONT_WIDTH_SCALE, entity.scaleX);
    SetInt(text, PROP_VERTICAL, vertical ? 1 : 0);
    SetDouble(text, PROP_TEXT_ANGLE,
              CC_NormalizeAngle(entity.startAngle - (vertical ? kVerticalTurn : 0)));
    if (entity.halign != kAlignLeft || entity.valign != kAlignBaseline)
        AlignText(text, entity, vertical);
    return text;
}

// An aligned text lies where its second point says, as the programs that wrote it show it:
// that point is the named spot of its box (centre, right, middle, top ...), or, for a text
// that is aligned or fitted, the end of the baseline that starts at the first point.
void CDXFReader::AlignText(CCadObject* text, const Entity& entity, bool vertical) const {
    const CFloatPoint first = ToPaper(entity.points[0]);
    const CFloatPoint anchor = entity.hasAlignPoint ? ToPaper(entity.points[1]) : first;
    const bool stretched = entity.halign == kAligned || entity.halign == kFit;
    if (stretched && (anchor - first).Length() > kMinFitLength) {
        FitTextBetween(text, entity, first, anchor, vertical);
        return;
    }
    const VerticalPlacement placement = PlacementOf(entity);
    // The text's height, turned with its baseline (which a vertical text's column follows).
    CFloatPoint up;
    up.SetPolar(ToPaper(entity.height), CC_DegToRad(entity.startAngle + 90));
    SetBases(text, vertical, HorizontalBaseOf(entity), placement.base);
    TextShapeData data{anchor + up * placement.rise, 0};
    CC_ObjectParametersInfo(text, OBJPI_SET_DATA, &data, sizeof data);
}

// The text runs from start to end on its baseline: an aligned text keeps its proportions and
// changes its height, a fitted one keeps its height and is stretched across.
void CDXFReader::FitTextBetween(CCadObject* text, const Entity& entity, CFloatPoint start,
                                CFloatPoint end, bool vertical) const {
    const CFloatPoint run = end - start;
    SetDouble(text, PROP_TEXT_ANGLE,
              CC_NormalizeAngle(CC_RadToDeg(run.GetAngle()) - (vertical ? kVerticalTurn : 0)));
    SetBases(text, vertical, kBaseCentre, kBaseBottom);
    TextShapeData data{(start + end) * 0.5, 0};
    CC_ObjectParametersInfo(text, OBJPI_SET_DATA, &data, sizeof data);
    TextLayoutParams layout{};
    layout.size = sizeof layout;
    if (!CC_ObjectParametersInfo(text, OBJPI_GET_TEXT_LAYOUT, &layout, 0) ||
        !(layout.boxSize.x > kMinFitLength))
        return;
    const double stretch = run.Length() / layout.boxSize.x;
    if (entity.halign == kFit)
        SetDouble(text, PROP_FONT_WIDTH_SCALE,
                  stretch * DoubleProperty(text, PROP_FONT_WIDTH_SCALE, 1.0));
    else
        SetDouble(text, PROP_FONT_HEIGHT, stretch * ToPaper(entity.height));
}

CCadObject* CDXFReader::MakeMultiText(const Entity& entity) {
    CMTextDecoder decoder;
    const std::string text = decoder.Decode(entity.text);
    if (text.empty())
        return nullptr;
    const long lines = 1 + std::count(text.begin(), text.end() - 1, '\n');
    const bool vertical = IsVerticalStyle(entity);
    const CFloatPoint direction(entity.points[1].x, entity.points[1].y);
    const double angle =
        CC_NormalizeAngle(CC_RadToDeg(direction.GetAngle()) - (vertical ? kVerticalTurn : 0));
    const int a = entity.attachment;
    const CFloatPoint point = ToPaper(entity.points[0]);
    CCadObject* shape = nullptr;
    if (lines == 1) {
        shape = Create(kTypeText, TextShapeData{point, 0});
        if (!shape)
            return nullptr;
        SetInt(shape, PROP_HBASE, (a - 1) % 3 == 1 ? 1 : (a - 1) % 3 == 2 ? 2 : 0);
        SetInt(shape, PROP_VBASE, (a - 1) / 3 == 1 ? 1 : (a - 1) / 3 == 2 ? 2 : 0);
    } else {
        const double width = entity.scaleX > 0 ? ToPaper(entity.scaleX) : kDefaultBoxWidth;
        shape = Create(kTypeMultiText,
                       MultiTextShapeData{point, width, ToPaper(entity.height) * lines, 0});
        if (!shape)
            return nullptr;
        SetInt(shape, PROP_HBASE, vertical ? 0 : a % 3 == 1 ? 0 : a % 3 == 2 ? 1 : 2);
        SetInt(shape, PROP_VBASE, vertical ? 0 : (a - 1) / 3 == 1 ? 1 : (a - 1) / 3 == 2 ? 2 : 0);
        SetInt(shape, PROP_WRAP, 0);
    }
    CC_ObjectParametersInfo(shape, OBJPI_SET_TEXT, const_cast<char*>(text.c_str()), 0);
    SetProperty(shape, PROP_FONT_NAME, PropValue::FromString(kFontName));
    SetDouble(shape, PROP_FONT_HEIGHT, ToPaper(entity.height));
    SetDouble(shape, PROP_FONT_WIDTH_SCALE, decoder.WidthFactor());
    SetInt(shape, PROP_VERTICAL, vertical ? 1 : 0);
    SetDouble(shape, PROP_TEXT_ANGLE, angle);
    if (lines > 1) {
        CC_ObjectParametersInfo(shape, OBJPI_FIT_TEXT_BOX, nullptr, 0);
        // The box hangs from its attachment point: move it so that point lies at 10/20.
        MultiTextShapeData fitted{};
        if (a >= 1 && a <= 9 &&
            CC_ObjectParametersInfo(shape, OBJPI_GET_DATA, &fitted, sizeof fitted)) {
            CFloatPoint offset(-((a - 1) % 3) * 0.5 * fitted.width,
                               ((a - 1) / 3 - 2) * 0.5 * fitted.height);
            offset.Rotate(CC_DegToRad(angle));
            Move(shape, offset);
        }
    }
    return shape;
}

CCadObject* CDXFReader::MakePolygon(const std::vector<Point>& points,
                                    const std::vector<double>& bulges, bool closed) {
    if (points.size() < 2)
        return nullptr;
    std::vector<CFloatPoint> paper;
    paper.reserve(points.size());
    for (const Point& point : points)
        paper.push_back(ToPaper(point));
    if (!bulges.empty())
        paper = FollowBulges(paper, bulges, closed);
    const auto bytes = static_cast<long long>(paper.size() * sizeof(CFloatPoint));
    if (bytes > INT32_MAX)
        return nullptr;
    CCadObject* vertices = CC_CreateObject(kTypeVertexArray, paper.data(), static_cast<int>(bytes));
    if (!vertices)
        return nullptr;
    CCadObject* polygon = Create(kTypePolygon, VertexShapeData{vertices, closed ? 1 : 0});
    CC_ReleaseObject(vertices);
    return polygon;
}

// The vertices with the points of each bulged segment's arc between its ends, so that the
// polygon follows the arcs within kCurveTolerance on paper. The arcs of a whole import share a
// budget of points: past it an arc gets as many as are left, and is counted as followed less
// closely.
std::vector<CFloatPoint> CDXFReader::FollowBulges(const std::vector<CFloatPoint>& vertices,
                                                  const std::vector<double>& bulges, bool closed) {
    std::vector<CFloatPoint> followed;
    followed.reserve(vertices.size());
    const size_t segments = closed ? vertices.size() : vertices.size() - 1;
    for (size_t i = 0; i < vertices.size(); ++i) {
        followed.push_back(vertices[i]);
        if (i >= segments || i >= bulges.size() || bulges[i] == 0)
            continue;
        const CFloatPoint& from = vertices[i];
        const CFloatPoint& to = vertices[(i + 1) % vertices.size()];
        const BulgeArc arc = BulgeArcOf(from, to, bulges[i]);
        // One chord more than the most taken tells an arc that needs more.
        const long needed = ChordsWithin(arc.radius, arc.sweep, kCurveTolerance, kMaxArcChords + 1);
        const long chords = std::min({needed, kMaxArcChords, std::max(m_arcPointsLeft, 1L)});
        if (chords < needed)
            m_fitted.Count(kCoarseArcs);
        std::vector<CFloatPoint> arcPoints = BulgeArcPoints(from, to, bulges[i], chords);
        m_arcPointsLeft -= static_cast<long>(arcPoints.size()) - 1;
        // The arc's last point is the next vertex, which the loop adds (or, closing, the first).
        arcPoints.pop_back();
        followed.insert(followed.end(), arcPoints.begin(), arcPoints.end());
    }
    return followed;
}

Placement PlaceWithin(const InsertStep& inner, const Placement& outer) {
    Placement placement;
    placement.reserve(outer.size() + 1);
    placement.push_back(inner);
    auto next = outer.begin();
    // Only the first step of a placement can scale alike: any later one would have folded.
    if (next != outer.end() && next->sx == next->sy && next->sx > 0) {
        InsertStep& step = placement.back();
        CFloatPoint at = (step.at - next->base) * next->sx;
        at.Rotate(next->angle);
        step.at = at + next->at;
        step.sx *= next->sx;
        step.sy *= next->sx;
        step.angle += next->angle;
        ++next;
    }
    placement.insert(placement.end(), next, outer.end());
    return placement;
}

// A group of the block's shapes. An insert is moved, scaled and turned into place; a dimension's
// block is drawn where it lies. A block already being expanded (one that inserts itself) and an
// unknown block give nothing. Each shape is placed once, as it is made, by the steps of every
// insert around it, rather than each group again for every insert around it.
CDXFReader::Built CDXFReader::Expand(const Entity& entity, const Attributes& outer,
                                     const Placement& around) {
    const auto found = m_drawing.blocks.find(entity.name);
    if (found == m_drawing.blocks.end() || m_expanding.size() >= kMaxBlockDepth)
        return {};
    const Block& block = found->second;
    const auto open = [&](const std::string* name) { return *name == block.name; };
    if (std::any_of(m_expanding.begin(), m_expanding.end(), open))
        return {};
    const CFloatPoint base = ToPaper(block.base);
    const Placement placement =
        entity.kind == EntityKind::Insert
            ? PlaceWithin({base, ToPaper(entity.points[0]), entity.scaleX, entity.scaleY,
                           entity.startAngle * std::numbers::pi / 180},
                          around)
            : around;
    Built group{ShapeRef(Create(kTypeGroup, GroupShapeData{0, base.x, base.y})), {}};
    if (!group.shape)
        return {};
    m_leftOut.Add(block.leftOut);
    m_expanding.push_back(&block.name);
    for (const Entity& element : block.entities) {
        if (m_expandedShapes >= kMaxExpandedShapes)
            break;
        ++m_expandedShapes;
        if (Built member = ExpandMember(element, outer, placement); member.shape)
            group.members.push_back(std::move(member));
    }
    m_expanding.pop_back();
    if (group.members.empty())
        return {};
    // Still without members, the group moves only its reference point.
    ApplyPlacement(group.shape.get(), placement);
    return group;
}

CDXFReader::Built CDXFReader::ExpandMember(const Entity& element, const Attributes& outer,
                                           const Placement& around) {
    if (IsBlockReference(element))
        return Expand(element, outer, around);
    // What the element takes by block comes from the outermost insert.
    Attributes own = AttributesOf(element, true);
    if (own.color.byBlock)
        own.color = outer.color;
    if (own.lineStyle.byBlock)
        own.lineStyle = outer.lineStyle;
    ShapeRef shape(MakeShape(element, own));
    if (shape)
        ApplyPlacement(shape.get(), around);
    return {std::move(shape), {}};
}

void CDXFReader::ApplyPlacement(CCadObject* shape, const Placement& placement) {
    for (const InsertStep& step : placement) {
        Move(shape, step.at - step.base);
        ShapeScaleParams scale{step.at, step.sx, step.sy};
        CC_ObjectParametersInfo(shape, OBJPI_SCALE, &scale, 0);
        ShapeRotateParams rotate{step.at, step.angle};
        CC_ObjectParametersInfo(shape, OBJPI_ROTATE, &rotate, 0);
    }
}

// Each member joins its group before its own members join it, top down.
void CDXFReader::AddMembers(Built& group) {
    for (Built& member : group.members) {
        if (CC_ObjectParametersInfo(group.shape.get(), OBJPI_GROUP_ADD, member.shape.get(), 0))
            AddMembers(member);
    }
    group.members.clear();
}

// The drawing is fitted to the paper by the limits of the file when they frame it, widened
// where the drawing runs past them, or by its own extent (what was placed, blocks and texts
// included) when they do not: files drawn below the origin, or larger than their limits, with
// the limits left at a default paper would land off the paper. Either way the sheet takes the
// largest listed scale at which the area fits the paper across and up, and the area's lower
// left corner goes to the paper's.
void CDXFReader::ScaleToPaper() {
    CCadObject* page = AsObject(CC_DocumentParametersInfo(DOCPI_GET_PAGE, nullptr, 0));
    Bounds rect{};
    if (!page || !CC_ObjectParametersInfo(page, OBJPI_GET_BOUNDS, rect.data(), 1))
        return;
    CC_DocumentParametersInfo(DOCPI_PAPER_TO_MODEL, rect.data(), 4);
    const Bounds& limits = m_drawing.header.limits;
    if (m_placedShapes == 0 && limits[2] > limits[0] && limits[1] > limits[3])
        rect = limits;
    else
        rect = AreaToFit(limits, rect);
    const double w = rect[2] - rect[0];
    const double h = rect[1] - rect[3];
    double paper[2] = {};
    if (!(w > 0 || h > 0) || !CC_DocumentParametersInfo(DOCPI_GET_PAPER_SIZE, paper, 0))
        return;
    const double fit = std::min(w > 0 ? paper[0] / w : HUGE_VAL, h > 0 ? paper[1] / h : HUGE_VAL);
    if (!std::isfinite(fit) || fit <= 0)
        return;
    SetScaleToFit(page, fit);
    CC_DocumentParametersInfo(DOCPI_MODEL_TO_PAPER, rect.data(), 4);
    const CFloatPoint offset(-rect[0], -rect[3]);
    for (auto layer = AsObject(CC_DocumentParametersInfo(DOCPI_GET_FIRST_LAYER, nullptr, 0)); layer;
         layer = AsObject(CC_ObjectParametersInfo(layer, OBJPI_NEXT_LAYER, nullptr, 0))) {
        for (auto shape = AsObject(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
             shape; shape = AsObject(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0)))
            Move(shape, offset);
    }
}

// The largest listed scale no larger than fit. The host takes the listed scale nearest to the
// factor asked; while that one is too large, the factor asked moves below by as far again as
// the scale taken lies above it, which passes over no listed scale that would fit. A list
// without a scale that fits leaves the factor itself.
void CDXFReader::SetScaleToFit(CCadObject* page, double fit) {
    double asked = fit;
    for (int tries = 0; tries < kMaxFitTries && asked > 0; ++tries) {
        double factor = asked;
        double taken = 0;
        if (!CC_ObjectParametersInfo(page, OBJPI_SET_SCALE, &factor, 1) ||
            !CC_ObjectParametersInfo(page, OBJPI_GET_SCALE_FACTOR, &taken, 0))
            break;
        if (taken <= fit * (1 + kFitTolerance))
            return;
        asked -= taken - asked;
    }
    double factor = fit;
    CC_ObjectParametersInfo(page, OBJPI_SET_SCALE, &factor, 0);
}

} // namespace dxf
