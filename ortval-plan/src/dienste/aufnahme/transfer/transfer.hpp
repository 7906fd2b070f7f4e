#pragma once
// The transfer of a capture file's originals into the plan's depot: every block decrypted and proven, every
// original checked against its file type, block checksum and depot digest, staged as a work file. Nothing is
// visible under a final name until the dialog commits the batch.
#include <string>
#include <string_view>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/capture_file.hpp"

namespace ortval::aufnahme {

struct TransferResult {
  Study study;
  DepotBatch batch;
};

// The first up to 512 plain bytes of an original fit its file type.
bool check_signature_for_type(std::string_view ext, std::string_view first_bytes);

// Consumes the opened capture; its key is zeroed whatever the outcome.
grundlage::Result<TransferResult> decrypt_capture_originals(OpenedCapture opened,
                                                            const std::string& plan_path,
                                                            const grundlage::CancelFlag& cancel);

}  // namespace ortval::aufnahme
