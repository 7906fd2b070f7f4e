#pragma once
// A photo dialog for the image review's workers, answered by the editor's own file chooser: a worker that
// asks waits while the UI thread shows the chooser, and gets the chosen path or nothing after a cancel.
// Dropping the chooser answers a waiting worker and every later ask with nothing.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ortval-plan/src/modell/laserscan/modell/bild/pruefung/pruefung.hpp"
#include "ortval-plan/src/zustand/editor/file_chooser.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::laserscan::modell {

inline constexpr const char* kPhotoChooserTag = "bestand-foto";

class PhotoChooser {
 public:
  PhotoChooser();
  ~PhotoChooser();
  PhotoChooser(const PhotoChooser&) = delete;
  PhotoChooser& operator=(const PhotoChooser&) = delete;

  // The dialog handed to workers; it may outlive the chooser.
  OpenPhotoDialog dialog() const;
  // Once per frame on the UI thread: opens the chooser for a waiting ask when the chooser is free, and
  // hands its answer back once the user chose or closed it.
  void drive(app::FileChooser& chooser);
  // A worker waits for an answer.
  bool asking() const;

 private:
  struct Shared {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::optional<PhotoDialogRequest> request;  // the waiting ask
    bool shown{};                               // the chooser is open for it
    std::optional<std::optional<std::string>> answer;
    bool closed{};
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace ortval::laserscan::modell
