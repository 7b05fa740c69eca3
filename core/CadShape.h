#pragma once
// The base of every drawing shape. It holds what every shape has (its list links, line colour,
// width and style, and two cached rectangles) and defines the shape interface: attribute
// access by attribute id, the text form in PARAM, ATTR and extra blocks, geometry queries,
// snapping, handles, hit testing, drawing and transforms. Each concrete shape overrides what
// it has; a getter answers 1 and fills its out argument when the shape has the attribute,
// else 0 with the argument untouched; a setter answers 1 when it took the value.
//
// Lengths are paper millimetres with y up; angles given to transforms are radians,
// counter-clockwise. In the text form, lengths of geometry and font heights are divided by
// the paper-scale factor of the document's current sheet; line widths and arrowhead sizes are
// written as they are.
//
// Cached rectangles: whatever changes a shape's extent calls InvalidateCache; GetBoundRect
// and GetDrawRect recompute on the next request.

#include "core/CadObject.h"
#include "core/FloatPoint.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class CBrivelLex;
class CCadDocument;
class CFaceColor;
class CShapeArray;
class CShapeIndex;
class CVertexArray;
class CViewProxy;
struct CSnapPoint;
namespace plat {
class Archive;
class Dc;
struct PixelRect;
} // namespace plat

// The text-style word of text-bearing shapes: one-bit flags and two-bit fields. Bits 4, 7 and
// 17-31 have no meaning here.
inline constexpr int kTextStyleItalic = 0x1;
inline constexpr int kTextStyleBold = 0x2;
inline constexpr int kTextStyleUnderline = 0x4;
inline constexpr int kTextStyleStrikeOut = 0x8;
inline constexpr int kTextStyleVertical = 0x20;
inline constexpr int kTextStyleFrame = 0x40;
inline constexpr int kTextStyleWrap = 0x1000;
// Lowest bit of each two-bit field: alignment 0 left/top, 1 centre/middle, 2 right/bottom;
// the base point's position on the text likewise.
inline constexpr int kTextStyleHorzAlignShift = 8;
inline constexpr int kTextStyleVertAlignShift = 10;
inline constexpr int kTextStyleHorzBaseShift = 13;
inline constexpr int kTextStyleVertBaseShift = 15;
inline constexpr int kTextStyleFieldMask = 0x3;

// The two-bit field of a text-style word that starts at bit shift.
constexpr int TextStyleField(int style, int shift) {
    return (style >> shift) & kTextStyleFieldMask;
}

// Mirror flags: kMirrorX reflects about the vertical line through the axis point (x
// changes), kMirrorY about the horizontal one.
inline constexpr int kMirrorX = 0x1;
inline constexpr int kMirrorY = 0x2;

// The eight resize handles of the base, on the bounding rectangle: 0 top left, 1 top right,
// 2 bottom right, 3 bottom left, 4 top middle, 5 right middle, 6 bottom middle, 7 left middle.
inline constexpr int kBoxHandleCount = 8;

// Whether a handle drag keeps the shape's proportions.
enum class AspectMode { Free, Keep };
// Whether a shape draws in its own colours or greyed.
enum class DrawMode { Normal, Greyed };
// Whether a shape enters or leaves a document's shape list.
enum class DocumentAttach { Attach, Detach };

// How far an arrowhead reaches from its tip, in arrowhead sizes: the flanks of the longest
// kinds are 3.16 sizes long, so the drawn extent must cover that much around each end.
inline constexpr double kArrowheadReachFactor = 3.2;

// How the arrow styles turn an arrowhead into separate shapes: appends them to target and
// answers how many. The angle is the direction from the tip into the line, in radians.
using ArrowExplodeFunction = int (*)(CCadDocument* document, CShapeArray& target, int flags,
                                     int kind, const CFloatPoint& tip, double angle, double size,
                                     double lineWidth, int lineColor);
// Installed by the library that holds the arrow styles, which the shape base cannot call
// directly. Null removes it.
void SetArrowExplodeFunction(ArrowExplodeFunction function);
ArrowExplodeFunction GetArrowExplodeFunction();

// Where a shape stands in the spatial index of its shape list: its place in the drawing order
// and the box it is filed under, in single precision rounded outwards, which keeps shapes
// small. Only the index reads or writes it; a copy is in no index.
struct CShapeIndexEntry {
    enum class State : uint8_t { None, Pending, Filed, Unboxed };
    struct Corner {
        float x = 0;
        float y = 0;
    };

    CShapeIndexEntry() = default;
    CShapeIndexEntry(const CShapeIndexEntry&) {}
    CShapeIndexEntry& operator=(const CShapeIndexEntry&) = delete;

    CShapeIndex* index = nullptr;
    int64_t order = 0;
    Corner low;
    Corner high;
    State state = State::None;
};

class CCadShape : public CCadObject, public CObjListLink<CCadShape> {
public:
    CCadShape() = default;
    ~CCadShape() override;

    // "SHAPE", type id 2; every concrete shape answers its own.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // The shape codes above; others go to CCadObject. Records carrying a non-finite value
    // and null records are refused with 0. OBJPI_GET_TEXT copies at most param - 1 bytes of
    // the text into the buffer data, terminates it, and answers the bytes copied plus 1; 0
    // without a buffer of at least one byte. OBJPI_TO_POLYGON and OBJPI_GET_VERTICES hand out
    // one reference to the caller. OBJPI_NEXT and OBJPI_PREV answer borrowed links.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // By the attribute table: 0 line width (real), 1 line style, 2 line colour (integers),
    // 3 face colour (object, borrowed), 4-7 arrowheads, 8-12 font and text, 13-23 the bits of
    // the text-style word (integers), 39 fill mode. Other ids answer 0. A value of another
    // kind, a non-finite real, a null string or an object that is not a face colour is
    // refused with 0; a null face colour removes the fill.
    int GetProperty(int id, PropValue* out) const override;
    int SetProperty(int id, const PropValue* value) override;
    // Every attribute the source answers is set on this shape; answers 1 (0 for no source).
    int CopyProperties(CCadObject* source) override;
    // The body of a shape block: PARAM(...)ATTR(...) and the extra blocks, no line breaks.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // Reads a body written by WriteText. Keys of PARAM and ATTR are taken outside their
    // blocks too; keys nobody takes are skipped. Ends with OnLoaded. Malformed input raises
    // plat::ArchiveException kMalformed; the caller drops the shape.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    int SetData(int size, const void* data) override;

    virtual int GetLineStyle(int& style) const;
    virtual int GetLineWidth(double& width) const;
    virtual void InvalidateCache();
    virtual void WriteParam(CCadDocument* document, plat::Archive& archive) const;
    // Reads the value of the key that is the lexer's current token; 0 when the key is not
    // this shape's (the value is then still unread).
    virtual int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    // LC always; LW, LS, FC and FM unless they hold their defaults.
    virtual void WriteAttr(CCadDocument* document, plat::Archive& archive) const;
    virtual int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    virtual void WriteExtra(CCadDocument* document, plat::Archive& archive) const;
    virtual int ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    virtual void OnLoaded(CCadDocument* document);
    virtual int GetTextStyle(int& style) const;
    virtual int SetTextStyle(int style);
    // 0 for a shape not worth keeping; the tools do not commit it.
    virtual int IsValid() const;
    virtual int IsSnapCacheDirty() const;
    virtual void AttachDocument(CCadDocument* document, DocumentAttach action);
    virtual int GetAngle(CCadDocument* document, double& angle) const;
    virtual int GetNormalAngle(CCadDocument* document, double& angle) const;
    // kMeasureLength asks for the length. The base sets value to 0 and answers 0.
    virtual int Measure(int kind, double& value) const;
    // A new polygon shape (unreferenced) or null.
    virtual CCadShape* ToPolygon() const;
    // A new vertex array (unreferenced) or null.
    virtual CVertexArray* GetVertexArray() const;
    // Appends the simple shapes this one decomposes into; answers how many.
    virtual int Explode(CCadDocument* document, CShapeArray& target, int flags);
    virtual int DoCommand(CCadDocument* document, int code, intptr_t param);
    virtual void SetCenter(const CFloatPoint& center);
    virtual void GetCenter(CFloatPoint& center) const = 0;
    // Colour values: 0x00BBGGRR, 0x01000000 no colour, 0x02000000 the auxiliary colour.
    virtual int GetLineColor(int& color) const;
    virtual int SetLineColor(int color);
    // The face colour is borrowed when read; the shape takes its own reference when it is
    // set. Null means no fill.
    virtual int GetFaceColor(CFaceColor*& faceColor) const;
    virtual int SetFaceColor(CFaceColor* faceColor);
    virtual int GetFillMode(int& mode) const;
    virtual int SetFillMode(int mode);
    virtual int SetLineStyle(int style);
    virtual int SetLineWidth(double width);
    virtual int GetStartArrowType(int& kind) const;
    virtual int SetStartArrowType(int kind);
    virtual int GetStartArrowSize(double& size) const;
    virtual int SetStartArrowSize(double size);
    virtual int GetEndArrowType(int& kind) const;
    virtual int SetEndArrowType(int kind);
    virtual int GetEndArrowSize(double& size) const;
    virtual int SetEndArrowSize(double size);
    // The name points into the shape's own text and lives while the shape is unchanged.
    virtual int GetFontName(const char*& name) const;
    virtual int SetFontName(const char* name);
    virtual int GetFontHeight(double& height) const;
    virtual int SetFontHeight(double height);
    virtual int GetFontWidthScale(double& scale) const;
    virtual int SetFontWidthScale(double scale);
    // Degrees.
    virtual int GetTextAngle(double& angle) const;
    virtual int SetTextAngle(double angle);
    // The fields of the text-style word, through GetTextStyle and SetTextStyle. A one-bit
    // setter sets the bit for any value but 0; a two-bit setter stores the value's low two
    // bits.
    virtual int GetItalic(int& value) const;
    virtual int SetItalic(int value);
    virtual int GetBold(int& value) const;
    virtual int SetBold(int value);
    virtual int GetUnderline(int& value) const;
    virtual int SetUnderline(int value);
    virtual int GetTextFrame(int& value) const;
    virtual int SetTextFrame(int value);
    virtual int GetVerticalWriting(int& value) const;
    virtual int SetVerticalWriting(int value);
    virtual int GetHorzAlign(int& value) const;
    virtual int SetHorzAlign(int value);
    virtual int GetVertAlign(int& value) const;
    virtual int SetVertAlign(int value);
    virtual int GetWrap(int& value) const;
    virtual int SetWrap(int value);
    virtual int GetHorzBase(int& value) const;
    virtual int SetHorzBase(int value);
    virtual int GetVertBase(int& value) const;
    virtual int SetVertBase(int value);
    virtual int GetStrikeOut(int& value) const;
    virtual int SetStrikeOut(int value);
    virtual int CopyTextStyle(const CCadShape& source);
    virtual int GetTextColor(int& color) const;
    virtual int SetTextColor(int color);
    // CP932 bytes. The base answers an empty text and 0.
    virtual int GetText(std::string& text) const;
    // Null is refused with 0.
    virtual int SetText(const char* text);
    virtual int IntersectsShape(CCadDocument* document, CCadShape& other);
    virtual CFloatRect CalcBoundRect(CCadDocument* document) const = 0;
    // The bounding rectangle grown by the line width plus the reach of the larger arrowhead
    // (kArrowheadReachFactor times its size), so that invalidating it repaints whole heads.
    virtual CFloatRect CalcDrawRect(CCadDocument* document) const;
    // The normalised rectangle that every search able to find the shape meets: drawing, hit
    // testing, picking and snapping look at nothing of the shape outside it. The base unites
    // the cached bounding and drawing rectangles; a shape that snaps to points outside them
    // adds those.
    virtual CFloatRect GetSearchRect(CCadDocument* document) const;

    // Snap points: GetSnapPoint answers the kind flags of point index (CSnapPoint's kSnap
    // flags), 0 for none.
    virtual int GetSnapCount(CCadDocument* document) const = 0;
    virtual uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const = 0;
    // The nearest of the shape's snap points whose kind shares a bit with kindMask and that
    // lies in searchRect (normalised), when it is nearer to from than bestDistance: it is
    // stored in best with this shape. Answers the new best distance. Of two points at the
    // same distance the first found stays. A shape whose box misses searchRect is not asked
    // for its points; neither is one whose box meets it only in the all-zero rectangle.
    virtual double FindSnapPoint(CViewProxy& proxy, CSnapPoint& best, const CFloatPoint& from,
                                 const CFloatRect& searchRect, uint32_t kindMask,
                                 double bestDistance);
    // The point on the shape's outline nearest to from; kSnapOnOutline when it lies on the
    // shape, else 0. queryFlags refine the question for some shapes.
    virtual uint32_t GetPerpPoint(CCadDocument* document, const CFloatPoint& from,
                                  CFloatPoint& point, int queryFlags) const;

    // Handles: the base has the eight box handles.
    virtual int GetHandleCount() const;
    // 0 for an index outside 0..GetHandleCount() - 1.
    virtual int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const;
    // Drags handle index to point: the base scales the shape about the opposite handle. When
    // the box flips, index becomes the handle that now sits where the pointer is, so the
    // caller keeps dragging with it. Nothing happens for an index out of range, and nothing
    // when a ratio would be 0.
    virtual void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                            AspectMode aspect);

    // A hit when the square of half-side tolerance (mm) about point meets the cached drawing
    // rectangle in more than the all-zero rectangle; shapes refine it.
    virtual int HitTest(CViewProxy& proxy, const CFloatPoint& point, double tolerance) const;
    // HitTest first, then the shape drawn (DrawForHitTest) into a small white image around the
    // pixel: a hit when it inks the square of half-side tolerancePixels. The image is the same
    // whatever background the screen shows.
    virtual int HitTestPixel(CViewProxy& proxy, int x, int y, int tolerancePixels) const;
    // Draws when the drawing rectangle is visible on dc; answers what DrawShape (or
    // DrawGreyed) answered, 0 when nothing was drawn.
    virtual int Draw(CViewProxy& proxy, plat::Dc& dc, DrawMode mode) const;
    virtual int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const;
    // Draws in black with the solid style, whatever the shape's colour and style.
    virtual void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const = 0;
    virtual void DrawXor(CViewProxy& proxy, plat::Dc& dc) const = 0;
    virtual int DrawShape(CViewProxy& proxy, plat::Dc& dc) const = 0;
    // Repaints the shape's drawing rectangle in the proxy's view.
    virtual void InvalidateView(CViewProxy& proxy) const;
    // The drawing rectangle in logical pixels, normalised and grown by one pixel on every side:
    // Draw draws when it meets the clip box.
    plat::PixelRect GetDrawPixelRect(const CViewProxy& proxy) const;
    // Whether Draw may run for this shape on several threads at once, each with a device
    // context of its own: it then changes nothing, no cache either, and touches nothing that
    // other shapes share and count or change. Asking changes nothing. Shapes that cannot say
    // so are drawn alone.
    virtual bool DrawsSideBySide() const { return false; }

    // Transforms, each ending with InvalidateCache: Move adds offset to every defining point;
    // Scale maps p to origin + (p - origin) scaled by sx and sy; Mirror reflects by the
    // kMirror flags about axis; Rotate turns counter-clockwise about centre.
    virtual void Move(const CFloatPoint& offset) = 0;
    virtual void Scale(const CFloatPoint& origin, double sx, double sy) = 0;
    virtual void Mirror(const CFloatPoint& axis, int flags) = 0;
    virtual void Rotate(const CFloatPoint& centre, double angle) = 0;
    // The sheet's paper scale changed by rx and ry; the base scales the shape about origin.
    virtual void ChangePaperScale(const CFloatPoint& origin, double rx, double ry);

    // The cached rectangles, recomputed when dirty.
    CFloatRect GetBoundRect(CCadDocument* document) const;
    CFloatRect GetDrawRect(CCadDocument* document) const;

    // Copy each attribute the source answers; the concrete shapes' Clone builds on these.
    void CopyLineAttributes(const CCadShape& source);
    void CopyArrowAttributes(const CCadShape& source);
    // The face colour is shared, not copied.
    void CopyFaceAttributes(const CCadShape& source);
    // Text-style word, text angle, font width scale, font height, font name, text colour and
    // text, in this order.
    void CopyTextAttributes(const CCadShape& source);

    // Whether a colour value draws on dc: RGB values and values from 0x03000000 up always;
    // "no colour" never; the auxiliary colour only on a working screen or image, never on a
    // printer or in a metafile.
    static int IsColorVisible(const plat::Dc& dc, int color);
    // Fills the polygon (paper mm) with the face colour, laid out over boundRect; nothing for
    // a null face colour.
    static void FillFaceColor(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> polygon,
                              const CFloatRect& boundRect, const CFaceColor* faceColor,
                              int fillMode);

    // Converts this shape's start (end) arrowhead for a line exploded from it: with
    // kExplodeKeepArrows the line gets the arrowhead as its attribute; otherwise the line
    // loses it and the arrow style appends the arrowhead's shapes to target, pointing from
    // tip towards direction. Answers the number of shapes appended. While no arrow styles
    // are installed the arrowhead stays an attribute of the line.
    int ExplodeStartArrow(CCadDocument* document, CShapeArray& target, int flags, CCadShape& line,
                          const CFloatPoint& tip, const CFloatPoint& direction) const;
    int ExplodeEndArrow(CCadDocument* document, CShapeArray& target, int flags, CCadShape& line,
                        const CFloatPoint& tip, const CFloatPoint& direction) const;

    // 1 when a and b cross inside both (by their crossing points) or b's box contains a's.
    static int ShapesIntersect(CCadDocument* document, CCadShape& a, CCadShape& b);

protected:
    // Whether the drawing rectangle is worked out, so that GetDrawRect only reads it.
    bool HasDrawRect() const { return !m_drawRectDirty; }
    // A copy starts in no list; it keeps the attributes and the cached rectangles. Shapes are
    // not assigned: a shape in a list must learn of every change of its extent.
    CCadShape(const CCadShape& other) = default;
    CCadShape& operator=(const CCadShape& other) = delete;

    // Key writers and readers of the attributes that several shapes share. The readers take
    // the lexer's current key and answer 0, reading nothing, when it is not theirs.
    // SA and EA, each only when its kind is not 0.
    void WriteArrowKeys(plat::Archive& archive) const;
    // FONTNAME, FONTHEIGHT (divided by the paper-scale factor), FONTWIDTHSCALE (unless 0 or
    // 1), TC, TA, TS, each when the shape answers it.
    void WriteTextAttributeKeys(CCadDocument* document, plat::Archive& archive) const;
    // TEXT(SRC("...")) and a line feed.
    void WriteTextBlock(CCadDocument* document, plat::Archive& archive) const;
    int ReadArrowKey(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    int ReadTextAttributeKey(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    int ReadTextBlock(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);

private:
    friend class CShapeIndex;

    enum class ArrowEnd { Start, End };
    int ExplodeArrow(ArrowEnd end, CCadDocument* document, CShapeArray& target, int flags,
                     CCadShape& line, const CFloatPoint& tip, const CFloatPoint& direction) const;
    int GetTextStyleBit(int bit, int& value) const;
    int SetTextStyleBit(int bit, int value);
    int GetTextStyleField(int shift, int& value) const;
    int SetTextStyleField(int shift, int value);
    intptr_t CopyTextInto(char* buffer, intptr_t size) const;

    int32_t m_lineColor = 0;
    double m_lineWidth = 0;
    int32_t m_lineStyle = 0;
    mutable CFloatRect m_boundRect;
    mutable CFloatRect m_drawRect;
    mutable bool m_boundRectDirty = true;
    mutable bool m_drawRectDirty = true;
    CShapeIndexEntry m_indexEntry;
};

// A pass over shapes, one call per shape.
using ShapeVisit = std::function<void(CCadShape&)>;

// Writes the shape as a block of its type name on one line (unless its extra blocks hold line
// breaks); nothing for null.
void WriteShapeObject(CCadDocument* document, plat::Archive& archive, const CCadShape* shape);
// Reads the block whose type name is the lexer's current token (a name, else kMalformed): a
// new shape that has read its body; for a type the factory cannot make (and that is no
// class the type table marks as not creatable), a CUnknownShape that keeps the block as it
// stands; empty for any other object, whose value is then read over.
CObjectPtr<CCadShape> ReadShapeObject(CCadDocument* document, plat::Archive& archive,
                                      CBrivelLex& lexer);
// "(" shape blocks ")": appends every shape read to shapes.
void ReadShapeArray(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                    CShapeArray& shapes);
