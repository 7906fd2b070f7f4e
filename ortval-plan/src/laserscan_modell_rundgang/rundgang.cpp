#include "ortval-plan/src/laserscan_modell_rundgang/rundgang.hpp"

#include "ortval-plan/src/laserscan_modell_fenster/seiten.hpp"

namespace ortval::laserscan::modell {

namespace {

void show_page(AsBuiltWindow& w, ToolPage page, std::uint8_t pane) {
  w.tool.page = page;
  w.tool.pane = pane;
}

}  // namespace

grundlage::Result<void> run_asbuilt_tour_station(AsBuiltWindow& w, app::EditorState& s, int station) {
  switch (station) {
    case 57: show_page(w, ToolPage::wall, 0); return {};
    case 58: show_page(w, ToolPage::wall, 1); return {};
    case 59: show_page(w, ToolPage::position, 0); return {};
    case 60:
      request_preview(w, s);
      if (!w.preview) return grundlage::fail(w.notice.empty() ? "Vorschau fehlt." : w.notice);
      w.confirmed = true;
      return {};
    case 61: return grundlage::fail("Die Konturprobe ist in diesem Programmstand nicht enthalten.");
    case 62:
      if (!w.check) return grundlage::fail("Bestandsprüfung fehlt.");
      w.check->pane = true;
      return {};
    case 65: return grundlage::fail("Das Atelierfenster ist in diesem Programmstand nicht enthalten.");
    case 66:
    case 67:
    case 68:
      if (!w.tool.image_check) return grundlage::fail("Bildprüfung fehlt.");
      return grundlage::fail("Die Schritte der Bildprüfung sind in diesem Programmstand nicht enthalten.");
    default: return {};
  }
}

}  // namespace ortval::laserscan::modell
