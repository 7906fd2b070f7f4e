#pragma once
// The headless frame loop the window-part tests share: a GUI context without a window or renderer, one
// host window at the origin that a test's body draws into, pointer and key input set before a frame, item
// identities and activations, and what the last frame left behind (last item, draw list, scroll).
#include <imgui.h>
#include <imgui_internal.h>

#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Plattform/gui/headless.hpp"

namespace plattform::testing {

class HeadlessWindow {
 public:
  // `display` is the context's display size; the host window is `size` large (the display's by default).
  explicit HeadlessWindow(ImVec2 display, const char* title = "Wirt", ImVec2 size = {},
                          ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings)
      : gui(display.x, display.y), title(title), size(size.x > 0 ? size : display), flags(flags) {}

  gui::HeadlessGui gui;
  const char* title;
  ImVec2 size;
  ImGuiWindowFlags flags;

  // What the last frame with the host window saw.
  ImGuiID window{};  // the host window's identity
  ImVec2 origin{};   // the cursor where the body began
  ImVec2 item_min{}, item_max{};
  ImGuiID last_item{};

  ImGuiContext* context() const { return gui.context(); }
  static ImGuiIO& io() { return ImGui::GetIO(); }

  // One frame with `body` inside the host window; gives back what `body` returns.
  template <class Body>
  decltype(auto) frame(Body&& body) {
    open();
    Closing closing{*this};
    return body();
  }
  // One frame with `body` straight in it: the body opens its own windows.
  template <class Body>
  decltype(auto) bare(Body&& body) {
    open(false);
    Closing closing{*this};
    return body();
  }
  // The two halves of `frame` (of `bare` without the host window), for a fixture whose drawing and checks
  // span several calls or its own lifetime.
  void open(bool host = true) {
    gui.begin_frame();
    hosted_ = host;
    if (!host) return;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size);
    ImGui::Begin(title, nullptr, flags);
    window = ImGui::GetCurrentWindow()->ID;
    origin = ImGui::GetCursorScreenPos();
  }
  // Ends the open frame; makes this context current first, since fixtures may hold several at once.
  void close() {
    ImGui::SetCurrentContext(gui.context());
    if (hosted_) {
      last_item = ImGui::GetItemID();
      item_min = ImGui::GetItemRectMin();
      item_max = ImGui::GetItemRectMax();
      ImGui::End();
      hosted_ = false;
    }
    gui.end_frame();
  }
  void frames(int n, auto&& body) {
    for (int i = 0; i < n; ++i) frame(body);
  }

  // Pointer state for the frames that follow.
  void pointer(ImVec2 at, bool down = false) {
    ImGui::SetCurrentContext(gui.context());
    ImGuiIO& in = ImGui::GetIO();
    in.MousePos = at;
    in.MouseDown[0] = down;
  }
  void wheel(float turns) {
    ImGui::SetCurrentContext(gui.context());
    ImGui::GetIO().MouseWheel = turns;
  }
  void pointer_away() { pointer(ImVec2(-100, -100)); }
  // Holds `key` down for the frames that follow (as the platform layer maps it), or lets it go.
  void hold_key(ImGuiKey key, bool down = true) {
    ImGui::SetCurrentContext(gui.context());
    ImGuiIO& in = ImGui::GetIO();
    in.KeyMap[key] = 300 + key;
    in.KeysDown[300 + key] = down;
  }

  // Hover, press and release at `at`, a frame each.
  void click_at(ImVec2 at, auto&& body) {
    for (bool down : {false, true, false}) {
      pointer(at, down);
      frame(body);
    }
  }
  // Draws once to find the last item, then clicks its centre and moves the pointer away again.
  void click_last(auto&& body) {
    frame(body);
    click_at(item_centre(), body);
    pointer_away();
    frame(body);
  }
  ImVec2 item_centre() const { return ImVec2((item_min.x + item_max.x) / 2, (item_min.y + item_max.y) / 2); }

  // An activation as the keyboard gives it (a disabled item ignores it); it acts in the next frame.
  void activate(ImGuiID id) {
    ImGui::SetCurrentContext(gui.context());
    ImGui::ActivateItem(id);
  }
  // An activation that takes a text field for typing, as the keyboard gives it; it acts in the next frame.
  void activate_for_typing(ImGuiID id) {
    activate(id);
    ImGui::GetCurrentContext()->NavNextActivateFlags |= ImGuiActivateFlags_PreferInput;
  }
  // Types `text` into the field `id` at its start (`ImGuiKey_Home`) or end (`ImGuiKey_End`) as a user would:
  // the field is taken for typing, the key moves the cursor, the characters come, and two more steps let the
  // field take them. `step` draws one frame. False when the field could not be taken.
  bool type_into(ImGuiID id, ImGuiKey where, const char* text, auto&& step) {
    activate_for_typing(id);
    step();
    if (ImGui::GetActiveID() == 0) return false;
    hold_key(where);
    step();
    hold_key(where, false);
    ImGui::GetIO().AddInputCharactersUTF8(text);
    step();
    step();
    return true;
  }
  // The identity of `label` drawn straight into the first window whose name holds `part`; 0 without one.
  ImGuiID id_in(std::string_view part, const char* label) const {
    const ImGuiWindow* w = holding(part);
    return w ? ImHashStr(label, 0, w->ID) : 0;
  }
  // The identity of `label` in the host window, inside the pushed scopes `scopes` (outermost first).
  ImGuiID id(const char* label, std::initializer_list<const char*> scopes = {}) const {
    return id_under(ImHashStr(title), label, scopes);
  }
  static ImGuiID id_under(ImGuiID seed, const char* label, std::initializer_list<const char*> scopes = {}) {
    for (const char* s : scopes) seed = ImHashStr(s, 0, seed);
    return ImHashStr(label, 0, seed);
  }
  // The window named `name` exactly, or null.
  ImGuiWindow* named(std::string_view name) const {
    for (ImGuiWindow* w : gui.context()->Windows)
      if (name == w->Name) return w;
    return nullptr;
  }
  // The first window whose name holds `part`, or null.
  ImGuiWindow* holding(std::string_view part) const {
    for (ImGuiWindow* w : gui.context()->Windows)
      if (std::string_view(w->Name).find(part) != std::string_view::npos) return w;
    return nullptr;
  }
  // Activates `id` and draws the frame that takes the press; gives back what `body` returns in it.
  decltype(auto) press(ImGuiID id, auto&& body) {
    activate(id);
    return frame(body);
  }
  // The scroll position of the first window whose name holds `part`.
  float scroll_of(std::string_view part) const {
    const ImGuiWindow* w = holding(part);
    return w ? w->Scroll.y : -1;
  }

  // The vertices of one colour in a draw list.
  static std::vector<ImVec2> vertices(const ImDrawList& list, ImU32 colour) {
    std::vector<ImVec2> out;
    for (const ImDrawVert& v : list.VtxBuffer)
      if (v.col == colour) out.push_back(v.pos);
    return out;
  }
  static int count(const ImDrawList& list, ImU32 colour) { return int(vertices(list, colour).size()); }

 private:
  struct Closing {
    HeadlessWindow& w;
    ~Closing() { w.close(); }
  };
  bool hosted_ = false;
};

}  // namespace plattform::testing
