/*
 * Opens the store and verifies it into an in-memory image within one deferred transaction. The
 * house then comes from the image's body and the items from its rows, without further queries. A
 * failed step returns its error, so a partly filled plan never gets out.
 */
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/reference_plan.hpp"

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/grund/names.hpp"
#include "ortval-plan/src/daten/projekt/envelope.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/store.hpp"

namespace ortval::modellkern::speicher {

namespace {
const char* const text_invalid = "Ungültige Parameter in der Projektdatei. ";
}

grundlage::Result<ReferencePlan> read_reference_plan(const std::string& path,
                                                     const grundlage::CancelFlag& cancel) {
  auto conn = open_project_store(path, false);
  if (!conn) return std::unexpected(conn.error());
  if (auto r = execute_statement(*conn, "BEGIN DEFERRED"); !r) return std::unexpected(r.error());
  auto verified = verify_project_store(*conn, cancel);
  if (!verified) return std::unexpected(verified.error());
  if (auto r = execute_statement(*conn, "COMMIT"); !r) return std::unexpected(r.error());

  auto root = grundlage::json::read<projekt::Root>(verified->image.body);
  if (!root) return grundlage::fail(text_invalid + root.error().text);
  ReferencePlan out;
  out.house = std::move(root->book.house);
  grund::drop_bidi_controls(out.house);
  // The count comes from out.house because root's house has been moved from. Without a house,
  // storey 0 is the only one.
  out.storeys.resize(out.house ? out.house->levels.size() : 1);
  for (const auto& [token, row] : verified->image.rows) {
    if (row.kind != "WALL" && row.kind != "WINDOW" && row.kind != "DOOR") continue;
    // With 3 levels the lists are 0 to 2, so a row for storey 3 fails here instead of indexing
    // past the end.
    if (row.storey >= out.storeys.size()) return grundlage::fail(text_digest_mismatch);
    auto object = grundlage::json::read<projekt::ObjectItem>(row.body);
    if (!object) return grundlage::fail(text_invalid + object.error().text);
    out.storeys[row.storey].push_back(std::move(object->item));
  }
  return out;
}

}  // namespace ortval::modellkern::speicher
