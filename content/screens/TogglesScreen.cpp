// The toggles and small widgets screen: the music, sound and haptic toggles (with the mixer volumes
// they fade), a value cycler, a star rating, a link button, the language chooser, the version label
// and the in-app update's download progress, in a list that scrolls.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "core/audio/SoundMixer.h"
#include "online/GameUpdator.h"
#include "platform/Device.h"
#include "platform/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/Localize.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RectMask2D.h"
#include "ui/widgets/UIGameUpdateProgressor.h"
#include "ui/widgets/UILanguageScroller.h"
#include "ui/widgets/UIOpenLinkButton.h"
#include "ui/widgets/UIRadioButton.h"
#include "ui/widgets/UIRating.h"
#include "ui/widgets/UISwitcher.h"
#include "ui/widgets/UIToggles.h"
#include "ui/widgets/UIVersionText.h"

namespace content {
namespace {

using platform::Ref;

// Shows a mixer parameter's volume, every frame.
class MixerVolumeLabel : public platform::Component {
 public:
  // Name of the mixer parameter to read. It is set right after the component is added; a row
  // without a parameter does not get this component.
  std::string param;
  std::string title;
  // The volume is read afresh each frame, so a fade shows as a running number with no event
  // needed.
  void Update() override {
    auto* label = GetComponent<platform::Text>();
    if (!label) return;
    // Rounds to the nearest whole decibel; a plain cast would cut towards zero and show -79.6 as
    // -79 instead of -80.
    const int db = static_cast<int>(std::lround(zelko::SoundMixer::GetVolume(param)));
    label->set_text(title + " " + std::to_string(db) + " dB");
  }
};

// Shows the last address the device was asked to open.
class OpenedUrlLabel : public platform::Component {
 public:
  void Update() override {
    auto* label = GetComponent<platform::Text>();
    const auto& opened = platform::Device::openedURLs();
    // The empty check protects back(), which must not be called on an empty list, and leaves the
    // caption's first text standing until something has been opened.
    if (label && !opened.empty()) label->set_text("Opened " + opened.back());
  }
};

// Stands in for the store's flexible update: pending for half a second, downloading for three, then
// downloaded, reported every frame as the store does.
class UpdateSimulation : public platform::Component {
 public:
  Ref<platform::Text> status;
  // A press during a run is ignored. The flag is set before the coroutine starts, so a second
  // press in the same frame is refused too; after the run it can be started again.
  void Run() {
    if (running_) return;
    running_ = true;
    StartCoroutine([this]() -> platform::Task<void> {
      // Clears the flag when the coroutine's locals are destroyed, whether it ran to its end,
      // threw, or was dropped halfway; a plain assignment at the end would miss the last two and
      // block later runs. It refers to the component's own field, so the component must still
      // exist at that moment.
      struct Done {
        bool& flag;
        ~Done() { flag = false; }
      } done{running_};
      Show("Waiting for the store");
      // Time is added after each awaited frame, and it is unscaled, so slowing or pausing the
      // game's time scale does not hold up the simulation.
      for (double t = 0; t < 0.5; t += platform::Time::unscaledDeltaTime()) {
        Report(zelko::AppUpdateStatus::Pending, 0);
        co_await platform::NextFrame();
      }
      Show("Downloading the update");
      for (double t = 0; t < 3; t += platform::Time::unscaledDeltaTime()) {
        // Progress runs from 0 to just under 1, for example 0.5 at 1.5 seconds. The loop ends
        // before t / 3 reaches 1, so the full value comes only with the Downloaded report below.
        Report(zelko::AppUpdateStatus::Downloading, static_cast<float>(t / 3));
        co_await platform::NextFrame();
      }
      Report(zelko::AppUpdateStatus::Downloaded, 1);
      Show("Downloaded: ready to install");
    });
  }

 private:
  void Show(const std::string& text) {
    if (auto* label = status.get()) label->set_text(text);
  }
  // Goes through the game updater's static event and not to the progress bar directly, so whatever
  // listens to that event gets these reports.
  static void Report(zelko::AppUpdateStatus status, float progress) {
    zelko::GameUpdator::OnUpdateProgress().Invoke({status, progress});
  }
  bool running_ = false;
};

// Builds one settings row. Toggle can be any component with a switcher field that accepts a
// reference to a UISwitcher. The toggle, the switcher and the image target share the button's
// object, while the text target sits on the label with its Localize. An empty param means that the
// row has no mixer volume to show.
template <class Toggle>
void ToggleRow(platform::GameObject* card, float top, const std::string& name, const std::string& param) {
  kit::Caption(name + "Name", card, 28, top, {200, 70}, name, 30);
  auto* button = kit::Pill(name + "Toggle", card, 230, top, {150, 70}, "", {}, "w_toggleOn");
  auto* toggle = button->gameObject()->AddComponent<Toggle>();
  auto* switcher = button->gameObject()->AddComponent<zelko::UISwitcher>();
  auto* look = button->gameObject()->AddComponent<zelko::UISwitchImageTarget>();
  look->on = "w_toggleOn";
  look->off = "w_toggleOff";
  auto* state = Stretch("State", button->gameObject());
  AddText(state, "", 28, platform::TextAnchor::MiddleCenter, platform::Color::white());
  state->AddComponent<platform::Localize>();
  auto* text = state->AddComponent<zelko::UISwitchTextTarget>();
  text->on = "TXT_SWITCH_ON";
  text->off = "TXT_SWITCH_OFF";
  switcher->targets = {Ref<zelko::UISwitchTarget>(look), Ref<zelko::UISwitchTarget>(text)};
  // The toggle reaches its switcher through this reference, and the switcher reaches the looks
  // through its target list.
  toggle->switcher = Ref<zelko::UISwitcher>(switcher);
  auto* volume = kit::Caption(name + "Volume", card, 400, top, {250, 70}, "", 26, platform::TextAnchor::MiddleLeft,
                              kit::kMuted);
  // With a parameter the caption is polled every frame. Without one it is written by the
  // switcher's event instead, and so stays blank until the switcher first reports.
  if (!param.empty()) {
    auto* watch = volume->gameObject()->AddComponent<MixerVolumeLabel>();
    watch->param = param;
    watch->title = "volume";
  } else {
    switcher->OnSwitched.Add([label = Ref<platform::Text>(volume)](bool on) {
      if (auto* l = label.get()) l->set_text(on ? "vibrates" : "still");
    });
  }
}

// Rows are 70 high and 84 apart; the third ends at 244 + 70 = 314, inside the card's 340. A fourth
// would need a taller card.
void BuildToggles(platform::GameObject* content) {
  auto* card = kit::Card("Toggles", content, 24, 340, "Settings toggles");
  ToggleRow<zelko::UIMusicToggle>(card, 76, "Music", zelko::SoundMixer::MusicParam());
  ToggleRow<zelko::UISoundToggle>(card, 160, "Sound", zelko::SoundMixer::SfxParam());
  ToggleRow<zelko::UIHapticToggle>(card, 244, "Haptics", "");
}

void BuildCycler(platform::GameObject* content) {
  auto* card = kit::Card("Cycler", content, 388, 170, "A value cycler");
  auto* button = kit::Pill("Difficulty", card, 28, 76, {300, 70}, " ");
  auto* radio = button->gameObject()->AddComponent<zelko::UIRadioButton>();
  radio->nodes = {{"Easy", 1}, {"Normal", 2}, {"Hard", 3}, {"Expert", 4}};
  // The caption below starts as "Value 2" by hand to match this default, because it is otherwise
  // written only when the value changes. Alter both together.
  radio->defaultValue = 2;
  auto* value = kit::Caption("Value", card, 360, 76, {290, 70}, "Value 2", 28);
  radio->onChanged.Add([label = Ref<platform::Text>(value)](int32_t v) {
    if (auto* l = label.get()) l->set_text("Value " + std::to_string(v));
  });
}

// The rating component sits on the card and is filled as the stars are made, in order from left to
// right. Stars are 100 wide and 112 apart, so the fifth runs from 476 to 576.
void BuildRating(platform::GameObject* content) {
  auto* card = kit::Card("Rating", content, 582, 280, "A star rating");
  auto* rating = card->AddComponent<zelko::UIRating>();
  for (int i = 1; i <= 5; ++i) {
    auto* star = kit::Pill("Star" + std::to_string(i), card, 28 + 112.0f * (i - 1), 76, {100, 100}, "", {}, "w_starOff");
    auto* lit = Stretch("Lit", star->gameObject());
    // The lit picture covers the whole star, so it must let taps through to the button beneath.
    AddImage(lit, "w_starOn")->raycastTarget = false;
    auto* s = star->gameObject()->AddComponent<zelko::UIRatingStar>();
    // Star numbers count from 1, whereas places in the stars list count from 0.
    s->star = i;
    s->starNode = Ref<platform::GameObject>(lit);
    rating->stars.push_back(Ref<zelko::UIRatingStar>(s));
  }
  rating->ratingButton = Ref<platform::Button>(kit::Pill("Rate", card, 28, 196, {180, 64}, "Rate"));
  auto* result = kit::Caption("Result", card, 230, 196, {420, 64}, "Tap a star, then Rate", 26,
                              platform::TextAnchor::MiddleLeft, kit::kMuted);
  // Only a rating above 4 gets the store message: 5 gives "5 stars: off to the store" and 4 gives
  // "4 stars: thank you!". This handler just writes the caption.
  rating->onRated.Add([label = Ref<platform::Text>(result)](int32_t stars) {
    if (auto* l = label.get())
      l->set_text(std::to_string(stars) + (stars > 4 ? " stars: off to the store" : " stars: thank you!"));
  });
}

void BuildLink(platform::GameObject* content) {
  auto* card = kit::Card("Link", content, 886, 230, "A link button");
  auto* button = kit::Pill("Help", card, 28, 76, {320, 70}, "Open the help page");
  button->gameObject()->AddComponent<zelko::UIOpenLinkButton>()->link = zelko::LinkUrl("https://corvanti.example/help");
  auto* opened = kit::Caption("Opened", card, 28, 156, {616, 50}, "Nothing opened yet", 24,
                              platform::TextAnchor::MiddleLeft, kit::kMuted);
  // The caption is not connected to the button; it reads the device's list of opened addresses, so
  // it shows what really reached the device.
  opened->gameObject()->AddComponent<OpenedUrlLabel>();
}

// Only one row is built here, whatever the number of languages, and the scroller is given the list
// that holds it and not the row itself. The view clips, the list inside it grows with its rows,
// and the scroll rect moves the list up and down.
void BuildLanguages(platform::GameObject* content) {
  auto* card = kit::Card("Languages", content, 1140, 470, "Language");
  auto* view = platform::GameObject::Create("List", card);
  kit::TopLeft(view, 28, 76, {400, 300});
  AddImage(view, "w_track", {0.07f, 0.09f, 0.22f, 1});
  view->AddComponent<platform::RectMask2D>();
  auto* scroll = view->AddComponent<platform::ScrollRect>();
  scroll->horizontal = false;
  auto* list = platform::GameObject::Create("Content", view);
  kit::TopLeft(list, 0, 0, {400, 300});
  auto* layout = list->AddComponent<platform::VerticalLayoutGroup>();
  layout->padding = platform::RectOffset(10, 10, 10, 10);
  layout->spacing = 8;
  layout->childForceExpandHeight = false;
  // Makes the list as tall as its rows, which is what gives the scroll rect something to scroll.
  // Four rows need 4 * 64 + 3 * 8 + 20 = 300, exactly the height of the view; a fifth makes it
  // 372.
  list->AddComponent<platform::ContentSizeFitter>()->verticalFit = platform::ContentSizeFitter::FitMode::PreferredSize;
  scroll->content = Ref<platform::RectTransform>(platform::RectTransform::Of(list));

  auto* template_ = platform::GameObject::Create("Language", list);
  platform::RectTransform::Of(template_)->set_sizeDelta({380, 64});
  // The height is given as a preferred height too, since that is what the layout group and the
  // fitter work from.
  template_->AddComponent<platform::LayoutElement>()->set_preferredHeight(64);
  auto* image = AddImage(template_, "w_row", {0.19f, 0.24f, 0.48f, 1});
  auto* button = template_->AddComponent<platform::Button>();
  button->targetGraphic = Ref<platform::Graphic>(image);
  // Made before the name, so it is drawn beneath the text; its picture ignores taps so that they
  // reach the row's button.
  auto* highlight = Stretch("Highlight", template_);
  AddImage(highlight, "w_rowOn")->raycastTarget = false;
  auto* name = Stretch("Name", template_);
  AddText(name, "", 30, platform::TextAnchor::MiddleCenter, kit::kInk);
  name->AddComponent<platform::Localize>();
  auto* view_ = template_->AddComponent<UILanguageButton>();
  view_->button = Ref<platform::Button>(button);
  view_->nameText = Ref<platform::Text>(name->GetComponent<platform::Text>());
  view_->highlightNode = Ref<platform::GameObject>(highlight);

  auto* scroller = card->AddComponent<zelko::UILanguageScroller>();
  scroller->scrollRect = Ref<platform::ScrollRect>(scroll);
  scroller->container = Ref<platform::GameObject>(list);
  const Ref<zelko::UILanguageScroller> self(scroller);
  kit::Pill("Confirm", card, 450, 76, {194, 76}, "Confirm", [self] {
    if (auto* s = self.get()) s->Confirm();
  });
  auto* greeting = kit::Caption("Greeting", card, 28, 392, {616, 60}, "", 30, platform::TextAnchor::MiddleCenter, kit::kGold);
  // The caption is created empty; its words come from this term, so it serves as a sample of the
  // language in use.
  greeting->gameObject()->AddComponent<platform::Localize>()->SetTerm("TXT_DEMO_GREETING");
}

// The progress bar and the simulation do not know each other: the bar is fed through the update
// component, the simulation raises the updater's event, and only the status caption is written by
// the simulation directly.
void BuildUpdate(platform::GameObject* content) {
  auto* card = kit::Card("Update", content, 1634, 320, "Version and update");
  auto* version = kit::Caption("Version", card, 28, 70, {616, 44}, "", 28);
  version->gameObject()->AddComponent<UIVersionText>()->versionTxt = Ref<platform::Text>(version);

  const kit::ProgressBar bar = kit::Progress(card, 28, 130, {616, 48});
  auto* progress = bar.object;
  auto* indicator = bar.indicator;
  auto* percent = Stretch("Percent", bar.track);
  AddText(percent, "0%", 28, platform::TextAnchor::MiddleCenter, platform::Color::white());
  auto* text = percent->AddComponent<platform::ProgressTargetText>();
  // Appended, so that targets already in the indicator's list stay and the percentage is driven
  // along with them.
  indicator->progressTargets.push_back(Ref<platform::ProgressTarget>(text));
  progress->AddComponent<UIGameUpdateProgressor>()->progressor = Ref<platform::ProgressIndicator>(indicator);

  auto* status = kit::Caption("Status", card, 28, 190, {616, 44}, "No update running", 26,
                              platform::TextAnchor::MiddleLeft, kit::kMuted);
  auto* simulation = card->AddComponent<UpdateSimulation>();
  // Must be set before the first run, because status texts are dropped while this reference is
  // empty.
  simulation->status = Ref<platform::Text>(status);
  const Ref<UpdateSimulation> run(simulation);
  kit::Pill("Simulate", card, 28, 236, {420, 64}, "Simulate a download", [run] {
    if (auto* s = run.get()) s->Run();
  });
}

const bool registered = ScreenList::Register("toggles", "Toggles and small widgets", [](platform::GameObject* body) {
  // The height of 1980 must cover the fixed card positions, which leave gaps of 24; the last card
  // ends at 1634 + 320 = 1954. Making one card taller means moving each card below it and raising
  // this number.
  platform::RectTransform* content = kit::VerticalScroll(body, 1980);
  BuildToggles(content->gameObject());
  BuildCycler(content->gameObject());
  BuildRating(content->gameObject());
  BuildLink(content->gameObject());
  BuildLanguages(content->gameObject());
  BuildUpdate(content->gameObject());
});

}  // namespace
}  // namespace content
