// Input files and the console as only Windows has them: device names, names
// that the file system matches ignoring letter case, the C library's text
// mode, pipes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <string>

#include "kiln_test_util.h"
#include "support/console.h"
#include "support/input_file.h"
#include "support/platform.h"

namespace {

using kiln_test::TempDir;

// A device name, in any directory, with an extension, trailing spaces or a
// colon, and the device namespace, is refused without being opened: CON
// would wait for someone to type, COM1 would open a port. Each is what
// Linux makes of a FIFO or /dev/zero.
TEST(PlatformWindows, DeviceNamesAreNeverOpened) {
  TempDir dir;
  const std::string kDevices[] = {"NUL", "nul", "CON", "con.txt", "AUX", "PRN", "COM1", "com1.wad", "LPT9.ddf",
                                  "COM\xC2\xB9", "CONIN$", "conout$", "nul .txt", "CON:", dir.path() + "\\nul",
                                  dir.path() + "/Aux.rsp", "C:NUL", "\\\\.\\NUL", "//./COM1"};
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& path : kDevices) {
    SCOPED_TRACE(path);
    InputText text;
    EXPECT_EQ(ReadInputFile(path, 100, &text), InputStatus::kNotRegular);
    EXPECT_EQ(platform::KindOfPath(path), platform::PathKind::kOther);
    std::vector<std::string> names;
    EXPECT_FALSE(platform::ListDirectory(path, &names));
  }
  // Names that only begin like one are files like any other.
  for (const char* name : {"console.txt", "nully", "COM10", "LPT", "auxiliary.ddf"}) {
    SCOPED_TRACE(name);
    dir.Write(name, "x");
    InputText text;
    EXPECT_EQ(ReadInputFile(dir.path() + "/" + name, 100, &text), InputStatus::kOk);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "something waited";
}

// The file system finds THINGS.DDF as things.ddf; asked for the exact name,
// the entry is missing unless it is written that way, and listing finds it.
TEST(PlatformWindows, ExactNamesWhereTheFileSystemIgnoresCase) {
  TempDir dir;
  dir.Write("SOUNDS.DDF", "<SOUNDS>\n");
  dir.Write("m\xC3\xB6" "d\xC3\xA9/Th\xC3\xAFngs.ddf", "<THINGS>\n");
  const std::string lower = dir.path() + "\\sounds.ddf";
  EXPECT_EQ(platform::KindOfPath(lower), platform::PathKind::kRegular);
  EXPECT_EQ(platform::KindOfPath(lower, nullptr, platform::NameMatch::kExact), platform::PathKind::kMissing);
  EXPECT_EQ(platform::KindOfPath(dir.path() + "\\SOUNDS.DDF", nullptr, platform::NameMatch::kExact),
            platform::PathKind::kRegular);
  InputText text;
  EXPECT_EQ(ReadInputFile(lower, 100, &text, nullptr, platform::NameMatch::kExact), InputStatus::kMissing);
  EXPECT_EQ(FindNameIgnoringCase(dir.path(), "sounds.ddf"), "SOUNDS.DDF");
  // Non-ASCII names come back as UTF-8; only ASCII letters ignore case.
  EXPECT_EQ(FindNameIgnoringCase(dir.path() + "/m\xC3\xB6" "d\xC3\xA9", "TH\xC3\xAFNGS.DDF"), "Th\xC3\xAFngs.ddf");
  EXPECT_EQ(ReadInputFile(dir.path() + "/M\xC3\xB6" "D\xC3\xA9\\th\xC3\xAFngs.ddf", 100, &text), InputStatus::kOk);
  EXPECT_EQ(std::string(text.data.get(), text.length), "<THINGS>\n");
}

// The same file by other spellings has one identity: backslashes, a drive,
// "." and "..", another letter case.
TEST(PlatformWindows, OneFileByManySpellings) {
  TempDir dir;
  dir.Write("sub/opts.rsp", "x");
  FileIdentity first, other;
  ASSERT_EQ(platform::KindOfPath(dir.path() + "/sub/opts.rsp", &first), platform::PathKind::kRegular);
  for (const std::string& path : {dir.path() + "\\sub\\opts.rsp", dir.path() + "\\sub\\..\\sub\\.\\OPTS.RSP",
                                  dir.path() + "//sub//opts.rsp"}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(platform::KindOfPath(path, &other), platform::PathKind::kRegular);
    EXPECT_EQ(other, first);
  }
  EXPECT_EQ(platform::KindOfPath(dir.path() + "\\sub"), platform::PathKind::kDirectory);
  EXPECT_EQ(platform::KindOfPath(dir.path() + "\\sub\\none\\x"), platform::PathKind::kMissing);
}

// The console writes line feeds as they are, also to a descriptor that the
// C library opened in text mode, where its own writes would add a CR.
TEST(PlatformWindows, ConsoleWritesNoCarriageReturn) {
  TempDir dir;
  const std::string path = dir.path() + "\\log";
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_TEXT, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  {
    StdioSink sink(fd, fd);
    sink.Write(Stream::kOut, "one\ntwo\n", 8);
    sink.Write(Stream::kErr, "three\n", 6);
  }
  _close(fd);
  EXPECT_EQ(dir.Read("log"), "one\ntwo\nthree\n");
}

// A pipe whose reader has gone fails the write, as on Linux with SIGPIPE
// ignored.
TEST(PlatformWindows, PipeWithoutReaderFails) {
  int ends[2];
  ASSERT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
  _close(ends[0]);
  {
    StdioSink sink(ends[1], ends[1]);
    sink.Write(Stream::kOut, "lost\n", 5);
    sink.Flush();
    EXPECT_TRUE(sink.Failed());
  }
  _close(ends[1]);
}

}  // namespace
