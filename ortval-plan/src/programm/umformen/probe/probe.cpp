#include "ortval-plan/src/programm/umformen/probe/probe.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"

#include <imgui.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/daten/analyse/folgen/bericht.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/profil/eigenschaften.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/drawing.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/mengen/layers.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/modellkern/transaktion/transaction.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/papier/pdf.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/umformen/start.hpp"
#include "ortval-plan/src/zustand/umformen/typ.hpp"

namespace ortval::umformen {
namespace {

namespace json = grundlage::json;
using geometriekern::Rotate;
using geometriekern::Stretch;
using grundlage::fail;

const Item* find(const Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

json::Value ids(const auto& list) {
  json::Array out;
  for (std::uint32_t id : list) out.emplace_back(std::uint64_t{id});
  return out;
}
json::Value items_by_id(const std::map<std::uint32_t, Item>& items) {
  json::Object out;
  for (const auto& [id, it] : items) out.emplace(std::to_string(id), json::to_value(it));
  return out;
}

geometriekern::Point door_tip(const Item& d) {
  const double s = d.back_swing ? -1 : 1;
  return {d.a.x - s * (d.b.y - d.a.y), d.a.y + s * (d.b.x - d.a.x)};
}

grundlage::Result<void> copy_bytes(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return fail(grundlage::system_error_text(ec, "Die Datei lässt sich nicht kopieren."));
  return {};
}

}  // namespace

// Every stored field; a number that is not a number never equals.
bool same_item(const Item& a, const Item& b) {
  return a.id == b.id && a.thick == b.thick && a.height == b.height && a.sill == b.sill && a.host == b.host &&
         a.back_swing == b.back_swing && a.kind == b.kind && a.a.x == b.a.x && a.a.y == b.a.y &&
         a.b.x == b.b.x && a.b.y == b.b.y;
}
bool same_list(const Items& a, const Items& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_item);
}

Capture capture(const app::Document& s) {
  return {s.items, gebaeude::clone_model(s.model)};
}
bool unchanged_against(const app::Document& s, const Capture& c) {
  return same_list(s.items, c.items) && gebaeude::models_equal(s.model, c.model);
}

grundlage::Result<void> require(bool condition, const std::string& message) {
  if (!condition) return fail(message);
  return {};
}

grundlage::Result<void> save_and_verify_revision(app::EditorState& editor, const std::string& path,
                                                 std::uint64_t expected) {
  TRY(dateien::save_project_copy(editor, app::WindowCalls{}, path, "oplan"));
  auto loaded = modellkern::speicher::load_project_file(path);
  if (!loaded) return std::unexpected(loaded.error());
  return require(same_list(loaded->items, editor.document.items) &&
                     gebaeude::models_equal(loaded->model, editor.document.model) &&
                     loaded->revision.number == expected,
                 "Dateirevision weicht ab.");
}

grundlage::Result<void> write_test_bytes_file(const std::filesystem::path& folder, const std::string& name,
                                              const std::string& text) {
  // Whole or not at all: a stopped run never leaves a half-written output behind.
  return dateien::write_file_atomically((folder / name).string(), text);
}

grundlage::Result<std::string> render_floor_plan_pdf(const gebaeude::Items& items, const projekt::Book& model,
                                                     const ausgabe::Meta& meta) {
  const std::size_t storey = projekt::active_storey(model);
  auto sheet = planblatt::compose_floor_plan_sheet(items, model, meta, storey);
  if (!sheet) return std::unexpected(sheet.error());
  std::vector<papier::SheetPage> pages;
  pages.push_back(std::move(*sheet));
  return papier::write_floor_plan_pdf(std::move(pages));
}

grundlage::Result<void> write_stage_outputs(const app::Document& editor, const std::filesystem::path& folder,
                                            const std::string& stage, bool with_opening_lists) {
  TRY(write_test_bytes_file(
      folder, stage + ".svg", ausgabe_export::export_plan_svg_file(editor.items, editor.model)));
  TRY(write_test_bytes_file(
      folder, stage + ".dxf", ausgabe_export::export_plan_dxf_file(editor.items, editor.model)));
  auto ifc = ifc::export_ifc4_step(editor.items, editor.model, editor.model.meta);
  if (!ifc) return std::unexpected(ifc.error());
  TRY(write_test_bytes_file(folder, stage + ".ifc", *ifc));
  auto pdf = render_floor_plan_pdf(editor.items, editor.model, editor.model.meta);
  if (!pdf) return std::unexpected(pdf.error());
  TRY(write_test_bytes_file(folder, stage + ".pdf", *pdf));
  if (with_opening_lists) {
    const ausgabe::Meta& meta = editor.model.meta;
    const std::vector<mengen::ScheduleTable> lists =
        mengen::build_area_schedule(editor.model, editor.items, meta);
    if (lists.size() < 3) return fail("Die Flächenliste ist unvollständig.");
    TRY(write_test_bytes_file(
        folder, stage + "-Fenster.csv", ausgabe_export::write_list_csv(lists[2], meta)));
    TRY(write_test_bytes_file(folder, stage + "-Mengen.csv", ausgabe_export::write_list_csv(lists[1], meta)));
    TRY(write_test_bytes_file(
        folder,
        stage + "-Schichten.csv",
        ausgabe_export::write_list_csv(mengen::build_layer_schedule(editor.model, editor.items, meta).table,
                                       meta)));
  }
  auto document = dateien::encode_project_file(editor.items, editor.model);
  if (!document) return std::unexpected(document.error());
  return write_test_bytes_file(folder, stage + ".json", *document);
}

json::Value transform_action_to_json_value(const TransformOperation& op) {
  json::Object act;
  if (const auto* map = std::get_if<MapAct>(&op.act)) {
    act = {{"werkzeug", "map"}, {"op", profil::change_to_value(map->op)}, {"copy", map->copy}};
  } else if (const auto* split = std::get_if<SplitAct>(&op.act)) {
    act = {{"werkzeug", "split"}, {"at", split->at}};
  } else {
    const auto& e = std::get<ExtendAct>(op.act);
    act = {{"werkzeug", "extend"}, {"delta", e.delta}, {"start", e.start}};
  }
  return act;
}

json::Value transform_request_to_json_value(const TransformOperation& op) {
  return json::Object{{"act", transform_action_to_json_value(op)}, {"linked", op.linked}};
}

json::Value transform_order_to_json_value(const TransformOrder& order) {
  json::Array measures, indices;
  for (const std::string& m : order.measures) measures.emplace_back(m);
  for (std::uint8_t p : order.positions) indices.emplace_back(std::uint64_t{p});
  return json::Object{{"task", order.text},
                      {"model", order.model ? json::Value(*order.model) : json::Value(nullptr)},
                      {"act", transform_action_to_json_value(order.operation)},
                      {"indices", std::move(indices)},
                      {"measures", std::move(measures)}};
}

json::Value transform_proposal_to_json_value(const TransformProposal& p) {
  const TransformResult& r = p.preview;
  analyse::folgen::TransformPreview preview{
      r.next, r.copies, {}, r.fixed, {r.chosen}, {r.following}, r.interrupted};
  for (const HostChange& h : r.hosts) preview.hosts.push_back({h.opening, h.before, h.after});
  json::Object keys;
  for (const auto& [id, token] : p.keys) keys.emplace(std::to_string(id), token);
  return json::Object{{"rev", p.rev.state},
                      {"request", transform_request_to_json_value(p.request)},
                      {"preview", json::to_value(preview)},
                      {"before", items_by_id(p.before)},
                      {"rooms", p.rooms},
                      {"network", p.network},
                      {"references", p.references},
                      {"keys", std::move(keys)}};
}

bool preview_equal(const TransformResult& a, const TransformResult& b) {
  // Members compared exactly; a number that is not a number never equals through operator==.
  return a == b;
}

bool proposals_equal(const TransformProposal& a, const TransformProposal& b) {
  // Members compared exactly; a number that is not a number never equals through operator==.
  return a.request == b.request && preview_equal(a.preview, b.preview) && a.rev == b.rev &&
         a.before == b.before && a.keys == b.keys && a.rooms == b.rooms && a.network == b.network &&
         a.references == b.references;
}

grundlage::Result<TransformProposal> run_direct_transform(app::EditorState& editor,
                                                          const TransformOperation& op) {
  auto snapshot = start_transform(editor);
  if (!snapshot) return std::unexpected(snapshot.error());
  auto proposal = transform_proposal_summary(editor, *snapshot, op);
  if (!proposal) return std::unexpected(proposal.error());
  TRY(apply_transform_result(*proposal, editor, app::WindowCalls{}, *snapshot, op));
  return proposal;
}

grundlage::Result<std::string> check_stale_proposal_refused(app::EditorState& editor) {
  auto snapshot = start_transform(editor);
  if (!snapshot) return std::unexpected(snapshot.error());
  const TransformOperation split{SplitAct{0.5}, false};
  auto stale = transform_proposal_summary(editor, *snapshot, split);
  if (!stale) return std::unexpected(stale.error());
  auswahl::select_plan_element(editor, 121);
  auto taken = apply_transform_result(*stale, editor, app::WindowCalls{}, *snapshot, split);
  TRY(require(!taken, "Trotz neuer Auswahl übernommen."));
  auswahl::select_plan_element(editor, 122);
  return taken.error().text;
}

grundlage::Result<json::Value> run_transform_test(const std::filesystem::path& run, bool use_local_model) {
  // The editor as the program starts it; the toolkit's context only serves that start, no window opens.
  ImGuiContext* gui = ImGui::CreateContext();
  const std::unique_ptr<app::EditorState> editor = studio::new_editor_state(gui);
  ImGui::DestroyContext(gui);
  app::EditorState& s = *editor;
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  laserscan::modell::open_sample_house_for_test(s, std::move(*sample));
  // The sample with its annex fills an A3 sheet only at 1:100; the stage sheets are drawn at that scale.
  s.document.model.meta.scale = 100;
  const std::vector<std::uint32_t> annex{4, 121, 122, 123};
  auswahl::select_plan_elements(s, app::WindowCalls{}, annex);
  const std::string path = (run / "Anbau.oplan").string();
  const Capture a = capture(s.document);
  TRY(save_and_verify_revision(s, path, 1));
  TRY(write_stage_outputs(s.document, run, "Ausgang"));
  TRY(copy_bytes(path, run / "Anbau-Ausgang.oplan"));

  auto snapshot = start_transform(s);
  if (!snapshot) return std::unexpected(snapshot.error());
  TransformWindowState w = new_transform_window(s.view, *snapshot);
  const auto started = std::chrono::steady_clock::now();
  if (use_local_model) {
    w.order_text =
        "Bitte spiegle meine Auswahl als Kopie. Die Achse soll 87 Grad haben. Der Bezugspunkt liegt auf der "
        "Waagrechten bei 18 m und auf der Senkrechten bei 4,25 m.";
    auto answered = run_transform_order(s.session.local_model, w.order_text, nullptr);
    if (!answered) return std::unexpected(answered.error());
    s.session.local_model = answered->service;
    TRY(apply_transform_order_measures(w, std::move(answered->order)));
  } else {
    w.order_text = "Spiegeln als Kopie · X 18 m · Y 4,25 m · Winkel 87°";
    TRY(evaluate_order(w));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  TRY(require(w.order_proposal.has_value(), "Zuordnung fehlt."));
  const TransformOrder order = *w.order_proposal;
  TRY(take_order_into_form(w));

  TransformForm typed = default_transform_form(w.selection, s.view.keep_wall_joints, OperationKind::mirror);
  typed.as_copy = true;
  write_form_value(typed.texts, 0, 87);
  write_form_point(typed.texts, 1, 18, 4.25);
  auto typed_op = read_transform_form(typed);
  if (!typed_op) return std::unexpected(typed_op.error());
  auto p1 = transform_proposal_summary(s, w.selection, *typed_op);
  if (!p1) return std::unexpected(p1.error());
  auto order_op = read_transform_form(w.form);
  if (!order_op) return std::unexpected(order_op.error());
  auto p2 = transform_proposal_summary(s, w.selection, *order_op);
  if (!p2) return std::unexpected(p2.error());
  TRY(require(proposals_equal(*p1, *p2), "Maßauftrag und direkte Eingabe unterscheiden sich."));

  write_form_value(w.form.texts, 0, 83.5);
  TRY(check_change(w, s));
  TRY(require(w.proposal && w.proposal_operation, "Prüfung fehlt."));
  const TransformProposal mirrored = *w.proposal;
  const TransformOperation corrected = *w.proposal_operation;
  TRY(require(unchanged_against(s.document, a), "Prüfung verändert das Projekt."));
  TRY(adopt_change(w, s, app::WindowCalls{}));

  const Change& adopted = std::get<MapAct>(corrected.act).op;
  double tip_error = 0;
  for (const auto& [o, c] : mirrored.preview.copies) {
    const Item* source = find(a.items, o);
    TRY(require(source, "Original fehlt."));
    const Item* copy = find(s.document.items, c);
    TRY(require(copy, "Kopie fehlt."));
    if (copy->kind == Kind::door) {
      const auto expected = geometriekern::profil::apply_change_to_point(adopted, door_tip(*source));
      const auto got = door_tip(*copy);
      TRY(require(copy->back_swing != source->back_swing, "Öffnungsrichtung blieb gleich."));
      const double d = std::hypot(expected.x - got.x, expected.y - got.y);
      if (d > tip_error) tip_error = d;
    }
    auto entry_equal = [&](const auto& before, const auto& after) {
      auto x = before.find(o);
      auto y = after.find(c);
      return (x == before.end()) == (y == after.end()) && (x == before.end() || x->second == y->second);
    };
    TRY(require(item_type_label(a.model.types, o) == item_type_label(s.document.model.types, c) &&
                    entry_equal(a.model.walls, s.document.model.walls) &&
                    entry_equal(a.model.windows, s.document.model.windows),
                "Kopie ohne Typ oder lokalen Aufbau."));
  }
  TRY(require(tip_error < 1e-8, "Türanschlag nicht gespiegelt."));
  const std::uint32_t door_copy = mirrored.preview.copies.at(127);
  const Capture b = capture(s.document);
  TRY(save_and_verify_revision(s, path, 2));
  TRY(write_stage_outputs(s.document, run, "Gespiegelt"));
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(unchanged_against(s.document, a), "Rücknahme der Kopie ist unvollständig."));
  TRY(save_and_verify_revision(s, path, 3));
  journal::undo_redo_command(s, app::WindowCalls{}, true);
  TRY(require(unchanged_against(s.document, b), "Wiederholung änderte Kennungen."));
  TRY(save_and_verify_revision(s, path, 4));

  auswahl::select_plan_elements(
      s, app::WindowCalls{}, {mirrored.preview.chosen.begin(), mirrored.preview.chosen.end()});
  auto turned = run_direct_transform(s, {MapAct{Rotate{{22, 4.25}, -0.2879793265790644}, false}, true});
  if (!turned) return std::unexpected(turned.error());
  TRY(save_and_verify_revision(s, path, 5));
  TRY(write_stage_outputs(s.document, run, "Gedreht"));

  auswahl::select_plan_element(s, 122);
  json::Array refused;
  auto cut = run_direct_transform(s, {SplitAct{2.4}, false});
  TRY(require(!cut, "Öffnung durchschnitten."));
  refused.emplace_back(cut.error().text);
  auto stale = check_stale_proposal_refused(s);
  if (!stale) return std::unexpected(stale.error());
  refused.emplace_back(*stale);
  auto split = run_direct_transform(s, {SplitAct{0.5}, false});
  if (!split) return std::unexpected(split.error());
  const std::uint32_t piece = split->preview.copies.at(122);
  const Item* window = find(s.document.items, 125);
  auto wall_entry = [&](const projekt::Book& m, std::uint32_t id) {
    auto at = m.walls.find(id);
    return at == m.walls.end() ? std::optional<detail::Spec>{} : std::optional<detail::Spec>{at->second};
  };
  TRY(require(window && window->host == piece &&
                  item_type_label(s.document.model.types, piece) == item_type_label(a.model.types, 122) &&
                  wall_entry(s.document.model, piece) == wall_entry(a.model, 122),
              "Fenster, Typ oder Aufbau am Folgestück verloren."));
  TRY(save_and_verify_revision(s, path, 6));
  TRY(write_stage_outputs(s.document, run, "Geteilt"));

  auswahl::select_plan_element(s, piece);
  auto longer = run_direct_transform(s, {ExtendAct{0.45, false}, true});
  if (!longer) return std::unexpected(longer.error());
  window = find(s.document.items, 125);
  TRY(require(longer->preview.following.contains(123) && window && window->a.x == 16.0 && window->a.y == 2.8,
              "Anschluss oder Fenster hat die falsche Lage."));
  TRY(save_and_verify_revision(s, path, 7));

  auswahl::select_plan_elements(s, app::WindowCalls{}, {4, 121, 122, 123, piece});
  auto stretched =
      run_direct_transform(s, {MapAct{Stretch{{15.7, 1.3}, {16.6, 8.7}, {0.65, 0}}, false}, true});
  if (!stretched) return std::unexpected(stretched.error());
  TRY(save_and_verify_revision(s, path, 8));
  TRY(write_stage_outputs(s.document, run, "Gestreckt"));

  auto loaded = modellkern::speicher::load_project_file(path);
  if (!loaded) return std::unexpected(loaded.error());
  auto document = modellkern::abbild::roundtrip_model_image(loaded->items, loaded->model);
  if (!document) return std::unexpected(document.error());
  auto ref = modellkern::transaktion::make_object_ref(*document, door_copy);
  if (!ref) return std::unexpected(ref.error());
  auto list = modellkern::transaktion::open_change_list(*document);
  TRY(modellkern::transaktion::add_offset_change(list, *ref, 0.125));
  TRY(modellkern::transaktion::run_model_transaction(*document, std::move(list)));
  auto [after_items, after_model] = modellkern::transaktion::take_document_model(std::move(*document));
  const Item* followed = find(after_items, door_copy);
  TRY(require(followed && followed->back_swing && after_model.identities == loaded->model.identities,
              "Band oder Kennung nach Folgeauftrag verloren."));

  return json::Object{
      {"abgewiesen", std::move(refused)},
      {"auftrag", transform_order_to_json_value(order)},
      {"direkt_gleich", true},
      {"drehung", transform_proposal_to_json_value(*turned)},
      {"folgekennung", identitaet::identity_token_u32(after_model.identities, "item", door_copy)},
      {"folgeschritt", json::to_value(*followed)},
      {"revision", loaded->revision.number},
      {"sekunden", seconds},
      {"spiegelung", transform_proposal_to_json_value(mirrored)},
      {"streckung", transform_proposal_to_json_value(*stretched)},
      {"teilung", transform_proposal_to_json_value(*split)},
      {"tuerspitze_fehler_m", tip_error},
      {"verlaengerung", transform_proposal_to_json_value(*longer)},
      {"vorschlag", transform_proposal_to_json_value(*p2)},
  };
}

int run_self_test_in_folder(
    const std::filesystem::path& test_folder, const std::string& variant,
    const std::function<grundlage::Result<json::Value>(const std::filesystem::path&)>& test,
    bool file_folder_failure_in_test_folder) {
  // The message goes into the given folder's failure file; a failure file that cannot be written is
  // reported by its own system text instead.
  auto failed = [&](std::string message, const std::optional<std::filesystem::path>& into) {
    if (into)
      if (auto written = write_test_bytes_file(*into, "Fehler.txt", message); !written)
        message = written.error().text;
    std::cerr << message << '\n';
    return 1;
  };
  // Without a run folder the grip run only prints; the transform run files it in its test folder.
  const std::optional<std::filesystem::path> folder_failure_file =
      file_folder_failure_in_test_folder ? std::optional(test_folder) : std::nullopt;
  std::error_code ec;
  std::filesystem::create_directories(test_folder, ec);
  if (ec) return failed(grundlage::folder_error_text(ec), std::nullopt);
  auto claimed =
      pruefordner::claim_run_folder(test_folder, pruefordner::numbered_only("0.9.9-" + variant), 999);
  if (!claimed)
    return failed(claimed.error() ? grundlage::folder_error_text(claimed.error()) : "Kein Messordner.",
                  folder_failure_file);
  const std::filesystem::path run = *claimed;
  auto record = test(run);
  if (!record) return failed(record.error().text, run);
  if (auto ok = write_test_bytes_file(run, "Schritte.json", json::write_pretty(*record)); !ok)
    return failed(ok.error().text, run);
  return 0;
}

}  // namespace ortval::umformen
