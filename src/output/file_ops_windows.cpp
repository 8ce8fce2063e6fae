// The output's file-system calls on Windows: the only place besides the
// signal record where the output calls the system there.
//
// Handles are the C library's descriptors over the system's handles, and a
// name in a directory is opened relative to the directory's handle, as
// openat(2) does on POSIX systems (NtCreateFile with a root directory): no
// path is looked up again that someone could have renamed meanwhile, and
// there is no limit on the length of a path. Nothing is ever opened through
// a symbolic link or junction (a name-surrogate reparse point), but the
// output directory the user named; under wine, which follows a Linux
// symbolic link even so, such a link is told by the name of what was
// opened, and never acted on.
//
// Windows has no lock of a directory, and a killed run's private directory
// must be told from a live run's: the lock of a directory is a handle on it
// that may add entries to it and lets no one else do so, which no second
// such handle can be opened beside, and which ends with the process as a
// lock does. A lock file is locked with LockFileEx over its whole range.
//
// The system cannot exchange two names (Rename with kExchange fails with
// EINVAL): the commit moves every earlier file aside first, so a target that
// another program holds open without delete sharing (ETXTBSY) is found
// before any is replaced. Directories cannot be synced (their entries are in
// the file system's own log, which keeps their order): Sync of a directory
// does nothing.
#include "output/file_ops.h"

#include <windows.h>
#include <winternl.h>
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
// The system's names that would rename FileOps' own.
#undef CreateFile
#undef RemoveDirectory

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/platform_windows.h"

namespace {

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What a directory's lock may do, and lets others do: list it and remove or
// rename it, but not hold its lock too.
constexpr ACCESS_MASK kLockAccess = FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_READ_ATTRIBUTES;
constexpr ULONG kLockShare = FILE_SHARE_READ | FILE_SHARE_DELETE;
constexpr ACCESS_MASK kListAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
// FileDispositionInfoEx (Windows 10 1607 and later), which MinGW's headers
// name only for later targets than kiln's.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// The errno of a system error, for the callers' tests of it.
int ErrnoOf(DWORD error) {
  if (platform::IsNoSuchPath(error)) return ENOENT;
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ETXTBSY;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return EMFILE;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOTSUP;
    default:
      return EIO;
  }
}

// Sets errno from the system's last error; -1, what failing calls return.
int Failed() {
  errno = ErrnoOf(GetLastError());
  return -1;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A descriptor of the C library that owns `handle` (closed on failure).
int Descriptor(HANDLE handle) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

// Whether the entry has a reparse point that names another one (a symbolic
// link, a junction): other reparse points (deduplicated or cloud files) are
// the files themselves.
bool IsLink(HANDLE handle, DWORD attributes) {
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  return !GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ||
         IsReparseTagNameSurrogate(tag.ReparseTag);
}

bool Fill(HANDLE handle, FileInfo* info) {
  BY_HANDLE_FILE_INFORMATION got;
  if (!GetFileInformationByHandle(handle, &got)) {
    Failed();
    return false;
  }
  const bool directory = got.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  if (IsLink(handle, got.dwFileAttributes))
    info->kind = FileInfo::Kind::kSymlink;
  else if (directory)
    info->kind = FileInfo::Kind::kDirectory;
  else
    info->kind = GetFileType(handle) == FILE_TYPE_DISK ? FileInfo::Kind::kRegular : FileInfo::Kind::kOther;
  info->device = got.dwVolumeSerialNumber;
  info->inode = static_cast<std::uint64_t>(got.nFileIndexHigh) << 32 | got.nFileIndexLow;
  // Windows keeps no mode bits: what the commit compares is the kind, and
  // the read-only attribute of a file. Directories all look alike, as a
  // private directory does to the run that made it.
  info->permissions = directory ? 0700 : (got.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  info->owner = 0;
  info->size = directory ? 0 : static_cast<std::uint64_t>(got.nFileSizeHigh) << 32 | got.nFileSizeLow;
  return true;
}

// Whether `name` is a plain name of an entry: a separator, a drive or
// stream colon, "." or ".." would name something else (errno EINVAL).
bool IsPlainName(std::string_view name) {
  if (!name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos) return true;
  errno = EINVAL;
  return false;
}

// Whether the system opened another entry than `name` for it: wine follows
// a Linux symbolic link where Windows opens a reparse point as itself, and
// then acts on the link's target (a removal would remove the target), which
// it names instead of the link.
bool FollowedALink(HANDLE handle, std::string_view name) {
  std::vector<char> buffer(sizeof(FILE_NAME_INFO) + 0x10000 * sizeof(wchar_t));
  auto* opened = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
  if (!GetFileInformationByHandleEx(handle, FileNameInfo, opened, static_cast<DWORD>(buffer.size()))) return false;
  std::wstring_view path(opened->FileName, opened->FileNameLength / sizeof(wchar_t));
  path.remove_prefix(path.find_last_of(L'\\') + 1);
  const std::wstring wide = platform::Widen(name);
  return CompareStringOrdinal(path.data(), static_cast<int>(path.size()), wide.data(), static_cast<int>(wide.size()),
                              TRUE) != CSTR_EQUAL;
}

// Opens `name` in the directory open on `dir` (the directory itself for an
// empty name), never what a link there names: the system's handle, or
// INVALID_HANDLE_VALUE with errno set (ELOOP for a link that the system
// followed). With `followed`, such a link is opened and said instead.
HANDLE OpenAt(int dir, std::string_view name, ACCESS_MASK access, ULONG share, ULONG disposition, ULONG options,
              bool* followed = nullptr) {
  const HANDLE root = HandleOf(dir);
  if (root == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return INVALID_HANDLE_VALUE;
  }
  std::wstring wide = platform::Widen(name);
  UNICODE_STRING object = {};
  object.Buffer = wide.data();
  object.Length = object.MaximumLength = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &object, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK io;
  HANDLE handle = INVALID_HANDLE_VALUE;
  const NTSTATUS status =
      NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share, disposition,
                   options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
  if (!NT_SUCCESS(status)) {
    errno = ErrnoOf(RtlNtStatusToDosError(status));
    return INVALID_HANDLE_VALUE;
  }
  const bool link = !name.empty() && FollowedALink(handle, name);
  if (followed) *followed = link;
  if (link && !followed) {
    CloseHandle(handle);
    errno = ELOOP;
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// OpenAt for a plain name that must lead to what `kind` is (a link never
// is): a descriptor, or -1 with errno EINVAL for anything else.
int OpenEntry(int dir, const char* name, ACCESS_MASK access, ULONG share, ULONG disposition, FileInfo::Kind kind) {
  if (!IsPlainName(name)) return -1;
  const ULONG options = kind == FileInfo::Kind::kDirectory ? FILE_DIRECTORY_FILE : FILE_NON_DIRECTORY_FILE;
  const HANDLE handle = OpenAt(dir, name, access, share, disposition, options);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  FileInfo info;
  if (!Fill(handle, &info) || info.kind != kind) {
    CloseHandle(handle);
    errno = EINVAL;
    return -1;
  }
  return Descriptor(handle);
}

bool IsDirectory(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Removes the entry open on `handle` (with DELETE access): its name goes at
// once where the file system can (POSIX semantics), also while it is open;
// a read-only file goes too, as on POSIX systems.
int Remove(HANDLE handle) {
  FILE_DISPOSITION_INFO_EX posix = {FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
                                    FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE};
  bool done = SetFileInformationByHandle(handle, kFileDispositionInfoEx, &posix, sizeof posix);
  if (!done) {
    FILE_BASIC_INFO basic = {};
    if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
      basic.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
      SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic);
    }
    FILE_DISPOSITION_INFO classic = {TRUE};
    done = SetFileInformationByHandle(handle, FileDispositionInfo, &classic, sizeof classic);
  }
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (done) return 0;
  errno = ErrnoOf(error);
  return -1;
}

// Takes the lock of the directory open on `fd`: its handle becomes the
// lock's, on the same directory.
int LockDirectory(int fd, bool wait) {
  HANDLE lock;
  while ((lock = OpenAt(fd, "", kLockAccess, kLockShare, FILE_OPEN, FILE_DIRECTORY_FILE)) == INVALID_HANDLE_VALUE &&
         errno == ETXTBSY && wait)
    Sleep(20);
  if (lock == INVALID_HANDLE_VALUE) {
    if (errno == ETXTBSY) errno = EWOULDBLOCK;
    return -1;
  }
  // The descriptor's handle is replaced by a copy of the lock's, which the
  // processes the run may start do not inherit.
  const int lock_fd = Descriptor(lock);
  if (lock_fd < 0) return -1;
  const int done = _dup2(lock_fd, fd);
  _close(lock_fd);
  if (done != 0) return -1;
  SetHandleInformation(HandleOf(fd), HANDLE_FLAG_INHERIT, 0);
  return 0;
}

}  // namespace

int FileOps::OpenDirectory(const std::string& path) {
  const std::wstring system_path = platform::SystemPath(path);
  if (system_path.empty() || system_path.rfind(L"\\\\.\\", 0) == 0) {
    errno = ENOENT;  // a device, not a directory
    return -1;
  }
  const HANDLE handle = CreateFileW(system_path.c_str(), kListAccess | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  if (GetFileType(handle) != FILE_TYPE_DISK || !IsDirectory(handle)) {
    CloseHandle(handle);
    errno = ENOTDIR;
    return -1;
  }
  return Descriptor(handle);
}

int FileOps::OpenSubdirectory(int dir, const char* name) {
  return OpenEntry(dir, name, kListAccess, kShareAll, FILE_OPEN, FileInfo::Kind::kDirectory);
}

// The directory gets the permissions of the output directory it is made in,
// which are those of the targets themselves: a file made in it keeps them
// when it is put in place, as it would have had if made there. (A directory
// closed to everyone else would give every target that closed permissions.)
int FileOps::MakeDirectory(int dir, const char* name) {
  if (!IsPlainName(name)) return -1;
  const HANDLE handle = OpenAt(dir, name, FILE_LIST_DIRECTORY, kShareAll, FILE_CREATE, FILE_DIRECTORY_FILE);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  CloseHandle(handle);
  return 0;
}

int FileOps::RemoveDirectory(int dir, const char* name) {
  if (!IsPlainName(name)) return -1;
  const HANDLE handle = OpenAt(dir, name, DELETE | FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE);
  return handle == INVALID_HANDLE_VALUE ? -1 : Remove(handle);
}

// Shared for deletion, so that a console event can remove the file while
// the run has it open.
int FileOps::CreateFile(int dir, const char* name) {
  return OpenEntry(dir, name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_CREATE,
                   FileInfo::Kind::kRegular);
}

int FileOps::OpenLockFile(int dir, const char* name) {
  const int fd = OpenEntry(dir, name, GENERIC_READ | GENERIC_WRITE, kShareAll, FILE_OPEN_IF, FileInfo::Kind::kRegular);
  if (fd >= 0 || errno != EACCES) return fd;
  return OpenEntry(dir, name, GENERIC_READ, kShareAll, FILE_OPEN, FileInfo::Kind::kRegular);
}

int FileOps::OpenFile(int dir, const char* name) {
  return OpenEntry(dir, name, GENERIC_READ, kShareAll, FILE_OPEN, FileInfo::Kind::kRegular);
}

int FileOps::Close(int fd) { return _close(fd); }

ssize_t FileOps::Write(int fd, const void* data, std::size_t length) {
  DWORD written = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length, DWORD{1} << 30));
  if (!WriteFile(HandleOf(fd), data, chunk, &written, nullptr)) return Failed();
  return written;
}

ssize_t FileOps::ReadAt(int fd, void* to, std::size_t length, std::uint64_t offset) {
  // A read at an offset moves the file's position on Windows: it is put
  // back, so that writes go on at the end.
  const HANDLE handle = HandleOf(fd);
  LARGE_INTEGER position = {}, zero = {};
  if (!SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) return Failed();
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(length, DWORD{1} << 30));
  const bool read = ReadFile(handle, to, asked, &got, &at);
  const DWORD error = GetLastError();
  SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  if (read) return got;
  if (error == ERROR_HANDLE_EOF) return 0;
  errno = ErrnoOf(error);
  return -1;
}

int FileOps::Sync(int fd) {
  const HANDLE handle = HandleOf(fd);
  if (IsDirectory(handle)) return 0;
  return FlushFileBuffers(handle) ? 0 : Failed();
}

void FileOps::StartWriteBack(int, std::uint64_t, std::uint64_t) {}

int FileOps::Rename(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  if (flags & kExchange) {
    errno = EINVAL;
    return -1;
  }
  if (!IsPlainName(from) || !IsPlainName(to)) return -1;
  // The file itself (a link too) is opened for the rename, which another
  // program's handle without delete sharing refuses.
  const HANDLE handle = OpenAt(from_dir, from, DELETE, kShareAll, FILE_OPEN, 0);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const std::wstring wide = platform::Widen(to);
  std::string buffer(offsetof(FILE_RENAME_INFORMATION, FileName) + wide.size() * sizeof(wchar_t), '\0');
  auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = HandleOf(to_dir);
  rename->FileNameLength = static_cast<ULONG>(wide.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, wide.data(), rename->FileNameLength);
  IO_STATUS_BLOCK io;
  const NTSTATUS status = NtSetInformationFile(handle, &io, rename, static_cast<ULONG>(buffer.size()),
                                               FileRenameInformation);
  CloseHandle(handle);
  if (NT_SUCCESS(status)) return 0;
  errno = ErrnoOf(RtlNtStatusToDosError(status));
  return -1;
}

int FileOps::Unlink(int dir, const char* name) {
  if (!IsPlainName(name)) return -1;
  const HANDLE handle = OpenAt(dir, name, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll, FILE_OPEN, 0);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  FileInfo info;
  if (!Fill(handle, &info) || info.kind == FileInfo::Kind::kDirectory) {
    CloseHandle(handle);
    errno = EISDIR;
    return -1;
  }
  return Remove(handle);
}

bool FileOps::Info(int dir, const char* name, FileInfo* info) {
  if (!IsPlainName(name)) return false;
  // Reading attributes is no access that sharing limits: a file that
  // another program holds open is looked at too.
  bool link = false;
  const HANDLE handle = OpenAt(dir, name, FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0, &link);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool filled = Fill(handle, info);
  CloseHandle(handle);
  if (link) info->kind = FileInfo::Kind::kSymlink;
  return filled;
}

bool FileOps::MayCreateIn(int dir) {
  // Opening the directory for adding files checks the permission and makes
  // nothing.
  const HANDLE handle = OpenAt(dir, "", FILE_ADD_FILE, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

bool FileOps::Info(int fd, FileInfo* info) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  return Fill(handle, info);
}

bool FileOps::List(int dir, std::vector<std::string>* names) {
  // A handle of its own: where a listing has got to belongs to the handle.
  const HANDLE handle = OpenAt(dir, "", FILE_LIST_DIRECTORY, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE);
  if (handle == INVALID_HANDLE_VALUE) return false;
  alignas(LONGLONG) char chunk[64 * 1024];
  for (FILE_INFO_BY_HANDLE_CLASS next = FileIdBothDirectoryRestartInfo;
       GetFileInformationByHandleEx(handle, next, chunk, sizeof chunk); next = FileIdBothDirectoryInfo) {
    for (std::size_t at = 0;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(chunk + at);
      const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") names->push_back(platform::Narrow(name));
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (error == ERROR_NO_MORE_FILES) return true;
  errno = ErrnoOf(error);
  return false;
}

int FileOps::Lock(int fd, bool exclusive, bool wait) {
  const HANDLE handle = HandleOf(fd);
  if (IsDirectory(handle)) return LockDirectory(fd, wait);
  OVERLAPPED whole = {};
  const DWORD how = (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (LockFileEx(handle, how, 0, MAXDWORD, MAXDWORD, &whole)) return 0;
  errno = GetLastError() == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : ErrnoOf(GetLastError());
  return -1;
}

// Every owner is the same one: Windows keeps no mode bits to tell a private
// directory by, and its permissions decide who may remove what.
std::uint64_t FileOps::ProcessOwner() { return 0; }

void FileOps::RandomBytes(unsigned char* to, std::size_t count) {
  if (BCRYPT_SUCCESS(BCryptGenRandom(nullptr, to, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return;
  // The callers retry should a name made of the clock and the process be
  // taken.
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const unsigned long long seed = static_cast<unsigned long long>(now.QuadPart) * 2654435761u ^ GetCurrentProcessId();
  for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<unsigned char>(seed >> ((i * 5) % 59));
}

FileOps& SystemFileOps() {
  static FileOps ops;  // no state: the system's calls
  return ops;
}
