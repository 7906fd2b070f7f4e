#pragma once
// The IFC4 export: the whole project as one STEP text, built after the model checks an export needs, and
// the element writers of its project frame, storeys, walls with openings, slabs and roof.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/ifc/writer.hpp"
#include "ortval-plan/src/daten/netze/entity.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/daten/vermessung/system.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::ifc {

// Units, contexts, project with its property set, site and building; stores the Z direction and the two
// subcontexts in the writer. Returns the building and its local placement.
struct BuildingFrame {
  Id building{};
  Id placement{};
};
// Unprefixed SI units, one entity each in the order given; kind without its "UNIT" suffix ("LENGTH").
struct SiUnit {
  std::string kind;
  std::string name;  // "METRE", "SQUARE_METRE", …
};
std::vector<Id> write_si_units(IfcWriter& writer, const std::vector<SiUnit>& units);
BuildingFrame write_ifc_context_and_site(IfcWriter& writer, const ausgabe::Meta& meta,
                                         const vermessung::System* system);

// One wall with its openings, windows and doors; the wall and the fills join `contained`. `outline` is the
// wall's plan outline joined to the walls it meets (+n face from a to b, then the −n face back): the body
// is that outline extruded, a plain box where the outline is the wall's own band.
Id write_ifc_walls_and_openings(IfcWriter& writer, Id storey_placement, std::size_t lang,
                                const gebaeude::Item& wall, const std::array<gebaeude::Pt, 4>& outline,
                                const std::vector<const gebaeude::Item*>& openings,
                                const projekt::Book& model, std::vector<Id>& contained);

// Storey n's floor slab and floor build-up, or with `roof` the roof and its slab.
// The first straight stair of the house that starts on storey n, with its flight; nothing without one or
// when it starts on the top storey.
void write_ifc_straight_stair(IfcWriter& writer, std::size_t lang, const gebaeude::House& house,
                              std::size_t n, Id storey_placement, std::vector<Id>& contained);
void write_ifc_slabs_and_roofs(IfcWriter& writer, std::size_t lang, const gebaeude::House& house,
                               std::size_t n, Id storey_placement, bool roof, std::vector<Id>& contained);

// The rooms of storey n with a net outline as spaces with their room-book data and wall boundaries, all
// aggregated under the storey. `walls` maps wall item ids to the wall entities of this storey.
void write_ifc_spaces(IfcWriter& writer, std::size_t lang, const gebaeude::Items& items,
                      const projekt::Book& model, std::size_t n, Id storey, Id storey_placement, double clear,
                      double elevation, const std::map<std::uint32_t, Id>& walls);

// A profile body (or the net result of a Boolean link) ready for the storey writer: a closed mesh relative
// to its storey's floor in plan orientation, and its exchange properties.
struct ProfileBodyExport {
  std::string name;  // the body's key in `solids`
  profil::Body body;
  std::string sketch;  // key of its cross-section
  std::size_t storey{};
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::array<std::uint32_t, 3>> triangles;  // zero-based, outward
  Properties properties;
};

// The body of that key with its cross-section and the storey the cross-section's floor names.
struct ResolvedProfileBody {
  std::string name;
  const profil::Body* body{};
  const profil::Drawing* sketch{};
  std::size_t storey{};
};
grundlage::Result<ResolvedProfileBody> resolve_profile_body(const projekt::Book& model,
                                                            const std::string& name);

// Every plain profile body (neither tool nor target of a link), in key order, then the net results of every
// link, in key order; the first failing check, resolution, meshing or open hull ends the export.
grundlage::Result<std::vector<ProfileBodyExport>> prepare_profile_bodies(const projekt::Book& model);

// The prepared bodies of storey n as closed tessellated slabs (floors) or proxies.
void write_ifc_profile_bodies(IfcWriter& writer, const std::vector<ProfileBodyExport>& bodies, std::size_t n,
                              Id storey_placement, std::vector<Id>& contained);

// Storey n with its placement, property set, elements and containment. Returns the storey entity. Drawn
// lights and air outlets that a network point stands for are written once, as that point.
Id write_ifc_storeys_and_elements(IfcWriter& writer, const gebaeude::Items& items, const projekt::Book& model,
                                  const ausgabe::Meta& meta, Id building_placement, std::size_t n,
                                  const std::vector<netze::NetworkEntity>& network = {},
                                  const std::vector<ProfileBodyExport>& profile_bodies = {});

// The prepared network elements of storey n, in prepared order: segments extruded along their direction,
// points as small boxes, each registered with its system and appended to `contained`.
void write_ifc_network_elements(IfcWriter& writer, const std::vector<netze::NetworkEntity>& network,
                                Id storey_placement, std::size_t n, std::vector<Id>& contained);

// Any triangle list as a tessellated body of the one colour: vertices shared by their written text, faces
// whose corners are not three different vertices dropped. Returns the product shape.
Id write_triangulated_body(IfcWriter& writer, const std::vector<baukoerper::BodyTriangle>& triangles,
                           std::uint32_t colour);

// The twelve triangles of one box on the plan rectangle, its top running from `start` to `end` (plus
// `base`) along x or along y, `thickness` deep.
void push_box_triangles(std::vector<baukoerper::BodyTriangle>& triangles, double base, double x0, double y0,
                        double x1, double y1, double start, double end, bool slope_along_x, double thickness,
                        std::uint32_t colour);

// A landing stair's treads and landing (mode 0) or its rails and posts (mode 1), heights raised by `base`.
std::vector<baukoerper::BodyTriangle> stair_body_triangles(const baukoerper::TurnBody& stair, int mode,
                                                           double base);

// One slab, basement (its walls first, then its base slab) or roof body, `base` metres above the storey
// placement; every product written joins `contained`.
void write_building_body(IfcWriter& writer, const baukoerper::Body& body, Id storey_placement, double base,
                         std::vector<Id>& contained);

// The slab and roof bodies standing on storey n, in stored order; basements have storeys of their own.
void write_ifc_building_bodies(IfcWriter& writer, const projekt::Book& model, std::size_t n,
                               Id storey_placement, std::vector<Id>& contained);

// The landing stairs of storey n with their railings; a stair whose layout fails is left out.
void write_ifc_turn_stairs(IfcWriter& writer, const projekt::Book& model, std::size_t n, Id storey_placement,
                           std::vector<Id>& contained);

// The first typed wall whose build-up differs from its type without a local exception.
// A stair opening that reaches a room edge of the storey above: the space writer could cut it only by
// leaving the room's outline, so the export refuses; the stair designer asks the same before it adopts.
grundlage::Result<void> check_stair_openings(const gebaeude::Items& items, const projekt::Book& model);

std::optional<std::string> find_wall_type_deviation(const typen::TypeBook& types,
                                                    const std::map<std::uint32_t, detail::Spec>& walls);

// "2026-12-12T09:30:05" of the seconds since 1970 in UTC; before 1970 midnight of 1 January 1970.
// The GlobalId the export gives the wall, door or window `item_id` ("WALL", "DOOR", "WINDOW"): from the
// project id, the class word and the item's identity token, so other views can name the exported element.
std::string ifc_global_id(const projekt::Book& model, std::uint32_t item_id, std::string_view class_word);

std::string step_time_stamp(std::int64_t unix_seconds);

// The whole project as one IFC4 STEP text (lines ending in "\n", ASCII only), or the first failing check's
// message. `items` is the active storey's list. Pure; `now` is the UTC time of the file header.
grundlage::Result<std::string> export_ifc4_step(const gebaeude::Items& items, const projekt::Book& model,
                                                const ausgabe::Meta& meta, std::int64_t now);
grundlage::Result<std::string> export_ifc4_step(const gebaeude::Items& items, const projekt::Book& model,
                                                const ausgabe::Meta& meta);

}  // namespace ortval::ifc
