// The object query codes as a plug-in meets them: every code, called with the arguments a
// plug-in would pass, against one object of each class, in one table of which codes each
// class answers and what. A class gets a row; a code a row does not list must answer 0.

#include "BrivelExports.h"

#include "core/Arrays.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/FaceColor.h"
#include "core/ObjectManager.h"
#include "pluginhost/PluginManager.h"
#include "shapes/AngleShape.h"
#include "shapes/AngleStyle.h"
#include "shapes/ArrowStyle.h"
#include "shapes/BalloonShape.h"
#include "shapes/BalloonStyle.h"
#include "shapes/BitmapShape.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"
#include "shapes/DiameterShape.h"
#include "shapes/Dib.h"
#include "shapes/DimensionStyle.h"
#include "shapes/GroupShape.h"
#include "shapes/LabelShape.h"
#include "shapes/LabelStyle.h"
#include "shapes/LineShape.h"
#include "shapes/LineStyle.h"
#include "shapes/MarkShape.h"
#include "shapes/MarkStyle.h"
#include "shapes/MultiTextShape.h"
#include "shapes/OleShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/RadiusShape.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/SizeFormat.h"
#include "shapes/SizeShape.h"
#include "shapes/SplineShape.h"
#include "shapes/TextShape.h"
#include "tools/tests/ToolBaseTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Any answer other than 0.
constexpr intptr_t kAny = INTPTR_MIN;

// What one call hands over and keeps alive until the call has answered.
struct CallArgs {
    // The object under test is held by reference, so it must outlive the call. Prepare functions
    // may read it to choose their arguments, as the one for GET_FIRST_SHAPE does.
    CCadObject& object;
    CLayerLocation here;
    // Often points into this very struct (bytes, value, number, text, block or blocks), so a
    // prepared CallArgs must not be copied or moved before the call: the copy would still point at
    // the old one.
    void* data = nullptr;
    // Stays 0 unless the prepare function sets it, so codes that read it as an index ask for the
    // first element.
    intptr_t param = 0;
    // Zeroed scratch space that serves both ways: Record fills it with an input record, Bytes
    // offers it as room for an answer. The alignment lets a record of doubles or pointers be read
    // in place.
    alignas(16) unsigned char bytes[512] = {};
    PropValue value;
    // Receives the answer of MEASURE and GET_SCALE_FACTOR, and carries the new factor into
    // SET_SCALE.
    double number = 0;
    // Two characters plus terminator. The rows that list SET_TEXT expect the answer 2 for it.
    char text[4] = "XY";
    // Keeps the line made by NewLine referenced while data points at it. The reference is dropped
    // with the struct, after the answer is in.
    CObjectPtr<CCadShape> shape;
    CObjectPtr<CShapeArray> target;
    // Owns the bytes that block or blocks point into for the two bitmap set codes. Those pointers
    // are borrowed and must not be freed.
    std::vector<std::uint8_t> packed;
    // An input for the set codes and an output for the get codes. It starts zeroed, so
    // OLE_SET_DATA passes an empty block, and the embedded object's row, which does not list that
    // code, expects 0 for it.
    PluginMemoryBlock block{};
    PluginDibBlocks blocks{};

    // Copies the record by value, so a prepare function can pass a temporary or a local that is
    // gone before the call is made. T must be trivially copyable, because memcpy runs no
    // constructor.
    template <class T>
    void Record(const T& record) {
        // A parameter struct that outgrows the scratch space stops the build here instead of
        // writing past the end of bytes.
        static_assert(sizeof(T) <= sizeof(bytes));
        std::memcpy(bytes, &record, sizeof record);
        data = bytes;
    }
    void Bytes() { data = bytes; }
    // Builds a line from its default first point to (10, 0) with a line colour set. The local
    // pointer ends with the function, so shape takes its own reference before data is set from it.
    void NewLine() {
        CObjectPtr<CLineShape> line(new CLineShape);
        line->SetPoint(1, {10, 0});
        line->SetLineColor(0xFF);
        shape = line.Get();
        data = shape.Get();
    }
};

// A 2 x 2 bitmap at 24 bits per pixel, packed: the header, then two rows of 8 bytes.
std::vector<std::uint8_t> PackedDib() {
    // Each row holds 2 pixels of 3 bytes, 6 bytes, padded to the DIB's 4-byte boundary: 8 bytes.
    // Two rows make 16, and with the 40-byte header the packed copy is 56 bytes long.
    CDib dib(2, 2, 24);
    dib.CreateSection();
    return dib.CopyToPacked();
}

// One query code with its name for failure messages and the function that fills in its arguments.
// prepare is a plain function pointer, so the lambdas in the table cannot capture; whatever they
// need must come through CallArgs.
struct CodeCall {
    int code;
    const char* name;
    void (*prepare)(CallArgs& call);
};

// For codes that take no arguments, or for which index 0 is enough: data stays null and param
// stays 0.
void None(CallArgs&) {}

// Every entry is tried against every row. An entry that no row lists, such as NEXT, PREV or
// GET_CLOSED, still checks something: that each class answers 0 to it. A row may list a code only
// if it has an entry here.
const CodeCall kCalls[] = {
    {OBJPI_GET_TYPE, "GET_TYPE", None},
    {OBJPI_GET_PROPERTY, "GET_PROPERTY",
     [](CallArgs& c) {
         // The value is an output here: the object writes its property into it. SET_PROPERTY below
         // uses the same field as input.
         c.data = &c.value;
         c.param = PROP_LINE_COLOR;
     }},
    {OBJPI_SET_PROPERTY, "SET_PROPERTY",
     [](CallArgs& c) {
         c.value = PropValue::FromInt(0xFF);
         c.data = &c.value;
         c.param = PROP_LINE_COLOR;
     }},
    {OBJPI_GET_DATA, "GET_DATA", None},
    {OBJPI_SET_DATA, "SET_DATA", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_CLONE, "CLONE", None},
    {OBJPI_COPY_PROPERTIES, "COPY_PROPERTIES", [](CallArgs& c) { c.NewLine(); }},
    {OBJPI_GET_BOUNDS, "GET_BOUNDS", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_GET_DISPLAY_TEXT, "GET_DISPLAY_TEXT", None},
    {OBJPI_GET_SHOWN_TEXT, "GET_SHOWN_TEXT", None},
    {OBJPI_GET_TEXT_LAYOUT, "GET_TEXT_LAYOUT",
     [](CallArgs& c) {
         TextLayoutParams layout{};
         // The record states its own size, so the field must be filled before Record copies the
         // struct.
         layout.size = sizeof(layout);
         c.Record(layout);
     }},
    {OBJPI_GET_HANDLE_COUNT, "GET_HANDLE_COUNT", None},
    {OBJPI_GET_HANDLE, "GET_HANDLE", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_DRAG_HANDLE, "DRAG_HANDLE",
     [](CallArgs& c) {
         // Drags handle 0. Classes with a different number of handles, from the mark's 1 to the 8
         // of a circle or group, all have a handle at that index.
         c.Record(HandleDragParams{{1, 1}, 0, 0});
     }},
    {OBJPI_MOVE, "MOVE", [](CallArgs& c) { c.Record(CFloatPoint(1, 1)); }},
    {OBJPI_ROTATE, "ROTATE",
     [](CallArgs& c) {
         c.Record(ShapeRotateParams{{0, 0}, 0.5});
     }},
    {OBJPI_SCALE, "SCALE",
     [](CallArgs& c) {
         c.Record(ShapeScaleParams{{0, 0}, 2, 2});
     }},
    {OBJPI_TO_POLYGON, "TO_POLYGON", None},
    {OBJPI_GET_VERTICES, "GET_VERTICES", None},
    {OBJPI_MEASURE, "MEASURE",
     [](CallArgs& c) {
         c.data = &c.number;
         // param selects which measurement is wanted; the result goes to number, while the answer
         // itself is just 1 for the shapes that can be measured.
         c.param = kMeasureLength;
     }},
    {OBJPI_EXPLODE, "EXPLODE",
     [](CallArgs& c) {
         // Explode needs an array to put the parts in. args owns it, so the array and its
         // references to the parts go away when the call is over, and ReleaseResult has nothing to
         // do for this code.
         c.target = new CShapeArray;
         c.data = c.target.Get();
     }},
    {OBJPI_GET_TEXT, "GET_TEXT",
     [](CallArgs& c) {
         c.Bytes();
         // Tells the object how much room the buffer has, 512 bytes. Here sizeof sees the array
         // member itself; on data it would give the size of a pointer.
         c.param = sizeof(c.bytes);
     }},
    {OBJPI_SET_TEXT, "SET_TEXT", [](CallArgs& c) { c.data = c.text; }},
    {OBJPI_USE_OWN_TEXT, "USE_OWN_TEXT", None},
    {OBJPI_GET_SIZE_LAYOUT, "GET_SIZE_LAYOUT", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_GET_RADIUS_LAYOUT, "GET_RADIUS_LAYOUT", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_GET_DIAMETER_LAYOUT, "GET_DIAMETER_LAYOUT", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_GET_ANGLE_LAYOUT, "GET_ANGLE_LAYOUT", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_GET_LABEL_LAYOUT, "GET_LABEL_LAYOUT", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_GET_BALLOON_LAYOUT, "GET_BALLOON_LAYOUT", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_ARRAY_GET, "ARRAY_GET", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_ARRAY_SET, "ARRAY_SET", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_ARRAY_ADD, "ARRAY_ADD", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_ARRAY_REMOVE, "ARRAY_REMOVE", None},
    {OBJPI_ARRAY_CLEAR, "ARRAY_CLEAR", None},
    {OBJPI_ARRAY_INSERT, "ARRAY_INSERT",
     [](CallArgs& c) {
         c.Bytes();
         // The position -1 is passed instead of an index. The arrays, which hold one element at
         // this point, must accept it and answer 1.
         c.param = -1;
     }},
    {OBJPI_ARRAY_COUNT, "ARRAY_COUNT", None},
    {OBJPI_ARRAY_SET_COUNT, "ARRAY_SET_COUNT", [](CallArgs& c) { c.param = 3; }},
    {OBJPI_GET_DASHES, "GET_DASHES", None},
    {OBJPI_GET_LINE_STYLE_INFO, "GET_LINE_STYLE_INFO", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_FORMAT_VALUE, "FORMAT_VALUE",
     [](CallArgs& c) {
         // The value to format comes with a null pointer and a zero. The number format's row still
         // expects a nonzero answer for these arguments.
         c.Record(FormatValueParams{12.5, nullptr, 0});
     }},
    {OBJPI_GET_SCALE, "GET_SCALE", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_GET_SCALE_FACTOR, "GET_SCALE_FACTOR", [](CallArgs& c) { c.data = &c.number; }},
    {OBJPI_SET_SCALE, "SET_SCALE",
     [](CallArgs& c) {
         c.number = 0.5;
         c.data = &c.number;
         // The factor 0.5 travels by pointer in data, since param is an integer and could not
         // carry a fraction. The sheet and page rows expect 1 back, not the new scale.
         c.param = 1;
     }},
    {OBJPI_NEXT_LAYER, "NEXT_LAYER", None},
    {OBJPI_PREV_LAYER, "PREV_LAYER", None},
    {OBJPI_GET_LAYER_NAME, "GET_LAYER_NAME", None},
    {OBJPI_GET_LAYER_FLAGS, "GET_LAYER_FLAGS", None},
    {OBJPI_GET_SHEET_NAME, "GET_SHEET_NAME", None},
    {OBJPI_GROUP_COUNT, "GROUP_COUNT", None},
    // A sheet takes the layer; a page takes the sheet and the layer.
    {OBJPI_GET_FIRST_SHAPE, "GET_FIRST_SHAPE",
     [](CallArgs& c) {
         // The prepare function is shared by all classes, so it must look at the object. For
         // classes other than the page it passes the layer with param 0, which is what the sheet's
         // query needs.
         const bool page = c.object.GetTypeId() == kTypePage;
         // The cast gives both branches the common type CCadObject* before the pointer becomes
         // void*. Sheet and layer pointers have no common type of their own, and the receiver can
         // no longer tell which type was passed.
         c.data = page ? static_cast<CCadObject*>(c.here.m_sheet.Get()) : c.here.m_layer.Get();
         c.param = page ? reinterpret_cast<intptr_t>(c.here.m_layer.Get()) : 0;
     }},
    {OBJPI_NEXT, "NEXT", None},
    {OBJPI_PREV, "PREV", None},
    {OBJPI_GROUP_ADD, "GROUP_ADD", [](CallArgs& c) { c.NewLine(); }},
    {OBJPI_GROUP_GET, "GROUP_GET", None},
    {OBJPI_OLE_SET_DATA, "OLE_SET_DATA", [](CallArgs& c) { c.data = &c.block; }},
    {OBJPI_OLE_GET_DATA, "OLE_GET_DATA", [](CallArgs& c) { c.data = &c.block; }},
    {OBJPI_BITMAP_SET_PACKED, "BITMAP_SET_PACKED",
     [](CallArgs& c) {
         // The bytes go into args first and the block then points at them. A vector local to this
         // function would be gone before the call reads it.
         c.packed = PackedDib();
         c.block = {c.packed.data(), static_cast<int64_t>(c.packed.size())};
         c.data = &c.block;
     }},
    {OBJPI_BITMAP_SET_DIB, "BITMAP_SET_DIB",
     [](CallArgs& c) {
         c.packed = PackedDib();
         // At 24 bits per pixel there is no colour table, so the pixels follow directly after the
         // header. The 56 packed bytes split into 40 for the header and 16 for the pixel rows.
         const int64_t header = sizeof(BITMAPINFOHEADER);
         // Both blocks point into the one packed vector. BITMAP_GET_DIB differs: it returns two
         // separate allocations, which are freed one by one.
         c.blocks = {{c.packed.data(), header},
                     {c.packed.data() + header, static_cast<int64_t>(c.packed.size()) - header}};
         c.data = &c.blocks;
     }},
    {OBJPI_BITMAP_GET_PACKED, "BITMAP_GET_PACKED", [](CallArgs& c) { c.data = &c.block; }},
    {OBJPI_BITMAP_GET_DIB, "BITMAP_GET_DIB", [](CallArgs& c) { c.data = &c.blocks; }},
    {OBJPI_DIB_HEADER_SIZE, "DIB_HEADER_SIZE", None},
    {OBJPI_DIB_BITS_SIZE, "DIB_BITS_SIZE", None},
    {OBJPI_DIB_HEADER, "DIB_HEADER", None},
    {OBJPI_DIB_BITS, "DIB_BITS", None},
    {OBJPI_VERTEX_COUNT, "VERTEX_COUNT", None},
    {OBJPI_GET_VERTEX, "GET_VERTEX", [](CallArgs& c) { c.Bytes(); }},
    {OBJPI_SET_VERTEX, "SET_VERTEX", [](CallArgs& c) { c.Record(CFloatPoint(5, 5)); }},
    {OBJPI_ADD_VERTEX, "ADD_VERTEX", [](CallArgs& c) { c.Record(CFloatPoint(5, 5)); }},
    {OBJPI_REMOVE_VERTEX, "REMOVE_VERTEX", None},
    {OBJPI_INSERT_VERTEX, "INSERT_VERTEX",
     [](CallArgs& c) {
         c.Record(CFloatPoint(5, 5));
         // As with ARRAY_INSERT, -1 takes the place of an index. Polygon and spline must answer 1,
         // while the label and balloon rows leave the code out and so expect 0.
         c.param = -1;
     }},
    {OBJPI_GET_CLOSED, "GET_CLOSED", None},
    {OBJPI_SET_CLOSED, "SET_CLOSED", [](CallArgs& c) { c.param = 1; }},
    {OBJPI_CLEAR_VERTICES, "CLEAR_VERTICES", None},
    {OBJPI_FIT_TEXT_BOX, "FIT_TEXT_BOX", None},
};

// Gives back what a call handed to the caller: the reference of an owned object result and
// the blocks of the bitmap copies.
void ReleaseResult(int code, intptr_t answer, CallArgs& call) {
    // An answer of 0 means nothing was handed over, so there is neither a reference to release nor
    // a block to free.
    if (answer == 0)
        return;
    // The code decides, not the contents of args. After BITMAP_SET_PACKED the block is also
    // filled, but it points into the packed vector, and freeing it would corrupt the heap.
    switch (code) {
    // These three answers are object pointers that carry a reference for the caller. Other codes
    // that may answer with an object, such as GROUP_GET and GET_FIRST_SHAPE, are not released
    // here; a release would take away a reference the caller does not own.
    case OBJPI_CLONE:
    case OBJPI_TO_POLYGON:
    case OBJPI_GET_VERTICES:
        CC_ReleaseObject(reinterpret_cast<CCadObject*>(answer));
        break;
    case OBJPI_BITMAP_GET_PACKED:
    case OBJPI_OLE_GET_DATA:
        // The blocks are released with the C library's free, not with delete, as a plug-in would
        // do it.
        std::free(call.block.bytes);
        break;
    case OBJPI_BITMAP_GET_DIB:
        std::free(call.blocks.header.bytes);
        std::free(call.blocks.bits.bytes);
        break;
    default:
        break;
    }
}

using Maker = std::function<CObjectPtr<CCadObject>()>;

// One class: how to make a fresh object of it, and the codes it answers with their answers.
struct ClassRow {
    const char* name;
    // Called once for each entry of kCalls, so it must be repeatable and must not depend on what
    // an earlier object went through.
    Maker make;
    // Codes missing from the map are expected to answer 0, so leaving out a code is a check too.
    // kAny stands for pointers and other values that are not fixed in advance.
    std::map<int, intptr_t> answers;
};

// What every shape of the base answers with a line colour and its edit handles.
std::map<int, intptr_t> ShapeAnswers(int typeId, intptr_t dataSize, intptr_t handles,
                                     std::map<int, intptr_t> more) {
    // The common answers are the starting point, and entries in more replace them. GET_TEXT starts
    // at 1; the text row, whose text is "AB", raises it to 3, its two characters plus one.
    std::map<int, intptr_t> answers = {
        {OBJPI_GET_TYPE, typeId},
        {OBJPI_GET_PROPERTY, 1},
        {OBJPI_SET_PROPERTY, 1},
        {OBJPI_GET_DATA, dataSize},
        {OBJPI_SET_DATA, dataSize},
        {OBJPI_CLONE, kAny},
        {OBJPI_COPY_PROPERTIES, 1},
        {OBJPI_GET_BOUNDS, 1},
        {OBJPI_GET_HANDLE_COUNT, handles},
        {OBJPI_GET_HANDLE, handles > 0 ? 1 : 0},
        {OBJPI_DRAG_HANDLE, 1},
        {OBJPI_MOVE, 1},
        {OBJPI_ROTATE, 1},
        {OBJPI_SCALE, 1},
        {OBJPI_GET_TEXT, 1},
    };
    for (const auto& [code, answer] : more)
        answers[code] = answer;
    // A zero in more takes a common answer away: the bitmap row passes GET_PROPERTY as 0, and the
    // entry vanishes. What is left lists just the codes the class answers.
    std::erase_if(answers, [](const auto& entry) { return entry.second == 0; });
    return answers;
}

// What an array of one element answers: its element size as its data block, and every array
// code (the count 1).
std::map<int, intptr_t> ArrayAnswers(int typeId, intptr_t elementSize) {
    // SET_DATA is left out on purpose of the map: an array gives out its data block but must
    // answer 0 when asked to take one.
    std::map<int, intptr_t> answers = {
        {OBJPI_GET_TYPE, typeId}, {OBJPI_GET_DATA, elementSize}, {OBJPI_CLONE, kAny}};
    // Relies on the array codes being consecutive from ARRAY_GET to ARRAY_SET_COUNT. If another
    // code were placed between them, it would be expected to answer 1 as well. The 1 for
    // ARRAY_SET_COUNT is a success answer, as the call asks for 3 elements.
    for (int code = OBJPI_ARRAY_GET; code <= OBJPI_ARRAY_SET_COUNT; ++code)
        answers[code] = 1;
    return answers;
}

// Returns a maker that builds a new T on each call and then applies setUp, if there is one. T is
// named explicitly, so a lambda taking a base class reference also fits: the text lambda serves
// both CTextShape and CMultiTextShape.
template <class T>
Maker Make(std::function<void(T&)> setUp = {}) {
    return [setUp] {
        CObjectPtr<T> object(new T);
        if (setUp)
            setUp(*object);
        return CObjectPtr<CCadObject>(object.Get());
    };
}

// For classes made by their type id through CreateCadObject instead of by a constructor; the style
// rows and the number format use it.
Maker Made(int typeId) {
    return [typeId] { return CreateCadObject(typeId, 0, nullptr); };
}

CObjectPtr<CDib> SmallDib() {
    // The same 2 x 2 picture as in PackedDib, which is why the bitmap's own row expects 16 for
    // DIB_BITS_SIZE: two padded rows of 8 bytes.
    CObjectPtr<CDib> dib(new CDib(2, 2, 24));
    dib->CreateSection();
    return dib;
}

// A document with one page, sheet and layer whose list holds one line, current for the
// plug-in queries.
class ObjectCodeTable : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the prototypes are registered before any
    // object is made.
    static void SetUpTestSuite() { RegisterShapePrototypes(); }
    void SetUp() override {
        GetPluginManager().SetCurrentDocument(&m_document);
        // The line gives GET_FIRST_SHAPE something to find; with an empty list the sheet and page
        // rows could not expect a nonzero answer.
        m_document.AddLine({0, 0}, {10, 10});
    }
    // m_document is destroyed after TearDown, so the manager has to let go of it here or it would
    // keep a pointer to a dead document.
    void TearDown() override { GetPluginManager().SetCurrentDocument(nullptr); }

    // Makes one call through the exported entry point, with arguments of its own, and cleans up
    // after it. The returned answer may be a pointer whose reference has already been released, so
    // callers may compare it but must not follow it.
    intptr_t Call(const CodeCall& call, CCadObject& object) {
        CallArgs args{object, m_document.Here()};
        call.prepare(args);
        const intptr_t answer = CC_ObjectParametersInfo(&object, call.code, args.data, args.param);
        // Must come while args still exists, because the blocks to be freed are recorded in it.
        ReleaseResult(call.code, answer, args);
        return answer;
    }

    std::vector<ClassRow> Rows() {
        // The layer, sheet and page rows capture this location and hand out the document's own
        // objects, the same ones on every call, rather than making new ones. Their makers
        // therefore work only while the fixture's document is alive.
        const CLayerLocation here = m_document.Here();
        const auto line = [](CLineShape& shape) { shape.SetPoint(1, {10, 5}); };
        // The text "AB", its display text refreshed as a tool would.
        const auto text = [](CTextShapeBase& shape) {
            shape.SetText("AB");
            shape.DoCommand(nullptr, kCommandRefreshDisplayText, 0);
        };
        // Three corners, so VERTEX_COUNT must answer 3 and index 0 exists for GET_VERTEX,
        // SET_VERTEX and REMOVE_VERTEX.
        const auto vertices = [](CVertexListShape& shape) {
            shape.AddVertex({0, 0});
            shape.AddVertex({10, 0});
            shape.AddVertex({10, 10});
        };
        const auto leader = [](CLeaderShapeBase& shape) {
            shape.AddVertex({0, 0});
            shape.AddVertex({10, 0});
            shape.AddVertex({10, 10});
            shape.SetText("AB");
        };
        // A leader label or balloon: its vertices, its own text and its layout code.
        const auto annotation = [](int layoutCode) {
            // The layout code is the one difference between the two classes. Each row lists its
            // own code alone, so a label must answer 0 to GET_BALLOON_LAYOUT and a balloon 0 to
            // GET_LABEL_LAYOUT.
            return std::map<int, intptr_t>{
                {OBJPI_VERTEX_COUNT, 3}, {OBJPI_GET_VERTEX, 1},       {OBJPI_SET_VERTEX, 1},
                {OBJPI_ADD_VERTEX, 1},   {OBJPI_REMOVE_VERTEX, 1},    {OBJPI_SET_TEXT, 2},
                {OBJPI_USE_OWN_TEXT, 1}, {OBJPI_GET_TEXT, 3},         {layoutCode, 1},
                {OBJPI_EXPLODE, kAny},   {OBJPI_GET_SHOWN_TEXT, kAny}};
        };
        // What polygon and spline have in common. The spline uses it unchanged and must therefore
        // answer 0 to SET_CLOSED and CLEAR_VERTICES, which the polygon row adds.
        const std::map<int, intptr_t> polyline = {
            {OBJPI_TO_POLYGON, kAny}, {OBJPI_GET_VERTICES, kAny}, {OBJPI_MEASURE, 1},
            {OBJPI_VERTEX_COUNT, 3},  {OBJPI_GET_VERTEX, 1},      {OBJPI_SET_VERTEX, 1},
            {OBJPI_ADD_VERTEX, 1},    {OBJPI_REMOVE_VERTEX, 1},   {OBJPI_INSERT_VERTEX, 1},
            {OBJPI_EXPLODE, kAny}};
        // Styles take and give their data block and can be cloned, nothing more. In particular
        // they answer 0 to GET_PROPERTY and SET_PROPERTY, unlike most shapes.
        const auto styleRow = [](const char* name, int typeId, intptr_t dataSize) {
            return ClassRow{name,
                            Made(typeId),
                            {{OBJPI_GET_TYPE, typeId},
                             {OBJPI_GET_DATA, dataSize},
                             {OBJPI_SET_DATA, dataSize},
                             {OBJPI_CLONE, kAny}}};
        };
        return {
            {"line", Make<CLineShape>(line),
             ShapeAnswers(kTypeLine, 32, 2,
                          {{OBJPI_TO_POLYGON, kAny},
                           {OBJPI_GET_VERTICES, kAny},
                           {OBJPI_MEASURE, 1},
                           {OBJPI_EXPLODE, 1}})},
            {"circle", Make<CCircleShape>([](CCircleShape& shape) { shape.SetRadius(5); }),
             ShapeAnswers(kTypeCircle, 40, 8,
                          {{OBJPI_TO_POLYGON, kAny},
                           {OBJPI_GET_VERTICES, kAny},
                           {OBJPI_MEASURE, 1},
                           {OBJPI_EXPLODE, kAny}})},
            {"arc", Make<CCircleArcShape>([](CCircleArcShape& shape) { shape.SetRadius(5); }),
             ShapeAnswers(kTypeArc, sizeof(ArcShapeData), 8,
                          {{OBJPI_TO_POLYGON, kAny},
                           {OBJPI_GET_VERTICES, kAny},
                           {OBJPI_MEASURE, 1},
                           {OBJPI_EXPLODE, kAny}})},
            {"polygon", Make<CPolygonShape>(vertices),
             ShapeAnswers(kTypePolygon, sizeof(VertexShapeData), 8,
                          [&] {
                              // Works on a copy, since the shared map is also needed for the
                              // spline row.
                              auto answers = polyline;
                              answers[OBJPI_SET_CLOSED] = 1;
                              answers[OBJPI_CLEAR_VERTICES] = 1;
                              return answers;
                          }())},
            {"spline", Make<CSplineShape>(vertices),
             ShapeAnswers(kTypeSpline, sizeof(VertexShapeData), 8, polyline)},
            {"text", Make<CTextShape>(text),
             ShapeAnswers(kTypeText, int{sizeof(TextShapeData)}, 4,
                          {{OBJPI_GET_DISPLAY_TEXT, 3},
                           {OBJPI_GET_SHOWN_TEXT, 3},
                           {OBJPI_GET_TEXT_LAYOUT, 1},
                           {OBJPI_GET_TEXT, 3},
                           {OBJPI_SET_TEXT, 2},
                           {OBJPI_EXPLODE, 1}})},
            {"multi-line text", Make<CMultiTextShape>(text),
             ShapeAnswers(kTypeMultiText, int{sizeof(MultiTextShapeData)}, 8,
                          {{OBJPI_GET_DISPLAY_TEXT, 3},
                           {OBJPI_GET_SHOWN_TEXT, 3},
                           {OBJPI_GET_TEXT_LAYOUT, 1},
                           {OBJPI_GET_TEXT, 3},
                           {OBJPI_SET_TEXT, 2},
                           {OBJPI_FIT_TEXT_BOX, 1},
                           {OBJPI_EXPLODE, 1}})},
            {"bitmap", Make<CBitmapShape>([](CBitmapShape& shape) {
                 // The image is there so that BITMAP_GET_PACKED and BITMAP_GET_DIB have pixels to
                 // copy out.
                 shape.SetImage(SmallDib());
                 shape.SetSize(10, 10);
             }),
             ShapeAnswers(kTypeBitmap, 40, 8,
                          {{OBJPI_GET_PROPERTY, 0},
                           {OBJPI_SET_PROPERTY, 0},
                           {OBJPI_BITMAP_SET_PACKED, 1},
                           {OBJPI_BITMAP_SET_DIB, 1},
                           {OBJPI_BITMAP_GET_PACKED, 1},
                           {OBJPI_BITMAP_GET_DIB, 1}})},
            {"group", Make<CGroupShape>([](CGroupShape& group) {
                 for (int i = 0; i < 2; ++i) {
                     // The local pointer lets go of the line at the end of each pass, so the
                     // group's own hold on it is what keeps the member alive. Two passes give
                     // lines to (10, 0) and (10, 10), hence 2 for both GROUP_COUNT and EXPLODE.
                     CObjectPtr<CLineShape> member(new CLineShape);
                     member->SetPoint(1, {10, 10.0 * i});
                     group.AddChild(member.Get());
                 }
             }),
             ShapeAnswers(kTypeGroup, sizeof(GroupShapeData), 8,
                          {{OBJPI_GROUP_COUNT, 2},
                           {OBJPI_GROUP_ADD, 1},
                           {OBJPI_GROUP_GET, kAny},
                           {OBJPI_EXPLODE, 2}})},
            {"linear dimension", Make<CSizeShape>([](CSizeShape& shape) {
                 // The measured points lie 30 apart and the legs are 10 long, so the layout and
                 // the explode work on a dimension with real extent.
                 shape.SetPoint(1, {30, 0});
                 shape.SetLeg(0, 10);
                 shape.SetLeg(1, 10);
             }),
             ShapeAnswers(kTypeSize, sizeof(SizeShapeData), 5,
                          {{OBJPI_SET_TEXT, 2},
                           {OBJPI_USE_OWN_TEXT, 1},
                           {OBJPI_GET_SHOWN_TEXT, kAny},
                           {OBJPI_GET_SIZE_LAYOUT, 1},
                           {OBJPI_EXPLODE, kAny}})},
            {"radius dimension",
             Make<CRadiusShape>([](CRadiusShape& shape) { shape.SetRadius(10); }),
             ShapeAnswers(kTypeRadius, sizeof(CircleDimensionData), 2,
                          {{OBJPI_SET_TEXT, 2},
                           {OBJPI_USE_OWN_TEXT, 1},
                           {OBJPI_GET_SHOWN_TEXT, kAny},
                           {OBJPI_GET_RADIUS_LAYOUT, 1},
                           {OBJPI_EXPLODE, kAny}})},
            {"diameter dimension",
             Make<CDiameterShape>([](CDiameterShape& shape) { shape.SetRadius(10); }),
             ShapeAnswers(kTypeDiameter, sizeof(CircleDimensionData), 3,
                          {{OBJPI_SET_TEXT, 2},
                           {OBJPI_USE_OWN_TEXT, 1},
                           {OBJPI_GET_SHOWN_TEXT, kAny},
                           {OBJPI_GET_DIAMETER_LAYOUT, 1},
                           {OBJPI_EXPLODE, kAny}})},
            {"angle dimension", Make<CAngleShape>([](CAngleShape& shape) {
                 shape.SetCenterPoint({0, 0});
                 shape.SetRadius(10);
                 shape.SetEndAngle(90);
             }),
             ShapeAnswers(kTypeAngle, sizeof(AngleShapeData), 5,
                          {{OBJPI_SET_TEXT, 2},
                           {OBJPI_USE_OWN_TEXT, 1},
                           {OBJPI_GET_SHOWN_TEXT, kAny},
                           {OBJPI_GET_ANGLE_LAYOUT, 1},
                           {OBJPI_EXPLODE, kAny}})},
            {"leader label", Make<CLabelShape>(leader),
             ShapeAnswers(kTypeLabel, sizeof(LabelShapeData), 3,
                          annotation(OBJPI_GET_LABEL_LAYOUT))},
            {"balloon", Make<CBalloonShape>(leader),
             ShapeAnswers(kTypeBalloon, sizeof(BalloonShapeData), 3,
                          annotation(OBJPI_GET_BALLOON_LAYOUT))},
            {"embedded object", Make<COleClientShape>([](COleClientShape& shape) {
                 shape.SetBox({0, 0}, 20, 10);
                 // Four bytes of content let OLE_GET_DATA hand out a block and answer 1;
                 // ReleaseResult then frees that copy.
                 shape.SetItemBytes({'i', 't', 'e', 'm'});
             }),
             ShapeAnswers(
                 kTypeOle, sizeof(OleShapeData), 8,
                 {{OBJPI_GET_PROPERTY, 0}, {OBJPI_SET_PROPERTY, 0}, {OBJPI_OLE_GET_DATA, 1}})},
            {"point mark", Make<CMarkShape>(),
             ShapeAnswers(kTypeMark, sizeof(MarkShapeData), 1, {{OBJPI_EXPLODE, kAny}})},
            {"face colour",
             [] { return CObjectPtr<CCadObject>(new CFaceColor(0xFF)); },
             {{OBJPI_GET_TYPE, kTypeFace}, {OBJPI_GET_DATA, kAny}, {OBJPI_CLONE, kAny}}},
            styleRow("linear dimension style", kTypeSizeStyle, sizeof(SizeStyleData)),
            styleRow("radius style", kTypeRadiusStyle, sizeof(RadiusStyleData)),
            styleRow("diameter style", kTypeDiameterStyle, sizeof(DiameterStyleData)),
            styleRow("angle style", kTypeAngleStyle, sizeof(SizeStyleData)),
            styleRow("mark style", kTypeMarkStyle, sizeof(MarkStyleData)),
            styleRow("label style", kTypeLabelStyle, sizeof(LabelStyleData)),
            styleRow("balloon style", kTypeBalloonStyle, sizeof(BalloonStyleData)),
            {"number format",
             Made(kTypeSizeFormat),
             {{OBJPI_GET_TYPE, kTypeSizeFormat},
              {OBJPI_GET_DATA, sizeof(FormatStyleData)},
              {OBJPI_SET_DATA, sizeof(FormatStyleData)},
              {OBJPI_CLONE, kAny},
              {OBJPI_FORMAT_VALUE, kAny}}},
            {"line style",
             [] { return CObjectPtr<CCadObject>(GetLineStyleByIndex(1).Get()); },
             {{OBJPI_GET_TYPE, kTypeObject},
              {OBJPI_GET_DASHES, kAny},
              {OBJPI_GET_LINE_STYLE_INFO, 1}}},
            {"arrow style",
             [] { return CObjectPtr<CCadObject>(GetArrowStyle(1).Get()); },
             {{OBJPI_GET_TYPE, kTypeObject}, {OBJPI_CLONE, kAny}}},
            {"vertex array",
             [] {
                 CObjectPtr<CVertexArray> array(new CVertexArray);
                 // One element makes index 0 valid for the get, set and remove codes, makes the
                 // count 1 and makes the data block exactly one element long.
                 array->Add(CFloatPoint(1, 2));
                 return CObjectPtr<CCadObject>(array.Get());
             },
             ArrayAnswers(kTypeVertexArray, sizeof(CFloatPoint))},
            {"point-flag array",
             [] {
                 CObjectPtr<CPointFlagArray> array(new CPointFlagArray);
                 // The array is filled with a CPointFlag, but the expected element size is that of
                 // CPointFlagRecord, the form in which the data block is laid out.
                 array->Add(CPointFlag{{1, 2}, 0x10000});
                 return CObjectPtr<CCadObject>(array.Get());
             },
             ArrayAnswers(kTypePointFlagArray, sizeof(CPointFlagRecord))},
            {"shape array",
             [] {
                 CObjectPtr<CShapeArray> array(new CShapeArray);
                 CObjectPtr<CLineShape> member(new CLineShape);
                 // What the data block holds is the pointer to the shape, so the expected size is
                 // that of one pointer and not of the line.
                 array->Add(member.Get());
                 return CObjectPtr<CCadObject>(array.Get());
             },
             ArrayAnswers(kTypeShapeArray, sizeof(CCadShape*))},
            {"layer",
             [here] { return CObjectPtr<CCadObject>(here.m_layer.Get()); },
             {{OBJPI_GET_TYPE, kTypeLayer},
              {OBJPI_CLONE, kAny},
              {OBJPI_GET_LAYER_NAME, 7},
              {OBJPI_GET_LAYER_FLAGS, LAYER_SHOW | LAYER_PRINT | LAYER_SELECT}}},
            {"sheet",
             [here] { return CObjectPtr<CCadObject>(here.m_sheet.Get()); },
             {{OBJPI_GET_TYPE, kTypeObject},
              {OBJPI_CLONE, kAny},
              {OBJPI_GET_SCALE, 1},
              {OBJPI_GET_SCALE_FACTOR, 1},
              {OBJPI_SET_SCALE, 1},
              {OBJPI_GET_SHEET_NAME, 7},
              {OBJPI_GET_FIRST_SHAPE, kAny}}},
            {"page",
             [here] { return CObjectPtr<CCadObject>(here.m_page.Get()); },
             {{OBJPI_GET_TYPE, kTypePage},
              {OBJPI_CLONE, kAny},
              {OBJPI_GET_BOUNDS, 1},
              {OBJPI_GET_SCALE, 1},
              {OBJPI_GET_SCALE_FACTOR, 1},
              {OBJPI_SET_SCALE, 1},
              {OBJPI_GET_FIRST_SHAPE, kAny}}},
            {"device-independent bitmap",
             [] { return CObjectPtr<CCadObject>(SmallDib().Get()); },
             {{OBJPI_GET_TYPE, kTypeDib},
              {OBJPI_CLONE, kAny},
              {OBJPI_DIB_HEADER_SIZE, sizeof(BITMAPINFOHEADER)},
              {OBJPI_DIB_BITS_SIZE, 16},
              {OBJPI_DIB_HEADER, kAny},
              {OBJPI_DIB_BITS, kAny}}},
        };
    }

    // A new document for each test, since the test framework builds a new fixture object every
    // time.
    ToolTestDocument m_document;
};

// Runs the full grid of rows and codes. Mismatches are reported with class and code name and do
// not stop the loop, so a single run shows every cell that differs.
TEST_F(ObjectCodeTable, EveryCodeAgainstOneObjectOfEachClass) {
    std::set<int> called;
    // insert reports false in second when the code is already present, which exposes a duplicated
    // entry in kCalls.
    for (const CodeCall& call : kCalls)
        EXPECT_TRUE(called.insert(call.code).second) << call.name << " is in the table twice";
    for (const ClassRow& row : Rows()) {
        // Guards the other direction: an answer listed for a code that is never called would
        // otherwise go unchecked without notice.
        for (const auto& [code, answer] : row.answers)
            EXPECT_TRUE(called.count(code)) << row.name << " lists code " << code << ", not called";
        for (const CodeCall& call : kCalls) {
            // A fresh object for every code, so that no code sees what another changed.
            const CObjectPtr<CCadObject> object = row.make();
            // Ends the whole test, unlike the EXPECT checks, because the next step dereferences
            // the object.
            ASSERT_TRUE(object) << row.name;
            const auto listed = row.answers.find(call.code);
            // An unlisted code becomes an expected 0, so a class that starts answering a new code
            // fails here until its row lists it.
            const intptr_t expected = listed == row.answers.end() ? 0 : listed->second;
            const intptr_t answer = Call(call, *object);
            if (expected == kAny)
                EXPECT_NE(answer, 0) << row.name << ": " << call.name;
            else
                EXPECT_EQ(answer, expected) << row.name << ": " << call.name;
        }
    }
}

} // namespace
