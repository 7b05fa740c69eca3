/*
 * Lays out the plain data blocks that cross to the host as raw bytes, so field order, widths and
 * padding are themselves the interface. The templates Create and GetData in HostCalls.h take such
 * a record and pass its address with its sizeof. The blocks up to BitmapData have natural
 * alignment, while those from SizeData to BalloonStyleData are packed to 4 bytes. The
 * static_asserts stop the build when a layout moves, and those on blocks with a pointer hold only
 * where pointers take 8 bytes.
 */
#pragma once
// The data blocks of the host's shapes and styles as this plug-in hands them to
// CC_CreateObject and OBJPI_SET_DATA and reads them with OBJPI_GET_DATA. The plug-in header
// gives the type ids but not these layouts, so they are stated here field by field, each
// with the size and offsets the host checks; records are passed with sizeof and zero-filled
// by their initialisers.

#include "BrivelPlugin.h"

#include <cstddef>
#include <cstdint>

namespace kvd::host {

// Each fontName array closes its style block, so changing this number changes the sizes asserted
// below: SizeStyleData is 88 bytes up to the name and 120 with it.
inline constexpr std::size_t kStyleFontNameSize = 32;

struct LineData {
    CFloatPoint p0;
    CFloatPoint p1;
};
static_assert(sizeof(LineData) == 32);

struct EllipseData {
    CFloatPoint centre;
    double radius = 0;
    double flatness = 1;
    double rotation = 0;
};
static_assert(sizeof(EllipseData) == 40);

// The ellipse is nested whole, so its 40 bytes come first, start and end follow at 40 and 48, and
// flag lands at 56.
struct ArcData {
    EllipseData ellipse;
    double start = 0;
    double end = 0;
    int32_t flag = 0; // bit 0: a pie
};
static_assert(offsetof(ArcData, start) == 40);
static_assert(offsetof(ArcData, flag) == 56);

// The record holds a bare pointer and releases nothing when it goes, so the reference to vertices
// has to be managed outside it. The 8-byte pointer, the 4-byte closed and 4 bytes of tail padding
// give the 16 bytes asserted.
struct VertexShapeData {
    CCadObject* vertices = nullptr;
    int32_t closed = 0;
};
static_assert(sizeof(VertexShapeData) == 16);

struct TextData {
    CFloatPoint point;
    int32_t reserved = 0;
};
static_assert(sizeof(TextData) == 24);

struct MultiTextData {
    CFloatPoint corner;
    double width = 0;
    double height = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(MultiTextData) == 40);

struct MarkData {
    CFloatPoint position;
    double angle = 0;
};
static_assert(sizeof(MarkData) == 24);

struct BalloonData {
    CCadObject* vertices = nullptr;
    double firstSize = 0;
    double secondSize = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(BalloonData) == 32);

// Here flag starts at 1, while the flag fields of the other blocks start at 0.
struct LabelData {
    CCadObject* vertices = nullptr;
    CFloatPoint textPoint;
    int32_t flag = 1;
    int32_t reserved = 0;
};
static_assert(sizeof(LabelData) == 32);

struct PlacedBoxData {
    CFloatPoint position;
    double width = 0;
    double height = 0;
};
static_assert(sizeof(PlacedBoxData) == 32);

struct BitmapData {
    PlacedBoxData box;
    uint8_t reserved[8] = {};
};
static_assert(sizeof(BitmapData) == 40);

#pragma pack(push, 4)
// Packing matters from here on: three points and three doubles take 72 bytes and flag ends the
// block at 76, where natural alignment would pad it to 80.
struct SizeData {
    CFloatPoint p0;
    CFloatPoint p1;
    CFloatPoint direction;
    double leg0 = 0;
    double leg1 = 0;
    double textPosition = 0;
    int32_t flag = 0;
};

struct CircleDimensionData {
    CFloatPoint centre;
    double radius = 0;
    double angle = 0;
    double textPosition = 0;
    int32_t flag = 0;
};

struct AngleData {
    CFloatPoint centre;
    double radius = 0;
    double start = 0;
    double end = 0;
    double leg0 = 0;
    double leg1 = 0;
    double textPosition = 0;
    int32_t flag = 0;
};

// The three leading 32-bit fields put angle at offset 12, which only 4-byte packing allows;
// natural alignment would move it to 16 and shift every field after it.
struct FaceData {
    int32_t kind = 0;
    uint32_t color = 0;
    uint32_t endColor = 0;
    double angle = 0;
    double centerX = 0;
    double centerY = 0;
    int32_t middleFlag = 0;
    double middlePosition = 0;
    uint32_t middleColor = 0;
};

struct MarkStyleData {
    int32_t code = 0;
    double radius = 0;
};

struct SizeStyleData {
    int32_t startArrow = 0;
    int32_t endArrow = 0;
    double startArrowSize = 0;
    double endArrowSize = 0;
    double gap = 0;
    double jut = 0;
    double drop = 0;
    double textGap = 0;
    double height = 0;
    double widthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameSize] = {};
};

// The extra flag takes 4 of the bytes that the other font-bearing styles keep in reserved, so
// reserved is 12 here and not 16. The name then begins at 44 + 4 + 12 = 60.
struct RadiusStyleData {
    int32_t arrow = 0;
    double arrowSize = 0;
    double jut = 0;
    double textGap = 0;
    double height = 0;
    double widthScale = 0;
    int32_t flag = 0;
    char reserved[12] = {};
    char fontName[kStyleFontNameSize] = {};
};

struct DiameterStyleData {
    int32_t startArrow = 0;
    int32_t endArrow = 0;
    double startArrowSize = 0;
    double endArrowSize = 0;
    double jut = 0;
    double textGap = 0;
    double height = 0;
    double widthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameSize] = {};
};

struct LabelStyleData {
    int32_t arrow = 0;
    double arrowSize = 0;
    double textGap = 0;
    double height = 0;
    double widthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameSize] = {};
};

struct BalloonStyleData {
    int32_t arrow = 0;
    double arrowSize = 0;
    double height = 0;
    double widthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameSize] = {};
};
#pragma pack(pop)

static_assert(sizeof(SizeData) == 76 && offsetof(SizeData, flag) == 72);
static_assert(sizeof(CircleDimensionData) == 44 && offsetof(CircleDimensionData, flag) == 40);
static_assert(sizeof(AngleData) == 68 && offsetof(AngleData, textPosition) == 56);
static_assert(sizeof(FaceData) == 52 && offsetof(FaceData, middleColor) == 48);
static_assert(sizeof(MarkStyleData) == 12);
static_assert(sizeof(SizeStyleData) == 120 && offsetof(SizeStyleData, fontName) == 88);
static_assert(sizeof(RadiusStyleData) == 92 && offsetof(RadiusStyleData, fontName) == 60);
static_assert(sizeof(DiameterStyleData) == 104 && offsetof(DiameterStyleData, fontName) == 72);
static_assert(sizeof(LabelStyleData) == 84 && offsetof(LabelStyleData, fontName) == 52);
static_assert(sizeof(BalloonStyleData) == 76 && offsetof(BalloonStyleData, fontName) == 44);

// Face kinds: a solid colour, or a gradation of type 1 to 3 (linear, rectangular, circular).
inline constexpr int32_t kFaceSolid = 0;
inline constexpr int32_t kFaceGradation = 0x10000;
// "No colour" of the format's colour words and the host's auxiliary colour range.
inline constexpr uint32_t kNoColor = 16777216;
// Both ends belong to the range, so a test against it needs >= on the first and <= on the last.
inline constexpr uint32_t kAuxColorFirst = 0x2000000;
inline constexpr uint32_t kAuxColorLast = 0x2FFFFFF;

} // namespace kvd::host
