#pragma once
// Arrowheads. Shapes and styles never hold arrowhead objects: they keep an arrow kind (an
// index into the arrow registry, 0 for none) and a size in paper millimetres. Each kind is one
// stateless style object in the registry that draws its head on a device, turns it into
// ordinary shapes when a shape is exploded, and draws a preview of itself in combos and menus.
//
// The kind numbers are stored in drawings, in the profile and in plug-in attribute values, so
// they never change. A kind outside the registry draws and explodes nothing, like kind 0.

#include "core/FloatPoint.h"
#include "shapes/ShapeStyle.h"

#include <span>
#include <string_view>

class CCadDocument;
class CCadShape;
class CShapeArray;
class CViewProxy;
namespace plat {
class Dc;
}

inline constexpr int kArrowNone = 0;
inline constexpr int kArrowSimple = 1;
inline constexpr int kArrowTriangle = 2;
inline constexpr int kArrowSlash = 3;
inline constexpr int kArrowRing = 4;
inline constexpr int kArrowDot = 5;
inline constexpr int kArrowUnfilledTriangle = 6;
inline constexpr int kArrowUnfilledBox = 7;
// The registry's entries: the empty entry of kind 0 and the seven kinds.
inline constexpr int kArrowStyleCount = 8;

// Which end of a line an arrowhead belongs to. The values are those of the arrow combo's
// which-end field and of the process-wide sample direction.
enum class ArrowheadEnd { End = 0, Start = 1 };

// The base of the seven kinds. It has no data: no data block, no text form, not made by the
// object factory; two arrow styles are equal only when they are the same object.
class CArrowStyle : public CShapeStyle {
public:
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // Answer 0 and copy nothing.
    int SetData(int size, const void* data) override;
    int GetData(int size, void* buffer) override;

    // The kind's keyword, such as "ARROW".
    const char* GetStyleName() const override = 0;
    // Appends the head as shapes to target and answers how many: the flags are those of
    // CCadShape::Explode (with kExplodeKeepArrows nothing is appended) and decide whether a
    // closed head stays one polygon or circle or falls into lines. The tip is in paper mm;
    // the angle (radians) points from the tip into the line; the shapes get lineWidth and
    // lineColor, and a filled head a face colour of lineColor unless that is "no colour". The
    // base appends nothing.
    virtual int ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags,
                             const CFloatPoint& tip, double angle, double size, double lineWidth,
                             int lineColor) const;
    // Draws the head in the continuous line style with lineWidth and the colour value
    // lineColor (mapped for the device); filled kinds are filled in that colour first.
    virtual void DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip, double angle,
                           double size, double lineWidth, int lineColor) const = 0;
};

// A kind makes new instances of itself only.
template <class Kind>
class CArrowStyleKind : public CArrowStyle {
public:
    CCadObject* CreateNew(int, const void*) const override { return new Kind; }
    CCadObject* Clone() const override { return new Kind; }
};

// Kind 1: an open head of two flanks.
class CSimpleArrowStyle final : public CArrowStyleKind<CSimpleArrowStyle> {
public:
    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;
    const char* GetStyleName() const override;
    int ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags, const CFloatPoint& tip,
                     double angle, double size, double lineWidth, int lineColor) const override;
    void DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip, double angle,
                   double size, double lineWidth, int lineColor) const override;
};

// Kind 2: the flanks closed into a filled triangle.
class CTriangleArrowStyle final : public CArrowStyleKind<CTriangleArrowStyle> {
public:
    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;
    const char* GetStyleName() const override;
    int ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags, const CFloatPoint& tip,
                     double angle, double size, double lineWidth, int lineColor) const override;
    void DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip, double angle,
                   double size, double lineWidth, int lineColor) const override;
};

// Kind 3: a stroke across the tip at 45 degrees to the line.
class CSlashArrowStyle final : public CArrowStyleKind<CSlashArrowStyle> {
public:
    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;
    const char* GetStyleName() const override;
    int ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags, const CFloatPoint& tip,
                     double angle, double size, double lineWidth, int lineColor) const override;
    void DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip, double angle,
                   double size, double lineWidth, int lineColor) const override;
};

// Kind 4: a circle about the tip.
class CRingArrowStyle final : public CArrowStyleKind<CRingArrowStyle> {
public:
    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;
    const char* GetStyleName() const override;
    int ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags, const CFloatPoint& tip,
                     double angle, double size, double lineWidth, int lineColor) const override;
    void DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip, double angle,
                   double size, double lineWidth, int lineColor) const override;
};

// Kind 5: a filled circle about the tip.
class CDotArrowStyle final : public CArrowStyleKind<CDotArrowStyle> {
public:
    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;
    const char* GetStyleName() const override;
    int ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags, const CFloatPoint& tip,
                     double angle, double size, double lineWidth, int lineColor) const override;
    void DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip, double angle,
                   double size, double lineWidth, int lineColor) const override;
};

// Kind 6: the triangle of kind 2, outlined only.
class CUnfilledTriangleArrowStyle final : public CArrowStyleKind<CUnfilledTriangleArrowStyle> {
public:
    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;
    const char* GetStyleName() const override;
    int ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags, const CFloatPoint& tip,
                     double angle, double size, double lineWidth, int lineColor) const override;
    void DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip, double angle,
                   double size, double lineWidth, int lineColor) const override;
};

// Kind 7: an outlined square centred on the tip, turned with the line.
class CUnfilledBoxArrowStyle final : public CArrowStyleKind<CUnfilledBoxArrowStyle> {
public:
    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;
    const char* GetStyleName() const override;
    int ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags, const CFloatPoint& tip,
                     double angle, double size, double lineWidth, int lineColor) const override;
    void DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip, double angle,
                   double size, double lineWidth, int lineColor) const override;
};

// The arrow registry: an empty entry, then one style of each kind at its kind's index.
class CArrowStyleManager : public CShapeStyleManager {
public:
    CArrowStyleManager();
    // Exploded arrowheads stay attributes of their lines from then on.
    ~CArrowStyleManager() override;
};

// The global registry, made on first use and kept for the whole run. Each call also makes the
// shape base turn exploded arrowheads into shapes through the registry
// (SetArrowExplodeFunction), so the start-up code calls it before any drawing is read.
CArrowStyleManager& GetArrowStyleManager();
// The style of a kind; empty for kind 0 and for any kind outside the registry.
CObjectPtr<CArrowStyle> GetArrowStyle(int kind);

// Draws one arrowhead of a polyline of paper points: at the start, at the first point, pointing
// along the first segment of non-zero length; at the end, at the last point, along the last
// such segment. Nothing for fewer than two points, for points that all coincide and for a
// kind without a style.
void DrawPolylineArrow(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> points,
                       int kind, double size, double lineWidth, int lineColor, ArrowheadEnd end);
// Draws both arrowheads of a shape's polyline with the shape's start and end arrow kinds and
// sizes, in lineWidth and lineColor. An arrowhead whose kind or size the shape does not answer
// is not drawn.
void DrawShapeArrowheads(const CCadShape& shape, CViewProxy& proxy, plat::Dc& dc,
                         std::span<const CFloatPoint> points, double lineWidth, int lineColor);

// Whether point lies on one of the arrowheads that DrawShapeArrowheads draws for the same
// shape and polyline, or within reach (paper mm) of its outline. The area a head's outline
// encloses counts as the head, between the open flanks of an arrow too.
bool IsNearShapeArrowheads(const CCadShape& shape, std::span<const CFloatPoint> points,
                           const CFloatPoint& point, double reach);

// The end at which the samples of the arrow registry draw their heads: Start at the left of
// the item, End at the right. End at start-up; each arrow combo sets it before it draws an
// item.
ArrowheadEnd GetArrowSampleDirection();
void SetArrowSampleDirection(ArrowheadEnd end);

// An arrowhead setting in a section of the application profile: the kind under entry + "\Name"
// and the size ("%g") under entry + "\Size". A size that is not finite is not written.
void SaveArrowProfile(std::string_view section, std::string_view entry, int kind, double size);
// The kind keeps its value when the profile has none. The size is the number at the start of
// the stored text, 1.5 when the entry is missing and 0 when the text holds no finite number.
void LoadArrowProfile(std::string_view section, std::string_view entry, int& kind, double& size);
