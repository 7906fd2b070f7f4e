/*
 * Runs the real study frame headless and feeds it scripted input. run_ui_probe_tour computes the
 * sample study, wraps it in a ProbeSession and hands that to run_script, whose steps build on the
 * state the earlier ones left. The probe helpers write keys, mouse and text into ImGui's input and
 * draw frames; those frames refresh the texts and rectangles that later clicks look up. Checks
 * then read the study state directly. Errors travel back as results, so the protocol lines
 * collected in the session reach the disk only after the whole script has passed.
 */
#include "ortval-study/src/ui/tour/tour.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/gui/headless.hpp"
#include "imgui.h"
#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/src/ui/probe/renderer.hpp"
#include "ortval-study/src/ui/style/brand.hpp"
#include "ortval-study/src/ui/style/style.hpp"

namespace studie::ui::tour {

namespace {

namespace fs = std::filesystem;
using grundlage::fail;
using study::DialogKind;
using study::StudyPage;
using study::StudyState;

// The window's key codes (GLFW's).
constexpr int key_enter = 257, key_escape = 256, key_down = 264, key_up = 265, key_f1 = 290;

// The shortest text that reads back as the number.
std::string shortest(double v) {
  return grundlage::text::shortest_comma(v);
}

// Indexed by the StudyPage value, so the order must follow the enum and there must be an entry for
// each page up to page_count.
constexpr const char* page_names[] = {"Model",
                                      "Parts",
                                      "Materials",
                                      "Rooms",
                                      "Site",
                                      "Heat",
                                      "Bridge",
                                      "Weather",
                                      "Hygro",
                                      "Energy",
                                      "Air",
                                      "Light",
                                      "Sound",
                                      "Compare",
                                      "Review",
                                      "Rules",
                                      "Report"};
// Same order as page_names. The names become file names and are spelled without umlauts.
constexpr const char* shot_names[] = {"Modell",
                                      "Bauteile",
                                      "Materialien",
                                      "Zonen",
                                      "Standort",
                                      "Waerme",
                                      "Bruecke",
                                      "Wetter",
                                      "Hygro",
                                      "Energie",
                                      "Raumklima",
                                      "Licht",
                                      "Akustik",
                                      "Varianten",
                                      "Pruefstand",
                                      "Nachweise",
                                      "Bericht"};

// Holds all that one tour shares: the study state the frame draws from, the headless context, the
// textures and the protocol. The gui member is built before the constructor body, which needs its
// context for the theme and the input settings.
struct ProbeSession {
  fs::path folder;
  StudyState study;
  std::vector<std::string> lines;
  plattform::gui::HeadlessGui gui{1440, 900};
  probe::TextureStore textures;
  std::vector<probe::VisibleText> visible_texts;  // of the last frame, in drawing order
  // The size given to ImGui on each frame and expected of the rendered pixels; it starts at the
  // size gui is built with.
  unsigned width = 1440, height = 900;
  // Borrowed, not owned. A null pointer or an empty function means no call.
  const ShotHook* hook = nullptr;

  explicit ProbeSession(fs::path f, StudyState s) : folder(std::move(f)), study(std::move(s)) {
    apply_study_theme(gui.context());
    ImGuiIO& io = ImGui::GetIO();
    // ImGui's own text fields look up Enter, Escape, the arrows and A (for select all) through
    // this map, so probe_key can use the same codes that are set in KeysDown.
    io.KeyMap[ImGuiKey_Enter] = key_enter;
    io.KeyMap[ImGuiKey_Escape] = key_escape;
    io.KeyMap[ImGuiKey_DownArrow] = key_down;
    io.KeyMap[ImGuiKey_UpArrow] = key_up;
    io.KeyMap[ImGuiKey_A] = 'A';
    // Without a settings file ImGui neither loads window positions from an earlier run nor saves
    // them, so runs start alike.
    io.IniFilename = nullptr;
    probe::add_image_texture(textures, probe::wordmark_texture_id, screen_wordmark_image());
    probe::add_image_texture(textures, probe::sign_texture_id, sign_image());
    // The frame names its images by id; the ids must be the ones the two images were stored under.
    study.brand_texture = probe::wordmark_texture_id;
    study.sign_texture = probe::sign_texture_id;
  }

  // One frame of 0.125 s; the pixels when asked for.
  std::vector<std::uint8_t> probe_frame(bool render = false) {
    // ImGui works on one global current context, so it is set again before the frame touches the
    // input state.
    ImGui::SetCurrentContext(gui.context());
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    gui.begin_frame(std::chrono::milliseconds(125));
    show_study_frame(study, gui.context());
    gui.end_frame();
    // The atlas and the texts are read after the frame has ended and before the next begins, while
    // ImGui's draw data is valid. This happens on unrendered frames too, because probe_click_label
    // searches the texts.
    probe::update_font_texture(textures, *io.Fonts);
    visible_texts = probe::visible_texts(*ImGui::GetDrawData(), *io.Fonts);
    // Software rendering is left out unless pixels are wanted; the caller then gets an empty
    // vector.
    if (!render) return {};
    return probe::render_frame_pixels(textures, *ImGui::GetDrawData(), int(width), int(height));
  }
  void probe_idle() { probe_frame(); }

  // Press and release get a frame each, since ImGui recognises a key press by comparing one frame
  // with the last. Ctrl and Super are set together and held over both frames, then cleared before
  // a closing frame.
  void probe_key(int k, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = io.KeySuper = ctrl;
    io.KeysDown[k] = true;
    probe_frame();
    io.KeysDown[k] = false;
    probe_frame();
    io.KeyCtrl = io.KeySuper = false;
    probe_idle();
  }

  // The pointer arrives one frame before the button goes down, so the widget is already hovered
  // when pressed. Down and up also need separate frames to count as a click.
  void probe_click(float x, float y) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(x, y);
    probe_frame();
    io.MouseDown[0] = true;
    probe_frame();
    io.MouseDown[0] = false;
    probe_frame();
    io.MouseClickedTime[0] = -10;  // the next click is no double click
    probe_idle();
  }

  // The characters go to whichever field holds the keyboard focus, so the field must be active
  // before this call.
  void probe_type(const std::string& text) {
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    probe_frame();
  }

  // A passed check adds a line to the protocol; a failed one adds nothing and returns the label as
  // the error.
  grundlage::Result<void> probe_check(bool condition, const std::string& label) {
    if (!condition) return fail("Bedienprüfung / Prova · " + label);
    lines.push_back("OK · " + label);
    return {};
  }

  // The widget the last frames drew under the id, the one drawn last first: dialog, properties, page.
  std::optional<study::Rect> place(std::string_view id) const {
    for (const auto* list : {&study.dialog_buttons, &study.inspector_items, &study.page_items})
      for (auto it = list->rbegin(); it != list->rend(); ++it)
        if (it->first == id) return it->second;
    return std::nullopt;
  }

  // A click on the widget registered under the id, where the script names a place rather than a text.
  grundlage::Result<void> probe_click_widget(std::string_view id) {
    // Two fresh frames, so that the rectangle comes from a layout drawn after the last input and
    // not from the one before it.
    probe_idle();
    probe_idle();
    const auto r = place(id);
    if (!r) return fail("Beschriftung / Etichetta · " + std::string(id));
    probe_click(r->x + r->w / 2, r->y + r->h / 2);
    return {};
  }

  // A click on the centre of the text shown as the label, the one drawn last when there are several.
  grundlage::Result<void> probe_click_label(std::string_view label) {
    probe_idle();
    probe_idle();
    // The whole trimmed text must equal the label; a text that merely contains it is no match.
    for (auto it = visible_texts.rbegin(); it != visible_texts.rend(); ++it)
      if (grundlage::text::trim_white_space(it->text) == label) {
        probe_click(it->x, it->y);
        return {};
      }
    return fail("Beschriftung / Etichetta · " + std::string(label));
  }

  // Clicks the centre of the page's row in the navigation and then checks that the state really
  // changed page, so a row that is drawn but does not react fails here.
  grundlage::Result<void> probe_navigate(StudyPage page) {
    probe_idle();
    const study::Rect r = study.nav_rows[std::size_t(page)];
    probe_click(r.x + r.w / 2, r.y + r.h / 2);
    return probe_check(study.page == page,
                       std::string(study::page_title(page, study.study.lang)) + " · " +
                           (study::italian(study) ? "It" : "De"));
  }

  void resize(unsigned w, unsigned h) {
    width = w;
    height = h;
    probe_idle();
  }

  // The report language follows only when it matched the interface language, so the comparison
  // must come before the assignment. With both German, one call makes both Italian and a second
  // makes both German again.
  void switch_language() {
    const records::Lang next = study::italian(study) ? records::Lang::de : records::Lang::it;
    if (study.report_lang == study.study.lang) study.report_lang = next;
    study.study.lang = next;
  }

  // Takes the current view twice, in the current language and in the other one. The first picture
  // goes into the tour folder, the second into a subfolder named for its language, and the
  // language is switched back before returning.
  grundlage::Result<void> probe_screenshot(const std::string& name) {
    // A passing message or a hover highlight would make the picture depend on what came before, so
    // the message is dropped and the pointer moved to the position ImGui treats as no mouse.
    study.toast.reset();
    ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    probe_frame();
    probe_idle();
    const auto first = probe_frame(true);
    // The hook runs before the blank test and before any file is written, and for the first
    // picture only.
    if (hook && *hook) (*hook)(name, *ImGui::GetDrawData(), first, width, height);
    // Counts pixels whose first channel is below 90, stepping four bytes per pixel. More than ten
    // rows' worth must be dark: at a width of 1440 that is more than 14400 pixels. An evenly light
    // frame fails.
    std::size_t dark = 0;
    for (std::size_t i = 0; i + 3 < first.size(); i += 4) dark += first[i] < 90;
    if (first.size() != std::size_t(width) * height * 4 || first.size() < 4 ||
        dark <= 10 * std::size_t(width))
      return fail("Blank frame · " + name);
    lines.push_back(name + " · " + std::to_string(width) + " × " + std::to_string(height) + " · " +
                    page_names[std::size_t(study.page)]);
    // Read before the switch below, because it decides the folder of the second picture: a German
    // first view puts the other one under IT.
    const bool german = !study::italian(study);
    if (auto ok = write(folder / (name + ".png"), first); !ok) return ok;
    // Two frames let the new language settle before the third is rendered. The language is
    // restored before the comparison, so the early return leaves it restored too.
    switch_language();
    probe_idle();
    probe_idle();
    const auto second = probe_frame(true);
    switch_language();
    probe_idle();
    probe_idle();
    // Two byte-identical pictures mean that nothing on the view reacted to the language.
    if (second == first) return fail("Unchanged language view · " + name);
    std::error_code ec;
    const fs::path other = folder / (german ? "IT" : "DE");
    fs::create_directories(other, ec);
    if (ec) return fail(grundlage::folder_error_text(ec));
    return write(other / (name + ".png"), second);
  }

  // The pixels must have been rendered at the session's present size; no resize may come between
  // rendering and writing.
  grundlage::Result<void> write(const fs::path& path, const std::vector<std::uint8_t>& pixels) const {
    plattform::bild::Image image{int(width), int(height), pixels};
    return probe::capture_probe_screenshot(image, path.string());
  }

  // Looks through all faces of one variant. The pointer leads into the study's own data and holds
  // only until those openings are changed; an unknown variant or id gives null.
  const records::Opening* opening(std::uint64_t variant, std::uint32_t id) const {
    const auto& cases = study.study.project.cases;
    if (variant >= cases.size()) return nullptr;
    for (const auto& f : cases[variant].model.faces)
      for (const auto& o : f.openings)
        if (o.id == id) return &o;
    return nullptr;
  }

  // Sets the selection in the state without a click. It looks in the selected variant only, and an
  // unknown id leaves the selection as it was.
  void select_opening(std::uint32_t id) {
    const auto& cases = study.study.project.cases;
    if (study.study.selected >= cases.size()) return;
    for (const auto& f : cases[study.study.selected].model.faces)
      for (const auto& o : f.openings)
        if (o.id == id) {
          study::apply_volume_selection(
              study.volume_view, study.study, {study::pick_opening, std::int32_t(id), f.from});
          return;
        }
  }

  // Asks for a record that fits the selected variant and zone, so the answer changes with the
  // selection as well as with edits.
  bool current(records::CalculationKind kind) const {
    return study::find_current_record(study.study, kind, study.study.selected, study.study.zone) != nullptr;
  }
};

// Leaves the enclosing function with the first error. It returns the tested result itself, which
// is why it suits expressions of type Result<void>; results that carry a value are unpacked by
// hand.
#define TRY(expr)                            \
  do {                                       \
    if (auto ok_ = (expr); !ok_) return ok_; \
  } while (false)

// The steps depend on their order: labels are clicked in the language set before, and dialogs are
// closed before the next shortcut. Values written straight into s show from the next frame on.
grundlage::Result<void> run_script(ProbeSession& p, bool solver) {
  StudyState& s = p.study;
  // A missing opening becomes NAN, and comparisons with NAN are false, so the area checks fail
  // instead of reading through a null pointer.
  const auto area_of = [](const records::Opening* o) { return o ? o->area : NAN; };

  // Nothing has been drawn yet; these frames create the rectangles and texts the first clicks
  // need.
  p.probe_idle();
  p.probe_idle();
  TRY(p.probe_screenshot("01-Gebaeude"));
  TRY(p.probe_click_widget("menu"));
  TRY(p.probe_check(s.compact_nav, "Menü einklappen"));
  TRY(p.probe_screenshot("Kompakt"));
  TRY(p.probe_click_widget("menu"));
  TRY(p.probe_check(!s.compact_nav, "Menü ausklappen"));
  p.probe_key(key_f1);
  TRY(p.probe_check(s.dialog == DialogKind::help, "Hilfe F1"));
  TRY(p.probe_screenshot("Hilfe"));
  p.probe_key(key_escape);
  p.probe_key('K', true);
  TRY(p.probe_check(s.search_text.empty() && s.dialog == DialogKind::search, "Suche ohne Eingabe"));
  // A text that matches nothing: Enter must then leave the search open rather than act on an
  // entry.
  p.probe_type("zzzz-nicht-vorhanden-125");
  p.probe_key(key_enter);
  TRY(p.probe_check(s.dialog == DialogKind::search, "Kein Treffer öffnet kein Projekt"));
  TRY(p.probe_screenshot("Suche-leer"));
  p.probe_key(key_escape);
  // The second window whose label starts with F-2 in the sample: F-24.
  p.probe_key('K', true);
  p.probe_type("F-2");
  p.probe_key(key_down);
  p.probe_key(key_enter);
  TRY(p.probe_check(s.study.opening == 24u, "Suche · zweiter Treffer F-24"));

  p.select_opening(21);
  // This button is registered under its visible label, so the id depends on the language, unlike
  // fixed ids such as "menu" or "variant:B".
  TRY(p.probe_click_widget(s.study.lang == records::Lang::it ? "Modifica misure" : "Maße ändern"));
  TRY(p.probe_check(s.dialog == DialogKind::edit_opening, "Stift aus Plan A"));
  p.probe_key(key_escape);
  TRY(p.probe_check(s.study.selected == 0, "Esc bleibt auf A"));
  TRY(p.probe_click_widget("view:Grundriss"));
  TRY(p.probe_check(s.volume_view.mode == study::ViewMode::plan, "Grundriss per Klick"));
  TRY(p.probe_screenshot("02-Grundriss"));
  TRY(p.probe_click_widget("variant:B"));
  TRY(p.probe_check(s.study.selected == 1, "Variante B"));
  TRY(p.probe_screenshot("03-Entwurf"));
  TRY(p.probe_click_widget("Maße ändern"));
  TRY(p.probe_check(s.dialog == DialogKind::edit_opening, "Öffnung bearbeiten"));
  TRY(p.probe_screenshot("04-Masse"));
  p.probe_key(key_escape);
  TRY(p.probe_check(!s.dialog, "Escape"));
  p.probe_key('K', true);
  TRY(p.probe_check(s.dialog == DialogKind::search, "Ctrl K"));
  p.probe_type("Akustik");
  TRY(p.probe_screenshot("05-Suche"));
  p.probe_key(key_enter);
  TRY(p.probe_check(!s.dialog && s.page == StudyPage::sound, "Suche und Eingabe"));

  // Visits each page by a real click and takes its picture. Numbering goes on after the five
  // numbered shots above: index 0 gives "06-Modell", index 4 gives "10-Standort", and the leading
  // zero ends there.
  for (std::size_t i = 0; i < study::page_count; ++i) {
    const auto page = StudyPage(i);
    TRY(p.probe_navigate(page));
    // These two pages get their selection set here, so their pictures do not depend on what was
    // chosen before.
    if (page == StudyPage::bridge) s.selected_cell = s.slice = study::no_index;
    if (page == StudyPage::hygro) s.slice = 2, s.quantity_tab = 1;
    TRY(p.probe_screenshot((i + 6 < 10 ? "0" : "") + std::to_string(i + 6) + "-" + shot_names[i]));
    if (page == StudyPage::materials) {
      // First the id's ending, then the name for files and protocol, which differs where the id
      // has an umlaut. The buttons must select tabs 1 to 3, hence j + 1.
      const std::pair<const char*, const char*> curves[] = {
          {"Retention", "Retention"}, {"Flüssigtransport", "Fluessigtransport"}, {"Dampf", "Dampf"}};
      for (std::size_t j = 0; j < std::size(curves); ++j) {
        TRY(p.probe_click_widget(std::string("mat-curve:") + curves[j].first));
        TRY(p.probe_check(s.view_tab == j + 1, curves[j].second));
        TRY(p.probe_screenshot(curves[j].second));
      }
    }
    if (page == StudyPage::bridge) {
      s.view_plane = 3;
      TRY(p.probe_screenshot("3D-Bruecke"));
    }
    if (page == StudyPage::sound) {
      // Listed in the order of acoustic_topic, which starts at 0; the picture names start at 1.
      const char* topics[] = {"Raum", "Luftschall", "Trittschall", "Anlagen", "Außen", "Fenster"};
      for (std::size_t j = 0; j < std::size(topics); ++j) {
        TRY(p.probe_click_widget(std::string("acoustics:") + topics[j]));
        TRY(p.probe_check(s.acoustic_topic == j, "Akustik " + std::to_string(j)));
        TRY(p.probe_screenshot("Schall-" + std::to_string(j + 1)));
      }
      // Back to the room topic before its graphic is switched. The last click of this block
      // returns to the octave bands, so the tour does not go on with the sound paths showing.
      TRY(p.probe_click_widget("acoustics:Raum"));
      TRY(p.probe_click_widget("ac-graphic:Schallwege"));
      TRY(p.probe_check(s.view_tab == 3, "Schallwege"));
      TRY(p.probe_screenshot("Schall-3D"));
      TRY(p.probe_click_widget("ac-graphic:Oktavbänder"));
    }
    // Runs only with the solver, since only then has run_ui_probe_tour stored hygrothermal results
    // to show.
    if (page == StudyPage::hygro && solver) {
      s.view_plane = 3;
      TRY(p.probe_screenshot("3D-Hygro"));
      s.view_plane = 0;
      // Sets four distinct view values, leaves the page and comes back; all four must survive the
      // round trip.
      s.hygro_step = 3;
      s.quantity_tab = 1;
      s.selected_cell = 4;
      s.slice = 1;
      TRY(p.probe_navigate(StudyPage::weather));
      TRY(p.probe_navigate(StudyPage::hygro));
      TRY(p.probe_check(s.hygro_step == 3 && s.quantity_tab == 1 && s.selected_cell == 4 && s.slice == 1,
                        "Hygro Rückkehr"));
    }
  }

  TRY(p.probe_click_widget("lang:IT"));
  TRY(p.probe_check(s.study.lang == records::Lang::it, "Italiano"));
  TRY(p.probe_screenshot("Relazione"));
  p.resize(1280, 720);
  for (std::size_t i = 0; i < study::page_count; ++i) {
    TRY(p.probe_navigate(StudyPage(i)));
    // All pages are opened at this size, but only Model, Bridge and Sound are pictured.
    if (i == 0 || i == 6 || i == 12) TRY(p.probe_screenshot(std::string("IT-") + page_names[i]));
  }
  p.resize(720, 680);
  TRY(p.probe_navigate(StudyPage::model));
  TRY(p.probe_screenshot("Schmal"));
  TRY(p.probe_click_widget(study::italian(s) ? "which:Proprietà" : "which:Eigenschaften"));
  TRY(p.probe_check(s.narrow_shows_properties, "Eigenschaften im schmalen Fenster"));
  TRY(p.probe_screenshot("Schmal-Details"));
  p.probe_key(key_escape);
  p.resize(660, 540);
  TRY(p.probe_screenshot("Minimum"));
  TRY(p.probe_navigate(StudyPage::sound));
  // Set directly rather than clicked; the trip to the weather page and back then checks that the
  // chosen graphic is kept.
  s.acoustic_topic = 0;
  s.view_tab = 3;
  p.probe_idle();
  TRY(p.probe_screenshot("Minimum-Schall"));
  TRY(p.probe_navigate(StudyPage::weather));
  TRY(p.probe_navigate(StudyPage::sound));
  TRY(p.probe_check(s.view_tab == 3, "Schallwege erhalten"));

  TRY(p.probe_navigate(StudyPage::model));
  p.resize(1440, 900);
  p.probe_key('S', true);
  TRY(p.probe_check(s.dialog == DialogKind::save_project, "Ctrl S"));
  const fs::path saved = p.folder / "Esempio.ortvalbp";
  // A click on the dialog's free margin below its button takes the keyboard from the path field, which
  // would otherwise keep its own text over the one put in.
  p.probe_idle();
  // Aims 4 pixels in from the button's left edge and 10 below its bottom edge. Without an accept
  // button the click is skipped.
  if (const auto accept = p.place("accept")) p.probe_click(accept->x + 4, accept->y + accept->h + 10);
  s.path_text = saved.string();
  p.probe_key(key_enter);
  std::error_code ec;
  // The error_code form turns a missing or unreadable file into a failed check instead of an
  // exception.
  TRY(p.probe_check(fs::is_regular_file(saved, ec) && !s.dialog, "Projekt speichern"));
  p.probe_key('N', true);
  TRY(p.probe_check(s.dialog == DialogKind::new_project, "Ctrl N"));
  p.probe_key(key_escape);
  p.probe_key('O', true);
  TRY(p.probe_check(s.dialog == DialogKind::open_project, "Ctrl O"));
  p.probe_key(key_escape);
  p.probe_idle();

  // Reads the file independently of the interface. This copy is the yardstick for the reopened
  // state and the source of both reports.
  auto read = study::read_study_project(saved.string());
  if (!read) return std::unexpected(read.error());
  open_dropped_file(s, saved.string());
  p.probe_idle();
  // The project was saved while the interface was Italian, so that language must come back with
  // it.
  TRY(p.probe_check(s.study.records.size() == read->records.size() && s.study.lang == records::Lang::it,
                    "Ergebnisse und Sprache nach Öffnen"));
  for (const auto& [name, lang] :
       {std::pair{"Deutsch", records::Lang::de}, std::pair{"Italiano", records::Lang::it}}) {
    const fs::path target = p.folder / name;
    TRY(report::export_study_report(*read, target.string(), lang));
    std::size_t entries = 0;
    fs::directory_iterator it(target, ec);
    if (ec) return fail(grundlage::system_error_text(ec, {}, grundlage::PathKind::folder));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) return fail(grundlage::system_error_text(ec, {}, grundlage::PathKind::folder));
      ++entries;
    }
    // Exactly three entries must lie directly in the report's folder; a subfolder would count as
    // one.
    TRY(p.probe_check(entries == 3, name));
  }

  // The labels clicked from here on are German, and the reopened project had brought Italian back.
  s.study.lang = s.report_lang = records::Lang::de;
  p.select_opening(21);
  study::select_variant(s, 1);
  TRY(p.probe_navigate(StudyPage::model));
  // Selected again after the change of variant, because the selection is looked up in the model of
  // the variant now selected.
  p.select_opening(21);
  TRY(p.probe_click_widget("Maße ändern"));
  TRY(p.probe_check(s.dialog == DialogKind::edit_opening, "F-21 für Geometrieprüfung öffnen"));
  // The width field is found by the value it shows, so this relies on the sample's width of 2200
  // mm in variant B.
  TRY(p.probe_click_label("2200 mm"));
  // Selects the old number so that typing replaces it; otherwise the digits would be added to the
  // text already there.
  p.probe_key('A', true);
  p.probe_type("2100");
  p.probe_key(key_enter);
  TRY(p.probe_check(std::abs(s.opening_width - 2100) < 1e-6,
                    "F-21 Tastatureingabe · " + shortest(s.opening_width) + " mm"));
  TRY(p.probe_click_label("Änderung übernehmen"));
  // 3.15 m² is the new width of 2.10 m times a height of 1.50 m. The edit must also close the
  // dialog and mark the project as changed.
  TRY(p.probe_check(!s.dialog && s.dirty && std::abs(area_of(p.opening(s.study.selected, 21)) - 3.15) < 1e-9,
                    "F-21 per Dialog auf 2,10 m ändern"));
  // Variant A has an opening with the same id; its area must stay 3.0, which shows that the edit
  // reached B alone.
  TRY(p.probe_check(std::abs(area_of(p.opening(0, 21)) - 3.0) < 1e-9, "Referenz A unverändert"));
  // The new width must make the heat result outdated while the bridge result still counts as
  // current.
  TRY(p.probe_check(!p.current(records::CalculationKind::heat) && p.current(records::CalculationKind::bridge),
                    "Nur betroffene Werte ungültig"));

  TRY(p.probe_navigate(StudyPage::heat));
  p.probe_idle();
  const study::Rect action = s.primary_action;
  p.probe_click(action.x + action.w / 2, action.y + action.h / 2);
  const auto started = std::chrono::steady_clock::now();
  // Frames go on being drawn while the calculation runs. The elapsed time is cut to whole seconds,
  // so 14.9 s still counts as 14 and waiting ends at 15 s; the check below then fails if no
  // current heat result exists.
  while (
      s.run &&
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count() <=
          14) {
    p.probe_idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  TRY(p.probe_check(p.current(records::CalculationKind::heat), "Neu berechnen per Schaltfläche"));

  // The opening edit has left unsaved changes, so confirming a new project must lead to the
  // question first. Escape there has to keep both the sample and its changed mark.
  p.probe_key('N', true);
  p.probe_key(key_enter);
  TRY(p.probe_check(s.dialog == DialogKind::switch_project, "Schutz bei ungespeicherten Änderungen"));
  p.probe_key(key_escape);
  TRY(p.probe_check(!s.dialog && s.study.project.sample && s.dirty, "Abbrechen erhält den alten Stand"));

  TRY(p.probe_navigate(StudyPage::model));
  TRY(p.probe_click_label("W-05"));
  TRY(p.probe_check(s.volume_view.selection.kind == study::pick_wall && s.volume_view.selection.id == 5,
                    "Außenwand wählen"));
  TRY(p.probe_click_label("Fenster einsetzen"));
  TRY(p.probe_check(s.dialog == DialogKind::edit_opening && s.opening_edit && s.opening_edit->add_window,
                    "Zusätzliches Fenster anlegen"));
  TRY(p.probe_screenshot("Fenster-Einsetzen"));
  // Counts over all faces of the selected variant, so the check holds whichever wall takes the new
  // window.
  const auto count_openings = [&] {
    std::size_t n = 0;
    for (const auto& f : s.study.project.cases[s.study.selected].model.faces) n += f.openings.size();
    return n;
  };
  const std::size_t before = count_openings();
  // Accepts the proposed measures unchanged: the dialog itself must have found a place where a
  // window fits.
  TRY(p.probe_click_label("Änderung übernehmen"));
  TRY(p.probe_check(!s.dialog && count_openings() == before + 1, "Freier Wandabschnitt und neue Öffnung"));
  TRY(p.probe_screenshot("Fenster-Neu"));
  // Reached only when every step before it has passed, so it closes a complete protocol.
  p.lines.push_back("Ende · OK");
  return {};
}

}  // namespace

grundlage::Result<void> run_ui_probe_tour(const std::string& folder, bool solver, const ShotHook& hook) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(grundlage::folder_error_text(ec));
  records::Study s = study::new_study_from_model(model::load_sample_study());
  // The results must be in the study before the session is built, because the very first pictures
  // already show them.
  TRY(entry::calculate_all_cases(s));
  if (solver) {
    const std::string runs = (fs::path(folder) / "Laeufe").string();
    // Variant 0 runs with both moisture switches off, variant 1 with both on, so the two kinds of
    // run are covered. A study with fewer cases ends the loop early.
    for (std::uint64_t v : {0u, 1u}) {
      if (v >= s.project.cases.size()) break;
      s.project.cases[v].moisture.three_d = v == 1;
      s.project.cases[v].moisture.cut = v == 1;
      auto r = entry::run_calculation(
          s.project, v, s.zone, records::CalculationKind::hygro, runs, grundlage::new_cancel_flag());
      if (!r) return std::unexpected(r.error());
      if (!entry::store_calculation_result(s, std::move(*r))) return fail("Vapris");
    }
  }
  // The study is moved into the session state; s must not be read after this line.
  ProbeSession p(folder, study::new_study_state(std::move(s), std::nullopt));
  // As the window starts it: a component on its build-up, and clean, so no close guard holds the tour.
  study::enter_start_page(p.study, true);
  // Points at the caller's function, which outlives the local session.
  p.hook = &hook;
  // An error returns here, before the protocol is written, so a failed tour leaves no new
  // "Bedienpruefung.txt".
  TRY(run_script(p, solver));
  std::string report;
  for (std::size_t i = 0; i < p.lines.size(); ++i) report += (i ? "\n" : "") + p.lines[i];
  return store::write_file_through_temp((fs::path(folder) / "Bedienpruefung.txt").string(), report);
}

}  // namespace studie::ui::tour
