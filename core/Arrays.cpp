#include "core/Arrays.h"

#include "core/ObjectManager.h"

#include <algorithm>
#include <cstring>

namespace {

// Indices and counts arrive from plug-ins as pointer-sized integers; a value beyond the int
// range must stay out of range instead of wrapping into a valid one.
int ClampToInt(intptr_t value) {
    return static_cast<int>(std::clamp<intptr_t>(value, INT_MIN, INT_MAX));
}

// Element pointers come from plug-ins and need not be aligned for the element type.
template <class T>
T ReadElement(const void* element) {
    T value;
    std::memcpy(&value, element, sizeof value);
    return value;
}

template <class T>
void WriteElement(void* element, const T& value) {
    std::memcpy(element, &value, sizeof value);
}

constexpr const char* kVertexArrayName = TypeNameOf(kTypeVertexArray);
constexpr const char* kPointFlagArrayName = TypeNameOf(kTypePointFlagArray);
constexpr const char* kShapeArrayName = TypeNameOf(kTypeShapeArray);
static_assert(kVertexArrayName && kPointFlagArrayName && kShapeArrayName);

} // namespace

intptr_t CCadArrayBase::ParametersInfo(int code, void* data, intptr_t param) {
    const int index = ClampToInt(param);
    switch (code) {
    case OBJPI_ARRAY_GET:
        return GetAt(index, data);
    case OBJPI_ARRAY_SET:
        return SetAt(index, data);
    case OBJPI_ARRAY_ADD:
        return Add(data);
    case OBJPI_ARRAY_REMOVE:
        return RemoveAt(index);
    case OBJPI_ARRAY_CLEAR:
        RemoveAll();
        return 1;
    case OBJPI_ARRAY_INSERT:
        return InsertAt(index, data);
    case OBJPI_ARRAY_COUNT:
        return GetCount();
    case OBJPI_ARRAY_SET_COUNT:
        return SetCount(index);
    default:
        return CCadObject::ParametersInfo(code, data, param);
    }
}

template <class T>
int CCadArray<T>::SetCount(int count) {
    if (count < 0 || count > kMaxCount)
        return 0;
    m_records.resize(static_cast<size_t>(count), Records::ToRecord(T{}));
    return 1;
}

template <class T>
int CCadArray<T>::GetAt(int index, void* element) const {
    if (!element || !IsIndex(index))
        return 0;
    WriteElement(element, m_records[static_cast<size_t>(index)]);
    return 1;
}

template <class T>
int CCadArray<T>::SetAt(int index, const void* element) {
    if (!element || !IsIndex(index))
        return 0;
    m_records[static_cast<size_t>(index)] = ReadElement<Record>(element);
    return 1;
}

template <class T>
int CCadArray<T>::Add(const void* element) {
    return InsertAt(-1, element);
}

template <class T>
int CCadArray<T>::InsertAt(int index, const void* element) {
    if (!element || index > GetCount() || GetCount() >= kMaxCount)
        return 0;
    const auto position = index < 0 ? m_records.end() : m_records.begin() + index;
    m_records.insert(position, ReadElement<Record>(element));
    return 1;
}

template <class T>
int CCadArray<T>::RemoveAt(int index) {
    if (!IsIndex(index))
        return 0;
    m_records.erase(m_records.begin() + index);
    return 1;
}

template <class T>
int CCadArray<T>::GetAt(int index, T& element) const {
    if (!IsIndex(index))
        return 0;
    element = Records::FromRecord(m_records[static_cast<size_t>(index)]);
    return 1;
}

template <class T>
int CCadArray<T>::SetAt(int index, const T& element) {
    const Record record = Records::ToRecord(element);
    return SetAt(index, &record);
}

template <class T>
int CCadArray<T>::Add(const T& element) {
    return InsertAt(-1, element);
}

template <class T>
int CCadArray<T>::InsertAt(int index, const T& element) {
    const Record record = Records::ToRecord(element);
    return InsertAt(index, &record);
}

template <class T>
int CCadArray<T>::GetDataSize() const {
    return GetCount() * static_cast<int>(sizeof(Record));
}

template <class T>
int CCadArray<T>::SetData(int size, const void* data) {
    if (!data)
        return GetDataSize();
    if (size < 0)
        return 0;
    // The records are read before the old ones go: the block may be this array's own.
    const size_t count = static_cast<size_t>(size) / sizeof(Record);
    std::vector<Record> records(count);
    if (count > 0)
        std::memcpy(records.data(), data, count * sizeof(Record));
    m_records = std::move(records);
    return GetDataSize();
}

template <class T>
CCadObject* CCadArray<T>::CreateNew(int size, const void* data) const {
    auto* array = new CCadArray<T>;
    array->SetData(size, data);
    return array;
}

template <class T>
CCadObject* CCadArray<T>::Clone() const {
    return new CCadArray<T>(*this);
}

template class CCadArray<CFloatPoint>;
template class CCadArray<CPointFlag>;

const char* CVertexArray::GetTypeName() const {
    return kVertexArrayName;
}

int CVertexArray::GetTypeId() const {
    return kTypeVertexArray;
}

const char* CPointFlagArray::GetTypeName() const {
    return kPointFlagArrayName;
}

int CPointFlagArray::GetTypeId() const {
    return kTypePointFlagArray;
}

const char* CShapeArray::GetTypeName() const {
    return kShapeArrayName;
}

int CShapeArray::GetTypeId() const {
    return kTypeShapeArray;
}

int CShapeArray::SetCount(int count) {
    if (count < 0 || count > kMaxCount)
        return 0;
    m_shapes.resize(static_cast<size_t>(count));
    return 1;
}

int CShapeArray::GetAt(int index, void* element) const {
    CCadObject* shape = nullptr;
    if (!element || !GetAt(index, shape))
        return 0;
    WriteElement(element, shape);
    return 1;
}

int CShapeArray::SetAt(int index, const void* element) {
    return element ? SetAt(index, ReadElement<CCadObject*>(element)) : 0;
}

int CShapeArray::Add(const void* element) {
    return element ? Add(ReadElement<CCadObject*>(element)) : 0;
}

int CShapeArray::InsertAt(int index, const void* element) {
    return element ? InsertAt(index, ReadElement<CCadObject*>(element)) : 0;
}

int CShapeArray::RemoveAt(int index) {
    if (!IsIndex(index))
        return 0;
    m_shapes.erase(m_shapes.begin() + index);
    return 1;
}

int CShapeArray::GetAt(int index, CCadObject*& shape) const {
    if (!IsIndex(index))
        return 0;
    shape = m_shapes[static_cast<size_t>(index)].Get();
    return 1;
}

int CShapeArray::SetAt(int index, CCadObject* shape) {
    if (!IsIndex(index))
        return 0;
    m_shapes[static_cast<size_t>(index)] = shape;
    return 1;
}

int CShapeArray::Add(CCadObject* shape) {
    return InsertAt(-1, shape);
}

int CShapeArray::InsertAt(int index, CCadObject* shape) {
    if (index > GetCount() || GetCount() >= kMaxCount)
        return 0;
    const auto position = index < 0 ? m_shapes.end() : m_shapes.begin() + index;
    m_shapes.insert(position, CObjectPtr<CCadObject>(shape));
    return 1;
}

int CShapeArray::GetDataSize() const {
    return GetCount() * static_cast<int>(sizeof(CCadObject*));
}

int CShapeArray::SetData(int size, const void* data) {
    if (!data)
        return GetDataSize();
    if (size < 0)
        return 0;
    const size_t count = static_cast<size_t>(size) / sizeof(CCadObject*);
    const auto* entries = static_cast<const unsigned char*>(data);
    std::vector<CObjectPtr<CCadObject>> clones;
    clones.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto* shape = ReadElement<CCadObject*>(entries + i * sizeof(CCadObject*));
        CCadObject* clone = shape ? shape->Clone() : nullptr;
        if (!clone)
            return 0;
        clones.emplace_back(clone);
    }
    // The old entries go last: the block may designate this array's own shapes.
    m_shapes = std::move(clones);
    return GetDataSize();
}

CCadObject* CShapeArray::CreateNew(int size, const void* data) const {
    auto* array = new CShapeArray;
    array->SetData(size, data);
    return array;
}

CCadObject* CShapeArray::Clone() const {
    auto* array = new CShapeArray;
    array->m_shapes.reserve(m_shapes.size());
    for (const CObjectPtr<CCadObject>& shape : m_shapes)
        array->m_shapes.emplace_back(shape ? shape->Clone() : nullptr);
    return array;
}
