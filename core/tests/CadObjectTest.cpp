/*
 * Pins down the ownership rules of reference-counted objects, the copying of their data blocks,
 * the comparison of property values and the behaviour of a linked list whose elements carry their
 * own links. Two small classes stand in for real objects and bump an external counter when
 * destroyed, so a test can tell exactly when the last reference went away. Objects start with no
 * references; a smart pointer or a list takes them over, and links between elements hold
 * references too, which decides how long removed elements live.
 */
#include "core/CadObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An object with an 8-byte data block on the heap of its own, so that a copy past the block
// is caught by the address sanitizer. Objects compare equal when their blocks are equal.
class CTestObject : public CCadObject {
public:
    // The counter is optional and not owned; it has to outlive the object, whose destructor writes
    // to it.
    explicit CTestObject(int* destroyed = nullptr, size_t blockSize = 8)
        : m_block(blockSize), m_destroyed(destroyed) {}
    ~CTestObject() override {
        if (m_destroyed)
            ++*m_destroyed;
    }

    int GetDataSize() const override { return static_cast<int>(m_block.size()); }
    void* GetDataPtr() override { return m_block.data(); }
    CCadObject* CreateNew(int size, const void* data) const override {
        // Passes no counter, so objects made here do not show up in a test's destroyed count,
        // unlike clones, which copy the counter pointer.
        auto* object = new CTestObject(nullptr, m_block.size());
        object->SetData(size, data);
        return object;
    }
    // The copy gets its own block but shares the destroyed counter with its source.
    CCadObject* Clone() const override { return new CTestObject(*this); }
    int IsEqual(CCadObject* other) const override {
        // The cast gives null both for a null argument and for an object of another class, so
        // either compares as unequal.
        auto* same = dynamic_cast<CTestObject*>(other);
        return same && same->m_block == m_block;
    }

    std::vector<unsigned char> m_block;

private:
    int* m_destroyed;
};

// Passing itself as the template argument lets the link base return neighbours as CTestElement, so
// they can be walked without casts.
class CTestElement : public CCadObject, public CObjListLink<CTestElement> {
public:
    CTestElement(int id, int* destroyed = nullptr) : m_id(id), m_destroyed(destroyed) {}
    ~CTestElement() override {
        if (m_destroyed)
            ++*m_destroyed;
    }

    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    CCadObject* CreateNew(int, const void*) const override { return new CTestElement(0); }
    CCadObject* Clone() const override { return new CTestElement(*this); }

    int m_id;

private:
    int* m_destroyed;
};

using CTestList = CObjPtrList<CObjectPtr<CTestElement>>;

// Checks every invariant of the list and that it holds the given ids from head to tail.
void ExpectList(const CTestList& list, const std::vector<int>& ids) {
    std::vector<int> forward;
    // Trails one element behind the walk, so it is what each GetPrev() must return; after the loop
    // it is the last element, or null for an empty list, and must equal the tail.
    CTestElement* previous = nullptr;
    for (CTestElement* e = list.GetHead(); e; e = e->GetNext()) {
        EXPECT_EQ(e->GetPrev(), previous) << "element " << e->m_id;
        forward.push_back(e->m_id);
        previous = e;
        // Turns a cycle into a failure instead of an endless loop. The ASSERT leaves only this
        // helper, so the calling test continues.
        ASSERT_LE(forward.size(), ids.size() + 1) << "list does not end";
    }
    EXPECT_EQ(list.GetTail(), previous);
    EXPECT_EQ(forward, ids);
    EXPECT_EQ(list.GetCount(), static_cast<int>(ids.size()));
    std::vector<int> backward;
    // Bounded for the same reason: a broken backward chain stops after one element too many and
    // then fails the comparison.
    for (CTestElement* e = list.GetTail(); e && backward.size() <= ids.size(); e = e->GetPrev())
        backward.insert(backward.begin(), e->m_id);
    EXPECT_EQ(backward, ids);
}

TEST(CadObjectTest, ReleaseDeletesAtCountOneAndAtCountZero) {
    int destroyed = 0;
    auto* referenced = new CTestObject(&destroyed);
    EXPECT_EQ(CCadObject::AddRef(referenced), referenced);
    EXPECT_EQ(referenced->GetRefCount(), 1);
    CCadObject::Release(referenced);
    EXPECT_EQ(destroyed, 1);

    // This object never had a reference taken, so Release() has to delete it at count zero rather
    // than take the count below zero.
    CCadObject::Release(new CTestObject(&destroyed));
    EXPECT_EQ(destroyed, 2);

    EXPECT_EQ(CCadObject::AddRef(nullptr), nullptr);
    CCadObject::Release(nullptr);
}

TEST(CadObjectTest, ObjectPtrCountsReferences) {
    int destroyed = 0;
    auto* first = new CTestObject(&destroyed);
    auto* second = new CTestObject(&destroyed);
    {
        CObjectPtr<CTestObject> a(first);
        CObjectPtr<CTestObject> copy(a);
        EXPECT_EQ(first->GetRefCount(), 2);

        // Self-assignment takes and drops a reference to the same object, so the count has to stay
        // at 2.
        a = a;
        EXPECT_EQ(first->GetRefCount(), 2);
        EXPECT_EQ(a.Get(), first);

        CObjectPtr<CTestObject> b(second);
        // The old target loses one reference and is now held by copy alone; the new one is shared
        // by a and b.
        a = b;
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(second->GetRefCount(), 2);

        // Moving hands over b's reference without a new one, so second stays at 2, held by a and
        // moved.
        CObjectPtr<CTestObject> moved(std::move(b));
        EXPECT_TRUE(b.IsNull());
        EXPECT_EQ(second->GetRefCount(), 2);

        copy = nullptr;
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(copy);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(CadObjectTest, CloneThroughParametersInfoBelongsToTheCaller) {
    int destroyed = 0;
    CObjectPtr<CTestObject> source(new CTestObject(&destroyed));
    source->m_block[0] = 42;

    // The pointer travels as an integer result and already carries one reference for the caller,
    // who must release it. A direct Clone() call returns an object with no reference taken.
    auto* clone = reinterpret_cast<CTestObject*>(source->ParametersInfo(OBJPI_CLONE, nullptr, 0));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, source.Get());
    EXPECT_EQ(clone->GetRefCount(), 1);
    EXPECT_EQ(source->GetRefCount(), 1);
    EXPECT_EQ(clone->m_block[0], 42);
    CCadObject::Release(clone);
    // The clone shares the source's counter, so 1 means that only the clone is gone.
    EXPECT_EQ(destroyed, 1);
}

TEST(CadObjectTest, ParametersInfoOfTheRoot) {
    CObjectPtr<CTestObject> object(new CTestObject);
    PropValue value = PropValue::FromInt(7);
    EXPECT_EQ(object->ParametersInfo(OBJPI_GET_TYPE, nullptr, 0), 1);
    EXPECT_EQ(object->ParametersInfo(OBJPI_GET_PROPERTY, &value, 0), 0);
    EXPECT_EQ(object->ParametersInfo(OBJPI_GET_PROPERTY, nullptr, 0), 0);
    EXPECT_EQ(object->ParametersInfo(OBJPI_SET_PROPERTY, nullptr, 0), 0);
    EXPECT_EQ(object->ParametersInfo(OBJPI_COPY_PROPERTIES, nullptr, 0), 0);
    // A null buffer asks for the block size and copies nothing.
    EXPECT_EQ(object->ParametersInfo(OBJPI_GET_DATA, nullptr, 0), 8);
    EXPECT_EQ(object->ParametersInfo(999, &value, 3), 0);
    EXPECT_EQ(value.GetInt(), 7);
    EXPECT_STREQ(object->GetTypeName(), "OBJECT");
}

TEST(CadObjectTest, GetDataCopiesAtMostTheBlock) {
    struct Case {
        const char* name;
        intptr_t size;
        int expectedResult;
        size_t bytesCopied;
    };
    // The last case guards against narrowing: the low 32 bits of 1 << 40 are all zero, so cutting
    // the size to int before limiting it would copy nothing instead of 8 bytes.
    const Case cases[] = {
        {"whole block", 8, 8, 8},        {"short size", 3, 3, 3},
        {"size beyond block", 16, 8, 8}, {"zero size", 0, 0, 0},
        {"negative size", -5, 0, 0},     {"size beyond int range", intptr_t{1} << 40, 8, 8},
    };
    CObjectPtr<CTestObject> object(new CTestObject);
    // Values 1 to 8 leave no zero in the block, so a copied byte differs from an untouched one in
    // the zeroed buffer.
    for (size_t i = 0; i < 8; ++i)
        object->m_block[i] = static_cast<unsigned char>(i + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char buffer[16] = {};
        EXPECT_EQ(object->ParametersInfo(OBJPI_GET_DATA, buffer, c.size), c.expectedResult);
        for (size_t i = 0; i < sizeof buffer; ++i)
            EXPECT_EQ(buffer[i], i < c.bytesCopied ? i + 1 : 0) << "byte " << i;
    }
}

TEST(CadObjectTest, SetDataCopiesAtMostTheBlock) {
    struct Case {
        const char* name;
        bool withData;
        int size;
        size_t bytesCopied;
    };
    const Case cases[] = {
        {"whole block", true, 8, 8},        {"short size", true, 3, 3},
        {"size beyond block", true, 16, 8}, {"negative size", true, -1, 0},
        {"null data", false, 8, 0},
    };
    // Twice as long as the block, so the case with size 16 names a readable source and tests only
    // the limit on the destination.
    unsigned char source[16];
    for (size_t i = 0; i < sizeof source; ++i)
        source[i] = static_cast<unsigned char>(0xA0 + i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjectPtr<CTestObject> object(new CTestObject);
        // SetData() returns the block size even if it copied less or nothing, whereas GetData()
        // returns the number of bytes copied.
        EXPECT_EQ(object->SetData(c.size, c.withData ? source : nullptr), 8);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(object->m_block[i], i < c.bytesCopied ? source[i] : 0) << "byte " << i;
    }
}

TEST(CadObjectTest, EmptyBlockCopiesNothing) {
    CObjectPtr<CTestObject> object(new CTestObject(nullptr, 0));
    unsigned char buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(object->GetData(4, buffer), 0);
    EXPECT_EQ(object->SetData(4, buffer), 0);
    EXPECT_EQ(object->GetData(0, nullptr), 0);
    EXPECT_EQ(buffer[0], 9);
}

TEST(CadObjectTest, CreateNewStartsFromTheDataBlock) {
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Lives on the stack, so it must not be put into a CObjectPtr, whose release would delete it.
    CTestObject prototype;
    CObjectPtr<CCadObject> created(prototype.CreateNew(sizeof data, data));
    EXPECT_EQ(created->GetRefCount(), 1);
    auto* object = dynamic_cast<CTestObject*>(created.Get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(std::memcmp(object->m_block.data(), data, sizeof data), 0);
}

TEST(CadObjectTest, IsEqualPropValue) {
    CTestObject objectA;
    CTestObject objectB;
    CTestObject different;
    different.m_block[0] = 1;
    // Two buffers with the same text make sure that strings are compared by content and not by
    // address.
    std::string text1 = "Layer1";
    std::string text2 = "Layer1";
    std::string text3 = "Layer2";
    PropValue kindOne = PropValue::FromInt(5);
    // Overrides the kind after construction; a value of this kind is unequal even to itself.
    kindOne.kind = 1;
    struct Case {
        const char* name;
        PropValue a;
        PropValue b;
        int expected;
    };
    // The cases for reals bracket the tolerance: a difference of 0.0001 still counts as equal and
    // 0.0002 does not. Two nulls of the same kind are equal, while a null never equals an object
    // or a text.
    const Case cases[] = {
        {"equal integers", PropValue::FromInt(3), PropValue::FromInt(3), 1},
        {"different integers", PropValue::FromInt(3), PropValue::FromInt(4), 0},
        {"kinds differ", PropValue::FromInt(0), PropValue::FromDouble(0), 0},
        {"reals within tolerance", PropValue::FromDouble(1.0), PropValue::FromDouble(1.0001), 1},
        {"reals beyond tolerance", PropValue::FromDouble(1.0), PropValue::FromDouble(1.0002), 0},
        {"same object", PropValue::FromObject(&objectA), PropValue::FromObject(&objectA), 1},
        {"equal objects", PropValue::FromObject(&objectA), PropValue::FromObject(&objectB), 1},
        {"different objects", PropValue::FromObject(&objectA), PropValue::FromObject(&different),
         0},
        {"object and null", PropValue::FromObject(&objectA), PropValue::FromObject(nullptr), 0},
        {"null and object", PropValue::FromObject(nullptr), PropValue::FromObject(&objectA), 0},
        {"two null objects", PropValue::FromObject(nullptr), PropValue::FromObject(nullptr), 1},
        {"equal texts in two buffers", PropValue::FromString(text1.c_str()),
         PropValue::FromString(text2.c_str()), 1},
        {"different texts", PropValue::FromString(text1.c_str()),
         PropValue::FromString(text3.c_str()), 0},
        {"text and null", PropValue::FromString(text1.c_str()), PropValue::FromString(nullptr), 0},
        {"two null texts", PropValue::FromString(nullptr), PropValue::FromString(nullptr), 1},
        {"kind one", kindOne, kindOne, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEqualPropValue(c.a, c.b), c.expected) << c.name;
}

TEST(CadObjectTest, PropValuePayloadComesFirst) {
    PropValue value = PropValue::FromDouble(2.5);
    double payload;
    // Reads the raw bytes to fix the layout: an 8-byte payload at offset 0, then a 32-bit kind at
    // offset 8. Code that accesses the struct by offset depends on it.
    std::memcpy(&payload, &value, sizeof payload);
    EXPECT_EQ(payload, 2.5);
    int32_t kind;
    std::memcpy(&kind, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof kind);
    EXPECT_EQ(kind, PROP_TYPE_DOUBLE);
    EXPECT_EQ(PropValue::FromInt(-7).GetInt(), -7);
}

struct ListFixture : ::testing::Test {
    // The element comes back without a reference, so it leaks unless a list or a CObjectPtr takes
    // it.
    CTestElement* Make(int id) { return new CTestElement(id, &destroyed); }
    int destroyed = 0;
};

TEST_F(ListFixture, AddAndInsert) {
    CTestList list;
    ExpectList(list, {});
    list.AddTail(Make(2));
    list.AddHead(Make(1));
    list.AddTail(Make(4));
    // Adding null is ignored, so the list still holds three elements afterwards.
    list.AddTail(nullptr);
    list.AddHead(nullptr);
    ExpectList(list, {1, 2, 4});

    CTestElement* four = list.GetTail();
    auto* three = Make(3);
    EXPECT_EQ(list.InsertBefore(four, three), three);
    auto* zero = Make(0);
    EXPECT_EQ(list.InsertBefore(list.GetHead(), zero), zero);
    auto* five = Make(5);
    // A null position means append; in the next call a null element inserts nothing and the
    // position comes back.
    EXPECT_EQ(list.InsertBefore(nullptr, five), five);
    EXPECT_EQ(list.InsertBefore(four, nullptr), four);
    ExpectList(list, {0, 1, 2, 3, 4, 5});
    // Four is now an inner element, held once by the next link of 3 and once by the previous link
    // of 5.
    EXPECT_EQ(four->GetRefCount(), 2);
}

TEST_F(ListFixture, RemoveKeepsTheInvariants) {
    CTestList list;
    for (int id = 1; id <= 4; ++id)
        list.AddTail(Make(id));

    // Holding element 2 keeps it alive past its removal; without this reference the link checks
    // below would read a destroyed object.
    CObjectPtr<CTestElement> second(list.GetHead()->GetNext());
    // Remove() returns the element that followed the removed one, or null if that was the tail or
    // nothing was removed.
    CObjectPtr<CTestElement> following = list.Remove(second.Get());
    EXPECT_EQ(following->m_id, 3);
    ExpectList(list, {1, 3, 4});
    // A removed element keeps its links until it is linked again or destroyed.
    EXPECT_EQ(second->GetPrev()->m_id, 1);
    EXPECT_EQ(second->GetNext()->m_id, 3);

    EXPECT_EQ(list.Remove(list.GetHead())->m_id, 3);
    ExpectList(list, {3, 4});
    EXPECT_TRUE(list.Remove(list.GetTail()).IsNull());
    ExpectList(list, {3});
    EXPECT_TRUE(list.Remove(nullptr).IsNull());
    EXPECT_TRUE(list.Remove(list.GetHead()).IsNull());
    ExpectList(list, {});
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    // The removed second element still holds its old neighbours 1 and 3.
    EXPECT_EQ(destroyed, 1);

    // This pointer still holds element 3 and has to let go first. Linking 2 again then drops its
    // old links, which frees 1 and 3 and raises the count from 1 to 3.
    following = nullptr;
    list.AddTail(second.Get());
    ExpectList(list, {2});
    EXPECT_EQ(destroyed, 3);
}

TEST_F(ListFixture, AppendAllMovesEveryElementAndEmptiesTheSource) {
    CTestList list;
    CTestList source;
    list.AppendAll(source);
    ExpectList(list, {});
    for (int id = 1; id <= 2; ++id)
        source.AddTail(Make(id));
    list.AppendAll(source);
    ExpectList(list, {1, 2});
    ExpectList(source, {});
    for (int id = 3; id <= 5; ++id)
        source.AddTail(Make(id));
    CTestElement* three = source.GetHead();
    list.AppendAll(source);
    // Appending a list to itself must change nothing, neither emptying it nor closing it into a
    // ring.
    list.AppendAll(list);
    ExpectList(list, {1, 2, 3, 4, 5});
    ExpectList(source, {});
    // The moved elements belong to the list now, with the references a list keeps.
    EXPECT_TRUE(list.Contains(three));
    EXPECT_FALSE(source.Contains(three));
    EXPECT_EQ(three->GetRefCount(), 2);
    // Drops the last references to element 3, so the pointer three dangles from here on.
    EXPECT_TRUE(list.Remove(three));
    ExpectList(list, {1, 2, 4, 5});
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ListFixture, DestroyingTheListReleasesItsElements) {
    CObjectPtr<CTestElement> kept;
    {
        CTestList list;
        for (int id = 1; id <= 3; ++id)
            list.AddTail(Make(id));
        kept = list.GetTail();
    }
    // Element 3 had a link back to 2, so a count of 2 shows that destroying the list cuts the
    // links, whereas Remove() leaves them in place.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(kept->GetNext(), nullptr);
}

TEST_F(ListFixture, CopiedElementIsUnlinked) {
    CTestList list;
    list.AddTail(Make(1));
    list.AddTail(Make(2));
    CObjectPtr<CCadObject> copy(list.GetHead()->Clone());
    auto* element = static_cast<CTestElement*>(copy.Get());
    // The head has a successor, so a null here shows that copying an element does not copy its
    // links. A copied link would point into a list the copy is not part of.
    EXPECT_EQ(element->GetNext(), nullptr);
    EXPECT_EQ(element->GetRefCount(), 1);
}

// Long enough that destroying one element from within the destructor of another, link by link,
// would risk exhausting the stack.
constexpr int kLongChain = 100000;

TEST_F(ListFixture, LongListIsDestroyedWithoutDeepRecursion) {
    {
        CTestList list;
        for (int id = 0; id < kLongChain; ++id)
            list.AddTail(Make(id));
    }
    EXPECT_EQ(destroyed, kLongChain);
}

// Removed elements keep their links, so one held element can keep a whole chain alive;
// releasing it must not recurse once per element.
TEST_F(ListFixture, LongChainOfRemovedElementsIsDestroyedWithoutDeepRecursion) {
    for (bool fromTail : {false, true}) {
        SCOPED_TRACE(fromTail ? "removed from the tail" : "removed from the head");
        // The counter belongs to the fixture and would otherwise carry the first round's total
        // into the second.
        destroyed = 0;
        CObjectPtr<CTestElement> firstRemoved;
        {
            CTestList list;
            for (int id = 0; id < kLongChain; ++id)
                list.AddTail(Make(id));
            // Taken before the removals start. Each removed element then holds the next one to be
            // removed, through its next link from the head or its previous link from the tail, so
            // this one pointer keeps all of them alive.
            firstRemoved = fromTail ? list.GetTail() : list.GetHead();
            while (list.GetCount() > 0)
                list.Remove(fromTail ? list.GetTail() : list.GetHead());
        }
        EXPECT_EQ(destroyed, 0);
        // Drops the only outside reference, after which the whole chain has to go at once.
        firstRemoved = nullptr;
        EXPECT_EQ(destroyed, kLongChain);
    }
}

} // namespace
