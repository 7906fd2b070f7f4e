#pragma once
// What the media and point roles of a services network are called and how they behave: labels, units,
// default cross-sections, colours, flow direction and the three role sets the checks use.
#include <array>
#include <cstdint>
#include <string_view>

#include "ortval-plan/src/daten/netze/network.hpp"

namespace ortval::netze {

std::string_view medium_label(Medium m);
// "W", "m³/h" or "l/h".
std::string_view medium_unit(Medium m);
// Width and height in millimetres of a new segment.
std::array<double, 2> default_link_size(Medium m);
// 0xRRGGBB, fully opaque.
std::uint32_t medium_colour(Medium m);
bool is_air_medium(Medium m);
// The return media flow toward the central unit.
bool is_return_medium(Medium m);

std::string_view role_label(PointRole r);
bool carries_load(PointRole r);
bool is_distribution_role(PointRole r);
bool is_end_role(PointRole r);

inline constexpr std::array<Medium, 10> all_media{Medium::power,
                                                  Medium::supply,
                                                  Medium::extract,
                                                  Medium::transfer,
                                                  Medium::heat,
                                                  Medium::return_,
                                                  Medium::cold,
                                                  Medium::cooling_return,
                                                  Medium::water,
                                                  Medium::drain};
inline constexpr std::array<PointRole, 12> all_roles{PointRole::source,
                                                     PointRole::junction,
                                                     PointRole::riser,
                                                     PointRole::elbow,
                                                     PointRole::end,
                                                     PointRole::light,
                                                     PointRole::socket,
                                                     PointRole::switch_,
                                                     PointRole::load,
                                                     PointRole::terminal,
                                                     PointRole::tap,
                                                     PointRole::open};

}  // namespace ortval::netze
