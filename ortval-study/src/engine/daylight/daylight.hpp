#pragma once
// Daylight on the work plane of a room at one moment: the sun through the windows, the sky and the ground
// seen through them, and the light inter-reflected by the room's surfaces, by seeded Monte Carlo rays.
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/engine/acoustics/acoustics.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::engine {

// The sun's direction in plan axes (x right, y top of the plan, z up) at the local clock hour of the day.
Vec3 sun_position(const records::Site& site, std::uint32_t day, double hour);

// The zone's own usage, else the case's.
const records::Usage& zone_usage(const records::Case& c, std::uint64_t zone);

// A ray from the point towards the sun leaves through a window and passes every obstruction.
bool sun_visible(const Room& room, const Vec3& point, const Vec3& sun);

grundlage::Result<records::Light> compute_daylight(const records::Project& p, const records::Case& c,
                                                   std::uint64_t zone, const grundlage::CancelFlag& cancel);

}  // namespace studie::engine
