/*
 * Packs a scene for storage, and checks a packed scene before turning it into a handle for the 3D
 * view. Preparing derives the navigation scene and packs it within the stored budget; finishing
 * runs check_packed_scene first and moves the arrays into the handle only if that passes. Failures
 * come back as none or false. The paths for a plan's files are derived from a hash of its resolved
 * path.
 */
#include "ortval-plan/src/modell/raum/prepared.hpp"

#include <cmath>
#include <system_error>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"

#include "ortval-plan/src/modell/gebaeude/bezug/helpers.hpp"
#include "ortval-plan/src/modell/raum/families.hpp"

namespace ortval::raum {
namespace {

bool coordinate(float v) {
  return !bezug::out_of_range_value(v);
}

template <std::size_t N>
bool coordinates(const std::array<float, N>& a, std::size_t count = N) {
  for (std::size_t i = 0; i < count; ++i)
    if (!coordinate(a[i])) return false;
  return true;
}

// Divides instead of multiplying, so a huge count cannot overflow. With budget 100 and size 56 one
// element passes and two do not. The limit applies to each array alone, not to their sum.
bool within(std::uint64_t count, std::uint64_t size, std::uint64_t budget) {
  return count <= budget / size;
}

}  // namespace

SceneSource describe_house_scene(const gebaeude::Items& active, const projekt::Book& model) {
  // A plan too large for the quick scene's threshold would not pack within the stored budget with every
  // layer and fitting; the stored view shows it as the 3D view first does.
  return build_model_scene(active,
                           model,
                           SceneOptions{},
                           wants_quick_items(active, model) ? StoreyBuilder(build_quick_storey_items)
                                                            : StoreyBuilder(storey_scene_content));
}

std::optional<PreparedScene> prepare_stored_scene(const SceneSource& source, const View& view) {
  NavigationScene nav = derive_navigation_scene(source, false);
  // A scene whose preview has no symbols is not stored.
  if (nav.preview.symbols.empty()) return std::nullopt;
  auto packed = pack_scene(source, nav, stored_scene_budget);
  if (!packed) return std::nullopt;
  // The preview is moved out only now, because pack_scene still reads nav.
  return PreparedScene{std::move(nav.preview), std::move(*packed), view};
}

bool check_packed_scene(const PackedScene& p, std::uint64_t budget) {
  float threshold = 0;
  std::uint32_t end = 0;
  // Thresholds and ends may repeat but not fall, and the last end must equal the box count, so the
  // levels cover the boxes without gaps. For 100 boxes, ends 40, 40, 100 pass and 40, 30, 100
  // fail. An empty level list is accepted.
  for (std::size_t i = 0; i < p.levels.size(); ++i) {
    const DetailLevel& l = p.levels[i];
    if (!std::isfinite(l.threshold) || l.threshold > 1000000 || (i > 0 && l.threshold < threshold) ||
        l.end < end || l.end > p.boxes.size())
      return false;
    threshold = l.threshold;
    end = l.end;
  }
  if (!p.levels.empty() && p.levels.back().end != p.boxes.size()) return false;
  if (p.families && !check_opening_families(*p.families, budget)) return false;
  // Vertices come as whole triangles, and s1 and s2 must be ordered cuts within the symbols.
  if (p.vertices.size() % 3 != 0 || p.s1 > p.s2 || p.s2 > p.symbols.size()) return false;
  // The sizes are checked before the loops below visit each element, so an oversized array is
  // refused without reading through it.
  if (!within(p.boxes.size(), sizeof(BoxInstance), budget) ||
      !within(p.vertices.size(), sizeof(TriangleVertex), budget) ||
      !within(p.symbols.size(), sizeof(SymbolInstance), budget) ||
      !within(p.panes.size(), sizeof(PaneInstance), budget))
    return false;
  if (!within(p.coarse_boxes.size(), sizeof(BoxInstance), budget)) return false;
  for (const auto* list : {&p.boxes, &p.coarse_boxes})
    for (const BoxInstance& b : *list)
      if (!coordinates(b.a) || !coordinates(b.b) || !coordinates(b.levels)) return false;
  for (const TriangleVertex& v : p.vertices)
    if (!coordinates(v.xyz)) return false;
  for (const PaneInstance& g : p.panes)
    if (!coordinates(g.a) || !coordinates(g.b)) return false;
  for (const SymbolInstance& s : p.symbols)
    if (!coordinates(s.a) || !coordinates(s.b)) return false;
  return true;
}

std::optional<std::pair<SceneSource, std::shared_ptr<SceneHandle>>> finish_prepared_scene(
    PreparedScene prepared, const SharedGpuState& gpu) {
  // Here the limit is the device's largest buffer, not the stored budget used for packing.
  if (!check_packed_scene(prepared.packed, gpu.max_buffer_size)) return std::nullopt;
  // scene_radius takes a navigation scene, so a temporary one gets a copy of the symbols; the
  // preview itself has to stay whole for the result.
  NavigationScene extent;
  extent.preview.symbols = prepared.preview.symbols;
  auto handle = std::make_shared<SceneHandle>();
  handle->gpu = gpu;
  handle->radius = scene_radius(extent);
  handle->packed = std::move(prepared.packed);
  return std::pair{std::move(prepared.preview), std::move(handle)};
}

std::optional<WorkStatePaths> work_state_paths(const std::filesystem::path& work_state,
                                               const std::filesystem::path& plan) {
  std::error_code error;
  // Resolves links and relative parts, so different spellings of one path lead to the same files.
  // The plan must exist, otherwise there are no paths.
  const std::filesystem::path canonical = std::filesystem::canonical(plan, error);
  if (error || !grundlage::text::valid_utf8(canonical.native())) return std::nullopt;
  const auto quoted = grundlage::json::write(canonical.native());
  if (!quoted) return std::nullopt;
  // The hash covers the path as a JSON string, quotes included. Hashing it in another form would
  // give other names, and files already stored would no longer be found.
  const std::string hash = grundlage::hashing::sha256_hex(*quoted);
  const std::filesystem::path folder = work_state / "3D";
  return WorkStatePaths{folder / (hash + ".oview"), folder / (hash + ".blick")};
}

}  // namespace ortval::raum
