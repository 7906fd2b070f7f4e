// The 3D pane in the program's window on the software adapter: the sample house switched into the plan
// field's 3D mode is built on a worker thread and painted on the GPU inside the GUI's frame.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gpu/adapter.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/section_box.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/fensterprobe/options.hpp"
#include "ortval-plan/src/programm/main/entry.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace {

using namespace ortval;
std::filesystem::path output_folder;

struct Shot {
  plattform::bild::Image image;
  app::Rect field;
};

// The plan 3D panel's own marks over the scene: the backend badge with the detail switch at the top right,
// the view toolbar at the top left, the mouse hint at the bottom left and the section box button at the
// bottom right.
bool on_panel_overlay(const app::Rect& r, int x, int y) {
  const bool top = y<r.min_y + 14 + 36 + 58 + 2, bottom = y> r.max_y - 48 - 16;
  return (top && (x < r.min_x + 14 + 134 + 126 + 103 + 8 || x > r.max_x - 14 - 194 - 144 - 8)) ||
         (bottom && (x < r.min_x + 18 + 640 || x > r.max_x - 14 - 147 - 16));
}

// The panel's background at row y: the vertical gradient from (229, 236, 241) at the top to (248, 250, 251)
// at the bottom, give or take the rounding of the interpolation.
bool panel_background(const app::Rect& r, int y, int cr, int cg, int cb) {
  const float t = std::clamp((float(y) + 0.5f - r.min_y) / r.height(), 0.0f, 1.0f);
  auto near = [&](int c, float top, float bottom) {
    return std::abs(float(c) - (top + t * (bottom - top))) <= 3;
  };
  return near(cr, 229, 248) && near(cg, 236, 250) && near(cb, 241, 251);
}

// Pixels of the field off the panel's marks for which pick(r, g, b) holds, leaving out the background.
std::size_t count_pixels(const plattform::bild::Image& img, const app::Rect& r, auto&& pick) {
  std::size_t n = 0;
  for (int y = int(r.min_y) + 2; y < int(r.max_y) - 2; ++y)
    for (int x = int(r.min_x) + 2; x < int(r.max_x) - 2; ++x) {
      if (on_panel_overlay(r, x, y)) continue;
      const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
      const int cr = img.rgba[i], cg = img.rgba[i + 1], cb = img.rgba[i + 2];
      n += !panel_background(r, y, cr, cg, cb) && pick(cr, cg, cb) ? 1 : 0;
    }
  return n;
}

TEST(Pane3d, SampleHousePaintedOnTheGpu) {
  fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  std::optional<Shot> before, turned;
  std::string renderer;
  std::uint64_t builds = 0, painted = 0, visible = 0;
  std::array<std::uint64_t, 13> record{};
  int current_since = -1;
  auto ok = main::open_main_window([&](app::EditorState& s, studio::Shell& shell, int frame) {
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
    if (frame == 1) {
      renderer = plattform::gpu::read_adapter_info().name;
      studio::switch_editor_tool(s, shell.calls, app::EditorTool::Pan);
      s.view.three_d_mode = true;
      return;
    }
    if (frame > 600) return plattform::fenster::request_close();
    raumansicht::SceneWindow* found = shell.window->shell.scene_window.value().get();
    if (!found) return;
    raumansicht::SceneWindow& pane = *found;
    if (!raumansicht::is_3d_view_current(pane)) return;
    if (!before) {
      before = Shot{*plattform::fenster::capture_framebuffer(), s.view.last_field_rect.rect};
      s.view.view3d.camera.yaw += 1.2f;  // turn the house; the next current frame shows it from the side
      current_since = frame;
      return;
    }
    if (frame > current_since + 1 && !turned) {
      turned = Shot{*plattform::fenster::capture_framebuffer(), s.view.last_field_rect.rect};
      builds = pane.stats->buffer_builds;
      painted = pane.stats->painted_frames;
      visible = pane.stats->visible;
      {
        std::lock_guard lock(pane.stats->record_mutex);
        record = pane.stats->frame_record;
      }
      plattform::fenster::request_close();
    }
  });
  ASSERT_TRUE(ok) << ok.error().text;
  std::cout << "Renderer: " << renderer << "\n";
  std::filesystem::create_directories(output_folder);
  // The driver beside the pictures, as the display reports it.
  const std::string glxinfo = "glxinfo -B > '" + (output_folder / "glxinfo.txt").string() + "' 2>&1";
  if (std::system(glxinfo.c_str()) != 0) std::cout << "glxinfo -B failed\n";
  EXPECT_FALSE(gpu::scene_gpu_failure()) << *gpu::scene_gpu_failure();
  ASSERT_TRUE(before && turned) << "the 3D view never became current";
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Haus_GPU.png", before->image));
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Haus_GPU_gedreht.png", turned->image));
  EXPECT_EQ(builds, 1u);  // one upload; turning only writes the camera
  EXPECT_GT(painted, 1u);
  EXPECT_GT(visible, 100u);
  EXPECT_EQ(record[3], visible);  // the interactive view's frame record
  EXPECT_GE(record[1], record[2]);
  EXPECT_GT(record[4], 0u);  // glass panes

  const app::Rect field = before->field;
  ASSERT_FALSE(field.empty());
  auto drawn = [](int, int, int) { return true; };
  // Plaster faces, the grey-blue wall cores, the slab tops and the blue glass all appear.
  auto plaster = [](int r, int g, int b) { return r > 215 && g > 215 && b > 205 && r - b < 20; };
  auto glass = [](int r, int, int b) { return b > r + 40 && b > 140; };
  const std::size_t area = std::size_t(field.width() * field.height());
  EXPECT_GT(count_pixels(before->image, field, drawn), area / 20);
  EXPECT_GT(count_pixels(before->image, field, plaster), 2000u);
  EXPECT_GT(count_pixels(before->image, field, glass), 200u);
  // Turned by 1.2 rad the picture differs, yet the house still fills a like share of the pane.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before->image.rgba.size(); i += 4)
    differing += before->image.rgba[i] != turned->image.rgba[i] ||
                 before->image.rgba[i + 2] != turned->image.rgba[i + 2];
  EXPECT_GT(differing, area / 50);
  EXPECT_GT(count_pixels(turned->image, field, drawn), area / 20);
}

// The bounding box of the plaster-coloured rows and columns of the field (at least 8 such pixels each, so
// a thin shaded sliver or an antialiased edge does not move it): the house's silhouette on either path.
std::array<int, 4> plaster_box(const plattform::bild::Image& img, const app::Rect& r) {
  const int x0 = int(r.min_x) + 2, x1 = int(r.max_x) - 2, y0 = int(r.min_y) + 2, y1 = int(r.max_y) - 2;
  if (x1 <= x0 || y1 <= y0) return {1 << 20, 1 << 20, -1, -1};
  std::vector<int> rows(std::size_t(y1 - y0)), columns(std::size_t(x1 - x0));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
      const int cr = img.rgba[i], cg = img.rgba[i + 1], cb = img.rgba[i + 2];
      if (!(cr > 200 && cg > 200 && cb > 190 && cr >= cb && cr - cb < 25 && !(cr == 244 && cg == 246)))
        continue;
      if (on_panel_overlay(r, x, y)) continue;
      ++rows[std::size_t(y - y0)];
      ++columns[std::size_t(x - x0)];
    }
  std::array<int, 4> box{1 << 20, 1 << 20, -1, -1};
  for (int y = y0; y < y1; ++y)
    if (rows[std::size_t(y - y0)] >= 8) box[1] = std::min(box[1], y), box[3] = std::max(box[3], y);
  for (int x = x0; x < x1; ++x)
    if (columns[std::size_t(x - x0)] >= 8) box[0] = std::min(box[0], x), box[2] = std::max(box[2], x);
  return box;
}

// The pane's picture once it is current, with the given arguments.
std::optional<Shot> current_picture(std::vector<std::string> args, bool& gpu_path) {
  fensterprobe::set_process_arguments(std::move(args));
  std::optional<Shot> shot;
  auto ok = main::open_main_window([&](app::EditorState& s, studio::Shell& shell, int frame) {
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
    if (frame == 1) {
      studio::switch_editor_tool(s, shell.calls, app::EditorTool::Pan);
      s.view.three_d_mode = true;
      return;
    }
    if (frame > 900) return plattform::fenster::request_close();
    raumansicht::SceneWindow* found = shell.window->shell.scene_window.value().get();
    if (!found) return;
    raumansicht::SceneWindow& pane = *found;
    if (frame < 3 || !raumansicht::is_3d_view_current(pane) || shot) return;
    gpu_path = pane.built && pane.built->handle && !pane.texture;
    shot = Shot{*plattform::fenster::capture_framebuffer(), s.view.last_field_rect.rect};
    plattform::fenster::request_close();
  });
  EXPECT_TRUE(ok) << ok.error().text;
  return shot;
}

TEST(Pane3d, CpuPictureAgreesWithTheGpuSilhouette) {
  bool gpu = false, cpu_gpu = true;
  auto on_gpu = current_picture({"ortval-plan", "--wohnhaus"}, gpu);
  auto on_cpu = current_picture({"ortval-plan", "--wohnhaus", "--cpu"}, cpu_gpu);
  ASSERT_TRUE(on_gpu && on_cpu);
  EXPECT_TRUE(gpu);
  EXPECT_FALSE(cpu_gpu);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Haus_CPU.png", on_cpu->image));
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Haus_GPU.png", on_gpu->image));
  const auto a = plaster_box(on_gpu->image, on_gpu->field), b = plaster_box(on_cpu->image, on_cpu->field);
  ASSERT_GE(a[2], a[0]);
  ASSERT_GE(b[2], b[0]);
  // The two renderers shade faces apart at their edges: a silhouette edge may lie 4 % of the house apart.
  const double tolerance[4] = {std::max(6.0, 0.04 * (a[2] - a[0])),
                               std::max(6.0, 0.04 * (a[3] - a[1])),
                               std::max(6.0, 0.04 * (a[2] - a[0])),
                               std::max(6.0, 0.04 * (a[3] - a[1]))};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[k], b[k], tolerance[k]) << "edge " << k;
}

// On the CPU path a turning view shows the quick navigation previews, each timing the motion, and the
// detail picture again once the view rests.
TEST(Pane3d, CpuPreviewsFollowTheTurningView) {
  fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus", "--cpu"});
  std::uint64_t previews_before = 0, previews_after = 0;
  std::size_t timed = 0;
  int turning_from = -1, rested_at = -1;
  auto ok = main::open_main_window([&](app::EditorState& s, studio::Shell& shell, int frame) {
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
    if (frame == 1) {
      studio::switch_editor_tool(s, shell.calls, app::EditorTool::Pan);
      s.view.three_d_mode = true;
      return;
    }
    if (frame > 1500) return plattform::fenster::request_close();
    raumansicht::SceneWindow* found = shell.window->shell.scene_window.value().get();
    if (!found) return;
    raumansicht::SceneWindow& pane = *found;
    if (turning_from < 0) {
      if (frame < 3 || !raumansicht::is_3d_view_current(pane)) return;
      turning_from = frame;
      previews_before = pane.previews_shown;
      raum::gpu::start_frame_times(*pane.stats);
    }
    if (frame < turning_from + 60) {
      s.view.view3d.camera.yaw += 0.01f;
      return;
    }
    if (previews_after == 0 && timed == 0) {
      previews_after = pane.previews_shown;
      timed = raum::gpu::take_frame_times(*pane.stats).size();
    }
    if (raumansicht::is_3d_view_current(pane)) {
      rested_at = frame;
      plattform::fenster::request_close();
    }
  });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_GE(turning_from, 0) << "the CPU picture never became current";
  EXPECT_GE(previews_after, previews_before + 2);
  EXPECT_EQ(timed, previews_after - previews_before);
  EXPECT_GT(rested_at, turning_from + 60) << "no detail picture after the motion";
}

// Where the CPU ray through the pane meets the item `id`: the centre of one of its glass panes or boxes,
// inside the panel and off its marks, the one nearest the viewer; none when no such centre is visible.
std::optional<raum::ScreenPoint> visible_point_of(const raumansicht::SceneWindow& pane,
                                                  const app::EditorState& s, std::uint32_t id) {
  const app::Rect r = s.view.last_field_rect.rect;
  const raum::OrthoView cam = raumansicht::pane_camera(*pane.built, pane.requested, r.width(), r.height());
  const std::array<float, 4> rect{r.min_x, r.min_y, r.max_x, r.max_y};
  std::optional<raum::ScreenPoint> best;
  const auto consider = [&](const raum::Vec3& c) {
    raum::ScreenPoint p = raum::project(cam, c);
    p.x += r.min_x;
    p.y += r.min_y;
    if (p.x < r.min_x + 4 || p.x > r.max_x - 4 || p.y < r.min_y + 4 || p.y > r.max_y - 4 ||
        on_panel_overlay(r, int(p.x), int(p.y)))
      return;
    const auto ray = raumansicht::pick_at_pane_point(pane, s, rect, p.x, p.y);
    if (ray && ray->id == id && (!best || p.z > best->z)) best = p;
  };
  for (const raum::GlassPane& g : pane.built->source.panes)
    if (g.name == id)
      consider({(g.corners[0].x + g.corners[2].x) / 2,
                (g.corners[0].y + g.corners[2].y) / 2,
                (g.corners[0].z + g.corners[2].z) / 2});
  for (const raum::BlockItem& b : pane.built->source.blocks)
    if (b.name == id) {
      raum::Vec3 c{};
      for (const raum::Vec3& q : b.corners) c = {c.x + q.x / 4, c.y + q.y / 4, c.z + q.z / 4};
      c.z = (c.z + b.top) / 2;
      consider(c);
    }
  return best;
}

// The item of the active storey of that kind whose visible point lies nearest the viewer; 0 for none.
std::uint32_t nearest_visible(const raumansicht::SceneWindow& pane, const app::EditorState& s,
                              gebaeude::Kind kind) {
  std::uint32_t found = 0;
  float best = -1e30f;
  for (const gebaeude::Item& it : s.document.items) {
    if (it.kind != kind) continue;
    if (const auto p = visible_point_of(pane, s, it.id); p && p->z > best) best = p->z, found = it.id;
  }
  return found;
}

// Clicks with the selection tool on the window and on the wall nearest the viewer select each through the
// GPU id pass, which answers what the CPU ray answers there; a click on open ground clears the selection.
TEST(Pane3d, ClicksSelectTheItemUnderThePointer) {
  fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  std::vector<std::uint32_t> expected;  // window, wall, 0 for the ground
  std::vector<std::optional<std::uint32_t>> cpu_rays, selected;
  int pressed_at = -1;
  auto ok = main::open_main_window([&](app::EditorState& s, studio::Shell& shell, int frame) {
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
    if (frame == 1) {
      studio::switch_editor_tool(s, shell.calls, app::EditorTool::Select);
      s.view.three_d_mode = true;
      return;
    }
    if (frame > 1500 || (!expected.empty() && selected.size() == expected.size()))
      return plattform::fenster::request_close();
    raumansicht::SceneWindow* found = shell.window->shell.scene_window.value().get();
    if (!found) return;
    raumansicht::SceneWindow& pane = *found;
    const app::Rect r = s.view.last_field_rect.rect;
    if (pressed_at >= 0) {
      const std::uint32_t want = expected[selected.size()];
      const bool answered = want ? s.project_view.selection.item == want : !s.project_view.selection.item;
      if (!answered && frame <= pressed_at + 200) return;
      if (!answered && s.project_view.status_notice)
        std::cout << "Meldung: " << s.project_view.status_notice->text << "\n";
      selected.push_back(s.project_view.selection.item);
      pressed_at = -1;
      return;
    }
    // A click lands only on a view that shows the current model and selection.
    if (!raumansicht::is_3d_view_current(pane)) return;
    if (expected.empty()) {
      expected = {nearest_visible(pane, s, gebaeude::Kind::window),
                  nearest_visible(pane, s, gebaeude::Kind::wall),
                  0};
      if (expected[0] == 0 || expected[1] == 0) return plattform::fenster::request_close();
    }
    const std::uint32_t want = expected[selected.size()];
    float x = r.min_x + 5, y = r.min_y + 5;  // open ground in the corner
    if (want) {
      const auto at = visible_point_of(pane, s, want);
      if (!at) return plattform::fenster::request_close();
      x = at->x, y = at->y;
    }
    const std::array<float, 4> rect{r.min_x, r.min_y, r.max_x, r.max_y};
    const auto ray = raumansicht::pick_at_pane_point(pane, s, rect, x, y);
    cpu_rays.push_back(ray && ray->found ? std::optional(ray->id) : std::nullopt);
    plattform::fenster::move_pointer(x, y);
    plattform::fenster::press_primary();
    pressed_at = frame;
  });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_EQ(expected.size(), 3u);
  ASSERT_NE(expected[0], 0u);
  ASSERT_NE(expected[1], 0u);
  ASSERT_EQ(selected.size(), 3u) << "a click went unanswered";
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(selected[k], expected[k]) << "click " << k;
    EXPECT_EQ(cpu_rays[k], expected[k]) << "click " << k;
  }
  EXPECT_FALSE(selected[2]);
  EXPECT_FALSE(cpu_rays[2]);
}

// The pane on a frame where its view is current, after the start every shot test makes: the pan tool and the
// 3D mode on the first frame; the window closes after 900 frames or once `done`.
raumansicht::SceneWindow* current_pane(app::EditorState& s, studio::Shell& shell, int frame, bool done) {
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
  if (frame == 1) {
    studio::switch_editor_tool(s, shell.calls, app::EditorTool::Pan);
    s.view.three_d_mode = true;
    return nullptr;
  }
  if (frame > 900 || done) {
    plattform::fenster::request_close();
    return nullptr;
  }
  raumansicht::SceneWindow* found = shell.window->shell.scene_window.value().get();
  if (!found) return nullptr;
  raumansicht::SceneWindow& pane = *found;
  return raumansicht::is_3d_view_current(pane) ? &pane : nullptr;
}

// The section box cuts the house on the GPU path: a box around the lower storey keeps part of it, a box
// beside the model leaves only the background.
TEST(Pane3d, SectionBoxHidesWhatLiesOutside) {
  fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  std::vector<Shot> shots;
  auto ok = main::open_main_window([&](app::EditorState& s, studio::Shell& shell, int frame) {
    raumansicht::SceneWindow* current = current_pane(s, shell, frame, shots.size() == 3);
    if (!current) return;
    raumansicht::SceneWindow& pane = *current;
    shots.push_back(Shot{*plattform::fenster::capture_framebuffer(), s.view.last_field_rect.rect});
    const raumansicht::ModelBox model = raumansicht::model_box_from_scene(pane);
    if (!model.valid) return plattform::fenster::request_close();
    if (shots.size() == 1) {
      raumansicht::place_box_on_model(pane.section, model);
      pane.section.hi[2] = model.lo[2] + 0.2 * (model.hi[2] - model.lo[2]);
    } else {
      pane.section.lo = {model.hi[0] + 5, model.hi[1] + 5, 0};
      pane.section.hi = {model.hi[0] + 6, model.hi[1] + 6, 1};
    }
  });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_EQ(shots.size(), 3u) << "the cut view never became current";
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Haus_Schnittbox.png", shots[1].image));
  auto drawn = [](int, int, int) { return true; };
  const std::size_t whole = count_pixels(shots[0].image, shots[0].field, drawn);
  const std::size_t cut = count_pixels(shots[1].image, shots[1].field, drawn);
  const std::size_t beside = count_pixels(shots[2].image, shots[2].field, drawn);
  EXPECT_LT(cut, whole * 9 / 10);
  EXPECT_GT(cut, whole / 20);
  // Off the panel's own marks only the background remains.
  EXPECT_LT(beside, whole / 50);
}

// "Schnittbox" as the user meets it: a click on the pane's button opens the window, its page "Sichtbarkeit"
// hides the selected wall, the teal line names it and "Wieder zeigen" brings it back; "Alles zurück" then
// drops the limits, the hidden wall and the display toggles together.
TEST(Pane3d, SectionBoxWindowHidesAndShowsTheSelectedWall) {
  fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  std::size_t stage = 0;
  int waited = 0;
  std::uint32_t wall = 0;
  std::optional<raumansicht::PartTreatment> hidden;
  bool shown_again = false, reset = false;
  auto ok = main::open_main_window([&](app::EditorState& s, studio::Shell& shell, int frame) {
    raumansicht::SceneWindow* current = current_pane(s, shell, frame, stage == 9);
    if (!current) return;
    if (++waited > 300) return plattform::fenster::request_close();
    raumansicht::SceneWindow& pane = *current;
    ImGuiWindow* body = nullptr;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string_view(w->Name).find("##schnittbox-inhalt") != std::string_view::npos && w->Active)
        body = w;
    // Each step waits for what the frame before it brought, then acts; a button is pressed by its identity.
    const auto press = [&](const char* label) { ImGui::ActivateItem(ImHashStr(label, 0, body->ID)); };
    const std::pair<std::function<bool()>, std::function<void()>> steps[] = {
        {[] { return true; },
         [&] {
           for (const gebaeude::Item& it : s.document.items)
             if (it.kind == gebaeude::Kind::wall && !wall) wall = it.id;
           s.project_view.selection.item = wall;
           const app::Rect r = s.view.last_field_rect.rect;
           plattform::fenster::move_pointer(r.max_x - 14 - 56, r.max_y - 48 + 17);
           plattform::fenster::press_primary();
         }},
        {[&] { return body != nullptr; }, [&] { press("Sichtbarkeit"); }},
        {[&] { return body && pane.section.tab == 1; }, [&] { press("Ausblenden"); }},
        {[&] { return pane.treatment.has_value(); }, [&] { hidden = pane.treatment; }},
        {[&] { return body != nullptr; }, [&] { press("Wieder zeigen"); }},
        {[&] { return !pane.treatment; }, [&] { shown_again = true; }},
        {[&] { return body != nullptr; },
         [&] {
           press("Ausblenden");
           pane.section.active = true;
           pane.section.edges = false;
         }},
        {[&] { return pane.treatment.has_value(); }, [&] { press("Alles zurück"); }},
        {[&] { return !pane.treatment; },
         [&] { reset = !pane.section.active && pane.section.edges && pane.section.shading; }},
    };
    if (stage < std::size(steps) && steps[stage].first()) {
      steps[stage].second();
      ++stage;
    }
  });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_NE(wall, 0u);
  ASSERT_TRUE(hidden) << "stage " << stage;
  EXPECT_EQ(hidden->label, "Wand #" + std::to_string(wall));
  EXPECT_EQ(hidden->kind, 0);
  EXPECT_TRUE(shown_again);
  EXPECT_TRUE(reset) << "stage " << stage;
}

// A wall seen through is drawn as a tinted glaze over what lies behind it, where hiding it shows only what
// lies behind: the glaze is drawn from the wall's own instances alone.
TEST(Pane3d, SeenThroughWallIsGlazedWhereAHiddenOneIsGone) {
  fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  std::vector<Shot> shots;  // untreated, seen through, hidden
  std::uint32_t wall = 0;
  auto ok = main::open_main_window([&](app::EditorState& s, studio::Shell& shell, int frame) {
    raumansicht::SceneWindow* current = current_pane(s, shell, frame, shots.size() == 3);
    if (!current) return;
    raumansicht::SceneWindow& pane = *current;
    shots.push_back(Shot{*plattform::fenster::capture_framebuffer(), s.view.last_field_rect.rect});
    if (shots.size() == 1) {
      // The wall of the active storey nearest the viewer.
      const app::Rect r = s.view.last_field_rect.rect;
      const raum::OrthoView cam =
          raumansicht::pane_camera(*pane.built, pane.requested, r.width(), r.height());
      float best = -1e30f;
      for (const raum::BlockItem& b : pane.built->source.blocks) {
        const bool wall_here =
            std::any_of(s.document.items.begin(), s.document.items.end(), [&](const gebaeude::Item& it) {
              return it.id == b.name && it.kind == gebaeude::Kind::wall;
            });
        if (!wall_here) continue;
        raum::Vec3 c{};
        for (const raum::Vec3& q : b.corners) c = {c.x + q.x / 4, c.y + q.y / 4, c.z + q.z / 4};
        c.z = (c.z + b.top) / 2;
        const raum::ScreenPoint p = raum::project(cam, c);
        if (p.z > best) best = p.z, wall = b.name;
      }
      if (wall == 0) return plattform::fenster::request_close();
    }
    const std::string token = identitaet::identity_token_u32(s.document.model.identities, "item", wall);
    pane.treatment = raumansicht::PartTreatment{"Wand", token, wall, std::uint8_t(shots.size() == 1 ? 1 : 0)};
  });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_NE(wall, 0u);
  ASSERT_EQ(shots.size(), 3u) << "the treated view never became current";
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Haus_Durchsicht.png", shots[1].image));
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Haus_Ausgeblendet.png", shots[2].image));
  auto differing = [](const Shot& a, const Shot& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.image.rgba.size() && i < b.image.rgba.size(); i += 4)
      n += a.image.rgba[i] != b.image.rgba[i] || a.image.rgba[i + 1] != b.image.rgba[i + 1] ||
           a.image.rgba[i + 2] != b.image.rgba[i + 2];
    return n;
  };
  EXPECT_GT(differing(shots[0], shots[2]), 500u);  // hiding the wall changes the picture
  EXPECT_GT(differing(shots[1], shots[2]), 500u);  // the glaze lies where the hidden wall left a gap
  EXPECT_GT(differing(shots[0], shots[1]), 500u);  // and is not the wall's own face
}

// A window moved along its wall through the commit path changes the next frame in place, with the picture
// a full rebuild gives; undoing the move takes the same road back.
TEST(Pane3d, MovedWindowPatchesTheSceneInPlace) {
  fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  std::optional<Shot> patched, rebuilt;
  std::uint64_t builds_before = 0, builds_patched = 0, builds_rebuilt = 0, writes = 0;
  std::uint64_t revision = 0;
  bool moved = false, in_place = false, undone_in_place = false;
  int phase = 0, moved_at = 0;
  auto ok = main::open_main_window([&](app::EditorState& s, studio::Shell& shell, int frame) {
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
    if (frame == 1) {
      studio::switch_editor_tool(s, shell.calls, app::EditorTool::Pan);
      s.view.three_d_mode = true;
      return;
    }
    if (frame > 1200) return plattform::fenster::request_close();
    raumansicht::SceneWindow* found = shell.window->shell.scene_window.value().get();
    if (!found) return;
    raumansicht::SceneWindow& pane = *found;
    if (phase == 0) {
      if (!raumansicht::is_3d_view_current(pane) || !s.view.view3d.scene_built) return;
      gebaeude::Items items = s.document.items;
      const auto w = std::find_if(items.begin(), items.end(), [](const gebaeude::Item& it) {
        return it.kind == gebaeude::Kind::window;
      });
      if (w == items.end()) return plattform::fenster::request_close();
      const double dx = w->b.x - w->a.x, dy = w->b.y - w->a.y, len = std::hypot(dx, dy);
      w->a.x += 0.15 * dx / len, w->b.x += 0.15 * dx / len;
      w->a.y += 0.15 * dy / len, w->b.y += 0.15 * dy / len;
      builds_before = pane.stats->buffer_builds;
      revision = pane.revision;
      moved = journal::apply_model_change(s, std::move(items), gebaeude::clone_model(s.document.model), false)
                  .has_value();
      if (!moved) return plattform::fenster::request_close();
      phase = 1;
      moved_at = frame;
      return;
    }
    if (phase == 1) {
      if (frame == moved_at + 1) in_place = pane.built && pane.revision == revision + 1 && !pane.full_build;
      if (!raumansicht::is_3d_view_current(pane) || frame < moved_at + 2) return;
      patched = Shot{*plattform::fenster::capture_framebuffer(), s.view.last_field_rect.rect};
      builds_patched = pane.stats->buffer_builds;
      writes = pane.stats->patch_writes;
      raumansicht::reset_3d_scene(pane);
      phase = 2;
      return;
    }
    if (phase == 2) {
      if (!raumansicht::is_3d_view_current(pane) || !s.view.view3d.scene_built) return;
      rebuilt = Shot{*plattform::fenster::capture_framebuffer(), s.view.last_field_rect.rect};
      builds_rebuilt = pane.stats->buffer_builds;
      // Undo takes the same road back.
      revision = pane.revision;
      journal::undo_redo_command(s, shell.calls, false);
      phase = 3;
      moved_at = frame;
      return;
    }
    if (frame == moved_at + 1) {
      undone_in_place = pane.built && pane.revision == revision + 1 && !pane.full_build &&
                        pane.stats->buffer_builds == builds_rebuilt;
      plattform::fenster::request_close();
    }
  });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(moved);
  ASSERT_TRUE(patched && rebuilt) << "phase " << phase;
  EXPECT_TRUE(in_place);
  EXPECT_EQ(builds_patched, builds_before);
  EXPECT_GT(writes, 0u);
  EXPECT_EQ(builds_rebuilt, builds_patched + 1);
  EXPECT_TRUE(undone_in_place);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Haus_Fenster_verschoben.png", patched->image));
  std::size_t differing = 0;
  for (std::size_t i = 0; i < patched->image.rgba.size(); ++i)
    differing += patched->image.rgba[i] != rebuilt->image.rgba[i];
  EXPECT_EQ(differing, 0u);
}

// A restored project view starts the scene build on its thread while the plan is still shown in 2D; the
// pane, once switched into 3D, takes that very build instead of starting another.
TEST(Pane3d, RestoredViewBuildsTheSceneAheadOfThe3dView) {
  fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  bool started = false, taken = false;
  std::uint64_t revision = 0;
  int phase = 0;
  auto ok = main::open_main_window([&](app::EditorState& s, studio::Shell& shell, int frame) {
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
    if (frame > 600) return plattform::fenster::request_close();
    if (phase == 0 && frame == 2) {
      app::restore_project_view(s, shell.calls, app::SavedProjectView{});
      const raumansicht::SceneWindow* pane = shell.window->shell.scene_window.value().get();
      started = pane && pane->full_build && !s.view.three_d_mode;
      if (!started) return plattform::fenster::request_close();
      revision = pane->revision;
      phase = 1;
      return;
    }
    if (phase == 1 && frame == 30) {
      studio::switch_editor_tool(s, shell.calls, app::EditorTool::Pan);
      s.view.three_d_mode = true;
      phase = 2;
      return;
    }
    raumansicht::SceneWindow* found = shell.window->shell.scene_window.value().get();
    if (phase != 2 || !found) return;
    raumansicht::SceneWindow& pane = *found;
    if (!raumansicht::is_3d_view_current(pane)) return;
    taken = pane.revision == revision && pane.built;
    plattform::fenster::request_close();
  });
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_TRUE(started);
  EXPECT_TRUE(taken) << "phase " << phase;
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  output_folder = argc > 1 ? argv[1] : "pane_window_test";
  return RUN_ALL_TESTS();
}
