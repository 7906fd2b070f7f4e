#pragma once
// Geometry evaluation of the IFC reader: a whole STEP text set up once, then products evaluated by STEP
// number into triangle meshes in world coordinates with their openings cut, through IFC++ and Carve
// behind an opaque handle.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plattform::ifc {

// Corners are positions + origin; indices three at a time.
struct Mesh {
  std::vector<std::array<float, 3>> positions;
  std::array<double, 3> origin{};
  std::vector<std::uint32_t> indices;
};

// Appends the triangles of one planar face, its corners indices into the positions in order around it: a
// fan when the face is convex, else clipped as a polygon in its plane, so that no triangle covers what lies
// outside the face.
void triangulate_face(Mesh& mesh, const std::vector<std::uint32_t>& corners);

// What `unbalanced_edges` sorts with, kept from mesh to mesh.
struct EdgeScratch {
  std::vector<std::uint32_t> start, fill;
  std::vector<std::uint64_t> edges;
};

// The edges of triangles over corners numbered below `corners` walked more often one way than the other:
// none on a closed surface. An edge from a corner to itself is no edge. Grouped by their lower corner (a
// counting sort, linear), then matched among each corner's few.
std::size_t unbalanced_edges(std::span<const std::array<std::uint32_t, 3>> triangles, std::size_t corners,
                             EdgeScratch& scratch);

// The records of a STEP text with the records each refers to, to cut out what a part of its products
// needs.
class RecordGraph {
 public:
  explicit RecordGraph(std::string_view text);  // the text must outlive the graph
  // The text with only the records these products need, in the text's order: their own and what they
  // refer to, the project (units, contexts), the openings that void any element among them, and the
  // elements with openings that aggregate any of them. Evaluating the products in it gives what
  // evaluating them in the whole text gives, at a fraction of the reading.
  std::string part(std::span<const std::uint64_t> products) const;
  // The products shared out among `count` parts of about equal work, each part as positions into
  // `products` in their order: the work of a product told by the bytes of the records it needs of its
  // own. The same products always give the same parts.
  std::vector<std::vector<std::size_t>> shares(std::span<const std::uint64_t> products,
                                               std::size_t count) const;

 private:
  static constexpr std::uint32_t none = 0xffffffffu;
  std::uint32_t find(std::uint64_t number) const;
  std::string_view text_;
  std::size_t data_ = 0;  // where the first record starts
  struct Entry {
    std::uint64_t number;
    std::string_view text;
  };
  std::vector<Entry> records_;
  bool dense_ = true;
  std::vector<std::uint32_t> by_number_;  // by number where the numbers are dense, else sorted by number
  std::vector<std::uint32_t> ref_start_, refs_;
  std::vector<std::uint32_t> projects_;
  // Reverse relations: the voids of an element, the aggregations a product is part of, as records.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> voids_, parts_;  // (element or part, relation)
};

class GeometryModel {
 public:
  // Reads the text and evaluates every product; with `whole` false only reads it, and `convert` names
  // the products to evaluate. A text IFC++ cannot read gives a model without products.
  explicit GeometryModel(std::string_view text, bool whole = true);
  ~GeometryModel();
  GeometryModel(const GeometryModel&) = delete;
  GeometryModel& operator=(const GeometryModel&) = delete;

  double length_factor() const;   // metres per file length unit, as the evaluation applies it
  bool factor_uncertain() const;  // no unit assignment found: the factor is IFC++'s default
  // Why the whole text gives no bodies, in German, where the evaluation refused it: its solids together
  // are beyond the reading's budget ("Die Datei ist zu aufwendig für die 3D-Ansicht.").
  std::optional<std::string> failure() const;
  // How many solids the reader's own tessellation made: only those the shapes of products reach.
  std::size_t tessellated_items() const;
  // Evaluates these products of a model read without `whole`, with the openings of any element cut from
  // those of them it aggregates, as reading the whole text would; the rest evaluate to none. For
  // evaluating a text's products in parts, each part in a process of its own.
  void convert(std::span<const std::uint64_t> products);
  // None when the number names no product of the text or its shape could not be evaluated.
  std::optional<Mesh> evaluate(std::uint64_t step_number) const;
  // Why the product has no body, in German, when the reader's own tessellation of one of its solids (or
  // of an opening it has) failed: a bad radius, a directrix with a gap, a face without outer bound, a
  // curved face of an advanced boundary. Such a product evaluates to none.
  std::optional<std::string> refusal(std::uint64_t step_number) const;

  // True when the reader decoded the record under this number while reading the text.
  bool holds(std::uint64_t step_number) const;
  // A product record the reader left out, its class unknown to the reader's schema: decoded from its STEP
  // attribute texts as a generic element (GlobalId to Representation, the rest unset) with references
  // resolved among the records the reader holds, its openings attached, evaluated and kept under the
  // number for `evaluate`. The error text when the reader cannot decode or evaluate it.
  std::optional<std::string> decode_product(std::uint64_t step_number,
                                            std::span<const std::string> attributes,
                                            std::span<const std::uint64_t> openings);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plattform::ifc
