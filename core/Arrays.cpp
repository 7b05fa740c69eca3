/*
 * Implements arrays that plug-ins drive through numbered operations and untyped element pointers.
 * ParametersInfo turns an operation code into a call on the array, and the untyped calls check the
 * address before reading or writing an element. Value arrays keep packed records and convert them
 * to and from the typed element, while the shape array keeps object pointers and checks each
 * incoming object's type. Both report success as 1 and refusal as 0, and a refused call leaves the
 * contents as they were.
 */
#include "core/Arrays.h"

#include "core/ObjectManager.h"
#include "core/PluginValues.h"

#include <cstring>
#include <optional>

namespace {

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

// The shape behind a generic element: empty for a non-null object that is not a shape, which
// the array refuses; a null entry is a shape array's empty entry.
std::optional<CCadShape*> ShapeOfElement(const void* element) {
    // Two kinds of null meet here. A null address is refused, while a valid address that holds a
    // null pointer gives a filled optional containing null. Callers must therefore test the
    // optional, not the shape in it.
    if (!element)
        return {};
    auto* object = ReadElement<CCadObject*>(element);
    auto* shape = dynamic_cast<CCadShape*>(object);
    if (object && !shape)
        return {};
    return shape;
}

constexpr const char* kVertexArrayName = TypeNameOf(kTypeVertexArray);
constexpr const char* kPointFlagArrayName = TypeNameOf(kTypePointFlagArray);
constexpr const char* kShapeArrayName = TypeNameOf(kTypeShapeArray);
// A type id without a name stops the build here instead of giving GetTypeName a null to return.
static_assert(kVertexArrayName && kPointFlagArrayName && kShapeArrayName);

} // namespace

// The role of data depends on the code: GET writes an element to it, while SET, ADD and INSERT
// read one from it. The number in param is an index for most codes but the new length for
// SET_COUNT.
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
    // Shrinking drops records from the end; growing fills the new places with the record of a
    // value-initialised element. Going from 2 to 5 keeps both records and adds three such
    // defaults.
    m_records.resize(static_cast<size_t>(count), Records::ToRecord(T{}));
    return 1;
}

template <class T>
int CCadArray<T>::GetAt(int index, void* element) const {
    if (!element || !IsIndex(index))
        return 0;
    // The bytes written are a Record, not a T, so the caller's buffer must have room for
    // sizeof(Record).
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
    // A negative index passes on purpose, because it means append. With three records, -1 and 3
    // both add at the end, 1 inserts before the second record, and 4 is refused.
    if (!element || index > GetCount() || GetCount() >= kMaxCount)
        return 0;
    const auto position = index < 0 ? m_records.end() : m_records.begin() + index;
    // The record is copied out before insert moves anything, so element may point into this
    // array's own storage.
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
    // Passing an address picks the untyped overload, which does the range check for both forms.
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
    // Null data is a size query: it changes nothing and returns the current size in bytes.
    if (!data)
        return GetDataSize();
    if (size < 0)
        return 0;
    // The records are read before the old ones go: the block may be this array's own.
    const size_t count = static_cast<size_t>(size) / sizeof(Record);
    // Division has dropped any incomplete record at the end: with 8-byte records, 20 bytes give
    // two records and the last 4 bytes are ignored.
    std::vector<Record> records(count);
    if (count > 0)
        std::memcpy(records.data(), data, count * sizeof(Record));
    m_records = std::move(records);
    return GetDataSize();
}

template <class T>
CCadObject* CCadArray<T>::CreateNew(int size, const void* data) const {
    auto* array = new CCadArray<T>;
    // The result is not passed on, so null data or a negative size yields an empty array rather
    // than a null return.
    array->SetData(size, data);
    return array;
}

template <class T>
CCadObject* CCadArray<T>::Clone() const {
    return new CCadArray<T>(*this);
}

// The template bodies live in this source file, so an element type used elsewhere needs its
// instantiation here or linking fails.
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
    CCadShape* shape = nullptr;
    if (!element || !GetAt(index, shape))
        return 0;
    // The entry is written as a CCadObject pointer, the same type ShapeOfElement reads, so a
    // fetched element can be handed back. An empty entry writes null and still counts as success.
    WriteElement<CCadObject*>(element, shape);
    return 1;
}

int CShapeArray::SetAt(int index, const void* element) {
    const auto shape = ShapeOfElement(element);
    return shape ? SetAt(index, *shape) : 0;
}

int CShapeArray::Add(const void* element) {
    const auto shape = ShapeOfElement(element);
    return shape ? Add(*shape) : 0;
}

int CShapeArray::InsertAt(int index, const void* element) {
    const auto shape = ShapeOfElement(element);
    return shape ? InsertAt(index, *shape) : 0;
}

int CShapeArray::RemoveAt(int index) {
    if (!IsIndex(index))
        return 0;
    m_shapes.erase(m_shapes.begin() + index);
    return 1;
}

int CShapeArray::GetAt(int index, CCadShape*& shape) const {
    if (!IsIndex(index))
        return 0;
    shape = m_shapes[static_cast<size_t>(index)].Get();
    return 1;
}

int CShapeArray::SetAt(int index, CCadShape* shape) {
    if (!IsIndex(index))
        return 0;
    // No clone is made here, unlike in SetData and Clone.
    m_shapes[static_cast<size_t>(index)] = shape;
    return 1;
}

int CShapeArray::Add(CCadShape* shape) {
    return InsertAt(-1, shape);
}

int CShapeArray::InsertAt(int index, CCadShape* shape) {
    if (index > GetCount() || GetCount() >= kMaxCount)
        return 0;
    const auto position = index < 0 ? m_shapes.end() : m_shapes.begin() + index;
    m_shapes.insert(position, CObjectPtr<CCadShape>(shape));
    return 1;
}

CFloatRect CShapeArray::GetBoundingBox(CCadDocument* document) const {
    CFloatRect box;
    // The first shape's rectangle replaces the default one, which therefore never enters the
    // combined box. Empty entries are skipped, and with no shapes at all the default rectangle is
    // returned.
    bool first = true;
    for (const CObjectPtr<CCadShape>& shape : m_shapes) {
        if (!shape)
            continue;
        if (first)
            box = shape->GetBoundRect(document);
        else
            box |= shape->GetBoundRect(document);
        first = false;
    }
    return box;
}

int CShapeArray::GetDataSize() const {
    return GetCount() * static_cast<int>(sizeof(CCadShape*));
}

int CShapeArray::SetData(int size, const void* data) {
    if (!data)
        return GetDataSize();
    if (size < 0)
        return 0;
    const size_t count = static_cast<size_t>(size) / sizeof(CCadObject*);
    const auto* entries = static_cast<const unsigned char*>(data);
    std::vector<CObjectPtr<CCadShape>> clones;
    clones.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // A null entry and an object that is not a shape both end as a null clone, and either one
        // refuses the whole block. The clones gather in a local vector, so a refusal at the third
        // entry leaves the array untouched.
        auto* shape =
            dynamic_cast<CCadShape*>(ReadElement<CCadObject*>(entries + i * sizeof(CCadObject*)));
        CObjectPtr<CCadObject> clone(shape ? shape->Clone() : nullptr);
        auto* clonedShape = dynamic_cast<CCadShape*>(clone.Get());
        if (!clonedShape)
            return 0;
        clones.emplace_back(clonedShape);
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
    for (const CObjectPtr<CCadShape>& shape : m_shapes) {
        CObjectPtr<CCadObject> clone(shape ? shape->Clone() : nullptr);
        // Empty entries are copied as empty, so every shape keeps its index in the new array.
        array->m_shapes.emplace_back(dynamic_cast<CCadShape*>(clone.Get()));
    }
    return array;
}
