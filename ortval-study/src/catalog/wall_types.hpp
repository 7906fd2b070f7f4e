#pragma once
// The wall-type catalog as the calculations see it: whether the exterior walls of the first case share one
// build-up, the layers a wall type yields, and whether a case's layers are still those of its wall type.
#include <array>
#include <optional>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::catalog {

inline constexpr const char* text_mixed_walls =
    "Verschiedene Außenwände · In B unter Materialien einen repräsentativen Aufbau wählen / Pareti diverse · "
    "Scegli una parete rappresentativa in B";

// Yes when an exterior face of the first case names a wall type missing from the catalog or different from
// its first entry; no for an empty catalog.
bool has_different_exterior_walls(const records::Project& p);

// A wall type as messages and lists name it: "<id> · v<revision> · <total> mm".
std::string wall_type_label(const records::Entry& e);
// Its total thickness as a text: the sum of the four 32-bit thicknesses, in their own precision.
std::string wall_type_thickness_text(const records::Entry& e);

// The four layers of a wall type, outside first.
std::array<records::Layer, 4> wall_type_layers(const records::Entry& e);

// The case's wall type while it still describes the case: no parallel path, and the layers equal (by
// fingerprint) those the wall type yields today.
const records::Entry* representative_build_up(const records::Case& c);

// Takes the wall types of a plan snapshot's `catalog` into the project: only those its exterior walls use,
// each matching their thickness and passing the library check; when every exterior wall has the first
// type, every case gets its layers. An empty snapshot catalog leaves the project's as it is.
grundlage::Result<void> import_snapshot_catalog(records::Project& p, std::string_view text);

// The case's layers become those of the wall type, without a parallel path; the type is kept with it.
grundlage::Result<void> apply_wall_type_to_case(records::Case& c, const records::Entry& e);

// The refusal of a calculation when the exterior walls differ and the case has no representative build-up.
grundlage::Result<void> representative_wall_warning(const records::Project& p, const records::Case& c);

}  // namespace studie::catalog
