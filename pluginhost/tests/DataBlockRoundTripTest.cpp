// The data blocks of the public header as a plug-in uses them: each block made with sizeof and
// handed to CC_CreateObject comes back whole from OBJPI_GET_DATA, whose size is that sizeof.

#include "BrivelExports.h"

#include "shapes/ShapePrototypes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks that the records of the public header and the objects made from them agree byte for byte.
// One table holds filled records as raw bytes; each is turned into an object, read back and
// compared with what went in. A second table holds records made by their initialisers alone, which
// are compared with objects created without a block. Two kinds of bytes cannot be compared
// directly: the address of a vertex array, because a shape answers its own array, and padding,
// which the second test finds by constructing each record over two different fills.
struct BlockCase {
    std::string name;
    int type;
    std::vector<unsigned char> bytes;
    // Where the block holds a vertex array's address: the shape copies the points into an
    // array of its own, whose address it answers.
    std::optional<size_t> arrayOffset;
};

// A block of zero bytes, padding included, with the fields that fill sets.
template <class Block, class Fill>
BlockCase Row(std::string name, int type, Fill fill, std::optional<size_t> arrayOffset = {}) {
    // The constructor runs first and the zero fill then wipes its initialisers, so a field that
    // fill leaves out is zero and not the default. The cast to void* keeps compilers from warning
    // about clearing a class with initialisers.
    Block block;
    std::memset(static_cast<void*>(&block), 0, sizeof block);
    fill(block);
    std::vector<unsigned char> bytes(sizeof block);
    std::memcpy(bytes.data(), &block, sizeof block);
    return {std::move(name), type, std::move(bytes), arrayOffset};
}

// Taking the field as a reference to an array lets only fields of exactly that length through. The
// copy writes 6 bytes, the terminator included, and the rest of the field stays zero from Row,
// which the byte comparison relies on.
void SetFont(char (&field)[kStyleFontNameBytes]) {
    std::strcpy(field, "Arial");
}

// The array's address goes into the blocks as a bare pointer without a reference of its own, so
// the caller has to keep the array alive until the last object has been created from these cases.
std::vector<BlockCase> ShapeCases(CCadObject* vertices) {
    return {
        Row<LineShapeData>("line", kTypeLine,
                           [](auto& b) {
                               // The braces fill the fields by position, here and in the rows
                               // below, so reordering the fields of a record changes what a row
                               // means without necessarily failing to compile.
                               b = {{1, 2}, {3, 4}};
                           }),
        Row<EllipseRecord>("ellipse", kTypeCircle,
                           [](auto& b) {
                               b = {{1, 2}, 3, 0.5, 30};
                           }),
        Row<ArcShapeData>("fan", kTypeArc,
                          [](auto& b) {
                              b = {{{1, 2}, 3, 0.5, 30}, 10, 200, kArcFlagFan};
                          }),
        Row<VertexShapeData>(
            "closed polygon", kTypePolygon,
            [&](auto& b) {
                // The address is written like any other field. The offset given with the row tells
                // the test which bytes to check as an address and leave out of the comparison.
                b = {vertices, 1};
            },
            offsetof(VertexShapeData, vertices)),
        Row<VertexShapeData>(
            "closed spline", kTypeSpline,
            [&](auto& b) {
                b = {vertices, 1};
            },
            offsetof(VertexShapeData, vertices)),
        Row<TextShapeData>("text", kTypeText,
                           [](auto& b) {
                               // Only the point is set; whatever else the record holds goes in as
                               // zero and has to come back as zero.
                               b.point = {5, 6};
                           }),
        Row<MultiTextShapeData>("multi-line text", kTypeMultiText,
                                [](auto& b) {
                                    b = {{5, 6}, 30, 12, 0};
                                }),
        Row<GroupShapeData>("group with a reference point", kTypeGroup,
                            [](auto& b) {
                                b = {1, 7, 8};
                            }),
        Row<OleShapeData>("OLE box", kTypeOle,
                          [](auto& b) {
                              b = {{1, 2}, 30, 20};
                          }),
        Row<BitmapShapeData>("bitmap box", kTypeBitmap,
                             [](auto& b) {
                                 b.p0 = {1, 2};
                                 b.width = 30;
                                 b.height = 20;
                             }),
        Row<MarkShapeData>("mark", kTypeMark,
                           [](auto& b) {
                               b = {{3, 4}, 45};
                           }),
        Row<SizeShapeData>("linear dimension", kTypeSize,
                           [](auto& b) {
                               b = {{0, 0}, {10, 0}, {0, 1}, 2, 3, 0.25, 1, 0};
                           }),
        Row<CircleDimensionData>("radius dimension", kTypeRadius,
                                 [](auto& b) {
                                     b = {{1, 2}, 5, 60, 0.75, 1, 0};
                                 }),
        Row<CircleDimensionData>("diameter dimension", kTypeDiameter,
                                 [](auto& b) {
                                     // Uses the same record as the radius row but a negative value
                                     // in the fourth field, so a sign lost on the way would show.
                                     b = {{1, 2}, 5, 60, -0.5, 1, 0};
                                 }),
        Row<AngleShapeData>("angle dimension", kTypeAngle,
                            [](auto& b) {
                                b = {{1, 2}, 5, 10, 80, 1, 2, 0.25, 1, 0};
                            }),
        Row<LabelShapeData>(
            "label in free mode", kTypeLabel,
            [&](auto& b) {
                b = {vertices, {7, 8}, 0, 0};
            },
            offsetof(LabelShapeData, vertices)),
        Row<BalloonShapeData>(
            "balloon", kTypeBalloon,
            [&](auto& b) {
                b = {vertices, 2, 6, 0};
            },
            offsetof(BalloonShapeData, vertices)),
    };
}

std::vector<BlockCase> StyleCases() {
    // One filler serves both the linear and the angle style, which share a record. Start and end
    // get different kinds and sizes (2 and 5, 1.5 and 2.5), so fields swapped on the way in or out
    // would show in the comparison.
    const auto linear = [](SizeStyleData& b) {
        b.startArrowKind = 2;
        b.endArrowKind = 5;
        b.startArrowSize = 1.5;
        b.endArrowSize = 2.5;
        b.lineGap = 1.25;
        b.lineJut = 4.5;
        b.lineDrop = 0.75;
        b.textGap = 1.5;
        b.fontHeight = 2.5;
        b.fontWidthScale = 0.8;
        SetFont(b.fontName);
    };
    return {
        Row<FaceColorRecord>("circular gradation", kTypeFace,
                             [](auto& b) {
                                 // The kind is counted from the base value for gradations, so this
                                 // row follows that constant if it changes.
                                 b.kind = kFaceKindGradation + 2;
                                 b.color = 0x0000FF;
                                 b.endColor = 0xFF0000;
                                 b.angle = 30;
                                 b.centerX = 0.25;
                                 b.centerY = 0.75;
                                 b.middleFlag = 1;
                                 b.middlePosition = 0.5;
                                 b.middleColor = 0x00FF00;
                             }),
        Row<MarkStyleData>("mark style", kTypeMarkStyle,
                           [](auto& b) {
                               b = {kMarkStar, 2.5};
                           }),
        Row<SizeStyleData>("linear dimension style", kTypeSizeStyle, linear),
        Row<SizeStyleData>("angle dimension style", kTypeAngleStyle, linear),
        Row<RadiusStyleData>("radius style", kTypeRadiusStyle,
                             [](auto& b) {
                                 b.arrowKind = 3;
                                 b.arrowSize = 1.5;
                                 b.lineJut = 4.5;
                                 b.textGap = 1.5;
                                 b.fontHeight = 2.5;
                                 b.fontWidthScale = 0.8;
                                 b.flag = 1;
                                 SetFont(b.fontName);
                             }),
        Row<DiameterStyleData>("diameter style", kTypeDiameterStyle,
                               [](auto& b) {
                                   b.startArrowKind = 4;
                                   b.endArrowKind = 1;
                                   b.startArrowSize = 1.5;
                                   b.endArrowSize = 2.5;
                                   b.lineJut = 4.5;
                                   b.textGap = 1.5;
                                   b.fontHeight = 2.5;
                                   b.fontWidthScale = 0.8;
                                   SetFont(b.fontName);
                               }),
        Row<LabelStyleData>("label style", kTypeLabelStyle,
                            [](auto& b) {
                                b.arrowKind = 6;
                                b.arrowSize = 1.5;
                                b.textGap = 1.5;
                                b.fontHeight = 2.5;
                                b.fontWidthScale = 0.8;
                                SetFont(b.fontName);
                            }),
        Row<BalloonStyleData>("balloon style", kTypeBalloonStyle,
                              [](auto& b) {
                                  b.arrowKind = 7;
                                  b.arrowSize = 1.5;
                                  b.fontHeight = 2.5;
                                  b.fontWidthScale = 0.8;
                                  SetFont(b.fontName);
                              }),
    };
}

// The address is copied out because a position inside a byte vector need not be aligned for a
// pointer. The result carries no reference, so it must not be released.
CCadObject* ArrayAt(const std::vector<unsigned char>& block, size_t offset) {
    CCadObject* array = nullptr;
    std::memcpy(&array, block.data() + offset, sizeof array);
    return array;
}

class DataBlockRoundTripTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so both tests find the prototypes registered.
    static void SetUpTestSuite() { RegisterShapePrototypes(); }
};

TEST_F(DataBlockRoundTripTest, EveryPluginMadeBlockComesBackWholeAtItsSizeof) {
    // Three points, which is the count that each shape holding a vertex array has to report below.
    // The array is created from their size in bytes, not from their number.
    const CFloatPoint points[] = {{0, 0}, {10, 0}, {10, 10}};
    CCadObject* vertices = CC_CreateObject(kTypeVertexArray, points, sizeof points);
    ASSERT_NE(vertices, nullptr);
    std::vector<BlockCase> cases = ShapeCases(vertices);
    // The loop keeps the returned vector alive while it runs, and its elements are not const, so
    // each case can be moved over instead of copied.
    for (BlockCase& styleCase : StyleCases())
        cases.push_back(std::move(styleCase));

    for (BlockCase& row : cases) {
        SCOPED_TRACE(row.name);
        const int size = static_cast<int>(row.bytes.size());
        CCadObject* object = CC_CreateObject(row.type, row.bytes.data(), size);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(CC_ObjectParametersInfo(object, OBJPI_GET_TYPE, nullptr, 0), row.type);
        // Without a buffer the code answers the size a caller has to provide, which must equal the
        // sizeof used for the block.
        EXPECT_EQ(CC_ObjectParametersInfo(object, OBJPI_GET_DATA, nullptr, 0), size);

        // Room past the block shows that nothing beyond it is written.
        std::vector<unsigned char> out(row.bytes.size() + 8, 0xAB);
        // The call is told about the 8 extra bytes but still has to answer the block's own size,
        // not the room it was given. The first extra byte must keep its 0xAB.
        EXPECT_EQ(CC_ObjectParametersInfo(object, OBJPI_GET_DATA, out.data(), size + 8), size);
        EXPECT_EQ(out[row.bytes.size()], 0xAB);
        // Drops the extra room, because comparing vectors compares their lengths as well.
        out.resize(row.bytes.size());
        if (row.arrayOffset) {
            // The shape must answer an array, and a different one from the array it was given: an
            // equal address would mean that it shares the caller's points. The answered array is
            // borrowed and is not released here.
            CCadObject* own = ArrayAt(out, *row.arrayOffset);
            EXPECT_NE(own, nullptr);
            EXPECT_NE(own, vertices);
            EXPECT_EQ(CC_ObjectParametersInfo(object, OBJPI_VERTEX_COUNT, nullptr, 0), 3);
            // The two addresses differ by design, so both are zeroed and the remaining bytes can
            // be compared in one go. Clearing the row is harmless by now, because the object has
            // already been created from it.
            std::memset(out.data() + *row.arrayOffset, 0, sizeof own);
            std::memset(row.bytes.data() + *row.arrayOffset, 0, sizeof own);
        }
        EXPECT_EQ(out, row.bytes);
        CC_ReleaseObject(object);
    }
    // Comes after the loop because the blocks of the later cases still carry this address.
    CC_ReleaseObject(vertices);
}

// The bytes of a record as its initialisers give them, and the bytes its initialisers leave
// alone (padding), which no comparison should look at.
struct InitialisedBlock {
    // Taken from the copy built over zeros, so the bytes no initialiser writes are 0 here.
    std::vector<unsigned char> bytes;
    std::vector<bool> padding;
};

template <class Block>
InitialisedBlock Initialised() {
    // A plain byte array need not be aligned for the record; alignas makes it fit for constructing
    // one in place.
    alignas(Block) unsigned char zeros[sizeof(Block)] = {};
    alignas(Block) unsigned char ones[sizeof(Block)];
    std::memset(ones, 0xFF, sizeof ones);
    // The missing parentheses matter. With Block() a record that has no constructor of its own
    // would be zeroed first, padding included; both buffers would then agree everywhere and no
    // padding would be found.
    new (zeros) Block;
    new (ones) Block;
    InitialisedBlock block{{zeros, zeros + sizeof(Block)}, std::vector<bool>(sizeof(Block))};
    // A byte that an initialiser writes is the same in both buffers, while an untouched one is 0
    // in the first and 0xFF in the second. A field without an initialiser is therefore marked as
    // well, not just the gaps between fields.
    for (size_t i = 0; i < sizeof(Block); ++i)
        block.padding[i] = zeros[i] != ones[i];
    return block;
}

// One row of the second table: the object type to create and the bytes its data should consist of.
// The name is only used to identify the row in a failure message.
struct DefaultsCase {
    const char* name;
    int type;
    InitialisedBlock initialised;
    // A vertex array's address: a new shape answers its own empty array there.
    std::optional<size_t> arrayOffset;
};

// Block appears in no parameter, so each call has to name it. Nothing checks that it belongs to
// the type code beside it except the size and byte comparison in the test.
template <class Block>
DefaultsCase Defaults(const char* name, int type, std::optional<size_t> arrayOffset = {}) {
    return {name, type, Initialised<Block>(), arrayOffset};
}

} // namespace

// A record made with its initialisers alone describes what CC_CreateObject makes without a
// block: a plug-in that fills only some fields gets a new object's values in the others.
TEST_F(DataBlockRoundTripTest, EveryBlocksInitialisersAreTheValuesOfANewObject) {
    const DefaultsCase cases[] = {
        Defaults<LineShapeData>("line", kTypeLine),
        Defaults<EllipseRecord>("circle", kTypeCircle),
        Defaults<ArcShapeData>("arc", kTypeArc),
        Defaults<VertexShapeData>("polygon", kTypePolygon, offsetof(VertexShapeData, vertices)),
        Defaults<VertexShapeData>("spline", kTypeSpline, offsetof(VertexShapeData, vertices)),
        Defaults<TextShapeData>("text", kTypeText),
        Defaults<MultiTextShapeData>("multi-line text", kTypeMultiText),
        Defaults<GroupShapeData>("group", kTypeGroup),
        Defaults<OleShapeData>("OLE box", kTypeOle),
        Defaults<BitmapShapeData>("bitmap", kTypeBitmap),
        Defaults<MarkShapeData>("mark", kTypeMark),
        Defaults<SizeShapeData>("linear dimension", kTypeSize),
        Defaults<CircleDimensionData>("radius dimension", kTypeRadius),
        Defaults<CircleDimensionData>("diameter dimension", kTypeDiameter),
        Defaults<AngleShapeData>("angle dimension", kTypeAngle),
        Defaults<LabelShapeData>("label", kTypeLabel, offsetof(LabelShapeData, vertices)),
        Defaults<BalloonShapeData>("balloon", kTypeBalloon, offsetof(BalloonShapeData, vertices)),
        Defaults<MarkStyleData>("mark style", kTypeMarkStyle),
        Defaults<SizeStyleData>("linear dimension style", kTypeSizeStyle),
        Defaults<SizeStyleData>("angle dimension style", kTypeAngleStyle),
        Defaults<RadiusStyleData>("radius style", kTypeRadiusStyle),
        Defaults<DiameterStyleData>("diameter style", kTypeDiameterStyle),
        Defaults<LabelStyleData>("label style", kTypeLabelStyle),
        Defaults<BalloonStyleData>("balloon style", kTypeBalloonStyle),
    };
    for (const DefaultsCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A null block of size 0 asks for an object with its default values.
        CCadObject* object = CC_CreateObject(row.type, nullptr, 0);
        ASSERT_NE(object, nullptr);
        const std::vector<unsigned char>& expected = row.initialised.bytes;
        std::vector<unsigned char> made(expected.size());
        // The answered size must match before the bytes are compared; a record of another length
        // would make the offsets below meaningless.
        ASSERT_EQ(CC_ObjectParametersInfo(object, OBJPI_GET_DATA, made.data(), int(made.size())),
                  int(made.size()));
        // Collecting the offsets reports all differing bytes of a record at once, so they can be
        // matched with its fields.
        std::vector<size_t> differing;
        for (size_t i = 0; i < made.size(); ++i) {
            // Covers the pointer's bytes: with an offset of 0 and 8-byte pointers that is bytes 0
            // to 7. The optional is tested first, so it is not read for rows without an array.
            const bool address =
                row.arrayOffset && i >= *row.arrayOffset && i < *row.arrayOffset + sizeof(void*);
            if (!row.initialised.padding[i] && !address && made[i] != expected[i])
                differing.push_back(i);
        }
        EXPECT_EQ(differing, std::vector<size_t>{}) << "the bytes at these offsets differ";
        CC_ReleaseObject(object);
    }
}
