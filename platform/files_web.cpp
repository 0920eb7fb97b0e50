// The file layer's back end in a browser tab: the program's file system (its
// current folder kept in IndexedDB), Web Locks for the lock between tabs, and
// the sync as the point where a file reaches IndexedDB. The calls it makes
// alike with Linux are in files_posix_calls.cpp.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/file_backend.h"
#include "platform/files.h"
#include "platform/files_posix_calls.h"

// The browser's side, in web/web_library.js.
extern "C" {
void WebFolderReady();
int WebAcquireLock(const char* name, int exclusive, int timeout_ms);
void WebReleaseLock(const char* name);
int WebStoreFolder();
}

namespace platform {
namespace {

// The absolute name of each open descriptor, which names its lock and its
// place in IndexedDB.
constexpr int kMaxDescriptors = 64;
std::array<std::string, kMaxDescriptors> names;
std::array<bool, kMaxDescriptors> locked{};

void Remember(int fd, const char* name) {
  if (fd < 0 || fd >= kMaxDescriptors) return;
  std::string absolute;
  if (name[0] != '/') {
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder) != nullptr) absolute = folder;
    if (absolute.empty() || absolute.back() != '/') absolute += '/';
  }
  names[static_cast<std::size_t>(fd)] = absolute + name;
}

const char* NameOf(int fd) {
  return fd >= 0 && fd < kMaxDescriptors ? names[static_cast<std::size_t>(fd)].c_str() : "";
}

void Unlock(int fd) {
  if (fd < 0 || fd >= kMaxDescriptors || !locked[static_cast<std::size_t>(fd)]) return;
  WebReleaseLock(NameOf(fd));
  locked[static_cast<std::size_t>(fd)] = false;
}

void Forget(int fd) {
  Unlock(fd);
  if (fd >= 0 && fd < kMaxDescriptors) names[static_cast<std::size_t>(fd)].clear();
}

}  // namespace

// Every open waits for the folder's first load from IndexedDB.
void AwaitFolder() { WebFolderReady(); }

// Only a descriptor inside the table has a name for its lock and its place in
// IndexedDB.
int KeepDescriptor(int fd, const char* name) {
  if (fd >= kMaxDescriptors) return EMFILE;
  Remember(fd, name);
  return 0;
}

// The Web Lock outlives the descriptor unless let go here.
void ForgetDescriptor(int fd) { Forget(fd); }

// A tab has no file-size limit, and so no signal at one.
void BeforeGrowing() {}

bool FileSizeLimit(std::int64_t& limit) {
  // A tab has no limit on a file's size; the quota is met at the sync.
  const int error = CallWithFaults(FileOp::kLimit, [] { return 0; });
  if (error != 0) return FileFailed(FileOp::kLimit, error);
  limit = INT64_MAX;
  return FileSucceeded();
}

bool LockFile(FileHandle& file, FileLock kind, int timeout_ms) {
  const int fd = Descriptor(file);
  if (fd < 0 || fd >= kMaxDescriptors) return FileFailed(FileOp::kLock, EBADF);
  if (locked[static_cast<std::size_t>(fd)]) return FileSucceeded();
  const int error = CallWithFaults(FileOp::kLock, [&] {
    const bool exclusive = kind == FileLock::kExclusive;
    return WebAcquireLock(NameOf(fd), exclusive ? 1 : 0, timeout_ms) == 0 ? 0 : EAGAIN;
  });
  if (error != 0) return FileFailed(FileOp::kLock, error);
  locked[static_cast<std::size_t>(fd)] = true;
  return FileSucceeded();
}

bool UnlockFile(FileHandle& file) {
  const int error = CallWithFaults(FileOp::kLock, [] { return 0; });
  if (error != 0) return FileFailed(FileOp::kLock, error);
  Unlock(Descriptor(file));
  return FileSucceeded();
}

bool ReserveSpace(FileHandle& file, std::int64_t, bool& reserved) {
  // The folder lives in memory until the sync; the quota is met there, and a
  // sync that does not fit leaves IndexedDB as it was.
  (void)file;
  reserved = false;
  const int error = CallWithFaults(FileOp::kReserve, [] { return 0; });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kReserve, error);
}

bool SyncFile(FileHandle& file) {
  (void)file;
  const int error = CallWithFaults(FileOp::kSync, [] {
    const int stored = WebStoreFolder();
    return stored == 0 ? 0 : stored == 1 ? ENOSPC : EIO;
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kSync, error);
}

}  // namespace platform
