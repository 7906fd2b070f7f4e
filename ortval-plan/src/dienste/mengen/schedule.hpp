#pragma once
// The area schedule: the building as three finished lists for output (rooms, element quantities and
// openings) in the plan language, with the shared pieces the other lists reuse: the list record, number
// texts and storey abbreviations. Pure: reads the model, changes nothing.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::mengen {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Plate;
using gebaeude::Pt;

struct ScheduleTable {
  std::string title;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // finished cell texts, one per column
  std::string note;
  friend bool operator==(const ScheduleTable&, const ScheduleTable&) = default;
};

using bezug::Box;

// One word in the four plan languages, German first; an unknown language counts as German.
struct Words {
  const char* de;
  const char* it;
  const char* en;
  const char* fr;
};
const char* in_language(const ausgabe::Meta& meta, const Words& words);

ScheduleTable new_schedule_table(std::string title, std::vector<std::string> headings, std::string note);

// Appends one row of cell texts, moving them in (a braced list would copy each text).
template <class... Cells>
void add_schedule_row(ScheduleTable& table, Cells&&... cells) {
  auto& row = table.rows.emplace_back();
  row.reserve(sizeof...(Cells));
  (row.emplace_back(std::forward<Cells>(cells)), ...);
}

// Fixed decimals, correctly rounded, decimal comma except in English; no minus sign on a zero.
std::string format_schedule_number(const ausgabe::Meta& meta, double value, int decimals);
// "a × b" with three decimals each.
std::string format_dimensions(const ausgabe::Meta& meta, double a, double b);
double ring_perimeter(const std::vector<Pt>& ring);

// The user's name of storey n, else EG/PT/GF/RDC for the ground storey, "2. OG"/"P2"/"L2"/"R+2" above it
// and the short default name below it.
std::string storey_abbreviation(const projekt::Book& model, const ausgabe::Meta& meta, std::size_t n);

// The slab opening over the stair that starts on storey n − 1 (none for storey 0 or without such a stair).
using bezug::stair_opening_rect;

void add_quantity_row(ScheduleTable& quantities, const ausgabe::Meta& meta, const std::string& storey,
                      const std::string& element, const std::string& geometry, double thickness, double gross,
                      double deduction);
void add_slab_row(ScheduleTable& quantities, const ausgabe::Meta& meta, const std::string& storey,
                  const std::string& element, const Plate& plate, const std::optional<Box>& box);
// Doors and windows filed under their host id, in list order.
std::map<std::uint32_t, Items> openings_by_host(const Items& items);
void add_wall_and_opening_rows(ScheduleTable& quantities, ScheduleTable& openings, const ausgabe::Meta& meta,
                               const std::string& storey, const Items& items);

// Storey n's rooms as rows: number as in the plan's stamps, basis, perimeter, gross, void (the part inside
// the stair opening box) and net area, bounding walls, and the room-book columns when the book holds records.
void add_room_rows(ScheduleTable& rooms, const ausgabe::Meta& meta, const std::string& storey,
                   const Items& items, const std::optional<Box>& box, const projekt::Book& model,
                   std::size_t n);

// Rooms, quantities and openings, in that order.
std::vector<ScheduleTable> build_area_schedule(const projekt::Book& model, const Items& working,
                                               const ausgabe::Meta& meta);

// "W-07": the letter and the id with at least two digits.
std::string id_label(const char* prefix, std::uint32_t id);

}  // namespace ortval::mengen

namespace ortval::mengen {

struct SummaryLine {
  std::string label, value;
  friend bool operator==(const SummaryLine&, const SummaryLine&) = default;
};

// (label, value with 4 decimals, a blank, unit).
SummaryLine summary_line(const ausgabe::Meta& meta, const std::string& label, double value,
                         const std::string& unit);

// Three key figures of list 1 (rooms), 2 (quantities) or 3 (openings) by the rules of the lists; any
// other number gives three empty lines.
std::vector<SummaryLine> schedule_summary(const Items& working, const projekt::Book& model,
                                          const ausgabe::Meta& meta, int list);

}  // namespace ortval::mengen
