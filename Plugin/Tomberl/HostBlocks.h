#pragma once
// The data blocks of CC_CreateObject that the SXF import fills, laid out as the host reads
// them: shapes with a point array or a leader carry a pointer-sized address, the dimension
// and style blocks keep their doubles on 4-byte boundaries.

#include "BrivelPlugin.h"

#include <cstddef>
#include <cstdint>

namespace sxf_import {

// Bytes of a style block's font name, terminator included.
inline constexpr int kStyleFontNameBytes = 32;

struct LineBlock {
    CFloatPoint p0;
    CFloatPoint p1;
};
static_assert(sizeof(LineBlock) == 32);

struct CircleBlock {
    CFloatPoint centre;
    double radius = 0;
    double flatness = 1;
    double angle = 0;
};
static_assert(sizeof(CircleBlock) == 40);

// The host reads the first kArcBlockSize bytes.
struct ArcBlock {
    CFloatPoint centre;
    double radius = 0;
    double flatness = 1;
    double angle = 0;
    double start = 0;
    double end = 0;
    int32_t flags = 0;
};
inline constexpr int kArcBlockSize = 60;
static_assert(offsetof(ArcBlock, flags) == 56);

// Polygons and splines: the point array (copied by the shape) and the closed flag.
struct VertexBlock {
    CCadObject* vertices = nullptr;
    int32_t closed = 0;
};
static_assert(sizeof(VertexBlock) == 16);

struct MarkBlock {
    CFloatPoint position;
    double angle = 0;
};
static_assert(sizeof(MarkBlock) == 24);

// Leader labels: no vertices yet, the text's centre, free mode (flag 0).
struct LabelBlock {
    CCadObject* vertices = nullptr;
    CFloatPoint textPoint;
    int32_t flag = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(LabelBlock) == 32);

struct BalloonBlock {
    CCadObject* vertices = nullptr;
    double minRadius = 0;
    double maxRadius = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(BalloonBlock) == 32);

#pragma pack(push, 4)
struct TextBlock {
    CFloatPoint position;
    int32_t zero = 0;
};

struct MarkStyleBlock {
    int32_t code = 0;
    double size = 0;
};

struct GroupBlock {
    int32_t flags = 0;
    double x = 0;
    double y = 0;
};

struct FaceBlock {
    int32_t kind = 0; // solid
    uint32_t colour = 0;
};

struct SizeBlock {
    CFloatPoint p0;
    CFloatPoint p1;
    CFloatPoint v0;
    double leg0 = 0;
    double leg1 = 0;
    double textPos = 0.5;
    int32_t flag = 0;
};

struct AngleBlock {
    CFloatPoint p0;
    double radius = 0;
    double start = 0;
    double end = 0;
    double leg0 = 0;
    double leg1 = 0;
    double textPos = 0.5;
    int32_t flag = 0;
};

// Radius and diameter dimensions.
struct CircleDimensionBlock {
    CFloatPoint p0;
    double radius = 0;
    double angle = 0;
    double textPos = 0.5;
    int32_t flag = 0;
};

// Linear and angle dimension styles.
struct SizeStyleBlock {
    int32_t startArrowKind = 0;
    int32_t endArrowKind = 0;
    double startArrowSize = 0;
    double endArrowSize = 0;
    double lineGap = 0;
    double lineJut = 0;
    double lineDrop = 0;
    double textGap = 0;
    double fontHeight = 0;
    double fontWidthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameBytes] = {};
};

struct RadiusStyleBlock {
    int32_t arrowKind = 0;
    double arrowSize = 0;
    double lineJut = 0;
    double textGap = 0;
    double fontHeight = 0;
    double fontWidthScale = 0;
    int32_t flag = 0;
    char reserved[12] = {};
    char fontName[kStyleFontNameBytes] = {};
};

struct DiameterStyleBlock {
    int32_t startArrowKind = 0;
    int32_t endArrowKind = 0;
    double startArrowSize = 0;
    double endArrowSize = 0;
    double lineJut = 0;
    double textGap = 0;
    double fontHeight = 0;
    double fontWidthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameBytes] = {};
};

struct LabelStyleBlock {
    int32_t arrowKind = 0;
    double arrowSize = 0;
    double textGap = 0;
    double fontHeight = 0;
    double fontWidthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameBytes] = {};
};

struct BalloonStyleBlock {
    int32_t arrowKind = 0;
    double arrowSize = 0;
    double fontHeight = 0;
    double fontWidthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameBytes] = {};
};
#pragma pack(pop)

static_assert(sizeof(TextBlock) == 20);
static_assert(sizeof(MarkStyleBlock) == 12);
static_assert(sizeof(GroupBlock) == 20);
static_assert(sizeof(FaceBlock) == 8);
static_assert(sizeof(SizeBlock) == 76);
static_assert(sizeof(AngleBlock) == 68);
static_assert(sizeof(CircleDimensionBlock) == 44);
static_assert(sizeof(SizeStyleBlock) == 120);
static_assert(offsetof(SizeStyleBlock, fontName) == 88);
static_assert(sizeof(RadiusStyleBlock) == 92);
static_assert(offsetof(RadiusStyleBlock, fontName) == 60);
static_assert(sizeof(DiameterStyleBlock) == 104);
static_assert(offsetof(DiameterStyleBlock, fontName) == 72);
static_assert(sizeof(LabelStyleBlock) == 84);
static_assert(offsetof(LabelStyleBlock, fontName) == 52);
static_assert(sizeof(BalloonStyleBlock) == 76);
static_assert(offsetof(BalloonStyleBlock, fontName) == 44);

} // namespace sxf_import
