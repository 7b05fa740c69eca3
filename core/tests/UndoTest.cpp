// Undo nodes, packs and rings: a whole user action undone and redone through a full ring,
// the ring's slot rules, and removals undone after their names were taken.

#include "core/Undo.h"
#include "core/tests/StructureTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace structure_test;

// The drawing as text: pages in order; per page its current sheet and layer, its layers with
// flags, and per sheet the shapes of each layer (by x of their end point) with their attach
// counts. The document's current page is left out: putting a page back makes it current.
std::string Dump(const CTestDocument& document) {
    std::ostringstream out;
    for (const CObjectPtr<CCadPage>& page : document.m_pages) {
        out << page->GetName() << " [" << page->GetCurrentSheet()->GetName() << "/"
            << page->GetCurrentLayer()->GetName() << "]";
        for (CCadLayer* layer = page->GetFirstLayer(); layer; layer = layer->GetNext())
            out << " " << layer->GetName() << "(" << layer->GetFlag() << ")";
        out << "\n";
        for (CCadSheet* sheet = page->GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
            out << "  " << sheet->GetName() << ":";
            for (CCadLayer* layer = page->GetFirstLayer(); layer; layer = layer->GetNext()) {
                out << " " << layer->GetName() << "{";
                for (CTestShape* shape : ShapesOf(sheet, layer))
                    out << shape->m_p1.x << "@" << shape->m_attached << " ";
                out << "}";
            }
            out << "\n";
        }
    }
    return out.str();
}

// Records undo nodes the way the program's document does while a pack is open.
struct UndoFixture : ::testing::Test {
    static void SetUpTestSuite() { RegisterStructurePrototypes(); }
    void SetUp() override { ResetStructureOptions(); }

    // A new action empties the redo ring, because packs undone earlier no longer fit the changed
    // drawing. The recording helpers below dereference pack, so they have to run between Begin and
    // End.
    void Begin() {
        redo.RemoveAll();
        pack = std::make_unique<CUndoPack>();
    }
    // An action that recorded nothing is dropped here, so it takes no slot and pushes no older
    // action out of the ring.
    void End() {
        if (!pack->IsEmpty())
            undo.Push(std::move(pack));
        pack.reset();
    }
    // Executing a pack yields its inverse, and that inverse is what the other ring stores. Undo
    // and Redo are thus the same step with the rings swapped.
    void Undo() { redo.Push(undo.PopAndExecute(&document)); }
    void Redo() { undo.Push(redo.PopAndExecute(&document)); }

    // The node gets the location that InsertShape returns, not the requested one, since the
    // request names the shape to insert before, or null for the end. The local counted pointer
    // goes away on return, so the raw result is good as long as the drawing or a node holds the
    // shape.
    CTestShape* AddShape(const CShapeLocation& where, double id) {
        CObjectPtr<CTestShape> shape(new CTestShape({0, 0}, {id, 0}));
        const CShapeLocation inserted = where.InsertShape(&document, shape.Get());
        pack->AddNode(std::make_unique<CUndoAddShapeNode>(inserted));
        return shape.Get();
    }
    // The node needs the place after the removed shape, which RemoveShape returns, to put the
    // shape back in the same order.
    void RemoveShape(const CShapeLocation& where) {
        const CShapeLocation following = where.RemoveShape(&document);
        pack->AddNode(std::make_unique<CUndoRemoveShapeNode>(following, where.m_shape.Get()));
    }
    void RemoveLayer(CCadPage* page, CCadLayer* layer) {
        // This reference keeps the layer alive after the page has let go of it, until the node has
        // been built from the raw pointer.
        const CObjectPtr<CCadLayer> held(layer);
        const CObjectPtr<CCadLayer> following = page->RemoveLayer(&document, layer);
        pack->AddNode(std::make_unique<CUndoRemoveLayerNode>(page, following.Get(), layer));
    }
    CCadSheet* AddSheet(CCadPage* page, CCadSheet* position, const char* name) {
        const CObjectPtr<CCadSheet> sheet = page->AddNewSheet(&document, position, name);
        // The switch to the new sheet gets no node of its own, so undoing the addition also has to
        // bring back the sheet that was current before.
        page->SetCurrentSheet(sheet.Get());
        pack->AddNode(std::make_unique<CUndoAddSheetNode>(page, sheet.Get()));
        return sheet.Get();
    }
    void RemoveSheet(CCadPage* page, CCadSheet* sheet) {
        const CObjectPtr<CCadSheet> held(sheet);
        const CObjectPtr<CCadSheet> following = page->RemoveSheet(&document, sheet);
        pack->AddNode(std::make_unique<CUndoRemoveSheetNode>(page, following.Get(), sheet));
    }
    void RemovePage(CCadPage* page) {
        const CObjectPtr<CCadPage> held(page);
        CObjectPtr<CCadPage> following;
        // ASSERT_EQ leaves just this helper when it fails, so no node is recorded for a page that
        // was not removed, but the calling test goes on.
        ASSERT_EQ(document.RemovePage(following, page), 1);
        pack->AddNode(std::make_unique<CUndoRemoveCadPageNode>(following.Get(), page));
    }

    // Looks in the first sheet of the page alone, and at() throws if the index is out of range.
    // Once a sheet has been inserted in front, the same call searches that one instead.
    CTestShape* ShapeAt(CCadPage* page, const char* layer, size_t index) {
        return ShapesOf(page->GetFirstSheet(), page->FindLayerByName(layer)).at(index);
    }

    // Declared first and therefore destroyed last, after the pack and both rings with the nodes
    // that refer to its pages, layers and shapes.
    CTestDocument document;
    CUndoBuffer undo{3};
    CUndoBuffer redo{3};
    std::unique_ptr<CUndoPack> pack;
};

// Four actions go into a ring of three slots, and the text dump after each one is the reference
// for undo and redo. Comparing whole dumps catches wrong order, names, flags, attach counts and
// current sheet or layer at once.
TEST_F(UndoFixture, ActionsAreUndoneAndRedoneInPlaceThroughAFullRing) {
    CCadPage* page1 = document.NewPage("page1");
    page1->GetFirstLayer()->SetName("L1");
    CCadLayer* l2 = page1->AddNewLayer(&document, nullptr, "L2", kDefaultLayerFlag).Get();
    CCadLayer* l3 = page1->AddNewLayer(&document, nullptr, "L3", LAYER_SHOW).Get();
    CCadSheet* sheet1 = page1->GetFirstSheet();
    for (double id : {1, 2})
        AddTestShape(sheet1, page1->GetFirstLayer(), {}, {id, 0});
    for (double id : {3, 4})
        AddTestShape(sheet1, l2, {}, {id, 0});
    AddTestShape(sheet1, l3, {}, {5, 0});
    // Brings the attach count of each shape made so far to 1, so a missing or doubled attach
    // during undo would show in the dump as @0 or @2.
    page1->AttachAllShapes(&document, DocumentAttach::Attach);
    // L2 is made current because it is removed later: the removal then has to choose another
    // current layer, and its undo has to restore L2.
    page1->SetCurrentLayer(l2);
    CCadPage* page2 = document.NewPage("page2");
    AddTestShape(page2->GetFirstSheet(), page2->GetFirstLayer(), {}, {6, 0});
    page2->AttachAllShapes(&document, DocumentAttach::Attach);
    document.m_current = page1;
    const CLayerLocation inL1(page1, sheet1, page1->GetFirstLayer());

    // states[0] is the drawing before any action and states[n] the drawing after action n.
    std::vector<std::string> states{Dump(document)};
    const auto act = [&](auto&& change) {
        Begin();
        change();
        End();
        states.push_back(Dump(document));
    };
    act([&] { AddShape(CShapeLocation(inL1, nullptr), 10); });
    // A null shape in the location appends, a given one inserts before it. L1 starts as 1 2,
    // becomes 1 2 10 with the first action, and 1 11 2 10 here, as index 1 is shape 2.
    act([&] { AddShape(CShapeLocation(inL1, ShapeAt(page1, "L1", 1)), 11); });
    act([&] { RemoveShape(CShapeLocation(page1, sheet1, l2, ShapeAt(page1, "L2", 0))); });
    // One action of five nodes that depend on their order: the sheet is added after L2 is gone, so
    // undo has to remove the sheet before it puts the layer back.
    act([&] {
        AddShape(CShapeLocation(inL1, ShapeAt(page1, "L1", 0)), 12);
        AddShape(CShapeLocation(page1, sheet1, l3, nullptr), 13);
        RemoveLayer(page1, l2);
        AddSheet(page1, sheet1, "extra");
        RemovePage(page2);
    });
    ASSERT_EQ(states[4], "page1 [extra/L3] L1(7) L3(1)\n"
                         "  extra: L1{} L3{}\n"
                         "  sheet1: L1{12@1 1@1 11@1 2@1 10@1 } L3{5@1 13@1 }\n");

    document.m_hints.clear();
    Undo();
    EXPECT_EQ(Dump(document), states[3]);
    // The hints come in reverse order of recording: page, sheet, layer, then the two shapes. Five
    // nodes give six hints, since the returning layer is also made current again.
    const std::vector<RecordedHint> undoHints{{HINT_PAGE, kPageHintInserted},
                                              {HINT_SHEET, kSheetHintRemoved},
                                              {HINT_LAYER, kLayerHintInserted},
                                              {HINT_LAYER, kLayerHintCurrentChanged},
                                              {HINT_SHAPE, -1},
                                              {HINT_SHAPE, -1}};
    EXPECT_EQ(document.m_hints, undoHints);

    Undo();
    EXPECT_EQ(Dump(document), states[2]);
    Undo();
    EXPECT_EQ(Dump(document), states[1]);
    // The fourth push evicted the first action, so three undos end at states[1] and states[0]
    // can't be reached.
    EXPECT_EQ(undo.IsEmpty(), 1) << "the oldest action fell out of the ring";

    for (int state = 2; state <= 4; ++state) {
        Redo();
        EXPECT_EQ(Dump(document), states[state]) << "redo to state " << state;
    }
    EXPECT_EQ(redo.IsEmpty(), 1);
    // Redoing has refilled the undo ring with inverses, and this shows that such a pack can be
    // undone once more.
    Undo();
    EXPECT_EQ(Dump(document), states[3]);
}

TEST_F(UndoFixture, RemovalsWhoseNamesWereTakenComeBackUnderFreshNames) {
    CCadPage* page = document.NewPage("page");
    CCadSheet* sheet = page->GetFirstSheet();
    CObjectPtr<CCadLayer> layer = page->AddNewLayer(&document, nullptr, "L", kDefaultLayerFlag);
    CTestShape* shape = AddTestShape(sheet, layer.Get(), {}, {7, 0});
    CObjectPtr<CCadSheet> extra = page->AddNewSheet(&document, nullptr, "S");
    // This shape lies on both the layer and the sheet removed below. Undo runs backwards, so the
    // sheet is back before the layer whose shape belongs on it.
    AddTestShape(extra.Get(), layer.Get(), {}, {8, 0});

    Begin();
    RemoveLayer(page, layer.Get());
    RemoveSheet(page, extra.Get());
    End();
    // These two are added outside any pack, which leaves the history as it is while the names L
    // and S get taken.
    page->AddNewLayer(&document, nullptr, "L", kDefaultLayerFlag);
    page->AddNewSheet(&document, nullptr, "S");

    Undo();
    // The layer had nothing after it when removed, so it comes back at the end, behind the new L,
    // and gets the next free default name because its own is in use.
    EXPECT_EQ(NamesOf(page->GetFirstLayer()), (std::vector<std::string>{"Layer1", "L", "Layer2"}));
    EXPECT_EQ(NamesOf(page->GetFirstSheet()), (std::vector<std::string>{"sheet1", "S", "sheet2"}));
    EXPECT_EQ(layer->GetName(), "Layer2");
    EXPECT_EQ(extra->GetName(), "sheet2");
    EXPECT_EQ(ShapesOf(sheet, layer.Get()), (std::vector<CTestShape*>{shape}));
    ASSERT_EQ(ShapesOf(extra.Get(), layer.Get()).size(), 1u);
    EXPECT_EQ(page->GetCurrentSheet(), extra.Get());

    Redo();
    // Redo removes the returned layer and sheet although they were renamed, and leaves the
    // newcomers that now hold the old names.
    EXPECT_EQ(NamesOf(page->GetFirstLayer()), (std::vector<std::string>{"Layer1", "L"}));
    EXPECT_EQ(NamesOf(page->GetFirstSheet()), (std::vector<std::string>{"sheet1", "S"}));
}

// A node that logs its execution and answers an inverse that logs as "~name".
class CLoggingNode : public CUndoNode {
public:
    CLoggingNode(std::string name, std::vector<std::string>& log, int* destroyed = nullptr)
        : m_name(std::move(name)), m_log(log), m_destroyed(destroyed) {}
    ~CLoggingNode() override {
        if (m_destroyed)
            ++*m_destroyed;
    }
    std::unique_ptr<CUndoNode> Execute(CCadDocument*) override {
        m_log.push_back(m_name);
        // The inverse gets no counter, so destroyed counts just the nodes a test made itself.
        return std::make_unique<CLoggingNode>("~" + m_name, m_log);
    }

private:
    std::string m_name;
    // Held by reference, so the log has to outlive each node that is executed.
    std::vector<std::string>& m_log;
    int* m_destroyed;
};

TEST(UndoPack, RunsBackwardsAndItsInverseRunsTheFirstInverseFirst) {
    std::vector<std::string> log;
    CUndoPack pack;
    for (const char* name : {"P", "Q", "R"})
        pack.AddNode(std::make_unique<CLoggingNode>(name, log));
    pack.AddNode(nullptr);
    EXPECT_EQ(pack.GetNodeCount(), 3);

    const std::unique_ptr<CUndoPack> inverse = pack.Execute(nullptr);
    inverse->Execute(nullptr);
    // The pack runs its last node first, giving R Q P. The inverse again runs backwards over ~R ~Q
    // ~P, so the step undone last is redone first.
    EXPECT_EQ(log, (std::vector<std::string>{"R", "Q", "P", "~P", "~Q", "~R"}));
}

struct UndoRing : ::testing::Test {
    // A pack whose deletion is counted; the pointer stays usable as an identity.
    std::unique_ptr<CUndoPack> MakePack(const CUndoPack*& identity) {
        auto pack = std::make_unique<CUndoPack>();
        pack->AddNode(std::make_unique<CLoggingNode>("n", log, &deleted));
        identity = pack.get();
        return pack;
    }

    std::vector<std::string> log;
    // Counts destroyed nodes, which equals deleted packs because MakePack puts exactly one node in
    // each.
    int deleted = 0;
    const CUndoPack* a = nullptr;
    const CUndoPack* b = nullptr;
    const CUndoPack* c = nullptr;
    const CUndoPack* d = nullptr;
};

TEST_F(UndoRing, FullRingDropsTheOldest) {
    CUndoBuffer ring(3);
    ring.Push(MakePack(a));
    ring.Push(MakePack(b));
    ring.Push(MakePack(c));
    EXPECT_EQ(deleted, 0);
    ring.Push(MakePack(d));
    EXPECT_EQ(deleted, 1);
    // Each popped pack is a temporary that dies at the end of its check, which takes the count
    // from 1 to 4.
    for (const CUndoPack* expected : {d, c, b})
        EXPECT_EQ(ring.Pop().get(), expected);
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(ring.IsEmpty(), 1);

    const int top = ring.GetTop();
    EXPECT_EQ(ring.Pop(), nullptr);
    // Adding 2 modulo 3 is one step back without a negative value: from slot 0 the top moves to
    // slot 2.
    EXPECT_EQ(ring.GetTop(), (top + 2) % 3) << "an empty pop still moves back one slot";
    EXPECT_EQ(ring.PopAndExecute(nullptr), nullptr);
}

TEST_F(UndoRing, ResizingKeepsTheNewestPacks) {
    CUndoBuffer shrunk(3);
    shrunk.Push(MakePack(a));
    shrunk.Push(MakePack(b));
    shrunk.Push(MakePack(c));
    shrunk.SetSize(2);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(shrunk.GetCapacity(), 2);
    EXPECT_EQ(shrunk.GetTop(), 1);
    EXPECT_EQ(shrunk.GetSlot(1), c);
    EXPECT_EQ(shrunk.GetSlot(0), b);

    CUndoBuffer grown(3);
    grown.Push(MakePack(a));
    grown.Push(MakePack(b));
    grown.Push(MakePack(c));
    grown.SetSize(5);
    // Still 1 from the shrinking above: growing deletes nothing, and shrunk keeps its two packs
    // until the test ends.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(grown.GetTop(), 4);
    const std::vector<const CUndoPack*> slots{grown.GetSlot(0), grown.GetSlot(1), grown.GetSlot(2),
                                              grown.GetSlot(3), grown.GetSlot(4)};
    // The kept packs are placed at the high end with the newest at the top index, so the unused
    // slots are the lowest ones.
    EXPECT_EQ(slots, (std::vector<const CUndoPack*>{nullptr, nullptr, a, b, c}));
}

TEST_F(UndoRing, CapacityIsAtLeastOne) {
    CUndoBuffer ring(0);
    EXPECT_EQ(ring.GetCapacity(), 1);
    ring.Push(MakePack(a));
    ring.Push(MakePack(b));
    EXPECT_EQ(deleted, 1);
    // A negative size also becomes 1, and the pack in the single slot survives the resize.
    ring.SetSize(-4);
    EXPECT_EQ(ring.GetCapacity(), 1);
    EXPECT_EQ(ring.GetSlot(0), b);
    ring.RemoveAll();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(ring.IsEmpty(), 1);
}

} // namespace
