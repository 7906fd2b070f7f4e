#pragma once
// The rooms and usage panel of the zone section (room name, conditioned flag, the room's own usage profile
// or the case's default one) and small label and area services the other sections share.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ortval-study/src/records/model.hpp"
#include "ortval-study/src/records/settings.hpp"

namespace studie::ui {

struct RoomsPanel {
  bool editable{};
  bool italian{};
  records::Zone& zone;
  records::Usage& usage;                            // the case's default profile
  std::map<std::string, records::Usage>& per_zone;  // own profiles by zone id
};

// Draws the panel; true when the user changed anything in it. Not editable: drawn disabled, never a change.
bool show_rooms_panel(RoomsPanel panel);

// "Neubau", "Bestand", "Sanierung" (Italian alike) for "new", "existing", "renovation"; any other code as it
// is.
std::string project_kind_label(std::string_view code, bool italian);
std::array<std::string, 3> project_kind_labels(const std::array<std::string_view, 3>& codes, bool italian);
// "Wohnen", "Büro", "Schule", "Andere" (Italian alike) for the four building-use codes, others as they are.
std::array<std::string, 4> building_use_labels(const std::array<std::string_view, 4>& codes, bool italian);

// Gross and opaque area summed over the exterior faces of the wall, m².
std::pair<double, double> wall_face_areas(const std::vector<records::Face>& faces, std::uint32_t wall);

}  // namespace studie::ui
