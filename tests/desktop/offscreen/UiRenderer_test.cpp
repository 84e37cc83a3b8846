// What the UI renderer puts on the screen for the UI model, read back pixel by pixel.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/ScrollRect.h"
#include "support/OffscreenFixture.h"

using namespace platform;

namespace desktop_test {
namespace {

// Rectangles are {x, y, width, height} from the parent's lower left corner, and At reads the drawn
// frame in the same upward coordinates. The window is 400 by 300; an image at {10, 10, 100, 50}
// covers x 10 to 109 and y 10 to 59.
class UiRendererTest : public OffscreenTest {};

constexpr int kBgR = 235, kBgG = 237, kBgB = 242;  // the window's colour without a camera

bool IsBackground(Color32 c) { return Near(c, kBgR, kBgG, kBgB, 4); }

TEST_F(UiRendererTest, ImagesLandWhereTheModelPutsThemInDrawOrder) {
  auto* canvas = MakeCanvas();
  auto* red = MakeImage("Red", canvas, {10, 10, 100, 50}, Color::red());
  MakeImage("Blue", canvas, {60, 20, 100, 50}, Color::blue());  // a later sibling: on top
  MakeImage("Child", red->gameObject(), {0, 0, 20, 20}, Color::green());  // over its parent
  // Sorting order outranks creation order between canvases, while within one canvas the hierarchy
  // decides. Wide reaches up to y 39, so it lies behind Red, Blue and Child where they overlap.
  auto* under = MakeCanvas("Under", -1);  // a lower sorting order: below, though made later
  MakeImage("Wide", under, {0, 0, 400, 40}, Color::white());
  Frame();

  EXPECT_TRUE(Near(At(40, 30), 255, 0, 0)) << Describe(At(40, 30));
  EXPECT_TRUE(Near(At(100, 40), 0, 0, 255)) << "the later sibling covers the earlier";
  EXPECT_TRUE(Near(At(15, 15), 0, 255, 0)) << "a child covers its parent";
  EXPECT_TRUE(Near(At(200, 30), 255, 255, 255)) << "the lower canvas shows where nothing covers it";
  EXPECT_TRUE(Near(At(40, 20), 255, 0, 0)) << "and stays under the higher one";
  // Plain rectangles have hard edges, y up from the bottom of the window.
  EXPECT_TRUE(Near(At(109, 15), 255, 0, 0));
  // 110 is the first column right of Red, and at y 15 the white strip shows there. 159 is the last
  // column of Blue, and y 65 is above both Red and the strip, so 160 is bare window.
  EXPECT_TRUE(Near(At(110, 15), 255, 255, 255));
  EXPECT_TRUE(Near(At(159, 65), 0, 0, 255));
  EXPECT_TRUE(IsBackground(At(160, 65)));
  EXPECT_TRUE(IsBackground(At(40, 61))) << Describe(At(40, 61));
  EXPECT_TRUE(IsBackground(At(5, 290)));
}

TEST_F(UiRendererTest, GroupsFadeAndHiddenThingsAreNotDrawn) {
  auto* canvas = MakeCanvas();
  // On an opaque black backdrop a thing that is wrongly drawn shows up as a light pixel, and
  // blending has a known base: white at alpha 0.5 over 0 reads 128.
  MakeImage("Black", canvas, {0, 0, 400, 300}, Color::black());
  auto* faded = MakeImage("Faded", canvas, {0, 0, 100, 100}, Color::white());
  faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* inactive = MakeImage("Inactive", canvas, {100, 0, 100, 100}, Color::white());
  inactive->gameObject()->SetActive(false);
  MakeImage("Disabled", canvas, {200, 0, 100, 100}, Color::white())->set_enabled(false);
  auto* nested = MakeRect("Nested", canvas, {300, 0, 100, 100})->gameObject();
  nested->AddComponent<Canvas>()->set_enabled(false);
  MakeImage("InNested", nested, {0, 0, 100, 100}, Color::white());
  auto* clear = MakeImage("Clear", canvas, {0, 100, 100, 100}, Color::white());
  clear->set_alpha(0);
  auto* group = MakeRect("Group", canvas, {100, 100, 200, 100})->gameObject();
  group->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* own = MakeImage("Own", group, {0, 0, 100, 100}, Color::white());
  // Own and Halved share a parent of alpha 0.5. Own steps out of it and stays at 255; Halved
  // multiplies, 0.5 * 0.5 = 0.25, and 0.25 * 255 is about 64.
  own->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  MakeImage("Halved", group, {100, 0, 100, 100}, Color(1, 1, 1, 0.5f));
  Frame();

  EXPECT_TRUE(Near(At(50, 50), 128, 128, 128, 3)) << Describe(At(50, 50));
  EXPECT_TRUE(Near(At(150, 50), 0, 0, 0, 2)) << "inactive";
  EXPECT_TRUE(Near(At(250, 50), 0, 0, 0, 2)) << "disabled image";
  EXPECT_TRUE(Near(At(350, 50), 0, 0, 0, 2)) << "under a disabled canvas";
  EXPECT_TRUE(Near(At(50, 150), 0, 0, 0, 2)) << "transparent";
  EXPECT_TRUE(Near(At(150, 150), 255, 255, 255, 2)) << "a group that ignores its parents";
  EXPECT_TRUE(Near(At(250, 150), 64, 64, 64, 3)) << "colour alpha times the group's: " << Describe(At(250, 150));
}

TEST_F(UiRendererTest, AScrollViewCutsItsContentToTheViewport) {
  auto* canvas = MakeCanvas();
  auto* view = MakeRect("View", canvas, {100, 100, 100, 100});
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  // Shifted by -100 in a view at 100, the content covers the whole window, so without the cut the
  // points around the viewport would be yellow too. The viewport holds pixels 100 to 199; 99 and
  // 200 are the nearest ones outside.
  auto* content = MakeRect("Content", view->gameObject(), {-100, -100, 400, 300});
  scroll->content = content;
  MakeImage("Item", content->gameObject(), {0, 0, 400, 300}, Color::yellow());
  // It lies outside the viewport, so it would vanish if the clipping did not end with the view.
  MakeImage("After", canvas, {300, 0, 50, 50}, Color::green());  // drawn after the view, not cut
  Frame();

  EXPECT_TRUE(Near(At(150, 150), 255, 255, 0));
  EXPECT_TRUE(Near(At(100, 100), 255, 255, 0));
  EXPECT_TRUE(Near(At(199, 199), 255, 255, 0));
  EXPECT_TRUE(IsBackground(At(99, 150))) << Describe(At(99, 150));
  EXPECT_TRUE(IsBackground(At(150, 200)));
  EXPECT_TRUE(IsBackground(At(50, 50)));
  EXPECT_TRUE(Near(At(320, 20), 0, 255, 0));
}

TEST_F(UiRendererTest, NamedSpritesWithoutAPictureGetTheGeneratedLook) {
  auto* canvas = MakeCanvas();
  // A sprite name without a picture file gets rounded corners and shading. Pixel (51, 51) lies
  // inside the rectangle yet shows the window, and the centre has a wider tolerance because of the
  // shading. Row 240 is near the top and must be lighter than row 60.
  MakeImage("Panel", canvas, {50, 50, 200, 200}, Color::gray(), "panel");
  MakeImage("Plain", canvas, {300, 50, 50, 50}, Color::gray());
  Frame();

  EXPECT_TRUE(IsBackground(At(51, 51))) << "rounded corner: " << Describe(At(51, 51));
  EXPECT_TRUE(IsBackground(At(248, 248)));
  EXPECT_TRUE(Near(At(150, 150), 128, 128, 128, 6)) << Describe(At(150, 150));
  EXPECT_GT(At(150, 240).r, At(150, 60).r + 20) << "lit from above";
  EXPECT_TRUE(Near(At(300, 50), 128, 128, 128, 1)) << "no sprite: a plain rectangle, corners and all";
  EXPECT_TRUE(Near(At(349, 99), 128, 128, 128, 1));
}

TEST_F(UiRendererTest, TheStyleTableChoosesLooksByTheLongestPrefix) {
  // The default gradient of 0 keeps fills flat, so centre colours can be checked closely. Fields
  // build up from the default through the shorter prefix to the longer: case_rim gives just a
  // shape and takes the red border of 8 from case, whereas case_gold sets the border to 0 itself.
  ASSERT_TRUE(ui_->styles().Parse(R"({
    "default": {"gradient": 0},
    "styles": [
      {"prefix": "case", "shape": "ellipse", "border": 8, "borderColor": "#FF0000"},
      {"prefix": "case_gold", "shape": "rect", "border": 0},
      {"prefix": "case_rim", "shape": "rect"},
      {"prefix": "bill", "radius": 0, "fill": "#00FF00", "shadow": 6}
    ]})"));
  auto* canvas = MakeCanvas();
  MakeImage("Case", canvas, {0, 0, 100, 100}, Color::white(), "case_7");
  MakeImage("Gold", canvas, {150, 0, 100, 100}, Color::white(), "case_gold_7");
  MakeImage("Bill", canvas, {280, 100, 100, 100}, Color::white(), "bill_1000");
  MakeImage("Rim", canvas, {150, 150, 100, 100}, Color::white(), "case_rim_3");
  Frame();

  EXPECT_TRUE(IsBackground(At(3, 3))) << "an ellipse leaves the corners";
  EXPECT_TRUE(Near(At(50, 3), 255, 0, 0, 30)) << "its border: " << Describe(At(50, 3));
  EXPECT_TRUE(Near(At(50, 50), 255, 255, 255, 2)) << Describe(At(50, 50));
  EXPECT_TRUE(Near(At(151, 1), 255, 255, 255, 2)) << "the longer prefix: a rectangle";
  EXPECT_TRUE(Near(At(151, 151), 255, 0, 0, 30)) << "what a longer prefix leaves out comes from the shorter one: "
                                                << Describe(At(151, 151));
  EXPECT_TRUE(Near(At(200, 200), 255, 255, 255, 2)) << Describe(At(200, 200));
  EXPECT_TRUE(Near(At(330, 150), 0, 255, 0, 2)) << "the fill tints the image's colour";
  // The bill covers x 280 to 379 and y 100 to 199. The point is 4 pixels past its right edge and 2
  // below it, within reach of a shadow of 6.
  EXPECT_LT(At(383, 98).g, kBgG) << "a shadow falls below and to the right: " << Describe(At(383, 98));
}

TEST_F(UiRendererTest, SpritePicturesComeFromPngFilesOfTheAssets) {
  // Row 0 is the bottom, and the differing corners would give away a flipped or mirrored picture.
  // Points are read well away from the middle, where scaling 2 pixels up to 200 may blend colours.
  auto picture = Texture2D::Create(2, 2);
  picture->SetPixel(0, 0, {255, 0, 0, 255});    // bottom left
  picture->SetPixel(1, 0, {0, 255, 0, 255});    // bottom right
  picture->SetPixel(0, 1, {0, 0, 255, 255});    // top left
  picture->SetPixel(1, 1, {255, 255, 255, 0});  // top right: transparent
  std::filesystem::create_directories(dir_.path() / "Sprites");
  ASSERT_TRUE(Files::WriteAllBytes(dir_.path() / "Sprites" / "checker.png", picture->EncodeToPNG()));
  // The picture has to be on disk before the reload, which runs while the root points at the
  // temporary folder. Drawing works afterwards with the root already reset.
  Resources::SetRoot(dir_.path());
  ui_->ReloadAssets();
  Resources::SetRoot({});

  auto* canvas = MakeCanvas();
  MakeImage("Picture", canvas, {0, 0, 200, 200}, Color::white(), "checker");
  auto* tinted = MakeImage("Tinted", canvas, {200, 0, 100, 100}, Color(1, 1, 1, 1), "checker");
  tinted->set_color(Color(0.5f, 0.5f, 0.5f, 1));
  // This path leads to the real file, whose lower left quarter is red, so a point there that is
  // not red shows that the picture was not used.
  MakeImage("Escape", canvas, {300, 200, 100, 100}, Color::white(), "../Sprites/checker");
  Frame();

  EXPECT_TRUE(Near(At(20, 20), 255, 0, 0, 4)) << Describe(At(20, 20));
  EXPECT_TRUE(Near(At(180, 20), 0, 255, 0, 4)) << Describe(At(180, 20));
  EXPECT_TRUE(Near(At(20, 180), 0, 0, 255, 4)) << Describe(At(20, 180));
  EXPECT_TRUE(IsBackground(At(180, 180))) << "its transparent part shows what is under it";
  EXPECT_TRUE(Near(At(210, 10), 128, 0, 0, 4)) << "tinted by the image's colour";
  EXPECT_FALSE(Near(At(320, 220), 255, 0, 0, 40)) << "a name with a path is no picture";
}

TEST_F(UiRendererTest, FilledImagesShowTheirFraction) {
  auto* canvas = MakeCanvas();
  // Bar keeps the default method and origin: 0.25 of 200 fills x 0 to 49. Right starts from the
  // other end, so 0.5 fills x 100 to 199. Dial turns around its centre at (300, 150).
  auto* bar = MakeImage("Bar", canvas, {0, 0, 200, 40}, Color::white());
  bar->type = Image::Type::Filled;
  bar->set_fillAmount(0.25f);
  auto* right = MakeImage("Right", canvas, {0, 100, 200, 40}, Color::white());
  right->type = Image::Type::Filled;
  right->fillOrigin = 1;
  right->set_fillAmount(0.5f);
  auto* dial = MakeImage("Dial", canvas, {250, 100, 100, 100}, Color::white());
  dial->type = Image::Type::Filled;
  dial->fillMethod = Image::FillMethod::Radial360;
  dial->set_fillAmount(0.25f);  // from the bottom, clockwise: the lower left quarter
  auto* empty = MakeImage("Empty", canvas, {250, 0, 50, 50}, Color::white());
  empty->type = Image::Type::Filled;
  empty->set_fillAmount(0);
  Frame();

  EXPECT_TRUE(Near(At(40, 20), 255, 255, 255, 2));
  EXPECT_TRUE(IsBackground(At(60, 20))) << Describe(At(60, 20));
  EXPECT_TRUE(IsBackground(At(90, 120)));
  EXPECT_TRUE(Near(At(110, 120), 255, 255, 255, 2));
  EXPECT_TRUE(Near(At(270, 120), 255, 255, 255, 2)) << Describe(At(270, 120));
  EXPECT_TRUE(IsBackground(At(330, 180)));
  EXPECT_TRUE(IsBackground(At(330, 120)));
  EXPECT_TRUE(IsBackground(At(270, 180)));
  EXPECT_TRUE(IsBackground(At(275, 25)));
}

TEST_F(UiRendererTest, EveryFillMethodAndOriginFillsItsOwnPartOfPlainImagesAndPictures) {
  // A white picture looks the same as a plain white image, so one table of expected pixels serves
  // both ways of drawing.
  auto white = Texture2D::Create(2, 2);
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y) white->SetPixel(x, y, {255, 255, 255, 255});
  std::filesystem::create_directories(dir_.path() / "Sprites");
  ASSERT_TRUE(Files::WriteAllBytes(dir_.path() / "Sprites" / "white.png", white->EncodeToPNG()));
  Resources::SetRoot(dir_.path());
  ui_->ReloadAssets();
  Resources::SetRoot({});
  using M = Image::FillMethod;
  struct Case {
    M method;
    int origin;
    float amount;
    Vector2 filled, empty;  // points of the 100 x 100 image, from its lower left corner
  };
  // The radial methods turn clockwise around a pivot: a corner for Radial90, the middle of a side
  // for Radial180, the centre for Radial360. Radial90 from BottomLeft sweeps from upright to flat,
  // so 0.5 stops at the diagonal: (20, 80) above it is filled, (80, 20) below it is not.
  const Case cases[] = {
      {M::Horizontal, Image::Left, 0.5f, {25, 50}, {75, 50}},
      {M::Horizontal, Image::Right, 0.5f, {75, 50}, {25, 50}},
      {M::Vertical, Image::Bottom, 0.5f, {50, 25}, {50, 75}},
      {M::Vertical, Image::Top, 0.5f, {50, 75}, {50, 25}},
      {M::Radial90, Image::BottomLeft, 0.5f, {20, 80}, {80, 20}},
      {M::Radial90, Image::TopLeft, 0.5f, {80, 90}, {20, 20}},
      {M::Radial90, Image::TopRight, 0.5f, {90, 20}, {20, 90}},
      {M::Radial90, Image::BottomRight, 0.5f, {20, 10}, {90, 80}},
      {M::Radial180, Image::Bottom180, 0.5f, {20, 30}, {80, 30}},
      {M::Radial180, Image::Left180, 0.5f, {30, 80}, {30, 20}},
      {M::Radial180, Image::Top180, 0.5f, {80, 70}, {20, 70}},
      {M::Radial180, Image::Right180, 0.5f, {70, 20}, {70, 80}},
      {M::Radial360, Image::Bottom360, 0.25f, {25, 25}, {75, 25}},
      {M::Radial360, Image::Right360, 0.25f, {75, 25}, {75, 75}},
      {M::Radial360, Image::Top360, 0.25f, {75, 75}, {25, 75}},
      {M::Radial360, Image::Left360, 0.25f, {25, 75}, {25, 25}},
  };
  auto* canvas = MakeCanvas();
  // Unfilled parts show this black instead of the light window colour, which keeps them well apart
  // from the white fill.
  MakeImage("Black", canvas, {0, 0, 200, 200}, Color::black());
  auto* image = MakeImage("Fill", canvas, {50, 50, 100, 100}, Color::white());
  for (const char* sprite : {"", "white"}) {
    image->set_sprite(sprite);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(*sprite ? "picture" : "plain") + " method " + std::to_string(static_cast<int>(c.method)) +
                   " origin " + std::to_string(c.origin));
      // One image is reused for all cases, so method, origin and amount are set anew in each
      // round. It sits at (50, 50), so the case point (25, 50) is read at (75, 100).
      image->type = Image::Type::Filled;
      image->fillMethod = c.method;
      image->fillOrigin = c.origin;
      image->set_fillAmount(c.amount);
      Frame();
      const int fx = 50 + static_cast<int>(c.filled.x), fy = 50 + static_cast<int>(c.filled.y);
      const int ex = 50 + static_cast<int>(c.empty.x), ey = 50 + static_cast<int>(c.empty.y);
      EXPECT_TRUE(Near(At(fx, fy), 255, 255, 255, 8)) << "filled: " << Describe(At(fx, fy));
      EXPECT_TRUE(Near(At(ex, ey), 0, 0, 0, 8)) << "empty: " << Describe(At(ex, ey));
    }
  }
}

TEST_F(UiRendererTest, ControlsShowPressedAndDisabledStates) {
  auto* canvas = MakeCanvas();
  auto* image = MakeImage("Button", canvas, {0, 0, 100, 100}, Color(0.8f, 0.8f, 0.8f, 1));
  image->gameObject()->AddComponent<Button>();
  auto* offImage = MakeImage("Off", canvas, {200, 0, 100, 100}, Color(0.8f, 0.8f, 0.8f, 1));
  offImage->gameObject()->AddComponent<Button>()->set_interactable(false);
  Frame();
  // Kept by value for comparison with later frames. 0.8 * 255 = 204, so an idle button leaves its
  // image's colour alone.
  const Color32 normal = At(50, 50);
  EXPECT_TRUE(Near(normal, 204, 204, 204, 2)) << Describe(normal);
  EXPECT_NE(At(250, 50), normal) << "a disabled control looks different";

  // The press shows while the touch is held, so a frame has to be drawn before the touch ends.
  // After the release the colour must return exactly, not just closely.
  Input::ReportTouchBegan(0, {50, 50});
  Frame();
  EXPECT_LT(At(50, 50).r, normal.r - 20) << "pressed: " << Describe(At(50, 50));
  Input::ReportTouchEnded(0, {50, 50});
  Frame();
  EXPECT_EQ(At(50, 50), normal);
}

TEST_F(UiRendererTest, LabelsShowTheirRichTextColoursAndAlignment) {
  auto* canvas = MakeCanvas();
  MakeImage("White", canvas, {0, 0, 400, 300}, Color::white());
  auto* label = MakeLabel("Colours", canvas, {0, 200, 400, 60}, "<color=#FF0000>RRRRRR</color> <color=blue>BBBBBB</color>", 30);
  label->alignment = TextAnchor::MiddleLeft;
  auto* right = MakeLabel("Right", canvas, {0, 100, 400, 60}, "Deal", 30);
  right->alignment = TextAnchor::MiddleRight;
  right->set_color(Color::black());
  Frame();

  // Ink of each colour in its own half of the label.
  int red = 0, blue = 0, redRight = 0, blueLeft = 0, inkLeft = 0, inkRight = 0;
  for (int y = 200; y < 260; ++y)
    for (int x = 0; x < 400; ++x) {
      const Color32 c = At(x, y);
      // The thresholds pick clearly coloured pixels and pass over pale glyph edges and the white
      // ground. The split at x 130 is a rough one for the left-aligned text: some red may lie
      // beyond it, but no blue before it.
      const bool isRed = c.r > 150 && c.g < 100 && c.b < 100, isBlue = c.b > 150 && c.r < 100 && c.g < 100;
      const bool left = x < 130;
      red += isRed;
      blue += isBlue;
      redRight += isRed && !left;
      blueLeft += isBlue && left;
    }
  // This label covers y 100 to 159 and the coloured one 200 to 259, so neither scan counts the
  // other's ink. Black on white is found by low red alone.
  for (int y = 100; y < 160; ++y)
    for (int x = 0; x < 400; ++x)
      if (At(x, y).r < 100) ++(x < 200 ? inkLeft : inkRight);
  EXPECT_GT(red, 100);
  EXPECT_GT(blue, 100);
  EXPECT_EQ(blueLeft, 0);
  EXPECT_LT(redRight, red / 2 + 1) << "red comes first";
  EXPECT_GT(inkRight, 50);
  EXPECT_EQ(inkLeft, 0) << "right aligned";
}

TEST_F(UiRendererTest, LongLabelsWrapInsideTheirBox) {
  auto* canvas = MakeCanvas();
  MakeImage("Black", canvas, {0, 0, 400, 300}, Color::black());
  // The box covers x 100 to 219. A row counts once however many of its pixels are lit, and more
  // than 42 inked rows is more than a single line at size 20 gives, so the text must have wrapped.
  auto* label = MakeLabel("Long", canvas, {100, 0, 120, 300}, "Open six cases in this round", 20);
  label->set_color(Color::white());
  Frame();
  int inkOutside = 0, rows = 0;
  for (int y = 0; y < 300; ++y) {
    bool row = false;
    for (int x = 0; x < 400; ++x) {
      if (At(x, y).r < 128) continue;
      if (x < 100 || x >= 220) ++inkOutside;
      row = true;
    }
    rows += row;
  }
  EXPECT_EQ(inkOutside, 0);
  EXPECT_GT(rows, 3 * 14) << "several lines of ink";

  const int plain = ui_->text().MeasureWidth("Banker", 30);
  EXPECT_GT(ui_->text().MeasureWidth("Banker", 30, true), plain) << "bold is wider";
  // Asks for more than 1.5 times the width rather than exactly double, as glyph widths need not
  // scale exactly with the size.
  EXPECT_GT(ui_->text().MeasureWidth("Banker", 60), plain * 3 / 2);
}

TEST_F(UiRendererTest, TheCanvasScalerFollowsTheScreen) {
  auto* canvas = MakeCanvas();
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // 400 / 200 = 2, so the square from 10 to 60 lands at 20 to 120. After reopening at 800 by 600
  // the same canvas is scaled by 4, to 40 to 240, without being rebuilt.
  scaler->referenceResolution = {200, 150};
  MakeImage("Square", canvas, {10, 10, 50, 50}, Color::red());
  Frame();
  EXPECT_TRUE(Near(At(21, 21), 255, 0, 0));
  EXPECT_TRUE(Near(At(118, 118), 255, 0, 0));
  EXPECT_TRUE(IsBackground(At(122, 60)));

  Open(800, 600);
  Frame();
  EXPECT_TRUE(Near(At(41, 41), 255, 0, 0));
  EXPECT_TRUE(Near(At(238, 238), 255, 0, 0));
  EXPECT_TRUE(IsBackground(At(242, 100)));
}

TEST_F(UiRendererTest, AnUnchangedFrameNeedsNoDrawing) {
  auto* canvas = MakeCanvas();
  auto* image = MakeImage("Image", canvas, {0, 0, 50, 50}, Color::red());
  MakeLabel("Label", canvas, {0, 100, 200, 50}, "Cash 100");
  // Frame tells whether it drew. A repeated call returns false, also after the recolour, so a
  // change counts once. A move by a single unit and a new text count as changes too.
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(Frame());
  image->set_color(Color::green());
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(Frame());
  image->rectTransform()->set_anchoredPosition({1, 0});
  EXPECT_TRUE(Frame());
  canvas->GetComponentInChildren<Text>()->set_text("Cash 200");
  EXPECT_TRUE(Frame());
}

class Overlay : public GuiComponent {
 public:
  // GUI coordinates count down from the top: a box at y 10 with height 40 covers window rows 250
  // to 289 of 300, which is where the test looks for the box and the label.
  void OnGUI() override {
    GUIStyle style;
    style.textColor = Color::yellow();
    style.fontSize = 20;
    GUI::Box({10, 10, 100, 40}, "");
    GUI::Label({200, 10, 150, 40}, "FPS 60", style);
  }
};

TEST_F(UiRendererTest, DeveloperOverlaysDrawOnTopInGuiCoordinates) {
  auto* canvas = MakeCanvas();
  MakeImage("White", canvas, {0, 0, 400, 300}, Color::white());
  GameObject::Create("Overlay")->AddComponent<Overlay>();
  Frame();
  EXPECT_LT(At(60, 270).r, 128) << "the box, near the top: " << Describe(At(60, 270));
  int yellow = 0;
  // The white ground has full blue, so low blue with high red picks out the yellow glyphs.
  for (int y = 250; y < 290; ++y)
    for (int x = 200; x < 350; ++x) yellow += At(x, y).b < 100 && At(x, y).r > 200;
  EXPECT_GT(yellow, 20);
}

TEST_F(UiRendererTest, ScreenshotsAreReadableDrawings) {
  auto* canvas = MakeCanvas();
  MakeImage("Red", canvas, {0, 0, 200, 100}, Color::red());
  Frame();
  // The test makes no shots folder, so saving has to create it.
  const auto file = dir_.path() / "shots" / "frame.png";
  ASSERT_TRUE(desktop::SavePng(*frame_, file));
  auto bytes = Files::ReadAllBytes(file);
  ASSERT_TRUE(bytes);
  // LoadImage replaces the 1 by 1 size. Red at (10, 10) and window colour at (10, 200) show that
  // the picture is not upside down, and PNG is lossless, so exact values can be compared.
  auto back = Texture2D::Create(1, 1);
  ASSERT_TRUE(back->LoadImage(*bytes));
  EXPECT_EQ(back->width(), kWidth);
  EXPECT_EQ(back->height(), kHeight);
  EXPECT_EQ(back->GetPixel(10, 10), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(back->GetPixel(10, 200), (Color32{kBgR, kBgG, kBgB, 255}));
}

}  // namespace
}  // namespace desktop_test
