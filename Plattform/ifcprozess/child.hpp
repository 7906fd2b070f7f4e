#pragma once
// The geometry evaluation of an outside IFC text in a short-lived child process of ours: the text and the
// products go to the child on its standard input, the meshes come back on its standard output in a small
// format of our own, checked here before anything is handed on. A crash, hang or memory exhaustion of the
// child costs a message, never the caller's process.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Plattform/ifc/geometry.hpp"

namespace plattform::ifc {

struct ChildProduct {
  std::uint64_t number{};
  // For a product the reader's schema lacks: its attributes as STEP texts and its openings (see
  // GeometryModel::decode_product); empty for one the reader decodes itself.
  std::vector<std::string> attributes;
  std::vector<std::uint64_t> openings;
};

struct ChildBody {
  std::uint64_t number{};
  std::optional<Mesh> mesh;
  std::optional<std::string> refusal;       // GeometryModel::refusal
  std::optional<std::string> decode_error;  // GeometryModel::decode_product's error
  bool too_many = false;  // its mesh was beyond the triangles of a whole text and stayed with the child
};

struct ChildResult {
  double length_factor = 1.0;
  bool factor_uncertain = true;
  bool fixed_layout = false;  // address randomisation was off for the child
  // The meshes together passed ChildLimits::triangles: no bodies then, none of them laid out; the length
  // factor is the child's all the same, so that a scale that does not fit is still told first.
  bool over_triangles = false;
  std::vector<ChildBody> bodies;  // in the order of the products asked for
};

struct ChildLimits {
  std::uint64_t address_space = 16ull << 30;  // bytes
  unsigned cpu_seconds = 300;
  // On the clock, for a child that waits rather than computes; 0 for none.
  unsigned wall_seconds = 600;
  // Children that share the products, each with the whole text; 0: as the text's size asks.
  unsigned parts = 0;
  // The triangles of the whole text: a child stops before meshing further products once its meshes pass
  // them, and an answer announcing more is refused before its meshes are taken. A mesh of more than three
  // times as many corners or indices is no body and stays with the child. The answer's size follows.
  std::uint64_t triangles = 350000;
  bool operator==(const ChildLimits&) const = default;
};

// A text from this size on is evaluated by this many children, each reading the whole text and
// evaluating its own part of the products: reading the text is a small share of a large file's
// evaluation. A fixed count, so that the parts and with them the bodies are the same on every machine.
inline constexpr std::size_t kPartedText = 1u << 20, kParts = 4;

// While one of these lives (an IFC window is open), children of the usual limits, as many as a reading has
// parts, are started ahead and wait for the next reading; once the last is gone, the waiting children are
// ended.
[[nodiscard]] std::shared_ptr<const void> hold_spare_child();

// The child's executable beside the running program, else where the build put it.
std::string geometry_child_program();

// Evaluates the products in a child; ends it at once when `cancel` is set ("Abgebrochen."). A child that
// fails gives "Die IFC-Datei ließ sich nicht auswerten. Eigenes Modell bleibt verfügbar." with its reason:
// a signal, the time limit (CPU or clock), the memory limit. Each call has a child of its own: none waits
// for another.
// A text beyond the evaluation's budget gives "Die Datei ist zu aufwendig für die 3D-Ansicht."
// `stop` ends the child as `cancel` does, for a caller that refuses the text meanwhile for reasons of its
// own.
std::expected<ChildResult, std::string> evaluate_in_child(
    std::string_view text, std::span<const ChildProduct> products, const std::atomic<bool>* cancel,
    const ChildLimits& limits = {}, const std::string& program = geometry_child_program(),
    const std::atomic<bool>* stop = nullptr);

// A reading under way: its text goes to the children from the start, so that they read it while the
// caller still gathers the products; `finish`, called once, hands them the products and takes their
// answers (as `evaluate_in_child`). A reading left unfinished ends its children.
class ChildReading {
 public:
  explicit ChildReading(std::string_view text, const ChildLimits& limits = {},
                        const std::string& program = geometry_child_program());
  ~ChildReading();
  ChildReading(const ChildReading&) = delete;
  ChildReading& operator=(const ChildReading&) = delete;
  std::expected<ChildResult, std::string> finish(std::span<const ChildProduct> products,
                                                 const std::atomic<bool>* cancel,
                                                 const std::atomic<bool>* stop = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The wire format, shared with the child.
namespace wire {
inline constexpr std::string_view request_magic = "ORTVAL-IFC-Q2\n";
inline constexpr std::string_view answer_magic = "ORTVAL-IFC-A1\n";
inline constexpr std::string_view answer_end = "ENDE\n";
inline constexpr int exit_memory = 3;      // the child ran out of its address space
inline constexpr int exit_input = 4;       // the request could not be read
inline constexpr int exit_costly = 5;      // the text is beyond the evaluation's budget
inline constexpr int exit_unconfined = 7;  // the child could not shut itself in
// In place of the product count: the meshes passed the whole text's triangles, no product follows.
inline constexpr std::uint64_t over_count = ~std::uint64_t{0};

// What an answer's meshes may still hold of a whole text's triangles, shared by the answers of its parts.
struct Budget {
  std::uint64_t indices{}, positions{};  // three per triangle each
};
inline Budget budget_of(const ChildLimits& limits) {
  return {3 * limits.triangles, 3 * limits.triangles};
}
// The most bytes an answer for this many products can take within such a budget.
std::uint64_t answer_bound(std::size_t products, const Budget& budget);
// The answer as a child wrote it, checked: the products asked for in their order, counts within bounds,
// finite corners, indices within the corners and three to a triangle, texts in UTF-8. None when anything is
// out of form. Meshes that pass what `budget` still holds, or the child's word that its meshes did, give
// `over_triangles` without bodies, with the answer's length factor; the meshes taken are charged to it.
std::optional<ChildResult> parse_answer(std::string_view data, std::span<const ChildProduct> products,
                                        Budget& budget);
}  // namespace wire

}  // namespace plattform::ifc
