#pragma once
// A project's capture directory that registers the scanned room's original, as a scan adoption leaves it.
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/zustand/laserscan/station/station.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_room.hpp"

namespace ortval::laserscan::raumprobe {

inline aufnahme::Media registered_media(const Scanned& s) {
  const std::vector<AdoptedOriginal> originals{
      {std::get<MemoryScanBytes>(s.scan.source.descriptor.where).bytes, s.scan.hash}};
  auto package = prepare_originals_package(originals, {&s.scan}, {}, "Laserscans", 1'767'000'000'000);
  return aufnahme::add_capture_project({}, package).value().first;
}

}  // namespace ortval::laserscan::raumprobe
