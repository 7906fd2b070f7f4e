/*
 * Holds two IFC4 room models as text and takes them through the whole reference path without
 * touching a file on disk. geometry_fixture_a gives the room in metres as it stands;
 * geometry_fixture_b edits a copy of the millimetre text so that the rooms differ in known ways.
 * run_ifc_geometry_self_check reads both, aligns each by its point pairs and only then compares
 * them, because the comparison is handed the aligned sources. The first failing step ends the run
 * with its error, so a result is either complete or absent.
 */
#include "ortval-plan/src/daten/referenzen/beispiel/self_check.hpp"

namespace ortval::referenzen {
namespace {

// One room of 6 by 4 m outside and 5.6 by 3.6 m inside. The placements hang on each other: window
// #80 on opening #72, that on south wall #22, then storey #15 and building #12. The opening's
// centre is therefore at x = 3 - 0.8 = 2.2 m with its sill at 0.9 m, and its depth of 0.24 m
// reaches 20 mm beyond the 0.2 m wall on both sides. specimen_dimensions in gegenprobe.hpp lists
// sizes of this room, so a size changed here has to change there too.
constexpr const char* text_a = R"IFC(ISO-10303-21;
HEADER;
FILE_DESCRIPTION(('Synthetic IFC4 geometry check'),'2;1');
FILE_NAME('01-Raum-m.ifc','2026-01-01T00:00:00',('Reference'),('Test'),'Fixture','Offline','');
FILE_SCHEMA(('IFC4'));
ENDSEC;
DATA;
#1=IFCCARTESIANPOINT((0.,0.,0.));
#2=IFCAXIS2PLACEMENT3D(#1,$,$);
#3=IFCDIRECTION((0.,0.,1.));
#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,0.00001,#2,$);
#5=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);
#6=IFCUNITASSIGNMENT((#5));
#7=IFCPROJECT('0000000000000000000007',$,'01-Raum-m',$,$,$,$,(#4),#6);
#8=IFCDIRECTION((1.,0.,0.));
#10=IFCCARTESIANPOINT((0.,0.,0.));
#11=IFCAXIS2PLACEMENT3D(#10,$,#8);
#12=IFCLOCALPLACEMENT($,#11);
#13=IFCBUILDING('0000000000000000000013',$,'Studio',$,$,#12,$,$,.ELEMENT.,$,$,$);
#14=IFCRELAGGREGATES('0000000000000000000014',$,$,$,#7,(#13));
#15=IFCLOCALPLACEMENT(#12,#2);
#16=IFCBUILDINGSTOREY('0000000000000000000016',$,'EG',$,$,#15,$,$,.ELEMENT.,0.);
#17=IFCRELAGGREGATES('0000000000000000000017',$,$,$,#13,(#16));
#18=IFCRELCONTAINEDINSPATIALSTRUCTURE('0000000000000000000018',$,$,$,(#27,#37,#47,#57,#67,#87),#16);
#19=IFCRELAGGREGATES('0000000000000000000019',$,$,$,#16,(#97));
#20=IFCCARTESIANPOINT((3.,0.1,0.));
#21=IFCAXIS2PLACEMENT3D(#20,$,$);
#22=IFCLOCALPLACEMENT(#15,#21);
#23=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,6.,0.2);
#24=IFCEXTRUDEDAREASOLID(#23,#2,#3,2.8);
#25=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#24));
#26=IFCPRODUCTDEFINITIONSHAPE($,$,(#25));
#27=IFCWALL('0000000000000000000027',$,'Suedwand',$,$,#22,#26,$,.NOTDEFINED.);
#30=IFCCARTESIANPOINT((3.,3.9,0.));
#31=IFCAXIS2PLACEMENT3D(#30,$,$);
#32=IFCLOCALPLACEMENT(#15,#31);
#33=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,6.,0.2);
#34=IFCEXTRUDEDAREASOLID(#33,#2,#3,2.8);
#35=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#34));
#36=IFCPRODUCTDEFINITIONSHAPE($,$,(#35));
#37=IFCWALL('0000000000000000000037',$,'Nordwand',$,$,#32,#36,$,.NOTDEFINED.);
#40=IFCCARTESIANPOINT((0.1,2.,0.));
#41=IFCAXIS2PLACEMENT3D(#40,$,$);
#42=IFCLOCALPLACEMENT(#15,#41);
#43=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.2,3.6);
#44=IFCEXTRUDEDAREASOLID(#43,#2,#3,2.8);
#45=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#44));
#46=IFCPRODUCTDEFINITIONSHAPE($,$,(#45));
#47=IFCWALL('0000000000000000000047',$,'Westwand',$,$,#42,#46,$,.NOTDEFINED.);
#50=IFCCARTESIANPOINT((5.9,2.,0.));
#51=IFCAXIS2PLACEMENT3D(#50,$,$);
#52=IFCLOCALPLACEMENT(#15,#51);
#53=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.2,3.6);
#54=IFCEXTRUDEDAREASOLID(#53,#2,#3,2.8);
#55=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#54));
#56=IFCPRODUCTDEFINITIONSHAPE($,$,(#55));
#57=IFCWALL('0000000000000000000057',$,'Ostwand',$,$,#52,#56,$,.NOTDEFINED.);
#60=IFCCARTESIANPOINT((3.,2.,-0.18));
#61=IFCAXIS2PLACEMENT3D(#60,$,$);
#62=IFCLOCALPLACEMENT(#15,#61);
#63=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,6.,4.);
#64=IFCEXTRUDEDAREASOLID(#63,#2,#3,0.18);
#65=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#64));
#66=IFCPRODUCTDEFINITIONSHAPE($,$,(#65));
#67=IFCSLAB('0000000000000000000067',$,'Bodenplatte',$,$,#62,#66,$,.BASESLAB.);
#70=IFCCARTESIANPOINT((-0.8,0.,0.9));
#71=IFCAXIS2PLACEMENT3D(#70,$,$);
#72=IFCLOCALPLACEMENT(#22,#71);
#73=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.6,0.24);
#74=IFCEXTRUDEDAREASOLID(#73,#2,#3,1.3);
#75=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#74));
#76=IFCPRODUCTDEFINITIONSHAPE($,$,(#75));
#77=IFCOPENINGELEMENT('0000000000000000000077',$,'Durchbruch',$,$,#72,#76,$,.OPENING.);
#78=IFCRELVOIDSELEMENT('0000000000000000000078',$,$,$,#27,#77);
#80=IFCLOCALPLACEMENT(#72,#2);
#81=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.6,0.065);
#82=IFCEXTRUDEDAREASOLID(#81,#2,#3,1.3);
#83=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#82));
#84=IFCPRODUCTDEFINITIONSHAPE($,$,(#83));
#87=IFCWINDOW('0000000000000000000087',$,'Fenster',$,$,#80,#84,$,1.3,1.6,.WINDOW.,.NOTDEFINED.,$);
#88=IFCRELFILLSELEMENT('0000000000000000000088',$,$,$,#77,#87);
#90=IFCCARTESIANPOINT((3.,2.,0.));
#91=IFCAXIS2PLACEMENT3D(#90,$,$);
#92=IFCLOCALPLACEMENT(#15,#91);
#93=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,5.6,3.6);
#94=IFCEXTRUDEDAREASOLID(#93,#2,#3,2.8);
#95=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#94));
#96=IFCPRODUCTDEFINITIONSHAPE($,$,(#95));
#97=IFCSPACE('0000000000000000000097',$,'Studio',$,$,#92,#96,$,.ELEMENT.,.INTERNAL.,$);
ENDSEC;
END-ISO-10303-21;
)IFC";

// The same room with lengths 1000 times larger, under a building placement turned to the direction
// (0.8, 0.6) and moved to (10000, 20000). The north wall's (3000, 3900) thus lies at x = 10000 +
// 0.8 * 3000 - 0.6 * 3900 = 10060 and y = 20000 + 0.6 * 3000 + 0.8 * 3900 = 24920. The wall
// changes are not in this text: geometry_fixture_b makes them by searching for exact pieces of it,
// so reformatting a number or renumbering an entity here leaves an edit without a match.
constexpr const char* text_b = R"IFC(ISO-10303-21;
HEADER;
FILE_DESCRIPTION(('Synthetic IFC4 geometry check'),'2;1');
FILE_NAME('03-Raum-mm-gedreht.ifc','2026-01-01T00:00:00',('Reference'),('Test'),'Fixture','Offline','');
FILE_SCHEMA(('IFC4'));
ENDSEC;
DATA;
#1=IFCCARTESIANPOINT((0.,0.,0.));
#2=IFCAXIS2PLACEMENT3D(#1,$,$);
#3=IFCDIRECTION((0.,0.,1.));
#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,0.00001,#2,$);
#5=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);
#6=IFCUNITASSIGNMENT((#5));
#7=IFCPROJECT('0000000000000000000007',$,'03-Raum-mm-gedreht',$,$,$,$,(#4),#6);
#8=IFCDIRECTION((0.8,0.6,0.));
#10=IFCCARTESIANPOINT((10000.,20000.,0.));
#11=IFCAXIS2PLACEMENT3D(#10,$,#8);
#12=IFCLOCALPLACEMENT($,#11);
#13=IFCBUILDING('0000000000000000000013',$,'Studio',$,$,#12,$,$,.ELEMENT.,$,$,$);
#14=IFCRELAGGREGATES('0000000000000000000014',$,$,$,#7,(#13));
#15=IFCLOCALPLACEMENT(#12,#2);
#16=IFCBUILDINGSTOREY('0000000000000000000016',$,'EG',$,$,#15,$,$,.ELEMENT.,0.);
#17=IFCRELAGGREGATES('0000000000000000000017',$,$,$,#13,(#16));
#18=IFCRELCONTAINEDINSPATIALSTRUCTURE('0000000000000000000018',$,$,$,(#27,#37,#47,#57,#67,#87),#16);
#19=IFCRELAGGREGATES('0000000000000000000019',$,$,$,#16,(#97));
#20=IFCCARTESIANPOINT((3000.,100.,0.));
#21=IFCAXIS2PLACEMENT3D(#20,$,$);
#22=IFCLOCALPLACEMENT(#15,#21);
#23=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,6000.,200.);
#24=IFCEXTRUDEDAREASOLID(#23,#2,#3,2800.);
#25=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#24));
#26=IFCPRODUCTDEFINITIONSHAPE($,$,(#25));
#27=IFCWALL('0000000000000000000027',$,'Suedwand',$,$,#22,#26,$,.NOTDEFINED.);
#30=IFCCARTESIANPOINT((3000.,3900.,0.));
#31=IFCAXIS2PLACEMENT3D(#30,$,$);
#32=IFCLOCALPLACEMENT(#15,#31);
#33=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,6000.,200.);
#34=IFCEXTRUDEDAREASOLID(#33,#2,#3,2800.);
#35=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#34));
#36=IFCPRODUCTDEFINITIONSHAPE($,$,(#35));
#37=IFCWALL('0000000000000000000037',$,'Nordwand',$,$,#32,#36,$,.NOTDEFINED.);
#40=IFCCARTESIANPOINT((100.,2000.,0.));
#41=IFCAXIS2PLACEMENT3D(#40,$,$);
#42=IFCLOCALPLACEMENT(#15,#41);
#43=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,200.,3600.);
#44=IFCEXTRUDEDAREASOLID(#43,#2,#3,2800.);
#45=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#44));
#46=IFCPRODUCTDEFINITIONSHAPE($,$,(#45));
#47=IFCWALL('0000000000000000000047',$,'Westwand',$,$,#42,#46,$,.NOTDEFINED.);
#50=IFCCARTESIANPOINT((5900.,2000.,0.));
#51=IFCAXIS2PLACEMENT3D(#50,$,$);
#52=IFCLOCALPLACEMENT(#15,#51);
#53=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,200.,3600.);
#54=IFCEXTRUDEDAREASOLID(#53,#2,#3,2800.);
#55=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#54));
#56=IFCPRODUCTDEFINITIONSHAPE($,$,(#55));
#57=IFCWALL('0000000000000000000057',$,'Ostwand',$,$,#52,#56,$,.NOTDEFINED.);
#60=IFCCARTESIANPOINT((3000.,2000.,-180.));
#61=IFCAXIS2PLACEMENT3D(#60,$,$);
#62=IFCLOCALPLACEMENT(#15,#61);
#63=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,6000.,4000.);
#64=IFCEXTRUDEDAREASOLID(#63,#2,#3,180.);
#65=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#64));
#66=IFCPRODUCTDEFINITIONSHAPE($,$,(#65));
#67=IFCSLAB('0000000000000000000067',$,'Bodenplatte',$,$,#62,#66,$,.BASESLAB.);
#70=IFCCARTESIANPOINT((-800.,0.,900.));
#71=IFCAXIS2PLACEMENT3D(#70,$,$);
#72=IFCLOCALPLACEMENT(#22,#71);
#73=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1600.,240.);
#74=IFCEXTRUDEDAREASOLID(#73,#2,#3,1300.);
#75=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#74));
#76=IFCPRODUCTDEFINITIONSHAPE($,$,(#75));
#77=IFCOPENINGELEMENT('0000000000000000000077',$,'Durchbruch',$,$,#72,#76,$,.OPENING.);
#78=IFCRELVOIDSELEMENT('0000000000000000000078',$,$,$,#27,#77);
#80=IFCLOCALPLACEMENT(#72,#2);
#81=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1600.,65.);
#82=IFCEXTRUDEDAREASOLID(#81,#2,#3,1300.);
#83=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#82));
#84=IFCPRODUCTDEFINITIONSHAPE($,$,(#83));
#87=IFCWINDOW('0000000000000000000087',$,'Fenster',$,$,#80,#84,$,1300.,1600.,.WINDOW.,.NOTDEFINED.,$);
#88=IFCRELFILLSELEMENT('0000000000000000000088',$,$,$,#77,#87);
#90=IFCCARTESIANPOINT((3000.,2000.,0.));
#91=IFCAXIS2PLACEMENT3D(#90,$,$);
#92=IFCLOCALPLACEMENT(#15,#91);
#93=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,5600.,3600.);
#94=IFCEXTRUDEDAREASOLID(#93,#2,#3,2800.);
#95=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#94));
#96=IFCPRODUCTDEFINITIONSHAPE($,$,(#95));
#97=IFCSPACE('0000000000000000000097',$,'Studio',$,$,#92,#96,$,.ELEMENT.,.INTERNAL.,$);
ENDSEC;
END-ISO-10303-21;
)IFC";

// Despite the name every occurrence is replaced, so a search text has to be long enough to match
// only the intended place. A text that does not occur is passed over without a report.
void replace_once(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text. The property set edit puts "#47=IFCWALL" back at
  // its own end, and a search from the same position would find it again without end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Sets what the self check needs of a source and leaves its other members at their defaults. The
// points are P1, P2 and the control point, in metres. The alignment is not computed yet;
// align_reference_by_two_points has to run on the result.
Source aligned_source(const std::string& fingerprint, const std::string& unit, std::array<Point, 3> local,
                      std::array<Point, 3> project) {
  Source s;
  s.fingerprint = fingerprint;
  s.unit = unit;
  s.alignment.local = local;
  s.alignment.project = project;
  return s;
}

}  // namespace

// The text is copied into a static string on the first call, so the returned reference stays valid
// for later use.
const std::string& geometry_fixture_a() {
  static const std::string text = text_a;
  return text;
}

// Builds a fresh edited copy on each call. Ids put in here must keep 22 characters, because the
// reader passes over products whose id has another length.
std::string geometry_fixture_b() {
  std::string b = text_b;
  // Moves the north wall 80 mm towards the south wall; its size and id stay, so the change is a
  // pure shift.
  replace_once(b, "3000.,3900.,0.", "3000.,3820.,0.");
  // The profile is centred on its placement at x = 100, so going from 200 to 310 mm moves both
  // faces of the west wall out by 55 mm, to x = -55 and x = 255.
  replace_once(b,
               "#43=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,200.,3600.)",
               "#43=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,310.,3600.)");
  // The east wall becomes a partition inside the room. With the new id set by the next edit it is
  // a different element: the id ending in 057 is then only in the first model and the one ending
  // in 157 only in the second.
  replace_once(b, "5900.,2000.,0.", "3950.,2000.,0.");
  replace_once(b, "0000000000000000000057", "0000000000000000000157");
  replace_once(b, "Ostwand", "Trennwand");
  // The references #42 and #46 tie this edit to the west wall, since .NOTDEFINED. stands in the
  // other walls too.
  replace_once(b, "#42,#46,$,.NOTDEFINED.", "#42,#46,$,.SOLIDWALL.");
  // Gives the west wall the property FireRating with the value R60. #203 may stand before the #47
  // it refers to, because the reader follows references only after it has collected the entities.
  replace_once(b,
               "#47=IFCWALL",
               "#201=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('R60'),$);\n"
               "#202=IFCPROPERTYSET('0000000000000000000202',$,'Pset_WallCommon',$,(#201));\n"
               "#203=IFCRELDEFINESBYPROPERTIES('0000000000000000000203',$,$,$,(#47),#202);\n#47=IFCWALL");
  return b;
}

grundlage::Result<GeometrySelfCheck> run_ifc_geometry_self_check() {
  // The reader takes a cancel flag; nothing here raises this one, so the check runs to its end or
  // to an error.
  auto clear = grundlage::new_cancel_flag();
  auto a = read_reference_ifc(geometry_fixture_a(), clear);
  if (!a) return std::unexpected(a.error());
  auto b = read_reference_ifc(geometry_fixture_b(), clear);
  if (!b) return std::unexpected(b.error());
  GeometrySelfCheck check;
  check.references = default_references();
  // Equal local and project points leave the first room where its file puts it.
  Source sa = aligned_source(a->fingerprint,
                             a->length_unit,
                             {Point{0, 0, 0}, Point{10, 0, 0}, Point{0, 10, 0}},
                             {Point{0, 0, 0}, Point{10, 0, 0}, Point{0, 10, 0}});
  // The local points are in metres although the file is in millimetres, because the reader scales
  // placements. P2 lies 6 m along the turned building axis: 10 + 6 * 0.8 = 14.8 and 20 + 6 * 0.6 =
  // 23.6. Undoing shift and turn brings the control point (7.6, 23.2) to (0, 4), so against its
  // project point (0.003, 4.004) it is off by 3 mm and 4 mm, together 5 mm.
  Source sb = aligned_source(b->fingerprint,
                             b->length_unit,
                             {Point{10, 20, 0}, Point{14.8, 23.6, 0}, Point{7.6, 23.2, 0}},
                             {Point{0, 0, 0}, Point{6, 0, 0}, Point{0.003, 4.004, 0}});
  if (auto ok = align_reference_by_two_points(sa.alignment); !ok) return std::unexpected(ok.error());
  if (auto ok = align_reference_by_two_points(sb.alignment); !ok) return std::unexpected(ok.error());
  // The sources are copied in, so this has to follow the alignment. Sources, names and models
  // share one order: the first room in slot 0, the second in slot 1.
  check.references.sources = {sa, sb};
  check.names = {"Raum A.ifc", "Raum B.ifc"};
  // This empties a and b. Their fingerprints and units were taken above, and the comparison below
  // reads the moved models.
  check.models = {std::move(*a), std::move(*b)};
  check.rows = compare_reference_models(check.models[0], check.models[1], check.references);
  // This id occurs in both models, and the second has the wall shifted by 80 mm.
  check.selected_key = "0000000000000000000037";
  return check;
}

}  // namespace ortval::referenzen
