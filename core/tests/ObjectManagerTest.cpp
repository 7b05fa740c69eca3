/*
 * Checks how objects are created from registered prototypes, looked up by type id or by name. It
 * first compares the static type table with the prototype order, then uses the shared manager for
 * the core types, and finally fills local managers with fake prototypes. The fakes carry a mark
 * that is passed on to the objects they create and a counter that goes up when they are destroyed,
 * which makes replacement and ownership visible.
 */
#include "core/ObjectManager.h"

#include "core/Arrays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// A prototype standing in for a class of another library: it answers the type it is given
// and carries a 4-byte block, plus a mark that tells which prototype made it.
class CFakeType : public CCadObject {
public:
    // The counter belongs to the caller and has to outlive the object; without one, destruction
    // goes unrecorded.
    CFakeType(int id, const char* name, int mark = 0, int* destroyed = nullptr)
        : m_id(id), m_name(name), m_mark(mark), m_destroyed(destroyed) {}
    ~CFakeType() override {
        if (m_destroyed)
            ++*m_destroyed;
    }

    const char* GetTypeName() const override { return m_name; }
    int GetTypeId() const override { return m_id; }
    int GetDataSize() const override { return sizeof m_value; }
    void* GetDataPtr() override { return &m_value; }
    CCadObject* CreateNew(int size, const void* data) const override {
        // The mark is passed on but the counter is not, so destroying a created object leaves the
        // count of destroyed prototypes alone.
        auto* object = new CFakeType(m_id, m_name, m_mark);
        object->SetData(size, data);
        return object;
    }
    // Copies all members, the counter pointer included, so unlike an object from CreateNew a clone
    // would be counted when destroyed.
    CCadObject* Clone() const override { return new CFakeType(*this); }

    int32_t m_value = 0;
    int m_id;
    const char* m_name;
    int m_mark;

private:
    int* m_destroyed;
};

TEST(ObjectManagerTest, TypeTableIsConsistent) {
    std::set<int> ids;
    std::set<std::string> names;
    std::set<int> creatable;
    for (const CTypeInfo& type : kTypeTable) {
        // insert reports false for a value already present, so a duplicate id or name fails right
        // at its entry.
        EXPECT_TRUE(ids.insert(type.id).second) << type.id;
        EXPECT_TRUE(names.insert(type.name).second) << type.name;
        if (type.creatable)
            creatable.insert(type.id);
    }
    EXPECT_EQ(ids.size(), 37u);
    EXPECT_EQ(std::size(kPrototypeOrder), 31u);
    // Compared as sets because the order may name a type more than once, as it does with the
    // bitmap. Each creatable type has to appear, and no other.
    EXPECT_EQ(std::set<int>(std::begin(kPrototypeOrder), std::end(kPrototypeOrder)), creatable);

    EXPECT_STREQ(TypeNameOf(kTypeLine), "LINE");
    EXPECT_STREQ(TypeNameOf(kTypeParts), "PARTS");
    for (int unused : {0, 3, 2050, 2051, 2052, 2070})
        EXPECT_EQ(TypeNameOf(unused), nullptr) << unused;
}

TEST(ObjectManagerTest, TypesWithoutPrototypeGiveEmptyPointers) {
    const CObjectManager& manager = GetObjectManager();
    for (int id : {kTypeObject, kTypeShape, kTypeShapeList, kTypePage, kTypeParts, 2050})
        EXPECT_TRUE(manager.CreateById(id, 0, nullptr).IsNull()) << id;
    // Names have to match exactly: lower case or a trailing space finds nothing.
    for (const char* name : {"SHAPE", "SHAPELIST", "PAGE", "vertexarray", "VERTEXARRAY ", ""})
        EXPECT_TRUE(manager.CreateByName(name, 0, nullptr).IsNull()) << name;
    EXPECT_TRUE(CreateCadObject(kTypeDib, 0, nullptr).IsNull());
}

TEST(ObjectManagerTest, CoreArraysAreCreatable) {
    const CFloatPoint points[] = {{1, 2}, {3, 4}};
    // The size is in bytes, so two points passed this way become an array with a count of 2.
    CObjectPtr<CCadObject> vertices = CreateCadObject(kTypeVertexArray, sizeof points, points);
    ASSERT_FALSE(vertices.IsNull());
    // The returned pointer is the only owner of the new object.
    EXPECT_EQ(vertices->GetRefCount(), 1);
    // The vertex-array prototype makes arrays of the generic class.
    EXPECT_EQ(vertices->GetTypeId(), kTypeObject);
    EXPECT_EQ(vertices->ParametersInfo(OBJPI_ARRAY_COUNT, nullptr, 0), 2);

    CObjectPtr<CCadObject> shapes = GetObjectManager().CreateByName("SHAPEARRAY", 0, nullptr);
    ASSERT_FALSE(shapes.IsNull());
    EXPECT_EQ(shapes->GetRefCount(), 1);
    EXPECT_EQ(shapes->GetTypeId(), kTypeShapeArray);

    CObjectPtr<CCadObject> layer = GetObjectManager().CreateByName("LAYER", 0, nullptr);
    ASSERT_FALSE(layer.IsNull());
    EXPECT_EQ(layer->GetTypeId(), kTypeLayer);

    CObjectPtr<CCadObject> crossings = CreateCadObject(kTypePointFlagArray, 0, nullptr);
    ASSERT_FALSE(crossings.IsNull());
    EXPECT_EQ(crossings->ParametersInfo(OBJPI_ARRAY_COUNT, nullptr, 0), 0);
}

TEST(ObjectManagerTest, RegisteredPrototypeMakesNewObjectsByIdAndName) {
    CObjectManager manager;
    auto* prototype = new CFakeType(kTypeLine, "LINE", 1);
    manager.Register(prototype);
    // The manager owns the prototype from here on, which is why the test does not delete it. The
    // raw pointer is not counted, and both references are given up when the prototype is replaced
    // or the manager ends.
    EXPECT_EQ(prototype->GetRefCount(), 2);

    const int32_t value = 77;
    CObjectPtr<CCadObject> byId = manager.CreateById(kTypeLine, sizeof value, &value);
    CObjectPtr<CCadObject> byName = manager.CreateByName("LINE", 0, nullptr);
    ASSERT_FALSE(byId.IsNull());
    ASSERT_FALSE(byName.IsNull());
    EXPECT_NE(byId.Get(), prototype);
    EXPECT_NE(byName.Get(), prototype);
    EXPECT_EQ(byId->GetRefCount(), 1);
    EXPECT_EQ(byName->GetRefCount(), 1);
    EXPECT_EQ(static_cast<CFakeType*>(byId.Get())->m_value, 77);
    EXPECT_EQ(static_cast<CFakeType*>(byName.Get())->m_value, 0);
    // Data given to a new object must not reach the prototype, or later objects could start out
    // with it.
    EXPECT_EQ(prototype->m_value, 0);

    EXPECT_TRUE(manager.CreateByName("line", 0, nullptr).IsNull());
    EXPECT_TRUE(manager.CreateByName("Line", 0, nullptr).IsNull());
}

TEST(ObjectManagerTest, LaterRegistrationReplacesTheEarlier) {
    int destroyed = 0;
    {
        CObjectManager manager;
        manager.Register(new CFakeType(kTypeLine, "LINE", 1, &destroyed));
        manager.Register(new CFakeType(kTypeLine, "LINE", 2, &destroyed));
        // The earlier prototype goes as soon as it is replaced, so it can no longer be reached by
        // id or by name.
        EXPECT_EQ(destroyed, 1);
        for (CObjectPtr<CCadObject> made :
             {manager.CreateById(kTypeLine, 0, nullptr), manager.CreateByName("LINE", 0, nullptr)})
            EXPECT_EQ(static_cast<CFakeType*>(made.Get())->m_mark, 2);
        // Registering null is accepted and must not disturb what is already there; the count after
        // the block remains 2.
        manager.Register(nullptr);
    }
    EXPECT_EQ(destroyed, 2);
}

// Makers record the order of their calls; function pointers cannot capture.
std::vector<int> g_madeTypes;
int g_prototypesDestroyed = 0;

// One function per id, so that the id need not be passed at run time. The mark is the number of
// the call, because the id is recorded before the list is measured.
template <int Id>
CCadObject* MakeFake() {
    g_madeTypes.push_back(Id);
    return new CFakeType(Id, TypeNameOf(Id), static_cast<int>(g_madeTypes.size()),
                         &g_prototypesDestroyed);
}

TEST(ObjectManagerTest, LibraryPrototypesAreRegisteredInTheFixedOrder) {
    // Both globals outlive a test, so they are reset before counting.
    g_madeTypes.clear();
    g_prototypesDestroyed = 0;
    const CPrototypeMaker makers[] = {
        {kTypeLayer, &MakeFake<kTypeLayer>},
        {kTypeBitmap, &MakeFake<kTypeBitmap>},
        {kTypePage, &MakeFake<kTypePage>},
        {kTypeLine, nullptr},
    };
    {
        CObjectManager manager;
        manager.RegisterPrototypes(makers);
        // The table above names the layer first, yet the bitmap is made first, and twice: the
        // fixed order decides, not the table. The page maker is not called because that type has
        // no place in the order, and the null maker for the line is passed over.
        EXPECT_EQ(g_madeTypes, (std::vector<int>{kTypeBitmap, kTypeBitmap, kTypeLayer}));
        // The second bitmap prototype replaced the first.
        EXPECT_EQ(g_prototypesDestroyed, 1);
        CObjectPtr<CCadObject> bitmap = manager.CreateByName("BITMAP", 0, nullptr);
        ASSERT_FALSE(bitmap.IsNull());
        // The mark 2 shows that the second call's prototype made the object.
        EXPECT_EQ(static_cast<CFakeType*>(bitmap.Get())->m_mark, 2);
        EXPECT_FALSE(manager.CreateById(kTypeLayer, 0, nullptr).IsNull());
        EXPECT_TRUE(manager.CreateById(kTypePage, 0, nullptr).IsNull());
        EXPECT_TRUE(manager.CreateById(kTypeLine, 0, nullptr).IsNull());
        // Core's own prototypes are there beside the library's.
        EXPECT_FALSE(manager.CreateById(kTypeShapeArray, 0, nullptr).IsNull());
    }
    // One bitmap prototype went on replacement; the other and the layer went with the manager.
    EXPECT_EQ(g_prototypesDestroyed, 3);
}

} // namespace
