/*
 * Checks how 2D textures hold pixels, pass through PNG, take copies from a render texture and
 * serve as the source of sprites. The tests share the engine fixture, whose log_ gathers errors,
 * so some refusals are checked both by their result and by the number of errors logged. Sample()
 * gives a small picture with no two pixels alike, so a flipped or shifted copy cannot compare
 * equal. Textures count rows from the bottom and PNG data from the top, and the expected bytes
 * rest on that difference.
 */
#include "platform/Texture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/Application.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class TextureTest : public test_support::EngineTest {
 protected:
  // 3 x 2, every pixel different; (x, y) with y = 0 the bottom row.
  static std::shared_ptr<Texture2D> Sample() {
    auto t = Texture2D::Create(3, 2);
    // Red and alpha carry the column and green the row, so (2, 1) becomes {20, 101, 7, 202}.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        t->SetPixel(x, y, {static_cast<uint8_t>(10 * x), static_cast<uint8_t>(100 + y), 7, static_cast<uint8_t>(200 + x)});
    return t;
  }
};

TEST_F(TextureTest, SizesPixelsAndFormats) {
  // A zero width, a negative height and one past the maximum; the three refusals make up the three
  // errors counted below.
  for (auto [w, h] : {std::pair{0, 1}, {1, -1}, {Texture2D::kMaxSize + 1, 1}}) {
    EXPECT_EQ(Texture2D::Create(w, h), nullptr) << w << " x " << h;
  }
  EXPECT_EQ(log_.errors().size(), 3u);
  log_.Clear();

  auto t = Texture2D::Create(4, 2);
  EXPECT_EQ(t->format(), TextureFormat::RGBA32);
  EXPECT_TRUE(t->mipChain());
  EXPECT_EQ(t->GetPixel(3, 1), (Color32{0, 0, 0, 0}));
  t->SetPixel(3, 1, {1, 2, 3, 4});
  EXPECT_EQ(t->GetPixel(3, 1), (Color32{1, 2, 3, 4}));
  // The index is y * width + x, here 1 * 4 + 3 = 7.
  EXPECT_EQ(t->GetPixels32()[7], (Color32{1, 2, 3, 4})) << "rows from the bottom up";
  // Column 4 and row 2 lie just past a 4 x 2 texture, and 3 colours cannot fill its 8 pixels.
  t->SetPixel(4, 0, {});
  EXPECT_EQ(t->GetPixel(0, 2), (Color32{}));
  EXPECT_FALSE(t->SetPixels32(std::vector<Color32>(3)));
  EXPECT_EQ(log_.errors().size(), 3u);

  auto rgb = Texture2D::Create(2, 2, GraphicsFormat::R8G8B8_UNorm, TextureCreationFlags::None);
  EXPECT_EQ(rgb->format(), TextureFormat::RGB24);
  EXPECT_FALSE(rgb->mipChain());
  rgb->SetPixel(0, 0, {9, 9, 9, 0});
  EXPECT_EQ(rgb->GetPixel(0, 0).a, 255) << "no alpha is kept";
}

TEST_F(TextureTest, PngRoundTripKeepsPixelsAndOrientation) {
  auto t = Sample();
  const auto png = t->EncodeToPNG();
  ASSERT_GT(png.size(), 8u);

  // Read the file with libpng top-down: its first row is the texture's top row.
  png_image image;
  // libpng's simplified API needs a zeroed struct with its version set before the read begins; the
  // output format is chosen after the header is read.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> raw(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, raw.data(), 0, nullptr));
  // Four bytes make a pixel, so raw[1] is the first green. Green is 100 + y and the top row has y
  // = 1, hence 101; the next row starts 3 * 4 bytes on.
  EXPECT_EQ(raw[1], 101) << "top row first in the file";
  EXPECT_EQ(raw[3 * 4 + 1], 100);

  auto back = Texture2D::Create(1, 1);
  ASSERT_TRUE(back->LoadImage(png));
  EXPECT_EQ(back->width(), 3);
  EXPECT_EQ(back->height(), 2);
  EXPECT_EQ(back->GetPixels32(), t->GetPixels32());

  auto rgb = Texture2D::Create(2, 1, TextureFormat::RGB24);
  rgb->SetPixel(1, 0, {5, 6, 7, 0});
  ASSERT_TRUE(back->LoadImage(rgb->EncodeToPNG()));
  EXPECT_EQ(back->GetPixel(1, 0), (Color32{5, 6, 7, 255}));
}

TEST_F(TextureTest, BytesThatAreNotAPngLeaveTheTextureAlone) {
  auto t = Sample();
  auto png = t->EncodeToPNG();
  // Half the file still has a valid signature, so checking the first bytes alone would not reject
  // it.
  const std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  const std::vector<uint8_t> cases[] = {{}, {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, truncated};
  for (const auto& bytes : cases) {
    auto target = Texture2D::Create(1, 1);
    EXPECT_FALSE(target->LoadImage(bytes)) << bytes.size();
    EXPECT_EQ(target->width(), 1);
    EXPECT_EQ(target->GetPixels32().size(), 1u);
  }
  EXPECT_EQ(log_.errors().size(), 3u);
}

TEST_F(TextureTest, ReadPixelsCopiesFromTheActiveRenderTexture) {
  auto t = Texture2D::Create(2, 2);
  EXPECT_FALSE(t->ReadPixels(Rect(0, 0, 2, 2), 0, 0)) << "nothing is active";
  auto rt = RenderTexture::Create(3, 3);
  rt->Fill({1, 1, 1, 255});
  rt->SetPixel(2, 2, {9, 8, 7, 255});
  RenderTexture::set_active(rt);
  // Source pixel (1 + x, 1 + y) lands on (x, y), so the marked (2, 2) arrives at (1, 1).
  ASSERT_TRUE(t->ReadPixels(Rect(1, 1, 2, 2), 0, 0));
  EXPECT_EQ(t->GetPixel(1, 1), (Color32{9, 8, 7, 255}));
  EXPECT_EQ(t->GetPixel(0, 0), (Color32{1, 1, 1, 255}));
  EXPECT_FALSE(t->ReadPixels(Rect(0, 0, 3, 3), 0, 0)) << "larger than the texture";
  EXPECT_FALSE(t->ReadPixels(Rect(2, 2, 2, 2), 0, 0)) << "outside the render texture";
  Application::Reset();
  EXPECT_EQ(RenderTexture::active(), nullptr);
}

TEST_F(TextureTest, SpritesCoverARectangleOfATexture) {
  auto t = Texture2D::Create(64, 32);
  t->set_name("icon");
  auto s = Sprite::Create(t, Rect(0, 0, 64, 32), {0.5f, 0.5f});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->texture(), t);
  EXPECT_EQ(s->name(), "icon");
  // The pivot goes in as a fraction and comes out in pixels: 0.5 * 64 = 32 and 0.5 * 32 = 16.
  EXPECT_EQ(s->pivot(), (Vector2{32, 16}));
  EXPECT_EQ(Sprite::Create(t, Rect(10, 0, 64, 32), {0, 0}), nullptr);
  EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1), {0, 0}), nullptr);
}

}  // namespace
