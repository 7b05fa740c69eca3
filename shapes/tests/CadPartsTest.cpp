/*
 * Tests a library of reusable drawing parts. A part keeps its shape as text, together with an
 * insertion point, a scale, a flag and an icon, and makes new shapes from that text on request. A
 * group holds the parts in order, remembers which one is selected, and writes and reads the
 * library file. MakePart, WriteGroup and ReadGroup carry most tests through this path, and a
 * document goes along because its paper-scale factor decides how lengths are stored.
 */
#include "shapes/CadParts.h"

#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/ObjectManager.h"
#include "core/UpdateHint.h"
#include "core/tests/TestDocument.h"
#include "shapes/CircleShape.h"
#include "shapes/Dib.h"
#include "shapes/GroupShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int kYellow = 0x00FFFF;
// QRgb has the alpha in its top byte, so the opaque FF must be there for a comparison with
// QImage::pixel to match.
constexpr QRgb kIconBlack = 0xFF000000;
constexpr QRgb kIconWhite = 0xFFFFFFFF;

CObjectPtr<CPolygonShape> MakeRectangle(const CFloatPoint& p, const CFloatPoint& q) {
    CObjectPtr<CPolygonShape> polygon(new CPolygonShape);
    // The corners go round the rectangle: (100, 50) and (110, 70) give (100, 50), (110, 50), (110,
    // 70), (100, 70). SetLoop joins the last to the first, so the first is not repeated.
    for (const CFloatPoint& vertex : {p, CFloatPoint{q.x, p.y}, q, CFloatPoint{p.x, q.y}})
        polygon->AddVertex(vertex);
    polygon->SetLoop(1);
    return polygon;
}

CObjectPtr<CLineShape> MakeLine(const CFloatPoint& p0, const CFloatPoint& p1) {
    CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, p0);
    line->SetPoint(1, p1);
    return line;
}

CObjectPtr<CCadParts> MakePart(CCadDocument* document, const char* name, const CCadShape& shape,
                               double scale, int flag) {
    CObjectPtr<CCadParts> part(new CCadParts(name));
    part->SetShape(document, shape);
    part->SetScale(scale);
    part->SetFlag(flag);
    // The icon is a picture of the part's shape, so SetShape has to come before this call.
    part->MakeIcon(document);
    return part;
}

std::string WriteGroup(CCadDocument* document, const CPartsGroup& group) {
    plat::Archive archive = plat::Archive::StoreMemory();
    group.WriteFile(document, archive);
    return archive.GetStoredBytes();
}

int ReadGroup(CCadDocument* document, CPartsGroup& group, const std::string& bytes) {
    plat::Archive archive =
        plat::Archive::LoadMemory(std::span<const char>(bytes.data(), bytes.size()));
    return group.ReadFile(document, archive);
}

// A library of three parts: a rectangle, a line and a group of a line and a circle.
void AddThreeParts(CCadDocument* document, CPartsGroup& group) {
    // The pointer from MakePart ends with the statement, so the group's own hold is what keeps the
    // part alive.
    group.AddParts(MakePart(document, "rect", *MakeRectangle({100, 50}, {110, 70}), 1, 0).Get());
    // The negative scale and the flag of 7 differ from the default scale and from the flags of the
    // other parts, so the round trip can tell whether they were really carried over.
    group.AddParts(MakePart(document, "line", *MakeLine({0, 0}, {20, 5}), -100, 7).Get());
    CObjectPtr<CGroupShape> shapes(new CGroupShape);
    shapes->AddChild(MakeLine({0, 0}, {10, 10}).Get());
    CObjectPtr<CCircleShape> circle(new CCircleShape);
    circle->SetCenterPoint({5, 5});
    circle->SetRadius(3);
    shapes->AddChild(circle.Get());
    group.AddParts(MakePart(document, "group", *shapes, 2.5, 0).Get());
}

// The icon as an image, top row first.
QImage IconImage(const CCadParts& part) {
    return part.GetIcon()->ToImage(QRect(0, 0, kPartsIconSize, kPartsIconSize));
}

} // namespace

TEST(CadPartsTest, EmptyGroupWritesHeaderVersionAndEmptyBlock) {
    CScaleTestDocument document;
    CPartsGroup group("x.bvp", "Empty");
    // The two header lines end in CR LF and the lines of the block in LF alone. The name is
    // written, but the path given to the constructor is not.
    EXPECT_EQ(WriteGroup(&document, group),
              "$$BrivelParts$$\r\nVER(1)SUBVER(0)NAME(\"Empty\")\r\nPARTSGROUP(\n)\n");
}

TEST(CadPartsTest, SetShapeKeepsTextAndCentreAndCreatesFreshShapes) {
    CScaleTestDocument document(2);
    CCadParts part;
    // A part without shape text gives a null shape instead of failing, and its other fields have
    // their defaults.
    EXPECT_TRUE(part.CreateShape(&document).IsNull());
    EXPECT_EQ(part.GetName(), "");
    EXPECT_EQ(part.GetScale(), 1.0);
    EXPECT_EQ(part.GetIcon(), nullptr);

    CObjectPtr<CPolygonShape> rectangle = MakeRectangle({100, 50}, {110, 70});
    part.SetShape(&document, *rectangle);
    // The insertion point is the centre of the bounds, (100 + 110) / 2 = 105 and (50 + 70) / 2 =
    // 60. Unlike the lengths in the text it is not divided by the factor of 2.
    EXPECT_DOUBLE_EQ(part.GetInsertionPoint().x, 105);
    EXPECT_DOUBLE_EQ(part.GetInsertionPoint().y, 60);
    // A result of 0 from rfind with position 0 means that the text starts with this word.
    EXPECT_EQ(part.GetShapeText().rfind("POLYGON(", 0), 0u);
    EXPECT_EQ(part.GetShapeText().back(), ')');
    // Lengths are kept divided by the paper-scale factor.
    EXPECT_NE(part.GetShapeText().find("V(50,25)"), std::string::npos) << part.GetShapeText();

    // A later change of the source does not reach the part.
    rectangle->Move({1000, 0});
    // The two shapes are built separately from the stored text, so a caller can change one without
    // touching the other.
    const CObjectPtr<CCadShape> first = part.CreateShape(&document);
    const CObjectPtr<CCadShape> second = part.CreateShape(&document);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    const CFloatRect bounds = first->GetBoundRect(&document);
    // The text holds 50, and the factor 2 restores 100. Neither the move by 1000 nor the scaling
    // shows in the result.
    EXPECT_DOUBLE_EQ(bounds.left, 100);
    EXPECT_DOUBLE_EQ(bounds.right, 110);
}

TEST(CadPartsTest, DataBlockCloneAndCreateNew) {
    CScaleTestDocument document;
    CObjectPtr<CCadParts> part = MakePart(&document, "p", *MakeLine({0, 0}, {4, 4}), 3, 9);
    EXPECT_EQ(part->GetTypeId(), 2069);
    EXPECT_STREQ(part->GetTypeName(), "PARTS");
    // The 28 bytes are 16 for the insertion point, 8 for the scale at offset 16 and 4 for the flag
    // at offset 24, with no padding at the end. The fields are therefore copied out by offset.
    ASSERT_EQ(part->GetDataSize(), 28);
    const auto* block = static_cast<const std::byte*>(part->GetDataPtr());
    double scale = 0;
    int flag = 0;
    std::memcpy(&scale, block + 16, sizeof scale);
    std::memcpy(&flag, block + 24, sizeof flag);
    EXPECT_EQ(scale, 3);
    EXPECT_EQ(flag, 9);

    const CObjectPtr<CCadParts> copy(static_cast<CCadParts*>(part->Clone()));
    EXPECT_EQ(copy->GetName(), "p");
    EXPECT_EQ(copy->GetShapeText(), part->GetShapeText());
    EXPECT_EQ(std::memcmp(copy->GetDataPtr(), part->GetDataPtr(), 28), 0);
    ASSERT_NE(copy->GetIcon(), nullptr);
    // The clone has an icon object of its own with the same picture.
    EXPECT_NE(copy->GetIcon(), part->GetIcon());
    EXPECT_EQ(IconImage(*copy), IconImage(*part));

    // CreateNew gets the data block alone. Scale and flag are in it, the shape text is not, so the
    // new part has none.
    const CObjectPtr<CCadObject> made(part->CreateNew(28, part->GetDataPtr()));
    auto* fresh = dynamic_cast<CCadParts*>(made.Get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetScale(), 3);
    EXPECT_EQ(fresh->GetFlag(), 9);
    EXPECT_TRUE(fresh->GetShapeText().empty());
}

TEST(CadPartsTest, GroupSelectsAddedPartAndRemoves) {
    CPartsGroup group("p", "n");
    EXPECT_EQ(group.GetCurrentIndex(), -1);
    EXPECT_EQ(group.AddParts(new CCadParts("a")), 0);
    EXPECT_EQ(group.GetCurrentIndex(), 0);
    // A null part is refused with -1 and takes up no place: the next part added gets index 1.
    EXPECT_EQ(group.AddParts(nullptr), -1);
    EXPECT_EQ(group.AddParts(new CCadParts("b")), 1);
    EXPECT_TRUE(group.GetParts(2).IsNull());
    EXPECT_TRUE(group.GetParts(-1).IsNull());
    // The parts behind the removed one move down, so b is now at index 0. The selection is cleared
    // although b, the part added last, is still in the group.
    group.RemoveParts(0);
    ASSERT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.GetParts(0)->GetName(), "b");
    EXPECT_EQ(group.GetCurrentIndex(), -1);
}

// Reading a library and writing it again gives the same bytes; its parts keep their fields,
// icons and shapes, and the last part read is the selected one.
TEST(CadPartsTest, LibraryFileRoundTripsByteForByte) {
    CScaleTestDocument document;
    // The quotes inside the name check that strings are escaped on writing and restored on
    // reading.
    CPartsGroup original("lib.bvp", "Library \"A\"");
    AddThreeParts(&document, original);
    const std::string first = WriteGroup(&document, original);

    CPartsGroup read("lib.bvp", "untitled");
    ASSERT_EQ(ReadGroup(&document, read, first), 1);
    // The name in the file replaces the one the group was constructed with.
    EXPECT_EQ(read.GetName(), "Library \"A\"");
    ASSERT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read.GetCurrentIndex(), 2);
    const CObjectPtr<CCadParts> line = read.GetParts(1);
    EXPECT_EQ(line->GetName(), "line");
    // The line runs from (0, 0) to (20, 5), so its centre is (10, 2.5).
    EXPECT_DOUBLE_EQ(line->GetInsertionPoint().x, 10);
    EXPECT_DOUBLE_EQ(line->GetInsertionPoint().y, 2.5);
    EXPECT_EQ(line->GetScale(), -100);
    EXPECT_EQ(line->GetFlag(), 7);
    // The shape text is the same block, rewritten with a line feed after it.
    EXPECT_EQ(line->GetShapeText(), original.GetParts(1)->GetShapeText() + "\n");
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(read.GetParts(i)->GetIcon(), nullptr);
        EXPECT_EQ(IconImage(*read.GetParts(i)), IconImage(*original.GetParts(i))) << i;
    }
    const CObjectPtr<CCadShape> group = read.GetParts(2)->CreateShape(&document);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetTypeId(), kTypeGroup);

    // The bytes are compared from the second writing on, because the shape texts read back have
    // the extra line feed seen above.
    const std::string second = WriteGroup(&document, read);
    CPartsGroup again("lib.bvp", "untitled");
    ASSERT_EQ(ReadGroup(&document, again, second), 1);
    EXPECT_EQ(WriteGroup(&document, again), second);
}

// The version keys carry no meaning, and keys nobody knows are passed over at every level.
TEST(CadPartsTest, ReaderIgnoresVersionAndUnknownKeys) {
    CScaleTestDocument document;
    CPartsGroup original("lib.bvp", "lib");
    AddThreeParts(&document, original);
    // The expected text is written from a group that was itself read, so that both sides of the
    // final comparison have been through the reader once.
    CPartsGroup normal("a", "a");
    ASSERT_EQ(ReadGroup(&document, normal, WriteGroup(&document, original)), 1);
    const std::string expected = WriteGroup(&document, normal);

    std::string varied = expected;
    // Each replace changes the first match in the file. The inserted keys have nested brackets, so
    // the reader must skip up to the matching bracket and not merely to the next one.
    varied.replace(varied.find("VER(1)"), 6, "VER(9)X(1,Y(2))");
    varied.replace(varied.find("PARTSGROUP(\n"), 12, "PARTSGROUP(\nOTHER(A(1))");
    varied.replace(varied.find("PARAM("), 6, "PARAM(Q(3)");
    varied.replace(varied.find("ATTR("), 5, "MORE(B(\"x\"))ATTR(");
    CPartsGroup read("a", "a");
    ASSERT_EQ(ReadGroup(&document, read, varied), 1);
    // Unknown keys are dropped and not kept: the rewritten file has none of them, and its version
    // is 1 again, not 9.
    EXPECT_EQ(WriteGroup(&document, read), expected);
}

// A malformed library fails with cause 5 and never crashes; the parts read before the fault
// stay in the group, whose owner drops it.
TEST(CadPartsTest, MalformedLibrariesFailCleanly) {
    CScaleTestDocument document;
    CPartsGroup original("lib.bvp", "lib");
    original.AddParts(MakePart(&document, "one", *MakeLine({0, 0}, {1, 1}), 1, 0).Get());
    original.AddParts(MakePart(&document, "two", *MakeLine({0, 0}, {2, 2}), 1, 0).Get());
    const std::string valid = WriteGroup(&document, original);
    // The inner search finds the first part, and the outer one starts just behind it, which gives
    // the start of the second. PARTSGROUP( cannot match, as its bracket does not follow PARTS.
    const size_t secondPart = valid.find("PARTS(", valid.find("PARTS(\n") + 1);
    ASSERT_NE(secondPart, std::string::npos);

    struct Case {
        const char* name;
        std::string text;
        int partsKept;
    };
    const std::string body = valid.substr(valid.find("\r\n") + 2);
    // Replaces the first match from the second part onwards. The first part stays intact, which is
    // why the cases made with it expect one part to be kept.
    const auto secondWith = [&](const std::string& from, const std::string& to) {
        std::string text = valid;
        const size_t at = text.find(from, secondPart);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Faults before the first part is complete leave 0 parts, and faults in the second leave 1.
    // The header must match exactly, as one trailing blank is already an error, and 1e999 is
    // beyond the range of a double.
    const Case cases[] = {
        {"empty file", "", 0},
        {"header with a trailing blank", "$$BrivelParts$$ \r\n" + body, 0},
        {"drawing header", "$$BrivelText$$\r\n" + body, 0},
        {"number at the top level", "$$BrivelParts$$\r\n12" + body, 0},
        {"group without bracket", "$$BrivelParts$$\r\nPARTSGROUP PARTS()", 0},
        {"number inside the group", "$$BrivelParts$$\r\nPARTSGROUP(5)", 0},
        {"cut inside the group", valid.substr(0, secondPart), 1},
        {"cut inside a name", valid.substr(0, valid.find("\"two") + 3), 1},
        {"part without bracket", secondWith("PARTS(", "PARTS "), 1},
        {"string in a part", secondWith("ATTR(", "\"x\"ATTR("), 1},
        {"shape that is no shape", secondWith("SHAPE(LINE(", "SHAPE(PAGE("), 1},
        {"shape block of two shapes", secondWith("SHAPE(LINE(", "SHAPE(LINE()LINE("), 1},
        {"empty shape block", secondWith("SHAPE(LINE(", "SHAPE()LINE(("), 1},
        {"shape block without bracket", secondWith("SHAPE(", "SHAPE "), 1},
        {"icon header cut short", secondWith("HEADER(104", "HEADER(12"), 1},
        {"icon image missing", secondWith("IMAGE(", "OTHER("), 1},
        {"P0 without bracket", secondWith("P0(", "P0 "), 1},
        {"scale not finite", secondWith("SCALE(1)", "SCALE(1e999)"), 1},
    };
    for (const Case& c : cases) {
        CPartsGroup group("lib.bvp", "lib");
        EXPECT_EQ(ReadGroup(&document, group, c.text), 0) << c.name;
        // The error must be present before its cause is read, so this check leaves the test if it
        // is not.
        ASSERT_TRUE(group.GetReadError().has_value()) << c.name;
        EXPECT_EQ(group.GetReadError()->GetCause(), plat::ArchiveException::kMalformed) << c.name;
        EXPECT_EQ(group.GetCount(), c.partsKept) << c.name;
    }
}

// The header is one short line: a file whose first line never ends is refused after the
// first 64 bytes instead of being read whole into memory.
TEST(CadPartsTest, AFirstLineThatNeverEndsIsNotReadWhole) {
    CScaleTestDocument document;
    const std::string endless(4 * 1024 * 1024, '$');
    plat::Archive archive =
        plat::Archive::LoadMemory(std::span<const char>(endless.data(), endless.size()));
    CPartsGroup group("lib.bvp", "lib");
    EXPECT_EQ(group.ReadFile(&document, archive), 0);
    // The position shows how much was consumed: of the 4194304 bytes on offer, at most 65 have
    // been taken.
    EXPECT_LE(archive.GetPosition(), 65);
    ASSERT_TRUE(group.GetReadError().has_value());
    EXPECT_EQ(group.GetReadError()->GetCause(), plat::ArchiveException::kMalformed);
}

// The icon shows the shape black on white whatever its colours: lines black, a filled face
// white, on a black background as well.
TEST(CadPartsTest, IconDrawsOutlineBlackAndFaceWhite) {
    CScaleTestDocument document;
    CObjectPtr<CPolygonShape> square = MakeRectangle({0, 0}, {10, 10});
    // Line and face get the same colour, so a black outline around a white face cannot come from
    // the shape's own colours.
    square->SetLineColor(kYellow);
    CObjectPtr<CFaceColor> yellow(new CFaceColor(static_cast<uint32_t>(kYellow)));
    square->SetFaceColor(yellow.Get());
    // The background setting is global. Making the icon must leave it as it was, which is checked
    // before it is switched back, and it is switched back before an ASSERT could leave the test.
    CDispColorManager::SetBlackBackground(true);
    CObjectPtr<CCadParts> part = MakePart(&document, "square", *square, 1, 0);
    EXPECT_TRUE(CDispColorManager::IsBlackBackground());
    CDispColorManager::SetBlackBackground(false);

    const CDib* icon = part->GetIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 32);
    EXPECT_EQ(icon->GetHeight(), 32);
    EXPECT_EQ(icon->GetBitCount(), 4);
    // The icon has 4 bits per pixel, and its colour table starts with black at entry 0 and white
    // at entry 1.
    EXPECT_EQ(icon->GetColorEntry(0), 0x000000u);
    EXPECT_EQ(icon->GetColorEntry(1), 0xFFFFFFu);
    const QImage image = IconImage(*part);
    // The outline fills the icon from edge to edge.
    for (const QPoint edge : {QPoint(0, 16), QPoint(31, 16), QPoint(16, 0), QPoint(16, 31)})
        EXPECT_EQ(image.pixel(edge), kIconBlack) << edge.x() << "," << edge.y();
    for (const QPoint inside : {QPoint(16, 16), QPoint(3, 3), QPoint(28, 28)})
        EXPECT_EQ(image.pixel(inside), kIconWhite) << inside.x() << "," << inside.y();

    // A diagonal line from the bottom left: its pixels black, the opposite corners white.
    const CObjectPtr<CCadParts> diagonal =
        MakePart(&document, "d", *MakeLine({0, 0}, {10, 10}), 1, 0);
    const QImage lineImage = IconImage(*diagonal);
    // A line leaves out its last pixel, as lines on the screen do.
    EXPECT_EQ(lineImage.pixel(16, 15), kIconBlack);
    // The image counts rows from the top, so a line rising from the bottom left runs through
    // pixels with x + y = 31, such as (16, 15) and (30, 1). The pixel left out is the one at (31,
    // 0).
    EXPECT_EQ(lineImage.pixel(30, 1), kIconBlack);
    EXPECT_EQ(lineImage.pixel(0, 31), kIconBlack);
    EXPECT_EQ(lineImage.pixel(31, 31), kIconWhite);
    EXPECT_EQ(lineImage.pixel(0, 0), kIconWhite);
}

namespace {

int g_editorCalls = 0;

// Stands in for the name dialog: name comes in holding the part's current name and goes out
// holding the new one, and the return value says that the user accepted.
int RenameToPump(CCadDocument*, const CCadParts&, std::string& name) {
    ++g_editorCalls;
    EXPECT_EQ(name, "Parts");
    name = "Pump";
    return kPartsDialogOk;
}

class HintRecordingDocument : public CScaleTestDocument {
public:
    // Records just the hint number, so a test can tell how many notifications were sent and of
    // which kind.
    void UpdateAllViews(const void*, int hint, const CHintObject&) override {
        hints.push_back(hint);
    }
    std::vector<int> hints;
};

} // namespace

TEST(CadPartsTest, EditNameTakesTheDialogsNameAndNotifies) {
    HintRecordingDocument document;
    CCadParts part("Parts");
    // The editor is a setting shared by the whole process. With none installed EditName returns 0
    // and leaves the name alone.
    SetPartsNameEditor(nullptr);
    EXPECT_EQ(part.EditName(&document, 1), 0);
    EXPECT_EQ(part.GetName(), "Parts");

    SetPartsNameEditor(&RenameToPump);
    // The second argument decides about the notification: with 0 the name changes but no view is
    // told, and with 1 a single HINT_PARTS goes out.
    EXPECT_EQ(part.EditName(&document, 0), kPartsDialogOk);
    EXPECT_EQ(part.GetName(), "Pump");
    EXPECT_TRUE(document.hints.empty());
    // The editor expects to be handed Parts, so the name is set back before the second call.
    part.SetName("Parts");
    EXPECT_EQ(part.EditName(&document, 1), kPartsDialogOk);
    EXPECT_EQ(document.hints, std::vector<int>{HINT_PARTS});
    // Two calls, not three: the first EditName had no editor to call.
    EXPECT_EQ(g_editorCalls, 2);
    // Removing the editor keeps it from answering in tests that run later in the same process.
    SetPartsNameEditor(nullptr);
}
