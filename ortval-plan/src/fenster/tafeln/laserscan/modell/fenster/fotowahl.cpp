/*
 * Passes one file question at a time from a blocking worker to the UI thread and its answer back,
 * through mutex-guarded state that the chooser and the handed-out dialogs own together. The worker
 * stores the request, one drive() shows it, a later drive() stores the answer, and the worker then
 * clears both.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fotowahl.hpp"

#include <utility>

#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"

namespace ortval::laserscan::modell {

PhotoChooser::PhotoChooser() : shared_(std::make_shared<Shared>()) {}

// Woken workers still lock the mutex after this returns; their dialog's own reference to the
// shared state keeps it alive.
PhotoChooser::~PhotoChooser() {
  std::lock_guard lock(shared_->mutex);
  shared_->closed = true;
  shared_->changed.notify_all();
}

OpenPhotoDialog PhotoChooser::dialog() const {
  return [shared = shared_](const PhotoDialogRequest& request) -> std::optional<std::string> {
    std::unique_lock lock(shared->mutex);
    // One ask at a time: a second worker waits for the first to be answered.
    shared->changed.wait(lock, [&] { return shared->closed || !shared->request; });
    if (shared->closed) return std::nullopt;
    shared->request = request;
    shared->answer.reset();
    shared->changed.wait(lock, [&] { return shared->closed || shared->answer.has_value(); });
    // After a cancel the outer optional is set and the inner one empty: answered, but without a
    // path.
    std::optional<std::string> path = shared->closed ? std::nullopt : std::move(*shared->answer);
    shared->request.reset();
    shared->answer.reset();
    shared->changed.notify_all();
    return path;
  };
}

bool PhotoChooser::asking() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->request && !shared_->answer;
}

void PhotoChooser::drive(app::FileChooser& chooser) {
  std::lock_guard lock(shared_->mutex);
  if (!shared_->request || shared_->answer) return;
  if (!shared_->shown) {
    if (chooser.open) return;  // another dialog's question is on show
    const PhotoDialogRequest& r = *shared_->request;
    dateiwahl::ask_for_file(chooser, kPhotoChooserTag, r.title, {app::ChooserFilter{r.filter, r.extensions}});
    shared_->shown = true;
    return;
  }
  if (auto path = dateiwahl::take_picked_file(chooser, kPhotoChooserTag))
    shared_->answer = std::move(path);
  else if (!chooser.open || chooser.tag != kPhotoChooserTag)
    shared_->answer = std::optional<std::string>();  // cancelled, or another dialog took the chooser
  else
    return;
  // Must be false before the next ask, or drive() would look for an answer to a question it never
  // opened.
  shared_->shown = false;
  shared_->changed.notify_all();
}

}  // namespace ortval::laserscan::modell
