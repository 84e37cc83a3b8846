#pragma once
// Headless audio: mixers with exposed float parameters (in dB), clips, databases of named sounds in
// named categories, and playback that hands back one controller per playing sound. Nothing is heard:
// the platform keeps what plays and for how long, in real time (the time scale does not slow audio),
// so tests and tools can read it. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace platform {

class AudioMixer;
namespace detail {
struct AudioClock;
}

// A bus that sounds play through; it belongs to one mixer.
class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, std::weak_ptr<AudioMixer> mixer) : name_(std::move(name)), mixer_(std::move(mixer)) {}
  const std::string& name() const { return name_; }
  // None once its mixer is gone.
  std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }

  // The mixer's exposed parameter that sets this group's attenuation in dB; empty for none.
  const std::string& volumeParameter() const { return volumeParameter_; }
  void set_volumeParameter(std::string parameter) { volumeParameter_ = std::move(parameter); }
  // The linear gain sounds through this group get: its own attenuation times the root group's.
  // 1 without parameters or once the mixer is gone; never below 0.
  float gain() const;

 private:
  std::string name_;
  std::weak_ptr<AudioMixer> mixer_;
  std::string volumeParameter_;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  // A mixer with its root group "Master" and no exposed parameter.
  static std::shared_ptr<AudioMixer> Create(std::string name);

  const std::string& name() const { return name_; }

  // Exposed parameters only: false, and nothing written or read, for a name the mixer does not expose.
  bool SetFloat(const std::string& parameter, float value);
  bool GetFloat(const std::string& parameter, float& value) const;
  // Exposes a parameter (again: keeps its value) starting at `value`.
  void ExposeParameter(const std::string& parameter, float value = 0);
  bool HasParameter(const std::string& parameter) const;
  std::vector<std::string> exposedParameters() const;

  // The first group is the root, "Master". Adding a name that exists returns that group.
  std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name);
  std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
  const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

 private:
  explicit AudioMixer(std::string name) : name_(std::move(name)) {}
  struct Parameter {
    std::string name;
    float value;
  };
  std::string name_;
  std::vector<Parameter> parameters_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
};

// The mixers of the app. By default the one the app's audio was authored with: "MainMixer", groups
// "Master", "Music", "SFX" and "IngameSFX", exposing "music", "sfx" and "ingame-sfx" at 0 dB, the
// volumes of the three groups.
class AudioMixers {
 public:
  static std::shared_ptr<AudioMixer> Main();
  // Adds a mixer (a name that exists is replaced).
  static void Add(std::shared_ptr<AudioMixer> mixer);
  static std::shared_ptr<AudioMixer> Find(const std::string& name);
  // The first group of that name, searching the main mixer first; none when no mixer has it.
  static std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name);
  // Back to the authored mixer alone; runs on Application::Reset too.
  static void ResetToDefaults();
};

class AudioClip : public Object {
 public:
  // Lengths below 0 (or not a number) count as 0, logged.
  static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100,
                                           int channels = 2);
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

 private:
  float length_ = 0;
  int frequency_ = 44100;
  int channels_ = 2;
};

// How a clip plays.
struct SoundSettings {
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  float spatialBlend = 0;
  std::shared_ptr<AudioMixerGroup> group;  // none: straight to the output
};

struct SoundEntry {
  std::string name;
  std::shared_ptr<AudioClip> clip;
  SoundSettings settings;
};

struct SoundCategory {
  std::string name;
  std::vector<SoundEntry> sounds;
};

// Named sounds in named categories, each with its own settings.
class SoundDatabase {
 public:
  explicit SoundDatabase(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // Into the category of that name, made when missing. A sound name that exists is replaced.
  void AddSound(const std::string& category, SoundEntry sound);
  // The first sound of that name, categories in order; null when none.
  const SoundEntry* Find(const std::string& sound) const;
  const std::vector<SoundCategory>& categories() const { return categories_; }

 private:
  std::string name_;
  std::vector<SoundCategory> categories_;
};

class SoundDatabases {
 public:
  // A database of a name that exists is replaced.
  static void Add(std::shared_ptr<SoundDatabase> database);
  static std::shared_ptr<SoundDatabase> Find(const std::string& name);
  static void Clear();
};

// The source of one playing sound; volume and pitch may change while it plays.
struct AudioSource {
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  float spatialBlend = 0;
  std::shared_ptr<AudioClip> clip;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
};

// What a sound player holds: a named sound of a database, a clip with the group it plays through, or
// a sound of an outside audio package (which this platform does not play).
struct SoundReference {
  enum class Source : int32_t { Database = 0, Clip = 1, External = 2 };
  Source source = Source::Database;
  std::string database;  // Database
  std::string sound;     // Database (and the name an outside package knows it by)
  std::shared_ptr<AudioClip> clip;         // Clip
  std::shared_ptr<AudioMixerGroup> group;  // Clip
};

enum class SoundEnd { None, Ended, Stopped };

// One playing sound. It stops when its clip ends (unless it loops) or when stopped; then its stop
// callback runs once.
class SoundController {
 public:
  AudioSource& audioSource() { return source_; }
  const AudioSource& audioSource() const { return source_; }

  // Harmless on a stopped sound.
  void Stop();
  bool isPlaying() const { return end_ == SoundEnd::None; }
  SoundEnd endReason() const { return end_; }

  // Runs once, when the sound stops, whether it ended or was stopped. Set on a stopped sound it never runs.
  void set_onStop(std::function<void()> callback) { onStop_ = std::move(callback); }
  bool hasOnStop() const { return static_cast<bool>(onStop_); }

  // Empty for a clip played directly.
  const std::string& database() const { return database_; }
  const std::string& sound() const { return sound_; }
  std::string clipName() const { return source_.clip ? source_.clip->name() : std::string(); }

  // Real time since start (Time.realtimeSinceStartup) when it started and stopped (-1 while playing).
  double startedAt() const { return startedAt_; }
  double stoppedAt() const { return stoppedAt_; }
  // Real seconds it played so far.
  double playedSeconds() const;
  // Position in the clip, in clip seconds (pitch speeds it up).
  double time() const { return position_; }
  // The volume its source was started with.
  float startVolume() const { return startVolume_; }

 private:
  friend class Audio;
  friend struct detail::AudioClock;
  void Finish(SoundEnd reason);
  AudioSource source_;
  std::string database_, sound_;
  std::function<void()> onStop_;
  SoundEnd end_ = SoundEnd::None;
  double startedAt_ = 0, stoppedAt_ = -1, position_ = 0;
  float startVolume_ = 1;
};

class Audio {
 public:
  // A named sound of a named database with that sound's own settings; none (logged) when the database
  // or the sound is missing or the sound has no clip.
  static std::shared_ptr<SoundController> Play(const std::string& database, const std::string& sound);
  // A clip with the given settings; none (logged) without a clip.
  static std::shared_ptr<SoundController> Play(std::shared_ptr<AudioClip> clip, const SoundSettings& settings);
  // A reference: a database sound with its own settings, or its clip through its group with
  // `clipSettings` (their group is not used). Any other source plays nothing and gives none.
  static std::shared_ptr<SoundController> Play(const SoundReference& reference, const SoundSettings& clipSettings);

  // Sounds playing now, oldest first.
  static std::vector<std::shared_ptr<SoundController>> Playing();
  // Every sound started since the engine's last reset, playing or not, oldest first.
  static const std::vector<std::shared_ptr<SoundController>>& History();
  static void StopAll();

  // The global pause: while on, no sound advances (sounds started meanwhile wait too) and nothing is
  // heard. Off again, every sound goes on where it stood.
  static bool pause();
  static void set_pause(bool paused);

  // What a sound is heard at: its source's volume times its group's gain, in [0, 1].
  static float OutputVolume(const AudioSource& source);
};

}  // namespace platform
