// The file layer's plain calls on Linux, over the POSIX C library.
#include "platform/files/files_posix_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/concern.h"
#include "platform/files/file_backend.h"
#include "platform/files/files.h"

namespace platform {
namespace {

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_CLOEXEC;

// Opens name with flags and keeps it only when it is a regular file.
bool OpenRegular(FileHandle& file, const char* name, int flags) {
  file.handle = FileHandle::kNoHandle;
  AwaitFolder();
  // O_NONBLOCK: a FIFO or a device must not hold the game up before it is
  // refused; on a regular file it changes nothing.
  int fd = -1;
  if (const int error = CallWithFaults(FileOp::kOpen,
                                       [&] {
                                         fd = ::open(name, flags | O_NONBLOCK);
                                         return ErrnoOf(fd);
                                       });
      error != 0) {
    return FileFailed(FileOp::kOpen, error);
  }
  struct stat info {};
  int error = CallWithFaults(FileOp::kStat, [&] { return ErrnoOf(::fstat(fd, &info)); });
  if (error == 0 && !S_ISREG(info.st_mode))
    error = EACCES;  // only a regular file is ever read or written
  if (error == 0) error = KeepDescriptor(fd, name);
  if (error != 0) {
    ::close(fd);
    return FileFailed(FileOp::kStat, error);
  }
  file.handle = fd;
  return FileSucceeded();
}

}  // namespace

// Whether name is, without following a link, the open file itself.
int SameFile(const FileHandle& file, const char* name, bool& same) {
  same = false;
  struct stat open_info {};
  struct stat named {};
  int error =
      CallWithFaults(FileOp::kStat, [&] { return ErrnoOf(::fstat(Descriptor(file), &open_info)); });
  if (error == 0)
    error = CallWithFaults(FileOp::kStat, [&] { return ErrnoOf(::lstat(name, &named)); });
  if (error == ENOENT) return 0;
  if (error != 0) return error;
  same = S_ISREG(named.st_mode) && named.st_dev == open_info.st_dev &&
         named.st_ino == open_info.st_ino;
  return 0;
}

bool OpenExisting(FileHandle& file, const char* name) {
  NoteFileConcerned(name);
  return OpenRegular(file, name, kOpenFlags);
}

bool OpenForReading(FileHandle& file, const char* name) {
  return OpenRegular(file, name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
}

bool CreateNew(FileHandle& file, const char* name, bool& created) {
  NoteFileConcerned(name);
  file.handle = FileHandle::kNoHandle;
  AwaitFolder();
  created = false;
  int fd = -1;
  const int error = CallWithFaults(FileOp::kCreate, [&] {
    fd = ::open(name, kOpenFlags | O_CREAT | O_EXCL, 0666);
    return ErrnoOf(fd);
  });
  // Made meanwhile by another game: use it. A dangling link also ends here,
  // and its open then reports the missing file.
  if (error == EEXIST) return OpenExisting(file, name);
  if (error != 0) return FileFailed(FileOp::kCreate, error);
  if (const int refused = KeepDescriptor(fd, name); refused != 0) {
    // Not left behind empty: the next run creates it again.
    ::close(fd);
    ::unlink(name);
    return FileFailed(FileOp::kCreate, refused);
  }
  file.handle = fd;
  created = true;
  return FileSucceeded();
}

int RemoveName(const char* name) { return ErrnoOf(::unlink(name)); }

bool FileLength(FileHandle& file, std::int64_t& length) {
  struct stat info {};
  const int error =
      CallWithFaults(FileOp::kStat, [&] { return ErrnoOf(::fstat(Descriptor(file), &info)); });
  if (error != 0) return FileFailed(FileOp::kStat, error);
  length = info.st_size;
  return FileSucceeded();
}

bool SeekFile(FileHandle& file, std::int64_t offset) {
  const int error = CallWithFaults(FileOp::kSeek, [&] {
    return ErrnoOf(::lseek(Descriptor(file), static_cast<off_t>(offset), SEEK_SET));
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kSeek, error);
}

int ReadOnce(FileHandle& file, std::span<std::uint8_t> into, std::size_t& got) {
  const ssize_t count = ::read(Descriptor(file), into.data(), into.size());
  got = count > 0 ? static_cast<std::size_t>(count) : 0;
  return ErrnoOf(count);
}

int WriteOnce(FileHandle& file, std::int64_t offset, std::span<const std::uint8_t> bytes,
              std::size_t& put) {
  BeforeGrowing();
  const ssize_t count =
      ::pwrite(Descriptor(file), bytes.data(), bytes.size(), static_cast<off_t>(offset));
  put = count > 0 ? static_cast<std::size_t>(count) : 0;
  return ErrnoOf(count);
}

bool TruncateFile(FileHandle& file, std::int64_t length) {
  BeforeGrowing();
  const int error = CallWithFaults(FileOp::kTruncate, [&] {
    return ErrnoOf(::ftruncate(Descriptor(file), static_cast<off_t>(length)));
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kTruncate, error);
}

int CloseOnce(FileHandle file) {
  ForgetDescriptor(Descriptor(file));
  return ErrnoOf(::close(Descriptor(file)));
}

}  // namespace platform
