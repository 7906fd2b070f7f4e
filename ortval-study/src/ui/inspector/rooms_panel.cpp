/*
 * Edits one zone's name, conditioned flag and usage numbers directly in the records passed by
 * reference, so the caller has nothing to copy back. show_rooms_panel first settles whether the
 * zone has an entry in per_zone, then hands that entry or the shared profile to profile_fields,
 * which draws the same fields for both. The remaining functions turn stored codes into German or
 * Italian labels and add up the exterior faces of a wall.
 */
#include "ortval-study/src/ui/inspector/rooms_panel.hpp"

#include "imgui.h"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace {

// A whole-hour field over a 32-bit stored value.
bool hour_field(std::string_view label, std::uint32_t& value, std::uint32_t hi) {
  // The field edits a 64-bit copy. Limiting it to hi before the cast keeps the narrowing lossless,
  // since hi itself has 32 bits.
  std::uint64_t v = value;
  if (!count_field(label, v, 0, hi, "h")) return false;
  value = static_cast<std::uint32_t>(std::min<std::uint64_t>(v, hi));
  return true;
}

bool profile_fields(records::Usage& u, bool it) {
  bool changed = false;
  // The results are joined with |=, which does not short-circuit. With || the fields after an
  // edited one would not be drawn in that frame.
  changed |=
      check_box(tr(it, "Frei schwingend · ohne Heizen und Kühlen", "Senza riscaldamento e raffrescamento"),
                u.free_floating);
  // Both bounds are read before either field is drawn, so the set point never passes the limit here.
  const double heat_hi = u.cool, cool_lo = u.heat;
  changed |= number_field(tr(it, "Heizsollwert", "Riscaldamento"), u.heat, -30, heat_hi, 0.1, "°C");
  changed |= number_field(tr(it, "Kühlgrenze", "Limite estivo"), u.cool, cool_lo, 70, 0.1, "°C");
  changed |= number_field(tr(it, "Luftwechsel", "Ricambio d’aria"), u.air_change, 0, 50, 0.01, "1/h");
  changed |= number_field(tr(it, "Nachtlüftung", "Ventilazione notturna"), u.night_air, 0, 50, 0.01, "1/h");
  changed |= number_field(tr(it, "Rückgewinnung", "Recupero"), u.recovery, 0, 1, 0.005, "");
  changed |= number_field(tr(it, "Personen", "Persone"), u.occupancy, 0, 10000, 0.1, "");
  changed |= hour_field(tr(it, "Beginn", "Inizio"), u.start_hour, 23);
  // The end may be 24 while the start stops at 23, so a period such as 8 to 24 can run to
  // midnight.
  changed |= hour_field(tr(it, "Ende", "Fine"), u.end_hour, 24);
  changed |= number_field(tr(it, "Interne Last", "Carichi interni"), u.watt_per_m2, 0, 1000, 0.1, "W/m²");
  changed |= number_field(tr(it, "Speicherkapazität", "Capacità"), u.capacity, 0, 5000, 1, "kJ/(m²K)");
  changed |= number_field(tr(it, "Sonnenschutzanteil", "Ombreggiamento"), u.shade, 0, 1, 0.005, "");
  changed |= number_field(tr(it, "Gesamtenergie g", "Fattore solare g"), u.gain_factor, 0, 1, 0.005, "");
  changed |= number_field(tr(it, "Erdreich", "Terreno"), u.ground, -30, 60, 0.1, "°C");
  changed |= number_field(tr(it, "Anfangstemperatur", "Temperatura iniziale"), u.start_t, -30, 60, 0.1, "°C");
  changed |= number_field(tr(it, "Anfangsfeuchte", "Umidità iniziale"), u.initial_rh, 0, 100, 1, "%");
  return changed;
}

}  // namespace

bool show_rooms_panel(RoomsPanel p) {
  const bool it = p.italian;
  // The disabled state must be closed again below under the same condition, so no return may be
  // placed in between.
  if (!p.editable) ImGui::BeginDisabled();
  bool changed = false;
  secondary_label(tr(it, "Raumname", "Nome locale"));
  changed |= text_field("room-name", p.zone.name);
  changed |= check_box(tr(it, "Konditionierte Zone", "Zona climatizzata"), p.zone.inside);
  bool own = p.per_zone.contains(p.zone.id);
  if (check_box(tr(it, "Eigenes Profil für diesen Raum", "Profilo specifico per il locale"), own)) {
    // Ticking the box copies the shared profile as starting values. Clearing it discards the
    // zone's own numbers, and ticking it again starts from the shared ones.
    if (own)
      p.per_zone.insert_or_assign(p.zone.id, p.usage);
    else
      p.per_zone.erase(p.zone.id);
    changed = true;
  }
  // Looked up after the check box was handled, so the caption and fields below already match a
  // profile added or erased in this frame.
  const auto found = p.per_zone.find(p.zone.id);
  const bool has_own = found != p.per_zone.end();
  secondary_label(has_own ? tr(it, "Gilt für den gewählten Raum.", "Solo per il locale selezionato.")
                          : tr(it,
                               "Gilt für alle Räume ohne eigenes Profil.",
                               "Si applica ai locali senza un profilo specifico."));
  // Both choices are stored objects, so the fields write into the map entry or the shared profile
  // and not into a temporary.
  changed |= profile_fields(has_own ? found->second : p.usage, it);
  if (!p.editable) ImGui::EndDisabled();
  return p.editable && changed;
}

std::string project_kind_label(std::string_view code, bool it) {
  if (code == "new") return tr(it, "Neubau", "Nuova costruzione");
  if (code == "existing") return tr(it, "Bestand", "Edificio esistente");
  if (code == "renovation") return tr(it, "Sanierung", "Riqualificazione");
  return std::string(code);
}

std::array<std::string, 3> project_kind_labels(const std::array<std::string_view, 3>& codes, bool it) {
  return {
      project_kind_label(codes[0], it), project_kind_label(codes[1], it), project_kind_label(codes[2], it)};
}

std::array<std::string, 4> building_use_labels(const std::array<std::string_view, 4>& codes, bool it) {
  const records::Lang lang = it ? records::Lang::it : records::Lang::de;
  std::array<std::string, 4> out;
  for (std::size_t i = 0; i < 4; ++i) out[i] = report::use_case_label(lang, codes[i]);
  return out;
}

// A face with `to` set is skipped as not exterior. Exterior faces of 10 gross and 8 opaque and of
// 5 and 5 give {15, 13}; a wall without a matching face gives {0, 0}.
std::pair<double, double> wall_face_areas(const std::vector<records::Face>& faces, std::uint32_t wall) {
  double gross = 0, opaque = 0;
  for (const records::Face& f : faces)
    if (f.wall == wall && !f.to) gross += f.gross, opaque += f.opaque;
  return {gross, opaque};
}

}  // namespace studie::ui
