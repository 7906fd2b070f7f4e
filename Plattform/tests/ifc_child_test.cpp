// The geometry evaluation in a child process: the same bytes give the same triangles in two children, and
// a child that fails, answers nonsense or is cancelled costs a message.
#include "Grundlage/tests/support/fixture.hpp"
#include "Plattform/ifcprozess/child.hpp"

#include <gtest/gtest.h>

#include "Plattform/tests/support/mesh_area.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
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

}  // namespace
