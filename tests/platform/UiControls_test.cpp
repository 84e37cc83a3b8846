// The UI toolkit's controls beyond buttons and scroll views: drags for any component with the four drag
// callbacks, the dimensions-changed callback, the layout rebuild's state, scene events, a button's click
// trigger, progress targets, localised labels, the drop-down list and clipping masks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Resources.h"
#include "platform/SceneEvent.h"
#include "platform/UIFlow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Localize.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

class UiControls : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The canvas object is the parent of what the tests build, so it is made as soon as the base
    // fixture is ready.
    root_ = MakeCanvas();
  }
  // Press, MoveTo and Release each report one phase of touch 0 and run one frame, so a drag is
  // seen phase by phase.
  void Press(Vector2 at) {
    Input::ReportTouchBegan(0, at);
    Step();
  }
  void MoveTo(Vector2 at) {
    Input::ReportTouchMoved(0, at);
    Step();
  }
  void Release(Vector2 at) {
    Input::ReportTouchEnded(0, at);
    Step();
  }
  // The touch begins and ends within one frame, and a second frame runs before the caller looks at
  // the result.
  void Tap(Vector2 at) {
    Input::ReportTouchBegan(0, at);
    Input::ReportTouchEnded(0, at);
    Step();
    Step();
  }
  GameObject* root_ = nullptr;
};

// ---- activation ----

class SeesChildren : public Component {
 public:
  // -1 tells an object that never woke from one that woke and found no active child.
  int activeChildren = -1;
  void Awake() override {
    activeChildren = 0;
    for (const auto& child : gameObject()->children()) activeChildren += child->activeInHierarchy() ? 1 : 0;
  }
};

TEST_F(UiControls, AnObjectWakingUpFindsTheChildrenSwitchedOnWithItActive) {
  auto* parent = GameObject::Create("Parent", root_);
  // Switched off first, so that adding the component further down does not wake it before the
  // children are in place.
  parent->SetActive(false);
  GameObject::Create("A", parent);
  GameObject::Create("B", parent)->SetActive(false);
  auto* seer = parent->AddComponent<SeesChildren>();
  parent->SetActive(true);
  EXPECT_EQ(seer->activeChildren, 1) << "the child switched on with it is active already; the other is not";
}

// ---- drags ----

class Dragger : public Component,
                public IInitializePotentialDragHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
 public:
  std::vector<std::string> calls;
  Vector2 beginDelta, lastPosition;
  void OnInitializePotentialDrag(PointerEventData&) override { calls.push_back("init"); }
  void OnBeginDrag(PointerEventData& e) override {
    calls.push_back("begin");
    // Only the delta at the beginning is kept, since it should hold the whole travel since the
    // press.
    beginDelta = e.delta;
  }
  void OnDrag(PointerEventData& e) override {
    calls.push_back("drag");
    lastPosition = e.position;
  }
  void OnEndDrag(PointerEventData&) override { calls.push_back("end"); }
};

TEST_F(UiControls, ADragReachesTheNearestObjectWithTheDragCallbacksWithTheTravelAsItsDelta) {
  // Outer and Area can both take a drag, and the touched button lies inside both. The nearer one,
  // Area, should get it, and both of its Dragger components are told.
  auto* outer = MakeRect("Outer", root_, {600, 600});
  auto* far = outer->gameObject()->AddComponent<Dragger>();
  auto* area = MakeRect("Area", outer->gameObject(), {400, 400});
  auto* near = area->gameObject()->AddComponent<Dragger>();
  auto* second = area->gameObject()->AddComponent<Dragger>();
  auto* button = MakeRect("Item", area->gameObject(), {200, 200});
  button->gameObject()->AddComponent<Image>();
  int clicks = 0;
  button->gameObject()->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
  Step();
  // (500, 1000) is the middle of the canvas, where these rectangles are centred.
  Press({500, 1000});
  EXPECT_EQ(near->calls, (std::vector<std::string>{"init"}));
  MoveTo({504, 1000});
  EXPECT_EQ(near->calls.size(), 1u) << "below the drag threshold";
  // The begin and the first drag arrive in the same frame. The delta is measured from the press,
  // 540 - 500 = 40 and 1030 - 1000 = 30, so the 4 units spent below the threshold are not lost.
  MoveTo({540, 1030});
  EXPECT_EQ(near->calls, (std::vector<std::string>{"init", "begin", "drag"}));
  EXPECT_EQ(near->beginDelta, (Vector2{40, 30})) << "the travel since the press tells the direction";
  EXPECT_EQ(near->lastPosition, (Vector2{540, 1030}));
  // The release lies 20 units further on, so one more drag is delivered before the end.
  Release({560, 1030});
  EXPECT_EQ(near->calls, (std::vector<std::string>{"init", "begin", "drag", "drag", "end"}));
  EXPECT_EQ(second->calls, near->calls) << "every component of that object with the callbacks";
  EXPECT_TRUE(far->calls.empty());
  EXPECT_EQ(clicks, 0) << "a drag is no click";
}

// ---- dimensions ----

class SizeWatcher : public CopyableComponent, public IRectDimensionsListener {
 public:
  int calls = 0;
  // Counts the calls that arrive while a rebuild runs; equal to calls, it proves that none came
  // from outside one.
  int duringRebuild = 0;
  void OnRectTransformDimensionsChange() override {
    ++calls;
    duringRebuild += LayoutRebuilder::IsRebuildingLayout() ? 1 : 0;
  }
};

TEST_F(UiControls, ARectangleALayoutResizesIsToldOnceAtTheEndOfTheRebuild) {
  auto* column = MakeRect("Column", root_, {300, 600});
  auto* layout = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  // Expanding shares the column's height between its two children, so a height of 800 gives the
  // row 800 / 2 = 400.
  layout->childForceExpandHeight = true;
  auto* row = MakeRect("Row", column->gameObject(), {10, 10});
  MakeRect("Other", column->gameObject(), {10, 10});
  Step();
  // Added once the first layout has settled. Its first call is already in before, so only the
  // resize below is measured.
  auto* watcher = row->gameObject()->AddComponent<SizeWatcher>();
  Step();
  const int before = watcher->calls;
  column->set_sizeDelta({300, 800});
  EXPECT_EQ(watcher->calls, before) << "the row is resized by the layout, in the next rebuild";
  Step();
  EXPECT_EQ(watcher->calls, before + 1) << "once, though the rebuild set its size on both axes";
  // The totals are compared, so the watcher's very first call must have come during a rebuild as
  // well.
  EXPECT_EQ(watcher->duringRebuild, watcher->calls) << "told while the rebuild still runs";
  EXPECT_FLOAT_EQ(row->rect().height, 400);
}

TEST_F(UiControls, ARectangleIsToldWhenItsSizeChangesAndOnlyThen) {
  auto* parent = MakeRect("Parent", root_, {400, 400});
  auto* child = MakeRect("Child", parent->gameObject(), {0, 0});
  // With its anchors in opposite corners and a size delta of zero the child is exactly as large as
  // its parent, so a change of the parent is a change of the child.
  child->set_anchorMin({0, 0});
  child->set_anchorMax({1, 1});
  auto* watcher = child->gameObject()->AddComponent<SizeWatcher>();
  Step();
  EXPECT_EQ(watcher->calls, 1) << "the first look counts";
  child->set_anchoredPosition({30, 30});
  Step();
  EXPECT_EQ(watcher->calls, 1) << "a move is no change of size";
  parent->set_sizeDelta({500, 400});
  EXPECT_EQ(watcher->calls, 2) << "the parent's change resizes the stretched child at once";
  watcher->set_enabled(false);
  // The width goes from 500 to 300 unseen. Nothing is told now, and the first frame after enabling
  // finds the difference from the size last told.
  parent->set_sizeDelta({300, 400});
  EXPECT_EQ(watcher->calls, 2);
  watcher->set_enabled(true);
  Step();
  EXPECT_EQ(watcher->calls, 3) << "a change made while disabled is told once enabled";

  // Stretched over the canvas itself, so only the screen's size can change it.
  auto* full = MakeRect("Full", root_, {0, 0});
  full->set_anchorMin({0, 0});
  full->set_anchorMax({1, 1});
  auto* screenWatcher = full->gameObject()->AddComponent<SizeWatcher>();
  Step();
  const int before = screenWatcher->calls;
  Screen::SetResolution(1200, 2000);
  Step();
  EXPECT_EQ(screenWatcher->calls, before + 1) << "a new screen size reaches it through the canvas";
}

// ---- layout rebuilds ----

class RebuildProbe : public Component, public ILayoutController {
 public:
  bool seen = false;
  // The rectangle to request a rebuild for from inside the rebuild; null makes the probe only
  // look.
  RectTransform* ask = nullptr;
  void SetLayoutHorizontal() override {
    seen = LayoutRebuilder::IsRebuildingLayout();
    if (ask) LayoutRebuilder::MarkLayoutForRebuild(ask);
  }
  // The interface demands this method, but one of the two passes is enough for the probe.
  void SetLayoutVertical() override {}
};

TEST_F(UiControls, ARebuildSaysItIsRunningAndRefusesRequestsMadeFromInside) {
  auto* rect = MakeRect("Probe", root_, {10, 10});
  auto* probe = rect->gameObject()->AddComponent<RebuildProbe>();
  probe->ask = rect;
  EXPECT_FALSE(LayoutRebuilder::IsRebuildingLayout());
  Step();
  EXPECT_TRUE(probe->seen);
  // The request from inside was refused and not put off to the next frame, where a layout that
  // asks each time would keep itself rebuilding for ever.
  EXPECT_FALSE(LayoutRebuilder::IsMarkedForRebuild(rect));
  EXPECT_TRUE(log_.Contains("asked for a rebuild during a rebuild"));
  // The probe stops asking, so the mark below comes from outside a rebuild and is accepted.
  probe->ask = nullptr;
  LayoutRebuilder::MarkLayoutForRebuild(rect);
  EXPECT_TRUE(LayoutRebuilder::IsMarkedForRebuild(rect));
  Step();
  EXPECT_FALSE(LayoutRebuilder::IsMarkedForRebuild(rect)) << "the canvas's rebuild covered it";
}

// ---- scene events and click triggers ----

TEST(SceneEventTest, BoundListenersStayAndFollowACopyRunTimeOnesDoNot) {
  SceneEvent<int> event;
  std::vector<std::string> calls;
  // A persistent listener belongs to the event's own data: it goes along with a copy and survives
  // RemoveAllListeners. The ones added with AddListener or Connect do neither.
  event.AddPersistentListener([&](int v) { calls.push_back("bound " + std::to_string(v)); });
  event.AddListener([&](int v) { calls.push_back("added " + std::to_string(v)); });
  {
    // Invoked within the same block, while the connection is still held.
    auto scoped = event.Connect([&](int v) { calls.push_back("scoped " + std::to_string(v)); });
    event.Invoke(1);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"bound 1", "added 1", "scoped 1"}));
  // The copied listener still refers to the same calls vector, so its entry can be read there.
  SceneEvent<int> copy = event;
  calls.clear();
  copy.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"bound 2"}));
  // In spite of the name, the persistent listener stays; only those added at run time go.
  event.RemoveAllListeners();
  calls.clear();
  event.Invoke(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"bound 3"}));
  EXPECT_EQ(event.GetPersistentEventCount(), 1);
}

TEST_F(UiControls, AClickRunsTheClickTriggerInOrderAndAnUnusableButtonRunsNothing) {
  auto* rect = MakeRect("Button", root_, {200, 100});
  rect->gameObject()->AddComponent<Image>();
  auto* button = rect->gameObject()->AddComponent<Button>();
  std::vector<std::string> order;
  // The game events go out first, in the order of this list, then the button's own action and the
  // scene event. The notice shared by all buttons comes last, so whoever hears it finds the
  // click's work done.
  button->clickTrigger.gameEvents = {"First", "Second"};
  auto events = GameEventMessage::Connect([&](const std::string& name) { order.push_back(name); });
  button->onClick.Add([&] { order.push_back("action"); });
  button->clickTrigger.sceneEvent.AddPersistentListener([&] { order.push_back("scene"); });
  // This notice is not tied to one button, so it passes along which one was clicked, and the
  // comparison catches a wrong one.
  auto told = Button::OnClickTriggered().Connect([&](Button* b) { order.push_back(b == button ? "told" : "?"); });
  Step();
  Tap({500, 1000});
  EXPECT_EQ(order, (std::vector<std::string>{"First", "Second", "action", "scene", "told"}));
  order.clear();
  // The tap still lands on the button, but no part of the trigger runs, the shared notice
  // included.
  button->set_interactable(false);
  Tap({500, 1000});
  EXPECT_TRUE(order.empty());

  auto* other = MakeRect("Hidden", root_, {10, 10})->gameObject();
  other->AddComponent<Button>();
  other->SetActive(false);
  const auto active = Button::AllActive();
  ASSERT_EQ(active.size(), 1u) << "an inactive button is not listed";
  EXPECT_EQ(active[0], button);
}

// ---- text fields ----

TEST_F(UiControls, ATappedFieldTakesTheTypedTextUntilATapElsewhereAndKeepsToItsLimit) {
  const auto field = [&](const std::string& name, Vector2 centre) {
    auto* rect = MakeRect(name, root_, {400, 100});
    rect->set_anchoredPosition(centre);
    rect->gameObject()->AddComponent<Image>();
    auto* input = rect->gameObject()->AddComponent<InputField>();
    auto* label = MakeRect("Text", rect->gameObject(), {400, 100})->gameObject()->AddComponent<Text>();
    input->textComponent = Ref<Text>(label);
    return input;
  };
  // Offsets count from the canvas's middle at (500, 1000), so A is tapped at (500, 1300) and B at
  // (500, 700).
  InputField* a = field("A", {0, 300});
  InputField* b = field("B", {0, -300});
  b->characterLimit = 3;
  std::vector<std::string> changes;
  a->onValueChanged.Add([&](const std::string& v) { changes.push_back(v); });
  Step();
  // Typed while no field has the focus. The text must be dropped and not saved up for the field
  // that is tapped next.
  Input::ReportText("lost");
  Step();
  Step();
  EXPECT_TRUE(a->text().empty());
  Tap({500, 1300});
  EXPECT_TRUE(a->isFocused());
  // The second character takes two bytes in UTF-8. Backspace has to remove both, leaving "h" and
  // not an "h" with a stray byte.
  Input::ReportText("h\xC3\xA9");
  Step();
  // Both arrive in one frame and are applied in the order reported: the first leaves "h", the
  // second makes "hllo", and each reports its own change.
  Input::ReportKeyDown(KeyCode::Backspace);
  Input::ReportText("llo");
  Step();
  EXPECT_EQ(a->text(), "hllo");
  EXPECT_EQ(changes, (std::vector<std::string>{"h\xC3\xA9", "h", "hllo"}));
  // A single tap moves the focus: A gives it up and B takes it.
  Tap({500, 700});
  EXPECT_FALSE(a->isFocused());
  EXPECT_TRUE(b->isFocused());
  Input::ReportText("12345\t");
  Step();
  EXPECT_EQ(b->text(), "123") << "to the limit, no control characters";
  Tap({50, 50});
  EXPECT_EQ(InputField::focused(), nullptr) << "a tap on nothing lets the keyboard go";
  Input::ReportText("x");
  Step();
  EXPECT_EQ(a->text(), "hllo");
  // Nothing has the focus at this point, so the tap tests only whether the field accepts it.
  b->set_interactable(false);
  Tap({500, 700});
  EXPECT_FALSE(b->isFocused()) << "an unusable field takes no keyboard";
}

// ---- progress targets ----

TEST_F(UiControls, ProgressTargetsFollowTheIndicator) {
  auto* object = MakeRect("Progress", root_, {100, 10})->gameObject();
  auto* indicator = object->AddComponent<ProgressIndicator>();
  auto* fillObject = MakeRect("Fill", object, {100, 10})->gameObject();
  fillObject->AddComponent<Image>();
  auto* textObject = MakeRect("Text", object, {100, 10})->gameObject();
  auto* label = textObject->AddComponent<Text>();
  auto* percent = textObject->AddComponent<ProgressTargetText>();
  percent->format = "{0} percent";
  indicator->progressTargets = {Ref<ProgressTarget>(fillObject->AddComponent<ProgressTargetImage>()),
                                Ref<ProgressTarget>(percent)};
  // The image takes the value as it is, while the text shows a rounded percentage: 0.426 * 100 =
  // 42.6, written as 43.
  indicator->set_value(0.426f);
  EXPECT_FLOAT_EQ(fillObject->GetComponent<Image>()->fillAmount(), 0.426f);
  EXPECT_EQ(label->text(), "43 percent");
}

// ---- localisation ----

class LocalizedLabels : public UiControls {
 protected:
  void SetUp() override {
    UiControls::SetUp();
    // Terms and the current language are global, so they are put back to a known state before and
    // after each test.
    Localization::Clear();
    Localization::SetCurrentLanguage("English");
  }
  void TearDown() override {
    Localization::Clear();
    Localization::SetCurrentLanguage("English");
    // One test points the root at a temporary directory, which must not carry over into later
    // tests.
    Resources::SetRoot({});
    UiControls::TearDown();
  }
};

TEST_F(LocalizedLabels, TablesGiveLanguagesByCodeAndTranslations) {
  std::string why;
  EXPECT_FALSE(Localization::LoadTable("[1, 2]", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(Localization::LoadTable(R"({"languages": [{"name": "French"}]})", &why)) << "a language needs its code";
  // A translation has to be text, and 3 is a number. The whole table is refused, so the term's
  // name is not kept either.
  EXPECT_FALSE(Localization::LoadTable(R"({"terms": {"TXT_A": {"English": 3}}})", &why));
  EXPECT_FALSE(Localization::HasTerm("TXT_A")) << "nothing of a bad table is kept";
  ASSERT_TRUE(Localization::LoadTable(R"({"languages": [{"name": "English", "code": "en"}, {"name": "French", "code": "fr"}],
                                          "terms": {"TXT_PLAY": {"English": "Play", "French": "Jouer"}}})"));
  // SetUp chose English by name before any table had given it a code, so the code is found from
  // the table just loaded.
  EXPECT_EQ(Localization::CurrentLanguageCode(), "en");
  EXPECT_EQ(Localization::NameOf("fr"), "French");
  EXPECT_TRUE(Localization::SetCurrentLanguageCode("fr"));
  EXPECT_EQ(Localization::Translate("TXT_PLAY"), "Jouer");
  EXPECT_FALSE(Localization::SetCurrentLanguageCode("xx"));
  EXPECT_EQ(Localization::CurrentLanguage(), "French") << "an unknown code changes nothing";
  EXPECT_TRUE(log_.Contains("no language has the code"));
}

TEST_F(LocalizedLabels, InitialisingReadsTheTablesOfTheResourcesOnce) {
  test_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Localization");
  std::ofstream(dir.path() / "Localization" / "a.json") << R"({"terms": {"TXT_A": {"English": "A"}}})";
  // A broken file beside a good one: it is reported by name, and the term of the good one is still
  // loaded.
  std::ofstream(dir.path() / "Localization" / "b.json") << "not json";
  Resources::SetRoot(dir.path());
  Localization::Initialize();
  EXPECT_TRUE(Localization::IsInitialized());
  EXPECT_EQ(Localization::Translate("TXT_A"), "A");
  EXPECT_TRUE(log_.Contains("b.json is not read"));
  // Changed by hand so that a second reading would show, since it would put "A" back.
  Localization::AddTerm("TXT_A", "English", "Changed");
  Localization::Initialize();
  EXPECT_EQ(Localization::Translate("TXT_A"), "Changed") << "read once";
}

TEST_F(LocalizedLabels, ALabelShowsItsTermWithParametersAndFollowsTheLanguageWhileEnabled) {
  Localization::AddTerm("TXT_WIN", "English", "You won {[VALUE]}!");
  Localization::AddTerm("TXT_WIN", "French", "Vous gagnez {[VALUE]} !");
  auto* object = MakeRect("Label", root_, {100, 10})->gameObject();
  auto* label = object->AddComponent<Text>();
  // The parameters sit on the same object as the label. VALUE replaces {[VALUE]} in the
  // translation, and a later change redraws the text within the call, with no frame between.
  auto* params = object->AddComponent<LocalizationParams>();
  params->SetParameterValue("VALUE", "$500");
  auto* localize = object->AddComponent<Localize>();
  localize->SetTerm("TXT_WIN");
  EXPECT_EQ(label->text(), "You won $500!");
  params->SetParameterValue("VALUE", "$900");
  EXPECT_EQ(label->text(), "You won $900!");
  Localization::SetCurrentLanguage("French");
  EXPECT_EQ(label->text(), "Vous gagnez $900 !");
  localize->set_enabled(false);
  Localization::SetCurrentLanguage("English");
  EXPECT_EQ(label->text(), "Vous gagnez $900 !") << "a disabled label does not follow";
  localize->set_enabled(true);
  EXPECT_EQ(label->text(), "You won $900!") << "and catches up when enabled";
  localize->SetTerm("TXT_NONE");
  EXPECT_EQ(label->text(), "TXT_NONE") << "a term without translation shows the term";
  // Taken while the label is enabled and listening, so destroying it must lower the count by
  // exactly one. A listener left behind would be called for a component that no longer exists.
  const size_t listeners = Localization::OnLanguageChanged().Count();
  DestroyImmediate(object);
  EXPECT_EQ(Localization::OnLanguageChanged().Count(), listeners - 1) << "it stops listening when it goes";
}

// ---- drop-down ----

TEST_F(UiControls, ADropDownOpensItsListAndAChoiceSetsTheValueAndClosesIt) {
  auto* rect = MakeRect("Dropdown", root_, {400, 100});
  // Put together while inactive, so that the drop-down wakes with its caption, list, item template
  // and options already set.
  rect->gameObject()->SetActive(false);
  rect->gameObject()->AddComponent<Image>();
  rect->gameObject()->AddComponent<Button>();
  auto* caption = MakeRect("Caption", rect->gameObject(), {400, 100})->gameObject()->AddComponent<Text>();
  // The caption covers the whole button. Taking no pointer, it leaves the tap to the button, and
  // the item's text below is set up the same way.
  caption->raycastTarget = false;
  auto* list = MakeRect("List", rect->gameObject(), {400, 600});
  list->set_anchoredPosition({0, -400});
  auto* layout = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  // Without expansion the items keep their preferred height of 100. Expanded, three items would
  // share the list's 600 as 200 each, and the tap position worked out below would be wrong.
  layout->childForceExpandHeight = false;
  auto* item = MakeRect("Item", list->gameObject(), {400, 100});
  item->gameObject()->AddComponent<Image>();
  item->gameObject()->AddComponent<LayoutElement>()->set_preferredHeight(100);
  auto* itemButton = item->gameObject()->AddComponent<Button>();
  MakeRect("Text", item->gameObject(), {400, 100})->gameObject()->AddComponent<Text>()->raycastTarget = false;
  list->gameObject()->SetActive(false);
  auto* dropdown = rect->gameObject()->AddComponent<Dropdown>();
  dropdown->captionText = Ref<Text>(caption);
  dropdown->list = Ref<GameObject>(list->gameObject());
  dropdown->itemTemplate = Ref<Button>(itemButton);
  dropdown->AddOptions({"Easy", "Normal", "Hard"});
  std::vector<int> values;
  dropdown->onValueChanged.Add([&](int v) { values.push_back(v); });
  rect->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(caption->text(), "Easy");
  Tap({500, 1000});
  ASSERT_TRUE(dropdown->IsExpanded());
  // Gives the list that has just opened one more frame to lay out its items before one is tapped.
  Step();
  // Items from the top of the list, 100 each: the third is at y = 1000 - 400 + 300 - 250.
  Tap({500, 650});
  // The third item has index 2. That one tap closes the list, sets the value and the caption, and
  // reports the change once.
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(caption->text(), "Hard");
  EXPECT_EQ(values, (std::vector<int>{2}));
  // The highest index of three options is 2, so 7 is held to that.
  dropdown->set_value(7);
  EXPECT_EQ(dropdown->value(), 2) << "kept within the options";
  // With no options left there is nothing to show, so the caption empties and the value returns to
  // 0.
  dropdown->ClearOptions();
  EXPECT_EQ(caption->text(), "");
  EXPECT_EQ(dropdown->value(), 0);
}

// ---- masks ----

TEST_F(UiControls, APointerOutsideAMaskHitsNothingUnderIt) {
  auto* mask = MakeRect("Mask", root_, {200, 200});
  mask->gameObject()->AddComponent<RectMask2D>();
  // Centred at x = 500, the button runs from 100 to 900 but the mask only from 400 to 600. A tap
  // at 850 is therefore on the button and outside the mask, while 550 is inside both.
  auto* wide = MakeRect("Wide", mask->gameObject(), {800, 100});
  wide->gameObject()->AddComponent<Image>();
  int clicks = 0;
  wide->gameObject()->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
  Step();
  Tap({850, 1000});
  EXPECT_EQ(clicks, 0) << "outside the mask";
  Tap({550, 1000});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
