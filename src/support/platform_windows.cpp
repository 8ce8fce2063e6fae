// The platform interface on Windows: file names go through the wide API as
// UTF-16, in the \\?\ form that has no length limit, and console text is
// written as it is, without the C library's text mode.
#include "support/platform.h"

#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <string_view>

#include "support/ascii.h"
#include "support/platform_windows.h"

namespace platform {

std::wstring Widen(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  return text;
}

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The last component of `path`: after the last separator, or after the
// drive of "C:name".
std::string_view LastComponent(std::string_view path) {
  const std::size_t at = path.find_last_of("/\\:");
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperCase(a[i]) != UpperCase(b[i])) return false;
  return true;
}

// Whether `path` names a device rather than a file: the device namespace
// (\\.\COM1, \\.\pipe\x), or a last component that Windows takes for a
// device whatever directory it is in: CON, PRN, AUX, NUL, COM0 to COM9,
// LPT0 to LPT9 (also with a superscript digit), CONIN$, CONOUT$, each also
// with an extension, trailing spaces or a colon (NUL.txt, "nul .ddf", CON:).
bool IsDeviceName(std::string_view path) {
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == '.' && IsSeparator(path[3]))
    return true;
  std::string_view name = LastComponent(path);
  // "CON:" names the device; the colon of a drive ("D:") does not.
  if (path.size() > 2 && path.back() == ':') name = LastComponent(path.substr(0, path.size() - 1));
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (EqualIgnoringCase(name, device)) return true;
  if (name.size() >= 4 && (EqualIgnoringCase(name.substr(0, 3), "COM") || EqualIgnoringCase(name.substr(0, 3), "LPT"))) {
    const std::string_view digit = name.substr(3);
    if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') return true;
    // U+00B9, U+00B2, U+00B3 in UTF-8.
    if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3") return true;
  }
  return false;
}

bool StartsWith(const std::wstring& text, std::wstring_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::wstring SystemPath(const std::string& path) {
  const std::wstring wide = Widen(path);
  if (wide.empty() || StartsWith(wide, L"\\\\?\\")) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return std::wstring();
  full.resize(length);
  if (StartsWith(full, L"\\\\.\\")) return full;  // a device: refused before use
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool IsNoSuchPath(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return true;
    default:
      return false;
  }
}

namespace {

PathKind KindOfError(DWORD error) {
  return IsNoSuchPath(error) || error == ERROR_DIRECTORY || error == ERROR_NOT_READY ? PathKind::kMissing
                                                                                      : PathKind::kUnknown;
}

// Whether the directory entry that `system_path` names is called exactly
// `name` (the file system found it ignoring letter case).
bool NamedExactly(const std::wstring& system_path, std::string_view name) {
  // Wildcards cannot be part of a Windows name, and would make the search
  // below match others.
  if (name.find_first_of("*?") != std::string_view::npos) return false;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(system_path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return Narrow(found.cFileName) == name;
}

// Opens what `path` leads to with `access`, symlinks and junctions
// followed, and tells what it is. The caller closes `handle` when it is
// open; `info` is filled for a regular file or directory.
PathKind Open(const std::string& path, DWORD access, NameMatch match, HANDLE* handle, BY_HANDLE_FILE_INFORMATION* info) {
  *handle = INVALID_HANDLE_VALUE;
  if (IsDeviceName(path)) return PathKind::kOther;
  const std::wstring system_path = SystemPath(path);
  if (system_path.empty()) return PathKind::kMissing;
  if (StartsWith(system_path, L"\\\\.\\")) return PathKind::kOther;
  // Backup semantics open directories too, so that they can be told apart;
  // sharing everything keeps others free to write, rename and delete.
  const HANDLE h = CreateFileW(system_path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return KindOfError(GetLastError());
  PathKind kind = PathKind::kOther;
  if (GetFileType(h) == FILE_TYPE_DISK) {
    if (!GetFileInformationByHandle(h, info))
      kind = PathKind::kUnknown;
    else
      kind = (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kDirectory : PathKind::kRegular;
  }
  if (kind != PathKind::kUnknown && kind != PathKind::kOther && match == NameMatch::kExact &&
      !NamedExactly(system_path, LastComponent(path))) {
    kind = PathKind::kMissing;
  }
  *handle = h;
  return kind;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

}  // namespace

PathKind KindOfPath(const std::string& path, FileIdentity* identity, NameMatch match) {
  HANDLE handle;
  BY_HANDLE_FILE_INFORMATION info;
  const PathKind kind = Open(path, FILE_READ_ATTRIBUTES, match, &handle, &info);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (identity && (kind == PathKind::kRegular || kind == PathKind::kDirectory)) *identity = IdentityOf(info);
  return kind;
}

namespace {

// The system's text for the error `error`, without its final full stop and
// line end.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? Narrow(std::wstring_view(text, length)) : "error " + std::to_string(error);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

}  // namespace

std::string WhyNotLookedAt(const std::string& path) {
  HANDLE handle;
  BY_HANDLE_FILE_INFORMATION info;
  const PathKind kind = Open(path, FILE_READ_ATTRIBUTES, NameMatch::kSystem, &handle, &info);
  const DWORD error = GetLastError();
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return kind == PathKind::kUnknown ? SystemMessage(error) : std::string();
}

bool DirectoryReadable(const std::string& dir, std::string* problem) {
  std::vector<std::string> names;
  if (ListDirectory(dir, &names)) return true;
  *problem = SystemMessage(GetLastError());
  return false;
}

OpenedFile OpenRegularFile(const std::string& path, NameMatch match) {
  OpenedFile opened;
  HANDLE handle;
  BY_HANDLE_FILE_INFORMATION info;
  opened.kind = Open(path, GENERIC_READ, match, &handle, &info);
  if (opened.kind != PathKind::kRegular) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return opened;
  }
  opened.handle = reinterpret_cast<FileHandle>(handle);
  opened.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  opened.identity = IdentityOf(info);
  return opened;
}

long long ReadFileAt(FileHandle file, std::uint64_t offset, char* to, std::size_t length) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(length, DWORD{1} << 30));
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(file), to, asked, &got, &at))
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return got;
}

void CloseFile(FileHandle file) {
  if (file != kNoFile) CloseHandle(reinterpret_cast<HANDLE>(file));
}

bool ListDirectory(const std::string& dir, std::vector<std::string>* names) {
  if (IsDeviceName(dir)) return false;
  std::wstring pattern = SystemPath(dir);
  if (pattern.empty() || StartsWith(pattern, L"\\\\.\\")) return false;
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names->push_back(Narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

bool WriteAll(int fd, const char* text, std::size_t length) {
  const HANDLE out = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD mode;
  if (GetConsoleMode(out, &mode)) {
    // A console window shows UTF-16: the text is converted, so that names
    // such as "mödé ddf" show as they are, whatever the code page.
    const std::wstring wide = Widen(std::string_view(text, length));
    for (std::size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 1 << 14));
      if (!WriteConsoleW(out, wide.data() + done, chunk, &written, nullptr) || written == 0) return false;
      done += written;
    }
    return true;
  }
  while (length > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length, DWORD{1} << 30));
    if (!WriteFile(out, text, chunk, &written, nullptr) || written == 0) return false;
    text += written;
    length -= written;
  }
  return true;
}

bool IsTerminal(int fd) {
  DWORD mode;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // No dialog box ever waits for someone to click it: an empty drive, or a
  // crash, ends the run like any other failure.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  std::vector<std::string> arguments;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
    LocalFree(wide);
    return arguments;
  }
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  return arguments;
}

// The C library's heap needs no settings here.
void TuneAllocator() {}

namespace {

// Set once, before the handler is installed.
std::atomic<void (*)()> g_on_end = nullptr;

// Runs on a thread of its own that the system starts for the event, while
// the run's thread goes on. The process then ends with the code the default
// handler gives it, at once, as a signal ends a process: no clean-up of the
// C library runs beside the run's thread, which may hold its locks.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_on_end.load()();
      TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void InstallEndHandlers(void (*on_end)()) {
  g_on_end = on_end;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace platform
