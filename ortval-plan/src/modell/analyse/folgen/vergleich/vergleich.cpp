/*
 * Compares a recorded analysis run with the current model and settings, and lets a local language
 * model propose the order in which the resulting rows are checked. refresh_model_comparison drives
 * it: it rebuilds the rows when the comparison key changes and then polls a rating that may be
 * running. A row is known by its position counted from 1; the ids sent to the model, the parsed
 * answer and the stored order share that number, so rows must not be reordered in place. A rating
 * job works on its own copy of the rows, and a failed one leaves the existing order as it was.
 */
#include "ortval-plan/src/modell/analyse/folgen/vergleich/vergleich.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>

#include "Grundlage/json/json.hpp"
#include "Grundlage/json/reader.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/modell/analyse/eingaben/eingaben.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"

namespace ortval::analyse {

namespace json = grundlage::json;

namespace {

using gebaeude::Kind;

std::string length_text(double v) {
  return comparison_number_text(v) + " m";
}
std::string area_text(double v) {
  return comparison_number_text(v) + " m²";
}
std::string point_text(gebaeude::Pt p) {
  return "(" + comparison_number_text(p.x) + " / " + comparison_number_text(p.y) + ") m";
}
// The comparison counts storeys from storey 0, not from the ground storey.
std::string storey_label(std::uint64_t floor) {
  return gebaeude::default_storey_name(floor, 0, gebaeude::german, false);
}
// For display only. Callers compare the full strings first, so two hashes that differ late can
// show the same ten characters on both sides of the arrow.
std::string short_print(const std::string& s) {
  return s.substr(0, 10);
}

// Compares the formatted texts, not the numbers, so a change below five decimals adds no line:
// 1.000001 and 1.000002 both read "1 m". element_rows has its own fallback for that case.
void change(std::vector<std::string>& lines, const std::string& label, const std::string& old_text,
            const std::string& new_text) {
  if (old_text != new_text) lines.push_back(label + " · " + old_text + " → " + new_text);
}

// Drops a row without lines, which lets callers collect their changes unconditionally and leave
// the decision to this function.
void push(ModelComparison& out, std::string reference, std::string object, CheckScope scope,
          std::vector<std::string> lines) {
  if (lines.empty()) return;
  out.rows.push_back({std::move(reference), std::move(object), scope, std::move(lines), check_steps(scope)});
}

void element_rows(ModelComparison& out, const Trace& before, const Trace& now) {
  // The set merges both key lists, so a part present in both runs is visited once, and the sorted
  // order gives the rows the same numbers on each recomputation.
  std::set<std::string> keys;
  for (const auto& [key, part] : before.parts) keys.insert(key);
  for (const auto& [key, part] : now.parts) keys.insert(key);
  for (const std::string& key : keys) {
    auto o = before.parts.find(key);
    auto n = now.parts.find(key);
    const Part* old_part = o == before.parts.end() ? nullptr : &o->second;
    const Part* new_part = n == now.parts.end() ? nullptr : &n->second;
    if (old_part && new_part && *old_part == *new_part) continue;
    // A removed part exists only in the old trace, so its old state supplies floor, kind and
    // number; otherwise the new state does.
    const Part& shown = new_part ? *new_part : *old_part;
    const gebaeude::Item& si = shown.item;
    const std::string object = storey_label(shown.floor) + " · " + std::string(gebaeude::kind_word(si.kind)) +
                               " " + std::to_string(si.id);
    // Being outer in either state is enough. A wall that has just left the envelope still gets the
    // exterior check steps, since the heat loss calculated for it is affected too.
    const bool outer = (old_part && old_part->outer) || (new_part && new_part->outer);
    // An inner door or window falls under partition as well; the kind matters only once the part
    // is outer.
    const CheckScope scope = !outer                    ? CheckScope::partition
                             : si.kind == Kind::door   ? CheckScope::door
                             : si.kind == Kind::window ? CheckScope::window
                                                       : CheckScope::exterior;
    std::vector<std::string> lines;
    if (old_part && new_part) {
      const gebaeude::Item& a = old_part->item;
      const gebaeude::Item& b = new_part->item;
      change(lines, "Ebene", storey_label(old_part->floor), storey_label(new_part->floor));
      change(
          lines, "Art", std::string(gebaeude::kind_word(a.kind)), std::string(gebaeude::kind_word(b.kind)));
      change(lines,
             b.kind == Kind::door || b.kind == Kind::window ? "Breite" : "Länge",
             length_text(gebaeude::item_length(a)),
             length_text(gebaeude::item_length(b)));
      change(lines, "Höhe", length_text(a.height), length_text(b.height));
      // The area is derived as length times height, so changing a 2 m wide window from 1 m to 1.5
      // m high gives two lines: the height, and an area going from 2 to 3 m².
      change(lines,
             "Fläche",
             area_text(gebaeude::item_length(a) * a.height),
             area_text(gebaeude::item_length(b) * b.height));
      change(lines, "Brüstung", length_text(a.sill), length_text(b.sill));
      change(lines, "Stärke", length_text(a.thick), length_text(b.thick));
      change(lines, "Anfang", point_text(a.a), point_text(b.a));
      change(lines, "Ende", point_text(a.b), point_text(b.b));
      change(lines, "Bezugswand", "W" + std::to_string(a.host), "W" + std::to_string(b.host));
      if (old_part->outer != new_part->outer)
        lines.push_back(new_part->outer ? "Jetzt an der Außenhülle." : "Nicht mehr als Außenseite erkannt.");
      // Compares the exact values to catch what the lines above cannot show: a move below the
      // printed precision, another local id, or a changed back_swing, which has no line of its
      // own. Without the hint such a part would be dropped as a row without lines.
      const bool differs = !(a.sill == b.sill && a.height == b.height && a.thick == b.thick && a.id == b.id &&
                             a.host == b.host && a.back_swing == b.back_swing && a.kind == b.kind &&
                             a.a.x == b.a.x && a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y);
      if (lines.empty() && differs)
        lines.push_back("Geometrie oder lokale Nummer geändert. Exakte Werte im JSON prüfen.");
    } else {
      lines.push_back(std::string(new_part ? "Hinzugefügt" : "Entfernt") + " · " +
                      length_text(gebaeude::item_length(si)) + " × " + length_text(si.height));
    }
    push(out, key, object, scope, std::move(lines));
    // The detail state gets a separate row with its own check steps. If nothing but the detail
    // hash changed, the push above adds nothing and this is the only row for the part.
    if (old_part && new_part && old_part->detail_hash != new_part->detail_hash)
      push(
          out,
          key,
          object,
          CheckScope::detail,
          {"Detailstand " + short_print(old_part->detail_hash) + " → " + short_print(new_part->detail_hash)});
  }
}

// A slot beyond the end of the stored list and a slot without a number both read "offen", so a
// shorter list does not count as a change. A stored 0 is a value and is shown with its unit.
std::string value_text(const Group& group, std::size_t i, const std::string& unit) {
  if (i < group.values.size() && group.values[i].number)
    return comparison_number_text(*group.values[i].number) + " " + unit;
  return "offen";
}

std::string or_open(const std::string& s) {
  return s.empty() ? "offen" : s;
}

void input_rows(ModelComparison& out, const Record& base, const Settings& settings) {
  // A fresh Settings serves as the template for slot names and units. Its slot count drives the
  // loop, so the stored groups need not have the same length and their own labels are not
  // consulted.
  Settings table;
  for (std::size_t g = 0; g < table.groups.size(); ++g) {
    fill_input_group(table, g, false);
    const Group& old_group = base.groups[g];
    const Group& new_group = settings.groups[g];
    std::vector<std::string> lines;
    change(lines, "Quelle", or_open(old_group.source), or_open(new_group.source));
    change(lines, "Version", or_open(old_group.version), or_open(new_group.version));
    const auto& slots = table.groups[g].values;
    for (std::size_t i = 0; i < slots.size(); ++i)
      change(lines,
             slots[i].name,
             value_text(old_group, i, slots[i].unit),
             value_text(new_group, i, slots[i].unit));
    // The date is kept outside the groups but is reported with the group at index 3, the one whose
    // scope is light.
    if (g == 3) change(lines, "Datum", or_open(base.date), or_open(settings.date));
    const CheckScope scope = g == 3 ? CheckScope::light : g == 4 ? CheckScope::flow : CheckScope::heat;
    push(out, "inputs/" + std::to_string(g), input_group_title(g), scope, std::move(lines));
  }
}

}  // namespace

// The switch has no default label, so a compiler with switch warnings enabled can point out a
// scope that was added to the enum but not here. The return after it serves only values outside
// the cases.
const char* check_area_name(CheckScope scope) {
  switch (scope) {
    case CheckScope::exterior:
      return "Außenwand";
    case CheckScope::partition:
      return "Raumgrenze";
    case CheckScope::window:
      return "Fenster und Hülle";
    case CheckScope::door:
      return "Tür und Hülle";
    case CheckScope::detail:
      return "Anschlussdetails";
    case CheckScope::heat:
      return "Transmission";
    case CheckScope::light:
      return "Sonnenlicht";
    case CheckScope::flow:
      return "Netzverluste";
    case CheckScope::zone:
      return "Zonen und Hülle";
    case CheckScope::revision:
      return "Modellrevision";
  }
  return "";
}

// The position in the array has a meaning: the rating answers with 1 or 2 to say which step comes
// first, and build_rating_items sends the steps in this order.
std::array<std::string, 2> check_steps(CheckScope scope) {
  switch (scope) {
    case CheckScope::exterior:
      return {"Zonenschluss, Flächen und Öffnungen an der Außenwand prüfen.",
              "Transmission und Eigenverschattung neu berechnen."};
    case CheckScope::partition:
      return {"Innenflächen und beidseitige Zonenzuordnung prüfen.",
              "Öffnungen, Raumvolumen und Materialmengen abgleichen."};
    case CheckScope::window:
      return {"Öffnungsliste, Sturz, Sohle und Laibung am Fenster abgleichen.",
              "Außenwandabzug, Transmission und direkte Sonne erneut prüfen."};
    case CheckScope::door:
      return {"Rohöffnung, Türliste und Wandabzug prüfen.",
              "Anschluss und Wärmeverlust der Außentür nachrechnen."};
    case CheckScope::detail:
      return {"Wand- und Fensterdetail am Anschluss vergleichen.",
              "Übertragbarkeit der pauschalen Stoffwerte prüfen. Detailwerte werden nicht automatisch "
              "angesetzt."};
    case CheckScope::heat:
      return {"Einheiten, Stoffwerte und Zeitraum prüfen.",
              "Beide Transmissionsvarianten unter denselben Randbedingungen wiederholen."};
    case CheckScope::light:
      return {"Nordrichtung, Datum, Ortszeit und sichtbare Umgebung prüfen.",
              "Direkte Sonne am Fensterraster erneut berechnen."};
    case CheckScope::flow:
      return {"Entnahmen, Querschnitte und Teilstränge prüfen.",
              "Druckverluste bis zur Zentrale gegenrechnen lassen."};
    case CheckScope::zone:
      return {"Raumzuordnung, Höhe, Boden und Decke abgleichen.",
              "Hüllflächen und Randbedingungen erneut prüfen."};
    case CheckScope::revision:
      return {"Planstand und Modellkennung vergleichen.", "Rechenlauf vor Verwendung aktualisieren."};
  }
  return {};
}

std::string comparison_number_text(double value) {
  std::string s = technik::format_fixed_comma(value, 5);
  // Zeros are stripped only behind a comma. Without this test a text such as "100" would shrink to
  // "1".
  if (s.find(',') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == ',') s.pop_back();
  }
  return s;
}

// The rows come out in a fixed order: parts, input groups, trace summaries, revision, and a last
// resort for the model as a whole. Without any history the result carries just the model
// fingerprint and whether the results are current, and has no rows.
grundlage::Result<ModelComparison> diff_analysis_models(const EnvelopeModel& model,
                                                        const Settings& settings) {
  if (auto problem = validate_analysis_inputs(settings)) return grundlage::fail(*problem);
  ModelComparison out;
  out.model = model.fingerprint;
  out.current = analysis_results_current(settings, model);
  if (settings.history.empty()) return out;
  // If the results are current, the last record describes the present state and comparing with it
  // would show nothing new, so the older one is taken. With history A, B the base is A while the
  // results are current and B once they are outdated. A single record is the base in either case.
  const bool older = out.current && settings.history.size() == 2;
  const Record& base = older ? settings.history.front() : settings.history.back();
  out.historical = older;
  out.baseline = base.id;
  out.revision = base.revision;

  element_rows(out, base.trace, model.trace);
  input_rows(out, base, settings);
  // Each entry names the Trace member to compare, so one loop reads the same field from both
  // traces. These hashes tell that something changed but not what, hence the short "Datenstand"
  // line.
  const struct {
    const char* reference;
    const char* object;
    CheckScope scope;
    const std::string Trace::*field;
  } traces[] = {{"network", "Netzmodell", CheckScope::flow, &Trace::network},
                {"site", "Standort", CheckScope::light, &Trace::site},
                {"volumes", "Freie Körper", CheckScope::light, &Trace::volumes},
                {"rooms", "Raumbuch", CheckScope::zone, &Trace::rooms},
                {"slabs", "Geschosse und Platten", CheckScope::zone, &Trace::slabs}};
  for (const auto& t : traces) {
    const std::string& a = base.trace.*t.field;
    const std::string& b = model.trace.*t.field;
    if (a != b)
      push(out, t.reference, t.object, t.scope, {"Datenstand " + short_print(a) + " → " + short_print(b)});
  }
  if (base.revision != model.revision)
    push(out, "revision", "Planindex", CheckScope::revision, {base.revision + " → " + model.revision});
  // The fingerprint covers more than the rows above compare, for example the uid in the model's
  // metadata. This row appears only if it differs while no other row explains it.
  if (out.rows.empty() && base.fingerprint != model.fingerprint)
    push(out,
         "model",
         "Geänderter Modellstand",
         CheckScope::revision,
         {"Modell " + short_print(base.fingerprint) + " → " + short_print(model.fingerprint) +
          ". Keine weitere fachliche Änderung zugeordnet."});
  return out;
}

void refresh_model_comparison(ComparisonState& state, const EnvelopeModel& model, const Settings& settings) {
  const std::string key = comparison_key(model.fingerprint, settings);
  if (key != state.key) {
    // Other rows: a running rating's answer would order rows that are gone.
    state = ComparisonState{};
    // The key is stored before the comparison is tried, so a failing one is not repeated on each
    // call; its message stays until the model or the settings give another key.
    state.key = key;
    auto diff = diff_analysis_models(model, settings);
    if (!diff) {
      state.status = diff.error().text;
    } else {
      state.comparison = std::move(*diff);
      // Until a rating arrives, rows stand in their natural order with the first check step in
      // front: three rows give (1,1), (2,1), (3,1).
      for (std::size_t i = 0; i < state.comparison.rows.size(); ++i) state.order.emplace_back(i + 1, 1);
    }
  }
  if (!state.job) return;
  std::optional<RatingOutcome> outcome;
  // A running job is left alone and polled again on the next call. The other two outcomes reach
  // the reset at the end, so a result is taken once and a new rating can be started.
  switch (state.job.poll(outcome)) {
    case grundlage::JobPoll::running:
      return;
    case grundlage::JobPoll::done:
      if (*outcome) {
        // The outer level is the optional filled by poll, the inner one the job's own Result. The
        // order is replaced only here, after a complete rating has been parsed.
        state.order = std::move(**outcome);
        state.rated = true;
      } else {
        state.status = outcome->error().text;
      }
      break;
    case grundlage::JobPoll::interrupted:
      state.status = "Lokaler Auftrag beendet.";
      break;
  }
  state.job.reset();
}

namespace {

// Pads to two digits, so 7 gives "p07" and 12 gives "p12". The items, the answer schema and the
// parser all build their ids here and therefore agree.
std::string change_id(std::size_t number) {
  return number < 10 ? "p0" + std::to_string(number) : "p" + std::to_string(number);
}

// The ranges named in the prompt, 1 to 3 for priority and 1 or 2 for first, also stand in the
// schema enums and in the checks of parse_change_rating. All three have to change together.
constexpr const char* rating_prompt =
    "Bewerte jede Änderung des Gebäudeentwurfs unter ihrer festen Kennung. Setze priority auf 1 für Eingaben "
    "und "
    "Abmessungen, 2 für abhängige Bauteile, 3 für abgeleitete Größen. Setze first auf die Nummer des "
    "Prüfschritts, der zuerst erfolgen soll (1 oder 2). Prüfe Modell und Quellen vor Rechenergebnissen. Nur "
    "JSON. Keine Freigaben.";

json::Value rating_request(const std::string& model, const json::Value& items, std::size_t n) {
  json::Object item;
  item["type"] = "object";
  json::Object props;
  props["priority"] = json::Object{{"type", "integer"}, {"enum", json::Array{1, 2, 3}}};
  props["first"] = json::Object{{"type", "integer"}, {"enum", json::Array{1, 2}}};
  item["properties"] = std::move(props);
  item["required"] = json::Array{"priority", "first"};
  item["additionalProperties"] = false;
  json::Object answer_props;
  json::Array required;
  // Each change is a required property of one object instead of an element of a list, so the
  // schema itself asks for a rating of every row and, with additional properties forbidden, for
  // nothing else.
  for (std::size_t i = 1; i <= n; ++i) {
    answer_props[change_id(i)] = item;
    required.push_back(change_id(i));
  }
  json::Object schema{{"type", "object"},
                      {"properties", std::move(answer_props)},
                      {"required", std::move(required)},
                      {"additionalProperties", false}};
  json::Object body;
  body["model"] = model;
  body["temperature"] = 0.0;
  // The whole answer has to fit into this limit. One that is cut off is incomplete JSON, fails in
  // the parser and leaves the shown order unchanged.
  body["max_tokens"] = 900;
  body["stream"] = false;
  body["response_format"] = json::Object{
      {"type", "json_schema"},
      {"json_schema", json::Object{{"name", "Prueffolge"}, {"strict", true}, {"schema", std::move(schema)}}}};
  body["messages"] = json::Array{json::Object{{"role", "system"}, {"content", rating_prompt}},
                                 json::Object{{"role", "user"}, {"content", json::write(items)}}};
  return body;
}

}  // namespace

// For "Breite · 1 m → 1,2 m" the label is "Breite". Lines without the separator, such as "Jetzt an
// der Außenhülle." or the ones with a detail state, yield "Stand".
std::vector<std::string> changed_field_labels(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const std::size_t at = line.find(" · ");
    out.push_back(at == std::string::npos ? "Stand" : line.substr(0, at));
  }
  return out;
}

// Only the names of the changed fields are sent, not the old and new values. The id follows the
// row's position, which is how the answer finds its way back to the row.
json::Value build_rating_items(const std::vector<ComparisonRow>& rows) {
  json::Array items;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    json::Array fields;
    for (std::string& f : changed_field_labels(rows[i].changes)) fields.push_back(std::move(f));
    items.push_back(json::Object{{"id", change_id(i + 1)},
                                 {"bereich", check_area_name(rows[i].scope)},
                                 {"felder", std::move(fields)},
                                 {"pruefschritte", json::Array{rows[i].checks[0], rows[i].checks[1]}}});
  }
  return items;
}

// Reads the object key by key, because a duplicate id has to be noticed and not silently
// overwritten. At most n distinct keys are accepted and afterwards each id from p01 to pn must be
// present, so an unknown id also fails: it takes the place of a missing one.
grundlage::Result<ChangeOrder> parse_change_rating(std::string_view text, std::size_t n) {
  json::Reader r(text);
  r.skip_ws();
  const std::string expected = std::to_string(n) + " eindeutige Bewertungen";
  if (r.at_end() || *r.p != '{') {
    r.fail_type(json::Expect::text(expected));
    return grundlage::fail(r.error_text());
  }
  if (!r.enter()) return grundlage::fail(r.error_text());
  std::map<std::string, agent::Rating> seen;
  std::string_view k;
  int s = r.first_key(k);
  while (s > 0) {
    std::string key(k);
    agent::Rating rating;
    if (!r.colon() || !json::read_value(r, rating)) return grundlage::fail(r.error_text());
    if (rating.priority < 1 || rating.priority > 3 || rating.first < 1 || rating.first > 2 ||
        !seen.emplace(std::move(key), rating).second || seen.size() > n)
      return grundlage::fail("Ungültige Bewertung");
    s = r.next_key(k);
  }
  if (s < 0) return grundlage::fail(r.error_text());
  // The reader stops behind the closing brace, so the rest is checked by hand and may hold only
  // JSON whitespace.
  for (const char* p = r.p; p < r.end; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
      return grundlage::fail("Nach der Bewertung folgt Text.");
  // The tuple order is the sort order. If p01 has priority 2 with step 1 and p02 has priority 1
  // with step 2, the tuples sort to (1,2,2), (2,1,1) and the result is (2,2), (1,1). Numbers are
  // unique, so the step never decides.
  std::vector<std::tuple<std::uint8_t, std::size_t, std::uint8_t>> sorted;
  for (std::size_t i = 1; i <= n; ++i) {
    auto e = seen.find(change_id(i));
    if (e == seen.end()) return grundlage::fail("Bewertung fehlt");
    sorted.emplace_back(e->second.priority, i, std::uint8_t(e->second.first));
  }
  std::sort(sorted.begin(), sorted.end());
  ChangeOrder out;
  for (const auto& [priority, number, first] : sorted) out.emplace_back(number, first);
  return out;
}

grundlage::Result<ChangeOrder> request_change_rating(const lokal::LocalModelEndpoint& endpoint,
                                                     const json::Value& items, std::size_t n) {
  // One deadline of 180 seconds covers both finding the model and waiting for its answer; time
  // spent on the first is missing from the second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  lokal::LocalModelEndpoint asked = endpoint;
  // A name of nothing but whitespace is treated like no name at all.
  if (asked.model.find_first_not_of(" \t\r\n\v\f") == std::string::npos) asked.model.clear();
  auto model = lokal::endpoint_model(asked, deadline, "Kein lokales Modell geladen.");
  if (!model) return std::unexpected(model.error());
  auto reply = lokal::post_local_chat(endpoint.port, rating_request(*model, items, n), deadline);
  if (!reply) return std::unexpected(reply.error());
  const std::string* content = lokal::answer_content(*reply);
  if (!content) return grundlage::fail("Antwort fehlt.");
  auto order = parse_change_rating(*content, n);
  if (!order)
    return grundlage::fail("Prüfliste unvollständig oder ungültig. Die belegte Liste bleibt erhalten.");
  return order;
}

RatingOutcome run_change_rating_job(json::Value items, std::size_t n,
                                    lokal::SharedLocalModelService service) {
  // A service started here lives only as long as this job.
  if (auto ok = lokal::start_local_model_if_needed(service); !ok) return std::unexpected(ok.error());
  // The service pointer is dereferenced here, so the start above must have succeeded first.
  return request_change_rating(lokal::local_model_name(*service), items, n);
}

void start_change_rating(grundlage::JobRunner& runner, ComparisonState& state,
                         lokal::SharedLocalModelService service, bool assistant_busy) {
  const std::size_t n = state.comparison.rows.size();
  // These cases return without touching the status. A second start while a job is held would
  // otherwise replace that job.
  if (n < 1 || n > 24 || state.job) return;
  if (assistant_busy) {
    state.status = "Der lokale Agent ist beschäftigt.";
    return;
  }
  state.status.clear();
  // The lambda owns its items, count and service. The state may be reset by
  // refresh_model_comparison while the job runs, so nothing in it may refer to the state.
  auto job = runner.start(
      "Prüffolge", [items = build_rating_items(state.comparison.rows), n, service = std::move(service)] {
        return run_change_rating_job(items, n, service);
      });
  if (!job) {
    state.status = "Lokaler Auftrag beendet.";
    return;
  }
  state.job = std::move(*job);
}

void drop_change_rating(ComparisonState& state) {
  // Only the job goes. Order, rated flag and status stay, so a rating accepted earlier remains in
  // effect.
  state.job.reset();
}

}  // namespace ortval::analyse
