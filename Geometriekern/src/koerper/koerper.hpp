#pragma once
// The check of a body form against its profile and guide, with the body's measured quantities, and the
// placement of the section at any station of the movement.
#include <optional>

#include "Geometriekern/src/koerper/bahn.hpp"
#include "Geometriekern/src/koerper/form.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"

namespace geometriekern::koerper {

// The caller keeps `profile` alive while the checked form is used.
struct CheckedForm {
  Form form;
  const Profile* profile{};
  profil::Properties properties;
  std::optional<Guide> guide;  // for a sweep only
  Quantities quantities;
};

// A section point (px, py) lands at origin + (px - shift.x) * u + (py - shift.y) * v.
struct SectionPlacement {
  Point shift;
  double ox{}, oy{}, oz{};
  double ux{}, uy{}, uz{};
  double vx{}, vy{}, vz{};
};

// Validates the profile, the form's measures and (for a sweep, and only there) the guide path.
BodyResult<CheckedForm> check_form(const Profile& profile, const Form& form, const Path* guide);
// t in [0, 1] from the start to the end of the movement; a full turn ends on the start's coordinates.
BodyResult<SectionPlacement> place_section(const CheckedForm& checked, double t);

}  // namespace geometriekern::koerper
