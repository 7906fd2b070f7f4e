#include "ortval-plan/src/laserscan_modell_bild_pruefung/pruefung.hpp"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <utility>

namespace ortval::laserscan::modell {
namespace {

bool cancelled(const grundlage::CancelFlag& flag) { return flag && flag->cancelled.load(); }

// Runs `body` on a detached thread; the returned token expires when the body has returned.
template <class Result, class Body>
std::optional<std::weak_ptr<void>> spawn(const char* name, grundlage::ResultSlot<Result> slot, Body body,
                                         const RepaintAfter& repaint) {
  auto worker = std::make_shared<int>(0);
  std::weak_ptr<void> token = worker;
  try {
    std::thread([name, slot, body = std::move(body), repaint, worker = std::move(worker)]() mutable {
      ::pthread_setname_np(::pthread_self(), name);
      slot.put(body());
      worker.reset();
      if (repaint) repaint(0);
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  return token;
}

constexpr const char* no_thread = "Die Bildprüfung konnte nicht starten.";

}  // namespace

RgbImage synthetic_window_photo(std::uint8_t marker) {
  constexpr std::uint32_t w = 900, h = 510;
  RgbImage im{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 3)};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const int c = int((13 * y + 7 * x) % 7);
      std::array<int, 3> rgb;
      if (x < 176 || x >= 728 || y < 89 || y >= 388)
        rgb = y < 440 ? std::array{215 + c, 210 + c, 202 + c} : std::array{149, 139, 126};
      else if (!(x >= 191 && x < 713 && y >= 105 && y < 372))
        rgb = {51, 64, 76};
      else if (x >= 445 && x < 460)
        rgb = {55, 67, 77};
      else if (y < 272)
        rgb = {160 + c, 204, 224};
      else
        rgb = {83 + c, 134, 111};
      if (x >= 157 && x < 748 && y >= 388 && y < 400) rgb = {245, 244, 238};
      if (x < 97 && y < 120) rgb = {marker, 26, 34};
      std::uint8_t* px = &im.rgb[(std::size_t{y} * w + x) * 3];
      for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>(rgb[k]);
    }
  return im;
}

grundlage::Result<LoadedPhoto> load_example_photo() {
  auto png = encode_crop_png(synthetic_window_photo(182));
  if (!png) return std::unexpected(png.error());
  auto photo = prepare_review_photo(std::move(*png), nullptr);
  if (!photo) return std::unexpected(photo.error());
  photo->sample = true;
  return photo;
}

// ---- image review ----------------------------------------------------------------------------------

void clear_review_answer(GapReview& review) {
  if (review.job && review.job->cancel) review.job->cancel->cancel();
  review.job.reset();
  review.account_request = false;
  review.proposal.reset();
  review.error.clear();
  review.status.clear();
}

void install_review_crop(GapReview& review, ImageCrop crop) {
  clear_review_answer(review);
  if (review.stored && review.stored->proof.bounds == crop.proof.bounds &&
      review.stored->proof.source == crop.proof.source) {
    if (review.stored->proof.rgb == crop.proof.rgb)
      review.status = "Der gewählte Ausschnitt stimmt pixelgenau mit dem Beleg überein.";
    else
      review.error = "Die Bildpixel im Ausschnitt weichen vom gespeicherten Beleg ab.";
  }
  review.step = 1;
  review.texture = false;
  review.crop = std::move(crop);
}

void stop_gap_review(GapReview& review) {
  const bool account = review.account_request;
  clear_review_answer(review);
  if (account) {
    review.step = 1;
    review.status = "Antwort verworfen. Eine bereits übermittelte Anfrage kann trotzdem Kontingent verbrauchen.";
  } else {
    review.status = "Prüfung beendet. Spätere Ergebnisse werden verworfen.";
  }
}

std::optional<std::string> review_step_button(std::uint8_t step) {
  switch (step) {
    case 1: return "Anderer Ausschnitt";
    case 2: return "Freigabe zurückziehen";
    case 3: return "Vorschlag verwerfen";
    default: return std::nullopt;
  }
}

void press_review_step_button(GapReview& review) {
  if (!review_step_button(review.step)) return;
  clear_review_answer(review);
  if (review.step == 1) {
    review.step = 0;
    review.crop.reset();
    review.texture = false;
  } else {
    review.step = 1;
  }
}

void press_back_to_wall(GapReview& review, bool& back_to_wall) {
  clear_review_answer(review);
  back_to_wall = true;
}

std::optional<std::string> review_wait_text(const GapReview& review, std::chrono::steady_clock::time_point now) {
  if (review.job) {
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(now - review.job->started).count();
    return review.job->label + "    " + std::to_string(std::max<long long>(s, 0)) + " s";
  }
  if (review.account_request) return "ChatGPT prüft den Ausschnitt …";
  return std::nullopt;
}

std::string review_place_text(const std::array<std::uint64_t, 3>& place) {
  return "Bereich " + std::to_string(place[0] + 1) + "   ·   Wand " + std::to_string(place[1] + 1) +
         "   ·   Lücke " + std::to_string(place[2] + 1);
}

std::array<std::uint32_t, 4> frame_between(std::array<float, 2> a, std::array<float, 2> b, std::uint32_t width,
                                           std::uint32_t height) {
  auto px = [](float rel, std::uint32_t size) {
    const double v = std::clamp(double(rel), 0.0, 1.0) * size;
    return static_cast<std::uint32_t>(std::lround(v));
  };
  const std::uint32_t x0 = px(a[0], width), x1 = px(b[0], width), y0 = px(a[1], height), y1 = px(b[1], height);
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) - std::min(x0, x1), std::max(y0, y1) - std::min(y0, y1)};
}

void begin_frame_drag(GapReview& review, std::array<float, 2> at) {
  if (review.step != 0 || review.job || !review.photo) return;
  if (!(at[0] >= 0 && at[0] <= 1 && at[1] >= 0 && at[1] <= 1)) return;
  review.drag_start = at;
}

void update_frame_drag(GapReview& review, std::array<float, 2> at) {
  if (!review.drag_start || review.step != 0 || review.job || !review.photo) return;
  review.frame.rect = frame_between(*review.drag_start, at, review.photo->image.width, review.photo->image.height);
  review.frame.valid = true;
  review.error.clear();
  review.status.clear();
}

void end_frame_drag(GapReview& review) { review.drag_start.reset(); }

float review_image_scale(float avail_w, float avail_h, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return 0;
  return std::max(0.0f, std::min((avail_w - 22) / float(width), (avail_h - 24) / float(height)));
}

double review_schematic_scale(float avail_w, float avail_h, const Target& draft) {
  const double w = std::max<double>(double(draft.mm[1]), 200), h = std::max<double>(double(draft.mm[2] + draft.mm[3]), 200);
  return std::max(0.0, std::min((avail_w - 120) / w, (avail_h - 88) / h));
}

bool start_review_job(GapReview& review, std::string label,
                      std::function<ReviewResult(const grundlage::CancelFlag&)> body, const RepaintAfter& repaint) {
  if (review.job) return false;
  ReviewJob job{{}, grundlage::new_cancel_flag(), std::chrono::steady_clock::now(), std::move(label), {}};
  auto token = spawn("Bildprüfung", job.slot, [body = std::move(body), cancel = job.cancel] { return body(cancel); },
                     repaint);
  if (!token) {
    review.error = no_thread;
    return false;
  }
  job.worker = *token;
  review.job = std::move(job);
  return true;
}

ReviewResult run_photo_pick_job(const OpenPhotoDialog& dialog, const grundlage::CancelFlag& cancel) {
  std::optional<std::string> path = dialog ? dialog(PhotoDialogRequest{"Aufnahme der Wand"}) : std::nullopt;
  if (!path) return grundlage::Message{"Kein Bild gewählt."};
  auto photo = load_photo_file(*path, cancel);
  if (!photo) return photo.error();
  return std::make_shared<const LoadedPhoto>(std::move(*photo));
}

ReviewResult run_crop_job(const SharedPhoto& photo, const std::array<std::uint32_t, 4>& frame) {
  if (!photo) return grundlage::Message{"Kein Bild gewählt."};
  auto crop = cut_image_crop(*photo, frame);
  if (!crop) return crop.error();
  return std::move(*crop);
}

ReviewResult run_local_classification_job(lokal::SharedLocalModelService service, const Target& draft,
                                          const Edges& edges, const grundlage::CancelFlag& cancel) {
  auto answer = classify_gap_with_local_model(std::move(service), draft, edges, cancel);
  if (!answer) return answer.error();
  return std::move(*answer);
}

bool start_photo_pick(GapReview& review, OpenPhotoDialog dialog, const RepaintAfter& repaint) {
  if (review.job) return false;
  clear_review_answer(review);
  return start_review_job(
      review, "Aufnahme öffnen",
      [dialog = std::move(dialog)](const grundlage::CancelFlag& cancel) { return run_photo_pick_job(dialog, cancel); },
      repaint);
}

bool start_crop_job(GapReview& review, const RepaintAfter& repaint) {
  if (review.job || !review.photo || !review.frame.valid) return false;
  clear_review_answer(review);
  return start_review_job(
      review, "Ausschnitt schneiden",
      [photo = review.photo, rect = review.frame.rect](const grundlage::CancelFlag&) { return run_crop_job(photo, rect); },
      repaint);
}

bool start_local_classification(GapReview& review, const RepaintAfter& repaint) {
  if (review.job || !review.crop || review.step != 1) return false;
  clear_review_answer(review);
  return start_review_job(
      review, "Lokale KI wertet Kanten und Maße aus",
      [service = review.service, draft = review.draft, edges = review.crop->edges](const grundlage::CancelFlag& cancel) {
        return run_local_classification_job(service, draft, edges, cancel);
      },
      repaint);
}

void poll_review_job(GapReview& review, const RepaintAfter& repaint) {
  if (!review.job) return;
  std::optional<ReviewResult> result = review.job->slot.take();
  if (!result) {
    if (!review.job->worker.expired()) {
      if (repaint) repaint(220);
      return;
    }
    result = review.job->slot.take();
    if (!result) result = ReviewResult(grundlage::Message{"Bildprüfung unterbrochen."});
  }
  const bool stopped = cancelled(review.job->cancel);
  review.job.reset();
  if (stopped) return;  // a stopped job's late answer is dropped
  if (auto* m = std::get_if<grundlage::Message>(&*result)) {
    review.error = m->text;
  } else if (auto* photo = std::get_if<SharedPhoto>(&*result)) {
    review.photo = std::move(*photo);
    review.crop.reset();
    review.frame = {};
    review.drag_start.reset();
    review.texture = false;
    review.step = 0;
  } else if (auto* crop = std::get_if<ImageCrop>(&*result)) {
    install_review_crop(review, std::move(*crop));
  } else if (auto* answer = std::get_if<LocalGapAnswer>(&*result); answer && review.crop) {
    review.service = answer->service;
    review.proposal = Proposal{review.draft, local_method(answer->model), answer->reply, review.crop->proof};
    review.step = 3;
  }
}

// ---- original photo check ----------------------------------------------------------------------------

OriginalResult run_original_check_job(const ImageProof& proof, bool example, const OpenPhotoDialog& dialog,
                                      const grundlage::CancelFlag& cancel) {
  grundlage::Result<ImageCrop> crop = grundlage::fail("Kein Original gewählt.");
  if (example) {
    auto photo = load_example_photo();
    if (!photo) return photo.error();
    if (cancelled(cancel)) return grundlage::Message{"Prüfung beendet."};
    crop = verify_original_against_proof(proof, *photo);
  } else {
    crop = run_original_check(proof, dialog ? dialog(PhotoDialogRequest{"Original zum Bildbeleg prüfen"}) : std::nullopt,
                              cancel);
  }
  if (!crop) return crop.error();
  return std::move(*crop);
}

bool start_original_check(OriginalCheckPanel& panel, const ImageProof& proof, bool example, OpenPhotoDialog dialog,
                          const RepaintAfter& repaint) {
  if (panel.pending) return false;
  OriginalCheck check{proof, example, grundlage::new_cancel_flag(), {}, {}};
  auto token = spawn(
      "Originalprüfung", check.slot,
      [proof, example, dialog = std::move(dialog), cancel = check.cancel] {
        return run_original_check_job(proof, example, dialog, cancel);
      },
      repaint);
  if (!token) {
    panel.message = no_thread;
    return false;
  }
  check.worker = *token;
  panel.message.clear();
  panel.pending = std::move(check);
  return true;
}

void poll_original_check(OriginalCheckPanel& panel, const RepaintAfter& repaint) {
  if (!panel.pending) return;
  std::optional<OriginalResult> result = panel.pending->slot.take();
  if (!result) {
    if (!panel.pending->worker.expired()) {
      if (repaint) repaint(220);
      return;
    }
    result = panel.pending->slot.take();
    if (!result) result = OriginalResult(grundlage::Message{"Bildprüfung unterbrochen."});
  }
  panel.pending->cancel->cancel();
  panel.pending.reset();
  if (auto* m = std::get_if<grundlage::Message>(&*result)) {
    panel.message = m->text;
    return;
  }
  panel.checked = std::move(std::get<ImageCrop>(*result));
  panel.texture_stale = true;
  panel.message.clear();
}

void stop_original_check(OriginalCheckPanel& panel) {
  if (!panel.pending) return;
  panel.pending->cancel->cancel();
  panel.pending.reset();
}

}  // namespace ortval::laserscan::modell
