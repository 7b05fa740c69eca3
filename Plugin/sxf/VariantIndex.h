#pragma once
// Choosing a variant's alternative by its index at run time, as the library does when a table
// number, an assembly type or a feature kind arrives as a plain int.

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

namespace sxf {

namespace detail {
template <class Variant, std::size_t... I>
bool EmplaceAt(Variant& variant, std::size_t index, std::index_sequence<I...>) {
    bool done = false;
    ((index == I ? (variant.template emplace<I>(), done = true) : false), ...);
    return done;
}

template <class Variant, std::size_t I>
void DeleteAs(void* record) {
    delete static_cast<std::variant_alternative_t<I, Variant>*>(record);
}

// The alternative as const as the memory it is reached through.
template <class Memory, class T>
using AsConstAs = std::conditional_t<std::is_const_v<Memory>, const T, T>;

template <class Variant, class Memory, class Visitor, std::size_t... I>
bool VisitAt(Memory* record, std::size_t index, Visitor& visitor, std::index_sequence<I...>) {
    return (
        (index == I
             ? (visitor(*static_cast<AsConstAs<Memory, std::variant_alternative_t<I, Variant>>*>(
                    record)),
                true)
             : false) ||
        ...);
}

template <class Variant, std::size_t... I>
constexpr auto MakeDeleters(std::index_sequence<I...>) {
    return std::array<void (*)(void*), sizeof...(I)>{&DeleteAs<Variant, I>...};
}

template <class Variant, class T>
struct AlternativeIndex;
template <class T, class... Alternatives>
struct AlternativeIndex<std::variant<Alternatives...>, T> {
    static constexpr std::size_t Find() {
        constexpr bool matches[] = {std::is_same_v<T, Alternatives>...};
        for (std::size_t i = 0; i < sizeof...(Alternatives); ++i)
            if (matches[i])
                return i;
        return sizeof...(Alternatives);
    }
};
} // namespace detail

// The index of the alternative T in the variant.
template <class Variant, class T>
inline constexpr std::size_t kAlternativeIndex = detail::AlternativeIndex<Variant, T>::Find();

// Makes the variant hold a value-initialised alternative of that index; false (the variant
// unchanged) for an index out of range.
template <class Variant>
bool EmplaceIndex(Variant& variant, std::size_t index) {
    return detail::EmplaceAt(variant, index,
                             std::make_index_sequence<std::variant_size_v<Variant>>{});
}

// Deletes a record made with new as the alternative of that index; false for an index out
// of range (nothing deleted).
template <class Variant>
bool DeleteAsAlternative(void* record, std::size_t index) {
    static constexpr auto deleters =
        detail::MakeDeleters<Variant>(std::make_index_sequence<std::variant_size_v<Variant>>{});
    if (index >= deleters.size())
        return false;
    deleters[index](record);
    return true;
}

// Calls visitor with the record (void* or const void*) as the alternative of that index;
// false (no call) for an index out of range.
template <class Variant, class Memory, class Visitor>
bool VisitAsAlternative(Memory* record, std::size_t index, Visitor&& visitor) {
    return detail::VisitAt<Variant>(record, index, visitor,
                                    std::make_index_sequence<std::variant_size_v<Variant>>{});
}

} // namespace sxf
