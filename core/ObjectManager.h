#pragma once
// The factory of the object model and the table of type names and ids. The factory keeps one
// prototype of every creatable type and makes new objects from a type id (plug-ins) or a type
// name (the text reader, which meets the name as the key of an object's block). New objects
// come from the prototype's CreateNew, never from a copy of the prototype's state.
//
// Each library registers the prototypes of its own classes: core registers its arrays when
// the manager is made; the shapes, styles and layers are registered by the start-up code
// through RegisterPrototypes. Static self-registration is not used because the linker drops
// unreferenced objects of a static library.

#include "core/CadObject.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

// The ids that GetTypeId answers (kTypeLine, ...) are the plug-in contract's.

// One type: its id, its name (the keyword of its block in the text format) and whether a
// prototype is registered for it, so that the factory makes it.
struct CTypeInfo {
    int id;
    const char* name;
    bool creatable;
};

inline constexpr CTypeInfo kTypeTable[] = {
    {kTypeObject, "OBJECT", false},
    {kTypeShape, "SHAPE", false},
    {kTypeLine, "LINE", true},
    {kTypeCircle, "CIRCLE", true},
    {kTypeArc, "ARC", true},
    {kTypePolygon, "POLYGON", true},
    {kTypeText, "TEXT", true},
    {kTypeGroup, "GROUP", true},
    {kTypeOle, "OLE", true},
    {kTypeBitmap, "BITMAP", true},
    {kTypeSize, "SIZE", true},
    {kTypeRadius, "RADIUS", true},
    {kTypeDiameter, "DIAMETER", true},
    {kTypeLabel, "LABEL", true},
    {kTypeAngle, "ANGLE", true},
    {kTypeBalloon, "BALLOON", true},
    {kTypeSpline, "SPLINE", true},
    {kTypeMultiText, "MULTITEXT", true},
    {kTypeMark, "MARK", true},
    {kTypeFace, "FACE", true},
    {kTypeSizeStyle, "SIZESTYLE", true},
    {kTypeRadiusStyle, "RADIUSSTYLE", true},
    {kTypeDiameterStyle, "DIAMETERSTYLE", true},
    {kTypeLabelStyle, "LABELSTYLE", true},
    {kTypeBalloonStyle, "BALLOONSTYLE", true},
    {kTypeAngleStyle, "ANGLESTYLE", true},
    {kTypeMarkStyle, "MARKSTYLE", true},
    {kTypeSizeFormat, "SIZEFORMAT", true},
    {kTypeVertexArray, "VERTEXARRAY", true},
    {kTypeShapeArray, "SHAPEARRAY", true},
    {kTypePointFlagArray, "POINTFLAGARRAY", true},
    {kTypeShapeList, "SHAPELIST", false},
    {kTypeDib, "DIB", false},
    {kTypeOleItem, "OLEITEM", false},
    {kTypeLayer, "LAYER", true},
    {kTypePage, "PAGE", false},
    {kTypeParts, "PARTS", false},
};

// The name of the type with this id, or null when no class answers the id. Classes answer
// GetTypeName with it, so each name is written once, in the table.
constexpr const char* TypeNameOf(int id) {
    for (const CTypeInfo& type : kTypeTable)
        if (type.id == id)
            return type.name;
    return nullptr;
}

// The row of the type table whose name this is, or null for a name no class answers.
constexpr const CTypeInfo* FindTypeByName(std::string_view name) {
    for (const CTypeInfo& type : kTypeTable)
        if (name == type.name)
            return &type;
    return nullptr;
}

// The order in which prototypes are registered. BITMAP comes twice: its second prototype
// replaces the first under both keys.
inline constexpr int kPrototypeOrder[] = {
    kTypeLine,       kTypeCircle,      kTypeArc,           kTypeBitmap,     kTypeText,
    kTypeMultiText,  kTypeGroup,       kTypePolygon,       kTypeBitmap,     kTypeOle,
    kTypeSize,       kTypeRadius,      kTypeDiameter,      kTypeAngle,      kTypeLabel,
    kTypeBalloon,    kTypeSpline,      kTypeMark,          kTypeFace,       kTypeSizeStyle,
    kTypeSizeFormat, kTypeRadiusStyle, kTypeDiameterStyle, kTypeAngleStyle, kTypeBalloonStyle,
    kTypeLabelStyle, kTypeMarkStyle,   kTypeVertexArray,   kTypeShapeArray, kTypePointFlagArray,
    kTypeLayer,
};

// How a library makes the prototype of one of its types: a default-constructed object,
// unreferenced (count 0).
struct CPrototypeMaker {
    int typeId;
    CCadObject* (*make)();
};

// The maker of a type that is default-constructible: a new object; the factory takes the
// first reference.
template <class T>
CCadObject* MakePrototype() {
    return new T;
}

class CObjectManager {
public:
    // Registers core's own prototypes: the vertex, shape and point-flag arrays.
    CObjectManager();
    // Drops the prototypes by name first, then by id.
    virtual ~CObjectManager();
    CObjectManager(const CObjectManager&) = delete;
    CObjectManager& operator=(const CObjectManager&) = delete;

    // Stores a reference to prototype under its id and one under its name, replacing (and
    // releasing) an earlier prototype under the same key. Null is ignored; a prototype that
    // nobody else references is deleted when it is replaced or at exit.
    void Register(CCadObject* prototype);
    // Registers a library's prototypes in the order of kPrototypeOrder, making one for each
    // appearance of its type there. Makers of types outside that order are not used: those
    // types are not creatable.
    void RegisterPrototypes(std::span<const CPrototypeMaker> makers);

    // A new object made by the prototype's CreateNew(size, data), holding the only
    // reference; empty when no prototype is registered under the id or name.
    CObjectPtr<CCadObject> CreateById(int id, int size, const void* data) const;
    // The name is compared byte by byte, case-sensitively.
    CObjectPtr<CCadObject> CreateByName(std::string_view name, int size, const void* data) const;

private:
    static CObjectPtr<CCadObject> CreateFrom(CCadObject* prototype, int size, const void* data);

    std::map<int, CObjectPtr<CCadObject>> m_prototypesById;
    std::map<std::string, CObjectPtr<CCadObject>, std::less<>> m_prototypesByName;
};

// The one factory of the program, made on first use and destroyed at exit.
CObjectManager& GetObjectManager();

// CreateById on the one factory; the body of the plug-ins' object creation.
CObjectPtr<CCadObject> CreateCadObject(int id, int size, const void* data);
