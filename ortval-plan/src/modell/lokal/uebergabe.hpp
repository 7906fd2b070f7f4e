#pragma once
// The hand-over of a local model service that an order's worker had to start: the worker takes the
// editor's shared service or starts one and sends it back, the UI thread takes it as the shared one. Every
// order worker that talks to the local model goes through these two steps.
#include <optional>

#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::lokal {

using ServiceHandOver = grundlage::Channel<SharedLocalModelService>;

// Worker side: `service` when the editor lent one, else a newly started service, sent back through
// `hand_over`. Null when the order was cancelled meanwhile (nobody receives the hand-over: the last holder
// ends the server); the start's message when no service could be started.
grundlage::Result<SharedLocalModelService> service_for_worker(SharedLocalModelService service,
                                                              ServiceHandOver::Sender& hand_over);

// UI side, once per frame: a handed-back service becomes the editor's shared one. The receiver is dropped
// once the worker sent or ended; while it still works it is kept.
void take_handed_over_service(SharedLocalModelService& shared,
                              std::optional<ServiceHandOver::Receiver>& hand_over);

}  // namespace ortval::lokal
