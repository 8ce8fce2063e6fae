// The test helpers that differ between systems, on Windows.
#include <windows.h>

#include <cstdlib>

#include "kiln_test_util.h"
#include "started_program_windows.h"

namespace kiln_test {

namespace {

std::wstring Wide(const std::string& utf8) { return Utf8Path(utf8).wstring(); }

// `argument` quoted for a command line as the C library splits it: in
// quotes when it is empty or holds white space or quotes, with the
// backslashes before a quote doubled and the quote escaped.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// A file that the child process writes one of its streams to.
HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A function of wine's for Linux paths; none on Windows itself.
template <class Function>
Function WineFunction(const char* name) {
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32"), name);
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

std::string HostPath(const std::string& path) {
  const auto unix_name = WineFunction<char*(CDECL*)(const wchar_t*)>("wine_get_unix_file_name");
  char* name = unix_name ? unix_name(Wide(path).c_str()) : nullptr;
  if (!name) return "";
  std::string host = name;
  HeapFree(GetProcessHeap(), 0, name);
  return host;
}

int RunHostShell(const std::string& command) {
  const auto dos_name = WineFunction<wchar_t*(CDECL*)(const char*)>("wine_get_dos_file_name");
  wchar_t* bash = dos_name ? dos_name("/bin/bash") : nullptr;
  if (!bash) return -1;
  const std::wstring program = bash;
  HeapFree(GetProcessHeap(), 0, bash);
  // Wine starts a Linux program but cannot wait for it: the program's end
  // is the file it writes last, which holds its exit status.
  TempDir ending;
  const std::string status = HostPath(ending.path() + "/status");
  const std::string script = "(" + command + "); echo $? > " + ShellQuoted(status + ".part") + "; mv " +
                             ShellQuoted(status + ".part") + " " + ShellQuoted(status);
  std::wstring line = L"/bin/bash -c " + Quoted(Wide(script));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return -1;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int waited = 0; !ending.Exists("status"); ++waited) {
    if (waited == 60000) return -1;  // ten minutes
    Sleep(10);
  }
  return std::atoi(ending.Read("status").c_str());
}

long long BytesRead() {
  IO_COUNTERS counters;
  // Wine keeps no counts (all are 0): the process has read nothing known.
  if (!GetProcessIoCounters(GetCurrentProcess(), &counters) || counters.ReadOperationCount == 0) return -1;
  return static_cast<long long>(counters.ReadTransferCount);
}

void SetEnvironment(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& dir, DWORD flags) {
  std::wstring command = Quoted(Wide(program));
  for (const std::string& a : args) command += L" " + Quoted(Wide(a));
  files_[0] = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  files_[1] = Inheritable(Wide(streams_.path() + "/out"), GENERIC_WRITE, CREATE_ALWAYS);
  files_[2] = Inheritable(Wide(streams_.path() + "/err"), GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = files_[0];
  startup.hStdOutput = files_[1];
  startup.hStdError = files_[2];
  const std::wstring cwd = Wide(dir);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, flags, nullptr, cwd.c_str(), &startup,
                      &process_))
    process_ = {};
  if (process_.hThread) CloseHandle(process_.hThread);
  process_.hThread = nullptr;
}

StartedProgram::~StartedProgram() {
  if (process_.hProcess) {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hProcess);
  }
  for (HANDLE h : files_)
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

bool StartedProgram::WaitForOut(const std::string& text) const {
  while (Out().find(text) == std::string::npos) {
    if (!process_.hProcess || WaitForSingleObject(process_.hProcess, 10) != WAIT_TIMEOUT)
      return Out().find(text) != std::string::npos;
  }
  return true;
}

DWORD StartedProgram::Wait() {
  DWORD code = static_cast<DWORD>(-1);
  if (process_.hProcess && WaitForSingleObject(process_.hProcess, INFINITE) == WAIT_OBJECT_0)
    GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

ConversionResult RunProgram(const std::vector<std::string>& args, const std::string& dir) {
  StartedProgram program(KILN_BINARY, args, dir);
  ConversionResult result;
  if (program.started()) result.exit_code = static_cast<int>(program.Wait());
  result.out = program.Out();
  result.err = program.Err();
  return result;
}

}  // namespace kiln_test
