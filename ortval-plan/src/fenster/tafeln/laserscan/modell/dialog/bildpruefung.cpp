/*
 * Draws the image review of one gap with ImGui, from the header and class choice to the canvas,
 * along with the progress row and buttons of the original-photo check. The controls are redrawn
 * from GapReview, and clicks and drags go back into it through calls such as
 * press_review_step_button and begin_frame_drag. The caller owns the ReviewTexture, which has to
 * live across frames, while two flags in the review tell whether it still matches the picture to
 * be shown. show_review_actions draws its row first and then hands the space left to
 * paint_review_canvas.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/bildpruefung.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"

namespace ortval::laserscan::modell {
namespace {

void text_at(ImDrawList* dl, float size, ImVec2 at, ImU32 colour, const std::string& text) {
  dl->AddText(ImGui::GetFont(), size, at, colour, text.c_str());
}
// Uses the same font as text_at, so callers can centre a label by its measured size. With a wrap
// width of 0 the text breaks only at its own newlines.
ImVec2 text_size(float size, const std::string& text) {
  return ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0, text.c_str());
}

// The image the canvas shows in this step, and whether it is the crop.
const RgbImage* shown_image(const GapReview& review, bool& crop) {
  // Step 0 shows the preview even when a crop already exists, because the frame is drawn on the
  // preview there.
  crop = review.step > 0 && review.crop;
  if (crop) return &review.crop->image;
  return review.photo ? &review.photo->preview : nullptr;
}

// Takes mm[1] as width, mm[2] as sill and mm[3] as height. At a scale of 0.1, a gap of 1000 by
// 1200 with a sill of 900 becomes 100 by 120, its lower edge 90 above the floor line.
void paint_schematic(const Target& draft, ImVec2 origin, ImVec2 avail) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const double scale = review_schematic_scale(avail.x, avail.y, draft);
  // Negative sizes count as 0, so the rectangle cannot turn inside out. The labels below still
  // print the stored numbers.
  const float w = float(std::max<std::int64_t>(draft.mm[1], 0) * scale);
  const float sill = float(std::max<std::int64_t>(draft.mm[2], 0) * scale);
  const float h = float(std::max<std::int64_t>(draft.mm[3], 0) * scale);
  // The 40 units under the floor line leave room for the sill label.
  const float floor_y = origin.y + avail.y - 40, left = origin.x + (avail.x - w) / 2;
  const ImU32 ink = look::col32(look::text_navy);
  dl->AddLine(ImVec2(left - 28, floor_y), ImVec2(left + w + 28, floor_y), ink, 2);
  const ImVec2 lo(left, floor_y - sill - h), hi(left + w, floor_y - sill);
  dl->AddRectFilled(lo, hi, look::col32(look::white));
  dl->AddRect(lo, hi, ink, 0, 0, 2);
  const std::string width = std::to_string(draft.mm[1]) + " mm";
  const ImVec2 ws = text_size(14, width);
  text_at(dl, 14, ImVec2(left + (w - ws.x) / 2, lo.y - 12 - ws.y), ink, width);
  const ImVec2 gs = text_size(13, "Lücke");
  text_at(dl, 13, ImVec2(left + (w - gs.x) / 2, lo.y + (h - gs.y) / 2), ink, "Lücke");
  // The leading newline moves the label to the second text line, clear of the floor line.
  const std::string below = "\nBrüstung " + std::to_string(draft.mm[2]) + " mm";
  text_at(dl, 13, ImVec2(left, floor_y + 2), ink, below);
}

}  // namespace

plattform::gui::Texture upload_rgb_texture(const RgbImage& image, std::string_view label) {
  std::vector<std::uint8_t> out;
  // The product is formed in std::size_t from its first factor on, so it does not wrap at 32 bits
  // where that type is wider.
  out.reserve(std::size_t{image.width} * image.height * 4);
  // An incomplete last triple is skipped: 7 bytes give two pixels and the seventh byte is dropped.
  // The added 255 makes every pixel opaque.
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    out.insert(out.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 255});
  return plattform::gui::upload_rgba_texture(int(image.width), int(image.height), out, label);
}

plattform::gui::Texture upload_review_texture(const RgbImage& image) {
  return upload_rgb_texture(image, review_texture_name);
}

plattform::gui::Texture upload_checked_photo_texture(const RgbImage& image) {
  return upload_rgb_texture(image, checked_photo_texture);
}

void show_review_header(const std::array<std::uint64_t, 3>& place, bool picture,
                        const ReviewTexture* texture) {
  stuecke::heading("Bildprüfung", 19);
  if (!picture) ImGui::Dummy(ImVec2(0, 6));
  stuecke::coloured_text(review_place_text(place), 13.5f, stuecke::kSecondary);
  // Without an uploaded texture the header simply has no thumbnail, and the height test also
  // prevents a division by zero. The thumbnail is 64 high and keeps its proportions: 1600 by 1200
  // is drawn about 85 by 64.
  if (picture && texture && texture->texture.id && texture->width && texture->height) {
    const float h = 64, w = h * float(texture->width) / float(texture->height);
    ImGui::Image(ImTextureID(texture->texture.id), ImVec2(w, h));
  }
}

bool show_class_choice(GapLabel& chosen) {
  static constexpr std::pair<GapLabel, const char*> choices[] = {{GapLabel::window, "Fenster"},
                                                                 {GapLabel::door, "Tür"},
                                                                 {GapLabel::blocked, "Verdeckt"},
                                                                 {GapLabel::open, "Ungeklärt"}};
  bool changed = false;
  for (std::size_t i = 0; i < std::size(choices); ++i) {
    if (i) ImGui::SameLine();
    // radio_button stands first in the condition, so every button is drawn. The second test
    // ignores a click on the class already chosen, so the caller gets true only for a real change.
    if (look::radio_button(choices[i].second, chosen == choices[i].first) && chosen != choices[i].first) {
      chosen = choices[i].first;
      changed = true;
    }
  }
  return changed;
}

void show_review_wait(const GapReview& review) {
  auto text = review_wait_text(review, std::chrono::steady_clock::now());
  if (!text) return;
  stuecke::coloured_text(*text, review.job ? 14.0f : 15.0f, stuecke::kSecondary);
}

void show_review_actions(GapReview& review, bool& back_to_wall, bool request_running, ReviewTexture& texture,
                         const RgbUpload& upload) {
  if (look::button("Zur Wand")) press_back_to_wall(review, back_to_wall);
  ImGui::SameLine();
  if (request_running) {
    if (look::button("Abbrechen")) stop_gap_review(review);
  } else if (auto label = review_step_button(review.step)) {
    if (look::button(label->c_str())) press_review_step_button(review);
  } else {
    // The SameLine above left the cursor beside "Zur Wand". Ending the row here keeps the canvas
    // from starting there when the step has no button.
    ImGui::NewLine();
  }
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  paint_review_canvas(review, {avail.x, avail.y}, texture, upload);
}

// Later draw calls cover earlier ones, so the order is background, picture, crop frame, sample
// badge. Without a photo the schematic takes the place of everything after the background.
void paint_review_canvas(GapReview& review, std::array<float, 2> avail_in, ReviewTexture& texture,
                         const RgbUpload& upload) {
  // ImGui does not accept a button of size zero, so a collapsed pane still gets 60 by 60.
  const ImVec2 avail(std::max(avail_in[0], 60.0f), std::max(avail_in[1], 60.0f));
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // Reserves the canvas area and catches the mouse. The IsItem queries below refer to the last
  // item, so no other widget may be added between this button and them.
  ImGui::InvisibleButton("##bildpruefung", avail);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(
      origin, ImVec2(origin.x + avail.x, origin.y + avail.y), look::col32(look::check_canvas), 5);
  if (!review.photo) {
    paint_schematic(review.draft, origin, avail);
    return;
  }
  bool crop = false;
  const RgbImage* image = shown_image(review, crop);
  if (!image || image->width == 0 || image->height == 0) return;
  // Uploads anew when the review dropped its flag, when preview and crop changed places, or when
  // there is no texture id. If the upload yields no id, nothing is drawn and the next frame tries
  // again.
  if (!review.texture || review.texture_is_crop != crop || !texture.texture.id) {
    texture = {upload ? upload(*image) : plattform::gui::Texture{}, image->width, image->height};
    review.texture = true;
    review.texture_is_crop = crop;
  }
  const float scale = review_image_scale(avail.x, avail.y, image->width, image->height);
  const float w = float(image->width) * scale, h = float(image->height) * scale;
  const ImVec2 lo(origin.x + (avail.x - w) / 2, origin.y + (avail.y - h) / 2), hi(lo.x + w, lo.y + h);
  if (texture.texture.id) dl->AddImage(ImTextureID(texture.texture.id), lo, hi);

  // The frame can be drawn and moved only at step 0 and while no job holds the review.
  if (review.step == 0 && !review.job && w > 0 && h > 0) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Position as a share of the drawn picture: 200 units right of its left edge at a width of 800
    // is 0.25. During a drag beyond the edge the values leave 0 to 1 and are passed on like that.
    const std::array<float, 2> rel{(mouse.x - lo.x) / w, (mouse.y - lo.y) / h};
    const bool over = rel[0] >= 0 && rel[0] <= 1 && rel[1] >= 0 && rel[1] <= 1;
    if (over && ImGui::IsItemHovered()) plattform::fenster::show_crosshair_cursor();
    // A press starts the drag and already updates it in the same frame; the release ends it. This
    // order lets the update see the drag_start of a fresh press.
    if (ImGui::IsItemActivated()) begin_frame_drag(review, rel);
    if (ImGui::IsItemActive() && review.drag_start) update_frame_drag(review, rel);
    if (ImGui::IsItemDeactivated()) end_frame_drag(review);
    if (review.frame.valid) {
      const auto& r = review.frame.rect;
      // frame.rect counts pixels of the full photo, not of the preview on screen. With a photo
      // 4000 wide drawn 800 wide, sx is 0.2, so x 1000 and width 500 cover 200 to 300 from the
      // left edge.
      const float sx = w / float(review.photo->image.width), sy = h / float(review.photo->image.height);
      const ImVec2 a(lo.x + float(r[0]) * sx, lo.y + float(r[1]) * sy);
      const ImVec2 b(a.x + float(r[2]) * sx, a.y + float(r[3]) * sy);
      const ImU32 dim = look::col32(look::text_navy, 154);
      // The strips above and below span the full width, those at the sides only the frame's
      // height. They do not overlap, so the translucent colour is nowhere laid on twice.
      dl->AddRectFilled(lo, ImVec2(hi.x, a.y), dim);
      dl->AddRectFilled(ImVec2(lo.x, b.y), hi, dim);
      dl->AddRectFilled(ImVec2(lo.x, a.y), ImVec2(a.x, b.y), dim);
      dl->AddRectFilled(ImVec2(b.x, a.y), ImVec2(hi.x, b.y), dim);
      // The wider dark line stays visible as a rim around the white one, which keeps the frame
      // readable on bright and dark photos.
      dl->AddRect(a, b, look::col32(look::text_navy), 0, 0, 3);
      dl->AddRect(a, b, look::col32(look::white), 0, 0, 2);
      for (ImVec2 c : {a, b, ImVec2(a.x, b.y), ImVec2(b.x, a.y)})
        dl->AddRectFilled(
            ImVec2(c.x - 3.5f, c.y - 3.5f), ImVec2(c.x + 3.5f, c.y + 3.5f), look::col32(look::white));
    }
  }
  if (review.photo->sample) {
    const ImVec2 a(origin.x + 12, origin.y + 12), b(a.x + 123, a.y + 23);
    dl->AddRectFilled(a, b, look::col32(look::text_navy, 220), 5);
    const ImVec2 ts = text_size(12.5f, "Beispiel · lokal");
    text_at(dl,
            12.5f,
            ImVec2(a.x + (123 - ts.x) / 2, a.y + (23 - ts.y) / 2),
            look::col32(look::white),
            "Beispiel · lokal");
  }
}

// "Stoppen" acts on the panel during drawing, so a caller has to look at panel.pending again
// afterwards.
void show_original_check_progress(OriginalCheckPanel& panel) {
  if (!panel.pending) return;
  stuecke::spinner(7);
  ImGui::SameLine();
  ImGui::TextUnformatted("Original prüfen …");
  ImGui::SameLine();
  if (look::button("Stoppen")) stop_original_check(panel);
}

namespace {
look::ButtonResponse ready_button(bool ready, float width, std::string_view text) {
  ImGui::BeginDisabled(!ready);
  look::ButtonResponse r = look::semi_choice_button(width, text, true);
  ImGui::EndDisabled();
  // Lets the host act on clicked alone, without asking for ready a second time.
  if (!ready) r.clicked = false;
  return r;
}
}  // namespace

look::ButtonResponse crop_check_button(bool ready) {
  return ready_button(ready, 163, "Ausschnitt prüfen");
}
look::ButtonResponse send_button(bool ready) {
  return ready_button(ready, 154, "Jetzt senden");
}

}  // namespace ortval::laserscan::modell
