/*
 * Holds the command table as compile-time data and answers two kinds of lookup on it. A search
 * normalizes the typed text the same way as the table's own texts, drops the rows that lack one of
 * its words, sorts the others into five ranks and returns row numbers, which are positions in the
 * span `command_catalogue` hands out. The normalized table texts are built on the first search and
 * shared by later ones; they are read only after that. The lookup by title skips normalization and
 * compares the title as written.
 */
#include "ortval-plan/src/daten/einstieg/katalog.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/daten/einstieg/suche.hpp"

namespace ortval::einstieg {
namespace {

using C = Command;

// Tool codes of the plan field: 0 … 7 draw the item kind of that number (wall, line, circle, door,
// window, dim, light, air), 8 selects, 10 draws a rectangle of walls, 11 pans.
constexpr EditorCommand tool(std::uint8_t t) {
  // The tag is fixed here, so a row differs from other drawing rows only in the code: `tool(10)`
  // and `tool(0)` are both `draw_tool`. Local id and storey stay 0 because only `component` reads
  // them.
  return {C::draw_tool, t, 0, 0};
}
constexpr EditorCommand cmd(C c) {
  // The 0 in the tool place is also the code of the wall tool, so the tag has to be looked at
  // before the code.
  return {c, 0, 0, 0};
}

// Row order matters: it is the order of an unfiltered list, it settles ties within a search rank,
// and the row number is what a search returns. The size is written out, so a 66th row does not
// compile, while removing a row without lowering the number leaves an empty last row whose command
// is `start_window`. Titles should stay unique, since the lookup by title stops at the first
// match.
constexpr std::array<CommandCatalogueEntry, 65> catalogue{{
    {tool(0), "Wand zeichnen", "W", "wall", "Punkt setzen, Richtung zeigen und Länge tippen"},
    {tool(10), "Raum zeichnen", "R", "rect", "Rechteck aus vier Wänden, z. B. 4 m;350 cm"},
    {tool(3), "Tür einsetzen", "T", "door", "Breite eingeben, dann auf eine Wand klicken"},
    {tool(4), "Fenster einsetzen", "F", "window", "Öffnung auf der Wandachse platzieren"},
    {tool(5), "Abstand bemaßen", "M", "dim", "Maß zwischen zwei Punkten eintragen"},
    {tool(8), "Auswahl", "V", "select", "Bauteile markieren oder verschieben"},
    {tool(1), "Linie zeichnen", "L", "line", "Strecke oder Linienzug im Grundriss"},
    {tool(2), "Kreis zeichnen", "K", "circle", "Mittelpunkt und Radius festlegen"},
    {cmd(C::types),
     "Bauteiltypen",
     "",
     "window",
     "Wände, Türen und Fenster mit lokalen Ausnahmen bearbeiten"},
    {cmd(C::room_book), "Raumbuch", "", "rect", "Nummer, Nutzung und Bodenbelag zuordnen"},
    {cmd(C::bindings), "Maßbindungen", "", "dim", "Abstände, Parallelität und rechte Winkel festlegen"},
    {cmd(C::join), "Verbinden", "Z", "wall", "Wände und Linien trimmen oder verlängern"},
    {cmd(C::site), "Baustelle", "", "rect", "Planstand übergeben und Rückmeldungen zuordnen"},
    {cmd(C::account), "KI und Konto", "", "ai", "Einstellungen, ChatGPT, Modelle und lokale KI"},
    {cmd(C::voice), "Sprachbefehle", "", "rect", "Zeichnen, Auswahl und Ausgabe diktieren"},
    {cmd(C::analysis), "Gebäudeanalyse", "", "rect", "Hülle, Wärme, Sonnenstand und Strömung prüfen"},
    {cmd(C::office_templates), "Bürovorlagen", "", "rect", "Projektziele und Vorlagen für Südtirol prüfen"},
    {cmd(C::measure_control),
     "Maßkontrolle",
     "",
     "dim",
     "Kontrollmaße an Gebäude, Anschlussdetail und Fertigung prüfen und Nachmessungen verorten"},
    {cmd(C::consequences),
     "Änderungsfolgen",
     "",
     "rect",
     "Wand, Öffnungen, Mengen, Kosten und betroffene Pläne vergleichen"},
    {cmd(C::quantities),
     "Mengen und Kosten",
     "",
     "rect",
     "Wandmaterial, Öffnungen und Rückbau mit Projektpreisen bewerten"},
    {cmd(C::transitions),
     "Übergänge im Aufmaß",
     "",
     "dim",
     "Aufnahmen über Passpunkte verbinden, Lage und Kontrollpunkte prüfen"},
    {cmd(C::property_sources),
     "Quellen am Bauteil",
     "",
     "dim",
     "Messwert, Annahme oder KI-Vorschlag pro Eigenschaft nachvollziehen"},
    {cmd(C::survey), "Aufmaß", "", "dim", "Messungen, Kontrollmaße, Unsicherheit und Belege"},
    {cmd(C::opening_shift),
     "Öffnungen versetzen",
     "",
     "window",
     "Fenster und Türen in mehreren Geschossen gemeinsam verschieben"},
    {cmd(C::history),
     "Änderungsverlauf",
     "",
     "cube",
     "Schritte dieser Sitzung, geänderte Felder, Rückgängig und Wiederholen"},
    {cmd(C::structure),
     "Projektstruktur",
     "",
     "cube",
     "Grundstücke, Gebäude, Gebäudeteile und Zonen verknüpfen"},
    {cmd(C::terrain),
     "Gelände und Varianten",
     "",
     "rect",
     "Geländepunkte, Bruchlinien, Freiform und Baukörper vergleichen"},
    {cmd(C::earthworks),
     "Abtrag und Auftrag",
     "",
     "rect",
     "Bestand und Gelände überlagern, Höhenlinien sehen und Erdmengen ausgleichen"},
    {cmd(C::plan_book), "Planbuch", "", "rect", "Ansichten, Ausschnitte und Details auf Plänen platzieren"},
    {cmd(C::networks),
     "Leitungsnetze",
     "",
     "rect",
     "Elektro, Lüftung, Heizung, Kühlung und Sanitär in 3D bearbeiten"},
    {cmd(C::profile_sketch),
     "Profile zeichnen",
     "",
     "plan",
     "Linie, Polylinie, Kreisbogen, Spline, Kreis und Öffnungen konstruieren"},
    {cmd(C::opening_grips),
     "Am Bauteil ändern",
     "",
     "rect",
     "Griffe für Fenster und Türen in 3D, Ansicht, Schnitt und Grundriss"},
    {cmd(C::body_link),
     "Körper verschneiden",
     "",
     "rect",
     "Schacht, Durchbruch, Abziehen, Vereinigen und Schnittmenge"},
    {cmd(C::transform),
     "Umformen",
     "",
     "plan",
     "Auswahl drehen, spiegeln, strecken, teilen, verlängern oder kürzen"},
    {cmd(C::profile_body),
     "Körper aus Profil",
     "",
     "rect",
     "Extrusion, Drehkörper, Profilführung und präzise Schnitte"},
    {cmd(C::slabs_roofs), "Platten und Dächer", "", "rect", "Freie Konturen und Aussparungen zeichnen"},
    {cmd(C::phases), "Umbauphasen", "", "rect", "Bestand, Rückbau und Neubau mit Mengen vergleichen"},
    {cmd(C::ifc_overlay), "IFC überlagern", "", "rect", "Referenzen ausrichten und vergleichen"},
    {cmd(C::parallel_offset), "Parallelversatz", "O", "copy", "Gewählte Wand oder Linie parallel kopieren"},
    {cmd(C::opening_series), "Öffnungsserie", "B", "window", "Gleichartige Fenster oder Türen bearbeiten"},
    {cmd(C::window_details), "Fensterdetails", "J", "window", "Anschlüsse mehrerer Fenster ausarbeiten"},
    {tool(6), "Leuchte setzen", "E", "light", "Elektropunkt im Plan platzieren"},
    {tool(7), "Luftauslass setzen", "A", "air", "Lüftungspunkt im Plan platzieren"},
    {tool(11), "Ausschnitt verschieben", "H", "pan", "Mit der Hand über das Blatt ziehen"},
    {cmd(C::fit_plan), "Grundriss einpassen", "Pos1", "fit", "Alle Objekte im Zeichenbereich anzeigen"},
    {cmd(C::plan), "Grundriss", "", "plan", "Zur 2D-Zeichnung wechseln"},
    {cmd(C::building_model), "Gebäudemodell", "", "cube", "3D-Ansicht und Geschosse"},
    {cmd(C::section), "Schnitt", "S", "line", "Gebäudeschnitt durch den Grundriss"},
    {cmd(C::detail), "Detail", "D", "window", "Anschluss der Auswahl ausarbeiten"},
    {cmd(C::stair), "Treppe", "G", "plan", "Treppenlauf und Deckenöffnung"},
    {cmd(C::services), "Technik", "", "light", "Elektro, Stromkreise und Luftsysteme"},
    {cmd(C::output), "Ausgabe", "P", "export", "Planblatt, PDF, IFC, Mengen und Listen"},
    {cmd(C::toggle_snap),
     "Fang umschalten",
     "",
     "select",
     "Endpunkte, Mittelpunkte, Schnittpunkte und Raster"},
    {cmd(C::toggle_ortho),
     "Orthogonal umschalten",
     "F8",
     "rect",
     "Auf horizontale und vertikale Achsen beschränken"},
    {cmd(C::undo), "Rückgängig", "Strg+Z", "undo", "Letzte Änderung zurücknehmen"},
    {cmd(C::redo), "Wiederholen", "Strg+Y", "redo", "Zurückgenommene Änderung wiederherstellen"},
    {cmd(C::blank), "Leeres Blatt", "Strg+N", "new", "Neue Zeichnung beginnen"},
    {cmd(C::open_file), "Datei öffnen", "Strg+O", "open", "Lokales Projekt auswählen"},
    {cmd(C::recent_file), "Letzte Datei", "", "open", "Zuletzt verwendete Zeichnung öffnen"},
    {cmd(C::save), "Speichern", "Strg+S", "save", "Aktuellen Planstand als OPLAN sichern"},
    {cmd(C::sample_house), "Haus am Hof", "", "cube", "Beispiel mit zwei Geschossen öffnen"},
    {cmd(C::residential),
     "Wohnhaus mit Anbau",
     "",
     "cube",
     "Keller, Bestand, Anbau, Haustechnik und Satteldach"},
    {cmd(C::office_park),
     "Büropark",
     "",
     "cube",
     "Großes Beispiel mit 8 Geschossen, 54.144 Objekten und Mittelgängen"},
    {cmd(C::restore_work_state), "Arbeitsstand wiederherstellen", "", "undo", "Lokale Sicherung öffnen"},
    {cmd(C::start_window), "Startfenster", "", "plan", "Zur Projektauswahl wechseln"},
}};

// Normalized title, and title with key hint and description, made once: the search runs per keystroke.
struct Haystacks {
  // Both arrays run parallel to the catalogue: position i belongs to row i. Their size follows the
  // table's.
  std::array<std::string, catalogue.size()> title, all;
  Haystacks() {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
      const auto& e = catalogue[i];
      title[i] = normalize_search_text(e.title);
      // The line breaks keep a word from matching across two fields. Without them "zeichnenw"
      // would find "Wand zeichnen" with its key hint "W".
      all[i] =
          title[i] + '\n' + normalize_search_text(e.key_hint) + '\n' + normalize_search_text(e.description);
    }
  }
};

const Haystacks& haystacks() {
  // Built on the first call and kept until the program ends; the language makes this
  // initialization happen once even when threads call at the same time.
  static const Haystacks h;
  return h;
}

// Splits the normalized text at blanks and tabs. Text of blanks only gives no words, which the
// search treats as an empty text.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  const std::string lower = normalize_search_text(text);
  std::size_t i = 0;
  while (i < lower.size()) {
    while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < lower.size() && lower[j] != ' ' && lower[j] != '\t') ++j;
    // After trailing blanks both positions stand at the end, so this check keeps an empty word out
    // of the list. An empty word would be found in every row.
    if (j > i) words.emplace_back(lower.substr(i, j - i));
    // Continues at the blank after the word or at the end, so each pass moves forward and the loop
    // ends.
    i = j;
  }
  return words;
}

}  // namespace

std::span<const CommandCatalogueEntry> command_catalogue() {
  return catalogue;
}

std::vector<std::size_t> search_commands(std::string_view text) {
  const auto words = words_of(text);
  const Haystacks& h = haystacks();
  std::vector<std::size_t> exact, begins, first, in_title, rest;
  // Trimmed first so that a blank typed after the title does not spoil the comparison: "detail "
  // can still equal the title "Detail".
  const std::string whole = normalize_search_text(grundlage::text::trimmed_lower(text));
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    // Words match as parts of longer words, in any order and across fields: "fang raster" finds
    // "Fang umschalten" by its title and its description. With no words the test holds for every
    // row.
    const bool all = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
      return h.all[i].find(w) != std::string::npos;
    });
    if (!all) continue;
    // The first fitting branch takes the row, so no row is listed twice. "detail" puts "Detail"
    // here and "Fensterdetails" among the titles holding every word; "wand punkt" reaches "Wand
    // zeichnen" by its first word. The checks for an empty list also protect `words.front()`,
    // which needs at least one word.
    if (!words.empty() && h.title[i] == whole)
      exact.push_back(i);
    else if (!words.empty() && h.title[i].starts_with(whole))
      begins.push_back(i);
    else if (!words.empty() && h.title[i].starts_with(words.front()))
      first.push_back(i);
    else if (std::all_of(words.begin(), words.end(), [&](const std::string& w) {
               // Catches words in another order, as "zeichnen wand" for "Wand zeichnen". An empty
               // text also ends here, with all rows in table order. A hit by key hint alone, such
               // as "f8", falls through to the last rank.
               return h.title[i].find(w) != std::string::npos;
             }))
      in_title.push_back(i);
    else
      rest.push_back(i);
  }
  // Appends the ranks from strongest to weakest. Each was filled in table order, so rows of equal
  // rank keep that order.
  exact.insert(exact.end(), begins.begin(), begins.end());
  exact.insert(exact.end(), first.begin(), first.end());
  exact.insert(exact.end(), in_title.begin(), in_title.end());
  exact.insert(exact.end(), rest.begin(), rest.end());
  return exact;
}

// Compares exactly, capitals included: "Wand zeichnen" is found, "wand zeichnen" gives null. The
// pointer leads into the constant table and stays valid for the whole run. Changing a title in the
// table also changes what callers must pass here.
const CommandCatalogueEntry* find_command(std::string_view title) {
  for (const auto& e : catalogue)
    if (e.title == title) return &e;
  return nullptr;
}

}  // namespace ortval::einstieg
