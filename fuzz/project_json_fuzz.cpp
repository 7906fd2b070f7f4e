// A JSON project document read every way the planner reads one: the version pre-check, the whole envelope
// with its identities, the model load, the bare document, and the partial views the store takes of other
// projects' rows. A refusal must say something; a document read must write and read back equal, a model
// loaded must export and open again.
#include <cstdint>
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "fuzz/plan_support.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/projekt/envelope.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"

namespace json = grundlage::json;
using fuzzing::require;

namespace {

template <class T>
void read_back(std::string_view text) {
  auto v = json::read<T>(text);
  if (!v) {
    require(!v.error().text.empty());
    return;
  }
  auto w = json::write(*v);
  require(w.has_value());
  auto back = json::read<T>(*w);
  require(back.has_value() && json::equal(*back, *v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::text_of(data, size);
  using namespace ortval;
  if (auto version = projekt::check_project_header(text); !version) require(!version.error().text.empty());
  if (auto file = projekt::read_project_file(text)) {
    if (auto w = projekt::write_project_file(file->file)) require(projekt::read_project_file(*w).has_value());
  } else {
    require(!file.error().text.empty());
  }
  if (auto loaded = modellkern::abbild::load_project_model(text))
    fuzzing::export_reopens(loaded->items, loaded->model);
  else
    require(!loaded.error().text.empty());
  read_back<projekt::Book>(text);
  read_back<projekt::Root>(text);
  read_back<projekt::ObjectItem>(text);
  return 0;
}
