/*
 * Drives the selection tool's copy, cut, paste and add-as-part commands against a fake clipboard
 * and small drawings. Shapes are put straight into the selection, a command turns them into select
 * text, a metafile and a bitmap, and the fake keeps these for the checks. Going the other way,
 * text is fed back through an in-memory archive and its shapes stay pending in the tool until they
 * are committed or cancelled. The clipboard host, the part name editor and the snap point are
 * shared by the whole program, so the fixture sets them up before a test and resets them
 * afterwards.
 */
#include "tools/SelectToolClipboard.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"

#include "tools/tests/SnapPickTestSupport.h"

#include "core/FaceColor.h"
#include "core/ShapeCommands.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "core/Undo.h"
#include "platform/Archive.h"
#include "platform/CommandRouter.h"
#include "platform/TextCodec.h"
#include "shapes/BitmapShape.h"
#include "shapes/CadParts.h"
#include "shapes/GroupShape.h"
#include "shapes/TextShape.h"
#include "tests/EmfRecords.h"
#include "tests/MetafilePlayers.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace snap_pick_test;

namespace {

// An undo-recording document whose current layer is its page's, which finds and adds
// layers by name.
class PasteDocument : public UndoRecordingDocument {
public:
    CObjectPtr<CCadLayer> GetCurrentLayer() const override {
        return GetCurrentPage()->GetCurrentLayer();
    }
    int SetCurrentLayer(CCadLayer* layer, ViewNotify) override {
        return GetCurrentPage()->SetCurrentLayer(layer);
    }
    // Returns 0 and leaves the result alone when the page already has a layer of that name; a null
    // name skips that check. A layer that is added also becomes the current one and is counted,
    // which lets a test tell a layer that was made from one that was found.
    int AddLayer(CObjectPtr<CCadLayer>& result, CCadLayer* position, const char* name,
                 int flags) override {
        if (name && GetCurrentPage()->FindLayerByName(name))
            return 0;
        result = GetCurrentPage()->AddNewLayer(this, position, name, flags);
        GetCurrentPage()->SetCurrentLayer(result.Get());
        ++layersAdded;
        return 1;
    }
    // Counts on the current sheet. A layer without a shape list there counts as 0.
    int Count(CCadLayer* layer) const {
        const CObjectPtr<CShapeList> list = GetCurrentSheet()->GetShapeList(layer);
        return list ? list->GetCount() : 0;
    }
    CCadLayer* Named(const char* name) const { return GetCurrentPage()->FindLayerByName(name); }

    int layersAdded = 0;
};

// Keeps what it is given in order of arrival, so sets.back() is the latest copy and an empty list
// means that nothing was copied. Of a part it keeps the name and the shape text, not the part,
// which it receives only by reference.
class FakeClipboard : public CSelectClipboardHost {
public:
    std::vector<CSelectionClipboardData> sets;
    std::vector<std::string> partNames;
    std::vector<std::string> partShapes;

    void SetClipboardData(const CSelectionClipboardData& data) override { sets.push_back(data); }
    bool AddParts(CCadDocument*, CCadParts& part) override {
        partNames.push_back(part.GetName());
        partShapes.push_back(part.GetShapeText());
        return true;
    }
};

// Writes a shape with the program's own writer, so the tests can look for it in the select text
// without spelling out the format of a line.
std::string ShapeText(CCadShape* shape) {
    plat::Archive archive = plat::Archive::StoreMemory();
    WriteShapeObject(nullptr, archive, shape);
    return archive.GetStoredBytes();
}

class SelectToolClipboardTest : public ::testing::Test {
protected:
    SelectToolClipboardTest() {
        RegisterShapePrototypes();
        CCadTool::GetSnapPoint() = CSnapPoint();
        SetSelectClipboardHost(&clipboard);
        // The names matter because the select text refers to layers by name: these shapes are
        // written under "A" or "B" and look for those names when pasted.
        document.CurrentLayer()->SetName("A");
        document.OtherLayer()->SetName("B");
    }
    // The host pointer refers to a member of this fixture, so it has to be cleared here, before
    // the members are destroyed.
    ~SelectToolClipboardTest() override {
        SetSelectClipboardHost(nullptr);
        SetPartsNameEditor(nullptr);
        CCadTool::GetSnapPoint() = CSnapPoint();
    }
    // Adds to the selection directly, without a view or a press. The layer has to be the one the
    // shape was added to, because the location is looked up from both.
    void Pick(CCadShape* shape, CCadLayer* layer) {
        tool.AddSelection(&document, document.LocationOf(shape, layer), {0, 0});
    }
    // The reference points into the last stored set, and another copy may move it, so a test that
    // needs the text later takes its own string. The static empty string gives a failed copy
    // something to return, where back() on an empty list would be undefined.
    const std::string& Copied() {
        tool.OnCommand(&document, ID_EDIT_COPY);
        EXPECT_FALSE(clipboard.sets.empty());
        static const std::string none;
        return clipboard.sets.empty() ? none : clipboard.sets.back().selectText;
    }
    // The target may be another drawing than the one copied from, while the tool stays the same.
    // The archive is given the length of the text, and what it raises passes through to the
    // caller.
    void Paste(PasteDocument& target, const std::string& text, int intoCurrentLayer) {
        plat::Archive archive = plat::Archive::LoadMemory({text.data(), text.size()});
        tool.PasteFromArchive(&target, archive, intoCurrentLayer);
    }

    FakeClipboard clipboard;
    PasteDocument document;
    CSelectTool tool;
};

} // namespace

TEST_F(SelectToolClipboardTest, CopyWritesTheSelectTextAndThePictures) {
    CCadShape* first = document.AddLine({10, 10}, {30, 10});
    CCadShape* second = document.AddLine({10, 20}, {30, 20});
    Pick(first, document.CurrentLayer());
    Pick(second, document.CurrentLayer());
    // Two neighbouring shapes on one layer share one LAYER block, and they stand in it in the
    // order in which they were picked.
    EXPECT_EQ(Copied(), "SELECT(\nLAYER(NAME(\"A\")SHAPES(\n" + ShapeText(first) +
                            ShapeText(second) + ")\n)\n)");
    const CSelectionClipboardData& data = clipboard.sets.back();
    EXPECT_GT(data.metafile.size(), 88u);
    // The packed DIB is offered for a single selected bitmap shape, and two lines are not that.
    EXPECT_TRUE(data.packedDib.empty());
    ASSERT_FALSE(data.bitmap.isNull());
    // The lines are drawn in black on white, inside the picture.
    bool dark = false;
    // One pixel darker than mid grey is enough, so the check does not hang on the scale of the
    // picture or the exact place of the lines.
    for (int y = 0; y < data.bitmap.height(); ++y)
        for (int x = 0; x < data.bitmap.width(); ++x)
            dark = dark || qGray(data.bitmap.pixel(x, y)) < 128;
    EXPECT_TRUE(dark);
    // Copying leaves the drawing as it was.
    EXPECT_EQ(document.Count(document.CurrentLayer()), 2);
}

// The picture on the clipboard keeps a text as a text record, so that the program it is
// pasted into has the words.
TEST_F(SelectToolClipboardTest, ACopiedTextIsTextInThePicture) {
    auto* text = new CTextShape;
    // The shape takes its text as CP932 bytes, while the record is compared as UTF-16, so the
    // conversion between them is covered too.
    text->SetText(plat::Utf8ToCp932("寸法 A-1").c_str());
    text->DoCommand(nullptr, kCommandRefreshDisplayText, 0);
    text->SetTextPoint({20, 30});
    Pick(document.Add(text), document.CurrentLayer());
    Copied();
    const std::vector<std::uint8_t>& metafile = clipboard.sets.back().metafile;
    const std::vector<emf_test::Record> records = emf_test::SplitRecords(metafile);
    emf_test::ExpectWellFormed(metafile, records);
    // No filled polygons may appear: letters drawn as outlines would look right but lose the
    // words.
    EXPECT_TRUE(emf_test::OfType(records, emf_test::kPolyPolygon).empty());
    const std::vector<const emf_test::Record*> texts =
        emf_test::OfType(records, emf_test::kExtTextOutW);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(emf_test::TextString(*texts.front()), u"寸法 A-1");
}

// Both ways in are covered: the state shown for the copy command, and a cut that is sent all the
// same and must leave the clipboard untouched.
TEST_F(SelectToolClipboardTest, CopyAndCutNeedASelection) {
    plat::CommandUI ui;
    tool.OnUpdateCommand(ID_EDIT_COPY, ui);
    EXPECT_FALSE(ui.IsEnabled());
    tool.OnCommand(&document, ID_EDIT_CUT);
    EXPECT_TRUE(clipboard.sets.empty());
}

TEST_F(SelectToolClipboardTest, LayersAlternatingInTheSelectionPasteBackToTheirNames) {
    CCadShape* a1 = document.AddLine({0, 0}, {10, 0});
    CCadShape* b = document.AddLine({0, 5}, {10, 5}, document.OtherLayer());
    CCadShape* a2 = document.AddLine({0, 10}, {10, 10});
    Pick(a1, document.CurrentLayer());
    Pick(b, document.OtherLayer());
    Pick(a2, document.CurrentLayer());
    const std::string text = Copied();
    size_t blocks = 0;
    for (size_t at = text.find("LAYER("); at != std::string::npos; at = text.find("LAYER(", at + 1))
        ++blocks;
    // Picked as A, B, A, the shapes give three blocks. Merging the two A blocks would change the
    // order of the shapes.
    EXPECT_EQ(blocks, 3u);

    // A drawing with only a layer "B": "A" is made, and each shape goes to its layer.
    PasteDocument target;
    target.CurrentLayer()->SetName("C");
    target.OtherLayer()->SetName("B");
    Paste(target, text, 0);
    ASSERT_EQ(tool.GetPendingCount(), 3);
    ASSERT_NE(target.Named("A"), nullptr);
    // "A" is named by two blocks but made once: the second block finds the layer that the first
    // one added. "B" is found from the start.
    EXPECT_EQ(target.layersAdded, 1);
    // Pending shapes keep the order of the text, so index 1 is the shape from "B".
    EXPECT_EQ(tool.GetPendingLocation(0).m_layer.Get(), target.Named("A"));
    EXPECT_EQ(tool.GetPendingLocation(1).m_layer.Get(), target.Named("B"));
    EXPECT_EQ(tool.GetPendingLocation(2).m_layer.Get(), target.Named("A"));

    // Into the current layer: nothing is made and everything lands on it.
    PasteDocument plain;
    plain.CurrentLayer()->SetName("C");
    Paste(plain, text, 1);
    EXPECT_EQ(plain.layersAdded, 0);
    // The three shapes pending from the paste before were never committed, yet no location in the
    // other drawing may be left: a new paste takes their place.
    for (int i = 0; i < tool.GetPendingCount(); ++i)
        EXPECT_EQ(tool.GetPendingLocation(i).m_layer.Get(), plain.CurrentLayer());
}

TEST_F(SelectToolClipboardTest, PastedShapesFollowThePointerUntilAClickCommitsThem) {
    CCadShape* line = document.AddLine({0, 0}, {10, 0});
    Pick(line, document.CurrentLayer());
    const std::string text = Copied();
    // Set before the paste, because the paste places the shapes by it. The line runs from (0,0) to
    // (10,0) with its centre at (5,0), so it has to move by (45,50) to be centred on (50,50).
    CCadTool::GetSnapPoint().position = {50, 50};
    Paste(document, text, 0);
    ASSERT_EQ(tool.GetPendingCount(), 1);
    // The copied line is no longer picked, and mode 0 says that the tool is placing instead of
    // picking.
    EXPECT_EQ(tool.GetPickCount(), 0);
    EXPECT_EQ(tool.GetSelectMode(), 0);
    EXPECT_EQ(tool.GetPendingShape(0)->GetBoundRect(&document).CenterPoint(), CFloatPoint(50, 50));

    TestView view(document);
    TestProxy proxy(&view);
    tool.Step(proxy, {60, 40}, 0, STEP_MOVE);
    EXPECT_EQ(tool.GetPendingShape(0)->GetBoundRect(&document).CenterPoint(), CFloatPoint(60, 40));
    // The release reports 1 but does not store anything itself; the test calls Commit to put the
    // shape into the drawing.
    ASSERT_EQ(tool.Step(proxy, {60, 40}, 0, STEP_RELEASE), 1);
    tool.Commit(&document);
    EXPECT_EQ(document.packs, 1);
    // The original and the pasted line.
    EXPECT_EQ(document.Count(document.CurrentLayer()), 2);
    EXPECT_EQ(tool.GetSelectMode(), 1);

    // Esc abandons a paste and picks again.
    Paste(document, text, 0);
    tool.Cancel(&document);
    EXPECT_EQ(tool.GetPendingCount(), 0);
    EXPECT_EQ(tool.GetSelectMode(), 1);
    // Still two, so the cancelled paste has added nothing.
    EXPECT_EQ(document.Count(document.CurrentLayer()), 2);
}

TEST_F(SelectToolClipboardTest, MalformedTextRaisesAndKeepsWhatWasRead) {
    CCadShape* line = document.AddLine({0, 0}, {10, 0});
    const std::string good = "SELECT(LAYER(NAME(\"A\")SHAPES(" + ShapeText(line) + ")))";
    // The last case is the good text with its final bracket replaced by a 5. Its shape is complete
    // before the error is met, which the pending count after the loop depends on, so this case has
    // to stay last.
    const std::string cases[] = {"",          "LAYER()", "SELECT(LAYER(5))",
                                 "SELECT(7)", "SELECT(", good.substr(0, good.size() - 1) + "5"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Paste(document, text, 1), plat::ArchiveException);
    }
    // The shape read before the error stays pending although the paste raised.
    EXPECT_EQ(tool.GetPendingCount(), 1);
    // Unknown blocks are passed over.
    Paste(document, "SELECT(OTHER(1)LAYER(FLAG(3)SHAPES(" + ShapeText(line) + ")))", 1);
    // One and not two: the new paste replaces the shape left by the failed one. The block also has
    // no NAME, which is no obstacle when pasting into the current layer.
    EXPECT_EQ(tool.GetPendingCount(), 1);
}

TEST_F(SelectToolClipboardTest, CutCopiesThenRemovesInOneUndoStep) {
    CCadShape* line = document.AddLine({0, 0}, {10, 0});
    // Not picked, so it is the one line that must survive the cut.
    document.AddLine({0, 5}, {10, 5});
    Pick(line, document.CurrentLayer());
    tool.OnCommand(&document, ID_EDIT_CUT);
    ASSERT_EQ(clipboard.sets.size(), 1u);
    EXPECT_NE(clipboard.sets[0].selectText.find(ShapeText(line)), std::string::npos);
    EXPECT_EQ(document.packs, 1);
    EXPECT_EQ(document.Count(document.CurrentLayer()), 1);
}

TEST_F(SelectToolClipboardTest, OneBitmapShapeOffersItsTurnedPixels) {
    CObjectPtr<CDib> dib(new CDib(2, 1, 24));
    dib->CreateSection();
    dib->SetPixelValue(0, 0, 0x0000FF);
    CObjectPtr<CBitmapShape> bitmap(new CBitmapShape);
    bitmap->SetImage(dib);
    bitmap->SetSize(20, 10);
    // A quarter turn, in radians. The DIB is taken from the shape after this, so the expected
    // bytes are those of the turned image and not of the 2 by 1 original.
    bitmap->Rotate({0, 0}, std::numbers::pi / 2);
    document.Add(bitmap.Get());
    Pick(bitmap.Get(), document.CurrentLayer());
    Copied();
    const std::vector<std::uint8_t> expected = bitmap->GetDib()->CopyToPacked();
    EXPECT_EQ(clipboard.sets.back().packedDib, expected);

    // A pasted packed DIB becomes a pending bitmap shape.
    EXPECT_EQ(tool.PasteBitmap(&document, expected), 1);
    EXPECT_NE(dynamic_cast<CBitmapShape*>(tool.GetPendingShape(0)), nullptr);
    // Ten zero bytes do not make a packed DIB, and the paste answers 0 instead of raising.
    EXPECT_EQ(tool.PasteBitmap(&document, std::vector<std::uint8_t>(10, 0)), 0);

    CCadShape* line = document.AddLine({0, 0}, {10, 0});
    // The selection is emptied first so that it holds exactly the bitmap and the line. With a
    // second shape beside it, the bitmap is no longer offered as a packed DIB.
    tool.ClearSelection(0);
    Pick(bitmap.Get(), document.CurrentLayer());
    Pick(line, document.CurrentLayer());
    Copied();
    EXPECT_TRUE(clipboard.sets.back().packedDib.empty());
}

// The picture of a bitmap copied alone is that bitmap: its pixels, the right way up, on the
// whole picture but for the margin of a pixel that every copied picture has.
TEST_F(SelectToolClipboardTest, ABitmapCopiedAloneIsABitmapInThePicture) {
    CObjectPtr<CDib> dib(new CDib(3, 2, 24));
    dib->CreateSection();
    // Three different colours below a white row make any mistake visible: a mirrored picture, one
    // that is upside down or one with red and blue exchanged. Row 0 of the DIB is the bottom one,
    // so these pixels are expected in row 1 of the QImage.
    const std::uint32_t bottomRow[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int x = 0; x < 3; ++x) {
        dib->SetPixelValue(x, 0, bottomRow[x]);
        dib->SetPixelValue(x, 1, 0xFFFFFF);
    }
    CObjectPtr<CBitmapShape> bitmap(new CBitmapShape);
    bitmap->SetImage(dib);
    bitmap->SetSize(30, 20);
    Pick(document.Add(bitmap.Get()), document.CurrentLayer());
    Copied();
    const std::vector<std::uint8_t>& metafile = clipboard.sets.back().metafile;
    const std::vector<emf_test::Record> records = emf_test::SplitRecords(metafile);
    emf_test::ExpectWellFormed(metafile, records);
    const std::vector<const emf_test::Record*> bitmaps =
        emf_test::OfType(records, emf_test::kStretchDIBits);
    ASSERT_EQ(bitmaps.size(), 1u);
    // The bounds in the metafile's header record: left, top, right, bottom. The expected
    // destination is worked out from them, so the test does not fix the size of the picture; a
    // right bound of 102 asks for 100 as the third value.
    const std::vector<std::int32_t> bounds = records.front().Ints(8, 4);
    EXPECT_EQ(emf_test::BitmapDest(*bitmaps.front()),
              (std::vector<std::int32_t>{1, 1, bounds[2] - 2, bounds[3] - 2}));
    const QImage pixels = emf_test::BitmapPixels(*bitmaps.front());
    // The record holds the 3 by 2 source pixels, not an image enlarged to the shape's 30 by 20.
    ASSERT_EQ(pixels.size(), QSize(3, 2));
    // Pixel values are blue, green, red from the lowest byte up.
    EXPECT_EQ(pixels.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(pixels.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(pixels.pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(pixels.pixel(1, 0), qRgb(255, 255, 255));
}

// The picture on the clipboard, played by a program that opens metafiles, shows a gradation
// inside its circle as the clipboard's bitmap does, not as the square of its bands.
TEST_F(SelectToolClipboardTest, AGradationInTheCopiedPictureStaysInItsCircle) {
    // Comes first because the comparison below needs Inkscape to play the metafile.
    BRIVEL_SKIP_WITHOUT_INKSCAPE();
    FaceColorRecord record;
    record.kind = kFaceKindGradation + GRADATION_LINEAR;
    record.color = 0x0000FF;
    record.endColor = 0xFF0000;
    record.angle = 30;
    CCadShape* circle = document.AddCircle({40, 40}, 20);
    // The temporary pointer lets go at the end of this statement, so the circle has to take its
    // own hold on the colour during the call.
    circle->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(&record, int(sizeof record))).Get());
    Pick(circle, document.CurrentLayer());
    Copied();
    const CSelectionClipboardData& data = clipboard.sets.back();
    ASSERT_FALSE(data.bitmap.isNull());
    const QImage drawn = data.bitmap.convertToFormat(QImage::Format_RGB32);
    // Played at the size of the clipboard's bitmap, so that both pictures cover the same pixels
    // when their ink is compared.
    const QImage played = emf_play::PlayInInkscape(data.metafile, drawn.size());
    ASSERT_FALSE(played.isNull());
    emf_play::ExpectSameInk(played, drawn, drawn.rect(), "gradation in a circle", 2, 8);
}

TEST_F(SelectToolClipboardTest, AddAsPartGroupsSeveralShapesAndAsksForTheName) {
    CCadShape* first = document.AddLine({0, 0}, {10, 0});
    CCadShape* second = document.AddLine({0, 5}, {10, 5});
    Pick(first, document.CurrentLayer());
    Pick(second, document.CurrentLayer());
    plat::CommandUI ui;
    tool.OnUpdateCommand(ID_SELECT_ADD_PARTS, ui);
    EXPECT_TRUE(ui.IsEnabled());

    // Takes the place of the name dialog: it writes the name through the reference and returns the
    // OK code, which lets the part be added. The second editor below returns 0, as a cancelled
    // dialog does.
    SetPartsNameEditor([](CCadDocument*, const CCadParts&, std::string& name) {
        name = "bolt";
        return kPartsDialogOk;
    });
    tool.OnCommand(&document, ID_SELECT_ADD_PARTS);
    ASSERT_EQ(clipboard.partNames, std::vector<std::string>{"bolt"});
    // rfind with position 0 can match only at the start, so the text has to begin with the group
    // that holds both lines.
    EXPECT_EQ(clipboard.partShapes[0].rfind("GROUP(", 0), 0u);
    // Making the part records no undo step in the drawing, though its shapes are grouped for it.
    EXPECT_EQ(document.packs, 0);

    // Cancelled: nothing is added.
    SetPartsNameEditor([](CCadDocument*, const CCadParts&, std::string&) { return 0; });
    tool.OnCommand(&document, ID_SELECT_ADD_PARTS);
    // The one entry is "bolt" from the first run.
    EXPECT_EQ(clipboard.partNames.size(), 1u);
}
