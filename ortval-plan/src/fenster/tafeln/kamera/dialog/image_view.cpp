// The image view of the calibration window's "Messfeld" tab: one photo with its marks, the navigation and
// use choice, the control deviation, the corner assignment by four clicks, and the illustration of an empty
// photo set.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/window.hpp"

namespace ortval::kamera {
namespace {

namespace pieces = stuecke;

constexpr ImU32 kTeal = look::col32(look::teal), kOrange = look::col32(look::camera_orange),
                kRed = look::col32(look::warning_red), kNavy = look::col32(look::dark_ink),
                kPanel = look::col32(look::pale_grey_blue), kWhite = look::col32(look::white),
                kRowLine = look::col32(look::muted, 110), kCardLine = look::col32(look::border_grey);

// A note outranks the use flag: a photo with a note shows "Prüfen" even when `use` is set.
std::string photo_state(const CalibrationPhoto& p) {
  if (!p.note.empty()) return "Prüfen";
  return p.use ? "48 / 48" : "Aus";
}

// The photos as "<n> · <name> · <state>"; a click picks the photo to show next.
void calibration_photo_list(const CalibrationDialog& dialog, std::size_t shown, std::size_t& next) {
  for (std::size_t i = 0; i < dialog.photos.size(); ++i) {
    const std::string entry =
        std::to_string(i + 1) + " · " + dialog.photos[i].photo.name + " · " + photo_state(dialog.photos[i]);
    ImGui::PushID(static_cast<int>(i));
    if (look::selectable(entry.c_str(), i == shown)) next = i;
    ImGui::PopID();
  }
}

// Needs a valid `shown_photo`, which the caller ensures by clamping. Buttons and list only write
// `next`; the switch comes last, because `current` refers to the photo shown until then.
void show_photo_navigation(CalibrationDialog& dialog) {
  const std::size_t n = dialog.photos.size(), shown = dialog.shown_photo;
  std::size_t next = shown;
  // Disabled at the first photo, which also keeps `shown - 1` from wrapping round below zero.
  ImGui::BeginDisabled(shown == 0);
  if (look::button("‹")) next = shown - 1;
  // Without this flag ImGui reports no hovering over a disabled button, and the tooltip would be
  // missing at the first photo.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", "Vorheriges Foto");
  ImGui::EndDisabled();
  ImGui::SameLine();
  // Leaves 174 pixels for the next button and the checkbox: with 400 pixels of room the list is
  // 226 wide.
  ImGui::SetNextItemWidth(std::clamp(ImGui::GetContentRegionAvail().x - 174, 90.f, 310.f));
  const CalibrationPhoto& current = dialog.photos[shown];
  const std::string closed =
      std::to_string(shown + 1) + " / " + std::to_string(n) + " · " + current.photo.name;
  if (look::begin_combo("##Feldbild", closed.c_str())) {
    calibration_photo_list(dialog, shown, next);
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  ImGui::BeginDisabled(shown + 1 >= n);
  if (look::button("›")) next = shown + 1;
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", "Nächstes Foto");
  ImGui::EndDisabled();
  ImGui::SameLine();
  bool use = current.use;
  // The choice is locked for a photo with a note and during a corner assignment.
  ImGui::BeginDisabled(!current.note.empty() || dialog.picks.has_value());
  if (look::checkbox("Verwenden", &use)) set_photo_use(dialog, use);
  ImGui::EndDisabled();
  if (next != shown) show_calibration_photo(dialog, next);
}

void show_control_legend(const CalibrationDialog& dialog) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The symbols are drawn directly and take up no room in the layout, so a dummy of 12 pixels
  // stands in for each. Their shapes and colours match the marks on the photo.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float mid = at.y + ImGui::GetTextLineHeight() / 2;
  dl->AddCircle(ImVec2(at.x + 5, mid), 4, kTeal, 0, 2);
  ImGui::Dummy(ImVec2(12, 0));
  ImGui::SameLine();
  pieces::coloured_text("37 Anpassung", 12, pieces::kSecondary);
  ImGui::SameLine();
  const ImVec2 sq = ImGui::GetCursorScreenPos();
  dl->AddRect(ImVec2(sq.x + 1, mid - 4), ImVec2(sq.x + 9, mid + 4), kOrange, 0, 0, 2);
  ImGui::Dummy(ImVec2(12, 0));
  ImGui::SameLine();
  pieces::coloured_text("11 Kontrolle", 12, pieces::kSecondary);
  // The figure is left out when there is no deviation for this photo.
  if (const auto worst = control_deviation(dialog)) {
    ImGui::SameLine();
    pieces::coloured_text("max. " + grundlage::text::decimal_comma(*worst, 3) + " px", 12, pieces::kAccent);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", "Größte Kontrollabweichung dieses Fotos");
  }
}

void show_photo_details(CalibrationDialog& dialog) {
  const CalibrationPhoto& p = dialog.photos[dialog.shown_photo];
  pieces::coloured_text(std::to_string(p.photo.size[0]) + " × " + std::to_string(p.photo.size[1]) + " px",
                        12,
                        pieces::kSecondary);
  ImGui::SameLine();
  pieces::coloured_text("SHA-256 · " + p.photo.digest, 12, pieces::kSecondary);
  // Assigning corners needs at least as many candidates as the grid has marks.
  ImGui::BeginDisabled(p.candidates.size() < std::size_t{grid_marks});
  if (look::button("Ecken zuordnen")) start_corner_assignment(dialog);
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (look::button("Hash kopieren")) ImGui::SetClipboardText(p.photo.digest.c_str());
}

// Three tilted cards of the test field and two arrows under them.
void draw_illustration(float width, float height) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 lo = ImGui::GetCursorScreenPos(), hi(lo.x + width, lo.y + height);
  dl->AddRectFilled(lo, hi, kPanel, 8);
  // All lengths hang on this unit, so the drawing scales as a whole: 600 by 160 pixels give
  // min(20, 40) = 20, and the card centres stand 92 pixels apart.
  const float g = std::min(height / 8, width / 15);
  const ImVec2 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
  const float scales[3] = {0.95f, 1.15f, 0.95f}, tilts[3] = {-0.51f, 0, 0.51f};
  for (int i = 0; i < 3; ++i) {
    const ImVec2 c(centre.x + (i - 1) * 4.6f * g, centre.y);
    const float tau = tilts[i], scale = scales[i] * g;
    // Maps card coordinates to the screen with a simple perspective. For the right card, with a
    // tilt of 0.51, the divisor is 1.22 at the right edge and 0.78 at the left, so the outer edge
    // looks farther away. The left card mirrors this, and a tilt of 0 leaves the middle one
    // undistorted.
    auto map = [&](float x, float y) {
      const float s = scale / (1 + 0.22f * tau * x);
      return ImVec2(c.x + s * (x + 0.23f * tau * y), c.y + s * (y - 0.34f * tau * x));
    };
    const ImVec2 quad[4] = {
        map(-1.975f, -1.3825f), map(1.975f, -1.3825f), map(1.975f, 1.3825f), map(-1.975f, 1.3825f)};
    dl->AddQuadFilled(quad[0], quad[1], quad[2], quad[3], kWhite);
    dl->AddQuad(quad[0], quad[1], quad[2], quad[3], kCardLine, 1);
    // Eight dots to a row, centred on the card: dot 0 lies at (-1.3825, -0.9875), dot 47 at
    // (1.3825, 0.9875). The radius does not fall below 0.9 pixels, so the dots stay visible in a
    // small drawing.
    for (int k = 0; k < grid_marks; ++k)
      dl->AddCircleFilled(
          map(((k % 8) - 3.5f) * 0.395f, ((k / 8) - 2.5f) * 0.395f), std::max(0.063f * g, 0.9f), kNavy);
  }
  for (int side : {-1, 1}) {
    const ImVec2 from(centre.x + side * 1.2f * g, hi.y - 1.2f * g),
        to(centre.x + side * 3.4f * g, hi.y - 1.2f * g);
    dl->AddLine(from, to, kTeal, 1.7f);
    // `dir` points from the tip back along the shaft; the two strokes of the head leave it at 36
    // degrees to either side.
    const float dir = side > 0 ? 3.14159265f : 0, head = 0.35f * g;
    for (float turn : {0.6283f, -0.6283f})
      dl->AddLine(
          to, ImVec2(to.x + head * std::cos(dir + turn), to.y + head * std::sin(dir + turn)), kTeal, 1.7f);
  }
  // Drawing into the list does not move the cursor; this reserves the area for the layout.
  ImGui::Dummy(ImVec2(width, height));
}

}  // namespace

void show_calibration_image_view(CalibrationDialog& dialog, const CalibrationWindowHost& host,
                                 float pane_height) {
  if (dialog.photos.empty()) {
    draw_illustration(ImGui::GetContentRegionAvail().x, std::clamp(0.52f * pane_height, 115.f, 237.f));
    ImGui::Dummy(ImVec2(0, 6));
    pieces::heading("Ein Objektiv, verschiedene Blickwinkel", 14);
    pieces::add_hint_text(
        "Messfeld flach auflegen. Mindestens fünf Fotos von vorn, von der Seite und schräg von oben "
        "aufnehmen. "
        "Auch die Bildränder nutzen.");
    pieces::add_hint_text("Zoom, Auflösung und Fokus beibehalten. Alle 48 Punkte mit weißem Rand aufnehmen.");
  } else {
    // The list may have become shorter since the last frame. The subtraction is sound because this
    // branch has at least one photo.
    dialog.shown_photo = std::min(dialog.shown_photo, dialog.photos.size() - 1);
    {
      const CalibrationPhoto& p = dialog.photos[dialog.shown_photo];
      // Uploads only when no texture exists or its digest belongs to another photo, so not in
      // every frame.
      if (host.upload && p.image && (!dialog.texture || dialog.texture->digest != p.photo.digest))
        dialog.texture = PhotoTexture{host.upload(*p.image), p.photo.digest};
    }
    show_photo_navigation(dialog);
    // Bound anew, since the navigation may just have switched the photo.
    const CalibrationPhoto& p = dialog.photos[dialog.shown_photo];

    // The canvas: the photo scaled to fit and centred, the marks over it.
    const ImVec2 size(ImGui::GetContentRegionAvail().x, std::max(pane_height - 118, 122.f));
    const ImVec2 lo = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##Kamerabild", size);
    // Asked right after the button, because ImGui answers for the last item; the click is used
    // only further down, during a corner assignment.
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(lo, ImVec2(lo.x + size.x, lo.y + size.y), kPanel, 6);
    // A size of 0 counts as 1, which keeps the scale below from dividing by zero.
    const float w = float(std::max(1u, p.photo.size[0])), h = float(std::max(1u, p.photo.size[1]));
    // The smaller ratio wins, with 3 pixels of margin on each side. A photo of 4000 by 3000 in a
    // canvas of 606 by 381 gives min(0.15, 0.125) = 0.125: it is drawn 500 by 375, offset by 53
    // and 3 pixels.
    const float t = std::min((size.x - 6) / w, (size.y - 6) / h);
    const ImVec2 origin(lo.x + (size.x - t * w) / 2, lo.y + (size.y - t * h) / 2);
    const ImVec2 end(origin.x + t * w, origin.y + t * h);
    if (dialog.texture && dialog.texture->texture.id)
      dl->AddImage(ImTextureID(dialog.texture->texture.id), origin, end);
    // Photo pixels to screen position; the corner click below uses the inverse.
    auto at = [&](double u, double v) { return ImVec2(origin.x + t * float(u), origin.y + t * float(v)); };
    const float r = std::clamp(t * h / 80, 3.f, 7.f);

    if (!dialog.picks) {
      // Joined marks are drawn only for a photo without a note and with a full set of centres.
      // Otherwise the raw candidates appear in red, with the note if there is one.
      if (p.note.empty() && p.photo.centers.size() == std::size_t{grid_marks}) {
        for (int row = 0; row < grid_rows; ++row)
          for (int col = 0; col + 1 < grid_columns; ++col) {
            // The centres lie row by row, eight to a row: row 2, column 3 is index 19. Each is
            // joined to its right neighbour, so the last column starts no line.
            const auto& a = p.photo.centers[row * 8 + col];
            const auto& b = p.photo.centers[row * 8 + col + 1];
            dl->AddLine(at(a[0], a[1]), at(b[0], b[1]), kRowLine, 1);
          }
        for (int k = 0; k < grid_marks; ++k) {
          const ImVec2 c = at(p.photo.centers[k][0], p.photo.centers[k][1]);
          if (is_control_mark(k)) {
            // The wider white outline goes first and leaves a rim of one pixel on both sides of
            // the coloured one, so that marks stand out on dark and bright photos.
            dl->AddRect(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), kWhite, 0, 0, 4);
            dl->AddRect(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), kOrange, 0, 0, 2);
          } else {
            dl->AddCircle(c, r, kWhite, 0, 4);
            dl->AddCircle(c, r, kTeal, 0, 2);
          }
        }
        show_control_legend(dialog);
      } else {
        for (const MarkCandidate& m : p.candidates) dl->AddCircle(at(m.x, m.y), r, kRed, 0, 1.5f);
        if (!p.note.empty()) pieces::coloured_text(p.note, 12, pieces::kWarning);
      }
      show_photo_details(dialog);
    } else {
      // During the assignment the candidates are shown as possible targets, and the corners
      // already picked lie over them as numbered discs.
      for (const MarkCandidate& m : p.candidates) dl->AddCircle(at(m.x, m.y), r, kTeal, 0, 1.5f);
      for (std::size_t i = 0; i < dialog.picks->size(); ++i) {
        const ImVec2 c = at((*dialog.picks)[i][0], (*dialog.picks)[i][1]);
        dl->AddCircleFilled(c, 10, kNavy);
        const std::string number = std::to_string(i + 1);
        ImFont* font = ImGui::GetFont();
        const ImVec2 ts = font->CalcTextSizeA(13, FLT_MAX, 0, number.c_str());
        dl->AddText(font, 13, ImVec2(c.x - ts.x / 2, c.y - ts.y / 2), kWhite, number.c_str());
      }
      // Names the corner to click next: with two picked, it asks for number 3.
      pieces::coloured_text("Ecke " + std::to_string(dialog.picks->size() + 1) +
                                " von 4 · Zuerst über 8 Punkte, dann über 6, dann zurück.",
                            13,
                            pieces::kAccent);
      if (look::button("Zuordnung abbrechen")) {
        // The `else` keeps a click from being picked in the frame that ends the assignment.
        end_corner_assignment(dialog);
      } else if (clicked) {
        const ImVec2 m = ImGui::GetIO().MousePos;
        // A click on the margin around the photo is ignored. Inside, dividing by the scale gives
        // photo pixels: at 0.125, a click 100 pixels right of the photo's edge means u = 800.
        if (m.x >= origin.x && m.y >= origin.y && m.x <= end.x && m.y <= end.y)
          pick_photo_corner(dialog, {(m.x - origin.x) / t, (m.y - origin.y) / t});
      }
    }
  }
  // Stands outside the branches above, so skipped files are also listed when no photo was
  // accepted.
  if (!dialog.skipped.empty()) {
    pieces::heading("Übersprungene Dateien", 13, pieces::kWarning);
    for (const std::string& line : dialog.skipped) pieces::coloured_text(line, 12, pieces::kSecondary);
  }
}

}  // namespace ortval::kamera
