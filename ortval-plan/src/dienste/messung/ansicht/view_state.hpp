#pragma once
// The view state file of a project: the compact JSON [revision, view] followed directly by the 32 raw
// bytes of its SHA-256. The editor reads it back only for the same revision; the previous file stays
// untouched until a completely written intermediate file replaces it.
#include <cstdint>
#include <memory>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"
#include "ortval-plan/src/modell/raum/view.hpp"

namespace ortval::kontrolle {

// The folder that will hold `target`, with all missing parents: created when missing; refused when the
// path has none ("Kein Darstellungsordner."), when it is a link ("Darstellungsordner ist ein Verweis.") or
// with the system's text.
grundlage::Result<void> prepare_file_folder(const std::string& target);

// The file's bytes; a float that is not finite is written as null.
std::string view_state_bytes(const identitaet::Revision& revision, const raum::View& view);

grundlage::Result<void> save_view_state(const std::string& target, const identitaet::Revision& revision,
                                        const raum::View& view);

// One save's answer: the task number, and the failure text when it failed.
struct ViewStateSaved {
  std::uint64_t task{};
  grundlage::Result<void> result;
};

struct ViewStateSaveTask {
  std::string target;
  identitaet::Revision revision;
  raum::View view;
  std::uint64_t task{};
  grundlage::CancelFlag cancel;  // shared with the editor; none: the save always goes on
  grundlage::Channel<ViewStateSaved>::Sender reply;
};

// The worker's body: nothing at all once cancelled; otherwise the save and its answer, dropped silently
// when nobody listens any more.
void view_state_save_task(ViewStateSaveTask task);

}  // namespace ortval::kontrolle
