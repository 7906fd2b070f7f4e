/*
 * Turns the project data and the found deviations into text shared by the outputs: sheet and
 * language codes, a file-name stem, change lines and a check report. The functions keep no state
 * and return no errors; odd input is replaced or passed through instead. The file-name stem and
 * the change lines both take their language code from language_code, and the report sends the
 * project's free text through clean_report_text before it joins its lines.
 */
#include "ortval-plan/src/daten/ausgabe/output.hpp"

#include <cstdio>

#include "Grundlage/dates/calendar_date.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::ausgabe {
namespace {

// Walks whole UTF-8 characters, not bytes, so "Hö 1" becomes "H__1" with one "_" for the two-byte
// "ö". Empty text stays empty.
std::string cleaned_part(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = grundlage::text::decode_utf8(text, i, c);
    // Without this step i would stand still on a malformed byte and the loop would not end.
    if (n == 0) n = 1;  // a malformed byte stands for one character
    const bool keep = n == 1 && ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
                                 (c >= U'0' && c <= U'9') || c == U'-');
    // The cast loses nothing, because keep holds only for ASCII characters.
    out += keep ? static_cast<char>(c) : '_';
    i += n;
  }
  return out;
}

std::string change_line(std::string_view label, const std::string& before, const std::string& after) {
  return std::string(label) + "   " + before + " → " + after;
}

}  // namespace

bool parse_iso_date(std::string_view text) {
  return grundlage::dates::is_iso_date(text);
}

std::string_view language_code(std::size_t lang) {
  static constexpr std::string_view codes[] = {"DE", "IT", "EN", "FR"};
  // The bound 4 is the table's length written by hand; a code added to the table needs it raised,
  // or its index would still give "DE".
  return codes[lang < 4 ? lang : 0];
}

std::string_view format_code(std::size_t format) {
  static constexpr std::string_view codes[] = {"A3", "A2", "A1"};
  return codes[format < 3 ? format : 0];
}

// The default project data gives "Plan-A-101-A-DE".
std::string plan_base_name(const Meta& meta) {
  return "Plan-" + cleaned_part(meta.code) + "-" + cleaned_part(meta.revision) + "-" +
         std::string(language_code(meta.lang));
}

std::vector<std::string> describe_meta_changes(const Meta& a, const Meta& b) {
  struct Row {
    const char* label;
    std::string before, after;
  };
  // Both sides are formatted first and compared as shown, so a change that reads the same gives no
  // line: lang 0 and lang 7 both show "DE". A scale going from 50 to 100 gives "Maßstab   1:50 →
  // 1:100".
  const Row rows[] = {
      {"Projekt", a.project, b.project},
      {"Plan", a.code, b.code},
      {"Bearbeitung", a.author, b.author},
      {"Datum", a.date, b.date},
      {"Index", a.revision, b.revision},
      {"Sprache", std::string(language_code(a.lang)), std::string(language_code(b.lang))},
      {"Blatt", std::string(format_code(a.format)), std::string(format_code(b.format))},
      {"Maßstab", "1:" + std::to_string(a.scale), "1:" + std::to_string(b.scale)},
      {"Türöffnung", std::to_string(a.door_mm) + " mm", std::to_string(b.door_mm) + " mm"},
      {"Brüstung", std::to_string(a.sill_mm) + " mm", std::to_string(b.sill_mm) + " mm"},
  };
  std::vector<std::string> out;
  for (const Row& row : rows)
    if (row.before != row.after) out.push_back(change_line(row.label, row.before, row.after));
  // The identity is compared apart from the rows, because its line tells of the change without
  // showing either value.
  if (a.uid != b.uid) out.emplace_back("Neues Projekt mit eigenen IFC-Kennungen");
  return out;
}

std::string clean_report_text(std::string_view text) {
  std::string out, word;
  // Adds the blank before each word except the first, and does nothing for an empty word. Leading,
  // trailing and repeated white space therefore vanish: "  Haus  am Hof " becomes "Haus am Hof".
  auto flush = [&] {
    if (word.empty()) return;
    if (!out.empty()) out += ' ';
    out += word;
    word.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = grundlage::text::decode_utf8(text, i, c);
    // A malformed byte counts as part of the current word and is copied unchanged.
    if (n == 0) {
      word += text[i];
      ++i;
      continue;
    }
    if (grundlage::text::is_white_space(c))
      flush();
    else
      word.append(text.substr(i, n));
    i += n;
  }
  // The last word may have no white space after it and would be lost without this call.
  flush();
  return out.empty() ? "–" : out;
}

std::string write_target_check_report(const std::vector<Deviation>& deviations, const Meta& meta) {
  const auto target = [](std::uint32_t mm) {
    return mm ? "mindestens " + std::to_string(mm) + " mm" : std::string("aus");
  };
  std::vector<std::string> lines{
      "ORTVAL.plan · Prüfprotokoll für Türen und Fenster",
      "",
      "Projekt    " + clean_report_text(meta.code) + " · " + clean_report_text(meta.project),
      "Revision   " + clean_report_text(meta.revision) + " · " + clean_report_text(meta.date),
      "Verfasst von " + clean_report_text(meta.author),
      "",
      "Projektziele für alle Ebenen",
      "Rohöffnungsbreite der Türen    " + target(meta.door_mm),
      "Fensterbrüstung ab Fertigboden    " + target(meta.sill_mm),
      "",
  };
  // Tested before the empty list, since with both targets off an empty list would otherwise read
  // as a comparison without shortfalls.
  if (meta.door_mm == 0 && meta.sill_mm == 0) {
    lines.emplace_back("Beide Vergleiche sind ausgeschaltet. Es wurde kein Planungsziel geprüft.");
  } else if (deviations.empty()) {
    lines.emplace_back("Für die aktiven Projektziele wurden keine Unterschreitungen gemeldet.");
  } else {
    lines.push_back("Zu prüfende Öffnungen    " + std::to_string(deviations.size()));
    for (std::size_t i = 0; i < deviations.size(); ++i) {
      const Deviation& d = deviations[i];
      char number[32];
      // Pads to two digits, "01" to "99"; from 100 on the number simply grows, well within the 32
      // bytes.
      std::snprintf(number, sizeof number, "%02zu", i + 1);
      lines.emplace_back("");
      lines.push_back(std::string(number) + " · " + d.storey + " · " + clean_report_text(d.opening));
      lines.push_back("Gezeichnet    " + d.drawn + "    Projektziel    " + d.target);
      lines.push_back(clean_report_text(d.note));
    }
  }
  lines.emplace_back("");
  lines.emplace_back(
      "Der Vergleich bezieht sich auf die eingezeichneten Öffnungen und die gewählten Projektziele. Er "
      "ersetzt "
      "keine Normenprüfung oder Freigabe.");
  // Separators stand only between lines, so this empty last entry is what makes the text end with
  // CR LF.
  lines.emplace_back("");
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

}  // namespace ortval::ausgabe
