/*
 * Detects what changed between two issues by comparing hashes. Each drawing item and each sheet is
 * written as JSON text and reduced to a SHA-256, and those hashes, kept in the last issue's
 * record, are compared with the current ones. Items are matched by identity token and sheets by
 * sheet number, so what is missing on one side is reported as new or removed. Sheet comparison
 * also decides the next index. The field order inside the hashed texts is part of the stored
 * state: altering it would make unchanged items and sheets count as changed at the next issue.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"

namespace ortval::planbuch {
namespace {

// Indexed by the numeric value of an item's kind, so the order has to follow that enumeration; a
// kind past the end is called "Objekt".
constexpr const char* kind_names[] = {"Wand", "Linie", "Kreis", "Tür", "Fenster", "Maß", "Licht", "Luft"};

// The JSON of a record or null; none when the writer fails.
template <class T>
std::optional<std::string> json_or_null(const T* value) {
  if (!value) return "null";
  auto text = grundlage::json::write(*value);
  if (!text) return std::nullopt;
  return *text;
}

template <class T>
std::string json_text(const T& value) {
  auto text = grundlage::json::write(value);
  return text ? *text : "null";
}

}  // namespace

// Walks the storeys upwards and keys each item by its identity token; if a token occurs twice, the
// later item replaces the earlier one. The code shown in change lines joins kind and id, so a wall
// with id 7 becomes "Wand 07".
std::map<std::string, Part> collect_object_states(const gebaeude::Items& working,
                                                  const projekt::Book& model) {
  std::map<std::string, Part> out;
  const std::size_t count = gebaeude::storey_count(model);
  for (std::size_t s = 0; s < count; ++s) {
    const gebaeude::Items* items = gebaeude::model_storey_items(model, working, s);
    if (!items) continue;
    for (const gebaeude::Item& item : *items) {
      const auto kind = static_cast<std::size_t>(item.kind);
      char code[48];
      std::snprintf(code, sizeof code, "%s %02u", kind < 8 ? kind_names[kind] : "Objekt", item.id);
      const auto wall = model.walls.find(item.id);
      const auto window = model.windows.find(item.id);
      std::string written;
      gebaeude::write_input_item(item, written);
      const auto wall_text = json_or_null(wall == model.walls.end() ? nullptr : &wall->second);
      const auto window_text = json_or_null(window == model.windows.end() ? nullptr : &window->second);
      // The hash covers the item together with its wall and window records, with null where it has
      // none. Changing a wall's record therefore marks the wall as changed even when its geometry
      // stays the same.
      const std::string text =
          wall_text && window_text ? "[" + written + "," + *wall_text + "," + *window_text + "]" : "";
      out.insert_or_assign(identitaet::identity_token_u32(model.identities, "item", item.id),
                           Part{code,
                                grundlage::hashing::sha256_hex(text),
                                {(item.a.x + item.b.x) * 0.5, (item.a.y + item.b.y) * 0.5},
                                s});
    }
  }
  return out;
}

// The sheet's number and index are left out: the number is the key for matching, and the index is
// derived from whether this hash changed. The date is included, so a new date alone changes the
// hash of every sheet. Strings go in as JSON, whose quoting keeps a comma inside a name from being
// read as a field boundary.
std::string sheet_state_hash(const std::vector<std::string>& view_states, const Sheet& sheet,
                             const projekt::Book& model, const Sheets& sheets) {
  const ausgabe::Meta& m = model.meta;
  const std::string text =
      "[" + json_text(view_states) + "," + json_text(sheet.name) + "," + std::to_string(sheet.format) + "," +
      json_text(m.project) + "," + json_text(m.author) + "," + json_text(m.date) + "," + json_text(m.code) +
      "," + std::to_string(m.lang.value) + "," + json_text(sheets.terms) + "," + json_text(sheets.secondary) +
      "," + json_text(sheets.numbers) + "," + json_text(sheets.dates) + "]";
  return grundlage::hashing::sha256_hex(text);
}

// With issue 3, "B" gives "C", "09" gives "10", "007" gives "008" and "99" grows to "100", while
// "Z", "A1" and an empty index give "R03". A leading plus is dropped but counts towards the width,
// so "+7" becomes "08".
std::string advance_sheet_index(std::string_view t, std::uint64_t issue) {
  if (t.size() == 1 && t[0] >= 'A' && t[0] <= 'Y') return std::string(1, static_cast<char>(t[0] + 1));
  // Read as a 32-bit number: leading zeros of any count are fine, a value past the range is not.
  std::string_view digits = t.starts_with('+') ? t.substr(1) : t;
  std::uint32_t v = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // The whole text must be digits, hence the test that parsing stopped at its end; "1a" fails
  // here. The largest 32-bit value is excluded because its successor could not be read back as a
  // 32-bit number.
  if (!digits.empty() && error == std::errc{} && end == digits.data() + digits.size() && v < 4294967295u) {
    std::string next = std::to_string(std::uint64_t{v} + 1);
    if (next.size() < t.size()) next.insert(0, t.size() - next.size(), '0');
    return next;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "R%02llu", static_cast<unsigned long long>(issue));
  return buffer;
}

SheetComparison compare_sheet_states(const Sheets& sheets, const std::vector<SheetLayout>& layouts,
                                     const projekt::Book& model, std::uint64_t issue) {
  SheetComparison out;
  for (std::size_t i = 0; i < sheets.pages.size(); ++i) {
    const Sheet& sheet = sheets.pages[i];
    std::vector<std::string> views;
    if (i < layouts.size())
      for (const PlacedView& v : layouts[i].views) views.push_back(v.state_hash);
    const std::string hash = sheet_state_hash(views, sheet, model, sheets);
    const SheetState* previous = nullptr;
    if (sheets.last)
      if (const auto it = sheets.last->pages.find(sheet.nr); it != sheets.last->pages.end())
        previous = &it->second;
    std::string index = sheet.index;
    // The index advances just when the content changed and the index still equals the issued one.
    // If "B" was issued and the sheet now carries "D", it stays "D"; a sheet without a previous
    // state keeps its index too.
    if (previous && hash != previous->hash && index == previous->index)
      index = advance_sheet_index(index, issue);
    // An index that differs from the issued one counts as a change even if the hash is equal.
    if (!previous || hash != previous->hash || index != previous->index) {
      out.changed.push_back(sheet.nr);
      out.lines.push_back(sheet.nr + " · " + sheet.name + " · " + (previous ? previous->index : "neu") +
                          " → " + index);
    }
    out.indexes.push_back(index);
    out.pages.insert_or_assign(sheet.nr, SheetState{hash, index, std::move(views)});
  }
  // A renumbered sheet shows up twice, as new under its new number and as removed under the old
  // one.
  if (sheets.last)
    for (const auto& [nr, state] : sheets.last->pages)
      if (!out.pages.contains(nr)) {
        out.changed.push_back(nr);
        out.lines.push_back(nr + " · Blatt entfernt");
      }
  return out;
}

std::vector<std::string> list_object_changes(const std::map<std::string, Part>& before,
                                             const std::map<std::string, Part>& after,
                                             const projekt::Book& model) {
  std::vector<std::string> lines;
  for (const auto& [key, now] : after) {
    const auto it = before.find(key);
    if (it == before.end()) {
      lines.push_back(now.code + " · neu");
      continue;
    }
    const Part& old = it->second;
    if (old == now) continue;
    const std::string storey = gebaeude::storey_label(model, now.floor);
    // The distance is the sum of both axis offsets in metres, and anything up to 1e-6 counts as
    // unmoved. Stretching one end also shifts the centre: a wall from x = 0 to 4 extended to 5
    // moves it from 2 to 2.5 and is reported by its centres. A wall given a new record in place
    // falls to the other branch.
    if (std::abs(now.center[1] - old.center[1]) + std::abs(now.center[0] - old.center[0]) > 1e-6) {
      using grundlage::text::measure_number, grundlage::text::Unit;
      lines.push_back(now.code + " · " + storey + " · Mitte (" + measure_number(old.center[0], Unit::m) +
                      " / " + measure_number(old.center[1], Unit::m) + ") → (" +
                      measure_number(now.center[0], Unit::m) + " / " +
                      measure_number(now.center[1], Unit::m) + ") m");
    } else {
      lines.push_back(now.code + " · " + storey + " · Maße oder Parameter geändert");
    }
  }
  for (const auto& [key, old] : before)
    if (!after.contains(key)) lines.push_back(old.code + " · entfernt");
  return lines;
}

}  // namespace ortval::planbuch
