// The work-state backup of the detail-order queue: nullable keys always written, strict keys, the id set,
// the id maps and the storey context.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/detail/auftraege.hpp"

namespace {
namespace json = grundlage::json;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using namespace ortval::detail::auftraege;

// These texts are already in written form, with `175.0` rather than `175`, so they serve as input
// and as expected output. Strings built from others must stand below them, since they are
// initialised in order of definition. The long columns in the rows, such as 812 and 963, shift
// when the length of any of them changes.
const std::string kSpec =
    R"({"concrete":false,"wood":false,"core":175.0,"insulation":160.0,"inside":15.0,"outside":10.0,)"
    R"("frame":82.0,"recess":155.0,"gap":12.0,"overlap":28.0,"projection":45.0,"slope":5.0,"glass":44.0,)"
    R"("slab":220.0,"screed":60.0,"impact":35.0,"finish":15.0,"perimeter":140.0,"ground":180.0})";
const std::string kBasis =
    R"({"id":5,"wall":1,"width":1260.0,"height":1500.0,"sill":900.0,"wall_height":2750.0,)"
    R"("thickness":365.0,"length":4000.0,"area":9.11,"members":[]})";
// `floor` is written as null when there is no storey context, unlike optional keys that are left
// out.
const std::string kSource =
    R"({"basis":)" + kBasis + R"(,"ids":[],"walls":{},"windows":{},"floor":null,"was":)" + kSpec + "}";
// The entry is split into head and tail so that a row can leave out `last_approval`, `suggested`
// and `plate_order` and still expect them in the output as null.
const std::string kEntryHead = R"({"status":"ready","group":0,"attempts":1,"automatic":true,)";
const std::string kEntryTail = R"(,"ai":true,"edited":false,"request":"r","reason":"","check":"","error":"")";
// `plate_order` has to remain the last key with the value null: several rows cut off the final
// five characters, `null}`, and put their own value there.
const std::string kEntry = kEntryHead + R"("last_approval":null,"source":)" + kSource + R"(,"spec":)" +
                           kSpec + R"(,"suggested":null)" + kEntryTail + R"(,"plate_order":null})";
const std::string kEmptyTasks = R"({"project":"p-1","jobs":[],"paused":false,"selected":[]})";

// Puts the given key after `was`, which is not its place in the written order. A row using this
// therefore also checks that the writer restores the declared order.
std::string source_with(const std::string& key_value) {
  return R"({"basis":)" + kBasis + R"(,"ids":[],"walls":{},"windows":{},"was":)" + kSpec + "," + key_value +
         "}";
}

// Reading a recovery does not judge its version: 2 is read and written back unchanged. The
// selected ids form a set, so `[5,2,5]` becomes `[2,5]`. The keys of `walls` are numbers in quotes
// and sort by value, with 3 before 12, where sorting as text would put `12` first. An entry given
// as an object may omit `plate_order`, but as an array it needs all fifteen elements. The plate
// order is a pair: a single value is reported at the closing bracket, a third at its first digit.
// The storey context is a tuple of five.
const Row rows[] = {
    {"recovery_empty_queue",
     outcome<Recovery>,
     R"({"tasks":)" + kEmptyTasks + R"(,"project":"{}","title":"Haus","version":1})",
     R"({"version":1,"title":"Haus","project":"{}","tasks":)" + kEmptyTasks + "}"},
    {"recovery_version_two_reads",
     outcome<Recovery>,
     R"([2,"","",)" + kEmptyTasks + "]",
     R"({"version":2,"title":"","project":"","tasks":)" + kEmptyTasks + "}"},
    {"recovery_extra_key",
     outcome<Recovery>,
     R"({"version":1,"stamp":0})",
     "unknown field `stamp`, expected one of `version`, `title`, `project`, `tasks` at line 1 column 20"},
    {"recovery_short",
     outcome<Recovery>,
     R"([1,"",""])",
     "invalid length 3, expected struct Recovery with 4 elements at line 1 column 9"},
    {"snapshot_selected_set",
     outcome<Snapshot>,
     R"(["p",[],true,[5,2,5]])",
     R"({"project":"p","jobs":[],"paused":true,"selected":[2,5]})"},
    {"snapshot_selected_negative",
     outcome<Snapshot>,
     R"(["p",[],true,[-5]])",
     "invalid value: integer `-5`, expected u32 at line 1 column 16"},
    {"entry_nullable_written",
     outcome<Entry>,
     kEntryHead + R"("source":)" + kSource + R"(,"spec":)" + kSpec + kEntryTail + "}",
     kEntry},
    {"entry_plate_order",
     outcome<Entry>,
     kEntry.substr(0, kEntry.size() - 5) + "[30,50]}",
     kEntry.substr(0, kEntry.size() - 5) + "[30.0,50.0]}"},
    {"entry_plate_order_three",
     outcome<Entry>,
     kEntry.substr(0, kEntry.size() - 5) + "[30,50,70]}",
     "trailing characters at line 1 column 967"},
    {"entry_plate_order_one",
     outcome<Entry>,
     kEntry.substr(0, kEntry.size() - 5) + "[30]}",
     "invalid length 1, expected a tuple of size 2 at line 1 column 963"},
    {"entry_extra_key",
     outcome<Entry>,
     R"({"status":"ready","note":1})",
     "unknown field `note`, expected one of `status`, `group`, `attempts`, `automatic`, `last_approval`, "
     "`source`, `spec`, `suggested`, `ai`, `edited`, `request`, `reason`, `check`, `error`, `plate_order` at "
     "line 1 column 24"},
    {"entry_status_capital",
     outcome<Entry>,
     R"({"status":"Ready"})",
     "unknown variant `Ready`, expected one of `waiting`, `running`, `ready`, `edited`, `failed`, "
     "`cancelled`, "
     "`interrupted`, `conflict` at line 1 column 17"},
    {"entry_fourteen",
     outcome<Entry>,
     R"(["ready",0,1,true,null,)" + kSource + "," + kSpec + R"(,null,true,false,"r","","",""])",
     "invalid length 14, expected struct Entry with 15 elements at line 1 column 812"},
    {"entry_status_object",
     outcome<Entry>,
     R"([{"ready":null},0,1,true,null,)" + kSource + "," + kSpec + R"(,null,true,false,"r","","","",null])",
     kEntry},
    {"source_walls_numeric_order",
     outcome<Source>,
     R"({"basis":)" + kBasis + R"(,"ids":[],"walls":{"12":)" + kSpec + R"(,"3":)" + kSpec +
         R"(},"windows":{},"was":)" + kSpec + "}",
     R"({"basis":)" + kBasis + R"(,"ids":[],"walls":{"3":)" + kSpec + R"(,"12":)" + kSpec +
         R"(},"windows":{},"floor":null,"was":)" + kSpec + "}"},
    {"source_walls_letter_key",
     outcome<Source>,
     R"({"walls":{"w3":{}}})",
     "invalid value: expected key to be a number in quotes at line 1 column 12"},
    {"source_walls_minus_key",
     outcome<Source>,
     R"({"walls":{"-3":{}}})",
     "invalid value: integer `-3`, expected u32 at line 1 column 13"},
    {"source_floor_context",
     outcome<Source>,
     source_with(R"("floor":[1,3.0,2.75,{"outline":[],"slab":0.2,"finish":0.05,"top":0,"screed":0.06},[]])"),
     R"({"basis":)" + kBasis +
         R"(,"ids":[],"walls":{},"windows":{},"floor":[1,3.0,2.75,{"outline":[],)"
         R"("slab":0.2,"finish":0.05,"top":0.0,"screed":0.06},[]],"was":)" +
         kSpec + "}"},
    {"source_floor_four",
     outcome<Source>,
     R"({"floor":[1,3.0,2.75,[[],0,0,0,0]]})",
     "invalid length 4, expected a tuple of size 5 at line 1 column 34"},
};
ORTVAL_RECORD_ROWS(QueueRows, rows);

}  // namespace
