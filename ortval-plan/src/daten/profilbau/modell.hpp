#pragma once
// Profile bodies against their drawings: the solid of a body, its mesh and quantities, the name rule, what
// a changed or removed drawing does to the bodies made from it, and a body's caption.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Geometriekern/src/koerper/koerper.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"

namespace ortval::profilbau {

using Sketches = std::map<std::string, profil::Drawing>;
using Solids = std::map<std::string, profil::Body>;

inline constexpr double kChordTolerance = 0.002;
inline constexpr std::size_t kBodyPieceBudget = 120'000;
inline constexpr std::size_t kProfileChangeBudget = 480'000;

// The checked form keeps a pointer to the profile, which the record holds alive.
struct BodySolid {
  std::shared_ptr<const geometriekern::Profile> profile;
  geometriekern::koerper::CheckedForm checked;
};

// The cross-section drawing the body names, or "Das Quellprofil fehlt.".
grundlage::Result<const profil::Drawing*> find_body_sketch(const profil::Body& body,
                                                           const Sketches& drawings);
grundlage::Result<BodySolid> build_body_solid(const profil::Body& body, const Sketches& sketches);
grundlage::Result<geometriekern::Quantities> body_quantities(const profil::Body& body,
                                                             const Sketches& sketches);

// The net volume of a form made from `profile` without a guide (the bodies of a Boolean link), or the
// geometry error text.
grundlage::Result<double> form_volume(const geometriekern::Profile& profile, const geometriekern::Form& form);

struct MeshedBody {
  geometriekern::Quantities quantities;
  std::size_t triangles{};
};
// The body's rules, its solid and its mesh at 2 mm with at most min(budget, 120,000) pieces.
grundlage::Result<MeshedBody> mesh_profile_body(const profil::Body& body, const Sketches& sketches,
                                                std::size_t budget);

// One line per body made from the drawing `key` with its net volume before and after; none when no body
// uses it. A removal (no new drawing) of a drawing in use is refused with the body's name.
grundlage::Result<std::vector<std::string>> check_profile_change_against_bodies(
    const Solids& solids, const Sketches& sketches, const std::string& key,
    const std::optional<profil::Drawing>& after);

// The whole-model test of the bodies: their number, their keys and every body meshed under one budget.
grundlage::Result<void> check_profile_bodies(const Solids& solids, const Sketches& sketches);

// "Name · Freier Körper · Extrusion · Höhe … · UK …".
std::string format_profile_body_caption(const profil::Body& body);

}  // namespace ortval::profilbau
