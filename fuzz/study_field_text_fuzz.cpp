// Text typed into the study window's fields: a number with a decimal comma, or a local path. A number
// read must be finite and read back from its own field text; a path taken must be absolute and local.
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "fuzz/support.hpp"
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/src/ui/style/style.hpp"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto text = fuzzing::text_of(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    const auto v = studie::ui::parse_field_number(text);
    if (!v) return 0;
    require(std::isfinite(*v));
    const auto back = studie::ui::parse_field_number(studie::ui::format_field_number(*v, 0, 17));
    require(back && std::abs(*back - *v) <= 1e-12 * std::max(1.0, std::abs(*v)));
  } else {
    const auto p = studie::ui::parse_local_path(text);
    if (!p) {
      require(!p.error().text.empty());
      return 0;
    }
    require(std::filesystem::path(*p).is_absolute() && p->find("://") == std::string::npos);
  }
  return 0;
}
