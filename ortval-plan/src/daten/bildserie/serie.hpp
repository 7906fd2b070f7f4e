#pragma once
// Stored forms of a photo or video series: the clip taken from a video and why a photo was left out.
#include <cstdint>
#include <optional>
#include <string_view>

#include "Grundlage/json/json.hpp"

namespace ortval::bildserie {

// The part of a video taken into the series.
struct Clip {
  std::uint32_t start{};
  std::uint32_t fps{};  // frames per second taken from the video
  friend bool operator==(const Clip&, const Clip&) = default;
};
constexpr auto json_record(const Clip*) {
  namespace json = grundlage::json;
  return json::fields("Clip", json::field("start", &Clip::start), json::field("fps", &Clip::fps));
}

// Why a photo was left out of the series; codes 0 to 5. A kept photo has no rejection: its `reason` is a
// std::optional<Rejection>, written as null.
enum class Rejection : std::uint8_t { manual, blur, contrast, few, same, overlap };
constexpr auto json_enumeration(const Rejection*) {
  return grundlage::json::names<Rejection>("Rejection",
                                           {{Rejection::manual, "Manual"},
                                            {Rejection::blur, "Blur"},
                                            {Rejection::contrast, "Contrast"},
                                            {Rejection::few, "Few"},
                                            {Rejection::same, "Same"},
                                            {Rejection::overlap, "Overlap"}});
}

// The German word for why a photo was left out ("Abgewählt" for one the user took out).
constexpr std::string_view rejection_text(Rejection r) {
  switch (r) {
    case Rejection::manual:
      return "Abgewählt";
    case Rejection::blur:
      return "Unscharf";
    case Rejection::contrast:
      return "Kontrast fehlt";
    case Rejection::few:
      return "Zu wenig Merkmale";
    case Rejection::same:
      return "Doppelbild";
    case Rejection::overlap:
      return "Zu wenig Überlappung";
  }
  return "";
}

}  // namespace ortval::bildserie
