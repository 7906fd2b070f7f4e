// Network IFC records and the services export: classes, axes, loads and the stale-reference refusals; the
// bill of quantities with the writer's GlobalIds and the storey plans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/text/utf8.hpp"

#include "Grundlage/tests/support/svg_check.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/schrift/schrift.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/fachmodell/entities.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval::netze;
using ortval::fixtures::house_of;
namespace gebaeude = ortval::gebaeude;

TEST(NetworkEntities, ClassesByRoleAndMedium) {
  struct Row {
    PointRole role;
    Medium medium;
    const char* cls;
  };
  // The names stand without the IFC prefix that the bill of quantities puts in front. One role can
  // give different classes: a source is a distribution board for power but a proxy for heat. An
  // open end is a proxy as well.
  const Row rows[] = {{PointRole::source, Medium::power, "ELECTRICDISTRIBUTIONBOARD"},
                      {PointRole::source, Medium::heat, "BUILDINGELEMENTPROXY"},
                      {PointRole::elbow, Medium::transfer, "DUCTFITTING"},
                      {PointRole::riser, Medium::power, "CABLECARRIERFITTING"},
                      {PointRole::junction, Medium::drain, "PIPEFITTING"},
                      {PointRole::terminal, Medium::extract, "AIRTERMINAL"},
                      {PointRole::tap, Medium::water, "SANITARYTERMINAL"},
                      {PointRole::open, Medium::water, "BUILDINGELEMENTPROXY"}};
  for (const Row& r : rows) EXPECT_EQ(point_ifc_class(r.role, r.medium), r.cls) << r.cls;
  EXPECT_EQ(segment_ifc_class(Medium::power), "CABLECARRIERSEGMENT");
  EXPECT_EQ(segment_ifc_class(Medium::extract), "DUCTSEGMENT");
  EXPECT_EQ(segment_ifc_class(Medium::cold), "PIPESEGMENT");
}

TEST(NetworkEntities, RecordsOfPointsAndSegments) {
  // Points and links share one run of numbers, noted at the line ends. The records come in another
  // order, all points first and then the segments: points 1, 2, 4 and 5 take indices 0 to 3, links
  // 3 and 6 take 4 and 5.
  auto f = house_of(2);
  Network& n = f.model.network;
  push_network_node(n, Medium::extract, 1, PointRole::source, 0, f.model, 1, 2, 2.4);    // 1
  push_network_node(n, Medium::extract, 1, PointRole::terminal, 0, f.model, 4, 6, 2.4);  // 2
  connect_network_points(n, 1, 2, f.model).value();                                      // 3, stored 2 → 1
  push_network_node(n, Medium::water, 1, PointRole::source, 0, f.model, 8, 8, 0.3);      // 4
  push_network_node(n, Medium::water, 1, PointRole::riser, 1, f.model, 8, 8, 0.3);       // 5
  connect_network_points(n, 4, 5, f.model).value();                                      // 6
  auto entities = write_network_ifc_entities(n, f.working, f.model);
  ASSERT_TRUE(entities) << entities.error().text;
  ASSERT_EQ(entities->size(), 6u);
  const NetworkEntity& centre = (*entities)[0];
  EXPECT_EQ(centre.tag, "N-1");
  EXPECT_EQ(centre.key, "net/1");
  // The point was placed with 2 as its second plan coordinate; the record carries it with the sign
  // turned.
  EXPECT_EQ(centre.y, -2.0);
  EXPECT_EQ(centre.size1, 0.32);
  EXPECT_EQ(centre.colour, 0xAE3622u);
  const NetworkEntity& duct = (*entities)[4];
  EXPECT_TRUE(duct.segment);
  EXPECT_EQ(duct.name, "Abluft 01 · 2 → 1");
  EXPECT_EQ(duct.ifc_class, "DUCTSEGMENT");
  // From point 2 at (4, 6) to point 1 at (1, 2) the steps are -3 and -4. The second one changes
  // its sign in the record, which gives -3 and 4.
  EXPECT_EQ(duct.dx, -3.0);
  EXPECT_EQ(duct.dy, 4.0);
  EXPECT_EQ(duct.size1, 0.25);
  EXPECT_FALSE(duct.load_known);  // the outlet has no value yet
  n.points.at(2).load = 45;
  // The records are a snapshot, so a new load shows only after writing them again. The references
  // centre and duct belong to the previous list and must not be used after this assignment, which
  // is why the next checks index the list anew.
  entities = write_network_ifc_entities(n, f.working, f.model);
  EXPECT_TRUE((*entities)[4].load_known);
  EXPECT_EQ((*entities)[4].load, 45);
  // Points 4 and 5 share their plan position and both sit 0.3 above their own storey, so the
  // segment is purely vertical and as long as the storeys are apart.
  const NetworkEntity& riser = (*entities)[5];
  EXPECT_EQ(riser.dx, 0);
  EXPECT_GT(riser.dz, 2.5);
}

TEST(NetworkEntities, StaleReferencesStopTheList) {
  auto f = house_of(1);
  f.working.push_back({.a = {3, 4}, .b = {3.2, 4}, .id = 50, .kind = gebaeude::Kind::light});
  Network& n = f.model.network;
  push_network_node(n, Medium::power, 1, PointRole::source, 0, f.model, 1, 1, 0);
  push_network_node(n, Medium::power, 1, PointRole::light, 0, f.model, 3, 4, 2.5);
  // The anchor ties point 2 to item 50 and to the identity it had when it was tied. The first
  // write succeeds because the point lies exactly at the item's start (3, 4).
  n.points.at(2).anchor = {{50, "50"}};
  EXPECT_TRUE(write_network_ifc_entities(n, f.working, f.model));
  // One millimetre is enough to make the reference stale. The export refuses and names the point;
  // it does not move it quietly. Only the explicit sync below brings the point to its item.
  f.working.back().a.x += 0.001;
  const char* stale = "Leitungsnetz · Punkt 2 neu zuordnen. Der Raum- oder Höhenbezug ist veraltet.";
  EXPECT_EQ(write_network_ifc_entities(n, f.working, f.model).error().text, stale);
  sync_anchored_points(n, f.working, f.model);
  auto fixed = write_network_ifc_entities(n, f.working, f.model);
  ASSERT_TRUE(fixed);
  // An anchored point is exported under the key of its drawn item, whereas a free point gets a key
  // of its own such as net/1.
  EXPECT_EQ((*fixed)[1].key, "item/50");
  EXPECT_EQ((*fixed)[1].source_item, 50u);
  // The position still fits, but the anchored item is a light and the point now claims to be an
  // air terminal. That mismatch is refused with the same message as a moved item.
  n.points.at(2).s = Medium::supply;
  n.points.at(2).role = PointRole::terminal;
  EXPECT_EQ(write_network_ifc_entities(n, f.working, f.model).error().text, stale);

  Network on_top;
  push_network_node(on_top, Medium::heat, 1, PointRole::source, 0, f.model, 1, 1, 0);
  push_network_node(on_top, Medium::heat, 1, PointRole::end, 0, f.model, 1, 1, 0.5);
  // The two points are joined while they are half a metre apart and brought together only
  // afterwards, so it is the export that meets the segment without length.
  connect_network_points(on_top, 1, 2, f.model).value();
  on_top.points.at(2).z = 0;
  EXPECT_EQ(write_network_ifc_entities(on_top, f.working, f.model).error().text,
            "Leitungsnetz · Strecke 3 ohne Länge.");
}

TEST(ServicesExport, BillOfQuantitiesAndStoreyPlans) {
  auto f = house_of(3);
  // With an empty plan and no network point on storey 1, no Netz-01.svg is expected, although
  // segment 6 passes through that storey on its way from the ground floor to storey 2.
  gebaeude::store_plan(f.model.house->levels[1], {});  // storey 1: nothing to draw
  // The ampersand is there to show that storey names are escaped in the SVG text.
  f.model.house->datum.names[0] = "EG & Keller";
  Network& n = f.model.network;
  push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 1, 1, 2.5);    // 1
  push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 4, 5, 2.5);  // 2
  connect_network_points(n, 1, 2, f.model).value();                                     // 3: 3 m by 4 m
  push_network_node(n, Medium::water, 1, PointRole::source, 0, f.model, 8, 8, 0.3);     // 4
  push_network_node(n, Medium::water, 1, PointRole::tap, 2, f.model, 8, 8, 0.3);        // 5
  connect_network_points(n, 4, 5, f.model).value();                                     // 6: to storey 2
  auto files = export_services_model(n, f.working, f.model, "P-1");
  ASSERT_TRUE(files) << files.error().text;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : *files) names.push_back(name);
  // The order is part of the check, since the files are picked by position below: 5 is the bill, 6
  // the ground floor plan and 7 the plan of storey 2.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Raumluft.csv",
                                      "Anschluesse.csv",
                                      "Strecken.csv",
                                      "Schema.svg",
                                      "Status.txt",
                                      "Leistungsverzeichnis.csv",
                                      "Netz-00.svg",
                                      "Netz-02.svg"}));
  const std::string& bill = (*files)[5].second;
  // The id is derived here from the project id, the class and the record key, the three values
  // that must agree for the bill and the IFC model to name the same part.
  const std::string gid = ortval::ifc::derive_ifc_global_id("P-1", "DUCTSEGMENT", "net/3");
  // Segment 3 runs 3 m by 4 m, so its length is 5, written with a decimal comma and four places.
  EXPECT_NE(bill.find("Zuluft 01;S-3;IFCDUCTSEGMENT;" + gid + ";m;5,0000;"), std::string::npos) << bill;
  EXPECT_NE(bill.find("Zuluft 01;N-1;IFCBUILDINGELEMENTPROXY;"), std::string::npos);
  EXPECT_NE(bill.find(";Stk.;1,0000;"), std::string::npos);
  // The byte order mark of UTF-8 must be the very first thing in the bill.
  EXPECT_EQ(bill.substr(0, 3), "\xEF\xBB\xBF");
  const std::string& ground = (*files)[6].second;
  EXPECT_NE(ground.find("ORTVAL  /  EG &amp; Keller  ·  Netzplan"), std::string::npos);
  EXPECT_NE(ground.find("r=\"13\" stroke=\"#00788c\""), std::string::npos);
  // A segment that leaves the storey is labelled with the storey at its other end: the ground
  // floor plan names storey 2, and the plan of storey 2 names the ground floor.
  const std::string top = gebaeude::storey_label(f.model, 2);
  EXPECT_NE(ground.find("S-6 · " + top + "</text>"), std::string::npos);
  EXPECT_NE((*files)[7].second.find("S-6 · EG &amp; Keller</text>"), std::string::npos);
  EXPECT_NE(ground.find("stroke=\"#00788c\" stroke-width=\"4\"/>"), std::string::npos);
  EXPECT_NE(ground.find("fill=\"white\"/><text x="), std::string::npos);

  // An empty network is no error: the export succeeds with an empty list and writes no files.
  EXPECT_TRUE(export_services_model(Network{}, f.working, f.model, "P-1")->empty());
  ortval::projekt::Book bare;
  Network alone;
  // A book without a house still gets a plan for storey 0. The plans stand at the end of the list,
  // so back() reaches it.
  push_network_node(alone, Medium::power, 1, PointRole::source, 0, bare, 1, 1, 0);
  auto one = export_services_model(alone, {}, bare, "P-1");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->back().first, "Netz-00.svg");
  EXPECT_TRUE(grundlage::testing::well_formed_svg(one->back().second));
}

// The width of a label as a reader sets it: the plan's 13 px in the face it names.
double set_width(const std::string& text) {
  // When no width can be measured, the expectation has already failed the test and 0 merely lets
  // it run on. The comparisons that follow mean nothing in that case.
  const auto w = plattform::schrift::sans_text_width(text, 13);
  EXPECT_TRUE(w) << plattform::schrift::sans_font_file();
  return w.value_or(0);
}

// Risers of several strands stand side by side and each middle storey has two storey-leaving segments at
// every riser: every such label must have a place of its own.
TEST(ServicesExport, RiserLabelsDoNotCoverEachOther) {
  auto f = house_of(3);
  Network& n = f.model.network;
  // Naming the pair in the first element fixes the type for the other two.
  for (const auto& [medium, x] :
       {std::pair{Medium::power, 6.12}, {Medium::supply, 6.46}, {Medium::water, 6.85}}) {
    std::uint32_t below = push_network_node(n, medium, 1, PointRole::source, 0, f.model, x, 1.58, 0.3);
    for (std::uint64_t storey = 1; storey < 3; ++storey) {
      const std::uint32_t riser =
          push_network_node(n, medium, 1, PointRole::riser, storey, f.model, x, 1.58, 0.3);
      connect_network_points(n, below, riser, f.model).value();
      // Moving on to the riser just made turns the links into a chain, storey 0 to 1 and 1 to 2.
      // Linking each riser to the source instead would leave the middle storey without its second
      // label.
      below = riser;
    }
  }
  auto files = export_services_model(n, f.working, f.model, "P-1");
  ASSERT_TRUE(files) << files.error().text;
  // Looked up by name, as the position depends on how many files precede the plans.
  const auto middle = std::find_if(
      files->begin(), files->end(), [](const auto& file) { return file.first == "Netz-01.svg"; });
  ASSERT_NE(middle, files->end());
  const std::string& svg = middle->second;
  struct Label {
    double x, y;
    std::string text;
  };
  std::vector<Label> labels;
  for (std::size_t at = svg.find("<text x=\""); at != std::string::npos;
       at = svg.find("<text x=\"", at + 1)) {
    const std::size_t end = svg.find("</text>", at);
    const std::string element = svg.substr(at, end - at);
    const std::size_t body = element.find('>') + 1;
    // Only segment labels start with S-; the labels of points and the title are passed over.
    if (element.compare(body, 2, "S-") != 0) continue;
    // The search text is nine characters long, so the number starts at offset 9, and stod stops at
    // the closing quote.
    const double x = std::stod(element.substr(9));
    // This takes the first y=" in the element. The attribute must therefore stand before
    // font-family, whose end reads the same.
    const double y = std::stod(element.substr(element.find("y=\"") + 3));
    labels.push_back({x, y, element.substr(body)});
  }
  ASSERT_EQ(labels.size(), 6u);  // two storey-leaving segments at each of the three risers
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      const Label& a = labels[i];
      const Label& b = labels[j];
      const double wa = set_width(a.text), wb = set_width(b.text);
      // Two labels are apart when at least 2 px lie between them sideways or their baselines
      // differ by 15 px. A label at 100 that is 40 px wide lets the next one on its row begin at
      // 142.
      const bool apart = a.x + wa + 2 <= b.x || b.x + wb + 2 <= a.x || std::abs(a.y - b.y) >= 15;
      EXPECT_TRUE(apart) << a.text << " and " << b.text;
    }
  EXPECT_NE(svg.find("stroke-width=\"1\"/>"), std::string::npos);  // a moved label leads back to its riser
}

// The labels of a storey plan read back from the file: every text but the title and the closing line,
// with its box at the font size the plan writes.
struct PlanLabel {
  double x0, y0, x1, y1;
  std::string text;
};
std::vector<PlanLabel> plan_labels(const std::string& svg) {
  std::vector<PlanLabel> labels;
  for (std::size_t at = svg.find("<text x=\""); at != std::string::npos;
       at = svg.find("<text x=\"", at + 1)) {
    const std::string element = svg.substr(at, svg.find("</text>", at) - at);
    const std::string text = element.substr(element.find('>') + 1);
    if (text.starts_with("ORTVAL") || text.starts_with("Entwurf")) continue;
    const double x = std::stod(element.substr(9));
    const double y = std::stod(element.substr(element.find("y=\"") + 3));
    // The box reaches 12 px above the baseline and 3 px below it, 15 px in all for 13 px type. A
    // baseline at 100 gives 88 to 103.
    labels.push_back({x, y - 12, x + set_width(text), y + 3, text});
  }
  return labels;
}
// Labels in one row may share a baseline, but never touch: at least 2 px lie between them.
void expect_apart(const std::vector<PlanLabel>& labels) {
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      const PlanLabel& a = labels[i];
      const PlanLabel& b = labels[j];
      // Sideways a gap of 2 px is demanded, but rows may touch: baselines 100 and 115 give boxes
      // 88 to 103 and 103 to 118, which pass.
      const bool apart = a.x1 + 2 <= b.x0 || b.x1 + 2 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
      EXPECT_TRUE(apart) << a.text << " and " << b.text;
    }
}
// The result refers into the list passed in, so that list must outlive it.
const std::string& plan_file(const std::vector<std::pair<std::string, std::string>>& files,
                             const char* name) {
  const auto it =
      std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.first == name; });
  // Static, so that a valid reference to an empty text can be returned when the file is missing.
  // The failure is recorded and the caller goes on.
  static const std::string none;
  EXPECT_NE(it, files.end()) << name;
  return it == files.end() ? none : it->second;
}

// lxml's reading of a storey plan: whether every label follows every line and circle, and per label its
// text, its place and the white box drawn just before it ("-" when there is none).
struct KnockedOutLabel {
  std::string text;
  // First the place of the label's baseline, then the corner, width and height of the box behind
  // it.
  double x, y, rx, ry, rw, rh;
};
std::pair<bool, std::vector<KnockedOutLabel>> labels_over_knock_outs(const std::string& svg) {
  const ortval::test_files::TempFolder folder("ortval-netzplan");
  const std::string file = (folder.path() / "plan.svg").string(),
                    script = (folder.path() / "read.py").string();
  // Both temporary streams close at the end of their statements, so Python finds complete files.
  std::ofstream(file, std::ios::binary) << svg;
  // The script prints True or False for the drawing order first, then one line of seven fields for
  // each label, split by bars. The element just before the label counts as its box only if it is a
  // white rect. Otherwise four nan are printed, which stod accepts and which fail every comparison
  // in the caller.
  std::ofstream(script) << "import lxml.etree as et\n"
                           "root = et.parse('"
                        << file
                        << "').getroot()\n"
                           "tag = lambda e: et.QName(e).localname\n"
                           "items = [e for e in root.iter() if isinstance(e.tag, str)]\n"
                           "labels = [i for i, e in enumerate(items) if tag(e) == 'text'\n"
                           "          and not (e.text or '').startswith(('ORTVAL', 'Entwurf'))]\n"
                           "drawn = [i for i, e in enumerate(items) if tag(e) in ('line', 'circle')]\n"
                           "print(all(i > max(drawn, default=-1) for i in labels))\n"
                           "for i in labels:\n"
                           "    t, r = items[i], items[i - 1]\n"
                           "    box = [r.get(k) for k in ('x', 'y', 'width', 'height')]\n"
                           "    if tag(r) != 'rect' or r.get('fill') != 'white': box = ['nan'] * 4\n"
                           "    print('|'.join([t.text, t.get('x'), t.get('y')] + box))\n";
  // Error output is joined to the normal output, so a Python traceback lands in out and is shown
  // when the first line is neither True nor False.
  FILE* pipe = ::popen(("/usr/bin/python3 '" + script + "' 2>&1").c_str(), "r");
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  ::pclose(pipe);
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  const bool last = line == "True";
  EXPECT_TRUE(last || line == "False") << out;
  std::vector<KnockedOutLabel> labels;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string v; std::getline(fields, v, '|');) f.push_back(v);
    // Lines that do not have exactly seven fields are dropped. Callers should check that labels
    // were read at all before they rely on a loop over them.
    if (f.size() != 7) continue;
    labels.push_back({f[0],
                      std::stod(f[1]),
                      std::stod(f[2]),
                      std::stod(f[3]),
                      std::stod(f[4]),
                      std::stod(f[5]),
                      std::stod(f[6])});
  }
  return {last, labels};
}

// A distribution point feeds branch points a hand's breadth apart and rises to both upper storeys: every
// label of each plan (segment, storey-leaving end and point) must have a place of its own.
TEST(ServicesExport, NoLabelAtADistributionPointCoversAnother) {
  auto f = house_of(3);
  Network& n = f.model.network;
  const std::uint32_t board = push_network_node(n, Medium::power, 2, PointRole::source, 0, f.model, 3, 3, 1);
  for (int k = 0; k < 5; ++k) {
    // The five branch points lie at 3.20 to 3.40 in steps of 0.05, far closer together than their
    // labels are wide.
    const std::uint32_t end =
        push_network_node(n, Medium::power, 2, PointRole::junction, 0, f.model, 3.2 + 0.05 * k, 3.1, 1);
    connect_network_points(n, board, end, f.model).value();
  }
  for (std::uint64_t storey = 1; storey < 3; ++storey) {
    const std::uint32_t up =
        push_network_node(n, Medium::power, 2, PointRole::riser, storey, f.model, 3, 3, 1);
    // Both risers hang directly on the board, unlike a chain from storey to storey, so two
    // storey-leaving labels compete for the same spot on the ground floor.
    connect_network_points(n, board, up, f.model).value();
  }
  auto files = export_services_model(n, f.working, f.model, "P-1");
  ASSERT_TRUE(files) << files.error().text;
  const std::string& ground = plan_file(*files, "Netz-00.svg");
  const std::vector<PlanLabel> labels = plan_labels(ground);
  EXPECT_EQ(labels.size(), 5u + 2u + 6u);  // five segments on the storey, two leaving it, six points
  expect_apart(labels);
  EXPECT_NE(ground.find("stroke-width=\"1\"/>"), std::string::npos);  // a moved label leads back
  for (const char* name : {"Netz-00.svg", "Netz-01.svg", "Netz-02.svg"}) {
    SCOPED_TRACE(name);
    expect_apart(plan_labels(plan_file(*files, name)));
    // No line or circle crosses a label: the labels come last, each over a white box that holds it.
    const auto [last, read] = labels_over_knock_outs(plan_file(*files, name));
    EXPECT_TRUE(last);
    EXPECT_FALSE(read.empty());
    for (const KnockedOutLabel& l : read) {
      // The box must contain the measured text: 12 px above the baseline, 3 px below it and the
      // full width at 13 px.
      EXPECT_LE(l.rx, l.x) << l.text;
      EXPECT_LE(l.ry, l.y - 12) << l.text;
      EXPECT_GE(l.rx + l.rw, l.x + set_width(l.text)) << l.text;
      EXPECT_GE(l.ry + l.rh, l.y + 3) << l.text;
    }
  }
}

// Points a little more than seven pixels a character apart in one row: "N-1" needs 22,7 px at 13 px, so
// a neighbour's label 24 px on goes one line down, the next one's shares the first one's baseline after a
// gap a reader sees; and the plan names the face the labels were measured in.
TEST(ServicesExport, LabelsOnOneBaselineKeepAGap) {
  auto f = house_of(1);
  Network& n = f.model.network;
  // Steps of 0.42 m are the 24 px of the plan. A label of 22.7 px plus the gap of 2 px needs 24.7,
  // so the direct neighbour has to move, while the one after it at 48 px fits on the first row.
  for (int k = 0; k < 6; ++k)
    push_network_node(n, Medium::power, 1, PointRole::junction, 0, f.model, 2 + 0.42 * k, 2, 1);
  auto files = export_services_model(n, f.working, f.model, "P-1");
  ASSERT_TRUE(files) << files.error().text;
  const std::string& plan = plan_file(*files, "Netz-00.svg");
  EXPECT_NE(plan.find("font-family=\"DejaVu Sans, sans-serif\""), std::string::npos);
  const std::vector<PlanLabel> labels = plan_labels(plan);
  ASSERT_EQ(labels.size(), 6u);
  expect_apart(labels);
  std::size_t shared = 0;
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j) shared += labels[i].y1 == labels[j].y1;
  EXPECT_GE(shared, 2u);
}

}  // namespace
