#include "ortval-plan/src/programm/profilbau/probe/lauf.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <cstdio>

namespace ortval::profilbau::lauf {

grundlage::Result<void> require(bool condition, const char* sentence) {
  if (!condition) return grundlage::fail(sentence);
  return {};
}

Snapshot snapshot(const app::EditorState& s) {
  return {s.document.items, gebaeude::clone_model(s.document.model)};
}

bool equals(const gebaeude::Items& items, const projekt::Book& model, const Snapshot& c) {
  return gebaeude::same_items(items, c.items) && gebaeude::models_equal(model, c.model);
}

grundlage::Result<std::filesystem::path> measuring_folder(const std::filesystem::path& test_folder,
                                                          const std::string& variant, const char* none_free) {
  namespace fs = std::filesystem;
  for (int n = 1; n <= 999; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%s-%02d", kVersion, variant.c_str(), n);
    const fs::path candidate = test_folder / name;
    std::error_code ec;
    (void)fs::symlink_status(candidate, ec);
    if (!ec && fs::exists(fs::symlink_status(candidate, ec))) continue;
    fs::create_directories(candidate, ec);
    if (ec) return grundlage::fail(grundlage::folder_error_text(ec));
    return candidate;
  }
  return grundlage::fail(none_free);
}

}  // namespace ortval::profilbau::lauf
