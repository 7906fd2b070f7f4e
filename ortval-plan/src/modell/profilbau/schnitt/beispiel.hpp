#pragma once
// The shaft example: two slabs on neighbouring storeys and a sloped shaft through both, as profile bodies
// with the Boolean link that cuts the shaft out of them. Nothing is inserted: the caller decides where the
// new sketches and bodies go.
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/daten/profil/verknuepfung.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::profilbau {

// New sketches and bodies by key, each body after its sketch's position, not yet in any model.
struct SampleBodies {
  std::vector<std::pair<std::string, profil::Drawing>> sketches;
  std::vector<std::pair<std::string, profil::Body>> bodies;  // in the same order
};

struct ShaftExample : SampleBodies {  // lower slab, upper slab, shaft
  profil::Link link;
};

// A new key from the building bodies' id maker (`new_body_id`), taken again while the model already uses it
// for a sketch, a body or a link.
std::string new_object_key(const projekt::Book& model);

// Appends a sketch "<name> · Kontur" on the storey's identity token with `base` as its height, and a body of
// that name extruding it by `height` from `base` with its top shifted by `shift`; a name ending in "Decke"
// makes the body a floor slab. The sketch and body keys come from `new_object_key`; returns the body's.
std::string add_sample_body(SampleBodies& lists, const projekt::Book& model, std::size_t storey,
                            const std::string& name, geometriekern::Profile outline, double base,
                            double height, geometriekern::Point shift = {});

// The slabs lie on the active storey and the one above it (the two highest storeys when the active one is
// the top); without a second storey both lie on storey 0 with a storey height of 3.33 m.
grundlage::Result<ShaftExample> make_shaft_example(const projekt::Book& model);

}  // namespace ortval::profilbau
