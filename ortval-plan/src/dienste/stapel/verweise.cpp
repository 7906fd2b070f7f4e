/*
 * Carries references to storeys and items over to a rearranged stack. The remapping functions look
 * up each old number in the PositionMap, and the outcome for a removed storey depends on the kind
 * of reference: a name is dropped, a room stamp goes to review, a sheet view is counted as losing
 * its storey, and a network point stops the operation. They expect data that still holds old
 * numbers, so a second run over the same data would shift it again. The profile check and the link
 * comparison come afterwards, on the new model with its new identity tokens, and change nothing.
 */
#include "ortval-plan/src/dienste/stapel/verweise.hpp"

#include <cmath>

#include "ortval-plan/src/daten/identitaet/umstapeln.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/modell/agent/verknuepfung/links.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/texte.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"

namespace ortval::stapel {

using grundlage::fail;

namespace {

// A number beyond the old stack is treated like a removed storey, so callers need no range check
// of their own.
std::optional<std::size_t> new_position(const PositionMap& map, std::uint64_t old) {
  return old < map.size() ? map[static_cast<std::size_t>(old)] : std::nullopt;
}

// Holds what decides whether a placed form is the same solid in the same place. The comparison is
// exact, without a tolerance, so even a rounding difference in base counts as a change.
struct FormKey {
  double base{};
  geometriekern::Motion motion;
  geometriekern::Profile profile;
  std::optional<geometriekern::Path> guide;
  friend bool operator==(const FormKey&, const FormKey&) = default;
};

// The body's geometry in world heights; the storey number alone may differ without changing anything.
std::optional<FormKey> form_key(const grundlage::Result<profilbau::PlacedForm>& form) {
  // A form that cannot be placed has no key. Two missing keys compare equal, so a form that fails
  // in both models counts as unchanged, while one that fails in just one of them counts as
  // changed.
  if (!form) return std::nullopt;
  return FormKey{form->base, form->motion, form->profile, form->guide};
}

bool form_changed(const projekt::Book& old_model, const projekt::Book& new_model, const std::string& key) {
  return form_key(profilbau::place_body_form(old_model, key)) !=
         form_key(profilbau::place_body_form(new_model, key));
}

// The same comparison for the link's own tool, which is placed from the link and not from a body
// key.
bool tool_changed(const profil::Link& link, const projekt::Book& old_model, const projekt::Book& new_model) {
  return form_key(profilbau::place_link_tool(link, old_model)) !=
         form_key(profilbau::place_link_tool(link, new_model));
}

double edge_length(const geometriekern::Segment& s) {
  return std::hypot(s.end.x - s.start.x, s.end.y - s.start.y, s.end.z - s.start.z);
}

}  // namespace

// Builds a new map because renumbering in place could overwrite entries that are still to be read.
// When storeys 1 and 2 swap, {1: A, 2: B} becomes {1: B, 2: A}. Names of removed storeys are left
// out.
std::map<grundlage::json::usize, std::string> remap_storey_names(
    const std::map<grundlage::json::usize, std::string>& names, const PositionMap& map) {
  std::map<grundlage::json::usize, std::string> out;
  for (const auto& [n, name] : names)
    if (auto p = new_position(map, n)) out[*p] = name;
  return out;
}

std::set<std::uint32_t> collect_item_ids(const Items& items) {
  std::set<std::uint32_t> ids;
  for (const gebaeude::Item& it : items) ids.insert(it.id);
  return ids;
}

// A note refers to items in four places, its own id and wall and those of its source; one hit
// among the removed ids is enough to drop it. The remaining notes keep their order.
std::vector<detail::Note> drop_detail_revisions_of_items(const std::vector<detail::Note>& revisions,
                                                         const std::set<std::uint32_t>& ids) {
  std::vector<detail::Note> kept;
  kept.reserve(revisions.size());
  for (const detail::Note& note : revisions)
    if (!ids.contains(note.id) && !ids.contains(note.wall) && !ids.contains(note.source.id) &&
        !ids.contains(note.source.wall))
      kept.push_back(note);
  return kept;
}

// Takes the plan, from new position to old storey, where the other functions here take its
// inverse. Each outline is built from a model and the matching active items, so the two pairs must
// not be mixed.
grundlage::Result<identitaet::Identities> carry_identity_tokens(const projekt::Book& old_model,
                                                                const Items& old_working,
                                                                const projekt::Book& new_model,
                                                                const Items& new_working,
                                                                const StoreyPlan& plan) {
  return identitaet::restack_identity_entries(old_model.identities,
                                              gebaeude::model_outline(old_model, old_working),
                                              gebaeude::model_outline(new_model, new_working),
                                              plan);
}

// The result counts stamps that were renumbered as well as those sent to review. With storey 1 of
// three removed and one stamp on each, the stamp on 0 is unchanged, the one on 1 goes to review
// and the one on 2 moves to 1, which gives 2.
std::size_t remap_room_stamp_storeys(std::vector<raeume::Record>& records, const PositionMap& map) {
  std::size_t count = 0;
  for (raeume::Record& r : records) {
    // A record already in review is not tied to its storey number any more, so it is neither
    // renumbered nor counted.
    if (r.state == raeume::RecordState::review) continue;
    if (auto p = new_position(map, r.ix)) {
      if (*p != r.ix) ++count;
      r.ix = *p;
    } else {
      // The storey number is left at its old value; the review state marks it as no longer valid.
      r.state = raeume::RecordState::review;
      ++count;
    }
  }
  return count;
}

// Changes the points in place and may stop halfway with some of them renumbered, so the caller has
// to pass a copy and discard it on failure. The old model is needed because node.ix still holds
// the old number when the storey is looked up.
grundlage::Result<std::size_t> remap_network_point_storeys(netze::Network& network,
                                                           const projekt::Book& old_model,
                                                           const PositionMap& map) {
  std::size_t count = 0;
  for (auto& [id, node] : network.points) {
    // A point whose storey was replaced before lies on no storey: it stays as it is.
    if (!netze::node_storey_key(node, old_model)) continue;
    auto p = new_position(map, node.ix);
    if (!p)
      return fail("Technikpunkt „" + node.name + "“ gehört zu " +
                  gebaeude::storey_label(old_model, static_cast<std::size_t>(node.ix)) +
                  ". Zuerst im Leitungsnetz versetzen oder entfernen.");
    if (*p != node.ix) ++count;
    node.ix = *p;
  }
  return count;
}

// Returns the renumbered views first and the views that lose their storey second; a view whose
// number stays the same is in neither count.
std::pair<std::size_t, std::size_t> remap_sheet_view_storeys(projekt::Book& new_model,
                                                             const projekt::Book& old_model,
                                                             const PositionMap& map) {
  std::size_t renumbered = 0, losing = 0;
  for (planbuch::Sheet& sheet : new_model.sheets.pages)
    for (planbuch::View& view : sheet.views) {
      // Points into the view's source, so writing through it renumbers the view itself. It stays
      // null for sources that carry no storey number, such as a detail, which names an item by id.
      std::uint64_t* storey = nullptr;
      std::string token;
      if (view.source.index() == planbuch::Source::plan || view.source.index() == planbuch::Source::section) {
        storey = view.source.index() == planbuch::Source::plan
                     ? &std::get<planbuch::Source::plan>(view.source)
                     : &std::get<planbuch::Source::section>(view.source);
        token = identitaet::identity_token_u64(old_model.identities, "storey", *storey);
      } else if (view.source.index() == planbuch::Source::detail) {
        token = identitaet::identity_token_u32(
            old_model.identities, "item", std::get<planbuch::Source::detail>(view.source).id);
      }
      // The token has to match the one the old model gives for that storey number. If it does not,
      // the view had already lost its storey before this operation and is left out of both counts.
      if (token != view.token || !storey) continue;
      if (auto p = new_position(map, *storey)) {
        if (*p != *storey) ++renumbered;
        *storey = *p;
      } else {
        // The view keeps its old number and token; the caller turns the count into a note.
        ++losing;
      }
    }
  return {renumbered, losing};
}

// Profiles refer to their storey by token, so they need no renumbering, but the token must still
// belong to a storey of the new stack. The model must already have its new identities when this
// runs. Without a house, storey 0 alone is accepted.
grundlage::Result<void> check_profile_storey_refs(const std::map<std::string, profil::Drawing>& sketches,
                                                  const projekt::Book& model) {
  if (sketches.empty()) return {};
  std::set<std::string> tokens;
  const std::size_t count = model.house ? model.house->levels.size() : 1;
  for (std::size_t n = 0; n < count; ++n)
    tokens.insert(identitaet::identity_token_u64(model.identities, "storey", n));
  for (const auto& [key, sketch] : sketches)
    if (!tokens.contains(sketch.floor))
      return fail(sketch.title +
                  " verweist auf ein fehlendes Geschoss. Profil vorher verschieben oder entfernen.");
  return {};
}

// Describes how each link's result differs between the two models. Failing validation of the new
// links, or failing evaluation of a changed link in either model, is returned as an error and ends
// the whole comparison.
grundlage::Result<std::vector<std::string>> compare_link_results(
    const std::map<std::string, profil::Link>& links, const projekt::Book& old_model,
    const projekt::Book& new_model) {
  if (auto ok = agent::validate_links(new_model); !ok) return std::unexpected(ok.error());
  std::vector<std::string> lines;
  for (const auto& [key, link] : links) {
    // Links whose tool and targets keep their place in world heights are skipped without
    // evaluating them. The search over the targets stops placing forms after the first change.
    bool changed = tool_changed(link, old_model, new_model);
    for (const std::string& target : link.targets)
      changed = changed || form_changed(old_model, new_model, target);
    if (!changed) continue;
    auto before = profilbau::evaluate_link_checked(link, old_model);
    if (!before) return std::unexpected(before.error());
    auto after = profilbau::evaluate_link_checked(link, new_model);
    if (!after) return std::unexpected(after.error());
    // Targets are paired by key and not by index. A target found in just one of the two results
    // produces no line, nor does one with equal results.
    for (const profilbau::TargetResult& b : before->targets)
      for (const profilbau::TargetResult& a : after->targets) {
        if (a.target != b.target || a == b) continue;
        lines.push_back(link.name + " · " + a.target + " · " + a.name + " · nach Verschneidung " +
                        profilbau::format_cubic_metres(b.volume_after) + " → " +
                        profilbau::format_cubic_metres(a.volume_after) + " · Schnittbereich " +
                        (a.solid == b.solid ? "gleich" : "geändert"));
      }
    // An edge that appears for the first time is reported with a dash as its old length; one that
    // has disappeared gets no line.
    if (before->tracked != after->tracked && after->tracked) {
      const geometriekern::Segment& e = *after->tracked;
      const std::string old_length =
          before->tracked ? profilbau::format_metres(edge_length(*before->tracked)) : "–";
      lines.push_back("Bezugskante · " + old_length + " → " + profilbau::format_metres(edge_length(e)) +
                      " · Anfang " + profilbau::format_point_m({e.start.x, e.start.y, e.start.z}));
    }
  }
  return lines;
}

}  // namespace ortval::stapel
