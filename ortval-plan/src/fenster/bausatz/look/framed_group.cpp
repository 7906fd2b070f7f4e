#include "ortval-plan/src/fenster/bausatz/look/framed_group.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::look {

void framed_group(const std::function<void()>& body) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // A splitter of its own: the body may hold framed groups too, and a draw list's own splitter cannot nest.
  ImDrawListSplitter splitter;
  splitter.Split(dl, 2);
  splitter.SetCurrentChannel(dl, 1);
  const ImVec2 pad(8, 6);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(start.x + pad.x, start.y + pad.y));
  ImGui::BeginGroup();
  if (body) body();
  ImGui::EndGroup();
  const ImVec2 end(ImGui::GetItemRectMax().x + pad.x, ImGui::GetItemRectMax().y + pad.y);
  splitter.SetCurrentChannel(dl, 0);
  dl->AddRectFilled(start, end, col32(pale_grey_blue), 6);
  dl->AddRect(start, end, col32(border_grey), 6);
  splitter.Merge(dl);
  ImGui::SetCursorScreenPos(ImVec2(start.x, end.y));
  ImGui::Dummy(ImVec2(end.x - start.x, ImGui::GetStyle().ItemSpacing.y));
}

}  // namespace ortval::look
