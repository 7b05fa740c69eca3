#pragma once
// Hatching: filling a region with generated line shapes. The region is given by its boundary
// shapes (closed polygons, circles, or lines and arcs that enclose an area); inside and
// outside follow the even-odd rule along each hatch line: the crossings of the line with all
// boundary shapes, ordered along the line, pair up into inside spans. The result is a group
// of new lines (and, for pattern hatching, polygons) that the caller adds to the drawing.
//
// The hatching registry holds the five styles the hatching tool offers; plug-ins reach the
// line and pattern generators directly. Lengths are paper mm; angles are degrees at these
// interfaces, counter-clockwise with y up.

#include "core/FloatPoint.h"
#include "shapes/ShapeStyle.h"

#include <string>
#include <vector>

class CCadDocument;
class CGroupShape;
class CShapeArray;

// A way of generating a hatching. Hatching styles carry no data block and cannot be copied:
// the registry's styles are the only ones.
class CHatchingStyle : public CShapeStyle {
public:
    explicit CHatchingStyle(std::string name);

    int GetDataSize() const override;
    void* GetDataPtr() override;
    CCadObject* CreateNew(int size, const void* data) const override;
    CCadObject* Clone() const override;
    // Answer 0 and copy nothing.
    int SetData(int size, const void* data) override;
    int GetData(int size, void* buffer) override;

    // A new group (unreferenced, owned by the caller) of the hatching of the region enclosed
    // by boundary, laid out from origin; null when nothing was generated or the pitches do
    // not suit the style. The document only serves the boundary's bounding box.
    virtual CGroupShape* CreateHatching(CCadDocument* document, const CShapeArray* boundary,
                                        const CFloatPoint* origin, double angle, double pitch,
                                        double secondPitch) const = 0;
};

// Groups of linesPerGroup parallel lines, pitch apart from group to group and secondPitch
// apart within a group; crossed adds a second set at right angles.
class CSimpleHatchingStyle final : public CHatchingStyle {
public:
    CSimpleHatchingStyle(std::string name, int linesPerGroup, int crossed);

    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;
    CGroupShape* CreateHatching(CCadDocument* document, const CShapeArray* boundary,
                                const CFloatPoint* origin, double angle, double pitch,
                                double secondPitch) const override;

    int GetLinesPerGroup() const { return m_linesPerGroup; }
    int IsCrossed() const { return m_crossed; }

private:
    int m_linesPerGroup;
    int m_crossed;
};

// Brickwork: courses parallel to the angle, secondPitch apart, and joints across them every
// pitch (the brick length), offset by half a brick from course to course.
class CBrickHatchingStyle final : public CHatchingStyle {
public:
    explicit CBrickHatchingStyle(std::string name);

    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;
    CGroupShape* CreateHatching(CCadDocument* document, const CShapeArray* boundary,
                                const CFloatPoint* origin, double angle, double pitch,
                                double secondPitch) const override;
};

// The five hatching styles in their fixed order: "one", "cross", "two", "three", "brick".
class CHatchingStyleManager : public CShapeStyleManager {
public:
    CHatchingStyleManager();
};

inline constexpr int kHatchingStyleCount = 5;

// The global registry; it lives for the whole run.
CHatchingStyleManager& GetHatchingStyleManager();
// The registry's GetAt: 1 with out set, 0 for an index outside 0..4.
int GetHatchingStyleByIndex(int index, CObjectPtr<CShapeStyle>& out);
// The registry's FindByName.
int FindHatchingStyleByName(const char* name, CObjectPtr<CShapeStyle>& out);
int GetHatchingStyleCount();

// Appends the hatch lines of the region to group: lines at the offsets
// i * pitch + j * secondPitch (j = 0 .. linesPerGroup - 1) from origin across the angle, each
// clipped to the inside spans; when crossed is not 0, a second set at angle + 90 follows.
// Nothing for a null group, an empty boundary, a pitch not above 0, or, with more than one
// line per group, a second pitch not above 0.
void CreateSimpleHatching(CCadDocument* document, CGroupShape* group, const CShapeArray* boundary,
                          const CFloatPoint* origin, double angle, double pitch, double secondPitch,
                          int linesPerGroup, int crossed);

// Tiles the pattern shapes (scaled by scaleX, scaleY and turned by rotation degrees about the
// centre of their bounding box) over the region on the lattice origin + i D1 + j D2, where Dk
// is pitch[k] at angle[k] degrees, and appends the parts of their edges that lie inside the
// region to group. Pieces that meet end to end become one polyline, a tile wholly inside a
// closed polygon. The pattern is not changed. Nothing for a null group, an empty boundary
// or pattern, a pitch not above 0 or parallel lattice steps; pattern shapes without a vertex
// array are passed over.
void CreatePatternHatching(CCadDocument* document, CGroupShape* group, const CShapeArray* boundary,
                           const CFloatPoint* origin, const CShapeArray* pattern,
                           const double pitch[2], const double angle[2], double scaleX,
                           double scaleY, double rotation);

// Appends to out the crossings of the unbounded line through point at angle (radians) with
// every boundary shape, ordered along the direction of the angle. Crossings that lie beyond
// the end of a boundary shape's segment do not count.
void HatchLineCrossings(const CShapeArray* boundary, const CFloatPoint* point, double angle,
                        std::vector<CFloatPoint>& out);

// How long generations report their progress: the tools install the status-bar progress of
// the current tool here. Without an installed function nothing is shown.
struct HatchingProgress {
    void (*begin)(int lower, int upper, int step) = nullptr;
    void (*step)() = nullptr;
    void (*end)() = nullptr;
};
void SetHatchingProgress(const HatchingProgress& progress);
const HatchingProgress& GetHatchingProgress();
