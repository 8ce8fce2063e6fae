// Benchmark: for each content profile, generates games of N, 2N, 4N and 8N
// units (or one size) and prints, per size, the median wall time of kiln,
// its CPU time, its input rate, its peak resident memory, the median time
// of `LC_ALL=C wc -w` over the same definition files (a program that also
// looks at every character once), the ratio of the two, and the growth of
// kiln's time from the previous size. The runs go in rounds of one run of
// every size, so that the ratio and the growth are taken between runs made
// within seconds of each other. Given several kiln binaries it runs them
// side by side, alternating per run, and prints a table for each and the
// ratios of each to the first. Every child runs pinned to one core.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "mod_profiles.h"

namespace {

struct Sample {
  double seconds;      // wall time
  double cpu_seconds;  // user + system time of the child
  long peak_kb;        // peak resident set, in KiB
};

// The idle time of every core so far, in clock ticks, by core number (from
// the cpuN lines of /proc/stat; a core that is offline has none).
std::map<int, long long> IdleTicks() {
  std::map<int, long long> idle;
  std::ifstream in("/proc/stat");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 3, "cpu") != 0 || line.size() < 4 || line[3] == ' ') continue;
    int core = -1;
    long long v[5] = {};
    if (std::sscanf(line.c_str() + 3, "%d %*d %lld %lld %lld %lld %lld", &core, &v[0], &v[1], &v[2], &v[3], &v[4]) < 6)
      continue;
    idle[core] = v[3] + v[4];  // idle and waiting for input or output
  }
  return idle;
}

// The cores this process may run on (taskset, a container's cpuset): a run
// pinned to any other would fail to start or not be pinned at all.
std::vector<int> AllowedCores() {
  std::vector<int> cores;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    for (int core = 0; core < CPU_SETSIZE; ++core)
      if (CPU_ISSET(core, &allowed)) cores.push_back(core);
  return cores;
}

// The allowed core that was idle longest during the last tenth of a
// second, so that on a shared machine a run does not queue behind another
// process.
int IdlestCore() {
  const std::map<int, long long> before = IdleTicks();
  usleep(100000);
  const std::map<int, long long> after = IdleTicks();
  int best = -1;
  long long best_idle = -1;
  for (int core : AllowedCores()) {
    const auto b = before.find(core), a = after.find(core);
    if (b == before.end() || a == after.end()) continue;
    if (a->second - b->second > best_idle) {
      best_idle = a->second - b->second;
      best = core;
    }
  }
  // Without /proc/stat: the first allowed core.
  if (best < 0) {
    const std::vector<int> cores = AllowedCores();
    best = cores.empty() ? 0 : cores.front();
  }
  return best;
}

// Runs argv on `core` with stdout and stderr sent to /dev/null; exits on
// failure.
Sample RunChild(const std::vector<std::string>& args, bool c_locale, int core) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    sched_setaffinity(0, sizeof one, &one);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (c_locale) setenv("LC_ALL", "C", 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "kiln_bench: '%s' failed (status %d)\n", args[0].c_str(), status);
    std::exit(1);
  }
  auto time_of = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6; };
  return Sample{seconds, time_of(usage.ru_utime) + time_of(usage.ru_stime), usage.ru_maxrss};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<std::string> DefinitionFiles(const std::string& game, long long* bytes) {
  std::vector<std::string> files;
  *bytes = 0;
  for (const char* sub : {"/baseddf", "/ddf"}) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(game + sub, ec))
      if (e.is_regular_file()) {
        files.push_back(e.path().string());
        *bytes += static_cast<long long>(e.file_size());
      }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The measurements of one binary at one size, one per round of runs.
struct Row {
  int units;
  double mb;
  std::vector<double> wall, cpu;
  long peak_kb = 0;
};

// The median of the ratios of the runs made in the same round: on a machine
// whose speed drifts (a shared host), two runs made within seconds of each
// other met much the same conditions, so this varies least.
double PairedRatio(const std::vector<double>& reference, const std::vector<double>& other) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < reference.size() && i < other.size(); ++i) ratios.push_back(other[i] / reference[i]);
  return Median(ratios);
}

// `wc` holds the wc -w times of every size, by round.
void PrintTable(const std::vector<Row>& rows, const std::vector<std::vector<double>>& wc) {
  // Sizes and memory are both in MB of 10^6 bytes; "limit MB" is three times
  // the input plus 64 MB. "cpu s" (user + system) is shown beside the wall
  // time because a shared machine's wall times vary with its load. The ratio
  // to wc and the growth are medians of the ratios within rounds.
  std::printf("%8s %9s %8s %8s %8s %9s %9s %8s %8s %8s\n", "units", "input MB", "kiln s", "cpu s", "MB/s", "peak MB",
              "limit MB", "wc -w s", "kiln/wc", "growth");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    double t = Median(r.wall);
    char growth[16] = "-";
    if (i > 0) std::snprintf(growth, sizeof growth, "%.2f", PairedRatio(rows[i - 1].wall, r.wall));
    std::printf("%8d %9.1f %8.3f %8.3f %8.1f %9.1f %9.1f %8.3f %8.2f %8s\n", r.units, r.mb, t, Median(r.cpu), r.mb / t,
                static_cast<double>(r.peak_kb) * 1024.0 / 1e6, 3 * r.mb + 64, Median(wc[i]), PairedRatio(wc[i], r.wall),
                growth);
  }
}

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The ratios of the medians, of the best runs and of the pairs of runs; on a
// loaded machine the best runs and the pairs often vary less than the
// medians.
void PrintRatios(const std::vector<Row>& reference, const std::vector<Row>& other) {
  std::printf("%8s %9s %8s %8s %9s %9s %9s %8s\n", "units", "input MB", "wall", "cpu", "best wall", "best cpu",
              "pair cpu", "peak");
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const Row &a = reference[i], &b = other[i];
    std::printf("%8d %9.1f %8.3f %8.3f %9.3f %9.3f %9.3f %8.3f\n", a.units, a.mb, Median(b.wall) / Median(a.wall),
                Median(b.cpu) / Median(a.cpu), Best(b.wall) / Best(a.wall), Best(b.cpu) / Best(a.cpu),
                PairedRatio(a.cpu, b.cpu), static_cast<double>(b.peak_kb) / static_cast<double>(a.peak_kb));
  }
}

struct Options {
  std::vector<std::string> kilns;
  std::string work = "/tmp/kiln-bench", corpus;
  std::vector<std::string> profiles;
  int units = 4000, size = 0, runs = 5, core = -1;  // -1: the idlest core, chosen per run
  bool keep = false;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: kiln_bench --kiln PATH [--kiln PATH ...] [--work DIR] [--profiles A,B,...]\n"
               "                  [--units N | --size N] [--runs N] [--core N] [--corpus DIR] [--keep]\n"
               "  --kiln     a kiln binary; two or more run side by side, compared with the first\n"
               "  --units    the smallest of four doubling sizes (default 4000, about 8 MB)\n"
               "  --size     one size of N units instead (for memory: 256000 is about 512 MB)\n"
               "  --core     pin every run to core N (default: to the idlest core at the time\n"
               "             among those this process may run on, as taskset allows)\n"
               "  --profiles a comma-separated list of:");
  for (const kiln_bench::ModProfile& p : kiln_bench::ModProfiles()) std::fprintf(stderr, " %s", p.name);
  std::fprintf(stderr, " (default: all)\n");
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--keep") {
      o.keep = true;
      continue;
    }
    if (i + 1 >= argc) Usage();
    std::string v = argv[++i];
    if (a == "--kiln")
      o.kilns.push_back(v);
    else if (a == "--work")
      o.work = v;
    else if (a == "--corpus")
      o.corpus = v;
    else if (a == "--units")
      o.units = std::atoi(v.c_str());
    else if (a == "--size")
      o.size = std::atoi(v.c_str());
    else if (a == "--runs")
      o.runs = std::max(1, std::atoi(v.c_str()));
    else if (a == "--core")
      o.core = std::atoi(v.c_str());
    else if (a == "--profiles")
      for (std::size_t at = 0; at <= v.size();) {
        std::size_t comma = std::min(v.find(',', at), v.size());
        if (comma > at) o.profiles.push_back(v.substr(at, comma - at));
        at = comma + 1;
      }
    else
      Usage();
  }
  if (o.kilns.empty()) Usage();
  if (o.profiles.empty())
    for (const kiln_bench::ModProfile& p : kiln_bench::ModProfiles()) o.profiles.push_back(p.name);
  if (o.corpus.empty()) o.corpus = kiln_bench::FindCorpus(KILN_SOURCE_DIR);
  return o;
}

const char* SummaryOf(const std::string& profile) {
  for (const kiln_bench::ModProfile& p : kiln_bench::ModProfiles())
    if (profile == p.name) return p.summary;
  std::fprintf(stderr, "kiln_bench: unknown profile '%s'\n", profile.c_str());
  std::exit(2);
}

void RunProfile(const Options& o, const std::string& profile) {
  std::vector<int> sizes;
  if (o.size > 0)
    sizes = {o.size};
  else
    for (int step = 0; step < 4; ++step) sizes.push_back(o.units << step);
  std::string load_before = Load();
  bool progress = isatty(2);
  std::vector<std::vector<Row>> rows(o.kilns.size());
  // Every size's game is made first, so that a round of runs holds one run
  // of each size.
  std::vector<std::string> games;
  std::vector<std::vector<std::string>> wc_commands;
  for (int units : sizes) {
    std::string game = o.work + "/" + profile + std::to_string(units);
    try {
      kiln_bench::WriteMod(game, profile, units, o.corpus);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kiln_bench: %s\n", e.what());
      std::exit(1);
    }
    long long bytes;
    std::vector<std::string> files = DefinitionFiles(game, &bytes);
    std::vector<std::string> wc = {"wc", "-w"};
    wc.insert(wc.end(), files.begin(), files.end());
    for (auto& r : rows) r.push_back(Row{units, static_cast<double>(bytes) / 1e6, {}, {}});
    games.push_back(game);
    wc_commands.push_back(wc);
  }
  std::vector<std::vector<double>> wc_times(sizes.size());
  for (int run = 0; run < o.runs; ++run) {
    if (progress) std::fprintf(stderr, "\r%s: round %d of %d ", profile.c_str(), run + 1, o.runs);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      // Alternate the order of the binaries too, so that neither always
      // runs first after wc.
      for (std::size_t k = 0; k < o.kilns.size(); ++k) {
        std::size_t b = run % 2 ? o.kilns.size() - 1 - k : k;
        Sample s = RunChild({o.kilns[b], "-game", games[i]}, false, o.core >= 0 ? o.core : IdlestCore());
        Row& row = rows[b][i];
        row.wall.push_back(s.seconds);
        row.cpu.push_back(s.cpu_seconds);
        row.peak_kb = std::max(row.peak_kb, s.peak_kb);
      }
      wc_times[i].push_back(RunChild(wc_commands[i], true, o.core >= 0 ? o.core : IdlestCore()).seconds);
    }
  }
  if (!o.keep)
    for (const std::string& game : games) std::filesystem::remove_all(game);
  if (progress) std::fprintf(stderr, "\n");

  std::printf("== profile %s: %s\n", profile.c_str(), SummaryOf(profile));
  std::printf("load (1, 5, 15 min) before: %s, after: %s\n", load_before.c_str(), Load().c_str());
  for (std::size_t b = 0; b < o.kilns.size(); ++b) {
    std::printf("kiln %c: %s\n", static_cast<char>('A' + b), o.kilns[b].c_str());
    PrintTable(rows[b], wc_times);
  }
  for (std::size_t b = 1; b < o.kilns.size(); ++b) {
    std::printf("kiln %c / kiln A (below 1: %c is quicker or smaller)\n", static_cast<char>('A' + b),
                static_cast<char>('A' + b));
    PrintRatios(rows[0], rows[b]);
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  for (const std::string& p : o.profiles) SummaryOf(p);
  std::filesystem::create_directories(o.work);
  std::string pinning =
      o.core >= 0 ? "core " + std::to_string(o.core) : std::string("the idlest of them at its start");
  std::printf("cores online: %ld, allowed: %zu; every run pinned to %s; %d rounds of a run of every size, medians"
              " shown; binaries alternate per run\n\n",
              sysconf(_SC_NPROCESSORS_ONLN), AllowedCores().size(), pinning.c_str(), o.runs);
  for (const std::string& p : o.profiles) RunProfile(o, p);
  return 0;
}
