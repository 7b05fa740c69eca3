// The exported functions called as a plug-in calls them: by their C names, with handles,
// codes and raw records.

#include "BrivelExports.h"

#include "core/Arrays.h"
#include "core/CadLayer.h"
#include "core/CadObject.h"
#include "core/FloatPoint.h"
#include "core/ObjectManager.h"
#include "core/ShapeList.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/PluginTool.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/TextShape.h"
#include "tools/tests/ToolBaseTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the exported functions the way a plug-in does, with object handles, numeric codes and raw
// records, and checks the results against the objects behind them. A small test document is made
// current for the length of each test, because the document calls name no document themselves. The
// tests follow reference counts closely: a created or cloned object belongs to the caller until
// released, while handles read from the document or the tool are borrowed. A derived fixture adds
// a plug-in tool and takes shapes, picks and deletions through its pending lists to the commit. A
// last test, built only when the program's path is defined, compares the symbols the program
// exports with a fixed list.
constexpr int kLineTypeId = 1024;

// A document with one page, sheet and layer that answers the codes a plug-in uses to add
// shapes to the current layer and walk them; the list takes its own reference to a shape.
class CPluginTestDocument : public ToolTestDocument {
public:
    // One integer result carries both plain answers and object handles, and a code that is not
    // handled here answers 0, the same as a failure.
    intptr_t ParametersInfo(int code, void* data, intptr_t count) override {
        switch (code) {
        case DOCPI_GET_LAYER:
            return ObjectResult(Here().m_layer.Get());
        case DOCPI_ADD_SHAPE:
            if (!data)
                return 0;
            // AddShape answers the place where the shape went; an empty location means that
            // nothing was added and turns into 0.
            return AddShape(CShapeLocation(Here(), nullptr), static_cast<CCadShape*>(data))
                           .IsEmpty()
                       ? 0
                       : 1;
        case DOCPI_GET_FIRST_SHAPE:
            // The walk starts only from the handle of the current layer; a null or different
            // handle gets 0. Further shapes are reached by asking each one for its next.
            return data == Here().m_layer.Get() ? ObjectResult(List()->GetHead()) : 0;
        default:
            return 0;
        }
    }
};

class ExportedApiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterShapePrototypes(); }
    // CC_DocumentParametersInfo has no document argument and depends on this setting.
    void SetUp() override { GetPluginManager().SetCurrentDocument(&m_document); }
    // Runs before the fixture's members are destroyed, so the manager is not left pointing at a
    // document that is gone.
    void TearDown() override { GetPluginManager().SetCurrentDocument(nullptr); }

    // Takes x and y of the start, then of the end. The caller owns the one reference of the result
    // and has to release it.
    static CCadObject* NewLine(const std::array<double, 4>& ends) {
        return CC_CreateObject(kLineTypeId, ends.data(), sizeof(ends));
    }

    CPluginTestDocument m_document;
};

TEST_F(ExportedApiTest, LineBuiltThroughCodesReachesTheDocumentAndComesBack) {
    CCadObject* line = NewLine({0, 0, 0, 0});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetRefCount(), 1);
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_GET_TYPE, nullptr, 0), kLineTypeId);
    // Four doubles of 8 bytes each.
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_GET_DATA, nullptr, 0), 32);

    const std::array<double, 4> ends{10, 20, 30, 5};
    // One record parameter serves both reading and writing and is therefore not const, which is
    // why the array needs the cast. The answer is the number of bytes taken.
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_SET_DATA, const_cast<double*>(ends.data()),
                                      sizeof(ends)),
              32);
    // The value travels in the record, and the last argument says which property is meant.
    PropValue width = PropValue::FromDouble(0.5);
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_SET_PROPERTY, &width, PROP_LINE_WIDTH), 1);

    EXPECT_EQ(CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, line, 0), 1);
    // The document keeps the line alive after the plug-in has given back its reference.
    const int held = line->GetRefCount();
    // How many references the document takes is left open; the test only needs at least one
    // besides the plug-in's. The count is stored so that the release can be seen to remove exactly
    // one.
    EXPECT_GT(held, 1);
    CC_ReleaseObject(line);
    EXPECT_EQ(line->GetRefCount(), held - 1);

    // Object handles come back as integers and are cast to pointers. Neither of these two is
    // released, because the document still owns them.
    auto* layer = reinterpret_cast<CCadObject*>(CC_DocumentParametersInfo(DOCPI_GET_LAYER, 0, 0));
    auto* first =
        reinterpret_cast<CCadObject*>(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
    // The same address shows that the document holds the object itself and not a copy.
    ASSERT_EQ(first, line);
    EXPECT_EQ(CC_ObjectParametersInfo(first, OBJPI_NEXT, nullptr, 0), 0);
    std::array<double, 4> back{};
    EXPECT_EQ(CC_ObjectParametersInfo(first, OBJPI_GET_DATA, back.data(), sizeof(back)), 32);
    EXPECT_EQ(back, ends);
    PropValue readWidth;
    ASSERT_EQ(CC_ObjectParametersInfo(first, OBJPI_GET_PROPERTY, &readWidth, PROP_LINE_WIDTH), 1);
    EXPECT_DOUBLE_EQ(readWidth.GetDouble(), 0.5);

    std::array<double, 4> bounds{};
    ASSERT_EQ(CC_ObjectParametersInfo(first, OBJPI_GET_BOUNDS, bounds.data(), 0), 1);
    // Bounds are ordered smaller x, larger y, larger x, smaller y. This line runs from (10, 20)
    // down to (30, 5), so they equal its end points.
    EXPECT_EQ(bounds, (std::array<double, 4>{10, 20, 30, 5}));
    // A layer is not a shape and has no bounds to give.
    EXPECT_EQ(CC_ObjectParametersInfo(layer, OBJPI_GET_BOUNDS, bounds.data(), 0), 0);
}

TEST_F(ExportedApiTest, OwnedResultsAreReleasedOnceAndBorrowedOnesNot) {
    CCadObject* line = NewLine({0, 0, 10, 0});
    auto* clone = reinterpret_cast<CCadObject*>(CC_ObjectParametersInfo(line, OBJPI_CLONE, 0, 0));
    ASSERT_NE(clone, nullptr);
    // A count of 1 means that the caller holds the only reference, so the clone lives
    // independently of the line.
    EXPECT_EQ(clone->GetRefCount(), 1);
    auto* vertices =
        reinterpret_cast<CCadObject*>(CC_ObjectParametersInfo(line, OBJPI_GET_VERTICES, 0, 0));
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->GetRefCount(), 1);
    // The call answers its own argument and adds one reference, which is why the line is released
    // twice below.
    EXPECT_EQ(CC_AddObjectRef(line), line);
    EXPECT_EQ(line->GetRefCount(), 2);
    // Each owned result goes with one release; leaks or double frees show under the sanitizer.
    CC_ReleaseObject(line);
    CC_ReleaseObject(line);
    CC_ReleaseObject(clone);
    CC_ReleaseObject(vertices);
}

TEST_F(ExportedApiTest, HandlesAreAnsweredAndDraggedForShapes) {
    CCadObject* line = NewLine({0, 0, 10, 0});
    const intptr_t count = CC_ObjectParametersInfo(line, OBJPI_GET_HANDLE_COUNT, nullptr, 0);
    ASSERT_GE(count, 2);
    CFloatPoint handle;
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_GET_HANDLE, &handle, 1), 1);
    // Indices start at 0, so the count itself is the first one out of range.
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_GET_HANDLE, &handle, count), 0);
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_GET_HANDLE, nullptr, 0), 0);

    // Moves handle 1, the line's second end, from (10, 0) to (20, 5).
    HandleDragParams drag{{20, 5}, 1, 0};
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_DRAG_HANDLE, &drag, 0), 1);
    // The index is taken from the record after the drag, not repeated as a literal, so the handle
    // read is the one the record names.
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_GET_HANDLE, &handle, drag.handle), 1);
    EXPECT_DOUBLE_EQ(handle.x, 20);
    EXPECT_DOUBLE_EQ(handle.y, 5);
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_DRAG_HANDLE, nullptr, 0), 0);

    // Explode needs a shape array; another object is refused.
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_EXPLODE, line, 0), 0);
    // A line has no radius layout and refuses the code, whatever record comes with it.
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_GET_RADIUS_LAYOUT, &drag, 0), 0);
    CC_ReleaseObject(line);
}

// Objects of many classes, asked in turn and more than once: shapes get the shape answers,
// other objects their own, and only a shape array takes exploded shapes.
TEST_F(ExportedApiTest, ShapeCodesTellShapesFromOtherObjectsAcrossManyClasses) {
    std::vector<CObjectPtr<CCadObject>> objects;
    // A type for which no object can be created is skipped; the count after the loop ensures that
    // enough remain for the test to mean something.
    for (const int type : kPrototypeOrder)
        if (CCadObject* object = CC_CreateObject(type, nullptr, 0)) {
            objects.emplace_back(object);
            // The smart pointer holds its own reference, so the one from the creation is given
            // back at once.
            CC_ReleaseObject(object);
        }
    ASSERT_GT(objects.size(), 16u);
    // The later passes meet classes that have already been asked about, so an answer that depended
    // on earlier questions would show up.
    for (int pass = 0; pass < 3; ++pass) {
        for (const CObjectPtr<CCadObject>& object : objects) {
            SCOPED_TRACE(object->GetTypeName());
            const auto* shape = dynamic_cast<CCadShape*>(object.Get());
            // The expected value is obtained without the exported function: from the shape's own
            // method, or for other objects from their own answer to the same code.
            const intptr_t handles =
                shape ? shape->GetHandleCount()
                      : object->ParametersInfo(OBJPI_GET_HANDLE_COUNT, nullptr, 0);
            EXPECT_EQ(CC_ObjectParametersInfo(object.Get(), OBJPI_GET_HANDLE_COUNT, nullptr, 0),
                      handles);
            CCadObject* line = NewLine({0, 0, 10, 0});
            const bool isArray = dynamic_cast<CShapeArray*>(object.Get()) != nullptr;
            // Only a positive answer counts as exploded, and it must be given exactly when the
            // target is a shape array.
            EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_EXPLODE, object.Get(), 0) > 0, isArray);
            CC_ReleaseObject(line);
        }
    }
}

TEST_F(ExportedApiTest, SingleLineTextLayoutIsMeasuredFromItsText) {
    CObjectPtr<CTextShape> text(new CTextShape);
    text->SetText("AB");
    text->SetTextPoint({10, 20});
    TextLayoutParams layout{};
    // The caller has to fill in the size before asking, because the call checks it; the shorter
    // size further down is refused.
    layout.size = sizeof(layout);
    ASSERT_EQ(CC_ObjectParametersInfo(text.Get(), OBJPI_GET_TEXT_LAYOUT, &layout, 0), 1);
    // The record is packed: its doubles are read by copy, never by reference.
    const CFloatPoint point = layout.textPoint;
    const CFloatPoint size = layout.boxSize;
    const int vertical = layout.vertical;
    EXPECT_DOUBLE_EQ(point.x, 10);
    EXPECT_DOUBLE_EQ(point.y, 20);
    // The extent depends on the font, so only its sign is checked.
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);
    EXPECT_EQ(vertical, 0);

    TextLayoutParams small{};
    small.size = sizeof(small) - 4;
    EXPECT_EQ(CC_ObjectParametersInfo(text.Get(), OBJPI_GET_TEXT_LAYOUT, &small, 0), 0);
    EXPECT_EQ(CC_ObjectParametersInfo(text.Get(), OBJPI_GET_TEXT_LAYOUT, nullptr, 0), 0);
    CCadObject* line = NewLine({0, 0, 10, 0});
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_GET_TEXT_LAYOUT, &layout, 0), 0);
    CC_ReleaseObject(line);
}

TEST_F(ExportedApiTest, BadHandlesNullRecordsAndUnknownCodesAnswerZero) {
    // No object type is registered under this number, so there is nothing to create.
    EXPECT_EQ(CC_CreateObject(999, nullptr, 0), nullptr);
    EXPECT_EQ(CC_AddObjectRef(nullptr), nullptr);
    // Releasing null does nothing; the test only needs the call to return.
    CC_ReleaseObject(nullptr);
    EXPECT_EQ(CC_ObjectParametersInfo(nullptr, OBJPI_GET_TYPE, nullptr, 0), 0);
    EXPECT_EQ(CC_ObjectParametersInfo(nullptr, OBJPI_GET_BOUNDS, nullptr, 0), 0);
    EXPECT_EQ(CC_ToolInfo(nullptr, TOOLI_GET_PENDING_COUNT, nullptr, 0), 0);
    EXPECT_EQ(CC_DocumentParametersInfo(12345, nullptr, 0), 0);

    CCadObject* line = NewLine({0, 0, 10, 0});
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_GET_BOUNDS, nullptr, 0), 0);
    EXPECT_EQ(CC_ObjectParametersInfo(line, 0xFFFFFFFFu, nullptr, 0), 0);
    EXPECT_EQ(CC_ObjectParametersInfo(line, OBJPI_GET_PROPERTY, nullptr, PROP_LINE_WIDTH), 0);
    CC_ReleaseObject(line);

    // Without a current document even a known code answers 0. TearDown clears the setting again,
    // which changes nothing.
    GetPluginManager().SetCurrentDocument(nullptr);
    EXPECT_EQ(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0), 0);
    // No main window in the tests.
    EXPECT_EQ(CC_GetMainWindow(), 0);
}

TEST_F(ExportedApiTest, StringsAreBoundedAndTerminated) {
    CObjectPtr<CCadLayer> layer(new CCadLayer);
    layer->SetName("Layer12");
    char buffer[4];
    // The filler makes a missing terminator visible: the name needs 8 bytes, so the 4-byte buffer
    // can hold only three letters and the terminator.
    std::memset(buffer, 'x', sizeof(buffer));
    const intptr_t answer =
        CC_ObjectParametersInfo(layer.Get(), OBJPI_GET_LAYER_NAME, buffer, sizeof(buffer));
    EXPECT_GT(answer, 0);
    EXPECT_EQ(std::string(buffer), "Lay");
    // Without a buffer the answer is the room needed, 7 letters and the terminator.
    EXPECT_EQ(CC_ObjectParametersInfo(layer.Get(), OBJPI_GET_LAYER_NAME, nullptr, 0), 8);
    EXPECT_EQ(CC_ObjectParametersInfo(layer.Get(), OBJPI_GET_TYPE, nullptr, 0), layer->GetTypeId());
}

// A plug-in tool whose entry answers no message, driven only through the tool query.
class ExportedApiToolTest : public ExportedApiTest {
protected:
    // Static, so that it can be stored as a plain function pointer in the plug-in entry.
    static intptr_t Silent(int, void*, intptr_t) { return 0; }

    intptr_t Info(int code, void* data = nullptr, intptr_t param = 0) {
        return CC_ToolInfo(&m_tool, code, data, param);
    }

    // Declared before the tool because members are constructed in order of declaration and the
    // tool is built from this entry.
    PluginEntry m_entry{"TestTool", nullptr, 0, 0, &ExportedApiToolTest::Silent, 0};
    CPluginTool m_tool{nullptr, m_entry, 50000};
};

TEST_F(ExportedApiToolTest, PendingShapeIsReadBackAndCommittedToTheLayer) {
    CCadObject* line = NewLine({0, 0, 10, 10});
    ASSERT_EQ(Info(TOOLI_ADD_SHAPE, line, 0), 1);
    // The pending list holds its own reference, so the plug-in can give its own back. The pointer
    // stays usable below because the tool, and after the commit the document, keeps the shape
    // alive.
    CC_ReleaseObject(line);
    EXPECT_EQ(Info(TOOLI_GET_PENDING_COUNT), 1);

    PluginPendingEntry entry{};
    ASSERT_EQ(Info(TOOLI_GET_PENDING, &entry, 0), 1);
    EXPECT_EQ(entry.newShape, line);
    // The entry was filed under the document's current layer although the plug-in passed only the
    // shape.
    EXPECT_EQ(entry.location.layer, m_document.Here().m_layer.Get());
    // With one pending entry, index 1 is past the end; the zeroed record shows that a refused call
    // writes nothing.
    PluginPendingEntry untouched{};
    EXPECT_EQ(Info(TOOLI_GET_PENDING, &untouched, 1), 0);
    EXPECT_EQ(untouched.newShape, nullptr);
    EXPECT_EQ(Info(TOOLI_GET_PENDING, nullptr, 0), 0);

    // The commit empties the pending list, puts the shape into the document and lists it among the
    // added ones, which the next checks read one by one.
    EXPECT_EQ(Info(TOOLI_COMMIT), 1);
    EXPECT_EQ(Info(TOOLI_GET_PENDING_COUNT), 0);
    EXPECT_EQ(m_document.Shapes(), std::vector<CCadShape*>{static_cast<CCadShape*>(line)});
    EXPECT_EQ(Info(TOOLI_GET_ADDED_COUNT), 1);
    PluginShapeLocation added{};
    ASSERT_EQ(Info(TOOLI_GET_ADDED, &added, 0), 1);
    EXPECT_EQ(added.shape, line);
}

TEST_F(ExportedApiToolTest, PicksAndDeleteEntriesAreIndexChecked) {
    const CShapeLocation location = m_document.AddLine({0, 0}, {5, 0});
    // The record holds bare pointers, while the location above keeps the objects they point to
    // alive.
    PluginSelectionEntry pick{{location.m_page.Get(), location.m_sheet.Get(),
                               location.m_layer.Get(), location.m_shape.Get()},
                              {2, 0}};
    ASSERT_EQ(Info(TOOLI_ADD_PICK, &pick), 1);
    EXPECT_EQ(Info(TOOLI_GET_PICK_COUNT), 1);
    PluginSelectionEntry out{};
    // Only index 0 exists at this point, so index 1 is refused here and in the removal further
    // down.
    EXPECT_EQ(Info(TOOLI_GET_PICK, &out, 1), 0);
    EXPECT_EQ(out.location.shape, nullptr);
    ASSERT_EQ(Info(TOOLI_GET_PICK, &out, 0), 1);
    EXPECT_EQ(out.location.shape, location.m_shape.Get());
    EXPECT_DOUBLE_EQ(out.point.x, 2);
    EXPECT_EQ(Info(TOOLI_REMOVE_PICK, nullptr, 1), 0);
    EXPECT_EQ(Info(TOOLI_CLEAR_PICKS), 1);
    EXPECT_EQ(Info(TOOLI_GET_PICK_COUNT), 0);

    // A delete entry taken back leaves its shape in place at the commit.
    ASSERT_EQ(Info(TOOLI_ADD_DELETE, &pick.location), 1);
    EXPECT_EQ(Info(TOOLI_REMOVE_DELETE, nullptr, 1), 0);
    EXPECT_EQ(Info(TOOLI_REMOVE_DELETE, nullptr, 0), 1);
    EXPECT_EQ(Info(TOOLI_GET_DELETE_COUNT), 0);
    EXPECT_EQ(Info(TOOLI_COMMIT), 1);
    // The commit itself succeeds with nothing left to delete, and the line is still in the
    // document.
    EXPECT_EQ(m_document.Shapes().size(), 1u);

    // The same entry again, this time left in the list, so the commit removes the line.
    ASSERT_EQ(Info(TOOLI_ADD_DELETE, &pick.location), 1);
    EXPECT_EQ(Info(TOOLI_GET_DELETE_COUNT), 1);
    EXPECT_EQ(Info(TOOLI_COMMIT), 1);
    EXPECT_TRUE(m_document.Shapes().empty());
}

TEST_F(ExportedApiToolTest, OptionRecordsAreCheckedBySize) {
    const int before = m_tool.GetOptionCount();
    // The first field is the record's size. The 24 does not match it, so the option is refused and
    // the number of options stays as it was.
    ToolValueOptionDef value{24, "Length", 1001, 0, 1, 0, 1};
    EXPECT_EQ(Info(TOOLI_ADD_VALUE_OPTION, &value), 0);
    EXPECT_EQ(m_tool.GetOptionCount(), before);
    value.size = sizeof(value);
    EXPECT_EQ(Info(TOOLI_ADD_VALUE_OPTION, &value), 1);
    // Here the size is right but the name is missing, which is enough for a refusal. Once the name
    // is set the same record is accepted.
    ToolStringOptionDef text{sizeof(ToolStringOptionDef), nullptr, 1002, 0, 0};
    EXPECT_EQ(Info(TOOLI_ADD_STRING_OPTION, &text), 0);
    text.name = "Text";
    EXPECT_EQ(Info(TOOLI_ADD_STRING_OPTION, &text), 1);
    // A check option has no record of its own: the name is passed in its place and the number in
    // the last argument.
    EXPECT_EQ(Info(TOOLI_ADD_CHECK_OPTION, nullptr, 1003), 0);
    EXPECT_EQ(Info(TOOLI_ADD_CHECK_OPTION, const_cast<char*>("Check"), 1003), 1);
    // Of the six attempts, one of each kind was accepted.
    EXPECT_EQ(m_tool.GetOptionCount(), before + 3);
}

TEST_F(ExportedApiToolTest, StateCodesRoundTrip) {
    double band[4] = {10, 0, 0, 5};
    EXPECT_EQ(Info(TOOLI_SET_BAND_RECT, band), 1);
    double read[4] = {};
    ASSERT_EQ(Info(TOOLI_GET_BAND_RECT, read), 1);
    // The rectangle is stored normalised: {10, 0, 0, 5} reads back as {0, 5, 10, 0}.
    EXPECT_EQ((std::array<double, 4>{read[0], read[1], read[2], read[3]}),
              (std::array<double, 4>{0, 5, 10, 0}));

    // Compared with the count before the call, so the test does not depend on where a new tool
    // starts.
    const int step = m_tool.GetStepCount();
    EXPECT_EQ(Info(TOOLI_NEXT_STEP), 1);
    EXPECT_EQ(m_tool.GetStepCount(), step + 1);
    EXPECT_EQ(Info(TOOLI_SET_TOOL_FLAGS, nullptr, 0x12), 1);
    EXPECT_EQ(Info(TOOLI_GET_TOOL_FLAGS), 0x12);
    EXPECT_EQ(Info(TOOLI_SET_SELECT_FLAGS, nullptr, 0x4), 1);
    EXPECT_EQ(Info(TOOLI_GET_SELECT_FLAGS), 0x4);

    const ToolPrompts prompts{"first\nsecond", nullptr};
    EXPECT_EQ(Info(TOOLI_SET_PROMPTS, const_cast<ToolPrompts*>(&prompts)), 1);
    // The line break splits the first text into two prompts.
    EXPECT_EQ(m_tool.GetDrawPrompts().size(), 2u);

    // The wrapper's own codes reach the wrapper.
    int types[] = {1024};
    // The last argument is the number of types in the array.
    EXPECT_EQ(Info(TOOLI_SET_PICK_TYPES, types, 1), 1);
    EXPECT_EQ(m_tool.GetPickTypes(), std::vector<int>{1024});
    EXPECT_EQ(Info(12345), 0);
}

TEST_F(ExportedApiToolTest, DrawingCodesNeedADocument) {
    GetPluginManager().SetCurrentDocument(nullptr);
    CCadObject* line = NewLine({0, 0, 10, 10});
    EXPECT_EQ(Info(TOOLI_ADD_SHAPE, line), 0);
    EXPECT_EQ(Info(TOOLI_COMMIT), 0);
    // Unlike adding and committing, this setting is accepted without a document.
    EXPECT_EQ(Info(TOOLI_SET_POINT_EDIT_MODE, nullptr, 1), 1);
    // The refused shape was not kept, so the plug-in still holds the only reference.
    EXPECT_EQ(line->GetRefCount(), 1);
    CC_ReleaseObject(line);
}

#ifdef BRIVEL_EXECUTABLE
// Lists the symbols the built program defines for dynamic linking and leaves out those it merely
// imports. If nm yields nothing, the set stays empty and the final comparison fails.
TEST(ExportedApiSymbolsTest, ProgramExportsEveryCcFunctionAndNothingElseOfItsOwn) {
    const std::string command = std::string("nm -D --defined-only ") + BRIVEL_EXECUTABLE;
    // Closes the pipe with pclose when the test ends, also after an early exit by a failed
    // assertion.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::set<std::string> exported;
    char line[1024];
    while (std::fgets(line, sizeof(line), pipe.get())) {
        std::string text(line);
        // A line ends in the symbol's name, so the name starts after the last space. Without a
        // space the search gives npos, and adding 1 wraps it to 0, which takes the whole line.
        const size_t start = text.find_last_of(' ') + 1;
        std::string name = text.substr(start, text.find_first_of("\r\n", start) - start);
        if (name.rfind("CC_", 0) == 0)
            exported.insert(name);
        // The program's own classes stay hidden. The standard library's templates made for
        // them are the library's: one compiler exports their inline friends regardless.
        const bool standardLibrary = name.rfind("_ZSt", 0) == 0 || name.rfind("_ZNSt", 0) == 0 ||
                                     name.rfind("_ZNKSt", 0) == 0;
        // A mangled C++ name contains the class name as plain text, so a simple search finds
        // functions and type information of that class.
        if (!standardLibrary)
            EXPECT_EQ(name.find("CCadObject"), std::string::npos) << name;
    }
    const std::set<std::string> expected = {"CC_AddObjectRef",
                                            "CC_ReleaseObject",
                                            "CC_CreateObject",
                                            "CC_ObjectParametersInfo",
                                            "CC_DocumentParametersInfo",
                                            "CC_ToolInfo",
                                            "CC_GetMainWindow",
                                            "CC_FLOAT_EQ",
                                            "CC_FLOAT_GT",
                                            "CC_FLOAT_GE",
                                            "CC_FLOAT_LT",
                                            "CC_FLOAT_LE",
                                            "CC_RadToDeg",
                                            "CC_DegToRad",
                                            "CC_NormalizeAngle",
                                            "CC_NormalizeRect",
                                            "CC_UnionRect",
                                            "CC_PtInRect",
                                            "CC_PerpPoint",
                                            "CC_CrossLinePoint",
                                            "CC_CrossPolygonPoint",
                                            "CC_GetCrossPoint",
                                            "CC_IsPolygonLeft",
                                            "CC_PtInPolygon",
                                            "CC_QuadEQ",
                                            "CC_Bairstow"};
    // A set silently drops duplicates, so the count reveals a name entered twice or lost from the
    // list.
    EXPECT_EQ(expected.size(), 26u);
    // Equality works in both directions: a function that is no longer exported fails, and so does
    // a new CC_ function that was not added to the list.
    EXPECT_EQ(exported, expected);
}
#endif

} // namespace
