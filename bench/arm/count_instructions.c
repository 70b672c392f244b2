/* A qemu-arm plugin that counts the ARM instructions of the measured work, as
 * callgrind's --toggle-collect=measuredWork counts the x86-64 ones, and says in
 * which library (or the program itself) they ran.
 *
 *   qemu-arm -plugin libcount_instructions.so,out=FILE PROGRAM ARGUMENTS
 *
 * The program calls countingToggles() right before and right after its
 * measured work; only the instructions between the two calls are counted. FILE
 * gets one line "total N" and then one line "NAME N" per library, largest
 * first. Debian's qemu-user ships no plugin and no plugin header, so the
 * header comes from Debian's qemu source package (scripts/lib/arm-sysroot.sh).
 */
#include <inttypes.h>
#include <qemu-plugin.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

/* SDL alone brings in about 80 libraries. */
enum { maxLibraries = 512, maxName = 256 };

/* Every library the guest has run code from, with the instructions it ran so
 * far and the count at the moment the measured work started. */
struct Library {
  char name[maxName];
  uint64_t executed;
  uint64_t atStart;
  uint64_t measured;
};

static struct Library libraries[maxLibraries];
static int libraryCount;
static int counting;
static const char* outPath;

static struct Library* libraryNamed(const char* name) {
  for (int i = 0; i < libraryCount; ++i)
    if (strcmp(libraries[i].name, name) == 0) return &libraries[i];
  /* The last place holds every library beyond the others. */
  if (libraryCount == maxLibraries) return &libraries[maxLibraries - 1];
  struct Library* library = &libraries[libraryCount++];
  snprintf(library->name, sizeof library->name, "%s",
           libraryCount == maxLibraries ? "[more libraries]" : name);
  return library;
}

/* The file mapped at a host address, from this process's own memory map: in
 * user-mode emulation the guest's libraries are mapped into qemu's process. */
static struct Library* libraryAt(const void* hostAddress) {
  const uintptr_t address = (uintptr_t)hostAddress;
  char name[maxName] = "[anonymous]";
  FILE* maps = fopen("/proc/self/maps", "r");
  char line[512];
  while (maps && fgets(line, sizeof line, maps)) {
    uintptr_t start, end;
    int pathAt = 0;
    if (sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %*s %n", &start, &end, &pathAt) < 2)
      continue;
    if (address < start || address >= end) continue;
    line[strcspn(line, "\n")] = '\0';
    const char* path = line + pathAt;
    const char* base = strrchr(path, '/');
    if (*path) snprintf(name, sizeof name, "%s", base ? base + 1 : path);
    break;
  }
  if (maps) fclose(maps);
  return libraryNamed(name);
}

static void toggle(unsigned int vcpu, void* unused) {
  (void)vcpu;
  (void)unused;
  counting = !counting;
  for (int i = 0; i < libraryCount; ++i) {
    struct Library* library = &libraries[i];
    if (counting)
      library->atStart = library->executed;
    else
      library->measured += library->executed - library->atStart;
  }
}

static void translated(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  struct qemu_plugin_insn* first = qemu_plugin_tb_get_insn(tb, 0);
  struct Library* library = libraryAt(qemu_plugin_insn_haddr(first));
  qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &library->executed,
                                           qemu_plugin_tb_n_insns(tb));
  const char* symbol = qemu_plugin_insn_symbol(first);
  if (symbol && strcmp(symbol, "countingToggles") == 0)
    qemu_plugin_register_vcpu_insn_exec_cb(first, toggle, QEMU_PLUGIN_CB_NO_REGS, NULL);
}

static int byMeasured(const void* a, const void* b) {
  const uint64_t x = ((const struct Library*)a)->measured;
  const uint64_t y = ((const struct Library*)b)->measured;
  return x < y ? 1 : x > y ? -1 : 0;
}

static void report(qemu_plugin_id_t id, void* unused) {
  (void)id;
  (void)unused;
  FILE* out = fopen(outPath, "w");
  if (!out) {
    perror(outPath);
    return;
  }
  uint64_t total = 0;
  for (int i = 0; i < libraryCount; ++i) total += libraries[i].measured;
  qsort(libraries, libraryCount, sizeof libraries[0], byMeasured);
  fprintf(out, "total %" PRIu64 "\n", total);
  for (int i = 0; i < libraryCount && libraries[i].measured > 0; ++i)
    fprintf(out, "%s %" PRIu64 "\n", libraries[i].name, libraries[i].measured);
  fclose(out);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc,
                                           char** argv) {
  (void)info;
  for (int i = 0; i < argc; ++i)
    if (strncmp(argv[i], "out=", 4) == 0) outPath = argv[i] + 4;
  if (!outPath) {
    fprintf(stderr, "count_instructions: give the output file as out=FILE\n");
    return 1;
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_atexit_cb(id, report, NULL);
  return 0;
}
