// The game's sound database: one clip per cue, the files and "GameSounds.json" listing them in the
// assets' Sounds folder (made by scripts/make-game-sounds). A cue without a clip is left to the game's
// audio to report.
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/GameScene.h"
#include "game/AudioFx.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace content {
namespace {

struct Clip {
  std::string name, file, category;
  float length = 0;
  int frequency = 16000;
  int channels = 1;
  bool loop = false;
};

// The list read once per assets folder: scenes load again and again, the files do not change.
const std::vector<Clip>* ReadManifest() {
  static std::map<std::string, std::vector<Clip>> read;
  const auto root = platform::Resources::Root();
  auto known = read.find(root.string());
  if (known != read.end()) return &known->second;

  std::vector<Clip>& clips = read[root.string()];
  const auto path = root / "Sounds" / "GameSounds.json";
  auto text = platform::Files::Exists(path) ? platform::Files::ReadAllText(path) : std::nullopt;
  if (!text) {
    platform::Log::Warning("Game sounds: no " + path.string() + "; the game plays without sound");
    return &clips;
  }
  try {
    const auto json = nlohmann::json::parse(*text);
    for (const auto& entry : json.at("sounds")) {
      Clip clip;
      clip.name = entry.at("name").get<std::string>();
      clip.file = entry.at("file").get<std::string>();
      clip.category = entry.value("category", "Effects");
      clip.length = entry.value("length", 0.0f);
      clip.frequency = entry.value("frequency", 16000);
      clip.channels = entry.value("channels", 1);
      clip.loop = entry.value("loop", false);
      if (!platform::Files::Exists(root / "Sounds" / clip.file)) {
        platform::Log::Warning("Game sounds: the clip " + clip.file + " of " + clip.name + " is missing");
        continue;
      }
      clips.push_back(std::move(clip));
    }
  } catch (const nlohmann::json::exception& e) {
    platform::Log::Error("Game sounds: " + path.string() + " is unreadable: " + e.what());
    clips.clear();
  }
  return &clips;
}

}  // namespace

void LoadGameSounds() {
  const auto* clips = ReadManifest();
  auto database = std::make_shared<platform::SoundDatabase>(AudioFx::kDefaultDatabase);
  for (const auto& clip : *clips) {
    platform::SoundEntry entry;
    entry.name = clip.name;
    // A clip is known by its file's name in the assets' Sounds folder, where sound output finds it.
    entry.clip = platform::AudioClip::Create(clip.file, clip.length, clip.frequency, clip.channels);
    entry.settings.loop = clip.loop;
    entry.settings.group = platform::AudioMixers::FindGroup(clip.category == "Music" ? "Music" : "IngameSFX");
    database->AddSound(clip.category, std::move(entry));
  }
  platform::SoundDatabases::Add(std::move(database));
}

}  // namespace content
