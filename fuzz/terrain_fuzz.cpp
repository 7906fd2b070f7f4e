// The site's outside inputs: a reference OBJ file read as a new reference or as the next version of an
// existing one, and a typed earthworks order. The first byte picks which. A refusal must say something; a
// mesh taken must pass the reference check and write an OBJ file that reads back to the same mesh.
#include <cstdint>
#include <optional>

#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/gelaende/order.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/modell/gelaende/obj/obj.hpp"

using fuzzing::require;
using namespace ortval::gelaende;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto text = fuzzing::text_of(data + 1, size - 1);
  if (data[0] % 3 == 2) {
    if (auto o = parse_earthworks_order(text, Grade{10, 20, 235.4, 0.02, -0.01}); !o)
      require(!o.error().text.empty());
    return 0;
  }
  std::optional<Meta> existing;
  if (data[0] % 3 == 1) {
    existing = new_free_meta("vorher.obj");
    existing->unit = "cm";
    existing->version = 3;
  }
  auto mesh = read_free_obj(text, "gelaende.obj", existing);
  if (!mesh) {
    require(!mesh.error().text.empty());
    return 0;
  }
  require(validate_free(*mesh).has_value());
  auto written = write_free_obj(*mesh);
  require(written.has_value());
  auto back = read_free_obj(*written, "gelaende.obj");
  require(back.has_value() && *back == *mesh);
  return 0;
}
