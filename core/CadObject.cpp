/*
 * Gives drawing objects their shared base behaviour: counting references, answering plug-in
 * queries, comparing property values and copying raw data blocks. ParametersInfo turns a query
 * code into a call of the matching virtual method, so a subclass changes an answer by overriding
 * that method. Properties, text and property copying do nothing here until a subclass overrides
 * them, and the data functions work on the size and pointer the subclass reports.
 */
#include "core/CadObject.h"

#include "core/FloatCompare.h"
#include "core/PluginValues.h"

#include <algorithm>
#include <cstring>

namespace {

int SameObjectOrEqual(CCadObject* a, CCadObject* b) {
    // Identity is tested first, so two nulls count as equal and the null test below is left with
    // the one-sided case.
    if (a == b)
        return 1;
    if (!a || !b)
        return 0;
    return a->IsEqual(b) ? 1 : 0;
}

int SameStringOrEqual(const char* a, const char* b) {
    if (a == b)
        return 1;
    if (!a || !b)
        return 0;
    return std::strcmp(a, b) == 0 ? 1 : 0;
}

} // namespace

int IsEqualPropValue(const PropValue& a, const PropValue& b) {
    if (a.kind != b.kind)
        return 0;
    switch (a.kind) {
    case PROP_TYPE_INT:
        return a.GetInt() == b.GetInt() ? 1 : 0;
    case PROP_TYPE_DOUBLE:
        return FloatEq(a.GetDouble(), b.GetDouble()) ? 1 : 0;
    case PROP_TYPE_OBJECT:
        return SameObjectOrEqual(a.GetObject(), b.GetObject());
    case PROP_TYPE_STRING:
        return SameStringOrEqual(a.GetString(), b.GetString());
    default:
        // A value of a kind not listed equals nothing, not even itself.
        return 0;
    }
}

CCadObject::~CCadObject() = default;

CCadObject* CCadObject::AddRef(CCadObject* object) {
    if (object)
        ++object->m_refCount;
    return object;
}

void CCadObject::Release(CCadObject* object) {
    // An object that was never referenced goes from 0 to -1 here, which is why the test is not for
    // exactly 0.
    if (object && --object->m_refCount <= 0)
        delete object;
}

const char* CCadObject::GetTypeName() const {
    return "OBJECT";
}

int CCadObject::GetTypeId() const {
    return 1;
}

intptr_t CCadObject::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_GET_TYPE:
        return GetTypeId();
    case OBJPI_GET_PROPERTY:
        // Getters fill the record unchecked; a plug-in passing none gets "no property".
        return data ? GetProperty(ClampToInt(param), static_cast<PropValue*>(data)) : 0;
    case OBJPI_SET_PROPERTY:
        return data ? SetProperty(ClampToInt(param), static_cast<const PropValue*>(data)) : 0;
    case OBJPI_GET_DATA:
        return GetData(ClampToInt(param), data);
    case OBJPI_SET_DATA:
        return SetData(ClampToInt(param), data);
    case OBJPI_CLONE:
        // Clone answers an object with count 0; AddRef makes it 1, the reference the caller has to
        // release.
        return ObjectResult(AddRef(Clone()));
    case OBJPI_COPY_PROPERTIES:
        return data ? CopyProperties(static_cast<CCadObject*>(data)) : 0;
    default:
        return 0;
    }
}

int CCadObject::GetProperty(int id, PropValue* out) const {
    return 0;
}

int CCadObject::SetProperty(int id, const PropValue* value) {
    return 0;
}

int CCadObject::CopyProperties(CCadObject* source) {
    return 0;
}

void CCadObject::WriteText(CCadDocument* document, plat::Archive& archive) const {}

void CCadObject::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {}

int CCadObject::IsEqual(CCadObject* other) const {
    return other == this ? 1 : 0;
}

int CCadObject::SetData(int size, const void* data) {
    const int blockSize = GetDataSize();
    if (void* block = GetDataPtr())
        CopyBlockPrefix(block, blockSize, size, data);
    return blockSize;
}

int CCadObject::GetData(int size, void* buffer) {
    const int blockSize = GetDataSize();
    if (!buffer)
        return blockSize;
    // A block of 12 bytes asked for 20 gives 12; asked for -1 it gives -1, which the next test
    // stops before the cast to size_t.
    const int count = std::min(size, blockSize);
    if (count <= 0)
        return 0;
    const void* block = GetDataPtr();
    if (!block)
        return 0;
    std::memcpy(buffer, block, static_cast<size_t>(count));
    return count;
}
