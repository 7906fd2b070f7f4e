#pragma once
// The drawn pieces of the image review and of the original-photo check: header, action row, class choice,
// waiting line, the canvas with the crop frame or the gap's schematic, and the progress row with its stop
// button. The review dialog composes them; their state and jobs live with the review.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/laserscan/modell/bild/pruefung/pruefung.hpp"

namespace ortval::laserscan::modell {

// Uploads an RGB image as a texture; the window's GPU upload by default.
using RgbUpload = std::function<plattform::gui::Texture(const RgbImage&)>;
plattform::gui::Texture upload_rgb_texture(const RgbImage& image, std::string_view label);

inline constexpr const char* review_texture_name = "Bildprüfung";
// The review canvas's picture, labelled `review_texture_name`.
plattform::gui::Texture upload_review_texture(const RgbImage& image);
// The crop an original check confirmed, labelled `checked_photo_texture`.
plattform::gui::Texture upload_checked_photo_texture(const RgbImage& image);

// The canvas texture of one review: the preview or the crop, replaced when the review dropped its flag.
struct ReviewTexture {
  plattform::gui::Texture texture;
  std::uint32_t width{}, height{};
};

void show_review_header(const std::array<std::uint64_t, 3>& place, bool picture,
                        const ReviewTexture* texture);
// The action row, then the canvas in the space left.
void show_review_actions(GapReview& review, bool& back_to_wall, bool request_running, ReviewTexture& texture,
                         const RgbUpload& upload = upload_review_texture);
// "Fenster", "Tür", "Verdeckt", "Ungeklärt"; true when the choice changed.
bool show_class_choice(GapLabel& chosen);
void show_review_wait(const GapReview& review);
void paint_review_canvas(GapReview& review, std::array<float, 2> avail, ReviewTexture& texture,
                         const RgbUpload& upload = upload_review_texture);

// Spinner, "Original prüfen …" and "Stoppen" while a check is pending.
void show_original_check_progress(OriginalCheckPanel& panel);

// The evidence form's two buttons, drawn disabled until the host is ready; the host tests the click.
look::ButtonResponse crop_check_button(bool ready);  // "Ausschnitt prüfen"
look::ButtonResponse send_button(bool ready);        // "Jetzt senden"

}  // namespace ortval::laserscan::modell
