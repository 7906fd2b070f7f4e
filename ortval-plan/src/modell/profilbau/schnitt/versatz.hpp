#pragma once
// A link's operation and tool offset from a free-text order. The program reads the numbered measures of the
// text itself; a model, where one is asked, only says which measure number belongs to which axis, and every
// path ends in the one derivation that also re-runs a stored order.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/verknuepfung.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::profilbau {

using Offset = std::array<double, 3>;

inline constexpr auto kLinkOrderDeadline = std::chrono::seconds(360);
inline constexpr std::string_view kLinkOffsetSystem =
    "Ordne die drei nummerierten Maßangaben eines CAD-Auftrags den Achsen zu. x ist die waagrechte erste "
    "Grundrissrichtung, y die zweite Grundrissrichtung, z die Höhenlage. Gib für jede Achse die Nummer der "
    "passenden Angabe als JSON aus. Auch ein Nullmaß hat eine Nummer. Jede Nummer genau einmal. Bei "
    "Unklarheit sind alle Antworten 0.";

// The two sample orders of the link window and of its runs: one whose measures carry axis letters, read
// without a model, and a free one, whose measures a model assigns.
inline constexpr std::string_view kLinkSampleOrder = "Schacht abziehen, X 240 mm, Y \u221280 mm, Z 0 mm";
inline constexpr std::string_view kLinkSampleFreeOrder =
    "Ziehe den Schacht von den gewählten Decken ab. Setze den Versatz in der Höhe auf 0 mm, waagrecht auf "
    "240 mm und in der zweiten Grundrissrichtung auf \u221280 mm.";

grundlage::Result<profil::Operation> detect_link_operation(std::string_view text);

// 0 x, 1 y, 2 z; none for a word that names no axis. `letters_only` counts x, dx, y, dy, z, dz alone.
std::optional<std::size_t> classify_axis_word(std::string_view word, bool letters_only);

// `numbers` for x, y, z: the measure (from 1) that sets the axis, 0 keeps its initial value.
grundlage::Result<profil::Order> derive_link_order(std::string_view text, const Offset& initial,
                                                   const std::optional<std::string>& model,
                                                   const std::array<std::uint8_t, 3>& numbers);

// The order read from its axis letters alone; no model is asked.
grundlage::Result<profil::Order> read_link_order_axes(std::string_view text, const Offset& initial);

// An order the link window reads without a model: exactly one method and its offsets in mm by their axis
// letters; otherwise its German refusal ("Genau ein Verfahren pro Auftrag angeben.", or what is missing).
grundlage::Result<profil::Order> parse_body_link_order(std::string_view text);

// The strict chat request that asks only for the three measure numbers.
grundlage::Result<grundlage::json::Value> ask_model_for_link_offsets(std::string_view text,
                                                                     std::string_view model);

grundlage::Result<profil::Order> read_link_offset_reply(std::string_view text, std::string_view model,
                                                        const grundlage::json::Value& answer,
                                                        const Offset& initial);

struct LinkOrderOutcome {
  lokal::SharedLocalModelService service;  // kept running for the next order
  profil::Order order;
};
using LinkOrderResult = grundlage::Result<LinkOrderOutcome>;

// Blocks: starts the service when none is given, then asks it under one deadline; a failure releases the
// service.
LinkOrderResult run_link_offset_order(lokal::SharedLocalModelService service, const std::string& text,
                                      const Offset& initial, const grundlage::CancelFlag& cancel);

// "X · Angabe 1 · 240 mm" or "Y · bisheriger Wert", one line per axis.
std::array<std::string, 3> format_order_axis_lines(const profil::Order& order);

}  // namespace ortval::profilbau
