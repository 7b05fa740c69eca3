/*
 * Drives the select tool's edit commands against a test document and compares the resulting shape
 * lists, bounding boxes and undo steps with hand-worked values. A typical test draws shapes, adds
 * them to the tool's selection, sets the answers a fake dialog host will give, and sends a command
 * id through OnCommand. The outcome is checked, the step is undone, and the original shape
 * pointers must be back in their old order. The command host, the snap point and the last dialog
 * values are global, so the fixture resets them around a test. Rectangles read left, top, right,
 * bottom with y growing upwards, so top is the larger number.
 */
#include "tools/SelectToolCommands.h"
#include "tools/SelectTool.h"

#include "tools/tests/SnapPickTestSupport.h"

#include "core/Undo.h"
#include "platform/CommandRouter.h"
#include "shapes/GroupShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace snap_pick_test;

namespace {

// The undo-recording document at a paper scale of the test's choosing.
class UndoDocument : public UndoRecordingDocument {
public:
    // Lengths typed in a dialog are multiplied by this to give drawing lengths: at 0.5 an entered
    // 120 counts as 60.
    double factor = 1;

    double GetPaperScaleFactor() const override { return factor; }
    // Walks the list from head to tail, which is back to front in drawing order, and takes a null
    // layer as the current one. The pointers are the document's own objects, so comparing two such
    // vectors checks identity as well as order: a shape replaced by an equal copy makes them
    // differ.
    std::vector<CCadShape*> Shapes(CCadLayer* layer = nullptr) const {
        std::vector<CCadShape*> shapes;
        const CObjectPtr<CShapeList> list =
            GetCurrentSheet()->GetShapeList(layer ? layer : CurrentLayer());
        for (CCadShape* shape = list->GetHead(); shape; shape = shape->GetNext())
            shapes.push_back(shape);
        return shapes;
    }
};

// Dialogs that answer with set values, or cancel.
class FakeHost : public CSelectCommandHost {
public:
    // An optional without a value makes its dialog act as cancelled, and a null layer does the
    // same for the layer dialog. A new host therefore cancels whatever it is asked until a test
    // fills in an answer.
    std::optional<double> angle;
    std::optional<CSelectMoveValues> move;
    std::optional<CSelectScaleValues> scale;
    CCadLayer* layer = nullptr;
    bool layerCopy = false;
    std::vector<QString> messages;
    // The values the command offered at the last opening of the scale dialog.
    CSelectScaleValues scaleShown;

    bool RunAngleDialog(double& degrees) override {
        if (angle)
            degrees = *angle;
        return angle.has_value();
    }
    bool RunMoveDialog(CSelectMoveValues& values) override {
        if (move)
            values = *move;
        return move.has_value();
    }
    bool RunScaleDialog(CSelectScaleValues& values) override {
        // Stored before the cancel check, so that a test can read the offered sizes of a dialog
        // that was then cancelled.
        scaleShown = values;
        if (!scale)
            return false;
        // A size left at 0 takes the offered one, like a field the user did not touch. A zero size
        // can therefore not be requested through this host unless the offered size is 0 too; the
        // zero size case calls ScaleFactorsOf directly instead. The filled-in sizes stay in the
        // optional and are used again at a second opening.
        scale->width = scale->width ? scale->width : values.width;
        scale->height = scale->height ? scale->height : values.height;
        values = *scale;
        return true;
    }
    bool RunMoveLayerDialog(CCadDocument*, CObjectPtr<CCadLayer>& chosen, bool& copy) override {
        if (!layer)
            return false;
        // The layer and the copy choice are written just on acceptance, so a cancel leaves the
        // caller's variables as they were.
        chosen = layer;
        copy = layerCopy;
        return true;
    }
    void ShowMessage(const QString& text) override { messages.push_back(text); }
};

// Google Test builds a new fixture object for each test, so document, host and tool start fresh,
// while the globals they work with would carry over without the resets below.
class SelectToolCommandsTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the host's address is already valid when
    // it is installed.
    SelectToolCommandsTest() {
        RegisterShapePrototypes();
        CCadTool::GetSnapPoint() = CSnapPoint();
        SetSelectCommandHost(&host);
    }
    // This body runs before the members are destroyed, so the global pointer is dropped while the
    // host still exists. The kept dialog values go back to their defaults as well, or the x of 10
    // left by the move test would show up in a later one.
    ~SelectToolCommandsTest() override {
        SetSelectCommandHost(nullptr);
        CCadTool::GetSnapPoint() = CSnapPoint();
        SelectMoveValues() = {};
        SelectScaleValues() = {};
        SelectRotateAngle() = 0;
    }

    // Adds to the selection in the order given, which the ordering and grouping tests depend on.
    // The layer must be the one that holds the shapes, since LocationOf looks them up there; null
    // means the current layer.
    void Pick(std::initializer_list<CCadShape*> shapes, CCadLayer* layer = nullptr) {
        for (CCadShape* shape : shapes)
            tool.AddSelection(&document,
                              document.LocationOf(shape, layer ? layer : document.CurrentLayer()),
                              {0, 0});
    }
    // Runs the command and checks it made one undo step that undo takes back exactly.
    void RunAndCheckUndo(int command, const std::function<void()>& check) {
        // Both layers are recorded, because a command such as move to layer changes two lists in
        // one step and undo has to restore both.
        const std::vector<CCadShape*> current = document.Shapes();
        const std::vector<CCadShape*> other = document.Shapes(document.OtherLayer());
        // A failed ASSERT leaves just this helper, not the calling test, so the caller's later
        // lines still run after a failure here.
        ASSERT_EQ(tool.OnCommand(&document, command), 1);
        // The count runs from the start of the test and undo does not set it back to 0 for the
        // caller. A test that runs a second command through this helper first sets packs to 0.
        EXPECT_EQ(document.packs, 1);
        check();
        document.Undo();
        // Pointers are compared, so undo must put the original objects back in their places;
        // equal-looking copies would fail.
        EXPECT_EQ(document.Shapes(), current);
        EXPECT_EQ(document.Shapes(document.OtherLayer()), other);
    }
    static CFloatRect Box(const CCadShape* shape) { return shape->GetBoundRect(nullptr); }

    UndoDocument document;
    FakeHost host;
    CSelectTool tool;
};

// Compares with a small tolerance because rotation and scaling leave rounding errors, for instance
// from the sine and cosine of 90 degrees.
void ExpectRect(const CFloatRect& rect, const CFloatRect& expected) {
    EXPECT_NEAR(rect.left, expected.left, 1e-9);
    EXPECT_NEAR(rect.top, expected.top, 1e-9);
    EXPECT_NEAR(rect.right, expected.right, 1e-9);
    EXPECT_NEAR(rect.bottom, expected.bottom, 1e-9);
}

} // namespace

// Two lines, a horizontal one from (10, 10) to (30, 10) and a vertical one from (40, 10) to
// (40, 20): the selection box is (10, 20)-(40, 10), its centre (25, 15).
TEST_F(SelectToolCommandsTest, TransformsAboutTheCentreOrTheGivenPointInOneUndoStep) {
    // One command with its expected boxes for the horizontal line (first) and the vertical line
    // (second). setUp may be null; otherwise it receives the case's own host and document, not the
    // fixture's.
    struct Case {
        const char* name;
        int command;
        std::function<void(FakeHost&, UndoDocument&)> setUp;
        CFloatRect first;
        CFloatRect second;
    };
    // Mirroring left-right about x = 25 sends x to 50 - x, so 10..30 becomes 20..40. Rotating left
    // turns an offset (dx, dy) from the centre into (-dy, dx): the end (10, 10) has offset (-15,
    // -5), which becomes (5, -15) and lands on (30, 0).
    const Case cases[] = {
        {"mirror left-right",
         ID_SELECT_MIRROR_LEFT_RIGHT,
         nullptr,
         {20, 10, 40, 10},
         {10, 20, 10, 10}},
        {"mirror top-bottom",
         ID_SELECT_MIRROR_TOP_BOTTOM,
         nullptr,
         {10, 20, 30, 20},
         {40, 20, 40, 10}},
        {"rotate left", ID_SELECT_ROTATE_LEFT, nullptr, {30, 20, 30, 0}, {20, 30, 30, 30}},
        {"rotate right", ID_SELECT_ROTATE_RIGHT, nullptr, {20, 30, 20, 10}, {20, 0, 30, 0}},
        {"rotate by the dialog",
         ID_SELECT_ROTATE_ANGLE,
         [](FakeHost& h, UndoDocument&) { h.angle = 180; },
         {20, 20, 40, 20},
         {10, 20, 10, 10}},
        {"rotate left at the snap point",
         ID_SELECT_ROTATE_LEFT_AT_POINT,
         [](FakeHost&, UndoDocument&) {
             // With the snap point as pivot the end at (10, 10) stays put, and (30, 10), offset
             // (20, 0), goes to offset (0, 20), which is (10, 30).
             CCadTool::GetSnapPoint().position = {10, 10};
         },
         {10, 30, 10, 10},
         {0, 40, 10, 40}},
        {"rotate by the dialog at the snap point",
         ID_SELECT_ROTATE_ANGLE_AT_POINT,
         [](FakeHost& h, UndoDocument&) {
             // A negative angle turns clockwise: offset (20, 0) becomes (0, -20), so the line
             // hangs from (10, 10) down to (10, -10).
             h.angle = -90;
             CCadTool::GetSnapPoint().position = {10, 10};
         },
         {10, 10, 10, -10},
         {10, -20, 20, -20}},
        {"scale by ratio",
         ID_SELECT_SCALE,
         [](FakeHost& h, UndoDocument&) {
             h.scale = CSelectScaleValues{};
             // Just the horizontal percentage is set, yet y doubles too, since the default values
             // ask for the same ratio in both directions. From the centre (25, 15), x = 10 goes to
             // 25 - 30 = -5 and y = 10 to 15 - 10 = 5.
             h.scale->horzPercent = 200;
         },
         {-5, 5, 35, 5},
         {55, 25, 55, 5}},
        {"scale by width at scale factor 0.5",
         ID_SELECT_SCALE,
         [](FakeHost& h, UndoDocument& d) {
             d.factor = 0.5;
             h.scale = CSelectScaleValues{};
             h.scale->scaleBy = ScaleBy::Size;
             h.scale->width = 120; // 60 mm on paper: twice the box width of 30 mm
             // Must have no effect, because the width is the given size and the height follows its
             // ratio of 2.
             h.scale->height = 1;
             h.scale->givenSize = ScaleGivenSize::Width;
         },
         {-5, 5, 35, 5},
         {55, 25, 55, 5}},
        {"move by the dialog at scale factor 0.5",
         ID_SELECT_MOVE_OFFSET,
         [](FakeHost& h, UndoDocument& d) {
             d.factor = 0.5;
             // At factor 0.5 the entered offset (10, -4) moves the shapes by (5, -2), so the line
             // at y = 10 ends at y = 8. The false asks for a move and not a copy.
             h.move = CSelectMoveValues{10, -4, false};
         },
         {15, 8, 35, 8},
         {45, 18, 45, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document, host and tool per case keep the undo count and the selection of one case
        // out of the next.
        UndoDocument doc;
        FakeHost h;
        SetSelectCommandHost(&h);
        CSelectTool t;
        // The snap point is global, so the (10, 10) of an earlier case has to be cleared before
        // setUp runs.
        CCadTool::GetSnapPoint() = CSnapPoint();
        CCadShape* a = doc.AddLine({10, 10}, {30, 10});
        CCadShape* b = doc.AddLine({40, 10}, {40, 20});
        t.AddSelection(&doc, doc.LocationOf(a, doc.CurrentLayer()), {0, 0});
        t.AddSelection(&doc, doc.LocationOf(b, doc.CurrentLayer()), {0, 0});
        // Runs after the selection is made but before the command, which reads the dialog answers,
        // the paper scale and the snap point when it executes.
        if (c.setUp)
            c.setUp(h, doc);
        ASSERT_EQ(t.OnCommand(&doc, c.command), 1);
        EXPECT_EQ(doc.packs, 1);
        const std::vector<CCadShape*> shapes = doc.Shapes();
        ASSERT_EQ(shapes.size(), 2u);
        ExpectRect(Box(shapes[0]), c.first);
        ExpectRect(Box(shapes[1]), c.second);
        EXPECT_EQ(t.GetPickCount(), 2); // the copies are the new selection
        doc.Undo();
        EXPECT_EQ(doc.Shapes(), (std::vector<CCadShape*>{a, b}));
        // The original must be unchanged in itself, not just back in the list: the transform has
        // to work on a copy for undo to restore the old geometry.
        ExpectRect(Box(a), {10, 10, 30, 10});
    }
    // The last case's host is gone once the loop ends, so the global pointer goes back to the
    // fixture's host.
    SetSelectCommandHost(&host);
}

TEST_F(SelectToolCommandsTest, MoveDialogCopiesByDefault) {
    CCadShape* line = document.AddLine({10, 10}, {30, 10});
    Pick({line});
    host.move = CSelectMoveValues{10, 0, true};
    // Read before the command runs, so this is the default and not the value the fake dialog is
    // about to return.
    EXPECT_TRUE(SelectMoveValues().copy);
    RunAndCheckUndo(ID_SELECT_MOVE_OFFSET, [&] {
        const std::vector<CCadShape*> shapes = document.Shapes();
        ASSERT_EQ(shapes.size(), 2u);
        // The copy goes in directly before its original, so the original moves from index 0 to
        // index 1.
        EXPECT_EQ(shapes[1], line);
        ExpectRect(Box(shapes[0]), {20, 10, 40, 10});
    });
    // The dialog's values are kept for its next opening.
    EXPECT_EQ(SelectMoveValues().x, 10);
}

TEST_F(SelectToolCommandsTest, CancelledDialogsAndZeroScaleChangeNothing) {
    CCadShape* line = document.AddLine({10, 10}, {30, 10});
    Pick({line});
    // The commands that open a dialog return 1 on a cancel as well: the command counts as handled
    // although nothing changed. The host has no answers set yet, so each of these dialogs is
    // cancelled.
    for (int command : {ID_SELECT_ROTATE_ANGLE, ID_SELECT_MOVE_OFFSET, ID_SELECT_SCALE,
                        ID_SELECT_MOVE_TO_LAYER, ID_SELECT_ROTATE_ANGLE_AT_POINT})
        EXPECT_EQ(tool.OnCommand(&document, command), 1);
    EXPECT_EQ(document.packs, 0);
    EXPECT_TRUE(host.messages.empty());
    // The size fields show the selection in drawing units.
    EXPECT_NEAR(host.scaleShown.width, 20, 1e-9);
    // A horizontal line has no height, so the dialog is offered 0 here.
    EXPECT_NEAR(host.scaleShown.height, 0, 1e-9);

    host.scale = CSelectScaleValues{};
    // A ratio of 0 would collapse the shapes, so the command shows a message and opens no undo
    // step.
    host.scale->horzPercent = 0;
    tool.OnCommand(&document, ID_SELECT_SCALE);
    EXPECT_EQ(document.packs, 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], QString::fromUtf8("倍率には0を指定できません"));
    EXPECT_EQ(document.Shapes(), std::vector<CCadShape*>{line});
}

TEST_F(SelectToolCommandsTest, ScaleFactorsOfTheDialog) {
    // An expected value of nullopt means that the input must be refused; otherwise both factors
    // are compared.
    struct Case {
        const char* name;
        CSelectScaleValues values;
        double paperScale;
        std::optional<CScaleFactors> expected;
    };
    const CFloatRect box{0, 10, 20, 0}; // 20 wide, 10 high
    // Builds a request by size. The cases below put 99 in the field that givenSize leaves out, to
    // show that it has no influence.
    const auto size = [](double w, double h, ScaleGivenSize given) {
        CSelectScaleValues v;
        v.scaleBy = ScaleBy::Size;
        v.width = w;
        v.height = h;
        v.givenSize = given;
        return v;
    };
    CSelectScaleValues free;
    free.sameRatio = false;
    free.horzPercent = 50;
    free.vertPercent = 300;
    // Keeps the 300 in vertPercent, so the expected (0.5, 0.5) shows that the horizontal ratio
    // wins when both are to be the same.
    CSelectScaleValues same = free;
    same.sameRatio = true;
    CSelectScaleValues zero = free;
    // Not exactly zero: 0.001 percent is a factor of 0.00001, which is still refused as too small.
    zero.vertPercent = 0.001;
    // Sizes are multiplied by the paper scale and divided by the box: at 0.5 a size of 80 by 20 is
    // 40 by 10, and over 20 by 10 that gives (2, 1).
    const Case cases[] = {
        {"ratios", free, 1, CScaleFactors{0.5, 3}},
        {"same ratio", same, 1, CScaleFactors{0.5, 0.5}},
        {"zero ratio", zero, 1, std::nullopt},
        {"width given", size(40, 99, ScaleGivenSize::Width), 1, CScaleFactors{2, 2}},
        {"height given", size(99, 5, ScaleGivenSize::Height), 1, CScaleFactors{0.5, 0.5}},
        {"both given", size(40, 5, ScaleGivenSize::Both), 1, CScaleFactors{2, 0.5}},
        {"at factor 0.5", size(80, 20, ScaleGivenSize::Both), 0.5, CScaleFactors{2, 1}},
        {"zero size", size(0, 5, ScaleGivenSize::Both), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CScaleFactors> f = ScaleFactorsOf(c.values, box, c.paperScale);
        // Stops on a mismatch, since the lines below read the expected value whenever a result
        // exists.
        ASSERT_EQ(f.has_value(), c.expected.has_value());
        if (f) {
            EXPECT_NEAR(f->sx, c.expected->sx, 1e-9);
            EXPECT_NEAR(f->sy, c.expected->sy, 1e-9);
        }
    }
    // A box without height keeps that direction at 1.
    const std::optional<CScaleFactors> flat =
        ScaleFactorsOf(size(40, 7, ScaleGivenSize::Both), {0, 0, 20, 0}, 1);
    ASSERT_TRUE(flat);
    // The requested height of 7 cannot be reached from a height of 0, so it is ignored instead of
    // causing a division by zero or a refusal.
    EXPECT_EQ(flat->sy, 1);
}

TEST_F(SelectToolCommandsTest, AlignAndDistribute) {
    // The expected boxes follow the list order of the three circles, which the commands keep.
    struct Case {
        const char* name;
        int command;
        std::vector<CFloatRect> expected;
    };
    // Circles of radius 5 centred at (0, 0), (10, 20) and (40, 5).
    const Case cases[] = {
        {"left", ID_SELECT_ALIGN_LEFT, {{-5, 5, 5, -5}, {-5, 25, 5, 15}, {-5, 10, 5, 0}}},
        {"right", ID_SELECT_ALIGN_RIGHT, {{35, 5, 45, -5}, {35, 25, 45, 15}, {35, 10, 45, 0}}},
        {"top", ID_SELECT_ALIGN_TOP, {{-5, 25, 5, 15}, {5, 25, 15, 15}, {35, 25, 45, 15}}},
        {"bottom", ID_SELECT_ALIGN_BOTTOM, {{-5, 5, 5, -5}, {5, 5, 15, -5}, {35, 5, 45, -5}}},
        {"horizontal centre",
         ID_SELECT_ALIGN_HORZ_CENTER,
         {{15, 5, 25, -5}, {15, 25, 25, 15}, {15, 10, 25, 0}}},
        {"vertical centre",
         ID_SELECT_ALIGN_VERT_CENTER,
         {{-5, 15, 5, 5}, {5, 15, 15, 5}, {35, 15, 45, 5}}},
        {"distribute horizontally",
         ID_SELECT_DISTRIBUTE_HORZ,
         {{-5, 5, 5, -5}, {15, 25, 25, 15}, {35, 10, 45, 0}}},
        {"distribute vertically",
         ID_SELECT_DISTRIBUTE_VERT,
         {{-5, 5, 5, -5}, {5, 25, 15, 15}, {35, 15, 45, 5}}},
    };
    // The joint box runs from -5 to 45 in x and from -5 to 25 in y, so the centre commands line up
    // on x = 20 and y = 10. Distributing keeps the outer circles and spaces the rest by position,
    // not by pick order: the vertical centres 0, 20 and 5 sort to 0, 5, 20, so it is the third
    // circle that moves, from 5 to 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoDocument doc;
        CSelectTool t;
        CCadShape* shapes[] = {doc.AddCircle({0, 0}, 5), doc.AddCircle({10, 20}, 5),
                               doc.AddCircle({40, 5}, 5)};
        for (CCadShape* shape : shapes)
            t.AddSelection(&doc, doc.LocationOf(shape, doc.CurrentLayer()), {0, 0});
        ASSERT_EQ(t.OnCommand(&doc, c.command), 1);
        EXPECT_EQ(doc.packs, 1);
        const std::vector<CCadShape*> result = doc.Shapes();
        ASSERT_EQ(result.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            ExpectRect(Box(result[i]), c.expected[i]);
        doc.Undo();
        // The shapes were inserted in this order, so the array doubles as the expected list after
        // undo.
        EXPECT_EQ(doc.Shapes(), std::vector<CCadShape*>(std::begin(shapes), std::end(shapes)));
    }
}

TEST_F(SelectToolCommandsTest, BringToFrontAndSendToBackKeepTheSelectionOrder) {
    CCadShape* first = document.AddLine({0, 0}, {10, 0});
    CCadShape* a = document.AddLine({0, 10}, {10, 10});
    CCadShape* middle = document.AddLine({0, 20}, {10, 20});
    CCadShape* b = document.AddLine({0, 30}, {10, 30});
    // Picked against the list order on purpose: b must end up before a, which shows that the pick
    // order decides.
    Pick({b, a});
    RunAndCheckUndo(ID_SELECT_TO_BACK, [&] {
        const std::vector<CCadShape*> shapes = document.Shapes();
        ASSERT_EQ(shapes.size(), 4u);
        // The moved shapes are replaced by copies, so they are compared by box, while the
        // untouched ones are compared by pointer. The list goes from first, a, middle, b to b, a,
        // first, middle.
        ExpectRect(Box(shapes[0]), Box(b));
        ExpectRect(Box(shapes[1]), Box(a));
        EXPECT_EQ(shapes[2], first);
        EXPECT_EQ(shapes[3], middle);
    });
    tool.ClearSelection(0);
    // Undo has put the original objects back, so they can be looked up and picked again after the
    // selection is emptied.
    Pick({first, a});
    // The helper expects a count of exactly 1, and the first command has already raised it.
    document.packs = 0;
    RunAndCheckUndo(ID_SELECT_TO_FRONT, [&] {
        const std::vector<CCadShape*> shapes = document.Shapes();
        ASSERT_EQ(shapes.size(), 4u);
        // Shapes at the front sit at the tail of the list, again in pick order, which gives
        // middle, b, first, a.
        EXPECT_EQ(shapes[0], middle);
        EXPECT_EQ(shapes[1], b);
        ExpectRect(Box(shapes[2]), Box(first));
        ExpectRect(Box(shapes[3]), Box(a));
    });
}

TEST_F(SelectToolCommandsTest, GroupAndUngroupRoundTrip) {
    CCadShape* other = document.AddLine({0, 0}, {10, 0}, document.OtherLayer());
    CCadShape* kept = document.AddLine({50, 50}, {60, 50});
    CCadShape* line = document.AddLine({0, 10}, {10, 10});
    // Picked before the line, so the group must land on the other layer although the current layer
    // also has a picked shape.
    tool.AddSelection(&document, document.LocationOf(other, document.OtherLayer()), {0, 0});
    Pick({line});
    plat::CommandUI ui;
    tool.OnUpdateCommand(ID_SELECT_UNGROUP, ui);
    // Nothing picked is a group yet, so there is nothing to ungroup.
    EXPECT_FALSE(ui.IsEnabled());

    ASSERT_EQ(tool.OnCommand(&document, ID_SELECT_GROUP), 1);
    // The group lands on the first picked shape's layer, in its place.
    ASSERT_EQ(document.Shapes(document.OtherLayer()).size(), 1u);
    auto* group = dynamic_cast<CGroupShape*>(document.Shapes(document.OtherLayer())[0]);
    ASSERT_NE(group, nullptr);
    // The line has left the current layer for the group, and the unpicked shape stays.
    EXPECT_EQ(document.Shapes(), std::vector<CCadShape*>{kept});
    // Checked before the boxes are read, because the child is dereferenced there. Children are
    // numbered in pick order: the shape from the other layer, then the line.
    ASSERT_TRUE(group->GetChild(1));
    ExpectRect(Box(group->GetChild(0).Get()), {0, 0, 10, 0});
    ExpectRect(Box(group->GetChild(1).Get()), {0, 10, 10, 10});
    ASSERT_EQ(tool.GetPickCount(), 1);
    plat::CommandUI again;
    tool.OnUpdateCommand(ID_SELECT_UNGROUP, again);
    EXPECT_TRUE(again.IsEnabled());

    tool.OnCommand(&document, ID_SELECT_UNGROUP);
    // Grouping and ungrouping are separate undo steps, so it takes two undos to get back to the
    // start.
    EXPECT_EQ(document.packs, 2);
    const std::vector<CCadShape*> members = document.Shapes(document.OtherLayer());
    // The members stay on the group's layer; ungrouping does not send the line back to the layer
    // it came from.
    ASSERT_EQ(members.size(), 2u);
    ExpectRect(Box(members[0]), {0, 0, 10, 0});
    ExpectRect(Box(members[1]), {0, 10, 10, 10});
    EXPECT_EQ(tool.GetPickCount(), 2);

    document.Undo();
    // The first undo brings back the very same group object, not a rebuilt one.
    EXPECT_EQ(document.Shapes(document.OtherLayer()), std::vector<CCadShape*>{group});
    document.Undo();
    EXPECT_EQ(document.Shapes(document.OtherLayer()), std::vector<CCadShape*>{other});
    // The second undo returns the members to their two layers, with the line behind the kept shape
    // in its old position.
    EXPECT_EQ(document.Shapes(), (std::vector<CCadShape*>{kept, line}));
}

// Polyline vertices of the shapes of the current layer.
std::vector<std::vector<CFloatPoint>> PolylinesOf(const std::vector<CCadShape*>& shapes,
                                                  std::vector<int>* loops = nullptr) {
    // A shape that is not a polygon makes the whole result empty, so the callers' size checks fail
    // instead of comparing a partial list. If loops is given, a closing flag is appended for each
    // polygon; the vector is not cleared first.
    std::vector<std::vector<CFloatPoint>> result;
    for (CCadShape* shape : shapes) {
        auto* polygon = dynamic_cast<CPolygonShape*>(shape);
        if (!polygon)
            return {};
        result.emplace_back();
        for (int i = 0; i < polygon->GetVertexCount(); ++i) {
            CFloatPoint point;
            polygon->GetVertex(i, point);
            result.back().push_back(point);
        }
        if (loops)
            loops->push_back(polygon->GetLoop());
    }
    return result;
}

TEST_F(SelectToolCommandsTest, JoinTouchingLinesIntoPolylines) {
    const CFloatPoint A{0, 0}, B{10, 0}, C{10, 10}, D{0, 10};
    using Segment = std::pair<CFloatPoint, CFloatPoint>;
    // The expected vertex lists and loop flags run in parallel, one entry for each resulting
    // polyline.
    struct Case {
        const char* name;
        std::vector<Segment> lines;
        std::vector<std::vector<CFloatPoint>> expected;
        std::vector<int> loops;
    };
    // In the second case C-B comes first, D-C attaches at its C end and A-B at its B end, giving
    // D, C, B, A. A closing line sets the loop flag and does not repeat the first vertex. For ends
    // 0.05 apart the point met first, (10, 0), is kept and (10.05, 0) is dropped. Lines that do
    // not touch still become polylines of two vertices.
    const Case cases[] = {
        {"in order", {{A, B}, {C, B}, {C, D}}, {{A, B, C, D}}, {0}},
        {"out of order, reversed", {{C, B}, {D, C}, {A, B}}, {{D, C, B, A}}, {0}},
        {"a fourth line closes it", {{A, B}, {C, B}, {C, D}, {D, A}}, {{A, B, C, D}}, {1}},
        {"ends within the touch radius", {{A, B}, {{10.05, 0}, C}}, {{A, B, C}}, {0}},
        {"apart", {{A, B}, {C, D}}, {{A, B}, {C, D}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoDocument doc;
        CSelectTool t;
        std::vector<CCadShape*> lines;
        for (const auto& [from, to] : c.lines) {
            lines.push_back(doc.AddLine(from, to));
            t.AddSelection(&doc, doc.LocationOf(lines.back(), doc.CurrentLayer()), {0, 0});
        }
        ASSERT_EQ(t.OnCommand(&doc, ID_SELECT_JOIN_POLYLINES), 1);
        EXPECT_EQ(doc.packs, 1);
        std::vector<int> loops;
        const auto polylines = PolylinesOf(doc.Shapes(), &loops);
        ASSERT_EQ(polylines.size(), c.expected.size());
        for (size_t i = 0; i < polylines.size(); ++i)
            EXPECT_EQ(polylines[i], c.expected[i]);
        EXPECT_EQ(loops, c.loops);
        doc.Undo();
        // Joining replaces the lines, so undo has to bring back the original line objects in their
        // old order.
        EXPECT_EQ(doc.Shapes(), lines);
    }
}

TEST_F(SelectToolCommandsTest, JoinClosesAnAlmostClosedPolylineOnlyBesideOtherShapes) {
    // The last point lies 0.05 from the first, a gap that the touch radius test above also
    // bridges.
    const std::initializer_list<CFloatPoint> points = {
        {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.05}};
    CCadShape* polyline = document.AddPolygon(points, false);
    CCadShape* line = document.AddLine({50, 50}, {60, 50});
    Pick({polyline, line});
    RunAndCheckUndo(ID_SELECT_JOIN_POLYLINES, [&] {
        std::vector<int> loops;
        const auto polylines = PolylinesOf(document.Shapes(), &loops);
        ASSERT_EQ(polylines.size(), 2u);
        // Closing sets the loop flag but merges nothing, so the nearly coinciding end vertex
        // remains as the fifth.
        EXPECT_EQ(polylines[0].size(), 5u);
        EXPECT_EQ(polylines[1], (std::vector<CFloatPoint>{{50, 50}, {60, 50}}));
        EXPECT_EQ(loops, (std::vector<int>{1, 0}));
    });
    document.packs = 0;
    tool.ClearSelection(0);
    Pick({polyline});
    RunAndCheckUndo(ID_SELECT_JOIN_POLYLINES, [&] {
        std::vector<int> loops;
        const auto polylines = PolylinesOf({document.Shapes().at(0)}, &loops);
        ASSERT_EQ(polylines.size(), 1u);
        EXPECT_EQ(polylines[0].size(), 5u);
        // Picked alone the polyline stays open, though the command still replaces it in one undo
        // step.
        EXPECT_EQ(loops[0], 0);
        EXPECT_EQ(document.Shapes().at(1), line);
    });
}

TEST_F(SelectToolCommandsTest, BreakIntoLinesKeepsTheLineAttributes) {
    CCadShape* polyline = document.AddPolygon({{0, 0}, {10, 0}, {10, 10}}, false);
    polyline->SetLineColor(0xFF);
    Pick({polyline});
    RunAndCheckUndo(ID_SELECT_BREAK_LINES, [&] {
        const std::vector<CCadShape*> shapes = document.Shapes();
        // An open polyline of three vertices gives two lines; there is none from the last vertex
        // back to the first.
        ASSERT_EQ(shapes.size(), 2u);
        ExpectRect(Box(shapes[0]), {0, 0, 10, 0});
        ExpectRect(Box(shapes[1]), {10, 10, 10, 0});
        // Starts at a value other than the expected one, so the check fails if GetLineColor writes
        // nothing.
        int color = 0;
        shapes[1]->GetLineColor(color);
        EXPECT_EQ(color, 0xFF);
    });
}

TEST_F(SelectToolCommandsTest, MoveOrCopyToAnotherLayer) {
    CCadShape* stays = document.AddLine({0, 0}, {10, 0}, document.OtherLayer());
    CCadShape* line = document.AddLine({0, 10}, {10, 10});
    CCadShape* there = document.AddLine({0, 20}, {10, 20}, document.OtherLayer());
    Pick({line});
    tool.AddSelection(&document, document.LocationOf(there, document.OtherLayer()), {0, 0});
    // One picked shape is already on this layer and the other is not, so a single command covers
    // both situations.
    host.layer = document.OtherLayer();
    RunAndCheckUndo(ID_SELECT_MOVE_TO_LAYER, [&] {
        EXPECT_TRUE(document.Shapes().empty());
        const std::vector<CCadShape*> shapes = document.Shapes(document.OtherLayer());
        ASSERT_EQ(shapes.size(), 3u);
        EXPECT_EQ(shapes[0], stays);
        EXPECT_EQ(shapes[1], there); // already there: skipped
        // The moved line goes to the end of the target layer's list, in front of what was there.
        ExpectRect(Box(shapes[2]), {0, 10, 10, 10});
    });
    document.packs = 0;
    tool.ClearSelection(0);
    Pick({line});
    host.layerCopy = true;
    RunAndCheckUndo(ID_SELECT_MOVE_TO_LAYER, [&] {
        EXPECT_EQ(document.Shapes(), std::vector<CCadShape*>{line});
        // The copy joins the two shapes that undo left on the target layer, while the source line
        // stays where it is.
        EXPECT_EQ(document.Shapes(document.OtherLayer()).size(), 3u);
    });
}

TEST_F(SelectToolCommandsTest, MirrorCopyAcrossTheSnappedLine) {
    CCadShape* mirror = document.AddLine({100, 0}, {100, 100});
    CCadShape* circle = document.AddCircle({80, 50}, 5);
    CCadShape* slanted = document.AddLine({0, 0}, {10, 0});
    Pick({circle, slanted});
    plat::CommandUI off;
    tool.OnUpdateCommand(ID_SELECT_MIRROR_COPY_LINE, off);
    // The snap point was reset by the fixture, so there is no line to mirror across yet.
    EXPECT_FALSE(off.IsEnabled());
    CCadTool::GetSnapPoint() = CSnapPoint({100, 30}, kSnapOnOutline, circle);
    // The first snapped shape is the circle, which gives no axis, so the command has to find the
    // line in the second one. The mirror line is not part of the selection.
    CCadTool::GetSnapPoint().secondShape = mirror;
    plat::CommandUI on;
    tool.OnUpdateCommand(ID_SELECT_MIRROR_COPY_LINE, on);
    EXPECT_TRUE(on.IsEnabled());
    RunAndCheckUndo(ID_SELECT_MIRROR_COPY_LINE, [&] {
        const std::vector<CCadShape*> shapes = document.Shapes();
        ASSERT_EQ(shapes.size(), 5u);
        // Mirroring across x = 100 sends x to 200 - x: the centre at 80 goes to 120, giving
        // 115..125. Each copy is placed directly before its original, so the list becomes mirror,
        // copy, circle, copy, slanted.
        ExpectRect(Box(shapes[1]), {115, 55, 125, 45});
        EXPECT_EQ(shapes[2], circle);
        ExpectRect(Box(shapes[3]), {190, 0, 200, 0});
        EXPECT_EQ(shapes[4], slanted);
    });
}

TEST_F(SelectToolCommandsTest, DeleteIsOneUndoStep) {
    CCadShape* a = document.AddLine({0, 0}, {10, 0});
    CCadShape* b = document.AddLine({0, 10}, {10, 10});
    Pick({a});
    RunAndCheckUndo(ID_SELECT_DELETE,
                    [&] { EXPECT_EQ(document.Shapes(), std::vector<CCadShape*>{b}); });
}

TEST_F(SelectToolCommandsTest, EnablingFollowsTheSelection) {
    // The cases sit on both sides of each threshold: one shape for a transform, two for aligning,
    // three for distributing. Adding a part stays disabled even with three.
    struct Case {
        int command;
        int picks;
        bool enabled;
    };
    const Case cases[] = {
        {ID_SELECT_MIRROR_LEFT_RIGHT, 0, false},
        {ID_SELECT_MIRROR_LEFT_RIGHT, 1, true},
        {ID_SELECT_SCALE, 1, true},
        {ID_SELECT_ALIGN_LEFT, 1, false},
        {ID_SELECT_ALIGN_LEFT, 2, true},
        {ID_SELECT_DISTRIBUTE_HORZ, 2, false},
        {ID_SELECT_DISTRIBUTE_HORZ, 3, true},
        {ID_SELECT_ADD_PARTS, 3, false},
    };
    // Shared by the cases, which is possible because the loop asks for the enabled state and runs
    // no command.
    CCadShape* shapes[] = {document.AddLine({0, 0}, {10, 0}), document.AddLine({0, 10}, {10, 10}),
                           document.AddLine({0, 20}, {10, 20})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CSelectTool t;
        for (int i = 0; i < c.picks; ++i)
            t.AddSelection(&document, document.LocationOf(shapes[i], document.CurrentLayer()),
                           {0, 0});
        EXPECT_TRUE(t.HasCommandHandler(c.command));
        plat::CommandUI ui;
        // The return value says that the tool knows the command and is 1 even when the command is
        // disabled.
        EXPECT_EQ(t.OnUpdateCommand(c.command, ui), 1);
        EXPECT_EQ(ui.IsEnabled(), c.enabled);
    }
    // Without a selection, and for two shapes with distribute, a command changes nothing.
    CSelectTool empty;
    // Returns 1 with nothing selected: the command is taken, but it does no work.
    EXPECT_EQ(empty.OnCommand(&document, ID_SELECT_DELETE), 1);
    tool.AddSelection(&document, document.LocationOf(shapes[0], document.CurrentLayer()), {0, 0});
    tool.AddSelection(&document, document.LocationOf(shapes[1], document.CurrentLayer()), {0, 0});
    tool.OnCommand(&document, ID_SELECT_DISTRIBUTE_HORZ);
    EXPECT_EQ(document.packs, 0);
    // Adding as a part says it is not available and leaves the drawing alone.
    tool.OnCommand(&document, ID_SELECT_ADD_PARTS);
    // Exactly one message also shows that the delete and the distribute before it did nothing
    // without saying so.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(host.messages[0].isEmpty());
    EXPECT_EQ(document.packs, 0);
}
