// Reads arbitrary bytes as several records (enumerations of every form, maps, optional and nested values);
// whatever reads must write, read back equal and show a diagnostic text; whatever fails must say where.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/json/fixtures.hpp"

namespace json = grundlage::json;

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

template <class T>
void check(std::string_view text) {
  auto v = json::read<T>(text);
  if (!v) {
    require(v.error().text.find(" at line ") != std::string::npos);
    return;
  }
  for (bool pretty : {false, true}) {
    auto w = pretty ? json::write_pretty(*v) : json::write(*v);
    require(w.has_value());  // nothing read can be refused: read floats are finite
    auto back = json::read<T>(*w);
    require(back.has_value() && json::equal(*back, *v));
  }
  json::Value tree = json::to_value(*v);
  require(json::parse_value(json::write(tree)).value() == tree);
  require(!json::debug_text(*v).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  check<jt::Everything>(text);
  check<jt::Opts>(text);
  check<jt::Shade>(text);
  check<jt::Lax>(text);
  check<std::vector<jt::Op>>(text);
  check<std::vector<jt::Evidence>>(text);
  check<std::vector<jt::Place>>(text);
  check<std::map<std::string, std::vector<jt::Kind>>>(text);
  check<jt::KeyMap>(text);
  check<std::vector<jt::Counts>>(text);
  auto v = json::parse_value(text);
  if (v) require(json::parse_value(json::write_pretty(*v)).value() == *v);
  return 0;
}
