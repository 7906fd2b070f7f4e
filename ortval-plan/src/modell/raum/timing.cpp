/*
 * Renders timing records for two readers: JSON values, where a gap becomes null, and a one-line
 * text for messages. Both widen the 32-bit yaws to double first, so that one number formatter
 * serves all optional values.
 */
#include "ortval-plan/src/modell/raum/timing.hpp"

#include <cmath>
#include <cstdio>

namespace ortval::raum {

namespace json = grundlage::json;

namespace {

// JSON has no notation for NaN or infinity, so these become null just like an absent value.
json::Value number(std::optional<double> v) {
  return v && std::isfinite(*v) ? json::Value(*v) : json::Value(nullptr);
}

// Seventeen significant digits identify a double exactly, so 0.1 reads 0.10000000000000001. Unlike
// in the JSON, a value that is not finite stays visible as text.
std::string text_of(std::optional<double> v) {
  if (!v) return "keiner";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", *v);
  return buf;
}

}  // namespace

std::optional<Timing> current_open_timing(const OpenTimings& t) {
  // Picks a whole record: a running one with times still absent is not filled up from the finished
  // one.
  return t.running ? t.running : t.finished;
}

json::Value timing_to_json(const Timing& t) {
  auto widened = [](std::optional<float> v) { return v ? std::optional<double>(double(*v)) : std::nullopt; };
  json::Object o;
  o["disk"] = t.disk;
  o["revision"] = t.revision;
  o["objects"] = t.objects;
  o["decode_ms"] = number(t.decode_ms);
  o["first_ms"] = number(t.first_ms);
  o["rotated_ms"] = number(t.rotated_ms);
  o["checked_ms"] = number(t.checked_ms);
  o["preview_frames"] = t.preview_frames;
  o["yaw_start"] = number(widened(t.yaw_start));
  o["yaw_rotated"] = number(widened(t.yaw_rotated));
  return o;
}

json::Value revision_to_json(const identitaet::Revision& r) {
  json::Object o;
  o["number"] = r.number;
  o["digest"] = r.digest;
  return o;
}

std::string timing_text(const Timing& t) {
  auto f32 = [](std::optional<float> v) { return v ? std::optional<double>(double(*v)) : std::nullopt; };
  return "Timing { disk: " + std::string(t.disk ? "true" : "false") +
         ", revision: " + std::to_string(t.revision) + ", objects: " + std::to_string(t.objects) +
         ", decode_ms: " + text_of(t.decode_ms) + ", first_ms: " + text_of(t.first_ms) +
         ", rotated_ms: " + text_of(t.rotated_ms) + ", checked_ms: " + text_of(t.checked_ms) +
         ", preview_frames: " + std::to_string(t.preview_frames) +
         ", yaw_start: " + text_of(f32(t.yaw_start)) + ", yaw_rotated: " + text_of(f32(t.yaw_rotated)) + " }";
}

}  // namespace ortval::raum
