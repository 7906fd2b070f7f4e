// The network solution: the built-in example and its variations against an independent level-by-level
// Umeyama solution in numpy, and the link messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Duzurazoruz/src/uebergang/beispiel/beispiel.hpp"
#include "Duzurazoruz/src/uebergang/network.hpp"
#include "Grundlage/tests/support/command_output.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace {
using namespace duzurazoruz::uebergang;

// Places the areas of each network level by level from area 0, each by the Umeyama fit (with scale for
// relative areas) on the anchors it shares with an area of the current level, preferring the smallest worst
// residual; prints "N" per network, then per area "s r00 … r22 t0 t1 t2" or "open".
constexpr const char* kOracle = R"PY(
import sys
try:
    import numpy as np
except ImportError:
    print("SKIP")
    sys.exit(0)

def umeyama(src, dst, scaled):
    ms, md = src.mean(0), dst.mean(0)
    a = (dst - md).T @ (src - ms)
    u, s, vt = np.linalg.svd(a)
    d = np.diag([1.0, 1.0, np.sign(np.linalg.det(u) * np.linalg.det(vt))])
    r = u @ d @ vt
    k = (s * np.diag(d)).sum() / ((src - ms) ** 2).sum() if scaled else 1.0
    return k, r, md - k * r @ ms

def solve(areas):
    n = len(areas)
    pose = {0: (1.0, np.eye(3), np.zeros(3), 0)}
    for level in range(n):
        cand = {}
        for i in range(n):
            for j in range(i + 1, n):
                if not (areas[i]['ok'] and areas[j]['ok']):
                    continue
                for known, new in ((i, j), (j, i)):
                    if known not in pose or pose[known][3] != level or new in pose:
                        continue
                    codes = sorted(c for c in areas[i]['ties'] if c in areas[j]['ties'] and areas[i]['ties'][c][0] == 'a')
                    if len(codes) < 3:
                        continue
                    k0, r0, t0, _ = pose[known]
                    src = np.array([areas[new]['ties'][c][1] for c in codes])
                    dst = np.array([k0 * r0 @ areas[known]['ties'][c][1] + t0 for c in codes])
                    k, r, t = umeyama(src, dst, areas[new]['rel'])
                    worst = max(np.linalg.norm(k * r @ p + t - q) for p, q in zip(src, dst)) * 1000
                    if new not in cand or worst < cand[new][0] - 1e-6:
                        cand[new] = (worst, (k, r, t, level + 1))
        if not cand:
            break
        for a, (_, p) in cand.items():
            pose[a] = p
    print('N')
    for a in range(n):
        if a in pose:
            k, r, t, _ = pose[a]
            print(' '.join(repr(float(x)) for x in [k, *r.reshape(-1), *t]))
        else:
            print('open')

networks = []
for line in open(sys.argv[1]).read().splitlines():
    v = line.split()
    if v[0] == 'N':
        networks.append([])
    elif v[0] == 'A':
        networks[-1].append({'rel': v[1] == '1', 'ok': v[2] == '1', 'ties': {}})
    else:
        networks[-1][-1]['ties'][v[1].upper()] = (v[2], np.array([float(x) for x in v[3:6]]))
for areas in networks:
    solve(areas)
)PY";

// One line of the script's output: either "open", which leaves the numbers at zero, or 13 numbers
// in the order scale, rotation row by row, offset. They map a point p of the area to scale ·
// rotation · p + offset.
struct OraclePlacement {
  bool open{};
  double scale{};
  std::array<double, 9> rotation{};
  Point3 offset{};
};

// Input and result of one network kept together: the areas and flags are written out for the
// script, and `net` is compared with what it answers. `areas`, `available` and `net.transforms`
// share one index.
struct Solved {
  std::string name;
  std::vector<Station> areas;
  std::vector<bool> available;
  TransitionNetwork net;
};

// The oracle's placements per network, in one run of the interpreter; nothing when numpy is missing.
std::optional<std::vector<std::vector<OraclePlacement>>> oracle(const std::vector<Solved>& networks) {
  // A machine without the interpreter gives no value rather than a failure, and the caller turns
  // that into a skip.
  if (::access("/usr/bin/python3", X_OK) != 0) return std::nullopt;
  const ortval::test_files::TempFolder folder("uebergang-oracle");
  const std::filesystem::path& dir = folder.path();
  {
    // The inner block ends the life of the output stream, which flushes and closes networks.txt
    // before the interpreter opens it.
    ortval::test_files::write_new_file(dir / "oracle.py", kOracle);
    std::ofstream in(dir / "networks.txt");
    // 17 significant digits bring a double back unchanged. The default of six would write 12.34567
    // as 12.3457, an error of 0.03 mm against a tolerance of 0.1 mm.
    in.precision(17);
    for (const Solved& s : networks) {
      in << "N\n";
      // Flags are written as 0 or 1, which the script compares with '1'. Labels are left out,
      // since areas are told apart by their order alone.
      for (std::size_t a = 0; a < s.areas.size(); ++a) {
        in << "A " << s.areas[a].relative << ' ' << s.available[a] << '\n';
        // The script splits lines at white space, so a code must not contain any. It folds codes
        // to upper case, so that spellings such as t01 and T01 meet.
        for (const Tie& t : s.areas[a].ties)
          in << "T " << t.code << ' ' << (t.role == Role::anchor ? 'a' : 'c') << ' ' << t.point[0] << ' '
             << t.point[1] << ' ' << t.point[2] << '\n';
      }
    }
  }
  // Error output is merged into the text, so a Python traceback appears in the failure message
  // instead of being lost.
  const std::string out = grundlage::testing::command_output(
      "/usr/bin/python3 " + (dir / "oracle.py").string() + " " + (dir / "networks.txt").string() + " 2>&1");
  if (out.rfind("SKIP", 0) == 0) return std::nullopt;
  std::istringstream lines(out);
  std::vector<std::vector<OraclePlacement>> result;
  // "N" opens the list of the next network, and the lines after it belong to its areas in the
  // order they were written.
  for (std::string line; std::getline(lines, line);) {
    if (line == "N") {
      result.emplace_back();
      continue;
    }
    // Text ahead of the first "N" is not a placement, a traceback for example. Parsing stops, and
    // the count below reports the whole output.
    if (result.empty()) break;
    OraclePlacement p;
    if (line == "open") {
      p.open = true;
    } else {
      std::istringstream v(line);
      v >> p.scale;
      for (double& r : p.rotation) v >> r;
      for (double& t : p.offset) v >> t;
      // A failed extraction leaves the stream failed, so one test after the last number covers a
      // short line as well as a word in place of a number.
      if (!v) ADD_FAILURE() << out;
    }
    result.back().push_back(p);
  }
  // This failure does not end the function, so the caller compares the sizes again before it
  // indexes.
  EXPECT_EQ(result.size(), networks.size()) << out;
  return result;
}

// Every area's placement agrees with the oracle's within 0.1 mm at the corners of a 20 m box around it.
void expect_oracle_placements(const std::vector<Solved>& networks) {
  // The skip and the fatal assertions leave only this helper, not the test that called it. The
  // tests therefore call it last, after their own expectations have run.
  auto expected = oracle(networks);
  if (!expected) GTEST_SKIP() << "python3 with numpy not available";
  ASSERT_EQ(expected->size(), networks.size());
  for (std::size_t k = 0; k < networks.size(); ++k) {
    const Solved& s = networks[k];
    ASSERT_EQ((*expected)[k].size(), s.net.transforms.size()) << s.name;
    for (std::size_t a = 0; a < s.areas.size(); ++a) {
      const OraclePlacement& o = (*expected)[k][a];
      // Both sides must agree on which areas are open before numbers are compared, because an open
      // area has no placement on either side.
      ASSERT_EQ(o.open, s.net.transforms[a].state == AreaState::open) << s.name << " area " << a;
      if (o.open) continue;
      // The box is given in the area's own units. With scale 100 the half edge is 0.1 units, which
      // becomes 10 m in the project; without the division a relative area would be tested on a box
      // of quite another size.
      const double box = s.areas[a].relative ? 10 / o.scale : 10;
      for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the counter choose the signs: corner 5 is binary 101 and gives (+, −,
        // +). Comparing far points rather than matrices turns an angle error into a length: 2e-5
        // rad about z moves a corner by about 0.2 mm in x.
        const Point3 p{corner & 1 ? box : -box, corner & 2 ? box : -box, corner & 4 ? box : -box};
        const auto mine = apply_transition(s.net.transforms, a, p);
        ASSERT_TRUE(mine);
        for (std::size_t r = 0; r < 3; ++r) {
          // The same formula as in the script, written out here so that the expected point does
          // not pass through the code under test.
          double q = o.offset[r];
          for (std::size_t c = 0; c < 3; ++c) q += o.rotation[3 * r + c] * o.scale * p[c];
          EXPECT_NEAR((*mine)[r], q, 1e-4) << s.name << " area " << a << " corner " << corner;
        }
      }
    }
  }
}

std::vector<bool> all_available(std::size_t n) {
  return std::vector<bool>(n, true);
}

TEST(TransitionNetwork, ExampleIsPlacedTreeByTreeWithItsBuiltInDeviations) {
  const auto areas = example_transitions();
  ASSERT_EQ(areas.size(), 4u);
  // A few area coordinates of the generated marks.
  const auto near = [](const Point3& a, const Point3& b) {
    // Half a unit in the fourth decimal, the precision to which the expected coordinates are
    // written.
    return std::abs(a[0] - b[0]) < 5e-5 && std::abs(a[1] - b[1]) < 5e-5 && std::abs(a[2] - b[2]) < 5e-5;
  };
  EXPECT_TRUE(near(areas[1].ties[1].point, {-1.5, 4.2222, 18.6667}));
  EXPECT_TRUE(near(areas[2].ties[0].point, {-2.1, 1.6, -1.65}));
  EXPECT_TRUE(near(areas[3].ties[4].point, {0.2054, -0.6072, 0.096}));
  EXPECT_EQ(areas[3].ties.back().code, "K07");

  auto net = check_transition_network(areas, all_available(4));
  ASSERT_TRUE(net) << net.error().text;
  EXPECT_TRUE(network_is_complete(*net));
  EXPECT_EQ(net->placed, 4u);
  EXPECT_TRUE(net->open.empty());
  EXPECT_EQ(net->checks, 6u);
  EXPECT_EQ(net->checks_ok, 6u);
  // The areas form a chain, 0 to 1 to 2 to 3, so the predecessor of area a is a − 1 and its level
  // equals its index. The anchors fit exactly; the built-in deviations sit in the check marks
  // alone.
  for (std::uint64_t a = 1; a < 4; ++a) {
    EXPECT_EQ(net->transforms[a].state, AreaState::placed);
    EXPECT_EQ(net->transforms[a].via, a - 1);
    EXPECT_EQ(net->transforms[a].level, a);
    EXPECT_LT(net->transforms[a].max_mm, 1e-6);
  }
  EXPECT_NEAR(net->transforms[1].scale, 0.36, 1e-9);
  // K07 is seen only in the cellar; its project position follows from the placement.
  const auto k07 = apply_transition(net->transforms, 3, areas[3].ties.back().point);
  // The next lines read through the optional, so a missing point has to end the test here.
  ASSERT_TRUE(k07);
  EXPECT_NEAR((*k07)[0], 1.5, 1e-9);
  EXPECT_NEAR((*k07)[1], 6.8, 1e-9);
  EXPECT_NEAR((*k07)[2], -2.88, 1e-9);

  ASSERT_EQ(net->links.size(), 3u);
  // Group g moves its checks by (3g, 0, -4) mm and (0, 2g, 0) mm: 5.0 and 2.0, 7.2 and 4.0, 9.8 and 6.0 mm.
  for (std::size_t l = 0; l < 3; ++l) {
    const LinkCheck& link = net->links[l];
    EXPECT_EQ(link.from, l);
    EXPECT_EQ(link.to, l + 1);
    EXPECT_TRUE(link.tree);
    // The message is dereferenced only when the expectation fails, which is exactly when there is
    // one.
    EXPECT_FALSE(link.message) << *link.message;
    EXPECT_EQ(link.anchors, 4u);
    EXPECT_EQ(link.checks, 2u);
    ASSERT_EQ(link.deviations.size(), 6u);
    // Anchors come first in the list of deviations and the checks follow, so entries 0 to 3 must
    // vanish and 4 and 5 carry the offsets.
    for (std::size_t m = 0; m < 4; ++m) EXPECT_LT(link.deviations[m].distance_mm, 1e-6);
    // For the second link g is 2: the first check deviates by hypot(6, 4) = 7.21 mm and the second
    // by 4 mm. The two signed components below also pin the direction, which a distance would
    // hide.
    const double g = static_cast<double>(l + 1);
    EXPECT_NEAR(link.deviations[4].distance_mm, std::hypot(3 * g, 4.0), 1e-6);
    EXPECT_NEAR(link.deviations[5].distance_mm, 2 * g, 1e-6);
    EXPECT_NEAR(link.deviations[4].dx_mm, 3 * g, 1e-6);
    EXPECT_NEAR(link.deviations[4].dz_mm, -4, 1e-6);
  }
  expect_oracle_placements({Solved{"example", areas, all_available(4), *net}});
}

TEST(TransitionNetwork, VariationsOfTheExample) {
  struct Case {
    const char* name;
    void (*edit)(std::vector<Station>&, std::vector<bool>&);
    // Indices of the areas left without a placement.
    std::vector<std::uint64_t> open;
    std::vector<std::optional<std::string>> messages;  // per link
    // False unless a case says otherwise, so the cases that leave it out expect an incomplete
    // network.
    bool complete{};
  };
  // A message does not by itself leave an area open: moved anchors, bad checks and missing checks
  // still give a placement. An unavailable staircase opens the cellar as well, since the only path
  // to it runs through there, while the facade link stays untouched.
  const Case cases[] = {
      {"anchor_moved_10_mm",
       [](auto& a, auto&) { a[2].ties[1].point[0] += 0.010; },
       {},
       {std::nullopt, std::nullopt, std::nullopt},
       true},
      // Out of the plane of the four anchors the fit leaves a quarter of the move on each of them.
      {"anchor_moved_100_mm",
       [](auto& a, auto&) { a[2].ties[1].point[0] += 0.100; },
       {},
       {std::nullopt, "Passfehler über 20 mm.", std::nullopt}},
      {"staircase_not_available",
       [](auto&, auto& ok) { ok[2] = false; },
       {2, 3},
       {std::nullopt, "Aufnahme fehlt oder wurde verändert.", "Aufnahme fehlt oder wurde verändert."}},
      {"cellar_with_two_anchors",
       [](auto& a, auto&) {
         // The new codes have no partner in the staircase, so two of the four shared anchors
         // remain, one short of the three a placement needs.
         a[3].ties[0].code = "X01";
         a[3].ties[1].code = "X02";
       },
       {3},
       {std::nullopt, std::nullopt, "2 von 3 Passpunkten vorhanden."}},
      {"cellar_check_off",
       [](auto& a, auto&) { a[3].ties[4].point[2] += 0.030; },
       {},
       {std::nullopt, std::nullopt, "Kontrollabweichung über 20 mm."}},
      {"no_checks_on_the_facade",
       [](auto& a, auto&) {
         // Removes entries 4 and 5, the two checks, and keeps the four anchors before them. The
         // loop runs over pointers so that the areas themselves are edited and not copies.
         for (auto* s : {&a[0], &a[1]}) s->ties.erase(s->ties.begin() + 4, s->ties.begin() + 6);
       },
       {},
       {"Unabhängige Kontrolle am Übergang fehlt.", std::nullopt, std::nullopt}},
      // A cycle: two anchors the project axes share with the cellar close the loop without placing it;
      // one of them 25 mm off contradicts the path through facade and staircase.
      {"cycle_with_contradiction",
       [](auto& a, auto&) {
         // Two shared anchors are below the three needed for a fit, so the path of placement stays
         // the same. The new link from area 0 to area 3 comes second, because links are ordered by
         // their first area and then by their second; hence four expected messages with the
         // contradiction at index 1.
         a[0].ties.push_back({"Z01", Role::anchor, std::nullopt, {3, 6, -1}});
         a[0].ties.push_back({"Z02", Role::anchor, std::nullopt, {2, 5, -2 + 0.025}});
         a[3].ties.push_back({"Z01", Role::anchor, std::nullopt, {0.78, 1.96, 0.7}});
         a[3].ties.push_back({"Z02", Role::anchor, std::nullopt, {-0.62, 2.16, -0.3}});
       },
       {},
       {std::nullopt, "Widerspruch zum zweiten Weg über 20 mm.", std::nullopt, std::nullopt}},
  };
  std::vector<Solved> solved;
  for (const Case& c : cases) {
    // Areas and flags start anew for each case, as the edits change them in place.
    auto areas = example_transitions();
    auto available = all_available(4);
    c.edit(areas, available);
    auto net = check_transition_network(areas, available);
    ASSERT_TRUE(net) << c.name << ": " << net.error().text;
    EXPECT_EQ(net->open, c.open) << c.name;
    // Fatal, because the loop after it indexes the links by the number of expected messages.
    ASSERT_EQ(net->links.size(), c.messages.size()) << c.name;
    for (std::size_t l = 0; l < c.messages.size(); ++l)
      EXPECT_EQ(net->links[l].message, c.messages[l]) << c.name << " link " << l;
    EXPECT_EQ(network_is_complete(*net), c.complete) << c.name;
    // Networks are collected so that the interpreter starts once for all cases, and a missing
    // numpy skips only after the expectations above have been evaluated.
    solved.push_back(Solved{c.name, areas, available, *net});
  }
  expect_oracle_placements(solved);
}

TEST(TransitionNetwork, SmallNetworks) {
  // The marks form a right triangle with legs of 4 and 3, so they are not collinear. The shift is
  // applied before the scale: with 0.01 and (1, 2, 3) the first mark becomes (0.01, 0.02, 0.03),
  // an exact hundredth of its project position.
  const auto anchors = [](double s, const Point3& shift) {
    std::vector<Tie> t;
    const Point3 p[] = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {0, 0, 2.5}};
    for (int i = 0; i < 3; ++i)
      t.push_back({"A" + std::to_string(i),
                   Role::anchor,
                   std::nullopt,
                   {(p[i][0] + shift[0]) * s, (p[i][1] + shift[1]) * s, (p[i][2] + shift[2]) * s}});
    return t;
  };
  {  // one area: a reference and nothing else
    auto net = check_transition_network({Station{"P", false, anchors(1, {})}}, {true});
    ASSERT_TRUE(net);
    EXPECT_EQ(net->transforms.size(), 1u);
    EXPECT_TRUE(net->links.empty());
    // No link means no message either, yet a project without a second area does not count as
    // complete.
    EXPECT_FALSE(network_is_complete(*net));
  }
  {  // a relative area scaled by 0.01 is placed with scale 100
    std::vector<Station> areas{{"P", false, anchors(1, {1, 2, 3})}, {"Foto", true, anchors(0.01, {1, 2, 3})}};
    auto net = check_transition_network(areas, {true, true});
    ASSERT_TRUE(net) << net.error().text;
    EXPECT_NEAR(net->transforms[1].scale, 100, 1e-9);
    // Placed by anchors alone, the area still needs a check mark that took no part in the fit.
    EXPECT_EQ(net->links[0].message, "Unabhängige Kontrolle am Übergang fehlt.");
    areas[0].ties.push_back({"C1", Role::check, std::nullopt, {2, 2, 2}});
    // Scaled by 100 this becomes (2, 2, 2.01), 10 mm away from the project's C1 and so below the
    // limit of 20 mm.
    areas[1].ties.push_back({"C1", Role::check, std::nullopt, {0.02, 0.02, 0.0201}});
    net = check_transition_network(areas, {true, true});
    ASSERT_TRUE(net);
    EXPECT_FALSE(net->links[0].message);
    EXPECT_EQ(net->checks_ok, 1u);
    EXPECT_NEAR(net->links[0].deviations.back().distance_mm, 10, 1e-6);
    EXPECT_TRUE(network_is_complete(*net));
  }
  {  // the reference must be there, one flag per area
    std::vector<Station> areas{{"P", false, anchors(1, {})}, {"B", false, anchors(1, {})}};
    // A reference flagged as absent and a list of flags that is too short both end with the same
    // message.
    EXPECT_EQ(check_transition_network(areas, {false, true}).error().text, "Der Projektbezug fehlt.");
    EXPECT_EQ(check_transition_network(areas, {true}).error().text, "Der Projektbezug fehlt.");
    // Flags are in order now, so the message of the area checks comes through; p and P count as
    // the same label.
    areas[1].label = "p";
    EXPECT_EQ(check_transition_network(areas, {true, true}).error().text,
              "Eindeutige Bereichsnamen und höchstens 128 Punkte je Bereich verwenden.");
  }
  {  // collinear anchors cannot place the area; the fit's message stays on the link
    // Marks at 0, 1 and 2 on the x axis leave the turn about that axis undetermined, although
    // three shared anchors are enough in number.
    std::vector<Station> areas{{"P", false, {}}, {"B", false, {}}};
    for (int i = 0; i < 3; ++i)
      for (auto& s : areas)
        s.ties.push_back({"L" + std::to_string(i), Role::anchor, std::nullopt, {double(i), 0, 0}});
    auto net = check_transition_network(areas, {true, true});
    ASSERT_TRUE(net);
    EXPECT_EQ(net->open, std::vector<std::uint64_t>{1});
    ASSERT_TRUE(net->links[0].message);
    // Only the general text is ruled out: the link must keep the specific reason, whose wording is
    // not fixed here.
    EXPECT_NE(*net->links[0].message, "Keine Verbindung zum Projekt.");
  }
}

}  // namespace
