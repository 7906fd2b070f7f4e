#pragma once
// Horizontal sections of profile bodies as validated plan profiles, and the cut of a profile by a line.
#include <vector>

#include "Geometriekern/src/koerper/koerper.hpp"

namespace geometriekern::schnitt {

struct Interval {
  double from{}, to{};
  friend bool operator==(const Interval&, const Interval&) = default;
};

inline constexpr std::size_t kMaxSectionProfiles = 384;
inline constexpr std::size_t kMaxSectionEdges = 32'768;

// Sorted, merged x-intervals where the line at y lies inside the profile; at the profile's max y the top
// edges still count as cut.
BodyResult<std::vector<Interval>> cut_profile_at_y(const Profile& profile, double y);
// The body's cut at height z in plan coordinates; empty outside [z0, z1].
BodyResult<std::vector<Profile>> section_profiles_at(const koerper::CheckedForm& form, double z);
// Sum of the net areas of the section profiles.
BodyResult<double> section_area_at(const koerper::CheckedForm& form, double z);

}  // namespace geometriekern::schnitt
