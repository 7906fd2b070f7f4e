/* The host side of the translated decoder: the module's imports, the class table its bindings register at
 * start, and the calls of the LASZip class through the registered invokers. */
#include "glue.h"

#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include "lazperf.h"
#include "wasm-rt-impl.h"

enum { kPage = 65536, kMaxPages = 32768 };

struct Method {
  u32 invoker, context;
};

struct Z_env_instance_t {
  Z_lazperf_instance_t* module;
  u32 laszip_type;
  u32 constructor_invoker, constructor, destructor;
  struct Method open, count, format, length, point;
  char thrown[256];  /* the text of an exception the module raised */
};
struct Z_wasi_snapshot_preview1_instance_t {
  struct Z_env_instance_t* env;
  int instantiated;
};

/* One instantiated module. Instantiating costs more than decoding a small file (the memory is grown page
 * by page as the module asks), so an instance that decoded a file without a trap is kept for the next one. */
struct instance {
  Z_lazperf_instance_t module;
  struct Z_env_instance_t env;
  struct Z_wasi_snapshot_preview1_instance_t wasi;
};

struct ortval_laz {
  struct instance* in;
  u32 file, object, point_buffer;
  u32 count, format, length;
  int broken; /* the module trapped: its heap may be half-changed, so the instance is not kept */
};

static int initialised;
/* The kept instance; callers serialise every call, so one slot needs no lock of its own. */
static struct instance* idle;
/* An instance whose memory grew beyond this (a large file) is let go rather than kept. */
enum { kKeptPages = 1024 };

/* The module's loads and stores go unchecked: its memory lies at the start of 8 GiB reserved for it, the
 * farthest any 32-bit address with its 32-bit offset reaches, and an access beyond what the module has
 * grown faults there. A fault inside the memory of the instance this thread runs becomes the module's trap;
 * every other fault goes on to the handler that was there before. */
static const uint64_t kReserved = 0x200000000ull;
static _Thread_local struct instance* running;
static struct sigaction previous_segv, previous_bus;

static void on_fault(int sig, siginfo_t* info, void* context) {
  struct instance* in = running;
  if (in) {
    const uintptr_t at = (uintptr_t)info->si_addr, base = (uintptr_t)in->module.w2c_memory.data;
    if (at >= base && at - base < kReserved) wasm_rt_trap(WASM_RT_TRAP_OOB);
  }
  struct sigaction* before = sig == SIGBUS ? &previous_bus : &previous_segv;
  if (before->sa_flags & SA_SIGINFO) {
    before->sa_sigaction(sig, info, context);
  } else if (before->sa_handler == SIG_DFL || before->sa_handler == SIG_IGN) {
    /* The faulting access runs again and meets the default action. */
    signal(sig, SIG_DFL);
  } else {
    before->sa_handler(sig);
  }
}

/* Ours in front of whatever handler the program set since the last call. */
static void hold_fault_handler(void) {
  static const int signals[2] = {SIGSEGV, SIGBUS};
  for (int k = 0; k < 2; ++k) {
    struct sigaction now;
    if (sigaction(signals[k], NULL, &now) != 0) continue;
    if ((now.sa_flags & SA_SIGINFO) && now.sa_sigaction == on_fault) continue;
    struct sigaction ours;
    memset(&ours, 0, sizeof ours);
    ours.sa_sigaction = on_fault;
    ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&ours.sa_mask);
    if (sigaction(signals[k], &ours, k ? &previous_bus : &previous_segv) != 0) continue;
  }
}

/* The runtime ends the process where it cannot reserve an instance's memory; this asks first. */
static int memory_can_be_reserved(void) {
  void* p = mmap(NULL, kReserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return 0;
  munmap(p, kReserved);
  return 1;
}

static u8* memory(struct Z_env_instance_t* env) { return env->module->w2c_memory.data; }
static u32 memory_size(struct Z_env_instance_t* env) { return env->module->w2c_memory.size; }

/* A NUL-terminated text of the module's memory, cut at 255 bytes. */
static void module_text(struct Z_env_instance_t* env, u32 at, char* out, size_t capacity) {
  size_t n = 0;
  while (at < memory_size(env) && n + 1 < capacity && memory(env)[at] != 0) out[n++] = (char)memory(env)[at++];
  out[n] = 0;
}

static u32 load_u32(struct Z_env_instance_t* env, u32 at) {
  u32 v = 0;
  if (at <= memory_size(env) - 4) memcpy(&v, memory(env) + at, 4);
  return v;
}

static wasm_rt_funcref_t table_entry(struct Z_env_instance_t* env, u32 index) {
  wasm_rt_funcref_table_t* table = &env->module->w2c___indirect_function_table;
  if (index >= table->size || !table->data[index].func) wasm_rt_trap(WASM_RT_TRAP_CALL_INDIRECT);
  return table->data[index];
}

/* Exceptions: the module cannot catch them; the thrower's text is kept and the call unwinds by a trap. */
u32 Z_envZ___cxa_allocate_exception(struct Z_env_instance_t* env, u32 size) {
  return Z_lazperfZ_malloc(env->module, size + 24) + 24;
}
void Z_envZ___cxa_throw(struct Z_env_instance_t* env, u32 ptr, u32 type, u32 destructor) {
  (void)type;
  (void)destructor;
  /* A standard exception with a message holds, after its table pointer, the pointer to its text. */
  module_text(env, load_u32(env, ptr + 4), env->thrown, sizeof env->thrown);
  if (env->thrown[0] == 0) snprintf(env->thrown, sizeof env->thrown, "LAZ-Daten sind nicht lesbar");
  wasm_rt_trap(WASM_RT_TRAP_UNREACHABLE);
}

void Z_envZ__embind_register_bigint(struct Z_env_instance_t* e, u32 a, u32 b, u32 c, u32 d, u32 f, u32 g, u32 h) {
  (void)e, (void)a, (void)b, (void)c, (void)d, (void)f, (void)g, (void)h;
}
void Z_envZ__embind_register_bool(struct Z_env_instance_t* e, u32 a, u32 b, u32 c, u32 d, u32 f) {
  (void)e, (void)a, (void)b, (void)c, (void)d, (void)f;
}
void Z_envZ__embind_register_class(struct Z_env_instance_t* env, u32 raw_type, u32 pointer_type, u32 const_type,
                                   u32 base, u32 actual_sig, u32 actual, u32 upcast_sig, u32 upcast,
                                   u32 downcast_sig, u32 downcast, u32 name, u32 destructor_sig, u32 destructor) {
  (void)pointer_type, (void)const_type, (void)base, (void)actual_sig, (void)actual, (void)upcast_sig;
  (void)upcast, (void)downcast_sig, (void)downcast, (void)destructor_sig;
  char text[64];
  module_text(env, name, text, sizeof text);
  if (strcmp(text, "LASZip") == 0) {
    env->laszip_type = raw_type;
    env->destructor = destructor;
  }
}
void Z_envZ__embind_register_class_constructor(struct Z_env_instance_t* env, u32 raw_type, u32 arg_count,
                                               u32 arg_types, u32 signature, u32 invoker, u32 constructor) {
  (void)arg_types, (void)signature;
  if (raw_type == env->laszip_type && arg_count == 1) {
    env->constructor_invoker = invoker;
    env->constructor = constructor;
  }
}
void Z_envZ__embind_register_class_function(struct Z_env_instance_t* env, u32 raw_type, u32 name, u32 arg_count,
                                            u32 arg_types, u32 signature, u32 invoker, u32 context, u32 pure) {
  (void)arg_count, (void)arg_types, (void)signature, (void)pure;
  if (raw_type != env->laszip_type) return;
  char text[64];
  module_text(env, name, text, sizeof text);
  struct Method m = {invoker, context};
  if (strcmp(text, "open") == 0) env->open = m;
  else if (strcmp(text, "getCount") == 0) env->count = m;
  else if (strcmp(text, "getPointFormat") == 0) env->format = m;
  else if (strcmp(text, "getPointLength") == 0) env->length = m;
  else if (strcmp(text, "getPoint") == 0) env->point = m;
}
void Z_envZ__embind_register_emval(struct Z_env_instance_t* e, u32 a, u32 b) { (void)e, (void)a, (void)b; }
void Z_envZ__embind_register_float(struct Z_env_instance_t* e, u32 a, u32 b, u32 c) { (void)e, (void)a, (void)b, (void)c; }
void Z_envZ__embind_register_integer(struct Z_env_instance_t* e, u32 a, u32 b, u32 c, u32 d, u32 f) {
  (void)e, (void)a, (void)b, (void)c, (void)d, (void)f;
}
void Z_envZ__embind_register_memory_view(struct Z_env_instance_t* e, u32 a, u32 b, u32 c) {
  (void)e, (void)a, (void)b, (void)c;
}
void Z_envZ__embind_register_std_string(struct Z_env_instance_t* e, u32 a, u32 b) { (void)e, (void)a, (void)b; }
void Z_envZ__embind_register_std_wstring(struct Z_env_instance_t* e, u32 a, u32 b, u32 c) {
  (void)e, (void)a, (void)b, (void)c;
}
void Z_envZ__embind_register_void(struct Z_env_instance_t* e, u32 a, u32 b) { (void)e, (void)a, (void)b; }

void Z_envZ_abort(struct Z_env_instance_t* env) {
  snprintf(env->thrown, sizeof env->thrown, "LAZ-Decoder abgebrochen");
  wasm_rt_trap(WASM_RT_TRAP_UNREACHABLE);
}
void Z_envZ_emscripten_memcpy_big(struct Z_env_instance_t* env, u32 dest, u32 src, u32 n) {
  const u32 size = memory_size(env);
  if (dest > size || src > size || n > size - dest || n > size - src) wasm_rt_trap(WASM_RT_TRAP_OOB);
  memmove(memory(env) + dest, memory(env) + src, n);
}
u32 Z_envZ_emscripten_resize_heap(struct Z_env_instance_t* env, u32 requested) {
  wasm_rt_memory_t* m = &env->module->w2c_memory;
  const u64 pages = ((u64)requested + kPage - 1) / kPage;
  if (pages > kMaxPages) return 0;
  if (pages <= m->pages) return 1;
  return wasm_rt_grow_memory(m, (u32)(pages - m->pages)) != (u32)-1;
}
u32 Z_envZ_strftime_l(struct Z_env_instance_t* e, u32 a, u32 b, u32 c, u32 d, u32 f) {
  (void)e, (void)a, (void)b, (void)c, (void)d, (void)f;
  return 0;
}

/* No environment, no files: the decoder's diagnostics are dropped. */
u32 Z_wasi_snapshot_preview1Z_environ_get(struct Z_wasi_snapshot_preview1_instance_t* w, u32 a, u32 b) {
  (void)w, (void)a, (void)b;
  return 0;
}
u32 Z_wasi_snapshot_preview1Z_environ_sizes_get(struct Z_wasi_snapshot_preview1_instance_t* w, u32 count, u32 size) {
  const u32 limit = memory_size(w->env);
  if (count > limit - 4 || size > limit - 4) return 28; /* EINVAL */
  memset(memory(w->env) + count, 0, 4);
  memset(memory(w->env) + size, 0, 4);
  return 0;
}
u32 Z_wasi_snapshot_preview1Z_fd_close(struct Z_wasi_snapshot_preview1_instance_t* w, u32 fd) {
  (void)w, (void)fd;
  return 0;
}
u32 Z_wasi_snapshot_preview1Z_fd_seek(struct Z_wasi_snapshot_preview1_instance_t* w, u32 fd, u32 a, u32 b, u32 c,
                                      u32 d) {
  (void)w, (void)fd, (void)a, (void)b, (void)c, (void)d;
  return 70; /* ESPIPE */
}
u32 Z_wasi_snapshot_preview1Z_fd_write(struct Z_wasi_snapshot_preview1_instance_t* w, u32 fd, u32 iov, u32 n,
                                       u32 written) {
  (void)w, (void)fd, (void)iov, (void)n, (void)written;
  return 8; /* EBADF */
}

typedef u32 (*Call1)(void*, u32);
typedef u32 (*Call2)(void*, u32, u32);
typedef void (*Call1v)(void*, u32);
typedef void (*Call3v)(void*, u32, u32, u32);
typedef void (*Call4v)(void*, u32, u32, u32, u32);

static u32 call_getter(struct Z_env_instance_t* env, struct Method m, u32 object) {
  wasm_rt_funcref_t f = table_entry(env, m.invoker);
  return ((Call2)f.func)(f.module_instance, m.context, object);
}

static int report(const char* text, char* message, size_t capacity) {
  snprintf(message, capacity, "%s", text);
  return 1;
}

/* The trap's own words where the module threw none. */
static int trapped(struct ortval_laz* laz, wasm_rt_trap_t code, char* message, size_t capacity) {
  laz->broken = 1;
  if (laz->in && laz->in->env.thrown[0]) return report(laz->in->env.thrown, message, capacity);
  (void)code;
  return report("LAZ-Daten sind nicht lesbar", message, capacity);
}

static void drop_instance(struct instance* in) {
  if (!in) return;
  if (in->wasi.instantiated) Z_lazperf_free(&in->module);
  free(in);
}

/* The kept instance, or a new one with its bindings registered; traps unwind to the caller's target. */
static struct instance* take_instance(struct ortval_laz* laz) {
  struct instance* in = idle;
  idle = NULL;
  if (in) return in;
  if (!memory_can_be_reserved()) return NULL;
  in = calloc(1, sizeof *in);
  if (!in) return NULL;
  laz->in = in; /* close frees it from here on */
  in->env.module = &in->module;
  in->wasi.env = &in->env;
  running = in;
  Z_lazperf_instantiate(&in->module, &in->env, &in->wasi);
  in->wasi.instantiated = 1;
  Z_lazperfZ_emscripten_stack_init(&in->module);
  Z_lazperfZ___wasm_call_ctors(&in->module);
  return in;
}

int ortval_laz_open(const uint8_t* bytes, uint64_t size, ortval_laz** out, char* message, size_t capacity) {
  *out = NULL;
  /* The module addresses 32 bits, and its memory ends at 2 GiB. */
  if (size > (uint64_t)kMaxPages * kPage - (64u << 20))
    return report("LAZ-Dateien über 2 GiB werden nicht gelesen", message, capacity);
  if (!initialised) {
    wasm_rt_init();
    Z_lazperf_init_module();
    initialised = 1;
  }
  hold_fault_handler();
  struct ortval_laz* laz = calloc(1, sizeof *laz);
  if (!laz) return report("zu wenig Speicher für den LAZ-Decoder", message, capacity);
  wasm_rt_trap_t code = wasm_rt_impl_try();
  if (code != 0) {
    running = NULL;
    int r = trapped(laz, code, message, capacity);
    ortval_laz_close(laz);
    return r;
  }
  laz->in = take_instance(laz);
  if (!laz->in) {
    free(laz);
    return report("zu wenig Speicher für den LAZ-Decoder", message, capacity);
  }
  running = laz->in;
  struct Z_env_instance_t* env = &laz->in->env;
  env->thrown[0] = 0;
  if (!env->laszip_type || !env->constructor_invoker || !env->destructor || !env->open.invoker ||
      !env->count.invoker || !env->format.invoker || !env->length.invoker || !env->point.invoker) {
    laz->broken = 1;
    int r = report("der LAZ-Decoder meldet seine Klasse nicht", message, capacity);
    ortval_laz_close(laz);
    return r;
  }
  laz->file = Z_lazperfZ_malloc(&laz->in->module, (u32)size);
  if (laz->file == 0) {
    int r = report("zu wenig Speicher für den LAZ-Decoder", message, capacity);
    ortval_laz_close(laz);
    return r;
  }
  memcpy(memory(env) + laz->file, bytes, (size_t)size);
  wasm_rt_funcref_t make = table_entry(env, env->constructor_invoker);
  laz->object = ((Call1)make.func)(make.module_instance, env->constructor);
  wasm_rt_funcref_t open = table_entry(env, env->open.invoker);
  ((Call4v)open.func)(open.module_instance, env->open.context, laz->object, laz->file, (u32)size);
  laz->count = call_getter(env, env->count, laz->object);
  laz->format = call_getter(env, env->format, laz->object);
  laz->length = call_getter(env, env->length, laz->object);
  laz->point_buffer = Z_lazperfZ_malloc(&laz->in->module, laz->length ? laz->length : 1);
  if (laz->point_buffer == 0) {
    int r = report("zu wenig Speicher für den LAZ-Decoder", message, capacity);
    ortval_laz_close(laz);
    return r;
  }
  running = NULL;
  *out = laz;
  return 0;
}

void ortval_laz_header(const ortval_laz* laz, uint32_t* count, uint32_t* format, uint32_t* length) {
  *count = laz->count;
  *format = laz->format;
  *length = laz->length;
}

int ortval_laz_read(ortval_laz* laz, uint8_t* out, uint32_t n, char* message, size_t capacity) {
  struct Z_env_instance_t* env = &laz->in->env;
  volatile uint32_t i = 0;
  hold_fault_handler();
  wasm_rt_trap_t code = wasm_rt_impl_try();
  if (code != 0) {
    running = NULL;
    return trapped(laz, code, message, capacity);
  }
  running = laz->in;
  wasm_rt_funcref_t get = table_entry(env, env->point.invoker);
  for (; i < n; ++i) {
    ((Call3v)get.func)(get.module_instance, env->point.context, laz->object, laz->point_buffer);
    /* The memory may have moved while the module grew it. */
    memcpy(out + (size_t)i * laz->length, memory(env) + laz->point_buffer, laz->length);
  }
  running = NULL;
  return 0;
}

void ortval_laz_close(ortval_laz* laz) {
  running = NULL;
  if (!laz) return;
  struct instance* in = laz->in;
  /* The reader and its buffers go back to the module's heap; an instance that trapped, that cannot give
   * them back or that grew large is let go. */
  volatile int keep = in && !laz->broken && !idle;
  if (keep) {
    if (wasm_rt_impl_try() != 0) {
      keep = 0;
    } else {
      running = in;
      struct Z_env_instance_t* env = &in->env;
      if (laz->object) {
        wasm_rt_funcref_t destroy = table_entry(env, env->destructor);
        ((Call1v)destroy.func)(destroy.module_instance, laz->object);
      }
      if (laz->point_buffer) Z_lazperfZ_free(&in->module, laz->point_buffer);
      if (laz->file) Z_lazperfZ_free(&in->module, laz->file);
    }
    running = NULL;
  }
  if (keep && in->module.w2c_memory.pages <= kKeptPages)
    idle = in;
  else
    drop_instance(in);
  free(laz);
}
