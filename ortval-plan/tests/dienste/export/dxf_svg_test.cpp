/*
 * Checks the DXF and SVG writers on three levels: exact text for small drawings, a structural
 * reading of the DXF, and a round trip through outside readers. Drawings are either filled by hand
 * and passed to the writers, or built from a house fixture, written to a temporary folder and read
 * by a Python script or rendered. The script's printed output is compared with expected text, so
 * Python with ezdxf, lxml and shapely, and rsvg-convert, must be installed. DXF has y upwards
 * while the plan and SVG have it downwards, which is why expected y values change sign between the
 * formats.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "Grundlage/tests/support/svg_check.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/export/drawing.hpp"
#include "ortval-plan/src/dienste/identitaet/verweise/references.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe_export {
namespace {

PlanPrimitive line(double x1, double y1, double x2, double y2) {
  return {PrimitiveKind::line, {x1, y1, x2, y2, 0, 0}};
}

// Runs a command and returns what it printed. A non-zero exit status is put in front as "exit N:
// ", so the comparisons in the tests fail and show the reason along with the output.
std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = ::pclose(p);
  if (WEXITSTATUS(status) != 0) out = "exit " + std::to_string(WEXITSTATUS(status)) + ": " + out;
  return out;
}

// The storey's DXF and SVG files in a fresh folder, and what a Python script prints about them; the script
// finds the files as `dxf` and `svg`.
struct WrittenPlan {
  std::filesystem::path dir;
  // Both files are written in binary mode so that the DXF's CRLF line ends stay as produced. The
  // streams are temporaries that close at the end of their statement, so the files are complete
  // before a script opens them.
  explicit WrittenPlan(const fixtures::HouseFixture& f)
      : dir(ortval::test_files::make_temp_folder("ortval-export")) {
    std::ofstream(dir / "plan.dxf", std::ios::binary) << export_plan_dxf_file(f.working, f.model);
    std::ofstream(dir / "plan.svg", std::ios::binary) << export_plan_svg_file(f.working, f.model);
  }
  ~WrittenPlan() { std::filesystem::remove_all(dir); }
  // Puts the imports and the two path variables in front of the script, then runs it. Each call
  // overwrites read.py, so one object can serve several scripts in turn.
  std::string python(const std::string& script) const {
    std::ofstream(dir / "read.py") << "import ezdxf, collections\ndxf = '" << (dir / "plan.dxf").string()
                                   << "'\nsvg = '" << (dir / "plan.svg").string() << "'\n"
                                   << script;
    return shell("/usr/bin/python3 '" + (dir / "read.py").string() + "'");
  }
  // The shell's && lets "gut" be printed only when the converter exits with zero, so finding that
  // word means the SVG was rendered.
  std::string render() const {
    return shell("rsvg-convert -w 400 -o '" + (dir / "plan.png").string() + "' '" +
                 (dir / "plan.svg").string() + "' && echo gut");
  }
};

// A strict reading of an AutoCAD 2000 file's structure: the six sections in order, the nine symbol tables
// with their counts and owner handles, the two layout blocks, every entity owned by the model space on a
// declared layer, the object dictionaries and unique handles below $HANDSEED. Returns the faults found.
std::vector<std::string> dxf_structure_faults(const std::string& text) {
  std::vector<std::pair<int, std::string>> tags;
  std::vector<std::string> faults;
  // A DXF file is a sequence of line pairs, a group code and then its value: "0\r\nSECTION\r\n"
  // becomes (0, "SECTION"). A code or value without its line end is reported and stops the
  // reading; a code line that isn't a number makes stoi throw.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t a = text.find("\r\n", at);
    const std::size_t b = a == std::string::npos ? a : text.find("\r\n", a + 2);
    if (b == std::string::npos) {
      faults.push_back("unpaired tail");
      break;
    }
    tags.emplace_back(std::stoi(text.substr(at, a - at)), text.substr(a + 2, b - a - 2));
    at = b + 2;
  }
  // Objects: from one (0, type) tag to the next.
  struct Object {
    std::string type;
    std::multimap<int, std::string> v;
    // An absent code gives "?", which is no valid handle, name or count, so the comparisons below
    // report a missing value as a fault without a separate check.
    std::string get(int code) const {
      auto it = v.find(code);
      return it == v.end() ? std::string("?") : it->second;
    }
  };
  std::vector<Object> objects;
  for (const auto& [code, value] : tags) {
    if (code == 0)
      objects.push_back({value, {}});
    else if (objects.empty())
      faults.push_back("tag before the first object");
    else
      objects.back().v.emplace(code, value);
  }
  std::set<unsigned long> handles;
  unsigned long seed = 0;
  // Registers an object's handle and reports a missing, malformed or repeated one. DIMSTYLE
  // records carry theirs under code 105, other objects under 5. The set spans all sections, so an
  // entity that reuses a table's handle is found as well.
  auto own = [&](const Object& o) {
    const std::string h = o.type == "DIMSTYLE" ? o.get(105) : o.get(5);
    if (h == "?") return faults.push_back(o.type + " without handle");
    if (h.find_first_not_of("0123456789ABCDEF") != std::string::npos) faults.push_back("handle " + h);
    if (!handles.insert(std::stoul(h, nullptr, 16)).second) faults.push_back("handle twice: " + h);
  };
  std::vector<std::string> sections;
  // Filled while reading TABLES and consulted by the later sections: block record name to handle,
  // and layer name to line type. This works because TABLES precedes BLOCKS and ENTITIES; a file in
  // another order gets extra faults besides the one for the section order.
  std::map<std::string, std::string> block_records, layer_names;
  std::set<std::string> ltypes;
  std::size_t i = 0;
  while (i < objects.size() && objects[i].type == "SECTION") {
    const std::string name = objects[i].get(2);
    sections.push_back(name);
    ++i;
    if (name == "HEADER") {
      // Header variables do not start with code 0, so they all hang on the SECTION object itself.
      // Codes 1 and 5 there are read as the values of $ACADVER and $HANDSEED. The multimap keeps
      // equal codes in file order, so vars[0] is the first variable of the file.
      const Object& o = objects[i - 1];
      std::vector<std::string> vars;
      for (auto [it, end] = o.v.equal_range(9); it != end; ++it) vars.push_back(it->second);
      if (vars.empty() || vars[0] != "$ACADVER" || o.get(1) != "AC1015") faults.push_back("$ACADVER");
      if (o.get(5) == "?")
        faults.push_back("no $HANDSEED");
      else
        seed = std::stoul(o.get(5), nullptr, 16);
    } else if (name == "TABLES") {
      std::vector<std::string> tables;
      while (i < objects.size() && objects[i].type == "TABLE") {
        const Object& t = objects[i++];
        tables.push_back(t.get(2));
        own(t);
        if (t.get(330) != "0" || t.get(100) != "AcDbSymbolTable") faults.push_back(t.get(2) + " table head");
        std::size_t count = 0;
        // Records have the same type name as their table, for example LAYER inside the LAYER
        // table, so the first object of another type ends the count. That object must be ENDTAB,
        // and the count must match the number the table declares under code 70.
        for (; i < objects.size() && objects[i].type == t.get(2); ++i, ++count) {
          const Object& r = objects[i];
          own(r);
          if (r.get(330) != t.get(5)) faults.push_back(r.type + " " + r.get(2) + " not owned by its table");
          // A record needs exactly two subclass markers, the general one first and then the one of
          // its own kind. The count is tested before the find, so the iterator is dereferenced
          // only when the code exists.
          if (r.v.count(100) != 2 || r.v.find(100)->second != "AcDbSymbolTableRecord")
            faults.push_back(r.type + " " + r.get(2) + " subclass markers");
          if (r.type == "BLOCK_RECORD") block_records[r.get(2)] = r.get(5);
          if (r.type == "LAYER") layer_names[r.get(2)] = r.get(6);
          if (r.type == "LTYPE") ltypes.insert(r.get(2));
        }
        if (std::to_string(count) != t.get(70)) faults.push_back(t.get(2) + " count " + t.get(70));
        if (i >= objects.size() || objects[i++].type != "ENDTAB")
          faults.push_back(t.get(2) + " without ENDTAB");
      }
      if (tables !=
          std::vector<std::string>{
              "VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"})
        faults.push_back("tables");
    }
    if (name == "HEADER" || name == "TABLES") {
      if (i >= objects.size() || objects[i].type != "ENDSEC") faults.push_back(name + " without ENDSEC");
      // Steps over ENDSEC to the next SECTION. If the objects have run out, i ends up past the
      // end, which stops the outer loop and is reported by the EOF check.
      ++i;
    } else {
      // Used in two ways: in BLOCKS it holds the block names met so far, in OBJECTS the handles of
      // the objects met so far.
      std::vector<std::string> blocks;
      for (; i < objects.size() && objects[i].type != "ENDSEC"; ++i) {
        const Object& o = objects[i];
        // Applies to CLASSES too, so a class entry without a handle would count as a fault; the
        // section passes when it is empty.
        own(o);
        if (name == "BLOCKS") {
          if (o.type == "BLOCK") blocks.push_back(o.get(2));
          // An object that is not a BLOCK, such as ENDBLK, belongs to the block opened last. The
          // lookup adds an empty string for an unknown name, and a real or missing owner handle
          // never equals that, so an undeclared block is reported.
          const std::string record = block_records[o.type == "BLOCK" ? o.get(2)
                                                   : blocks.empty()  ? ""
                                                                     : blocks.back()];
          if (o.get(330) != record) faults.push_back(o.type + " not owned by its block record");
        } else if (name == "ENTITIES") {
          if (o.get(330) != block_records["*Model_Space"])
            faults.push_back(o.type + " not in the model space");
          if (!layer_names.contains(o.get(8))) faults.push_back(o.type + " on undeclared layer " + o.get(8));
          if (o.get(100) != "AcDbEntity") faults.push_back(o.type + " without AcDbEntity");
        } else if (name == "OBJECTS") {
          // While no handle has been collected, this is the section's first object, which must be
          // the root dictionary with owner 0.
          if (blocks.empty() && (o.type != "DICTIONARY" || o.get(330) != "0"))
            faults.push_back("first object is not the root dictionary");
          blocks.push_back(o.get(5));
          // Ownership must agree in both directions: for each entry handle under code 350 there
          // must be an object with that handle whose own code 330 points back to this dictionary.
          for (auto [it, end] = o.v.equal_range(350); it != end; ++it) {
            const bool owned = std::any_of(objects.begin(), objects.end(), [&](const Object& c) {
              return c.get(5) == it->second && c.get(330) == o.get(5);
            });
            if (!owned) faults.push_back("dictionary entry " + it->second + " not owned by " + o.get(5));
          }
        }
      }
      if (name == "BLOCKS" && blocks != std::vector<std::string>{"*Model_Space", "*Paper_Space"})
        faults.push_back("blocks");
      if (name == "OBJECTS" && blocks.empty()) faults.push_back("no root dictionary");
      ++i;
    }
  }
  if (sections != std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"})
    faults.push_back("sections");
  // Exactly one object, EOF, may remain. The size comparison comes first, so objects[i] is read
  // only when i is the last valid index, even if a section ended early.
  if (i + 1 != objects.size() || objects[i].type != "EOF") faults.push_back("no EOF after the sections");
  for (const char* lt : {"BYBLOCK", "BYLAYER", "CONTINUOUS"})
    if (!ltypes.contains(lt)) faults.push_back(std::string("line type ") + lt);
  for (const auto& [layer, lt] : layer_names)
    if (!ltypes.contains(lt)) faults.push_back("layer " + layer + " with line type " + lt);
  if (!layer_names.contains("0")) faults.push_back("no layer 0");
  // The set is sorted, so its last element is the largest handle. The seed is the next free handle
  // and must be greater than that; it stays 0 when the header lacks it, which is then reported
  // here too.
  if (!handles.empty() && *handles.rbegin() >= seed) faults.push_back("$HANDSEED not above every handle");
  return faults;
}

TEST(PlanNumbers, FormatAndBounds) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {{2.5, "2.5"},
               {-0.3, "-0.3"},
               {12, "12"},
               {0.0000006, "0.000001"},
               {0.0000004, "0"},
               {-0.0000004, "0"},
               {-0.0, "0"},
               {1234.5678904, "1234.56789"}};
  for (const Case& c : cases) EXPECT_EQ(format_plan_number(c.x), c.text) << c.x;

  PlanDrawing empty;
  // Without primitives the bounds fall back to 10 by 7 metres, so the written files still have a
  // usable extent.
  const PlanBounds none = plan_bounds(empty);
  EXPECT_EQ(none.max_x, 10);
  EXPECT_EQ(none.max_y, 7);
  PlanDrawing d;
  d[linie].push_back(line(0, 0, 4, 3));
  // A primitive with a non-finite value must not affect the bounds. What remains is the line from
  // (0, 0) to (4, 3) with a margin of 0.25 on each side.
  d[kreis].push_back({PrimitiveKind::circle, {1, std::nan(""), 2, 0, 0, 0}});
  const PlanBounds b = plan_bounds(d);
  EXPECT_DOUBLE_EQ(b.min_x, -0.25);
  EXPECT_DOUBLE_EQ(b.min_y, -0.25);
  EXPECT_DOUBLE_EQ(b.max_x, 4.25);
  EXPECT_DOUBLE_EQ(b.max_y, 3.25);
}

TEST(PlanDxf, EmptyPlanAndEntityHandles) {
  const std::string empty = write_plan_dxf({});
  // The default extent of 0 to 7 in plan y becomes -7 to 0 in the DXF: negating y swaps the ends,
  // so the minimum comes from the plan's maximum.
  EXPECT_NE(
      empty.find("$EXTMIN\r\n10\r\n0\r\n20\r\n-7\r\n30\r\n0\r\n9\r\n$EXTMAX\r\n10\r\n10\r\n20\r\n0\r\n"),
      std::string::npos);
  // Nine layers are declared even for an empty plan. Stair layers are added only when they hold
  // something, as the search for TREPPE further down confirms.
  EXPECT_NE(empty.find("LAYER\r\n5\r\n3\r\n330\r\n0\r\n100\r\nAcDbSymbolTable\r\n70\r\n9\r\n"),
            std::string::npos);
  EXPECT_NE(empty.find("ENTITIES\r\n0\r\nENDSEC\r\n"), std::string::npos);
  EXPECT_NE(empty.find("$HANDSEED\r\n5\r\n100\r\n"), std::string::npos);
  EXPECT_EQ(dxf_structure_faults(empty), std::vector<std::string>{});
  EXPECT_TRUE(empty.ends_with("EOF\r\n"));
  for (std::size_t at = empty.find('\n'); at != std::string::npos; at = empty.find('\n', at + 1))
    ASSERT_EQ(empty[at - 1], '\r');

  PlanDrawing d;
  // Eleven lines take the handles 100 to 10A, which crosses the step from 109 to 10A and would
  // expose decimal counting. The text follows with 10B, and the seed is 10C.
  for (int i = 0; i < 11; ++i) d[linie].push_back(line(0, 0, 4, 3));
  d[bemassung].push_back({PrimitiveKind::text, {90, 3.25, 1, 2, 0, 0}});
  const std::string dxf = write_plan_dxf(d);
  EXPECT_NE(dxf.find("LINE\r\n5\r\n100\r\n330\r\n22\r\n100\r\nAcDbEntity\r\n8\r\nLINIE\r\n100\r\nAcDbLine\r\n"
                     "10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n"
                     "11\r\n4\r\n21\r\n-3\r\n31\r\n0\r\n"),
            std::string::npos);
  EXPECT_NE(dxf.find("LINE\r\n5\r\n109\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("LINE\r\n5\r\n10A\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("TEXT\r\n5\r\n10B\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("LAYER\r\n5\r\n10\r\n330\r\n3\r\n100\r\nAcDbSymbolTableRecord\r\n100\r\nAcDbLayerTableRe"
                     "cord\r\n2\r\n0\r\n"),
            std::string::npos);
  // The length is printed with a decimal comma, and the angle of 90 becomes -90 because mirroring
  // y reverses the sense of rotation.
  EXPECT_NE(dxf.find("\r\n1\r\n3,25 m\r\n50\r\n-90\r\n72\r\n1\r\n"), std::string::npos);
  EXPECT_EQ(dxf.find("TREPPE"), std::string::npos);
  EXPECT_NE(dxf.find("$HANDSEED\r\n5\r\n10C\r\n"), std::string::npos);
  EXPECT_EQ(dxf_structure_faults(dxf), std::vector<std::string>{});
}

TEST(PlanSvg, EmptyPlanAndOneLine) {
  // One user unit is one metre and the size is given in millimetres, so 10 by 7 units become
  // 10000mm by 7000mm, a scale of 1:1.
  EXPECT_EQ(
      write_plan_svg({}),
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10000mm\" height=\"7000mm\" viewBox=\"0 0 10 7\" "
      "fill=\"none\" stroke-linecap=\"round\">\n<title>ORTVAL.plan · Grundriss in Metern</title>\n</svg>\n");
  PlanDrawing d;
  d[linie].push_back(line(0, 0, 4, 3));
  d[bemassung].push_back({PrimitiveKind::text, {90, 3.25, 1, 2, 0, 0}});
  d[tuer].push_back({PrimitiveKind::arc, {0, 0, 0, 1, 1, 0}});
  const std::string svg = write_plan_svg(d);
  EXPECT_NE(
      svg.find("<g id=\"LINIE\" stroke=\"#405260\" stroke-width=\"0.012\">\n<path d=\"M0 0 L4 3\"/>\n</g>\n"),
      std::string::npos);
  // The arc's values are centre (0, 0), start (0, 1) and end (1, 0). The radius 1 comes from
  // centre and start, and both flags are 0 for this short way round.
  EXPECT_NE(svg.find("<path d=\"M0 1 A1 1 0 0 0 1 0\"/>"), std::string::npos);
  EXPECT_NE(svg.find("rotate(90)\" stroke=\"none\" fill=\"#526776\""), std::string::npos);
  EXPECT_NE(svg.find(">3,25 m</text>"), std::string::npos);
  EXPECT_EQ(svg.find('\r'), std::string::npos);
  EXPECT_TRUE(grundlage::testing::well_formed_svg(svg));
}

// The centre of an SVG arc without rotation from its ends, radius and flags: the chord's midpoint moved
// along the chord's normal, to the side the two flags choose.
gebaeude::Pt svg_arc_centre(gebaeude::Pt from, gebaeude::Pt to, double r, bool large, bool sweep) {
  // (hx, hy) is half the chord and h2 its squared length, so the ends must differ or the next line
  // divides by zero. For (0, 1) to (1, 0) with radius 1 and both flags 0, h2 is 0.5 and k is -1,
  // which puts the centre at (0, 0). The max keeps rounding from making the root's argument
  // negative when the chord is a full diameter.
  const double hx = (from.x - to.x) / 2, hy = (from.y - to.y) / 2, h2 = hx * hx + hy * hy;
  const double k = (large == sweep ? -1 : 1) * std::sqrt(std::max(0.0, r * r - h2) / h2);
  return {k * hy + (from.x + to.x) / 2, -k * hx + (from.y + to.y) / 2};
}

// Each door swing is a quarter about the hinge from the leaf's open tip to the closed door, in the DXF (read
// back from its group codes) and in the SVG (its centre recovered from the arc's flags).
TEST(PlanExport, DoorSwingsAreQuartersAboutTheHinge) {
  // The cases cover doors along both axes and, horizontally, in both directions, each with both
  // swings. The normal swing turns the closed leaf (dx, dy) into (-dy, dx), the back swing into
  // (dy, -dx): (1.1, 0) opens to (0, 1.1) or (0, -1.1) from the hinge.
  struct Case {
    gebaeude::Pt hinge, closed;
    bool back_swing;
    gebaeude::Pt open;
  } cases[] = {{{1, 2}, {2.1, 2}, false, {1, 3.1}},
               {{1, 2}, {2.1, 2}, true, {1, 0.9}},
               {{3, 1}, {2, 1}, false, {3, 0}},
               {{3, 1}, {2, 1}, true, {3, 2}},
               {{0, 0}, {0, 0.9}, false, {-0.9, 0}},
               {{0, 0}, {0, 0.9}, true, {0.9, 0}}};
  // The tolerance is wider than the error left by coordinates rounded to six decimals.
  const auto near = [](gebaeude::Pt p, gebaeude::Pt q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-5; };
  for (const Case& c : cases) {
    gebaeude::Item door = fixtures::door(1, c.hinge, c.closed, 0);
    door.back_swing = c.back_swing;
    const PlanDrawing drawing = build_plan_drawing({door});
    const double r = std::hypot(c.closed.x - c.hinge.x, c.closed.y - c.hinge.y);
    SCOPED_TRACE(::testing::Message() << "hinge " << c.hinge.x << " " << c.hinge.y << " closed " << c.closed.x
                                      << " " << c.closed.y << (c.back_swing ? " back swing" : ""));

    const std::string dxf = write_plan_dxf(drawing);
    std::map<int, double> arc;
    const std::size_t at = dxf.find("\r\n0\r\nARC\r\n");
    ASSERT_NE(at, std::string::npos);
    // Starts at the "0" before ARC, so the first pair read is the arc's own type tag; the value
    // test keeps that pair from ending the loop. The next code 0 belongs to the following object
    // and ends it. The drawing has one door and so one arc.
    for (std::size_t i = at + 2;;) {
      const std::size_t a = dxf.find("\r\n", i), b = dxf.find("\r\n", a + 2);
      const int code = std::stoi(dxf.substr(i, a - i));
      const std::string value = dxf.substr(a + 2, b - a - 2);
      i = b + 2;
      if (code == 0 && value != "ARC") break;
      if (code == 10 || code == 20 || code == 40 || code == 50 || code == 51) arc[code] = std::stod(value);
    }
    EXPECT_TRUE(near({arc[10], -arc[20]}, c.hinge));
    EXPECT_NEAR(arc[40], r, 1e-6);
    // DXF arcs run counterclockwise from code 50 to code 51 and may pass zero. An arc from 270 to
    // 0 gives -270 + 360 = 90, and one from 270 to 360 gives 450, which the remainder also brings
    // to 90.
    EXPECT_NEAR(std::fmod(arc[51] - arc[50] + 360, 360), 90, 1e-4);
    // Turns a DXF angle into a plan point; the sine is subtracted because y points the other way
    // there.
    const auto on_arc = [&](double degrees) {
      const double t = degrees * M_PI / 180;
      return gebaeude::Pt{c.hinge.x + r * std::cos(t), c.hinge.y - r * std::sin(t)};
    };
    // Either end may come first: with a fixed counterclockwise sense, one swing starts at the open
    // tip and the other at the closed door.
    EXPECT_TRUE((near(on_arc(arc[50]), c.open) && near(on_arc(arc[51]), c.closed)) ||
                (near(on_arc(arc[50]), c.closed) && near(on_arc(arc[51]), c.open)));

    const std::string svg = write_plan_svg(drawing);
    // The search starts at the door group, and " A" skips the leaf, which is a plain line. Going
    // back from there finds the start of the path that holds the arc, and all nine numbers must
    // then parse.
    const std::size_t arc_at = svg.find(" A", svg.find("<g id=\"TUER\""));
    ASSERT_NE(arc_at, std::string::npos);
    const std::size_t path = svg.rfind("<path d=\"M", arc_at);
    gebaeude::Pt from{}, to{};
    double rx = 0, ry = 0, rotation = 0;
    int large = -1, sweep = -1;
    ASSERT_EQ(std::sscanf(svg.c_str() + path,
                          "<path d=\"M%lf %lf A%lf %lf %lf %d %d %lf %lf",
                          &from.x,
                          &from.y,
                          &rx,
                          &ry,
                          &rotation,
                          &large,
                          &sweep,
                          &to.x,
                          &to.y),
              9);
    EXPECT_EQ(rx, ry);
    EXPECT_EQ(rotation, 0);
    EXPECT_NEAR(rx, r, 1e-6);
    EXPECT_TRUE(near(from, c.open));
    EXPECT_TRUE(near(to, c.closed));
    // The ends and radius alone fit two circles, so only the recovered centre shows that the flags
    // make the swing bulge away from the hinge.
    EXPECT_TRUE(near(svg_arc_centre(from, to, rx, large == 1, sweep == 1), c.hinge));
  }
}

// ezdxf reads the storey plan back with its layers, entity counts and coordinates in metres; rsvg renders
// the SVG of the same plan.
TEST(PlanExport, ReadersAcceptTheStoreyPlan) {
  fixtures::HouseFixture f = fixtures::house_of(2, 0);
  f.working.push_back(fixtures::window(10, {2, 0}, {3, 0}, 1));
  f.working.push_back(fixtures::door(11, {10, 4}, {10, 5}, 2));
  f.working.push_back(gebaeude::Item{.a = {0, 12}, .b = {10, 12}, .id = 12, .kind = gebaeude::Kind::dim});
  f.model.house->stairs.push_back(stufen::Stair{
      .lower = 0, .start = {5, 2}, .end = {5, 6}, .width = 1.0, .rises = 16, .covered = 10, .margin = 0.1});
  const WrittenPlan written(f);
  const std::string read = written.python(
      "doc = ezdxf.readfile(dxf)\n"
      "print(doc.dxfversion, doc.header['$INSUNITS'])\n"
      "print(' '.join(l.dxf.name for l in doc.layers))\n"
      "c = collections.Counter((e.dxf.layer, e.dxftype()) for e in doc.modelspace())\n"
      "print(' '.join(f'{k[0]}:{k[1]}={v}' for k, v in sorted(c.items())))\n"
      "t = [e for e in doc.modelspace() if e.dxftype() == 'TEXT'][0]\n"
      "print(t.dxf.text, round(t.dxf.insert.x, 6), round(t.dxf.insert.y, 6))\n"
      "w = [e for e in doc.modelspace() if e.dxf.layer == 'WAND'][0]\n"
      "print(round(w.dxf.start.x, 6), round(w.dxf.start.y, 6), round(w.dxf.end.x, 6), round(w.dxf.end.y, "
      "6))\n"
      "a = doc.audit()\n"
      "print('audit', len(a.errors), len(a.fixes))\n");
  EXPECT_NE(read.find("AC1015 6\n"), std::string::npos) << read;
  EXPECT_NE(read.find("0 WAND LINIE KREIS TUER FENSTER BEMASSUNG ELEKTRO LUEFTUNG TREPPE LAUFRICHTUNG"),
            std::string::npos)
      << read;
  // The square's walls, cut at the window and the door, as two joined outlines of 10 and 6 edges.
  EXPECT_NE(
      read.find("BEMASSUNG:LINE=3 BEMASSUNG:TEXT=1 FENSTER:LINE=4 LAUFRICHTUNG:CIRCLE=1 LAUFRICHTUNG:LINE=3 "
                "TREPPE:LINE=18 TUER:ARC=1 TUER:LINE=1 WAND:LINE=16"),
      std::string::npos)
      << read;
  // The text sits at the middle of the 10 m dimension, 0.16 m below its line at y = 12, hence
  // -12.16 in the DXF.
  EXPECT_NE(read.find("10 m 5.0 -12.16\n"), std::string::npos) << read;
  // The first wall line is the inner face of the wall on y = 0: it starts at the inner corner,
  // half of 0.24 m in from both axes, and stops at the window's edge at 2.0.
  EXPECT_NE(read.find("0.12 -0.12 2.0 -0.12\n"), std::string::npos) << read;
  EXPECT_NE(read.find("audit 0 0\n"), std::string::npos) << read;
  EXPECT_EQ(dxf_structure_faults(export_plan_dxf_file(f.working, f.model)), std::vector<std::string>{});

  const std::string render = written.render();
  EXPECT_NE(render.find("gut"), std::string::npos) << render;
  const std::string svg_read = written.python(
      "import lxml.etree as e\n"
      "print(len(e.parse(svg).findall('.//s:g[@id=\"WAND\"]/s:path', {'s': "
      "'http://www.w3.org/2000/svg'})))\n");
  EXPECT_EQ(svg_read, "16\n");
}

// The plan's WAND lines as ((x1, y1), (x2, y2)) pairs in SVG orientation: `from_dxf` read by ezdxf,
// `from_svg` by lxml.
const std::string wall_lines =
    "import lxml.etree as et, re\n"
    "doc = ezdxf.readfile(dxf)\n"
    "from_dxf = [((e.dxf.start.x, -e.dxf.start.y), (e.dxf.end.x, -e.dxf.end.y))\n"
    "            for e in doc.modelspace() if e.dxf.layer == 'WAND']\n"
    "paths = et.parse(svg).findall('.//s:g[@id=\"WAND\"]/s:path', {'s': 'http://www.w3.org/2000/svg'})\n"
    "from_svg = []\n"
    "for p in paths:\n"
    "    x1, y1, x2, y2 = map(float, re.fullmatch(r'M(\\S+) (\\S+) L(\\S+) (\\S+)', p.get('d')).groups())\n"
    "    from_svg.append(((x1, y1), (x2, y2)))\n";

// An L corner, a T joint and a cross joint of 0.2 m walls, read back from the DXF and the SVG: the wall
// lines close into one outline per run, the L's outer corner is one of its vertices, and the outlines
// cover each run once (their areas add up to the area of their union, the run's true area).
TEST(PlanExport, WallRunsAreJoinedOutlines) {
  // No kind is given, so the item's default applies, which the plan draws on the WAND layer.
  const auto wall = [](std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b) {
    return gebaeude::Item{.a = a, .b = b, .thick = 0.2, .height = 2.5, .id = id};
  };
  fixtures::HouseFixture f;
  f.working = {wall(1, {0, 0}, {4, 0}),
               wall(2, {0, 0}, {0, 3}),
               wall(3, {10, 0}, {16, 0}),
               wall(4, {13, 0}, {13, 3}),
               wall(5, {20, 0}, {26, 0}),
               wall(6, {23, -3}, {23, 3})};
  EXPECT_EQ(dxf_structure_faults(export_plan_dxf_file(f.working, f.model)), std::vector<std::string>{});
  const WrittenPlan written(f);
  const std::string read =
      written.python(wall_lines +
                     "from shapely.geometry import Point\n"
                     "from shapely.ops import polygonize_full, unary_union\n"
                     "for lines in (from_dxf, from_svg):\n"
                     "    polygons, dangles, cuts, invalid = polygonize_full(lines)\n"
                     "    rings = sorted(polygons.geoms, key=lambda g: g.bounds[0])\n"
                     "    loose = len(dangles.geoms) + len(cuts.geoms) + len(invalid.geoms)\n"
                     "    edges = [len(g.exterior.coords) - 1 for g in rings]\n"
                     "    areas = [round(g.area, 6) for g in rings]\n"
                     "    once = abs(sum(g.area for g in rings) - unary_union(rings).area) < 1e-9\n"
                     "    corner = sum(1 for g in rings if any(Point(c).distance(Point(-0.1, -0.1)) < 1e-9\n"
                     "                                         for c in g.exterior.coords))\n"
                     "    print(len(lines), loose, edges, areas, once, corner)\n");
  // L: 4.1 × 0.2 + 2.9 × 0.2; T: 6 × 0.2 + 2.9 × 0.2; cross: two 6 × 0.2 less the 0.2 × 0.2 they share.
  const std::string expected = "26 0 [6, 8, 12] [1.4, 1.78, 2.36] True 1\n";
  EXPECT_EQ(read, expected + expected);
}

// A hand-drawn run of 0.36 m walls meeting at 90°, 40.6° and 49.4°, read back from the DXF and the SVG:
// one band whose outer and inner rings are triangles (every corner mitred, no notch) and whose area is
// thickness × axis length.
TEST(PlanExport, WallsJoinAtAnyAngle) {
  const auto wall = [](std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b) {
    return gebaeude::Item{.a = a, .b = b, .thick = 0.36, .height = 2.5, .id = id};
  };
  fixtures::HouseFixture f;
  f.working = {wall(1, {1, 1}, {8, 1}), wall(2, {8, 1}, {1, 7}), wall(3, {1, 7}, {1, 1})};
  EXPECT_EQ(dxf_structure_faults(export_plan_dxf_file(f.working, f.model)), std::vector<std::string>{});
  const WrittenPlan written(f);
  // Polygonizing yields the band and also the empty triangle inside it, so the band is picked as
  // the polygon with one hole. The axes measure 7, 6 and √85 m. With every corner mitred, the
  // outer side gains what the inner side loses, so the area is exactly 0.36 × (13 + √85).
  const std::string read = written.python(
      wall_lines +
      "from shapely.ops import polygonize\n"
      "for lines in (from_dxf, from_svg):\n"
      "    band = [g for g in polygonize(lines) if len(g.interiors) == 1]\n"
      "    g = band[0]\n"
      "    print(len(lines), len(band), len(g.exterior.coords) - 1, len(g.interiors[0].coords) - 1,\n"
      "          abs(g.area - 0.36 * (13 + 85 ** 0.5)) < 1e-6)\n");
  EXPECT_EQ(read, "6 1 3 3 True\n6 1 3 3 True\n");
}

// Profile sketches of the storey join its plan on their two layers and share the entity handles.
TEST(PlanExport, ProfileSketchesOnTheirStorey) {
  fixtures::HouseFixture f = fixtures::house_of(2, 0);
  using geometriekern::Line;
  profil::Drawing niche;
  niche.title = "Nische";
  niche.floor = identitaet::identity_token_u64(f.model.identities, "storey", 0);
  niche.shape.outside = {{20, 0}, {Line{{26, 0}}, Line{{26, 5}}, Line{{20, 5}}, Line{{20, 0}}}};
  niche.shape.holes.push_back({{22, 2}, {Line{{23, 2}}, Line{{23, 3}}, Line{{22, 3}}, Line{{22, 2}}}});
  // The same shape on the other storey: if the filter let it through, the profile and cut counts
  // below would double from 4 to 8.
  profil::Drawing upstairs = niche;
  upstairs.floor = identitaet::identity_token_u64(f.model.identities, "storey", 1);
  f.model.sketches = {{"a", niche}, {"b", upstairs}};
  const PlanSketches shown = identitaet::active_storey_sketches(f.model);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->floor, niche.floor);

  const std::string alone = export_profile_drawing(niche, false);
  // The nine standard layers plus the two for profiles.
  EXPECT_NE(alone.find("AcDbSymbolTable\r\n70\r\n11\r\n"), std::string::npos);
  // The outline spans 20 to 26 by 0 to 5. With the 0.25 margin x starts at 19.75, and the largest
  // plan y of 5.25 becomes the DXF minimum of -5.25.
  EXPECT_NE(alone.find("$EXTMIN\r\n10\r\n19.75\r\n20\r\n-5.25\r\n"), std::string::npos)
      << alone.substr(0, 400);
  EXPECT_NE(
      alone.find(
          "ENTITIES\r\n0\r\nLINE\r\n5\r\n100\r\n330\r\n22\r\n100\r\nAcDbEntity\r\n8\r\nORTVAL_PROFILE\r\n"),
      std::string::npos);
  EXPECT_EQ(dxf_structure_faults(alone), std::vector<std::string>{});
  // The layer table still declares WAND, so the search begins at the ENTITIES section, where no
  // entity may use it.
  EXPECT_EQ(alone.find("\r\nWAND\r\n", alone.find("ENTITIES")), std::string::npos);
  const std::string alone_svg = export_profile_drawing(niche, true);
  EXPECT_NE(alone_svg.find("viewBox=\"19.75 -0.25 6.5 5.5\""), std::string::npos) << alone_svg;
  EXPECT_NE(alone_svg.find("<g class=\"ORTVAL_PROFILE\""), std::string::npos);

  const WrittenPlan written(f);
  // The outline and its hole have four edges each, one set per layer. Handles must run without a
  // gap from 256, hexadecimal 100, through plan and sketch entities in file order, which shows
  // that both draw from one counter.
  const std::string read = written.python(
      "doc = ezdxf.readfile(dxf)\n"
      "print(' '.join(l.dxf.name for l in doc.layers))\n"
      "c = collections.Counter(e.dxf.layer for e in doc.modelspace())\n"
      "print(c['WAND'] > 0, c['ORTVAL_PROFILE'], c['ORTVAL_CUT'])\n"
      "h = [int(e.dxf.handle, 16) for e in doc.modelspace()]\n"
      "print(h == list(range(256, 256 + len(h))))\n");
  EXPECT_NE(read.find("LUEFTUNG ORTVAL_PROFILE ORTVAL_CUT"), std::string::npos) << read;
  EXPECT_NE(read.find("True 4 4\nTrue\n"), std::string::npos) << read;
  const std::string render = written.render();
  EXPECT_NE(render.find("gut"), std::string::npos) << render;
}

}  // namespace
}  // namespace ortval::ausgabe_export
