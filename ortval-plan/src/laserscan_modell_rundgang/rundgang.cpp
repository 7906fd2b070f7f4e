/*
 * Puts the as-built workflow window into the state of a numbered tour station and locates the
 * studio window that one station shows. run_asbuilt_tour_station switches on the number and fails
 * with a message when the preview, check, derivation or image check it needs is absent. Stations
 * share the window's state: 65 stores the image check that 66 to 68 look for before they refuse.
 */
#include "ortval-plan/src/laserscan_modell_rundgang/rundgang.hpp"

#include "ortval-plan/src/laserscan_modell_fenster/seiten.hpp"
#include "ortval-plan/src/laserscan_modell_werkzeug/werkzeug.hpp"

namespace ortval::laserscan::modell {

namespace {

void show_page(AsBuiltWindow& w, ToolPage page, std::uint8_t pane) {
  w.tool.page = page;
  w.tool.pane = pane;
}

}  // namespace

grundlage::Result<GapCursor> find_studio_window(const Derivation& d) {
  const std::vector<Choice>& rooms = d.recipe.rooms;
  for (std::size_t i = 0; i < rooms.size(); ++i)
    for (std::size_t j = 0; j < rooms[i].walls.size(); ++j)
      for (std::size_t k = 0; k < rooms[i].walls[j].cuts.size(); ++k) {
        const Cut& c = rooms[i].walls[j].cuts[k];
        // Both limits are strict: a cut 1.8 wide is passed over, one 2.0 wide with a sill of 0.9
        // matches.
        if (c.width > 1.8 && c.sill > 0.5) return GapCursor{i, j, k};
      }
  return grundlage::fail("Atelierfenster nicht gefunden.");
}

grundlage::Result<void> run_asbuilt_tour_station(AsBuiltWindow& w, app::EditorState& s, int station) {
  switch (station) {
    case 57: show_page(w, ToolPage::wall, 0); return {};
    case 58: show_page(w, ToolPage::wall, 1); return {};
    case 59: show_page(w, ToolPage::position, 0); return {};
    case 60:
      // The preview's presence tells whether the request worked; if not, the window's notice
      // becomes the reason. Confirmation comes only after that test.
      request_preview(w, s);
      if (!w.preview) return grundlage::fail(w.notice.empty() ? "Vorschau fehlt." : w.notice);
      w.confirmed = true;
      return {};
    case 61: return grundlage::fail("Die Konturprobe ist in diesem Programmstand nicht enthalten.");
    case 62:
      if (!w.check) return grundlage::fail("Bestandsprüfung fehlt.");
      w.check->pane = true;
      return {};
    case 65: {
      if (!w.derivation) return grundlage::fail("Entwurf fehlt.");
      auto found = find_studio_window(*w.derivation);
      if (!found) return std::unexpected(found.error());
      const auto [i, j, k] = *found;
      w.tool.page = ToolPage::wall;
      w.tool.pane = 1;
      w.tool.area = i;
      w.tool.wall = j;
      w.tool.cut = k;
      const Cut& cut = w.derivation->recipe.rooms[i].walls[j].cuts[k];
      // The derived gap only when the cut names one of its wall's gaps.
      const duzurazoruz::bestand::Opening* gap = nullptr;
      const Bundle& bundle = *w.derivation->bundle;
      // The cut's source is an index into the gaps of the same wall in the bundle, so room and
      // wall are bounds-checked before the gap list is touched. If a test fails, gap stays null.
      if (cut.source && i < bundle.rooms.size() && j < bundle.rooms[i].walls.size() &&
          *cut.source < bundle.rooms[i].walls[j].gaps.size())
        gap = &bundle.rooms[i].walls[j].gaps[*cut.source];
      w.tool.image_check = new_gap_image_check(i, j, k, cut, gap);
      return {};
    }
    case 66:
    case 67:
    case 68:
      if (!w.tool.image_check) return grundlage::fail("Bildprüfung fehlt.");
      return grundlage::fail("Die Schritte der Bildprüfung sind in diesem Programmstand nicht enthalten.");
    default: return {};
  }
}

}  // namespace ortval::laserscan::modell
