// Outside IFC STEP files. The first byte picks the mode:
//   0  the IFC file inventory (`check_ifc_file`) of the bytes as they stand
//   1  the same with the bytes as the data section behind a fixed IFC4 header and before the end marker,
//      so mutations land in the records rather than in the header
//   2  the reader's own STEP layer: header schema, the record scanner, each record parsed and its strings
//      decoded, and the whole bytes decoded as one STEP string
//   3  the bytes read into reference bodies (`build_ifc_reference_bodies`), geometry evaluated by IFC++ in
//      the geometry child, and when they read, into reference elements (`read_reference_ifc`)
//   4  the same with the bytes as the data section, as in mode 1
// A refusal is one sound German message; what is read must lie within the bounds the readers promise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/ifc/ifc.hpp"
#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/ifc/check/step_entity.hpp"
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"
#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"

using fuzzing::require;
namespace pi = plattform::ifc;
namespace oi = ortval::ifc;

namespace {

constexpr std::string_view header =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [ReferenceView]'),'2;1');\n"
    "FILE_NAME('f.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n";
constexpr std::string_view trailer = "\nENDSEC;\nEND-ISO-10303-21;\n";

std::string as_data_section(std::string_view records) {
  return std::string(header) + std::string(records) + std::string(trailer);
}

template <class R>
void sound(const R& r) {
  if (!r)
    require(!r.error().text.empty() && r.error().text.size() <= 1024 &&
            grundlage::text::valid_utf8(r.error().text));
}

void check_inventory(std::string_view file) {
  auto inv = oi::check_ifc_file(file);
  sound(inv);
  if (!inv) return;
  require(pi::recognise_schema(inv->schema).has_value() && grundlage::text::valid_utf8(inv->schema));
  require(inv->entity_count > 0 && inv->warnings.size() <= 12);
  std::uint64_t counted = 0;
  for (const auto& [name, n] : inv->class_counts) counted += n;
  require(inv->products.size() <= counted && counted <= inv->entity_count);
  require(grundlage::text::valid_utf8(inv->project_name));
  for (const auto& w : inv->warnings) require(grundlage::text::valid_utf8(w));
  if (inv->length_unit) require(inv->length_unit->scale > 0 && !inv->length_unit->label.empty());
}

void decoded_texts(const std::vector<oi::StepValue>& values) {
  for (const auto& v : values) {
    if (v.kind == oi::StepValue::Kind::text) require(grundlage::text::valid_utf8(oi::attribute_text(&v)));
    if (v.kind == oi::StepValue::Kind::list || v.kind == oi::StepValue::Kind::typed) decoded_texts(v.items);
  }
}

void check_step_layer(std::string_view file) {
  if (auto name = pi::header_schema(file)) {
    require(!name->empty());
    (void)pi::recognise_schema(*name);
  }
  pi::Scanner scanner(file);
  pi::Record rec;
  while (scanner.next(rec) == pi::Scanner::Step::record) {
    require(!rec.text.empty() && rec.text.front() == '#' && !rec.name.empty());
    require(rec.text.data() >= file.data() && rec.text.data() + rec.text.size() <= file.data() + file.size());
    require(scanner.last_number() == rec.number);
    // The parser leaves nesting to its callers: only records no deeper than the inventory allows.
    std::size_t opened = 0;
    for (char c : rec.text) opened += c == '(';
    if (opened > 64) continue;
    auto entity = oi::parse_step_entity(rec.text);
    sound(entity);
    if (!entity) continue;
    require(entity->name == rec.name);
    decoded_texts(entity->attributes);
    (void)pi::lookup_class(pi::Schema::ifc4, std::string(entity->name));
  }
  require(grundlage::text::valid_utf8(pi::decode_step_string(file)));
}

void check_bodies(std::string_view file) {
  auto model = oi::build_ifc_reference_bodies(file, grundlage::new_cancel_flag());
  sound(model);
  if (!model) return;
  require(!model->bodies.empty() && model->unit_scale > 0 && model->problems.size() <= 8);
  std::uint64_t triangles = 0;
  for (const auto& b : model->bodies) {
    require(!b.triangles.empty() && grundlage::text::valid_utf8(b.name) &&
            grundlage::text::valid_utf8(b.global_id));
    triangles += b.triangles.size();
    for (int d = 0; d < 3; ++d)
      require(std::isfinite(b.min[d]) && std::isfinite(b.max[d]) && b.min[d] <= b.max[d]);
    for (const auto& t : b.triangles)
      for (const auto& c : t)
        for (int d = 0; d < 3; ++d) require(c[d] >= b.min[d] && c[d] <= b.max[d]);
  }
  require(triangles == model->triangle_count && triangles <= 350000);

  auto reference = ortval::referenzen::read_reference_ifc(file, grundlage::new_cancel_flag());
  sound(reference);
  if (!reference) return;
  require(reference->fingerprint.size() == 64 && reference->length_unit == model->unit_label);
  for (const auto& n : reference->notes) require(grundlage::text::valid_utf8(n));
  for (const auto& [gid, e] : reference->elements) {
    require(gid.size() == 22 && grundlage::text::valid_utf8(e.name) &&
            grundlage::text::valid_utf8(e.predefined_type));
    require(std::isfinite(e.area) && e.area >= 0 &&
            (!e.volume || (std::isfinite(*e.volume) && *e.volume >= 0)));
    require(std::is_sorted(e.related.begin(), e.related.end()));
    for (const auto& [key, v] : e.properties)
      require(grundlage::text::valid_utf8(key) && grundlage::text::valid_utf8(v.text));
    if (e.box) require(e.box->size_x >= 0.001 && e.box->size_x <= 500 && e.box->height <= 500);
  }
}

}  // namespace

// Carve and IFC++ leave blocks behind on some broken files (Carve's Boolean collector, IFC++'s measure
// values): Debian's code, not the reader's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libcarve.so\nleak:libIfcPlusPlus.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const std::string_view bytes = fuzzing::text_of(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      check_inventory(bytes);
      break;
    case 1:
      check_inventory(as_data_section(bytes));
      break;
    case 2:
      check_step_layer(bytes);
      break;
    case 3:
      check_bodies(bytes);
      break;
    default:
      check_bodies(as_data_section(bytes));
      break;
  }
  return 0;
}
