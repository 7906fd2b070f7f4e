#pragma once
// New building bodies, their ids, the example set and the check of one body on its own.
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::baukoerper {

// "Platte", "Untergeschoss", "Satteldach".
std::string_view body_kind_name(BodyKind kind);

// "K-<ns since 1970>-<pid>-<n>", n from one process-wide atomic counter. Thread-safe.
std::string new_body_id();

// A body of the kind on the outline with its defaults; slabs and roofs measure from the active storey.
Body new_body(BodyKind kind, std::vector<Pt> ring, const projekt::Book& model);

// lo the componentwise minimum, hi the maximum; a coordinate that is not a number gives way to the other.
Cut cut_from_corners(Pt a, Pt b);

// A basement, a side-wing slab and an L roof over both ("L-Dach als Beispiel").
Volumes example_bodies(const projekt::Book& model);

// The bodies of a model that holds none, derived from its storeys: the example set, its slab measured from
// storey 0 and its roof from the top storey's clear height. The caller checks and stores them.
Volumes derive_building_bodies(const projekt::Book& model);

// The first failing rule's text; the body alone, without the model.
grundlage::Result<void> check_building_body(const Body& body);

// Square metres of the outline, and of the outline less its cut-outs; a roof is measured on its sloped
// surface. Cut-outs are not clipped to the ring: the body check keeps them inside.
double body_gross_area(const Body& body);
double body_net_area(const Body& body);

}  // namespace ortval::baukoerper
