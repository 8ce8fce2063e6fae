// The test helpers that differ between systems, on Windows.
#include <windows.h>

#include <cstdlib>

#include "kiln_test_util.h"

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

}  // namespace

void SetEnvironment(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }

ConversionResult RunProgram(const std::vector<std::string>& args, const std::string& dir) {
  TempDir streams;
  std::wstring command = Quoted(Wide(KILN_BINARY));
  for (const std::string& a : args) command += L" " + Quoted(Wide(a));
  ConversionResult result;
  const HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = Inheritable(Wide(streams.path() + "/out"), GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = Inheritable(Wide(streams.path() + "/err"), GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  const std::wstring cwd = Wide(dir);
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exit_code = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  result.out = streams.Read("out");
  result.err = streams.Read("err");
  return result;
}

}  // namespace kiln_test
