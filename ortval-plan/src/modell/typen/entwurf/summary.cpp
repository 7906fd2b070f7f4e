/*
 * Works out what applying a type draft would change, words it for display, and lists the types,
 * storeys and rows to choose from. type_preview_summary runs the application and keeps the outcome
 * in the draft under a key of the draft's contents, so a repeated call with an equal key skips the
 * work. summary_lines then turns that outcome into text. The row helpers set or clear the bits in
 * `local` that mark columns holding their own value.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"

namespace ortval::typen::entwurf {
namespace {

// Every double by its bits, so any edit changes the key and equal drafts give equal keys.
void put(std::string& key, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a;", v);
  key += buf;
}

std::string counted(std::size_t n, const char* one, const char* many) {
  // Zero takes the plural with its number, and `one` already contains its own 1.
  return n == 1 ? std::string(one) : std::to_string(n) + many;
}

std::string signed_three(double v) {
  return grundlage::text::decimal_comma(v, 3, grundlage::text::Zeros::keep, true);
}

}  // namespace

std::string summary_cache_key(const TypeDraft& d) {
  // The length before the name keeps a name with separators in it from running into the next
  // field: the name a;b gives 3:a;b.
  std::string key =
      std::to_string(int(d.definition.kind)) + ";" + std::to_string(d.name.size()) + ":" + d.name;
  for (double v : d.definition.mm) put(key, v);
  if (d.definition.assembly) key += grundlage::json::debug_text(*d.definition.assembly);
  key += d.dissolve ? "|D" : "|-";
  for (const DraftRow& r : d.rows) {
    key += r.marked ? 'm' : 'u';
    key += std::to_string(r.local) + ",";
    for (double v : r.values) put(key, v);
  }
  return key;
}

const TypeSummary& type_preview_summary(TypeDraft& d, const gebaeude::Items& working,
                                        const projekt::Book& model) {
  std::string key = summary_cache_key(d);
  // Filled here just while empty, so it stands for the draft as it was at that call; an edit made
  // earlier would be part of the baseline.
  if (!d.opened_key) d.opened_key = key;
  if (d.summary && key == d.summary_key) return *d.summary;
  TypeSummary out;
  auto applied = apply_type_edit(d, working, model);
  if (!applied) {
    // The refusal is kept like a result, so an unchanged draft that fails is not applied again on
    // the next call.
    out.message = applied.error().text;
  } else {
    out.total = applied->total;
    out.storeys = applied->storeys;
    out.changes_model =
        !gebaeude::same_items(applied->items, working) || !gebaeude::models_equal(applied->model, model);
  }
  d.summary = std::move(out);
  d.summary_key = std::move(key);
  return *d.summary;
}

std::vector<std::string> storey_count_texts(const std::vector<StoreyStats>& storeys,
                                            const projekt::Book& model) {
  std::vector<std::string> out;
  for (const StoreyStats& s : storeys)
    out.push_back(gebaeude::storey_label(model, s.storey) + " × " +
                  std::to_string(s.stats.assigned + s.stats.dissolved));
  return out;
}

SummaryLines summary_lines(const TypeSummary& s, const Definition& def, const projekt::Book& model) {
  SummaryLines l;
  // A refused draft has no figures: its message takes the counts line and the other two lines stay
  // empty.
  if (s.message) {
    l.counts = *s.message;
    return l;
  }
  const DraftStats& t = s.total;
  l.counts = std::to_string(t.assigned) + " zugeordnet   ·   " + std::to_string(t.changed) +
             " geändert   ·   " + std::to_string(t.with_exceptions) + " mit Ausnahmen   ·   " +
             std::to_string(t.dissolved) + " gelöst";
  if (def.assembly)
    l.changes = counted(t.changed_buildups, "1 geänderter Aufbau", " geänderte Aufbauten") + " · " +
                counted(t.own_window_details, "1 eigenes Fensterdetail", " eigene Fensterdetails");
  else
    l.changes = counted(t.changed_links, "1 geänderte Zuordnung", " geänderte Zuordnungen");
  if (!s.storeys.empty()) {
    std::string joined;
    for (const std::string& text : storey_count_texts(s.storeys, model))
      joined += (joined.empty() ? "" : "   ·   ") + text;
    l.changes += "   ·   " + joined;
  }
  l.measures = std::string(def.kind == gebaeude::Kind::wall ? "Wandfläche netto " : "Öffnungsfläche ") +
               signed_three(t.area_delta) + " m²   ·   Wandvolumen netto " + signed_three(t.volume_delta) +
               " m³";
  return l;
}

std::string list_number(double mm) {
  return grundlage::text::decimal_comma(mm, 3, grundlage::text::Zeros::trim);
}

void bind_marked_rows(TypeDraft& d) {
  for (DraftRow& r : d.rows)
    if (r.marked) r.local = 0;
}

void hold_present_value(DraftRow& row, int column) {
  // Column 1 adds 2 to the mask and column 2 adds 4, leaving the other bits alone. The stored
  // value is the item's present size, so holding a column does not alter its measure.
  row.local |= std::uint8_t(1u << column);
  row.values[column] = gebaeude::item_size_mm(row.item)[column];
}

std::optional<std::uint32_t> first_type_of_kind(const TypeBook& book, gebaeude::Kind kind) {
  for (const auto& [number, def] : book.definitions)
    if (def.kind == kind) return number;
  return std::nullopt;
}

std::vector<TypeWindowEntry> component_type_entries(const projekt::Book& model, gebaeude::Kind kind) {
  std::vector<TypeWindowEntry> out;
  for (const auto& [number, def] : model.types.definitions)
    if (def.kind == kind) out.push_back({number, 0});
  // A project without a house counts as one storey, so the list has an entry for storey 0 even
  // then.
  const std::size_t storeys = model.house ? model.house->levels.size() : 1;
  for (std::size_t n = 0; n < storeys; ++n) out.push_back({std::nullopt, n});
  return out;
}

std::size_t opening_type_entry(const std::vector<TypeWindowEntry>& entries, std::optional<std::uint32_t> type,
                               const projekt::Book& model) {
  if (type)
    for (std::size_t k = 0; k < entries.size(); ++k)
      if (entries[k].type == type) return k;
  // A missing or unknown type falls back to the active storey's entry, then to the first storey
  // entry, then to 0, even for an empty list. With types 3 and 5 followed by storeys 0 and 1,
  // active storey 1 gives index 3.
  const std::uint64_t active = projekt::active_storey(model);
  std::optional<std::size_t> first_storey;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].type) continue;
    if (entries[k].storey == active) return k;
    if (!first_storey) first_storey = k;
  }
  return first_storey.value_or(0);
}

std::vector<std::size_t> shown_rows(const TypeDraft& d) {
  std::vector<std::size_t> out;
  // Collects indices into d.rows and not copies, so a position in the shown list must go through
  // this result to reach its row.
  for (std::size_t k = 0; k < d.rows.size(); ++k)
    if (!d.storey_view || d.rows[k].storey == *d.storey_view) out.push_back(k);
  return out;
}

}  // namespace ortval::typen::entwurf
