// WAD files given for a pass as only a POSIX system has them: FIFOs,
// devices, sockets and symlinks.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kiln_test_util.h"
#include "robustness/example_game.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::ConversionResult;
using kiln_test::ExampleGame;
using kiln_test::ExpectFailedCleanly;

// A FIFO, a device and a socket, directly or through a symlink, are refused
// without being opened for reading (a FIFO without a writer would block);
// a symlink to a WAD reads as the WAD.
TEST(WadInput, OnlyRegularFilesAreRead) {
  ExampleGame game;
  const std::string p = game.path();
  ASSERT_EQ(mkfifo((p + "/fifo").c_str(), 0600), 0);
  fs::create_symlink(p + "/fifo", p + "/link-to-fifo");
  fs::create_symlink("/dev/zero", p + "/link-to-zero");
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = p + "/socket";
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
  for (const std::string& path : {p + "/fifo", p + "/link-to-fifo", p + "/link-to-zero", std::string("/dev/null"),
                                  socket_path}) {
    SCOPED_TRACE(path);
    ExpectFailedCleanly(game, game.Run({"-ddf", path}), "ERROR: '" + path + "' is neither a directory nor a regular file\n");
  }

  game.dir().Write("mod.wad", kiln_test::MakeWadOfDirectory(p + "/ddf"));
  fs::create_symlink(p + "/mod.wad", p + "/link-to-wad");
  ConversionResult r = game.Run({"-ddf", p + "/link-to-wad"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("Unable to open: '" + p + "/link-to-wad:DDFGAME'\n"), std::string::npos) << r.out;
}

}  // namespace
