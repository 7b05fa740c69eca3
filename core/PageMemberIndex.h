#pragma once
// The sheets or the layers of a page by name and by address, so that one is found by its
// name or by a plug-in's handle, and a free generated name made, without walking the list: a
// drawing of thousands of layers opens, and an importer builds one, in time that follows
// their number. The page keeps the index in step with its list, and its elements report
// their renames to it.

#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

template <class T>
class CPageMemberIndex {
public:
    // Generated names are "<prefix><n>".
    explicit CPageMemberIndex(const char* prefix) : m_prefix(prefix) {}

    // element joins under the name it has.
    void Add(T* element) {
        m_elements.emplace(element->GetName(), element);
        m_addresses.insert(element);
    }
    // element leaves; it still has the name it was filed under.
    void Remove(T* element) {
        Unfile(element, element->GetName());
        m_addresses.erase(element);
    }
    // element was filed under oldName and has another name now.
    void Rename(T* element, const std::string& oldName) {
        Unfile(element, oldName);
        m_elements.emplace(element->GetName(), element);
    }

    // The element at the address handle, else null; nothing is read through the handle.
    T* FindByAddress(const void* handle) const {
        const auto found = m_addresses.find(static_cast<const T*>(handle));
        return found == m_addresses.end() ? nullptr : const_cast<T*>(*found);
    }

    // The first element named name in the list that starts at first, else null. Names are
    // unique within a page, but a plug-in may give a layer the name another one has: then the
    // list's order decides, as a walk over it would.
    T* Find(const std::string& name, T* first) const {
        const auto [begin, end] = m_elements.equal_range(name);
        if (begin == end)
            return nullptr;
        if (std::next(begin) == end)
            return begin->second;
        for (T* element = first; element; element = element->GetNext()) {
            if (element->GetName() == name)
                return element;
        }
        return nullptr;
    }

    // "<prefix><n>" with the smallest n from 1 that no element has. The search starts at the
    // lowest number not known to be taken, so names made one after the other cost no walk
    // over those made before.
    std::string MakeFreeName() const {
        for (;; ++m_lowestFree) {
            std::string name = m_prefix + std::to_string(m_lowestFree);
            if (!m_elements.contains(name))
                return name;
        }
    }

private:
    // Takes element's entry under name out; a generated name it had is free again.
    void Unfile(T* element, const std::string& name) {
        const auto [begin, end] = m_elements.equal_range(name);
        for (auto entry = begin; entry != end; ++entry) {
            if (entry->second == element) {
                m_elements.erase(entry);
                break;
            }
        }
        if (const std::optional<int> number = GeneratedNumber(name);
            number && *number < m_lowestFree)
            m_lowestFree = *number;
    }

    // n of a name "<prefix><n>" as MakeFreeName spells it (no sign, no leading zero), else
    // nothing. Numbers too long for an int are never below m_lowestFree, which stays within
    // the count of names.
    std::optional<int> GeneratedNumber(const std::string& name) const {
        constexpr size_t kMaxDigits = 9;
        const std::string prefix(m_prefix);
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            return std::nullopt;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > kMaxDigits || digits.front() == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(digits);
    }

    const char* m_prefix;
    std::unordered_multimap<std::string, T*> m_elements;
    std::unordered_set<const T*> m_addresses;
    // Every "<prefix><n>" with n below it is taken.
    mutable int m_lowestFree = 1;
};
