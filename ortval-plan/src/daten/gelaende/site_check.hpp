#pragma once
// The stored-site check with the terrain's geometric rules handed down by the layer that triangulates, so
// that every rule runs at its place in the order: `land` right after the terrain limits, `earthworks` in
// place of the earthworks plan's own rules, which it runs itself in their order.
#include <functional>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"

namespace ortval::gelaende {

struct SiteGeometryChecks {
  std::function<grundlage::Result<void>(const Terrain&)> land;
  std::function<grundlage::Result<void>(const Work&, const Terrain&)> earthworks;
};

grundlage::Result<void> check_site(const Site& site, const SiteGeometryChecks& geometry);

}  // namespace ortval::gelaende
