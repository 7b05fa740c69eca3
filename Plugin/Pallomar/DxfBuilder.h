#pragma once
// The DXF reader's second step: the plain records of a parsed file become a new page of the
// current document, built through the CC_* functions. The records were checked when they were
// parsed, so building adds the whole drawing.

#include "DxfParser.h"
#include "FitTally.h"

#include "BrivelPlugin.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dxf {

// The colour value that stands for "no colour" (taken from an insert, or not drawn).
inline constexpr std::uint32_t kNoColor = 0x01000000;

// The points the arcs of bulged polyline segments may add in one import (16 bytes each).
inline constexpr long kArcPointBudget = 1L << 23;
// What the end message calls an arc followed less closely than the curve tolerance.
inline constexpr char kCoarseArcs[] = "0.01 mm 以内に収まらない円弧 (点の数の上限)";

// What an entity's colour and line type resolve to against the tables.
struct ResolvedColor {
    std::uint32_t value = 0; // 0x00BBGGRR, or kNoColor
    bool byBlock = false;    // an insert gives the colour
};

// The colour of a DXF colour number on a layer. Inside a block, layer "0" and number 0 take
// the insert's colour; 256 takes the layer's number from layerColors (black for a layer not
// listed there or listed as 256); a negative number (a layer that is off) draws nothing.
ResolvedColor ResolveColor(int number, const std::string& layer, bool inBlock,
                           const std::map<std::string, int>& layerColors);

// A rectangle {left, top, right, bottom}, y up.
using Bounds = std::array<double, 4>;

// Whether a file's limits frame what it draws: they hold at least half of the drawing's
// extent (by area, or by length for an extent that is a line or a point). Files whose limits
// were left at a default paper while the drawing lies elsewhere do not.
bool LimitsFrameDrawing(const Bounds& limits, const Bounds& drawing);

// The area the automatic scale fits to the paper: the limits where they frame the drawing,
// widened to every side the drawing runs past, so that all of it lands on the paper; the
// drawing's own extent where the limits are not set or frame nothing of it.
Bounds AreaToFit(const Bounds& limits, const Bounds& drawing);

// One insert's placement of its block, as the host applies it to a shape: moved by at - base,
// scaled about at, then turned about at (radians). As a map of points:
// p -> turn(scale(p - base)) + at.
struct InsertStep {
    CFloatPoint base;
    CFloatPoint at;
    double sx = 1;
    double sy = 1;
    double angle = 0;
};

// The inserts a shape of a block lies in, innermost first. An insert scaled alike in x and y
// (by a positive factor) folds into the step inside it, as scaling alike and turning commute
// with whatever the inner steps do; any other scale starts a step of its own. So a shape is
// placed by one step however deeply its block is nested, but for inserts scaled unevenly.
using Placement = std::vector<InsertStep>;

// The placement of a shape inside an insert whose own step is inner, within outer.
Placement PlaceWithin(const InsertStep& inner, const Placement& outer);

// The host's line-style index for an entity's line type; byBlock when the insert gives it.
struct ResolvedLineStyle {
    int index = 0;
    bool byBlock = false;
};

class CDXFReader {
public:
    explicit CDXFReader(const Drawing& drawing);
    CDXFReader(const CDXFReader&) = delete;
    CDXFReader& operator=(const CDXFReader&) = delete;

    // A new page named pageName with a new sheet, the layers and the shapes; with autoScale
    // the sheet's scale is fitted to the paper afterwards. False when the host makes no page.
    bool Build(const char* pageName, bool autoScale);

    ResolvedLineStyle ResolveLineStyle(const Entity& entity, bool inBlock) const;

    // The records the drawing left out: those of the entities, and a block's once for each
    // time it was inserted.
    const LeftOutRecords& LeftOut() const { return m_leftOut; }
    // What the build fitted to the drawing: arcs followed less closely than kCurveTolerance.
    const fit_tally::Tally& Fitted() const { return m_fitted; }

private:
    struct Attributes {
        ResolvedColor color;
        ResolvedLineStyle lineStyle;
    };

    struct ReleaseShape {
        void operator()(CCadObject* shape) const { CC_ReleaseObject(shape); }
    };
    using ShapeRef = std::unique_ptr<CCadObject, ReleaseShape>;
    // A shape made for a block, not yet in its group, with the members it is to get: a group
    // gets its members only once it is a member itself, so each group the host is given is
    // empty, and its check that no group becomes its own member has nothing to walk.
    struct Built {
        ShapeRef shape;
        std::vector<Built> members;
    };

    void MatchLineStyles();
    void AddTableLayers();
    void AddEntities();
    void Place(CCadObject* shape, const std::string& layer);
    CCadObject* LayerNamed(const std::string& name);

    // A new shape with the attributes for an entity that is no block reference, with one
    // reference for the caller, or null.
    CCadObject* MakeShape(const Entity& entity, const Attributes& attributes);
    CCadObject* MakeArc(const Entity& entity);
    CCadObject* MakeText(const Entity& entity);
    void AlignText(CCadObject* text, const Entity& entity, bool vertical) const;
    void FitTextBetween(CCadObject* text, const Entity& entity, CFloatPoint start, CFloatPoint end,
                        bool vertical) const;
    CCadObject* MakeMultiText(const Entity& entity);
    CCadObject* MakePolygon(const std::vector<Point>& points, const std::vector<double>& bulges,
                            bool closed);
    std::vector<CFloatPoint> FollowBulges(const std::vector<CFloatPoint>& vertices,
                                          const std::vector<double>& bulges, bool closed);
    // The block of an INSERT or a DIMENSION as a group, placed within the inserts around it;
    // a null shape when it gives nothing.
    Built Expand(const Entity& entity, const Attributes& outer, const Placement& around);
    Built ExpandMember(const Entity& element, const Attributes& outer, const Placement& around);
    static void AddMembers(Built& group);
    static void ApplyPlacement(CCadObject* shape, const Placement& placement);
    void ApplyAttributes(CCadObject* shape, const Attributes& attributes) const;
    Attributes AttributesOf(const Entity& entity, bool inBlock) const;
    static bool IsBlockReference(const Entity& entity);

    CFloatPoint ToPaper(const Point& point) const;
    double ToPaper(double length) const { return length * m_factor; }
    bool IsVerticalStyle(const Entity& entity) const;

    void ScaleToPaper();
    void SetScaleToFit(CCadObject* page, double factor);

    const Drawing& m_drawing;
    std::map<std::string, int> m_layerColors;
    std::map<std::string, std::string> m_layerLineTypes;
    std::map<std::string, int> m_lineStyles;
    std::map<std::string, CCadObject*> m_layers; // borrowed from the page
    CCadObject* m_currentLayer = nullptr;
    std::vector<const std::string*> m_expanding; // blocks being expanded, outermost first
    long m_expandedShapes = 0;
    LeftOutRecords m_leftOut;
    fit_tally::Tally m_fitted;
    long m_arcPointsLeft = kArcPointBudget;
    long m_placedShapes = 0;
    double m_factor = 1.0; // model to paper, the sheet's scale factor
};

} // namespace dxf
