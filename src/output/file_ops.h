// What the output files, their commit, its journal and its lock need of the
// file system: one small interface, implemented for POSIX systems in
// file_ops_posix.cpp and for Windows in file_ops_windows.cpp. Everything the
// output does to files goes through it, so that tests can make a chosen
// call fail (or put something in place of what a call made).
//
// Handles are small integers for open files and directories (-1 is none);
// calls that fail return -1 (or false) and leave the reason in errno, as
// the C library does: EEXIST, ENOENT, EWOULDBLOCK and EINTR are looked at,
// and ETXTBSY: the file is in use (on Windows, another program holds it
// open without letting it be renamed or removed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// What a directory entry or an open file is.
struct FileInfo {
  enum class Kind { kRegular, kDirectory, kSymlink, kOther };
  Kind kind = Kind::kOther;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t permissions = 0;  // the mode bits 07777
  std::uint64_t owner = 0;
  std::uint64_t size = 0;

  bool SameFile(const FileInfo& other) const { return device == other.device && inode == other.inode; }
};

class FileOps {
 public:
  virtual ~FileOps() = default;

  // Opens the directory `path` (symlinks in it are followed: it is what
  // the user named).
  virtual int OpenDirectory(const std::string& path);
  // Opens the directory `name` inside `dir`, never through a symlink.
  virtual int OpenSubdirectory(int dir, const char* name);
  // Makes the directory `name` in `dir`: one that only its owner may use
  // (0700, whatever the process's file mode mask is), or on Windows, which
  // keeps no mode bits, one with the permissions of `dir`.
  virtual int MakeDirectory(int dir, const char* name);
  virtual int RemoveDirectory(int dir, const char* name);
  // Makes the new file `name` in `dir` for reading and writing, with the
  // permissions new files get (0666 less the file mode mask); fails if the
  // name exists, also as a symlink.
  virtual int CreateFile(int dir, const char* name);
  // Opens the lock file `name` in `dir`, making it (as CreateFile would)
  // when it is missing; fails for anything but a regular file, and never
  // follows a symlink or waits on a FIFO.
  virtual int OpenLockFile(int dir, const char* name);
  // Opens the regular file `name` in `dir` for reading, never through a
  // symlink; fails for anything else.
  virtual int OpenFile(int dir, const char* name);
  virtual int Close(int fd);

  // write(2): the bytes taken, or -1.
  virtual ssize_t Write(int fd, const void* data, std::size_t length);
  // Reads up to `length` bytes at `offset`: the count, 0 at the end, or -1.
  virtual ssize_t ReadAt(int fd, void* to, std::size_t length, std::uint64_t offset);
  // Makes what was written to the file, or the entries of the directory,
  // survive a power loss.
  virtual int Sync(int fd);
  // Starts writing the range to the disk without waiting for it (a hint:
  // the later Sync then finds most of it written).
  virtual void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t length);

  // Flags of Rename.
  static constexpr unsigned kExchange = 1;  // swap the two names, which both exist
  // Renames `from` in `from_dir` to `to` in `to_dir`, replacing what `to`
  // names; with kExchange the two swap. Fails with EINVAL (or ENOSYS) where
  // the file system cannot exchange.
  virtual int Rename(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
  virtual int Unlink(int dir, const char* name);

  // What `name` in `dir` is, not following a symlink; false when it cannot
  // be looked at (errno ENOENT: there is nothing of that name).
  virtual bool Info(int dir, const char* name, FileInfo* info);
  // Whether this process may make files in the directory `dir`.
  virtual bool MayCreateIn(int dir);
  // What the open file or directory `fd` is.
  virtual bool Info(int fd, FileInfo* info);
  // The names in the directory `dir`, without "." and "..".
  virtual bool List(int dir, std::vector<std::string>* names);

  // Takes the lock of the open file or directory `fd` for this process,
  // exclusive or shared, waiting for it or not (errno EWOULDBLOCK: someone
  // else holds it). Other errors: the file system has no locks. Closing
  // the handle gives the lock up.
  virtual int Lock(int fd, bool exclusive, bool wait);

  // The user this process runs as, as FileInfo::owner gives users.
  virtual std::uint64_t ProcessOwner();

  // `count` random bytes, from the clock and the process when the system
  // has none to give yet.
  virtual void RandomBytes(unsigned char* to, std::size_t count);
};

// The system's calls.
FileOps& SystemFileOps();
