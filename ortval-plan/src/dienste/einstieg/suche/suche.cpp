/*
 * Answers a start view query in two ways: a number at its end is looked up among the items storey
 * by storey, and the whole query goes to the command search, whose rows are then filtered by what
 * is there to reopen or restore. Commands are handed on as row indices into the command catalogue;
 * the start list finds its rows there by tag.
 */
#include "ortval-plan/src/dienste/einstieg/suche/suche.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/einstieg/suche.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::einstieg {
namespace {

std::optional<std::size_t> row_of(Command tag) {
  const auto cat = command_catalogue();
  for (std::size_t i = 0; i < cat.size(); ++i)
    if (cat[i].command.tag == tag) return i;
  return std::nullopt;
}

std::string metres(double v) {
  return grundlage::text::decimal_comma(v, 3);
}

}  // namespace

std::optional<ElementHit> search_element(const projekt::Book& model, const gebaeude::Items& working,
                                         std::string_view query) {
  // A normalized "fenster #21" becomes "fenster21": `digits` ends at 7, which gives the prefix
  // "fenster" and the number 21. Digits alone leave the prefix empty, so an item of whatever kind
  // matches.
  std::string q;
  for (char c : normalize_search_text(query))
    if (c != ' ' && c != '\t' && c != '#' && c != '-') q += c;
  std::size_t digits = q.size();
  while (digits > 0 && q[digits - 1] >= '0' && q[digits - 1] <= '9') --digits;
  // No digit at the end, as in an empty query, means there is no number to look up.
  if (digits == q.size()) return std::nullopt;
  std::uint32_t id{};
  const char* end = q.data() + q.size();
  auto [ptr, ec] = std::from_chars(q.data() + digits, end, id);
  if (ec != std::errc() || ptr != end) return std::nullopt;  // beyond 32 bits
  const std::string prefix = q.substr(0, digits);

  const std::size_t storeys = model.house ? model.house->levels.size() : 1;
  const std::size_t active = projekt::active_storey(model);
  for (std::size_t k = 0; k < storeys; ++k) {
    // Without a house the loop runs once and reads `working`. With one, `working` replaces the
    // stored plan of the active storey, and other storeys without a plan are skipped.
    const gebaeude::Items* items = &working;
    if (model.house && k != active) {
      if (!model.house->levels[k].plan) continue;
      items = &model.house->levels[k].plan->items;
    }
    for (const gebaeude::Item& it : *items) {
      if (it.id != id) continue;
      const std::string_view kind = gebaeude::kind_word(it.kind);
      // A wrong kind only passes over this item; the same number on a later storey can still
      // match.
      if (!prefix.empty() && prefix != "id" && !normalize_search_text(kind).starts_with(prefix)) continue;
      ElementHit hit;
      hit.command = EditorCommand{Command::component, 0, static_cast<std::int32_t>(id), k};
      hit.point = {(it.a.x + it.b.x) / 2, (it.a.y + it.b.y) / 2};
      hit.title =
          std::string(kind) + "  #" + std::to_string(id) + "    ·    " + gebaeude::storey_label(model, k);
      hit.subtitle =
          "Im Grundriss zeigen    ·    X " + metres(hit.point.x) + " m    Y " + metres(hit.point.y) + " m";
      return hit;
    }
  }
  return std::nullopt;
}

StartSearch search_start_view(const projekt::Book& model, const gebaeude::Items& working,
                              std::string_view query, bool has_last_file, bool has_backup) {
  StartSearch out;
  out.element = search_element(model, working, query);
  const auto cat = command_catalogue();
  // Filtering only leaves rows out, so the order of the search is kept.
  for (std::size_t row : search_commands(query)) {
    const Command tag = cat[row].command.tag;
    if ((tag == Command::recent_file && !has_last_file) ||
        (tag == Command::restore_work_state && !has_backup))
      continue;
    out.commands.push_back(row);
  }
  return out;
}

std::vector<StartAction> start_actions(const std::optional<std::string>& last_file, bool has_backup) {
  std::vector<StartAction> out;
  // The order of the calls is the order of the list; a tag the catalogue lacks adds nothing.
  const auto add = [&](Command tag, std::string subtitle) {
    if (auto row = row_of(tag)) out.push_back({*row, std::move(subtitle)});
  };
  if (has_backup) add(Command::restore_work_state, "Lokale Sicherung der letzten Sitzung prüfen");
  add(Command::blank, "Mit W eine Wand oder mit R einen Raum zeichnen");
  if (last_file && !last_file->empty()) {
    add(Command::recent_file, std::filesystem::path(*last_file).filename().string());
    // out.back() must be the entry just added, here and in the other branch, so the catalogue has
    // to hold recent_file.
    out.back().hover = *last_file;
  } else {
    add(Command::recent_file, "Noch keine Zeichnung geöffnet");
    out.back().enabled = false;
  }
  add(Command::residential, "Umbau · Keller, 2 Wohnebenen, Dach und Technik");
  add(Command::sample_house, "Das Beispiel mit zwei Geschossen erkunden");
  add(Command::office_park, "8 Geschosse · 54.144 Objekte · synthetisches Beispiel");
  return out;
}

}  // namespace ortval::einstieg
