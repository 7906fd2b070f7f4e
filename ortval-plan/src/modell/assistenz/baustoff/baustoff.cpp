/*
 * Decides whether a model's answer becomes a proposal, and converts build-ups into the forms the
 * model and the records use. apply_buildup_answer parses the reply, edits a copy of the order key
 * by key, then lets check_material_order compare the result with the wording of the request and
 * check_buildup_limits test it against the component. The first failed step ends it with one
 * sentence, and the caller's order stays as it was. The load-bearing layer is stored as an
 * optional system plus a concrete flag but compared as one class index, which material_class and
 * set_material_class translate.
 */
#include "ortval-plan/src/modell/assistenz/baustoff/baustoff.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"

namespace ortval::assistenz {
namespace {

namespace json = grundlage::json;
using detail::CoreSystem;
using grundlage::fail;

// Fewest digits that read back as the same float, so 60.0f gives "60" and the sentence for the
// model shows the number as it would be typed.
std::string shortest(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Searches from the start after each removal, so a phrase formed by the two joined ends goes as
// well. The phrase must not be empty: an empty one is found every time and the loop would not end.
void erase_all(std::string& text, std::string_view phrase) {
  for (std::size_t at; (at = text.find(phrase)) != std::string::npos;) text.erase(at, phrase.size());
}

// Continues behind the inserted text, so a replacement that itself contains the searched text is
// not replaced again.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// Splits at everything that is not a letter or digit, so "holz-beton-verbund" becomes three words
// and has to be looked for as a phrase instead.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t n = grundlage::text::decode_utf8(text, i, cp);
    // A byte that does not decode still advances by one, otherwise the loop would stand still on
    // malformed text.
    if (n == 0) n = 1, cp = 0xFFFD;
    if (grundlage::text::is_alphanumeric(cp)) {
      word.append(text, i, n);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has an unspecified value; clearing it makes sure the next word starts
      // empty.
      word.clear();
    }
    i += n;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The request in two views: words for terms that must stand alone, text for terms with spaces or
// hyphens. "no" belongs in a word list, because as a phrase it would also be found inside "norm".
// Both views hold lower case, so the terms in the lists must be lower case too.
struct Reading {
  std::string text;
  std::vector<std::string> words;
  bool word(std::initializer_list<std::string_view> list) const {
    for (const std::string& w : words)
      for (std::string_view l : list)
        if (w == l) return true;
    return false;
  }
  bool phrase(std::initializer_list<std::string_view> list) const {
    for (std::string_view l : list)
      if (text.find(l) != std::string::npos) return true;
    return false;
  }
};

// A JSON number of either form as a double.
std::optional<double> number_of(const json::Value& v) {
  if (auto* f = v.get<double>()) return *f;
  if (auto* u = v.get<std::uint64_t>()) return static_cast<double>(*u);
  if (auto* i = v.get<std::int64_t>()) return static_cast<double>(*i);
  return std::nullopt;
}

}  // namespace

// The position is the class number. Entries from 2 on are cast to CoreSystem, and named_class in
// check_material_order follows the same order, so a moved or inserted entry has to be matched in
// both places.
const std::array<MaterialClass, 5> material_classes{{{"MASONRY", "Mauerwerk"},
                                                     {"REINFORCED_CONCRETE", "Stahlbeton"},
                                                     {"CLT", "Brettsperrholz"},
                                                     {"STEEL_STUD_WALL", "Stahlständer"},
                                                     {"TIMBER_CONCRETE_COMPOSITE", "Holz-Beton-Verbund"}}};

std::optional<std::size_t> parameter_row(std::string_view name) {
  for (std::size_t i = 0; i < detail::detail_parameters.size(); ++i)
    if (detail::detail_parameters[i].key == name) return i;
  return std::nullopt;
}

// A set system outranks the concrete flag, which counts only without one.
std::size_t material_class(const Spec& spec) {
  if (spec.system) return static_cast<std::size_t>(*spec.system);
  return spec.concrete ? 1 : 0;
}

// Classes 0 and 1 live in the flag alone and leave the system empty; class 3, for example, stores
// system 3 with concrete false. check_detail_dimensions refuses any other combination, such as a
// system together with the concrete flag.
void set_material_class(Spec& spec, std::size_t material) {
  spec.concrete = material == 1;
  spec.system.reset();
  if (material >= 2) spec.system = static_cast<CoreSystem>(material);
}

json::Value material_legend() {
  json::Array classes;
  for (const MaterialClass& c : material_classes) classes.push_back(json::Array{c.key, c.label});
  return json::Object{
      {"core", "Dicke der Tragschicht in mm"},
      {"inside", "Innenputz in mm"},
      {"insulation", "Dicke des Dämmstoffs in mm"},
      {"material", json::Object{{"art", "Tragschicht"}, {"werte", std::move(classes)}}},
      {"outside", "Außenputz in mm"},
      {"wood",
       json::Object{
           {"art", "Dämmstoff unabhängig von der Tragschicht"},
           {"werte", json::Array{json::Array{true, "Holzfaser"}, json::Array{false, "Mineralwolle"}}}}}};
}

// Returns nothing when the proposal agrees with the request, else the sentence to send back. A
// wish to keep the materials is tested first, then negation, then a firm instruction; a request
// with a negation does not reach the firm test.
std::optional<std::string> check_material_order(const DetailOrder& order, const Spec& proposed) {
  Reading r;
  // The root locale's mapping: under a Turkish default locale "KEINE" would lose its i.
  r.text = grundlage::text::full_lower(order.request);
  // These phrases restrict side effects and say nothing about a material. Left in, the "ohne" in
  // "Verwende Holzfaser ohne den Putz zu ändern" would count as a negation and the wanted change
  // to wood fibre would be refused.
  for (std::string_view p : {"ohne den putz zu ändern", "sonst nichts ändern", "ohne sonstige änderungen"})
    erase_all(r.text, p);
  r.words = words_of(r.text);
  std::vector<std::size_t> classes;
  const bool named_class[5] = {
      r.word({"mauerwerk", "muratura", "masonry"}),
      r.word({"stahlbeton", "betonarmato"}) ||
          r.phrase({"cemento armato", "calcestruzzo armato", "reinforced concrete"}),
      r.word({"brettsperrholz", "kreuzlagenholz", "clt", "xlam", "bsp"}) ||
          r.phrase({"legno a strati incrociati", "cross-laminated timber"}),
      r.word({"stahlständer", "stahlstaender", "stahlständerwand", "metallständer"}) ||
          r.phrase({"steel stud", "montanti in acciaio"}),
      r.word({"holzbetonverbund", "hbv"}) ||
          r.phrase({"holz-beton-verbund", "legno-calcestruzzo", "timber-concrete"})};
  for (std::size_t c = 0; c < 5; ++c)
    if (named_class[c]) classes.push_back(c);
  // Holds true for wood fibre and false for mineral wool, the values of Spec::wood. With both
  // named it has two entries and the firm test below demands neither.
  std::vector<bool> insulation;
  if (r.word(
          {"holzfaser", "holzfaserdämmung", "holzfaserdammung", "holzfaserplatten", "holzfaserdämmstoff"}) ||
      r.phrase({"fibra di legno", "wood fibre", "wood fiber"}))
    insulation.push_back(true);
  if (r.word({"mineralwolle", "mineralwolldämmung"}) || r.phrase({"lana minerale", "mineral wool"}))
    insulation.push_back(false);
  const bool negation = r.word({"kein",
                                "keine",
                                "keinen",
                                "keinem",
                                "keiner",
                                "keines",
                                "ohne",
                                "nicht",
                                "non",
                                "senza",
                                "no",
                                "without",
                                "not",
                                "vermeide",
                                "verzichte"});
  // An instruction counts as firm only if it has one of these words, no word of choice or
  // condition, and no question mark. "Verwende Stahlbeton oder Brettsperrholz" is not firm, so no
  // particular class is demanded.
  const bool firm =
      r.word({"verwende",  "wähle",   "waehle",  "ersetze", "nutze",     "nimm",        "setze",
              "ändere",    "aendere", "wechsle", "plane",   "umstellen", "ersetzen",    "verwenden",
              "einsetzen", "mit",     "usa",     "scegli",  "modifica",  "sostituisci", "imposta",
              "use",       "set",     "replace", "choose",  "change"}) &&
      !r.word({"wahlweise", "oder", "alternativ", "eventuell", "falls", "wenn", "oppure", "or", "if"}) &&
      r.text.find('?') == std::string::npos;
  const bool keep = r.phrase({"baustoffe beibehalten",
                              "materialien beibehalten",
                              "material unverändert",
                              "baustoffe unverändert",
                              "material nicht ändern",
                              "material beibehalten",
                              "materialien unverändert",
                              "materiali invariati",
                              "keep materials"});
  const std::size_t old_class = material_class(order.spec), new_class = material_class(proposed);
  const bool class_changed = old_class != new_class, wood_changed = order.spec.wood != proposed.wood;
  // Tested first, so a request to keep the materials wins over any material it also names.
  if (keep && (class_changed || wood_changed))
    return "Material und Dämmstoff des Bestands unverändert lassen.";
  // The word lists cannot tell which material a negation refers to. Any change to a named material
  // is therefore refused: for "Keine Holzfaser" on a mineral wool wall, a proposal with wood=true
  // fails, while one that leaves wood alone passes.
  if (negation) {
    const bool named_new_class = std::find(classes.begin(), classes.end(), new_class) != classes.end();
    const bool named_new_wood =
        std::find(insulation.begin(), insulation.end(), proposed.wood) != insulation.end();
    if ((class_changed && named_new_class) || (wood_changed && named_new_wood))
      return "Verneinung im Baustoffauftrag. Material und Dämmstoff einzeln angeben und gesondert prüfen.";
    return std::nullopt;
  }
  if (firm) {
    // Compares the proposal with the named class, not with the old one, so an answer that leaves
    // the material out is caught as well. "Verwende Brettsperrholz" gives the single class 2; a
    // proposal still at class 0 gets a sentence asking for material with the value CLT. With two
    // classes named, none is demanded.
    if (classes.size() == 1 && classes[0] != new_class)
      return "Tragschicht " + std::string(material_classes[classes[0]].label) +
             " fehlt. In set den Schlüssel material mit dem Wert " +
             std::string(material_classes[classes[0]].key) + " angeben.";
    if (insulation.size() == 1 && insulation[0] != proposed.wood)
      return std::string("Dämmstoff ") + (insulation[0] ? "Holzfaser" : "Mineralwolle") +
             " fehlt. In set den Schlüssel wood mit dem booleschen Wert " +
             (insulation[0] ? "true" : "false") + " angeben.";
  }
  return std::nullopt;
}

std::optional<std::string> check_buildup_limits(const Spec& s, const Basis& basis) {
  if (auto fits = detail::layout_detail_geometry(s, basis); !fits) return fits.error().text;
  return std::nullopt;
}

grundlage::Result<std::string> clean_note_text(std::string_view text) {
  const std::string_view trimmed = grundlage::text::trim_white_space(text);
  // Length is counted in code points, so an umlaut counts once, and on the untrimmed text, so
  // surrounding blanks count too.
  if (grundlage::text::code_points(text) > 360 || trimmed.empty())
    return fail("Begründung oder Prüfpunkt fehlt bzw. ist zu lang.");
  std::string out(trimmed);
  // Parameter keys that slipped into the prose become German terms. The blank in the pattern
  // leaves longer words such as "recessed" alone; "projection 50 mm" becomes "Überstand 50 mm".
  replace_all(out, "recess ", "Einrückung ");
  replace_all(out, "projection ", "Überstand ");
  replace_all(out, "slope ", "Neigung ");
  return out;
}

grundlage::Result<DetailOrder> apply_buildup_answer(const DetailOrder& order, std::string_view answer) {
  std::string_view text = grundlage::text::trim_white_space(answer);
  while (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  auto reply = json::read<agent::aufbau::Reply>(text);
  if (!reply) return fail("Antwort nicht lesbar. " + reply.error().text);
  DetailOrder copy = order;
  // Both targets must appear in the reply itself, even if the build-up already has them. The
  // number is narrowed to float before comparing, because a decimal such as 32.1 read as double
  // differs from 32.1f.
  if (order.slab_order) {
    auto equals = [&](std::string_view key, float target) {
      auto it = reply->set.find(std::string(key));
      if (it == reply->set.end()) return false;
      auto d = number_of(it->second);
      return d && static_cast<float>(*d) == target;
    };
    const auto [ti, ts] = *order.slab_order;
    if (!equals("impact", ti) || !equals("screed", ts))
      return fail("Nur impact = " + shortest(ti) + " und screed = " + shortest(ts) + " in set eintragen.");
  }
  copy.model_mark = true;
  auto reason = clean_note_text(reply->reason);
  if (!reason) return std::unexpected(reason.error());
  auto check = clean_note_text(reply->check);
  if (!check) return std::unexpected(check.error());
  copy.reason = std::move(*reason);
  copy.check = std::move(*check);
  // Both keys write the same layer, so with both present the result would depend on which is
  // applied last.
  if (reply->set.contains("material") && reply->set.contains("concrete"))
    return fail("Die Tragschicht nur mit einem Baustoffschlüssel angeben.");
  Spec& spec = copy.spec;
  for (const auto& [key, value] : reply->set) {
    if (key == "wood") {
      const bool* b = value.get<bool>();
      if (!b) return fail("Ungültiger Dämmstoff.");
      spec.wood = *b;
    } else if (key == "material") {
      const std::string* k = value.get<std::string>();
      if (!k) return fail("Baustoffschlüssel fehlt.");
      auto c = std::find_if(material_classes.begin(), material_classes.end(), [&](const MaterialClass& m) {
        return m.key == *k;
      });
      if (c == material_classes.end()) return fail("Unbekannter Baustoffschlüssel.");
      set_material_class(spec, static_cast<std::size_t>(c - material_classes.begin()));
    } else if (key == "concrete") {
      // The flag can express only masonry or concrete, so it is not accepted for a wall whose
      // layer is one of the other systems.
      if (order.spec.system) return fail("Für diesen Wandtyp den Baustoffschlüssel material angeben.");
      const bool* b = value.get<bool>();
      if (!b) return fail("Ungültiger Baustoff.");
      spec.concrete = *b;
      spec.system.reset();
    } else {
      auto row = parameter_row(key);
      if (!row) return fail("Unbekannter Parameter.");
      if (is_window_row(*row) && !order.is_window()) return fail("Fensterparameter ohne Fenster.");
      auto d = number_of(value);
      if (!d) return fail("Zahl erwartet.");
      // Writes through the member pointer of the row without a range check; the whole build-up is
      // tested after the loop, when the dimensions that depend on each other are all in place.
      spec.*detail::detail_parameters[*row].member = static_cast<float>(*d);
    }
  }
  // Also catches a reply that only repeats current values, such as core 175 on a wall whose core
  // is 175.
  if (spec == order.spec)
    return fail("Keine Maße geändert. Einen konkreten Alternativvorschlag ausarbeiten.");
  if (auto m = check_material_order(order, spec)) return fail(*m);
  if (auto m = check_buildup_limits(spec, order.basis)) return fail(*m);
  // The accepted build-up stands in both spec and suggested of the returned copy.
  copy.suggested = spec;
  return copy;
}

json::Value spec_to_value(const Spec& spec) {
  return json::to_value(spec);
}
json::Value spec_to_value(const std::optional<Spec>& spec) {
  return spec ? spec_to_value(*spec) : json::Value{};
}
// JSON has no literal for NaN or infinity, so null in their place keeps the text readable for any
// parser.
void write_spec_json(std::string& out, const Spec& spec) {
  json::write_null_for_non_finite(out, spec, false);
}
json::Value note_to_value(const Note& note) {
  return json::to_value(note);
}
void write_note_json(std::string& out, const Note& note) {
  json::write_null_for_non_finite(out, note, false);
}

}  // namespace ortval::assistenz
