#pragma once
// The timing record of one project opening: how long until its preview was drawn, turned and checked.
#include <cstdint>
#include <optional>
#include <string>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"

namespace ortval::raum {

struct Timing {
  bool disk{};  // read from the plan file because the work state held no usable saved CAD view
  std::uint64_t revision{}, objects{};
  double decode_ms{};
  std::optional<double> first_ms, rotated_ms, checked_ms;
  std::uint64_t preview_frames{};
  std::optional<float> yaw_start, yaw_rotated;
  friend bool operator==(const Timing&, const Timing&) = default;
};

// The record of the opening that runs, and of the last one that finished.
struct OpenTimings {
  std::optional<Timing> running, finished;
};

// The running opening's record, else the last finished one's, else none.
std::optional<Timing> current_open_timing(const OpenTimings& timings);

// Ten keys; a missing value or one that is not finite is null, the yaw values widened from 32 bits.
grundlage::json::Value timing_to_json(const Timing& timing);
grundlage::json::Value revision_to_json(const identitaet::Revision& revision);

// "Timing { disk: …, revision: …, … }" for failure messages; absent values read "keiner".
std::string timing_text(const Timing& timing);

}  // namespace ortval::raum
