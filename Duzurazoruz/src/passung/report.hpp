#pragma once
// How one laser scan (the source) was placed onto another (the target): the control-mark pairs, the
// sample sizes and the alignment passes with the placement each reached. Readers check the form only; the
// registration code checks the content. Coordinates in metres, distances ending in _mm in millimetres.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::passung {

enum class Role : std::uint8_t {
  anchor,  // takes part in the fit
  check,   // only checks the result
};
constexpr auto json_enumeration(const Role*) {
  return grundlage::json::names<Role>("Role", {{Role::anchor, "Anchor"}, {Role::check, "Check"}});
}

// One control point measured in both scans.
struct Mark {
  std::string id;
  Role role{};
  std::array<double, 3> source{};
  std::array<double, 3> target{};
  friend bool operator==(const Mark&, const Mark&) = default;
};
constexpr auto json_record(const Mark*) {
  namespace json = grundlage::json;
  return json::fields("Mark",
                      json::field("id", &Mark::id),
                      json::field("role", &Mark::role),
                      json::field("source", &Mark::source),
                      json::field("target", &Mark::target));
}

// q = rotation · p + offset, from source to target coordinates.
struct Rigid {
  std::array<std::array<double, 3>, 3> rotation{};  // row by row
  std::array<double, 3> offset{};
  friend bool operator==(const Rigid&, const Rigid&) = default;
};
constexpr auto json_record(const Rigid*) {
  namespace json = grundlage::json;
  return json::fields(
      "Rigid", json::field("rotation", &Rigid::rotation), json::field("offset", &Rigid::offset));
}

// One alignment pass.
struct Sweep {
  Rigid pose;
  double max_mm{};          // pairing distance
  std::uint32_t matched{};  // sample pairs within max_mm
  std::uint32_t kept{};     // of them used by the pass
  double rms_mm{};
  double p95_mm{};
  friend bool operator==(const Sweep&, const Sweep&) = default;
};
constexpr auto json_record(const Sweep*) {
  namespace json = grundlage::json;
  return json::fields("Sweep",
                      json::field("pose", &Sweep::pose),
                      json::field("max_mm", &Sweep::max_mm),
                      json::field("matched", &Sweep::matched),
                      json::field("kept", &Sweep::kept),
                      json::field("rms_mm", &Sweep::rms_mm),
                      json::field("p95_mm", &Sweep::p95_mm));
}

struct Report {
  std::uint8_t version{};
  std::vector<Mark> marks;
  std::uint32_t source{};     // sample points drawn from the source scan
  std::uint32_t target{};     // sample points drawn from the target scan
  std::vector<Sweep> sweeps;  // in the order they ran; the first is the fit on the marks
  bool refine{};              // the fine alignment ran after the fit
  friend bool operator==(const Report&, const Report&) = default;
};
constexpr auto json_record(const Report*) {
  namespace json = grundlage::json;
  return json::fields("Report",
                      json::field("version", &Report::version),
                      json::field("marks", &Report::marks),
                      json::field("source", &Report::source),
                      json::field("target", &Report::target),
                      json::field("sweeps", &Report::sweeps),
                      json::field("refine", &Report::refine));
}

// SHA-256 of the report's compact written form as 64 lowercase hexadecimal digits. Stored digests are
// compared with this text, so the compact writer must stay byte-stable. Only the form is looked at: the
// registration code proves the report consistent first. A non-finite number refuses the digest.
grundlage::Result<std::string> report_digest(const Report& report);

}  // namespace duzurazoruz::passung
