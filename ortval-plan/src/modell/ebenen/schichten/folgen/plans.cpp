/*
 * Finds the sheet views that show a given wall and gives each a fingerprint of what it is drawn
 * from. The listing walks every page and slot, filters by the kind of view source, and keeps a
 * view only if its stored token equals the one the model's identities yield now. The fingerprint
 * is computed for the views that pass.
 */
#include "ortval-plan/src/modell/ebenen/schichten/folgen/plans.hpp"

#include <optional>
#include <tuple>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/plansprache/sprache.hpp"

namespace ortval::schichten {

using planbuch::Source;

// The section axis and the window spec enter the hash only for views that use them, so moving the
// section leaves the fingerprints of plan views alone. Sheet number, index, format and name are
// always included, so renaming a sheet changes the fingerprints of all its views. If the
// descriptor cannot be written as JSON, the result is empty.
std::string view_fingerprint(const projekt::Book& model, const planbuch::Sheet& sheet,
                             const planbuch::View& view) {
  std::optional<gebaeude::Axis> section;
  if (view.source.index() == Source::section) section = model.section;
  std::optional<detail::Spec> spec;
  if (view.source.index() == Source::detail)
    if (auto it = model.windows.find(std::get<Source::detail>(view.source).id); it != model.windows.end())
      spec = it->second;
  const auto descriptor =
      std::make_tuple(sheet.nr, sheet.index, sheet.format, sheet.name, view, section, spec);
  auto text = grundlage::json::write(descriptor);
  return text ? grundlage::hashing::sha256_hex(*text) : std::string();
}

std::vector<planbuch::Drawing> list_wall_plan_contents(const projekt::Book& model, std::size_t storey,
                                                       std::uint32_t wall_id,
                                                       const std::vector<const gebaeude::Item*>& openings) {
  std::vector<planbuch::Drawing> out;
  const auto& ids = model.identities;
  const auto& pages = model.sheets.pages;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const planbuch::Sheet& sheet = pages[page];
    for (std::size_t slot = 0; slot < sheet.views.size(); ++slot) {
      const planbuch::View& view = sheet.views[slot];
      std::string expected;
      bool direct = false;
      std::optional<std::uint32_t> id;
      switch (view.source.index()) {
        case Source::plan:
          if (std::get<Source::plan>(view.source) != storey) continue;
          expected = identitaet::identity_token_u64(ids, "storey", storey);
          direct = true;
          break;
        // Section views are not filtered by storey, so they are listed for every wall, but not as
        // direct.
        case Source::section:
          expected = identitaet::identity_token_u64(ids, "storey", std::get<Source::section>(view.source));
          break;
        // The expected token stays empty here, so an elevation is listed only if its own token is
        // empty.
        case Source::elevation:
          break;
        // A detail counts if it shows the wall itself or one of the openings passed in; only this
        // case fills in the item id.
        case Source::detail: {
          const std::uint32_t shown = std::get<Source::detail>(view.source).id;
          bool ours = shown == wall_id;
          for (const gebaeude::Item* o : openings) ours = ours || o->id == shown;
          if (!ours) continue;
          expected = identitaet::identity_token_u32(ids, "item", shown);
          direct = true;
          id = shown;
          break;
        }
        default:
          continue;
      }
      if (view.token != expected) continue;
      out.push_back({page,
                     slot,
                     view_fingerprint(model, sheet, view),
                     direct,
                     id,
                     sheet.nr,
                     sheet.index,
                     plansprache::localized_view_label(view.source, model.meta, model)});
    }
  }
  return out;
}

}  // namespace ortval::schichten
