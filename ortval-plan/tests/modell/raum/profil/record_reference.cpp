// Records "referenz.json" for the rotation images of the campus test: the check preview's checksums of the
// office parks "klein", "gross" and "xxl", drawn by this build's renderers. Run it only when the renderers
// are meant to draw differently; the file it writes then becomes the kept reference.
#include <fstream>
#include <iostream>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/modell/raum/profil/reference_check.hpp"

int main(int argc, char** argv) {
  using namespace ortval;
  namespace json = grundlage::json;
  if (argc != 2) {
    std::cerr << "Zieldatei fehlt.\n";
    return 2;
  }
  json::Array entries;
  for (const char* key : {"klein", "gross", "xxl"}) {
    auto size = bueropark::parse_park_size(key);
    if (!size) return std::cerr << size.error().text << '\n', 1;
    auto park = bueropark::build_office_park_model(*size);
    if (!park) return std::cerr << park.error().text << '\n', 1;
    entries.push_back(raum::profil::record_reference_entry(key, park->working, park->model));
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << json::write_pretty(json::Value(std::move(entries))) << '\n';
  out.close();
  if (!out) return std::cerr << argv[1] << " · nicht geschrieben\n", 1;
  return 0;
}
