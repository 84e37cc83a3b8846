// The tabs and pages screen: a tab bar of three boards with a cursor that glides to the chosen tab,
// and four swipeable pages with their dots, inside a list that scrolls up and down: the pages keep the
// sideways drags and hand the others to the list.
#include <memory>
#include <string>
#include <vector>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "ui/widgets/UIPages.h"
#include "ui/widgets/UITab.h"

namespace content {
namespace {

using platform::Ref;
using zelko::UITabItem;

// Each pass of the loop makes one board's panel and then the tab item that is given that panel, so
// a tab and its content are paired directly and not by name. The tab component comes last, when
// the containers it is given are already filled.
void BuildBoards(platform::GameObject* content) {
  auto* card = kit::Card("Boards", content, 24, 500, "A tab bar");
  const kit::TabBarParts parts = kit::TabBar(card, 28, 72, 616, 410);
  auto* bar = parts.bar;
  auto* cursor = parts.cursor;
  auto* labels = parts.labels;
  auto* contents = parts.contents;

  // The three arrays share the board index, and the last two share the row index as well. Ranks
  // are just row numbers, so each board's scores have to be written from highest to lowest.
  const char* boards[] = {"Daily", "Weekly", "All time"};
  const char* players[][5] = {{"Ann", "Ravi", "Mei", "Jonas", "Lea"},
                              {"Mei", "Omar", "Ann", "Tuva", "Ravi"},
                              {"Omar", "Lea", "Jonas", "Ann", "Ivo"}};
  const int scores[][5] = {{12400, 11950, 9800, 8720, 7010},
                           {88100, 79400, 66000, 61500, 60020},
                           {903000, 871200, 860450, 799000, 768300}};
  for (int b = 0; b < 3; ++b) {
    auto* panelObject = Stretch(std::string(boards[b]) + "Board", contents);
    auto* panel = panelObject->AddComponent<UITabContent>();
    for (int r = 0; r < 5; ++r) {
      auto* row = platform::GameObject::Create("Row" + std::to_string(r + 1), panelObject);
      // Rows are 56 high and 64 apart, which leaves gaps of 8; the fifth ends at 4 * 64 + 56 =
      // 312.
      kit::TopLeft(row, 0, 64.0f * r, {616, 56});
      AddImage(row, "w_row", r % 2 ? platform::Color(0.16f, 0.2f, 0.42f, 1) : platform::Color(0.19f, 0.24f, 0.48f, 1));
      kit::Caption("Rank", row, 18, 6, {60, 44}, std::to_string(r + 1) + ".", 28, platform::TextAnchor::MiddleLeft,
                   kit::kGold);
      kit::Caption("Name", row, 90, 6, {300, 44}, players[b][r], 28);
      std::string score = std::to_string(scores[b][r]);
      // Puts in thousands commas from right to left, so an insertion does not shift the places
      // still to come. 12400 has 5 digits: a comma goes in at 2, giving "12,400", and the next
      // place is -1, which ends the loop. 903000 stops at 0, so no comma leads. The size is cast
      // to int because an unsigned value would wrap instead of going below zero.
      for (int at = static_cast<int>(score.size()) - 3; at > 0; at -= 3) score.insert(static_cast<size_t>(at), ",");
      kit::Caption("Score", row, 380, 6, {216, 44}, score, 28, platform::TextAnchor::MiddleRight);
    }
    // Tabs are 200 wide and 208 apart, so the third ends at 2 * 208 + 200 = 616, the full width of
    // the bar.
    kit::TabItem(boards[b], labels, 208.0f * b, {200, 76}, boards[b], panel, "w_tab");
  }
  auto* tab = bar->AddComponent<zelko::UITab>();
  tab->labelContainer = Ref<platform::RectTransform>(platform::RectTransform::Of(labels));
  tab->contentContainer = Ref<platform::RectTransform>(platform::RectTransform::Of(contents));
  tab->cursor = Ref<platform::RectTransform>(platform::RectTransform::Of(cursor));
}

// The book holds three siblings: the clipped page area, the row of dots and the cursor. Each dot
// is a tab item with an empty label, tied to its page's panel, and the book is wired through the
// same three fields as the tab bar above.
void BuildPages(platform::GameObject* content) {
  auto* card = kit::Card("Pages", content, 548, 600, "Swipeable pages");
  auto* status = kit::Caption("Status", card, 28, 62, {616, 40}, "Page 1 of 4", 26, platform::TextAnchor::MiddleLeft,
                              kit::kMuted);
  auto* pagesObject = platform::GameObject::Create("Book", card);
  kit::TopLeft(pagesObject, 28, 104, {616, 480});
  auto* contents = platform::GameObject::Create("Contents", pagesObject);
  kit::TopLeft(contents, 0, 0, {616, 400});
  // Clips the pages to the 616 by 400 area, so that a neighbouring page is not drawn outside it
  // while they slide.
  contents->AddComponent<platform::RectMask2D>();
  // Catches the drags between the pages' parts.
  AddImage(contents, "", {0, 0, 0, 0});
  auto* dots = platform::GameObject::Create("Labels", pagesObject);
  kit::TopLeft(dots, 178, 425, {260, 50});
  auto* cursor = platform::GameObject::Create("Cursor", pagesObject);
  kit::TopLeft(cursor, 0, 0, {40, 40});
  AddImage(cursor, "w_dotOn", kit::kGold);
  // The cursor lies over a dot of the same size; without this it would take the taps meant for
  // that dot.
  cursor->GetComponent<platform::Image>()->raycastTarget = false;

  struct Page {
    const char* title;
    const char* text;
    platform::Color colour;
  };
  const Page pages[] = {
      {"Page 1", "Swipe left for the next page.\nA short pull springs back.", {0.85f, 0.36f, 0.33f, 1}},
      {"Page 2", "The pages follow the finger\nat half its speed.", {0.93f, 0.62f, 0.24f, 1}},
      {"Page 3", "Drag up or down anywhere:\nthe list around scrolls.", {0.3f, 0.66f, 0.42f, 1}},
      {"Page 4", "The last page. Tap a dot\nto jump to any page.", {0.33f, 0.47f, 0.86f, 1}},
  };
  for (int i = 0; i < 4; ++i) {
    auto* pageObject = Stretch("Page" + std::to_string(i + 1), contents);
    auto* panel = pageObject->AddComponent<UITabContent>();
    auto* face = Stretch("Face", pageObject);
    // The two offsets inset the coloured face by 16 on each side, so a 616 by 400 page shows a
    // face of 584 by 368.
    platform::RectTransform::Of(face)->set_offsetMin({16, 16});
    platform::RectTransform::Of(face)->set_offsetMax({-16, -16});
    AddImage(face, "w_page", pages[i].colour);
    auto* title = Stretch("Title", face);
    // Raising the bottom edge by 170 keeps the title in the upper part of the face. The text's top
    // edge is lowered by 190 from 368, to 178, so 8 units separate the two.
    platform::RectTransform::Of(title)->set_offsetMin({0, 170});
    AddText(title, std::string("<b>") + pages[i].title + "</b>", 64, platform::TextAnchor::MiddleCenter,
            platform::Color::white());
    auto* text = Stretch("Text", face);
    platform::RectTransform::Of(text)->set_offsetMax({0, -190});
    AddText(text, pages[i].text, 30, platform::TextAnchor::MiddleCenter, platform::Color::white());
    // The dots start at 5, 75, 145 and 215. The last ends at 255 in a row 260 wide, which leaves 5
    // on both sides.
    auto* item = kit::TabItem("Dot" + std::to_string(i + 1), dots, 70.0f * i + 5, {40, 40}, "", panel, "w_dot");
    item->gameObject()->GetComponent<platform::Image>()->set_color({0.55f, 0.6f, 0.78f, 1});
  }
  // Added after the loop, so the pages and dots already exist when the book gets their containers.
  auto* book = pagesObject->AddComponent<zelko::UIPages>();
  book->labelContainer = Ref<platform::RectTransform>(platform::RectTransform::Of(dots));
  book->contentContainer = Ref<platform::RectTransform>(platform::RectTransform::Of(contents));
  book->cursor = Ref<platform::RectTransform>(platform::RectTransform::Of(cursor));
  // The cursor dot is drawn over the grey dots.
  cursor->transform().SetAsLastSibling();
  const Ref<zelko::UIPages> self(book);
  // The item passed in is not used: the index is read from the book, counts from zero and so gets
  // 1 added. Index 2 of four items shows "Page 3 of 4". The caption's first text is written by
  // hand, so adding a page means changing it there too.
  book->onPageChanged.Add([self, label = Ref<platform::Text>(status)](UITabItem*) {
    auto* pages = self.get();
    auto* l = label.get();
    if (pages && l)
      l->set_text("Page " + std::to_string(pages->CurrTabIndex() + 1) + " of " +
                  std::to_string(pages->TabItems().size()));
  });
}

const bool registered = ScreenList::Register("tabs", "Tabs and pages", [](platform::GameObject* body) {
  // The height of 1280 must cover the fixed positions below: the boards end at 524, the pages run
  // from 548 to 1148, and the footer ends at 1172 + 80 = 1252.
  platform::RectTransform* content = kit::VerticalScroll(body, 1280);
  BuildBoards(content->gameObject());
  BuildPages(content->gameObject());
  kit::Caption("Footer", content->gameObject(), kit::kMargin, 1172, {672, 80},
               "Drag up and down anywhere, even over the pages.", 26, platform::TextAnchor::MiddleCenter,
               kit::kMuted);
});

}  // namespace
}  // namespace content
