/*
 * Draws the input fields of a moisture run and the read-only lines that identify a finished one.
 * The fields write straight into the caller's values and report edits through a flag, leaving it
 * to the caller to mark the project as changed. Their order matters, because the limits of the
 * duration and of the output interval come from fields read just before them.
 */
#include "ortval-study/src/ui/inspector/hygro_panel.hpp"

#include "imgui.h"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

// `changed` is raised but not cleared here, so the caller starts it at false. Read-only mode shows
// the same fields disabled; BeginDisabled and EndDisabled test the same flag and must stay paired.
void show_hygro_grid_panel(bool editable, bool it, bool& changed, records::Moisture& m,
                           std::uint64_t weather_hours, double& inside, double& width, double& height) {
  if (!editable) ImGui::BeginDisabled();
  section_heading(tr(it, "Zeitraum und Raster", "Periodo e griglia"));
  std::size_t mode = m.three_d ? 1 : 0;
  if (segmented_choice(
          {tr(it, "2D · Schnitt", "2D · Sezione"), tr(it, "3D · Volumen", "3D · Volume")}, mode, "vapris")) {
    m.three_d = mode == 1;
    changed = true;
  }
  const std::uint64_t h = weather_hours;
  changed |= count_field(tr(it, "Startversatz", "Ora di avvio"), m.period_start, 0, h == 0 ? 0 : h - 1, "h");
  // The duration's range follows the start offset just read.
  const std::uint64_t h1 = h == 0 ? 1 : h;
  // The hours left after the start: 8760 weather hours and a start of 8000 leave 760. The
  // comparison keeps the unsigned subtraction from wrapping when a stored start lies past the end.
  const std::uint64_t rest = m.period_start > h1 ? 0 : h1 - m.period_start;
  changed |= count_field(tr(it, "Dauer", "Durata"), m.hours, 1, rest == 0 ? 1 : rest, "h");
  changed |= count_field(tr(it, "Ausgabe alle", "Intervallo output"),
                         m.output_hours,
                         1,
                         std::max<std::uint64_t>(m.hours, 1),
                         "h");
  changed |= number_field(tr(it, "Maximaler Schritt", "Passo massimo"), m.step_min, 1, 60, 0.5, "min");
  changed |= count_field(tr(it, "Zellen X", "Celle X"), m.nx, 1, 500, "");
  changed |= count_field(tr(it, "Zellen Y", "Celle Y"), m.ny, 1, 500, "");
  // Shown in 3D only; switching to 2D leaves the stored count as it was.
  if (m.three_d) changed |= count_field(tr(it, "Zellen Z", "Celle Z"), m.nz, 1, 500, "");
  changed |= check_box(tr(it, "Unterbrechung der letzten Schicht", "Interruzione dell’ultimo strato"), m.cut);
  changed |= check_box(tr(it, "Schwerkraft", "Gravità"), m.gravity);
  section_heading(tr(it, "Anfangs- und Randwerte", "Valori iniziali e al contorno"));
  changed |= number_field(tr(it, "Breite", "Larghezza"), width, 0.05, 10, 0.01, "m");
  if (m.three_d) changed |= number_field(tr(it, "Höhe", "Altezza"), height, 0.05, 10, 0.01, "m");
  changed |=
      number_field(tr(it, "Temperatur zu Beginn", "Temperatura iniziale"), m.initial_t, -40, 80, 0.2, "°C");
  changed |= number_field(tr(it, "Anfangsfeuchte", "Umidità iniziale"), m.initial_rh, 0.01, 99.99, 0.5, "%");
  changed |= number_field(tr(it, "Raumtemperatur", "Temperatura ambiente"), inside, -30, 80, 0.1, "°C");
  changed |= number_field(tr(it, "Raumfeuchte", "Umidità ambiente"), m.room_rh, 0.01, 99.99, 0.5, "%");
  changed |= show_rain_exposure_fields(it, m);
  if (!editable) ImGui::EndDisabled();
}

// `|=` evaluates its right side even after an edit, so every field is drawn; `||` would skip the
// ones after it.
bool show_rain_exposure_fields(bool it, records::Moisture& m) {
  bool changed = number_field(tr(it, "Azimut ab Nord", "Azimut da nord"), m.azimuth, 0, 360, 1, "°");
  changed |= number_field(tr(it, "Exposition", "Esposizione"), m.exposure, 0, 10, 0.01, "");
  changed |= number_field(tr(it, "Auftrefffaktor", "Coefficiente d’urto"), m.deposition, 0, 5, 0.01, "");
  changed |= number_field(tr(it, "Haftanteil", "Frazione trattenuta"), m.retained, 0, 1, 0.01, "");
  return changed;
}

void show_run_identity(const records::Run& run, bool it) {
  secondary_label(run.id);
  secondary_label("SHA-256 · " + run.digest);
  if (!run.solver.empty()) secondary_label("Vapris · SHA-256 · " + run.solver);
  value_row(tr(it, "Zeitschritte", "Passi di tempo"), std::to_string(run.result.accepted_steps));
  secondary_label(run.result.weather_source);
}

}  // namespace studie::ui
