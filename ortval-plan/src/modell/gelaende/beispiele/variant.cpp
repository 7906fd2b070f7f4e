/*
 * Turns a checked site variant into a validated house by building one storey from four walls and
 * repeating them. The first failing step ends the work and its error is passed on.
 */
#include "ortval-plan/src/modell/gelaende/beispiele/variant.hpp"

#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"

namespace ortval::gebaeude {

grundlage::Result<VariantHouse> variant_house(const gelaende::Variant& v) {
  if (auto ok = gelaende::check_variant(v); !ok) return std::unexpected(ok.error());
  const double x = v.p.x, y = v.p.y, w = v.width, d = v.depth;
  const Pt corners[] = {{x, y}, {x + w, y}, {x + w, y + d}, {x, y + d}};
  Items walls;
  for (std::uint32_t k = 0; k < 4; ++k)
    walls.push_back(Item{.a = corners[k],
                         .b = corners[(k + 1) % 4],
                         .thick = 0.24,
                         .height = v.height - 0.33,
                         .sill = 0,
                         .id = k + 1,
                         .host = 0,
                         .kind = Kind::wall});
  auto house = ebenen::build_house_from_items(walls);
  if (!house) return std::unexpected(house.error());
  // Starts at 1 because the built house already has its first storey; a count of 3 adds two.
  for (std::size_t k = 1; k < v.count; ++k)
    if (auto ok = add_storey(*house, walls, true); !ok) return std::unexpected(ok.error());
  if (auto ok = validate_house(*house, walls); !ok) return std::unexpected(ok.error());
  return VariantHouse{std::move(*house), std::move(walls)};
}

}  // namespace ortval::gebaeude
