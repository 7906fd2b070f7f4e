/*
 * Translates sheet texts, dates and view labels by language index, where 0 is German, 1 Italian, 2
 * English and 3 French. Sheet texts pass through a glossary of substring replacements and then get
 * their decimal separator, while view labels come from small word tables of their own. Terms and
 * numbers are chosen separately, so a text can stay German and still use a decimal point.
 */
#include "ortval-plan/src/modell/plansprache/sprache.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"

namespace ortval::plansprache {

using planbuch::DetailAt;
using planbuch::Source;

namespace {

// German, Italian, English, French; longer terms before the shorter ones they contain.
constexpr std::array<std::array<const char*, 4>, 84> glossary{{
    {"Boden und Decke schematisch", "Solaio schematico", "Schematic floors", "Planchers schématiques"},
    {"Maße und Höhen in m", "Quote in m", "Dimensions in m", "Cotes en m"},
    {"Maße in mm", "Quote in mm", "Sizes in mm", "Cotes en mm"},
    {"Maße in m", "Quote in m", "Sizes in m", "Cotes en m"},
    {"Höhen in m", "Livelli in m", "Levels in m", "Niveaux en m"},
    {"Flächen in m²", "Aree in m²", "Areas in m²", "Surfaces en m²"},
    {"Schlagregendichtes Band", "Nastro antipioggia", "Weather seal", "Bande pare-pluie"},
    {"Außenfensterbank", "Davanzale est.", "Exterior sill", "Appui extérieur"},
    {"Außen → innen", "Esterno → interno", "Outside → inside", "Extérieur → intérieur"},
    {"Anschluss außen", "Nodo esterno", "Outer joint", "Joint extérieur"},
    {"Anschluss innen", "Nodo interno", "Inner joint", "Joint intérieur"},
    {"AUSSEN", "ESTERNO", "OUTSIDE", "EXTÉRIEUR"},
    {"INNEN", "INTERNO", "INSIDE", "INTÉRIEUR"},
    {"Außenputz", "Intonaco est.", "Render", "Enduit ext."},
    {"Innenputz", "Intonaco int.", "Plaster", "Enduit int."},
    {"Dämmung durchgehend", "Isolante continuo", "Continuous insulation", "Isolation continue"},
    {"Perimeter", "Perimetrale", "Perimeter", "Périphérie"},
    {"Mineralwolle", "Lana minerale", "Mineral wool", "Laine minérale"},
    {"Holzfaser", "Fibra di legno", "Wood fibre", "Fibre de bois"},
    {"Mauerwerk", "Muratura", "Masonry", "Maçonnerie"},
    {"Stahlbeton", "C. armato", "Reinf. concrete", "Béton armé"},
    {"Brettsperrholz", "X-Lam", "CLT", "CLT"},
    {"Holz-Beton-Verbund", "Legno-calcestruzzo", "Timber–concrete", "Bois-béton"},
    {"Stahlständer", "Montanti d’acciaio", "Steel studs", "Montants d’acier"},
    {"Abstandhalter", "Distanziatore", "Spacer", "Intercalaire"},
    {"Achsfläche", "Area assi", "Axis area", "Surface axiale"},
    {"Aktives Geschoss", "Piano attivo", "Active floor", "Niveau actif"},
    {"Aluminium", "Alluminio", "Aluminium", "Aluminium"},
    {"Außendichtung", "Guarnizione est.", "Outer seal", "Joint extérieur"},
    {"Band außen", "Nastro est.", "Outer tape", "Bande ext."},
    {"Bautiefe", "Profondità", "Frame depth", "Profondeur"},
    {"Blendrahmen", "Telaio fisso", "Fixed frame", "Dormant"},
    {"Bodenaufbau", "Pavimento", "Floor layers", "Plancher"},
    {"UK Bodenplatte", "Intradosso", "Slab base", "Bas radier"},
    {"Bodenplatte", "Platea", "Base slab", "Radier"},
    {"Brüstung", "Parapetto", "Sill level", "Allège"},
    {"Dachplatte", "Copertura", "Roof slab", "Dalle toiture"},
    {"Überdämmung", "Risvolto", "Overlap", "Recouvrement"},
    {"Dämmung", "Isolante", "Insulation", "Isolation"},
    {"Deckenauflager", "Appoggio solaio", "Slab bearing", "Appui dalle"},
    {"Deckenputz", "Intonaco soff.", "Ceiling plaster", "Enduit plafond"},
    {"Dreifach", "Triplo", "Triple", "Triple"},
    {"Druckdämmung", "Isolante rigido", "Rigid insulation", "Isolant rigide"},
    {"Einrückung", "Rientro", "Setback", "Retrait"},
    {"Estrich", "Massetto", "Screed", "Chape"},
    {"Falz am Flügel", "Battuta anta", "Sash rebate", "Feuillure"},
    {"Flügelprofil", "Profilo anta", "Sash profile", "Ouvrant"},
    {"Montagefuge", "Giunto posa", "Fitting joint", "Joint de pose"},
    {"Fuge", "Fuga", "Gap", "Joint"},
    {"Gedämmt", "Isolato", "Insulated", "Isolé"},
    {"Gelände", "Terreno", "Ground", "Terrain"},
    {"Glasleiste innen", "Fermavetro int.", "Inside bead", "Parclose int."},
    {"Glasleiste", "Fermavetro", "Bead", "Parclose"},
    {"Glasrand", "Bordo vetro", "Glass edge", "Bord vitrage"},
    {"Isolierglas", "Vetro isolante", "Insulating glass", "Vitrage isolant"},
    {"Kiesstreifen", "Ghiaia", "Gravel", "Gravier"},
    {"Laibung", "Spalletta", "Jamb", "Tableau"},
    {"Lichte Höhe", "Altezza netta", "Clear height", "Hauteur libre"},
    {"Luftdichtes Band", "Nastro di tenuta", "Airtight tape", "Bande étanche"},
    {"OK Dach", "Copertura", "Roof top", "Toiture"},
    {"OK Fertigboden", "Pav. finito", "Finished floor", "Sol fini"},
    {"OK First", "Colmo", "Ridge", "Faîtage"},
    {"OK Rohdecke", "Estradosso", "Slab top", "Haut dalle"},
    {"OK Wand", "Testa muro", "Wall top", "Haut mur"},
    {"Parkett", "Parquet", "Parquet", "Parquet"},
    {"Profilkammer", "Camera", "Profile cavity", "Chambre"},
    {"Randstreifen", "Fascia", "Edge strip", "Bande de rive"},
    {"Raumseitig", "Interno", "Room side", "Intérieur"},
    {"Rohbauöffnung", "Foro grezzo", "Rough opening", "Baie brute"},
    {"Sockelabdichtung", "Guaina zoccolo", "Base seal", "Étanchéité basse"},
    {"Sturzbereich", "Architrave", "Lintel", "Linteau"},
    {"Tragplatte", "Soletta", "Slab", "Dalle"},
    {"Tragschicht", "Struttura", "Core", "Structure"},
    {"Trittschall", "Anticalpestio", "Impact layer", "Acoustique"},
    {"Tropfkante", "Gocciolatoio", "Drip edge", "Larmier"},
    {"Überstand", "Sporgenza", "Projection", "Saillie"},
    {"UK Decke", "Intradosso", "Soffit", "Sous-face"},
    {"UK Rohdecke", "Intradosso", "Slab base", "Sous-face"},
    {"UK Platte", "Intradosso", "Slab base", "Sous-face"},
    {"UK Sturz", "Intradosso", "Head", "Sous linteau"},
    {"Steigungen", "alzate", "risers", "hauteurs"},
    {"FFB", "PF", "FFL", "SF"},
    {"EG", "PT", "GF", "RDC"},
    {". OG", "° P", " FL", "e étage"},
}};

bool digit(char c) {
  // Comparing directly also works for the bytes of UTF-8 letters, which can be negative as char
  // and are not valid arguments for std::isdigit.
  return c >= '0' && c <= '9';
}

std::size_t pick(std::size_t lang) {
  // Keeps table lookups in range: any index above 3 reads the French column. localize_sheet_text
  // differs here and leaves the terms German for such an index.
  return std::min<std::size_t>(lang, 3);
}

}  // namespace

std::string localize_sheet_text(std::string_view text, std::size_t terms, std::size_t numbers) {
  // Works on one copy that each row changes in turn, so later rows also see the output of earlier
  // ones. With terms 0 or above 3 the glossary is skipped and only the separators change.
  std::string out(text);
  if (terms >= 1 && terms <= 3)
    for (const auto& row : glossary) {
      // Matching is by bytes, case-sensitive and without word boundaries, so a new row also acts
      // inside longer words. Row order matters: if "Bodenplatte" ran before "UK Bodenplatte", the
      // English result would be "UK Base slab" instead of "Slab base".
      const std::string_view from = row[0], to = row[terms];
      // The search resumes behind the inserted text. "Aluminium" is the same word in English, and
      // starting again at the same position would find it for ever.
      for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
        out.replace(at, from.size(), to);
    }
  const char separator = numbers == 2 ? '.' : ',';
  // Starting at 1 and stopping before the last byte gives each candidate a neighbour on both
  // sides; texts shorter than three bytes skip the loop. Each mark between digits is changed, not
  // just decimal ones: "1.2.3" becomes "1,2,3" unless numbers is 2.
  for (std::size_t i = 1; i + 1 < out.size(); ++i)
    if ((out[i] == '.' || out[i] == ',') && digit(out[i - 1]) && digit(out[i + 1])) out[i] = separator;
  return out;
}

std::string localize_date(std::string_view text, std::size_t dates) {
  // The count guarantees that both searches below succeed, so the three parts can be cut without
  // further checks. Any other text, and any other form index, is returned as it came.
  if (std::count(text.begin(), text.end(), '-') != 2 || (dates != 0 && dates != 1 && dates != 3))
    return std::string(text);
  const std::size_t a = text.find('-'), b = text.find('-', a + 1);
  // The parts are only swapped, not checked as numbers: "a-b-c" becomes "c.b.a" for form 0 and
  // "c/b/a" for forms 1 and 3.
  const std::string_view first = text.substr(0, a), second = text.substr(a + 1, b - a - 1),
                         third = text.substr(b + 1);
  const char* mark = dates == 0 ? "." : "/";
  return std::string(third) + mark + std::string(second) + mark + std::string(first);
}

std::string localized_view_label(const Source& source, const ausgabe::Meta& meta,
                                 const projekt::Book& model) {
  // The clamped index serves both the word tables here and the storey name, so the two parts of a
  // label share one language.
  const std::size_t l = pick(meta.lang);
  const int lang = static_cast<int>(l);
  switch (source.index()) {
    case Source::plan: {
      static constexpr const char* word[] = {"Grundriss", "Pianta", "Floor plan", "Plan"};
      return std::string(word[l]) + "  ·  " +
             gebaeude::storey_name(model, std::get<Source::plan>(source), lang, true);
    }
    case Source::section: {
      static constexpr const char* word[] = {"Schnitt", "Sezione", "Section", "Coupe"};
      return std::string(word[l]) + " A–A  ·  " +
             gebaeude::storey_name(model, std::get<Source::section>(source), lang, true);
    }
    case Source::elevation: {
      static constexpr const char* word[] = {"Ansicht", "Prospetto", "Elevation", "Façade"};
      // Rows follow the stored side number and columns the language. A side above 3 has no row and
      // is shown as a dash.
      static constexpr const char* sides[4][4] = {{"Süd", "Sud", "South", "Sud"},
                                                  {"West", "Ovest", "West", "Ouest"},
                                                  {"Nord", "Nord", "North", "Nord"},
                                                  {"Ost", "Est", "East", "Est"}};
      const std::size_t side = std::get<Source::elevation>(source);
      return std::string(word[l]) + "  ·  " + (side <= 3 ? sides[side][l] : "–");
    }
    default: {
      // Rows follow the junction kind, 0 to 4, the same range that draw_detail accepts. A new kind
      // needs a row here and a higher limit in the test below.
      static constexpr const char* kinds[5][4] = {
          {"Sohlbank", "Davanzale", "Sill", "Appui"},
          {"Laibung", "Spalletta", "Jamb", "Tableau"},
          {"Sturz", "Architrave", "Head", "Linteau"},
          {"Sockel", "Zoccolo", "Base", "Soubassement"},
          {"Deckenrand", "Bordo solaio", "Slab edge", "Rive de dalle"}};
      const DetailAt& d = std::get<Source::detail>(source);
      char head[64], tail[64];
      // The printed number is one higher than the stored kind and padded to two digits, so kind 2
      // gives "D03". The cast matches the argument to %llu on platforms where std::uint64_t is
      // another type.
      std::snprintf(head, sizeof head, "D%02llu  ", static_cast<unsigned long long>(d.kind + 1));
      // Kinds 0 to 2 (sill, jamb, head) belong to an opening and get "F", the others "W"; id 3 on
      // a sill gives "F-03". Both buffers have room for the longest possible numbers.
      std::snprintf(tail, sizeof tail, "  ·  %s-%02u", d.kind <= 2 ? "F" : "W", d.id);
      // The std::string in the middle makes this a string concatenation; two plain character
      // arrays could not be added.
      return head + std::string(d.kind <= 4 ? kinds[d.kind][l] : "–") + tail;
    }
  }
}

}  // namespace ortval::plansprache
