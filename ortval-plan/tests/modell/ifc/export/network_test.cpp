// The services network in the IFC4 export: one element per point and segment on its storey, grouped by
// distribution systems, read back by our inventory and by IFC++; a drawn light that a point stands for is
// written once.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ifcpp/IFC4/include/IfcDistributionSystem.h"
#include "ifcpp/IFC4/include/IfcRelAssignsToGroup.h"
#include "ifcpp/model/BuildingModel.h"
#include "ifcpp/reader/ReaderSTEP.h"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::netze;

// Points and links draw their ids from one sequence, noted at the line ends. The lookups at(2) and
// at(8), the connect calls and the expected 'N-1' rely on it, so a node pushed earlier shifts them
// all.
TEST(IfcNetwork, ElementsSystemsAndBodies) {
  auto f = fixtures::house_of(2);
  f.working.push_back({.a = {5, 5}, .b = {5.2, 5}, .id = 40, .kind = gebaeude::Kind::light});
  Network& n = f.model.network;
  push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 1, 1, 2.5);    // 1
  push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 4, 1, 2.5);  // 2
  n.points.at(2).load = 60;
  // value() throws if the link is refused, which ends the test here instead of at a later count.
  connect_network_points(n, 1, 2, f.model).value();                                  // 3: along x by 3 m
  // Both water points share x, y and the height 0.3 but sit on storeys 0 and 1, so the link
  // between them can only run vertically.
  push_network_node(n, Medium::water, 2, PointRole::source, 0, f.model, 8, 8, 0.3);  // 4
  push_network_node(n, Medium::water, 2, PointRole::tap, 1, f.model, 8, 8, 0.3);     // 5
  connect_network_points(n, 4, 5, f.model).value();                                  // 6: vertical
  push_network_node(n, Medium::power, 1, PointRole::source, 0, f.model, 1, 9, 0.3);  // 7
  push_network_node(n, Medium::power, 1, PointRole::light, 0, f.model, 5, 5, 2.5);   // 8
  // Ties point 8 to the drawn light with id 40. The export must then write one fixture for the two
  // and name the item in SourceItem.
  n.points.at(8).anchor = {{40, "40"}};
  connect_network_points(n, 7, 8, f.model).value();  // 9
  ausgabe::Meta meta;
  auto text = ifc::export_ifc4_step(f.working, f.model, meta, 1797067805);
  ASSERT_TRUE(text) << text.error().text;
  auto inv = ifc::check_ifc_file(*text);
  ASSERT_TRUE(inv) << inv.error().text;
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(inv->warnings.empty()) << inv->warnings.front();
  EXPECT_EQ(inv->class_counts.at("IFCDUCTSEGMENT"), 1u);
  EXPECT_EQ(inv->class_counts.at("IFCPIPESEGMENT"), 1u);
  EXPECT_EQ(inv->class_counts.at("IFCCABLECARRIERSEGMENT"), 1u);
  EXPECT_EQ(inv->class_counts.at("IFCAIRTERMINAL"), 1u);
  EXPECT_EQ(inv->class_counts.at("IFCLIGHTFIXTURE"), 1u);  // the drawn light only as point 8
  for (const char* piece : {"IFCPROPERTYSINGLEVALUE('Length',$,IFCLENGTHMEASURE(3.),$)",
                            "IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.25,0.15 )",
                            "IFCPROPERTYSINGLEVALUE('FromNode',$,IFCIDENTIFIER('N-1'),$)",
                            "IFCPROPERTYSINGLEVALUE('DesignInput',$,IFCREAL(60.),$)",
                            "IFCPROPERTYSINGLEVALUE('SourceItem',$,IFCIDENTIFIER('40'),$)",
                            "IFCDISTRIBUTIONSYSTEM("})
    EXPECT_NE(text->find(piece), std::string::npos) << piece;
  // The duct runs along x with its width across; the riser stands straight up with the reference (1, 0, 0).
  const std::regex along(
      R"(=IFCDIRECTION\(\(1\.,0\.,0\.\)\);\n#\d+=IFCDIRECTION\(\(0\.,1\.,0\.\)\);\n#\d+=IFCAXIS2PLACEMENT3D)");
  // Each pattern wants the axis, the reference direction and the placement on consecutive lines,
  // with the instance numbers left open. For the duct the reference is (0, 1, 0), which puts the
  // 0.25 side of its profile across the run.
  const std::regex up(
      R"(=IFCDIRECTION\(\(0\.,0\.,1\.\)\);\n#\d+=IFCDIRECTION\(\(1\.,0\.,0\.\)\);\n#\d+=IFCAXIS2PLACEMENT3D)");
  EXPECT_TRUE(std::regex_search(*text, along));
  EXPECT_TRUE(std::regex_search(*text, up));

  auto model = std::make_shared<BuildingModel>();
  ReaderSTEP reader;
  reader.loadModelFromString(*text, model);
  // Reading a class that is absent through [] gives 0, so it shows up as a wrong count, whereas
  // at() on the inventory above throws.
  std::map<std::string, std::size_t> classes;
  std::size_t grouped = 0;
  for (const auto& [id, entity] : model->getMapIfcEntities()) {
    ++classes[entity->className()];
    if (auto rel = std::dynamic_pointer_cast<IfcRelAssignsToGroup>(entity)) {
      // Other groups in the file must not count, so only relations whose group is a distribution
      // system add their members.
      if (std::dynamic_pointer_cast<IfcDistributionSystem>(rel->m_RelatingGroup))
        grouped += rel->m_RelatedObjects.size();
    }
  }
  EXPECT_EQ(classes["IfcDuctSegment"], 1u);
  EXPECT_EQ(classes["IfcPipeSegment"], 1u);
  EXPECT_EQ(classes["IfcAirTerminal"], 1u);
  EXPECT_EQ(classes["IfcElectricDistributionBoard"], 1u);
  EXPECT_EQ(classes["IfcSanitaryTerminal"], 1u);
  // Of the six points, four have a class checked by name: air terminal, sanitary terminal,
  // distribution board and light fixture. The supply and water sources are the two that remain for
  // the proxy.
  EXPECT_EQ(classes["IfcBuildingElementProxy"], 2u);
  EXPECT_EQ(classes["IfcDistributionSystem"], 3u);
  // Six points and three links make 9 members; one left out of its system, or listed twice,
  // changes the sum.
  EXPECT_EQ(grouped, n.points.size() + n.links.size());
}

TEST(IfcNetwork, StaleNetworkStopsTheExport) {
  auto f = fixtures::house_of(1);
  // Storey index 4 does not exist in a house of one storey. The point is still stored, and the
  // export must refuse the whole file and name the point instead of dropping it.
  push_network_node(f.model.network, Medium::power, 1, PointRole::source, 4, f.model, 1, 1, 0);
  ausgabe::Meta meta;
  auto text = ifc::export_ifc4_step(f.working, f.model, meta, 1797067805);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().text,
            "Leitungsnetz · Punkt 1 neu zuordnen. Der Raum- oder Höhenbezug ist veraltet.");
}

}  // namespace
