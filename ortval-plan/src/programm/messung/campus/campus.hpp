#pragma once
// The campus run: the office park sample of a named size built, checked for its object counts, rooms and
// inner area, seven editor operations timed on it, saved as a JSON copy, reopened and checked storey by
// storey. Everything goes into "Test/Campus/<name>.json", rewritten after every step.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/programm/messung/leistung/leistung.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace plattform::gui {
class HeadlessGui;
}

namespace ortval::studio {
struct ShellParts;
}

namespace ortval::kontrolle {

// One storey of the reopened copy; keys in byte order.
struct StoreyCheck {
  std::uint64_t ebene{};
  double flaeche_m2{};
  bool ok = false;
  std::uint64_t raeume{};
};
constexpr auto json_record(const StoreyCheck*) {
  namespace json = grundlage::json;
  return json::fields("StoreyCheck",
                      json::field("ebene", &StoreyCheck::ebene),
                      json::field("flaeche_m2", &StoreyCheck::flaeche_m2),
                      json::field("ok", &StoreyCheck::ok),
                      json::field("raeume", &StoreyCheck::raeume));
}

struct CampusReport {
  std::uint64_t aktiv{};
  std::uint64_t bueros_pro_geschoss{};
  std::uint64_t bytes{};
  bool erneut_geoeffnet = false;
  std::uint64_t flure_pro_geschoss{};
  std::uint64_t geschosse{};
  std::vector<StoreyCheck> geschosse_geprueft;
  double innenflaeche_m2{};
  std::vector<StepRecord> messungen;
  std::string name;
  std::uint64_t objekte{};
  std::uint64_t raeume_ist_aktiv{};
  std::uint64_t raeume_mit_innenkante{};
  std::uint64_t raeume_soll_aktiv{};
  double soll_innenflaeche_m2{};
  std::optional<std::string> speicherfehler;
  std::uint64_t speichern_ms{};
  std::string version = "0.9.9";
  bool vollstaendig = false;
  std::uint64_t waende_aktiv{};
};
constexpr auto json_record(const CampusReport*) {
  namespace json = grundlage::json;
  using R = CampusReport;
  return json::fields("CampusReport",
                      json::field("aktiv", &R::aktiv),
                      json::field("bueros_pro_geschoss", &R::bueros_pro_geschoss),
                      json::field("bytes", &R::bytes),
                      json::field("erneut_geoeffnet", &R::erneut_geoeffnet),
                      json::field("flure_pro_geschoss", &R::flure_pro_geschoss),
                      json::field("geschosse", &R::geschosse),
                      json::field("geschosse_geprueft", &R::geschosse_geprueft),
                      json::field("innenflaeche_m2", &R::innenflaeche_m2),
                      json::field("messungen", &R::messungen),
                      json::field("name", &R::name),
                      json::field("objekte", &R::objekte),
                      json::field("raeume_ist_aktiv", &R::raeume_ist_aktiv),
                      json::field("raeume_mit_innenkante", &R::raeume_mit_innenkante),
                      json::field("raeume_soll_aktiv", &R::raeume_soll_aktiv),
                      json::field("soll_innenflaeche_m2", &R::soll_innenflaeche_m2),
                      json::field("speicherfehler", &R::speicherfehler),
                      json::field("speichern_ms", &R::speichern_ms),
                      json::field("version", &R::version),
                      json::field("vollstaendig", &R::vollstaendig),
                      json::field("waende_aktiv", &R::waende_aktiv));
}

// The clear area of the offices and corridors of one storey, rows × (60.291 × bays − 3.2418) m², computed
// in integers first so that every size gives the same digits.
double expected_inner_area(const bueropark::OfficeParkSize& size);

// "Planausschnitt" at 36 points per metre, or "Übersicht" scaled so that the whole park fits 1380 × 840.
enum class PlanFrameMode : std::uint8_t { detail, overview };
// One GUI pass of `gui` that lays out the editor's central panel of `editor` with the shell's parts `shell`
// and paints the plan inside it at (16 + k, 18); the number of triangles the panel holds, so that the header
// does not hide an empty plan.
std::uint64_t run_plan_frame(plattform::gui::HeadlessGui& gui, app::EditorState& editor,
                             studio::ShellParts shell, const gebaeude::Items& items,
                             const projekt::Book& model, const bueropark::OfficeParkSize& size, int k,
                             PlanFrameMode mode);

// "Test/Campus" below the base folder: the campus runs' reports, pictures and project copies.
std::filesystem::path campus_test_folder(const std::filesystem::path& base);

// The run into `base`/Test/Campus, which must exist; nothing when every check held, else the run's message
// ("Abweichung im Prüfprotokoll" after the report is written).
grundlage::Result<void> run_campus_check(const bueropark::OfficeParkSize& size, std::string_view name,
                                         const std::filesystem::path& base);

}  // namespace ortval::kontrolle
