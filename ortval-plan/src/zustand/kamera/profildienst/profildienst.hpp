#pragma once
// What connects camera profiles with the project and with photos: a profile adopted into the project's
// camera catalogue as one undoable change, a local photo file read within its limits, and the lens of a
// profile for an image of a given size.
#include <cstdint>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/kamera/profile.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::kamera {

inline constexpr std::uint64_t kLocalImageLimit = 67'108'864;  // 64 MiB

// Refused unless the project's catalogue still equals `seen` and no assistant order or proposal is open.
// The profile replaces the one of the same label (letter case aside) or is appended, and becomes active;
// the drawing items stay as they are.
grundlage::Result<void> apply_camera_profile(app::EditorState& state, const Catalog& seen,
                                             const Profile& profile);

// A photo file as read from disk: its file name and its bytes, the file closed again.
struct LocalImageFile {
  std::string name;
  std::string content;
};
// Only a regular file of at most 64 MiB, its name valid UTF-8; a link or folder is refused, also one swapped
// in after the check.
grundlage::Result<LocalImageFile> read_local_image_file(const std::string& path,
                                                        const grundlage::CancelFlag& cancel);

// A copy of the profile's lens when the image has the lens's size; the practice profile of the synthetic
// test photos is never handed out.
grundlage::Result<Lens> lens_for_image(const Profile& profile, std::uint32_t width, std::uint32_t height);

}  // namespace ortval::kamera
