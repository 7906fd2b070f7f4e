#pragma once
// The report of a consequences view: the whole comparison as JSON and three semicolon lists of wall
// areas, openings and cost lines, one line per wall and stand ("Vergleich", "Heute").
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/folgen/ansicht/ansicht.hpp"

namespace ortval::folgen {

struct ReportFile {
  std::string name;
  std::string text;
};

// Nine decimals with a decimal comma.
std::string format_report_number(double value);
analyse::folgen::ConsequenceReport consequence_report_record(const ConsequencesView& view);
// Appends the view's comparison as indented JSON ({scope, rows}) to `out`; on a writer failure `out` keeps
// only what it held before.
grundlage::Result<void> write_consequence_view_json(const ConsequencesView& view, std::string& out);
// "Vergleich.json", "Wandflaechen.csv", "Oeffnungen.csv", "Positionen.csv".
grundlage::Result<std::vector<ReportFile>> build_consequence_report(const ConsequencesView& view);

}  // namespace ortval::folgen
