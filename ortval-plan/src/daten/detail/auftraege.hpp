#pragma once
// The queue of detail orders as the local backup of the work state keeps it: the backup with the project,
// the queue, its orders and what each order was made from. Written as compact text only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/gebaeude/id_set.hpp"
#include "ortval-plan/src/daten/stufen/stair.hpp"

namespace ortval::detail::auftraege {

using gebaeude::IdSet;

// The storey of an order's component: its index, elevation and clear height in metres, its slab, and the
// stairs whose lower storey is this one or the one below.
using FloorContext = std::tuple<std::uint64_t, double, double, gebaeude::Plate, std::vector<stufen::Stair>>;

// What an order is about. `ids` are the identity tokens of `basis.members`, in the same order.
struct Source {
  Basis basis;
  std::vector<std::string> ids;
  std::map<std::uint32_t, Spec> walls;  // build-ups by local item id, as recorded with the order
  std::map<std::uint32_t, Spec> windows;
  std::optional<FloorContext> floor;  // none when the project has no building
  Spec was;                           // the component's build-up when the order was made
  friend bool operator==(const Source&, const Source&) = default;
};
constexpr auto json_record(const Source*) {
  namespace json = grundlage::json;
  return json::fields("Source",
                      json::field("basis", &Source::basis),
                      json::field("ids", &Source::ids),
                      json::field("walls", &Source::walls),
                      json::field("windows", &Source::windows),
                      json::field("floor", &Source::floor),
                      json::field("was", &Source::was));
}

// One detail order, known by the component id `source.basis.id`.
struct Entry {
  OrderStatus status{};
  std::uint64_t group{};  // 0: in no group
  std::uint32_t attempts{};
  bool automatic{};                            // queued by automatic detailing, not by the user
  std::optional<std::uint64_t> last_approval;  // newest history index of the component when saved
  Source source;
  Spec spec;  // the current proposal
  std::optional<Spec> suggested;
  bool ai{};
  bool edited{};
  std::string request;
  std::string reason;
  std::string check;
  std::string error;  // empty unless the order failed, was cancelled or interrupted
  std::optional<std::pair<float, float>> plate_order;  // impact sound insulation and screed, millimetres
  friend bool operator==(const Entry&, const Entry&) = default;
};
constexpr auto json_record(const Entry*) {
  namespace json = grundlage::json;
  return json::fields("Entry",
                      json::field("status", &Entry::status),
                      json::field("group", &Entry::group),
                      json::field("attempts", &Entry::attempts),
                      json::field("automatic", &Entry::automatic),
                      json::field("last_approval", &Entry::last_approval),
                      json::field("source", &Entry::source),
                      json::field("spec", &Entry::spec),
                      json::field("suggested", &Entry::suggested),
                      json::field("ai", &Entry::ai),
                      json::field("edited", &Entry::edited),
                      json::field("request", &Entry::request),
                      json::field("reason", &Entry::reason),
                      json::field("check", &Entry::check),
                      json::field("error", &Entry::error),
                      json::field("plate_order", &Entry::plate_order));
}

// The queue. `project` is the identity of the project it belongs to; `selected` holds ids of orders in
// `jobs` only.
struct Snapshot {
  std::string project;
  std::vector<Entry> jobs;
  bool paused{};
  IdSet selected;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
constexpr auto json_record(const Snapshot*) {
  namespace json = grundlage::json;
  return json::fields("Snapshot",
                      json::field("project", &Snapshot::project),
                      json::field("jobs", &Snapshot::jobs),
                      json::field("paused", &Snapshot::paused),
                      json::field("selected", &Snapshot::selected));
}

// The backup as a whole. `project` is the document envelope's JSON text; restoring refuses a version other
// than 1.
struct Recovery {
  std::uint32_t version{1};
  std::string title;
  std::string project;
  Snapshot tasks;
  friend bool operator==(const Recovery&, const Recovery&) = default;
};
constexpr auto json_record(const Recovery*) {
  namespace json = grundlage::json;
  return json::fields("Recovery",
                      json::field("version", &Recovery::version),
                      json::field("title", &Recovery::title),
                      json::field("project", &Recovery::project),
                      json::field("tasks", &Recovery::tasks));
}

}  // namespace ortval::detail::auftraege
