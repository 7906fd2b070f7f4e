// The geometry child: reads one request from standard input, evaluates it single-threaded with address
// randomisation switched off (re-executing itself once to get it), and writes the answer to standard
// output. Its limits (address space, CPU time, the whole text's triangles) come as arguments. Before it
// reads a request it shuts itself in: no core file, no descriptors but its standard ones, no environment,
// the root as its folder, and a system call filter that lets it compute, read and write its pipes and
// nothing else: no opening, connecting or executing.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <poll.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "Plattform/ifc/geometry.hpp"
#include "Plattform/ifcprozess/child.hpp"
#include "Plattform/ifcprozess/child_heap.hpp"

namespace {
using namespace plattform::ifc;

// The request through a buffer of our own (outside the heap, whose layout the evaluation depends on): a
// product's fields are a few bytes each, and a read of the pipe for each cost a large file's request tens
// of thousands of calls.
struct Input {
  char buffer[1 << 16];
  std::size_t at = 0, end = 0;
} input;

bool read_all(void* to, std::size_t n) {
  auto* p = static_cast<char*>(to);
  while (n > 0) {
    if (input.at == input.end) {
      // What fills the buffer at least goes in directly.
      char* into = n >= sizeof input.buffer ? p : input.buffer;
      const ssize_t got = ::read(0, into, into == p ? n : sizeof input.buffer);
      if (got <= 0) return false;
      if (into == p) {
        p += got;
        n -= static_cast<std::size_t>(got);
        continue;
      }
      input.at = 0;
      input.end = static_cast<std::size_t>(got);
    }
    const std::size_t take = std::min(n, input.end - input.at);
    std::memcpy(p, input.buffer + input.at, take);
    input.at += take;
    p += take;
    n -= take;
  }
  return true;
}

template <class T>
bool read_value(T& v) {
  return read_all(&v, sizeof v);
}

bool read_string(std::string& s, std::uint64_t limit) {
  std::uint64_t n = 0;
  if (!read_value(n) || n > limit) return false;
  s.resize(n);
  return read_all(s.data(), n);
}

struct Out {
  std::string buffer;
  template <class T>
  void value(const T& v) {
    buffer.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void text(std::string_view s) {
    value(static_cast<std::uint64_t>(s.size()));
    buffer.append(s);
  }
  bool flush() {
    std::size_t at = 0;
    while (at < buffer.size()) {
      const ssize_t put = ::write(1, buffer.data() + at, buffer.size() - at);
      if (put <= 0) return false;
      at += static_cast<std::size_t>(put);
    }
    return true;
  }
};

// The heap the evaluation will use, its pages touched while no request is there yet (a child started
// ahead waits for one): the evaluation then spends no time in the kernel's first touch of each page. Large
// blocks come from the heap too, and freed memory stays with the process. Every child takes and frees the
// same blocks, touched or not, so that where the evaluation's blocks lie is the same in each.
void prepare_heap() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  pollfd in{0, POLLIN, 0};
  const bool waiting = ::poll(&in, 1, 0) == 0;
  // In blocks below the mapping threshold, so that they come from the heap; freed, they join its top.
  constexpr std::size_t kBlock = 16u << 20, kBlocks = 4;
  volatile char* blocks[kBlocks] = {};
  for (auto& b : blocks) {
    b = static_cast<volatile char*>(std::malloc(kBlock));
    if (b && waiting)
      for (std::size_t k = 0; k < kBlock; k += 4096) b[k] = 0;
  }
  for (std::size_t k = kBlocks; k-- > 0;) std::free(const_cast<char*>(blocks[k]));
}

// A small model of the kinds most files hold (a wall with an opening, a mapped face set), read and
// evaluated while no request is there yet: the libraries' first use of their code and tables then lies
// before a reading. Every child reads it, so that the heap a reading starts from is the same in each.
constexpr std::string_view kWarmUp =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
    "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
    "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(#4),#2);\n#2=IFCUNITASSIGNMENT((#3));\n"
    "#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#6,$);"
    "\n"
    "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n#7=IFCLOCALPLACEMENT($,#6);\n"
    "#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,2.,0.2);\n#11=IFCDIRECTION((0.,0.,1.));\n"
    "#12=IFCEXTRUDEDAREASOLID(#10,$,#11,2.5);\n#13=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#12));\n"
    "#14=IFCPRODUCTDEFINITIONSHAPE($,$,(#13));\n#15=IFCWALL('2XQ$n5SLP5MBLyL442paFx',$,'W',$,$,#7,#14,$,$);\n"
    "#20=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.8,0.4);\n#21=IFCEXTRUDEDAREASOLID(#20,$,#11,1.);\n"
    "#22=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#21));\n#23=IFCPRODUCTDEFINITIONSHAPE($,$,(#22));\n"
    "#24=IFCCARTESIANPOINT((0.,0.,1.));\n#25=IFCAXIS2PLACEMENT3D(#24,$,$);\n#26=IFCLOCALPLACEMENT(#7,#25);\n"
    "#27=IFCOPENINGELEMENT('1XQ$n5SLP5MBLyL442paFx',$,'O',$,$,#26,#23,$,$);\n"
    "#28=IFCRELVOIDSELEMENT('0XQ$n5SLP5MBLyL442paFx',$,$,$,#15,#27);\n"
    "#30=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(0.,1.,0.),(0.,0.,1.)));\n"
    "#31=IFCTRIANGULATEDFACESET(#30,$,.T.,((1,3,2),(1,2,4),(1,4,3),(2,3,4)),$);\n"
    "#32=IFCSHAPEREPRESENTATION(#4,'Body','Tessellation',(#31));\n#33=IFCREPRESENTATIONMAP(#6,#32);\n"
    "#34=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#5,1.,$);\n#35=IFCMAPPEDITEM(#33,#34);\n"
    "#36=IFCSHAPEREPRESENTATION(#4,'Body','MappedRepresentation',(#35));\n"
    "#37=IFCPRODUCTDEFINITIONSHAPE($,$,(#36));\n"
    "#38=IFCBUILDINGELEMENTPROXY('3XQ$n5SLP5MBLyL442paFx',$,'X',$,$,#7,#37,$,$);\nENDSEC;\n"
    "END-ISO-10303-21;\n";

void warm_up() {
  GeometryModel model(kWarmUp);
  for (std::uint64_t product : {15, 38}) (void)model.evaluate(product);
}

// The code of the libraries mapped in while no request is there yet: the evaluation of a kind of item
// the warm-up did not meet then finds its code's pages in place instead of faulting each in. Read without
// the heap, so that every child's heap is the same whether it waited or not.
void map_code() {
  pollfd in{0, POLLIN, 0};
  if (::poll(&in, 1, 0) != 0) return;
  static char maps[1 << 18];
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::size_t size = 0;
  for (ssize_t got; size < sizeof maps && (got = ::read(fd, maps + size, sizeof maps - size)) > 0;)
    size += static_cast<std::size_t>(got);
  ::close(fd);
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Lines "from-to perms …", the addresses in hexadecimal.
  for (std::size_t at = 0; at < size;) {
    std::size_t end = at;
    while (end < size && maps[end] != '\n') ++end;
    const char* p = maps + at;
    const char* const stop = maps + end;
    auto hex = [&](std::uintptr_t& v) {
      v = 0;
      for (; p < stop && std::isxdigit(static_cast<unsigned char>(*p)); ++p)
        v = v * 16 + static_cast<std::uintptr_t>(
                         std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (*p | 0x20) - 'a' + 10);
    };
    std::uintptr_t from = 0, to = 0;
    hex(from);
    if (p < stop && *p == '-') ++p;
    hex(to);
    const bool code = stop - p >= 4 && p[0] == ' ' && p[1] == 'r' && p[3] == 'x';
    if (code)
      for (std::uintptr_t a = from; a < to; a += page) (void)*reinterpret_cast<const volatile char*>(a);
    at = end + 1;
  }
}

// The system calls evaluating needs; opening, connecting and executing fail with EPERM (a library that
// tries gets its error), any other ends the child (SIGSYS).
bool confine() {
// The address sanitizer's runtime makes calls of its own that no list here can foresee (its leak check at
// exit starts a tracing thread): its builds go without the call filter, as they go without the address limit.
#if (defined(__x86_64__) || defined(__aarch64__)) && !defined(__SANITIZE_ADDRESS__)
#if defined(__x86_64__)
  constexpr std::uint32_t arch = AUDIT_ARCH_X86_64;
#else
  constexpr std::uint32_t arch = AUDIT_ARCH_AARCH64;
#endif
  constexpr std::uint32_t kill = SECCOMP_RET_KILL_PROCESS, allow = SECCOMP_RET_ALLOW,
                          refuse = SECCOMP_RET_ERRNO | EPERM;
  const auto own = static_cast<std::uint32_t>(::getpid());
  std::vector<sock_filter> f {
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0), BPF_STMT(BPF_RET | BPF_K, kill),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
        // The x32 calls alongside.
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1), BPF_STMT(BPF_RET | BPF_K, kill),
#endif
  };
  auto answer = [&](long nr, std::uint32_t action) {
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 1));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, action));
  };
  // Only with this first argument (the low word: the filter sees 32 bits at a time).
  auto answer_if = [&](long nr, std::uint32_t first) {
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 4));
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, first, 0, 1));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, allow));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, kill));
  };
  for (long nr : {
         SYS_read, SYS_write, SYS_readv, SYS_writev, SYS_close, SYS_lseek, SYS_fstat, SYS_newfstatat, SYS_brk,
             SYS_mmap, SYS_munmap, SYS_mremap, SYS_madvise, SYS_mprotect, SYS_futex, SYS_exit, SYS_exit_group,
             SYS_rt_sigreturn, SYS_rt_sigprocmask, SYS_rt_sigaction, SYS_getpid, SYS_gettid,
             SYS_clock_gettime, SYS_clock_getres, SYS_gettimeofday, SYS_nanosleep, SYS_clock_nanosleep,
             SYS_sched_yield, SYS_sched_getaffinity, SYS_getrandom, SYS_restart_syscall, SYS_ppoll,
#if defined(__x86_64__)
             SYS_poll,
#endif
             SYS_getrusage, SYS_sysinfo, SYS_uname
       })
    answer(nr, allow);
  // Abort signals its own process only; the layout is only asked for.
  answer_if(SYS_tgkill, own);
  answer_if(SYS_personality, 0xffffffffu);
  for (long nr : {
         SYS_openat, SYS_openat2, SYS_socket, SYS_connect, SYS_execve, SYS_execveat,
#if defined(__x86_64__)
             SYS_open, SYS_creat,
#endif
             SYS_socketpair
       })
    answer(nr, refuse);
  f.push_back(BPF_STMT(BPF_RET | BPF_K, kill));
  const sock_fprog program{static_cast<unsigned short>(f.size()), f.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
#endif
}

int run(std::uint64_t triangles) {
  const int persona = ::personality(0xffffffff);
  const bool fixed = persona != -1 && (persona & ADDR_NO_RANDOMIZE);
  prepare_heap();
  map_code();
  warm_up();
  if (!confine()) return wire::exit_unconfined;
  std::string magic(wire::request_magic.size(), '\0');
  if (!read_all(magic.data(), magic.size()) || magic != wire::request_magic) return wire::exit_input;
  // The text comes first, so that it is read while the caller still gathers the products: evaluated
  // whole, or, for a part of the products, the records they need found meanwhile.
  std::uint8_t whole = 0;
  std::string text;
  if (!read_value(whole) || whole > 1 || !read_string(text, 1ull << 30)) return wire::exit_input;
  // Never taken apart: the process ends after the answer, and tearing down a large model's meshes would
  // cost a good part of the reading.
  GeometryModel* read = nullptr;
  std::optional<RecordGraph> graph;
  if (whole) {
    read = new GeometryModel(text);
    text.clear();
    text.shrink_to_fit();
  } else {
    graph.emplace(text);
  }
  std::uint64_t count = 0;
  if (!read_value(count) || count > 1'000'000) return wire::exit_input;
  std::vector<ChildProduct> products(count);
  for (auto& p : products) {
    std::uint64_t attributes = 0, openings = 0;
    if (!read_value(p.number) || !read_value(attributes) || attributes > 1000) return wire::exit_input;
    p.attributes.resize(attributes);
    for (auto& a : p.attributes)
      if (!read_string(a, 1ull << 26)) return wire::exit_input;
    if (!read_value(openings) || openings > 1'000'000) return wire::exit_input;
    p.openings.resize(openings);
    for (auto& o : p.openings)
      if (!read_value(o)) return wire::exit_input;
  }
  if (!whole) {
    std::vector<std::uint64_t> numbers;
    numbers.reserve(products.size());
    for (const auto& p : products) numbers.push_back(p.number);
    const std::string part = graph->part(numbers);
    graph.reset();
    text.clear();
    text.shrink_to_fit();
    read = new GeometryModel(part, false);
    if (!read->failure()) read->convert(numbers);
  }
  GeometryModel& model = *read;
  // Ended as after an answer: the model is left to the process's end, never taken apart.
  if (model.failure()) ::_exit(wire::exit_costly);
  Out out;
  out.buffer.append(wire::answer_magic);
  out.value(static_cast<std::uint8_t>(fixed));
  out.value(model.length_factor());
  out.value(static_cast<std::uint8_t>(model.factor_uncertain()));
  const std::size_t header = out.buffer.size();
  out.value(count);
  // What the whole text's triangles allow, three corners and three indices to a triangle: a mesh beyond
  // is no body, and once the meshes sent pass it no further product is meshed.
  const std::uint64_t most = 3 * triangles;
  std::uint64_t sent_positions = 0, sent_indices = 0;
  for (const auto& p : products) {
    out.value(p.number);
    std::optional<std::string> decode_error;
    if (!p.attributes.empty() && !model.holds(p.number))
      decode_error = model.decode_product(p.number, p.attributes, p.openings);
    auto mesh = decode_error ? std::nullopt : model.evaluate(p.number);
    const bool too_many = mesh && (mesh->positions.size() > most || mesh->indices.size() > most);
    if (too_many) mesh.reset();
    if (mesh) {
      sent_positions += mesh->positions.size();
      sent_indices += mesh->indices.size();
      if (sent_positions > most || sent_indices > most) {
        // The meshes are dropped, the length factor still goes out: the caller tells a scale that does
        // not fit before the size.
        out.buffer.resize(header);
        out.value(wire::over_count);
        out.buffer.append(wire::answer_end);
        ::_exit(out.flush() ? 0 : wire::exit_input);
      }
    }
    const auto refusal = model.refusal(p.number);
    out.value(static_cast<std::uint8_t>((mesh ? 1 : 0) | (refusal ? 2 : 0) | (decode_error ? 4 : 0) |
                                        (too_many ? 8 : 0)));
    if (refusal) out.text(*refusal);
    if (decode_error) out.text(*decode_error);
    if (mesh) {
      for (double c : mesh->origin) out.value(c);
      out.value(static_cast<std::uint64_t>(mesh->positions.size()));
      for (const auto& q : mesh->positions)
        out.buffer.append(reinterpret_cast<const char*>(q.data()), sizeof q);
      out.value(static_cast<std::uint64_t>(mesh->indices.size()));
      out.buffer.append(reinterpret_cast<const char*>(mesh->indices.data()),
                        mesh->indices.size() * sizeof(std::uint32_t));
    }
  }
  out.buffer.append(wire::answer_end);
  const bool sent = out.flush();
  ::close(1);  // the caller has the whole answer now, not only once the process has given back its memory
  ::_exit(sent ? 0 : wire::exit_input);
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the caller's beyond the pipes: its other descriptors, its folder, its environment.
  if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
    for (int fd = 3, end = static_cast<int>(::sysconf(_SC_OPEN_MAX)); fd < end; ++fd) ::close(fd);
  if (::chdir("/") != 0) return wire::exit_unconfined;
  ::clearenv();
  // No core file of the text, wherever the user's core files go.
  const rlimit no_core{0, 0};
  if (::setrlimit(RLIMIT_CORE, &no_core) != 0) return wire::exit_unconfined;
  // The evaluation orders what it builds by address: the same layout for the same bytes needs address
  // randomisation off, which applies from the next exec on. The caller starts us so; started otherwise,
  // we start ourselves again. Where the system refuses, the child evaluates all the same and says so.
  const int persona = ::personality(0xffffffff);
  if (persona != -1 && !(persona & ADDR_NO_RANDOMIZE)) {
    if (::personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE) != -1) {
      char* none[] = {nullptr};
      ::execve("/proc/self/exe", argv, none);
    }
  }
  // Limits: address space in bytes, CPU seconds, the whole text's triangles.
  std::uint64_t triangles = ChildLimits{}.triangles;
  if (argc >= 4) triangles = std::strtoull(argv[3], nullptr, 10);
  if (argc >= 3) {
    const rlimit space{std::strtoull(argv[1], nullptr, 10), std::strtoull(argv[1], nullptr, 10)};
    // The hard CPU limit a little later: at the soft one the child gets SIGXCPU, which tells the caller
    // the reason; at the hard one the kernel sends SIGKILL, indistinguishable from any other kill.
    const rlim_t seconds = std::strtoull(argv[2], nullptr, 10);
    const rlimit cpu{seconds, seconds + 5};
#if !defined(__SANITIZE_ADDRESS__)
    // (The address sanitizer's own shadow memory lies far beyond any such limit: its builds go without it.)
    if (space.rlim_cur > 0) ::setrlimit(RLIMIT_AS, &space);
#endif
    if (cpu.rlim_cur > 0) ::setrlimit(RLIMIT_CPU, &cpu);
  }
  // The libraries swallow exceptions and would answer with fewer bodies: running out of memory ends the
  // child at once instead.
  std::set_new_handler([] { ::_exit(wire::exit_memory); });
  use_child_heap();
  return run(triangles);
}
