#pragma once
// The transition report package: summary, observations, deviations, the JSON record of input and result,
// the point list, and for a clean network the common point sample as PLY with the origin of every point.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Duzurazoruz/src/uebergang/areas.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/uebergaenge/atlas.hpp"

namespace ortval::uebergaenge {

using Rgb8 = std::array<std::uint8_t, 3>;

// A point of a capture that goes into the common sample: "Scan", "Bildspur" or "Tiefenkarte".
struct DerivedPoint {
  std::string origin;
  std::uint64_t area{};
  std::uint64_t number{};         // scan row, track or depth cell, from 1
  std::array<double, 3> point{};  // in the area's units
  Rgb8 colour{};
};

struct PlyPoint {
  std::array<double, 3> point{};  // project metres
  Rgb8 colour{};
};

struct ReportFile {
  std::string name;
  std::string bytes;
};

// ASCII PLY with double coordinates and byte colours.
std::string write_transition_ply(const std::vector<PlyPoint>& points);

// The files in their order: "Arbeitsstand.ply" and "Punktherkunft.csv" (clean network with points),
// "Punktliste.csv" (draft that can be listed), "Aufnahmebereiche.json", "Uebergaenge.txt",
// "Abweichungen.csv", "Beobachtungen.csv". Nothing is handed on once the flag is set.
grundlage::Result<std::vector<ReportFile>> assemble_transition_report(
    const Atlas& draft, const duzurazoruz::uebergang::TransitionNetwork& network,
    const std::vector<DerivedPoint>& derived, const grundlage::CancelFlag& cancel);

}  // namespace ortval::uebergaenge
