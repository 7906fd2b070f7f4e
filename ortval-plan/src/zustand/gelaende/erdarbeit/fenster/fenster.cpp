/*
 * Runs the earthworks window: it edits a form of text fields and terrain copies, derives a result
 * from it, and in the end hands a checked site to the project. The form is the input;
 * refresh_earthworks throws the derived values away and computes them anew, so it has to follow a
 * change to the form before the result counts for it. A typed or dictated order yields a proposal,
 * which accept_order_proposal turns into form values. Adoption takes two steps:
 * start_balance_check stores a candidate in checked_site, and adopt_earthworks rebuilds and
 * compares it before committing it to the model.
 */
#include "ortval-plan/src/zustand/gelaende/erdarbeit/fenster/fenster.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/gelaende/erdarbeit/dateien.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::gelaende {
namespace {

using grundlage::fail;
using grundlage::Result;

constexpr const char* no_result_text = "Zuerst ein Gelände einlesen.";
constexpr const char* no_existing_text = "Zuerst den Bestand einlesen oder den Geländekeil laden.";
// Names the same limits that interval_value tests, so the text and the test have to change
// together.
constexpr const char* interval_range_text = "Der Höhenabstand muss zwischen 0,005 m und 250 m liegen.";
constexpr const char* stale_text = "Der Projektstand hat sich geändert. Erdarbeiten neu öffnen.";
// A level quad at 129 over x 8 to 16 and y -3 to 6. On the 12 by 8 m wedge the two share x 8 to 12
// and y 0 to 6, which is 24 of the wedge's 96 m², so parts of both surfaces stay uncovered.
constexpr const char* subarea_text =
    "P;N1;8;-3;129\nP;N2;16;-3;129\nP;N3;16;6;129\nP;N4;8;6;129\nG;N1;N2;N3;N4\n";

// Hover and held point go too, because they hold coordinates picked on the surface shown before.
void reset_map(EarthworksWindow& w) {
  w.map_zoom = 1.0f;
  w.map_offset = {0.0f, 0.0f};
  w.hover_point = {};
  w.held_point = {};
}

// Parses the contour interval and holds it to 0.005 to 250, both ends included; "0,5" gives 0.5,
// while "0" is refused.
Result<double> interval_value(std::string_view text) {
  auto v = parse_decimal_value(text);
  if (!v) return v;
  // The negated form also refuses a NaN, for which both comparisons are false.
  if (!(*v >= 0.005 && *v <= 250.0)) return fail(interval_range_text);
  return v;
}

// The preview of a plane and its contour segments, as the map will show them.
Result<PreviewResult> preview_of(const EarthworksForm& form, const Terrain& existing, const Grade& plane) {
  // Computes with the given plane, not with the form's texts, so a proposal can be shown while the
  // form still holds the old values.
  auto result = compute_site_earthworks(existing, Target{plane});
  if (!result) return std::unexpected(result.error());
  PreviewResult p{std::move(*result), {}};
  // The interval text is read only when lines are wanted; a bad one then fails the whole preview.
  if (form.lines) {
    auto interval = interval_from_text(form);
    if (!interval) return std::unexpected(interval.error());
    auto lines = compute_contour_lines(p.result, form.display == WorkDisplay::design, *interval);
    if (!lines) return std::unexpected(lines.error());
    p.contour_lines = std::move(*lines);
  }
  return p;
}

bool blank(std::string_view text) {
  return grundlage::text::trim_white_space(text).empty();
}

}  // namespace

// Needs all five texts to parse. The first failing field, in the order x, y, z, sx, sy, supplies
// the error, and check_grade then judges the plane as a whole.
Result<Grade> grade_from_texts(const std::array<std::string, 5>& texts) {
  auto values = parse_grade_fields({texts[0], texts[1], texts[2], texts[3], texts[4]});
  for (const auto& v : values)
    if (!v) return std::unexpected(v.error());
  Grade g{*values[0], *values[1], *values[2], *values[3], *values[4]};
  if (auto ok = check_grade(g); !ok) return std::unexpected(ok.error());
  return g;
}

// Keeps the field order that grade_from_texts reads, so the array can go back through it.
std::array<std::string, 5> grade_to_texts(const Grade& g) {
  return {format_value_text(g.x),
          format_value_text(g.y),
          format_value_text(g.z),
          format_value_text(g.sx),
          format_value_text(g.sy)};
}

Result<double> interval_from_text(const EarthworksForm& form) {
  return interval_value(form.interval_text);
}

// A target terrain takes precedence over the plane: while one is set, the five value texts are not
// even parsed, and dropping it brings the plane back into force.
Result<Target> design_from_form(const EarthworksForm& form) {
  if (form.target) return Target{*form.target};
  auto grade = grade_from_texts(form.value_texts);
  if (!grade) return std::unexpected(grade.error());
  return Target{*grade};
}

EarthworksWindow open_earthworks_window(const app::Document& state) {
  EarthworksWindow w;
  // The site is copied, and the reference below points into this copy, so later changes to the
  // document don't reach the window. The copy is also what check_earthworks_current compares
  // against.
  w.site_at_open = state.model.site;
  const Site& site = w.site_at_open;
  const std::optional<Work>& work = site.work;
  EarthworksForm& f = w.form;
  // The plane comes from the saved work if that was a plane. Otherwise it starts level at the
  // land's first point, also when the saved design is a terrain, and at all zeros without land.
  if (work && std::holds_alternative<Grade>(work->design))
    f.value_texts = grade_to_texts(std::get<Grade>(work->design));
  else if (site.land && !site.land->points.empty())
    f.value_texts =
        grade_to_texts({site.land->points[0].p.x, site.land->points[0].p.y, site.land->points[0].z, 0, 0});
  else
    f.value_texts = grade_to_texts({});
  f.existing = site.land;
  if (work && std::holds_alternative<Terrain>(work->design)) f.target = std::get<Terrain>(work->design);
  f.interval_text = work ? format_value_text(work->interval) : "0,5";
  f.datum_text = format_value_text(site.datum);
  if (work) f.origin = work->origin;
  f.lines = work ? work->lines : true;
  f.design_3d = work ? work->design_3d : false;
  f.display = work ? work->display : WorkDisplay::earth;
  f.show_land = site.show_land;
  // Project key and journal position record what the window was opened on; a later mismatch makes
  // check_earthworks_current refuse.
  w.project_key = state.model.meta.uid;
  w.journal_position = state.stamp.state;
  // Taken once the form is completely filled; an earlier copy would make an untouched window look
  // edited. The refresh below reads the form without changing it.
  w.form_at_open = f;
  refresh_earthworks(w);
  return w;
}

void open_earthworks_command(std::optional<EarthworksWindow>& open, const app::EditorState& state,
                             std::string_view order) {
  if (open) return;
  open = open_earthworks_window(state.document);
  // A failed order doesn't close the window again: it stays open with the typed text and shows the
  // error.
  if (!blank(order))
    if (auto ok = submit_earthworks_order(*open, order); !ok) open->error_text = ok.error().text;
}

// Rebuilds everything that follows from the form. Messages, contour lines, result and checked site
// are cleared first, so an early return leaves no value from older inputs. A pending order
// proposal is kept.
void refresh_earthworks(EarthworksWindow& w) {
  w.error_text.clear();
  w.notice_text.clear();
  w.result_error.clear();
  w.contour_lines.clear();
  // A checked site belongs to the inputs it was built from, so recomputing forces a new balance
  // check and a new confirmation of the edges.
  w.checked_site.reset();
  w.result.reset();
  w.edges_confirmed = false;
  const EarthworksForm& f = w.form;
  // Without existing terrain this is no error: the result just stays empty, and
  // current_earthworks_result answers with the hint to load one.
  if (!f.existing) return;
  auto datum = parse_decimal_value(f.datum_text);
  if (!datum) {
    w.result_error = datum.error().text;
    return;
  }
  if (std::abs(*datum) > 10000.0) {
    w.result_error = "Das Projektnull muss zwischen −10.000 und 10.000 m liegen.";
    return;
  }
  // Checked even when contour lines are switched off, because build_checked_site stores the
  // interval either way.
  auto interval = interval_value(f.interval_text);
  if (!interval) {
    w.result_error = interval.error().text;
    return;
  }
  auto design = design_from_form(f);
  if (!design) {
    w.result_error = design.error().text;
    return;
  }
  auto result = compute_site_earthworks(*f.existing, *design);
  if (!result) {
    w.result_error = result.error().text;
    return;
  }
  // Must run before the result is moved into the window below. If only the lines fail, both result
  // and result_error are set, and current_earthworks_result then reports the error.
  if (f.lines) {
    auto lines = compute_contour_lines(*result, f.display == WorkDisplay::design, *interval);
    if (lines)
      w.contour_lines = std::move(*lines);
    else
      w.result_error = lines.error().text;
  }
  w.result = std::move(*result);
}

// Loads a CSV as target or existing terrain. Extension, name, text and content are checked before
// a setter runs, so a rejected file leaves the form as it was.
Result<void> read_terrain_file(EarthworksWindow& w, bool target, const std::string& path) {
  const std::filesystem::path p(path);
  std::string ext = p.extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes of non-ASCII names can be where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext != ".csv") return fail("Eine CSV-Datei wählen.");
  const std::string name = p.filename().string();
  if (name.empty() || !grundlage::text::valid_utf8(name)) return fail("Dateinamen prüfen.");
  auto text = read_source_text(path);
  if (!text) return std::unexpected(text.error());
  auto terrain = parse_terrain_csv(*text, name);
  if (!terrain) return std::unexpected(terrain.error());
  if (target)
    set_target_terrain(w, std::move(*terrain));
  else
    set_existing_terrain(w, std::move(*terrain));
  // Set after the setter, whose refresh clears notice_text.
  w.notice_text = "Neue Höhen eingelesen. Bezugshöhe und Höhenlinien prüfen.";
  return {};
}

// A new base invalidates what was planned on the old one: the plane restarts level at the first
// point, and target and order origin are dropped. With no points the old value texts stay.
void set_existing_terrain(EarthworksWindow& w, Terrain terrain) {
  // The first point is read before the terrain is moved into the form.
  if (!terrain.points.empty()) {
    const Node& first = terrain.points.front();
    w.form.value_texts = grade_to_texts({first.p.x, first.p.y, first.z, 0, 0});
  }
  w.form.existing = std::move(terrain);
  w.form.origin.reset();
  w.form.target.reset();
  w.form.show_land = true;
  reset_map(w);
  refresh_earthworks(w);
}

// The origin describes a plane that came from an order, so it can't stay once a terrain is the
// design.
void set_target_terrain(EarthworksWindow& w, Terrain terrain) {
  w.form.target = std::move(terrain);
  w.form.origin.reset();
  w.form.display = WorkDisplay::earth;
  reset_map(w);
  refresh_earthworks(w);
}

// Loads a wedge rising from 127.5 at x = 0 to 130.5 at x = 12, with a level plane at 129. The
// plane meets the ground at x = 6, which leaves ½ · 6 · 1.5 · 8 = 36 m³ on either side.
Result<void> load_wedge_sample(EarthworksWindow& w) {
  auto terrain = parse_terrain_csv(wedge_sample_text, wedge_sample_source);
  if (!terrain) return std::unexpected(terrain.error());
  // This already refreshes, but with the previous datum and interval texts, so the fields set
  // below need the second refresh.
  set_existing_terrain(w, std::move(*terrain));
  w.form.datum_text = "129";
  w.form.value_texts = {"0", "0", "129", "0", "0"};
  w.form.display = WorkDisplay::earth;
  w.form.lines = true;
  w.form.interval_text = "0,5";
  w.form.design_3d = false;
  refresh_earthworks(w);
  w.notice_text = "Beispiel · 12 × 8 m mit 3 m Höhenunterschied.";
  if (auto r = current_earthworks_result(w); !r) return std::unexpected(r.error());
  return {};
}

void drop_target_terrain(EarthworksWindow& w) {
  w.form.target.reset();
  reset_map(w);
}

void fit_earthworks_map(EarthworksWindow& w) {
  reset_map(w);
  w.check_shown = false;
}

// Evaluates an order against the existing terrain and the form's plane. The form stays unchanged;
// the outcome is a proposal with its preview, which the user can accept or discard.
Result<void> submit_earthworks_order(EarthworksWindow& w, std::string_view order) {
  // The trimmed text is copied into a new string before the assignment, so order may be a view of
  // w.order_text itself. It must not be read after this line.
  w.order_text = std::string(grundlage::text::trim_white_space(order));
  w.check_shown = true;
  w.order_open = true;
  // The old proposal goes before the checks, so a failed order can't leave an earlier proposal on
  // show beside the new text.
  w.proposal.reset();
  w.proposal_result.reset();
  w.show_previous = false;
  if (w.form.target) return fail("Zum Planum wechseln. Eine zweite Messfläche wird nicht verändert.");
  if (!w.form.existing) return fail(no_existing_text);
  if (auto r = current_earthworks_result(w); !r) return std::unexpected(r.error());
  auto initial = grade_from_texts(w.form.value_texts);
  if (!initial) return std::unexpected(initial.error());
  auto trace = evaluate_earthworks_order(*w.form.existing, *initial, w.order_text);
  if (!trace) return std::unexpected(trace.error());
  auto preview = preview_of(w.form, *w.form.existing, trace->request);
  if (!preview) return std::unexpected(preview.error());
  // Both are stored only after evaluation and preview have succeeded, so a proposal made here
  // comes with its preview.
  w.proposal = std::move(*trace);
  w.proposal_result = std::move(*preview);
  w.error_text.clear();
  w.notice_text.clear();
  return {};
}

// Takes over a proposal only if it still fits: it is verified against the existing terrain, and
// plane, order text and the absence of a target must be as they were at evaluation.
Result<void> accept_order_proposal(EarthworksWindow& w) {
  if (!w.proposal) return fail("Vorschlag fehlt.");
  if (!w.form.existing) return fail(no_existing_text);
  if (auto ok = verify_order_proposal(*w.proposal, *w.form.existing); !ok) return ok;
  auto values = grade_from_texts(w.form.value_texts);
  if (!values) return std::unexpected(values.error());
  // The exact comparison works because the initial plane was parsed from these same texts;
  // unchanged texts give the same numbers.
  if (!(*values == w.proposal->initial) || w.form.target ||
      grundlage::text::trim_white_space(w.order_text) != w.proposal->task)
    return fail("Die Eingabe hat sich geändert. Auftrag erneut auswerten.");
  w.form.value_texts = grade_to_texts(w.proposal->request);
  // Moving from an optional leaves it engaged with a moved-from value, so the reset below is
  // needed to make the proposal count as gone. The request has to be read before this move.
  w.form.origin = std::move(w.proposal);
  w.proposal.reset();
  w.proposal_result.reset();
  w.order_text.clear();
  w.check_shown = false;
  w.order_open = false;
  refresh_earthworks(w);
  if (auto r = current_earthworks_result(w); !r) return std::unexpected(r.error());
  w.notice_text = "Höhe und Neigung im Entwurf. Die Werte lassen sich weiter anpassen.";
  return {};
}

void discard_order_proposal(EarthworksWindow& w) {
  w.proposal.reset();
  w.proposal_result.reset();
  w.error_text.clear();
}

// The one gate to a usable result. The error is tested first, since a result can exist beside a
// failed contour computation. The pointer refers into w and ends with the next refresh.
Result<const EarthworksResult*> current_earthworks_result(const EarthworksWindow& w) {
  if (!w.result_error.empty()) return fail(w.result_error);
  if (!w.result) return fail(no_result_text);
  return &*w.result;
}

// Starts from the site at opening and replaces land, work, datum and show_land. The totals are
// copied from the result as given, so the caller must pass the one computed from this same form.
Result<Site> build_checked_site(const EarthworksForm& form, const Site& site_at_open,
                                const EarthworksResult& result) {
  Site site = site_at_open;
  auto datum = parse_decimal_value(form.datum_text);
  if (!datum) return std::unexpected(datum.error());
  if (!form.existing) return fail(no_existing_text);
  // Ties the stored work to the terrain it was computed on.
  std::string fingerprint = terrain_fingerprint(*form.existing);
  auto design = design_from_form(form);
  if (!design) return std::unexpected(design.error());
  auto interval = interval_value(form.interval_text);
  if (!interval) return std::unexpected(interval.error());
  Work work;
  work.version = 1;
  work.source = std::move(fingerprint);
  work.design = std::move(*design);
  work.origin = form.origin;
  work.interval = *interval;
  work.lines = form.lines;
  work.display = form.display;
  work.design_3d = form.design_3d;
  work.totals = result.earthwork.totals;
  site.land = *form.existing;
  site.work = std::move(work);
  site.datum = *datum;
  site.show_land = form.show_land;
  if (auto ok = validate_site(site); !ok) return std::unexpected(ok.error());
  return site;
}

// The site is compared by value and the journal position as well, so a document that has moved on
// is refused even where its site still looks equal.
Result<void> check_earthworks_current(const EarthworksWindow& w, const app::EditorState& state,
                                      const app::WindowCalls& calls) {
  if (!(w.site_at_open == state.document.model.site) || w.project_key != state.document.model.meta.uid ||
      w.journal_position != state.document.stamp.state || state.project_view.open_proposal ||
      state.project_view.assistant_order || calls.account_order_sent(state))
    return fail(stale_text);
  return {};
}

// Prepares the candidate that adopt_earthworks will install. Removal starts from the site at
// opening and drops just the work, so the land stays and edits in the form play no part.
Result<void> start_balance_check(EarthworksWindow& w, const app::EditorState& state,
                                 const app::WindowCalls& calls, bool removal) {
  if (auto ok = check_earthworks_current(w, state, calls); !ok) return ok;
  // An order still open could change the plane right after the check, so it has to be accepted or
  // left first.
  if (w.order_open || w.proposal || w.listening) return fail("Erst den Auftrag abschließen.");
  Site candidate;
  if (removal) {
    if (!w.site_at_open.work) return fail("Keine Übernahme vorhanden.");
    candidate = w.site_at_open;
    candidate.work.reset();
  } else {
    auto result = current_earthworks_result(w);
    if (!result) return std::unexpected(result.error());
    auto site = build_checked_site(w.form, w.site_at_open, **result);
    if (!site) return std::unexpected(site.error());
    candidate = std::move(*site);
  }
  // An unchanged candidate is refused, so that adopting doesn't commit a change without content.
  if (grundlage::json::equal(candidate, w.site_at_open)) return fail("Die Geländeplanung ist unverändert.");
  w.checked_site = std::move(candidate);
  w.edges_confirmed = false;
  w.error_text.clear();
  w.notice_text.clear();
  w.check_shown = true;
  return {};
}

// The tolerance grows with the shared area but not below that of 1 m²: for 96 m² it is 9.6e-7, for
// 0.2 m² it is 1e-8.
bool has_uncovered_edges(const Totals& t) {
  return std::max(t.outside_before, t.outside_after) > std::max(t.common, 1.0) * 1e-8;
}

// A removal has no work in its checked site, so it needs no confirmation.
bool check_needs_edge_confirmation(const EarthworksWindow& w) {
  return w.checked_site && w.checked_site->work && has_uncovered_edges(w.checked_site->work->totals);
}

// Repeats the checks just before committing, because time may have passed since
// start_balance_check. A failed check or commit returns before the view is touched and leaves the
// window open.
Result<void> adopt_earthworks(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls) {
  if (!w.checked_site) return fail("Zuerst die Geländeplanung prüfen.");
  if (auto ok = check_earthworks_current(w, state, calls); !ok) return ok;
  if (w.checked_site->work) {
    if (has_uncovered_edges(w.checked_site->work->totals) && !w.edges_confirmed)
      return fail("Zuerst die nicht erfassten Ränder prüfen.");
    auto result = current_earthworks_result(w);
    if (!result) return std::unexpected(result.error());
    // Builds the site again from the present form and compares it with the checked one, which
    // catches an input changed since then without a refresh.
    auto rebuilt = build_checked_site(w.form, w.site_at_open, **result);
    if (!rebuilt) return std::unexpected(rebuilt.error());
    if (!grundlage::json::equal(*rebuilt, *w.checked_site))
      return fail("Die Höhen haben sich geändert. Bilanz neu prüfen.");
  }
  if (auto ok = validate_site(*w.checked_site); !ok) return ok;
  // Only the site differs in this copy of the model; the items are passed on as they are.
  projekt::Book model = state.document.model;
  model.site = *w.checked_site;
  if (auto ok = app::commit_model_change(state, state.document.items, std::move(model), false); !ok)
    return ok;
  // The 3D scene and the cached plan picture were made from the old site, so both are dropped
  // after the commit.
  app::invalidate_3d_scene(state.view.view3d);
  state.view.plan_picture_cached = false;
  app::show_status_notice(state,
                          w.checked_site->work ? "Erdarbeiten übernommen. Strg+Z nimmt die Änderung zurück."
                                               : "Geländeplanung entfernt. Bestand bleibt erhalten.",
                          0);
  w.close_requested = true;
  return {};
}

bool earthworks_unedited(const EarthworksWindow& w) {
  return w.form == w.form_at_open && !w.proposal && blank(w.order_text) && !w.listening;
}

// The conditions are tested in order, so start_dictation isn't called while a dictation exists.
// Listening then follows the session's dictation object, not just the return value.
bool start_earthworks_dictation(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls) {
  if (w.listening || state.session.dictation || !app::start_dictation(state, calls, false)) return false;
  w.listening = state.session.dictation != nullptr;
  return w.listening;
}

// The text is only placed in the order field, not evaluated, so that it can be read first. A
// failure keeps the previous order text.
void deliver_earthworks_dictation(EarthworksWindow& w, const app::DictationMessage& result) {
  w.listening = false;
  if (!result) {
    w.error_text = result.error().text;
    return;
  }
  w.order_text = *result;
  w.notice_text = "Transkription vor der Berechnung prüfen.";
}

void take_earthworks_dictation(std::optional<EarthworksWindow>& open, app::Session& state) {
  // Only a window that asked takes the result: the slot is shared with the assistant panel.
  if (!open || !open->listening) return;
  if (auto message = app::take_asked_dictation(state)) deliver_earthworks_dictation(*open, *message);
}

// Goes back one level per call: a running dictation blocks, then the check is left, then the order
// entry, and only then is closing considered. Leaving the check keeps the form; unsaved edits
// raise leave_notice instead of closing.
void step_back_earthworks_view(EarthworksWindow& w) {
  if (w.listening) {
    w.error_text = "Bitte das Diktat abschließen.";
  } else if (w.checked_site) {
    w.checked_site.reset();
    w.error_text.clear();
    w.check_shown = false;
  } else if (w.order_open) {
    w.order_open = false;
    w.proposal.reset();
    w.proposal_result.reset();
    w.order_text.clear();
    w.check_shown = false;
    w.error_text.clear();
    w.notice_text.clear();
  } else if (w.form == w.form_at_open && !w.proposal && blank(w.order_text)) {
    w.close_requested = true;
  } else {
    w.leave_notice = true;
  }
}

// The whole text is produced before the file is written, so a failure in drawing creates no file.
Result<std::string> export_earthworks_files(const std::string& path, const Terrain& existing,
                                            const Work& work, const EarthworksResult& result) {
  auto text = write_earthworks_svg(std::filesystem::path(path).filename().string(), existing, work, result);
  if (!text) return std::unexpected(text.error());
  if (auto ok = write_new_file(path, *text); !ok) return std::unexpected(ok.error());
  return "Ausgegeben · " + path;
}

void run_earthworks_output(EarthworksWindow& w, const std::function<std::optional<std::string>()>& ask) {
  if (!w.result_error.empty()) {
    w.error_text = w.result_error;
    return;
  }
  if (!w.result) {
    w.error_text = "Zuerst ein Gelände einlesen.";
    return;
  }
  // The site is built just for its work and the validation; it isn't stored as checked_site.
  auto site = build_checked_site(w.form, w.site_at_open, *w.result);
  if (!site) {
    w.error_text = site.error().text;
    return;
  }
  if (!w.form.existing || !site->work) {
    w.error_text = "Zuerst den Bestand einlesen oder den Geländekeil laden.";
    return;
  }
  // Calling an empty std::function would throw, so a missing ask counts as a cancelled dialog.
  const std::optional<std::string> path = ask ? ask() : std::nullopt;
  if (!path) return;
  auto written = export_earthworks_files(*path, *w.form.existing, *site->work, *w.result);
  if (!written) {
    w.error_text = written.error().text;
    return;
  }
  w.error_text.clear();
  w.notice_text = *written;
}

// Uses the small quad as target, which also shows how uncovered areas are reported.
Result<void> try_sample_subarea(EarthworksWindow& w) {
  auto terrain = parse_terrain_csv(subarea_text, "Teilfläche · Planung.csv");
  if (!terrain) return std::unexpected(terrain.error());
  w.form.target = std::move(*terrain);
  w.form.origin.reset();
  w.form.display = WorkDisplay::earth;
  reset_map(w);
  refresh_earthworks(w);
  if (auto r = current_earthworks_result(w); !r) return std::unexpected(r.error());
  return {};
}

grundlage::json::Value write_trace_json(const Trace& trace) {
  return grundlage::json::to_value(trace);
}

grundlage::json::Value write_trace_json(const std::optional<Trace>& trace) {
  return grundlage::json::to_value(trace);
}

// The first matching case wins: errors and warnings, then the heights at a point, then notices,
// and last the general hints. Moving a case changes what hides what.
StatusLine earthworks_status_line(const EarthworksWindow& w) {
  if (w.stale) return {"Projekt geändert. Die Bilanz neu öffnen.", 3};
  if (!w.error_text.empty()) return {w.error_text, 3};
  if (!w.result_error.empty()) return {w.result_error, 3};
  if (w.leave_notice) return {"Beim Verwerfen geht der Entwurf verloren.", 3};
  if (w.checked_site && !w.checked_site->work)
    return {"Nur den Entwurf und seine Bilanz entfernen. Der Bestand bleibt erhalten.", 3};
  // Heights come from what the map shows: the proposal's preview, or the current result if there
  // is no proposal or show_previous is set.
  const EarthworksResult* shown = nullptr;
  if (w.proposal && !w.show_previous)
    shown = w.proposal_result ? &w.proposal_result->result : nullptr;
  else if (w.result)
    shown = &*w.result;
  // A held point wins over the pointer's position, so its pair of heights stays readable while the
  // mouse moves.
  const MapPoint& p = w.held_point.set ? w.held_point : w.hover_point;
  if (p.set && shown) {
    const PointHeights h = heights_at_point(*shown, p.x, p.y);
    auto height = [](const std::optional<double>& z) { return z ? format_metres(*z) : open_value_text(); };
    // The difference is target minus existing. On the wedge at x = 9 the ground is 129.75 and the
    // plane 129, giving -0.75. If one height is missing, the point counts as outside.
    std::string delta = h.before && h.after ? "Δ " + format_metres(*h.after - *h.before) : "außerhalb";
    return {"X " + format_decimal_comma(p.x, 3) + "   Y " + format_decimal_comma(p.y, 3) +
                "    ·    Bestand " + height(h.before) + "    →    Ziel " + height(h.after) + "    ·    " +
                delta,
            1};
  }
  if (!w.notice_text.empty()) return {w.notice_text, 2};
  if (w.result && has_uncovered_edges(w.result->earthwork.totals))
    return {"Grau markierte Flächen fehlen im Vergleich. Nur die Überdeckung fließt in die Mengen ein.", 3};
  if (w.order_open) return {"Die Berechnung verwendet nur diese Eingabe und das örtliche Gelände.", 0};
  if (!w.checked_site)
    return {w.form.existing ? "Punkt anklicken, um das Höhenpaar zu halten. Rechtsklick löst die Markierung. "
                              "Das Mausrad zoomt."
                            : "Aus lokalen Punkten mit Höhen oder einem Beispiel starten.",
            0};
  return {"Übernahme als ein Schritt. Strg+Z stellt den vorherigen Stand wieder her.", 0};
}

}  // namespace ortval::gelaende
