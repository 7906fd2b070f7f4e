#pragma once
// The evaluation of a Boolean link between profile bodies: the one derivation of its result solids, the
// volumes before and after, the common volumes and the remembered edge from the link record and the model
// as they are now. Reads only; the bodies themselves stay unchanged in the model.
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Geometriekern/src/koerper/form.hpp"
#include "Geometriekern/src/profil/profil.hpp"
#include "Geometriekern/src/verschneiden/solid.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/daten/profil/verknuepfung.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::profilbau {

inline constexpr std::size_t kMaxLinkTargets = 16;
inline constexpr std::size_t kLinkFaceBudget = 480'000;
inline constexpr double kMaxLinkOffset = 1'000'000.0;

// A body in world heights: its sketch's profile, its motion, the storey of its sketch and the base height
// (that storey's elevation plus the form's base).
struct PlacedForm {
  std::size_t storey{};
  geometriekern::Motion motion;
  double base{};
  geometriekern::Profile profile;
  std::optional<geometriekern::Path> guide;  // a sweep's guide contour
  std::string sketch;                        // key of the body's sketch
};

// The kernel's combined solid of one target with the moved tool: vertices, faces, named crease edges,
// volume, area and shells.
using CombinedSolid = geometriekern::Solid;
using profil::TrackedEdge;

struct TargetResult {
  std::string target;
  std::string name;
  std::string storey;
  std::size_t storey_index{};
  CombinedSolid solid;
  double volume_before{};
  double volume_after{};
  double common_volume{};
  friend bool operator==(const TargetResult&, const TargetResult&) = default;
};

struct LinkResult {
  std::optional<TrackedEdge> tracked;  // the remembered edge where it lies now
  std::string tool;
  std::string tool_name;
  std::vector<TargetResult> targets;
  double tool_volume{};
  friend bool operator==(const LinkResult&, const LinkResult&) = default;
};

// The first target that loses all material, or, for a difference, that the tool misses; the window, the
// checked evaluation and the exports share this rule.
std::optional<std::string> target_material_warning(profil::Operation operation, const LinkResult& result);

// The storey whose identity token the drawing's floor names; none when no storey does.
std::optional<std::size_t> find_drawing_storey(const profil::Drawing& drawing, const projekt::Book& model);

grundlage::Result<PlacedForm> place_body_form(const projekt::Book& model, const std::string& key);
// The tool's form moved by the link offset: the profile in plan, the base height by z.
grundlage::Result<PlacedForm> place_link_tool(const profil::Link& link, const projekt::Book& model);
geometriekern::Profile translate_profile(const geometriekern::Profile& profile, double dx, double dy);
grundlage::Result<double> body_volume(const PlacedForm& form);

grundlage::Result<profil::Reference> derive_link_reference(const projekt::Book& model,
                                                           const std::string& target, const std::string& tool,
                                                           const geometriekern::EdgeKey& key);
// The stored order re-run without a model; it must give itself again, bit for bit.
grundlage::Result<void> check_link_order(const profil::Order& order);

// Boolean and section faults have their own sentences; the others are the body texts.
std::string describe_link_geometry_error(const geometriekern::BodyError& error);

grundlage::Result<LinkResult> evaluate_body_link(const profil::Link& link, const projekt::Book& model);

// The evaluation with the checks a link must pass before a model holds it: every result keeps material,
// and a difference removes some from every target.
grundlage::Result<LinkResult> evaluate_link_checked(const profil::Link& link, const projekt::Book& model);

// One face of a target's result, marked with the target's number (its place in the link's targets, from 1)
// times the caller's factor, so that a view can tell the targets apart.
struct LinkResultPiece {
  std::array<geometriekern::Point3, 3> corners;
  std::size_t number{};
  std::size_t storey{};  // of the target's sketch
};

// The result faces of every link that passes evaluate_link_checked, in key order; a refused link gives
// none. With `one_target` only the target at that place (from 0) of each link.
std::vector<LinkResultPiece> collect_link_result_pieces(const std::map<std::string, profil::Link>& links,
                                                        const projekt::Book& model, std::size_t factor,
                                                        bool one_target, std::size_t target);

// The whole set of links: the set's own rules, every link checked, and all results together within
// 480,000 triangles.
grundlage::Result<void> check_link_face_budget(const projekt::Book& model);

// One line per target of every link in key order: "<link> · <target> · <volume after> · geändert" where the
// link changes the target's material, "… · gleich" where it does not.
grundlage::Result<std::vector<std::string>> evaluate_linked_results(const projekt::Book& model);

}  // namespace ortval::profilbau
