#pragma once
// A byte image of declared values, for a value kept only to be compared with later ones: one buffer
// instead of a copy with a node per element. Every text and container carries its length and every
// optional and variant its state, so that the images of two values of a type are the same exactly when
// `equal` holds for them. Zeros are written alike whatever their sign, as they compare equal; a NaN equals
// nothing, so an image taken of one matches nothing.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "Grundlage/json/codec.hpp"

namespace grundlage::json {

namespace detail {

// Appends to the image. The text's own size is the room, `used` the image: a scalar is one copy of a known
// size, and the room grows seldom and is kept when the image is taken again.
struct ImageWriter {
  std::string& bytes;
  std::size_t& used;
  bool& nan;
  bool ok() const { return true; }
  void raw(const void* p, std::size_t n) {
    if (n > bytes.size() - used) grow(n);
    std::memcpy(bytes.data() + used, p, n);
    used += n;
  }
  void not_a_number() { nan = true; }
  // The new room is left as it is: the bytes past `used` are never compared.
  void grow(std::size_t n) {
    bytes.resize_and_overwrite(std::max(2 * bytes.size(), used + n + 4096),
                               [](char*, std::size_t k) { return k; });
  }
};

// Reads the image back against a value, up to the first difference.
struct ImageMatcher {
  std::string_view bytes;
  std::size_t at{};
  bool same = true;
  bool ok() const { return same; }
  void raw(const void* p, std::size_t n) {
    if (!same) return;
    same = n <= bytes.size() - at && std::memcmp(bytes.data() + at, p, n) == 0;
    at += n;
  }
  void not_a_number() { same = false; }
};

template <class S, class T>
void image(S& s, const T& v);

template <class S, class T>
void image_scalar(S& s, T v) {
  s.raw(&v, sizeof v);
}

template <class S, class T>
void image_range(S& s, const T& v) {
  image_scalar(s, static_cast<std::size_t>(v.size()));
  for (const auto& x : v) {
    if (!s.ok()) return;
    image(s, x);
  }
}

template <class S, class T, std::size_t... I>
void image_members(S& s, const T& v, std::index_sequence<I...>) {
  (image(s, v.*(detail::get<I>(record<T>.list).member)), ...);
}

template <class S, class V, std::size_t... I>
void image_variant(S& s, const V& v, std::index_sequence<I...>) {
  const auto& x = base_of(v);
  image_scalar(s, static_cast<std::size_t>(x.index()));
  ((x.index() == I ? image(s, std::get<I>(x)) : void()), ...);
}

// The same kinds in the same order as `equal`.
template <class S, class T>
void image(S& s, const T& v) {
  if constexpr (custom<T>) {
    static_assert(sizeof(T) == 0, "a hand-written form has no declared members to image");
  } else if constexpr (is_optional<T>::value || is_shared<T>::value) {
    image_scalar(s, static_cast<bool>(v));
    if (v) image(s, *v);
  } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
    image_scalar(s, v.size());
    for (bool x : v) image_scalar(s, x);
  } else if constexpr (is_vector<T>::value || is_array<T>::value) {
    image_range(s, v);
  } else if constexpr (is_tuple<T>::value) {
    std::apply([&](const auto&... x) { (image(s, x), ...); }, v);
  } else if constexpr (is_map<T>::value) {
    image_scalar(s, v.size());
    for (const auto& [key, value] : v) {
      if (!s.ok()) return;
      image(s, key);
      image(s, value);
    }
  } else if constexpr (is_record<T>) {
    image_members(s, v, std::make_index_sequence<DeclOf<T>::size>{});
  } else if constexpr (variants_enum<T>) {
    image_variant(s, v, std::make_index_sequence<variant_count<T>>{});
  } else if constexpr (std::is_empty_v<T>) {
    // a unit variant
  } else if constexpr (std::is_same_v<T, std::string>) {
    image_scalar(s, v.size());
    s.raw(v.data(), v.size());
  } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
    if (std::isnan(v)) s.not_a_number();
    image_scalar(s, v == 0 ? T{0} : v);
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    image_scalar(s, v);
  } else {
    static_assert(sizeof(T) == 0, "no image for this kind");
  }
}

}  // namespace detail

class Image {
 public:
  void clear() {
    used_ = 0;
    nan_ = false;
  }
  template <class T>
  void add(const T& v) {
    detail::ImageWriter w{bytes_, used_, nan_};
    detail::image(w, v);
  }
  // Whether the values, given in the order they were added, are equal to those the image was taken of.
  template <class... T>
  bool matches(const T&... v) const {
    if (nan_) return false;
    detail::ImageMatcher m{std::string_view(bytes_).substr(0, used_)};
    (detail::image(m, v), ...);
    return m.same && m.at == used_;
  }

 private:
  std::string bytes_;
  std::size_t used_{};
  bool nan_{};
};

}  // namespace grundlage::json
