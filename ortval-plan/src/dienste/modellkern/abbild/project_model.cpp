/*
 * Turns project text into a checked model and holds the checks that loaded, changed and newly
 * identified models share. load_project_model reads the text and then splits by file version:
 * format 1 goes through apply_identities, which demands identity entries and refuses dangling
 * derived parts, while older text gets missing project data filled in and its derived parts
 * recomputed. On both paths check_loaded_model runs before the identities or derived parts are
 * worked out from the items. The checks stop at their first failure, so the order of the calls
 * decides which message comes back.
 */
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"

#include <cmath>
#include <cstdio>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/daten/serie/vorlagen.hpp"
#include "ortval-plan/src/daten/technik/upkeep.hpp"
#include "ortval-plan/src/dienste/modellkern/pruefung/model_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/derived.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"

namespace ortval::modellkern::abbild {
namespace {

using grundlage::fail;
using grundlage::Result;

// Name-based UUID (version 5, SHA-1) in the URL namespace, as 32 lowercase hexadecimal digits.
std::string uuid5_url_hex(std::string_view name) {
  const ifc::Guid128 id = ifc::name_uuid_v5(name);
  // Room for 32 digits and the terminating zero. Each half is padded to 16 digits, so a half of
  // 0x1f becomes fourteen zeros and then 1f; unpadded halves could give two different ids the same
  // text.
  char buf[33];
  std::snprintf(buf,
                sizeof buf,
                "%016llx%016llx",
                static_cast<unsigned long long>(id.high),
                static_cast<unsigned long long>(id.low));
  return buf;
}

}  // namespace

bool section_line_valid(const gebaeude::Axis& line) {
  // The comparison is negated so that a NaN coordinate, which compares false with everything, is
  // refused too. Exactly 300005.0 still passes.
  for (double v : {line.a.x, line.a.y, line.b.x, line.b.y})
    if (!(std::fabs(v) <= 300005.0)) return false;
  // Two raster points 5 cm apart can lie a hair below 0.05 apart in binary (0.2 and 0.25): they count as
  // 5 cm, so that a line the section tool placed is always saved.
  return std::hypot(line.b.x - line.a.x, line.b.y - line.a.y) >= 0.05 - 1e-9;
}

namespace {

// The project data of every plan state: two records each, a third when a suggestion is kept.
Result<void> check_release_data(const projekt::Book& model) {
  // Exactly 100 plan states pass. The count is tested first, so an oversized list is refused
  // without being walked.
  if (model.releases.size() > 100) return fail("Zu viele Planstände.");
  for (const auto& release : model.releases) {
    if (auto r = buero::validate_project_meta(release.prior); !r) return r;
    if (auto r = buero::validate_project_meta(release.result); !r) return r;
    if (release.suggested)
      if (auto r = buero::validate_project_meta(*release.suggested); !r) return r;
  }
  return {};
}

// The record checks in their order: items, project data, services, opening templates, plan states,
// building, section line, component types.
Result<void> check_model_parts(const gebaeude::Items& items, const projekt::Book& model, bool working_only) {
  if (auto r = kern::check_storey_items(items); !r) return r;
  if (auto r = buero::validate_project_meta(model.meta); !r) return r;
  if (auto r = technik::validate_technical_nodes(model.tech.nodes); !r) return r;
  // This validator, like find_wall_type_deviation below, gives a message when something is wrong
  // and nothing when all is well, so a true value here means failure, the reverse of the Result
  // checks around it.
  if (auto m = serie::validate_opening_templates(model.profiles)) return fail(*m);
  if (auto r = check_release_data(model); !r) return r;
  // A model without a house skips this step. working_only is set by check_changed_items alone,
  // whose precondition is that the model passed the full check before.
  if (model.house)
    if (auto r = working_only ? gebaeude::validate_working_storey(*model.house, items)
                              : gebaeude::validate_house(*model.house, items);
        !r)
      return r;
  if (model.section && !section_line_valid(*model.section))
    return fail("Die gespeicherte Schnittlinie ist ungültig.");
  if (auto r = gebaeude::check_type_book(model.types, items, model.house); !r) return r;
  if (auto deviation = ifc::find_wall_type_deviation(model.types, model.walls)) return fail(*deviation);
  return {};
}

}  // namespace

Result<void> check_project_data(const projekt::Book& model) {
  if (auto r = buero::validate_project_meta(model.meta); !r) return r;
  return check_release_data(model);
}

Result<void> check_loaded_model(const gebaeude::Items& items, const projekt::Book& model) {
  return check_model_parts(items, model, false);
}

Result<void> check_changed_items(const gebaeude::Items& items, const projekt::Book& model) {
  if (auto r = check_model_parts(items, model, true); !r) return r;
  return check_derived_parts(items, model);
}

Result<void> check_derived_parts(const gebaeude::Items& items, const projekt::Book& model) {
  // Recomputing the derived parts only drops details of missing items, so the recomputed copy equals the
  // model exactly when nothing would be dropped.
  if (!gebaeude::derived_parts_current(model, items))
    return fail(
        "Ein Verweis aus Technik oder Detailplanung führt zu einem fehlenden oder unpassenden Bauteil.");
  // After check_loaded_model this test is a repeat; it matters when check_derived_parts is called
  // by itself.
  if (auto r = technik::validate_technical_nodes(model.tech.nodes); !r) return r;
  return pruefung::check_model(items, model);
}

Result<void> apply_identities(const gebaeude::Items& items, projekt::Book& model,
                              const std::vector<identitaet::Entry>& entries) {
  if (model.meta.uid.empty()) return fail("Die Projektkennung fehlt.");
  if (auto r = check_loaded_model(items, model); !r) return r;
  // The outline is taken from items that have just passed the checks. The old map stays in place
  // until the new one is complete, but if check_derived_parts then refuses, the model already
  // carries the new map.
  auto map = identitaet::build_identity_map(entries, gebaeude::model_outline(model, items));
  if (!map) return std::unexpected(map.error());
  model.identities = std::move(*map);
  return check_derived_parts(items, model);
}

Result<LoadedModel> load_project_model(std::string_view text) {
  auto read = projekt::read_project_file(text);
  if (!read) return std::unexpected(read.error());
  projekt::File& file = read->file;
  LoadedModel out;
  out.items = std::move(file.items);
  if (read->version == projekt::FileVersion::format_1) {
    if (!file.cad_vela) return fail("Die Projektdaten für Format 1 fehlen.");
    out.model = std::move(*file.cad_vela);
    // apply_identities tests the uid as well; testing it here first means that a text lacking both
    // uid and identities is reported for the uid.
    if (out.model.meta.uid.empty()) return fail("Die Projektkennung fehlt.");
    if (!file.identities) return fail("Die Objektkennungen für Projektformat 1 fehlen.");
    if (auto r = apply_identities(out.items, out.model, *file.identities); !r)
      return std::unexpected(r.error());
    return out;
  }
  // Older text may lack the project data altogether and then starts from a default book, where
  // format 1 fails.
  out.model = file.cad_vela ? std::move(*file.cad_vela) : projekt::default_book();
  if (out.model.meta.uid.empty()) {
    out.model.meta = messung::new_project_meta("Bestandsplan");
    // Must follow the line above, which replaces the whole header. The uid depends on the text
    // alone: loading the same text again gives the same uid, while an edited text gets another.
    // Six characters of prefix and 32 digits make 38.
    out.model.meta.uid = "O-ALT-" + uuid5_url_hex(grundlage::text::replace_malformed_utf8(text));
  }
  if (file.identities) return fail("Die Dateiversion für die Objektkennungen fehlt.");
  if (auto r = check_loaded_model(out.items, out.model); !r) return std::unexpected(r.error());
  // Recomputing drops details of missing items, which format 1 refuses through check_derived_parts
  // instead. It comes before check_model so that the remaining parts are the ones judged.
  gebaeude::recompute_derived_parts(out.model, out.items);
  if (auto r = pruefung::check_model(out.items, out.model); !r) return std::unexpected(r.error());
  out.older_format = true;
  return out;
}

}  // namespace ortval::modellkern::abbild
