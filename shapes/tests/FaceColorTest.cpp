/*
 * Checks how a face colour is stored, compared, written as text and painted. Most tests build a
 * FaceColorRecord, turn it into a CFaceColor and compare bytes, text or pixels with values worked
 * out by hand. The drawing tests share one geometry, a 40 mm square on a 200 by 200 pixel canvas,
 * so probe points can be computed from the constants above them. The display and print options are
 * global, so tests that change them first create a guard that puts them back.
 */
#include "core/FaceColor.h"

#include "core/Arrays.h"
#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "core/TextArchive.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Dc.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Red is the low byte and blue the high one, as in a Windows COLORREF. In the text form kRed is
// therefore 255 and kBlue is 16711680.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kWhiteValue = 0xFFFFFF;
constexpr uint32_t kGrey = 0x808080;

// Centres the gradation in its box and leaves the angle and the middle fields at the record's
// defaults, so a test sets only what it is about.
FaceColorRecord Gradation(int32_t type, uint32_t start, uint32_t end) {
    FaceColorRecord record;
    record.kind = kFaceKindGradation + type;
    record.color = start;
    record.endColor = end;
    record.centerX = 0.5;
    record.centerY = 0.5;
    return record;
}

// Takes the record by value, so the caller's gradation stays without a middle colour. The flag has
// to be set as well: with flag 0 the position and colour are ignored when fills are compared.
FaceColorRecord WithMiddle(FaceColorRecord record, double position, uint32_t color) {
    record.middleFlag = 1;
    record.middlePosition = position;
    record.middleColor = color;
    return record;
}

// For gradation records only, since it passes the gradation size. Callers hand in temporaries, so
// the face colour has to copy the record instead of keeping its address.
CObjectPtr<CFaceColor> FaceOf(const FaceColorRecord& record) {
    return new CFaceColor(&record, kGradationRecordSize);
}

// Offers room for the larger of the two record sizes, then cuts the buffer to the size GetData
// answers. A solid gives kFaceSolidRecordSize bytes, and a face colour without a fill gives an
// empty vector.
std::vector<char> RecordBytes(CFaceColor& faceColor) {
    std::vector<char> bytes(kGradationRecordSize);
    const int size = faceColor.GetData(int(bytes.size()), bytes.data());
    bytes.resize(size_t(size));
    return bytes;
}

// Takes the first size bytes of the record, which works for solids because their shorter record is
// the beginning of the same struct. The size must not exceed that of FaceColorRecord.
std::vector<char> BytesOf(const FaceColorRecord& record, int size) {
    const auto* first = reinterpret_cast<const char*>(&record);
    return std::vector<char>(first, first + size);
}

// ---- records ----

TEST(FaceColorRecordTest, RecordsGiveAFillOnlyWhenWholeForTheirKind) {
    // The kind word decides how many bytes a record needs. One byte fewer, a kind that is neither
    // solid nor a gradation, or a null record leaves the object without a fill, but the object
    // itself is still made.
    FaceColorRecord solid;
    solid.color = kRed;
    const FaceColorRecord linear = Gradation(GRADATION_LINEAR, kRed, kBlue);
    FaceColorRecord otherKind = solid;
    otherKind.kind = 5;
    struct Case {
        const char* name;
        FaceColorRecord record;
        int size;             // -1: a null record
        int32_t expectedKind; // -1: no fill
    };
    const Case cases[] = {
        {"null", solid, -1, -1},
        {"shorter than the kind word", solid, 3, -1},
        {"solid", solid, kFaceSolidRecordSize, kFaceKindSolid},
        {"solid one byte short", solid, kFaceSolidRecordSize - 1, -1},
        {"linear", linear, kGradationRecordSize, kFaceKindGradation},
        {"rectangular", Gradation(GRADATION_RECTANGULAR, 0, 0), kGradationRecordSize,
         kFaceKindGradation + GRADATION_RECTANGULAR},
        {"circular", Gradation(GRADATION_CIRCULAR, 0, 0), kGradationRecordSize,
         kFaceKindGradation + GRADATION_CIRCULAR},
        {"gradation one byte short", linear, kGradationRecordSize - 1, -1},
        {"gradation in a solid's size", linear, kFaceSolidRecordSize, -1},
        {"another kind", otherKind, kGradationRecordSize, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly size bytes on the heap, so that reading one more is caught.
        const std::vector<char> bytes = BytesOf(c.record, std::max(c.size, 0));
        const CObjectPtr<CFaceColor> faceColor(
            new CFaceColor(c.size < 0 ? nullptr : bytes.data(), c.size));
        // Without a fill there is no size to answer and nothing to clone, so GetData gives 0 and
        // Clone gives null.
        if (c.expectedKind < 0) {
            EXPECT_EQ(faceColor->GetFill(), nullptr);
            EXPECT_EQ(faceColor->GetData(0, nullptr), 0);
            EXPECT_EQ(faceColor->Clone(), nullptr);
            continue;
        }
        ASSERT_NE(faceColor->GetFill(), nullptr);
        EXPECT_EQ(faceColor->GetFill()->GetKind(), c.expectedKind);
        // The bytes that come back must be those that went in, including fields the kind does not
        // use, such as the centre of a linear gradation.
        EXPECT_EQ(RecordBytes(*faceColor), BytesOf(c.record, c.size));
    }
}

// The answer is the full record size whatever was asked for, so a caller can tell that its buffer
// was too small. A zero or negative size copies nothing.
TEST(FaceColorRecordTest, GetDataCopiesNoMoreThanTheCallerAskedOrTheRecordHolds) {
    const CObjectPtr<CFaceColor> solid(new CFaceColor(kRed));
    const CObjectPtr<CFaceColor> gradation = FaceOf(Gradation(GRADATION_CIRCULAR, kRed, kBlue));
    struct Case {
        CFaceColor* faceColor;
        int size;
        int expectedCopied;
        int expectedAnswer;
    };
    const Case cases[] = {
        {solid.Get(), 0, 0, kFaceSolidRecordSize},
        {solid.Get(), -4, 0, kFaceSolidRecordSize},
        {solid.Get(), 4, 4, kFaceSolidRecordSize},
        {solid.Get(), kGradationRecordSize, kFaceSolidRecordSize, kFaceSolidRecordSize},
        {gradation.Get(), 10, 10, kGradationRecordSize},
        {gradation.Get(), kGradationRecordSize, kGradationRecordSize, kGradationRecordSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.faceColor->GetFill()->GetKind() << ", size " << c.size);
        // The four bytes past the largest record show a copy that runs over its end.
        std::vector<unsigned char> buffer(kGradationRecordSize + 4, 0xAB);
        EXPECT_EQ(c.faceColor->GetData(c.size, buffer.data()), c.expectedAnswer);
        // The copied bytes all differ from the filler, so the last changed byte ends the copy.
        const auto lastChanged =
            std::find_if(buffer.rbegin(), buffer.rend(), [](unsigned char b) { return b != 0xAB; });
        // The distance from the last changed byte to rend is the number of bytes up to and
        // including it: after a copy of 4, byte 3 is the last changed and the result is 4. An
        // untouched buffer gives 0.
        EXPECT_EQ(buffer.rend() - lastChanged, c.expectedCopied);
    }
    // With a null buffer the call only asks for the size, even when the size passed is large
    // enough for a copy.
    EXPECT_EQ(solid->GetData(kGradationRecordSize, nullptr), kFaceSolidRecordSize);
}

// The prototypes have to be registered before the factory can find the face colour by its name or
// type. Creation with no data gives an empty face colour, which the later calls with a record then
// contrast with.
TEST(FaceColorRecordTest, TheFactoryMakesFaceColoursFromRecords) {
    RegisterShapePrototypes();
    const CObjectPtr<CCadObject> prototypeLike =
        GetObjectManager().CreateByName("FACE", 0, nullptr);
    const auto* empty = dynamic_cast<CFaceColor*>(prototypeLike.Get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetFill(), nullptr);
    EXPECT_EQ(empty->GetTypeId(), kTypeFace);

    const FaceColorRecord record =
        WithMiddle(Gradation(GRADATION_LINEAR, kRed, kBlue), 0.25, kGrey);
    const CObjectPtr<CCadObject> made = CreateCadObject(kTypeFace, kGradationRecordSize, &record);
    ASSERT_NE(dynamic_cast<CFaceColor*>(made.Get()), nullptr);
    EXPECT_EQ(RecordBytes(*static_cast<CFaceColor*>(made.Get())),
              BytesOf(record, kGradationRecordSize));

    // Twenty bytes are too few for a gradation: the factory still returns an object, but it has no
    // fill.
    const CObjectPtr<CCadObject> shortRecord = CreateCadObject(kTypeFace, 20, &record);
    EXPECT_EQ(static_cast<CFaceColor*>(shortRecord.Get())->GetFill(), nullptr);
}

// ---- equality and clones ----

TEST(FaceColorEqualityTest, FillsCompareTheFieldsTheirKindUses) {
    // A linear gradation ignores the centre, a circular one ignores the angle and a rectangular
    // one uses both. The middle position and colour count only when the flag is 1. Two fills of an
    // unknown type are unequal even when their records agree.
    const FaceColorRecord linear = Gradation(GRADATION_LINEAR, kRed, kBlue);
    const FaceColorRecord rectangular = Gradation(GRADATION_RECTANGULAR, kRed, kBlue);
    const FaceColorRecord circular = Gradation(GRADATION_CIRCULAR, kRed, kBlue);
    // Works on its own copy of the record, so the three base records stay the same for the
    // following cases.
    const auto changed = [](FaceColorRecord record, auto change) {
        change(record);
        return record;
    };
    const auto moveCentre = [](FaceColorRecord& r) { r.centerX = 0.1; };
    const auto turn = [](FaceColorRecord& r) { r.angle = 30; };
    const auto otherMiddle = [](FaceColorRecord& r) {
        r.middlePosition = 0.7;
        r.middleColor = kGreen;
    };
    struct Case {
        const char* name;
        FaceColorRecord a;
        FaceColorRecord b;
        bool equal;
    };
    const Case cases[] = {
        {"linear, other centre", linear, changed(linear, moveCentre), true},
        {"linear, other angle", linear, changed(linear, turn), false},
        {"circular, other angle", circular, changed(circular, turn), true},
        {"circular, other centre", circular, changed(circular, moveCentre), false},
        {"rectangular, other angle", rectangular, changed(rectangular, turn), false},
        {"rectangular, other centre", rectangular, changed(rectangular, moveCentre), false},
        {"other type", linear, changed(linear, [](auto& r) { r.kind += 1; }), false},
        {"other end colour", linear, changed(linear, [](auto& r) { r.endColor = kGreen; }), false},
        {"middle flag 0, other middle fields", linear, changed(linear, otherMiddle), true},
        {"middle flag 1, other middle fields", WithMiddle(linear, 0.5, kGrey),
         changed(WithMiddle(linear, 0.5, kGrey), otherMiddle), false},
        {"middle flag 1 against 0", WithMiddle(linear, 0.5, kGrey), linear, false},
        {"unknown type, same record", changed(linear, [](auto& r) { r.kind += 7; }),
         changed(linear, [](auto& r) { r.kind += 7; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are newly made objects, so a match has to come from the fields and not from
        // being the same object.
        EXPECT_EQ(FaceOf(c.a)->IsSameFill(*FaceOf(c.b)), c.equal);
        EXPECT_EQ(FaceOf(c.a)->IsEqual(FaceOf(c.b).Get()), c.equal ? 1 : 0);
    }
}

// A gradation from red to red paints like solid red but is not equal to it. An empty face colour
// equals itself, yet two separate empty ones are unequal, so a missing fill does not count as a
// common value.
TEST(FaceColorEqualityTest, SolidsAndObjectsOfOtherKinds) {
    const CObjectPtr<CFaceColor> red(new CFaceColor(kRed));
    const CObjectPtr<CFaceColor> noFill(new CFaceColor);
    const CObjectPtr<CVertexArray> notAFaceColor(new CVertexArray);
    EXPECT_EQ(red->IsEqual(CObjectPtr<CFaceColor>(new CFaceColor(kRed)).Get()), 1);
    EXPECT_EQ(red->IsEqual(CObjectPtr<CFaceColor>(new CFaceColor(kBlue)).Get()), 0);
    EXPECT_EQ(red->IsEqual(FaceOf(Gradation(GRADATION_LINEAR, kRed, kRed)).Get()), 0);
    EXPECT_EQ(red->IsEqual(notAFaceColor.Get()), 0);
    EXPECT_EQ(red->IsEqual(nullptr), 0);
    EXPECT_EQ(noFill->IsEqual(CObjectPtr<CFaceColor>(new CFaceColor).Get()), 0);
    EXPECT_EQ(noFill->IsEqual(noFill.Get()), 1);
}

// Clone returns a raw pointer that the smart pointer takes over at once. The clone must have a
// fill object of its own, since sharing one would tie the copy to the original.
TEST(FaceColorEqualityTest, ClonesAreEqualIndependentCopies) {
    for (const CObjectPtr<CFaceColor>& original :
         {CObjectPtr<CFaceColor>(new CFaceColor(kGreen)),
          FaceOf(WithMiddle(Gradation(GRADATION_RECTANGULAR, kRed, kBlue), 0.3, kGrey))}) {
        const CObjectPtr<CFaceColor> clone(static_cast<CFaceColor*>(original->Clone()));
        ASSERT_NE(clone.Get(), nullptr);
        EXPECT_NE(clone->GetFill(), original->GetFill());
        EXPECT_EQ(clone->IsEqual(original.Get()), 1);
        EXPECT_EQ(RecordBytes(*clone), RecordBytes(*original));
    }
}

// ---- text ----

std::string WrittenFaceBlock(const CFaceColor* faceColor) {
    // Returns the bytes written for the key FC. The tests drop these two letters with substr(2) to
    // get the value that ReadValue expects.
    return WrittenBytes([&](plat::Archive& archive) { WriteFaceBlock(archive, "FC", faceColor); });
}

// The text starts at the opening parenthesis, without the key. The result is null when the value
// names no fill.
CObjectPtr<CFaceColor> ReadValue(std::string_view text) {
    TextSource source(text);
    return ReadFaceColorValue(source.archive, source.lexer);
}

TEST(FaceColorTextTest, EveryKindWritesItsBlockAndReadsBackEqual) {
    // MID is written only with the middle flag set, ANGLE only for linear and rectangular
    // gradations, and P0 only for rectangular and circular ones. Colours are decimal, so kGrey,
    // 0x808080, appears as 8421504.
    FaceColorRecord rectangular =
        WithMiddle(Gradation(GRADATION_RECTANGULAR, kRed, kBlue), 0.5, kGrey);
    rectangular.angle = 45;
    rectangular.centerX = 0.25;
    rectangular.centerY = 0.75;
    struct Case {
        CObjectPtr<CFaceColor> faceColor;
        std::string expected;
    };
    const Case cases[] = {
        {new CFaceColor(kRed), "FC(SOLID(255))"},
        {FaceOf(Gradation(GRADATION_LINEAR, 0, kWhiteValue)),
         "FC(GRAD(TYPE(0)SC(0)EC(16777215)ANGLE(0)))"},
        {FaceOf(rectangular),
         "FC(GRAD(TYPE(1)SC(255)EC(16711680)MID(0.5,8421504)ANGLE(45)P0(0.25,0.75)))"},
        {FaceOf(Gradation(GRADATION_CIRCULAR, 0, kGreen)),
         "FC(GRAD(TYPE(2)SC(0)EC(65280)P0(0.5,0.5)))"},
        // The middle position keeps every digit, so that saving never moves it.
        {FaceOf(WithMiddle(Gradation(GRADATION_LINEAR, 0, kWhiteValue), 0.123456789012345, kGrey)),
         "FC(GRAD(TYPE(0)SC(0)EC(16777215)MID(0.123456789012345,8421504)ANGLE(0)))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string written = WrittenFaceBlock(c.faceColor.Get());
        EXPECT_EQ(written, c.expected);
        const CObjectPtr<CFaceColor> read = ReadValue(std::string_view(written).substr(2));
        ASSERT_NE(read.Get(), nullptr);
        EXPECT_TRUE(read->IsSameFill(*c.faceColor));
        // A second write has to give the same text, so that opening and saving a drawing again
        // changes nothing.
        EXPECT_EQ(WrittenFaceBlock(read.Get()), written);
    }
}

// Even the key is left out, so a reader finds no FC block instead of an empty one.
TEST(FaceColorTextTest, NothingIsWrittenWithoutAFill) {
    const CObjectPtr<CFaceColor> noFill(new CFaceColor);
    EXPECT_EQ(WrittenFaceBlock(nullptr), "");
    EXPECT_EQ(WrittenFaceBlock(noFill.Get()), "");
}

TEST(FaceColorTextTest, ReadingTakesTheLastFillAndPassesOverOtherKeys) {
    struct Case {
        const char* text;
        std::optional<FaceColorRecord> expected; // nullopt: no face colour
    };
    FaceColorRecord white;
    white.color = kWhiteValue;
    FaceColorRecord five;
    five.color = 5;
    // The text of this case has no P0 key, so the expected centre is 0 and not the 0.5 that
    // Gradation sets.
    FaceColorRecord blackToWhite = Gradation(GRADATION_LINEAR, 0, kWhiteValue);
    blackToWhite.centerX = blackToWhite.centerY = 0;
    // A later GRAD replaces an earlier SOLID altogether: the colour 1 of the solid is not carried
    // over, and the start colour stays at the record's default.
    FaceColorRecord circularFromBareKeys;
    circularFromBareKeys.kind = kFaceKindGradation + GRADATION_CIRCULAR;
    // A GRAD block without a TYPE key is read as linear.
    FaceColorRecord onlyStart;
    onlyStart.kind = kFaceKindGradation + GRADATION_LINEAR;
    onlyStart.color = 1;
    // Types whose kind word would lose the gradation bit.
    FaceColorRecord unknownType = onlyStart;
    // Such types are all stored as kUnknownGradationType. For 2147483647, adding
    // kFaceKindGradation would go past the largest int32; the negative ones would spoil the kind
    // word in the other direction.
    unknownType.kind = kFaceKindGradation + kUnknownGradationType;
    // The keys come in another order than they are written in, P0 has a third number that is
    // dropped, and the unknown key Q with a nested R is skipped. The colours are absent and keep
    // their defaults.
    const FaceColorRecord withMiddle = [] {
        FaceColorRecord record = WithMiddle(FaceColorRecord(), 0.25, kGrey);
        record.kind = kFaceKindGradation + GRADATION_RECTANGULAR;
        record.angle = 30;
        record.centerX = 0.5;
        record.centerY = 1;
        return record;
    }();
    const Case cases[] = {
        {"(SOLID(16777215))", white},
        {"(GRAD(TYPE(0)SC(0)EC(16777215)ANGLE(0)))", blackToWhite},
        {" ( MODE(1) XYZ(1,2) SOLID(5) ) ", five},
        {"(SOLID(1)GRAD(TYPE(2)))", circularFromBareKeys},
        {"(GRAD(SC(1)))", onlyStart},
        {"(GRAD(TYPE(-1)SC(1)))", unknownType},
        {"(GRAD(TYPE(-65536)SC(1)))", unknownType},
        {"(GRAD(TYPE(2147483647)SC(1)))", unknownType},
        {"(GRAD(MID(0.25,8421504)TYPE(1)P0(0.5,1,7)ANGLE(30)Q(R(1))))", withMiddle},
        {"()", std::nullopt},
        {"(MODE(0))", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CObjectPtr<CFaceColor> read = ReadValue(c.text);
        if (!c.expected) {
            EXPECT_EQ(read.Get(), nullptr);
            continue;
        }
        ASSERT_NE(read.Get(), nullptr);
        const int size =
            c.expected->kind == kFaceKindSolid ? kFaceSolidRecordSize : kGradationRecordSize;
        const std::vector<char> bytes = RecordBytes(*read);
        // Compares whole records instead of using IsSameFill, which ignores fields the kind does
        // not use and finds unknown types unequal.
        EXPECT_EQ(bytes, BytesOf(*c.expected, size));
        // A plug-in that hands the record back gets the same fill.
        const CObjectPtr<CFaceColor> fromRecord = new CFaceColor(bytes.data(), int(bytes.size()));
        EXPECT_EQ(RecordBytes(*fromRecord), bytes);
    }
}

// The texts lack the opening parenthesis, put a bare number between keys, give a word for a
// number, leave SC without a value, give MID one value of its two, exceed the range of a double,
// and end before the closing parenthesis. Each has to raise the same error instead of giving a
// partly read fill.
TEST(FaceColorTextTest, MalformedValuesRaiseTheArchiveError) {
    for (const char* text : {"SOLID(1)", "(SOLID(1)5)", "(SOLID(x))", "(GRAD(TYPE(1)SC))",
                             "(GRAD(MID(0.5)))", "(GRAD(ANGLE(1e999)))", "(SOLID(1)"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadOutcome([&] { ReadValue(text); }), plat::ArchiveException::kMalformed);
    }
}

TEST(FaceColorTextTest, AnUnknownTypeKeepsItsWholeRecordThroughTheText) {
    // The largest type whose kind word keeps the gradation bit.
    const CObjectPtr<CFaceColor> read = ReadValue("(GRAD(TYPE(2147418111)SC(1)EC(2)))");
    ASSERT_NE(read.Get(), nullptr);
    // For an unknown type both ANGLE and P0 are written, even when they are 0, because the writer
    // cannot tell which of them the type needs.
    EXPECT_EQ(WrittenFaceBlock(read.Get()), "FC(GRAD(TYPE(2147418111)SC(1)EC(2)ANGLE(0)P0(0,0)))");

    // A type of a later program: its angle, centre and middle colour survive a save.
    FaceColorRecord future =
        WithMiddle(Gradation(GRADATION_CIRCULAR + 4, kRed, kBlue), 0.375, kGrey);
    future.angle = 22.5;
    future.centerX = 0.25;
    future.centerY = 0.75;
    const CObjectPtr<CFaceColor> original = FaceOf(future);
    const std::string written = WrittenFaceBlock(original.Get());
    const CObjectPtr<CFaceColor> reread = ReadValue(std::string_view(written).substr(2));
    ASSERT_NE(reread.Get(), nullptr);
    // The bytes have to be compared here: IsSameFill answers false for unknown types even when
    // nothing was lost.
    EXPECT_EQ(RecordBytes(*reread), BytesOf(future, kGradationRecordSize));
}

// ---- colour steps and rings ----

TEST(FaceColorBandsTest, BrushesRunFromTheStartToTheEndColour) {
    // The 32 brushes span 31 steps, so the last is exactly the end colour. Fractions are cut off:
    // brush 1 is 255 / 31 = 8.2, giving 8, and brush 16 is 255 * 16 / 31 = 131.6, giving 131.
    const auto brushes =
        CGradationFaceColor(Gradation(GRADATION_LINEAR, 0, kWhiteValue)).MakeBrushes();
    EXPECT_EQ(brushes[0], 0u);
    EXPECT_EQ(brushes[1], plat::RGB(8, 8, 8));
    EXPECT_EQ(brushes[16], plat::RGB(131, 131, 131));
    EXPECT_EQ(brushes[31], kWhiteValue);

    const auto falling =
        CGradationFaceColor(Gradation(GRADATION_LINEAR, kWhiteValue, 0)).MakeBrushes();
    // Cut off as well: 255 - 8.2 = 246.8 gives 246, so a falling ramp is not the rising one
    // reversed.
    EXPECT_EQ(falling[1], plat::RGB(246, 246, 246));
    EXPECT_EQ(falling[31], 0u);

    // Each channel on its own: red falls while blue rises.
    const auto redToBlue =
        CGradationFaceColor(Gradation(GRADATION_LINEAR, kRed, kBlue)).MakeBrushes();
    EXPECT_EQ(redToBlue[0], kRed);
    EXPECT_EQ(redToBlue[31], kBlue);
    // Fifteen steps of 31 take 123.4 from red, leaving 131.6, and bring blue to 123.4.
    EXPECT_EQ(redToBlue[15], plat::RGB(131, 0, 123));
}

// Each half is divided by 16, not 15, so brush 15 is 128 * 15 / 16 = 120 and the middle colour
// itself is brush 16. The second half ends at 128 + 127 * 15 / 16 = 247.
TEST(FaceColorBandsTest, WithAMiddleColourEachHalfHasSixteenSteps) {
    const auto brushes =
        CGradationFaceColor(WithMiddle(Gradation(GRADATION_LINEAR, 0, kWhiteValue), 0.5, kGrey))
            .MakeBrushes();
    EXPECT_EQ(brushes[0], 0u);
    EXPECT_EQ(brushes[15], plat::RGB(120, 120, 120));
    EXPECT_EQ(brushes[16], kGrey);
    // One step short of the end colour.
    EXPECT_EQ(brushes[31], plat::RGB(247, 247, 247));
}

// The vertex count goes from 8 for small rings through 16 and 32 to 64, and a negative radius also
// gets 64. One more point closes the ring by repeating the first.
TEST(FaceColorBandsTest, RingsUseMoreVerticesAsTheyGrow) {
    struct Case {
        double radius;
        size_t vertices;
    };
    for (const Case c : {Case{0, 8}, Case{2, 8}, Case{6, 8}, Case{10, 16}, Case{50, 32},
                         Case{200, 64}, Case{-3, 64}}) {
        SCOPED_TRACE(c.radius);
        std::vector<QPoint> points;
        RingPoints(points, {100.7, 50.2}, c.radius);
        ASSERT_EQ(points.size(), c.vertices + 1);
        // The ring starts to the right of its centre and coordinates are cut to whole pixels:
        // radius 10 gives 110.7, so x is 110, and 50.2 gives y 50.
        EXPECT_EQ(points.front(), QPoint(int(std::trunc(c.radius) + 100.7), 50));
        EXPECT_EQ(points.back(), QPoint(int(100.7 + c.radius), 50));
    }
}

// ---- drawing ----

// 4 pixels per mm; paper y = 50 mm is pixel row 0. The shape's box, paper (5, 5)-(45, 45),
// covers pixels 20-179 in both directions.
constexpr double kPixelsPerMm = 4;
constexpr double kTopMm = 50;
// The order is left, top, right, bottom, with paper y growing upwards, so the top is the larger
// number.
constexpr CFloatRect kBox{5, 45, 45, 5};
const std::vector<CFloatPoint> kSquare{{5, 5}, {45, 5}, {45, 45}, {5, 45}};
// Paper (25, 25), the middle of the box: x is 25 * 4 = 100 and the row is (50 - 25) * 4 = 100.
constexpr QPoint kCentre{100, 100};

// Sets the display and printing options for one test and restores them afterwards.
class OptionsGuard {
public:
    // Copies the whole option manager, and the destructor writes it back even when a failed ASSERT
    // leaves the test early.
    OptionsGuard() : m_saved(GetOptionManager()) {}
    ~OptionsGuard() { GetOptionManager() = m_saved; }

private:
    COptionManager m_saved;
};

// A picture with its device context and the proxy that maps paper to pixels. The context draws
// into the image, so it is declared after it and destroyed before it. The device kind matters
// because solid colours follow the display and print options only on a screen or a printer.
struct Canvas {
    explicit Canvas(plat::COLORREF background = kWhite,
                    plat::DeviceKind kind = plat::DeviceKind::Image)
        : image(WhiteImage(200, 200)) {
        image.fill(QColor(plat::GetRValue(background), plat::GetGValue(background),
                          plat::GetBValue(background)));
        dc.emplace(image, kind);
    }
    // The box passed on is kBox even for a triangle, so a gradation is laid out over the full
    // square whatever the polygon's shape. Fill mode 0 is opaque and 1 is transparent.
    void Fill(const CFaceColor& faceColor, std::span<const CFloatPoint> polygon, int fillMode = 0) {
        faceColor.FillPolygon(proxy, *dc, polygon, kBox, fillMode);
    }
    plat::COLORREF At(QPoint point) const { return PixelAt(image, point); }

    QImage image;
    TestProxy proxy{kPixelsPerMm, kTopMm};
    std::optional<plat::Dc> dc;
};

TEST(FaceColorDrawingTest, ASolidColourFillsTheInsideOfThePolygon) {
    Canvas canvas;
    // The slanted side runs from pixel (20, 20) to (180, 180), and the inside lies below and to
    // the left of it. The probe (160, 40) is therefore in the box but outside the polygon.
    const std::vector<CFloatPoint> triangle{{5, 5}, {45, 5}, {5, 45}};
    canvas.Fill(CFaceColor(kRed), triangle);
    EXPECT_EQ(canvas.At({40, 160}), kRed);
    EXPECT_EQ(canvas.At({160, 40}), kWhite);
    EXPECT_EQ(canvas.At({10, 100}), kWhite);
    // Pen, brush and raster operation are as they were.
    EXPECT_EQ(canvas.dc->GetPen(), plat::Pen());
    EXPECT_EQ(canvas.dc->GetBrush(), plat::Brush());
    EXPECT_EQ(canvas.dc->GetROP2(), plat::R2_COPYPEN);
}

// Angle 0 runs from left to right, 90 from bottom to top and 180 from right to left. At 90 degrees
// the bands count upwards from row 180, so band 16 covers rows 95 to 99 and the probe uses row 97.
TEST(FaceColorDrawingTest, ALinearGradationRunsFromStartToEndAlongItsAngle) {
    struct Probe {
        QPoint at;
        plat::COLORREF expected;
    };
    struct Case {
        double angle;
        std::vector<Probe> probes;
    };
    // 160 pixels in 32 bands of 5: band 16 starts at pixel 100.
    const plat::COLORREF band16 = plat::RGB(131, 131, 131);
    const Case cases[] = {
        {0, {{{22, 100}, 0}, {{177, 100}, kWhiteValue}, {{102, 60}, band16}}},
        {90, {{{100, 177}, 0}, {{100, 22}, kWhiteValue}, {{60, 97}, band16}}},
        {180, {{{177, 100}, 0}, {{22, 100}, kWhiteValue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        FaceColorRecord record = Gradation(GRADATION_LINEAR, 0, kWhiteValue);
        record.angle = c.angle;
        Canvas canvas;
        canvas.Fill(*FaceOf(record), kSquare);
        for (const Probe& probe : c.probes)
            EXPECT_EQ(canvas.At(probe.at), probe.expected) << probe.at.x() << "," << probe.at.y();
        EXPECT_EQ(canvas.At({10, 10}), kWhite);
    }
}

TEST(FaceColorDrawingTest, ALinearGradationLaysItsThirtyTwoStepsOutInEqualBands) {
    const auto brushes =
        CGradationFaceColor(Gradation(GRADATION_LINEAR, 0, kWhiteValue)).MakeBrushes();
    Canvas canvas;
    canvas.Fill(*FaceOf(Gradation(GRADATION_LINEAR, 0, kWhiteValue)), kSquare);
    // 160 pixels in 32 bands of 5, from pixel 20.
    for (int x = 20; x < 180; ++x)
        ASSERT_EQ(canvas.At({x, 100}), brushes[size_t((x - 20) / 5)]) << "x " << x;
}

TEST(FaceColorDrawingTest, ANarrowLinearGradationStillReachesItsEndColour) {
    // 40 pixels hold 32 bands of 1.25 pixels: whole-pixel bands would stop at pixel 32.
    Canvas canvas;
    // FillRect takes device pixels directly, without the proxy or a polygon.
    FaceOf(Gradation(GRADATION_LINEAR, kRed, kBlue))->FillRect(*canvas.dc, {0, 0, 40, 4});
    EXPECT_EQ(canvas.At({0, 2}), kRed);
    EXPECT_EQ(canvas.At({39, 2}), kBlue);
    plat::COLORREF previous = kRed;
    for (int x = 1; x < 40; ++x) {
        const plat::COLORREF color = canvas.At({x, 2});
        // Red falls and blue rises from band to band: never back, never the background.
        EXPECT_LE(plat::GetRValue(color), plat::GetRValue(previous)) << "x " << x;
        EXPECT_NE(color, kWhite) << "x " << x;
        previous = color;
    }
}

// The type is none of the three known ones, so the gradation is painted as a solid in the start
// colour. The polygon still limits FillPolygon, and FillRect takes the same way out.
TEST(FaceColorDrawingTest, AnUnknownTypeFillsWithItsStartColour) {
    Canvas canvas;
    const std::vector<CFloatPoint> triangle{{5, 5}, {45, 5}, {5, 45}};
    const CObjectPtr<CFaceColor> future = FaceOf(Gradation(GRADATION_CIRCULAR + 4, kRed, kBlue));
    canvas.Fill(*future, triangle);
    EXPECT_EQ(canvas.At({40, 160}), kRed);
    EXPECT_EQ(canvas.At({160, 40}), kWhite);
    future->FillRect(*canvas.dc, {0, 0, 10, 10});
    EXPECT_EQ(canvas.At({5, 5}), kRed);
}

// Inside the triangle the row number is larger than the column number: (150, 170) is painted and
// (170, 30) is not.
TEST(FaceColorDrawingTest, AGradationIsClippedToThePolygon) {
    Canvas canvas;
    const std::vector<CFloatPoint> triangle{{5, 5}, {45, 5}, {5, 45}};
    canvas.Fill(*FaceOf(Gradation(GRADATION_LINEAR, kRed, kBlue)), triangle);
    EXPECT_EQ(canvas.At({22, 170}), kRed);
    EXPECT_NE(canvas.At({150, 170}), kWhite);
    EXPECT_EQ(canvas.At({170, 30}), kWhite);
    // The clip has to be taken off again, or later drawing on the same context would stay inside
    // the triangle.
    EXPECT_EQ(canvas.dc->GetClipBox(), (plat::PixelRect{0, 0, 200, 200}));
}

// The end colour has to reach the corners of the box, which for a circle means a radius of half
// the diagonal, about 113 pixels, and not half the side of 80.
TEST(FaceColorDrawingTest, RingGradationsHaveTheStartColourAtTheCentre) {
    for (int32_t type : {GRADATION_RECTANGULAR, GRADATION_CIRCULAR}) {
        SCOPED_TRACE(type);
        Canvas canvas;
        canvas.Fill(*FaceOf(Gradation(type, kRed, kBlue)), kSquare);
        EXPECT_EQ(canvas.At(kCentre), kRed);
        for (QPoint corner : {QPoint(21, 21), QPoint(178, 21), QPoint(21, 178), QPoint(178, 178)})
            EXPECT_EQ(canvas.At(corner), kBlue) << corner.x() << "," << corner.y();
    }
}

TEST(FaceColorDrawingTest, AMiddleColourDividesTheExtentAtItsPosition) {
    struct Probe {
        QPoint at;
        plat::COLORREF expected;
    };
    struct Case {
        int32_t type;
        std::vector<Probe> probes;
    };
    // The middle colour is 128 in each channel and has 16 steps before it: 128 * 15 / 16 = 120 and
    // 128 * 3 / 16 = 24.
    const plat::COLORREF step15 = plat::RGB(120, 120, 120);
    const plat::COLORREF step3 = plat::RGB(24, 24, 24);
    const Case cases[] = {
        // The first 16 bands share the first quarter of the 160 pixels: 40 pixels.
        {GRADATION_LINEAR, {{{58, 100}, step15}, {{62, 100}, kGrey}, {{178, 100}, 0xF7F7F7}}},
        // The outer 16 rings share three quarters of the 80-pixel reach; the middle colour
        // is the ring 20-23.75 pixels out, and rings of 1.25 pixels follow inside it.
        {GRADATION_RECTANGULAR, {{{122, 100}, kGrey}, {{104, 100}, step3}, {kCentre, 0}}},
        // The outer 15 rings are 5.3 pixels wide, the inner 16 1.77 pixels.
        {GRADATION_CIRCULAR, {{{132, 100}, kGrey}, {kCentre, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Canvas canvas;
        // At position 0.25 the first 16 linear bands are 2.5 pixels wide, so band 15 starts at
        // 57.5 and the middle colour at 60. The rectangular probe at x = 104 is 4 pixels out, and
        // 4 / 1.25 puts it in ring 3. The circular middle lies 28.3 pixels out, a quarter of the
        // 113-pixel reach, just inside the probe at 32.
        canvas.Fill(*FaceOf(WithMiddle(Gradation(c.type, 0, kWhiteValue), 0.25, kGrey)), kSquare);
        for (const Probe& probe : c.probes)
            EXPECT_EQ(canvas.At(probe.at), probe.expected) << probe.at.x() << "," << probe.at.y();
    }
}

TEST(FaceColorDrawingTest, AnOffCentreCircleReachesTheFarthestCorner) {
    // A centre of (0, 0) is the top-left corner of the box on the screen, although paper y grows
    // upwards. The farthest corner is then the whole diagonal away, about 226 pixels.
    FaceColorRecord record = Gradation(GRADATION_CIRCULAR, kRed, kBlue);
    record.centerX = 0;
    record.centerY = 0;
    Canvas canvas;
    canvas.Fill(*FaceOf(record), kSquare);
    EXPECT_EQ(canvas.At({21, 21}), kRed);
    EXPECT_EQ(canvas.At({178, 178}), kBlue);
}

TEST(FaceColorDrawingTest, ATurnedRectangularGradationStillCoversTheRectangle) {
    const auto draw = [](double angle) {
        FaceColorRecord record = Gradation(GRADATION_RECTANGULAR, kRed, kBlue);
        record.angle = angle;
        // The background is black because neither red, blue nor a mix of them on the ramp is
        // black: a corner that the turned rings miss is plain to see.
        auto canvas = std::make_unique<Canvas>(kBlack);
        canvas->Fill(*FaceOf(record), kSquare);
        return canvas;
    };
    const auto turned = draw(45);
    for (QPoint corner : {QPoint(20, 20), QPoint(179, 20), QPoint(20, 179), QPoint(179, 179)})
        EXPECT_NE(turned->At(corner), kBlack) << corner.x() << "," << corner.y();
    // A diamond: the middle of an edge is halfway out, where the corners are outermost.
    EXPECT_NE(turned->At({100, 21}), turned->At({21, 21}));

    // A quarter turn maps a centred square onto itself, so these two pictures must agree. Some
    // probes lie off the axes to show swapped or mirrored coordinates.
    const auto straight = draw(0);
    const auto quarter = draw(90);
    for (QPoint probe :
         {kCentre, QPoint(21, 21), QPoint(100, 21), QPoint(60, 140), QPoint(130, 90)})
        EXPECT_EQ(quarter->At(probe), straight->At(probe)) << probe.x() << "," << probe.y();
}

TEST(FaceColorDrawingTest, FillRectDrawsTheGradationWithoutClipping) {
    Canvas canvas;
    // The 64 pixels hold 32 bands of 2, so pixel 63 is in the last band. The right edge is
    // exclusive, which leaves pixel 64 white.
    FaceOf(Gradation(GRADATION_LINEAR, kRed, kBlue))->FillRect(*canvas.dc, {0, 0, 64, 10});
    EXPECT_EQ(canvas.At({0, 5}), kRed);
    EXPECT_EQ(canvas.At({63, 5}), kBlue);
    EXPECT_EQ(canvas.At({64, 5}), kWhite);
    CFaceColor(kGreen).FillRect(*canvas.dc, {0, 20, 10, 30});
    EXPECT_EQ(canvas.At({5, 25}), kGreen);
}

TEST(FaceColorDrawingTest, TransparentFillsCombineWithWhatLiesBelow) {
    // Created before the loop, which changes the global inversion option from case to case.
    OptionsGuard options;
    const std::vector<CFloatPoint> wholeBox = kSquare;
    const plat::PixelRect stripe{0, 90, 200, 110};
    struct Case {
        const char* name;
        bool blackBackground;
        plat::COLORREF background;
        int fillMode;
        CObjectPtr<CFaceColor> faceColor;
        plat::COLORREF expectedOnBackground;
        plat::COLORREF expectedOnStripe;
    };
    const CObjectPtr<CFaceColor> red(new CFaceColor(kRed));
    // Equal start and end colours make the gradation uniform, so it can be held to the same
    // expected pixels as the solid.
    const CObjectPtr<CFaceColor> redGradation = FaceOf(Gradation(GRADATION_CIRCULAR, kRed, kRed));
    const Case cases[] = {
        // On white the fill is masked: the stripe below shows through.
        {"opaque", false, kWhite, 0, red, kRed, kRed},
        {"transparent solid", false, kWhite, 1, red, kRed, kBlack},
        {"transparent gradation", false, kWhite, 1, redGradation, kRed, kBlack},
        // On the screen's black background it is merged: red over blue gives magenta.
        {"transparent solid on black", true, kBlack, 1, red, kRed, kRed | kBlue},
        {"transparent gradation on black", true, kBlack, 1, redGradation, kRed, kRed | kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetOptionManager().dispColorInvert = c.blackBackground ? 1 : 0;
        Canvas canvas(c.background, plat::DeviceKind::Screen);
        // Covers rows 90 to 109, so the probe at row 50 sees the plain background and the one at
        // row 100 sees the stripe. Masking keeps the bits common to both: red with white stays
        // red, red with black gives black. Merging joins the bits.
        canvas.dc->FillRect(stripe, c.blackBackground ? plat::COLORREF(kBlue) : kBlack);
        canvas.Fill(*c.faceColor, wholeBox, c.fillMode);
        EXPECT_EQ(canvas.At({100, 50}), c.expectedOnBackground);
        EXPECT_EQ(canvas.At({100, 100}), c.expectedOnStripe);
        EXPECT_EQ(canvas.dc->GetROP2(), plat::R2_COPYPEN);
    }
}

// With the screen inverted, a solid black is drawn white while the gradation keeps its stored
// colours. With black-and-white printing, a solid red comes out black on the printer and the
// gradation again stays as stored.
TEST(FaceColorDrawingTest, OnlySolidColoursFollowTheDisplayAndPrintColours) {
    OptionsGuard options;
    const CObjectPtr<CFaceColor> blackToWhite = FaceOf(Gradation(GRADATION_LINEAR, 0, kWhiteValue));
    {
        GetOptionManager().dispColorInvert = 1;
        Canvas canvas(kBlack, plat::DeviceKind::Screen);
        canvas.Fill(CFaceColor(0), kSquare);
        EXPECT_EQ(canvas.At(kCentre), kWhite);
        canvas.Fill(*blackToWhite, kSquare);
        EXPECT_EQ(canvas.At({22, 100}), kBlack);
        EXPECT_EQ(canvas.At({177, 100}), kWhite);
        // A picture of the drawing is as on paper: masked, in the colours as stored.
        Canvas picture(kWhite);
        picture.dc->FillRect({0, 90, 200, 110}, kBlue);
        // Fill mode 1 on a plain image masks although the inversion option is still on: red over
        // the blue stripe has no bits in common and gives black.
        picture.Fill(CFaceColor(kRed), kSquare, 1);
        EXPECT_EQ(picture.At({100, 50}), kRed);
        EXPECT_EQ(picture.At({100, 100}), kBlack);
    }
    // The inversion is turned off first, so that the printer results depend on printBw alone.
    GetOptionManager().dispColorInvert = 0;
    GetOptionManager().printBw = 1;
    Canvas printer(kWhite, plat::DeviceKind::Printer);
    printer.Fill(CFaceColor(kRed), kSquare);
    EXPECT_EQ(printer.At(kCentre), kBlack);
    printer.Fill(*FaceOf(Gradation(GRADATION_LINEAR, kRed, kBlue)), kSquare);
    EXPECT_EQ(printer.At({22, 100}), kRed);
    EXPECT_EQ(printer.At({177, 100}), kBlue);
}

// Both drawing calls must simply return, as a shape can carry a face colour whose record was not
// accepted.
TEST(FaceColorDrawingTest, AFaceColourWithoutAFillDrawsNothing) {
    Canvas canvas;
    const CFaceColor noFill;
    canvas.Fill(noFill, kSquare);
    noFill.FillRect(*canvas.dc, {0, 0, 200, 200});
    EXPECT_EQ(canvas.At(kCentre), kWhite);
}

// No pixels are checked: the test passes when drawing ends normally. The middle position lies far
// outside 0 to 1, the angle and one centre coordinate are huge, and the other is not a number.
TEST(FaceColorDrawingTest, RecordsWithExtremeValuesDrawWithoutFault) {
    FaceColorRecord wild = WithMiddle(Gradation(GRADATION_RECTANGULAR, kRed, kBlue), 40, kGrey);
    wild.angle = 1e300;
    wild.centerX = 1e300;
    wild.centerY = -std::numeric_limits<double>::quiet_NaN();
    for (int32_t type : {GRADATION_LINEAR, GRADATION_RECTANGULAR, GRADATION_CIRCULAR}) {
        SCOPED_TRACE(type);
        wild.kind = kFaceKindGradation + type;
        Canvas canvas;
        canvas.Fill(*FaceOf(wild), kSquare);
        // Two points enclose no area, which puts an empty polygon together with the extreme
        // values.
        canvas.Fill(*FaceOf(wild), std::vector<CFloatPoint>{{1, 1}, {2, 2}});
    }
}

// A gradation over a polygon reaching far beyond the view (a huge dimension text's frame)
// fills exactly the part of it that is seen, and builds no region over the far corners.
TEST(FaceColorDrawingTest, GradationOverAHugePolygonFillsWhatIsSeen) {
    // At 4 pixels per mm, 5e8 mm becomes 2e9 pixels, only just within a 32-bit integer. What the
    // view shows of the triangle is everything right of column 20 and above row 180, so the last
    // two probes lie outside it.
    const std::vector<CFloatPoint> huge{{5, 5}, {5e8, 5}, {5, 5e8}};
    Canvas canvas;
    FaceOf(Gradation(GRADATION_CIRCULAR, kRed, kRed))
        ->FillPolygon(canvas.proxy, *canvas.dc, huge, CFloatRect{5, 5e8, 5e8, 5}, 0);
    EXPECT_EQ(canvas.At({100, 100}), kRed);
    EXPECT_EQ(canvas.At({196, 21}), kRed);
    EXPECT_EQ(canvas.At({10, 100}), kWhite);
    EXPECT_EQ(canvas.At({100, 190}), kWhite);
    // The edge y = x + 25 mm crosses the view between far points: its sides stay as they are.
    const std::vector<CFloatPoint> slanted{{-1e7, -1e7 + 25}, {1e7, 1e7 + 25}, {-1e7, 1e7}};
    Canvas across;
    FaceOf(Gradation(GRADATION_LINEAR, kBlue, kBlue))
        ->FillPolygon(across.proxy, *across.dc, slanted, CFloatRect{-1e7, 1e7 + 25, 1e7, -1e7}, 0);
    EXPECT_EQ(across.At({20, 60}), kBlue);
    EXPECT_EQ(across.At({60, 100}), kWhite);
}

} // namespace
