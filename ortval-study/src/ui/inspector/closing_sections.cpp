/*
 * Draws the closing sections of the inspector: variants, calculation status, rule proofs and
 * report settings. Each one reads the shared StudyState, draws its rows from top to bottom and
 * writes an edit back in the same frame. They set s.dirty themselves where the study has changed
 * and return false on every path, so the return value tells nothing about edits. The selected case
 * and opening are looked up anew through the helpers at the top, which also cover a selection that
 * matches nothing.
 */
#include "ortval-study/src/ui/inspector/closing_sections.hpp"

#include <cmath>

#include "imgui.h"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/report/status.hpp"
#include "ortval-study/src/rules/packages.hpp"
#include "ortval-study/src/study/plan_refresh.hpp"
#include "ortval-study/src/study/variants.hpp"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/inspector/element_section.hpp"
#include "ortval-study/src/ui/inspector/inspector.hpp"
#include "ortval-study/src/ui/inspector/rooms_panel.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

using study::StudyPage;
using study::StudyState;

namespace {

// Returns null when the selection lies past the end of the list, an empty list included, so
// callers have to test the pointer.
const records::Case* selected_case(const StudyState& s) {
  const auto& cases = s.study.project.cases;
  return s.study.selected < cases.size() ? &cases[s.study.selected] : nullptr;
}

// The selected opening in the selected case, with its face.
std::optional<std::pair<const records::Face*, const records::Opening*>> selected_opening(
    const StudyState& s) {
  // The pointers handed out lead into the case's own faces. They must not be kept across a change
  // to the list of cases or faces, such as the duplication of a variant.
  const records::Case* c = selected_case(s);
  if (!c || !s.study.opening) return std::nullopt;
  return study::find_opening_by_id(c->model.faces, *s.study.opening);
}

// substr stops at the end of the text, so a digest shorter than n comes out whole.
std::string prefix_or_dash(const std::string& text, std::size_t n) {
  return text.empty() ? "–" : text.substr(0, n);
}

}  // namespace

bool variants_section(StudyState& s) {
  const bool it = study::italian(s);
  caption_label(tr(it, "Ausgangsstand A", "Riferimento A"));
  section_title(tr(it, "Entwürfe", "Proposte"));
  if (auto found = selected_opening(s)) {
    const auto [face, opening] = *found;
    // The opening's width is the distance between its two end points in plan, so it is right for
    // slanting walls too. From (1, 2) to (2.2, 2) it is 1.2 m, and a height of 1.4 m then gives
    // 1.68 m².
    const double width = std::hypot(opening->b.x - opening->a.x, opening->b.y - opening->a.y);
    value_row("F-" + two_digits(opening->id) + " · W-" + two_digits(face->wall),
              format_quantity(width * opening->height, 2, "m²"));
  }
  if (pill_row("new-case", tr(it, "Variante duplizieren", "Duplica variante"), "Plus", false)) {
    // The new variant is selected and the study marked unsaved only when the copy succeeds. On
    // failure the selection stays where it was and the error text is shown.
    if (auto index = study::duplicate_case(s.study.project.cases, s.study.selected)) {
      study::select_variant(s, *index);
      s.dirty = true;
    } else {
      study::show_error(s, index.error().text);
    }
  }
  // Index 0 is the reference A itself, so only another variant can be made the baseline of a new
  // project.
  if (s.study.selected != 0 && selected_case(s)) {
    if (link_row("baseline", "Folder", tr(it, "Als neues Projekt öffnen", "Apri come nuovo progetto"))) {
      study::open_study_project(s, study::derive_baseline_study(s.study), std::nullopt);
      // Leaves at once, since open_study_project has been given the state to load another study
      // into and the rows below belong to the one shown before.
      return false;
    }
    secondary_label(tr(it,
                       "Übernimmt den aktuellen Entwurf als Ausgangsstand. Berechnungen danach neu starten.",
                       "La variante attuale diventa la base del nuovo progetto. Ripetere i calcoli."));
  }
  separator_block();
  zone_picker(s);
  secondary_label(
      tr(it,
         "Die Tabelle vergleicht den gewählten Entwurf mit A. Eine Zeile öffnet die zugehörige "
         "Untersuchung.",
         "La tabella confronta la proposta con A. Selezionare una riga per aprire la relativa analisi."));
  note_card(
      tr(it,
         "Die gemeinsame Rechnung umfasst die anwendbaren internen Verfahren. Den Vapris-Testlauf in jeder "
         "Variante separat starten.",
         "Il calcolo congiunto comprende i metodi interni applicabili. Avviare la prova Vapris per ogni "
         "variante separatamente."),
      false);
  return false;
}

bool review_section(StudyState& s) {
  const bool it = study::italian(s);
  caption_label(tr(it, "Rechenstand", "Stato dei calcoli"));
  section_title(tr(it, "Prüfprotokoll", "Registro dei controlli"));
  zone_picker(s);
  value_row("ORTVAL.kelvora", records::program_version);
  // A study without a plan link skips the whole block. With a link, the retry button needs a
  // message to be present, while unlinking is offered in either case.
  if (s.study.link) {
    section_heading("ORTVAL.plan");
    secondary_label(s.study.link->path.text);
    value_row(tr(it, "Speicherstand", "Salvataggio"), std::to_string(s.study.link->revision));
    if (s.study.link->last_message) {
      note_card(*s.study.link->last_message, true);
      secondary_label(tr(it,
                         "Plan oder Variante prüfen. Berechnung und Ausgabe bleiben gesperrt.",
                         "Verificare il piano o la variante. Calcolo ed esportazione sono bloccati."));
      if (pill_row("retry-link", tr(it, "Erneut abgleichen", "Riprova"), "Check", false) && s.study.link)
        s.study.link->stamp.reset();  // the next plan poll reads the plan again
    }
    if (pill_row("unlink",
                 tr(it, "Als eigene Studie fortführen", "Continua come studio separato"),
                 "Copy",
                 false)) {
      // Stands at the end of the block because path, revision and message are gone after the
      // reset. Clearing project_path as well parts the study from the file it was stored in, and
      // dirty marks the result as not yet saved.
      s.study.link.reset();
      s.project_path.reset();
      s.dirty = true;
      study::show_toast(
          s,
          tr(it, "Verknüpfung gelöst · separat speichern", "Collegamento rimosso · salvare separatamente"),
          false);
    }
  }
  if (const records::Case* c = selected_case(s)) {
    const records::Model& m = c->model;
    std::size_t openings = 0;
    for (const auto& f : m.faces) openings += f.openings.size();
    value_row(tr(it, "Revision", "Revisione"), m.revision);
    value_row(tr(it, "Zonen", "Zone"), std::to_string(m.zones.size()));
    value_row(tr(it, "Wandabschnitte", "Tratti di parete"), std::to_string(m.faces.size()));
    value_row(tr(it, "Öffnungen", "Aperture"), std::to_string(openings));
    section_heading(tr(it, "Datenstand", "Impronte"));
    value_row("Plan", prefix_or_dash(m.fingerprint, 17));
  } else {
    section_heading(tr(it, "Datenstand", "Impronte"));
  }
  value_row(tr(it, "Wetter", "Meteo"), prefix_or_dash(s.study.project.weather.digest, 17));
  value_row("Vapris", prefix_or_dash(engine::resolve_hygro_solver().digest, 17));
  note_card(tr(it,
               "Aktuell bedeutet, dass die Eingaben seit dem Lauf unverändert sind. Eine fachliche Freigabe "
               "steht aus.",
               "Attuale indica dati invariati dal calcolo. L’approvazione tecnica è ancora in sospeso."),
            false);
  nav_link_row(s, StudyPage::hygro, tr(it, "Vapris separat starten", "Avvia Vapris a parte"));
  nav_link_row(s, StudyPage::rules, tr(it, "Regelwerke und Quellen", "Regole e fonti"));
  return false;
}

bool proofs_section(StudyState& s) {
  const bool it = study::italian(s);
  // Picks the language in the package's text pairs, where 0 is German and 1 Italian.
  const std::size_t li = it ? 1 : 0;
  records::Project& p = s.study.project;
  const records::Package& package = rules::rule_package_for_country(p.site.country);
  const std::uint64_t topic = std::min<std::uint64_t>(s.proof_topic, 12);
  caption_label(package.title[li] + " · " + package.edition);
  section_title(report::topic_name(topic, s.study.lang));
  // Notes are filed under this key first and under the topic second, so a site whose data give
  // another key shows a different set of notes.
  const std::string key = rules::scope_key_of_site(p.site);
  records::Note note;
  bool stored = false;
  // Searches with find so that merely viewing a topic leaves no empty entry in p.notes. The comma
  // keeps both assignments under the inner if. stored tells a saved note from the blank one the
  // fields start with.
  if (auto scope = p.notes.find(key); scope != p.notes.end())
    if (auto n = scope->second.find(topic); n != scope->second.end()) note = n->second, stored = true;
  // Worked out before the fields are drawn, so an edit made below shows in the status from the
  // next frame on. A topic without a saved note passes null and not the blank note.
  const int status = report::rule_topic_status(package, p.site, topic, stored ? &note : nullptr);
  if (p.site.region.empty())
    note_card(tr(it,
                 "Gebiet offen. Region oder autonome Provinz am Standort ergänzen.",
                 "Ambito da definire. Indicare regione o provincia autonoma nella sede."),
              true);
  if (auto found = selected_opening(s))
    value_row(tr(it, "Modellauswahl", "Selezione modello"),
              "W-" + two_digits(found->first->wall) + " · F-" + two_digits(found->second->id));
  value_row(tr(it, "Prüfstand", "Stato"), report::rule_status_text(status, it));
  value_row(tr(it, "Gebiet", "Ambito"), p.site.region.empty() ? "–" : p.site.region);
  value_row(tr(it, "Vorhaben", "Intervento"), project_kind_label(p.site.kind, it));
  value_row(tr(it, "Nutzung", "Destinazione"),
            report::use_case_label(it ? records::Lang::it : records::Lang::de, p.site.use_case));
  secondary_label(package.levels[0][li] + " · " + package.levels[1][li] + " · " + package.levels[2][li]);
  nav_link_row(s, StudyPage::site, tr(it, "Geltungsbereich ändern", "Modifica ambito"));
  section_heading(tr(it, "Eigene Prüfnotiz", "Nota di verifica"));
  bool changed = false;
  changed |= labelled_text_field(tr(it, "Quelle", "Fonte"), note.source);
  changed |= labelled_text_field(tr(it, "Ausgabe", "Edizione"), note.edition);
  changed |= labelled_text_field(tr(it, "Abschnitt", "Sezione"), note.clause);
  changed |=
      labelled_text_field(tr(it, "Fundstelle oder Dokument", "Riferimento o documento"), note.reference);
  changed |= labelled_text_field(tr(it, "Zuständigkeit", "Responsabile"), note.contact);
  changed |= labelled_text_field(tr(it, "Offene Frage", "Questione aperta"), note.question);
  changed |= check_box(tr(it, "Notiz im Bericht zeigen", "Includi nota nella relazione"), note.include);
  // The fields edit a copy, which reaches the project only here. The index operators create the
  // entries for scope and topic on the first edit. Notes under other keys are left alone, so they
  // show again when the site data lead back to their key.
  if (changed) {
    p.notes[key][topic] = note;
    s.dirty = true;
  }
  // Comes after the note has been stored, so an edit from the same frame is already in the project
  // when the view moves on.
  if (link_row("open-subject", "ArrowRight", tr(it, "Untersuchung öffnen", "Apri analisi")))
    study::open_topic(s, topic);
  note_card(tr(it,
               "Die Notiz gilt für diesen Standort und Stichtag. Sie gibt keinen Nachweis frei.",
               "La nota è legata a questo sito e a questa data. Non approva una verifica."),
            true);
  return false;
}

bool report_section(StudyState& s) {
  const bool it = study::italian(s);
  caption_label(tr(it, "Lokale Ausgabe", "Esportazione locale"));
  section_title(tr(it, "Arbeitsbericht", "Relazione di lavoro"));
  secondary_label(tr(it, "Berichtssprache", "Lingua della relazione"));
  // The report's language is kept in s.report_lang, apart from the language of the window, so an
  // Italian report can be chosen in a German window. The choice does not mark the study as
  // unsaved.
  std::size_t lang = s.report_lang == records::Lang::it ? 1 : 0;
  if (segmented_choice({"Deutsch", "Italiano"}, lang, "output-language"))
    s.report_lang = lang == 1 ? records::Lang::it : records::Lang::de;
  value_row(tr(it, "Projekt", "Progetto"), s.study.project.name);
  if (const records::Case* c = selected_case(s)) value_row("Variante", c->name);
  zone_picker(s);
  section_heading(tr(it, "Inhalt", "Contenuto"));
  // These rows only describe the three formats; they have no action of their own.
  value_row("PDF", tr(it, "Lesbarer Arbeitsbericht", "Relazione di lavoro"));
  value_row("CSV", tr(it, "Werte und Einheiten", "Valori e unità"));
  value_row("JSON", tr(it, "Eingaben und Rechenstände", "Dati e calcoli"));
  secondary_label(
      tr(it,
         "Der Bericht enthält die gewählte Variante, einen Vergleich mit A, Quellen, Verfahrensstände und "
         "offene Punkte. Nur aktuelle Ergebnisse werden übernommen.",
         "La relazione comprende la variante, un confronto con A, fonti, versioni e questioni aperte. "
         "Include solo i risultati attuali."));
  note_card(tr(it,
               "Kein rechtsverbindlicher Nachweis. Die Berechnungsverfahren sind noch nicht freigegeben.",
               "Non costituisce verifica formale. I metodi di calcolo non sono ancora approvati."),
            true);
  nav_link_row(s, StudyPage::review, tr(it, "Prüfstand öffnen", "Apri controlli"));
  nav_link_row(s, StudyPage::rules, tr(it, "Quellen ergänzen", "Integra fonti"));
  return false;
}

}  // namespace studie::ui
