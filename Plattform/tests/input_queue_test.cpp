#include "Plattform/gui/input_queue.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "Plattform/gui/headless.hpp"
#include "Plattform/tests/support/input_log.hpp"

namespace plattform::gui {
namespace {

// Frames of a headless GUI, each handed its events by the queue before it starts.
class Frames {
 public:
  Frames() : gui_(800, 600) {}

  InputQueue queue;

  void frame() {
    queue.deliver(ImGui::GetIO());
    gui_.begin_frame();
    log_.observe();
    gui_.end_frame();
  }
  // Runs frames until the queue is empty and one more, which must see nothing new.
  std::vector<std::string> drain() {
    for (int guard = 0; guard < 100 && !queue.empty(); ++guard) frame();
    frame();
    return log_.lines();
  }

 private:
  HeadlessGui gui_;
  testing::InputLog log_;
};

struct Case {
  const char* name;
  std::function<void(Frames&)> feed;
  std::vector<std::string> expected;
};

void press(Frames& f, int key, int mods = 0) {
  f.queue.key(key, GLFW_PRESS, mods);
}
void release(Frames& f, int key, int mods = 0) {
  f.queue.key(key, GLFW_RELEASE, mods);
}
void repeat(Frames& f, int key) {
  f.queue.key(key, GLFW_REPEAT, 0);
}
void click(Frames& f, bool down) {
  f.queue.mouse_button(GLFW_MOUSE_BUTTON_LEFT, down ? GLFW_PRESS : GLFW_RELEASE, 0);
}

// Each change of a key or button gets a frame of its own, in the order it came, whether it came a frame
// apart or in one batch between two frames (a short tap, a touchpad's press and release together).
// A printable key reads as the character its layout puts on it; keys without a code of their character, and
// keys that are not printable, keep their code.
TEST(InputQueue, APrintableKeyReadsAsTheCharacterOnIt) {
  struct Case {
    int key;
    const char* character;
    int expected;
  };
  const Case cases[] = {
      {GLFW_KEY_Y, "z", GLFW_KEY_Z},  // German "Z" where the US layout has "Y"
      {GLFW_KEY_Z, "y", GLFW_KEY_Y},
      {GLFW_KEY_A, "a", GLFW_KEY_A},
      {GLFW_KEY_Q, "a", GLFW_KEY_A},          // French "A"
      {GLFW_KEY_SLASH, "-", GLFW_KEY_MINUS},  // German "-"
      {GLFW_KEY_SEMICOLON, "ö", GLFW_KEY_SEMICOLON},
      {GLFW_KEY_RIGHT_BRACKET, "+", GLFW_KEY_RIGHT_BRACKET},
      {GLFW_KEY_Z, "я", GLFW_KEY_Z},  // a Cyrillic layout keeps the places
      {GLFW_KEY_Z, nullptr, GLFW_KEY_Z},
      {GLFW_KEY_ESCAPE, nullptr, GLFW_KEY_ESCAPE},
      {GLFW_KEY_KP_1, "1", GLFW_KEY_KP_1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(key_by_character(c.key, c.character), c.expected)
        << c.key << " " << (c.character ? c.character : "");
}

TEST(InputQueue, EveryKeyAndButtonChangeActsOnceAndInOrder) {
  const Case cases[] = {
      {"taps of one frame",
       [](Frames& f) {
         press(f, GLFW_KEY_T), f.frame(), release(f, GLFW_KEY_T), f.frame();
         press(f, GLFW_KEY_W), f.frame(), release(f, GLFW_KEY_W), f.frame();
         f.queue.pointer(100, 200), click(f, true), f.frame(), click(f, false);
       },
       {"1: T", "3: W", "5: click 100,200", "6: up 100,200"}},
      {"one batch while the pointer moves",
       [](Frames& f) {
         f.queue.pointer(10, 10), press(f, GLFW_KEY_T), f.queue.pointer(12, 10), release(f, GLFW_KEY_T);
         f.queue.pointer(14, 10), press(f, GLFW_KEY_W), release(f, GLFW_KEY_W);
         f.queue.pointer(100, 200), click(f, true), f.queue.pointer(300, 50), click(f, false);
         f.queue.scroll(0, 1), f.queue.scroll(0, 1);
       },
       {"1: T", "3: W", "5: click 100,200", "6: up 300,50", "7: wheel 2"}},
      {"a chord with Ctrl",
       [](Frames& f) {
         press(f, GLFW_KEY_LEFT_CONTROL);  // the modifier bits describe the state before the event
         press(f, GLFW_KEY_N, GLFW_MOD_CONTROL), release(f, GLFW_KEY_N, GLFW_MOD_CONTROL);
         release(f, GLFW_KEY_LEFT_CONTROL, GLFW_MOD_CONTROL);
       },
       {"1: ctrl-down", "2: ctrl+N", "4: ctrl-up"}},
      {"characters with their presses",
       [](Frames& f) {
         press(f, GLFW_KEY_T), f.queue.character('t'), press(f, GLFW_KEY_W), f.queue.character('w');
         release(f, GLFW_KEY_T), release(f, GLFW_KEY_W);
       },
       {"1: T 't'", "2: W 'w'"}},
      {"direction overrides and marks are not typed",
       [](Frames& f) {
         press(f, GLFW_KEY_T), f.queue.character(0x202E), f.queue.character('t'), f.queue.character(0x200F);
         release(f, GLFW_KEY_T);
       },
       {"1: T 't'"}},
      {"repeats of a held key take no frame",
       [](Frames& f) {
         press(f, GLFW_KEY_A), repeat(f, GLFW_KEY_A), repeat(f, GLFW_KEY_A);
         release(f, GLFW_KEY_A), press(f, GLFW_KEY_W), release(f, GLFW_KEY_W);
       },
       {"1: A", "3: W"}},
      {"a pointer back where it left clicks there",
       [](Frames& f) {
         f.queue.pointer(100, 200), f.frame(), f.queue.pointer_left(), f.frame();
         f.queue.pointer_entered(), click(f, true), f.frame(), click(f, false);
       },
       {"3: click 100,200", "4: up 100,200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frames f;
    c.feed(f);
    EXPECT_EQ(f.drain(), c.expected);
  }
}

// A key held with the window layer's repeats between frames stays down: one press, then the toolkit's own
// repeats until the release.
TEST(InputQueue, HeldKeyRepeatsAsTheToolkitDoes) {
  Frames f;
  press(f, GLFW_KEY_A);
  for (int i = 0; i < 40; ++i) f.frame(), repeat(f, GLFW_KEY_A);
  release(f, GLFW_KEY_A);
  std::vector<std::string> log = f.drain();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "1: A");
  ASSERT_GE(log.size(), 3u);
  for (std::size_t i = 1; i < log.size(); ++i) {
    EXPECT_NE(log[i].find(": A*"), std::string::npos) << log[i];
    EXPECT_LE(std::stoi(log[i]), 40) << "a repeat after the release";
  }
}

}  // namespace
}  // namespace plattform::gui
