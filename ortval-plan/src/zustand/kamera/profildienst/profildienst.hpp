#pragma once
// What connects camera profiles with the project and with photos: a profile adopted into the project's
// camera catalogue as one undoable change, a calibration photo read from a local file, from given bytes or
// from a capture original, and the lens of a profile for an image of a given size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/kamera/ausgleich/calibration.hpp"
#include "ortval-plan/src/daten/kamera/messfeld/marks.hpp"
#include "ortval-plan/src/daten/kamera/profile.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/calibration_photo.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::kamera {

inline constexpr std::uint64_t kLocalImageLimit = 67'108'864;  // 64 MiB

// Refused unless the project's catalogue still equals `seen` and no assistant order or proposal is open.
// The profile replaces the one of the same label (letter case aside) or is appended, and becomes active;
// the drawing items stay as they are.
grundlage::Result<void> apply_camera_profile(app::EditorState& state, const Catalog& seen,
                                             const Profile& profile);

// The picture shown for a photo, reduced to fit 1140 × 840 pixels and shared with the texture upload.
using DisplayImage = aufnahme::RgbImage;

// One photo of the set; its first four fields are the stored photo record.
struct CalibrationPhoto {
  Photo photo;
  std::vector<MarkCandidate> candidates;
  std::string note;                           // empty when the photo is fine
  std::shared_ptr<const DisplayImage> image;  // for display
  bool use = true;
  bool in_use() const { return use && note.empty(); }
};

// A stored original of an imported capture, chosen in the project photo picker.
struct ProjectPhoto {
  aufnahme::Capture capture;
  std::string digest;  // the depot key of its original
};

// A photo file's bytes decoded, hashed and searched for the marks; in use only when the grid was assigned
// automatically, else the assignment's message is its note.
grundlage::Result<CalibrationPhoto> build_calibration_photo(const std::string& name, const std::string& bytes,
                                                            const grundlage::CancelFlag& cancel);
// The same for the stored original of a capture, read from the depot beside the plan file.
grundlage::Result<CalibrationPhoto> import_photo_original(const std::string& plan_path,
                                                          const ProjectPhoto& entry, const std::string& name,
                                                          const grundlage::CancelFlag& cancel);

// The photo of a local file, named after it. Only a regular file of at most 64 MiB, its name valid UTF-8; a
// link or folder is refused, also one swapped in after the check. The file is closed before its bytes are
// decoded.
grundlage::Result<CalibrationPhoto> read_local_image_file(const std::string& path,
                                                          const grundlage::CancelFlag& cancel);

// A copy of the profile's lens when the image has the lens's size; the practice profile of the synthetic
// test photos is never handed out.
grundlage::Result<Lens> lens_for_image(const Profile& profile, std::uint32_t width, std::uint32_t height);

}  // namespace ortval::kamera
