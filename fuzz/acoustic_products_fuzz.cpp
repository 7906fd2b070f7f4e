// An acoustic product data sheet imported into a variant. A refused file must say why and leave the acoustic
// inputs as they were; a file taken gives inputs that take the same file again unchanged.
#include <cstdint>

#include "fuzz/support.hpp"
#include "ortval-study/src/catalog/acoustic_products.hpp"

using fuzzing::require;
namespace catalog = studie::catalog;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = fuzzing::text_of(data, size);
  if (auto rows = catalog::read_product_rows(bytes); rows) {
    if (auto ok = catalog::check_product_rows(*rows); !ok) require(!ok.error().text.empty());
  } else {
    require(!rows.error().text.empty());
  }
  studie::records::Acoustics a{};
  const auto before = a;
  auto r = catalog::import_acoustic_products_csv(a, bytes);
  if (!r) {
    require(!r.error().text.empty());
    require(a == before);
    return 0;
  }
  const auto taken = a;
  require(catalog::import_acoustic_products_csv(a, bytes).has_value());
  require(a == taken);
  return 0;
}
