#pragma once
// The Standort page: where the building stands (place, plan north, whether the weather series belongs to
// it), the facade direction of the selected room on a compass card, and the rooms' usage table.
#include <string>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/study.hpp"
#include "ortval-study/src/state/state.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {

// The facade the selected room faces: its first exterior face ("W-07" and the stored azimuth, else the plan
// angle less north in [0, 360)), or, for a room with inner walls only, the driving-rain exposure.
struct FacadeDirection {
  std::string label;
  double azimuth{};
};
FacadeDirection facade_direction(const records::Case& c, std::uint64_t zone, double north, bool italian);

// A face's compass direction: its stored azimuth as it is, else the plan angle less north in [0, 360).
double face_azimuth(const records::Face& f, double north);

// The compass radius on a card of the size: min(0.37 × height, 0.2 × width).
float compass_radius(float width, float height);

// Place, plan north and weather binding of the site as it is being edited.
std::vector<KeyFigure> site_key_figures(const study::StudyState& s);

void show_site_page(study::StudyState& s, ImVec2 min, ImVec2 max);

}  // namespace studie::ui
