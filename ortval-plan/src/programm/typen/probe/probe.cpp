/*
 * Tests a wall type order from end to end: a local language model proposes a wall build-up, and
 * the editor carries it out. A sample house gets a wall type and two exceptions with their own
 * details, then the proposal has to match a draft set by hand. The order goes through the editor
 * twice, once cancelled and once corrected and committed. Captures of the document taken before
 * and after the commit serve to check cancel, undo and redo, followed by a save and reload in
 * memory. The entry function turns the outcome into a report or an error file and an exit code.
 */
#include "ortval-plan/src/programm/typen/probe/probe.hpp"
#include "ortval-plan/src/programm/typen/probe/wall_type_test.hpp"

#include <fcntl.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/src/modell/assistenz/baustoff/anfrage.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/typen/entwurf/order.hpp"
#include "ortval-plan/src/programm/umformen/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::typen::probe {

// The 185 mm and 195 mm asked for here are repeated as numbers in the draft set by hand in
// run_wall_type_order_test; both places have to change together, or the proposal will be rejected
// as deviating.
const char* const wall_type_order_text =
    "Ändere ausschließlich die Wandlagen. Wähle Brettsperrholz als Tragschicht mit 185 mm und Holzfaser als "
    "Dämmung mit 195 mm. Der Putz beiderseits bleibt gleich. Die Gesamtstärke darf sich ändern. Alle anderen "
    "Parameter unverändert lassen.";

namespace {

namespace json = grundlage::json;
using gebaeude::Items;
using gebaeude::Kind;
using grundlage::fail;
using umformen::require;

// The north walls of basement, upper and ground floor and the extension's three walls.
constexpr std::uint32_t type_members[] = {1, 37, 73, 121, 122, 123};
// Used both as the type's thickness and to choose the layer template, so the two agree.
constexpr float type_thickness_mm = 360;

bool is_member(std::uint32_t id) {
  for (std::uint32_t m : type_members)
    if (m == id) return true;
  return false;
}

// The sections other than the history: the direct change and the editor's differ only in their note.
bool same_without_history(const projekt::Book& a, const projekt::Book& b) {
  // The histories are cleared on clones, which leaves the compared books as they were.
  projekt::Book x = gebaeude::clone_model(a), y = gebaeude::clone_model(b);
  x.history.clear();
  y.history.clear();
  return gebaeude::models_equal(x, y);
}

// The lines a and b become ["a", "b"] and no lines become []. Used for a failure message, so
// quotes within a line are not escaped.
std::string quoted_list(const std::vector<std::string>& lines) {
  std::string out = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? ", \"" : "\"") + lines[i] + "\"";
  return out + "]";
}

// The pointer leads into the map and is valid until that entry is removed; a missing id gives
// null.
template <class T>
const T* stored(const std::map<std::uint32_t, T>& records, std::uint32_t id) {
  auto it = records.find(id);
  return it == records.end() ? nullptr : &it->second;
}
// A record missing on either side counts as different, even if it is missing on both. A lost
// exception therefore cannot pass as unchanged.
template <class T>
bool same_record(const std::map<std::uint32_t, T>& a, const std::map<std::uint32_t, T>& b, std::uint32_t id) {
  const T *x = stored(a, id), *y = stored(b, id);
  return x && y && *x == *y;
}

// Under the first free number: created exclusively, so that a report appearing meanwhile is never
// overwritten; a half-written report is removed.
grundlage::Result<void> write_report(const std::filesystem::path& folder, const std::string& text) {
  for (int n = 1; n <= 99; ++n) {
    char name[40];
    std::snprintf(name, sizeof name, "Lokaler-Auftrag-%02d.json", n);
    const std::filesystem::path path = folder / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Only a taken name moves on to the next number: with 01 and 02 present, the report becomes
      // "Lokaler-Auftrag-03.json". Any other error, such as a missing folder, would recur for
      // every number and ends the attempt.
      if (errno == EEXIST) continue;
      return fail(std::strerror(errno));
    }
    std::size_t done = 0;
    // write may accept fewer bytes than offered, so the loop continues from what has been written
    // so far and repeats a call interrupted by a signal.
    while (done < text.size()) {
      const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        // The message is taken before close and unlink, which may overwrite errno. A write of zero
        // bytes sets no errno and is reported as EIO.
        const std::string error = std::strerror(w < 0 ? errno : EIO);
        ::close(fd);
        ::unlink(path.c_str());
        return fail(error);
      }
      done += static_cast<std::size_t>(w);
    }
    // close can still report a failed write, so its result decides whether the report counts as
    // written.
    if (::close(fd) != 0) {
      const std::string error = std::strerror(errno);
      ::unlink(path.c_str());
      return fail(error);
    }
    return {};
  }
  return fail("Kein Dateiname frei.");
}

// Goes through text: the note is serialised and parsed again, which yields a JSON value that can
// be nested in the report.
grundlage::Result<json::Value> note_value(const detail::Note& note) {
  auto text = json::write(note);
  if (!text) return std::unexpected(text.error());
  return json::parse_value(*text);
}

}  // namespace

// Returns a draft only; neither the items nor the model change until it is applied. Every row is
// set explicitly, so marks that the draft may have started with do not survive on other walls.
entwurf::TypeDraft build_north_wall_type_change(const Items& items, const projekt::Book& model) {
  entwurf::TypeDraft d = entwurf::begin_type_edit(items, model, Kind::wall, std::nullopt, order_wall);
  d.name = d.definition.name = "Nordwand und Anbau";
  d.definition.mm[0] = type_thickness_mm;
  d.definition.assembly = detail::assembly_from_spec(detail::template_spec_for_thickness(type_thickness_mm));
  for (entwurf::DraftRow& r : d.rows) {
    r.marked = is_member(r.item.id);
    // Each storey keeps its own wall height.
    r.local = r.marked ? local_height : std::uint8_t{0};
  }
  return d;
}

// All six listed walls must appear as marked rows, otherwise nothing is applied. Items and model
// are replaced together and only after success, so a failure leaves the caller's pair intact. The
// result is the number of assigned elements.
grundlage::Result<std::size_t> make_sample_wall_type(Items& items, projekt::Book& model) {
  const entwurf::TypeDraft d = build_north_wall_type_change(items, model);
  const auto found =
      std::size_t(std::count_if(d.rows.begin(), d.rows.end(), [](const auto& r) { return r.marked; }));
  if (found != std::size(type_members)) return fail("Wandtyp fehlt.");
  auto applied = entwurf::apply_type_edit(d, items, model);
  if (!applied) return std::unexpected(applied.error());
  items = std::move(applied->items);
  model = std::move(applied->model);
  return applied->total.assigned;
}

// Gives one wall and one window their own details, which the type change must later leave alone.
// Works on a clone, so the model passed in stays as it is.
grundlage::Result<projekt::Book> build_exception_change(const Items& items, const projekt::Book& model) {
  auto wall = gebaeude::wall_figures(items, own_detail_wall);
  // An element whose id equals its wall number is the wall itself; the window check below demands
  // the opposite, an element that sits in a wall.
  if (!wall || wall->id != wall->wall) return fail("Wand 121 fehlt.");
  auto window = gebaeude::wall_figures(items, own_detail_window);
  if (!window || window->id == window->wall) return fail("Fenster 125 fehlt.");
  projekt::Book changed = gebaeude::clone_model(model);
  detail::Spec own = detail::lookup_detail_record(changed, *wall);
  // A stronger core for a thinner insulation: the layers still add up to the wall's thickness.
  own.core += 20;
  own.insulation -= 20;
  detail::store_detail_spec(changed, *wall, own);
  detail::Spec sits = detail::lookup_detail_record(changed, *window);
  sits.recess = 120;
  sits.gap = 15;
  detail::store_detail_spec(changed, *window, sits);
  return changed;
}

// The type is made before the exceptions, because these start from the detail record that each
// element has by then. In the other order, applying the type would come after the elements' own
// details.
grundlage::Result<WallTypeOrderCase> prepare_wall_type_order_case() {
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  TRY(make_sample_wall_type(sample->working, sample->model));
  auto excepted = build_exception_change(sample->working, sample->model);
  if (!excepted) return std::unexpected(excepted.error());
  sample->model = std::move(*excepted);
  if (!gebaeude::wall_figures(sample->working, order_wall)) return fail("Wand 122 fehlt.");
  WallTypeOrderCase c;
  // The editor as the program starts it; the toolkit's context only serves that start, no window opens.
  ImGuiContext* gui = ImGui::CreateContext();
  c.editor = studio::new_editor_state(gui);
  ImGui::DestroyContext(gui);
  app::EditorState& s = *c.editor;
  app::install_project(s, std::move(sample->working), std::move(sample->model), "Wohnhaus mit Anbau");
  s.view.show_wall_layers = true;
  s.view.show_storey_outline = false;
  // Looked up again in the installed document, since the sample's items have been moved away and
  // the draft has to rest on the editor's data.
  auto figures = gebaeude::wall_figures(s.document.items, order_wall);
  if (!figures) return fail("Wand 122 fehlt.");
  c.draft = detail::make_detail_draft(s.document.model, *figures);
  c.draft.request = wall_type_order_text;
  auswahl::focus_plan_element(s, app::WindowCalls{}, order_wall);
  return c;
}

// Works on a copy of the draft. The answer is stored as both current and suggested, so a later
// correction of the current values can still be told from the proposal. Whether the answer fulfils
// the order is left to the caller.
grundlage::Result<detail::DetailDraft> request_buildup_proposal(const lokal::LocalModelEndpoint& endpoint,
                                                                const detail::DetailDraft& draft) {
  assistenz::DetailOrder order;
  order.basis = draft.basis;
  order.request = draft.request;
  order.spec = draft.current;
  auto answered = assistenz::request_buildup_proposal(endpoint.port, endpoint.model, order);
  if (!answered) return std::unexpected(answered.error());
  detail::DetailDraft out = draft;
  out.current = answered->spec;
  out.suggested = answered->spec;
  out.reason = answered->reason;
  out.check = answered->check;
  out.ai = true;
  out.edited = false;
  return out;
}

grundlage::Result<void> run_wall_type_order_test(const std::filesystem::path& folder) {
  // Taken before the preparation, so the reported seconds include building the house, starting the
  // model and waiting for its answer.
  const auto started = std::chrono::steady_clock::now();
  auto prepared_case = prepare_wall_type_order_case();
  if (!prepared_case) return std::unexpected(prepared_case.error());
  WallTypeOrderCase& c = *prepared_case;
  app::EditorState& s = *c.editor;

  TRY(lokal::start_local_model_if_needed(s.session.local_model));
  lokal::LocalModelEndpoint endpoint = lokal::local_model_name(*s.session.local_model);
  // Waits for a model name up to a deadline 300 seconds from now. The name goes into the request
  // and later into the report.
  auto model_name = lokal::endpoint_model(endpoint,
                                          std::chrono::steady_clock::now() + std::chrono::seconds(300),
                                          "Kein lokales Modell verfügbar.");
  if (!model_name) return std::unexpected(model_name.error());
  endpoint.model = *model_name;
  auto proposal = request_buildup_proposal(endpoint, c.draft);
  if (!proposal) return std::unexpected(proposal.error());

  // The same starting draft with the ordered values entered by hand, as the reference for the
  // proposal. Its request text is cleared and it is marked as edited, so it counts as manual work.
  detail::DetailDraft hand = c.draft;
  hand.current.system = aufbau::CoreSystem::clt;
  hand.current.concrete = false;
  hand.current.wood = true;
  hand.current.core = 185;
  hand.current.insulation = 195;
  hand.request.clear();
  hand.edited = true;

  // The whole spec must be equal, not just the two thicknesses, so a proposal that also alters the
  // plaster fails. The suggestion is tested for presence before it is read.
  if (!(proposal->current == hand.current) || !proposal->ai || !proposal->suggested ||
      !(*proposal->suggested == proposal->current))
    return fail("Der Vorschlag weicht vom Auftrag ab. " +
                quoted_list(detail::list_detail_consequences(*proposal)));

  // The state with type and exceptions but without the order. The direct change starts from it,
  // and cancel and undo must lead back to it.
  const umformen::Capture before = umformen::capture(s.document);

  auto direct_draft = entwurf::type_draft_from_detail(hand, before.items, before.model);
  if (!direct_draft) return std::unexpected(direct_draft.error());
  auto direct = entwurf::apply_type_edit(*direct_draft, before.items, before.model);
  if (!direct) return std::unexpected(direct.error());

  c.prepared[order_wall] = *proposal;
  TRY(fenster::start_wall_type_order(s, c.prepared, order_wall));
  // Computes the result of the editor's draft without committing it; the document still has to
  // equal the first capture after the draft is closed.
  auto through_editor =
      entwurf::apply_type_edit(**s.project_view.type_draft, s.document.items, s.document.model);
  if (!through_editor) return std::unexpected(through_editor.error());
  // Six walls carry the type and one of them has its own build-up, which leaves five to change.
  TRY(require(umformen::same_list(through_editor->items, direct->items) &&
                  same_without_history(through_editor->model, direct->model) &&
                  direct->total.changed_buildups == 5,
              "Ausführung weicht von der manuellen Änderung ab."));

  // Cancelling has to drop the draft, leave the document alone, return to the wall's detail view
  // and keep the prepared proposal, which the second start below uses again.
  fenster::close_type_draft(s, app::WindowCalls{});
  TRY(require(umformen::unchanged_against(s.document, before) &&
                  !(s.project_view.type_draft && *s.project_view.type_draft) &&
                  s.project_view.detail_focus.open && s.project_view.detail_focus.id == order_wall &&
                  c.prepared.contains(order_wall),
              "Entwurf nach Abbruch verändert."));

  TRY(fenster::start_wall_type_order(s, c.prepared, order_wall));
  entwurf::TypeDraft& draft = **s.project_view.type_draft;
  // 175 + 205 mm gives the same 380 mm as the proposed 185 + 195 mm, so the correction shifts 10
  // mm from the core to the insulation without changing their sum.
  detail::Spec corrected = proposal->current;
  corrected.core = 175;
  corrected.insulation = 205;
  draft.definition.assembly = detail::assembly_from_spec(corrected);
  // The expected final spec is derived by applying the assembly to the proposal, the same form in
  // which the draft carries the correction. Comparing with the corrected spec directly would miss
  // whatever that conversion changes.
  detail::Spec corrected_after = proposal->current;
  detail::apply_assembly_to_spec(*draft.definition.assembly, corrected_after);
  // Copied out because draft refers into the editor's state, which the commit below may replace.
  // The volume is likewise read before the result is moved away.
  const std::uint32_t type_number = draft.number;

  auto applied = entwurf::apply_type_edit(draft, s.document.items, s.document.model);
  if (!applied) return std::unexpected(applied.error());
  const double volume = applied->total.volume_delta;
  TRY(fenster::commit_type_editor_change(s, c.prepared, std::move(*applied), false));

  TRY(require(!s.document.model.history.empty(), "Änderungsnachweis fehlt."));
  // note and the two wall pointers refer into the live document, so they are checked and the note
  // is converted before undo changes it.
  const detail::Note& note = s.document.model.history.back();
  const detail::Spec* wall_122 = stored(s.document.model.walls, order_wall);
  const detail::Spec* wall_73 = stored(s.document.model.walls, other_type_wall);
  // The note must hold the corrected values next to the original proposal, both exceptions must
  // equal their earlier records, and the commit must have used up the prepared entry. Walls 122
  // and 73 show that the correction reached the ordered wall and another wall of the type.
  TRY(require(
      note.edited && note.ai && note.after == corrected_after && note.suggested == proposal->current &&
          same_record(s.document.model.windows, before.model.windows, own_detail_window) &&
          same_record(s.document.model.walls, before.model.walls, own_detail_wall) && wall_122 &&
          wall_122->insulation == 205 && wall_73 && wall_73->core == 175 && !c.prepared.contains(order_wall),
      "Eigene Korrektur oder lokaler Anschluss ging verloren."));
  auto entwurf_value = note_value(note);
  if (!entwurf_value) return std::unexpected(entwurf_value.error());

  // Captured before the undo, as the redo is compared with it. A single undo has to take back the
  // whole order, and a single redo has to restore it.
  const umformen::Capture after = umformen::capture(s.document);
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(umformen::unchanged_against(s.document, before), "Gemeinsame Rücknahme unvollständig."));
  journal::undo_redo_command(s, app::WindowCalls{}, true);
  TRY(require(umformen::unchanged_against(s.document, after), "Wiederholung unvollständig."));

  // Encodes and loads the bytes in memory; no project file is written to disk.
  auto bytes = dateien::encode_project_file(s.document.items, s.document.model);
  if (!bytes) return std::unexpected(bytes.error());
  auto loaded = modellkern::abbild::load_project_model(*bytes);
  if (!loaded) return std::unexpected(loaded.error());
  TRY(require(umformen::same_list(loaded->items, s.document.items) &&
                  gebaeude::models_equal(loaded->model, s.document.model),
              "Gespeicherte Änderung unvollständig."));

  // The fixed true entries hold because a failed check has already returned from the function; the
  // report is reached only when all of them passed.
  json::Object trial{
      {"abbrechen", true},
      {"aufbauten", static_cast<std::uint64_t>(direct->total.changed_buildups)},
      {"ausnahmen",
       json::Object{{"fenster", std::uint64_t{own_detail_window}}, {"wand", std::uint64_t{own_detail_wall}}}},
      {"direkt_gleich", true},
      {"entwurf", std::move(*entwurf_value)},
      {"erneut_gelesen", true},
      {"geschosse", static_cast<std::uint64_t>(direct->storeys.size())},
      {"ruecknahme", true},
      {"typ", std::uint64_t{type_number}},
      {"volumen_m3", volume},
      {"wiederholung", true}};
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const json::Value report =
      json::Object{{"modell", *model_name}, {"sekunden", seconds}, {"versuch", std::move(trial)}};
  std::string text = json::write_pretty(report);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return write_report(folder, text);
}

// Returns 0 on success and 1 on failure. The result of writing "KI-Fehler.txt" is ignored on
// purpose, as the exit code reports the failure either way.
int run_wall_type_order_entry(const std::filesystem::path& folder) {
  auto done = run_wall_type_order_test(folder);
  if (done) return 0;
  (void)write_step_report(folder, "KI-Fehler.txt", done.error().text);
  return 1;
}

}  // namespace ortval::typen::probe
