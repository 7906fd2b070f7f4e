#pragma once
// Input for the running window sent through the X server, as input devices and a window manager send it.
// For window tests.
#include <GLFW/glfw3.h>

#include <string_view>

// GLFW's native access as glfw3native.h declares it; that header would also want the RandR headers.
extern "C" struct _XDisplay* glfwGetX11Display(void);
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

// Last: Xlib defines macros such as None and Bool.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace plattform::testing {

// Events for the running window, sent to it through the server.
class Sender {
 public:
  Sender() : display_(glfwGetX11Display()), window_(glfwGetX11Window(glfwGetCurrentContext())) {}
  // Through a display connection of the caller's, for a thread other than the window's.
  Sender(Display* display, Window window) : display_(display), window_(window) {}
  ~Sender() { XFlush(display_); }

  void key(bool press, KeySym sym, Time time, unsigned state = 0) {
    XEvent e{};
    e.xkey.type = press ? KeyPress : KeyRelease;
    e.xkey.keycode = XKeysymToKeycode(display_, sym);
    e.xkey.time = time;
    e.xkey.state = state;
    e.xkey.same_screen = True;
    send(e);
  }
  void motion(int x, int y) {
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.same_screen = True;
    send(e);
  }
  void button(bool press, int x, int y) {
    XEvent e{};
    e.xbutton.type = press ? ButtonPress : ButtonRelease;
    e.xbutton.button = Button1;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.same_screen = True;
    send(e);
  }
  // A press and release, with modifier masks such as ControlMask held.
  void tap(KeySym sym, unsigned state = 0) {
    key(true, sym, CurrentTime, state);
    key(false, sym, CurrentTime, state);
  }
  // Printable ASCII as typed on the server's keyboard map, Shift where the map wants it.
  void type(std::string_view text) {
    for (char c : text) {
      auto sym = KeySym(static_cast<unsigned char>(c));
      KeyCode code = XKeysymToKeycode(display_, sym);
      bool shift = code != 0 && XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
      tap(sym, shift ? ShiftMask : 0);
    }
  }
  // The pointer leaves the window, as it does on its way to another program.
  void leave() {
    XEvent e{};
    e.xcrossing.type = LeaveNotify;
    e.xcrossing.mode = NotifyNormal;
    e.xcrossing.detail = NotifyAncestor;
    e.xcrossing.x = -20;
    e.xcrossing.y = -20;
    e.xcrossing.same_screen = True;
    send(e);
  }
  // The pointer comes back into the window at (x, y).
  void enter(int x, int y) {
    XEvent e{};
    e.xcrossing.type = EnterNotify;
    e.xcrossing.mode = NotifyNormal;
    e.xcrossing.detail = NotifyAncestor;
    e.xcrossing.x = x;
    e.xcrossing.y = y;
    e.xcrossing.same_screen = True;
    send(e);
  }
  void close_request() {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    send(e);
  }

 private:
  void send(XEvent& e) {
    e.xany.display = display_;
    e.xany.window = window_;
    if (e.type != ClientMessage) e.xkey.root = DefaultRootWindow(display_);
    XSendEvent(display_, window_, False, NoEventMask, &e);
  }
  Display* display_;
  Window window_;
};

}  // namespace plattform::testing
