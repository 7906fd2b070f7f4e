/*
 * Translates the kernel's face name to its stored variant and back, the pair of converters that
 * the JSON codec for surfaces is built on.
 */
#include "ortval-plan/src/daten/profil/verknuepfung.hpp"

namespace ortval::profil {

SurfaceForm surface_form(const geometriekern::Surface& s) {
  switch (s.kind) {
    case geometriekern::SurfaceKind::Bottom:
      return Bottom{};
    case geometriekern::SurfaceKind::Top:
      return Top{};
    case geometriekern::SurfaceKind::Edge:
      break;
  }
  return EdgeFace{s.ring, s.edge};
}

geometriekern::Surface surface_of(const SurfaceForm& f) {
  // Ring and edge are not stored for bottom and top, so both return as 0.
  if (std::holds_alternative<Bottom>(f)) return {geometriekern::SurfaceKind::Bottom, 0, 0};
  if (std::holds_alternative<Top>(f)) return {geometriekern::SurfaceKind::Top, 0, 0};
  const EdgeFace& e = std::get<EdgeFace>(f);
  return {geometriekern::SurfaceKind::Edge, e.ring, e.edge};
}

}  // namespace ortval::profil
