/*
 * Drives the image review of a wall gap: choose a photo, mark a frame, cut the crop, then get a
 * proposal from edges, the local model or an account request. Slow work runs as jobs that hold
 * copies of their inputs; the poll functions take the results and the install functions write them
 * into GapReview. Its step is 0 while framing, 1 with a crop and 3 with a proposal. Work already
 * under way is dropped through reset_pending_work before new state is set. A separate panel checks
 * an original photo against a stored proof in the same start, poll and stop pattern.
 */
#include "ortval-plan/src/modell/laserscan/modell/bild/pruefung/pruefung.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::laserscan::modell {
namespace {

bool cancelled(const grundlage::CancelFlag& flag) {
  return flag && flag->cancelled.load();
}

// Runs `body` on the runner with `cancel` as its job's flag; the window is asked for a frame once the body
// has returned. A body that throws ends the job without a result.
template <class Body>
auto spawn(const char* name, grundlage::CancelFlag cancel, Body body, const RepaintAfter& repaint) {
  return grundlage::job_runner().start(
      name, std::move(cancel), [body = std::move(body), repaint](const grundlage::CancelFlag& flag) mutable {
        auto result = body(flag);
        if (repaint) repaint(0);
        return result;
      });
}

constexpr const char* no_thread = "Die Bildprüfung konnte nicht starten.";

}  // namespace

// Paints a wall with a two-part window, the same pixels on each call. Marker sets the red value of
// the top left block alone, so two markers give pictures that differ just there.
RgbImage synthetic_window_photo(std::uint8_t marker) {
  constexpr std::uint32_t w = 900, h = 510;
  RgbImage im{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 3)};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      // Adds 0 to 6 to some channels as a slight texture; the largest sum, 215 + 6, still fits a
      // byte.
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
      // Drawn after the areas above so that the sill board and the marker block cover them.
      if (x >= 157 && x < 748 && y >= 388 && y < 400) rgb = {245, 244, 238};
      if (x < 97 && y < 120) rgb = {marker, 26, 34};
      std::uint8_t* px = &im.rgb[(std::size_t{y} * w + x) * 3];
      for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>(rgb[k]);
    }
  return im;
}

grundlage::Result<LoadedPhoto> open_sample_photo() {
  auto png = encode_crop_png(synthetic_window_photo(182));
  if (!png) return std::unexpected(png.error());
  auto photo = prepare_review_photo(std::move(*png), nullptr);
  if (!photo) return std::unexpected(photo.error());
  // Lets install_opened_photo preset the example frame.
  photo->sample = true;
  return photo;
}

// ---- image review ----------------------------------------------------------------------------------

void reset_pending_work(GapReview& review) {
  // The flag is shared with the job's body, so it has to be set before the handle is let go.
  // Photo, frame, crop, step and chosen class stay as they are and are the caller's to change.
  // Error and status are emptied here, which is why callers write their messages after this call,
  // not before.
  if (review.job && review.job->cancel) review.job->cancel->cancel();
  review.job.reset();
  review.prepared_request.reset();
  review.pending_request.reset();
  review.proposal.reset();
  review.released = false;
  review.form_pane = false;
  review.error.clear();
  review.status.clear();
}

void install_opened_photo(GapReview& review, SharedPhoto photo) {
  reset_pending_work(review);
  review.drag_start.reset();
  review.frame = {};
  review.texture = false;
  review.crop.reset();
  review.step = 0;
  // A photo from the same source as the stored proof gets the proof's frame back; another one
  // starts without a frame and with a notice. The sample's own frame is used only if none was
  // restored.
  if (review.stored && photo) {
    if (review.stored->proof.source == photo->source) {
      review.frame = {true, review.stored->proof.bounds};
      review.status = "Die Originaldatei stimmt. Der gespeicherte Bereich ist markiert.";
    } else {
      review.status = "Andere Aufnahme als im bisherigen Beleg.";
    }
  }
  if (photo && photo->sample && !review.frame.valid) review.frame = {true, example_crop_frame};
  review.photo = std::move(photo);
}

// The reply must not be a reference into review.proposal, because the reset destroys that proposal
// before the reply is read. Without a crop there is no proof to attach, so only the error is set
// and the step stays.
void install_proposal(GapReview& review, const Reply& reply, ReviewMethod method) {
  reset_pending_work(review);
  if (!review.crop) {
    review.error = "Ausschnitt fehlt.";
    return;
  }
  review.chosen = gap_label_of(reply.klasse);
  review.proposal = Proposal{review.draft, std::move(method), reply, review.crop->proof};
  review.form_pane = true;
  review.step = 3;
}

void judge_gap_by_edges(GapReview& review) {
  // Tested here as well as in install_proposal, since the edges are read from the crop before that
  // call.
  if (!review.crop) {
    review.error = "Ausschnitt fehlt.";
    return;
  }
  install_proposal(review, classify_gap_by_edges(review.crop->edges, review.draft.mm[2]), FromEdges{});
}

void open_example_in_review(GapReview& review) {
  auto photo = open_sample_photo();
  if (!photo) {
    review.error = photo.error().text;
    return;
  }
  install_opened_photo(review, std::make_shared<const LoadedPhoto>(std::move(*photo)));
}

// Returns true when the caller should leave the review, which happens only at step 0 with nothing
// running. With a job or request under way, the first press merely stops it. From step 1 the crop
// is dropped for a new frame; from later steps it is kept and the review returns to step 1.
bool step_back_review(GapReview& review) {
  if (review.job || review.pending_request) {
    stop_gap_review(review);
    return false;
  }
  reset_pending_work(review);
  if (review.step == 0) return true;
  if (review.step == 1) {
    review.step = 0;
    review.crop.reset();
    review.texture = false;
  } else {
    review.step = 1;
  }
  return false;
}

// Returns height first, then sill. A door reaches the floor, so the sill is added to the height:
// sill 900 and height 1300 become 2200 and 0.
std::array<std::int64_t, 2> review_height_and_sill(const GapReview& review, GapLabel chosen) {
  const std::int64_t s = review.draft.mm[2], h = review.draft.mm[3];
  if (chosen == GapLabel::door) {
    std::int64_t sum = 0;
    // A sum can overflow only when both values have the same sign, so the sign of s decides which
    // limit is used.
    if (__builtin_add_overflow(s, h, &sum)) sum = s > 0 ? INT64_MAX : INT64_MIN;
    return {sum, 0};
  }
  // A gap turned into a window with sill 0 takes the saved measures if there are any. They are
  // stored sill first, so 900 and 1300 come back as 1300 and 900.
  if (chosen == GapLabel::window && s == 0 && review.draft.prior != GapLabel::window)
    return review.draft.restore ? std::array{(*review.draft.restore)[1], (*review.draft.restore)[0]}
                                : std::array<std::int64_t, 2>{h, 0};
  return {h, s};
}

std::string review_outcome_text(const GapReview& review) {
  const GapLabel before = review.draft.prior, chosen = review.chosen;
  // An unchanged class adds a new proof and no new measures, so none are shown.
  if (chosen == before) return gap_label_text(chosen) + " bleibt   ·   Neuer Bildbeleg";
  std::string dims = "   ·   ohne Öffnung";
  if (chosen == GapLabel::window || chosen == GapLabel::door) {
    const auto [h, s] = review_height_and_sill(review, chosen);
    dims = "   ·   Höhe " + std::to_string(h) + " mm   ·   Brüstung " + std::to_string(s) + " mm";
  }
  return gap_label_text(before) + " → " + gap_label_text(chosen) + dims;
}

// The flag is true only when the sill changes. A door made from sill 900 and height 1300 shows
// 1300 → 2200 and 900 → 0 with true; a change of height alone gives false.
std::pair<std::string, bool> review_measures_text(const GapReview& review) {
  if (review.chosen != GapLabel::window && review.chosen != GapLabel::door)
    return {"Diese Stelle bleibt im Wandkörper geschlossen.", false};
  const std::int64_t w = review.draft.mm[1], s = review.draft.mm[2], h = review.draft.mm[3];
  const auto [h2, s2] = review_height_and_sill(review, review.chosen);
  if (h2 != h || s2 != s)
    return {"Breite " + std::to_string(w) + " mm  ·  Höhe " + std::to_string(h) + " → " + std::to_string(h2) +
                " mm\nBrüstung " + std::to_string(s) + " → " + std::to_string(s2) + " mm",
            s2 != s};
  return {"Maße unverändert · " + std::to_string(w) + " × " + std::to_string(h) + " mm · Brüstung " +
              std::to_string(s) + " mm",
          false};
}

float image_check_form_width(float width, bool narrow) {
  if (narrow) return width;
  // A share of the width within fixed limits: 900 gives 319.5 and is raised to 332, 1000 gives
  // 355, 1200 gives 426 and is cut to 420.
  return std::min(420.0f, std::max(332.0f, 0.355f * width));
}

// Runs the review steps directly, without the job runner, so the result is in place on return. The
// order matters: B needs the photo from A, and C and D need the crop from B. A text means the step
// failed; an unknown letter does nothing and returns none.
std::optional<std::string> run_scripted_check_step(GapReview& review, char step) {
  switch (step) {
    case 'A':
      open_example_in_review(review);
      if (!review.photo) return review.error.empty() ? std::string("Kein Bild gewählt.") : review.error;
      return std::nullopt;
    case 'B': {
      auto crop = run_crop_job(review.photo, example_crop_frame);
      if (auto* m = std::get_if<grundlage::Message>(&crop)) return m->text;
      install_review_crop(review, std::get<ImageCrop>(std::move(crop)));
      return std::nullopt;
    }
    case 'C':
      if (!review.crop) return std::string("Ausschnitt fehlt.");
      judge_gap_by_edges(review);
      return std::nullopt;
    case 'D': {
      if (!review.crop) return std::string("Ausschnitt fehlt.");
      auto reply = parse_gap_reply(example_gap_reply);
      if (!reply) return reply.error().text;
      install_proposal(review, *reply, FromExample{});
      // Set after install_proposal, which writes the reply's own class into chosen.
      review.chosen = GapLabel::window;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

void install_review_crop(GapReview& review, ImageCrop crop) {
  reset_pending_work(review);
  // Pixels are compared only when source and bounds equal those of the proof, as another area
  // would differ anyway. A mismatch is reported, yet the crop is still installed and can be worked
  // with.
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
  // Read before the reset, which clears pending_request. The request's flag is also set first,
  // because reset_pending_work cancels only the job.
  const bool account = review.pending_request.has_value();
  if (account && review.pending_request->cancel) review.pending_request->cancel->cancel();
  reset_pending_work(review);
  if (account) {
    review.step = 1;
    review.status =
        "Antwort verworfen. Eine bereits übermittelte Anfrage kann trotzdem Kontingent verbrauchen.";
  } else {
    review.status = "Prüfung beendet. Spätere Ergebnisse werden verworfen.";
  }
}

// Step 0 and values above 3 have no button, and press_review_step_button uses this answer to
// ignore a press there.
std::optional<std::string> review_step_button(std::uint8_t step) {
  switch (step) {
    case 1:
      return "Anderer Ausschnitt";
    case 2:
      return "Freigabe zurückziehen";
    case 3:
      return "Vorschlag verwerfen";
    default:
      return std::nullopt;
  }
}

void press_review_step_button(GapReview& review) {
  if (!review_step_button(review.step)) return;
  // Unlike step_back_review, a press does not stop at a running job: it cancels the job and
  // changes the step at once.
  reset_pending_work(review);
  if (review.step == 1) {
    review.step = 0;
    review.crop.reset();
    review.texture = false;
  } else {
    review.step = 1;
  }
}

void press_back_to_wall(GapReview& review, bool& back_to_wall) {
  // Photo, crop and step survive, so only running work and the proposal are lost.
  reset_pending_work(review);
  back_to_wall = true;
}

std::optional<std::string> review_wait_text(const GapReview& review,
                                            std::chrono::steady_clock::time_point now) {
  if (review.job) {
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(now - review.job->started).count();
    // Whole seconds, cut off: 2.9 shows as 2. A `now` taken before the job started would be
    // negative and shows as 0.
    return review.job->label + "    " + std::to_string(std::max<long long>(s, 0)) + " s";
  }
  if (review.pending_request) return "ChatGPT prüft den Ausschnitt …";
  return std::nullopt;
}

std::string review_place_text(const std::array<std::uint64_t, 3>& place) {
  // Indices count from 0 and the text from 1: {0, 1, 2} reads Bereich 1, Wand 2, Lücke 3.
  return "Bereich " + std::to_string(place[0] + 1) + "   ·   Wand " + std::to_string(place[1] + 1) +
         "   ·   Lücke " + std::to_string(place[2] + 1);
}

// Turns two opposite corners, in any order, into x, y, width and height in pixels. For 900 × 510,
// (0.75, 0.25) and (0.25, 0.75) give x 675 and 225, y 128 and 383, hence {225, 128, 450, 255}.
// Each edge is clamped and rounded before the size is taken, so the frame stays within the image.
std::array<std::uint32_t, 4> frame_between(std::array<float, 2> a, std::array<float, 2> b,
                                           std::uint32_t width, std::uint32_t height) {
  auto px = [](float rel, std::uint32_t size) {
    const double v = std::clamp(double(rel), 0.0, 1.0) * size;
    return static_cast<std::uint32_t>(std::lround(v));
  };
  const std::uint32_t x0 = px(a[0], width), x1 = px(b[0], width), y0 = px(a[1], height),
                      y1 = px(b[1], height);
  return {std::min(x0, x1),
          std::min(y0, y1),
          std::max(x0, x1) - std::min(x0, x1),
          std::max(y0, y1) - std::min(y0, y1)};
}

void begin_frame_drag(GapReview& review, std::array<float, 2> at) {
  if (review.step != 0 || review.job || !review.photo) return;
  // A drag must start on the image; written as the accepted case, the test also turns away NaN.
  // Later points may lie outside, as frame_between clamps them.
  if (!(at[0] >= 0 && at[0] <= 1 && at[1] >= 0 && at[1] <= 1)) return;
  review.drag_start = at;
}

void update_frame_drag(GapReview& review, std::array<float, 2> at) {
  if (!review.drag_start || review.step != 0 || review.job || !review.photo) return;
  // The frame is computed afresh from the fixed start point, so the pointer can cross it in either
  // direction.
  review.frame.rect =
      frame_between(*review.drag_start, at, review.photo->image.width, review.photo->image.height);
  review.frame.valid = true;
  review.error.clear();
  review.status.clear();
}

void end_frame_drag(GapReview& review) {
  // The frame itself stays. A press without movement therefore leaves the previous frame
  // untouched.
  review.drag_start.reset();
}

float review_image_scale(float avail_w, float avail_h, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return 0;
  // Fits the whole image inside margins of 22 and 24: an area of 922 × 534 shows 900 × 510 at
  // scale 1. An area smaller than the margins gives 0 instead of a negative scale.
  return std::max(0.0f, std::min((avail_w - 22) / float(width), (avail_h - 24) / float(height)));
}

double review_schematic_scale(float avail_w, float avail_h, const Target& draft) {
  // The lower bound of 200 mm keeps the divisor positive for empty or tiny measures. With 1120 ×
  // 1088 available and 2000 mm both ways, the scale is min(0.5, 0.5) = 0.5 per millimetre.
  const double w = std::max<double>(double(draft.mm[1]), 200),
               h = std::max<double>(double(draft.mm[2] + draft.mm[3]), 200);
  return std::max(0.0, std::min((avail_w - 120) / w, (avail_h - 88) / h));
}

// Allows one job at a time and returns false if one is running or the start fails. The body runs
// apart from the review, so it must hold copies of its inputs and not refer to `review`.
bool start_review_job(GapReview& review, std::string label,
                      std::function<ReviewResult(const grundlage::CancelFlag&)> body,
                      const RepaintAfter& repaint) {
  if (review.job) return false;
  const auto started = std::chrono::steady_clock::now();
  grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  // The flag is passed as a copy; the job and review.job have to share it, or a later cancel would
  // not reach the body.
  auto job = spawn("Bildprüfung", cancel, std::move(body), repaint);
  if (!job) {
    review.error = no_thread;
    return false;
  }
  review.job = ReviewJob{std::move(*job), std::move(cancel), started, std::move(label)};
  return true;
}

// The file dialog opens inside the job. A missing dialog and one closed without a choice end with
// the same message.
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
  // Tested before the reset, which would otherwise cancel the running job.
  if (review.job) return false;
  reset_pending_work(review);
  return start_review_job(
      review,
      "Aufnahme öffnen",
      [dialog = std::move(dialog)](const grundlage::CancelFlag& cancel) {
        return run_photo_pick_job(dialog, cancel);
      },
      repaint);
}

bool start_crop_job(GapReview& review, const RepaintAfter& repaint) {
  if (review.job || !review.photo || !review.frame.valid) return false;
  reset_pending_work(review);
  return start_review_job(
      review,
      "Ausschnitt berechnen",
      [photo = review.photo, rect = review.frame.rect](const grundlage::CancelFlag&) {
        return run_crop_job(photo, rect);
      },
      repaint);
}

bool start_local_classification(GapReview& review, lokal::SharedLocalModelService service,
                                const RepaintAfter& repaint) {
  if (review.job || !review.crop || review.step != 1) return false;
  reset_pending_work(review);
  return start_review_job(
      review,
      "Lokale KI wertet Kanten und Maße aus",
      [service = std::move(service), draft = review.draft, edges = review.crop->edges](
          const grundlage::CancelFlag& cancel) {
        return run_local_classification_job(service, draft, edges, cancel);
      },
      repaint);
}

// Meant to be called repeatedly while a job exists: it returns at once if the job is still running
// and asks for another repaint. A finished result is handled according to its type.
void poll_review_job(GapReview& review, const RepaintAfter& repaint, const AssignmentCheck& assignment,
                     lokal::SharedLocalModelService* editor_service) {
  if (!review.job) return;
  std::optional<ReviewResult> result;
  if (review.job->job.poll(result) == grundlage::JobPoll::running) {
    if (repaint) repaint(220);
    return;
  }
  // A body that threw leaves no result, which is turned into an ordinary message here.
  if (!result) result = ReviewResult(grundlage::Message{"Bildprüfung unterbrochen."});
  // Read before the job is released, since the flag is reached through it.
  const bool stopped = cancelled(review.job->cancel);
  review.job.reset();
  if (stopped) return;  // a stopped job's late answer is dropped
  if (auto* m = std::get_if<grundlage::Message>(&*result)) {
    review.error = m->text;
  } else if (auto* photo = std::get_if<SharedPhoto>(&*result)) {
    install_opened_photo(review, std::move(*photo));
  } else if (auto* crop = std::get_if<ImageCrop>(&*result)) {
    install_review_crop(review, std::move(*crop));
  } else if (auto* answer = std::get_if<LocalGapAnswer>(&*result); answer && review.crop) {
    // The assignment is asked again because it may have changed while the model was working; a
    // text returned here discards the answer.
    if (auto changed = assignment ? assignment() : std::nullopt) {
      review.error = *changed;
      return;
    }
    // The editor takes over the service only if it has none yet, so one already in use is not
    // replaced.
    if (editor_service && !*editor_service) *editor_service = answer->service;
    install_proposal(review, answer->reply, local_method(answer->model));
  }
}

grundlage::Result<PendingAccountRequest> spawn_account_request(
    AccountIdentity identity, std::string model_name,
    std::function<AccountAnswer(const grundlage::CancelFlag&)> body, const RepaintAfter& repaint) {
  PendingAccountRequest request{std::move(identity), {}, grundlage::new_cancel_flag(), std::move(model_name)};
  // The job gets a flag of its own, which the body does not read.
  auto job = spawn(
      "Kontoanfrage",
      {},
      [body = std::move(body), cancel = request.cancel](const grundlage::CancelFlag&) -> AccountAnswer {
        AccountAnswer answer = body(cancel);
        // Tested after the body as well, so an answer that arrives despite a cancel is replaced by
        // the abort message.
        if (cancelled(cancel)) return grundlage::fail("Vorgang abgebrochen.");
        return answer;
      },
      repaint);
  if (!job) return grundlage::fail(no_thread);
  request.job = std::move(*job);
  return request;
}

// None means still running. A job that ended without a result yields a failure, so a caller
// waiting for an answer always gets one.
std::optional<AccountAnswer> take_account_answer(PendingAccountRequest& request) {
  std::optional<AccountAnswer> answer;
  if (request.job.poll(answer) == grundlage::JobPoll::running) return std::nullopt;
  if (answer) return answer;
  return grundlage::fail("Bildprüfung unterbrochen.");
}

void install_account_answer(GapReview& review, const AccountAnswer& answer, const std::string& model_name,
                            const AssignmentCheck& assignment) {
  // Neither `answer` nor `model_name` may refer into review.pending_request, as it is destroyed
  // here and both are read afterwards. Step 1 is set up front so that each failure below leaves
  // the user at the crop; success moves on to step 3.
  review.pending_request.reset();
  review.step = 1;
  if (auto changed = assignment ? assignment() : std::nullopt) {
    review.error = *changed;
    return;
  }
  if (!answer) {
    review.error = answer.error().text;
    return;
  }
  auto reply = parse_gap_reply(*answer);
  if (!reply) {
    review.error = reply.error().text;
    return;
  }
  install_proposal(review, *reply, account_method(model_name));
}

// ---- original photo check ----------------------------------------------------------------------------

OriginalResult run_original_check_job(const ImageProof& proof, bool example, const OpenPhotoDialog& dialog,
                                      const grundlage::CancelFlag& cancel) {
  grundlage::Result<ImageCrop> crop = grundlage::fail("Kein Original gewählt.");
  if (example) {
    auto photo = open_sample_photo();
    if (!photo) return photo.error();
    // The comparison below takes no flag, so this is the last point in the example branch where a
    // cancel is noticed.
    if (cancelled(cancel)) return grundlage::Message{"Prüfung beendet."};
    crop = verify_original_against_proof(proof, *photo);
  } else {
    crop = run_original_check(
        proof, dialog ? dialog(PhotoDialogRequest{"Original zum Bildbeleg prüfen"}) : std::nullopt, cancel);
  }
  if (!crop) return crop.error();
  return std::move(*crop);
}

// A second start while one is pending is refused. The proof is copied into both the job and the
// panel, so the caller's may change or go away. An earlier result in panel.checked stays until a
// new one replaces it.
bool start_original_check(OriginalCheckPanel& panel, const ImageProof& proof, bool example,
                          OpenPhotoDialog dialog, const RepaintAfter& repaint) {
  if (panel.pending) return false;
  grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  auto job = spawn(
      "Originalprüfung",
      cancel,
      [proof, example, dialog = std::move(dialog)](const grundlage::CancelFlag& flag) {
        return run_original_check_job(proof, example, dialog, flag);
      },
      repaint);
  if (!job) {
    panel.message = no_thread;
    return false;
  }
  panel.message.clear();
  panel.pending = OriginalCheck{proof, example, std::move(cancel), std::move(*job)};
  return true;
}

// No test for a stopped check is needed: stop_original_check removes `pending`, so its late result
// is never picked up.
void poll_original_check(OriginalCheckPanel& panel, const RepaintAfter& repaint) {
  if (!panel.pending) return;
  std::optional<OriginalResult> result;
  if (panel.pending->job.poll(result) == grundlage::JobPoll::running) {
    if (repaint) repaint(220);
    return;
  }
  if (!result) result = OriginalResult(grundlage::Message{"Bildprüfung unterbrochen."});
  panel.pending->cancel->cancel();
  panel.pending.reset();
  if (auto* m = std::get_if<grundlage::Message>(&*result)) {
    panel.message = m->text;
    return;
  }
  panel.checked = std::move(std::get<ImageCrop>(*result));
  // Tells the display that its texture no longer belongs to the crop in panel.checked.
  panel.texture_stale = true;
  panel.message.clear();
}

void stop_original_check(OriginalCheckPanel& panel) {
  if (!panel.pending) return;
  // Set before the handle is released, while the flag can still be reached through it.
  panel.pending->cancel->cancel();
  panel.pending.reset();
}

}  // namespace ortval::laserscan::modell
