/*
 * Builds, edits and describes the draft of linked areas. Additions and mark changes run through
 * edit_checked, which applies the edit to a copy, runs check_transition_sources on it and moves
 * the copy into the draft only on success. Removal works directly on the draft and runs no check
 * afterwards. nodes and bindings are parallel lists, so an edit that adds or drops an area must
 * touch both at the same index. The remaining functions turn bindings and numbers into text and
 * change nothing.
 */
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"

#include <charconv>
#include <cstdio>

#include "Duzurazoruz/src/uebergang/beispiel/beispiel.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/uebergaenge/check.hpp"

namespace ortval::uebergaenge {

namespace {

const char* const kMismatch = "Bereiche und Belege stimmen nicht überein.";

// Every edit but removal: on a copy, which replaces the draft only once it passes.
template <typename Edit>
grundlage::Result<void> edit_checked(Atlas& draft, Edit&& edit) {
  // Two exits follow, one for a failed edit and one for a failed check; both leave the caller's
  // draft as it was, even if the edit had already changed the copy.
  Atlas copy = draft;
  if (auto ok = edit(copy); !ok) return ok;
  if (auto ok = check_transition_sources(copy); !ok) return ok;
  draft = std::move(copy);
  return {};
}

}  // namespace

grundlage::Result<void> check_transition_sources(const Atlas& atlas) {
  if (atlas.nodes.empty()) {
    if (atlas.bindings.empty()) return {};
    return grundlage::fail(kMismatch);
  }
  // Equal sizes with at least one node make bindings[0] readable; the size test has to stay in
  // front of it.
  if (atlas.nodes.size() != atlas.bindings.size() || !std::holds_alternative<Project>(atlas.bindings[0]))
    return grundlage::fail(kMismatch);
  // The core's rules for areas and marks come first, so their message wins when the bindings are
  // wrong as well.
  if (auto ok = duzurazoruz::uebergang::check_transition_areas(atlas.nodes); !ok) return ok;
  return check_atlas_bindings(atlas);
}

Atlas new_transition_atlas() {
  return Atlas{{Station{"Projektachsen", false, {}}}, {Binding{Project{}}}};
}

Atlas example_transition_atlas() {
  Atlas atlas;
  atlas.nodes = duzurazoruz::uebergang::example_transitions();
  atlas.bindings.assign(atlas.nodes.size(), Binding{Example{}});
  // The assign above also marks area 0 as example data, which the check would refuse; the guard
  // covers an empty network.
  if (!atlas.bindings.empty()) atlas.bindings[0] = Project{};
  return atlas;
}

grundlage::Result<std::size_t> add_transition_area(Atlas& draft, const std::string& label,
                                                   const Binding& binding, bool relative) {
  // Taken before the edit, because a successful edit replaces draft and its size then is one
  // higher: with 3 areas the new one gets index 3.
  const std::size_t index = draft.nodes.size();
  auto ok = edit_checked(draft, [&](Atlas& a) -> grundlage::Result<void> {
    a.nodes.push_back(Station{label, relative, {}});
    a.bindings.push_back(binding);
    return {};
  });
  if (!ok) return std::unexpected(ok.error());
  return index;
}

grundlage::Result<void> remove_transition_area(Atlas& draft, std::size_t area) {
  // Index 0 is refused because the first area must stay the project's own. Both sizes are tested,
  // so neither erase below can run past its list if the two differ in length.
  if (area == 0 || area >= draft.nodes.size() || area >= draft.bindings.size())
    return grundlage::fail("Der Projektbezug bleibt erhalten.");
  draft.nodes.erase(draft.nodes.begin() + static_cast<std::ptrdiff_t>(area));
  draft.bindings.erase(draft.bindings.begin() + static_cast<std::ptrdiff_t>(area));
  return {};
}

grundlage::Result<void> set_transition_mark(Atlas& draft, std::size_t area, bool replace, std::size_t mark,
                                            const Tie& tie) {
  // Tested on the draft, but valid for the copy too, which has the same nodes when the edit
  // starts. mark is looked at only when replacing; an append ignores it.
  if (area >= draft.nodes.size()) return grundlage::fail("Bereich fehlt.");
  return edit_checked(draft, [&](Atlas& a) -> grundlage::Result<void> {
    auto& ties = a.nodes[area].ties;
    if (!replace) {
      ties.push_back(tie);
      return {};
    }
    if (mark >= ties.size()) return grundlage::fail("Punkt fehlt.");
    ties[mark] = tie;
    return {};
  });
}

std::string unit_short_name(laserscan::Unit unit) {
  switch (unit) {
    case laserscan::Unit::metre:
      return "m";
    case laserscan::Unit::centimetre:
      return "cm";
    case laserscan::Unit::millimetre:
      return "mm";
    case laserscan::Unit::foot:
      return "ft";
  }
  return "m";
}

std::string describe_binding(const Binding& binding) {
  if (std::holds_alternative<Project>(binding)) return "Projektachsen · X rechts · Y oben im Plan · Z Höhe";
  if (const auto* note = std::get_if<std::string>(&binding)) return "Manuell · " + *note;
  if (std::holds_alternative<Example>(binding)) return "Synthetische Messreihe";
  // Fingerprints are ASCII once checked; a shorter text is shown whole.
  const auto head = [](const std::string& s) { return s.substr(0, 12) + " …"; };
  if (const auto* photo = std::get_if<Photo>(&binding)) return "Bildfolge · " + head(photo->id);
  // Scan is the one alternative left after the four tests above; a new kind of binding needs its
  // own branch before this std::get, which throws on any other type.
  const auto& scan = std::get<Scan>(binding);
  return "Scan in " + unit_short_name(scan.unit) + " · " + head(scan.hash);
}

std::string format_decimal_comma(double value, int places) {
  return grundlage::text::decimal_comma(value, places);
}

std::string format_short_decimal(double value) {
  return grundlage::text::decimal_comma(value, 6, grundlage::text::Zeros::trim);
}

std::string plain_number(double value) {
  // Fixed notation of a double can need over 300 characters, for 1e308 as well as for 1e-308, so
  // the buffer is far larger than usual numbers need.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc{}) return "0";
  // to_chars writes no terminating zero, so the text is cut at end.
  return std::string(buf, end);
}

std::string fixed_number(double value, int places) {
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", places, value);
  if (n <= 0) return std::string();
  std::string text(buf, static_cast<std::size_t>(n));
  // A value that rounds to zero is no negative: "0.000000", never "-0.000000".
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

}  // namespace ortval::uebergaenge
