#pragma once
// The DXF reader's second step: the plain records of a parsed file become a new page of the
// current document, built through the CC_* functions. The records were checked when they were
// parsed, so building adds the whole drawing.

#include "DxfParser.h"

#include "BrivelPlugin.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dxf {

// The colour value that stands for "no colour" (taken from an insert, or not drawn).
inline constexpr std::uint32_t kNoColor = 0x01000000;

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

private:
    struct Attributes {
        ResolvedColor color;
        ResolvedLineStyle lineStyle;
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
    CCadObject* MakePolygon(const std::vector<Point>& points, bool closed);
    CCadObject* Expand(const Entity& entity, const Attributes& outer);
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
    long m_placedShapes = 0;
    double m_factor = 1.0; // model to paper, the sheet's scale factor
};

} // namespace dxf
