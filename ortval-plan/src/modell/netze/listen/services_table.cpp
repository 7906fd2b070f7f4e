/*
 * Builds the table of lights and air outlets, storey by storey, with lights before air outlets.
 * For each kind the grouped nodes come first, in group order with their value and section length,
 * followed by the items that have no technical node yet. Values come from the systems' nodes,
 * while the items decide what is present on a storey.
 */
#include "ortval-plan/src/modell/netze/listen/services_table.hpp"

#include <algorithm>
#include <unordered_map>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::netze {

ListTable build_services_table(const technik::Systems& systems, const gebaeude::Items& working,
                               const projekt::Book& model) {
  ListTable t{"Technik · Entwurfsplanung",
              "Länge in der Grundrissebene ab vorigem Punkt derselben Gruppe, ohne Steigstrecken.",
              {{"Ebene", "Gruppe", "Folge", "Punkt", "ID", "Wert", "Einheit", "Abschnitt m"}}};
  // Language 2 gets a decimal point: "12,50" becomes "12.50". The headings and names stay the same
  // in either case.
  const bool point = std::uint64_t{model.meta.lang} == 2;
  auto number = [&](double v, std::uint16_t decimals) {
    std::string s = technik::format_fixed_comma(v, decimals);
    if (point) std::replace(s.begin(), s.end(), ',', '.');
    return s;
  };
  // Indexed by the numeric value of gebaeude::Kind, so the order must match that enumeration; a
  // shifted entry would mislabel the open rows.
  static constexpr const char* kind_names[] = {
      "Wand", "Linie", "Kreis", "Tür", "Fenster", "Maß", "Leuchte", "Luftauslass"};
  // The pointers refer into systems.nodes, which must stay unchanged while the table is built. If
  // an id occurs twice, the later node wins.
  std::unordered_map<std::uint32_t, const technik::Node*> by_id;
  for (const technik::Node& n : systems.nodes) by_id[n.id] = &n;
  // A model without a house is treated as a single storey with index 0.
  const std::size_t storeys = model.house ? model.house->levels.size() : 1;
  for (std::size_t s = 0; s < storeys; ++s) {
    const gebaeude::Items* items = gebaeude::model_storey_items(model, working, s);
    if (!items) continue;
    const std::string name = gebaeude::storey_label(model, s);
    for (const bool air : {false, true}) {
      const char* unit = air ? "m³/h" : "W";
      for (const auto& [group, g] : technik::collect_service_groups(systems.nodes, *items, air))
        for (std::size_t i = 0; i < g.member_ids.size(); ++i) {
          // at() throws on an unknown id, so this relies on the groups naming only members of the
          // node list they were collected from. routes is read with the same index and must run
          // parallel to member_ids.
          const technik::Node* node = by_id.at(g.member_ids[i]);
          t.rows.push_back({name,
                            technik::group_label(air, group),
                            std::to_string(i + 1),
                            air ? "Luftauslass" : "Leuchte",
                            std::to_string(g.member_ids[i]),
                            number(node->value, 2),
                            unit,
                            number(technik::route_length(g.routes[i]), 3)});
        }
      const gebaeude::Kind kind = air ? gebaeude::Kind::air : gebaeude::Kind::light;
      // An item without a node still gets a row, marked "Offen", with sequence, value and length
      // left empty so that it is not mistaken for a zero.
      for (const gebaeude::Item& it : *items)
        if (it.kind == kind && !by_id.contains(it.id))
          t.rows.push_back({name,
                            "Offen",
                            "",
                            kind_names[static_cast<std::size_t>(it.kind)],
                            std::to_string(it.id),
                            "",
                            unit,
                            ""});
    }
  }
  return t;
}

}  // namespace ortval::netze
