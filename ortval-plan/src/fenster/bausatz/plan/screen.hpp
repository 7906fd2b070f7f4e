#pragma once
// A position on the screen in points of the user interface, shared by the field's view and its painting.

namespace ortval::plan {

struct ScreenPt {
  float x{}, y{};
  friend bool operator==(const ScreenPt&, const ScreenPt&) = default;
};

}  // namespace ortval::plan