/*
 * Turns an order in words into move rows by a fixed grammar, without changing the plan. The text
 * is lower-cased and split into words, the words are cut into clauses at "und" or "e", and each
 * clause is read from left to right against the snapshot's opening table. The parser and the
 * yes/no recognition share one splitter, so both judge the same words. The first clause that fails
 * ends the whole order with its message.
 */
#include "ortval-plan/src/zustand/journal/versatz/sprache/order.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/order_words.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::journal {
namespace {

using Words = std::vector<std::string>;

constexpr const char* general_text =
    "Pro Öffnung Nummer, Abstand, Einheit und Richtung nennen. Zum Beispiel „Fenster 125 um 125 mm zum "
    "Wandende“.";

// Commas, semicolons and line feeds already arrive as "und", so these two words cover every clause
// boundary.
bool is_separator(const std::string& w) {
  return w == "und" || w == "e";
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool any_of(const std::string& w, std::initializer_list<const char*> list) {
  return std::any_of(list.begin(), list.end(), [&](const char* x) { return w == x; });
}

// Three decimals of a millimetre are whole micrometres, the finest step read_clause lets through,
// so rounding here drops nothing the user gave.
std::string decimal_offset(double mm) {
  return grundlage::text::decimal_comma(mm, 3, grundlage::text::Zeros::trim);
}

// One clause, one row; a failure text otherwise.
grundlage::Result<MoveRow> read_clause(const Words& w, const MoveSnapshot& snap) {
  std::size_t i = 0;
  // Skips one word from the list if it stands next, but never the clause's last word. A later read
  // of w[i] therefore still finds a word after any number of skips.
  auto optional = [&](std::initializer_list<const char*> list) {
    if (i + 1 < w.size() && any_of(w[i], list)) {
      ++i;
      return true;
    }
    return false;
  };
  auto fail = [] { return grundlage::fail(general_text); };
  optional({"bitte"});
  if (i + 2 < w.size() && w[i] == "per" && w[i + 1] == "favore") i += 2;
  optional({"versetze", "verschiebe", "sposta"});
  optional({"bitte"});
  optional({"la", "das", "die"});
  // Stays at any when the clause uses a general word or none, and the number alone then picks the
  // opening.
  enum { any, door, window } kind = any;
  if (optional({"tür", "tuer", "porta"}))
    kind = door;
  else if (optional({"fenster", "finestra"}))
    kind = window;
  else
    optional({"öffnung", "oeffnung", "apertura"});
  optional({"nr", "nummer", "numero"});
  optional({"#"});
  if (i >= w.size()) return fail();
  std::uint32_t number{};
  const std::string& nw = w[i];
  if (nw.empty() || !std::all_of(nw.begin(), nw.end(), is_digit)) return fail();
  auto r = std::from_chars(nw.data(), nw.data() + nw.size(), number);
  // A number beyond 32 bits, such as 4294967296, fails here instead of wrapping to another
  // opening's id.
  if (r.ec != std::errc() || r.ptr != nw.data() + nw.size()) return fail();
  ++i;
  auto place = snap.openings.find(number);
  if (place == snap.openings.end())
    return grundlage::fail("#" + std::to_string(number) + " ist keine vorhandene Öffnung.");
  const gebaeude::Kind k = place->second.item.kind;
  // A named kind must match the table, so a mistyped number that hits a door while the order says
  // "Fenster" is caught.
  if ((kind == door && k != gebaeude::Kind::door) || (kind == window && k != gebaeude::Kind::window))
    return grundlage::fail("Die genannte Art stimmt bei #" + std::to_string(number) + " nicht.");
  optional({"um", "di"});
  int sign = 0;
  if (optional({"plus", "+"}))
    sign = 1;
  else if (optional({"minus", "meno", "-"}))
    sign = -1;
  // The value, which must not be the clause's last word.
  if (i + 1 >= w.size()) return fail();
  const std::string& vw = w[i];
  // The value starts with a digit and carries neither sign nor exponent, because the side comes
  // from separate words: 12.5 passes, .5 and 1e3 do not.
  if (vw.empty() || !is_digit(vw.front()) || std::count(vw.begin(), vw.end(), '.') > 1 ||
      !std::all_of(vw.begin(), vw.end(), [](char c) { return is_digit(c) || c == '.'; }))
    return fail();
  double value{};
  auto vr = std::from_chars(vw.data(), vw.data() + vw.size(), value, std::chars_format::fixed);
  if (vr.ec != std::errc() || vr.ptr != vw.data() + vw.size()) return fail();
  ++i;
  double factor = 0;
  // In range because the check before the value demanded one more word. The factor brings the
  // value to millimetres.
  const std::string& uw = w[i++];
  if (any_of(uw, {"mm", "millimeter", "millimetri"}))
    factor = 1;
  else if (any_of(uw, {"cm", "zentimeter", "centimetri"}))
    factor = 10;
  else if (any_of(uw, {"m", "meter", "metri"}))
    factor = 1000;
  else
    return fail();
  // Same signs as in the move list: 1 toward the wall's second end point, -1 toward its start.
  int direction = 0;
  if (i + 2 <= w.size() && w[i] == "zum" && (w[i + 1] == "wandende" || w[i + 1] == "wandanfang")) {
    direction = w[i + 1] == "wandende" ? 1 : -1;
    i += 2;
  } else if (i + 3 <= w.size() && w[i] == "verso" && w[i + 2] == "parete" &&
             (w[i + 1] == "fine" || w[i + 1] == "inizio")) {
    direction = w[i + 1] == "fine" ? 1 : -1;
    i += 3;
  }
  // One closing verb may follow and must be the last word. Anything else left over fails the
  // clause, so no part of an order is silently ignored.
  if (i < w.size()) {
    if (i + 1 != w.size() || !any_of(w[i], {"versetzen", "verschieben"})) return fail();
  }
  // A bare distance names no side, and "plus 5 cm zum Wandanfang" names two opposite ones. "minus
  // 5 cm zum Wandanfang" agrees with itself and passes.
  if (sign == 0 && direction == 0) return fail();
  if (sign != 0 && direction != 0 && sign != direction) return fail();
  // "minus 12.5 cm" gives -1 * 12.5 * 10 = -125 mm.
  const double mm = (sign != 0 ? sign : direction) * value * factor;
  const double micro = mm * 1000;
  // Refuses fractions of a micrometre: 0.0005 mm is 0.5 here and fails, 0.001 mm is 1 and passes.
  // The tolerance absorbs floating-point error from the multiplication.
  if (!std::isfinite(mm) || std::abs(micro - std::round(micro)) > 1e-6) return fail();
  MoveRow row{std::to_string(number), decimal_offset(mm), true};
  // The finished text must also pass the parser for move rows, so an offset refused there ends the
  // order with that message.
  if (auto ok = parse_offset_mm(row); !ok) return std::unexpected(ok.error());
  return row;
}

}  // namespace

std::vector<std::string> split_order_words(std::string_view text) {
  namespace t = grundlage::text;
  // Lower-casing comes first because the word lists and separators are compared in lower case
  // only.
  const std::string lower = t::full_lower(t::trim_white_space(text));
  auto words = t::scan_order_words(lower, [](char32_t cp, std::string_view bytes, bool, t::OrderWords& w) {
    w.end_word();
    if (cp == ',' || cp == ';' || cp == '\n')
      w.words.emplace_back("und");
    else if (cp == 0x2212)
      w.words.emplace_back("-");
    else if (cp != '.' && cp != ':' && !t::is_white_space(cp))
      w.words.emplace_back(bytes);
    return true;
  });
  // full_lower leaves no malformed bytes, so the scan always ends.
  return words ? std::move(*words) : std::vector<std::string>{};
}

grundlage::Result<std::vector<MoveRow>> parse_move_order(std::string_view text, const MoveSnapshot& snap) {
  // The limit holds for the text as given: lower-casing may change its length in bytes.
  if (grundlage::text::trim_white_space(text).size() > max_order_bytes)
    return grundlage::fail("Auftrag bitte kürzen.");
  Words words = split_order_words(text);
  // A separator at the end announces a clause that never came. Elsewhere, doubled separators as in
  // ", und" do no harm, since take skips an empty clause.
  if (!words.empty() && is_separator(words.back())) return grundlage::fail(general_text);
  std::vector<MoveRow> rows;
  std::set<std::string> numbers;
  Words clause;
  auto take = [&]() -> grundlage::Result<void> {
    if (clause.empty()) return {};
    auto row = read_clause(clause, snap);
    clause.clear();
    if (!row) return std::unexpected(row.error());
    // The number was rewritten by std::to_string, so "057" and "57" count as the same opening. The
    // size is tested before the insert.
    if (rows.size() >= max_move_rows || !numbers.insert(row->number).second)
      return grundlage::fail("Bis zu " + std::to_string(max_move_rows) + " verschiedene Öffnungen angeben.");
    rows.push_back(std::move(*row));
    return {};
  };
  for (std::string& w : words) {
    if (is_separator(w)) {
      if (auto ok = take(); !ok) return std::unexpected(ok.error());
    } else {
      clause.push_back(std::move(w));
    }
  }
  // The last clause has no separator behind it and is taken here.
  if (auto ok = take(); !ok) return std::unexpected(ok.error());
  // Reached with no rows only when the text held no words.
  if (rows.empty()) return grundlage::fail(general_text);
  return rows;
}

// Looks at wording only. Numbers, units and the opening table are not consulted, so an order
// recognised here can still fail in parse_move_order.
bool is_opening_move_order(std::string_view text) {
  int openings = 0;
  bool separator = false, move = false;
  for (const std::string& w : split_order_words(text)) {
    if (any_of(w, {"#", "tür", "tuer", "porta", "fenster", "öffnung", "finestra"})) ++openings;
    if (is_separator(w)) separator = true;
    if (any_of(w,
               {"+",
                "-",
                "sposta",
                "versetze",
                "versetzen",
                "verschiebe",
                "verschieben",
                "wandende",
                "wandanfang"}))
      move = true;
  }
  return openings >= 2 && separator && move;
}

}  // namespace ortval::journal
