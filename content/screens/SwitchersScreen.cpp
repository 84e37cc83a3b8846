// The switchers screen: a switcher button with a colour, a sprite and a text target; a group of seven
// switchers laid out by the grid that centres its last row, one of them on at a time; and a note box
// whose content-size fitter follows its text.
#include <memory>
#include <string>
#include <vector>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Localize.h"
#include "ui/widgets/FixContentSizeFitter.h"
#include "ui/widgets/GridLayoutGroupExt.h"
#include "ui/widgets/UISwitcher.h"
#include "ui/widgets/UISwitcherGroup.h"

namespace content {
namespace {

using platform::Ref;
using zelko::UISwitcher;

// The look is split into three targets on three objects: colour on the button, text on its label,
// sprite on the bulb. The label and the bulb start with text and a sprite for the off state, so
// the card looks switched off before the first press. Keep those starting values in step with each
// target's off value.
void BuildLamp(platform::GameObject* body) {
  auto* card = kit::Card("Lamp", body, 24, 300, "A switcher and its targets");
  kit::Caption("Hint", card, 28, 62, {620, 40}, "Every target shows a change first.", 24,
               platform::TextAnchor::MiddleLeft, kit::kMuted);
  auto* button = kit::Pill("LampSwitch", card, 28, 130, {300, 110}, "", {}, "w_switch");
  auto* switcher = button->gameObject()->AddComponent<zelko::UISwitcherButton>();
  auto* colour = button->gameObject()->AddComponent<zelko::UISwitchColorTarget>();
  colour->on = {0.3f, 0.78f, 0.42f, 1};
  colour->off = {0.93f, 0.35f, 0.31f, 1};
  // The image takes the target's own off colour, so the first look and the later off look cannot
  // drift apart.
  button->gameObject()->GetComponent<platform::Image>()->set_color(colour->off);
  auto* labelObject = Stretch("State", button->gameObject());
  AddText(labelObject, "OFF", 40, platform::TextAnchor::MiddleCenter, platform::Color::white());
  labelObject->AddComponent<platform::Localize>();
  auto* text = labelObject->AddComponent<zelko::UISwitchTextTarget>();
  // These are localisation keys, not words to show, which is why the label object carries a
  // Localize beside its Text.
  text->on = "TXT_SWITCH_ON";
  text->off = "TXT_SWITCH_OFF";

  auto* bulb = platform::GameObject::Create("Bulb", card);
  kit::TopLeft(bulb, 400, 110, {150, 150});
  AddImage(bulb, "w_bulbOff");
  auto* sprite = bulb->AddComponent<zelko::UISwitchImageTarget>();
  sprite->on = "w_bulbOn";
  sprite->off = "w_bulbOff";

  // The three pointers have different types, so a bare braced list would not compile here; naming
  // the vector's element type converts each to the base class first.
  for (zelko::UISwitchTarget* t : std::vector<zelko::UISwitchTarget*>{colour, text, sprite})
    switcher->targets.push_back(Ref<zelko::UISwitchTarget>(t));
  auto* count = kit::Caption("Switched", card, 560, 150, {100, 60}, "0", 34, platform::TextAnchor::MiddleCenter);
  kit::Caption("SwitchedLabel", card, 550, 200, {120, 40}, "switches", 22, platform::TextAnchor::MiddleCenter,
               kit::kMuted);
  // The count must outlive this function, since the handler runs later. Holding it by shared
  // pointer also means that copies of the handler share one number.
  auto switches = std::make_shared<int>(0);
  // The new state is ignored, so switching on and switching off both count: one press on and one
  // press off show "2".
  switcher->OnSwitched.Add([label = Ref<platform::Text>(count), switches](bool) {
    if (auto* l = label.get()) l->set_text(std::to_string(++*switches));
  });
}

// Green is the starting choice in three places that must agree: the caption's first text, the
// switcher's on flag and the sprite set by hand. Changing the default means changing the caption
// as well as the name compared in the loop.
void BuildColours(platform::GameObject* body) {
  auto* card = kit::Card("Colours", body, 348, 430, "A switcher group");
  kit::Caption("Hint", card, 28, 62, {620, 40}, "One colour at a time, like radio buttons.", 24,
               platform::TextAnchor::MiddleLeft, kit::kMuted);
  auto* grid = platform::GameObject::Create("Grid", card);
  kit::TopLeft(grid, 28, 110, {616, 250});
  auto* layout = grid->AddComponent<zelko::GridLayoutGroupExt>();
  // Three columns take 3 * 190 + 2 * 18 = 606 of the grid's 616 width. Seven chips make rows of 3,
  // 3 and 1, which take 3 * 70 + 2 * 16 = 242 of its 250 height, so a fourth row would need a
  // taller grid.
  layout->cellSize = {190, 70};
  layout->spacing = {18, 16};
  layout->constraint = platform::GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 3;
  layout->childAlignment = platform::TextAnchor::UpperCenter;
  auto* chosen = kit::Caption("Chosen", card, 28, 370, {616, 44}, "Chosen: Green", 28,
                              platform::TextAnchor::MiddleCenter);
  struct Chip {
    const char* name;
    platform::Color colour;
  };
  const Chip chips[] = {{"Red", {0.9f, 0.3f, 0.28f, 1}},     {"Orange", {0.95f, 0.55f, 0.2f, 1}},
                        {"Yellow", {0.93f, 0.8f, 0.25f, 1}}, {"Green", {0.3f, 0.72f, 0.4f, 1}},
                        {"Blue", {0.26f, 0.5f, 0.9f, 1}},    {"Indigo", {0.38f, 0.32f, 0.78f, 1}},
                        {"Violet", {0.66f, 0.36f, 0.8f, 1}}};
  for (const Chip& chip : chips) {
    auto* object = platform::GameObject::Create(chip.name, grid);
    platform::RectTransform::Of(object);
    auto* image = AddImage(object, "w_chipOff", chip.colour);
    auto* button = object->AddComponent<platform::Button>();
    button->targetGraphic = Ref<platform::Graphic>(image);
    AddText(Stretch("Label", object), chip.name, 26, platform::TextAnchor::MiddleCenter, platform::Color::white());
    auto* switcher = object->AddComponent<zelko::UISwitcherButton>();
    // The name is wrapped in a string so that the characters are compared; two plain char pointers
    // would compare addresses.
    switcher->on = std::string(chip.name) == "Green";
    auto* look = object->AddComponent<zelko::UISwitchImageTarget>();
    look->on = "w_chipOn";
    look->off = "w_chipOff";
    switcher->targets.push_back(Ref<zelko::UISwitchTarget>(look));
    if (switcher->on) image->set_sprite("w_chipOn");
    // The name is copied because the chip is a reference into a local array that is gone when the
    // handler runs. Only the switcher turning on writes the caption, so moving from Green to Blue
    // ends at "Chosen: Blue" whichever of the two reports first.
    switcher->OnSwitched.Add([label = Ref<platform::Text>(chosen), name = std::string(chip.name)](bool on) {
      if (auto* l = label.get(); l && on) l->set_text("Chosen: " + name);
    });
  }
  // The group is added once all seven chips hang under the grid, and it is handed no list of them.
  grid->AddComponent<zelko::UISwitcherGroup>();
}

// The box keeps its width of 420, as only the vertical fit is set; the 60 is just a starting
// height. The layout group turns the text's preferred height plus the padding into the height the
// fitter applies.
void BuildNote(platform::GameObject* body) {
  auto* card = kit::Card("Note", body, 802, 344, "A box that fits its text");
  auto* box = platform::GameObject::Create("NoteBox", card);
  kit::TopLeft(box, 28, 70, {420, 60});
  AddImage(box, "w_note", {0.96f, 0.93f, 0.82f, 1});
  auto* layout = box->AddComponent<platform::VerticalLayoutGroup>();
  // The label is estimated a little short of the font's line height: room below for it.
  layout->padding = platform::RectOffset(18, 18, 12, 36);
  auto* fitter = box->AddComponent<zelko::FixContentSizeFitter>();
  fitter->set_verticalFit(zelko::FixContentSizeFitter::FitMode::PreferredSize);
  auto* line = platform::GameObject::Create("Text", box);
  platform::RectTransform::Of(line);
  auto* text = AddText(line, "First line", 26, platform::TextAnchor::UpperLeft, {0.2f, 0.16f, 0.1f, 1});
  text->lineSpacing = 1.15f;
  // Number of lines shown, from 1 to 5, shared by both buttons' handlers.
  auto lines = std::make_shared<int>(1);
  const Ref<platform::Text> label(text);
  kit::Pill("AddLine", card, 470, 74, {174, 80}, "Add line", [label, lines] {
    auto* l = label.get();
    // The limit also guards the array below: with 1 line shown the index is 0 ("Second"), with 4
    // it is 3 ("Fifth"), and at 5 there is no word left.
    if (!l || *lines >= 5) return;
    static const char* kWords[] = {"Second", "Third", "Fourth", "Fifth"};
    l->set_text(l->text() + "\n" + kWords[*lines - 1] + " line");
    ++*lines;
  });
  // Text and count are reset together; otherwise the next added line would carry on from the old
  // number.
  kit::Pill("Clear", card, 470, 170, {174, 80}, "Clear", [label, lines] {
    if (auto* l = label.get()) l->set_text("First line");
    *lines = 1;
  });
}

// Initialising this constant does the registering. The cards stand at fixed heights with gaps of
// 24, such as 24 + 300 + 24 = 348 for the second, so a taller card means moving those below it.
const bool registered = ScreenList::Register("switchers", "Switchers", [](platform::GameObject* body) {
  BuildLamp(body);
  BuildColours(body);
  BuildNote(body);
});

}  // namespace
}  // namespace content
