// The call depth of a conversion must not grow with its input. Each case
// converts the example game with a small and a very deep form of one
// construct, on a thread whose stack was filled with a pattern, and
// compares the deepest stack use of the two runs.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/mman.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "robustness/example_game.h"

namespace {

using kiln_test::ConversionResult;
using kiln_test::ExampleGame;

constexpr std::size_t kStackSize = 16u << 20;
constexpr std::size_t kGuard = 4096;
constexpr unsigned char kPattern = 0xA5;

// Runs `work` on a thread with a fresh stack of kStackSize bytes (a guard
// page below it) and returns how many bytes of that stack it touched.
std::size_t StackUsed(const std::function<void()>& work) {
  void* block = mmap(nullptr, kStackSize + kGuard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  EXPECT_NE(block, MAP_FAILED);
  if (block == MAP_FAILED) return 0;
  mprotect(block, kGuard, PROT_NONE);
  unsigned char* stack = static_cast<unsigned char*>(block) + kGuard;
  std::memset(stack, kPattern, kStackSize);

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, kStackSize);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  EXPECT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);

  // The stack grows down: the lowest changed byte marks the deepest use.
  std::size_t untouched = 0;
  while (untouched < kStackSize && stack[untouched] == kPattern) ++untouched;
  munmap(block, kStackSize + kGuard);
  return kStackSize - untouched;
}

// prefix followed by the number (built by appending: GCC 12 warns wrongly
// about a literal added to a temporary string).
std::string Named(const char* prefix, int i) {
  std::string name(prefix);
  name += std::to_string(i);
  return name;
}

// The sounds of the modification behind `depth` nested comments.
void NestedComments(const ExampleGame& game, int depth) {
  std::string text = ExampleGame::Original("ddf/sounds.ddf");
  std::size_t tag_end = text.find('>') + 1;
  text.insert(tag_end, std::string(static_cast<std::size_t>(depth), '{') + std::string(static_cast<std::size_t>(depth), '}'));
  game.dir().Write("ddf/sounds.ddf", text);
}

// A thing whose `length` labels each jump and redirect to the next, and
// `length` things each dropping the next.
void StateChains(const ExampleGame& game, int length) {
  std::string text = "\n[CHAIN:7777]\nSTATES(SPAWN)=TROO:A:1:NORMAL:NOTHING,#L0;\n";
  for (int i = 0; i < length; ++i) {
    std::string next = i + 1 < length ? Named("L", i + 1) : "SPAWN";
    text += Named("STATES(L", i) + ")=TROO:A:1:NORMAL:JUMP(" + next + ",50%),#" + next + ";\n";
  }
  for (int i = 0; i < length; ++i) {
    text += Named("[DROPS", i) + "]\nSTATES(SPAWN)=TROO:A:1:NORMAL:NOTHING;\n";
    if (i + 1 < length) text += Named("DROPITEM=DROPS", i + 1) + ";\n";
  }
  game.dir().Write("ddf/things.ddf", ExampleGame::Original("ddf/things.ddf") + text);
}

// Response files nested `length` deep; returns the argument naming the first.
std::string ResponseChain(const ExampleGame& game, int length) {
  for (int i = 0; i < length; ++i) {
    std::string next = i + 1 < length ? "@" + game.path() + Named("/r", i + 1) : "-game " + game.path();
    game.dir().Write(Named("r", i), next + "\n");
  }
  return "@" + game.path() + "/r0";
}

// Recurses `depth` levels, each with a frame of at least 256 bytes. Every
// byte of the frame is written: a compiler may leave out the bytes of a
// volatile array that are never accessed (clang kept one byte of 256, and
// a thousand levels took 16 KB), and the frame stays in use after the call.
int Recurse(int depth) {
  volatile char frame[256];
  for (std::size_t i = 0; i < sizeof frame; ++i) frame[i] = static_cast<char>(depth + static_cast<int>(i));
  return depth == 0 ? frame[0] : Recurse(depth - 1) + frame[sizeof frame - 1];
}

// The measurement sees call depth: a thousand levels of 256 bytes show.
TEST(StackDepth, MeasurementSeesRecursion) {
  std::size_t flat = StackUsed([] { Recurse(1); });
  std::size_t deep = StackUsed([] { Recurse(1000); });
  EXPECT_GE(deep, flat + 1000 * 256);
}

struct Case {
  const char* name;
  int small;
  int deep;
  // Prepares the game for one size and returns the command line.
  std::function<std::vector<std::string>(const ExampleGame&, int)> prepare;
};

TEST(StackDepth, DeepInputsNeedNoDeeperStack) {
  const std::vector<Case> cases = {
      {"nested comments", 10, 1000000,
       [](const ExampleGame& g, int n) {
         NestedComments(g, n);
         return std::vector<std::string>{"-game", g.path()};
       }},
      {"redirect, jump and drop-item chains", 3, 3000,
       [](const ExampleGame& g, int n) {
         StateChains(g, n);
         return std::vector<std::string>{"-game", g.path()};
       }},
      {"response-file chain", 1, 1000,
       [](const ExampleGame& g, int n) { return std::vector<std::string>{ResponseChain(g, n)}; }},
  };
  // Room for what differs between runs of the same code (formatting of
  // longer numbers and names, container growth), far below what a
  // recursion over thousands of levels would take.
  constexpr std::size_t kSlack = 16 * 1024;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t used[2];
    int sizes[2] = {c.small, c.deep};
    for (int k = 0; k < 2; ++k) {
      ExampleGame game;
      std::vector<std::string> args = c.prepare(game, sizes[k]);
      ConversionResult r;
      used[k] = StackUsed([&] { r = kiln_test::Convert(args); });
      EXPECT_EQ(r.exit_code, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    }
    EXPECT_LE(used[1], used[0] + kSlack) << "size " << c.small << ": " << used[0] << " bytes of stack, size "
                                         << c.deep << ": " << used[1] << " bytes";
    RecordProperty(std::string(c.name) + " stack bytes", std::to_string(used[0]) + " / " + std::to_string(used[1]));
  }
}

}  // namespace
