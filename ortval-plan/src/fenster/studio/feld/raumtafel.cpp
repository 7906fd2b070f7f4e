/*
 * Senses mouse input over a rectangle, turns it into camera changes and picks, and paints the 3D
 * scene with its controls on top. One frame runs in a fixed order: input moves the camera in the
 * editor state, the pane is refreshed from that state, badge and toolbar are drawn, a pick may
 * change the selection, and the scene is handed over last although it lies lowest. The camera is
 * shared by drag, zoom, toolbar and pick, while the pane keeps the built scene and the view it was
 * asked for. Toolbar layout, refusal texts and view arithmetic are separate functions that work on
 * the state or camera passed in.
 */
#include "ortval-plan/src/fenster/studio/feld/raumtafel.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/section_box.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {

namespace fenster = raumansicht;
using gebaeude::Kind;

namespace {

constexpr ImU32 dark = look::col32(look::dark_ink);
constexpr ImU32 teal = look::col32(look::teal);
constexpr ImU32 white = look::col32(look::white);

// A focus target switches both the zoom range and the pan limit, and its presence alone offers the
// "Übersicht" button.
bool has_focus(const app::PlanOrbitView& c) {
  return c.focus_target.has_value();
}

// Linear search by id. The pointer refers into the list of shown items, so use it before anything
// changes that list; null means that no shown item has the id.
const app::Item* find_shown(const app::EditorState& s, std::uint32_t id) {
  const app::Items& shown = app::shown_items(s);
  auto it = std::find_if(shown.begin(), shown.end(), [&](const app::Item& i) { return i.id == id; });
  return it == shown.end() ? nullptr : &*it;
}

// Empty without a single selection, while a multiple selection exists, and when the selected id is
// no longer among the shown items.
std::optional<Kind> selected_kind(const app::EditorState& s) {
  if (!s.project_view.selection.item || !s.project_view.plan_interaction.selected.empty())
    return std::nullopt;
  const app::Item* it = find_shown(s, *s.project_view.selection.item);
  return it ? std::optional(it->kind) : std::nullopt;
}

// points: the label's size, 0 for the font's own.
bool semi_button(const char* id, std::string_view label, ImVec2 size, bool filled, ImU32 fill, ImU32 text,
                 std::string_view hover, float points = 0) {
  const auto& fonts = plattform::gui::fonts();
  if (fonts.semi) ImGui::PushFont(fonts.semi);
  // The inner button has the constant id "b", so the pushed id is what keeps two of these buttons
  // in one window apart.
  ImGui::PushID(id);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const bool clicked = ImGui::InvisibleButton("b", size);
  ImDrawList* d = ImGui::GetWindowDrawList();
  if (filled) d->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), fill, 8.0f);
  // A string_view need not end in a null character, but the text calls below read up to one, hence
  // the copy.
  const std::string text_copy(label);
  ImFont* font = ImGui::GetFont();
  const float px = points > 0 ? points : ImGui::GetFontSize();
  // Measured at the size it is drawn with, so the centring holds for a custom size too: a text 100
  // wide on a button 134 wide starts 17 points in.
  const ImVec2 ts = font->CalcTextSizeA(px, FLT_MAX, 0, text_copy.c_str());
  d->AddText(
      font, px, ImVec2(at.x + (size.x - ts.x) / 2, at.y + (size.y - ts.y) / 2), text, text_copy.c_str());
  if (!hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%.*s", int(hover.size()), hover.data());
  ImGui::PopID();
  // Tests the same pointer as the push at the top, so the font stack stays balanced when there is
  // no semi-bold font.
  if (fonts.semi) ImGui::PopFont();
  return clicked;
}

// The badge: the adapter segment and "CPU"; a click switches the path.
void show_badge(fenster::SceneWindow& pane, const std::string& adapter, bool software, float x, float y,
                float b) {
  ImDrawList* d = ImGui::GetWindowDrawList();
  d->AddRectFilled(ImVec2(x, y), ImVec2(x + b, y + 36), white, 9.0f);
  // Read once before the two segments, so both show the same mode in the frame of a click; the
  // switch appears in the next frame. "CPU" takes the right 54 points and the adapter the rest: 56
  // of 110, or 140 of 194.
  const bool cpu = pane.cpu_mode;
  ImGui::SetCursorScreenPos(ImVec2(x, y));
  if (semi_button("gpu",
                  adapter,
                  ImVec2(b - 54, 36),
                  !cpu,
                  dark,
                  cpu ? dark : white,
                  software ? "Das 3D-Modell wird direkt mit OpenGL auf der Grafikkarte gezeichnet."
                           : "Das 3D-Modell wird direkt mit der Grafikkarte gezeichnet."))
    fenster::set_cpu_mode(pane, false);
  ImGui::SetCursorScreenPos(ImVec2(x + b - 54, y));
  if (semi_button("cpu",
                  "CPU",
                  ImVec2(54, 36),
                  cpu,
                  dark,
                  cpu ? white : dark,
                  "CPU-Detailbild mit Schatten berechnen"))
    fenster::set_cpu_mode(pane, true);
}

void paint_gradient(ImDrawList* d, const app::Rect& r) {
  // The corners run top left, top right, bottom right, bottom left, so the colour changes from top
  // to bottom and not sideways.
  d->AddRectFilledMultiColor(ImVec2(r.min_x, r.min_y),
                             ImVec2(r.max_x, r.max_y),
                             look::col32(look::room_table_line),
                             look::col32(look::room_table_line),
                             look::col32(look::room_table_fill),
                             look::col32(look::room_table_fill));
}

}  // namespace

void reset_plan_3d_view(app::View3d& view) {
  app::PlanOrbitView& c = view.camera;
  reset_plan_3d_framing(c);
  c.yaw = -0.65f;
  c.pitch = 0.69f;
  view.single_storey = false;
}

// Panning divides by the panel size, so w and h must not be zero; the panel returns early below
// one point. A drag of 100 points to the right in a panel 500 wide adds 0.2 to pan_x, or 0.9 to
// the yaw when orbiting. The pan is not limited here; clamp_plan_3d_pan does that afterwards.
void drag_plan_3d_view(app::PlanOrbitView& c, float dx, float dy, bool pan, float w, float h) {
  if (pan) {
    c.pan_x += dx / w;
    c.pan_y += dy / h;
  } else {
    c.yaw += 0.009f * dx;
    // Without the limit a long drag would tip the view over: from 0.69, a drag of 200 points down
    // would give 2.29 and stops at 1.52. The yaw has no limit and may grow past a full turn.
    c.pitch = std::clamp(c.pitch + 0.008f * dy, 0.08f, 1.52f);
  }
}

void zoom_plan_3d_view(app::PlanOrbitView& c, float f, float ax, float ay) {
  // The negated comparison also catches NaN, which would otherwise pass through the clamp and stay
  // in the camera for good. A factor of 1 is the usual case of a frame without a wheel turn.
  if (!(f > 0) || f == 1 || !std::isfinite(f)) return;
  const bool focus = has_focus(c);
  const float z = std::clamp(c.zoom * f, focus ? 0.1f : 1.0f, focus ? 8.0f : 1024.0f);
  // The distance from the pan to the pointer grows by the ratio of new to old zoom. With ax =
  // 0.25, pan 0 and zoom going from 1 to 2, the pan becomes 0.25 - 0.25 * 2 = -0.25. The ratio
  // uses the clamped z, so turning the wheel at the limit does not shift the view, and c.zoom must
  // keep its old value until both pans are done.
  c.pan_x = ax - (ax - c.pan_x) * z / c.zoom;
  c.pan_y = ay - (ay - c.pan_y) * z / c.zoom;
  c.zoom = z;
}

void clamp_plan_3d_pan(app::PlanOrbitView& c) {
  // Without a focus the limit grows with the zoom: 0.48 at zoom 1, 1.92 at zoom 4. With a focus it
  // never falls below 6, even at zoom 0.5.
  const float l = has_focus(c) ? std::max(c.zoom, 1.0f) * 6 : c.zoom * 0.48f;
  c.pan_x = std::clamp(c.pan_x, -l, l);
  c.pan_y = std::clamp(c.pan_y, -l, l);
}

float plan_3d_zoom_factor(ImGuiContext* gui) {
  if (!gui) return 1;
  // The toolkit gives the wheel in lines; the plan field counts 50 points a line.
  const float points = plattform::gui::wheel_points(gui->IO.MouseWheel);
  // The exponential makes equal turns forward and back cancel out: 50 points give a factor of
  // about 1.19, -50 points its inverse, and 0 gives exactly 1, which zoom_plan_3d_view ignores.
  return std::exp(0.0035f * points);
}

Plan3dToolbar plan_3d_toolbar(const app::EditorState& s, float w, float h, float badge, float detail) {
  Plan3dToolbar t;
  const bool single = s.view.view3d.single_storey && s.document.model.house.has_value();
  // A house with one level still gets the button while the single-storey scope is on, as it is the
  // way to switch that scope off again.
  t.storey = s.document.model.house && (s.document.model.house->levels.size() >= 2 || single);
  const auto kind = selected_kind(s);
  t.selection = kind && (*kind == Kind::wall || *kind == Kind::door || *kind == Kind::window ||
                         *kind == Kind::light || *kind == Kind::air);
  const app::PlanOrbitView& c = s.view.view3d.camera;
  // The angles do not count: a view that was merely turned does not bring up the button.
  t.overview = has_focus(c) || c.zoom != 1 || c.pan_x != 0 || c.pan_y != 0;
  if (!t.storey && !t.selection && !t.overview) return t;
  // These are the widths that show_3d_view_choices gives its buttons, which stand without gaps.
  // Change them in both places, or the white background no longer matches the row.
  const float needed = (t.storey ? 134.0f : 0) + (t.selection ? 126.0f : 0) + (t.overview ? 103.0f : 0);
  // The 42 points are three gaps of 14: left of the toolbar, between it and its right neighbour,
  // and at the panel's right edge. With w = 600, badge = 110 and detail = 130, 318 points are
  // free: storey and selection (260) fit as a row, all three (363) turn into the menu button.
  const float free = w - badge - detail - 42;
  t.compact = free < needed;
  t.width = t.compact ? (single ? 134.0f : 113.0f) : needed;
  // When even the menu button does not fit beside the badge, it moves below it: the badge ends at
  // 14 + 36 = 50, the button starts at 58.
  t.top = t.compact && free < 138 ? 58.0f : 14.0f;
  t.drawn = h >= 145 && w >= t.width + 20;
  return t;
}

// The limits themselves belong to the shorter text: a width of exactly 540 gets the middle hint,
// exactly 194 gets none.
std::string_view plan_3d_mouse_hint(float w) {
  if (w <= 194) return {};
  if (w > 540)
    return "Klick · Bauteil     Ziehen · Drehen     Umschalt + Ziehen · Verschieben     Rad · Zoom";
  if (w > 337) return "Klick · Bauteil     Ziehen · Drehen     Rad · Zoom";
  return "Klick wählt · Rad zoomt";
}

bool show_3d_toolbar_button(bool in_menu, std::string_view label, std::string_view hover, bool selected,
                            float width) {
  const std::string text(label);
  if (in_menu) {
    const bool clicked = look::menu_item(text.c_str(), nullptr, selected);
    if (!hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%.*s", int(hover.size()), hover.data());
    if (clicked) ImGui::CloseCurrentPopup();
    return clicked;
  }
  // The label is also the widget id, so the labels within one toolbar must differ.
  return semi_button(
      text.c_str(), label, ImVec2(width, 36), selected, teal, selected ? white : dark, hover, 12);
}

void reset_plan_3d_framing(app::PlanOrbitView& c) {
  c.focus_target.reset();
  c.zoom = 1;
  c.pan_x = c.pan_y = 0;
}

void show_3d_view_choices(bool in_menu, bool storey, bool focus, bool overview, app::EditorView& s,
                          Plan3dPanel& panel) {
  bool first = true;
  // Menu entries stack by themselves. In a row, the first button stays at the cursor the caller
  // has set and the later ones follow on the same line with no spacing.
  const auto next = [&] {
    if (!in_menu && !first) ImGui::SameLine(0, 0);
    first = false;
  };
  app::PlanOrbitView& cam = s.view3d.camera;
  if (storey) {
    next();
    const bool single = s.view3d.single_storey;
    if (view_choice_button(in_menu,
                           single ? "Alle Geschosse" : "Nur Geschoss",
                           single ? "Dach und andere Ebenen wieder einblenden"
                                  : "Nur die aktive Platte mit Grundriss und ausgehendem Treppenlauf zeigen",
                           single,
                           134)) {
      s.view3d.single_storey = !single;
      // Must be the framing reset and not reset_plan_3d_view, which would switch the scope just
      // chosen off again.
      reset_plan_3d_framing(cam);
    }
  }
  if (focus) {
    next();
    if (view_choice_button(
            in_menu, "Zur Auswahl", "Zur Auswahl schwenken und nur diese Ebene zeigen · Ende", false, 126))
      panel.focus_requested = true;
  }
  if (overview) {
    next();
    if (view_choice_button(in_menu, "Übersicht", "Gesamtes Modell · Pos1 oder Doppelklick", false, 103))
      reset_plan_3d_view(s.view3d);
  }
}

bool plan_3d_picking_enabled(const app::EditorState& s) {
  return !s.project_view.open_proposal && s.view.tool == app::EditorTool::Select &&
         s.project_view.plan_interaction.selected.empty();
}

std::optional<std::string> plan_3d_pick_refusal(const app::EditorState& s) {
  // Tested before the selection, because a pending height edit blocks a pick even when nothing is
  // selected.
  if (s.project_view.pending_storey_inputs) return "Die Höhenänderung zuerst übernehmen oder zurücksetzen.";
  if (!s.project_view.selection.item) return std::nullopt;
  const app::Item* stored = find_shown(s, *s.project_view.selection.item);
  // The inspector edits its own copy; the selection's copy stands in while it has none.
  const std::optional<app::Item>& copy =
      s.project_view.inspected.id == s.project_view.selection.item && s.project_view.inspected.item
          ? s.project_view.inspected.item
          : s.project_view.selection.copy;
  // A missing stored item counts as a refusal too, since the selection then points at nothing
  // shown. Without any copy there is no input to lose, and the pick may go on.
  if (!stored || (copy && *copy != *stored))
    return "Die Eingaben am Bauteil zuerst anwenden oder zurücksetzen.";
  return std::nullopt;
}

bool apply_plan_3d_pick(app::EditorState& s, const app::WindowCalls& calls,
                        const fenster::PickOutcome& outcome, Plan3dPanel* panel, float screen_width,
                        const fenster::ViewKey* in_effect) {
  if (const auto* text = std::get_if<std::string>(&outcome)) {
    app::show_status_notice(s, *text, 0);
    return true;
  }
  const auto* hit = std::get_if<fenster::PaneHit>(&outcome);
  // An outcome that holds neither a message nor a hit is the normal idle frame.
  if (!hit) return false;
  if (!hit->found) {
    s.project_view.plan_interaction.press_pending = false;
    auswahl::select_plan_element(s, std::nullopt);
    return true;
  }
  const std::size_t active = projekt::active_storey(s.document.model);
  if (hit->storey != active) {
    // Copied by value, since the panel passes a pointer to the pane's own requested view, and
    // taken before the storey change, after which the camera may no longer hold these values.
    const std::optional<fenster::ViewKey> before =
        in_effect && in_effect->mode == 1 ? std::optional(*in_effect) : std::nullopt;
    // The pick replaces the selection anyway, so it must not hold up the storey change; a refusal keeps it.
    const app::Selection kept_selection = s.project_view.selection;
    const app::Inspector kept_inspector = s.project_view.inspected;
    s.project_view.selection = {};
    s.project_view.inspected = {};
    if (!app::set_active_storey(s, calls, hit->storey)) {
      s.project_view.selection = kept_selection;
      s.project_view.inspected = kept_inspector;
      // True although the old selection is back, so the caller still updates the scene and
      // repaints.
      return true;
    }
    if (before) {
      s.view.view3d.camera.zoom = before->zoom;
      s.view.view3d.camera.pan_x = before->pan_x;
      s.view.view3d.camera.pan_y = before->pan_y;
    }
  }
  s.project_view.plan_interaction.press_pending = false;
  // Comes after the storey change, since the selection was emptied for it above.
  auswahl::select_plan_element(s, hit->id);
  s.view.views.detail_orders_view = false;  // the side panel shows the inspector
  // The panel pointer may be null. The default screen width equals the limit and is not below it,
  // so callers that leave it out never set the flag.
  if (panel && screen_width < narrow_screen_width) panel->right_panel_visible = true;
  return true;
}

bool gpu_scene_status_ready(const fenster::SceneWindow& pane) {
  return fenster::read_gpu_worker_status(pane).ready;
}

bool gpu_scene_uploading(const fenster::SceneWindow& pane) {
  return fenster::read_gpu_worker_status(pane).uploading;
}

std::optional<raum::gpu::SceneCallback> build_scene_callback(const fenster::SceneWindow& pane,
                                                             const app::Rect& r) {
  // The handle is dereferenced below for its radius, so a pane without an uploaded scene has to
  // leave here.
  if (pane.cpu_mode || pane.failed || !pane.built || !pane.built->handle || pane.requested.mode == 2)
    return std::nullopt;
  // The rectangle is in points, while the camera and view need pixels: a panel 800 points wide at
  // a scale of 2 is 1600 pixels. The callback's own rectangle stays in points.
  const ImVec2 fb = ImGui::GetIO().DisplayFramebufferScale;
  const float pw = r.width() * fb.x, ph = r.height() * fb.y;
  const raum::OrthoView camera = fenster::pane_camera(*pane.built, pane.requested, pw, ph);
  raum::gpu::SceneCallback cb;
  cb.scene = pane.built->handle;
  cb.stats = pane.stats;
  const bool srgb =
      gpu::load_shared_target_format(ImGui::GetCurrentContext()) == gpu::TargetFormat::rgba8_unorm_srgb;
  cb.view = raum::gpu::make_scene_view(camera,
                                       std::uint64_t(pw),
                                       std::uint64_t(ph),
                                       cb.scene->radius,
                                       srgb,
                                       pane.uniform.lo,
                                       pane.uniform.hi,
                                       pane.uniform.keys);
  cb.slot = pane.requested.mode == 1 ? 1 : 0;
  cb.generation = pane.frame_stamp;
  cb.rect = {r.min_x, r.min_y, r.max_x, r.max_y};
  return cb;
}

void show_plan_3d_panel(app::EditorState& s, const app::WindowCalls& calls,
                        std::optional<std::shared_ptr<fenster::SceneWindow>>& slot, Plan3dPanel& panel,
                        const app::Rect& r, bool interactive) {
  const float w = r.width(), h = r.height();
  // The negated comparisons also reject NaN. The rest of the function divides by w and h.
  if (r.empty() || !(w >= 1) || !(h >= 1)) return;
  // Both an empty optional and a null pointer inside it lead to a new pane. The reference below is
  // used up to the end of the frame, so the slot must not be replaced on the way.
  if (!slot || !*slot) slot = fenster::new_view_3d_state();
  fenster::SceneWindow& pane = **slot;
  ImGuiContext* gui = ImGui::GetCurrentContext();
  const ImGuiIO& io = ImGui::GetIO();
  app::PlanOrbitView& cam = s.view.view3d.camera;

  ImGui::SetCursorScreenPos(ImVec2(r.min_x, r.min_y));
  ImGui::InvisibleButton("plan_3d_tafel",
                         ImVec2(w, h),
                         interactive ? ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                                           ImGuiButtonFlags_MouseButtonMiddle
                                     : ImGuiButtonFlags_MouseButtonLeft);
  // The badge and the toolbar are drawn over the panel and take their own clicks.
  ImGui::SetItemAllowOverlap();
  // These queries refer to the last item submitted, so they have to be read before the badge, the
  // toolbar or any other widget is added.
  const bool hovered = ImGui::IsItemHovered();
  const bool active = ImGui::IsItemActive();
  const bool released = ImGui::IsItemDeactivated();
  const bool double_click = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  // The same 3 points separate a drag from a click: below, a click needs a squared distance under
  // 9.
  const bool dragging = active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 3.0f);
  // The release of a single primary press that did not move; the second press of a double click is none.
  const bool left_click = released && io.MouseReleased[ImGuiMouseButton_Left] &&
                          io.MouseClickedLastCount[ImGuiMouseButton_Left] == 1 &&
                          io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Left] < 9.0f && !double_click;

  if (interactive) {
    // The frame of the press itself is left out, because its mouse movement happened before the
    // button went down.
    if (active && !ImGui::IsItemActivated() && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0)) {
      const bool pan =
          io.MouseDown[ImGuiMouseButton_Middle] || io.MouseDown[ImGuiMouseButton_Right] || io.KeyShift;
      drag_plan_3d_view(cam, io.MouseDelta.x, io.MouseDelta.y, pan, w, h);
    }
    if (hovered && ImGui::IsMousePosValid()) {
      const float f = plan_3d_zoom_factor(gui);
      const float cx = (r.min_x + r.max_x) / 2, cy = (r.min_y + r.max_y) / 2;
      // The pointer as a fraction from the centre: 0 in the middle, 0.5 at the right or lower
      // edge.
      zoom_plan_3d_view(cam, f, (io.MousePos.x - cx) / w, (io.MousePos.y - cy) / h);
    }
    // Needed after drag and zoom alike, as neither limits the pan. It also runs without input,
    // which pulls the pan back when the focus and with it the limit has changed.
    clamp_plan_3d_pan(cam);
    if (double_click) {
      reset_plan_3d_view(s.view.view3d);
      // A double click is also the way to retry after a failed scene.
      if (pane.failed) fenster::reset_3d_scene(pane);
    }
  }

  ImDrawList* d = ImGui::GetWindowDrawList();
  d->PushClipRect(ImVec2(r.min_x, r.min_y), ImVec2(r.max_x, r.max_y), true);
  // The scene lies under the badge, the toolbar and the labels, yet it is handed over after this frame's
  // pick, so that a new selection is marked in this very frame: channel 0 holds it, channel 1 the rest. Its
  // own splitter, so that a panel inside a table's split draw list still works.
  ImDrawListSplitter layers;
  // Channel contents reach the draw list only through the merge at the end, so no return may be
  // placed in between.
  layers.Split(d, 2);
  layers.SetCurrentChannel(d, 1);
  fenster::refresh_3d_after_change(pane, s);
  const fenster::PaneStatus status =
      fenster::show_3d_window(pane, gui, s, w, h, interactive, ImGui::GetTime());
  s.view.view3d.scene_built = status.gpu && !pane.provisional;
  s.view.view3d.build_waiting = pane.full_build.active();

  const auto gpu = gpu::load_shared_gpu_state(gui);
  const bool ready = gpu_scene_status_ready(pane);
  const bool uploading = gpu_scene_uploading(pane);
  float badge = 0, detail = 0;
  if (interactive) {
    const float b = gpu && gpu->software ? 194.0f : 110.0f;
    // The width stays 0 during an upload, so the toolbar can use that room.
    if (gpu && !uploading) badge = b;
    if (w >= 210 && h >= 134 && gpu) {
      const bool has_scene = pane.built && pane.built->handle;
      // The badge shows before there is any scene and again once the scene is ready, but not while
      // an existing one is still being completed.
      if (!has_scene || ready) {
        const std::string adapter = fenster::adapter_label(nullptr, gui).value_or("GPU");
        show_badge(pane, adapter, gpu->software, r.max_x - b - 14, r.min_y + 14, b);
      }
      if (w >= 548 && ready) {
        const bool all = pane.stats->full_detail.load() != 0;
        ImGui::SetCursorScreenPos(ImVec2(r.max_x - b - 144, r.min_y + 14));
        if (semi_button("details",
                        all ? "Alle Details" : "Details · Auto",
                        ImVec2(122, 36),
                        true,
                        all ? teal : white,
                        all ? white : dark,
                        all ? "Alle Rahmen und Beschläge aktiv. Zur automatischen Darstellung wechseln."
                            : "Detailgrad folgt dem Zoom. Zum Vergleich alle Rahmen und Beschläge zeichnen.",
                        12.5f)) {
          // The scene callback gets the same stats object, so the switch reaches the painting
          // through it. The immediate repaint shows the change without waiting for further input.
          pane.stats->full_detail.store(all ? 0 : 1);
          plattform::fenster::request_repaint_after(std::chrono::seconds(0));
        }
        detail = 130;
      }
    }

    // Comes after the badge and the detail switch, whose reserved widths decide between row and
    // menu button.
    const Plan3dToolbar bar = plan_3d_toolbar(s, w, h, badge, detail);
    if (bar.drawn) {
      const float x0 = r.min_x + 14, y0 = r.min_y + bar.top;
      d->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + bar.width, y0 + 36), white, 8.0f);
      if (bar.compact) {
        const bool single = s.view.view3d.single_storey && s.document.model.house;
        ImGui::SetCursorScreenPos(ImVec2(x0, y0));
        if (semi_button("ansicht",
                        single ? "Einzelgeschoss" : "3D-Ansicht",
                        ImVec2(bar.width, 36),
                        single,
                        teal,
                        single ? white : dark,
                        "",
                        12))
          ImGui::OpenPopup("plan_3d_menue");
        // Opened and begun at the same id level: semi_button has already popped its own id when it
        // returns. Inside its pushed id the popup would get another name and never appear.
        if (ImGui::BeginPopup("plan_3d_menue")) {
          show_3d_view_choices(true, bar.storey, bar.selection, bar.overview, s.view, panel);
          ImGui::EndPopup();
        }
      } else {
        ImGui::SetCursorScreenPos(ImVec2(x0, y0));
        show_3d_view_choices(false, bar.storey, bar.selection, bar.overview, s.view, panel);
      }
    }
  }

  const std::array<float, 4> rect{r.min_x, r.min_y, r.max_x, r.max_y};
  fenster::show_section_box_panel(pane, s, rect);

  fenster::PickOutcome outcome;
  if (interactive) {
    const bool enabled = plan_3d_picking_enabled(s);
    const bool fresh = enabled && left_click;
    const std::optional<std::string> refusal = enabled ? plan_3d_pick_refusal(s) : std::nullopt;
    if (refusal || !enabled) {
      // A pick still under way must not replace the selection once picking is refused or disabled.
      // The notice below needs a new click, or it would come back in each frame.
      fenster::cancel_3d_pick(pane);
      if (refusal && fresh) app::show_status_notice(s, *refusal, 0);
    } else if (fresh && ImGui::IsMousePosValid() && !dragging) {
      outcome = fenster::start_3d_pick(pane, s, rect, io.MousePos.x, io.MousePos.y);
    } else if (!dragging && !double_click) {
      outcome = fenster::pick_in_3d_window(pane, s, rect);
    }
  }
  // During a drag or on a double click the outcome is still empty, and this returns false.
  if (apply_plan_3d_pick(s, calls, outcome, &panel, io.DisplaySize.x, &pane.requested)) {
    // Has to run before the callback is built, which copies the uniform's values; otherwise the
    // new selection would be marked a frame late.
    fenster::update_scene_uniform(pane, s, interactive);
    plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  }

  // Whatever is drawn from here to the switch back lies below the badge and toolbar, although it
  // is added later.
  layers.SetCurrentChannel(d, 0);
  std::optional<raum::gpu::SceneCallback> callback;
  if (status.gpu) callback = build_scene_callback(pane, r);
  if (callback) {
    paint_gradient(d, r);
    gpu::new_scene_paint_callback(d, std::move(*callback));
  } else if (status.texture && pane.shown.width > 0) {
    d->AddImage(ImTextureID(status.texture->id), ImVec2(r.min_x, r.min_y), ImVec2(r.max_x, r.max_y));
  }
  layers.SetCurrentChannel(d, 1);

  if (interactive) {
    const app::Rect field = r;
    const bool gpu_path = !pane.cpu_mode && !pane.failed;
    if (status.text && !(w < 440 && gpu && !uploading))
      plan::paint_label_box(d, field, r.min_x + 18, r.min_y + (w < 400 ? 103 : 60), *status.text, dark);
    const float reserve = gpu_path && ready ? 170.0f : 0.0f;
    const std::string_view hint = plan_3d_mouse_hint(w - reserve);
    if (!hint.empty() && !(ready && gpu_path && pane.section.panel_open))
      plan::paint_label_box(d, field, r.min_x + 18, r.max_y - 43, hint, dark);
  } else if (left_click) {
    s.view.three_d_mode = true;
    s.project_view.chain_start.reset();
    s.project_view.step_start.reset();
    s.project_view.placement.reset();
  }
  layers.Merge(d);
  d->PopClipRect();
}

}  // namespace ortval::studio
