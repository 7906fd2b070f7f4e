/*
 * Turns a transitions draft into semicolon-separated text and such text back into a checked draft.
 * A file's bytes pass the size and UTF-8 tests, then the parser splits lines into cells, groups
 * them by area label and hands the finished draft to check_transition_sources. Nodes and bindings
 * are parallel lists: index i in one belongs to index i in the other. The writer's words and cell
 * order are the ones the parser accepts, so both have to change together.
 */
#include "ortval-plan/src/dienste/uebergaenge/liste/liste.hpp"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"

namespace ortval::uebergaenge {

namespace {

// Unicode white space, so a no-break space a spreadsheet put around a cell is no part of it.
std::string_view trim(std::string_view s) {
  return grundlage::text::trim_white_space(s);
}

std::string line_message(std::size_t count) {
  return "Zeile " + std::to_string(count + 2) +
         " · Name, Beleg, Einheit, Marke, Rolle und Koordinaten prüfen.";
}

// The two reserved words become their own alternatives and other text is kept as it is; the match
// is exact, so "projekt" stays plain text.
Binding binding_of(std::string_view cell) {
  if (cell == "Projekt") return Project{};
  if (cell == "Beispiel") return Example{};
  return std::string(cell);
}

}  // namespace

std::optional<std::string> write_transition_point_list(const Atlas& draft) {
  const std::size_t n = std::min(draft.nodes.size(), draft.bindings.size());
  // The whole draft is tested before any text is built. This also keeps Photo and Scan away from
  // the std::get below, which throws on a wrong alternative.
  for (std::size_t i = 0; i < n; ++i) {
    const Binding& b = draft.bindings[i];
    if (std::holds_alternative<Photo>(b) || std::holds_alternative<Scan>(b) || draft.nodes[i].ties.empty())
      return std::nullopt;
  }
  std::string out(kPointListHeader);
  out += "\r\n";
  for (std::size_t i = 0; i < n; ++i) {
    const Station& area = draft.nodes[i];
    const Binding& b = draft.bindings[i];
    const std::string beleg = std::holds_alternative<Project>(b)   ? "Projekt"
                              : std::holds_alternative<Example>(b) ? "Beispiel"
                                                                   : std::get<std::string>(b);
    for (const Tie& t : area.ties) {
      out += area.label + ';' + beleg + ';' + (area.relative ? "rel" : "m") + ';' + t.code + ';' +
             (t.role == TieRole::anchor ? "Passpunkt" : "Kontrolle") + ';' + plain_number(t.point[0]) + ';' +
             plain_number(t.point[1]) + ';' + plain_number(t.point[2]) + "\r\n";
    }
  }
  return out;
}

grundlage::Result<double> parse_list_coordinate(std::string_view cell, std::size_t count) {
  auto v = grundlage::text::parse_decimal_text(cell);
  if (!v) return grundlage::fail(line_message(count));
  return *v;
}

grundlage::Result<Atlas> parse_transition_point_list(std::string_view text) {
  if (text.size() > kPointListMaxBytes) return grundlage::fail("Die Punktliste ist größer als 2 MiB.");
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  while (text.starts_with(bom)) text.remove_prefix(bom.size());
  NumberedLines lines{text};
  auto head = next_numbered_line(lines);
  if (!head || trim(head->line) != kPointListHeader)
    return grundlage::fail("Erwartete Kopfzeile   " + std::string(kPointListHeader));
  // A second iterator over the rest starts its count afresh, which the + 2 in line_message relies
  // on.
  NumberedLines data{text.substr(lines.pos)};
  Atlas draft;
  while (auto line = next_numbered_line(data)) {
    if (trim(line->line).empty()) continue;
    std::vector<std::string_view> cells;
    // Empty cells are kept, so a trailing ";" after Z yields a ninth cell and the line is refused
    // below.
    for (std::string_view rest = line->line;;) {
      const auto semi = rest.find(';');
      cells.push_back(trim(rest.substr(0, semi)));
      if (semi == std::string_view::npos) break;
      rest.remove_prefix(semi + 1);
    }
    const std::size_t c = line->count;
    // The cell count is tested first because the later conditions index the vector. Count 5000
    // still passes, 5001 fails.
    if (cells.size() != 8 || c >= 5001 || (cells[2] != "m" && cells[2] != "rel") ||
        (cells[4] != "Passpunkt" && cells[4] != "Kontrolle"))
      return grundlage::fail(line_message(c));
    const bool relative = cells[2] == "rel";
    const Binding binding = binding_of(cells[1]);
    // The list's size stands for "not found". Lines of one area may be scattered; areas keep the
    // order of their first line.
    std::size_t area = draft.nodes.size();
    for (std::size_t i = 0; i < draft.nodes.size(); ++i)
      if (draft.nodes[i].label == cells[0]) area = i;
    if (area < draft.nodes.size() &&
        (draft.bindings[area] != binding || draft.nodes[area].relative != relative))
      return grundlage::fail(line_message(c));
    Tie tie{
        std::string(cells[3]), cells[4] == "Passpunkt" ? TieRole::anchor : TieRole::check, std::nullopt, {}};
    for (std::size_t k = 0; k < 3; ++k) {
      auto v = parse_list_coordinate(cells[5 + k], c);
      if (!v) return std::unexpected(v.error());
      tie.point[k] = *v;
    }
    // Both lists grow together here, which keeps their indices aligned.
    if (area == draft.nodes.size()) {
      draft.nodes.push_back(Station{std::string(cells[0]), relative, {}});
      draft.bindings.push_back(binding);
    }
    draft.nodes[area].ties.push_back(std::move(tie));
  }
  if (draft.nodes.size() < 2)
    return grundlage::fail("Erst die Projektachsen, danach mindestens einen Aufnahmebereich angeben.");
  if (auto ok = check_transition_sources(draft); !ok) return std::unexpected(ok.error());
  return draft;
}

grundlage::Result<Atlas> read_transition_point_list_file(const std::string& path) {
  auto file = dateien::open_regular_local_file(path);
  if (!file) return std::unexpected(file.error());
  std::string bytes;
  char buf[65536];
  // Reading stops once the limit is passed, so at most one buffer too much is held; a file of
  // exactly the limit still passes.
  while (bytes.size() <= kPointListMaxBytes) {
    const ssize_t got = ::read(file->fd(), buf, sizeof buf);
    if (got < 0) {
      // An interrupted read has added nothing and is repeated.
      if (errno == EINTR) continue;
      return grundlage::fail(dateien::describe_io_error(grundlage::system_error_text(errno)));
    }
    if (got == 0) break;
    bytes.append(buf, static_cast<std::size_t>(got));
  }
  // One byte over the limit is enough for the parser to refuse the text by its size.
  if (bytes.size() > kPointListMaxBytes + 1) bytes.resize(kPointListMaxBytes + 1);
  // A cut through the last character of an oversized file is the size's fault, not the encoding's.
  if (bytes.size() <= kPointListMaxBytes && !grundlage::text::valid_utf8(bytes))
    return grundlage::fail(dateien::describe_io_error("stream did not contain valid UTF-8"));
  return parse_transition_point_list(bytes);
}

}  // namespace ortval::uebergaenge
