#pragma once
// Line styles: the fifteen predefined dash patterns selected by a shape's line style index,
// and the drawing of polylines in paper millimetres with them. A dashed polyline becomes many
// short pixel polylines (the dashes), drawn with one pen in one PolyPolyline call.
//
// The drawing functions share two buffers that grow once and are reused by every call, so
// they run on the user-interface thread only and are not reentrant.

#include "core/FloatPoint.h"
#include "shapes/ShapeStyle.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CViewProxy;

enum class PolylineClosure { Open, Closed };

inline PolylineClosure ClosureOf(bool closed) {
    return closed ? PolylineClosure::Closed : PolylineClosure::Open;
}

// Receives the dashes of a dash walk: the points of one dash, in order, then its end.
class CDashSink {
public:
    virtual ~CDashSink() = default;
    virtual void AddPoint(const CFloatPoint& point) = 0;
    virtual void EndDash() = 0;
};

// At most this many pattern elements are walked along one polyline; a polyline that would
// need more (absurdly long, or with coordinates that are not finite) is drawn solid instead
// of stalling the program.
inline constexpr double kMaxDashWalkSteps = 1'000'000;

// Walks a repeating pattern of element lengths (paper mm; even elements are dashes, odd ones
// gaps) along a polyline from its first point. The pattern runs on across corners and, for a
// closed polyline, along the segment back to the first point; a dash that spans a corner is
// one polyline through that corner. Zero-length segments are passed over. Returns false,
// having walked nothing, when a length is not above 0 or not finite, or when the walk would
// exceed kMaxDashWalkSteps; the caller then draws the polyline solid.
bool WalkDashes(std::span<const CFloatPoint> points, PolylineClosure closure,
                std::span<const double> elementLengths, CDashSink& sink);

class CLineStyle : public CShapeStyle {
public:
    // An empty pattern is a continuous line. The pattern is in millimetres.
    CLineStyle(std::string name, std::vector<double> pattern, double scale = 1.0);

    // Draws the polyline with a solid pen of the line width (paper mm, converted by the
    // proxy; 0 is the device's thinnest pen) in color, dashed when the pattern has two
    // elements or more. The pen selected before is restored.
    virtual void DrawPolyline(const CViewProxy& proxy, plat::Dc& dc,
                              std::span<const CFloatPoint> points, double lineWidth,
                              plat::COLORREF color, PolylineClosure closure) const;
    // Draws the polyline undashed with the pen already selected in dc (rubber bands and XOR
    // feedback).
    virtual void DrawSolidPolyline(const CViewProxy& proxy, plat::Dc& dc,
                                   std::span<const CFloatPoint> points,
                                   PolylineClosure closure) const;
    virtual int GetPatternCount() const;
    // values[i] = scale x pattern[i mod n]; nothing for a continuous style.
    virtual void GetPattern(std::span<double> values) const;

    // OBJPI_GET_DASHES: with data, fills min(param, element count) doubles; answers the
    // element count. OBJPI_GET_LINE_STYLE_INFO: fills a LineStyleParams; 1, or 0 without data.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // A line style has no data block and is neither created by the factory nor cloned: the
    // registry's styles are the only ones.
    int GetDataSize() const override;
    void* GetDataPtr() override;
    CCadObject* CreateNew(int size, const void* data) const override;
    CCadObject* Clone() const override;
    // On the rectangle's middle row with the selected pen: a continuous style as one line;
    // a dashed one at half natural size, the whole pattern repeated while it starts left of
    // the right edge (the last round may end beyond it). The scale is not applied.
    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;

    double GetScale() const { return m_scale; }
    // The pattern's element lengths in paper mm for a line of lineWidth mm seen through
    // proxy: thin lines (up to 0.5 mm, or less than a pixel wide) dash as a 0.5 mm line, the
    // proxy's line factor lengthens dashes when zoomed out, and an element of length 0
    // becomes one pixel diagonal, so that dots stay visible.
    void GetElementLengths(const CViewProxy& proxy, double lineWidth,
                           std::vector<double>& lengths) const;

private:
    std::vector<double> m_pattern;
    double m_scale;
};

// The registry of the predefined line styles; an entry's position is its line style index.
class CLineStyleManager : public CShapeStyleManager {
public:
    CLineStyleManager();
    // The current-attribute index a line style index stands for: 1, the line style.
    virtual int GetAttributeIndex() const;
};

// The global registry; it lives for the whole run.
CLineStyleManager& GetLineStyleManager();
// A counted reference to the style at index; empty when the index is out of range.
CObjectPtr<CLineStyle> GetLineStyleByIndex(int index);
// The index of the predefined style whose pattern best matches a dash pattern in shape and,
// among equally shaped ones, in overall size; 0 when count < 1 or values is null.
int FindNearestLineStyle(const double* values, int count);

// Draws a polyline in a shape's line style (style 0 for an index out of range), width and
// colour value (mapped for the device first). Every shape's normal, greyed and hit-test
// drawing of lines goes through here.
void DrawStyledPolyline(const CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> points,
                        int styleIndex, double lineWidth, std::uint32_t colorValue,
                        PolylineClosure closure);
// Draws a polyline undashed with the pen selected in dc, for XOR feedback: nothing for fewer
// than 2 points, and a closed polyline of 2 points is drawn open, so that drawing it twice
// removes it.
void DrawXorStyledPolyline(const CViewProxy& proxy, plat::Dc& dc,
                           std::span<const CFloatPoint> points, int styleIndex,
                           PolylineClosure closure);
