/*
 * Brings photos from several sources into one form and guards how a profile enters the project or
 * leaves as a lens. A local file is checked, read whole and passed on as bytes; bytes and capture
 * originals each have their own decoder, and both analyses end in the same conversion. Profile
 * changes are prepared on a copy of the model and reach the project through the commit. Nothing is
 * kept between calls.
 */
#include "ortval-plan/src/zustand/kamera/profildienst/profildienst.hpp"

#include <unistd.h>

#include <cerrno>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/kamera/ausgleich/calibration.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::kamera {

namespace {

// Also the answer for links, folders and other files that are not regular, not just for oversized
// ones.
constexpr const char* kTooLarge = "Lokale Bilddatei bis 64 MiB wählen.";

// Either the grid fills the centres or the hint becomes the note, never both. A photo without a
// grid is still a success, so it can be shown with its reason.
CalibrationPhoto photo_from_analysis(const std::string& name, aufnahme::CalibrationPhotoAnalysis a) {
  CalibrationPhoto p;
  p.photo.name = name;
  p.photo.digest = std::move(a.digest);
  p.photo.size = {a.width, a.height};
  p.candidates = std::move(a.marks);
  p.use = a.grid.has_value();
  if (a.grid)
    p.photo.centers = std::move(*a.grid);
  else
    p.note = std::move(a.hint);
  p.image = std::move(a.display);
  return p;
}

}  // namespace

grundlage::Result<void> apply_camera_profile(app::EditorState& state, const Catalog& seen,
                                             const Profile& profile) {
  // The caller worked from the catalogue in seen. If it has changed since, adopting the profile
  // would overwrite someone else's change, so the caller has to look again.
  if (!(state.document.model.cameras == seen) || state.project_view.assistant_order ||
      state.project_view.open_proposal)
    return grundlage::fail(
        "Kamerastand geändert oder Planungsauftrag offen. Vor der Übernahme erneut prüfen.");
  auto next = upsert_camera_profile(seen, profile);
  if (!next) return std::unexpected(next.error());
  // The catalogue is replaced in a copy, so a failed upsert leaves the open project untouched.
  projekt::Book copy = state.document.model;
  copy.cameras = std::move(*next);
  return app::commit_model_change(state, state.document.items, std::move(copy), false);
}

grundlage::Result<CalibrationPhoto> build_calibration_photo(const std::string& name, const std::string& bytes,
                                                            const grundlage::CancelFlag& cancel) {
  auto analysis = aufnahme::decode_calibration_photo(bytes, cancel);
  if (!analysis) return std::unexpected(analysis.error());
  return photo_from_analysis(name, std::move(*analysis));
}

grundlage::Result<CalibrationPhoto> import_photo_original(const std::string& plan_path,
                                                          const ProjectPhoto& entry, const std::string& name,
                                                          const grundlage::CancelFlag& cancel) {
  auto analysis = aufnahme::load_capture_photo(plan_path, entry.capture, entry.digest, cancel);
  if (!analysis) return std::unexpected(analysis.error());
  return photo_from_analysis(name, std::move(*analysis));
}

grundlage::Result<CalibrationPhoto> read_local_image_file(const std::string& path,
                                                          const grundlage::CancelFlag& cancel) {
  const std::string name = plattform::file_name(path);
  // The name is stored as the photo's name, so it is tested before the file is touched.
  if (name.empty() || !grundlage::text::valid_utf8(name)) return grundlage::fail("Bildname nicht lesbar.");
  auto info = plattform::file_info(path);
  if (!info) return grundlage::fail(info.error());
  if (info->link || info->directory || !info->regular || info->size > kLocalImageLimit)
    return grundlage::fail(kTooLarge);
  // Last look at the flag before the read; the loop below does not check it, and the decoder
  // receives it again.
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  std::string content;
  {
    auto file = plattform::open_for_reading(path);  // a link swapped in after the check is not followed
    if (!file) {
      // The error carries only text, so a link met on opening is recognised by comparing it with
      // the system's text for ELOOP.
      if (file.error() == grundlage::system_error_text(ELOOP)) return grundlage::fail(kTooLarge);
      return grundlage::fail(file.error());
    }
    // One byte past the limit tells a file that grew since the check.
    content.resize(kLocalImageLimit + 1);
    std::size_t got = 0;
    // A read may deliver less than asked or be interrupted by a signal, so it repeats until the
    // end of the file or a full buffer.
    while (got < content.size()) {
      const ssize_t r = ::read(file->fd(), content.data() + got, content.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return grundlage::fail(grundlage::system_error_text(errno));
      if (r == 0) break;
      got += static_cast<std::size_t>(r);
    }
    // Only a file larger than the limit can fill the extra byte, making got 67108865.
    if (got > kLocalImageLimit) return grundlage::fail(kTooLarge);
    // Cuts the buffer to the bytes really read; otherwise the decoder would see trailing zeros.
    content.resize(got);
  }
  return build_calibration_photo(name, content, cancel);
}

grundlage::Result<Lens> lens_for_image(const Profile& profile, std::uint32_t width, std::uint32_t height) {
  if (auto ok = validate_camera_profile(profile); !ok) return std::unexpected(ok.error());
  if (profile.origin == ProfileOrigin::example)
    return grundlage::fail("Das Übungsprofil gilt nur für die synthetischen Testbilder.");
  // Width and height are compared exactly and in order: a 4000 × 3000 lens refuses a 3000 × 4000
  // image.
  if (profile.lens.size[0] != width || profile.lens.size[1] != height)
    return grundlage::fail("Die Aufnahme hat eine andere Bildgröße als das Kameraprofil.");
  return profile.lens;
}

}  // namespace ortval::kamera
