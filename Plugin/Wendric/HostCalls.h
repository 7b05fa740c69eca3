#pragma once
// Small wrappers over the host's query functions that the reader and the writer share.

#include "BrivelPlugin.h"

#include <cstdint>
#include <string>

namespace kvd {

// "No colour" of the format's colour words, and the host's auxiliary colour range.
inline constexpr uint32_t kNoColor = 16777216;
inline constexpr uint32_t kAuxColorFirst = 0x2000000;
inline constexpr uint32_t kAuxColorLast = 0x2FFFFFF;

// Releases its object's reference when it goes.
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(CCadObject* object) : m_object(object) {}
    ~ObjectRef() { CC_ReleaseObject(m_object); }
    ObjectRef(ObjectRef&& other) noexcept : m_object(other.Release()) {}
    ObjectRef& operator=(ObjectRef&& other) noexcept {
        if (this != &other) {
            CC_ReleaseObject(m_object);
            m_object = other.Release();
        }
        return *this;
    }
    CCadObject* Get() const { return m_object; }
    CCadObject* Release() {
        CCadObject* object = m_object;
        m_object = nullptr;
        return object;
    }
    explicit operator bool() const { return m_object != nullptr; }

private:
    CCadObject* m_object = nullptr;
};

template <class Record>
ObjectRef Create(int type, const Record& record) {
    return ObjectRef(CC_CreateObject(type, &record, static_cast<int>(sizeof record)));
}

inline intptr_t Query(CCadObject* object, int code, void* data = nullptr, intptr_t param = 0) {
    return CC_ObjectParametersInfo(object, static_cast<unsigned>(code), data, param);
}
inline intptr_t DocQuery(int code, void* data = nullptr, intptr_t count = 0) {
    return CC_DocumentParametersInfo(static_cast<unsigned>(code), data, count);
}

inline void SetProperty(CCadObject* object, int id, const PropValue& value) {
    Query(object, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&value), id);
}
inline void SetInt(CCadObject* object, int id, int32_t value) {
    SetProperty(object, id, PropValue::FromInt(value));
}
inline void SetDouble(CCadObject* object, int id, double value) {
    SetProperty(object, id, PropValue::FromDouble(value));
}

// A property of the object, or nothing when it has none.
inline bool GetProperty(CCadObject* object, int id, PropValue& value) {
    return Query(object, OBJPI_GET_PROPERTY, &value, id) != 0;
}
inline int32_t GetInt(CCadObject* object, int id, int32_t fallback) {
    PropValue value;
    return GetProperty(object, id, value) ? value.GetInt() : fallback;
}
inline double GetDouble(CCadObject* object, int id, double fallback) {
    PropValue value;
    return GetProperty(object, id, value) && value.kind == PROP_TYPE_DOUBLE ? value.GetDouble()
                                                                            : fallback;
}

template <class Record>
bool GetData(CCadObject* object, Record& record) {
    return Query(object, OBJPI_GET_DATA, &record, static_cast<intptr_t>(sizeof record)) > 0;
}

// Heights and gaps of style records between the host's fixed units and paper millimetres.
inline double FixedToPaper(double value) {
    double pair[2] = {0, value};
    DocQuery(DOCPI_FIXED_TO_PAPER, pair, 1);
    return pair[1];
}
inline double PaperToFixed(double value) {
    double pair[2] = {0, value};
    DocQuery(DOCPI_PAPER_TO_FIXED, pair, 1);
    return pair[1];
}

} // namespace kvd
