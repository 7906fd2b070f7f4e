#pragma once
// The construction detail of one wall or window: its layers, how a window sits in the wall, and how the
// floor, the slab and the wall base meet it. Lengths in millimetres, the sill slope in degrees, all as
// 32-bit floats. The records check form only; the detail checks judge the measures.
#include <cstdint>
#include <optional>

#include "Bibliothek/src/bibliothek.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/typen/aufbau/assembly.hpp"

namespace ortval::detail {

using typen::aufbau::CoreSystem;

// The members start at the values of a build-up made from scratch; a reader never fills them in.
struct Spec {
  std::optional<bibliothek::Entry> catalogue;  // the library wall the build-up was taken from
  bool concrete{};                             // reinforced concrete core; only read while `system` is none
  std::optional<CoreSystem> system;            // decides the core when present
  bool wood{};                                 // insulation of wood fibre, else mineral wool
  float core{175}, insulation{160}, inside{15}, outside{10};
  // Window junctions: sill, reveal and lintel.
  float frame{82}, recess{155}, gap{12}, overlap{28}, projection{45}, slope{5}, glass{44};
  // Floor and base junctions.
  float slab{220}, screed{60}, impact{35}, finish{15}, perimeter{140}, ground{180};
  friend bool operator==(const Spec&, const Spec&) = default;
};
constexpr auto json_record(const Spec*) {
  namespace json = grundlage::json;
  return json::fields("Spec",
                      json::field("catalogue", &Spec::catalogue, json::empty_default, json::omit_if_none),
                      json::field("concrete", &Spec::concrete),
                      json::field("system", &Spec::system, json::omit_if_none),
                      json::field("wood", &Spec::wood),
                      json::field("core", &Spec::core),
                      json::field("insulation", &Spec::insulation),
                      json::field("inside", &Spec::inside),
                      json::field("outside", &Spec::outside),
                      json::field("frame", &Spec::frame),
                      json::field("recess", &Spec::recess),
                      json::field("gap", &Spec::gap),
                      json::field("overlap", &Spec::overlap),
                      json::field("projection", &Spec::projection),
                      json::field("slope", &Spec::slope),
                      json::field("glass", &Spec::glass),
                      json::field("slab", &Spec::slab),
                      json::field("screed", &Spec::screed),
                      json::field("impact", &Spec::impact),
                      json::field("finish", &Spec::finish),
                      json::field("perimeter", &Spec::perimeter),
                      json::field("ground", &Spec::ground));
}

// The load-bearing layer a detail describes: `system` when present, else by `concrete`.
constexpr CoreSystem core_system(const Spec& s) {
  if (s.system) return *s.system;
  return s.concrete ? CoreSystem::reinforced : CoreSystem::masonry;
}

// The state of one window's construction-detail order in the detail-order queue. Held as its position.
enum class OrderStatus : std::uint8_t {
  waiting,
  running,
  ready,
  edited,
  failed,
  cancelled,
  interrupted,
  conflict
};
constexpr auto json_enumeration(const OrderStatus*) {
  return grundlage::json::names<OrderStatus>("OrderStatus",
                                             {{OrderStatus::waiting, "waiting"},
                                              {OrderStatus::running, "running"},
                                              {OrderStatus::ready, "ready"},
                                              {OrderStatus::edited, "edited"},
                                              {OrderStatus::failed, "failed"},
                                              {OrderStatus::cancelled, "cancelled"},
                                              {OrderStatus::interrupted, "interrupted"},
                                              {OrderStatus::conflict, "conflict"}});
}
// The order state under the name the job queue records give it.
using JobStatus = OrderStatus;

}  // namespace ortval::detail
