// The file layer's back end in a browser tab, with no file system of the
// program's own: the driver directory compiled in, read only, and the game's
// folder in the tab's memory, its best-players file kept in IndexedDB by the
// page's store (web/page/store.js). A file is read from the store at each
// open and again once its Web Lock is granted, and stored whole at its sync.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/concern.h"
#include "platform/files/file_backend.h"
#include "platform/files/files.h"
#include "platform/files/web_driver_files.h"

// The page's side, in web/web_library.js.
extern "C" {
int WebListLoad(const char* path);
void WebListTake(std::uint8_t* into);
int WebListCreate(const char* path);
int WebListStore(const char* path, const std::uint8_t* bytes, int length);
int WebListRemove(const char* path);
int WebAcquireLock(const char* name, int exclusive, int timeout_ms);
void WebReleaseLock(const char* name);
}

namespace platform {
namespace {

// The game's current folder, where relative names are; its files are the
// store's, and the lock of each is named after its whole path.
constexpr std::string_view kGameFolder = "/cromadivinata/";

// A file's bytes, the name the folder has for it while it does, and how many
// handles hold it. A file removed or replaced while open stays with its
// handles, as on a POSIX system; one with neither a name nor a handle is free.
struct File {
  std::vector<std::uint8_t> bytes;
  std::string path;  // whole
  bool named = false;
  int handles = 0;
};
// Few: the game holds the list open and reads the driver files one at a time.
constexpr int kMaxFiles = 8;
std::array<File, kMaxFiles> files;

struct Open {
  File* file = nullptr;
  std::int64_t position = 0;
  bool writable = false;
  bool locked = false;
  // The store could not be read when the exclusive lock was granted: a
  // sync would store over a list that this tab has not seen.
  bool unread = false;
};
constexpr int kMaxDescriptors = 16;
std::array<Open, kMaxDescriptors> opens;

std::string WholePath(std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  return std::string(kGameFolder) + std::string(name);
}

bool InGameFolder(std::string_view path) {
  return path.size() > kGameFolder.size() && path.starts_with(kGameFolder) &&
         path.find('/', kGameFolder.size()) == std::string_view::npos;
}

const embedded::File* DriverFile(std::string_view path) {
  if (!path.starts_with(embedded::kDirectory)) return nullptr;
  const std::string_view name = path.substr(embedded::kDirectory.size());
  for (const embedded::File& file : embedded::kFiles) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

// The file that the folder names path, or null.
File* Named(std::string_view path) {
  for (File& file : files) {
    if (file.named && file.path == path) return &file;
  }
  return nullptr;
}

// A free file, made path's (but not named yet), or null when none is free.
File* NewFile(std::string_view path) {
  for (File& file : files) {
    if (file.named || file.handles > 0) continue;
    file.bytes.clear();
    file.path = path;
    return &file;
  }
  return nullptr;
}

void Unname(File& file) {
  file.named = false;
  if (file.handles == 0) std::vector<std::uint8_t>().swap(file.bytes);
}

Open* OpenOf(const FileHandle& file) {
  if (file.handle < 0 || file.handle >= kMaxDescriptors) return nullptr;
  Open& open = opens[static_cast<std::size_t>(file.handle)];
  return open.file != nullptr ? &open : nullptr;
}

// What the store holds under path, into the folder: the file that the name
// names gets the stored bytes in place, so that its handles read them; a
// record that is gone takes the name away. Returns false when the store
// could not be read, and leaves the folder as this tab last knew it.
bool ReadFromStore(const std::string& path) {
  const int length = WebListLoad(path.c_str());
  if (length == -2) return false;
  File* named = Named(path);
  if (length == -1) {
    if (named != nullptr) Unname(*named);
    return true;
  }
  if (named == nullptr) {
    named = NewFile(path);
    if (named == nullptr) return false;
    named->named = true;
  }
  named->bytes.resize(static_cast<std::size_t>(length));
  WebListTake(named->bytes.data());
  return true;
}

bool Keep(FileHandle& file, File& bytes, bool writable) {
  for (int fd = 0; fd < kMaxDescriptors; ++fd) {
    Open& open = opens[static_cast<std::size_t>(fd)];
    if (open.file != nullptr) continue;
    open = Open{&bytes, 0, writable};
    ++bytes.handles;
    file.handle = fd;
    return FileSucceeded();
  }
  return FileFailed(FileOp::kOpen, EMFILE);
}

bool OpenNamed(FileHandle& file, const char* name, bool writable) {
  file.handle = FileHandle::kNoHandle;
  const std::string path = WholePath(name);
  File* found = nullptr;
  const int error = CallWithFaults(FileOp::kOpen, [&] {
    if (const embedded::File* driver = DriverFile(path)) {
      if (writable) return EACCES;  // installed with the program, never written
      found = NewFile(path);
      if (found == nullptr) return ENFILE;
      found->bytes.assign(driver->bytes.begin(), driver->bytes.end());
      return 0;
    }
    if (!InGameFolder(path)) return ENOENT;
    // Where the store cannot be read, the tab's own copy is all there is.
    ReadFromStore(path);
    found = Named(path);
    return found == nullptr ? ENOENT : 0;
  });
  if (error != 0) return FileFailed(FileOp::kOpen, error);
  return Keep(file, *found, writable);
}

}  // namespace

bool OpenExisting(FileHandle& file, const char* name) {
  NoteFileConcerned(name);
  return OpenNamed(file, name, true);
}

bool OpenForReading(FileHandle& file, const char* name) { return OpenNamed(file, name, false); }

bool CreateNew(FileHandle& file, const char* name, bool& created) {
  NoteFileConcerned(name);
  file.handle = FileHandle::kNoHandle;
  created = false;
  const std::string path = WholePath(name);
  File* made = nullptr;
  const int error = CallWithFaults(FileOp::kCreate, [&] {
    if (DriverFile(path) != nullptr) return EEXIST;
    if (!InGameFolder(path)) return ENOENT;
    if (Named(path) != nullptr) return EEXIST;
    made = NewFile(path);
    if (made == nullptr) return ENFILE;
    // Made in the store at once, as the desktop's open makes it on the disk,
    // unless another tab made it first. Where the store refuses, the file is
    // the tab's alone, and its sync reports the failure.
    if (WebListCreate(path.c_str()) == 1) return EEXIST;
    made->named = true;
    return 0;
  });
  if (error == EEXIST) return OpenExisting(file, name);
  if (error != 0) return FileFailed(FileOp::kCreate, error);
  if (!Keep(file, *made, true)) {
    Unname(*made);  // not left behind: the next run creates it again
    WebListRemove(path.c_str());
    return false;
  }
  created = true;
  return true;
}

bool LockFile(FileHandle& file, FileLock kind, int timeout_ms) {
  Open* open = OpenOf(file);
  if (open == nullptr) return FileFailed(FileOp::kLock, EBADF);
  if (open->locked) return FileSucceeded();
  const bool exclusive = kind == FileLock::kExclusive;
  const int error = CallWithFaults(FileOp::kLock, [&] {
    return WebAcquireLock(open->file->path.c_str(), exclusive ? 1 : 0, timeout_ms) == 0 ? 0
                                                                                        : EAGAIN;
  });
  if (error != 0) return FileFailed(FileOp::kLock, error);
  open->locked = true;
  // Another tab may have stored the file since it was opened here.
  if (InGameFolder(open->file->path)) open->unread = !ReadFromStore(open->file->path) && exclusive;
  return FileSucceeded();
}

bool UnlockFile(FileHandle& file) {
  const int error = CallWithFaults(FileOp::kLock, [] { return 0; });
  if (error != 0) return FileFailed(FileOp::kLock, error);
  Open* open = OpenOf(file);
  if (open != nullptr && open->locked) {
    WebReleaseLock(open->file->path.c_str());
    open->locked = false;
  }
  return FileSucceeded();
}

bool FileLength(FileHandle& file, std::int64_t& length) {
  Open* open = OpenOf(file);
  const int error = CallWithFaults(FileOp::kStat, [&] { return open == nullptr ? EBADF : 0; });
  if (error != 0) return FileFailed(FileOp::kStat, error);
  length = static_cast<std::int64_t>(open->file->bytes.size());
  return FileSucceeded();
}

bool SeekFile(FileHandle& file, std::int64_t offset) {
  Open* open = OpenOf(file);
  const int error = CallWithFaults(FileOp::kSeek, [&] {
    if (open == nullptr) return EBADF;
    return offset < 0 ? EINVAL : 0;
  });
  if (error != 0) return FileFailed(FileOp::kSeek, error);
  open->position = offset;
  return FileSucceeded();
}

bool ReserveSpace(FileHandle& file, std::int64_t, bool& reserved) {
  // The file lives in memory until its sync; the quota is met there, and a
  // store that does not fit leaves IndexedDB as it was.
  (void)file;
  reserved = false;
  const int error = CallWithFaults(FileOp::kReserve, [] { return 0; });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kReserve, error);
}

bool FileSizeLimit(std::int64_t& limit) {
  // A tab has no limit on a file's size; the quota is met at the sync.
  const int error = CallWithFaults(FileOp::kLimit, [] { return 0; });
  if (error != 0) return FileFailed(FileOp::kLimit, error);
  limit = INT64_MAX;
  return FileSucceeded();
}

bool TruncateFile(FileHandle& file, std::int64_t length) {
  Open* open = OpenOf(file);
  const int error = CallWithFaults(FileOp::kTruncate, [&] {
    if (open == nullptr || !open->writable) return EBADF;
    return length < 0 ? EINVAL : 0;
  });
  if (error != 0) return FileFailed(FileOp::kTruncate, error);
  open->file->bytes.resize(static_cast<std::size_t>(length));
  return FileSucceeded();
}

bool SyncFile(FileHandle& file) {
  Open* open = OpenOf(file);
  const int error = CallWithFaults(FileOp::kSync, [&] {
    if (open == nullptr) return EBADF;
    // A driver file, or one removed or replaced meanwhile: as on a disk, its
    // bytes reach no name.
    if (!open->file->named || !InGameFolder(open->file->path)) return 0;
    // Every failure of the store is the game's full disk: the old record is
    // kept whole, and the game puts its own copy back.
    if (open->unread) return ENOSPC;
    const std::vector<std::uint8_t>& bytes = open->file->bytes;
    return WebListStore(open->file->path.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0
               ? 0
               : ENOSPC;
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kSync, error);
}

int ReadOnce(FileHandle& file, std::span<std::uint8_t> into, std::size_t& got) {
  got = 0;
  Open* open = OpenOf(file);
  if (open == nullptr) return EBADF;
  const std::vector<std::uint8_t>& bytes = open->file->bytes;
  const auto at = static_cast<std::size_t>(open->position);
  if (at >= bytes.size()) return 0;
  got = std::min(into.size(), bytes.size() - at);
  std::memcpy(into.data(), bytes.data() + at, got);
  open->position += static_cast<std::int64_t>(got);
  return 0;
}

int WriteOnce(FileHandle& file, std::int64_t offset, std::span<const std::uint8_t> bytes,
              std::size_t& put) {
  put = 0;
  Open* open = OpenOf(file);
  if (open == nullptr || !open->writable) return EBADF;
  if (offset < 0) return EINVAL;
  std::vector<std::uint8_t>& into = open->file->bytes;
  const auto at = static_cast<std::size_t>(offset);
  if (into.size() < at + bytes.size()) into.resize(at + bytes.size());
  std::copy(bytes.begin(), bytes.end(), into.begin() + static_cast<std::ptrdiff_t>(at));
  put = bytes.size();
  return 0;
}

int CloseOnce(FileHandle file) {
  Open* open = OpenOf(file);
  if (open == nullptr) return EBADF;
  if (open->locked) WebReleaseLock(open->file->path.c_str());
  File& closed = *open->file;
  *open = Open{};
  if (--closed.handles == 0 && !closed.named) std::vector<std::uint8_t>().swap(closed.bytes);
  return 0;
}

int RemoveName(const char* name) {
  const std::string path = WholePath(name);
  if (DriverFile(path) != nullptr) return EACCES;
  File* named = Named(path);
  if (named == nullptr) return ENOENT;
  Unname(*named);
  return WebListRemove(path.c_str()) == 0 ? 0 : EIO;
}

int SameFile(const FileHandle& file, const char* name, bool& same) {
  same = false;
  const Open* open = OpenOf(file);
  const int error = CallWithFaults(FileOp::kStat, [&] { return open == nullptr ? EBADF : 0; });
  if (error != 0) return error;
  same = Named(WholePath(name)) == open->file;
  return 0;
}

}  // namespace platform
