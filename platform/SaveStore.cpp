/*
 * Seals byte strings under a password into files of the persistent-data folder and opens them
 * again. A save checks the identifier, lays down the header, seals the content and hands the whole
 * file to one write; a load walks the same layout and checks the cheap header fields before it
 * derives a key. Both take their password keys from one cache in a process-wide state, whose mutex
 * also guards the key count, the write salts and the injected failures. A background job can fill
 * that cache early, and a call that needs the same key meanwhile waits for it. Keys are derived
 * with the mutex released.
 */
#include "platform/SaveStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <utility>

#include "platform/Application.h"
#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/WarmUp.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::array<uint8_t, 4> kMagic{'Z', 'S', 'A', 'V'};
// Version 1: one PBKDF2 key per file, from a salt of the file's own; read, never written.
constexpr uint8_t kVersionOneKeyPerFile = 1;
// 25 bytes, against 41 in version 2, which adds a second salt.
constexpr size_t kVersionOneHeaderSize = 4 + 1 + 4 + SaveStore::kSaltSize;
// Version 2: one PBKDF2 key per password, a key per file from it by HKDF.
constexpr uint8_t kVersion = 2;
// Part of the input of each file key: with other text here, no version 2 file already written
// would open.
constexpr std::string_view kFileKeyInfo = "ZSAV 2 file key";
constexpr size_t kSealOverhead = Crypto::kGcmNonceSize + Crypto::kGcmTagSize;
// Password keys kept in memory: one per password in play, plus one per salt of version-1 files met.
constexpr size_t kMaxCachedKeys = 64;

using Key = std::array<uint8_t, 32>;
using Salt = std::array<uint8_t, SaveStore::kSaltSize>;

// The mutex guards every other field. A reset clears all of them but `preparing`, which the job
// that filled it empties itself.
struct State {
  std::mutex mutex;
  int iterations = SaveStore::kDefaultKeyIterations;
  // By iterations | salt | password.
  std::map<std::string, Key> keys;
  // By password: the password salt this process writes with. The first one read under the password,
  // so files written by earlier runs and this one share a key and the next start derives only one.
  std::map<std::string, Salt, std::less<>> writeSalts;
  // The system error to report, by identifier and operation. Zero is never stored, so a missing
  // entry means no failure.
  std::map<std::pair<std::string, SaveStore::Operation>, int, std::less<>> failures;
  // Keys being derived ahead of need, by the index of `keys`; told when one is done.
  std::set<std::string> preparing;
  std::condition_variable prepared;
};

// Built on the first call, which the language makes thread-safe, so the state is ready even for a
// caller that runs during static initialisation.
State& GetState() {
  static State state;
  return state;
}

const bool kResetHooked = [] {
  Application::AddResetHook([] {
    WarmUp::Wait();  // a key prepared for the run that ends is not kept for the next
    auto& s = GetState();
    // Taken only after the wait: the job needs this mutex to store its key, so waiting with it
    // held would block both for good.
    std::lock_guard lock(s.mutex);
    s.iterations = SaveStore::kDefaultKeyIterations;
    s.keys.clear();
    s.writeSalts.clear();
    s.failures.clear();
  });
  return true;
}();

// The count and the salt have fixed widths and come first, so the password may hold any bytes and
// two different triples still never give the same index.
std::string KeyIndex(std::string_view password, const Salt& salt, int iterations) {
  std::string index(reinterpret_cast<const char*>(&iterations), sizeof iterations);
  index.append(reinterpret_cast<const char*>(salt.data()), salt.size());
  index.append(password);
  return index;
}

// PBKDF2 costs milliseconds by design: derived once per password, salt and count, then kept.
Key PasswordKey(std::string_view password, const Salt& salt, int iterations) {
  const std::string index = KeyIndex(password, salt, iterations);
  auto& s = GetState();
  {
    std::unique_lock lock(s.mutex);
    // Only a call for this very key waits; others pass straight through. If the job failed, the
    // lookup below finds nothing and this call derives the key itself.
    s.prepared.wait(lock, [&] { return !s.preparing.contains(index); });
    if (auto it = s.keys.find(index); it != s.keys.end()) return it->second;
  }
  // Done without the lock, so that other keys stay available meanwhile. Two threads may derive the
  // same key at once; both get the same bytes, so the later store changes nothing.
  const Key key = Crypto::DeriveKey(password, salt, iterations);
  std::lock_guard lock(s.mutex);
  // A full cache is dropped whole. That costs only new derivations, since callers hold copies of
  // their keys.
  if (s.keys.size() >= kMaxCachedKeys) s.keys.clear();
  s.keys[index] = key;
  return key;
}

// The slow step depends on the password salt alone and comes from the cache; the file salt enters
// only in the cheap HKDF step, so a new key for every write costs little.
Key FileKey(std::string_view password, const Salt& passwordSalt, const Salt& fileSalt, int iterations) {
  return Crypto::Hkdf(PasswordKey(password, passwordSalt, iterations), fileSalt, kFileKeyInfo);
}

Salt RandomSalt() {
  const auto fresh = Crypto::RandomBytes(SaveStore::kSaltSize);
  Salt salt{};
  std::copy(fresh.begin(), fresh.end(), salt.begin());
  return salt;
}

// Lookup and insertion share one lock, so two threads saving first under a password end up with
// the same salt.
Salt WriteSalt(std::string_view password) {
  auto& s = GetState();
  std::lock_guard lock(s.mutex);
  auto it = s.writeSalts.find(password);
  if (it == s.writeSalts.end()) it = s.writeSalts.emplace(std::string(password), RandomSalt()).first;
  return it->second;
}

// The first salt stays: if this process has already written under the password, a salt read later
// does not replace it, and files with that other salt need a key derivation of their own.
void AdoptWriteSalt(std::string_view password, const Salt& salt) {
  auto& s = GetState();
  std::lock_guard lock(s.mutex);
  if (!s.writeSalts.contains(password)) s.writeSalts.emplace(std::string(password), salt);
}

int InjectedFailure(std::string_view id, SaveStore::Operation operation) {
  auto& s = GetState();
  std::lock_guard lock(s.mutex);
  auto it = s.failures.find(std::pair(std::string(id), operation));
  return it == s.failures.end() ? 0 : it->second;
}

// The key count of a header, after the magic and the version.
uint32_t IterationsIn(std::span<const uint8_t> header) {
  uint32_t count = 0;
  // Lowest byte first, from offset 5. 10,000 is stored as the bytes 16, 39, 0, 0 and read back as
  // 16 + 39 * 256. The header must hold at least 9 bytes, which both callers make sure of.
  for (int i = 0; i < 4; ++i) count |= static_cast<uint32_t>(header[5 + i]) << (8 * i);
  return count;
}

// The count is read before anything has authenticated it, so a damaged one could otherwise demand
// billions of rounds. With the count set to 100, files asking for 100 or 10,000 pass and one
// asking for 5,000 does not. Takes the state's mutex through KeyIterations, so it must not be
// called with that held.
bool AcceptedIterations(uint32_t count) {
  return count == static_cast<uint32_t>(SaveStore::kDefaultKeyIterations) ||
         count == static_cast<uint32_t>(SaveStore::KeyIterations());
}

std::string Quote(std::string_view id) { return "\"" + std::string(id) + "\""; }

// Missing files are a first start, not an error: reported to the caller only.
std::nullopt_t Fail(SaveStore::Error* error, SaveStore::Failure failure, const std::string& message) {
  if (failure != SaveStore::Failure::Missing) Log::Error("SaveStore: " + message);
  // The nullopt_t returned below converts to whichever optional the caller returns, so one helper
  // serves them all.
  if (error) *error = {failure, message};
  return std::nullopt;
}

// The whole file, never more than a save file can be. A file that is not there is Missing; one that is
// there but cannot be read is Unreadable, since it may well be intact.
std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path, std::string_view id, SaveStore::Error* error) {
  using F = SaveStore::Failure;
  const auto unreadable = [&](int code) {
    return Fail(error, F::Unreadable, "cannot read the save file " + Quote(id) + ": " + std::strerror(code));
  };
  // Comes before the open, so the failure shows even when no such file exists.
  if (const int injected = InjectedFailure(id, SaveStore::Operation::Read)) return unreadable(injected);
  // Non-blocking, so that a pipe in the file's place cannot stall the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Copied at once, because building the message may change errno.
    const int code = errno;
    // ENOTDIR means that a parent in the path is not a folder, so no file can be there either.
    // Other errors, such as EACCES or EMFILE, say nothing about the content.
    if (code == ENOENT || code == ENOTDIR) return Fail(error, F::Missing, "there is no save file " + Quote(id));
    return unreadable(code);
  }
  // Closes the descriptor on every way out, including an exception from the buffer's allocation.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return unreadable(errno);
  // A folder, pipe or device under the name holds no save, so it counts as no file.
  if (!S_ISREG(info.st_mode)) return Fail(error, F::Missing, "there is no save file " + Quote(id));
  const auto tooLarge = [&](uint64_t size) {
    return Fail(error, F::Damaged,
                "the file " + Quote(id) + " is too large for a save file (" + std::to_string(size) +
                    " bytes; at most " + std::to_string(SaveStore::kMaxFileSize) + ")");
  };
  // Checked before the buffer is sized, so an oversized file costs no memory.
  if (static_cast<uint64_t>(info.st_size) > SaveStore::kMaxFileSize) return tooLarge(info.st_size);

  // The size is a hint; the file may grow or shrink while it is read.
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size) + 1);
  size_t got = 0;
  for (;;) {
    // The spare byte lets the end show without growing: a file of 100 bytes gets a buffer of 101,
    // the first read brings 100 and the next brings 0. A file that grew fills the buffer, which
    // then doubles up to one byte over the limit; filling that too proves the file too large.
    // Growing before the read also matters because a read into no space returns 0, which would
    // look like the end.
    if (got == bytes.size()) {
      if (got > SaveStore::kMaxFileSize) return tooLarge(got);
      bytes.resize(std::min(bytes.size() * 2, SaveStore::kMaxFileSize + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      // A signal interrupted the read before any data came; nothing is lost by asking again.
      if (errno == EINTR) continue;
      return unreadable(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // Cuts off the spare space, and the rest of the expected size when the file shrank.
  bytes.resize(got);
  return bytes;
}

// UTC in zero-padded fields of fixed width, so names made from it sort by time.
std::string Stamp() {
  const DateTime now = Calendar::UtcNow();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(), now.Day(), now.Hour(),
                now.Minute(), now.Second());
  return text;
}

}  // namespace

bool SaveStore::IsValidIdentifier(std::string_view id) {
  if (id.empty() || id == ".") return false;
  // Refused anywhere in the name, so "a..b" fails too while "a.b" passes.
  if (id.find("..") != std::string_view::npos) return false;
  // The explicit length keeps the NUL in the set; without it the view would end before that
  // character.
  return id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// The methods that touch a file by identifier come through here, so the name check cannot be
// bypassed by one of them.
std::optional<fs::path> SaveStore::PathOf(std::string_view id) {
  if (!IsValidIdentifier(id)) {
    Log::Error("SaveStore: refused identifier " + Quote(id) + ": it must be a plain file name");
    return std::nullopt;
  }
  return Files::PersistentDataPath() / fs::path(std::string(id));
}

namespace {

// The password salt and key count in the header of the first save file of `folder` (by name) that
// this store would read; nullopt when there is none.
std::optional<std::pair<Salt, int>> FirstFileSalt(const fs::path& folder) {
  // With an error code, a folder that is absent or cannot be opened gives an empty list instead of
  // an exception.
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  // Folder order is unspecified; sorting makes every start choose the same file.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    std::array<uint8_t, SaveStore::kHeaderSize> header{};
    const ssize_t got = ::read(fd, header.data(), header.size());
    ::close(fd);
    // A short or failed read also ends here, since it does not return the full 41 bytes. Version 1
    // files are passed over because their salt serves one file only.
    if (got != static_cast<ssize_t>(header.size()) || !std::equal(kMagic.begin(), kMagic.end(), header.begin()) ||
        header[4] != kVersion)
      continue;
    const uint32_t count = IterationsIn(header);
    if (!AcceptedIterations(count)) continue;
    Salt salt{};
    // The password salt follows 4 bytes of magic, 1 of version and 4 of count, so it fills offsets
    // 9 to 24.
    std::copy_n(header.begin() + 9, SaveStore::kSaltSize, salt.begin());
    return std::pair(salt, static_cast<int>(count));
  }
  return std::nullopt;
}

}  // namespace

void SaveStore::PrepareKey(std::string_view password) {
  // Save and Load refuse an empty password, so no key would ever be asked for.
  if (password.empty()) return;
  (void)GetState();  // made before the job, so it outlives it
  Crypto::WarmUp();   // the library starts on that thread first, as it should there
  // The job owns copies of the password and the folder, as the caller's view may be gone by the
  // time it runs.
  WarmUp::Run([password = std::string(password), folder = Files::PersistentDataPath()] {
    // Its destructor ends the library's use of this thread on every way out, the early return
    // below included.
    struct Done {
      ~Done() { Crypto::EndThreadUse(); }
    } done;
    // A later start reads first with the salt its files share; a first start writes with a new one.
    Salt salt{};
    int iterations = 0;
    if (const auto found = FirstFileSalt(folder)) {
      // Only the key is cached for this salt. It becomes the write salt when Load has opened a
      // file with it, since a header alone does not show that the password fits.
      std::tie(salt, iterations) = *found;
    } else {
      // This also records the salt, so the first save picks the same one and finds the key
      // waiting.
      salt = WriteSalt(password);
      iterations = KeyIterations();
    }
    const std::string index = KeyIndex(password, salt, iterations);
    auto& s = GetState();
    {
      std::lock_guard lock(s.mutex);
      // The check and the insertion share one lock, so two jobs cannot both take on the same key.
      if (s.keys.contains(index) || s.preparing.contains(index)) return;
      s.preparing.insert(index);
    }
    std::optional<Key> key;
    try {
      key = Crypto::DeriveKey(password, salt, iterations);
    } catch (const std::exception& e) {
      // The exception must stop here: if it skipped the erase below, calls waiting for this key
      // would never wake.
      Log::Error(std::string("SaveStore: a key was not prepared: ") + e.what());
    }
    {
      std::lock_guard lock(s.mutex);
      if (key) {
        if (s.keys.size() >= kMaxCachedKeys) s.keys.clear();
        s.keys[index] = *key;
      }
      // Erased after success and failure alike, under the same lock that stores the key, so a
      // waiter sees either the key or that it must derive its own.
      s.preparing.erase(index);
    }
    // Waiters may be after different keys, so all are woken and each checks its own index.
    s.prepared.notify_all();
  });
}

// Cached keys stay right, as the count is part of their index. Files written under an earlier
// lowered count stop opening: after 100 and then 200, one that asks for 100 is reported as
// damaged.
void SaveStore::SetKeyIterations(int iterations) {
  if (iterations < 1 || iterations > kDefaultKeyIterations) {
    Log::Error("SaveStore: key iterations must be between 1 and " + std::to_string(kDefaultKeyIterations) +
               "; got " + std::to_string(iterations));
    return;
  }
  auto& s = GetState();
  std::lock_guard lock(s.mutex);
  s.iterations = iterations;
}

// Locks the state's mutex, which is not recursive, so code already holding it must read the field
// directly.
int SaveStore::KeyIterations() {
  auto& s = GetState();
  std::lock_guard lock(s.mutex);
  return s.iterations;
}

void SaveStore::SetFailure(std::string_view id, Operation operation, int error) {
  auto& s = GetState();
  std::lock_guard lock(s.mutex);
  auto key = std::pair(std::string(id), operation);
  if (error == 0) s.failures.erase(key);
  else s.failures[std::move(key)] = error;
}

bool SaveStore::Save(std::string_view id, std::span<const uint8_t> bytes, std::string_view password,
                     Files::Sync sync) {
  const auto path = PathOf(id);
  if (!path) return false;
  if (password.empty()) {
    Log::Error("SaveStore: cannot save " + Quote(id) + " without a password");
    return false;
  }
  // What would not be read back is not written either.
  if (bytes.size() > kMaxFileSize - kHeaderSize - kSealOverhead) {
    // The limit is for the whole file, so the content may be at most 16 MiB less the 41 header
    // bytes and the seal's nonce and tag.
    Log::Error("SaveStore: cannot save " + Quote(id) + ": " + std::to_string(bytes.size()) +
               " bytes is more than a save file holds (" + std::to_string(kMaxFileSize) + ")");
    return false;
  }
  try {
    // Read once, so the header and the key agree even if another thread changes the count during
    // the save.
    const int iterations = KeyIterations();
    const Salt passwordSalt = WriteSalt(password);
    const Salt fileSalt = RandomSalt();
    std::vector<uint8_t> file;
    // The order of the appends is the file format. Load reads by fixed offsets: version at 4,
    // count at 5, password salt at 9, file salt at 25, sealed body from 41.
    file.reserve(kHeaderSize + kSealOverhead + bytes.size());
    file.insert(file.end(), kMagic.begin(), kMagic.end());
    file.push_back(kVersion);
    const auto count = static_cast<uint32_t>(iterations);
    // Shifts write the lowest byte first whatever the machine's byte order; IterationsIn undoes
    // this.
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<uint8_t>(count >> shift));
    file.insert(file.end(), passwordSalt.begin(), passwordSalt.end());
    file.insert(file.end(), fileSalt.begin(), fileSalt.end());
    // At this point `file` holds exactly the header, which is passed along to be authenticated.
    // The body must therefore be appended only afterwards, or Load, which passes the first 41
    // bytes, could not open the file.
    const auto sealed =
        Crypto::SealGcm(FileKey(password, passwordSalt, fileSalt, iterations), bytes, std::span(file));
    file.insert(file.end(), sealed.begin(), sealed.end());

    // Fails after sealing but before the write, so the old file stays as it was.
    if (const int injected = InjectedFailure(id, Operation::Write)) {
      Log::Error("SaveStore: could not write " + Quote(id) + ": " + std::generic_category().message(injected));
      return false;
    }
    if (!Files::WriteAllBytes(*path, file, sync)) {
      Log::Error("SaveStore: could not write " + Quote(id));
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    Log::Error("SaveStore: could not seal " + Quote(id) + ": " + e.what());
    return false;
  }
}

bool SaveStore::SaveJson(std::string_view id, const nlohmann::json& value, std::string_view password,
                         Files::Sync sync) {
  // The default handler throws on invalid UTF-8, and this line lies outside the try block in Save.
  const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return Save(id, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), password, sync);
}

std::optional<std::vector<uint8_t>> SaveStore::Load(std::string_view id, std::string_view password, Error* error) {
  using F = Failure;
  const auto path = PathOf(id);
  if (!path) return Fail(error, F::Refused, "refused identifier " + Quote(id));
  if (password.empty()) return Fail(error, F::Refused, "cannot open " + Quote(id) + " without a password");
  const auto read = ReadFile(*path, id, error);
  if (!read) return std::nullopt;
  const std::span<const uint8_t> file(*read);

  // Five bytes are the least that hold the magic and the version read next.
  if (file.size() < 5 || !std::equal(kMagic.begin(), kMagic.end(), file.begin()))
    return Fail(error, F::Damaged,
                "the file " + Quote(id) + " is not a save file (" + std::to_string(file.size()) + " bytes)");
  const uint8_t version = file[4];
  if (version != kVersion && version != kVersionOneKeyPerFile)
    return Fail(error, F::Damaged,
                "the save file " + Quote(id) + " has unknown format version " + std::to_string(version));
  const size_t headerSize = version == kVersion ? kHeaderSize : kVersionOneHeaderSize;
  // Past this check, the fixed offsets used below lie inside the file for either version.
  if (file.size() < headerSize + kSealOverhead)
    return Fail(error, F::Damaged,
                "the save file " + Quote(id) + " is cut short (" + std::to_string(file.size()) + " bytes)");
  const uint32_t count = IterationsIn(file);
  if (!AcceptedIterations(count))
    return Fail(error, F::Damaged,
                "the save file " + Quote(id) + " has a damaged header: it asks for " + std::to_string(count) +
                    " key iterations, which this store never writes");
  const int iterations = static_cast<int>(count);
  Salt passwordSalt{};
  // Both versions keep this salt at offset 9.
  std::copy_n(file.begin() + 9, kSaltSize, passwordSalt.begin());

  try {
    std::optional<std::vector<uint8_t>> plain;
    if (version == kVersion) {
      Salt fileSalt{};
      std::copy_n(file.begin() + 9 + kSaltSize, kSaltSize, fileSalt.begin());
      plain = Crypto::OpenGcm(FileKey(password, passwordSalt, fileSalt, iterations), file.subspan(headerSize),
                              file.first(headerSize));
      // Adopted only once the file has opened, which proves the password belongs to the salt, and
      // only at the current count, since under another count the next save would need a different
      // key anyway.
      if (plain && iterations == KeyIterations()) AdoptWriteSalt(password, passwordSalt);
    } else {
      // Here the password key seals the file directly and the header is not authenticated. The
      // salt is not adopted, so the next save uses the write salt.
      plain = Crypto::OpenGcm(PasswordKey(password, passwordSalt, iterations), file.subspan(headerSize));
    }
    // The failed check looks the same for a wrong password and for changed bytes, so the message
    // has to name both.
    if (!plain)
      return Fail(error, F::Damaged,
                  "the save file " + Quote(id) +
                      " does not open: it was altered, cut short or sealed under another password");
    return plain;
  } catch (const std::exception& e) {
    // An exception means the work could not be done, not that the content failed its check, so the
    // file is not called damaged.
    return Fail(error, F::Unreadable, "cannot open the save file " + Quote(id) + ": " + e.what());
  }
}

std::optional<nlohmann::json> SaveStore::LoadJson(std::string_view id, std::string_view password, Error* error) {
  const auto bytes = Load(id, password, error);
  if (!bytes) return std::nullopt;
  // The last argument turns parse exceptions off; bad text comes back as a discarded value.
  auto value = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  // The seal has already held, so the object was saved as something other than JSON text.
  if (value.is_discarded()) return Fail(error, Failure::Damaged, "the save file " + Quote(id) + " does not hold JSON");
  return value;
}

// A refused identifier counts as absent, after PathOf has logged it.
bool SaveStore::Exists(std::string_view id) {
  const auto path = PathOf(id);
  return path && Files::Exists(*path);
}

bool SaveStore::Delete(std::string_view id) {
  const auto path = PathOf(id);
  return path && Files::Delete(*path);
}

std::optional<fs::path> SaveStore::KeepUnreadable(std::string_view id) {
  const auto path = PathOf(id);
  if (!path) return std::nullopt;
  if (!Files::Exists(*path)) {
    Log::Error("SaveStore: there is no save file " + Quote(id) + " to keep aside");
    return std::nullopt;
  }
  const std::string base = path->filename().string() + ".unreadable-" + Stamp();
  // Staying in the same folder keeps the move a plain rename.
  fs::path target = path->parent_path() / base;
  std::error_code ec;
  // A rename would replace a file already under the target name, so a free one is sought first.
  // The status is taken without following links, so a dangling link also counts as taken.
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) target = path->parent_path() / (base + "-" + std::to_string(n));
  if (const int injected = InjectedFailure(id, Operation::KeepAside)) ec = std::error_code(injected, std::generic_category());
  else fs::rename(*path, target, ec);
  // Either branch above sets the code anew, so what the search for a name left in it plays no
  // part.
  if (ec) {
    Log::Error("SaveStore: could not move the save file " + Quote(id) + " aside: " + ec.message());
    return std::nullopt;
  }
  return target;
}

}  // namespace platform
