/*
 * Fills networks with fixed points and links, either around the lights and air outlets already
 * drawn in the building or entirely from tables. The recipes share one pattern: push points, keep
 * the returned ids, set loads and targets through those ids, then connect the points from source
 * to outlet. They differ in how they treat a refused link: the sample house stops with the error,
 * the editor's exercise goes on and reports it in the status, and the synthetic network ignores
 * it. The undo list is fed separately with the state from before a change.
 */
#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"

#include <array>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"

namespace ortval::netze {

std::size_t import_drawn_terminals(Network& network, const gebaeude::Items& working,
                                   const projekt::Book& model) {
  std::size_t added = 0;
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    const gebaeude::Items* items = gebaeude::model_storey_items(model, working, n);
    if (!items) continue;
    for (const gebaeude::Item& item : *items) {
      if (item.kind != gebaeude::Kind::light && item.kind != gebaeude::Kind::air) continue;
      const bool light = item.kind == gebaeude::Kind::light;
      const std::string token = identitaet::identity_token_u32(model.identities, "item", item.id);
      bool bound = false;
      // The comparison uses the identity token and not the item number, so a point whose anchor
      // has the same number but another token does not count as bound.
      for (const auto& [id, p] : network.points) bound = bound || (p.anchor && p.anchor->second == token);
      if (bound) continue;
      // Strand 1 and an unknown load hold unless the technical data has a node with the item's id;
      // the first such node supplies both values.
      std::uint16_t strand = 1;
      std::optional<double> load;
      for (const technik::Node& t : model.tech.nodes)
        if (t.id == item.id) {
          strand = t.group;
          load = t.value;
          break;
        }
      const std::uint32_t id = push_network_node(network,
                                                 light ? Medium::power : Medium::supply,
                                                 strand,
                                                 light ? PointRole::light : PointRole::terminal,
                                                 n,
                                                 model,
                                                 item.a.x,
                                                 item.a.y,
                                                 2.4);
      Node& p = network.points.at(id);
      // The anchor keeps the item number together with its token; the token is what the search
      // above compares on the next import.
      p.anchor = {{item.id, token}};
      p.name = std::string(light ? "Leuchte " : "Auslass ") + std::to_string(item.id);
      // Stays empty when no technical node was found, which is different from a load of 0.
      p.load = load;
      ++added;
    }
  }
  return added;
}

// Builds one riser strand per table row through three storeys and hangs the outlets on it. The
// import comes first because the strands look for its anchored points. An error on any link ends
// the build, so the caller gets a complete network or a message.
grundlage::Result<Network> build_example_network(const gebaeude::Items& working, const projekt::Book& model) {
  Network n;
  import_drawn_terminals(n, working, model);
  struct Strand {
    std::uint16_t group;
    Medium medium;
    double x;
    const char* name;
    double riser_z;
  };
  static constexpr Strand strands[] = {{1, Medium::power, 6.12, "Unterverteilung UG", 2.28},
                                       {1, Medium::supply, 6.46, "Lüftungsgerät · Zuluft", 2.28},
                                       {1, Medium::extract, 6.85, "Lüftungsgerät · Abluft", 2.28},
                                       {2, Medium::heat, 7.16, "Verteiler · Vorlauf", 0.3},
                                       {2, Medium::return_, 7.28, "Verteiler · Rücklauf", 0.3},
                                       {3, Medium::water, 7.40, "Hausanschluss", 0.3},
                                       {3, Medium::drain, 7.64, "Sammelanschluss", 0.24}};
  // An outlet that is not drawn in the building: its role, place and load.
  struct Extra {
    PointRole role;
    double x, y, z, load;
    bool shifted = true;  // by dy
  };
  // Reduces the result to success or error, so that each call below can leave on the first
  // refusal.
  auto connect = [&](std::uint32_t a, std::uint32_t b) -> grundlage::Result<void> {
    if (auto r = connect_network_points(n, a, b, model); !r) return std::unexpected(r.error());
    return {};
  };
  for (const Strand& s : strands) {
    // The source sits in storey 0 at y 2.5, apart from the riser line at y 1.58, so the first link
    // has a length in plan.
    const double z = s.medium == Medium::drain ? 0.1 : 1.6;
    std::uint32_t spine = push_network_node(n, s.medium, s.group, PointRole::source, 0, model, s.x, 2.5, z);
    n.points.at(spine).name = s.name;
    // Moves the return beside the flow and the drain beside the water so that paired outlets do
    // not coincide: the heat end at y 1.02 has its return at y 1.15, the tap at y 0.72 its drain
    // at y 0.88.
    const double dy = s.medium == Medium::return_ ? 0.13 : s.medium == Medium::drain ? 0.16 : 0.0;
    // spine is the last point of the vertical run. It starts at the source and moves to each new
    // riser, which gives source, riser 0, riser 1, riser 2 in one chain.
    for (std::uint64_t storey = 0; storey < 3; ++storey) {
      const std::uint32_t riser =
          push_network_node(n, s.medium, s.group, PointRole::riser, storey, model, s.x, 1.58, s.riser_z);
      if (auto ok = connect(spine, riser); !ok) return std::unexpected(ok.error());
      spine = riser;
      // The ids are gathered first, so that no loop over n.points is running while connect works
      // on the same network.
      std::vector<std::uint32_t> bound;
      for (const auto& [id, p] : n.points)
        if (p.s == s.medium && p.ix == storey && p.anchor) bound.push_back(id);
      for (std::uint32_t id : bound) {
        Node& p = n.points.at(id);
        // Replaces the 2.4 given at import by the riser height of the power and supply strands, so
        // these branches run level.
        p.z = 2.28;
        // The drawn supply outlets have their own load as target; an unknown load leaves the
        // target unknown too.
        if (s.medium == Medium::supply) p.target = p.load;
        if (auto ok = connect(riser, id); !ok) return std::unexpected(ok.error());
      }
      std::vector<Extra> extras;
      if (s.medium == Medium::extract) extras = {{PointRole::terminal, 6.29, 1.96, 2.28, 70}};
      if (s.medium == Medium::heat || s.medium == Medium::return_)
        extras = {{PointRole::end, 2.92, 1.02, 0.12, 66}, {PointRole::end, 2.84, 7.17, 0.12, 54}};
      if (s.medium == Medium::water || s.medium == Medium::drain)
        extras = {{PointRole::tap, 7.48, 0.72, 0.56, 180}};
      // Storey 1 has further outlets at fixed places. The return end already contains its offset,
      // 6.5 + 0.13 = 6.63, hence shifted is false; with true it would end up at y 6.76.
      if (storey == 1) {
        if (s.medium == Medium::heat) extras.push_back({PointRole::end, 15.15, 6.5, 0.12, 58, false});
        if (s.medium == Medium::return_) extras.push_back({PointRole::end, 15.15, 6.63, 0.12, 58, false});
        if (s.medium == Medium::extract) extras.push_back({PointRole::terminal, 13.45, 3.8, 2.28, 25, false});
      }
      for (const Extra& e : extras) {
        const std::uint32_t id = push_network_node(
            n, s.medium, s.group, e.role, storey, model, e.x, e.shifted ? e.y + dy : e.y, e.z);
        n.points.at(id).load = e.load;
        // Only the extract outlets in this table get a target, equal to their load.
        if (s.medium == Medium::extract) n.points.at(id).target = e.load;
        if (auto ok = connect(riser, id); !ok) return std::unexpected(ok.error());
      }
    }
  }
  // The finished network is checked as a whole before it is handed out.
  if (auto ok = check_network_integrity(n); !ok) return std::unexpected(ok.error());
  return n;
}

// Writes into the editor's own network and therefore refuses one that already has points.
// Afterwards the source is selected and the current medium, strand, storey and height follow it,
// so drawing goes on from there. The undo list is left alone.
void load_dialog_example_network(NetworkEditor& editor, const projekt::Book& model) {
  if (!editor.network.points.empty()) {
    editor.status = "Das Beispiel benötigt einen leeren Netzentwurf.";
    return;
  }
  Network& n = editor.network;
  // With fewer than two levels, or no house, the upper points also go to storey 0. The second
  // riser then gets height 2.8 instead of 2.4, which keeps 0.4 between two points that share x and
  // y.
  const bool two = model.house && model.house->levels.size() >= 2;
  const std::uint64_t upper = two ? 1 : 0;
  struct Row {
    PointRole role;
    bool up;
    double x, y, z;
  };
  const Row rows[] = {{PointRole::source, false, 1.3, 4.0, 1.4},
                      {PointRole::junction, false, 3.8, 4.0, 2.4},
                      {PointRole::light, false, 3.8, 1.7, 2.4},
                      {PointRole::riser, false, 6.6, 4.0, 2.4},
                      {PointRole::riser, true, 6.6, 4.0, two ? 2.4 : 2.8},
                      {PointRole::junction, true, 8.6, 4.0, 2.4},
                      {PointRole::socket, true, 8.6, 6.4, 0.35},
                      {PointRole::open, true, 10.8, 4.0, 2.4}};
  std::array<std::uint32_t, 8> id{};
  for (std::size_t i = 0; i < 8; ++i)
    id[i] = push_network_node(
        n, Medium::power, 1, rows[i].role, rows[i].up ? upper : 0, model, rows[i].x, rows[i].y, rows[i].z);
  bool failed = false;
  // Pairs of row positions in the table above, so inserting or reordering rows means renumbering
  // them, as well as id[2] and id[6] below.
  const std::pair<int, int> links[] = {{0, 1}, {1, 2}, {1, 3}, {3, 4}, {4, 5}, {5, 6}, {5, 7}};
  // The connection stands left of the || so that it is tried even after an earlier failure; the
  // other way round, one refusal would skip all later links.
  for (auto [a, b] : links) failed = !connect_network_points(n, id[a], id[b], model) || failed;
  n.points.at(id[2]).load = 24;
  n.points.at(id[6]).load = 600;
  n.points.at(id[6]).factor = 0.5;
  // The air part is a separate strand with two outlets: the first has load 35 against a target of
  // 40, the second meets its target exactly.
  const std::uint32_t source =
      push_network_node(n, Medium::supply, 2, PointRole::source, 0, model, 1.6, 6.0, 2.5);
  const std::uint32_t branch =
      push_network_node(n, Medium::supply, 2, PointRole::junction, 0, model, 5.5, 6.0, 2.5);
  const std::uint32_t first =
      push_network_node(n, Medium::supply, 2, PointRole::terminal, 0, model, 8.3, 6.0, 2.5);
  const std::uint32_t second =
      push_network_node(n, Medium::supply, 2, PointRole::terminal, 0, model, 10.6, 3.2, 2.5);
  n.points.at(first).load = 35;
  n.points.at(first).target = 40;
  n.points.at(second).load = 40;
  n.points.at(second).target = 40;
  for (auto [a, b] : {std::pair{source, branch}, {branch, first}, {branch, second}})
    failed = !connect_network_points(n, a, b, model) || failed;
  const Node& p = n.points.at(id[0]);
  editor.selection = id[0];
  editor.current_medium = p.s;
  editor.current_strand = p.group;
  editor.current_storey = p.ix;
  editor.current_height = p.z;
  editor.view = 1;
  editor.drawing = false;
  // Only a house whose two lowest storeys share one elevation makes the riser points coincide.
  editor.status =
      failed ? "Die Steigzone der Übung liegt auf gleicher Höhe. Geschosshöhen prüfen."
             : "Übung · Zwei Abzweige, eine Steigzone und ein offenes Ende. Das Schema zeigt den Weg bis "
               "zum Anschluss.";
}

// Two equal trees, source to junction to two outlets, one for supply air and one for water. The
// loads behind the junctions add up to 70 + 80 = 150 and 350 + 450 = 800. The second outlet is set
// off by 0.65 in y, so the two branches do not lie on one line.
Network build_synthetic_branch_network(const projekt::Book& model) {
  Network n;
  struct Row {
    Medium medium;
    PointRole role;
    double y, z, first, second;
  };
  for (const Row& r : {Row{Medium::supply, PointRole::terminal, 6.0, 2.55, 70, 80},
                       Row{Medium::water, PointRole::tap, 1.3, 1.0, 350, 450}}) {
    const auto source = push_network_node(n, r.medium, 1, PointRole::source, 0, model, 1.3, r.y, r.z);
    const auto branch = push_network_node(n, r.medium, 1, PointRole::junction, 0, model, 2.6, r.y, r.z);
    const auto a = push_network_node(n, r.medium, 1, r.role, 0, model, 4.5, r.y, r.z);
    const auto b = push_network_node(n, r.medium, 1, r.role, 0, model, 6.6, r.y + 0.65, r.z);
    n.points.at(a).load = r.first;
    n.points.at(b).load = r.second;
    (void)connect_network_points(n, source, branch, model);
    (void)connect_network_points(n, branch, a, model);
    (void)connect_network_points(n, branch, b, model);
  }
  return n;
}

// Called with the state from before a possible change, once editor.network holds the new one. An
// unchanged network and a repeat of the newest entry are dropped. At 32 entries the oldest goes
// first, so the list never grows past network_undo_depth here.
void record_network_undo_step(NetworkEditor& editor, Network before) {
  if (before == editor.network) return;
  if (!editor.undo.empty() && editor.undo.back() == before) return;
  while (editor.undo.size() >= network_undo_depth) editor.undo.pop_front();
  editor.undo.push_back(std::move(before));
}

}  // namespace ortval::netze
