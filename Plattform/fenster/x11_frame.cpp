#include "Plattform/fenster/x11_frame.hpp"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// GLFW's native access of its X11 platform; its own header would also want the RandR headers.
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

namespace plattform::fenster {

std::optional<std::string> put_x11_frame(GLFWwindow* window, int width, int height,
                                         std::vector<std::uint8_t>& bgra) {
  Display* display = glfwGetX11Display();
  const Window target = glfwGetX11Window(window);
  if (!display || target == 0) return "X11";
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  // The buffer's byte order is that of a 24-bit true-colour visual with red in the high byte.
  if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->blue_mask != 0xFF)
    return "X11 · Darstellung / Visualizzazione";
  XImage* image = XCreateImage(display,
                               visual,
                               24,
                               ZPixmap,
                               0,
                               reinterpret_cast<char*>(bgra.data()),
                               unsigned(width),
                               unsigned(height),
                               32,
                               width * 4);
  if (!image) return "X11 · Darstellung / Visualizzazione";
  image->byte_order = LSBFirst;
  XPutImage(
      display, target, DefaultGC(display, screen), image, 0, 0, 0, 0, unsigned(width), unsigned(height));
  image->data = nullptr;  // the buffer stays the caller's
  XDestroyImage(image);
  XFlush(display);
  return std::nullopt;
}

}  // namespace plattform::fenster
