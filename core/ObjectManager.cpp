/*
 * Makes objects from registered prototypes. Two maps, by id and by name, share counted references
 * to the same prototype; Register fills both, and the create calls look in one of them and ask the
 * prototype for a fresh object. A type's prototype has to be registered before the type can be
 * created.
 */
#include "core/ObjectManager.h"

#include "core/Arrays.h"
#include "core/CadLayer.h"

#include <algorithm>

namespace {

inline constexpr CPrototypeMaker kCorePrototypes[] = {
    {kTypeVertexArray, &MakePrototype<CVertexArray>},
    {kTypeShapeArray, &MakePrototype<CShapeArray>},
    {kTypePointFlagArray, &MakePrototype<CPointFlagArray>},
    kLayerPrototypeMaker,
};

template <class Map, class Key>
CCadObject* FindPrototype(const Map& prototypes, const Key& key) {
    // The name map compares with std::less<>, so a string_view finds its entry without a temporary
    // string.
    auto found = prototypes.find(key);
    return found == prototypes.end() ? nullptr : found->second.Get();
}

} // namespace

CObjectManager::CObjectManager() {
    RegisterPrototypes(kCorePrototypes);
}

CObjectManager::~CObjectManager() {
    m_prototypesByName.clear();
    m_prototypesById.clear();
}

void CObjectManager::Register(CCadObject* prototype) {
    if (!prototype)
        return;
    // Taking a reference first keeps a new object, whose count is 0, alive while the maps take
    // theirs.
    CObjectPtr<CCadObject> held(prototype);
    m_prototypesById[prototype->GetTypeId()] = held;
    // A prototype without a name can be reached by id only.
    if (const char* name = prototype->GetTypeName())
        m_prototypesByName.insert_or_assign(std::string(name), held);
}

void CObjectManager::RegisterPrototypes(std::span<const CPrototypeMaker> makers) {
    // The outer loop follows the order table, so the order of the makers has no effect. BITMAP's
    // maker runs twice, giving two separate objects.
    for (int typeId : kPrototypeOrder) {
        auto maker = std::find_if(makers.begin(), makers.end(), [typeId](const CPrototypeMaker& m) {
            return m.typeId == typeId;
        });
        if (maker != makers.end() && maker->make)
            Register(maker->make());
    }
}

CObjectPtr<CCadObject> CObjectManager::CreateById(int id, int size, const void* data) const {
    return CreateFrom(FindPrototype(m_prototypesById, id), size, data);
}

CObjectPtr<CCadObject> CObjectManager::CreateByName(std::string_view name, int size,
                                                    const void* data) const {
    return CreateFrom(FindPrototype(m_prototypesByName, name), size, data);
}

CObjectPtr<CCadObject> CObjectManager::CreateFrom(CCadObject* prototype, int size,
                                                  const void* data) {
    if (!prototype)
        return {};
    return CObjectPtr<CCadObject>(prototype->CreateNew(size, data));
}

CObjectManager& GetObjectManager() {
    static CObjectManager manager;
    return manager;
}

CObjectPtr<CCadObject> CreateCadObject(int id, int size, const void* data) {
    return GetObjectManager().CreateById(id, size, data);
}
