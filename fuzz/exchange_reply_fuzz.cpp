// Files and answers that come back from outside the planner: a site package's reply file, an office
// template, the model server's operations answer and its gap answer, and a plan-book issue folder's
// manifest checked against its log entry (whose fingerprint is taken of the manifest's own bytes, so the
// reading behind the fingerprint is reached). The first byte picks which. A refusal must say something.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "Grundlage/hashing/sha256.hpp"
#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/agent/operationen.hpp"
#include "ortval-plan/src/daten/baustelle/paket.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/laserscan/modell/gap.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"

using fuzzing::said;
using namespace ortval;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto text = fuzzing::text_of(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      said(baustelle::read_reply_file(text));
      break;
    case 1:
      said(buero::read_office_template(text));
      break;
    case 2:
      said(agent::parse_ops_reply(text));
      break;
    case 3:
      said(laserscan::modell::parse_gap_reply(text));
      break;
    default: {
      // The four issued files are fixed; the manifest is the input.
      std::map<std::string, std::string> folder{{"Manifest.json", std::string(text)}};
      for (std::size_t i = 0; i < planbuch::issue_file_names.size(); ++i)
        folder[std::string(planbuch::issue_file_names[i])] = "Inhalt " + std::to_string(i + 1) + "\n";
      planbuch::Entry entry{
          .number = 1, .date = "2026-01-05", .manifest = grundlage::hashing::sha256_hex(text), .sheets = {}};
      said(planbuch::check_issue_files(folder, entry));
    }
  }
  return 0;
}
