// The geometry evaluation in a child process: the same bytes give the same triangles in two children, and
// a child that fails, answers nonsense or is cancelled costs a message.
#include "Grundlage/tests/support/fixture.hpp"
#include "Plattform/ifcprozess/child.hpp"

#include <gtest/gtest.h>

#include "Plattform/tests/support/mesh_area.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {
using namespace plattform::ifc;

using grundlage::testing::read_fixture;

const std::string examples = ORTVAL_SOURCE_DIR "/../shared/data/ifc/";
const std::string failed = "Die IFC-Datei ließ sich nicht auswerten. Eigenes Modell bleibt verfügbar.";

// Also with the address space `ulimit -v 8000000` leaves (KiB): the layout must not depend on what the
// limit allows.
TEST(IfcChild, TheSameBytesGiveTheSameTrianglesInTwoChildren) {
  struct Case {
    const char* file;
    ChildLimits limits;
  };
  const ChildLimits ulimited{.address_space = 8'000'000ull << 10};
  const Case cases[] = {{"slab-openings.ifc", {}},
                        {"wall-standard-case.ifc", {}},
                        {"bath-csg-solid.ifc", {}},
                        {"slab-openings.ifc", ulimited},
                        {"reinforcing-assembly.ifc", ulimited},
                        {"basin-advanced-brep.ifc", ulimited}};
  for (const auto& c : cases) {
    const std::string text = read_fixture(examples + c.file);
    // Every record number is asked for: those that are no products come back without a mesh.
    std::vector<ChildProduct> products;
    for (std::uint64_t n = 1; n <= 400; ++n) products.push_back({n, {}, {}});
    const auto first = evaluate_in_child(text, products, nullptr, c.limits);
    ASSERT_TRUE(first) << c.file << ": " << first.error();
    EXPECT_TRUE(first->fixed_layout);
    const auto second = evaluate_in_child(text, products, nullptr, c.limits);
    ASSERT_TRUE(second) << c.file << ": " << second.error();
    std::size_t meshes = 0;
    for (std::size_t k = 0; k < products.size(); ++k) {
      const auto &a = first->bodies[k], &b = second->bodies[k];
      ASSERT_EQ(a.mesh.has_value(), b.mesh.has_value()) << c.file << " #" << a.number;
      if (!a.mesh) continue;
      ++meshes;
      EXPECT_EQ(a.mesh->origin, b.mesh->origin) << c.file << " #" << a.number;
      EXPECT_EQ(a.mesh->positions, b.mesh->positions) << c.file << " #" << a.number;
      EXPECT_EQ(a.mesh->indices, b.mesh->indices) << c.file << " #" << a.number;
    }
    EXPECT_GT(meshes, 0u) << c.file;
  }
}

// The request goes out as far as the pipe takes it at once, the rest from a thread: a text of most of a
// megabyte and a product list larger than the pipe holds reach the child whole, taken by the child
// started ahead (usual limits) or by one started for it (other limits), and give the same slab.
TEST(IfcChild, ARequestLargerThanThePipeReachesTheChildWhole) {
  const std::string slab = read_fixture(examples + "slab-openings.ifc");
  struct Case {
    int records, products;  // unused points added to the text, numbers asked for that are no records
  };
  for (const Case c : {Case{0, 60000}, Case{20000, 0}, Case{20000, 60000}}) {
    std::string text = slab, points;
    for (int k = 0; k < c.records; ++k)
      points += "#" + std::to_string(100000 + k) + "=IFCCARTESIANPOINT((0.,0.,0.));\n";
    text.insert(text.rfind("ENDSEC;"), points);
    std::vector<ChildProduct> products{{302, {}, {}}};
    for (int k = 0; k < c.products; ++k) products.push_back({static_cast<std::uint64_t>(200000 + k), {}, {}});
    std::vector<Mesh> slabs;
    for (const ChildLimits& limits : {ChildLimits{}, ChildLimits{}, ChildLimits{.wall_seconds = 599}}) {
      // A moment apart, as a user reads: the child started ahead after the last reading is there.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const auto r = evaluate_in_child(text, products, nullptr, limits);
      ASSERT_TRUE(r) << c.records << "/" << c.products << ": " << r.error();
      ASSERT_EQ(r->bodies.size(), products.size());
      ASSERT_TRUE(r->bodies.front().mesh) << c.records << "/" << c.products;
      EXPECT_FALSE(r->bodies.back().mesh && c.products > 0);
      slabs.push_back(*r->bodies.front().mesh);
    }
    for (const Mesh& m : slabs) {
      EXPECT_EQ(m.positions, slabs.front().positions) << c.records << "/" << c.products;
      EXPECT_EQ(m.indices, slabs.front().indices) << c.records << "/" << c.products;
    }
  }
}

using plattform::ifc::testing::mesh_area;

// A text evaluated in parts, each by a child of its own that reads only the records its products need,
// gives every product the body one child gives it (the elemented wall's parts cut by the openings of the
// wall in another part, mapped items, every kind of solid of the examples), the same from reading to
// reading.
TEST(IfcChild, PartsGiveTheBodiesOfOneChild) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(examples))
    if (entry.path().extension() == ".ifc") files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 21u) << examples;
  for (const std::string& file : files) {
    const std::string text = read_fixture(examples + file);
    std::vector<ChildProduct> products;
    for (std::uint64_t n = 1; n <= 3000; ++n) products.push_back({n, {}, {}});
    const auto one = evaluate_in_child(text, products, nullptr, {.parts = 1});
    const auto parted = evaluate_in_child(text, products, nullptr, {.parts = 4});
    const auto again = evaluate_in_child(text, products, nullptr, {.parts = 4});
    ASSERT_TRUE(one && parted && again) << file;
    EXPECT_TRUE(parted->fixed_layout);
    EXPECT_EQ(parted->length_factor, one->length_factor);
    ASSERT_EQ(parted->bodies.size(), products.size());
    std::size_t meshes = 0;
    for (std::size_t k = 0; k < products.size(); ++k) {
      const auto &a = one->bodies[k], &b = parted->bodies[k], &c = again->bodies[k];
      ASSERT_EQ(b.number, products[k].number);
      ASSERT_EQ(a.mesh.has_value(), b.mesh.has_value()) << file << " #" << a.number;
      if (!a.mesh) continue;
      ++meshes;
      EXPECT_NEAR(mesh_area(*b.mesh), mesh_area(*a.mesh), 1e-6 * mesh_area(*a.mesh))
          << file << " #" << a.number;
      EXPECT_EQ(b.mesh->positions, c.mesh->positions) << file << " #" << a.number;
      EXPECT_EQ(b.mesh->indices, c.mesh->indices) << file << " #" << a.number;
    }
    EXPECT_GT(meshes, 0u) << file;
  }
}

TEST(IfcChild, AFailingChildIsAMessage) {
  const std::string text = read_fixture(examples + "slab-openings.ifc");
  const std::vector<ChildProduct> products{{1, {}, {}}};
#if !defined(__SANITIZE_ADDRESS__)
  // One MiB of address space holds not even the text.
  const auto small = evaluate_in_child(text, products, nullptr, {.address_space = 1ull << 20});
  ASSERT_FALSE(small);
  EXPECT_EQ(small.error(), failed + " Grund: Speichergrenze erreicht.");
#endif
  // A program that answers something else.
  const auto echo = evaluate_in_child(text, products, nullptr, {}, "/bin/echo");
  ASSERT_FALSE(echo);
  EXPECT_EQ(echo.error(), failed + " Grund: Antwort unlesbar.");
  std::atomic<bool> cancel{true};
  EXPECT_EQ(evaluate_in_child(text, products, &cancel).error(), "Abgebrochen.");
  // A proxy of 2,000 spheres is beyond the reading's budget.
  std::string spheres, list;
  for (int k = 0; k < 2000; ++k) {
    spheres += "#" + std::to_string(1000 + k) + "=IFCSPHERE(#6,1.);\n";
    list += (k ? ",#" : "#") + std::to_string(1000 + k);
  }
  const std::string costly =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
      "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
      "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(#4),#2);\n#2=IFCUNITASSIGNMENT((#3));\n"
      "#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#6,$)"
      ";\n"
      "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n#7=IFCLOCALPLACEMENT($,#6);\n" +
      spheres + "#31=IFCSHAPEREPRESENTATION(#4,'Body','CSG',(" + list +
      "));\n#32=IFCPRODUCTDEFINITIONSHAPE($,$,(#31));\n"
      "#33=IFCBUILDINGELEMENTPROXY('3XQ$n5SLP5MBLyL442paFx',$,'X',$,$,#7,#32,$,$);\nENDSEC;\n"
      "END-ISO-10303-21;\n";
  const std::vector<ChildProduct> proxy{{33, {}, {}}};
  const auto refused = evaluate_in_child(costly, proxy, nullptr);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Die Datei ist zu aufwendig für die 3D-Ansicht.");
}

// Stand-ins for a child that hangs: one that reads the request and then sleeps, and one that never reads
// it (the request is larger than the pipe holds). Each is a script of ours in a fresh folder.
struct Hanging {
  std::filesystem::path folder;
  std::string reads_then_sleeps, never_reads;
  Hanging() {
    folder = std::filesystem::temp_directory_path() / ("ifc-child-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    reads_then_sleeps = write("reads", "#!/bin/sh\ncat >/dev/null\nexec sleep 600\n");
    never_reads = write("sleeps", "#!/bin/sh\nexec sleep 600\n");
  }
  ~Hanging() { std::filesystem::remove_all(folder); }
  std::string write(const char* name, const char* script) {
    const auto path = folder / name;
    std::ofstream(path) << script;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }
};

TEST(IfcChild, AHangingChildIsEndedByTheClock) {
  Hanging hanging;
  const std::string text(4u << 20, ' ');
  const std::vector<ChildProduct> products{{1, {}, {}}};
  for (const std::string& program : {hanging.reads_then_sleeps, hanging.never_reads}) {
    const auto started = std::chrono::steady_clock::now();
    const auto r = evaluate_in_child(text, products, nullptr, {.wall_seconds = 1}, program);
    ASSERT_FALSE(r) << program;
    EXPECT_EQ(r.error(), failed + " Grund: Zeitlimit überschritten.") << program;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << program;
  }
}

// A reading that hangs holds up no other, and cancelling it ends its child at once.
TEST(IfcChild, ReadingsRunBesideEachOtherAndCancelAtOnce) {
  Hanging hanging;
  const std::string text = read_fixture(examples + "slab-openings.ifc");
  std::vector<ChildProduct> products;
  for (std::uint64_t n = 1; n <= 200; ++n) products.push_back({n, {}, {}});
  std::atomic<bool> cancel{false}, done{false};
  std::expected<ChildResult, std::string> stuck;
  std::thread first([&] {
    stuck = evaluate_in_child(text, products, &cancel, {.wall_seconds = 0}, hanging.reads_then_sleeps);
    done = true;
  });
  const auto next = evaluate_in_child(text, products, nullptr);
  EXPECT_TRUE(next) << next.error();
  EXPECT_FALSE(done);
  const auto cancelled = std::chrono::steady_clock::now();
  cancel = true;
  first.join();
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(2));
  ASSERT_FALSE(stuck);
  EXPECT_EQ(stuck.error(), "Abgebrochen.");
}

// Stand-ins: a child that writes without end.
TEST(IfcChild, AnAnswerBeyondTheLimitsEndsTheChild) {
  Hanging hanging;
  const std::string endless = hanging.write("endless", "#!/bin/sh\nexec cat /dev/zero\n");
  const std::vector<ChildProduct> products{{1, {}, {}}};
  const auto started = std::chrono::steady_clock::now();
  const auto r = evaluate_in_child("ISO-10303-21;", products, nullptr, {}, endless);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), failed + " Grund: Antwort zu groß.");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// An answer of one product, its mesh with these corners and indices, or with `flags` alone.
std::string answer_of(std::uint64_t positions, const std::vector<std::uint32_t>& indices,
                      std::string_view refusal = {}, std::uint8_t flags = 1) {
  std::string a(wire::answer_magic);
  auto put = [&](const auto& v) { a.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(std::uint8_t{1});
  put(1.0);
  put(std::uint8_t{0});
  put(std::uint64_t{1});
  put(std::uint64_t{7});
  put(static_cast<std::uint8_t>(flags | (refusal.empty() ? 0 : 2)));
  if (!refusal.empty()) {
    put(static_cast<std::uint64_t>(refusal.size()));
    a.append(refusal);
  }
  if (flags & 1) {
    for (int k = 0; k < 3; ++k) put(0.0);
    put(positions);
    for (std::uint64_t k = 0; k < std::min<std::uint64_t>(positions, 16); ++k)
      for (float c : {float(k), 0.f, float(k % 2)}) put(c);
    put(static_cast<std::uint64_t>(indices.size()));
    for (std::uint32_t i : indices) put(i);
  }
  a.append(wire::answer_end);
  return a;
}

// A child's answer once its meshes passed the whole text's triangles: the length factor, no product.
std::string over_answer() {
  std::string a = answer_of(3, {0, 1, 2});
  a.resize(wire::answer_magic.size() + 1 + 8 + 1);
  const std::uint64_t count = wire::over_count;
  a.append(reinterpret_cast<const char*>(&count), sizeof count);
  return a.append(wire::answer_end);
}

// The answer check: counts are charged to the whole text's triangles before their meshes are taken, so
// an answer announcing more is refused unread; index counts not a multiple of three and texts not in
// UTF-8 are out of form.
TEST(IfcChild, TheAnswerCheckRefusesWhatNoChildOfOursWrites) {
  const std::vector<ChildProduct> products{{7, {}, {}}};
  enum Outcome { read, unreadable, over };
  struct Case {
    const char* name;
    std::string answer;
    Outcome outcome;
  };
  const Case cases[] = {
      {"a triangle", answer_of(3, {0, 1, 2}), read},
      {"a refusal in UTF-8", answer_of(3, {0, 1, 2}, "Radius ungültig ä"), read},
      {"four indices", answer_of(4, {0, 1, 2, 3}), unreadable},
      {"a refusal not in UTF-8", answer_of(3, {0, 1, 2}, "Radius \xFF"), unreadable},
      {"more corners than the triangles allow", answer_of(7, {0, 1, 2}), over},
      {"corners announced beyond the answer", answer_of(1ull << 40, {0, 1, 2}), over},
      {"indices beyond the triangles", answer_of(3, {0, 1, 2, 0, 2, 1, 1, 2, 0}), over},
      {"mesh and its refusal as too many", answer_of(3, {0, 1, 2}, {}, 9), unreadable},
      {"the child's word that its meshes passed the triangles", over_answer(), over},
      {"that word with a product after it", over_answer() + answer_of(3, {0, 1, 2}), unreadable},
  };
  for (const Case& c : cases) {
    wire::Budget budget{6, 6};  // two triangles
    const auto r = wire::parse_answer(c.answer, products, budget);
    ASSERT_EQ(r.has_value(), c.outcome != unreadable) << c.name;
    if (!r) continue;
    EXPECT_EQ(r->over_triangles, c.outcome == over) << c.name;
    EXPECT_EQ(r->bodies.empty(), c.outcome == over) << c.name;
    // The length factor comes through either way: a scale that does not fit is told before the size.
    EXPECT_EQ(r->length_factor, 1.0) << c.name;
    EXPECT_FALSE(r->factor_uncertain) << c.name;
  }
  // A mesh the child kept for itself: no mesh, the product marked.
  wire::Budget budget{6, 6};
  const auto kept = wire::parse_answer(answer_of(0, {}, {}, 8), products, budget);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->bodies[0].too_many);
  EXPECT_FALSE(kept->bodies[0].mesh);
}

struct Process {
  pid_t pid;
  char state;
};

// The geometry children of this process.
std::vector<Process> geometry_children() {
  std::vector<Process> out;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string line;
    std::getline(in, line);
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > line.size()) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == ::getpid() && line.substr(open + 1, close - open - 1) == "ortval-ifc-geom")
      out.push_back({std::stoi(name), state});
  }
  return out;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits up to five seconds for the children to come to `wanted`; what they came to.
std::vector<Process> children_until(const std::function<bool(const std::vector<Process>&)>& wanted) {
  auto now = geometry_children();
  for (int k = 0; k < 250 && !wanted(now); ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    now = geometry_children();
  }
  return now;
}

// Before it reads a request the child has shut itself in: a system call filter, no new privileges, no
// environment, the root as its folder, no descriptor of ours beyond its pipes, no core file, and an
// address space that leaves the machine's memory to the other children of a reading. It still reads.
TEST(IfcChild, TheChildIsShutInBeforeItReadsARequest) {
#if defined(__SANITIZE_ADDRESS__)
  // Sanitizer builds go without the call filter and the address limit.
  constexpr std::string_view confined = "NoNewPrivs:\t1";
  constexpr bool bounded = false;
#else
  constexpr std::string_view confined = "Seccomp:\t2";
  constexpr bool bounded = true;
#endif
  ::setenv("ORTVAL_PROBE", "geheim", 1);
  const int leaked = ::open("/dev/null", O_RDONLY);  // inherited unless the child closes it
  const std::string text = read_fixture(examples + "slab-openings.ifc");
  std::string status;
  pid_t child = 0;
  {
    ChildReading reading(text);
    children_until([&](const std::vector<Process>& now) {
      for (const Process& p : now) {
        status = read_text("/proc/" + std::to_string(p.pid) + "/status");
        if (status.find(confined) != std::string::npos) child = p.pid;
      }
      return child != 0;
    });
    ASSERT_NE(child, 0) << status;
    const std::string proc = "/proc/" + std::to_string(child);
    EXPECT_NE(status.find("NoNewPrivs:\t1"), std::string::npos) << status;
    EXPECT_EQ(read_text(proc + "/environ"), "");
    EXPECT_EQ(std::filesystem::read_symlink(proc + "/cwd"), "/");
    std::set<std::string> fds;
    for (const auto& e : std::filesystem::directory_iterator(proc + "/fd")) fds.insert(e.path().filename());
    EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2"}));
    std::istringstream limits(read_text(proc + "/limits"));
    std::uint64_t core = 1, space = 0;
    for (std::string line; std::getline(limits, line);) {
      if (line.starts_with("Max core file size")) core = std::stoull(line.substr(26));
      if (bounded && line.starts_with("Max address space")) space = std::stoull(line.substr(26));
    }
    EXPECT_EQ(core, 0u);
    const auto memory = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    EXPECT_LE(space * (kParts + 1), memory);
    const std::vector<ChildProduct> slab{{302, {}, {}}};
    const auto r = reading.finish(slab, nullptr);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->bodies[0].mesh);
  }
  ::close(leaked);
  ::unsetenv("ORTVAL_PROBE");
}

// A finished reading leaves no child behind, not even one ended and not yet reaped; a child waits ahead
// only while a window holds one, and goes with the last hold.
TEST(IfcChild, NoChildOutlivesItsUse) {
  const std::string text = read_fixture(examples + "slab-openings.ifc");
  const std::vector<ChildProduct> slab{{302, {}, {}}};
  auto none = [](const std::vector<Process>& now) { return now.empty(); };
  // As many waiting as a reading has parts.
  auto all_waiting = [](const std::vector<Process>& now) {
    return now.size() == kParts &&
           std::all_of(now.begin(), now.end(), [](const Process& p) { return p.state == 'S'; });
  };
  ASSERT_TRUE(evaluate_in_child(text, slab, nullptr));
  EXPECT_TRUE(children_until(none).empty());
  {
    const auto window = hold_spare_child();
    const auto second = hold_spare_child();
    EXPECT_EQ(children_until(all_waiting).size(), kParts);
    ASSERT_TRUE(evaluate_in_child(text, slab, nullptr));
    EXPECT_EQ(children_until(all_waiting).size(), kParts);
  }
  EXPECT_TRUE(children_until(none).empty());
}

}  // namespace
