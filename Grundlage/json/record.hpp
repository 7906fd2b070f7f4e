#pragma once
// Record declarations: one field table per record, from which reading, writing, equality, the debug text
// and the value tree are derived.
//
//   struct Plate { std::vector<Pt> outline; double slab{}, finish{}; };
//   template <> inline constexpr auto grundlage::json::record<Plate> = fields("Plate",
//       field("outline", &Plate::outline, empty_default),
//       field("slab", &Plate::slab),                                  // required
//       field("finish", &Plate::finish, empty_default, omit_if_empty));
//
// A record inside another namespace may instead declare, beside the struct, an ADL-found function
//   constexpr auto json_record(const Plate*) { return json::fields("Plate", ...); }
//
// A record read in another form than it is written names that form and the conversion as a record option:
//   fields("Item", read_through<InputItem>(item_from_input), field("id", &Item::id), ...)
#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Grundlage/json/list.hpp"

namespace grundlage::json {

// A machine-word unsigned integer; its messages name it "usize" (std::size_t is std::uint64_t here).
struct usize {
  std::size_t value{};
  constexpr usize() = default;
  constexpr usize(std::size_t v) : value(v) {}  // NOLINT: converts both ways like the plain integer
  constexpr operator std::size_t() const { return value; }
  constexpr usize& operator++() {
    ++value;
    return *this;
  }
  constexpr usize& operator--() {
    --value;
    return *this;
  }
  constexpr usize& operator+=(std::size_t d) {
    value += d;
    return *this;
  }
  constexpr usize& operator-=(std::size_t d) {
    value -= d;
    return *this;
  }
  friend constexpr bool operator==(usize, usize) = default;
  friend constexpr auto operator<=>(usize, usize) = default;
  // Any integer compares as the plain std::size_t would, after the same conversion; an exact match for each
  // integer type, so that no comparison is left between this and the built-in one through the conversion.
  template <std::integral I>
  requires(!std::same_as<I, bool>) friend constexpr bool operator==(usize a, I b) {
    return a.value == static_cast<std::size_t>(b);
  }
  template <std::integral I>
  requires(!std::same_as<I, bool>) friend constexpr auto operator<=>(usize a, I b) {
    return a.value <=> static_cast<std::size_t>(b);
  }
};

// What an absent key gives.
enum class Missing : std::uint8_t { unset, required, optional, empty_default, named_default, record_default };
// When a key is left out on writing.
enum class Omit : std::uint8_t { never, if_empty, if_none, if_default, if_pred };

struct RequiredOption {};
struct EmptyDefaultOption {};
struct OmitIfEmptyOption {};
struct OmitIfNoneOption {};
struct OmitIfDefaultOption {};
struct RecordDefaultOption {};
struct SkipUnknownOption {};
template <class D>
struct DefaultTo {
  D value;
};
template <class P>
struct OmitIf {
  P pred;
};
struct NoDefault {};
struct NoPredicate {};
struct NoReadForm {};
template <class Form, class Fn>
struct ReadThrough {
  using Type = Form;
  Fn convert;
};

inline constexpr RequiredOption required{};
inline constexpr EmptyDefaultOption empty_default{};
inline constexpr OmitIfEmptyOption omit_if_empty{};
inline constexpr OmitIfNoneOption omit_if_none{};
inline constexpr OmitIfDefaultOption omit_if_default{};
// Record level: every field without a rule of its own takes its value from `T{}` when absent.
inline constexpr RecordDefaultOption record_default{};
// Record level: undeclared keys are read for their syntax and dropped instead of refused.
inline constexpr SkipUnknownOption skip_unknown{};

// A named default: a value, or a callable without arguments that makes it.
template <class D>
constexpr DefaultTo<D> default_to(D value) {
  return {value};
}
// Leaves the key out when pred(member) holds.
template <class P>
constexpr OmitIf<P> omit_if(P pred) {
  return {pred};
}
// Record level: the record is read as a Form (its messages included) and made by convert(const Form&); it is
// written, compared and shown by its own fields.
template <class Form, class Fn>
constexpr ReadThrough<Form, Fn> read_through(Fn convert) {
  return {convert};
}

namespace detail {
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class D, class... O>
struct find_default {
  using type = D;
};
template <class D, class X, class... O>
struct find_default<D, DefaultTo<X>, O...> {
  using type = X;
};
template <class D, class X, class... O>
struct find_default<D, X, O...> : find_default<D, O...> {};
template <class P, class... O>
struct find_pred {
  using type = P;
};
template <class P, class X, class... O>
struct find_pred<P, OmitIf<X>, O...> {
  using type = X;
};
template <class P, class X, class... O>
struct find_pred<P, X, O...> : find_pred<P, O...> {};
}  // namespace detail

template <class C, class M, class D = NoDefault, class P = NoPredicate>
struct Field {
  using Class = C;
  using Member = M;
  std::string_view key;
  M C::*member;
  Missing missing = Missing::unset;
  Omit omit = Omit::never;
  [[no_unique_address]] D def{};
  [[no_unique_address]] P pred{};
  // The key as written in the pretty form, `"key": `, for keys of up to 28 bytes (else empty): the
  // writer copies it in one fixed-size move.
  char quoted[32]{};
  unsigned char quoted_size = 0;

  // The named default.
  constexpr M default_value() const {
    if constexpr (std::is_invocable_v<const D&>)
      return M(def());
    else
      return M(def);
  }
};

namespace detail {
template <class F>
constexpr void apply_option(F& f, RequiredOption) {
  f.missing = Missing::required;
}
template <class F>
constexpr void apply_option(F& f, EmptyDefaultOption) {
  f.missing = Missing::empty_default;
}
template <class F>
constexpr void apply_option(F& f, OmitIfEmptyOption) {
  f.omit = Omit::if_empty;
}
template <class F>
constexpr void apply_option(F& f, OmitIfNoneOption) {
  static_assert(is_optional<typename F::Member>::value, "omit_if_none needs a std::optional member");
  f.omit = Omit::if_none;
}
template <class F>
constexpr void apply_option(F& f, OmitIfDefaultOption) {
  f.omit = Omit::if_default;
}
template <class F, class D>
constexpr void apply_option(F& f, const DefaultTo<D>& d) {
  f.missing = Missing::named_default;
  f.def = d.value;
}
template <class F, class P>
constexpr void apply_option(F& f, const OmitIf<P>& p) {
  f.omit = Omit::if_pred;
  f.pred = p.pred;
}
}  // namespace detail

// One field: its key, its member and its missing and omission rules. Without a missing rule a field is
// required, a std::optional member optional (or it takes the record default where the record has one).
template <class C, class M, class... O>
constexpr auto field(std::string_view key, M C::*member, O... options) {
  Field<C,
        M,
        typename detail::find_default<NoDefault, O...>::type,
        typename detail::find_pred<NoPredicate, O...>::type>
      f{key, member};
  (detail::apply_option(f, options), ...);
  if (key.size() <= 28) {
    std::size_t n = 0;
    f.quoted[n++] = '"';
    for (char c : key) f.quoted[n++] = c;
    f.quoted[n++] = '"';
    f.quoted[n++] = ':';
    f.quoted[n++] = ' ';
    f.quoted_size = static_cast<unsigned char>(n);
  }
  return f;
}

template <class C, class R, class... F>
struct Fields {
  using Class = C;
  using ReadForm = R;
  static constexpr std::size_t size = sizeof...(F);
  std::string_view name;
  bool skip_unknown = false;
  bool record_default = false;
  detail::List<F...> list;
  std::array<std::string_view, sizeof...(F)> keys;
  [[no_unique_address]] R read_form{};
};

// A record with no fields at all (its class is given explicitly).
template <class C>
struct EmptyFields {
  using Class = C;
  using ReadForm = NoReadForm;
  static constexpr std::size_t size = 0;
  std::string_view name;
  bool skip_unknown = false;
  bool record_default = false;
  detail::List<> list;
  std::array<std::string_view, 0> keys;
};

namespace detail {
template <class X>
inline constexpr bool is_record_option =
    std::is_same_v<X, RecordDefaultOption> || std::is_same_v<X, SkipUnknownOption>;

template <class F>
constexpr F resolve(F f, bool record_default) {
  if (f.missing == Missing::unset) {
    if (record_default)
      f.missing = Missing::record_default;
    else if (is_optional<typename F::Member>::value)
      f.missing = Missing::optional;
    else
      f.missing = Missing::required;
  }
  return f;
}

template <class R, class F0, class... F>
constexpr auto make_fields(std::string_view name, bool skip, bool rec, R read_form, F0 f0, F... f) {
  using C = typename F0::Class;
  static_assert((std::is_same_v<C, typename F::Class> && ...), "all fields of a record belong to one class");
  return Fields<C, R, F0, F...>{
      name, skip, rec, {{resolve(f0, rec)}, {resolve(f, rec)}...}, {f0.key, f.key...}, read_form};
}

template <class X>
struct is_read_through : std::false_type {};
template <class Form, class Fn>
struct is_read_through<ReadThrough<Form, Fn>> : std::true_type {};

template <class R, class... A>
constexpr auto split_options(std::string_view name, bool skip, bool rec, R read_form, A... a);
template <class R, class X, class... A>
constexpr auto split_options(std::string_view name, bool skip, bool rec, R read_form, X x, A... a) {
  if constexpr (std::is_same_v<X, RecordDefaultOption>)
    return split_options(name, skip, true, read_form, a...);
  else if constexpr (std::is_same_v<X, SkipUnknownOption>)
    return split_options(name, true, rec, read_form, a...);
  else if constexpr (is_read_through<X>::value)
    return split_options(name, skip, rec, x, a...);
  else
    return make_fields(name, skip, rec, read_form, x, a...);
}
}  // namespace detail

// The record: its name (as messages say "struct {name}"), optional record options, then its fields in
// declaration order (the order of the array form and of writing).
template <class... A>
constexpr auto fields(std::string_view name, A... args) {
  static_assert(sizeof...(A) > 0, "a record without fields is declared with json::no_fields<T>(name)");
  return detail::split_options(name, false, false, NoReadForm{}, args...);
}
template <class C, class... O>
constexpr auto no_fields(std::string_view name, O...) {
  return EmptyFields<C>{name, (std::is_same_v<O, SkipUnknownOption> || ...), false, {}, {}};
}

struct NoDeclaration {};
namespace detail {
template <class T>
constexpr auto find_record() {
  if constexpr (requires { json_record(static_cast<const T*>(nullptr)); })
    return json_record(static_cast<const T*>(nullptr));
  else
    return NoDeclaration{};
}
}  // namespace detail

// The declaration of record T: specialise it, or declare an ADL-found json_record(const T*).
template <class T>
inline constexpr auto record = detail::find_record<T>();

template <class T>
inline constexpr bool is_record = !std::is_same_v<std::remove_cv_t<decltype(record<T>)>, NoDeclaration>;

}  // namespace grundlage::json
