/*
 * Draws the body of the dialog that edits an opening or adds a window, and writes its typed values
 * into the selected variant. Both public functions first resolve the dialog's state to a face and,
 * for an existing one, an opening, so a stale selection ends in a failure instead of a bad index.
 * The body edits the fields held in the state frame by frame; the model changes when its button
 * hands over to the apply step. That step alters geometry first, then the U-value, selection and
 * dialog state, so a failed placement leaves the dialog open.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/study/plan_refresh.hpp"
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/src/ui/inspector/rooms_panel.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

using study::StudyState;

namespace {

// The pointers lead into the selected variant's model and hold only until its faces or openings
// change; `window` and `area` are copies.
struct Target {
  const records::Face* face{};
  const records::Opening* opening{};  // none for a window to add
  bool window{};
  double area{};
};

// An edit marked as adding a window takes precedence over a selected opening. Its area is 0, as
// the wall has lost nothing to it yet.
grundlage::Result<Target> find_target(const StudyState& s) {
  if (s.study.selected >= s.study.project.cases.size()) return grundlage::fail("Variante / Variante");
  const records::Model& m = s.study.project.cases[s.study.selected].model;
  if (s.opening_edit && s.opening_edit->add_window) {
    if (s.opening_edit->face >= m.faces.size()) return grundlage::fail("Wand / parete");
    return Target{&m.faces[s.opening_edit->face], nullptr, true, 0};
  }
  if (!s.study.opening) return grundlage::fail("ID");
  const auto found = study::find_opening_by_id(m.faces, *s.study.opening);
  if (!found) return grundlage::fail("Öffnung / Apertura");
  const auto [face, opening] = *found;
  return Target{face, opening, opening->kind == "window", opening->area};
}

// Pads to at least two digits and never cuts: 7 gives "07", 105 gives "105".
std::string two_digits(std::uint64_t n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

}  // namespace

grundlage::Result<void> apply_opening_edit(StudyState& s) {
  // Variant 0 is the reference A, which the dialog promises to leave unchanged, so it is refused
  // before anything is looked up.
  if (s.study.selected == 0) return grundlage::fail("A");
  auto target = find_target(s);
  if (!target) return std::unexpected(target.error());
  records::Case& c = s.study.project.cases[s.study.selected];
  // The fields hold millimetres and the model metres: a width of 1200 becomes 1.2.
  const model::Placement at{
      s.opening_offset / 1000, s.opening_width / 1000, s.opening_height / 1000, s.opening_sill / 1000};
  std::uint32_t id = 0;
  if (s.opening_edit && s.opening_edit->add_window) {
    // The same insertion that carries a study's own windows over into a refreshed plan.
    if (auto ok = study::add_study_window(c.model, s.opening_edit->face, s.opening_edit->new_id, at); !ok)
      return ok;
    id = s.opening_edit->new_id;
  } else {
    // Read the id before the update, while the pointer into the model is still good. Past this
    // branch only the copied `window` flag of the target is used.
    id = target->opening->id;
    if (auto ok = model::update_opening(c.model, id, at); !ok) return ok;
  }
  // Uw belongs to the variant's fabric, not to the opening, so this changes it for all windows of
  // the variant. It is written after the placement has succeeded.
  if (target->window) c.fabric.uw = s.opening_uw;
  study::apply_volume_selection(
      s.volume_view, s.study, {study::pick_opening, static_cast<std::int32_t>(id), 0});
  s.dirty = true;
  s.opening_edit.reset();
  s.dialog.reset();
  return {};
}

grundlage::Result<void> show_opening_edit_body(StudyState& s, float width) {
  const bool it = s.study.lang == records::Lang::it;
  auto target = find_target(s);
  if (!target) return std::unexpected(target.error());
  const records::Case& c = s.study.project.cases[s.study.selected];
  // A window being added has no opening yet, so its title shows the id reserved for it.
  const std::uint32_t number = target->opening  ? target->opening->id
                               : s.opening_edit ? s.opening_edit->new_id
                                                : 0;
  const std::string letter = target->window ? "F" : it ? "P" : "T";
  caption_label(std::string(it ? "Proposta " : "Entwurf ") + c.name + " · W-" +
                two_digits(target->face->wall) + " · " + letter + "-" + two_digits(number));
  number_field(it ? "Larghezza" : "Breite", s.opening_width, 50, 100000, 1, "mm");
  number_field(it ? "Davanzale" : "Brüstung", s.opening_sill, 0, 100000, 1, "mm");
  number_field(it ? "Altezza" : "Höhe", s.opening_height, 50, 100000, 1, "mm");
  number_field(it ? "Distanza dall’inizio del tratto" : "Abstand ab Abschnittsanfang",
               s.opening_offset,
               0,
               1000000,
               1,
               "mm");
  const records::Pt a = target->face->a, b = target->face->b;
  // The start shown is the end with the smaller x, or the smaller y where x is equal, whichever
  // way the face was drawn: (4, 0) to (0, 0) starts at (0, 0).
  const records::Pt start = (a.x < b.x || (a.x == b.x && a.y <= b.y)) ? a : b;
  secondary_label(std::string(it ? "Inizio" : "Anfang") + "   (" + model::format_decimal(start.x, 2) + ", " +
                  model::format_decimal(start.y, 2) + ") m    ·    " + (it ? "Lunghezza" : "Länge") + "   " +
                  model::format_decimal(std::hypot(b.x - a.x, b.y - a.y), 2) + " m");
  if (target->window)
    number_field(
        it ? "Uw di tutte le finestre" : "Uw für alle Fenster", s.opening_uw, 0.01, 20, 0.01, "W/(m²K)");
  // Square millimetres to square metres: 1200 by 1500 gives 1.8 m².
  const double area = s.opening_width * s.opening_height / 1e6;
  value_row(it ? "Nuova area" : "Neue Fläche", model::format_decimal(area, 2) + " m²");
  if (!target->face->to) {
    // The net area already lacks the old opening, so that is given back before the new one is
    // taken off: 10 m² net, 1.5 old and 1.8 new leave 9.7.
    const double net = wall_face_areas(c.model.faces, target->face->wall).second;
    value_row(it ? "Parete residua" : "Verbleibende Wand",
              model::format_decimal(net + target->area - area, 2) + " m²");
  }
  note_card(
      it ? "Il riferimento A rimane invariato. Dopo la modifica occorre ripetere i calcoli interessati."
         : "Die Referenz A bleibt erhalten. Betroffene Läufe müssen nach der Änderung neu berechnet werden.",
      false,
      8,
      12);
  ImGui::Dummy(ImVec2(0, 5));
  (void)width;
  if (pill_row("apply", it ? "Applica modifica" : "Änderung übernehmen", "Check", true))
    return apply_opening_edit(s);
  return {};
}

}  // namespace studie::ui
