#include "ortval-plan/src/fenster/tafeln/buero/dialog/vorlage.hpp"

#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::buero {

OfficeSettings snapshot_office_settings(const app::Document& state) {
  return {state.model.meta, state.model.office};
}

OfficeDialogState open_office_dialog(const app::Document& state, bool italian) {
  OfficeDialogState d;
  auto [meta, office] = snapshot_office_settings(state);
  d.base_meta = d.meta = std::move(meta);
  d.base_office = d.office = std::move(office);
  d.open = true;
  d.italian = italian;
  return d;
}

bool office_settings_changed(const OfficeDialogState& d) {
  return d.open && (d.meta != d.base_meta || d.office != d.base_office);
}

grundlage::Result<void> apply_office_settings(const OfficeDialogState& d, app::EditorState& state) {
  if (!d.confirming || !office_settings_changed(d)) return grundlage::fail("Änderungen zuerst prüfen.");
  if (state.document.model.meta != d.base_meta || state.document.model.office != d.base_office)
    return grundlage::fail("Der Planstand hat sich geändert. Vorlage neu öffnen.");
  if (auto ok = validate_project_meta(d.meta); !ok) return ok;
  if (auto ok = check_office_template(d.office); !ok) return ok;
  projekt::Book model = state.document.model;
  model.office = d.office;
  if (model.meta != d.meta) {
    model.releases.push_back(
        ausgabe::Change{model.meta, std::nullopt, d.meta, std::string(office_change_label)});
    if (model.releases.size() > 100) model.releases.erase(model.releases.begin());
    model.meta = d.meta;
  }
  return app::commit_model_change(state, state.document.items, std::move(model), false);
}

grundlage::Result<void> write_template_file(const std::string& path, const Template& t) {
  return dateien::write_file_atomically(path, template_file_text(t), [&t](std::string_view bytes) {
    return verify_written_template(bytes, t);
  });
}

}  // namespace ortval::buero
