#pragma once
// Array objects that carry points, flagged points and shapes between the parts of the
// program and across the plug-in interface. They are reference-counted objects, made by type
// id through the factory and reachable from plug-ins through the array query codes.
//
// Every operation takes an element in two forms: typed, for the program's own code, and as a
// pointer to one element (void*), the form the query codes pass on. For a shape array an
// element is a shape pointer, so the generic form takes the address of a CCadObject*.
// Indices, counts and element pointers are checked everywhere: a call out of range or with a
// null element pointer answers 0 and changes nothing.

#include "core/CadObject.h"
#include "core/CadShape.h"
#include "core/Geometry.h"

#include <climits>
#include <cstdint>
#include <span>
#include <vector>

// How an element of a point array is stored: as itself, or as its plug-in record.
template <class T>
struct CArrayRecordOf {
    using Type = T;
    static T ToRecord(const T& element) { return element; }
    static T FromRecord(const T& record) { return record; }
};

template <>
struct CArrayRecordOf<CPointFlag> {
    using Type = CPointFlagRecord;
    static CPointFlagRecord ToRecord(const CPointFlag& element) {
        return {element.point.x, element.point.y, element.flags};
    }
    static CPointFlag FromRecord(const CPointFlagRecord& record) {
        return {{record.x, record.y}, record.flags};
    }
};

class CCadArrayBase : public CCadObject {
public:
    virtual int GetCount() const = 0;
    // Resizes to count: new elements are zero (empty entries in a shape array), surplus ones
    // are dropped. 0 for a negative count or one whose data block would not fit an int.
    virtual int SetCount(int count) = 0;
    // Copies element index to *element (a shape as a borrowed pointer). 0 out of range.
    virtual int GetAt(int index, void* element) const = 0;
    // Replaces element index by *element. 0 out of range.
    virtual int SetAt(int index, const void* element) = 0;
    // Appends *element.
    virtual int Add(const void* element) = 0;
    // Inserts *element before position index; a negative index appends. 0 above the count.
    virtual int InsertAt(int index, const void* element) = 0;
    // 0 out of range.
    virtual int RemoveAt(int index) = 0;
    virtual void RemoveAll() = 0;

    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;

protected:
    CCadArrayBase() = default;
    CCadArrayBase(const CCadArrayBase&) = default;
    bool IsIndex(int index) const { return index >= 0 && index < GetCount(); }
};

// A growable sequence of points (T = CFloatPoint) or flagged points (T = CPointFlag). The
// data block, and the element behind a generic element pointer, is the plug-in record of
// each element: 16 bytes for a point, 20 for a flagged point.
template <class T>
class CCadArray : public CCadArrayBase {
public:
    using Record = typename CArrayRecordOf<T>::Type;
    // No more elements than a data block of int size can hold.
    static constexpr int kMaxCount = static_cast<int>(INT_MAX / sizeof(Record));

    CCadArray() = default;

    int GetCount() const override { return static_cast<int>(m_records.size()); }
    int SetCount(int count) override;
    int GetAt(int index, void* element) const override;
    int SetAt(int index, const void* element) override;
    int Add(const void* element) override;
    int InsertAt(int index, const void* element) override;
    int RemoveAt(int index) override;
    void RemoveAll() override { m_records.clear(); }

    int GetAt(int index, T& element) const;
    int SetAt(int index, const T& element);
    int Add(const T& element);
    int InsertAt(int index, const T& element);
    // The elements as their records; valid while the array is unchanged.
    std::span<const Record> GetRecords() const { return m_records; }

    int GetDataSize() const override;
    void* GetDataPtr() override { return m_records.data(); }
    // With a block: becomes size / sizeof(Record) elements copied from it (the remainder of size
    // ignored) and answers the new data size. Without one: changes nothing and answers the
    // current data size. A negative size answers 0 and changes nothing.
    int SetData(int size, const void* data) override;
    // A new array of this generic class, type "OBJECT", even when made by a vertex or
    // point-flag array.
    CCadObject* CreateNew(int size, const void* data) const override;
    CCadObject* Clone() const override;

protected:
    CCadArray(const CCadArray&) = default;

private:
    using Records = CArrayRecordOf<T>;

    std::vector<Record> m_records;
};

extern template class CCadArray<CFloatPoint>;
extern template class CCadArray<CPointFlag>;

// The points a point array holds; valid while the array is unchanged.
inline std::span<const CFloatPoint> PointsOf(const CCadArray<CFloatPoint>& points) {
    return points.GetRecords();
}

// A point array that answers "VERTEXARRAY"; the objects it makes and its clones are generic.
class CVertexArray : public CCadArray<CFloatPoint> {
public:
    const char* GetTypeName() const override;
    int GetTypeId() const override;
};

// A flagged-point array that answers "POINTFLAGARRAY"; the objects it makes and its clones
// are generic.
class CPointFlagArray : public CCadArray<CPointFlag> {
public:
    const char* GetTypeName() const override;
    int GetTypeId() const override;
};

// A sequence of shapes, each entry holding one reference; an entry may be empty after
// SetCount or after an empty shape was stored. The data block is the entries as a
// contiguous sequence of borrowed shape pointers; plug-ins read them as object pointers,
// which they are, CCadObject being a shape's first base.
class CShapeArray : public CCadArrayBase {
public:
    static constexpr int kMaxCount = static_cast<int>(INT_MAX / sizeof(CCadShape*));

    CShapeArray() = default;

    const char* GetTypeName() const override;
    int GetTypeId() const override;

    int GetCount() const override { return static_cast<int>(m_shapes.size()); }
    int SetCount(int count) override;
    int GetAt(int index, void* element) const override;
    int SetAt(int index, const void* element) override;
    int Add(const void* element) override;
    int InsertAt(int index, const void* element) override;
    int RemoveAt(int index) override;
    void RemoveAll() override { m_shapes.clear(); }

    // The shape is borrowed; the array takes its own reference.
    int GetAt(int index, CCadShape*& shape) const;
    int SetAt(int index, CCadShape* shape);
    int Add(CCadShape* shape);
    int InsertAt(int index, CCadShape* shape);

    // The union of the shapes' cached bounding rectangles; the all-zero rectangle when the
    // array holds no shape.
    CFloatRect GetBoundingBox(CCadDocument* document) const;

    int GetDataSize() const override;
    void* GetDataPtr() override { return m_shapes.data(); }
    // With a block of shape pointers: holds a Clone of each shape the block designates, in
    // order, and answers the new data size. A null pointer in the block (or an object that is
    // not a shape, or a shape that cannot be cloned) answers 0 and changes nothing; so does a
    // negative size. Without a block: changes nothing and answers the current data size.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // A new array holding a Clone of every shape.
    CCadObject* Clone() const override;

private:
    std::vector<CObjectPtr<CCadShape>> m_shapes;
};

// The shape array's data block is its entries read as raw pointers.
static_assert(sizeof(CObjectPtr<CCadShape>) == sizeof(CCadShape*));
