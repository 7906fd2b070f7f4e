#pragma once
// The comparison picture of the reference window: sources A and B in project coordinates, coloured by the
// comparison, rendered on the processor and cached until a view parameter changes; and the review topic
// made from what the picture shows.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ifc/modell/view.hpp"
#include "ortval-plan/src/fenster/tafeln/referenzen/fenster/window.hpp"

namespace ortval::referenzen {

struct SceneMesh {
  std::vector<ifc::Triangle> triangles;  // project coordinates
  std::array<double, 3> colour{};        // 0..255
};

// Keys and meshes in the same order.
struct ViewScene {
  std::vector<std::string> keys;
  std::vector<SceneMesh> meshes;
};

// Appends one element of source `side` (0 A, 1 B) when the view's filters let it be seen.
void add_element_to_scene(const ReferenceDialogState& w, ViewScene& scene, std::size_t side,
                          const std::string& key, ChangeFlags changes);

// Per comparison row B then A; without rows every element of B, then of A, in key order.
ViewScene build_view_scene(const ReferenceDialogState& w);

// Per pixel the mesh drawn there; at or beyond the mesh count: background.
using ViewSnapshot = ifc::MeshImage;

// The meshes fitted into the picture as the reference picture fits bodies: orthographic, 84 % at zoom 1.
ViewSnapshot render_view_snapshot(const std::vector<SceneMesh>& meshes, double yaw, double pitch, double zoom,
                                  float pan_x, float pan_y, std::size_t width, std::size_t height);

// Navigation, rendering when a parameter changed, picking, overlay texts and legend in the area.
void draw_comparison_view(ReferenceDialogState& w, float width, float height);
// "● Bestand A", "● Geändert", "● Neu", "● Entfallen" in their colours, in one row.
void comparison_legend();

// A new review topic from the current view: the picture with the selected object tinted and the BCF camera
// that shows the same; the topic is appended to the working list. Changes nothing on failure.
grundlage::Result<void> create_topic_from_view(ReferenceDialogState& w, const std::string& title,
                                               const std::string& description, const std::string& author);

}  // namespace ortval::referenzen
