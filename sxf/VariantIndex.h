#pragma once
// Choosing a variant's alternative by its index at run time, as the library does when a table
// number, an assembly type or a feature kind arrives as a plain int.

#include <array>
#include <cstddef>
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

template <class Variant, std::size_t... I>
constexpr auto MakeDeleters(std::index_sequence<I...>) {
    return std::array<void (*)(void*), sizeof...(I)>{&DeleteAs<Variant, I>...};
}
} // namespace detail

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

} // namespace sxf
