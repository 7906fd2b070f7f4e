/*
 * Keeps a dialog's working list of measurements: a form is opened, turned into an observation,
 * checked, and then appended or swapped in. The opening functions fill `form` and set `existing`
 * and `remeasure`; mark_measurement reads these two to choose between adding, correcting and
 * replacing, so they must be set before it runs. measure_preview builds its observation from the
 * same form but stores nothing, while working_control_rows analyses the whole list. The editor is
 * only read here; changes go to the dialog. A change to the list also drops `cached_result`, which
 * was computed from the old observations.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/measure.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

// Without a house in the model the elevation is 0, so element positions are then computed from a
// zero base.
double elevation_of(const app::Document& editor, std::size_t storey) {
  return editor.model.house ? bezug::storey_elevation(*editor.model.house, storey) : 0.0;
}

// Null means the kind has no name here; open_new_measurement then neither names the item nor
// refers to it.
const char* kind_name(gebaeude::Kind kind) {
  switch (kind) {
    case gebaeude::Kind::wall:
      return "Wand";
    case gebaeude::Kind::line:
      return "Linie";
    case gebaeude::Kind::door:
      return "Tür";
    case gebaeude::Kind::window:
      return "Fenster";
    case gebaeude::Kind::dim:
      return "Maß";
    default:
      return nullptr;
  }
}

}  // namespace

// A clock before 1970 gives 0 instead of a negative number. The process id separates programs
// running at the same moment; within one process, two ids differ only if the clock has moved
// between the calls.
std::string new_observation_id() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return "K-" + std::to_string(ns > 0 ? ns : 0) + "-" + std::to_string(::getpid());
}

// Searches storey by storey from index 0 and returns a copy of the first match, so the result
// stays valid when the lists change later.
std::optional<HeldItem> find_held_item(const projekt::Book& model, const gebaeude::Items& working,
                                       std::uint32_t number) {
  const std::size_t storeys = gebaeude::storey_count(model);
  // At least one round, so index 0 is tried even when the model counts no storeys.
  for (std::size_t n = 0; n < std::max<std::size_t>(storeys, 1); ++n) {
    const gebaeude::Items* items = gebaeude::model_storey_items(model, working, n);
    if (!items) continue;
    for (const gebaeude::Item& item : *items)
      if (item.id == number) return HeldItem{item, n};
  }
  return std::nullopt;
}

std::optional<HeldItem> find_held_item(const app::Document& editor, std::uint32_t number) {
  return find_held_item(editor.model, editor.items, number);
}

namespace {

// Gives the same text to the dialog and to the caller; it is copied into the message first because
// the second use moves it away.
grundlage::Result<void> refuse(MeasureDialog& dialog, std::string text) {
  dialog.message = text;
  return grundlage::fail(std::move(text));
}

// Shared ending after an observation was stored: selects it by id, closes the form and resets it
// to defaults. The search is emptied too, so an old search key does not go on filtering the list
// around the new selection.
void after_marking(MeasureDialog& dialog, std::string selected) {
  dialog.selected = std::move(selected);
  dialog.existing.reset();
  dialog.discard_pending = false;
  dialog.cached_result.reset();
  dialog.search.clear();
  dialog.form = MeasureForm{};
  dialog.form.location.clear();
  dialog.form_at_open = dialog.form;
  dialog.open = false;
  dialog.message.clear();
}

// Replaces observation i by `o` and checks the whole list; on failure observation i is put back.
grundlage::Result<void> replace_checked(MeasureDialog& dialog, std::size_t i, aufmass::SurveyObservation o) {
  aufmass::SurveyObservation old = std::move(dialog.observations[i]);
  dialog.observations[i] = std::move(o);
  // The list is moved into the survey for the check and has to be moved back before either return;
  // otherwise a refusal would leave the dialog without its observations.
  aufmass::Survey survey{std::move(dialog.observations)};
  auto checked = aufmass::check_field_book(survey);
  dialog.observations = std::move(survey.observations);
  if (!checked) {
    dialog.observations[i] = std::move(old);
    return refuse(dialog, checked.error().text);
  }
  return {};
}

// The measure form shown afresh with `form`, nothing typed into it yet.
void show_measure_form(MeasureDialog& dialog, MeasureForm form) {
  dialog.form = std::move(form);
  // The snapshot of the untouched form, which leave_measurement_form restores. `existing` and
  // `remeasure` are not set here; that is up to each caller.
  dialog.form_at_open = dialog.form;
  dialog.open = true;
  dialog.message.clear();
  // A removal requested earlier is dropped, because erasing an observation would shift the
  // positions that `existing` refers to.
  dialog.pending_removal.reset();
  dialog.discard_pending = false;
}

}  // namespace

void open_new_measurement(MeasureDialog& dialog, const app::EditorState& editor) {
  dialog.existing.reset();
  dialog.remeasure = false;
  dialog.form = MeasureForm{};
  const std::size_t storey = projekt::active_storey(editor.document.model);
  const std::string label = gebaeude::storey_label(editor.document.model, storey);
  dialog.form.location = label;
  // An element is referred to only if the selection is unambiguous; with several items selected
  // the form keeps the bare storey label and two free points.
  const bool single =
      editor.project_view.selection.item && editor.project_view.plan_interaction.selected.size() <= 1;
  if (single) {
    const auto it = std::find_if(
        editor.document.items.begin(), editor.document.items.end(), [&](const gebaeude::Item& i) {
          return i.id == *editor.project_view.selection.item;
        });
    // The ends must lie more than 0.00001 m (0.01 mm) apart, since an item without length gives no
    // line to measure. A wall with id 12 adds " · Wand #12" to the storey label.
    if (it != editor.document.items.end() && std::hypot(it->a.x - it->b.x, it->a.y - it->b.y) > 0.00001)
      if (const char* name = kind_name(it->kind)) {
        dialog.form.location = label + " · " + name + " #" + std::to_string(it->id);
        dialog.form.reference = aufmass::Segment(element_segment(*it, editor.document));
      }
  }
  show_measure_form(dialog, dialog.form);
}

namespace {

// The form's inputs as `o` holds them.
MeasureForm measure_form_of(const aufmass::SurveyObservation& o) {
  MeasureForm f;
  f.location = o.location;
  f.group = o.frame;
  f.evidence = o.evidence;
  f.measured_mm = o.measured_mm;
  f.sigma_mm = o.sigma_mm;
  f.role = o.role;
  f.source = o.source;
  // Free points are spread over the start, end and metric inputs. Any other segment is kept whole
  // as the reference, which build_observation later puts back unchanged.
  if (const auto* points = std::get_if<aufmass::Points>(&o.segment)) {
    f.start = points->a;
    f.end = points->b;
    f.metric = points->metric;
  } else {
    f.reference = o.segment;
    f.metric = true;
  }
  return f;
}

// A new measurement of `o`'s line: where and how it was measured carries over; the value, its evidence and
// its note are the new measurement's own, or saving the form unchanged would count the old value twice.
MeasureForm fresh_measurement_of(const aufmass::SurveyObservation& o) {
  MeasureForm f = measure_form_of(o);
  f.evidence.clear();
  f.note.clear();
  f.measured_mm = 0;
  return f;
}

}  // namespace

void open_measurement(MeasureDialog& dialog, std::size_t index) {
  if (index >= dialog.observations.size()) return;
  dialog.remeasure = false;
  show_measure_form(dialog, measure_form_of(dialog.observations[index]));
  // Makes mark_measurement overwrite this observation instead of appending one.
  dialog.existing = index;
}

// With `existing` empty, marking appends a further observation and leaves the one it started from
// in the list; start_remeasure, in contrast, replaces it.
void open_new_measurement_from(MeasureDialog& dialog, const aufmass::SurveyObservation& observation) {
  dialog.existing.reset();
  dialog.remeasure = false;
  show_measure_form(dialog, fresh_measurement_of(observation));
}

bool note_applies(const MeasureForm& f) {
  return f.role == aufmass::ObservationRole::fabrication && (f.metric || f.reference) &&
         (f.source == aufmass::Source::tape || f.source == aufmass::Source::laser);
}

// Each call makes a new id, previews included; mark_measurement puts the stored id back when it
// corrects an observation.
aufmass::SurveyObservation build_observation(const MeasureForm& f) {
  aufmass::SurveyObservation o;
  o.id = new_observation_id();
  o.location = std::string(grundlage::text::trim_white_space(f.location));
  o.frame = std::string(grundlage::text::trim_white_space(f.group));
  o.evidence = std::string(grundlage::text::trim_white_space(f.evidence));
  o.role = f.role;
  o.source = f.source;
  o.measured_mm = f.measured_mm;
  o.sigma_mm = f.sigma_mm;
  const std::string note(grundlage::text::trim_white_space(f.note));
  // A note typed before role, source or metric was changed is dropped if it no longer applies, and
  // so is one of white space only.
  if (note_applies(f) && !note.empty()) o.verification = note;
  // A reference wins over the points; start and end are then ignored.
  o.segment = f.reference ? *f.reference : aufmass::Segment(aufmass::Points{f.start, f.end, f.metric});
  return o;
}

aufmass::Element element_segment(const gebaeude::Item& item, const app::Document& editor) {
  aufmass::Element e;
  e.id = item.id;
  e.key = aufmass::item_token(editor.model.identities, item.id);
  // The elevation comes from the storey that holds the item; if no storey list has it, the active
  // storey stands in.
  const auto held = find_held_item(editor, item.id);
  const double elevation = elevation_of(editor, held ? held->storey : projekt::active_storey(editor.model));
  // Plan coordinates are in metres, the observation in millimetres: from (0, 0) to (3, 4) the
  // length is 5, stored as 5000.
  e.initial_mm = std::hypot(item.a.x - item.b.x, item.a.y - item.b.y) * 1000;
  e.position = aufmass::element_position(item, elevation);
  return e;
}

// A refusal leaves the list as it was and the form open with its inputs, so they can be corrected
// and marked again.
grundlage::Result<void> mark_measurement(MeasureDialog& dialog) {
  aufmass::SurveyObservation o = build_observation(dialog.form);
  if (!dialog.existing) {
    aufmass::Survey survey{std::move(dialog.observations)};
    auto pushed = aufmass::push_observation(survey, o);
    dialog.observations = std::move(survey.observations);
    if (!pushed) return refuse(dialog, pushed.error().text);
    after_marking(dialog, o.id);
    return {};
  }
  const std::size_t i = *dialog.existing;
  if (i >= dialog.observations.size()) return refuse(dialog, "Messung fehlt.");
  const aufmass::SurveyObservation& stored = dialog.observations[i];
  if (stored.mobile)
    return refuse(
        dialog,
        "Das Original bleibt unverändert. Die Zuordnung kann entfernt und separat neu angelegt werden.");
  if (!dialog.remeasure) {
    // A correction keeps its identity, because selection and pending removal find observations by
    // id. A new measurement keeps the fresh id from build_observation.
    o.id = stored.id;
  } else {
    // Compared in normalized form, so a spelling that normalizes to the same key does not count as
    // separate evidence.
    if (aufmass::normalize_key(o.evidence) == aufmass::normalize_key(stored.evidence))
      return refuse(dialog, "Bitte für die neue Messung einen eigenen Beleg angeben.");
    if (o.role != stored.role || aufmass::normalize_key(o.frame) != aufmass::normalize_key(stored.frame))
      return refuse(dialog, "Die neue Messung muss dieselbe Rolle und Messgruppe behalten.");
  }
  // Copied before `o` is moved into the list; after_marking still needs it.
  const std::string id = o.id;
  if (auto ok = replace_checked(dialog, i, std::move(o)); !ok) return ok;
  after_marking(dialog, id);
  return {};
}

// Throws away what was typed; the observations, the selection and the cached result stay
// untouched.
void leave_measurement_form(MeasureDialog& dialog) {
  dialog.form = dialog.form_at_open;
  dialog.message.clear();
  dialog.open = false;
  dialog.existing.reset();
}

std::optional<aufmass::ControlRow> measure_preview(const MeasureDialog& dialog, const app::Document& editor,
                                                   std::optional<aufmass::Element>* current) {
  const aufmass::SurveyObservation o = build_observation(dialog.form);
  if (!aufmass::check_observation(o)) return std::nullopt;
  std::vector<aufmass::SurveyObservation> others;
  // The observation being edited is left out, so its stored value does not influence the scale
  // factors its replacement is judged by. With five observations and `existing` 2, the factors
  // come from 0, 1, 3 and 4.
  for (std::size_t i = 0; i < dialog.observations.size(); ++i)
    if (!dialog.existing || i != *dialog.existing) others.push_back(dialog.observations[i]);
  const aufmass::ScaleFactors factors = aufmass::compute_scale_factors(others);
  std::optional<aufmass::FoundItem> found;
  if (const auto* e = std::get_if<aufmass::Element>(&o.segment);
      e && e->key == aufmass::item_token(editor.model.identities, e->id))
    if (const auto held = find_held_item(editor, e->id)) {
      found = aufmass::FoundItem{held->item, elevation_of(editor, held->storey)};
      if (current && dialog.form.reference) {
        const aufmass::Element now = element_segment(held->item, editor);
        // Written only if the segment differs, and never cleared here, so the caller should pass
        // an empty optional.
        if (!(aufmass::Segment(now) == *dialog.form.reference)) *current = now;
      }
    }
  return aufmass::analyse_observation(o, factors, found);
}

std::vector<aufmass::ControlRow> working_control_rows(const MeasureDialog& dialog,
                                                      const app::Document& editor) {
  const aufmass::ItemLookup items = [&editor](std::uint32_t number) -> std::optional<aufmass::FoundItem> {
    const auto held = find_held_item(editor, number);
    if (!held) return std::nullopt;
    return aufmass::FoundItem{held->item, elevation_of(editor, held->storey)};
  };
  return aufmass::build_control_rows(dialog.observations,
                                     aufmass::compute_scale_factors(dialog.observations),
                                     items,
                                     aufmass::build_evidence_decisions(editor.model.sources),
                                     editor.model.identities);
}

std::string format_point(const std::array<double, 3>& p) {
  using grundlage::text::decimal_comma;
  return decimal_comma(p[0], 3) + " / " + decimal_comma(p[1], 3) + " / " + decimal_comma(p[2], 3);
}

// Every refusal returns before the form is touched, leaving just a message. On success marking
// replaces the old observation at `index` with one under a new id.
void start_remeasure(MeasureDialog& dialog, std::size_t index, const app::Document& editor) {
  if (index >= dialog.observations.size()) {
    dialog.message = "Das alte Maß fehlt.";
    return;
  }
  const aufmass::SurveyObservation& o = dialog.observations[index];
  if (o.mobile || aufmass::is_image_measure(o)) {
    dialog.message = "Das Maß stammt aus einer Aufnahme. Bitte die ursprüngliche Zuordnung prüfen.";
    return;
  }
  std::optional<aufmass::Segment> reference;
  if (const auto* e = std::get_if<aufmass::Element>(&o.segment)) {
    const auto held = find_held_item(editor, e->id);
    if (!held || aufmass::item_token(editor.model.identities, e->id) != e->key) {
      dialog.message = "Der Bauteilbezug fehlt. Die Beobachtung nicht auf ein Ersatzbauteil übertragen.";
      return;
    }
    // Rebuilt from the item as it stands now, so the new measurement is tied to its present length
    // and position, not to those stored with the old one.
    reference = aufmass::Segment(element_segment(held->item, editor));
  }
  MeasureForm form = fresh_measurement_of(o);
  form.reference = reference;
  dialog.remeasure = true;
  show_measure_form(dialog, std::move(form));
  dialog.existing = index;
}

void remove_pending_measurement(MeasureDialog& dialog) {
  if (!dialog.pending_removal) return;
  std::erase_if(dialog.observations,
                [&](const aufmass::SurveyObservation& o) { return o.id == *dialog.pending_removal; });
  dialog.cached_result.reset();
  // The selection may have been the erased entry, so it moves to the first one left, or to none.
  if (dialog.observations.empty())
    dialog.selected.reset();
  else
    dialog.selected = dialog.observations.front().id;
  // Cleared last, since the predicate above reads the id from it.
  dialog.pending_removal.reset();
}

std::string format_role_share(const aufmass::RoleSummary& s) {
  // Also keeps the division below from dividing by zero. Otherwise 3 of 8 gives "3 von 8 · 37,5
  // %".
  if (s.checked == 0) return "Keine unabhängigen Maße";
  return std::to_string(s.in_target) + " von " + std::to_string(s.checked) + " · " +
         grundlage::text::decimal_comma(double(s.in_target) * 100 / double(s.checked), 1) + " %";
}

bool needs_attention(aufmass::ControlStatus status) {
  // Relies on the numeric order of ControlStatus: 2 to 11 inclusive count, 1 and 12 do not.
  // Inserting or reordering enumerators changes the result without a compile error.
  const auto n = static_cast<int>(status);
  return n >= 2 && n <= 11;
}

}  // namespace ortval::aufnahme
