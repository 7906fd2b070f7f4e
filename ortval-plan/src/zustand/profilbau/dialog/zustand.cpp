/*
 * Runs the state behind the body page: opening it, reading its measure texts, orders and
 * dictation, check and take-over, export and the cached view. The page keeps a body together with
 * its texts, and show_decimal_input joins the two whenever an action needs the body as typed. An
 * order, read from keywords or answered by the local model, first becomes a proposal; adopting it
 * changes the inputs, preview_body_change holds a checked change, and accept_body_change writes
 * that to the model. Project, revision and storey noted on opening decide whether the page is
 * still current. poll_body_dialog has to be called repeatedly, since it marks the page stale and
 * collects a finished job.
 */
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Geometriekern/src/profil/profil.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/auftrag/auftrag.hpp"
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/placement.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/beispiel.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"

namespace ortval::profilbau {
namespace {

using geometriekern::Extrude;
using geometriekern::Form;
using geometriekern::Revolve;
using geometriekern::Sweep;
using grundlage::fail;
using profil::bearbeitung::model_revision;
using profil::bearbeitung::storey_token;

// 180 / π and its inverse: the fields show degrees, the form holds radians.
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;
// Piece budget for the mesh on screen; the trial mesh of a proposal uses kBodyPieceBudget instead.
constexpr std::size_t kViewPieceLimit = 120'000;

// The rows of each kind in display order. The key is also the index into the text array, so
// "Versatz X" and "Achse X" share the slot `mx`.
constexpr MeasureRow kExtrudeRows[] = {
    {unterkante, "Unterkante"}, {hoehe, "Höhe"}, {mx, "Versatz X"}, {my, "Versatz Y"}};
constexpr MeasureRow kRevolveRows[] = {{unterkante, "Unterkante"},
                                       {mx, "Achse X"},
                                       {my, "Achse Y"},
                                       {innenradius, "Innenradius"},
                                       {startwinkel, "Startwinkel"},
                                       {drehwinkel, "Drehwinkel"}};
constexpr MeasureRow kSweepRows[] = {{unterkante, "Unterkante"}, {versatz, "Versatz"}};

std::string trim(std::string_view s) {
  return std::string(grundlage::text::trim_white_space(s));
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a `to` that contains `from` cannot loop.
  // `from` must not be empty.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// One measure text to its value in the page's unit, or the reason it does not read.
grundlage::Result<double> read_measure_text(std::string text, bool angle) {
  // For example "−20,5 mm" loses its unit, becomes "-20.5" and reads as -20.5.
  text = trim(text);
  const std::string_view unit = angle ? "°" : "mm";
  if (text.ends_with(unit)) text = trim(std::string_view(text).substr(0, text.size() - unit.size()));
  // Has to come before the character test, which accepts ASCII only and would refuse the
  // typographic minus.
  replace_all(text, "\u2212", "-");
  std::replace(text.begin(), text.end(), ',', '.');
  // strtod alone would also accept "inf", "nan", hexadecimal and exponent forms; without letters
  // none of them gets through.
  const bool allowed = std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
  if (text.empty() || text.size() > 24 || !allowed) return fail("Eine Dezimalzahl eingeben.");
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character that does not fit, so leftovers mean a bad number.
  // "1.234,5" arrives as "1.234.5", leaves ".5" over and is refused; a single dot counts as the
  // decimal point.
  if (end != text.c_str() + text.size() || end == text.c_str()) return fail("Ungültige Zahl.");
  // The limit applies to the page's unit: 1e9 mm are 1,000,000 m.
  if (!std::isfinite(value) || std::abs(value) > 1e9) return fail("Wert außerhalb des Zeichenbereichs.");
  return value;
}

void store_measure(Form& form, Measure key, double value) {
  // From the page's unit to the form's: 240 mm become 0.24 m, 270° become about 4.712 rad.
  const double si = (key == startwinkel || key == drehwinkel) ? value * kRadPerDeg : value / 1000;
  if (key == unterkante) {
    form.base = si;
    return;
  }
  // The stored motion decides which keys count. `mx` and `my` move the offset of an extrusion but
  // the axis of a revolution; a key foreign to the kind changes nothing.
  std::visit(
      [&](auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, Extrude>) {
          if (key == hoehe) m.height = si;
          if (key == mx) m.offset.x = si;
          if (key == my) m.offset.y = si;
        } else if constexpr (std::is_same_v<M, Revolve>) {
          if (key == mx) m.axis.x = si;
          if (key == my) m.axis.y = si;
          if (key == innenradius) m.inner = si;
          if (key == startwinkel) m.start = si;
          if (key == drehwinkel) m.angle = si;
        } else {
          if (key == versatz) m.offset = si;
        }
      },
      form.motion);
}

bool path_is_open(const geometriekern::Path& path) {
  // The test for edges comes first, so a path without any counts as open.
  return path.edges.empty() || !geometriekern::profil::path_is_closed(path);
}

Sketches storey_drawings(const projekt::Book& model, const std::string& token) {
  Sketches out;
  for (const auto& [key, drawing] : model.sketches)
    if (drawing.floor == token) out.emplace(key, drawing);
  return out;
}

void reset_view(ProfileBodyEditor& e) {
  // Dropping the cache makes the next update_workpiece build the mesh anew, even for an equal
  // body.
  e.view = {};
  e.quality = 1;
  e.workpiece.reset();
}

void clear_messages(ProfileBodyEditor& e) {
  e.error.clear();
  e.info.clear();
  e.order_status.clear();
}

// A key free in the model and among the page's own drawings.
std::string fresh_drawing_key(const ProfileBodyEditor& e, const projekt::Book& model) {
  // new_object_key is given the model only, while example drawings live on the page until the
  // take-over, so a clash with them has to be tested here.
  for (;;) {
    std::string key = new_object_key(model);
    if (!e.drawings.contains(key)) return key;
  }
}

profil::Drawing example_drawing(std::string title, const std::string& floor, geometriekern::Profile shape) {
  profil::Drawing d;
  d.title = std::move(title);
  d.floor = floor;
  d.shape = std::move(shape);
  return d;
}

geometriekern::Profile shift_profile(geometriekern::Profile p) {
  const geometriekern::Point by{0.8, 8.5};
  // All stored points have to move together: besides its end an arc has a point it passes through
  // and a cubic has two handles. If one stayed behind, the curve would bend.
  auto shift_path = [&](geometriekern::Path& path) {
    path.start = path.start + by;
    for (auto& edge : path.edges)
      std::visit(
          [&](auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, geometriekern::Arc>) k.through = k.through + by;
            if constexpr (std::is_same_v<K, geometriekern::Cubic>) {
              k.first = k.first + by;
              k.last = k.last + by;
            }
            k.end = k.end + by;
          },
          edge);
  };
  shift_path(p.outside);
  for (auto& hole : p.holes) shift_path(hole);
  return p;
}

// The starting form of an order against the inputs: same kind, same base and kind values, exactly.
bool same_start(const Form& a, const Form& b) {
  // No tolerance: the smallest change to a measure makes an order outdated.
  return a.motion.index() == b.motion.index() && a == b;
}

void drop_task(ProfileBodyEditor& e) {
  // Cancelled before the page lets go of the job, since afterwards it has no handle left to stop
  // it with.
  if (e.task && e.task->result) e.task->result->cancel();
  e.task.reset();
}

}  // namespace

std::size_t body_kind(const Form& form) {
  // The position in the variant serves as the kind everywhere: 0 extrusion, 1 revolution, 2 sweep.
  // measure_rows, kind_name and set_profile_body_kind rely on this order.
  return form.motion.index();
}

std::array<double, 8> display_values(const Form& form) {
  // Slots that the kind does not use stay 0. An extrusion of 0.24 m gives 240 in `hoehe` and 0 in
  // `drehwinkel`.
  std::array<double, 8> v{};
  v[unterkante] = form.base * 1000;
  std::visit(
      [&](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, Extrude>) {
          v[hoehe] = m.height * 1000;
          v[mx] = m.offset.x * 1000;
          v[my] = m.offset.y * 1000;
        } else if constexpr (std::is_same_v<M, Revolve>) {
          v[mx] = m.axis.x * 1000;
          v[my] = m.axis.y * 1000;
          v[innenradius] = m.inner * 1000;
          v[startwinkel] = m.start * kDegPerRad;
          v[drehwinkel] = m.angle * kDegPerRad;
        } else {
          v[versatz] = m.offset * 1000;
        }
      },
      form.motion);
  return v;
}

std::array<std::string, 8> format_measure_field_texts(const std::array<double, 8>& values) {
  std::array<std::string, 8> texts;
  for (std::size_t k = 0; k < values.size(); ++k)
    texts[k] = profil::skizze::format_trimmed_decimal(values[k], 7);
  return texts;
}

BodyInputs inputs_from_body(const profil::Body& body) {
  // Body and texts are always made together here. A new body beside old texts would look like
  // edits by the user, and show_decimal_input would write the old measures back.
  return {body, format_measure_field_texts(display_values(body.form))};
}

std::span<const MeasureRow> measure_rows(std::size_t kind) {
  if (kind == 1) return kRevolveRows;
  if (kind == 2) return kSweepRows;
  return kExtrudeRows;
}

const char* measure_unit(Measure key) {
  return key == startwinkel || key == drehwinkel ? "°" : "mm";
}

const char* kind_name(std::size_t kind) {
  static constexpr const char* names[] = {"Extrusion", "Drehung", "Profilführung"};
  // Clamped so that a kind above 2 gives the last name and does not read past the array.
  return names[std::min<std::size_t>(kind, 2)];
}

grundlage::Result<profil::Body> show_decimal_input(const BodyInputs& in) {
  profil::Body body = in.body;
  body.name = trim(body.name);
  // The texts the stored body would show by itself, as the yardstick for which rows were edited.
  const auto shown = format_measure_field_texts(display_values(body.form));
  for (const MeasureRow& row : measure_rows(body_kind(body.form))) {
    // An untouched text keeps the stored number. A height of 1/3 m is shown rounded; reading it
    // back would give a slightly different value, and exact comparisons such as same_start would
    // see an edit nobody made.
    if (in.texts[row.key] == shown[row.key]) continue;
    auto value = read_measure_text(in.texts[row.key], row.key == startwinkel || row.key == drehwinkel);
    // The first unreadable row ends the run and puts its label in front, as in "Höhe · Ungültige
    // Zahl."
    if (!value) return fail(std::string(row.label) + " · " + value.error().text);
    store_measure(body.form, row.key, *value);
  }
  // Only a sweep has a guide. One left over from an earlier kind would make otherwise equal bodies
  // differ.
  if (body_kind(body.form) != 2) body.guide.reset();
  return body;
}

grundlage::Result<ProfileBodyEditor> open_body_dialog(const app::EditorState& s,
                                                      const std::optional<std::string>& key) {
  ProfileBodyEditor e;
  // Storey, token, project and revision are the snapshot that body_dialog_is_current compares
  // later.
  e.storey = projekt::active_storey(s.document.model);
  e.storey_token = storey_token(s.document.model, e.storey);
  e.drawings = storey_drawings(s.document.model, e.storey_token);
  profil::Body body;
  if (key) {
    const auto found = s.document.model.solids.find(*key);
    if (found == s.document.model.solids.end()) return fail("Das gewählte Bauteil fehlt.");
    // A stored body whose section cannot be found is refused here, before a page exists for it.
    if (auto sketch = find_body_sketch(found->second, s.document.model.sketches); !sketch)
      return std::unexpected(sketch.error());
    body = found->second;
  } else {
    body.name = kNewBodyName;
    body.form.motion = Extrude{0.24, {}};
    // A new body takes the first closed drawing of the storey as its section and that drawing's
    // height as its base. Without one `sketch` stays empty, which the page treats as "nothing
    // chosen yet" and not as an error.
    for (const auto& [k, drawing] : e.drawings)
      if (!path_is_open(drawing.shape.outside)) {
        body.sketch = k;
        body.form.base = drawing.z;
        break;
      }
  }
  e.inputs = inputs_from_body(body);
  // The untouched copy against which page_is_clean detects edits.
  e.baseline = e.inputs;
  e.body_key = key;
  e.project = s.document.model.meta.uid;
  e.opened_revision = model_revision(s.document);
  return e;
}

grundlage::Result<Form> start_body_order_from_profile(const app::EditorState& s, const std::string& key,
                                                      const InstallBodyPage& install) {
  // A new-body page supplies the defaults; section, base and drawings are replaced below.
  auto page = open_body_dialog(s, std::nullopt);
  if (!page) return std::unexpected(page.error());
  const auto found = s.document.model.sketches.find(key);
  if (found == s.document.model.sketches.end() ||
      found->second.floor != storey_token(s.document.model, projekt::active_storey(s.document.model)))
    return fail("Bitte das Geschoss des Profils öffnen.");
  // Closed means here that the last edge ends exactly on the start point. The test for edges must
  // stay in front, because `back()` needs one.
  const geometriekern::Path& outside = found->second.shape.outside;
  if (outside.edges.empty() || !(geometriekern::edge_end(outside.edges.back()) == outside.start))
    return fail("Einen geschlossenen Querschnitt wählen.");
  profil::Body body = page->inputs.body;
  body.sketch = key;
  body.form.base = found->second.z;
  page->inputs = inputs_from_body(body);
  // Replaces the storey's selection by all drawings of the model.
  page->drawings = s.document.model.sketches;
  const Form form = body.form;
  // The page is handed over only after all checks have passed. Without a callback it is dropped,
  // and the form is still returned.
  if (install) install(std::move(*page));
  return form;
}

bool body_dialog_is_current(const ProfileBodyEditor& e, const app::EditorState& s) {
  // `stale` comes first and is never cleared on an open page, so a page once outdated stays so
  // even if the model returns to its old state.
  return !e.stale && s.document.model.meta.uid == e.project &&
         model_revision(s.document) == e.opened_revision &&
         projekt::active_storey(s.document.model) == e.storey &&
         storey_token(s.document.model, e.storey) == e.storey_token;
}

std::optional<std::size_t> body_kind_from_order(std::string_view order) {
  const std::string text = trim(order);
  if (text.empty()) return std::nullopt;
  // The first word ends at any Unicode white space, a no-break space as well as a blank.
  std::size_t end = 0;
  while (end < text.size()) {
    char32_t cp = 0;
    const std::size_t length = grundlage::text::decode_utf8(text, end, cp);
    // A byte that does not decode counts as part of the word; stepping over it keeps the loop
    // moving.
    if (length == 0) {
      ++end;
      continue;
    }
    if (grundlage::text::is_white_space(cp)) break;
    end += length;
  }
  // Lower-cased after the cut, so "DREHUNG 270" is looked up as "drehung".
  return profile_body_form_word(grundlage::text::full_lower(text.substr(0, end)));
}

void set_profile_body_kind(ProfileBodyEditor& e, std::size_t kind) {
  profil::Body body = e.inputs.body;
  // Choosing the current kind again must not reset the measures already typed.
  if (body_kind(body.form) == kind) return;
  // The typed base is the one measure that survives the switch. If its text does not read, the
  // stored base stays; the other measures get the defaults of the new kind.
  if (auto base = read_measure_text(e.inputs.texts[unterkante], false)) body.form.base = *base / 1000;
  if (kind == 1)
    body.form.motion = Revolve{{-2, 4}, 1.55, 0.75, 3 * std::numbers::pi / 2};
  else if (kind == 2)
    body.form.motion = Sweep{0};
  else
    body.form.motion = Extrude{0.24, {}};
  // The old guide goes in either case; a sweep then takes the first open drawing on the page, or
  // none if there is no such drawing.
  body.guide.reset();
  if (kind == 2)
    for (const auto& [k, drawing] : e.drawings)
      if (path_is_open(drawing.shape.outside)) {
        body.guide = k;
        break;
      }
  e.inputs = inputs_from_body(body);
  reset_view(e);
  e.show_before = false;
}

geometriekern::Profile example_edge_profile() {
  using geometriekern::Arc;
  using geometriekern::Line;
  // A section 0.42 m wide and 0.64 m high with a half-round bottom: the arc of radius 0.21 m runs
  // from (0, 0.21) through (0.21, 0) to (0.42, 0.21). The last line returns exactly to the start,
  // which closes the path.
  geometriekern::Profile p;
  p.outside.start = {0, 0.64};
  p.outside.edges = {Line{{0, 0.21}}, Arc{{0.21, 0}, {0.42, 0.21}}, Line{{0.42, 0.64}}, Line{{0, 0.64}}};
  p.holes.push_back(*geometriekern::profil::make_circle_path(0.21, 0.24, 0.085));
  return p;
}

std::string add_example_drawing(ProfileBodyEditor& e, const projekt::Book& model, std::string title,
                                geometriekern::Profile shape) {
  std::string key = fresh_drawing_key(e, model);
  profil::Drawing d = example_drawing(std::move(title), e.storey_token, std::move(shape));
  // Kept in two places: `drawings` lets the page find it like a stored drawing, `example_drawings`
  // tells the check what to create in the model. Both lists have to stay in step.
  e.drawings.emplace(key, d);
  e.example_drawings.emplace_back(key, std::move(d));
  return key;
}

void load_example_body(ProfileBodyEditor& e, const app::Document& s, std::size_t n) {
  if (n > 2) n = 0;
  // The previous example goes from both lists. Left behind, its drawings would belong to no body,
  // and check_profile_body_change refuses such extras.
  for (const auto& [key, drawing] : e.example_drawings) e.drawings.erase(key);
  e.example_drawings.clear();
  const auto add = [&](std::string title, geometriekern::Profile shape) {
    return add_example_drawing(e, s.model, std::move(title), std::move(shape));
  };
  profil::Body body;
  if (n == 0) {
    body.name = "Terrasse mit Schacht";
    body.sketch = add("Terrassenkontur", shift_profile(profil::skizze::example_niche_profile()));
    body.form = {0, Extrude{0.24, {}}};
  } else if (n == 1) {
    body.name = "Sitzring";
    body.sketch = add("Ringprofil", example_edge_profile());
    body.form = {0.1, Revolve{{-2, 4}, 1.55, 0.75, 3 * std::numbers::pi / 2}};
  } else {
    using geometriekern::Arc;
    using geometriekern::Line;
    body.name = "Geschwungener Rand";
    body.sketch = add("Randprofil", example_edge_profile());
    geometriekern::Profile guide;
    // Runs 4 m to (12, 11), then a quarter circle of radius 2 m about (12, 9) to (14, 9), then 4 m
    // down to (14, 5). The arc's middle point lies at 45°, hence √2 added to both centre
    // coordinates. In all 4 + π + 4, about 11.14 m.
    guide.outside.start = {8, 11};
    guide.outside.edges = {
        Line{{12, 11}}, Arc{{12 + std::numbers::sqrt2, 9 + std::numbers::sqrt2}, {14, 9}}, Line{{14, 5}}};
    body.guide = add("Gartenkante", std::move(guide));
    body.form = {0.15, Sweep{0}};
  }
  // Without a key the example is taken over as a new body, even if a stored one was open before.
  e.body_key.reset();
  e.inputs = inputs_from_body(body);
  e.change.reset();
  e.proposal.reset();
  e.from_local_order = false;
  e.show_before = false;
  reset_view(e);
  e.error.clear();
  e.info = "Beispiel · Die Konturen werden erst beim Übernehmen angelegt.";
}

bool page_is_clean(const ProfileBodyEditor& e) {
  // Example drawings alone make the page count as changed. An order text counts only in order mode
  // and when it holds more than white space.
  return e.inputs == e.baseline && e.example_drawings.empty() && !e.task && !e.proposal && !e.dictating &&
         !e.change && (!e.order_mode || trim(e.order_text).empty());
}

void request_page_action(ProfileBodyEditor& e, const app::EditorState& s, PendingSwitch action) {
  // On a page with unsaved work the action is only parked in `pending`; perform_page_action has to
  // be called to carry it out.
  if (page_is_clean(e))
    perform_page_action(e, s, std::move(action));
  else
    e.pending = std::move(action);
}

void perform_page_action(ProfileBodyEditor& e, const app::EditorState& s, PendingSwitch action) {
  using K = PendingSwitch::Kind;
  // `action` was passed by value, so clearing the parked one does not take it away.
  e.pending.reset();
  switch (action.kind) {
    case K::new_body:
    case K::open_body: {
      auto fresh = open_body_dialog(s, action.kind == K::open_body ? action.key : std::nullopt);
      // If opening fails, the present page stays with its inputs and its running job; only the
      // error is added.
      if (!fresh) {
        e.error = fresh.error().text;
        return;
      }
      drop_task(e);
      // Copied over by hand, because the assignment below replaces the entire page.
      fresh->narrow = e.narrow;
      e = std::move(*fresh);
      return;
    }
    case K::example:
      return load_example_body(e, s.document, action.example);
    case K::open_drawing:
      // `leave` only records where to go; the caller has to act on it.
      e.leave = BodyLeave{BodyLeave::Kind::profile_editor, action.key};
      return;
    case K::open_link:
      e.leave = BodyLeave{BodyLeave::Kind::link_window, std::nullopt};
      return;
    case K::close:
      e.leave = BodyLeave{};
      return;
  }
}

void profile_dialog_escape(ProfileBodyEditor& e) {
  // Each press takes back one thing, and the order of the branches decides which. With a held
  // change in order mode the first press drops the change, the second ends the order mode and the
  // third leaves the page. A running dictation is not broken off, only pointed out.
  if (e.pending) {
    e.pending.reset();
  } else if (e.change) {
    e.change.reset();
    clear_messages(e);
    e.show_before = false;
  } else if (e.dictating) {
    e.error = "Bitte das Diktat abschließen.";
  } else if (e.task) {
    drop_task(e);
    e.order_status = "Auftrag abgebrochen.";
  } else if (e.proposal) {
    e.proposal.reset();
    e.from_local_order = false;
    clear_messages(e);
    e.show_before = false;
  } else if (e.order_mode || e.show_before) {
    e.order_mode = e.show_before = false;
    clear_messages(e);
  } else {
    e.leave = BodyLeave{};
  }
}

grundlage::Result<void> accept_body_order_result(ProfileBodyEditor& e,
                                                 const profil::koerper::Origin& result) {
  if (auto ok = verify_body_origin(result); !ok) return ok;
  auto body = show_decimal_input(e.inputs);
  if (!body) return std::unexpected(body.error());
  // The result must answer the order text still on the page and start from the form the inputs
  // give now; otherwise it would overwrite edits made meanwhile.
  if (result.task != e.order_text || e.stale || !same_start(result.original, body->form))
    return fail("Die Eingabe hat sich geändert. Den Auftrag erneut prüfen.");
  // Tried on a copy. Solid and mesh have to succeed before the proposal is stored, so the inputs
  // stay as they are if either fails.
  profil::Body proposed = *body;
  proposed.form = result.request;
  auto solid = build_body_solid(proposed, e.drawings);
  if (!solid) return std::unexpected(solid.error());
  if (auto mesh = geometriekern::koerper::mesh_form(solid->checked, kChordTolerance, kBodyPieceBudget); !mesh)
    return fail(describe_geometry_error(mesh.error()));
  e.proposal = result;
  e.error.clear();
  e.info.clear();
  e.from_local_order = true;
  e.show_before = false;
  e.view.camera = {};
  return {};
}

grundlage::Result<void> read_typed_body_order(ProfileBodyEditor& e) {
  auto body = show_decimal_input(e.inputs);
  if (!body) return std::unexpected(body.error());
  // The keyword reading goes through the same acceptance as an answer of the local model, with the
  // same checks.
  auto origin = propose_body_from_keywords(e.order_text, body->form);
  if (!origin) return std::unexpected(origin.error());
  return accept_body_order_result(e, *origin);
}

grundlage::Result<void> adopt_body_proposal(ProfileBodyEditor& e) {
  if (!e.proposal) return fail("Kein Maßvorschlag.");
  auto body = show_decimal_input(e.inputs);
  if (!body) return std::unexpected(body.error());
  const profil::koerper::Origin& r = *e.proposal;
  // Compared again, because texts and order can be edited while the proposal waits.
  if (r.task != e.order_text || e.stale || !same_start(r.original, body->form))
    return fail("Den Vorschlag nach einer Änderung erneut prüfen.");
  if (auto ok = verify_body_origin(r); !ok) return ok;
  body->form = r.request;
  body->origin = r;
  // Only the inputs move on; `baseline` keeps the state from opening, so adopted measures that
  // differ from it count as unsaved work.
  e.inputs = inputs_from_body(*body);
  e.proposal.reset();
  e.from_local_order = false;
  e.order_mode = false;
  e.show_before = false;
  clear_messages(e);
  e.info = "Die Maße sind im Entwurf. Von Hand anpassen oder prüfen.";
  return {};
}

grundlage::Result<void> start_local_body_order(ProfileBodyEditor& e, const app::Session& s) {
  if (e.task) return fail("Den Auftrag zuerst abschließen.");
  auto body = show_decimal_input(e.inputs);
  if (!body) return std::unexpected(body.error());
  // Section and request are tested before a job starts. Of the request only its success matters
  // here; the value is not used.
  if (auto sketch = find_body_sketch(*body, e.drawings); !sketch) return std::unexpected(sketch.error());
  if (auto request = ask_model_for_body_measures(e.order_text, "local", body_kind(body->form)); !request)
    return std::unexpected(request.error());
  // The full name "Profilkörper · lokaler Auftrag" is longer than the 15 bytes Linux keeps.
  auto job = grundlage::job_runner().start(
      "Profilkörper",
      [service = s.local_model, form = body->form, text = e.order_text](const grundlage::CancelFlag& cancel) {
        // The job works on the form and text captured by value, so the page can be edited or
        // replaced while it runs.
        return run_body_model_order(form, service, text, cancel);
      });
  if (!job) return std::unexpected(job.error());
  // Form and text as sent stay beside the job; poll_body_dialog compares them with the page when
  // the answer arrives.
  e.task = BodyOrderTask{std::make_shared<grundlage::Job<BodyModelResult>>(std::move(*job)),
                         body->form,
                         e.order_text,
                         std::chrono::steady_clock::now()};
  e.order_status.clear();
  e.error.clear();
  return {};
}

bool start_body_dictation(ProfileBodyEditor& e, app::EditorState& s, const app::WindowCalls& calls) {
  // One dictation per session, and none while an order is running, since its text would replace
  // the order being answered.
  if (e.dictating || e.task || s.session.dictation) return false;
  e.dictating = app::start_dictation(s, calls, false) && s.session.dictation != nullptr;
  return e.dictating;
}

void take_body_dictation(ProfileBodyEditor& e, app::Session& s) {
  if (!e.dictating) return;
  std::optional<app::DictationMessage> message = app::take_asked_dictation(s);
  // Two levels: an empty optional means nothing has arrived yet and dictation goes on, while a
  // message that holds an error ends it below.
  if (!message) return;
  e.dictating = false;
  if (!*message) {
    e.error = message->error().text;
    return;
  }
  // Cut by code points and not by bytes, so an umlaut at the limit is not split.
  e.order_text = std::string(grundlage::text::prefix_code_points(**message, 580));
  e.show_before = false;
  clear_messages(e);
  e.info = "Diktat prüfen. Es wurde noch kein Maß geändert.";
}

bool poll_body_dialog(ProfileBodyEditor& e, app::EditorState& s) {
  // Set once, it stays set. The check runs before the test for a job, so a page without one is
  // marked as well.
  e.stale = e.stale || !body_dialog_is_current(e, s);
  if (!e.task) return false;
  std::optional<BodyModelResult> got;
  const grundlage::JobPoll poll = e.task->result->poll(got);
  // True is returned only while the job is running; each of the other ways out gives false.
  if (poll == grundlage::JobPoll::running) return true;
  // Taken off the page first, so the returns below cannot leave a finished job to be polled again.
  const BodyOrderTask sent = std::move(*e.task);
  e.task.reset();
  if (poll != grundlage::JobPoll::done) {
    e.error = "Der lokale Auftrag wurde unterbrochen.";
    return false;
  }
  if (!*got) {
    e.error = got->error().text;
    return false;
  }
  // The answer belongs to the inputs and the order it was sent with; edited since, the user's work stays.
  const auto current = show_decimal_input(e.inputs);
  // `!current` must stand before `current->form`: the texts may no longer read by the time the
  // answer comes.
  if (e.stale || !current || sent.text != e.order_text || !same_start(sent.form, current->form)) {
    e.error = "Modell oder Auftrag geändert. Die Antwort wurde verworfen.";
    return false;
  }
  // The service from the answer goes into the session only once the answer has been found to match
  // the page.
  s.session.local_model = (*got)->service;
  if (auto ok = accept_body_order_result(e, (*got)->origin); !ok) e.error = ok.error().text;
  return false;
}

grundlage::Result<void> preview_body_change(ProfileBodyEditor& e, const app::EditorState& s, bool removal) {
  if (!body_dialog_is_current(e, s)) return fail("Der Stand hat sich geändert. Bauteil neu öffnen.");
  if (e.proposal || e.task || e.dictating) return fail("Den Auftrag zuerst abschließen.");
  // Stays empty for a removal, which is how the check tells it from a change. The measure texts
  // are not read then, so an unreadable one does not block a removal.
  std::optional<profil::Body> after;
  if (!removal) {
    auto body = show_decimal_input(e.inputs);
    if (!body) return std::unexpected(body.error());
    after = std::move(*body);
  } else if (!e.body_key) {
    return fail("Der Körper ist nicht mehr im Projekt.");
  }
  // Without a body key this checks a new body, created together with the example drawings.
  auto change = check_profile_body_change(s, e.body_key, after, e.example_drawings);
  if (!change) return std::unexpected(change.error());
  e.change = std::move(*change);
  e.error.clear();
  e.info.clear();
  e.show_before = false;
  return {};
}

grundlage::Result<void> accept_body_change(ProfileBodyEditor& e, app::EditorState& s) {
  if (!body_dialog_is_current(e, s)) return fail("Geänderter Stand. Freigabe zurückgenommen.");
  if (!e.change) return fail("Den Stand zuerst prüfen.");
  const bool removal = !e.change->after;
  // Read before the change is reset further down, because the notice still needs it. A removal has
  // no such quantities, and its notice names no volume.
  const double volume = e.change->after_quantities ? e.change->after_quantities->volume : 0;
  if (auto ok = apply_profile_body_change(*e.change, s); !ok) return ok;
  app::show_status_notice(s,
                          removal ? std::string("Körper entfernt. Die Zeichnungen bleiben erhalten.")
                                  : "Profilkörper übernommen · " + format_cubic_metres(volume) +
                                        " · Strg+Z nimmt die Änderung zurück.",
                          0);
  e.change.reset();
  // The page ends with the step: its noted revision belongs to the model before the change.
  e.leave = BodyLeave{};
  return {};
}

void show_body_outputs_dialog(ProfileBodyEditor& e, const app::EditorState& s, const BodySaveDialog& dialog) {
  if (!body_dialog_is_current(e, s) || e.task || e.proposal) {
    e.error = "Zuerst die Eingaben prüfen.";
    return;
  }
  auto body = show_decimal_input(e.inputs);
  if (!body) {
    e.error = body.error().text;
    return;
  }
  const projekt::Book& model = s.document.model;
  // Exports the body as typed, whether or not it is in the project, with the section position and
  // mesh quality of the view.
  auto prepared = prepare_profile_body_export(
      *body,
      e.drawings,
      [&model](const profil::Drawing& sketch) { return bezug::sketch_elevation(model, sketch); },
      e.view.section_fraction,
      kChordChoices[std::min<std::size_t>(e.quality, 2)]);
  if (!prepared) {
    e.error = prepared.error().text;
    return;
  }
  auto done = show_profile_body_export_dialog(*prepared, dialog);
  if (!done) {
    e.error = done.error().text;
    return;
  }
  // An empty result means that no path was chosen; earlier messages then stay as they are.
  if (!*done) return;
  e.error.clear();
  e.info = std::move(**done);
}

grundlage::Result<std::optional<std::string>> show_profile_body_export_dialog(
    const ProfileBodyExport& prepared, const BodySaveDialog& dialog) {
  // A missing callback is treated like a cancelled chooser.
  std::optional<std::string> path = dialog ? dialog("Profilkoerper.obj") : std::nullopt;
  if (!path) return std::nullopt;
  std::string extension = std::filesystem::path(*path).extension().string();
  if (extension.empty()) {
    *path += ".obj";
    extension = ".obj";
  }
  // Dot off and lower case, so "Profil.OBJ" selects the format "obj".
  extension.erase(0, 1);
  // `unsigned char` is needed, since tolower is undefined for negative values other than EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return static_cast<char>(std::tolower(c));
  });
  // Written as text before a file is touched, so a failure here leaves no empty file behind.
  auto text = write_profile_body_quantities(prepared, extension);
  if (!text) return std::unexpected(text.error());
  // An existing file is never replaced, whatever the chooser asked.
  if (auto written = write_export_file(*path, *text); !written) return std::unexpected(written.error());
  return "Ausgegeben · " + *path;
}

grundlage::Result<profil::Body> preview_body_of_dialog(const ProfileBodyEditor& e) {
  // A held change takes precedence over the inputs. For a removal there is no `after`, so the
  // stored body is shown whatever `show_before` says.
  if (e.change) {
    if (e.show_before || !e.change->after) {
      if (!e.change->before) return fail("Kein vorheriger Körper.");
      return *e.change->before;
    }
    return *e.change->after;
  }
  auto body = show_decimal_input(e.inputs);
  if (!body) return body;
  // The proposal is laid over the inputs for display only; `show_before` brings back the body as
  // typed.
  if (e.proposal && !e.show_before) {
    body->form = e.proposal->request;
    body->origin = e.proposal;
  }
  if (body->sketch.empty()) return fail("Zuerst einen geschlossenen Querschnitt wählen.");
  return body;
}

namespace {

// The view's contents from the cache: profile, values, section and outlines; the preview goes with a new
// mesh.
void fill_workpiece_view(raum::werkstueck::WorkpieceView& v, const WorkpieceCache& w,
                         const Sketches& drawings, bool new_mesh) {
  // Moving the section plane keeps the mesh and therefore the preview made from it.
  if (new_mesh) v.preview.reset();
  // Emptied before the error test, so a failure does not leave values of the previous body beside
  // its message.
  v.profile.reset();
  v.axis_distance.reset();
  v.section.reset();
  v.outlines.clear();
  v.values = {};
  v.values.error = w.error;
  if (w.error) return;
  if (const auto it = drawings.find(w.body.sketch); it != drawings.end())
    if (const auto props = geometriekern::profil::compute_profile_properties(it->second.shape)) {
      v.profile = it->second.shape;
      v.values.bounds = props->bounds;
    }
  if (const auto* r = std::get_if<geometriekern::Revolve>(&w.body.form.motion)) v.axis_distance = r->inner;
  v.values.area = w.quantities.section_area;
  v.values.volume = w.quantities.volume;
  v.values.bottom = w.quantities.z0;
  v.values.top = w.quantities.z1;
  v.values.span = w.quantities.height;
  v.section = raum::werkstueck::WorkpieceSection{w.section_error, w.section_faces, w.cut_area};
  v.outlines = w.section;
}

}  // namespace

void update_workpiece_section(WorkpieceCache& w, const BodySolid& solid, double fraction) {
  // Noted even if the cut fails. update_workpiece compares this value and so does not repeat the
  // same failing cut on each call.
  w.cut_fraction = fraction;
  w.section.clear();
  w.section_faces.clear();
  w.section_error.reset();
  if (auto cut = cut_profile_body(solid, fraction); !cut) {
    w.section_error = cut.error().text;
  } else {
    w.cut_z = cut->cut_z;
    w.cut_area = cut->cut_area;
    w.section_faces = cut->contours;
    for (const auto& contour : cut->contours)
      for (const auto& ring : geometriekern::profil::iterate_profile_rings(contour)) {
        auto points = geometriekern::koerper::flatten_path(ring, 0.0007, 8192);
        // A ring that cannot be flattened is missing from the drawn lines, while `section_faces`
        // and the cut area still include it.
        if (!points) continue;
        std::vector<geometriekern::Point3> line;
        line.reserve(points->size());
        // The flat points are lifted to the cut height, so the outline lies in the plane of the
        // section.
        for (const auto& p : *points) line.push_back({p.x, p.y, cut->cut_z});
        w.section.push_back(std::move(line));
      }
  }
}

void update_workpiece(ProfileBodyEditor& e) {
  auto body = preview_body_of_dialog(e);
  if (!body || body->sketch.empty()) {
    // No section chosen yet is an ordinary start: the view is emptied without an error. With a
    // section chosen, the reason goes into the cache for body_status_line to show.
    if (e.inputs.body.sketch.empty()) {
      e.workpiece.reset();
      fill_workpiece_view(e.view, WorkpieceCache{}, e.drawings, true);
      return;
    }
    WorkpieceCache failed;
    failed.error = body ? std::string("Zuerst einen geschlossenen Querschnitt wählen.") : body.error().text;
    e.workpiece = std::move(failed);
    fill_workpiece_view(e.view, *e.workpiece, e.drawings, true);
    return;
  }
  // A cache that holds an error never counts as the same body, so a failed build is tried again on
  // the next call.
  const bool same_body =
      e.workpiece && !e.workpiece->error && e.workpiece->body == *body && e.workpiece->quality == e.quality;
  // The usual case between edits: neither body, quality nor section position changed, so no
  // geometry is built.
  if (same_body && e.workpiece->cut_fraction == e.view.section_fraction) return;
  // Needed even if only the section moved, because the cut is made on the solid and the cache
  // keeps just the mesh.
  auto solid = build_body_solid(*body, e.drawings);
  // Moving the cache out keeps its mesh without a copy. Each path below must put `w` back, or the
  // page would be left with a hollow cache.
  WorkpieceCache w = same_body ? std::move(*e.workpiece) : WorkpieceCache{};
  w.body = *body;
  w.quality = e.quality;
  w.cut_fraction = e.view.section_fraction;
  if (!solid) {
    w.error = solid.error().text;
    e.workpiece = std::move(w);
    fill_workpiece_view(e.view, *e.workpiece, e.drawings, true);
    return;
  }
  if (!same_body) {
    auto mesh = geometriekern::koerper::mesh_form(
        solid->checked, kChordChoices[std::min<std::size_t>(e.quality, 2)], kViewPieceLimit);
    if (!mesh) {
      w.error = describe_geometry_error(mesh.error());
      e.workpiece = std::move(w);
      fill_workpiece_view(e.view, *e.workpiece, e.drawings, true);
      return;
    }
    w.mesh = std::move(*mesh);
    w.mesh_volume = geometriekern::koerper::compute_mesh_volume(w.mesh);
    w.quantities = solid->checked.quantities;
  }
  update_workpiece_section(w, *solid, e.view.section_fraction);
  e.workpiece = std::move(w);
  // The last argument is true only if the mesh was rebuilt above, which is what discards the
  // preview.
  fill_workpiece_view(e.view, *e.workpiece, e.drawings, !same_body);
}

BodyStatus body_status_line(const ProfileBodyEditor& e) {
  using T = BodyStatus::Tone;
  // The first match wins, so the order is the ranking: an outdated page hides everything else, a
  // waiting question hides an error, and an error hides hints on proposal or change.
  if (e.stale) return {"Stand geändert. Bauteil neu öffnen.", T::error};
  if (e.pending) return {"Ungesicherte Änderungen am Körper gehen beim Wechsel verloren.", T::error};
  if (!e.error.empty()) return {e.error, T::error};
  if (e.proposal) return {"Der Auftrag ändert erst nach der Prüfung das Projekt.", T::info};
  if (e.change) return {"Übernahme als ein Schritt. Strg+Z nimmt die Änderung zurück.", T::hint};
  if (e.from_local_order) return {"Die Auswertung erfolgt lokal auf diesem PC.", T::hint};
  if (!e.inputs.body.sketch.empty()) {
    // A section is chosen but update_workpiece has not yet filled the cache.
    if (!e.workpiece) return {"Erst die Zeichnung wählen.", T::error};
    if (e.workpiece->error) return {*e.workpiece->error, T::error};
    if (!e.info.empty()) return {e.info, T::info};
    return {e.view.mode != 0 ? "Ziehen zum Verschieben · Mausrad zum Zoomen · Doppelklick zum Einpassen"
                             : "Ziehen zum Drehen · Umschalt zum Verschieben · Mausrad zum Zoomen",
            T::hint};
  }
  return {"Ein vorhandenes Profil oder eines der drei Beispiele wählen.", T::hint};
}

bool body_used_by_link(const std::map<std::string, profil::Link>& links, const std::string& key) {
  return std::any_of(links.begin(), links.end(), [&](const auto& entry) {
    const profil::Link& l = entry.second;
    // A body can take part in a link as the tool or as one of several targets; either counts as
    // use.
    return l.tool == key || std::find(l.targets.begin(), l.targets.end(), key) != l.targets.end();
  });
}

std::optional<std::string> choose_body_for_order(const app::Document& s, std::string_view order) {
  const std::string token = storey_token(s.model, projekt::active_storey(s.model));
  const auto kind = body_kind_from_order(order);
  // Goes backwards, so of several matching bodies the one last in the map's order is chosen.
  for (auto it = s.model.solids.rbegin(); it != s.model.solids.rend(); ++it) {
    const auto sketch = s.model.sketches.find(it->second.sketch);
    // Bodies whose section is missing or lies on another storey are passed over.
    if (sketch == s.model.sketches.end() || sketch->second.floor != token) continue;
    // If the order's first word reads as kind 1, extrusions and sweeps are skipped. A word that
    // names no kind sets no condition, and the last body of the storey is taken.
    if (kind && *kind != body_kind(it->second.form)) continue;
    return it->first;
  }
  return std::nullopt;
}

}  // namespace ortval::profilbau
