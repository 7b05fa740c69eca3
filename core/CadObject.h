#pragma once
// The root of every persistent object of a drawing: a reference-counted object with a type,
// a generic query entry for plug-ins, typed properties, text serialisation and a raw data
// block. Objects are shared through CObjectPtr and delete themselves when the last
// reference goes; ordered collections link their elements through CObjPtrList.
//
// Everything here runs on the user-interface thread; counts are plain integers.

// PropValue, the type ids and the query codes and records of ParametersInfo are the plug-in
// contract's, shared with the plug-ins.
#include "BrivelTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

class CCadDocument;
class CBrivelLex;
namespace plat {
class Archive;
}

// Whether two values are the same: kinds must match; reals compare with FloatEq; objects
// are the same pointer or, both present, equal by IsEqual; strings are the same pointer or,
// both present, equal byte by byte. 1 when equal, else 0.
int IsEqualPropValue(const PropValue& a, const PropValue& b);

class CCadObject {
public:
    CCadObject() = default;
    virtual ~CCadObject();

    // Adds one reference when object is not null; returns object.
    static CCadObject* AddRef(CCadObject* object);
    // Drops one reference when object is not null and deletes the object when its count is
    // then 0 or less, so an object that was never referenced is deleted too.
    static void Release(CCadObject* object);
    int GetRefCount() const { return m_refCount; }

    virtual const char* GetTypeName() const;
    virtual int GetTypeId() const;
    // The generic query of plug-ins. Subclasses answer their own codes and pass the rest
    // here; unknown codes answer 0. Results are pointer-sized because some carry objects:
    // OBJPI_CLONE returns a clone whose one reference belongs to the caller. The property
    // and copy codes answer 0 without a record (null data).
    virtual intptr_t ParametersInfo(int code, void* data, intptr_t param);
    // 1 and *out filled when the object has the property, else 0 with *out untouched.
    virtual int GetProperty(int id, PropValue* out) const;
    // 1 when applied.
    virtual int SetProperty(int id, const PropValue* value);
    virtual int CopyProperties(CCadObject* source);
    virtual void WriteText(CCadDocument* document, plat::Archive& archive) const;
    virtual void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    // 1 when other is this very object; value classes override it to compare values.
    virtual int IsEqual(CCadObject* other) const;
    virtual int GetDataSize() const = 0;
    // The data block of GetDataSize bytes; may be null when the block is empty.
    virtual void* GetDataPtr() = 0;
    // A new object of the same class (count 0), initialised from the data block.
    virtual CCadObject* CreateNew(int size, const void* data) const = 0;
    // A deep copy (count 0).
    virtual CCadObject* Clone() const = 0;
    // Copies at most min(size, block size) bytes of data into the block; a null block or a
    // size of 0 or less copies nothing. Returns the block size.
    virtual int SetData(int size, const void* data);
    // With a buffer: copies at most min(size, block size) bytes into it and returns the
    // number copied. Without one: returns the block size.
    virtual int GetData(int size, void* buffer);

protected:
    // A copy is a new object: it starts unreferenced whatever the source's count is.
    CCadObject(const CCadObject&) {}
    CCadObject& operator=(const CCadObject&) { return *this; }

private:
    int32_t m_refCount = 0;
};

// An object as the pointer-sized answer of ParametersInfo, 0 for null. No reference is added
// for the caller unless the code says so.
inline intptr_t ObjectResult(const CCadObject* object) {
    return reinterpret_cast<intptr_t>(object);
}

// A counted reference to a CCadObject kind; owns one reference while not null.
template <class T>
class CObjectPtr {
public:
    CObjectPtr() = default;
    CObjectPtr(T* object) : m_object(object) { CCadObject::AddRef(m_object); }
    CObjectPtr(const CObjectPtr& other) : CObjectPtr(other.m_object) {}
    CObjectPtr(CObjectPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~CObjectPtr() { CCadObject::Release(m_object); }

    CObjectPtr& operator=(const CObjectPtr& other) {
        Reset(other.m_object);
        return *this;
    }
    CObjectPtr& operator=(CObjectPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            CCadObject::Release(old);
        }
        return *this;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    bool IsNull() const { return m_object == nullptr; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    // The new reference is taken before the old one is dropped, and the field is updated
    // before the release: releasing the old object may destroy the object holding this
    // pointer's new target, or the holder of this pointer itself.
    void Reset(T* object) {
        CCadObject::AddRef(object);
        T* old = std::exchange(m_object, object);
        CCadObject::Release(old);
    }

    T* m_object = nullptr;
};

template <class Ptr>
class CObjPtrList;

// The previous and next links that an element of a CObjPtrList carries itself. An element
// class T derives from CCadObject and from CObjListLink<T>. Only the list changes the links.
template <class T>
class CObjListLink {
public:
    CObjListLink() = default;
    // A copied element is not in any list.
    CObjListLink(const CObjListLink&) {}
    CObjListLink& operator=(const CObjListLink&) { return *this; }

    T* GetPrev() const { return m_prev.Get(); }
    T* GetNext() const { return m_next.Get(); }
    // Whether the element is linked into a list now. A removed element keeps its links but
    // is in no list.
    bool IsInList() const { return m_owner != nullptr; }

protected:
    // An element removed from its list keeps its links, so a chain of removed elements can
    // be held alive by its first one alone. Dropping the links one by one would destroy
    // such a chain recursively, one stack frame per element; instead every neighbour whose
    // last reference is held here gives up its own links before it is released.
    ~CObjListLink() {
        std::vector<CObjectPtr<T>> pending;
        pending.push_back(std::move(m_prev));
        pending.push_back(std::move(m_next));
        while (!pending.empty()) {
            CObjectPtr<T> neighbour = std::move(pending.back());
            pending.pop_back();
            if (neighbour && neighbour->GetRefCount() == 1) {
                CObjListLink& links = *neighbour;
                pending.push_back(std::move(links.m_prev));
                pending.push_back(std::move(links.m_next));
            }
        }
    }

private:
    template <class>
    friend class CObjPtrList;

    CObjectPtr<T> m_prev;
    CObjectPtr<T> m_next;
    // The list the element is linked into, so a list can refuse an element of another list.
    const CObjPtrList<CObjectPtr<T>>* m_owner = nullptr;
};

// A doubly linked list of counted references whose links live in the elements. Linked
// neighbours keep each other alive; an element is in at most one list at a time.
// Invariants: head's previous and tail's next are null; for each element e, e.next.previous
// is e; the count is the number of elements reachable from the head; every element linked
// into the list knows the list as its owner.
//
// The list refuses, changing nothing, to link an element that is already in a list, to
// insert before a position of another list and to remove an element of another list: a
// stale reference to an element can never tie two lists together.
template <class T>
class CObjPtrList<CObjectPtr<T>> {
public:
    CObjPtrList() = default;
    CObjPtrList(const CObjPtrList&) = delete;
    CObjPtrList& operator=(const CObjPtrList&) = delete;
    // Removes the elements one by one from the head, so each is released by the list.
    virtual ~CObjPtrList() {
        while (m_head)
            Remove(m_head.Get());
    }

    int GetCount() const { return m_count; }
    T* GetHead() const { return m_head.Get(); }
    T* GetTail() const { return m_tail.Get(); }

    // Whether element is linked into this very list.
    bool Contains(const T* element) const { return element && LinksOf(element).m_owner == this; }

    // False, changing nothing, for null or an element already in a list.
    bool AddTail(T* element) {
        if (!CanLink(element))
            return false;
        Link& links = *element;
        links.m_prev = m_tail;
        links.m_next = nullptr;
        links.m_owner = this;
        if (m_tail)
            LinksOf(m_tail.Get()).m_next = element;
        else
            m_head = element;
        m_tail = element;
        ++m_count;
        return true;
    }

    bool AddHead(T* element) {
        if (!CanLink(element))
            return false;
        Link& links = *element;
        links.m_prev = nullptr;
        links.m_next = m_head;
        links.m_owner = this;
        if (m_head)
            LinksOf(m_head.Get()).m_prev = element;
        else
            m_tail = element;
        m_head = element;
        ++m_count;
        return true;
    }

    // Links element in front of position; a null position appends. Returns the element
    // inserted, position when element is null, and null when the list refuses: element is
    // already in a list or position is not in this one.
    T* InsertBefore(T* position, T* element) {
        if (!position)
            return AddTail(element) ? element : nullptr;
        if (!element)
            return position;
        if (!CanLink(element) || !Contains(position))
            return nullptr;
        Link& links = *element;
        links.m_prev = LinksOf(position).m_prev;
        links.m_next = position;
        links.m_owner = this;
        LinksOf(position).m_prev = element;
        if (links.m_prev)
            LinksOf(links.m_prev.Get()).m_next = element;
        else
            m_head = element;
        ++m_count;
        return element;
    }

    // Moves every element of source, in order, to the end of this list; source ends empty.
    // The elements keep their references: only the links at the seam and the owners change.
    void AppendAll(CObjPtrList& source) {
        if (&source == this || !source.m_head)
            return;
        for (T* element = source.m_head.Get(); element; element = LinksOf(element).m_next.Get())
            LinksOf(element).m_owner = this;
        if (m_tail) {
            LinksOf(source.m_head.Get()).m_prev = m_tail;
            LinksOf(m_tail.Get()).m_next = std::move(source.m_head);
        } else {
            m_head = std::move(source.m_head);
        }
        m_tail = std::move(source.m_tail);
        m_count += source.m_count;
        source.m_count = 0;
    }

    // Unlinks position and returns the element that followed it (null for the tail, a null
    // position or an element that is not in this list, which stays where it is). The
    // removed element keeps its own links until it is linked again or destroyed.
    CObjectPtr<T> Remove(T* position) {
        if (!Contains(position))
            return {};
        CObjectPtr<T> keepAlive(position);
        Link& links = *position;
        links.m_owner = nullptr;
        if (links.m_prev) {
            LinksOf(links.m_prev.Get()).m_next = links.m_next;
        } else {
            m_head = links.m_next;
            if (m_head)
                LinksOf(m_head.Get()).m_prev = nullptr;
        }
        if (links.m_next) {
            LinksOf(links.m_next.Get()).m_prev = links.m_prev;
        } else {
            m_tail = links.m_prev;
            if (m_tail)
                LinksOf(m_tail.Get()).m_next = nullptr;
        }
        --m_count;
        return links.m_next;
    }

private:
    using Link = CObjListLink<T>;
    static Link& LinksOf(T* element) { return *element; }
    static const Link& LinksOf(const T* element) { return *element; }
    static bool CanLink(const T* element) { return element && !LinksOf(element).IsInList(); }

    int32_t m_count = 0;
    CObjectPtr<T> m_head;
    CObjectPtr<T> m_tail;
};
