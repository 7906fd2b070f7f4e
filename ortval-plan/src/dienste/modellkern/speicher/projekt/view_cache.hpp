#pragma once
// The two 3D view cache files of a project: the compressed prepared scene of one revision (".oview") and
// the last camera of one revision (".blick"), each sealed by a SHA-256 trailer. Readers only: any defect
// gives none, never a message, and the open then builds its preview from the store.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/identitaet/entry.hpp"
#include "ortval-plan/src/modell/raum/families.hpp"
#include "ortval-plan/src/modell/raum/prepared.hpp"
#include "ortval-plan/src/modell/raum/view.hpp"

namespace ortval::modellkern::speicher {

inline constexpr std::uint64_t max_view_cache_bytes = 67108864;
inline constexpr std::uint64_t max_view_state_bytes = 4096;
inline constexpr std::uint64_t scene_budget_bytes = 100663296;

// The element forms of the cached scene, each exactly as stored (little-endian 32-bit words).
struct SceneInstance {
  std::array<float, 12> transform;     // 3 x 4
  std::array<std::uint8_t, 4> colour;  // red, green, blue, fourth byte
  std::uint32_t tag{};                 // zero for files before format 4
};
struct SceneVertex {
  std::array<float, 3> position;
  std::uint32_t tag{};
};
// Glass and lines: nine words; glass holds eight floats, a line seven, then a tag word (zero before format
// 4).
struct SceneStrip {
  std::array<std::uint32_t, 9> words;
  float real(std::size_t i) const;
};
struct SceneBox {
  std::array<float, 3> min, max;
};
struct SceneGroup {
  SceneBox box;
  std::uint32_t end{};
};
// The prepared 3D preview scene with its camera.
struct PreviewScene {
  std::vector<std::array<float, 3>> points;
  std::vector<SceneInstance> instances;
  std::vector<SceneVertex> triangles;  // slabs and free forms, three vertices per triangle
  std::vector<SceneStrip> glass, lines;
  std::vector<SceneBox> boxes;
  std::vector<SceneGroup> groups;
  raum::FamilySet fittings;  // section 8 of formats 3 and 4, the 3D view's opening families
  std::vector<std::pair<float, std::uint32_t>> ranges;
  std::pair<std::uint32_t, std::uint32_t> strokes{};
  raum::View view;
};

// |yaw| <= 32, pitch 0.035 to 1.58, zoom 0.01 to 2048, |pan| <= 10000, gap 0 to 50, level below 512; NaN
// fails.
bool view_within_bounds(const raum::View& view);

// The whole file when its folder and the file itself are no links, the file is no folder and it holds at
// most `limit` bytes.
std::optional<std::string> read_cache_file(const std::string& path, std::uint64_t limit);
// The scene of a cache file written for the current revision.
std::optional<PreviewScene> read_view_cache(std::string_view bytes, const identitaet::Revision& current);
// The preview scene the store keeps of a scene: prepared by the 3D view within the 96 MiB budget; none when
// it cannot be.
std::optional<PreviewScene> prepare_preview_scene(const raum::SceneSource& scene, const raum::View& view);
// A preview scene back in the 3D view's prepared form; none when its fittings do not form opening families.
std::optional<raum::PreparedScene> prepared_from_preview(const PreviewScene& preview);

// The camera saved for the current revision.
std::optional<raum::View> read_view_state(const std::string& path, const identitaet::Revision& current);

}  // namespace ortval::modellkern::speicher
