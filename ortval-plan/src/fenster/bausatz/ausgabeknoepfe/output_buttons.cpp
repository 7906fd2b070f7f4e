/*
 * Offers the plan book as an issue package or as a PDF and reports failures through the caller's
 * message. The PDF path digests its inputs, reuses kept bytes when the digest matches or renders
 * anew, then asks for a path and writes the file. The kept bytes sit in one static slot shared by
 * all calls, and each call empties it before asking for a path.
 */
#include "ortval-plan/src/fenster/bausatz/ausgabeknoepfe/output_buttons.hpp"

#include <imgui.h>

#include <algorithm>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"

namespace ortval::ausgabeknoepfe {
namespace {

// The save dialog answers in a later run of the command, which would render the book once more: the bytes
// of the run that asked are kept for it, under the digest of everything the book is rendered from, so that
// a book that changed in between is rendered afresh.
struct HeldPdf {
  grundlage::hashing::Digest inputs{};
  std::string bytes;
};
std::optional<HeldPdf>& held_pdf() {
  static std::optional<HeldPdf> held;
  return held;
}

// None for inputs the writers refuse (a number that is not finite): such a book is never kept.
std::optional<grundlage::hashing::Digest> render_inputs(const planbuch::Sheets& edited,
                                                        const projekt::Book& model,
                                                        const gebaeude::Items& working) {
  // Model, working items and edited sheets all go into the digest, with line breaks between them,
  // so an edit to one of the three leads to a fresh rendering.
  std::string text;
  if (!projekt::write_project_book(model, text)) return std::nullopt;
  text += '\n';
  if (!grundlage::json::write_into(text, working, false)) return std::nullopt;
  text += '\n';
  if (!grundlage::json::write_into(text, edited, false)) return std::nullopt;
  return grundlage::hashing::sha256(text);
}

}  // namespace

std::string_view issue_button_caption(std::size_t lang) {
  static constexpr std::string_view captions[] = {
      "Ausgabestand …", "Nuova emissione …", "Issue package …", "Émission …"};
  // Language numbers above 3 are clamped to the last caption, so 7 reads the entry at 3.
  return captions[std::min<std::size_t>(lang, 3)];
}

std::string_view pdf_button_caption(std::size_t lang) {
  static constexpr std::string_view captions[] = {
      "Planbuch als PDF", "Tavole PDF", "PDF drawing set", "Carnet PDF"};
  return captions[std::min<std::size_t>(lang, 3)];
}

void show_plan_book_output_buttons(const planbuch::Sheets& edited, std::string& message,
                                   std::optional<planbuch::IssuePackage>& held, const ausgabe::Meta& meta,
                                   const projekt::Book& model, const gebaeude::Items& working,
                                   const SaveFileDialog& save_dialog) {
  if (held) return;
  // Both buttons are drawn before either click is acted on, which keeps the row complete in the
  // frame of the click.
  const bool issue = look::semi_choice_button(167, issue_button_caption(meta.lang), false).clicked;
  ImGui::SameLine();
  const bool pdf = look::semi_choice_button(136, pdf_button_caption(meta.lang), false).clicked;
  if (issue) {
    // Lets the export check that the written copy can be loaded again: the loaded model is
    // discarded, and just success or the error is passed on.
    const planbuch::ProjectReopen reopen = [](std::string_view copy) -> grundlage::Result<void> {
      if (auto loaded = modellkern::abbild::load_project_model(copy); !loaded)
        return std::unexpected(loaded.error());
      return {};
    };
    auto package = planbuch::export_revision_package(working, model, edited, reopen);
    if (package)
      held = std::move(*package);
    else
      message = package.error().text;
  }
  if (pdf) save_plan_book_pdf(edited, message, model, working, save_dialog);
}

void save_plan_book_pdf(const planbuch::Sheets& edited, std::string& message, const projekt::Book& model,
                        const gebaeude::Items& working, const SaveFileDialog& save_dialog) {
  const auto inputs = render_inputs(edited, model, working);
  std::optional<HeldPdf>& held = held_pdf();
  // A starting value that one of the two branches below replaces.
  grundlage::Result<std::string> bytes = grundlage::fail("");
  // Without a digest nothing can be matched, so the book is rendered on each call.
  if (held && inputs && held->inputs == *inputs)
    bytes = std::move(held->bytes);
  else
    bytes = planbuch::write_plan_book_pdf(working, model, edited);
  // The bytes may just have been moved out, so the slot must be emptied; otherwise a later call
  // with equal inputs would match and take the emptied string.
  held.reset();
  if (!bytes) {
    message = bytes.error().text;
    return;
  }
  // A host without a save dialog is treated like one that has not named a path.
  const auto path = save_dialog
                        ? save_dialog("PDF", "pdf", ausgabe::plan_base_name(model.meta) + "-Planbuch.pdf")
                        : std::nullopt;
  if (!path) {
    // The message stays untouched here, as this is no failure: the dialog was cancelled or has yet
    // to answer.
    if (inputs) held = HeldPdf{*inputs, std::move(*bytes)};
    return;
  }
  // The slot is empty by now, so a retry after a failed write renders the book again.
  auto written = dateien::write_file_atomically(*path, *bytes);
  message = written ? "Planbuch als PDF gespeichert · " + *path : written.error().text;
}

}  // namespace ortval::ausgabeknoepfe
