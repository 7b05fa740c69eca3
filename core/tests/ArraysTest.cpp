/*
 * Drives the point, flag and shape arrays through their query codes, raw data blocks and direct
 * calls, and checks bounds, copies and reference counts. One table of query cases serves both
 * points and shapes, because PointKind and ShapeKind turn integer labels into elements and back.
 * Shapes report their destruction through a counter that the test owns, which shows when an array
 * lets go of its last reference or has made clones of its own.
 */
#include "core/Arrays.h"

#include "core/ObjectManager.h"
#include "core/tests/TestShapes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A shape with a tag; clones keep the tag and count their own destruction too.
class CFakeShape : public CTestBoxShape {
public:
    // The counter is borrowed and written by the destructor, so it must outlive the shape and its
    // clones. Tests declare it before the array and pointers that hold them.
    explicit CFakeShape(int tag, int* destroyed = nullptr) : m_tag(tag), m_destroyed(destroyed) {}
    ~CFakeShape() override {
        if (m_destroyed)
            ++*m_destroyed;
    }

    // The tag is the whole data block. GetDataPtr hands out the member itself, so a write through
    // it changes the tag.
    int GetDataSize() const override { return sizeof m_tag; }
    void* GetDataPtr() override { return &m_tag; }
    CCadObject* CreateNew(int size, const void* data) const override {
        auto* shape = new CFakeShape(0, m_destroyed);
        shape->SetData(size, data);
        return shape;
    }
    CCadObject* Clone() const override { return new CFakeShape(*this); }

    int m_tag;

private:
    int* m_destroyed;
};

// Gives -1 for a null entry, which no tag in these tests uses. The cast is valid only for arrays
// filled with CFakeShape.
int TagOf(CCadObject* shape) {
    return shape ? static_cast<CFakeShape*>(shape)->m_tag : -1;
}

// Each kind of array in the same terms: elements are made from an integer label and read
// back as one, through the generic element pointers of the query codes.
struct PointKind {
    using Element = CFloatPoint;
    static constexpr int kTypeId = kTypeVertexArray;
    static CCadArrayBase* MakeArray() { return new CVertexArray; }
    // Only x carries the label; y is a fixed filler that Label ignores.
    Element Make(int label) { return {static_cast<double>(label), -1}; }
    static int Label(const Element& e) { return static_cast<int>(e.x); }
};

struct ShapeKind {
    using Element = CCadObject*;
    static constexpr int kTypeId = kTypeShapeArray;
    static CCadArrayBase* MakeArray() { return new CShapeArray; }
    // Keeps a reference of its own to each shape, so the plain pointer stays valid after an array
    // drops the entry, and a shape that is never added is still freed.
    Element Make(int label) { return m_shapes.emplace_back(new CFakeShape(label)).Get(); }
    static int Label(Element e) { return TagOf(e); }
    std::vector<CObjectPtr<CCadObject>> m_shapes;
};

// Reads the content back with the count and get codes alone. The element starts as zero or null,
// so a failed get yields label 0 for points and -1 for shapes rather than a leftover value.
template <class Kind>
std::vector<int> Labels(CCadArrayBase& array) {
    std::vector<int> labels;
    const auto count = array.ParametersInfo(OBJPI_ARRAY_COUNT, nullptr, 0);
    for (intptr_t i = 0; i < count; ++i) {
        typename Kind::Element element{};
        EXPECT_EQ(array.ParametersInfo(OBJPI_ARRAY_GET, &element, i), 1);
        labels.push_back(Kind::Label(element));
    }
    return labels;
}

// Cut to 32 bits this would become 0, a valid index, so an array that narrowed the parameter
// before checking it would wrongly succeed.
constexpr intptr_t kHugeIndex = intptr_t{1} << 40;

// Each case starts from a new array holding 1 and 2, sends one code with an element labelled 9,
// and compares both the answer and the resulting content.
template <class Kind>
void CheckQueryCodesOnTwoElements() {
    struct Case {
        const char* name;
        int code;
        intptr_t param;
        bool withData;
        intptr_t answer;
        std::vector<int> labels;
    };
    // Codes that change or fetch answer 1 when done and 0 when refused; count and type answer with
    // the value itself. With two elements, index 2 is out of range for get, set and remove but
    // valid for insert, where it appends. A negative insert index appends too, while 3 is refused.
    const Case cases[] = {
        {"get before start", OBJPI_ARRAY_GET, -1, true, 0, {1, 2}},
        {"get past end", OBJPI_ARRAY_GET, 2, true, 0, {1, 2}},
        {"get beyond int range", OBJPI_ARRAY_GET, kHugeIndex, true, 0, {1, 2}},
        {"get without buffer", OBJPI_ARRAY_GET, 0, false, 0, {1, 2}},
        {"set last", OBJPI_ARRAY_SET, 1, true, 1, {1, 9}},
        {"set before start", OBJPI_ARRAY_SET, -1, true, 0, {1, 2}},
        {"set past end", OBJPI_ARRAY_SET, 2, true, 0, {1, 2}},
        {"set without element", OBJPI_ARRAY_SET, 0, false, 0, {1, 2}},
        {"add", OBJPI_ARRAY_ADD, 0, true, 1, {1, 2, 9}},
        {"add without element", OBJPI_ARRAY_ADD, 0, false, 0, {1, 2}},
        {"remove first", OBJPI_ARRAY_REMOVE, 0, true, 1, {2}},
        {"remove before start", OBJPI_ARRAY_REMOVE, -1, true, 0, {1, 2}},
        {"remove past end", OBJPI_ARRAY_REMOVE, 2, true, 0, {1, 2}},
        {"insert at start", OBJPI_ARRAY_INSERT, 0, true, 1, {9, 1, 2}},
        {"insert at end", OBJPI_ARRAY_INSERT, 2, true, 1, {1, 2, 9}},
        {"insert with negative index appends", OBJPI_ARRAY_INSERT, -1, true, 1, {1, 2, 9}},
        {"insert with huge negative index appends",
         OBJPI_ARRAY_INSERT,
         -kHugeIndex,
         true,
         1,
         {1, 2, 9}},
        {"insert past end", OBJPI_ARRAY_INSERT, 3, true, 0, {1, 2}},
        {"insert beyond int range", OBJPI_ARRAY_INSERT, kHugeIndex, true, 0, {1, 2}},
        {"insert without element", OBJPI_ARRAY_INSERT, 0, false, 0, {1, 2}},
        {"count", OBJPI_ARRAY_COUNT, 0, false, 2, {1, 2}},
        {"clear", OBJPI_ARRAY_CLEAR, 0, false, 1, {}},
        {"shrink", OBJPI_ARRAY_SET_COUNT, 1, false, 1, {1}},
        {"negative count", OBJPI_ARRAY_SET_COUNT, -1, false, 0, {1, 2}},
        {"count beyond int range", OBJPI_ARRAY_SET_COUNT, kHugeIndex, false, 0, {1, 2}},
        {"type of the root", OBJPI_GET_TYPE, 0, false, Kind::kTypeId, {1, 2}},
        {"unknown code", 999, 0, true, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kind kind;
        // Declared after kind, so the array goes first and kind still holds its shapes while the
        // entries are released.
        CObjectPtr<CCadArrayBase> array(Kind::MakeArray());
        for (int label : {1, 2}) {
            // Add takes the address of an element. For shapes that is the address of the pointer,
            // not the shape.
            const typename Kind::Element initial = kind.Make(label);
            array->Add(&initial);
        }
        typename Kind::Element element = kind.Make(9);
        // The element is the source for set, add and insert, and the buffer that a successful get
        // overwrites.
        EXPECT_EQ(array->ParametersInfo(c.code, c.withData ? &element : nullptr, c.param),
                  c.answer);
        // Checked after refused calls as well, which must leave both elements as they were.
        EXPECT_EQ(Labels<Kind>(*array), c.labels);
    }
}

TEST(ArraysTest, PointArrayQueryCodesCheckIndicesAndElements) {
    CheckQueryCodesOnTwoElements<PointKind>();
}

TEST(ArraysTest, ShapeArrayQueryCodesCheckIndicesAndElements) {
    CheckQueryCodesOnTwoElements<ShapeKind>();
}

TEST(ArraysTest, PointArraySetDataTakesWholeRecords) {
    struct Case {
        const char* name;
        bool flagged;
        int size;
        bool withData;
        int answer;
        int count;
    };
    // A point record takes 16 bytes and a flagged one 20, so 40 bytes give two points, 32 bytes
    // taken and 8 ignored. Fifteen bytes hold no whole point: the array ends up empty and the
    // answer is 0. Without a block the answer is the present size, one record, and nothing
    // changes. A negative size answers 0 and also changes nothing.
    const Case cases[] = {
        {"points, remainder ignored", false, 40, true, 32, 2},
        {"one point", false, 16, true, 16, 1},
        {"less than a point", false, 15, true, 0, 0},
        {"points, no block", false, 48, false, 16, 1},
        {"points, negative size", false, -16, true, 0, 1},
        {"flagged points, remainder ignored", true, 50, true, 40, 2},
        {"flagged points, no block", true, 40, false, 20, 1},
    };
    // The bytes run from 1 to 48, none of them zero, so copied records differ from the zero point
    // that SetCount puts in first.
    unsigned char source[48];
    for (size_t i = 0; i < sizeof source; ++i)
        source[i] = static_cast<unsigned char>(i + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjectPtr<CCadArrayBase> array(c.flagged ? static_cast<CCadArrayBase*>(new CPointFlagArray)
                                                  : new CVertexArray);
        array->SetCount(1);
        const std::vector<unsigned char> before(array->GetDataSize());
        EXPECT_EQ(array->SetData(c.size, c.withData ? source : nullptr), c.answer);
        EXPECT_EQ(array->GetCount(), c.count);
        std::vector<unsigned char> block(array->GetDataSize());
        ASSERT_EQ(array->GetData(static_cast<int>(block.size()), block.data()),
                  static_cast<int>(block.size()));
        // The 15-byte case counts as replaced too: the block is then empty, and so is the expected
        // range.
        const bool replaced = c.withData && c.size >= 0;
        const std::vector<unsigned char> expected =
            replaced ? std::vector<unsigned char>(source, source + block.size()) : before;
        EXPECT_EQ(block, expected);
    }
}

TEST(ArraysTest, SetCountAddsZeroPointsAndKeepsTheFirst) {
    CVertexArray points;
    EXPECT_EQ(points.SetCount(3), 1);
    ASSERT_EQ(points.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Starts away from zero, so the zeros checked below must have been written by GetAt.
        CFloatPoint point(5, 5);
        ASSERT_EQ(points.GetAt(i, point), 1);
        EXPECT_EQ(point.x, 0);
        EXPECT_EQ(point.y, 0);
    }
    points.SetAt(0, CFloatPoint(7, 8));
    EXPECT_EQ(points.SetCount(1), 1);
    CFloatPoint first;
    ASSERT_EQ(points.GetAt(0, first), 1);
    EXPECT_EQ(first.x, 7);
    EXPECT_EQ(first.y, 8);
    // One above the limit is refused, and the single point stays.
    EXPECT_EQ(points.SetCount(CVertexArray::kMaxCount + 1), 0);
    EXPECT_EQ(points.GetCount(), 1);
}

// Two doubles and a 32-bit flag word are stored without padding: x at byte 0, y at 8, flags at 16.
// The second record starts at 20, which puts its y at 28 and its flags at 36.
TEST(ArraysTest, PointFlagRecordsCrossTheBoundaryInTwentyBytes) {
    CObjectPtr<CPointFlagArray> array(new CPointFlagArray);
    array->Add(CPointFlag{{1.5, 2.5}, 0x10009});
    array->Add(CPointFlag{{-3, 4}, 0x22});
    ASSERT_EQ(array->GetDataSize(), 40);

    unsigned char block[40];
    ASSERT_EQ(array->GetData(sizeof block, block), 40);
    // Copied out with memcpy because offset 28 is not a multiple of 8, so the block cannot simply
    // be read as doubles.
    double x1, y2;
    uint32_t flags1, flags2;
    std::memcpy(&x1, block, 8);
    std::memcpy(&flags1, block + 16, 4);
    std::memcpy(&y2, block + 28, 8);
    std::memcpy(&flags2, block + 36, 4);
    EXPECT_EQ(x1, 1.5);
    EXPECT_EQ(flags1, 0x10009u);
    EXPECT_EQ(y2, 4);
    EXPECT_EQ(flags2, 0x22u);

    // An element fetched through the query codes fills exactly one record.
    unsigned char out[24];
    // The filler shows where writing stopped: byte 20, just past the record, must still be 0xEE.
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(array->ParametersInfo(OBJPI_ARRAY_GET, out, 1), 1);
    EXPECT_EQ(0, std::memcmp(out, block + 20, 20));
    EXPECT_EQ(out[20], 0xEE);

    CPointFlag second;
    ASSERT_EQ(array->GetAt(1, second), 1);
    EXPECT_EQ(second.point.x, -3);
    EXPECT_EQ(second.flags, 0x22u);
}

// CreateNew and Clone of the point arrays give plain objects of type OBJECT that carry the same
// bytes, not arrays of the source's type. Code that receives such a copy must not cast it to the
// array class.
TEST(ArraysTest, MadeAndClonedPointArraysAreGenericCopies) {
    CObjectPtr<CVertexArray> vertices(new CVertexArray);
    CObjectPtr<CPointFlagArray> crossings(new CPointFlagArray);
    EXPECT_STREQ(vertices->GetTypeName(), "VERTEXARRAY");
    EXPECT_EQ(vertices->GetTypeId(), kTypeVertexArray);
    EXPECT_STREQ(crossings->GetTypeName(), "POINTFLAGARRAY");
    EXPECT_EQ(crossings->GetTypeId(), kTypePointFlagArray);

    vertices->Add(CFloatPoint(1, 2));
    vertices->Add(CFloatPoint(3, 4));
    crossings->Add(CPointFlag{{5, 6}, 7});
    for (CCadArrayBase* source : {static_cast<CCadArrayBase*>(vertices.Get()),
                                  static_cast<CCadArrayBase*>(crossings.Get())}) {
        SCOPED_TRACE(source->GetTypeName());
        std::vector<unsigned char> original(source->GetDataSize());
        source->GetData(static_cast<int>(original.size()), original.data());
        CObjectPtr<CCadObject> made(source->CreateNew(source->GetDataSize(), original.data()));
        CObjectPtr<CCadObject> clone(source->Clone());
        for (CCadObject* copy : {made.Get(), clone.Get()}) {
            EXPECT_EQ(copy->GetRefCount(), 1);
            EXPECT_STREQ(copy->GetTypeName(), "OBJECT");
            EXPECT_EQ(copy->GetTypeId(), kTypeObject);
            std::vector<unsigned char> copied(copy->GetDataSize());
            copy->GetData(static_cast<int>(copied.size()), copied.data());
            EXPECT_EQ(copied, original);
        }
        // Whatever the copy does with the clear code, the source must keep its size, so the two
        // cannot share one block.
        clone->ParametersInfo(OBJPI_ARRAY_CLEAR, nullptr, 0);
        EXPECT_EQ(source->GetDataSize(), static_cast<int>(original.size()));
    }
}

TEST(ArraysTest, ShapeEntriesHoldOneReferenceEach) {
    int destroyed = 0;
    {
        // The inner scope destroys the array before the final count is checked.
        CObjectPtr<CShapeArray> array(new CShapeArray);
        auto* first = new CFakeShape(1, &destroyed);
        auto* second = new CFakeShape(2, &destroyed);
        // The shapes are passed as plain pointers, so the array's reference is the only one and
        // dropping an entry destroys its shape.
        array->Add(first);
        array->Add(second);
        EXPECT_EQ(first->GetRefCount(), 1);

        // Get lends the pointer without adding a reference, so the caller has nothing to release.
        CCadObject* borrowed = nullptr;
        ASSERT_EQ(array->ParametersInfo(OBJPI_ARRAY_GET, &borrowed, 0), 1);
        EXPECT_EQ(borrowed, first);
        EXPECT_EQ(first->GetRefCount(), 1);

        auto* third = new CFakeShape(3, &destroyed);
        // Replacing entry 0 destroys shape 1, and removing it afterwards destroys shape 3. Only
        // shape 2 is left, and SetCount(3) adds two null entries behind it.
        array->SetAt(0, third);
        EXPECT_EQ(destroyed, 1);
        array->RemoveAt(0);
        EXPECT_EQ(destroyed, 2);
        array->SetCount(3);
        // Starts as a real shape so that the null must come from GetAt.
        CCadShape* entry = second;
        ASSERT_EQ(array->GetAt(2, entry), 1);
        EXPECT_EQ(entry, nullptr);
        EXPECT_EQ(array->GetDataSize(), 3 * static_cast<int>(sizeof(CCadObject*)));
        // A buffer for one pointer receives just the first of the three entries.
        ASSERT_EQ(array->GetData(sizeof borrowed, &borrowed), static_cast<int>(sizeof borrowed));
        EXPECT_EQ(borrowed, second);
        array->Add(new CFakeShape(4, &destroyed));
    }
    // Shapes 2 and 4 were still held and go with the array.
    EXPECT_EQ(destroyed, 4);
}

TEST(ArraysTest, ShapeArraySetDataHoldsClones) {
    int destroyed = 0;
    CObjectPtr<CFakeShape> a(new CFakeShape(1, &destroyed));
    CObjectPtr<CFakeShape> b(new CFakeShape(2, &destroyed));
    CCadObject* block[] = {a.Get(), b.Get()};

    CObjectPtr<CCadObject> made(CreateCadObject(kTypeShapeArray, sizeof block, block));
    ASSERT_FALSE(made.IsNull());
    auto* array = static_cast<CShapeArray*>(made.Get());
    EXPECT_EQ(array->GetCount(), 2);
    // The array holds clones, so changing the original's tag does not reach it, and the original
    // gains no reference.
    a->m_tag = 10;
    EXPECT_EQ(Labels<ShapeKind>(*array), (std::vector<int>{1, 2}));
    EXPECT_EQ(a->GetRefCount(), 1);

    // A block with a null entry is refused whole.
    CCadObject* withNull[] = {b.Get(), nullptr};
    EXPECT_EQ(array->SetData(sizeof withNull, withNull), 0);
    EXPECT_EQ(Labels<ShapeKind>(*array), (std::vector<int>{1, 2}));
    EXPECT_EQ(array->SetData(-8, block), 0);
    // Without a block the answer is the present size: two pointers of 8 bytes.
    EXPECT_EQ(array->SetData(8, nullptr), 16);
    EXPECT_EQ(array->GetCount(), 2);

    // The array's own block: its shapes are cloned before the old entries go.
    const int destroyedBefore = destroyed;
    EXPECT_EQ(array->SetData(array->GetDataSize(), array->GetDataPtr()), 16);
    EXPECT_EQ(Labels<ShapeKind>(*array), (std::vector<int>{1, 2}));
    // Exactly the two old clones are gone; their replacements are alive.
    EXPECT_EQ(destroyed, destroyedBefore + 2);
}

TEST(ArraysTest, ShapeArrayCloneIsDeep) {
    CObjectPtr<CShapeArray> array(new CShapeArray);
    CObjectPtr<CFakeShape> shape(new CFakeShape(5));
    array->Add(shape.Get());
    // Adds a null entry, which the clone must carry over as null.
    array->SetCount(2);

    CObjectPtr<CCadObject> clone(array->Clone());
    auto* copy = static_cast<CShapeArray*>(clone.Get());
    EXPECT_EQ(copy->GetTypeId(), kTypeShapeArray);
    EXPECT_STREQ(copy->GetTypeName(), "SHAPEARRAY");
    CCadShape* entry = nullptr;
    ASSERT_EQ(copy->GetAt(0, entry), 1);
    EXPECT_NE(entry, shape.Get());
    EXPECT_EQ(TagOf(entry), 5);
    ASSERT_EQ(copy->GetAt(1, entry), 1);
    EXPECT_EQ(entry, nullptr);
    // The references are the local pointer's and the source array's. The clone has its own shape
    // and adds none.
    EXPECT_EQ(shape->GetRefCount(), 2);
}

} // namespace
