// A plug-in's data block for a shape: the first byte chooses the shape type, the rest is the
// block set with OBJPI_SET_DATA on a new object of that type. The shape is then added to the
// drawing, drawn, snapped to, exploded and saved, as a plug-in's shape is. The one handle a
// block holds (the vertex array of a polygon, a spline, a label or a balloon, at the block's
// start) is a plug-in's own object, never bytes: it is a vertex array whose points are the
// rest of the input.

#include "FuzzSupport.h"

#include "BrivelExports.h"
#include "app/BrivelDoc.h"
#include "core/Arrays.h"
#include "core/CadObject.h"
#include "core/CadShape.h"
#include "core/ObjectManager.h"
#include "shapes/LeaderShapeBase.h"
#include "shapes/PolygonShape.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr int kFirstShapeType = kTypeLine;
constexpr int kLastShapeType = kTypeMark;
constexpr int kExplodeFlags[] = {0, kExplodeKeepArrows};

std::vector<int> ShapeTypes() {
    std::vector<int> types;
    for (const CTypeInfo& type : kTypeTable)
        if (type.creatable && type.id >= kFirstShapeType && type.id <= kLastShapeType)
            types.push_back(type.id);
    return types;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<int> types = ShapeTypes();
    if (size == 0 || size > INT_MAX)
        return 0;
    const DocumentInput input;
    CBrivelDoc& document = input.Document();
    const int type = types[data[0] % types.size()];
    CCadObject* object = CC_CreateObject(type, nullptr, 0);
    if (!object)
        return 0;
    std::vector<std::uint8_t> block(data + 1, data + size);
    CCadObject* vertices = nullptr;
    const bool holdsVertices =
        dynamic_cast<CVertexListShape*>(object) || dynamic_cast<CLeaderShapeBase*>(object);
    if (holdsVertices && block.size() >= sizeof(CCadObject*)) {
        VertexShapeData record;
        const std::size_t recordBytes = std::min(block.size(), sizeof record);
        std::memcpy(&record, block.data(), recordBytes);
        const std::size_t pointBytes = block.size() - recordBytes;
        vertices = CC_CreateObject(kTypeVertexArray, block.data() + recordBytes,
                                   static_cast<int>(pointBytes));
        record.vertices = vertices;
        std::memcpy(block.data(), &record, recordBytes);
    }
    CC_ObjectParametersInfo(object, OBJPI_SET_DATA, block.data(), static_cast<intptr_t>(size - 1));
    CC_ReleaseObject(vertices);
    if (CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, object, 0)) {
        DrawSnapAndSave(document);
        for (int flags : kExplodeFlags) {
            CObjectPtr<CShapeArray> parts(new CShapeArray);
            CC_ObjectParametersInfo(object, OBJPI_EXPLODE, parts.Get(), flags);
        }
    }
    CC_ReleaseObject(object);
    return 0;
}
