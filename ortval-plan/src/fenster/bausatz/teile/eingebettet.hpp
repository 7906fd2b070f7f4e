#pragma once
// Small control groups that dialogs of other parts of the planner embed: the cost view's heading and tabs,
// the wall-joining tool's local-model box, the plan book's interface language, the checksum copy, the
// photo set's tabs, the route preference, and three rows of fixed-size text cells (the opening-offset
// list header, the profile sketch's status cell and the survey comparison header). Each reads and writes
// only the fields it is given.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/daten/raeume/kosten/billing.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"

namespace ortval::teile {

// "Mengen und Kosten", then "Wandschichten", "Öffnungen", "Rückbau"; a changed tab selects the first row
// of its kind, or none.
void show_cost_view_tabs(raeume::kosten::QuantityGroup& tab, std::optional<std::size_t>& row,
                         std::span<const raeume::kosten::Quantity> rows);

// "Lokale KI" with "Beispiel", which replaces the order text, and while a failure is held "Manuell
// fortfahren", which drops the failure and the model's proposal so the tool goes on by hand.
void show_joining_model_box(std::string& order_text, std::string& failure_text,
                            std::optional<agent::Command>& proposal);

// "DE", "IT", "EN", "FR" (0 to 3).
void show_interface_language_choices(std::uint64_t& language);

// "SHA-256" and "Kopieren", which puts the whole checksum on the clipboard.
void show_checksum_copy(const std::string& checksum);

struct PhotoSetCount {
  std::size_t usable{}, total{};
};
// "Bildsatz" (with a photo set, else "Eingabe") and "Profil und Kontrolle" on the page; with a photo set
// also "{usable} von {total} Bildern".
void show_photo_set_tabs(std::size_t& page, std::optional<PhotoSetCount> photo_set);

// "Kurzer Weg" (0) and "Wenige Bögen" (1).
void show_route_preference(int& preference);

// A cell of fixed size in the row the host opened, after the previous item: its text one line, cut with
// "…" where it does not fit, centred; with `hover_whole` the whole text shows as hover text.
struct TextCell {
  float width{}, height{}, size{};
  rahmen::Ink ink{};
  bool semibold{};
};
void text_cell(std::string_view text, const TextCell& cell, bool first_in_row, bool hover_whole = false);

// 28 px of room, then "Nummer" (83 px), "Bauteil" (the component column), "Versatz mm" (111 px), "Achse mm"
// (the axis column), each 19 px high.
void show_offset_list_header(float component_width, float axis_width);

// The status hint at max(width, 45) × 20 px, cut to one line with the whole text on hover.
void show_status_text_cell(float width, std::string_view text, rahmen::Ink colour);

// "Vermessung" 122 px, "Bisher" and "Nach Übernahme" each (free width − 155) / 2 px, 18 px high.
std::array<float, 3> survey_change_cell_widths(float free_width);
void show_survey_change_header(float free_width);

}  // namespace ortval::teile