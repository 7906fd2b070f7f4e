#pragma once
// The fields of a record and the alternatives of an enumeration, held like a tuple but without std::tuple's
// constructor constraints: every record header instantiates one of these, and std::tuple's machinery made up
// most of the parsing time of a source that includes many record headers.
#include <cstddef>
#include <utility>

namespace grundlage::json::detail {

template <std::size_t I, class T>
struct Slot {
  T value;
};
template <class Seq, class... T>
struct ListOf;
template <std::size_t... I, class... T>
struct ListOf<std::index_sequence<I...>, T...> : Slot<I, T>... {
  static constexpr std::size_t size = sizeof...(T);
};
template <class... T>
using List = ListOf<std::index_sequence_for<T...>, T...>;

// The I-th element: the base's index picks its type by deduction.
template <std::size_t I, class T>
constexpr const T& get(const Slot<I, T>& s) {
  return s.value;
}
// Calls fn with every element in order.
template <class Fn, std::size_t... I, class... T>
constexpr void for_each(const ListOf<std::index_sequence<I...>, T...>& l, Fn&& fn) {
  (fn(static_cast<const Slot<I, T>&>(l).value), ...);
}

}  // namespace grundlage::json::detail
