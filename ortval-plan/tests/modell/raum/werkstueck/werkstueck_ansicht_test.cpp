// The reusable workpiece view: camera input (wheel about the pointer, turn and pan), the section height's
// millimetres, the bounds of the flat modes, and one frame per mode and status against a headless GUI with
// what reaches the page's face painter.
#include "ortval-plan/src/modell/raum/werkstueck/ansicht.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::raum::werkstueck;
using geometriekern::Line;
using geometriekern::Path;
using geometriekern::Profile;

Profile rectangle(double x0, double y0, double x1, double y1) {
  return Profile{Path{{x0, y0}, {Line{{x1, y0}}, Line{{x1, y1}}, Line{{x0, y1}}, Line{{x0, y0}}}}, {}};
}

geometriekern::koerper::Mesh slab() {
  geometriekern::koerper::Mesh m;
  m.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0.3}};
  m.triangles = {{{geometriekern::koerper::MeshPartKind::Start, 0}, 0, 1, 2},
                 {{geometriekern::koerper::MeshPartKind::Outside, 0}, 0, 2, 3}};
  return m;
}

TEST(WorkpieceCameraInput, WheelKeepsThePointUnderThePointerAndDragTurnsOrPans) {
  struct Wheel {
    float scroll, zoom_before, zoom_after;
  } wheels[] = {{235, 1, std::exp(1.0f)}, {-1e4f, 1, 0.35f}, {1e4f, 50, 100}, {0.005f, 2, 2}};
  for (const Wheel& w : wheels) {
    WorkpieceCamera c{0, 0, w.zoom_before, 10, -4};
    const float cx = 30, cy = 12;
    const float world_x = (cx - c.pan_x) / c.zoom, world_y = (cy - c.pan_y) / c.zoom;
    zoom_workpiece_camera(c, w.scroll, cx, cy);
    EXPECT_NEAR(c.zoom, w.zoom_after, 1e-4) << w.scroll;
    EXPECT_NEAR(c.pan_x + world_x * c.zoom, cx, 1e-3) << w.scroll;
    EXPECT_NEAR(c.pan_y + world_y * c.zoom, cy, 1e-3) << w.scroll;
  }
  WorkpieceView v;
  drag_workpiece_camera(v, 100, 1000, false);
  EXPECT_NEAR(v.camera.yaw, -0.57f + 0.9f, 1e-5);
  EXPECT_FLOAT_EQ(v.camera.pitch, 1.57f);
  drag_workpiece_camera(v, 0, -1000, false);
  EXPECT_FLOAT_EQ(v.camera.pitch, 0.06f);
  drag_workpiece_camera(v, 5, 6, true);
  v.mode = 2;
  drag_workpiece_camera(v, 5, 6, false);
  EXPECT_EQ(v.camera.pan_x, 10);
  EXPECT_EQ(v.camera.pan_y, 12);
  EXPECT_STREQ(workpiece_mode_label(v), "Kontur");
  v.mode = 0;
  EXPECT_STREQ(workpiece_mode_label(v), "3D");
}

TEST(WorkpieceSection, HeightInMillimetresAndTheFlatBounds) {
  WorkpieceView v;
  v.values.bottom = 0.2, v.values.top = 2.2, v.values.span = 2.0;
  EXPECT_DOUBLE_EQ(section_height_mm(v), 1200);
  const struct { double mm, fraction; } heights[] = {{700, 0.25}, {-5000, 0}, {9000, 1}, {std::nan(""), 1}};
  for (const auto& h : heights) {
    set_section_height_mm(v, h.mm);
    EXPECT_DOUBLE_EQ(v.section_fraction, h.fraction) << h.mm;
  }
  v.values.span = 0;  // a body without height keeps its fraction
  set_section_height_mm(v, 100);
  EXPECT_DOUBLE_EQ(v.section_fraction, 1);

  v.values.bounds = {1, 0, 3, 2};
  std::optional<double> axis;
  EXPECT_EQ(cross_section_bounds(v, axis), (geometriekern::Bounds{1, 0, 3, 2}));
  EXPECT_FALSE(axis);
  v.axis_distance = 0.5;
  EXPECT_EQ(cross_section_bounds(v, axis), (geometriekern::Bounds{0.5, 0, 3, 2}));
  EXPECT_EQ(axis, 0.5);

  std::vector<Profile> counted;
  const Profile open{Path{{0, 0}, {Line{{1, 0}}}}, {}};
  const std::vector<Profile> faces{rectangle(0, 0, 1, 1), open, rectangle(2, -1, 3, 0.5)};
  EXPECT_EQ(section_face_bounds(faces, counted), (geometriekern::Bounds{0, -1, 3, 1}));
  EXPECT_EQ(counted.size(), 2u);
  EXPECT_FALSE(section_face_bounds(std::span(&open, 1), counted));
  EXPECT_TRUE(counted.empty());
}

struct PainterCall {
  geometriekern::Bounds bounds;
  std::size_t faces{};
  std::optional<double> axis;
  bool section{};
};

TEST(WorkpieceViewRows, FitResetsTheCameraAndMiddleOnlyWhereItFits) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Zeilen", {800, 600}, 0);
  struct Case {
    float width;
    const char* press;
    bool reset;       // the camera back at its start
    double fraction;  // the section height share afterwards
    bool changed;
  } const cases[] = {{760, "Einpassen", true, 0.2, false},
                     {760, "Mitte", false, 0.5, true},
                     {450, "Mitte", false, 0.2, false}};  // too narrow: no "Mitte"
  for (const Case& c : cases) {
    WorkpieceView v;
    v.camera.zoom = 3;
    v.section_fraction = 0.2;
    v.values.bottom = 0, v.values.top = 0.3, v.values.span = 0.3;
    bool changed = false;
    for (const char* press : {c.press, static_cast<const char*>(nullptr)}) {
      gui.frame([&] {
        if (press) ImGui::ActivateItem(ImGui::GetID(press));
        show_fit_button(v, c.width);
        changed = show_section_height_row(v, c.width) || changed;
      });
    }
    EXPECT_EQ(v.camera == WorkpieceCamera{}, c.reset) << c.press << " " << c.width;
    EXPECT_EQ(v.section_fraction, c.fraction) << c.press << " " << c.width;
    EXPECT_EQ(changed, c.changed) << c.press << " " << c.width;
  }
}

TEST(WorkpieceViewFrame, EachModeAndStatusDraws) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Werkstück", {800, 600}, 0);
  std::vector<PainterCall> calls;
  const ProfileFacesPainter painter = [&](ImDrawList*,
                                          ImVec2,
                                          ImVec2,
                                          const geometriekern::Bounds& b,
                                          std::span<const Profile>
                                              f,
                                          std::optional<double>
                                              axis,
                                          ImVec2,
                                          float,
                                          bool section) {
    calls.push_back({b, f.size(), axis, section});
    return 40.0;
  };
  auto frame = [&](WorkpieceView& v, const std::optional<std::string>& status) {
    const int drawn = gui.frame([&] {
      const ImDrawList* dl = ImGui::GetWindowDrawList();
      show_profile_workpiece(v, 760, 420, status, painter);
      const int drawn = dl->VtxBuffer.Size;
      return drawn;
    });
    return drawn;
  };

  WorkpieceView v;
  v.profile = rectangle(1, 0, 3, 2);
  v.values = {{1, 0, 3, 2}, 4, 2.4, 0, 0.3, 0.3, std::nullopt};
  v.section = WorkpieceSection{std::nullopt, {rectangle(0, 0, 2, 1)}, 2};
  v.outlines = {{{0, 0, 0.15}, {2, 0, 0.15}, {2, 1, 0.15}}};
  v.preview = build_body_preview(slab(), std::nullopt, false);
  ASSERT_TRUE(v.preview);

  // Each status shown instead of the body: the painter is not asked.
  for (const char* status : {"Zuerst ein Profil wählen.", "Das Profil ist offen."}) {
    EXPECT_GT(frame(v, std::string(status)), 0);
    EXPECT_TRUE(calls.empty()) << status;
  }
  v.section_switch = true;
  frame(v, std::nullopt);
  EXPECT_TRUE(calls.empty()) << "3D paints the preview itself";
  EXPECT_EQ(v.preview->cpu_renders, 1u);

  v.camera.zoom = 3;
  v.mode = 1;
  v.axis_distance = 0.25;
  frame(v, std::nullopt);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].bounds, (geometriekern::Bounds{0.75, 0, 3, 2}));
  EXPECT_EQ(calls[0].axis, 0.75);
  EXPECT_FALSE(calls[0].section);

  v.mode = 2;
  frame(v, std::nullopt);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[1].section);
  EXPECT_EQ(calls[1].faces, 1u);
  // A section without faces or with its error: the message, no painter call.
  for (auto section :
       {WorkpieceSection{std::nullopt, {}, 0}, WorkpieceSection{"Schnitt fehlgeschlagen.", {}, 0}}) {
    v.section = section;
    frame(v, std::nullopt);
    EXPECT_EQ(calls.size(), 2u);
  }
  // A profile without a body: the body's error, nothing else.
  v.preview.reset();
  v.values.error = "Der Körper schneidet sich selbst.";
  frame(v, std::nullopt);
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
