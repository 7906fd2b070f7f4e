/*
 * Draws the input panels for boundary conditions and layers and edits the fabric in place. The
 * panels raise `changed` on an edit and never lower it, so one flag can be passed through several
 * of them. The layer editor draws the strip and finish panels for the selected layer, then applies
 * at most one list operation at the end of the frame. Those operations keep two indices in step
 * with the layer list: the selection and the layer that the strip belongs to.
 */
#include "ortval-study/src/ui/inspector/panels.hpp"

#include <algorithm>
#include <string>

#include "imgui.h"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace {}  // namespace

// `|=` on bool does not short-circuit, so each field is still drawn after an earlier one has
// changed; `changed = changed || ...` would make the later rows vanish for that frame.
void show_boundary_conditions(bool enabled, bool it, bool& changed, records::Fabric& f,
                              double window_perimeter_m) {
  // ImGui needs an EndDisabled for each BeginDisabled, so there must be no return between this
  // line and the matching one at the end.
  if (!enabled) ImGui::BeginDisabled();
  section_heading(tr(it, "Randbedingungen", "Condizioni al contorno"));
  changed |= number_field(tr(it, "Außen", "Esterno"), f.outside, -90, 80, 0.2, "°C");
  changed |= number_field(tr(it, "Innen", "Interno"), f.inside, -40, 80, 0.2, "°C");
  changed |= number_field("Rsi", f.rsi, 0.001, 1, 0.001, "m²K/W");
  changed |= number_field("Rse", f.rse, 0.001, 1, 0.001, "m²K/W");
  section_heading(tr(it, "Gebäudehülle", "Involucro"));
  changed |= number_field(tr(it, "Fenster Uw", "Finestre Uw"), f.uw, 0.01, 20, 0.01, "W/(m²K)");
  changed |= number_field(tr(it, "Tür Ud", "Porta Ud"), f.door_u, 0.01, 20, 0.01, "W/(m²K)");
  changed |= number_field(tr(it, "Dach", "Tetto"), f.roof_u, 0.01, 20, 0.01, "W/(m²K)");
  changed |= number_field(tr(it, "Bodenplatte", "Pavimento"), f.floor_u, 0.01, 20, 0.01, "W/(m²K)");
  changed |= check_box(tr(it, "Alle Fensterumfänge verwenden", "Usa il perimetro di tutte le finestre"),
                       f.edge_auto);
  // Read after the box, so a click switches the row in the same frame; the stored length stays.
  if (f.edge_auto)
    value_row(tr(it, "Anschlusslänge", "Perimetro"), format_quantity(window_perimeter_m, 3, "m"));
  else
    changed |= number_field(tr(it, "Länge der Brücke", "Lunghezza ponte"), f.psi_length, 0, 100000, 0.1, "m");
  // Both ranges reach below zero because thermal bridge terms can be negative, for example when
  // areas are taken from outside dimensions.
  changed |= number_field("ψ", f.psi, -5, 100, 0.001, "W/(mK)");
  changed |= number_field("Σ χ", f.chi, -10, 100, 0.001, "W/K");
  if (!enabled) ImGui::EndDisabled();
}

// Builds the list anew on each call: the layers of the default build-up, then the insulating
// plaster. Callers get their own copy and may change it freely.
std::vector<records::Layer> layer_library() {
  std::vector<records::Layer> out = model::default_build_up().layers;
  records::Layer plaster;
  plaster.name = "Wärmedämmputz / Intonaco termoisolante";
  plaster.mm = 30;
  plaster.conductivity = 0.1;
  plaster.density = 610;
  plaster.capacity = 1000;
  plaster.mu = 6.9;
  // A set `material` is what the layer editor reads as "moisture curve available".
  plaster.material = 2;
  out.push_back(std::move(plaster));
  return out;
}

// Puts the copy directly inside the original and selects it. With the selection at 1 and the strip
// in layer 2, the copy becomes layer 2 and the strip moves on to 3. A strip in the selected layer
// itself stays with the original. Returns false, with nothing changed, when the list is full or
// the selection is out of range.
bool duplicate_layer(records::Fabric& f, std::uint64_t& selected) {
  if (f.layers.size() >= max_layers || selected >= f.layers.size()) return false;
  // The inserted value is an element of the same vector; the standard's insert by const reference
  // allows this even when the storage grows.
  f.layers.insert(f.layers.begin() + std::ptrdiff_t(selected) + 1, f.layers[selected]);
  if (f.strip && f.strip->layer > selected) ++f.strip->layer;
  ++selected;
  return true;
}

// Swaps the layer with its neighbour; index 0 is the outermost. The selection and the strip follow
// their layers: moving layer 2 outward with the strip in layer 1 leaves the selection at 1 and the
// strip at 2.
bool move_layer(records::Fabric& f, std::uint64_t& selected, bool outward) {
  if (selected >= f.layers.size()) return false;
  // The outermost layer cannot go further out, nor the innermost further in. The size check above
  // also covers an empty list.
  if (outward ? selected == 0 : selected + 1 >= f.layers.size()) return false;
  const std::uint64_t other = outward ? selected - 1 : selected + 1;
  std::swap(f.layers[selected], f.layers[other]);
  if (f.strip) {
    if (f.strip->layer == selected)
      f.strip->layer = other;
    else if (f.strip->layer == other)
      f.strip->layer = selected;
  }
  selected = other;
  return true;
}

bool remove_layer(records::Fabric& f, std::uint64_t& selected) {
  // The last remaining layer cannot be removed, which also keeps `size() - 1` below from wrapping
  // around.
  if (f.layers.size() <= 1 || selected >= f.layers.size()) return false;
  f.layers.erase(f.layers.begin() + std::ptrdiff_t(selected));
  // A strip goes with its own layer. If it lies further in, its index drops by one: removing layer
  // 1 turns a strip in layer 3 into one in layer 2.
  if (f.strip) {
    if (f.strip->layer == selected)
      f.strip.reset();
    else if (f.strip->layer > selected)
      --f.strip->layer;
  }
  // The selection now points to the next layer inward, or to the new innermost one: removing layer
  // 3 of four gives 2.
  selected = std::min<std::uint64_t>(selected, f.layers.size() - 1);
  return true;
}

// Takes over the whole template, including its curve material and surface finish, but keeps the
// thickness: the 30 mm plaster picked for a 200 mm layer gives 200 mm of plaster.
void take_layer_template(records::Layer& layer, const records::Layer& pick) {
  const double mm = layer.mm;
  layer = pick;
  layer.mm = mm;
}

void show_layer_editor(bool enabled, std::uint64_t& selected, records::Fabric& f, bool it, bool& changed,
                       double default_reflectance, const records::Bands& default_absorption) {
  if (f.layers.empty()) return;
  // The stored selection may point past the end after the list has become shorter, so it is
  // limited here and written back at the end.
  const std::uint64_t at = std::min<std::uint64_t>(selected, f.layers.size() - 1);
  records::Layer& layer = f.layers[at];
  if (!enabled) ImGui::BeginDisabled();
  secondary_label(tr(it, "Materialname", "Materiale"));
  changed |= text_field("layer-name", layer.name);
  changed |= number_field(tr(it, "Dicke", "Spessore"), layer.mm, 0.1, 5000, 0.5, "mm");
  // Collected apart from `changed` because a new name or thickness leaves the moisture curve
  // valid, while a new λ, density, heat capacity or μ does not.
  bool material_values = false;
  material_values |= number_field("λ", layer.conductivity, 0.0001, 500, 0.0001, "W/(mK)");
  material_values |= number_field(tr(it, "Rohdichte", "Densità"), layer.density, 0.1, 50000, 1, "kg/m³");
  material_values |=
      number_field(tr(it, "Wärmekapazität", "Calore specifico"), layer.capacity, 0.1, 100000, 1, "J/(kgK)");
  material_values |= number_field("μ", layer.mu, 0.01, 10000000, 0.1, "");
  if (material_values) {
    // Other values than the curve material's: its moisture curve no longer describes the layer.
    layer.material.reset();
    changed = true;
  }
  // Thickness is stored in mm, hence the division by 1000. For 30 mm with λ 0.1 and μ 6.9, R is
  // 0.03 / 0.1 = 0.3 m²K/W and sd is 30 × 6.9 / 1000 = 0.207 m.
  value_row("R", format_quantity(layer.mm / 1000 / layer.conductivity, 4, "m²K/W"));
  value_row("sd", format_quantity(layer.mm * layer.mu / 1000, 3, "m"));
  if (layer.material)
    secondary_label(tr(it,
                       "Feuchtekennlinie vorhanden · Entwicklungsdaten",
                       "Curva igrometrica disponibile · Dati di sviluppo"));
  else
    note_card(tr(it,
                 "Keine passende Feuchtekennlinie. Für Hygrothermik ein Kurvenmaterial wählen.",
                 "Curva igrometrica assente. Per l’igrotermia scegliere un materiale con curva."),
              true);
  collapsible_section(tr(it, "Inhomogene Schicht", "Strato eterogeneo"),
                      [&] { show_parallel_path(f.strip, at, it, changed); });
  collapsible_section(tr(it, "Licht und Schall an der Oberfläche", "Luce e suono sulla superficie"), [&] {
    show_surface_finish(
        f.layers[at].finish, it, default_reflectance, default_absorption, at + 1 == f.layers.size(), changed);
  });
  section_heading(tr(it, "Materialbibliothek", "Catalogo materiali"));
  const auto library = layer_library();
  for (std::size_t i = 0; i < library.size(); ++i) {
    if (link_row("mat" + std::to_string(i), "book", pick_language(library[i].name, it))) {
      take_layer_template(f.layers[at], library[i]);
      changed = true;
    }
  }
  separator_block();
  // Every row is drawn; what was clicked is applied after the last one.
  enum { none, copy, outward, inward, drop } action = none;
  if (pill_row("addlayer", tr(it, "Schicht duplizieren", "Duplica strato"), "Plus", false)) action = copy;
  if (at > 0 && link_row("up", "back", tr(it, "Nach außen verschieben", "Sposta verso l’esterno")))
    action = outward;
  if (at + 1 < f.layers.size() &&
      link_row("down", "right", tr(it, "Nach innen verschieben", "Sposta verso l’interno")))
    action = inward;
  if (f.layers.size() > 1 && link_row("drop", "minus", tr(it, "Schicht entfernen", "Rimuovi strato")))
    action = drop;
  // The operations work on the limited index, not on the stored selection. Inserting may move the
  // layers in memory, so the reference `layer` must not be used after this point.
  std::uint64_t sel = at;
  if (action == copy) changed |= duplicate_layer(f, sel);
  if (action == outward || action == inward) changed |= move_layer(f, sel, action == outward);
  if (action == drop) changed |= remove_layer(f, sel);
  selected = sel;
  if (!enabled) ImGui::EndDisabled();
}

// The fabric has one optional strip, so the box is ticked only in the layer that owns it. Ticking
// it in layer 3 while the strip is in layer 1 moves the strip to 3 and starts again from the fixed
// values below; the earlier ones are lost.
void show_parallel_path(std::optional<records::Strip>& strip, std::uint64_t layer, bool it, bool& changed) {
  bool here = strip && strip->layer == layer;
  if (check_box(tr(it, "Paralleler Wärmeweg in dieser Schicht", "Percorso termico parallelo nello strato"),
                here)) {
    if (here)
      strip = records::Strip{layer, 0.15, 0.13, 500, 1600};
    else
      strip.reset();
    changed = true;
  }
  // Tested again after the box, so the fields appear or disappear in the frame of the click.
  if (strip && strip->layer == layer) {
    // The limits leave out 0 and 1, so the strip and the base path both keep a share of the area.
    changed |=
        number_field(tr(it, "Flächenanteil", "Frazione di area"), strip->fraction, 0.001, 0.999, 0.005, "");
    changed |= number_field("λ", strip->conductivity, 0.0001, 500, 0.001, "W/(mK)");
    changed |= number_field("ρ", strip->density, 1, 50000, 1, "kg/m³");
    changed |= number_field("c", strip->capacity, 1, 100000, 1, "J/(kgK)");
  }
  secondary_label(
      tr(it,
         "Ein Streifen je Aufbau. Das Temperaturprofil zeigt den Grundpfad. Vapris benötigt einen "
         "Aufbau ohne diesen Streifen.",
         "Una fascia per pacchetto. Il profilo mostra il percorso base. Vapris richiede strati senza "
         "questa fascia."));
}

void show_surface_finish(std::optional<records::Finish>& finish, bool it, double default_reflectance,
                         const records::Bands& default_absorption, bool innermost, bool& changed) {
  bool has = finish.has_value();
  // Ticking fills in the caller's defaults with a source text that marks them as an assumption;
  // clearing discards the finish along with any typed source.
  if (check_box(tr(it, "Oberflächenwerte hinterlegen", "Definisci proprietà superficiali"), has)) {
    if (has)
      finish = records::Finish{default_reflectance, default_absorption, "Modellannahme / Ipotesi"};
    else
      finish.reset();
    changed = true;
  }
  secondary_label(
      innermost ? tr(it,
                     "Als innerste Schicht bestimmt diese Oberfläche den Wandwert für alle Räume des "
                     "Entwurfs.",
                     "Questa finitura interna definisce le proprietà delle pareti in tutti i locali "
                     "della variante.")
                : tr(it, "Wirkt erst an der innersten Schicht.", "Si applica solo allo strato più interno."));
  // The rows below dereference `finish`, so they are drawn only when it is set.
  if (!finish) return;
  changed |=
      number_field(tr(it, "Lichtreflexion", "Riflessione luminosa"), finish->reflectance, 0, 1, 0.005, "");
  // Same bands and order as in the library file; the index into `alpha` follows this list, so
  // `alpha[3]` is the value at 500 Hz.
  constexpr int bands[] = {63, 125, 250, 500, 1000, 2000, 4000};
  for (std::size_t b = 0; b < 7; ++b)
    changed |= number_field("α · " + std::to_string(bands[b]) + " Hz", finish->alpha[b], 0, 1, 0.005, "");
  secondary_label(tr(it, "Quelle Oberfläche", "Fonte finitura"));
  changed |= text_field("finish-source", finish->source);
}

}  // namespace studie::ui
