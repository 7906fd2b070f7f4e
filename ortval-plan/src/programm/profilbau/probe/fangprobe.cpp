/*
 * Runs one profile through the editor twice, once by measure rows and once as a typed command, and
 * carries the result through review, adoption, saving, a body order, a height change, undo and
 * reopening. The steps share one editor state and one project file, so their order matters: what
 * is reopened at the end is the state after the undo. Two snap measurements follow, one on fixed
 * points with known answers and one timed on a generated office park. The first failing step ends
 * the run with its sentence, and the result record is written only after the checks have passed.
 */
#include "ortval-plan/src/programm/profilbau/probe/fangprobe.hpp"

#include <algorithm>
#include <chrono>

#include "Geometriekern/src/profil/profil.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/programm/profilbau/probe/lauf.hpp"
#include "ortval-plan/src/programm/profilbau/probe/uebung.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/kurven.hpp"
#include "ortval-plan/src/zustand/profil/praezision/praezision.hpp"
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"

namespace ortval::profil::probe {
namespace {

namespace json = grundlage::json;
using bearbeitung::ProfileEditor;
using fang::SnapKind;
using geometriekern::Point;
using grundlage::fail;
using profilbau::lauf::require;

json::Value xy(Point p) {
  return json::Object{{"x", p.x}, {"y", p.y}};
}

fang::SnapResult search(const skizze::ProfileDraft& draft, const fang::SnapIndex* index, Point probe,
                        double scale, const fang::ReferenceAxes& axes) {
  fang::SnapQuery q;
  q.axes = axes;
  q.cursor = probe;
  q.scale = scale;
  q.grid_step = 0.1;
  q.snapping_on = true;
  return fang::find_profile_snap(q, draft, index);
}

}  // namespace

grundlage::Result<geometriekern::Form> start_body_order_from_profile(app::EditorState& s,
                                                                     studio::HeldWindows& held,
                                                                     const std::string& key) {
  return profilbau::start_body_order_from_profile(s, key, [&held](profilbau::ProfileBodyEditor page) {
    held.profile_body = std::make_unique<profilbau::ProfileBodyEditor>(std::move(page));
  });
}

grundlage::Result<json::Object> measure_snap_case(const skizze::ProfileDraft& draft,
                                                  const fang::SnapIndex* index, double x, double y,
                                                  const fang::ReferenceAxes& axes, SnapKind kind) {
  const Point wanted{x, y};
  // The probe lies about 0.0008 m beside the wanted point, roughly 0.12 px at this scale. A
  // candidate within 1e-8 m therefore has to be the geometric point itself; the probe position
  // handed back unchanged would fail.
  const fang::SnapResult r = search(draft, index, {x + 0.0007, y - 0.0004}, 150, axes);
  // The whole list is searched, not just its head, because several kinds can compete at one place
  // and the ranking is not what is tested here.
  for (const fang::SnapCandidate& c : r.candidates)
    if (c.kind == kind && std::hypot(c.point.x - x, c.point.y - y) < 1e-8)
      return json::Object{{"alternativen", std::uint64_t(r.candidates.size())},
                          {"besucht", std::uint64_t(r.examined)},
                          {"fang", fang::snap_candidate_label(c)},
                          {"gesucht", xy(wanted)},
                          {"quelle", xy(c.point)}};
  std::string list = "[";
  for (const fang::SnapCandidate& c : r.candidates)
    list += (list.size() > 1 ? ", " : "") + fang::snap_candidate_debug_text(c);
  list += "]";
  return fail(std::string(fang::snap_kind_label(kind)) + " an " + json::debug_text(wanted) + " fehlt. " +
              list);
}

grundlage::Result<json::Array> measure_snap_cases() {
  // The example profile as a stored drawing of the storey, searched with an empty draft.
  std::map<std::string, Drawing> stored;
  stored["K-nische"] = Drawing{"Altbaunische", "1", 0, skizze::example_niche_profile(), std::nullopt};
  // The drawing is stored under storey "1" and the index is built for the same token. The draft
  // searched below stays empty, so the niche's points can come only from this index.
  const fang::SnapIndex scene = fang::build_snap_index({}, stored, "1", std::nullopt);
  const skizze::ProfileDraft niche;
  json::Array cases;
  const fang::ReferenceAxes none{};
  // Only the last case passes axes. Its values describe a perpendicular through (1.5, −1) with
  // direction (0, 1), which meets the edge on y = 0 at (1.5, 0), the point expected.
  const struct {
    double x, y;
    SnapKind kind;
    fang::ReferenceAxes axes;
  } on_niche[] = {{6, 3, SnapKind::Center, none},
                  {0, 0, SnapKind::End, none},
                  {3, 0, SnapKind::Mid, none},
                  {1.5, 0, SnapKind::Foot, {true, {1.5, -1}, {0, 1}}}};
  for (const auto& c : on_niche) {
    auto measured = measure_snap_case(niche, &scene, c.x, c.y, c.axes, c.kind);
    if (!measured) return std::unexpected(measured.error());
    cases.emplace_back(std::move(*measured));
  }
  // The four points form an open line from (0, 0) over (6, 4) and (6, 0) to (0, 4). Its first and
  // third stretch cross at (3, 2): 4/6 · 3 = 2 on the one, 4 − 4/6 · 3 = 2 on the other. No point
  // was set there, and with a null index the search has to find the crossing in the draft itself.
  skizze::ProfileDraft scratch;
  for (const Point q : {Point{0, 0}, Point{6, 4}, Point{6, 0}, Point{0, 4}})
    TRY(skizze::add_sketch_point(scratch, q.x, q.y));
  auto crossing = measure_snap_case(scratch, nullptr, 3, 2, none, SnapKind::Intersection);
  if (!crossing) return std::unexpected(crossing.error());
  cases.emplace_back(std::move(*crossing));
  return cases;
}

grundlage::Result<json::Object> measure_snap_on_office_park(bool large) {
  auto park = bueropark::build_office_park_model(large ? bueropark::komplex_park : bueropark::xxl_park);
  if (!park) return std::unexpected(park.error());
  const gebaeude::Items& items = park->working;
  // An empty storey must end here, since the item count is the divisor that picks the probe
  // targets below.
  if (items.empty()) return fail("Falscher Fangpunkt im Büropark.");
  std::uint64_t objects = items.size();
  if (park->model.house)
    for (const auto& level : park->model.house->levels) objects += level.plan ? level.plan->items.size() : 0;
  const std::string token = bearbeitung::storey_token(park->model, projekt::active_storey(park->model));
  const auto built = std::chrono::steady_clock::now();
  const fang::SnapIndex index = fang::build_snap_index(items, park->model.sketches, token, std::nullopt);
  const double build_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - built).count();
  const skizze::ProfileDraft empty;
  std::vector<double> us;
  us.reserve(1024);
  std::uint64_t cut = 0, most = 0;
  json::Array samples;
  static constexpr double scales[] = {35, 180, 700, 1400};
  for (std::uint64_t i = 0; i < 1024; ++i) {
    // The stride scatters the probes over the storey and repeats exactly on the next run. With
    // 1000 items the first three targets are 71, 990 and 909. As 7919 is prime, no item comes up
    // twice before all have been used, unless the item count is a multiple of 7919.
    const gebaeude::Item& target = items[(71 + 7919 * i) % items.size()];
    const Point wanted{target.a.x, target.a.y};
    const auto start = std::chrono::steady_clock::now();
    // The four scales take turns, 256 probes each. The offset of about 0.00005 m stays below 0.08
    // px even at 1400, so the probe practically sits on the item's point at each zoom.
    const fang::SnapResult r =
        search(empty, &index, {wanted.x + 0.00002, wanted.y - 0.00005}, scales[i % 4], {});
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (r.candidates.empty()) return fail("Falscher Fangpunkt im Büropark.");
    const fang::SnapCandidate& first = r.candidates.front();
    // Stricter than the fixed cases: the first candidate itself must be the item's point. Written
    // as a negated less-than, the test also fails for a NaN distance. Grid hits are refused
    // because an item starting on the 0.1 grid would give the same coordinates without the index
    // having found it.
    if (!(std::hypot(first.point.x - wanted.x, first.point.y - wanted.y) < 1e-7) ||
        first.kind == SnapKind::Grid)
      return fail("Falscher Fangpunkt im Büropark.");
    most = std::max<std::uint64_t>(most, r.examined);
    cut += r.incomplete ? 1 : 0;
    if (i < 12)
      samples.emplace_back(json::Array{std::uint64_t(target.id),
                                       xy(wanted),
                                       xy(first.point),
                                       fang::snap_candidate_label(first),
                                       std::uint64_t(r.examined)});
  }
  std::sort(us.begin(), us.end());
  json::Array times(us.begin(), us.end());
  return json::Object{{"anzahl", std::uint64_t(1024)},
                      {"aufbau_ms", build_ms},
                      {"begrenzt", cut},
                      {"besucht_max", most},
                      {"geschoss", std::uint64_t(items.size())},
                      {"objekte", objects},
                      {"punkte", std::move(samples)},
                      {"us", std::move(times)}};
}

grundlage::Result<void> run_profile_practice_check(const std::filesystem::path& test_folder) {
  auto run = profilbau::lauf::measuring_folder(test_folder, "Lage", "Kein Messordner frei.");
  if (!run) return std::unexpected(run.error());
  const std::string file = (*run / "Anbau.oplan").string();

  // Both editors start as the program starts them.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& s = *started;
  studio::Shell shell;  // the windows of this editor
  if (auto opened = profilbau::lauf::open_sample_house(s, false); !opened)
    return std::unexpected(opened.error());
  if (s.document.model.meta.uid.empty()) s.document.model.meta.uid = "profil-uebung";
  const std::size_t profiles_before = s.document.model.sketches.size();

  auto hand = bearbeitung::open_profile_editor(s, std::nullopt);
  if (!hand) return std::unexpected(hand.error());
  TRY(draw_extension_by_measure_rows(*hand, true));
  auto manual = bearbeitung::drawing_of_editing_state(*hand);
  if (!manual) return std::unexpected(manual.error());

  // The second editor opens on the same untouched model, because nothing drawn by hand has been
  // applied. That makes the two drawings comparable.
  auto typed = bearbeitung::open_profile_editor(s, std::nullopt);
  if (!typed) return std::unexpected(typed.error());
  auto offer = read_command_order(bearbeitung::kExtensionExample);
  if (!offer) return std::unexpected(offer.error());
  typed->proposal = std::move(*offer);
  TRY(bearbeitung::adopt_offer(*typed));
  typed->draft.title = hand->draft.title;
  auto command = bearbeitung::drawing_of_editing_state(*typed);
  if (!command) return std::unexpected(command.error());
  TRY(require(drawing_deviation(*manual, *command) < 1e-9, "Hand und Maßauftrag weichen ab."));

  // Preparing may only fill `pending_change`. The number of sketches must still be the one counted
  // before either editor opened; adoption is the separate step below.
  TRY(bearbeitung::prepare_profile_change(*typed, s, false));
  TRY(require(typed->pending_change.has_value() && s.document.model.sketches.size() == profiles_before,
              "Vorschau hat das Haus verändert."));
  // A copy, because the same change is offered twice: the first adoption must succeed, the second
  // must be refused since the model has moved on.
  const bearbeitung::ProfileChange change = *typed->pending_change;
  const std::string key = change.key;
  TRY(bearbeitung::apply_profile_change(change, s));
  TRY(require(!bearbeitung::apply_profile_change(change, s), "Änderung nicht entwertet."));
  if (auto saved = dateien::save_project_copy(s, app::WindowCalls{}, file, "oplan"); !saved)
    return std::unexpected(saved.error());

  auto proposed = start_body_order_from_profile(s, shell.project->held, key);
  if (!proposed) return std::unexpected(proposed.error());
  // Only the returned form is needed from here; the page the call left in the held windows is
  // dropped. The form's base is compared exactly, without a tolerance, as it should be the
  // profile's height taken over and not recalculated.
  shell.project->held.profile_body.reset();
  TRY(require(proposed->base == manual->z, "Unterkante nicht aus Profil übernommen."));

  auto height = bearbeitung::open_profile_editor(s, key);
  if (!height) return std::unexpected(height.error());
  TRY(require(praezision::open_measure_row(*height, true) && height->measure_row.has_value(),
              "Maßleiste fehlt."));
  // The text has a decimal comma and a unit, as a user would type it, and must arrive in the model
  // as exactly 1.237.
  height->measure_row->height_text = "1,237 m";
  TRY(praezision::apply_measure_row(*height));
  TRY(bearbeitung::prepare_profile_change(*height, s, false));
  TRY(require(height->pending_change.has_value(), "Bezugshöhe nicht übernommen."));
  TRY(bearbeitung::apply_profile_change(*height->pending_change, s));
  if (auto saved = dateien::save_project_copy(s, app::WindowCalls{}, file, "oplan"); !saved)
    return std::unexpected(saved.error());
  const auto raised = s.document.model.sketches.find(key);
  TRY(require(raised != s.document.model.sketches.end() && raised->second.z == 1.237,
              "Bezugshöhe nicht übernommen."));
  // The argument false means undo, and the last applied change is the height, so the profile
  // returns to its state after the command. Saving again under the same name makes that state the
  // one reopened below.
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  if (auto saved = dateien::save_project_copy(s, app::WindowCalls{}, file, "oplan"); !saved)
    return std::unexpected(saved.error());

  const std::unique_ptr<app::EditorState> second = studio::new_editor_state(nullptr);
  app::EditorState& reopened = *second;
  studio::Shell reopened_shell;  // the windows of the reopened editor
  const auto entry = studio::carry_out_open_request(
      reopened, reopened_shell.parts(), {app::OpenSource::Kind::project_file, file}, false);
  // Full equality with the typed drawing shows two things at once: the undo restored the height,
  // and the file kept the profile without loss.
  const auto kept = reopened.document.model.sketches.find(key);
  TRY(require(entry && kept != reopened.document.model.sketches.end() && kept->second == *command,
              "Projekteinstieg oder Rücknahme fehlerhaft."));

  for (const auto& [format, name] : {std::pair{bearbeitung::CurveFormat::dxf, "Anbau.dxf"},
                                     std::pair{bearbeitung::CurveFormat::svg, "Anbau.svg"}}) {
    auto text = bearbeitung::build_profile_export(*command, format);
    if (!text) return std::unexpected(text.error());
    TRY(profilbau::write_export_file((*run / name).string(), *text));
  }

  auto cases = measure_snap_cases();
  if (!cases) return std::unexpected(cases.error());
  if (s.document.items.empty()) return fail("Falscher Fangpunkt im Büropark.");
  // The sixth case uses the live sample house, whose profile has been undone to its first height,
  // and looks for the first item's point as an end.
  const fang::SnapIndex model_index =
      fang::build_snap_index(s.document.items, s.document.model.sketches, manual->floor, std::nullopt);
  auto sixth = measure_snap_case(
      {}, &model_index, s.document.items.front().a.x, s.document.items.front().a.y, {}, SnapKind::End);
  if (!sixth) return std::unexpected(sixth.error());
  cases->emplace_back(std::move(*sixth));

  json::Array models;
  for (const bool large : {false, true}) {
    auto measured = measure_snap_on_office_park(large);
    if (!measured) return std::unexpected(measured.error());
    models.emplace_back(std::move(*measured));
  }

  json::Object record{{"faelle", std::move(*cases)},
                      {"id", key},
                      {"manuell", json::to_value(*manual)},
                      {"massauftrag", json::to_value(*command)},
                      {"modelle", std::move(models)},
                      {"vorgabe", json::to_value(*proposed)}};
  TRY(profilbau::write_export_file((*run / "Messung.json").string(),
                                   json::write_pretty(json::Value(std::move(record)))));
  // Written last, so a run that fails earlier leaves the name of the previous complete run
  // standing.
  return dateien::write_file_atomically((test_folder / "Letzter-Lage.txt").string(),
                                        run->filename().string());
}

}  // namespace ortval::profil::probe
