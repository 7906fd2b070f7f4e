/*
 * Converts C++ values to and from JSON text, and to value trees and diagnostic text, and compares
 * them, picking the form of a type at compile time from its `codec`, `record` or `enumeration`.
 * `read`, `write`, `to_value`, `equal` and `debug` are chains of `if constexpr`, and the helpers
 * for records and variants call back into them for the members. Records are read on a `Cursor`
 * while keys follow the declaration, and on the `Reader` from the first one that does not; both
 * routes must accept the same texts. False from `read` or `write` ends the whole operation, so
 * callers return at once.
 */
#pragma once
// Reading, writing, the value tree and equality of every value kind, derived from the declarations.
#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Grundlage/json/enum.hpp"
#include "Grundlage/json/reader.hpp"
#include "Grundlage/json/record.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/json/writer.hpp"

namespace grundlage::json {

// A hand-written form for T, where a document prescribes one. Specialise with
//   static bool read(Reader& r, T& out);       // false after r.fail(...)
//   static bool write(Writer& w, const T& v);  // false after w.refuse()
// Its value tree is read back from its compact written form; its equality is operator==.
template <class T>
struct codec;

// Reads any value into a tree.
bool read_any(Reader& r, Value& out);

namespace detail {

// Both functions must exist and return exactly bool: a codec with only one of them does not count,
// and the type falls back to its declared form. The specialisation has to be visible before the
// first use of T, because the compiler may settle the answer there for good.
template <class T>
concept custom = requires(Reader& r, Writer& w, T& t, const T& c) {
  { codec<T>::read(r, t) } -> std::same_as<bool>;
  { codec<T>::write(w, c) } -> std::same_as<bool>;
};

// These traits match the exact library templates, with any allocator or comparator. A class
// derived from std::vector does not match and needs a form of its own.
template <class T>
struct is_vector : std::false_type {};
template <class X, class A>
struct is_vector<std::vector<X, A>> : std::true_type {};
template <class T>
struct is_map : std::false_type {};
template <class K, class V, class C, class A>
struct is_map<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct is_array : std::false_type {};
template <class X, std::size_t N>
struct is_array<std::array<X, N>> : std::true_type {};
template <class T>
struct is_tuple : std::false_type {};
template <class... X>
struct is_tuple<std::tuple<X...>> : std::true_type {};
// A pair is handled as a tuple of two, so it is read and written as an array of two elements.
template <class A, class B>
struct is_tuple<std::pair<A, B>> : std::true_type {};
template <class T>
struct is_shared : std::false_type {};
template <class X>
struct is_shared<std::shared_ptr<X>> : std::true_type {};

// bool and the character types are integral in C++ but must not pass as numbers here. bool has its
// own branch in `read` and `write`; a plain char matches no branch and stops the build at the
// final static_assert. The 8-bit types std::int8_t and std::uint8_t do count as integers.
template <class T>
inline constexpr bool is_integer =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> &&
    !std::is_same_v<T, wchar_t>;

template <class T>
constexpr std::string_view integer_name() {
  constexpr std::size_t bits = sizeof(T) * 8;
  // This has to be asked first: `usize` is a class, for which std::is_unsigned_v is false, so the
  // last branch would otherwise name it as a signed type.
  if constexpr (std::is_same_v<T, usize>) {
    return "usize";
  } else if constexpr (std::is_unsigned_v<T>) {
    return bits == 8 ? "u8" : bits == 16 ? "u16" : bits == 32 ? "u32" : "u64";
  } else {
    return bits == 8 ? "i8" : bits == 16 ? "i16" : bits == 32 ? "i32" : "i64";
  }
}

// The two kinds of enumeration are told apart by a member of their declaration: `values` marks a
// list of plain names, `tagging` a std::variant. A declaration that had both would be taken as
// names, since the chains below ask for `names_enum` first.
template <class E>
concept names_enum = requires {
  enumeration<E>.values;
};
template <class E>
concept variants_enum = requires {
  enumeration<E>.tagging;
};

// Deduction accepts a class derived from std::variant too and yields its base, so `emplace`,
// `index` and `std::get` work the same on a named variant type and on a bare std::variant.
template <class... A>
std::variant<A...>& base_of(std::variant<A...>& v) {
  return v;
}
template <class... A>
const std::variant<A...>& base_of(const std::variant<A...>& v) {
  return v;
}

// Declared ahead because the kinds nest in one another. The helpers call these as `detail::read`
// and so on, and a qualified name in a template is looked up only where the template is defined,
// so a declaration that came later would not be found.
template <class T>
bool read(Reader& r, T& out);
template <class T>
bool write(Writer& w, const T& v);
template <class T>
Value to_value(const T& v);
template <class T>
bool equal(const T& a, const T& b);
template <class T>
void debug(std::string& out, const T& v);

// ---- records ----

template <std::size_t N>
struct Seen {
  // One bit for each field by its index in the declaration. Up to 64 fields fit in a single word
  // that can stay in a register; larger records pay for a bitset.
  std::conditional_t<(N <= 64), std::uint64_t, std::bitset<N>> bits{};
  bool test(std::size_t i) const {
    if constexpr (N <= 64)
      return (bits >> i) & 1u;
    else
      return bits.test(i);
  }
  void set(std::size_t i) {
    if constexpr (N <= 64)
      bits |= std::uint64_t{1} << i;
    else
      bits.set(i);
  }
  // For three fields the full mask is (1 << 3) - 1 = 7. Exactly 64 fields need their own branch,
  // because shifting a 64-bit word by 64 is undefined, and a record without fields is complete
  // from the start.
  bool all() const {
    if constexpr (N == 0)
      return true;
    else if constexpr (N < 64)
      return bits == (std::uint64_t{1} << N) - 1;
    else if constexpr (N == 64)
      return bits == ~std::uint64_t{0};
    else
      return bits.all();
  }
};

// The declared name equal to k (byte for byte), trying `hint` first; n when there is none.
inline std::size_t find_name(const std::string_view* names, std::size_t n, std::string_view k,
                             std::size_t hint) {
  // Lengths are compared before bytes, so most names that differ cost one comparison. Passing n as
  // the hint skips this attempt, which `read_members_rest` does after it has tried its hint
  // itself.
  if (hint < n && names[hint].size() == k.size() && same_bytes(names[hint].data(), k.data(), k.size()))
    return hint;
  for (std::size_t i = 0; i < n; ++i)
    if (names[i].size() == k.size() && same_bytes(names[i].data(), k.data(), k.size())) return i;
  return n;
}

template <class T>
using DeclOf = std::remove_cvref_t<decltype(record<T>)>;
template <class T, std::size_t I>
using FieldOf = std::remove_cvref_t<decltype(detail::get<I>(record<T>.list))>;

// `optional` is left out on purpose: in the object form an absent optional field becomes empty,
// but in the array form, which asks this function, a missing optional element is a length error.
constexpr bool has_default(Missing m) {
  return m == Missing::empty_default || m == Missing::named_default || m == Missing::record_default;
}

template <class T>
constexpr Expect record_expect() {
  return Expect::record(record<T>.name, DeclOf<T>::size);
}

// Declared here because the inline field reader below needs these three before their definitions;
// `reads_inline` and `read_field` must agree on the kinds they cover.
template <bool InKey, class R, class T>
bool read_integer(R& r, T& out);
template <class T>
[[gnu::always_inline]] inline bool read_members_inline(Cursor& c, T& out, std::string_view ignore);
template <class M>
constexpr bool is_flat_record();

// The kinds read_field reads inline.
template <class M>
inline constexpr bool reads_inline =
    !custom<M> && (std::is_same_v<M, double> || std::is_same_v<M, bool> || std::is_same_v<M, std::string> ||
                   is_integer<M> || std::is_same_v<M, usize> || is_flat_record<M>());

// An enumeration whose declared names, quoted, fit in one word each (little-endian machines only).
template <class E>
constexpr bool quoted_names_fit() {
  // A word has 8 bytes and the two quotes take 2 of them, so a name may have at most 6. At most 16
  // names are allowed, as each one adds another comparison to the code inlined at every field of
  // this type.
  if constexpr (!names_enum<E> || custom<E> || std::endian::native != std::endian::little) {
    return false;
  } else {
    for (std::string_view n : enumeration<E>.names)
      if (n.size() > 6) return false;
    return enumeration<E>.names.size() <= 16;
  }
}

// The quoted declared names as words, with the masks of their bytes.
template <class E>
inline constexpr auto quoted_name_words = [] {
  // Byte b of the quoted name goes to bits 8b and up, as a little-endian load would place it. The
  // name `on` becomes the bytes 22 6F 6E 22, so its word is 0x226E6F22 and its mask 0xFFFFFFFF;
  // text after the closing quote is masked away.
  constexpr std::size_t n = enumeration<E>.names.size();
  std::array<std::uint64_t, n> word{}, mask{};
  for (std::size_t i = 0; i < n; ++i) {
    std::string_view name = enumeration<E>.names[i];
    std::size_t b = 0;
    auto put = [&](char ch) {
      word[i] |= std::uint64_t{static_cast<unsigned char>(ch)} << (8 * b);
      mask[i] |= std::uint64_t{0xFF} << (8 * b);
      ++b;
    };
    put('"');
    for (char ch : name) put(ch);
    put('"');
  }
  return std::pair{word, mask};
}();

// The usual value of such an enumeration, a declared name written without escapes, matched in place by
// word compares; false, with the position unmoved, for anything else (which read_names then reads).
template <class E>
[[gnu::always_inline]] inline bool read_quoted_name(Cursor& c, E& out) {
  constexpr const auto& d = enumeration<E>;
  constexpr const auto& w = quoted_name_words<E>;
  // The load below takes 8 bytes whatever the name's length, so fewer bytes before the end of the
  // text go to `read_names` instead. False means no match here, not an error.
  if (c.end - c.p < 8) return false;
  std::uint64_t x;
  std::memcpy(&x, c.p, 8);
  // A term of the fold is true as long as its name does not match, so `&&` stops at the first
  // match. The closing quote is part of the comparison, which keeps `on` from matching the text
  // `"one"`. The position moves by the name's size plus its two quotes.
  bool found = false;
  [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
    (void)((((x ^ w.first[I]) & w.second[I]) == 0
                ? (out = d.values[I], c.p += d.names[I].size() + 2, found = true, false)
                : true) &&
           ...);
  }
  (std::make_index_sequence<d.names.size()>{});
  return found;
}

// A field's value: numbers, literals and texts inline in the record's reader, on its cursor, so that the
// position stays in a register.
// Room: the window of an inline decimal fits before the end of the text (see read_in_order).
template <class T, std::size_t I, bool Room = false>
[[gnu::always_inline]] inline bool read_field(Cursor& c, T& out) {
  constexpr const auto& f = detail::get<I>(record<T>.list);
  using M = typename FieldOf<T, I>::Member;
  auto& m = out.*(f.member);
  // Hands the value to the general `read` on the underlying reader. Kinds without an inline form
  // go this way, and so do inline attempts that did not match.
  auto apart = [&] { return c.apart([&](Reader& r) { return detail::read(r, m); }); };
  if constexpr (custom<M>)
    return apart();
  else if constexpr (std::is_same_v<M, double>)
    return c.read_f64<Room>(m);
  else if constexpr (std::is_same_v<M, bool>)
    return c.read_bool(m);
  else if constexpr (std::is_same_v<M, std::string>)
    return c.read_string(m);
  else if constexpr (is_integer<M> || std::is_same_v<M, usize>)
    return read_integer<false>(c, m);
  else if constexpr (quoted_names_fit<M>())
    return read_quoted_name(c, m) || apart();
  else if constexpr (is_flat_record<M>()) {
    // The object form inline; the array form and every error as read_record has them.
    if constexpr (record<M>.record_default) m = M{};
    // This route goes round `read_record`, so the reset to M{} just above has to be made here as
    // well: `fill_absent` leaves fields with a record default untouched and relies on it. Anything
    // but an opening brace goes to the general reader from the same position.
    c.skip_ws();
    if (c.p < c.end && *c.p == '{') return c.enter() && read_members_inline(c, m, {});
    return apart();
  } else
    return apart();
}

// The same read apart, where it is not the usual case (keys out of order, the array form): one call per
// field there rather than another inline copy of every value's reader.
template <class T, std::size_t I>
bool read_field_apart(Reader& r, T& out) {
  constexpr const auto& f = detail::get<I>(record<T>.list);
  return detail::read(r, out.*(f.member));
}

template <class T, std::size_t... I>
constexpr auto field_readers(std::index_sequence<I...>) {
  return std::array<bool (*)(Reader&, T&), sizeof...(I)>{&read_field_apart<T, I>...};
}

// An absent field takes its missing rule.
template <class T, std::size_t I>
bool fill_absent(Reader& r, T& out) {
  constexpr const auto& f = detail::get<I>(record<T>.list);
  using M = typename FieldOf<T, I>::Member;
  // The value is assigned even where a fresh record would hold it already. `out` may be a list's
  // reused element that still carries what the previous one left, and an absent field must not
  // inherit that. An absent `optional` field and one with an empty default both end as M{}.
  if constexpr (f.missing == Missing::required) {
    return r.fail_missing(f.key);
  } else if constexpr (f.missing == Missing::optional || f.missing == Missing::empty_default) {
    out.*(f.member) = M{};
    return true;
  } else if constexpr (f.missing == Missing::named_default) {
    out.*(f.member) = f.default_value();
    return true;
  } else {
    return true;  // record default: the read began from T{}
  }
}

template <class T, std::size_t... I>
bool fill_all_absent(Reader& r, T& out, const Seen<sizeof...(I)>& seen, std::index_sequence<I...>) {
  // The fold runs in declaration order and stops at the first failure, so with several required
  // fields absent the first declared one is named in the message.
  return ((seen.test(I) || fill_absent<T, I>(r, out)) && ...);
}

// A member's key as compact text has it, with the bytes around it: `"key":` for a record's first field,
// `,"key":` for the others, as little-endian words to compare with the text a word at a time. No words for
// a key of more than 28 bytes or on a big-endian machine: such keys take the general path.
struct KeyWords {
  std::array<std::uint64_t, 4> word{}, mask{};
  std::size_t size = 0;   // bytes
  std::size_t words = 0;  // words to compare
};

constexpr KeyWords key_words(std::string_view key, bool comma) {
  KeyWords k;
  // Two quotes and a colon make 3 bytes, the comma a fourth. The key `id` of a later field gives
  // `,"id":`, 6 bytes, hence one word whose mask covers the low 48 bits. With `words` left at 0,
  // `take_member_key` compiles to a plain false.
  std::size_t size = key.size() + 3 + (comma ? 1 : 0);
  if (size > 32 || std::endian::native != std::endian::little) return k;
  std::array<char, 32> b{};
  std::size_t n = 0;
  if (comma) b[n++] = ',';
  b[n++] = '"';
  for (char c : key) b[n++] = c;
  b[n++] = '"';
  b[n++] = ':';
  for (std::size_t i = 0; i < n; ++i) {
    k.word[i / 8] |= std::uint64_t{static_cast<unsigned char>(b[i])} << (8 * (i % 8));
    k.mask[i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
  }
  k.size = n;
  k.words = (n + 7) / 8;
  return k;
}

// The first field is compared without a comma and the others with one, which is why this path only
// fits a field whose predecessors in the declaration were all present.
template <class T, std::size_t I>
inline constexpr KeyWords member_key = key_words(detail::get<I>(record<T>.list).key, I > 0);

// Field I a decimal read by the inline window, whose room read_in_order makes sure of along with the key's.
template <class T, std::size_t I>
inline constexpr bool window_after_key =
#if defined(__x86_64__)
    std::is_same_v<typename FieldOf<T, I>::Member, double>;
#else
    // On other processors no room is checked in advance and `read_f64` is called with its Room
    // argument false.
    false;
#endif

// Field I's key with its separator and colon, when the text has exactly those bytes at p: passes them,
// as the general path (next member, key, colon) would, in a few word compares; false, with p unmoved, for
// anything else.
template <class T, std::size_t I>
[[gnu::always_inline]] inline bool take_member_key(Cursor& c) {
  constexpr const KeyWords& k = member_key<T, I>;
  if constexpr (k.words == 0) {
    return false;
  } else {
    // One byte beyond the words, so that p stays before the end; for a decimal after the key, the window's
    // bytes after it too.
    constexpr std::ptrdiff_t room = static_cast<std::ptrdiff_t>(
        window_after_key<T, I> ? std::max(8 * k.words, k.size + decimal::window_size - 1) : 8 * k.words);
    // Reading whole words may go beyond the key, so the room is counted in words. For `,"id":` one
    // word is loaded, 9 bytes must remain, and 3 of them are left after the 6 of the key. For a
    // decimal, more than size + window - 1 bytes before the key leave at least a full window after
    // it.
    if (c.end - c.p <= room) return false;
    std::uint64_t x[member_key<T, I>.words];
    std::memcpy(x, c.p, sizeof x);
    // The differences of all words are gathered first and tested with a single branch; the mask
    // hides the bytes behind the key in the last word.
    std::uint64_t diff = 0;
    for (std::size_t w = 0; w < k.words; ++w) diff |= (x[w] ^ k.word[w]) & k.mask[w];
    if (diff) return false;
    c.p += k.size;
    return true;
  }
}

// Field I read where the declaration order puts it: true when it was read; false when it is not next
// (s then says what follows: 1 another key at p, 0 the closing brace passed, -1 an error) or failed (ok
// false). pending: the separator before the next key is still to be read.
template <class T, std::size_t I>
[[gnu::always_inline]] inline bool read_in_order(Cursor& c, T& out, int& s, bool& pending, bool& ok) {
  constexpr std::string_view key = detail::get<I>(record<T>.list).key;
  // The exact byte comparison comes first. Blanks around the key, an escape in it, another key or
  // the closing brace all fail it without moving the position, and the general calls below then
  // sort them out.
  if (take_member_key<T, I>(c)) {
    // The inline readers pass the blanks before their value and name the end of the text themselves, with
    // the same message and position.
    if constexpr (!reads_inline<typename FieldOf<T, I>::Member>) {
      c.skip_ws();
      if (c.p >= c.end) return ok = c.fail(c.p, "EOF while parsing a value");
    }
  } else {
    // `first_member` or `next_member` has now passed the separator, so `pending` drops to false:
    // whoever continues must not read it again. If the key is a different one, p stays on it, `ok`
    // stays true and s is 1, which is how `read_members_rest` expects to start.
    s = I == 0 ? c.first_member() : c.next_member();
    pending = false;
    if (s <= 0 || !c.match_key(key)) return false;
    if (!c.colon()) return ok = false;
    if constexpr (window_after_key<T, I>) {
      // The key came by the general route, so nobody has checked the window's room yet. Close to
      // the end of the text the number is read by the general reader, as `read_field` with Room
      // set must not be entered without it.
      if (c.end - c.p < decimal::window_size) {
        pending = true;
        return ok = c.apart([&](Reader& r) { return read_field_apart<T, I>(r, out); });
      }
    }
  }
  // Set before the value is read, because after a successful read the next separator is still
  // ahead. If the read fails, `ok` is false and the caller returns without looking at it.
  pending = true;
  return ok = read_field<T, I, window_after_key<T, I>>(c, out);
}

// The members after those read in declaration order: keys out of order, unknown keys, absent fields; s as
// read_in_order left it.
template <class T>
bool read_members_rest(Reader& r, T& out, std::string_view ignore, Seen<DeclOf<T>::size> seen,
                       std::size_t hint, int s) {
  constexpr const auto& d = record<T>;
  constexpr std::size_t n = DeclOf<T>::size;
  static constexpr auto readers = field_readers<T>(std::make_index_sequence<n>{});
  std::string_view k;
  while (s > 0) {
    std::size_t i;
    // The hint is the field after the last one recognised. With fields a, b, c and the text keys
    // a, c, the hint points at b when c arrives; the search finds index 2, the hint becomes 3, and
    // b is filled as absent at the end.
    if (hint < n && r.match_key(d.keys[hint])) {
      // The usual case: keys in declaration order, without escapes.
      i = hint;
      k = d.keys[hint];
    } else {
      if (!r.key(k)) return false;
      // The key has been decoded by now, so a name written with escapes still finds its field.
      i = find_name(d.keys.data(), n, k, n);
    }
    if (i < n) {
      // Checked before the value is read, so a repeated key is refused and the first value is not
      // overwritten.
      if (seen.test(i)) return r.fail_duplicate(k);
      seen.set(i);
      if (!r.colon() || !readers[i](r, out)) return false;
      hint = i + 1;
    } else if (d.skip_unknown || (!ignore.empty() && k == ignore)) {
      // An unknown key's value is still passed over by the reader, and the hint stays, so the next
      // declared key can match at once.
      if (!r.colon() || !r.skip_value(false)) return false;
    } else {
      return r.fail_unknown_field(k, d.keys.data(), n);
    }
    s = r.next_member();
  }
  if (s < 0) return false;
  // s is 0 here: the closing brace has been passed. With all fields seen there is nothing to fill
  // in, which spares the walk over the declaration.
  if (seen.all()) return true;
  return fill_all_absent<T>(r, out, seen, std::make_index_sequence<n>{});
}

// The members of the object form; p after the opening brace. A key equal to `ignore` is skipped (the tag of
// an internally tagged enumeration). The usual case, straight through: every key in declaration order,
// written without escapes, each field read by its own reader, then the closing brace. The first key out of
// order leaves the rest to read_members_rest.
template <class T>
[[gnu::always_inline]] inline bool read_members_inline(Cursor& c, T& out, std::string_view ignore) {
  constexpr std::size_t n = DeclOf<T>::size;
  Seen<n> seen;
  std::size_t hint = 0;
  // Start as if a separator were still to come: a record without fields never enters the fold and
  // then goes straight to the test for its closing brace.
  int s = 1;
  bool pending = true;
  bool ok = true;
  // Field by field the fold marks what was read and moves the hint on. It stops at the first field
  // that is not next, and `ok` then tells a failed read from a mere change of order.
  [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
    (void)((read_in_order<T, I>(c, out, s, pending, ok) && (seen.set(I), hint = I + 1, true)) && ...);
  }
  (std::make_index_sequence<n>{});
  if (!ok) return false;
  if (pending) {
    // A brace directly after the last value is the compact text's usual end. Passing it here has
    // to lower the depth that `enter` raised, since no reader call does so on this path.
    if (hint == n && c.p < c.end && *c.p == '}') {
      ++c.p;
      --c.r.depth;
      return true;
    }
    // All declared fields were read but something other than the brace follows, such as a blank or
    // a further member. The hint is 0 only for a record without fields, whose first member has no
    // comma before it.
    s = hint == 0 ? c.first_member() : c.next_member();
  }
  return c.apart([&](Reader& r) { return read_members_rest(r, out, ignore, seen, hint, s); });
}

template <class T>
bool read_members(Reader& r, T& out, std::string_view ignore = {}) {
  return on_cursor(
      r, [&](Cursor & c) __attribute__((always_inline)) { return read_members_inline(c, out, ignore); });
}

// A record of at most four numbers and flags, such as a point: read inline in its holder's reader.
template <class M>
constexpr bool is_flat_record() {
  if constexpr (!is_record<M> || custom<M>) {
    return false;
  } else if constexpr (!std::is_same_v<typename DeclOf<M>::ReadForm, NoReadForm> || DeclOf<M>::size > 4 ||
                       DeclOf<M>::size == 0) {
    return false;
  } else {
    // The members must be plain numbers or flags, so a record inside a record does not qualify and
    // the inlining stops one level down. Records read through another form are excluded above
    // because their members are not what the text holds.
    return []<std::size_t... I>(std::index_sequence<I...>) {
      return ((std::is_same_v<typename FieldOf<M, I>::Member, double> ||
               std::is_same_v<typename FieldOf<M, I>::Member, bool> ||
               is_integer<typename FieldOf<M, I>::Member>)&&...);
    }
    (std::make_index_sequence<DeclOf<M>::size>{});
  }
}

template <class T, std::size_t... I>
bool read_elements_impl(Reader& r, T& out, const Expect& e, bool first, std::index_sequence<I...>) {
  // s carries the state across the steps: 1 while elements may follow, 0 once the closing bracket
  // was passed. From then on no step touches the text any more, and each remaining field needs a
  // default.
  int s = 1;
  auto step = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) -> bool {
    if (s > 0) {
      // Only the first field straight after the bracket has no comma before it. For a tagged
      // variant the name was already element one, so field 0 starts with `next_element`.
      s = (J == 0 && first) ? r.first_element() : r.next_element();
      if (s < 0) return false;
      if (s > 0) return read_field_apart<T, J>(r, out);
    }
    // With three fields and the text `[1,2]`, the third step finds the bracket. A default fills
    // that field; otherwise the error reports 2 elements found.
    constexpr const auto& f = detail::get<J>(record<T>.list);
    if constexpr (has_default(f.missing))
      return fill_absent<T, J>(r, out);
    else
      return r.fail_length(J, e);
  };
  (void)step;
  if (!(step(std::integral_constant<std::size_t, I>{}) && ...)) return false;
  // The bracket has already been passed when the array ended early. When all fields came from the
  // text it is still ahead, and `end_fixed_array` must find it rather than another element.
  if (s == 0) return true;
  return r.end_fixed_array(sizeof...(I));
}

// The array form; p after the opening bracket (first) or after an element already read (the name of an
// internally tagged variant).
template <class T>
bool read_elements(Reader& r, T& out, const Expect& e, bool first) {
  return read_elements_impl(r, out, e, first, std::make_index_sequence<DeclOf<T>::size>{});
}

template <class T>
inline constexpr bool reads_through = !std::is_same_v<typename DeclOf<T>::ReadForm, NoReadForm>;

// Kinds whose successful read sets the whole value, whatever it held before: a record of such kinds sets
// every field (an absent one by its missing rule). A list of them reads each element into one value that
// it moves in, instead of making every element afresh.
template <class M>
constexpr bool reads_whole() {
  // A hand-written reader may leave parts of its target as they were, so its elements are made
  // afresh in `out`'s list. The same holds for the kinds that reach the last branch, such as
  // tuples and variants. Adding a kind to the list below is right only if its successful read
  // replaces everything.
  if constexpr (custom<M>) {
    return false;
  } else if constexpr (std::is_same_v<M, double> || std::is_same_v<M, float> || std::is_same_v<M, bool> ||
                       std::is_same_v<M, std::string> || is_integer<M> || std::is_same_v<M, usize> ||
                       names_enum<M> || is_vector<M>::value || is_optional<M>::value || is_map<M>::value) {
    return true;
  } else if constexpr (is_record<M>) {
    if constexpr (reads_through<M>)
      return true;
    else
      return []<std::size_t... I>(std::index_sequence<I...>) {
        return (reads_whole<typename FieldOf<M, I>::Member>() && ...);
      }
    (std::make_index_sequence<DeclOf<M>::size>{});
  } else {
    return false;
  }
}

template <class T>
bool read_record(Reader& r, T& out, const Expect& e) {
  if constexpr (reads_through<T>) {
    // Read as the reading form, whose messages these are; out changes only when the read succeeds.
    typename DeclOf<T>::ReadForm::Type form{};
    if (!detail::read(r, form)) return false;
    out = record<T>.read_form.convert(form);
    return true;
  } else {
    // The reset must come before the first member is read, as absent fields with a record default
    // keep whatever `out` holds then.
    if constexpr (record<T>.record_default) out = T{};
    r.skip_ws();
    if (r.p < r.end) {
      // A tuple variant has only the array form; an object there falls through to the type error,
      // although its fields do have keys.
      if (*r.p == '{' && e.form != Expect::Form::tuple_variant)
        return r.enter() && detail::read_members(r, out);
      if (*r.p == '[') return r.enter() && detail::read_elements(r, out, e, true);
    }
    return r.fail_type(e);
  }
}

template <class T, std::size_t I>
auto default_of() {
  constexpr const auto& f = detail::get<I>(record<T>.list);
  using M = typename FieldOf<T, I>::Member;
  // A required field has no default to compare with, so this combination stops the build.
  static_assert(f.missing != Missing::required, "omit_if_default needs a field with a default");
  if constexpr (f.missing == Missing::named_default) {
    return f.default_value();
  } else if constexpr (f.missing == Missing::record_default) {
    // One default record is built on first use and kept, so comparing a field with it while
    // writing does not construct T each time.
    static const T d{};
    return M(d.*(f.member));
  } else {
    return M{};
  }
}

template <class M>
bool is_empty_value(const M& m) {
  // Negative zero does not count as empty: it is written, so its sign survives a round trip.
  // Texts, lists and maps are caught by `empty()`, which comes first; an optional is judged by
  // whether it holds a value, not by what that value is.
  if constexpr (requires { m.empty(); })
    return m.empty();
  else if constexpr (is_optional<M>::value)
    return !m.has_value();
  else if constexpr (std::is_same_v<M, bool>)
    return !m;
  else if constexpr (std::is_floating_point_v<M>)
    return m == 0 && !std::signbit(m);
  else if constexpr (std::is_arithmetic_v<M>)
    return m == 0;
  else if constexpr (std::is_same_v<M, usize>)
    return m.value == 0;
  else
    static_assert(sizeof(M) == 0, "omit_if_empty needs a list, map, text, optional, boolean or number");
}

template <class T, std::size_t I>
bool omitted(const typename FieldOf<T, I>::Member& m) {
  constexpr const auto& f = detail::get<I>(record<T>.list);
  // `write_field` and `members_to_value` both ask here, so text and tree leave out the same
  // fields. The array forms do not ask, because there a field is known by its position and a gap
  // would shift the rest.
  if constexpr (f.omit == Omit::never)
    return false;
  else if constexpr (f.omit == Omit::if_empty)
    return is_empty_value(m);
  else if constexpr (f.omit == Omit::if_none)
    return !m.has_value();
  else if constexpr (f.omit == Omit::if_default)
    return detail::equal(m, default_of<T, I>());
  else
    return f.pred(m);
}

template <class T, std::size_t I>
bool write_field(Writer& w, const T& v, bool& first) {
  constexpr const auto& f = detail::get<I>(record<T>.list);
  const auto& m = v.*(f.member);
  // Returns before `first` is changed, so if the leading fields are omitted the first one written
  // still gets no comma.
  if (omitted<T, I>(m)) return true;
  if constexpr (f.quoted_size > 0)
    w.quoted_key_of_member(f.quoted, f.quoted_size, first);
  else
    w.key_of_member(f.key, first);
  first = false;
  // The key names this field only while its value is written: a refusal after a nested record inside a
  // list, tuple or variant belongs to the holder, not to the nested record's last field.
  std::string_view holder = w.key;
  w.key = f.key;
  // The holder's name is put back whether or not the value was refused.
  bool ok = detail::write(w, m);
  w.key = holder;
  return ok;
}

template <class T, std::size_t... I>
bool write_members_impl(Writer& w, const T& v, bool& first, std::index_sequence<I...>) {
  return (write_field<T, I>(w, v, first) && ...);
}
template <class T>
bool write_members(Writer& w, const T& v, bool& first) {
  return write_members_impl(w, v, first, std::make_index_sequence<DeclOf<T>::size>{});
}
template <class T>
bool write_record(Writer& w, const T& v) {
  w.begin_object();
  bool first = true;
  // A refusal leaves the text as far as it got, without the closing brace; the false return is
  // what marks it as unusable.
  if (!detail::write_members(w, v, first)) return false;
  w.end_object(first);
  return true;
}
// A tuple variant: every field, as an array.
template <class T, std::size_t... I>
bool write_elements_impl(Writer& w, const T& v, std::index_sequence<I...>) {
  w.begin_array();
  bool first = true;
  auto one = [&](const auto& m) {
    w.element(first);
    first = false;
    return detail::write(w, m);
  };
  if (!(one(v.*(detail::get<I>(record<T>.list).member)) && ...)) return false;
  w.end_array(first);
  return true;
}
template <class T>
bool write_elements(Writer& w, const T& v) {
  return write_elements_impl(w, v, std::make_index_sequence<DeclOf<T>::size>{});
}

template <class T, std::size_t... I>
void members_to_value(const T& v, Object& o, std::index_sequence<I...>) {
  auto one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
    constexpr const auto& f = detail::get<J>(record<T>.list);
    const auto& m = v.*(f.member);
    // Goes through `omitted` like the writer, and a key already in the object is replaced rather
    // than kept.
    if (!omitted<T, J>(m)) o.insert_or_assign(std::string(f.key), detail::to_value(m));
  };
  (one(std::integral_constant<std::size_t, I>{}), ...);
  (void)one;  // a record without fields
}
template <class T>
void members_to_value(const T& v, Object& o) {
  members_to_value(v, o, std::make_index_sequence<DeclOf<T>::size>{});
}
template <class T, std::size_t... I>
Value elements_to_value(const T& v, std::index_sequence<I...>) {
  Array a;
  (a.push_back(detail::to_value(v.*(detail::get<I>(record<T>.list).member))), ...);
  return a;
}

template <class T, std::size_t... I>
bool equal_members(const T& a, const T& b, std::index_sequence<I...>) {
  // Compares what the records hold, not what would be written: a field that is omitted from the
  // text still counts.
  return (
      detail::equal(a.*(detail::get<I>(record<T>.list).member), b.*(detail::get<I>(record<T>.list).member)) &&
      ...);
}

// ---- enumerations ----

template <class E>
bool read_names(Reader& r, E& out) {
  constexpr const auto& d = enumeration<E>;
  constexpr std::size_t n = d.values.size();
  r.skip_ws();
  std::string_view name;
  if (r.p < r.end && *r.p == '"') {
    // The usual case: a declared name written without escapes, matched in place.
    std::size_t found = n;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((r.match_key(d.names[I]) ? (found = I, false) : true) && ...);
    }
    (std::make_index_sequence<n>{});
    // If no name matched, nothing has been consumed, and the general route reads the key again. It
    // decodes escapes, and if the name is still unknown it reports it together with the declared
    // ones.
    if (found < n) {
      out = d.values[found];
      return true;
    }
    if (!r.key(name)) return false;
    std::size_t i = find_name(d.names.data(), n, name, 0);
    if (i == n) return r.fail_unknown_variant(name, d.names.data(), n);
    out = d.values[i];
    return true;
  }
  // A plain name is also accepted as an object with one member whose value is null, such as
  // `{"name":null}`, the form an externally tagged unit variant may take as well.
  if (r.p < r.end && *r.p == '{') {
    if (!r.enter()) return false;
    int s = r.first_key(name);
    if (s < 0) return false;
    // The empty object: its closing brace has just been passed, so p - 1 places the error on that
    // brace.
    if (s == 0) return r.fail(r.p - 1, "expected value");
    std::size_t i = find_name(d.names.data(), n, name, 0);
    if (i == n) return r.fail_unknown_variant(name, d.names.data(), n);
    out = d.values[i];
    if (!r.colon()) return false;
    // False from `take_null` can mean broken text, in which case the reader already holds an error
    // that must stand, or simply another value, which gets the type error here.
    if (!r.take_null()) return r.failed() ? false : r.fail_type(Expect::text("unit"));
    return r.end_variant_object();
  }
  return r.fail_value_start();
}

template <class E>
std::string_view name_of(E v) {
  // A linear search in declaration order: if two names share a value, the first is written, while
  // both can be read. A value that is not declared yields an empty view.
  constexpr const auto& d = enumeration<E>;
  for (std::size_t i = 0; i < d.values.size(); ++i)
    if (d.values[i] == v) return d.names[i];
  return {};
}

template <class V>
using VariantsOf = std::remove_cvref_t<decltype(enumeration<V>)>;
template <class V, std::size_t I>
using AltOf = typename std::remove_cvref_t<decltype(detail::get<I>(enumeration<V>.list))>::Type;
template <class V>
inline constexpr std::size_t variant_count = decltype(VariantsOf<V>::list)::size;

template <class V, std::size_t I>
constexpr Expect variant_expect() {
  constexpr const auto& a = detail::get<I>(enumeration<V>.list);
  using A = AltOf<V, I>;
  // What the error messages should call this variant. Struct and tuple variants are named with
  // their enumeration, and the tuple form also makes `read_record` refuse an object; a variant
  // without a record is described as a record of 0 fields.
  if constexpr (a.form == VariantForm::struct_ || a.form == VariantForm::tuple) {
    return Expect{a.form == VariantForm::struct_ ? Expect::Form::struct_variant : Expect::Form::tuple_variant,
                  enumeration<V>.name,
                  record<A>.name,
                  DeclOf<A>::size};
  } else if constexpr (is_record<A>) {
    return record_expect<A>();
  } else {
    return Expect::record(detail::get<I>(enumeration<V>.list).name, 0);
  }
}

// Externally tagged: the bare name (unit variants only).
template <class V, std::size_t I>
bool read_bare_variant(Reader& r, V& out) {
  constexpr const auto& a = detail::get<I>(enumeration<V>.list);
  // A bare name carries no data, so only a unit variant can be made from it. For the others the
  // error names the form that was expected, and `out` keeps its old value.
  if constexpr (a.form == VariantForm::unit) {
    base_of(out).template emplace<I>();
    return true;
  } else {
    constexpr std::string_view expected = a.form == VariantForm::newtype   ? "newtype variant"
                                          : a.form == VariantForm::struct_ ? "struct variant"
                                                                           : "tuple variant";
    return r.fail_unit_variant(expected);
  }
}

// Externally tagged: the content after "name":.
template <class V, std::size_t I>
bool read_variant_content(Reader& r, V& out) {
  constexpr const auto& a = detail::get<I>(enumeration<V>.list);
  // The alternative is put in place before its content is read, so a failure leaves `out` switched
  // to a partly read variant. Callers must not use `out` after false.
  auto& alt = base_of(out).template emplace<I>();
  if constexpr (a.form == VariantForm::unit) {
    (void)alt;
    if (r.take_null()) return true;
    return r.failed() ? false : r.fail_type(Expect::text("unit"));
  } else if constexpr (a.form == VariantForm::newtype) {
    return detail::read(r, alt);
  } else {
    return detail::read_record(r, alt, variant_expect<V, I>());
  }
}

// Internally tagged, object form: the members beside the tag; p at the opening brace.
template <class V, std::size_t I>
bool read_tagged_members(Reader& r, V& out) {
  auto& alt = base_of(out).template emplace<I>();
  using A = AltOf<V, I>;
  static_assert(is_record<A> || std::is_empty_v<A>,
                "a variant of an internally tagged enumeration is a record or has no data");
  // The object is read from its opening brace a second time, after `read_internal` found the tag
  // in it. The tag therefore turns up again among the members and is passed to `read_members` as
  // the key to ignore.
  if (!r.enter()) return false;
  if constexpr (is_record<A>) {
    return detail::read_members(r, alt, enumeration<V>.tag);
  } else {
    (void)alt;
    return r.skip_members_except(enumeration<V>.tag);
  }
}

// Internally tagged, array form: the elements after the name.
template <class V, std::size_t I>
bool read_tagged_elements(Reader& r, V& out) {
  // Here too the alternative replaces the old value before its elements are read. A variant
  // without fields allows nothing after its name but the closing bracket.
  auto& alt = base_of(out).template emplace<I>();
  using A = AltOf<V, I>;
  if constexpr (is_record<A>) {
    return detail::read_elements(r, alt, variant_expect<V, I>(), false);
  } else {
    (void)alt;
    return r.end_fixed_array(0);
  }
}

// Each use defines a function that builds an array of pointers, one per alternative. Indexing it
// with the position of a name found at run time reaches the template instance for that
// alternative.
#define GRUNDLAGE_JSON_VARIANT_TABLE(fn)                                  \
  template <class V, std::size_t... I>                                    \
  constexpr auto fn##_table(std::index_sequence<I...>) {                  \
    return std::array<bool (*)(Reader&, V&), sizeof...(I)>{&fn<V, I>...}; \
  }
GRUNDLAGE_JSON_VARIANT_TABLE(read_bare_variant)
GRUNDLAGE_JSON_VARIANT_TABLE(read_variant_content)
GRUNDLAGE_JSON_VARIANT_TABLE(read_tagged_members)
GRUNDLAGE_JSON_VARIANT_TABLE(read_tagged_elements)
#undef GRUNDLAGE_JSON_VARIANT_TABLE

template <class V>
bool read_external(Reader& r, V& out) {
  constexpr const auto& d = enumeration<V>;
  constexpr std::size_t n = variant_count<V>;
  r.skip_ws();
  std::string_view name;
  if (r.p < r.end && *r.p == '"') {
    static constexpr auto bare = read_bare_variant_table<V>(std::make_index_sequence<n>{});
    if (!r.key(name)) return false;
    std::size_t i = find_name(d.names.data(), n, name, 0);
    if (i == n) return r.fail_unknown_variant(name, d.names.data(), n);
    return bare[i](r, out);
  }
  if (r.p < r.end && *r.p == '{') {
    static constexpr auto content = read_variant_content_table<V>(std::make_index_sequence<n>{});
    if (!r.enter()) return false;
    int s = r.first_key(name);
    if (s < 0) return false;
    if (s == 0) return r.fail(r.p - 1, "expected value");
    std::size_t i = find_name(d.names.data(), n, name, 0);
    if (i == n) return r.fail_unknown_variant(name, d.names.data(), n);
    // After the content the object must end: a second member beside the variant's name is an
    // error.
    return r.colon() && content[i](r, out) && r.end_variant_object();
  }
  return r.fail_value_start();
}

// Raises the reader's count for as long as the content of an internally tagged variant is being
// read and lowers it on every way out, errors included. It is a count and not a flag because such
// variants can nest. Copying is forbidden, since a copy would lower the count twice.
struct TaggedContent {
  Reader& r;
  explicit TaggedContent(Reader& reader) : r(reader) { ++r.tagged_content; }
  ~TaggedContent() { --r.tagged_content; }
  TaggedContent(const TaggedContent&) = delete;
  TaggedContent& operator=(const TaggedContent&) = delete;
};

template <class V>
bool read_internal(Reader& r, V& out) {
  constexpr const auto& d = enumeration<V>;
  constexpr std::size_t n = variant_count<V>;
  r.skip_ws();
  std::string_view name;
  if (r.p < r.end && *r.p == '{') {
    static constexpr auto members = read_tagged_members_table<V>(std::make_index_sequence<n>{});
    const char* start = r.p;
    int depth = r.depth;
    // The tag may stand anywhere among the members, so the object is walked up to three times:
    // once to its end, which reports broken text before any complaint about the tag, once to find
    // the tag, and once to read the members of the variant it names.
    if (!r.skip_value(true)) return false;  // the whole object first
    r.p = start;
    std::size_t i = n;
    if (!r.enter() || !r.find_tag(d.tag, name)) return false;
    i = find_name(d.names.data(), n, name, 0);
    if (i == n) return r.fail_unknown_variant(name, d.names.data(), n);
    // Back to the opening brace. The depth must go back with the position, because `enter` raised
    // it and the member reader will enter the same object again.
    r.p = start;
    r.depth = depth;
    TaggedContent inside(r);
    return members[i](r, out);
  }
  if (r.p < r.end && *r.p == '[') {
    static constexpr auto elements = read_tagged_elements_table<V>(std::make_index_sequence<n>{});
    if (!r.enter()) return false;
    int s = r.first_element();
    if (s < 0) return false;
    // An empty array has no element for the variant's name, which counts as a missing tag.
    if (s == 0) return r.fail_missing(d.tag);
    r.skip_ws();
    if (r.p >= r.end || *r.p != '"') return r.fail_type(Expect::text("variant identifier"));
    if (!r.key(name)) return false;
    std::size_t i = find_name(d.names.data(), n, name, 0);
    if (i == n) return r.fail_unknown_variant(name, d.names.data(), n);
    TaggedContent inside(r);
    return elements[i](r, out);
  }
  return r.fail_type(Expect::tagged_enum(d.name));
}

template <class V, std::size_t I>
bool try_untagged(Reader& r, V& out, const char* start, const char* stop, int depth) {
  // An earlier attempt may have stopped anywhere inside the value, deeper than it began and with
  // an error set, so all three are restored before this one.
  r.p = start;
  r.depth = depth;
  r.clear_error();
  AltOf<V, I> alt{};
  // An attempt counts only if it used the value up to its very end. It reads into a local, so a
  // failed one leaves `out` as it was.
  if (detail::read(r, alt) && r.p == stop) {
    base_of(out).template emplace<I>(std::move(alt));
    return true;
  }
  return false;
}
template <class V, std::size_t... I>
bool try_untagged_all(Reader& r, V& out, const char* start, const char* stop, int depth,
                      std::index_sequence<I...>) {
  // The first alternative that fits wins, so the order of the declaration matters: with an integer
  // and a decimal alternative, the text 5 goes to whichever is declared first.
  return (try_untagged<V, I>(r, out, start, stop, depth) || ...);
}

template <class V>
bool read_untagged(Reader& r, V& out) {
  r.skip_ws();
  const char* start = r.p;
  int depth = r.depth;
  // The value is skipped once to learn where it ends. This also settles that it is well formed, so
  // a syntax error is reported as such and not as a value that matches no variant.
  if (!r.skip_value(true)) return false;
  const char* stop = r.p;
  if (try_untagged_all(r, out, start, stop, depth, std::make_index_sequence<variant_count<V>>{})) return true;
  // The last attempt's error would only describe one alternative; it is replaced by one that names
  // the enumeration, placed after the whole value.
  r.clear_error();
  r.p = stop;
  r.depth = depth;
  return r.fail_untagged(enumeration<V>.name);
}

template <class V, std::size_t I>
bool write_alternative(Writer& w, const V& v) {
  constexpr const auto& d = enumeration<V>;
  constexpr const auto& a = detail::get<I>(d.list);
  const auto& alt = std::get<I>(base_of(v));
  if constexpr (d.tagging == Tagging::untagged) {
    return detail::write(w, alt);
  } else if constexpr (d.tagging == Tagging::internal) {
    w.begin_object();
    w.key_of_member(d.tag, true);
    w.string(a.name);
    // The tag is already written as the first member, so the variant's own fields all begin with a
    // comma, and the object is closed as not empty.
    bool first = false;
    if constexpr (is_record<AltOf<V, I>>) {
      if (!detail::write_members(w, alt, first)) return false;
    }
    w.end_object(false);
    return true;
  } else if constexpr (a.form == VariantForm::unit) {
    w.string(a.name);
    return true;
  } else {
    w.begin_object();
    w.key_of_member(a.name, true);
    // As in `write_field`, the variant's name stands as the key while its content is written, and
    // the holder's comes back before the result is looked at.
    std::string_view holder = w.key;
    w.key = a.name;
    bool ok;
    if constexpr (a.form == VariantForm::newtype)
      ok = detail::write(w, alt);
    else if constexpr (a.form == VariantForm::struct_)
      ok = detail::write_record(w, alt);
    else
      ok = detail::write_elements(w, alt);
    w.key = holder;
    if (!ok) return false;
    w.end_object(false);
    return true;
  }
}

template <class V, std::size_t I>
Value alternative_to_value(const V& v) {
  constexpr const auto& d = enumeration<V>;
  constexpr const auto& a = detail::get<I>(d.list);
  const auto& alt = std::get<I>(base_of(v));
  if constexpr (d.tagging == Tagging::untagged) {
    return detail::to_value(alt);
  } else if constexpr (d.tagging == Tagging::internal) {
    Object o;
    if constexpr (is_record<AltOf<V, I>>) members_to_value(alt, o);
    // Set after the members, so the tag's value stays even if a field has the same key.
    o.insert_or_assign(std::string(d.tag), Value(a.name));
    return o;
  } else if constexpr (a.form == VariantForm::unit) {
    return Value(a.name);
  } else {
    Object o;
    if constexpr (a.form == VariantForm::tuple)
      o.emplace(std::string(a.name),
                elements_to_value(alt, std::make_index_sequence<DeclOf<AltOf<V, I>>::size>{}));
    else
      o.emplace(std::string(a.name), detail::to_value(alt));
    return o;
  }
}

template <class V, std::size_t... I>
bool write_variants(Writer& w, const V& v, std::index_sequence<I...>) {
  // One writer per alternative, chosen by the variant's current index.
  static constexpr std::array<bool (*)(Writer&, const V&), sizeof...(I)> table{&write_alternative<V, I>...};
  return table[base_of(v).index()](w, v);
}
template <class V, std::size_t... I>
Value variants_to_value(const V& v, std::index_sequence<I...>) {
  static constexpr std::array<Value (*)(const V&), sizeof...(I)> table{&alternative_to_value<V, I>...};
  return table[base_of(v).index()](v);
}
template <class V, std::size_t... I>
bool equal_variants(const V& a, const V& b, std::index_sequence<I...>) {
  const auto& x = base_of(a);
  const auto& y = base_of(b);
  // Different alternatives are unequal even if their contents would look the same. Past this point
  // only the term for the shared index calls `equal`; the others do nothing.
  if (x.index() != y.index()) return false;
  bool same = true;
  ((x.index() == I ? (same = detail::equal(std::get<I>(x), std::get<I>(y))) : false), ...);
  return same;
}

// ---- the kinds ----

// An integer kind within its range: a value, or (InKey) the number that fills a map key's quotes.
// On the reader or on a record's cursor (values only: keys are read by the reader).
template <bool InKey, class R, class T>
[[gnu::always_inline]] inline bool read_integer(R& r, T& out) {
  using I = std::conditional_t<std::is_same_v<T, usize>, std::size_t, T>;
  // The number is read into 64 bits and the reader is given the target's limits, for example 255
  // for an 8-bit unsigned field, along with the name for its message. The narrowing casts below
  // therefore cannot lose anything.
  constexpr std::string_view name = integer_name<T>();
  if constexpr (std::is_unsigned_v<I>) {
    constexpr std::uint64_t max = std::numeric_limits<I>::max();
    std::uint64_t v;
    bool ok;
    if constexpr (InKey)
      ok = r.read_unsigned_key(v, max, name);
    else
      ok = r.read_unsigned(v, max, name);
    if (!ok) return false;
    out = static_cast<I>(v);
  } else {
    constexpr std::int64_t min = std::numeric_limits<I>::min(), max = std::numeric_limits<I>::max();
    std::int64_t v;
    bool ok;
    if constexpr (InKey)
      ok = r.read_signed_key(v, min, max, name);
    else
      ok = r.read_signed(v, min, max, name);
    if (!ok) return false;
    out = static_cast<I>(v);
  }
  return true;
}

template <class K>
bool read_map_key(Reader& r, K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    std::string_view k;
    if (!r.key(k)) return false;
    // k is only a view, so the key takes its own copy of the text.
    key.assign(k);
    return true;
  } else if constexpr (is_integer<K> || std::is_same_v<K, usize>) {
    return read_integer<true>(r, key);
  } else {
    static_assert(sizeof(K) == 0, "map keys are texts or integers");
  }
}

template <class K>
void write_map_key(Writer& w, const K& key, bool first) {
  if constexpr (std::is_same_v<K, std::string>) {
    w.escaped_key(key, first);
  } else {
    // The longest 64-bit values, 18446744073709551615 and -9223372036854775808, take 20 characters
    // each, so 24 are enough and the result of `to_chars` needs no check. Digits and a minus sign
    // need no escaping either, unlike a text key.
    char buf[24];
    char* e;
    if constexpr (std::is_same_v<K, usize>)
      e = std::to_chars(buf, buf + 24, key.value).ptr;
    else
      e = std::to_chars(buf, buf + 24, key).ptr;
    w.key_of_member(std::string_view(buf, static_cast<std::size_t>(e - buf)), first);
  }
}

// Has to give the same text as `write_map_key`, or a map's tree and its written form would have
// different keys.
template <class K>
std::string map_key_text(const K& key) {
  if constexpr (std::is_same_v<K, std::string>)
    return key;
  else if constexpr (std::is_same_v<K, usize>)
    return std::to_string(key.value);
  else
    return std::to_string(key);
}

template <class T>
bool read(Reader& r, T& out) {
  // A hand-written form is asked for before anything else, so it also wins over a declaration of
  // the same type as a record or enumeration.
  if constexpr (custom<T>) {
    return codec<T>::read(r, out);
  } else if constexpr (std::is_same_v<T, bool>) {
    return r.read_bool(out);
  } else if constexpr (is_integer<T> || std::is_same_v<T, usize>) {
    return read_integer<false>(r, out);
  } else if constexpr (std::is_same_v<T, double>) {
    return r.read_f64(out);
  } else if constexpr (std::is_same_v<T, float>) {
    return r.read_f32(out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return r.read_string(out);
  } else if constexpr (std::is_same_v<T, Value>) {
    return read_any(r, out);
  } else if constexpr (is_optional<T>::value) {
    if (r.take_null()) {
      out.reset();
      return true;
    }
    // `take_null` returns false both for another value and for broken text; only the former may go
    // on to read a value.
    if (r.failed()) return false;
    return detail::read(r, out.emplace());
  } else if constexpr (is_shared<T>::value) {
    // The object is built without const so that a pointer to const can be filled, and `out` is
    // replaced only once the read has succeeded. Null gets no special treatment here: it goes to
    // the pointed-to type's reader.
    auto p = std::make_shared<std::remove_const_t<typename T::element_type>>();
    if (!detail::read(r, *p)) return false;
    out = std::move(p);
    return true;
  } else if constexpr (is_vector<T>::value) {
    r.skip_ws();
    if (r.p >= r.end || *r.p != '[') return r.fail_type(Expect::text("a sequence"));
    if (!r.enter()) return false;
    // Emptied only after the opening bracket was found, so a value of the wrong kind leaves the
    // old list. An error further on leaves the elements read up to then.
    out.clear();
    using E = typename T::value_type;
    // `moved_in` reuses one element for the whole list. That is right only because `reads_whole`
    // promises that nothing of the previous element, or of its moved-from state, survives the next
    // read. Where it is off, the variable shrinks to an unused char.
    constexpr bool moved_in = !std::is_same_v<E, bool> && is_record<E> && reads_whole<E>();
    [[maybe_unused]] std::conditional_t<moved_in, E, char> element{};
    int s = r.first_element();
    while (s > 0) {
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        // std::vector<bool> packs its elements into bits and has no bool that a reader could write
        // to, hence the local.
        bool b;
        if (!r.read_bool(b)) return false;
        out.push_back(b);
      } else if constexpr (moved_in) {
        if (!detail::read(r, element)) return false;
        out.push_back(std::move(element));
      } else {
        if (!detail::read(r, out.emplace_back())) return false;
      }
      s = r.next_element();
    }
    return s == 0;
  } else if constexpr (is_array<T>::value || is_tuple<T>::value) {
    constexpr std::size_t n = std::tuple_size_v<T>;
    constexpr Expect e = is_array<T>::value ? Expect::array(n) : Expect::tuple(n);
    r.skip_ws();
    if (r.p >= r.end || *r.p != '[') return r.fail_type(e);
    if (!r.enter()) return false;
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      int s = 1;
      auto one = [&](std::size_t i, auto& x) {
        s = i == 0 ? r.first_element() : r.next_element();
        if (s < 0) return false;
        // For an array of three and the text `[1,2]`, the third step finds the bracket and reports
        // length 2. Too many elements are caught by `end_fixed_array` after the last step.
        if (s == 0) return r.fail_length(i, e);
        return detail::read(r, x);
      };
      return (one(I, std::get<I>(out)) && ...) && r.end_fixed_array(n);
    }
    (std::make_index_sequence<n>{});
  } else if constexpr (is_map<T>::value) {
    r.skip_ws();
    if (r.p >= r.end || *r.p != '{') return r.fail_type(Expect::text("a map"));
    if (!r.enter()) return false;
    out.clear();
    int s = r.first_member();
    while (s > 0) {
      // Key and value are made anew for each member, so nothing carries over from the one before.
      typename T::key_type key{};
      typename T::mapped_type value{};
      if (!read_map_key(r, key) || !r.colon() || !detail::read(r, value)) return false;
      out.insert_or_assign(std::move(key), std::move(value));  // a later key replaces the earlier
      s = r.next_member();
    }
    return s == 0;
  } else if constexpr (is_record<T>) {
    return detail::read_record(r, out, record_expect<T>());
  } else if constexpr (names_enum<T>) {
    return read_names(r, out);
  } else if constexpr (variants_enum<T>) {
    constexpr Tagging t = enumeration<T>.tagging;
    if constexpr (t == Tagging::external)
      return read_external(r, out);
    else if constexpr (t == Tagging::internal)
      return read_internal(r, out);
    else
      return read_untagged(r, out);
  } else {
    static_assert(sizeof(T) == 0, "no JSON form declared for this type");
  }
}

template <class T>
bool write(Writer& w, const T& v) {
  if constexpr (custom<T>) {
    return codec<T>::write(w, v);
  } else if constexpr (std::is_same_v<T, bool>) {
    w.boolean(v);
    return true;
  } else if constexpr (std::is_same_v<T, usize>) {
    w.unsigned_integer(v.value);
    return true;
  } else if constexpr (is_integer<T> && std::is_unsigned_v<T>) {
    w.unsigned_integer(v);
    return true;
  } else if constexpr (is_integer<T>) {
    w.signed_integer(v);
    return true;
  } else if constexpr (std::is_same_v<T, double>) {
    return w.f64(v);
  } else if constexpr (std::is_same_v<T, float>) {
    return w.f32(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.string(v);
    return true;
  } else if constexpr (std::is_same_v<T, Value>) {
    write_value(w, v);
    return true;
  } else if constexpr (is_optional<T>::value) {
    if (!v) {
      w.null();
      return true;
    }
    return detail::write(w, *v);
  } else if constexpr (is_shared<T>::value) {
    if (!v) {
      // A null pointer is refused in strict writing, since reading it back would not give null.
      // The lenient mode, which `to_value` and `debug` set for hand-written forms, writes null
      // instead.
      if (!w.allow_non_finite) return w.refuse_missing();
      w.null();
      return true;
    }
    return detail::write(w, *v);
  } else if constexpr (is_vector<T>::value || is_array<T>::value) {
    w.begin_array();
    bool first = true;
    // After the first element its size serves as an estimate for the rest: 12 bytes in a list of
    // 1000 announce 12 * 999 = 11988 more. The test that `written()` has grown also keeps the
    // unsigned subtraction from wrapping round. Lists of one or two elements are not worth
    // announcing.
    std::size_t start = w.written(), done = 0;
    for (const auto& x : v) {
      w.element(first);
      first = false;
      if constexpr (std::is_same_v<T, std::vector<bool>>)
        w.boolean(x);
      else if (!detail::write(w, x))
        return false;
      // A streaming sink may have taken the bytes so far while the first element was written.
      if (++done == 1 && v.size() > 2 && w.written() > start)
        w.expect((w.written() - start) * (v.size() - 1));
    }
    w.end_array(first);
    return true;
  } else if constexpr (is_tuple<T>::value) {
    w.begin_array();
    bool ok = std::apply(
        [&](const auto&... x) {
          bool first = true;
          auto one = [&](const auto& e) {
            w.element(first);
            first = false;
            return detail::write(w, e);
          };
          return (one(x) && ...);
        },
        v);
    if (!ok) return false;
    // No element was written for an empty tuple, and `end_array` is told so; `first` itself lives
    // inside the lambda.
    w.end_array(std::tuple_size_v<T> == 0);
    return true;
  } else if constexpr (is_map<T>::value) {
    w.begin_object();
    bool first = true;
    // The same estimate as for lists, here with the bytes of the first key included.
    std::size_t start = w.written(), done = 0;
    for (const auto& [key, value] : v) {
      write_map_key(w, key, first);
      first = false;
      if (!detail::write(w, value)) return false;
      // A streaming sink may have taken the bytes so far while the first element was written.
      if (++done == 1 && v.size() > 2 && w.written() > start)
        w.expect((w.written() - start) * (v.size() - 1));
    }
    w.end_object(first);
    return true;
  } else if constexpr (is_record<T>) {
    return detail::write_record(w, v);
  } else if constexpr (names_enum<T>) {
    w.string(name_of(v));
    return true;
  } else if constexpr (variants_enum<T>) {
    return write_variants(w, v, std::make_index_sequence<variant_count<T>>{});
  } else {
    static_assert(sizeof(T) == 0, "no JSON form declared for this type");
  }
}

// The tree of a value with a hand-written form: its compact text read back.
Value custom_to_value(std::string text);

template <class T>
Value to_value(const T& v) {
  if constexpr (custom<T>) {
    std::string text;
    {
      // The inner scope ends the writer before `text` is moved away. Non-finite numbers and null
      // pointers are let through here, because a tree has no way to report a refusal.
      Writer w(text, false);
      w.allow_non_finite = true;
      codec<T>::write(w, v);
    }
    return custom_to_value(std::move(text));
  } else if constexpr (std::is_same_v<T, bool>) {
    return Value(v);
  } else if constexpr (std::is_same_v<T, usize>) {
    return Value(static_cast<std::uint64_t>(v.value));
  } else if constexpr (is_integer<T> && std::is_unsigned_v<T>) {
    return Value(static_cast<std::uint64_t>(v));
  } else if constexpr (is_integer<T>) {
    return Value(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    double d = static_cast<double>(v);  // f32 widened: 0.1f gives 0.10000000149011612
    // NaN and the infinities have no JSON number, so they become the same default `Value` as an
    // empty optional.
    return std::isfinite(d) ? Value(d) : Value();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Value(v);
  } else if constexpr (std::is_same_v<T, Value>) {
    return v;
  } else if constexpr (is_optional<T>::value || is_shared<T>::value) {
    return v ? detail::to_value(*v) : Value();
  } else if constexpr (is_vector<T>::value || is_array<T>::value) {
    Array a;
    a.reserve(v.size());
    for (const auto& x : v) {
      if constexpr (std::is_same_v<T, std::vector<bool>>)
        a.emplace_back(static_cast<bool>(x));
      else
        a.push_back(detail::to_value(x));
    }
    return a;
  } else if constexpr (is_tuple<T>::value) {
    Array a;
    std::apply([&](const auto&... x) { (a.push_back(detail::to_value(x)), ...); }, v);
    return a;
  } else if constexpr (is_map<T>::value) {
    Object o;
    for (const auto& [key, value] : v) o.insert_or_assign(map_key_text(key), detail::to_value(value));
    return o;
  } else if constexpr (is_record<T>) {
    Object o;
    members_to_value(v, o);
    return o;
  } else if constexpr (names_enum<T>) {
    return Value(name_of(v));
  } else if constexpr (variants_enum<T>) {
    return variants_to_value(v, std::make_index_sequence<variant_count<T>>{});
  } else {
    static_assert(sizeof(T) == 0, "no JSON form declared for this type");
  }
}

template <class T>
bool equal(const T& a, const T& b) {
  if constexpr (custom<T>) {
    return a == b;
  } else if constexpr (is_optional<T>::value || is_shared<T>::value) {
    // Two empty ones are equal, an empty and a full one are not. Shared pointers are compared by
    // what they point to, so two separate copies with the same content are equal.
    if (!a || !b) return !a && !b;
    return detail::equal(*a, *b);
  } else if constexpr (is_vector<T>::value || is_array<T>::value) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if constexpr (std::is_same_v<T, std::vector<bool>>) {
        if (a[i] != b[i]) return false;
      } else if (!detail::equal(a[i], b[i])) {
        return false;
      }
    }
    return true;
  } else if constexpr (is_tuple<T>::value) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return (detail::equal(std::get<I>(a), std::get<I>(b)) && ...);
    }
    (std::make_index_sequence<std::tuple_size_v<T>>{});
  } else if constexpr (is_map<T>::value) {
    if (a.size() != b.size()) return false;
    // Both maps are sorted by key, so with equal sizes it is enough to walk them in step and
    // compare pair by pair.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (!(i->first == j->first) || !detail::equal(i->second, j->second)) return false;
    return true;
  } else if constexpr (is_record<T>) {
    return equal_members(a, b, std::make_index_sequence<DeclOf<T>::size>{});
  } else if constexpr (variants_enum<T>) {
    return equal_variants(a, b, std::make_index_sequence<variant_count<T>>{});
  } else if constexpr (std::is_empty_v<T>) {
    // An empty type has no state that could differ, so it needs no operator==.
    return true;  // a unit variant
  } else {
    // Decimals end up here as well, with the usual rules of ==: a record holding NaN is not equal
    // to itself, and 0.0 equals -0.0.
    return a == b;
  }
}

// ---- the diagnostic text ----

// " { a: 1, b: 2 }" after a record's name (nothing for a record without fields).
template <class T, std::size_t... I>
void debug_members(std::string& out, const T& v, std::index_sequence<I...>) {
  ((out += I == 0 ? " { " : ", ",
    out += detail::get<I>(record<T>.list).key,
    out += ": ",
    detail::debug(out, v.*(detail::get<I>(record<T>.list).member))),
   ...);
  if constexpr (sizeof...(I) > 0) out += " }";
}
// "(1, 2)": a tuple variant's fields.
template <class T, std::size_t... I>
void debug_elements(std::string& out, const T& v, std::index_sequence<I...>) {
  out += '(';
  ((out += I == 0 ? "" : ", ", detail::debug(out, v.*(detail::get<I>(record<T>.list).member))), ...);
  out += ')';
}

template <class V, std::size_t I>
void debug_alternative(std::string& out, const V& v) {
  constexpr const auto& a = detail::get<I>(enumeration<V>.list);
  using A = AltOf<V, I>;
  const auto& alt = std::get<I>(base_of(v));
  // An untagged variant's name is not in its JSON either, so only the content is shown. The other
  // two taggings print the name, followed by parentheses or braces according to the form.
  if constexpr (enumeration<V>.tagging == Tagging::untagged) {
    detail::debug(out, alt);
  } else {
    debug_name(out, a.name);
    if constexpr (a.form == VariantForm::newtype) {
      out += '(';
      detail::debug(out, alt);
      out += ')';
    } else if constexpr (a.form == VariantForm::tuple) {
      debug_elements(out, alt, std::make_index_sequence<DeclOf<A>::size>{});
    } else if constexpr (is_record<A>) {
      debug_members(out, alt, std::make_index_sequence<DeclOf<A>::size>{});
    }
  }
}
template <class V, std::size_t... I>
void debug_variants(std::string& out, const V& v, std::index_sequence<I...>) {
  std::size_t i = base_of(v).index();
  ((i == I ? debug_alternative<V, I>(out, v) : void()), ...);
}

template <class T>
void debug(std::string& out, const T& v) {
  // Records come before hand-written forms here, the reverse of the order in `read` and `write`: a
  // type with both is shown field by field from its declaration.
  if constexpr (is_record<T>) {
    out += record<T>.name;
    debug_members(out, v, std::make_index_sequence<DeclOf<T>::size>{});
  } else if constexpr (custom<T> || std::is_same_v<T, Value>) {
    // No declaration to show: the compact written form.
    Writer w(out, false);
    // A diagnostic must not stop at a value that strict writing refuses, so those are let through.
    w.allow_non_finite = true;
    detail::write(w, v);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, usize>) {
    out += std::to_string(v.value);
  } else if constexpr (is_integer<T>) {
    out += std::to_string(v);
  } else if constexpr (std::is_same_v<T, double>) {
    debug_f64(out, v);
  } else if constexpr (std::is_same_v<T, float>) {
    debug_f32(out, v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    debug_string(out, v);
  } else if constexpr (is_optional<T>::value) {
    if (!v) {
      out += "None";
    } else {
      // Optionals show their wrapper, so `Some(None)` and `None` stay distinct for nested ones.
      // Shared pointers print just their content, or `None` when null.
      out += "Some(";
      detail::debug(out, *v);
      out += ')';
    }
  } else if constexpr (is_shared<T>::value) {
    if (v)
      detail::debug(out, *v);
    else
      out += "None";
  } else if constexpr (is_vector<T>::value || is_array<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& x : v) {
      if (!first) out += ", ";
      first = false;
      if constexpr (std::is_same_v<T, std::vector<bool>>)
        out += x ? "true" : "false";
      else
        detail::debug(out, x);
    }
    out += ']';
  } else if constexpr (is_tuple<T>::value) {
    out += '(';
    std::apply(
        [&](const auto&... x) {
          bool first = true;
          ((out += first ? "" : ", ", first = false, detail::debug(out, x)), ...);
        },
        v);
    out += ')';
  } else if constexpr (is_map<T>::value) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : v) {
      if (!first) out += ", ";
      first = false;
      // The key goes through `debug` too, so a text key is shown as texts are elsewhere, and not
      // in the form `map_key_text` gives.
      detail::debug(out, key);
      out += ": ";
      detail::debug(out, value);
    }
    out += '}';
  } else if constexpr (names_enum<T>) {
    debug_name(out, name_of(v));
  } else if constexpr (variants_enum<T>) {
    debug_variants(out, v, std::make_index_sequence<variant_count<T>>{});
  } else {
    static_assert(sizeof(T) == 0, "no JSON form declared for this type");
  }
}

}  // namespace detail
}  // namespace grundlage::json
