/*
 * Drives shaping orders through the profile editor and checks the project after each stage. An
 * editor is opened on one edge, an order is read or typed, a preview is prepared and accepted into
 * the draft, and only then is a profile change prepared and applied. The run saves and reloads
 * after each applied change and keeps copies of the model, against which undo and redo are
 * compared. The first unmet expectation ends the run with its message.
 */
#include "ortval-plan/src/programm/profilbau/probe/ausformprobe.hpp"

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/profilbau/probe/lauf.hpp"
#include "ortval-plan/src/programm/profilbau/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/ausformung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/kurven.hpp"

namespace ortval::profil::probe {
namespace {

namespace json = grundlage::json;
using bearbeitung::ProfileEditor;
using grundlage::fail;
using profilbau::lauf::require;

grundlage::Result<ProfileEditor> open_on_edge(const app::EditorState& s, const std::string& key,
                                              std::uint32_t edge) {
  auto e = bearbeitung::open_profile_editor(s, key);
  if (!e) return std::unexpected(e.error());
  // Always selects on contour 0, the outside, and discards unfinished points so that the order
  // meets a draft with just this edge selected.
  e->draft.selection = skizze::EdgeSelection{0, edge};
  e->draft.pending_points.clear();
  e->draft.active_contour = 0;
  bearbeitung::refresh_derived(*e);
  return e;
}

// The names of the bodies made from the drawing, which follow its change.
json::Array following_bodies(const projekt::Book& model, const std::string& key) {
  json::Array names;
  // A body counts as following when the drawing is its sketch or its guide; one that uses it for
  // both is still listed once.
  for (const auto& [id, body] : model.solids)
    if (body.sketch == key || body.guide == key) names.emplace_back(body.name);
  return names;
}

}  // namespace

grundlage::Result<ProfileEditor> round_corner_by_way(const app::EditorState& s, const std::string& key,
                                                     const std::string& way) {
  auto opened =
      way == "direkt"
          ? open_on_edge(s, key, 0)
          : read_edge_order(s, key, 0, way == "de" ? "Ecke runden Radius 350 mm" : "Raccorda raggio 42 cm");
  if (!opened) return opened;
  ProfileEditor& e = *opened;
  if (way == "direkt") {
    e.edge_edit = {true, bearbeitung::ShapingKind::RoundCorner, "420", "0"};
    e.draft.tool = skizze::SketchTool::Select;
  } else {
    if (way == "de") {
      // The preview with the radius as ordered must succeed before the text is overwritten, so
      // this way also covers correcting a value after a first preview.
      if (auto first = bearbeitung::prepare_shaping_operation(e); !first)
        return std::unexpected(first.error());
      e.edge_edit.distance_text = "420";
    }
  }
  // Prepares again for "de", because the earlier preview still belongs to 350, and for the first
  // time for the other two ways.
  if (auto prepared = bearbeitung::prepare_shaping_operation(e); !prepared)
    return std::unexpected(prepared.error());
  // The preview is not yet accepted at this point, so preparing a profile change is expected to be
  // refused; success here would mean an unfinished draft got through.
  TRY(require(!bearbeitung::prepare_profile_change(e, s, false), "Unfertiger Entwurf übernommen."));
  // Accepting takes the preview into the draft, after which the call refused above has to succeed.
  TRY(bearbeitung::accept_shaping_preview(e));
  TRY(bearbeitung::prepare_profile_change(e, s, false));
  return opened;
}

grundlage::Result<ProfileEditor> read_edge_order(const app::EditorState& s, const std::string& key,
                                                 std::uint32_t edge, const std::string& order) {
  auto opened = open_on_edge(s, key, edge);
  if (!opened) return opened;
  opened->order_text = order;
  // Reading the order is not enough: the shaping section must also be open, since callers go on to
  // work in it. The edge picks the message, 0 standing for the corner order and other edges for
  // the split.
  if (!bearbeitung::read_shaping_order(*opened) || !opened->edge_edit.open)
    return fail(edge == 0 ? "Eckauftrag nicht erkannt." : "Teilauftrag fehlt.");
  return opened;
}

grundlage::Result<ProfileEditor> split_edge_by_order(const app::EditorState& s, const std::string& key) {
  auto opened = read_edge_order(s, key, 6, "Kante teilen bei 82 cm");
  if (!opened) return opened;
  // Stops at the prepared preview; the caller still has to accept it and prepare the profile
  // change.
  if (auto prepared = bearbeitung::prepare_shaping_operation(*opened); !prepared)
    return std::unexpected(prepared.error());
  return opened;
}

grundlage::Result<void> save_and_reload_terrace(app::EditorState& s, const std::filesystem::path& folder,
                                                std::uint64_t revision) {
  // The name is the same at each stage, so a later save goes to the same path as the one before.
  const std::string path = (folder / "Terrasse.oplan").string();
  if (auto saved = dateien::save_project_copy(s, app::WindowCalls{}, path, "oplan"); !saved)
    return std::unexpected(saved.error());
  auto loaded = modellkern::speicher::load_project_file(path);
  if (!loaded) return std::unexpected(loaded.error());
  // The revision must match as well as the content, which shows that the file read back is the one
  // from this stage and not an earlier one.
  return require(loaded->revision.number == revision &&
                     gebaeude::same_items(loaded->items, s.document.items) &&
                     gebaeude::models_equal(loaded->model, s.document.model),
                 "Falscher Anschlussstand.");
}

grundlage::Result<json::Object> run_profile_shaping_check(const std::filesystem::path& folder) {
  // The editor starts as the program starts it.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& s = *started;
  if (auto opened = profilbau::lauf::open_sample_house(s, true); !opened)
    return std::unexpected(opened.error());
  if (s.document.model.meta.uid.empty()) s.document.model.meta.uid = "profil-ausformung";

  auto terrace_body = profilbau::add_example_terrace_body(s);
  if (!terrace_body) return std::unexpected(terrace_body.error());
  const std::string key = terrace_body->sketch;
  TRY(save_and_reload_terrace(s, folder, 1));
  auto before = profilbau::write_body_outputs(folder, s.document.model, terrace_body->body, "Terrasse", 0.5);
  if (!before) return std::unexpected(before.error());
  // A copy is needed because applying a change alters the model in place; s0 is the state the
  // second undo must reach again.
  const projekt::Book s0 = gebaeude::clone_model(s.document.model);

  auto de = round_corner_by_way(s, key, "de");
  if (!de) return std::unexpected(de.error());
  TRY(require(de->pending_change.has_value(), "Vorschau fehlt."));
  // Copied out of the editor because the same change is compared with the other ways, applied, and
  // later offered a second time.
  const bearbeitung::ProfileChange rounding = *de->pending_change;
  // Exactly one body has to follow the rounding, and the project must still equal s0, since so far
  // the change was only prepared.
  TRY(require(rounding.consequences.size() == 1 && gebaeude::models_equal(s.document.model, s0),
              "Folgen der Rundung fehlen oder wurden vorab übernommen."));
  // The other two ways start from the same unchanged project, so their resulting profile can be
  // compared directly with the German one.
  for (const char* way : {"direkt", "it"}) {
    auto other = round_corner_by_way(s, key, way);
    if (!other) return std::unexpected(other.error());
    TRY(require(other->pending_change.has_value(), "Prüfung fehlt."));
    TRY(require(other->pending_change->after == rounding.after,
                "Die Eingabewege ergeben verschiedene Konturen."));
  }
  // Collected before the change is applied, so the names describe the bodies as they stood when
  // the change was prepared.
  const json::Array rounding_follows = following_bodies(s.document.model, key);
  TRY(bearbeitung::apply_profile_change(rounding, s));
  TRY(save_and_reload_terrace(s, folder, 2));
  const projekt::Book s1 = gebaeude::clone_model(s.document.model);
  auto rounded = profilbau::write_body_outputs(folder, s.document.model, terrace_body->body, "Rundung", 0.5);
  if (!rounded) return std::unexpected(rounded.error());
  // The change was prepared against the state before the rounding, which no longer exists, so
  // applying it again has to be refused.
  TRY(require(!bearbeitung::apply_profile_change(rounding, s), "Veraltete Rundung angenommen."));

  // Opens a new editor on the already rounded drawing, so the edge number refers to the contour
  // after the rounding.
  auto split = split_edge_by_order(s, key);
  if (!split) return std::unexpected(split.error());
  TRY(bearbeitung::accept_shaping_preview(*split));
  TRY(bearbeitung::prepare_profile_change(*split, s, false));
  TRY(require(split->pending_change.has_value(), "Teilung fehlt."));
  const bearbeitung::ProfileChange splitting = *split->pending_change;
  TRY(require(splitting.consequences.size() == 1, "Teilung fehlt."));
  const json::Array splitting_follows = following_bodies(s.document.model, key);
  TRY(bearbeitung::apply_profile_change(splitting, s));
  TRY(save_and_reload_terrace(s, folder, 3));
  auto divided = profilbau::write_body_outputs(folder, s.document.model, terrace_body->body, "Teilung", 0.5);
  if (!divided) return std::unexpected(divided.error());

  const auto terrace = s.document.model.sketches.find(key);
  if (terrace == s.document.model.sketches.end()) return fail("Teilung fehlt.");
  for (const auto& [format, name] : {std::pair{bearbeitung::CurveFormat::svg, "Kontur.svg"},
                                     std::pair{bearbeitung::CurveFormat::dxf, "Kontur.dxf"}})
    TRY(profilbau::write_export_file((folder / name).string(),
                                     bearbeitung::write_drawing_as_plan(terrace->second, format)));
  // Copied before the undo steps below change the model; the record must show the divided contour,
  // and the iterator may not outlive those changes.
  const profil::Drawing contour = terrace->second;

  const projekt::Book s2 = gebaeude::clone_model(s.document.model);
  // The flag false steps back and true steps forward. The walk goes from s2 to s1 to s0 and then
  // forward twice to s2. Comparing whole models proves that the drawing and its body move together
  // in one step.
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(gebaeude::models_equal(s.document.model, s1),
              "Die Teilung wurde nicht gemeinsam mit dem Körper zurückgenommen."));
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(gebaeude::models_equal(s.document.model, s0), "Die ursprüngliche Ecke fehlt."));
  // Both redo steps run before the next comparison, so the rounded state in between is not checked
  // on the way forward.
  journal::undo_redo_command(s, app::WindowCalls{}, true);
  journal::undo_redo_command(s, app::WindowCalls{}, true);
  TRY(require(gebaeude::models_equal(s.document.model, s2),
              "Die abgerundete Terrasse ist nicht wiederherstellbar."));

  return json::Object{
      {"gerundet", profilbau::to_json(*rounded)},
      {"geteilt", profilbau::to_json(*divided)},
      {"kontur", json::to_value(contour)},
      {"rundung", rounding_follows},
      {"teilung", splitting_follows},
      {"vergleich", json::Array{"de", "it", "direkt"}},
      {"vorher", profilbau::to_json(*before)},
  };
}

}  // namespace ortval::profil::probe
