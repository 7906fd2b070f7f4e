#pragma once
// Every text a declared value holds, reached through its records, lists, maps, options, shared parts and
// variants, with the key of the field that holds it; for changes that a reader makes after reading.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Grundlage/json/codec.hpp"

namespace grundlage::json {

namespace detail {

// Write false only asks whether fn would change a text (value may then be const); nothing is copied.
template <bool Write, class T, class Fn>
bool mend_texts_in(T& value, const Fn& fn, std::string_view record, std::string_view key);

template <bool Write, class T, class Fn, std::size_t... I>
bool mend_members(T& value, const Fn& fn, std::index_sequence<I...>) {
  using R = std::remove_const_t<T>;
  bool changed = false;
  ((changed = (mend_texts_in<Write>(value.*(detail::get<I>(record<R>.list).member),
                                    fn,
                                    record<R>.name,
                                    detail::get<I>(record<R>.list).key) ||
               changed)),
   ...);
  return changed;
}

template <bool Write, class T, class Fn>
bool mend_texts_in(T& value, const Fn& fn, std::string_view record, std::string_view key) {
  using R = std::remove_const_t<T>;
  if constexpr (std::is_same_v<R, std::string>) {
    std::optional<std::string> mended = fn(record, key, std::as_const(value));
    if (!mended) return false;
    if constexpr (Write) value = std::move(*mended);
    return true;
  } else if constexpr (is_optional<R>::value) {
    return value && mend_texts_in<Write>(*value, fn, record, key);
  } else if constexpr (is_shared<R>::value) {
    // Shared parts are never changed in place: one that needs a change is replaced by a mended copy.
    if (!value || !mend_texts_in<false>(std::as_const(*value), fn, record, key)) return false;
    if constexpr (Write) {
      auto copy = std::remove_const_t<typename R::element_type>(*value);
      mend_texts_in<true>(copy, fn, record, key);
      value = std::make_shared<typename R::element_type>(std::move(copy));
    }
    return true;
  } else if constexpr (std::is_same_v<R, std::vector<bool>>) {
    return false;
  } else if constexpr (is_vector<R>::value || is_array<R>::value) {
    bool changed = false;
    for (auto& e : value) changed = mend_texts_in<Write>(e, fn, record, key) || changed;
    return changed;
  } else if constexpr (is_tuple<R>::value) {
    return std::apply([&](auto&... e) { return (false | ... | mend_texts_in<Write>(e, fn, record, key)); },
                      value);
  } else if constexpr (is_map<R>::value) {
    bool changed = false;
    for (auto& entry : value) changed = mend_texts_in<Write>(entry.second, fn, record, key) || changed;
    return changed;
  } else if constexpr (variants_enum<R>) {
    return std::visit([&](auto& alt) { return mend_texts_in<Write>(alt, fn, record, key); }, base_of(value));
  } else if constexpr (is_record<R> && !custom<R>) {
    return mend_members<Write>(value, fn, std::make_index_sequence<DeclOf<R>::size>{});
  } else {
    return false;
  }
}

}  // namespace detail

// Calls fn(record, key, text) for every text below value; where it answers a text, that text takes its
// place. Record and key are those of the nearest field (a list's or map's elements take the field holding
// it; map keys are left as they are). Answers whether any text changed.
template <class T, class Fn>
bool mend_texts(T& value, const Fn& fn) {
  return detail::mend_texts_in<true>(value, fn, {}, {});
}

}  // namespace grundlage::json
