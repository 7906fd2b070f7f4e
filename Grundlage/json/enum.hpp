#pragma once
// Enumeration declarations, in the four forms the documents use.
//
// A choice of names (a C++ enum class):
//   template <> inline constexpr auto grundlage::json::enumeration<Kind> =
//       names<Kind>("Kind", {{Kind::wall, "wall"}, {Kind::door, "door"}});
// Variants with data (a type that is or derives from std::variant; the variants are given in the order of
// its alternatives):
//   externally_tagged("Evidence", struct_variant<Distance>("distance"), unit_variant<Confirm>("confirm"),
//                     newtype_variant<Suggestion>("agent"), tuple_variant<Detail>("detail"))
//   internally_tagged("Edge", "kind", struct_variant<Line>("line"), struct_variant<Arc>("arc"))
//   untagged<Number>("Number")
// A struct or tuple variant's alternative is a record; its record name is the variant's name in messages
// ("struct variant Edge::Line with 2 elements"). A unit variant's alternative is any empty struct.
// Inside another namespace an ADL-found `constexpr auto json_enumeration(const E*)` declares the same.
#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <variant>

#include "Grundlage/json/list.hpp"
#include "Grundlage/json/record.hpp"

namespace grundlage::json {

template <class E>
struct Choice {
  E value;
  std::string_view name;
};

template <class E, std::size_t N>
struct Names {
  using Enum = E;
  std::string_view name;
  std::array<E, N> values;
  std::array<std::string_view, N> names;
};

template <class E, std::size_t N>
constexpr Names<E, N> names(std::string_view name, const Choice<E> (&list)[N]) {
  Names<E, N> n{name, {}, {}};
  for (std::size_t i = 0; i < N; ++i) {
    n.values[i] = list[i].value;
    n.names[i] = list[i].name;
  }
  return n;
}

// An enumeration without variants.
template <class E>
constexpr Names<E, 0> names(std::string_view name) {
  return {name, {}, {}};
}

enum class VariantForm : unsigned char { unit, newtype, struct_, tuple };

template <class A>
struct Alternative {
  using Type = A;
  std::string_view name;
  VariantForm form;
};

// A variant without data: written as its name.
template <class A>
constexpr Alternative<A> unit_variant(std::string_view name) {
  static_assert(std::is_empty_v<A>, "a unit variant's alternative is an empty struct");
  return {name, VariantForm::unit};
}
// A variant holding one value, read and written by that value's own form.
template <class A>
constexpr Alternative<A> newtype_variant(std::string_view name) {
  return {name, VariantForm::newtype};
}
// A variant with named fields: the alternative is a record.
template <class A>
constexpr Alternative<A> struct_variant(std::string_view name) {
  return {name, VariantForm::struct_};
}
// A variant with a tuple of values: the alternative is a record read and written as an array only.
template <class A>
constexpr Alternative<A> tuple_variant(std::string_view name) {
  return {name, VariantForm::tuple};
}

enum class Tagging : unsigned char { external, internal, untagged };

template <class... A>
struct Variants {
  std::string_view name;
  Tagging tagging;
  std::string_view tag;  // the tag key of an internally tagged enumeration
  detail::List<Alternative<A>...> list;
  std::array<std::string_view, sizeof...(A)> names;
};

template <class... A>
constexpr Variants<A...> externally_tagged(std::string_view name, Alternative<A>... alts) {
  return {name, Tagging::external, {}, {{alts}...}, {alts.name...}};
}
template <class... A>
constexpr Variants<A...> internally_tagged(std::string_view name, std::string_view tag,
                                           Alternative<A>... alts) {
  return {name, Tagging::internal, tag, {{alts}...}, {alts.name...}};
}

namespace detail {
template <class V>
struct variant_of;
template <class... A>
struct variant_of<std::variant<A...>> {
  template <class E>
  static constexpr auto untagged(std::string_view name) {
    return Variants<A...>{name, Tagging::untagged, {}, {{Alternative<A>{{}, VariantForm::newtype}}...}, {}};
  }
};
template <class... A>
std::variant<A...>* variant_base(std::variant<A...>*);
}  // namespace detail

// The alternatives of V (or of its std::variant base) are tried in order on the same value.
template <class V>
constexpr auto untagged(std::string_view name) {
  using Base = std::remove_pointer_t<decltype(detail::variant_base(static_cast<V*>(nullptr)))>;
  return detail::variant_of<Base>::template untagged<V>(name);
}

namespace detail {
template <class T>
constexpr auto find_enumeration() {
  if constexpr (requires { json_enumeration(static_cast<const T*>(nullptr)); })
    return json_enumeration(static_cast<const T*>(nullptr));
  else
    return NoDeclaration{};
}
}  // namespace detail

// The declaration of enumeration T: specialise it, or declare an ADL-found json_enumeration(const T*).
template <class T>
inline constexpr auto enumeration = detail::find_enumeration<T>();

template <class T>
inline constexpr bool is_enumeration =
    !std::is_same_v<std::remove_cv_t<decltype(enumeration<T>)>, NoDeclaration>;

}  // namespace grundlage::json
