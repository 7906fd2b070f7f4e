/*
 * Builds the flat list of rows from the book's records and the detected room entries. The search
 * text is split into lower-cased words once, and room_matches then tests records and entries
 * against those words and the storey filter. Records to be reviewed come first, then rooms under
 * their storey headings, then the archived records. Rows hold positions in the entries and
 * records, not copies, so a list fits only the entries and book it was built from.
 */
#include "ortval-plan/src/modell/raeume/raumdaten/room_list.hpp"

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::raeume {
namespace {

// Split at any white space, a no-break space as well as a blank: the same set the trimming uses.
std::vector<std::string> words_of(const std::string& search) {
  const std::string text = grundlage::text::trimmed_lower(search);
  std::vector<std::string> out;
  std::string word;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c{};
    std::size_t n = grundlage::text::decode_utf8(text, pos, c);
    // A length of 0 would stall the loop, so a byte that does not decode counts as one replacement
    // character; the byte itself goes into the word unchanged.
    if (n == 0) n = 1, c = 0xFFFD;
    if (grundlage::text::is_white_space(c)) {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word.append(text, pos, n);
    }
    pos += n;
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

}  // namespace

bool room_matches(std::optional<std::size_t> filter, const std::vector<std::string>& words, const Info& info,
                  std::size_t storey, const projekt::Book& model) {
  if (filter && *filter != storey) return false;
  if (words.empty()) return true;
  // The fields are joined with blanks and the words contain no white space, so a word cannot match
  // across two fields.
  const std::string hay =
      grundlage::text::trimmed_lower(gebaeude::storey_label(model, storey) + " " + info.number + " " +
                                     info.name + " " + info.usage + " " + info.finish);
  for (const std::string& w : words)
    if (hay.find(w) == std::string::npos) return false;
  return true;
}

RoomList build_room_list(const std::vector<RoomEntry>& entries, const projekt::Book& model,
                         const std::string& search, std::optional<std::size_t> filter, bool archived_open) {
  const std::vector<std::string> words = words_of(search);
  RoomList out;
  std::vector<std::size_t> archived;
  bool review = false;
  const auto& records = model.rooms.records;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    // Linked records are skipped because their rooms come in through the entries below.
    if (r.state == RecordState::linked || !room_matches(filter, words, r.info, r.ix, model)) continue;
    if (r.state == RecordState::archived) {
      archived.push_back(i);
      continue;
    }
    if (!review) out.rows.push_back({RoomRowKind::review_heading, 0, "Zuordnung prüfen"});
    review = true;
    out.rows.push_back({RoomRowKind::record, i, {}});
  }
  std::optional<std::size_t> storey;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RoomEntry& e = entries[i];
    if (!room_matches(filter, words, e.info, e.storey, model)) continue;
    // The storey starts out empty, so the first matching entry gets a heading. Entries must arrive
    // grouped by storey, or a heading would repeat; a storey without a match gets none.
    if (storey != e.storey)
      out.rows.push_back({RoomRowKind::storey_heading, e.storey, gebaeude::storey_label(model, e.storey)});
    storey = e.storey;
    out.rows.push_back({RoomRowKind::room, i, {}});
    ++out.rooms;
    out.area += e.room.area;
  }
  // This depends on rooms alone, so the row also appears below records in review.
  if (out.rooms == 0)
    out.rows.push_back({RoomRowKind::empty,
                        0,
                        entries.empty() ? "Im Grundriss zuerst einen Raum mit geschlossenen Wänden zeichnen."
                                        : "Keine passenden Räume."});
  if (!archived.empty()) {
    out.rows.push_back({RoomRowKind::archived_heading,
                        archived.size(),
                        std::string(archived_open ? "−" : "+") + "  Abgelegte Stempel   ·   " +
                            std::to_string(archived.size())});
    if (archived_open)
      for (std::size_t i : archived) out.rows.push_back({RoomRowKind::record, i, {}});
  }
  return out;
}

}  // namespace ortval::raeume
