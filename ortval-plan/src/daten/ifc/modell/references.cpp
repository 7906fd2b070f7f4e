/*
 * Checks the reference graph of the geometry records in three passes and returns at the first
 * fault met. The first pass notes the class of each record and keeps the text of those that have a
 * rule; the second tests their references against the rule table and links the nesting ones; the
 * third walks these links depth first and adds up depth and Boolean operations. Classes must be
 * complete before references are tested, since a record may refer to one further down the file.
 */
#include "ortval-plan/src/daten/ifc/modell/references.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Plattform/ifc/ifc.hpp"
#include "ortval-plan/src/daten/ifc/check/step_entity.hpp"

namespace ortval::ifc {
namespace {

using grundlage::fail;
using Names = std::span<const std::string_view>;

// What a Boolean operand may be: a Boolean result, a CSG primitive, a half space, a solid model or a
// tessellated face set.
constexpr std::string_view kOperands[] = {"IFCBOOLEANRESULT",
                                          "IFCBOOLEANCLIPPINGRESULT",
                                          "IFCBLOCK",
                                          "IFCRECTANGULARPYRAMID",
                                          "IFCRIGHTCIRCULARCONE",
                                          "IFCRIGHTCIRCULARCYLINDER",
                                          "IFCSPHERE",
                                          "IFCHALFSPACESOLID",
                                          "IFCBOXEDHALFSPACE",
                                          "IFCPOLYGONALBOUNDEDHALFSPACE",
                                          "IFCCSGSOLID",
                                          "IFCFACETEDBREP",
                                          "IFCFACETEDBREPWITHVOIDS",
                                          "IFCADVANCEDBREP",
                                          "IFCADVANCEDBREPWITHVOIDS",
                                          "IFCEXTRUDEDAREASOLID",
                                          "IFCEXTRUDEDAREASOLIDTAPERED",
                                          "IFCREVOLVEDAREASOLID",
                                          "IFCREVOLVEDAREASOLIDTAPERED",
                                          "IFCSURFACECURVESWEPTAREASOLID",
                                          "IFCFIXEDREFERENCESWEPTAREASOLID",
                                          "IFCDIRECTRIXCURVESWEPTAREASOLID",
                                          "IFCDIRECTRIXDERIVEDREFERENCESWEPTAREASOLID",
                                          "IFCSECTIONEDSOLID",
                                          "IFCSECTIONEDSOLIDHORIZONTAL",
                                          "IFCSWEPTDISKSOLID",
                                          "IFCSWEPTDISKSOLIDPOLYGONAL",
                                          "IFCTRIANGULATEDFACESET",
                                          "IFCPOLYGONALFACESET",
                                          "IFCTRIANGULATEDIRREGULARNETWORK"};
// The part of kOperands a CSG solid may have as its root: Boolean results and primitives, without
// half spaces, other solids or face sets.
constexpr std::string_view kCsgRoots[] = {"IFCBOOLEANRESULT",
                                          "IFCBOOLEANCLIPPINGRESULT",
                                          "IFCBLOCK",
                                          "IFCRECTANGULARPYRAMID",
                                          "IFCRIGHTCIRCULARCONE",
                                          "IFCRIGHTCIRCULARCYLINDER",
                                          "IFCSPHERE"};
constexpr std::string_view kSegments[] = {
    "IFCCOMPOSITECURVESEGMENT", "IFCREPARAMETRISEDCOMPOSITECURVESEGMENT", "IFCCURVESEGMENT"};
constexpr std::string_view kOperators[] = {"IFCCARTESIANTRANSFORMATIONOPERATOR3D",
                                           "IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM",
                                           "IFCCARTESIANTRANSFORMATIONOPERATOR2D",
                                           "IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM"};
constexpr std::string_view kPoint[] = {"IFCCARTESIANPOINT"};
constexpr std::string_view kDirection[] = {"IFCDIRECTION"};
constexpr std::string_view kMap[] = {"IFCREPRESENTATIONMAP"};
constexpr std::string_view kShapeModels[] = {"IFCSHAPEREPRESENTATION", "IFCTOPOLOGYREPRESENTATION"};
// An empty list is read as "no restriction" by the class test, not as "nothing allowed".
constexpr Names kAny{};

// One followed attribute: its position, the classes it may name (any when empty), and whether the
// evaluation descends through it (a step of nesting).
struct Follow {
  // Counted from zero in the record's attribute list.
  std::size_t attribute;
  Names classes;
  // Only nesting references enter the walk for cycles, depth and Boolean counts; the others are
  // tested for class and self-reference alone.
  bool nests;
};

// A class without a rule is a leaf: its own references are not looked at, so a chain ends there.
// An IFCEXTRUDEDAREASOLID used as an operand therefore has depth 0.
struct Rule {
  std::string_view class_;
  std::vector<Follow> follows;
};

// Names are matched exactly and in upper case, so a subtype needs its own row even where it
// behaves like its supertype. In IFCMAPPEDITEM, for example, attribute 0 leads on into the map and
// nests, while the operator in attribute 1 is only tested for its class.
const Rule kRules[] = {
    {"IFCBOOLEANRESULT", {{1, kOperands, true}, {2, kOperands, true}}},
    {"IFCBOOLEANCLIPPINGRESULT", {{1, kOperands, true}, {2, kOperands, true}}},
    {"IFCCSGSOLID", {{0, kCsgRoots, true}}},
    {"IFCMAPPEDITEM", {{0, kMap, true}, {1, kOperators, false}}},
    {"IFCREPRESENTATIONMAP", {{1, kShapeModels, true}}},
    {"IFCSHAPEREPRESENTATION", {{3, kAny, true}}},
    {"IFCTOPOLOGYREPRESENTATION", {{3, kAny, true}}},
    {"IFCCOMPOSITECURVE", {{0, kSegments, true}}},
    {"IFCCOMPOSITECURVEONSURFACE", {{0, kSegments, true}}},
    {"IFCBOUNDARYCURVE", {{0, kSegments, true}}},
    {"IFCOUTERBOUNDARYCURVE", {{0, kSegments, true}}},
    {"IFCCOMPOSITECURVESEGMENT", {{2, kAny, true}}},
    {"IFCREPARAMETRISEDCOMPOSITECURVESEGMENT", {{2, kAny, true}}},
    {"IFCTRIMMEDCURVE", {{0, kAny, true}}},
    {"IFCOFFSETCURVE2D", {{0, kAny, true}}},
    {"IFCOFFSETCURVE3D", {{0, kAny, true}}},
    {"IFCARBITRARYCLOSEDPROFILEDEF", {{2, kAny, true}}},
    {"IFCARBITRARYOPENPROFILEDEF", {{2, kAny, true}}},
    {"IFCCENTERLINEPROFILEDEF", {{2, kAny, true}}},
    {"IFCARBITRARYPROFILEDEFWITHVOIDS", {{2, kAny, true}, {3, kAny, true}}},
    {"IFCCOMPOSITEPROFILEDEF", {{2, kAny, true}}},
    {"IFCDERIVEDPROFILEDEF", {{2, kAny, true}}},
    {"IFCPOLYLINE", {{0, kPoint, false}}},
    {"IFCCARTESIANTRANSFORMATIONOPERATOR3D",
     {{0, kDirection, false}, {1, kDirection, false}, {2, kPoint, false}, {4, kDirection, false}}},
    {"IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM",
     {{0, kDirection, false}, {1, kDirection, false}, {2, kPoint, false}, {4, kDirection, false}}},
};

// The pointer leads into the static table and stays valid; null means that the class has no rule.
const Rule* rule_of(std::string_view upper) {
  for (const Rule& r : kRules)
    if (r.class_ == upper) return &r;
  return nullptr;
}

// The prefix also covers the NONUNIFORM variant.
bool three_dimensional_operator(std::string_view upper) {
  return upper.starts_with("IFCCARTESIANTRANSFORMATIONOPERATOR3D");
}

struct Node {
  std::string class_;
  std::uint32_t ratios{};  // a direction's component count
  // In the order of the rule and with repeats kept: an operand named twice is evaluated twice and
  // must count twice.
  std::vector<std::uint64_t> nested;
};

std::string entry(std::uint64_t number) {
  return "IFC-Eintrag #" + std::to_string(number);
}

}  // namespace

grundlage::Result<void> check_geometry_references(std::string_view bytes) {
  // Every record by class first, then the followed references of the ruled ones.
  std::unordered_map<std::uint64_t, Node> nodes;
  std::vector<std::pair<std::uint64_t, std::string_view>> ruled;  // in file order
  plattform::ifc::Scanner scanner(bytes);
  plattform::ifc::Record rec;
  while (scanner.next(rec) == plattform::ifc::Scanner::Step::record) {
    std::string upper;
    // Changes ASCII letters only, independent of the locale, because the class names are compared
    // exactly.
    for (char c : rec.name) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    Node& node = nodes[rec.number];
    // Counted in this pass already, since the operator whose axes are tested may stand before its
    // directions in the file.
    if (upper == "IFCDIRECTION") {
      if (auto e = parse_step_entity(rec.text); e && !e->attributes.empty())
        node.ratios = static_cast<std::uint32_t>(e->attributes[0].items.size());
    }
    if (rule_of(upper)) ruled.emplace_back(rec.number, rec.text);
    node.class_ = std::move(upper);
  }
  for (const auto& [number, text] : ruled) {
    auto entity = parse_step_entity(text);
    if (!entity) continue;  // the file check reports an unreadable record
    Node& node = nodes[number];
    const Rule& rule = *rule_of(node.class_);
    for (const Follow& f : rule.follows) {
      if (f.attribute >= entity->attributes.size()) continue;
      const StepValue& v = entity->attributes[f.attribute];
      // A direct reference gives one target, a list gives each reference it holds directly. Other
      // values, such as an omitted optional attribute, give none.
      std::vector<std::uint64_t> targets;
      if (v.kind == StepValue::Kind::reference) targets.push_back(v.reference);
      if (v.kind == StepValue::Kind::list)
        for (const StepValue& item : v.items)
          if (item.kind == StepValue::Kind::reference) targets.push_back(item.reference);
      for (std::uint64_t target : targets) {
        // Caught here because the walk below sees nesting references only, and a self-reference
        // may also stand in one that does not nest.
        if (target == number) return fail(entry(number) + " verweist auf sich selbst.");
        const auto found = nodes.find(target);
        if (found == nodes.end()) continue;  // a dangling reference is the file check's to report
        const std::string& cls = found->second.class_;
        bool fits =
            f.classes.size() == 0 || std::find(f.classes.begin(), f.classes.end(), cls) != f.classes.end();
        // The axes of a 3D operator have three components.
        if (fits && three_dimensional_operator(node.class_) && cls == "IFCDIRECTION")
          fits = found->second.ratios == 3;
        if (!fits)
          return fail(entry(number) + " verweist auf #" + std::to_string(target) + " der falschen Art.");
        // Dangling targets were skipped above, so each linked number has a node.
        if (f.nests) node.nested.push_back(target);
      }
    }
  }
  // The depth below each record and the Boolean operations the evaluation runs for it (once for every way
  // down to each: it evaluates a shared operand again for every use), each record visited once, without
  // recursion: a cycle meets a record still open.
  enum : std::uint8_t { unseen, open, done };
  // Depth and count are final only once the mark is done; until then they hold their zeros.
  struct State {
    std::uint8_t mark = unseen;
    int depth = 0;
    std::uint64_t booleans = 0;  // up to one past the limit
  };
  std::unordered_map<std::uint64_t, State> state;
  // Sum over the shape representations in the file, capped like the single counts.
  std::uint64_t booleans_in_shapes = 0;
  struct Frame {
    std::uint64_t number;
    // Index of the nested reference to visit next, so that a record resumes where it left off when
    // its child is finished.
    std::size_t next;
  };
  std::vector<Frame> stack;
  // Starts from each ruled record rather than from top-level ones only, so a cycle that no shape
  // leads to is found as well.
  for (const auto& [start, text] : ruled) {
    if (state[start].mark != unseen) continue;
    stack.push_back({start, 0});
    state[start].mark = open;
    while (!stack.empty()) {
      Frame& top = stack.back();
      const Node& node = nodes[top.number];
      if (top.next < node.nested.size()) {
        // The index is advanced before the push, which may reallocate the stack and leave `top`
        // dangling; after a push the loop goes round and fetches it anew.
        const std::uint64_t child = node.nested[top.next++];
        State& below = state[child];
        // An open record is still on the stack, so reaching it again closes a cycle. A finished
        // one is merely shared, and its stored values are used again.
        if (below.mark == open) return fail(entry(child) + " verweist auf sich selbst.");
        if (below.mark == unseen) {
          below.mark = open;
          stack.push_back({child, 0});
        }
        continue;
      }
      // All children are finished here. Depth is the longest way down: an extrusion has 0, a
      // clipping of it 1, a clipping of that 2.
      int depth = 0;
      // A Boolean counts itself plus the counts of its operands. If each one uses the previous
      // result for both operands, the counts run 1, 3, 7 and so on: 14 levels give 16383 and pass,
      // a fifteenth would give 32767 and is refused.
      std::uint64_t booleans = node.class_ == "IFCBOOLEANRESULT" || node.class_ == "IFCBOOLEANCLIPPINGRESULT";
      for (std::uint64_t child : node.nested) {
        const State& below = state[child];
        depth = std::max(depth, below.depth + 1);
        // Capped one past the limit, so that doubling chains cannot overflow while the excess
        // stays visible.
        booleans = std::min(booleans + below.booleans, max_boolean_operations + 1);
      }
      // A depth of 256 still passes, 257 does not.
      if (depth > max_geometry_nesting) return fail(entry(top.number) + " ist zu tief verschachtelt.");
      // A mapped representation counts for itself and again inside each shape that uses it: 5
      // operations mapped into two other shapes add up to 15.
      if (node.class_ == "IFCSHAPEREPRESENTATION")
        booleans_in_shapes = std::min(booleans_in_shapes + booleans, max_boolean_operations + 1);
      // The first test also catches a costly Boolean that belongs to no shape representation.
      if (booleans > max_boolean_operations || booleans_in_shapes > max_boolean_operations)
        return fail("Die Datei ist zu aufwendig für die 3D-Ansicht.");
      // Stored before the pop, because `top` refers into the stack.
      state[top.number] = {done, depth, booleans};
      stack.pop_back();
    }
  }
  return {};
}

}  // namespace ortval::ifc
