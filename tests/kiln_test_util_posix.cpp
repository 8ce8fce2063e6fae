// The test helpers that differ between systems, on POSIX systems.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "kiln_test_util.h"

namespace kiln_test {

void SetEnvironment(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

int RunHostShell(const std::string& command) {
  // The shell that std::system starts gets the command as one quoted word, so bash interprets it
  // and that shell does not. A status of -1 means no child could be made.
  const int status = std::system(("bash -c " + ShellQuoted(command)).c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string HostPath(const std::string& path) { return path; }

long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  // The key is read together with its colon, hence the comparison with "rchar:".
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

ConversionResult RunProgram(const std::vector<std::string>& args, const std::string& dir) {
  // The two streams go to files, which the program cannot fill up as it
  // could a pipe nobody reads.
  TempDir streams;
  const std::string out = streams.path() + "/out", err = streams.path() + "/err";
  // execv needs a null-terminated array of mutable pointers. They point into `args`, which
  // outlives the call.
  std::vector<char*> argv{const_cast<char*>(KILN_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ConversionResult result;
  const pid_t child = fork();
  if (child < 0) return result;
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The stream files are opened before the change of directory, so their paths resolve from the
    // parent's directory.
    if (in < 0 || out_fd < 0 || err_fd < 0 || dup2(in, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 ||
        chdir(dir.c_str()) != 0)
      _exit(127);
    execv(argv[0], argv.data());
    // _exit skips the destructors and stdio buffers copied from the parent; running them would
    // remove `streams` while the parent still needs it.
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt waitpid, so it is called again until the child is reaped.
  while (waitpid(child, &status, 0) < 0) {
  }
  // A program ended by a signal has no exit code and gives -1, like a failed fork.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = streams.Read("out");
  result.err = streams.Read("err");
  return result;
}

}  // namespace kiln_test
