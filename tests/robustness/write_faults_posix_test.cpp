// Output faults that only a POSIX system can arrange: mounts (read-only
// and full file systems, a target that is a mount point) and a file size
// limit.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "robustness/example_game.h"
#include "robustness/write_faults.h"

namespace {

using kiln_test::ConversionResult;
using kiln_test::ExampleGame;
using kiln_test::ExpectFault;
using kiln_test::Fault;

// A mount made by the test, detached again when the object goes away.
class ScopedMount {
 public:
  // A tmpfs of `size` bytes at `target`.
  static std::unique_ptr<ScopedMount> Tmpfs(const std::string& target, std::size_t size) {
    std::string options = "size=" + std::to_string(size);
    if (mount("kiln-test", target.c_str(), "tmpfs", 0, options.c_str()) != 0) return nullptr;
    return std::unique_ptr<ScopedMount>(new ScopedMount(target));
  }
  // `source` bound over `target` (a file over a file or a directory over a
  // directory), read-only when asked.
  static std::unique_ptr<ScopedMount> Bind(const std::string& source, const std::string& target, bool read_only) {
    if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) return nullptr;
    std::unique_ptr<ScopedMount> made(new ScopedMount(target));
    if (read_only && mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return nullptr;
    return made;
  }
  ~ScopedMount() { umount2(target_.c_str(), MNT_DETACH); }

 private:
  explicit ScopedMount(std::string target) : target_(std::move(target)) {}
  std::string target_;
};

bool CanMount() {
  if (geteuid() != 0) return false;
  kiln_test::TempDir probe;
  return ScopedMount::Tmpfs(probe.path(), 4096) != nullptr;
}

// Copies the files of `dir` into a fresh tmpfs of `size` bytes mounted over
// it, then fills the rest of the tmpfs.
std::unique_ptr<ScopedMount> FullDisk(const std::string& dir) {
  std::map<std::string, std::string> files = kiln_test::FilesBelow(dir);
  std::unique_ptr<ScopedMount> m = ScopedMount::Tmpfs(dir, 64 * 1024);
  if (!m) return nullptr;
  for (const auto& [name, text] : files) std::ofstream(dir + "/" + name, std::ios::binary) << text;
  std::ofstream filler(dir + "/filler", std::ios::binary);
  const std::string block(4096, 'f');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
  }
  return m;
}

// A file size limit makes every write past it fail, as a full disk does;
// it needs no privileges. The limit holds only while the conversion runs.
TEST(WriteFaults, FileSizeLimit) {
  ExampleGame game;
  game.ChangeInput();
  const std::map<std::string, std::string> before = kiln_test::FilesBelow(game.path());
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 4096;  // things.tgs, the first file, is longer
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ConversionResult r = game.Run();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(r.exit_code, 1);
  const std::string tail = "ERROR: Unable to write output file '" + game.path() + "/progs/things.tgs'\n";
  kiln_test::ExpectEndsWith(r.out, tail);
  EXPECT_EQ(kiln_test::Differences(before, kiln_test::FilesBelow(game.path())), std::vector<std::string>{});
}

// Faults that need a mount: read-only output directories, full disks and
// a target that cannot be replaced (a mount point). Permission bits do not
// stop root, so without mounts only the read-only case can be arranged, by
// permissions, and only for other users.
TEST(WriteFaults, ReadOnlyAndFullFileSystems) {
  if (!CanMount()) {
    if (geteuid() != 0) {
      for (const char* sub : {"progs", "scripts"}) {
        SCOPED_TRACE(sub);
        ExampleGame game;
        const std::string dir = game.path() + "/" + sub;
        chmod(dir.c_str(), 0555);
        ExpectFault(game, {"read-only by permissions", [&](const ExampleGame&, std::string* failing, auto*) {
                             *failing = std::string(sub) + (std::string(sub) == "progs" ? "/things.tgs" : "/sndinfo.txt");
                             return std::vector<std::string>{};
                           }});
        chmod(dir.c_str(), 0755);
      }
    }
    GTEST_SKIP() << "mounting is not possible here: read-only and full file systems not arranged";
  }
  const std::vector<Fault> faults = {
      {"progs read-only",
       [](const ExampleGame& g, std::string* failing, auto* mounts) {
         mounts->push_back(ScopedMount::Bind(g.path() + "/progs", g.path() + "/progs", true));
         *failing = "progs/things.tgs";
         return std::vector<std::string>{};
       }},
      {"scripts read-only",
       [](const ExampleGame& g, std::string* failing, auto* mounts) {
         mounts->push_back(ScopedMount::Bind(g.path() + "/scripts", g.path() + "/scripts", true));
         *failing = "scripts/sndinfo.txt";
         return std::vector<std::string>{};
       }},
      {"progs full",
       [](const ExampleGame& g, std::string* failing, auto* mounts) {
         mounts->push_back(FullDisk(g.path() + "/progs"));
         *failing = "progs/things.tgs";
         return std::vector<std::string>{};
       }},
      {"scripts full",
       [](const ExampleGame& g, std::string* failing, auto* mounts) {
         mounts->push_back(FullDisk(g.path() + "/scripts"));
         *failing = "scripts/sndinfo.txt";
         return std::vector<std::string>{};
       }},
      // The temporary files are all written; replacing the last target
      // fails (sndinfo.txt, bound over itself, is a mount point and cannot
      // be renamed over).
      {"sndinfo.txt cannot be replaced",
       [](const ExampleGame& g, std::string* failing, auto* mounts) {
         const std::string target = g.path() + "/scripts/sndinfo.txt";
         mounts->push_back(ScopedMount::Bind(target, target, false));
         *failing = "scripts/sndinfo.txt";
         return std::vector<std::string>{};
       }},
  };
  for (const Fault& fault : faults) {
    ExampleGame game;
    ExpectFault(game, fault);
  }
}

}  // namespace
