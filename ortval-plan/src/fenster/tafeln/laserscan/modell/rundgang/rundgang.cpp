/*
 * Puts the as-built window into fixed states by station number: a station writes the window's
 * record or calls the window's own operations, and gives a message when something it builds on is
 * absent. All stations share that record, so their order matters: 62 needs the check that 61
 * leaves, and 66 to 68 need the image check that 65 opens. The contour probe behind 61 is the long
 * path: save a copy, read the scan again, adopt, widen one window, compare. It takes the
 * derivation out of the window, so 65 fails after it until a new one is set.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/rundgang/rundgang.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>
#include <utility>

#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/seiten.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#ifndef ORTVAL_BASE_DIR
// Without a definition from the build, station 61 writes below the current working directory.
#define ORTVAL_BASE_DIR "."
#endif

namespace ortval::laserscan::modell {

namespace {

void show_page(AsBuiltWindow& w, ToolPage page, std::uint8_t pane) {
  w.tool.page = page;
  w.tool.pane = pane;
}

// The stations run the image check's scripted steps 'A' (65) to 'D' (68).
grundlage::Result<void> run_check_step(AsBuiltWindow& w, int station) {
  // Reached when 66, 67 or 68 runs before 65 has opened the image check.
  if (!w.tool.image_check) return grundlage::fail("Bildprüfung fehlt.");
  // A filled result is the refusal text; an empty one means the step was carried out.
  if (auto refused = run_scripted_check_step(*w.tool.image_check, static_cast<char>(station)))
    return grundlage::fail(*refused);
  return {};
}

}  // namespace

// Gives indices into the recipe instead of a pointer, so the caller can also put them into the
// window's selection. They hold only while the recipe's lists keep their order.
grundlage::Result<GapCursor> find_studio_window(const Recipe& recipe) {
  const std::vector<Choice>& rooms = recipe.rooms;
  for (std::size_t i = 0; i < rooms.size(); ++i)
    for (std::size_t j = 0; j < rooms[i].walls.size(); ++j)
      for (std::size_t k = 0; k < rooms[i].walls[j].cuts.size(); ++k) {
        const Cut& c = rooms[i].walls[j].cuts[k];
        // Both limits are strict: a cut exactly 1.8 wide or with a sill of exactly 0.5 is passed
        // over. A cut 2.0 wide with a sill of 0.9, first in wall 2 of room 1, gives {1, 2, 0}.
        if (c.width > 1.8 && c.sill > 0.5) return GapCursor{i, j, k};
      }
  return grundlage::fail("Atelierfenster nicht gefunden.");
}

grundlage::Result<void> run_asbuilt_tour_station(AsBuiltWindow& w, app::EditorState& s,
                                                 const app::WindowCalls& calls, int station,
                                                 std::vector<VerifiedOriginal> originals) {
  switch (station) {
    case 57:
      show_page(w, ToolPage::wall, 0);
      return {};
    case 58:
      show_page(w, ToolPage::wall, 1);
      return {};
    case 59:
      show_page(w, ToolPage::position, 0);
      return {};
    case 60:
      request_preview(w, s);
      // A refused preview leaves the notice and may leave an older preview standing.
      if (!w.notice.empty()) return grundlage::fail(w.notice);
      if (!w.preview) return grundlage::fail("Vorschau fehlt.");
      // Stands for the user's tick. It comes after the request because a new preview needs a new
      // confirmation.
      w.confirmed = true;
      return {};
    case 61:
      return run_contour_probe(w, s, calls, ORTVAL_BASE_DIR, std::move(originals));
    case 62:
      if (!w.check) return grundlage::fail("Bestandsprüfung fehlt.");
      w.check->pane = true;
      return {};
    case 65: {
      if (!w.derivation) return grundlage::fail("Entwurf fehlt.");
      auto found = find_studio_window(w.derivation->recipe);
      if (!found) return std::unexpected(found.error());
      const auto [i, j, k] = *found;
      // The selection follows the cursor, so the wall view shows the same cut that the image check
      // is opened for.
      w.tool.page = ToolPage::wall;
      w.tool.pane = 1;
      w.tool.area = i;
      w.tool.wall = j;
      w.tool.cut = k;
      const Cut& cut = w.derivation->recipe.rooms[i].walls[j].cuts[k];
      // The derived gap only when the cut names one of its wall's gaps.
      const duzurazoruz::bestand::Opening* gap = nullptr;
      // The cursor counts in the recipe, so room and wall are tested against the bundle's own
      // lists before they index them. The bounds come before the gap's number, and a cut without a
      // source leaves the pointer null.
      const Bundle& bundle = *w.derivation->bundle;
      if (cut.source && i < bundle.rooms.size() && j < bundle.rooms[i].walls.size() &&
          *cut.source < bundle.rooms[i].walls[j].gaps.size())
        gap = &bundle.rooms[i].walls[j].gaps[*cut.source];
      w.tool.image_check = new_gap_image_check(i, j, k, cut, gap);
      return run_check_step(w, station);
    }
    case 66:
    case 67:
    case 68:
      return run_check_step(w, station);
    default:
      return {};
  }
}

// The entry leaves `rest` before it is tested, so calling again with the same span gives the next
// match and never the same one. The pointer refers to the caller's list and ends with it. A window
// from (0, 0) to (1.5, 2) is 2.5 long and matches; one exactly 2 long does not.
const Recorded* next_wide_window(std::span<const Recorded>& rest) {
  while (!rest.empty()) {
    const Recorded& r = rest.front();
    rest = rest.subspan(1);
    if (r.item.kind == gebaeude::Kind::window &&
        std::hypot(r.item.b.x - r.item.a.x, r.item.b.y - r.item.a.y) > 2.0)
      return &r;
  }
  return nullptr;
}

// Works in one call without handing control back. Early failures leave the project without the
// adoption; a failure after the adoption step returns with the as-built already installed and the
// window's former check still in place.
grundlage::Result<void> run_contour_probe(AsBuiltWindow& w, app::EditorState& s,
                                          const app::WindowCalls& calls, const std::filesystem::path& base,
                                          std::vector<VerifiedOriginal> originals) {
  namespace fs = std::filesystem;
  // A flag of its own that nothing here raises; the calls below need one to ask.
  const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  const fs::path folder = base / "target" / "Konturprobe";
  std::error_code ec;
  // A folder that already exists is no error, so the probe can run repeatedly.
  fs::create_directories(folder, ec);
  if (ec) return grundlage::fail(grundlage::folder_error_text(ec));
  // Time and process number together keep the copies of several runs apart. The clamp to 0 below
  // keeps a clock set before 1970 from putting a minus sign into the name.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  const std::string path = (folder / ("Fenster-" + std::to_string(std::max<long long>(ns, 0)) + "-" +
                                      std::to_string(::getpid()) + ".oplan"))
                               .string();
  // Derivation and preview are consumed by the adoption, or dropped when a step fails. They are taken
  // before the save, so that a second run reports what it lacks and leaves no copy behind.
  std::unique_ptr<Derivation> derivation = std::move(w.derivation);
  std::unique_ptr<Preview> preview = std::move(w.preview);
  // Comparison and tick belong to the preview just taken out and would otherwise describe one that
  // is gone.
  w.preview_comparison.reset();
  w.confirmed = false;
  if (!derivation) return grundlage::fail("Veränderung fehlt.");
  if (!preview) return grundlage::fail("Vorschau fehlt.");
  if (auto saved = dateien::save_project_copy(s, calls, path, "oplan"); !saved)
    return std::unexpected(saved.error());
  // The adoption refuses when the project title differs from the baseline's. Taking it over after
  // the save keeps a title that changed since the derivation from stopping the probe.
  derivation->baseline.title = s.document.project_title;
  std::span<const Recorded> rest(preview->receipt.snapshot.items);
  const Recorded* wide = next_wide_window(rest);
  if (!wide) return grundlage::fail("Fenster fehlt.");
  // Only the id is kept: `wide` points into the preview, which is moved into the adoption below.
  const std::uint32_t window_id = wide->item.id;

  // The path is that of the copy just saved, because the adoption demands that the recording's
  // project is the editor's saved file.
  AsBuiltJobResult reloaded = run_reload_job(
      derivation->bundle, derivation->baseline.book.media, path, std::move(originals), cancel, w.scan_source);
  if (auto* m = std::get_if<grundlage::Message>(&reloaded)) return std::unexpected(*m);
  auto& recording = std::get<std::unique_ptr<Recording>>(reloaded);
  if (!recording) return grundlage::fail("Erneut prüfen.");
  if (auto adopted = adopt_asbuilt_preview(*derivation, s, std::move(*preview), std::move(*recording));
      !adopted)
    return std::unexpected(adopted.error());

  // The window widened at its second end through the editor's own item edit, as one journal step.
  auto it = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const gebaeude::Item& i) {
    return i.id == window_id && i.kind == gebaeude::Kind::window;
  });
  if (it == s.document.items.end()) return grundlage::fail("Fenster fehlt.");
  gebaeude::Item widened = *it;
  // The direction is scaled to length 1 and then to 0.16. A window from (0, 0) to (3, 4) has
  // length 5; its second end moves to (3.096, 4.128), which makes it 5.16 long, with the first end
  // and the angle unchanged.
  const double dx = widened.b.x - widened.a.x, dy = widened.b.y - widened.a.y, length = std::hypot(dx, dy);
  widened.b.x += dx / length * 0.16;
  widened.b.y += dy / length * 0.16;
  if (!app::edit_plan_item(s, &widened, 1)) return grundlage::fail("Fenster wurde nicht geändert.");

  if (s.document.model.stock.empty() || !s.document.model.stock.front())
    return grundlage::fail("Dieser Einbau wurde zurückgenommen.");
  // Shared ownership keeps the receipt, and `entries` below, valid even if the stock changes
  // later; the check page holds it too.
  const std::shared_ptr<const Receipt> receipt = s.document.model.stock.front();
  // The points come by way of the saved plan and its media list, since `originals` was given away
  // to the reload job.
  auto witnesses = read_original_witnesses(receipt->snapshot.basis, path, s.document.model.media, cancel);
  if (!witnesses) return std::unexpected(witnesses.error());
  // Runs after the edit, so the widened window is compared with the receipt's recorded one.
  auto comparison = compare_scan_with_model(*receipt, s, *witnesses, true);
  if (!comparison) return std::unexpected(comparison.error());
  const auto& entries = receipt->snapshot.items;
  const auto found =
      std::find_if(entries.begin(), entries.end(), [&](const Recorded& r) { return r.item.id == window_id; });
  auto check = std::make_unique<AsBuiltCheck>();
  check->original_state = std::make_shared<const WitnessMap>(std::move(*witnesses));
  check->page.comparison = std::move(*comparison);
  check->page.receipt = receipt;
  // Position in the receipt's items: the third entry gives 2. An id that is not found falls back
  // to the first entry.
  check->selected = found == entries.end() ? 0 : static_cast<std::size_t>(found - entries.begin());
  w.check = std::move(check);
  return {};
}

}  // namespace ortval::laserscan::modell
