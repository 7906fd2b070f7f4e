#pragma once
// Small operations that dialogs of other subsystems draw their buttons, choice rows, list entries,
// collapsible sections and scopes through, so that texts, sizes and states read alike everywhere.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::knoepfe {

// The fixed choice buttons of the neighbouring dialogs: label, width in points, highlighted form.
enum class ClosureButton : std::uint8_t {
  section_adjust,       // "Anpassen …"
  turn_stair,           // "L- / U-Treppe"
  offset_check,         // "Versatz prüfen"
  survey_reference,     // "Bezug prüfen"
  storey_variant,       // "Übernehmen", storey stack variant bar
  measurement_control,  // "Übernehmen", measurement control
  cost_view,            // "Übernehmen", cost and quantity view
  trim_join,            // "Übernehmen", trim-and-join proposal
  parallel_offset,      // "Versatz übernehmen"
  structure_changes,    // "Übernehmen", project structure changes
  services_design,      // "Netz übernehmen"
  analysis,             // "Übernehmen", analysis bar
  plan_output,          // "Ausgabe vorbereiten"
  opening_correction,   // "Öffnung ändern"
  site_journal,         // "Ins Journal aufnehmen"
  site_package,         // "Paket sichern"
  site_plan_book,       // "Zum Planbuch"
  earthworks_order,     // "Auftrag prüfen"
  earthworks_balance,   // "Bilanz prüfen"
  survey_mark,          // "Vormerken"
};
struct ClosureButtonLook {
  std::string_view label;
  float width;
  bool selected;
};
ClosureButtonLook closure_button_look(ClosureButton button);

// A choice button inside a scope that is disabled while `enabled` is false.
look::ButtonResponse enabled_choice_button(bool enabled, std::string_view label, float width, bool selected);
look::ButtonResponse enabled_choice_button(bool enabled, ClosureButton button);
// The same, true only on a click while enabled.
bool closure_button(ClosureButton button, bool enabled);

// "L- / U-Treppe" of the building-model workspace bar: drawn only above 151 points of row width, with its
// hover text; true on a click.
bool turn_stair_bar_button(float row_width, bool enabled);

// "Schritt wiederholen" / "Schritt zurücknehmen", 191 points; a click sets `request`, nothing clears it.
void journal_step_button(bool enabled, bool redo, bool& request);

struct ChoiceEntry {
  std::uint8_t value;
  std::string_view text;
};
// The hover text of each entry of an opening's fixed point ("A", "Achse", "B").
inline constexpr std::string_view fixed_point_hover =
    "A und B sind Anfang und Ende der Öffnung. Die Achse hält die Mitte fest.";
// Selectable labels; a click on another entry writes its value. True when the choice changed.
// A host that lays the entries out itself (a row aligned to the right, say) passes `place`, called
// with each entry's index and text width before it is drawn, instead of the entries following each other.
bool choice_row(std::uint8_t& choice, std::span<const ChoiceEntry> entries, std::string_view label = {},
                std::string_view hover = {}, bool enabled = true,
                const std::function<void(std::size_t, float)>& place = {});

// The roles of a reference distance of the survey scale: 0 scale, 1 building check, 2 detail check.
inline constexpr ChoiceEntry control_roles[] = {
    {0, "Skalierung"}, {1, "Kontrolle Gebäude"}, {2, "Kontrolle Detail"}};
// The list of the role box: the three roles one below the other. True when the role changed.
bool control_role_list(std::uint8_t& role);

// "Projektnull" for none, then one entry per name. True when the index changed.
bool optional_index_entries(std::optional<std::size_t>& index, std::span<const std::string> names);

// A collapsible section, closed until opened, its body indented; true while open.
bool collapsing_section(const char* title, bool semi_teal, const std::function<void()>& body);
// "Restfehler je Marke" in a scope of its own per transition, so each keeps its open state.
bool keyed_residual_section(std::uint64_t a, std::uint64_t b, const std::function<void()>& body);

// Everything drawn while it lives shows disabled and takes no input, when `disabled` is set.
class DisabledScope {
 public:
  explicit DisabledScope(bool disabled);
  ~DisabledScope();
  DisabledScope(const DisabledScope&) = delete;
  DisabledScope& operator=(const DisabledScope&) = delete;

 private:
  bool disabled_;
};

// The panel drawn inside a scope that is disabled while `enabled` is false; its result unchanged.
template <class Panel>
auto enabled_panel_scope(bool enabled, Panel&& panel) {
  DisabledScope scope(!enabled);
  return panel();
}

// The transitions page: its header in one row (wide from a page width of 740 points), a separator, then
// its body in an area of the page's size; all disabled while `enabled` is false.
void transitions_page_frame(bool enabled, float page_width, float page_height,
                            const std::function<void(bool wide)>& header, const std::function<void()>& body);

// Number field rows of the neighbouring dialogs; labels at 12 pt in slate, metre fields with a decimal comma.
void clear_height_row(double& clear);                     // "Lichte Höhe", 0.5 … 100 m, 0.005 per point
void free_reference_fields(std::span<double, 4> values);  // four fields, −100000 … 100000, no unit
void width_depth_rows(double& width, double& depth);      // "Breite", "Tiefe", 1 … 2000 m
void storeys_height_rows(std::uint64_t& storeys, double& height);  // "Geschosse" 1 … 512, "Höhe" 1 … 20 m
void position_rows(double& x, double& y);                          // "X", "Y", −100000 … 100000 m
void metre_row(double& value, double min, double max);             // one field with " m"

// The teal account button (at least 120 × 34) and the assistant's "Änderungen prüfen" / "Übernehmen".
bool primary_action_button(std::string_view label);
// The account dialog's rows still call it by this name.
inline bool accent_button(std::string_view label) {
  return primary_action_button(label);
}
void transmission_review_buttons(bool& send, bool& back);
look::ButtonResponse check_or_adopt_button(bool enabled, bool adopt_stage, bool italian);

}  // namespace ortval::knoepfe