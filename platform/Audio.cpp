/*
 * Simulates playback without producing sound: a started sound becomes a controller whose clip
 * position moves forward once per frame of unscaled time. Starting one lists it in the shared
 * state and makes sure a runner component exists, whose Update ticks the listed sounds. A clip
 * reaching its end and an explicit stop both go through Finish, which takes the controller off the
 * list before calling its callback. Mixers and databases live in the same state, and a reset hook
 * puts all of it back to its defaults. Nothing here locks.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace platform {

// ---- mixers ----

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
  // The constructor is private, so make_shared cannot be used. The root group is added only once a
  // shared_ptr owns the mixer, because AddGroup hands out weak_from_this, which would be empty
  // inside the constructor.
  auto mixer = std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
  mixer->AddGroup("Master");
  return mixer;
}

bool AudioMixer::SetFloat(const std::string& parameter, float value) {
  for (auto& p : parameters_) {
    if (p.name == parameter) {
      p.value = value;
      return true;
    }
  }
  return false;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
  for (const auto& p : parameters_) {
    if (p.name == parameter) {
      value = p.value;
      return true;
    }
  }
  return false;
}

void AudioMixer::ExposeParameter(const std::string& parameter, float value) {
  if (HasParameter(parameter)) return;
  parameters_.push_back({parameter, value});
}

bool AudioMixer::HasParameter(const std::string& parameter) const {
  return std::any_of(parameters_.begin(), parameters_.end(), [&](const Parameter& p) { return p.name == parameter; });
}

std::vector<std::string> AudioMixer::exposedParameters() const {
  std::vector<std::string> out;
  for (const auto& p : parameters_) out.push_back(p.name);
  return out;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name) {
  if (auto found = FindGroup(name)) return found;
  auto group = std::make_shared<AudioMixerGroup>(name, weak_from_this());
  groups_.push_back(group);
  return group;
}

// Multiplies the group's own attenuation by that of the mixer's first group. With the group at -20
// dB and the root at -6 dB this gives 0.1 * 0.501, about 0.05.
float AudioMixerGroup::gain() const {
  auto mixer = audioMixer();
  if (!mixer) return 1;
  auto attenuation = [&](const AudioMixerGroup& group) {
    float db = 0;
    // No parameter name, a name the mixer does not expose, or a value that is not finite all count
    // as unity gain.
    if (group.volumeParameter_.empty() || !mixer->GetFloat(group.volumeParameter_, db) || !std::isfinite(db)) return 1.0f;
    // Boost is capped at +20 dB, a factor of 10. There is no lower cap since the power only
    // approaches zero: -80 dB gives 0.0001.
    return std::pow(10.0f, std::min(db, 20.0f) / 20.0f);
  };
  float g = attenuation(*this);
  // The root is skipped when it is the group being asked, or its attenuation would be applied
  // twice.
  if (!mixer->groups().empty() && mixer->groups().front().get() != this) g *= attenuation(*mixer->groups().front());
  return g;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
  for (const auto& g : groups_)
    if (g->name() == name) return g;
  return nullptr;
}

namespace {

struct AudioState {
  std::vector<std::shared_ptr<AudioMixer>> mixers;
  std::vector<std::shared_ptr<SoundDatabase>> databases;
  std::vector<std::shared_ptr<SoundController>> playing;
  std::vector<std::shared_ptr<SoundController>> history;
  // Frame each playing sound started in, parallel to `playing`: it first advances on the next frame.
  std::vector<long long> startFrames;
  bool paused = false;
};

AudioState& S() {
  static AudioState state;
  return state;
}

std::shared_ptr<AudioMixer> AuthoredMixer() {
  auto mixer = AudioMixer::Create("MainMixer");
  mixer->AddGroup("Music")->set_volumeParameter("music");
  mixer->AddGroup("SFX")->set_volumeParameter("sfx");
  mixer->AddGroup("IngameSFX")->set_volumeParameter("ingame-sfx");
  mixer->ExposeParameter("music", 0);
  mixer->ExposeParameter("sfx", 0);
  mixer->ExposeParameter("ingame-sfx", 0);
  return mixer;
}

// A long session must not keep every sound it ever played.
constexpr size_t kHistoryLimit = 512;

class AudioRunner : public Component {
 public:
  void Update() override;
};

Ref<AudioRunner>& Runner() {
  static Ref<AudioRunner> runner;
  return runner;
}

// Empties the lists without finishing the controllers, so one still held elsewhere keeps reporting
// that it plays. Stopping it later is harmless: Forget finds nothing and the callback is already
// cleared.
void DropAll() {
  auto& s = S();
  // Nothing is told: the objects that listened are gone with the engine.
  for (auto& c : s.playing) c->set_onStop(nullptr);
  s.playing.clear();
  s.startFrames.clear();
  s.history.clear();
}

// Initialising this constant registers the reset hook once per process. Application::Reset clears
// the world before running hooks, so here only the reference to the runner has to be dropped.
const bool kRegistered = [] {
  Application::AddResetHook([] {
    DropAll();
    S().paused = false;
    Runner().reset();
    AudioMixers::ResetToDefaults();
    SoundDatabases::Clear();
  });
  return true;
}();

void EnsureRunner() {
  (void)kRegistered;
  // Once quitting has begun no new object is made. A sound started then is still listed, but
  // without an existing runner its position does not move.
  if (Runner() || Application::isQuitting()) return;
  auto* object = GameObject::Create("[Audio]");
  Runner() = Ref<AudioRunner>(object->AddComponent<AudioRunner>());
  DontDestroyOnLoad(object);
}

// Removes the same index from both parallel vectors, since Tick pairs them by position. A
// controller that is not listed is ignored.
void Forget(const SoundController* controller) {
  auto& s = S();
  for (size_t i = 0; i < s.playing.size(); ++i) {
    if (s.playing[i].get() == controller) {
      s.playing.erase(s.playing.begin() + static_cast<std::ptrdiff_t>(i));
      s.startFrames.erase(s.startFrames.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

}  // namespace

namespace detail {
// The runner's clock: advances every playing sound by one frame of real time.
struct AudioClock {
  static void Tick() {
    auto& s = S();
    // The global pause holds every sound where it is.
    if (s.paused) return;
    const double dt = Time::unscaledDeltaTime();
    const long long frame = Time::frameCount();
    // A snapshot: stop callbacks may start or stop sounds.
    auto snapshot = s.playing;
    auto frames = s.startFrames;
    for (size_t i = 0; i < snapshot.size(); ++i) {
      auto& c = *snapshot[i];
      // A sound started earlier in this same frame waits for the next one, so it is not charged
      // for time before it began. The second test skips sounds that a callback stopped earlier in
      // this loop.
      if (frames[i] == frame || !c.isPlaying()) continue;
      const AudioSource& src = c.source_;
      // A zero, negative or non-finite pitch holds the sound in place instead of moving it
      // backwards or spoiling the position.
      const double speed = std::isfinite(src.pitch) && src.pitch > 0 ? src.pitch : 0.0;
      // Without a clip the length is 0, so a sound that does not loop ends on its first tick.
      const double length = src.clip ? src.clip->length() : 0.0;
      c.position_ += dt * speed;
      if (src.loop) {
        // The remainder also copes with a frame longer than the clip: a 2 s clip at 1.5 s that
        // moves 5 s reaches 6.5 and wraps to 0.5.
        if (length > 0) c.position_ = std::fmod(c.position_, length);
      } else if (c.position_ >= length) {
        // Clamped so that the position reads exactly the clip length after the end, not the
        // overshoot of the last frame.
        c.position_ = length;
        c.Finish(SoundEnd::Ended);
      }
    }
  }

  // Expects the source to be filled in already, since the start volume is read from it here.
  static std::shared_ptr<SoundController> Start(std::shared_ptr<SoundController> c) {
    EnsureRunner();
    auto& s = S();
    c->startedAt_ = Time::realtimeSinceStartupAsDouble();
    c->startVolume_ = c->source_.volume;
    s.playing.push_back(c);
    s.startFrames.push_back(Time::frameCount());
    s.history.push_back(c);
    // One entry is added per call, so dropping one is enough to hold the limit. A long-running
    // sound that falls out of the history stays alive through the playing list.
    if (s.history.size() > kHistoryLimit) s.history.erase(s.history.begin());
    return c;
  }
};
}  // namespace detail

namespace {
void AudioRunner::Update() { detail::AudioClock::Tick(); }
}  // namespace

// ---- mixers of the app ----

std::shared_ptr<AudioMixer> AudioMixers::Main() {
  (void)kRegistered;
  auto& s = S();
  if (s.mixers.empty()) s.mixers.push_back(AuthoredMixer());
  return s.mixers.front();
}

void AudioMixers::Add(std::shared_ptr<AudioMixer> mixer) {
  if (!mixer) {
    Log::Error("AudioMixers.Add: no mixer");
    return;
  }
  // Creates the authored mixer first, so that an added one cannot take the front place that Main
  // returns. Adding a mixer with the authored one's name does replace it there.
  Main();
  auto& list = S().mixers;
  for (auto& m : list) {
    if (m->name() == mixer->name()) {
      m = std::move(mixer);
      return;
    }
  }
  list.push_back(std::move(mixer));
}

std::shared_ptr<AudioMixer> AudioMixers::Find(const std::string& name) {
  Main();
  for (auto& m : S().mixers)
    if (m->name() == name) return m;
  return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixers::FindGroup(const std::string& name) {
  Main();
  for (auto& m : S().mixers)
    if (auto g = m->FindGroup(name)) return g;
  return nullptr;
}

void AudioMixers::ResetToDefaults() {
  auto& s = S();
  s.mixers.clear();
  s.mixers.push_back(AuthoredMixer());
}

// ---- clips and databases ----

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int frequency, int channels) {
  auto clip = std::make_shared<AudioClip>();
  clip->set_name(std::move(name));
  // Written as a negated comparison because NaN fails every ordering test; the second check
  // catches infinity.
  if (!(lengthSeconds >= 0) || !std::isfinite(lengthSeconds)) {
    Log::Error("AudioClip " + clip->name() + ": invalid length; using 0");
    lengthSeconds = 0;
  }
  clip->length_ = lengthSeconds;
  clip->frequency_ = frequency > 0 ? frequency : 44100;
  clip->channels_ = channels > 0 ? channels : 2;
  return clip;
}

// Sound names are unique across the whole database. If the name already exists, even under another
// category, it is replaced where it stands and the category argument has no effect.
void SoundDatabase::AddSound(const std::string& category, SoundEntry sound) {
  for (auto& c : categories_) {
    for (auto& existing : c.sounds) {
      if (existing.name == sound.name) {
        existing = std::move(sound);
        return;
      }
    }
  }
  for (auto& c : categories_) {
    if (c.name == category) {
      c.sounds.push_back(std::move(sound));
      return;
    }
  }
  categories_.push_back({category, {std::move(sound)}});
}

// The result points into a category's vector, so use it before the next AddSound, which may move
// or overwrite the entry.
const SoundEntry* SoundDatabase::Find(const std::string& sound) const {
  for (const auto& c : categories_)
    for (const auto& s : c.sounds)
      if (s.name == sound) return &s;
  return nullptr;
}

void SoundDatabases::Add(std::shared_ptr<SoundDatabase> database) {
  (void)kRegistered;
  if (!database) {
    Log::Error("SoundDatabases.Add: no database");
    return;
  }
  for (auto& d : S().databases) {
    if (d->name() == database->name()) {
      d = std::move(database);
      return;
    }
  }
  S().databases.push_back(std::move(database));
}

std::shared_ptr<SoundDatabase> SoundDatabases::Find(const std::string& name) {
  for (auto& d : S().databases)
    if (d->name() == name) return d;
  return nullptr;
}

void SoundDatabases::Clear() { S().databases.clear(); }

// ---- playback ----

double SoundController::playedSeconds() const {
  // A negative stop time marks a sound that is still playing. The result is elapsed time, not clip
  // position: at pitch 2, three seconds here cover six clip seconds.
  const double end = stoppedAt_ >= 0 ? stoppedAt_ : Time::realtimeSinceStartupAsDouble();
  return std::max(0.0, end - startedAt_);
}

void SoundController::Stop() { Finish(SoundEnd::Stopped); }

void SoundController::Finish(SoundEnd reason) {
  // The end reason is set before the callback runs, so a callback that stops its own sound returns
  // here and cannot run twice.
  if (end_ != SoundEnd::None) return;
  end_ = reason;
  stoppedAt_ = Time::realtimeSinceStartupAsDouble();
  // The playing list lets go of the controller here. Tick and StopAll hold their own snapshots,
  // which keep it alive through the callback.
  Forget(this);
  // Moved into a local so that the callback may set a new one without destroying the function
  // being run, and so that whatever it captured is released afterwards.
  auto callback = std::move(onStop_);
  onStop_ = nullptr;
  if (!callback) return;
  try {
    callback();
  } catch (...) {
    // Caught here so that one throwing callback does not keep Tick or StopAll from reaching the
    // remaining sounds.
    Log::Error("Audio: exception in a stop callback: " + detail::DescribeException(std::current_exception()));
  }
}


std::shared_ptr<SoundController> Audio::Play(const std::string& database, const std::string& sound) {
  auto db = SoundDatabases::Find(database);
  if (!db) {
    Log::Error("Audio: no sound database named " + database);
    return nullptr;
  }
  const SoundEntry* entry = db->Find(sound);
  if (!entry) {
    Log::Error("Audio: no sound " + sound + " in database " + database);
    return nullptr;
  }
  if (!entry->clip) {
    Log::Error("Audio: sound " + sound + " of database " + database + " has no clip");
    return nullptr;
  }
  auto c = std::make_shared<SoundController>();
  c->database_ = database;
  c->sound_ = sound;
  // The settings are copied, so replacing the database entry later does not change a sound already
  // playing.
  c->source_.clip = entry->clip;
  c->source_.volume = entry->settings.volume;
  c->source_.pitch = entry->settings.pitch;
  c->source_.loop = entry->settings.loop;
  c->source_.spatialBlend = entry->settings.spatialBlend;
  c->source_.outputAudioMixerGroup = entry->settings.group;
  return detail::AudioClock::Start(std::move(c));
}

std::shared_ptr<SoundController> Audio::Play(std::shared_ptr<AudioClip> clip, const SoundSettings& settings) {
  if (!clip) {
    Log::Error("Audio: no clip to play");
    return nullptr;
  }
  auto c = std::make_shared<SoundController>();
  c->source_.clip = std::move(clip);
  c->source_.volume = settings.volume;
  c->source_.pitch = settings.pitch;
  c->source_.loop = settings.loop;
  c->source_.spatialBlend = settings.spatialBlend;
  c->source_.outputAudioMixerGroup = settings.group;
  return detail::AudioClock::Start(std::move(c));
}

std::shared_ptr<SoundController> Audio::Play(const SoundReference& reference, const SoundSettings& clipSettings) {
  switch (reference.source) {
    case SoundReference::Source::Database:
      return Play(reference.database, reference.sound);
    case SoundReference::Source::Clip: {
      SoundSettings settings = clipSettings;
      // The reference's group wins even when it is null, in which case the clip plays straight to
      // the output.
      settings.group = reference.group;
      return Play(reference.clip, settings);
    }
    default:
      return nullptr;
  }
}

float Audio::OutputVolume(const AudioSource& source) {
  // Clamping NaN would return NaN, so a volume that is not finite is turned into silence first.
  const float v = std::isfinite(source.volume) ? std::clamp(source.volume, 0.0f, 1.0f) : 0.0f;
  const float g = source.outputAudioMixerGroup ? source.outputAudioMixerGroup->gain() : 1.0f;
  // Gain may exceed 1, so the product is clamped again: volume 0.5 at +20 dB would be 5 and
  // becomes 1.
  return std::clamp(v * g, 0.0f, 1.0f);
}

// Returns a copy, so a caller can stop sounds while looping over it. History instead returns the
// live list, which the next started sound changes.
std::vector<std::shared_ptr<SoundController>> Audio::Playing() { return S().playing; }

bool Audio::pause() { return S().paused; }
void Audio::set_pause(bool paused) { S().paused = paused; }

const std::vector<std::shared_ptr<SoundController>>& Audio::History() { return S().history; }

void Audio::StopAll() {
  // Stopping erases from the live list, so the loop needs a copy. Sounds that the stop callbacks
  // start are not in it and keep playing.
  auto snapshot = S().playing;
  for (auto& c : snapshot) c->Stop();
}

}  // namespace platform
