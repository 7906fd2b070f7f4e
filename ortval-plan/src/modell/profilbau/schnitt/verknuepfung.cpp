/*
 * Evaluates Boolean links between profile bodies. A body is first placed in the building, the tool
 * is moved by the link's offset, and the geometry kernel then combines it with each target in
 * turn. evaluate_body_link does this work, and evaluate_link_checked also refuses results without
 * useful material. The functions for the whole model run every link through one of these two. The
 * model is only read, and results are computed anew on each call, so bodies, sketches and stored
 * results cannot drift apart.
 */
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "Geometriekern/src/koerper/koerper.hpp"
#include "Geometriekern/src/profil/bearbeiten.hpp"
#include "Geometriekern/src/verschneiden/verschneiden.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/agent/verknuepfung/links.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/placement.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/versatz.hpp"

namespace ortval::profilbau {
namespace {

using grundlage::fail;

// Shared by the ways a reference can fail: its profiles changed, its body is no longer a target,
// or the edge is missing from the result.
constexpr const char* kEdgeLost =
    "Die gemerkte Kante ist nicht mehr eindeutig. Bezug lösen oder die Ausgangsform wiederherstellen.";

// Counts code points rather than bytes, so "Tür" has length 3 although it takes 4 bytes. Broken
// UTF-8 and control characters are refused, and so is a name of white space only; spaces around a
// name count towards the 80.
bool valid_link_name(std::string_view name) {
  if (grundlage::text::trim_white_space(name).empty()) return false;
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < name.size(); ++count) {
    char32_t c{};
    const std::size_t n = grundlage::text::decode_utf8(name, pos, c);
    // A length of 0 has to end the loop, as the position would not advance.
    if (n == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    pos += n;
  }
  return count <= 80;
}

// The edge count of each ring, outline first: a rectangle with one rectangular hole gives {4, 4}.
// Face sources name edges by ring and index, so a changed count means that a stored index may now
// point to another edge.
std::vector<std::uint64_t> ring_layout(const geometriekern::Profile& p) {
  std::vector<std::uint64_t> out{p.outside.edges.size()};
  for (const auto& h : p.holes) out.push_back(h.edges.size());
  return out;
}

geometriekern::verschneiden::ProfileForm kernel_form(const PlacedForm& f) {
  return {{f.base, f.motion}, f.profile};
}

}  // namespace

std::optional<std::size_t> find_drawing_storey(const profil::Drawing& drawing, const projekt::Book& model) {
  // A house without levels has no storey to match, whatever count storey_count would give.
  if (model.house && model.house->levels.empty()) return std::nullopt;
  const std::size_t count = gebaeude::storey_count(model);
  for (std::size_t i = 0; i < count; ++i)
    if (identitaet::identity_token_u64(model.identities, "storey", i) == drawing.floor) return i;
  return std::nullopt;
}

grundlage::Result<PlacedForm> place_body_form(const projekt::Book& model, const std::string& key) {
  auto placement = bezug::resolve_body_placement(model, key);
  if (!placement) return std::unexpected(placement.error());
  // at() throws for an unknown key, so this line has to stay behind the successful placement.
  const profil::Body& body = model.solids.at(key);
  PlacedForm out;
  out.storey = placement->storey;
  out.motion = placement->motion;
  out.base = placement->base;
  out.profile = std::move(placement->shape);
  out.sketch = body.sketch;
  // A guide key without a sketch leaves the guide empty, and body_volume then treats the form as
  // unguided.
  if (body.guide)
    if (auto g = model.sketches.find(*body.guide); g != model.sketches.end())
      out.guide = g->second.shape.outside;
  return out;
}

geometriekern::Profile translate_profile(const geometriekern::Profile& profile, double dx, double dy) {
  return geometriekern::profil::translate_profile(profile, {dx, dy}, 1.0);
}

grundlage::Result<PlacedForm> place_link_tool(const profil::Link& link, const projekt::Book& model) {
  auto placed = place_body_form(model, link.tool);
  if (!placed) return placed;
  // The offset touches this placed copy alone; the stored body stays where it is. The first two
  // values shift the profile and the third raises the base, so {1, 0, -0.5} moves the tool 1 m
  // along x and half a metre down.
  placed->profile = translate_profile(placed->profile, link.offset[0], link.offset[1]);
  placed->base += link.offset[2];
  return placed;
}

// Only a guided form needs the full check with its guide; the others take the direct volume.
grundlage::Result<double> body_volume(const PlacedForm& form) {
  if (!form.guide) return form_volume(form.profile, {form.base, form.motion});
  auto checked = geometriekern::koerper::check_form(form.profile, {form.base, form.motion}, &*form.guide);
  if (!checked) return fail(describe_geometry_error(checked.error()));
  return checked->quantities.volume;
}

// Records what an edge key depends on: the two sketches and the edge count of each of their rings.
// evaluate_body_link derives the same record again later and compares it with the stored one. The
// key itself is passed through unchecked.
grundlage::Result<profil::Reference> derive_link_reference(const projekt::Book& model,
                                                           const std::string& target, const std::string& tool,
                                                           const geometriekern::EdgeKey& key) {
  auto t = place_body_form(model, target);
  if (!t) return std::unexpected(t.error());
  auto w = place_body_form(model, tool);
  if (!w) return std::unexpected(w.error());
  // Index 0 is the target and 1 the tool, in `profiles` as in `layout`.
  profil::Reference out{target, key, {t->sketch, w->sketch}, {}};
  for (std::size_t k = 0; k < 2; ++k) {
    const auto sketch = model.sketches.find(out.profiles[k]);
    if (sketch == model.sketches.end()) return fail("Das Bezugsprofil fehlt.");
    out.layout[k] = ring_layout(sketch->second.shape);
  }
  return out;
}

// Derives the order again from its stored task, initial offset, model and numbers. Any field that
// comes out differently refuses the order, so an edited offset or a changed derivation cannot pass
// unnoticed.
grundlage::Result<void> check_link_order(const profil::Order& order) {
  auto again = derive_link_order(order.task, order.initial, order.model, order.numbers);
  if (!again) return std::unexpected(again.error());
  // Floats compare bit for bit: a stored order that no longer reproduces itself exactly is refused.
  auto same = [](const Offset& a, const Offset& b) {
    // A NaN equals nothing, not even itself, so an order containing one is refused.
    return std::ranges::equal(a, b, [](double x, double y) { return x == y; });
  };
  if (again->task != order.task || again->model != order.model || again->operation != order.operation ||
      !same(again->initial, order.initial) || !same(again->offset, order.offset) ||
      again->numbers != order.numbers)
    return fail("Der gespeicherte Auftrag ergibt einen anderen Versatz.");
  return {};
}

std::string describe_link_geometry_error(const geometriekern::BodyError& error) {
  using C = geometriekern::BodyErrorCode;
  switch (error.code) {
    case C::CurvedEdge:
      return "Der Querschnitt enthält Bögen oder Splines. Die Verschneidung unterstützt derzeit gerade "
             "Profilkanten.";
    case C::NotExtrusion:
      return "Eine gerade oder schräg versetzte Extrusion wählen. Gedrehte und geführte Formen bleiben "
             "eigenständig.";
    case C::TooComplex:
      return "Die Zerlegung ist zu umfangreich. Komplexe Ränder in kürzere Abschnitte gliedern.";
    case C::Degenerate:
      return "Die Flächen sind numerisch nicht sicher trennbar. Bitte die Lage der Kanten prüfen.";
    case C::NotJoined:
      return "Die Schnittflächen lassen sich nicht dicht verbinden. Keine Übernahme möglich.";
    case C::Implausible:
      return "Die Materialseite oder das Volumen ist widersprüchlich. Keine Übernahme möglich.";
    case C::SectionFailed:
      return "Der Querschnitt lässt sich hier nicht schließen. Bitte die Schnittebene verschieben.";
    // The cases above get wording that fits a combination or a section; the remaining codes share
    // the general text for forms.
    default:
      return describe_geometry_error(error);
  }
}

// The cheap checks on the link itself come first, then placement and volumes, then the kernel. The
// first failure ends the evaluation, so a caller gets all targets or none.
grundlage::Result<LinkResult> evaluate_body_link(const profil::Link& link, const projekt::Book& model) {
  if (!valid_link_name(link.name)) return fail("Der Name darf bis zu 80 sichtbare Zeichen enthalten.");
  if (link.tool.empty()) return fail("Einen Profilkörper als Werkzeug auswählen.");
  // The message spells out the limit, so it has to change together with kMaxLinkTargets.
  if (link.targets.empty() || link.targets.size() > kMaxLinkTargets)
    return fail("Einen bis 16 Zielkörper auswählen.");
  // With two targets the tool would become part of both results, and its volume would be counted
  // twice.
  if (link.operation == profil::Operation::union_ && link.targets.size() != 1)
    return fail(
        "Für eine Vereinigung genau ein Ziel wählen. Das Werkzeug darf nur einmal zur Menge beitragen.");
  // Duplicates shrink the set: targets {a, a} with tool t give 2 keys where 3 are expected. That
  // catches a repeated target as well as a tool that is its own target.
  std::set<std::string_view> keys{link.tool};
  keys.insert(link.targets.begin(), link.targets.end());
  if (keys.size() != link.targets.size() + 1)
    return fail("Ziele und Werkzeug müssen unterschiedliche Körper sein.");
  // A NaN fails the comparison and so the test.
  if (!std::ranges::all_of(link.offset, [](double v) { return std::abs(v) <= kMaxLinkOffset; }))
    return fail("Der Werkzeugversatz ist ungültig.");
  if (link.origin)
    if (auto ok = check_link_order(*link.origin); !ok) return std::unexpected(ok.error());

  // The tool is placed and measured once and then serves every target.
  auto tool = place_link_tool(link, model);
  if (!tool) return std::unexpected(tool.error());
  const auto tool_body = agent::find_profile_body(model, link.tool);
  if (!tool_body) return std::unexpected(tool_body.error());
  LinkResult out;
  out.tool = link.tool;
  out.tool_name = (*tool_body)->name;
  auto tool_volume = body_volume(*tool);
  if (!tool_volume) return std::unexpected(tool_volume.error());
  out.tool_volume = *tool_volume;
  const auto tool_form = kernel_form(*tool);

  // Adds up over all targets of the link, so many moderate results are stopped just like a single
  // huge one.
  std::size_t faces = 0;
  for (const std::string& key : link.targets) {
    auto target = place_body_form(model, key);
    if (!target) return std::unexpected(target.error());
    auto before = body_volume(*target);
    if (!before) return std::unexpected(before.error());
    const auto body = agent::find_profile_body(model, key);
    if (!body) return std::unexpected(body.error());
    // The cast carries the number over, so both enums must give their operations the same values.
    auto solid = geometriekern::verschneiden::combine_solids(
        kernel_form(*target), tool_form, static_cast<geometriekern::Operation>(link.operation));
    if (!solid) return fail((*body)->name + " · " + describe_link_geometry_error(solid.error()));
    faces += solid->faces.size();
    if (faces > kLinkFaceBudget) return fail("Ergebnis enthält zu viele Flächen.");
    TargetResult r;
    r.target = key;
    r.name = (*body)->name;
    r.storey_index = target->storey;
    r.storey = gebaeude::storey_label(model, target->storey);
    r.volume_before = *before;
    r.volume_after = solid->volume;
    // The overlap follows from the volumes without a second kernel call. A difference from 18 to
    // 16 m³ shares 2; a union of 10 and 3 that yields 12 shares 1; an intersection is itself the
    // shared part.
    double common = 0;
    switch (link.operation) {
      case profil::Operation::difference:
        common = r.volume_before - r.volume_after;
        break;
      case profil::Operation::union_:
        common = out.tool_volume + r.volume_before - r.volume_after;
        break;
      case profil::Operation::intersection:
        common = r.volume_after;
        break;
    }
    const double upper =
        std::isnan(out.tool_volume) ? r.volume_before : std::min(r.volume_before, out.tool_volume);
    // Rounding can push the balance slightly below zero or above the smaller body, and the clamp
    // takes that back. The inner maximum keeps the upper bound from falling below the lower one,
    // which std::clamp requires.
    r.common_volume = std::clamp(common, 0.0, std::max(upper, 0.0));
    // Moved last, after its volume and face count have been read.
    r.solid = std::move(*solid);
    out.targets.push_back(std::move(r));
  }

  // Runs after the loop because the edge is searched in the finished solids.
  if (link.reference) {
    const profil::Reference& ref = *link.reference;
    auto now = derive_link_reference(model, ref.target, link.tool, ref.key);
    if (!now) return std::unexpected(now.error());
    // Only sketch keys and ring layouts can differ here. Moving a corner keeps the reference,
    // while adding an edge to a ring breaks it.
    if (!(*now == ref)) return fail(kEdgeLost);
    // The body may still exist in the model and yet have been removed from the link's targets.
    const auto owner = std::ranges::find(out.targets, ref.target, &TargetResult::target);
    if (owner == out.targets.end()) return fail(kEdgeLost);
    const auto edge = std::ranges::find(owner->solid.edges, ref.key, &geometriekern::Segment::key);
    if (edge == owner->solid.edges.end()) return fail(kEdgeLost);
    out.tracked = *edge;
  }
  return out;
}

// Returns the first target that has a problem. An intersection without overlap is caught by its
// missing faces; a difference would leave the target whole, so it needs its own test against 1e-12
// m³. A union is not tested for overlap.
std::optional<std::string> target_material_warning(profil::Operation operation, const LinkResult& result) {
  for (const TargetResult& t : result.targets) {
    if (t.solid.faces.empty())
      return t.name + " · Es bleibt kein Material. Bitte Lage oder Verfahren ändern.";
    if (operation == profil::Operation::difference && t.common_volume <= 1e-12)
      return t.name + " · Das Werkzeug schneidet kein Volumen. Lage und Höhe prüfen.";
  }
  return std::nullopt;
}

grundlage::Result<LinkResult> evaluate_link_checked(const profil::Link& link, const projekt::Book& model) {
  auto result = evaluate_body_link(link, model);
  if (!result) return result;
  if (auto warning = target_material_warning(link.operation, *result)) return fail(*warning);
  return result;
}

// Facets of all links as corner points, each tagged with its target's number and storey. The
// number counts from one, so 0 is never used with a factor above zero: with factor 10 the second
// target gets 20. With `one_target`, the index applies within each link separately.
std::vector<LinkResultPiece> collect_link_result_pieces(const std::map<std::string, profil::Link>& links,
                                                        const projekt::Book& model, std::size_t factor,
                                                        bool one_target, std::size_t target) {
  std::vector<LinkResultPiece> pieces;
  for (const auto& [key, link] : links) {
    const auto result = evaluate_link_checked(link, model);
    // A link that fails or leaves no useful material adds no pieces, and the others still appear.
    if (!result) continue;
    for (std::size_t i = 0; i < result->targets.size(); ++i) {
      if (one_target && i != target) continue;
      const TargetResult& t = result->targets[i];
      for (const geometriekern::Facet& f : t.solid.faces)
        pieces.push_back(
            {geometriekern::verschneiden::facet_corners(t.solid, f), (i + 1) * factor, t.storey_index});
    }
  }
  return pieces;
}

grundlage::Result<void> check_link_face_budget(const projekt::Book& model) {
  if (auto ok = agent::validate_links(model); !ok) return ok;
  // One budget for the whole model, whereas evaluate_body_link applies the same limit to a single
  // link.
  std::size_t left = kLinkFaceBudget;
  for (const auto& [key, link] : model.cuts) {
    auto result = evaluate_link_checked(link, model);
    if (!result) return std::unexpected(result.error());
    std::size_t faces = 0;
    for (const TargetResult& t : result->targets) faces += t.solid.faces.size();
    // Compared before subtracting, because the unsigned remainder would wrap around below zero.
    if (faces > left) return fail("Die Verschneidungen erzeugen zu viele Flächen.");
    left -= faces;
  }
  return {};
}

// One line per target, in the key order of the links. It uses the evaluation without the material
// warning, so a tool that misses its target is listed as "gleich" instead of ending the list.
grundlage::Result<std::vector<std::string>> evaluate_linked_results(const projekt::Book& model) {
  std::vector<std::string> lines;
  for (const auto& [key, link] : model.cuts) {
    auto result = evaluate_body_link(link, model);
    // The first failing link discards the lines gathered so far; its name leads the message.
    if (!result) return fail(link.name + " · " + result.error().text);
    for (const TargetResult& t : result->targets) {
      // The tolerance grows with the body but never falls below 1e-9 m³: a target of 2000 m³ must
      // change by more than 0.000002 m³ to count as changed.
      const bool changed = std::abs(t.volume_after - t.volume_before) > 1e-9 * std::max(1.0, t.volume_before);
      lines.push_back(link.name + " · " + t.name + " · " + format_cubic_metres(t.volume_after) + " · " +
                      (changed ? "geändert" : "gleich"));
    }
  }
  return lines;
}

}  // namespace ortval::profilbau
