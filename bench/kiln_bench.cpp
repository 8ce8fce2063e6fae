// Benchmark: converts generated modifications of N, 2N, 4N and 8N units and
// prints, per size, the median wall time of kiln, its input rate, its peak
// resident memory, the median time of `LC_ALL=C wc -w` over the same
// definition files (a program that also looks at every character once), the
// ratio of the two, and the growth of kiln's time from the previous size.
// Every child runs pinned to one core.
//
//   kiln_bench KILN MAKE_MOD WORKDIR [UNITS [RUNS]]
#include <dirent.h>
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
#include <string>
#include <vector>

namespace {

struct Sample {
  double seconds;      // wall time
  double cpu_seconds;  // user + system time of the child
  long peak_kb;        // peak resident set, in KiB
};

// Runs argv with stdout and stderr sent to /dev/null; exits on failure.
Sample RunChild(const std::vector<std::string>& args, bool c_locale) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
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
    std::string dir = game + sub;
    DIR* d = opendir(dir.c_str());
    if (!d) continue;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string path = dir + "/" + name;
      struct stat st;
      if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        files.push_back(path);
        *bytes += st.st_size;
      }
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kiln_bench KILN MAKE_MOD WORKDIR [UNITS [RUNS]]\n");
    return 2;
  }
  std::string kiln = argv[1], make_mod = argv[2], work = argv[3];
  int units = argc > 4 ? std::atoi(argv[4]) : 4000;
  int runs = argc > 5 ? std::atoi(argv[5]) : 5;
  mkdir(work.c_str(), 0755);

  std::printf("cores online: %ld; every run pinned to one core; median of %d runs\n\n", sysconf(_SC_NPROCESSORS_ONLN),
              runs);
  // Sizes and memory are both in MB of 10^6 bytes; "limit MB" is three times
  // the input plus 64 MB. "cpu s" (user + system) is shown beside the wall
  // time because a shared machine's wall times vary with its load.
  std::printf("%8s %9s %8s %8s %8s %9s %9s %8s %8s %8s\n", "units", "input MB", "kiln s", "cpu s", "MB/s", "peak MB",
              "limit MB", "wc -w s", "kiln/wc", "growth");
  double previous = 0;
  for (int step = 0; step < 4; ++step) {
    int n = units << step;
    std::string game = work + "/mod" + std::to_string(n);
    RunChild({make_mod, game, std::to_string(n)}, false);
    long long bytes;
    std::vector<std::string> files = DefinitionFiles(game, &bytes);
    std::vector<double> kiln_times, kiln_cpu, wc_times;
    long peak_kb = 0;
    for (int r = 0; r < runs; ++r) {
      Sample s = RunChild({kiln, "-game", game}, false);
      kiln_times.push_back(s.seconds);
      kiln_cpu.push_back(s.cpu_seconds);
      peak_kb = std::max(peak_kb, s.peak_kb);
      std::vector<std::string> wc = {"wc", "-w"};
      wc.insert(wc.end(), files.begin(), files.end());
      wc_times.push_back(RunChild(wc, true).seconds);
    }
    double t = Median(kiln_times), w = Median(wc_times), mb = static_cast<double>(bytes) / 1e6;
    char growth[16] = "-";
    if (previous > 0) std::snprintf(growth, sizeof growth, "%.2f", t / previous);
    std::printf("%8d %9.1f %8.3f %8.3f %8.1f %9.1f %9.1f %8.3f %8.2f %8s\n", n, mb, t, Median(kiln_cpu), mb / t,
                static_cast<double>(peak_kb) * 1024.0 / 1e6, 3 * mb + 64, w, t / w, growth);
    std::fflush(stdout);
    previous = t;
  }
  return 0;
}
