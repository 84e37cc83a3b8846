#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::mutex g_path_mutex;
fs::path g_override;
std::atomic<uint64_t> g_path_version{0};

fs::path DefaultDataPath() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    Log::Warning("Files: HOME is not set; keeping persistent data under the temp folder");
    return (ec ? fs::path(".") : tmp) / "lumeravox";
  }
  return fs::path(home) / ".local" / "share" / "lumeravox";
}

std::string ErrnoText() { return std::strerror(errno); }

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

class LaterSync;
LaterSync& LaterSyncs();

// The rename is only durable once the folder entry itself is synced.
void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Files written with Sync::Later, synced by a worker of their own: every file, then each folder once.
// The worker gathers what is written for a moment before it syncs, so the writes of a burst (a first
// start makes a dozen files) cost one pass and one sync of their folder, and its syncs do not queue
// at the disk behind the writer's own durable ones while the burst goes on. It ends when nothing is
// left. Waiting (Wait, quit, a reset) cuts the gathering short. A fork waits for the worker to end
// first: a thread caught inside the allocator at the fork would leave its lock held in the child for
// good (the sanitizers' allocator has no fork handler of its own). A forked child so starts with
// none queued.
class LaterSync {
 public:
  static constexpr std::chrono::milliseconds kGather{100};

  LaterSync() {
    pthread_atfork(
        [] {
          LaterSync& s = LaterSyncs();
          std::unique_lock lock(s.mutex_);
          s.EndWorker(lock);
          (void)lock.release();  // held across the fork
        },
        [] { LaterSyncs().mutex_.unlock(); }, [] { LaterSyncs().mutex_.unlock(); });
  }
  ~LaterSync() { Wait(); }

  void Add(const fs::path& path) {
    std::lock_guard lock(mutex_);
    queue_.push_back(path);
    if (running_) return;
    if (worker_ && worker_->joinable()) worker_->join();
    running_ = true;
    worker_ = std::make_unique<std::thread>([this] { Work(); });
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    EndWorker(lock);
  }

 private:
  // Hurries the worker through what is queued and waits until it has ended.
  void EndWorker(std::unique_lock<std::mutex>& lock) {
    ++hurried_;
    wake_.notify_all();
    idle_.wait(lock, [this] { return !running_; });
    --hurried_;
    if (worker_ && worker_->joinable()) worker_->join();
    worker_.reset();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
      wake_.wait_for(lock, kGather, [this] { return hurried_ > 0; });
      std::vector<fs::path> files;
      files.swap(queue_);
      lock.unlock();
      // A file written again within the moment is synced once.
      std::sort(files.begin(), files.end());
      files.erase(std::unique(files.begin(), files.end()), files.end());
      std::vector<fs::path> folders;
      for (const auto& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
          ::fdatasync(fd);
          ::close(fd);
        }
        fs::path dir = file.parent_path();
        if (dir.empty()) dir = ".";
        if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(dir);
      }
      for (const auto& dir : folders) SyncDirectory(dir);
      lock.lock();
    }
    running_ = false;
    idle_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable idle_, wake_;
  std::vector<fs::path> queue_;
  std::unique_ptr<std::thread> worker_;
  bool running_ = false;
  int hurried_ = 0;  // callers waiting for the worker to end
};

LaterSync& LaterSyncs() {
  static LaterSync syncs;
  return syncs;
}

}  // namespace

fs::path Files::PersistentDataPath() {
  fs::path path;
  {
    std::lock_guard lock(g_path_mutex);
    path = g_override.empty() ? DefaultDataPath() : g_override;
  }
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) Log::Error("Files: cannot create persistent data folder " + path.string() + ": " + ec.message());
  return path;
}

void Files::SetPersistentDataPath(fs::path path) {
  std::lock_guard lock(g_path_mutex);
  g_override = std::move(path);
  g_path_version.fetch_add(1);
}

uint64_t Files::PersistentDataPathVersion() { return g_path_version.load(); }

std::optional<std::vector<uint8_t>> Files::ReadAllBytes(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    Log::Error("Files: cannot read " + path.string() + ": it is a folder");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Files: cannot open " + path.string() + " for reading: " + ErrnoText());
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Log::Error("Files: read failed for " + path.string());
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> Files::ReadAllText(const fs::path& path) {
  auto bytes = ReadAllBytes(path);
  if (!bytes) return std::nullopt;
  std::string text(bytes->begin(), bytes->end());
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

int Files::RemoveStaleTemps(const fs::path& folder) {
  std::error_code ec;
  int removed = 0;
  const std::string own = ".tmp-" + std::to_string(::getpid()) + "-";
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const size_t at = name.rfind(".tmp-");
    if (name.empty() || name[0] != '.' || at == std::string::npos || at == 0) continue;
    if (name.compare(at, own.size(), own) == 0) continue;  // one of this process's writes in flight
    if (!entry.is_regular_file(ec)) continue;
    if (fs::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

bool Files::WriteAllText(const fs::path& path, std::string_view text, Sync sync) {
  return WriteAllBytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), sync);
}

bool Files::WriteAllBytes(const fs::path& path, std::span<const uint8_t> bytes, Sync sync) {
  static std::atomic<uint64_t> counter{0};
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  fs::path temp = dir / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                         std::to_string(counter.fetch_add(1)));

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Files: cannot write " + path.string() + ": " + ErrnoText());
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && (sync == Sync::Later || ::fsync(fd) == 0);
  std::string error = ok ? "" : ErrnoText();
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = ErrnoText();
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = ErrnoText();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Log::Error("Files: cannot write " + path.string() + ": " + error);
    return false;
  }
  if (sync == Sync::Later) LaterSyncs().Add(path);
  else SyncDirectory(dir);
  return true;
}

void Files::SyncLater(const fs::path& path) { LaterSyncs().Add(path); }

void Files::WaitForSyncs() { LaterSyncs().Wait(); }

bool Files::Exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<fs::path> Files::KeepAside(const fs::path& path) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    auto aside = path;
    aside += ".damaged-" + std::to_string(n);
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::rename(path, aside, ec);
    if (!ec) return aside;
    Log::Error("Files: cannot move " + path.string() + " aside: " + ec.message());
    return std::nullopt;
  }
  Log::Error("Files: cannot move " + path.string() + " aside: too many kept already");
  return std::nullopt;
}

bool Files::Delete(const fs::path& path) {
  std::error_code ec;
  auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return false;
  if (fs::is_directory(status)) {
    Log::Error("Files: cannot delete " + path.string() + ": it is a folder");
    return false;
  }
  if (!fs::remove(path, ec) || ec) {
    Log::Error("Files: cannot delete " + path.string() + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace platform
