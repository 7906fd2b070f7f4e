#pragma once
// The sample house opened in the editor, as the body window sees it after "Wohnhaus mit Anbau" was loaded.
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval_bench {

inline const ortval::app::EditorState& sample_house_state() {
  static const ortval::app::EditorState s = [] {
    ortval::app::EditorState out;
    if (auto house = ortval::wohnhaus::build_sample_house())
      ortval::app::install_project(
          out, std::move(house->working), std::move(house->model), "Wohnhaus mit Anbau");
    return out;
  }();
  return s;
}

}  // namespace ortval_bench
