#pragma once
// The capture dialog's five jobs (open, transfer, depot check, single image, export): each reads only its
// cancel flag and returns one result, which the dialog takes through its job's handle.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/transfer.hpp"

namespace ortval::aufnahme {

// What the depot check found, with the plan and the projects it ran for.
struct EvidenceCheckReport {
  DepotReport report;
  std::string plan_path;
  Media projects;
};

struct PreviewResult {
  std::string digest;
  plattform::bild::Image image;  // RGBA, at most 1200 × 900
};

struct ExportDone {};

// Tags 0 to 4 in this order; a failure carries the operation's message unchanged.
using CaptureJobResult = std::variant<std::unique_ptr<OpenedCapture>, std::unique_ptr<TransferResult>,
                                      EvidenceCheckReport, PreviewResult, ExportDone, grundlage::Message>;

// An image decoded by the media decoder: 8-bit RGB rows from the top.
struct DecodedImage {
  int width{}, height{};
  std::vector<std::uint8_t> rgb;
};
// The photo series' media decoder (encoded bytes, cancel flag), handed in by the dialog.
using MediaDecoder = std::function<grundlage::Result<DecodedImage>(std::string_view bytes,
                                                                   const grundlage::CancelFlag& cancel)>;

grundlage::Result<plattform::bild::Image> build_original_preview(const std::string& plan_path,
                                                                 const Capture& capture,
                                                                 const std::string& digest,
                                                                 const grundlage::CancelFlag& cancel,
                                                                 const MediaDecoder& decode);

// The size a preview is shown at: within 1200 × 900, sides rounded, at least 1 pixel.
std::pair<int, int> preview_size(int width, int height);

CaptureJobResult run_capture_open_job(std::string path, std::string password,
                                      const grundlage::CancelFlag& cancel);
CaptureJobResult run_capture_transfer_job(std::unique_ptr<OpenedCapture> opened, std::string plan_path,
                                          const grundlage::CancelFlag& cancel);
CaptureJobResult run_depot_check_job(std::string plan_path, Media projects,
                                     const grundlage::CancelFlag& cancel);
CaptureJobResult run_capture_preview_job(std::string plan_path, Capture capture, std::string digest,
                                         MediaDecoder decode, const grundlage::CancelFlag& cancel);
CaptureJobResult run_original_export_job(std::string plan_path, Capture capture, std::string digest,
                                         std::string target, const grundlage::CancelFlag& cancel);

}  // namespace ortval::aufnahme
