/*
 * Turns a typed German or Italian order into a checked transform order. extract_order_measures
 * reads the verb, the flags and the measures, each with the field named before it, if one was.
 * direct_transform_order assigns measures to form fields without help, and build_transform_order
 * checks such an assignment, whoever made it, and builds the act. An assignment holds, per field,
 * the measure's number counted from 1, with 0 for none.
 */
#include "ortval-plan/src/zustand/umformen/auftrag.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "ortval-plan/src/modell/greifen/zeichen.hpp"

namespace ortval::umformen {
namespace {

using grundlage::fail;
namespace z = greifen;

constexpr std::string_view admission = "Eine Aktion mit Maßen angeben, z. B. „Drehen um 30° X 12 m Y 2 m“.";

bool is_one_of(std::string_view w, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// Point and comma separate only between tokens; inside a number they are read as the decimal mark.
// Plus and minus are missing here because they begin a number.
bool is_separator(char32_t c) {
  return z::is_space(c) || c == ',' || c == '.' || c == ':' || c == ';';
}

// Words split at white space, the point names x1, y1, x2, y2 renamed, joined with single blanks.
std::string normalise(std::string_view raw) {
  const std::string lowered = z::normalise_order_text(raw);
  std::string out, word;
  auto flush = [&] {
    if (word.empty()) return;
    // The later scan ends a word at the first digit and would read "x2" as the field x and the
    // number 2. The first corner shares its fields with a single reference point, so x1 becomes
    // plain x.
    if (word == "x2")
      word = "xende";
    else if (word == "y2")
      word = "yende";
    else if (word == "x1")
      word = "x";
    else if (word == "y1")
      word = "y";
    if (!out.empty()) out += ' ';
    out += word;
    word.clear();
  };
  const std::string_view s = lowered;
  for (std::size_t i = 0; i < s.size();) {
    auto [c, n] = z::decode(s, i);
    if (z::is_space(c))
      flush();
    else
      word.append(s.substr(i, n));
    i += n;
  }
  flush();
  return out;
}

// Slot numbers: 0 angle, 1 and 2 the point or first corner, 3 and 4 the second corner, 5 and 6 the
// offset, 7 the distance. A word without a slot is skipped by the caller as filler.
std::optional<std::uint8_t> role_slot(std::string_view w) {
  if (is_one_of(w, {"winkel", "angolo"})) return 0;
  if (is_one_of(w, {"x", "ascissa"})) return 1;
  if (is_one_of(w, {"y", "ordinata"})) return 2;
  if (w == "xende") return 3;
  if (w == "yende") return 4;
  if (w == "dx") return 5;
  if (w == "dy") return 6;
  if (is_one_of(w, {"abstand", "distanza"})) return 7;
  return std::nullopt;
}

}  // namespace

// The number of slots is also the number of measures an order must have: three for rotate and
// mirror, six for stretch, one for split and extend.
std::vector<std::uint8_t> needed_slots(OperationKind kind) {
  switch (kind) {
    case OperationKind::rotate:
    case OperationKind::mirror:
      return {0, 1, 2};
    case OperationKind::stretch:
      return {1, 2, 3, 4, 5, 6};
    default:
      return {7};
  }
}

// Shortening counts as extend. extract_order_measures tells the two apart by its own word list, so
// a new shortening verb must be added in both places.
std::optional<OperationKind> classify_order_verb(std::string_view w) {
  if (is_one_of(w, {"dreh", "drehe", "drehen", "rotiere", "rotieren", "ruota", "ruotare"}))
    return OperationKind::rotate;
  if (is_one_of(w, {"spiegel", "spiegle", "spiegele", "spiegeln", "specchia", "specchiare"}))
    return OperationKind::mirror;
  if (is_one_of(w, {"strecke", "strecken", "stira", "stirare"})) return OperationKind::stretch;
  if (is_one_of(w, {"teile", "teilen", "trenne", "trennen", "dividi", "dividere"}))
    return OperationKind::split;
  if (is_one_of(w,
                {"verlängern",
                 "verlängere",
                 "verlaengern",
                 "allunga",
                 "allungare",
                 "kürze",
                 "kürzen",
                 "kuerzen",
                 "accorcia",
                 "accorciare"}))
    return OperationKind::extend;
  return std::nullopt;
}

grundlage::Result<OrderMeasures> extract_order_measures(std::string_view raw) {
  const auto refuse = [] { return fail(std::string(admission)); };
  // The limit is in bytes, so an umlaut counts as two.
  if (raw.size() > 1400) return refuse();
  bool content = false;
  for (std::size_t i = 0; i < raw.size();) {
    auto [c, n] = z::decode(raw, i);
    i += n;
    // Tab to carriage return and the next-line character pass as white space; other control
    // characters refuse the whole text.
    const bool white = (c >= 0x09 && c <= 0x0D) || c == 0x85;
    if ((c < 0x20 || (c >= 0x7F && c <= 0x9F)) && !white) return refuse();
    if (!z::is_space(c)) content = true;
  }
  if (!content) return refuse();
  const std::string text = normalise(raw);
  const std::string_view s = text;
  OrderMeasures out;
  bool have_kind = false, end_b = false;
  // A field name waits here for the next measure, which takes it over. Filler words in between do
  // not disturb it.
  std::optional<std::uint8_t> pending;
  std::string previous_word;  // empty when the token before was no word
  std::size_t i = 0;
  while (true) {
    while (i < s.size()) {
      auto [c, n] = z::decode(s, i);
      if (!is_separator(c)) break;
      i += n;
    }
    if (i >= s.size()) break;
    if (z::is_letter(z::decode(s, i).first)) {
      std::size_t end = i;
      while (end < s.size()) {
        auto [c, n] = z::decode(s, end);
        if (!z::is_letter(c)) break;
        end += n;
      }
      const std::string word(s.substr(i, end - i));
      i = end;
      // The verb is tested first and the field name last. A single a or b names an end only right
      // after a word such as "ende" or "punkt", because "a" is also an ordinary Italian word.
      if (auto kind = classify_order_verb(word)) {
        // A repeated verb is refused as well, even if it names the same operation.
        if (have_kind) return fail("Nur eine Umformung gleichzeitig beauftragen.");
        have_kind = true;
        out.kind = *kind;
        out.shorten = is_one_of(word, {"kürze", "kürzen", "kuerzen", "accorcia", "accorciare"});
      } else if (is_one_of(word,
                           {"m",
                            "mm",
                            "cm",
                            "grad",
                            "gradi",
                            "plus",
                            "minus",
                            "più",
                            "meno",
                            "gegen",
                            "linksherum",
                            "rechtsherum",
                            "antiorario",
                            "kein",
                            "keine",
                            "nicht",
                            "non",
                            "ohne",
                            "senza",
                            "oder",
                            "circa",
                            "ungefähr",
                            "einschließlich",
                            "lösche",
                            "löscht",
                            "löschen",
                            "delete",
                            "rimuovi",
                            "cancella",
                            "entfernen",
                            "abreißen",
                            "verschieben",
                            "versetze",
                            "senden",
                            "invia",
                            "übernehmen"})) {
        // Skipped as filler, these words would turn the order into another one: "minus 5 m" would
        // be read as plus 5 m, and a negation would be lost. A unit found here has no number
        // before it, since a measure consumes its own unit.
        return fail("Für Richtungen ein Vorzeichen verwenden. Andere Aufträge getrennt bearbeiten.");
      } else if (is_one_of(word, {"kopie", "copia", "duplikat"})) {
        out.copy = true;
      } else if ((word == "a" || word == "b") &&
                 is_one_of(previous_word, {"an", "ab", "da", "ende", "punkt", "punto", "estremo"})) {
        (word == "a" ? out.end_a : end_b) = true;
      } else if (auto slot = role_slot(word)) {
        // Two field names without a measure between them, as in "X Y 2 m", leave open which one is
        // meant.
        if (pending) return fail("Zu jedem Feld ein eigenes Maß angeben.");
        pending = slot;
      }
      previous_word = word;
      continue;
    }
    // A number: sign, digits, and a decimal part after "." or ",".
    const std::size_t start = i;
    if (s[i] == '+' || s[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    // Any character that starts neither a word nor a number ends up here, as does a sign without
    // digits.
    if (i == digits) return refuse();
    // The mark belongs to the number only if a digit follows: "12,5 m" is read as 12.5.
    if (i + 1 < s.size() && (s[i] == '.' || s[i] == ',') && s[i + 1] >= '0' && s[i + 1] <= '9') {
      ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    std::string number(s.substr(start, i - start));
    // from_chars accepts only a point as decimal mark and no leading plus, so both are dealt with
    // first.
    std::replace(number.begin(), number.end(), ',', '.');
    const char* first = number.data() + (number.front() == '+' ? 1 : 0);
    double typed{};
    auto [ptr, ec] = std::from_chars(first, number.data() + number.size(), typed);
    // The range applies to the number as typed, before the unit is applied. A seventh measure is
    // refused, as no operation needs more than six.
    if (ec != std::errc{} || !std::isfinite(typed) || std::abs(typed) > 1e9 || out.measures.size() >= 6)
      return refuse();
    while (i < s.size()) {
      auto [c, n] = z::decode(s, i);
      if (!z::is_space(c)) break;
      i += n;
    }
    struct Unit {
      std::string_view text;
      bool angle;
      double factor;
    };
    static constexpr double degree = std::numbers::pi / 180;
    static constexpr Unit units[] = {{"grad", true, degree},
                                     {"gradi", true, degree},
                                     {"\xC2\xB0", true, degree},
                                     {"cm", false, 0.01},
                                     {"mm", false, 0.001},
                                     {"m", false, 1},
                                     {"meter", false, 1},
                                     {"metri", false, 1},
                                     {"millimeter", false, 0.001},
                                     {"millimetri", false, 0.001},
                                     {"zentimeter", false, 0.01},
                                     {"centimetri", false, 0.01}};
    const Unit* unit = nullptr;
    for (const Unit& u : units) {
      // A unit counts only if no letter or digit follows. For "5 meter" the entry "m" matches the
      // start but is passed over, and "meter" is found further down; "5 m2" finds none.
      if (!s.substr(i).starts_with(u.text)) continue;
      const std::size_t after = i + u.text.size();
      if (after < s.size()) {
        const char32_t c = z::decode(s, after).first;
        if (z::is_letter(c) || z::is_numeric(c)) continue;
      }
      unit = &u;
      break;
    }
    if (!unit) return fail("Bitte jedes Maß mit mm, cm, m oder ° angeben.");
    i += unit->text.size();
    // The value is kept in metres or radians, so 250 mm becomes 0.25, while the label keeps the
    // typed number and unit.
    out.measures.push_back(
        {typed * unit->factor, unit->angle, format_plain_number(typed) + " " + std::string(unit->text)});
    // `roles` grows together with `measures`, so the same index belongs to the same measure.
    out.roles.push_back(pending);
    pending.reset();
    // An end must be named without a measure in between: in "Ende 2 m A" the A no longer counts as
    // an end.
    previous_word.clear();
  }
  if (!have_kind) return refuse();
  const bool named_end = out.end_a || end_b;
  const bool copy_kind = out.kind == OperationKind::rotate || out.kind == OperationKind::mirror;
  // Refuses a field name left without a measure, both ends at once, and a copy of anything but a
  // rotation or mirroring. A split may name end A, from which it measures, but not B; extend needs
  // one end, and the other operations take none.
  if (pending || (out.end_a && end_b) || (out.copy && !copy_kind) ||
      (out.kind == OperationKind::split && end_b) || (out.kind == OperationKind::extend && !named_end) ||
      ((copy_kind || out.kind == OperationKind::stretch) && named_end))
    return fail(
        "Teilpunkte ab A messen. Zum Verlängern Ende A oder B angeben. Eine Kopie ist beim Drehen und "
        "Spiegeln möglich.");
  if (out.measures.size() != needed_slots(out.kind).size()) {
    if (copy_kind) return fail("Winkel, X und Y des Bezugspunkts angeben.");
    if (out.kind == OperationKind::stretch)
      return fail("Zwei Rahmenecken und Versatz mit X, Y, X2, Y2, DX und DY angeben.");
    return fail("Genau einen Abstand eingeben.");
  }
  return out;
}

// "Drehen um 30° X 12 m Y 2 m" has three measures: the angle goes to slot 0 by its unit, the
// lengths to 1 and 2 by their names. Positions then begin with 1, 2, 3, and the result is a
// rotation by pi/6 about (12, 2).
grundlage::Result<TransformOrder> direct_transform_order(const std::string& text) {
  auto m = extract_order_measures(text);
  if (!m) return std::unexpected(m.error());
  Positions positions{};
  const bool distance = m->kind == OperationKind::split || m->kind == OperationKind::extend;
  for (std::size_t n = 0; n < m->measures.size(); ++n) {
    std::uint8_t slot{};
    // A named field comes first. Whether the unit suits it is checked only in
    // build_transform_order, so an angle under X is refused there.
    if (m->roles[n])
      slot = *m->roles[n];
    else if (m->measures[n].is_angle)
      slot = 0;
    else if (distance)
      slot = 7;
    else
      return fail("Bitte X und Y ergänzen oder die lokale KI mit der Zuordnung beauftragen.");
    // The number is stored plus one because 0 marks a free slot.
    if (positions[slot] != 0) return fail("Ein Feld ist doppelt belegt.");
    positions[slot] = static_cast<std::uint8_t>(n + 1);
  }
  return build_transform_order(*m, text, std::nullopt, positions);
}

// The positions need not come from direct_transform_order, so each slot is checked again: needed
// slots filled, others empty, numbers in range, and each measure used exactly once.
grundlage::Result<TransformOrder> build_transform_order(const OrderMeasures& m, const std::string& text,
                                                        std::optional<std::string> model,
                                                        const Positions& positions) {
  const std::vector<std::uint8_t> needed = needed_slots(m.kind);
  std::array<double, form_fields> v{};
  std::vector<bool> used(m.measures.size(), false);
  for (std::uint8_t slot = 0; slot < form_fields; ++slot) {
    const std::uint8_t p = positions[slot];
    const bool need = std::find(needed.begin(), needed.end(), slot) != needed.end();
    const std::string field = field_names[slot];
    if ((p != 0) != need)
      return fail("Für " + field + " fehlt eine eindeutige Maßzuordnung. Eingabe einzeln prüfen.");
    if (p == 0) continue;
    if (p > m.measures.size()) return fail("Unbekannte Maßnummer.");
    const OrderMeasure& measure = m.measures[p - 1];
    const auto& role = m.roles[p - 1];
    // A measure may not be used twice, nor against the field the text named for it, and angles
    // belong in slot 0 alone.
    if (used[p - 1] || (role && *role != slot) || measure.is_angle != (slot == 0))
      return fail("Maß " + std::to_string(p) + " passt nicht zu " + field + ".");
    v[slot] = measure.value;
    used[p - 1] = true;
  }
  if (std::count(used.begin(), used.end(), true) < static_cast<std::ptrdiff_t>(m.measures.size()))
    return fail("Es sind noch ungeklärte Maße vorhanden.");
  TransformOrder order;
  switch (m.kind) {
    case OperationKind::rotate:
    case OperationKind::mirror:
    case OperationKind::stretch: {
      Change change = m.kind == OperationKind::rotate ? Change{geometriekern::Rotate{{v[1], v[2]}, v[0]}}
                      : m.kind == OperationKind::mirror
                          ? Change{geometriekern::Reflect{{v[1], v[2]}, v[0]}}
                          : Change{geometriekern::Stretch{{v[1], v[2]}, {v[3], v[4]}, {v[5], v[6]}}};
      if (!geometriekern::profil::validate_change(change)) return fail("Bezug oder Winkel ungültig.");
      // A stretch does not copy, even if the flag is set in `m`.
      order.operation.act = MapAct{change, m.kind != OperationKind::stretch && m.copy};
      break;
    }
    case OperationKind::split:
      // Written as a negation so that NaN is refused along with zero and negative values.
      if (!(v[7] > 0)) return fail("Der Abstand muss größer als null sein.");
      order.operation.act = SplitAct{v[7]};
      break;
    case OperationKind::extend:
      if (!(v[7] > 0)) return fail("Der Abstand muss größer als null sein.");
      // The typed distance is positive and the verb sets the sign: "kürzen Ende A 0,5 m" gives
      // -0.5 at end A. Without end_a, end B is meant, which the extraction has made sure was
      // named.
      order.operation.act = ExtendAct{m.shorten ? -v[7] : v[7], m.end_a};
      break;
  }
  order.text = text;
  // Labels keep the order of the measures, so the numbers in `positions` also fit this list.
  for (const OrderMeasure& measure : m.measures) order.measures.push_back(measure.label);
  order.model = std::move(model);
  order.positions = positions;
  return order;
}

}  // namespace ortval::umformen
