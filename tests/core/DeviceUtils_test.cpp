/*
 * Exercises the small device and platform helpers: query parsing, numeric type checks, the
 * clipboard, static Java calls, and textures going to and from files, render textures, sprites and
 * URLs. The texture tests share Checker() as their source image and compare pixels after a round
 * trip. Refused input is mostly reported as false or null plus a log entry, while some failures
 * throw, and the tests pin down which is which. File tests work below the persistent data folder,
 * and the download test talks to a local server.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/util/AndroidUtil.h"
#include "core/util/Clipboard.h"
#include "core/util/Texture2DExt.h"
#include "core/util/TypeExt.h"
#include "core/util/UriExt.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace fs = std::filesystem;
using platform::Color32;
using platform::Texture2D;

namespace {

class DeviceUtilsTest : public test_support::EngineTest {};

using Pairs = UriExt::QueryParameters;

TEST_F(DeviceUtilsTest, QueriesDecodeIntoOrderedKeysWithJoinedValues) {
  // The rows fix the parsing rules: both & and ; separate pairs, and only the first run of =
  // splits a pair. For "a=1&a=2;b" the values of a join to "1,2" and b gets an empty value.
  // Percent escapes stay as they are, pairs without a key are dropped, and a fragment after # is
  // cut off. Keys keep the order in which they first appear and their case.
  struct Case {
    std::string uri;
    Pairs expected;
  } cases[] = {
      {"https://game.example/invite?inviteby=abc", {{"inviteby", "abc"}}},
      {"https://x/?a=1&a=2;b", {{"a", "1,2"}, {"b", ""}}},
      {"https://x/?x=1=2", {{"x", "1=2"}}},
      {"https://x/?a==b", {{"a", "b"}}},
      {"https://x/?a=%41", {{"a", "%41"}}},
      {"https://x/?", {}},
      {"https://x/??&&;b=2&a=1&B=3", {{"b", "2"}, {"a", "1"}, {"B", "3"}}},
      {"https://x/?=&k=v#frag=1", {{"k", "v"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(UriExt::DecodeQueryParameters(c.uri), c.expected) << c.uri;
  const auto invite = UriExt::DecodeQueryParameters(std::string("https://game.example/i?inviteby=u42&x=1"));
  EXPECT_EQ(UriExt::Find(invite, "inviteby"), "u42");
  EXPECT_EQ(UriExt::Find(invite, "missing"), std::nullopt);

  for (const std::optional<std::string>& bad : {std::optional<std::string>{}, std::optional<std::string>{"https://x/path"}}) {
    try {
      UriExt::DecodeQueryParameters(bad);
      // Reached only if the call returned normally; FAIL leaves the test at once.
      FAIL() << bad.value_or("none");
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("'uri'"), std::string::npos);
    }
  }
}

TEST_F(DeviceUtilsTest, NumericTypesAreIntegersAndFloatingPointOnly) {
  static_assert(TypeExt::IsNumericType<uint16_t>());
  static_assert(TypeExt::IsNumericType<int8_t>() && TypeExt::IsNumericType<uint64_t>());
  static_assert(TypeExt::IsNumericType<const double>() && TypeExt::IsNumericType<float>());
  // char is a distinct type in C++, separate from int8_t, so it can be refused while int8_t is
  // accepted.
  static_assert(!TypeExt::IsNumericType<bool>() && !TypeExt::IsNumericType<char>());
  static_assert(!TypeExt::IsNumericType<std::string>() && !TypeExt::IsNumericType<char16_t>());
  static_assert(!TypeExt::IsNumericType<long double>());
  EXPECT_TRUE(TypeExt::IsNumericType(typeid(uint16_t)));
  EXPECT_TRUE(TypeExt::IsNumericType(typeid(int64_t)));
  EXPECT_TRUE(TypeExt::IsNumericType(typeid(float)));
  EXPECT_FALSE(TypeExt::IsNumericType(typeid(bool)));
  EXPECT_FALSE(TypeExt::IsNumericType(typeid(std::string)));
  EXPECT_FALSE(TypeExt::IsNumericType(typeid(char)));
}

TEST_F(DeviceUtilsTest, ClipboardAndJavaCalls) {
  Clipboard::Copy("PROMO-2024");
  EXPECT_EQ(Clipboard::Paste(), "PROMO-2024");

  platform::JavaClasses::Register("com.zerori.AndroidNative", "IsReady",
                                  [](const platform::JavaClasses::Args& args) -> std::any {
                                    // The size test must come first: the call with an empty
                                    // argument list stops there and gives false instead of reading
                                    // args[1]. any_cast needs the exact stored type, which is why
                                    // the caller wraps "ok" in std::string.
                                    return args.size() == 2 && std::any_cast<std::string>(args[1]) == "ok";
                                  });
  platform::JavaClasses::Register("com.zerori.AndroidNative", "Crash", [](const platform::JavaClasses::Args&) -> std::any {
    throw platform::JavaException("java.lang.RuntimeException: boom");
  });
  EXPECT_TRUE(AndroidUtil::CallJavaStaticMethod<bool>("com.zerori.AndroidNative", "IsReady",
                                                      {1, std::string("ok")}));
  EXPECT_FALSE(AndroidUtil::CallJavaStaticMethod<bool>("com.zerori.AndroidNative", "IsReady", {}));
  EXPECT_THROW(AndroidUtil::CallJavaStaticMethod<bool>("com.zerori.AndroidNative", "Crash", {}),
               platform::JavaException);
  EXPECT_EQ(platform::AndroidJavaClass::OpenHandles(), 0) << "the class is closed after a failure too";
  EXPECT_THROW(AndroidUtil::CallJavaStaticMethod<std::any>("com.zerori.Missing", "X", {}), platform::JavaException);
  platform::JavaClasses::Unregister("com.zerori.AndroidNative", "IsReady");
  platform::JavaClasses::Unregister("com.zerori.AndroidNative", "Crash");
}

// The two colours differ in alpha as well (255 and 128), so comparing pixels after a PNG round
// trip also catches lost transparency.
std::shared_ptr<Texture2D> Checker() {
  auto t = Texture2D::Create(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      t->SetPixel(x, y, (x + y) % 2 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 128});
  return t;
}

TEST_F(DeviceUtilsTest, TexturesAreWrittenInsideThePersistentFolderOnly) {
  const fs::path root = platform::Files::PersistentDataPath();
  auto tex = Checker();
  ASSERT_TRUE(Texture2DExt::WriteToFile(*tex, "/shots/a.png"));
  EXPECT_TRUE(fs::exists(root / "shots" / "a.png")) << "the folder is made when missing";
  ASSERT_TRUE(Texture2DExt::WriteToFile(*tex, "b.png"));
  EXPECT_TRUE(fs::exists(root / "b.png")) << "joined with a separator, inside the folder";
  // This is the sibling path that plain string concatenation would produce, without a separator
  // between folder and name.
  EXPECT_FALSE(fs::exists(fs::path(root.string() + "b.png")));

  auto back = Texture2DExt::CreateFromFile("/shots/a.png");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPixels32(), tex->GetPixels32());
  EXPECT_EQ(Texture2DExt::CreateFromFile("b.png")->width(), 4);

  // These names either leave the folder or name no file. "/shots/../../escape.png" goes down one
  // level and up two, so it ends beside the root even though it starts inside it.
  const std::string refused[] = {"../escape.png", "/shots/../../escape.png", "//etc/escape.png", "", "/", "/shots/"};
  for (const auto& name : refused) {
    // Cleared on each pass, so the count of two below covers just this name's write and read.
    log_.Clear();
    EXPECT_FALSE(Texture2DExt::WriteToFile(*tex, name)) << name;
    EXPECT_EQ(Texture2DExt::CreateFromFile(name), nullptr) << name;
    EXPECT_EQ(log_.errors().size(), 2u) << name;
  }
  EXPECT_FALSE(fs::exists(root.parent_path() / "escape.png"));

  // A file that doesn't exist throws, but one that exists and can't be decoded gives null, as
  // junk.png shows.
  EXPECT_THROW(Texture2DExt::CreateFromFile("/missing.png"), std::runtime_error);
  std::ofstream(root / "junk.png") << "not an image";
  EXPECT_EQ(Texture2DExt::CreateFromFile("junk.png"), nullptr);

  // The application's data folder is the assets root.
  test_support::TempDir assets;
  platform::Resources::SetRoot(assets.path());
  EXPECT_TRUE(Texture2DExt::SaveToAsset(*tex, "/Textures/c.png"));
  // The root is reset while the temp folder still exists; assets is removed only at the end of the
  // test.
  platform::Resources::SetRoot({});
  EXPECT_TRUE(fs::exists(assets.path() / "Textures" / "c.png"));
}

TEST_F(DeviceUtilsTest, RenderTexturesBecomeTexturesAndSprites) {
  auto rt = platform::RenderTexture::Create(8, 4);
  rt->Fill({10, 20, 30, 255});
  rt->SetPixel(7, 3, {1, 2, 3, 4});
  // A different render texture is made active first, so the check below can tell whether ToTexture
  // puts it back after reading rt.
  auto previous = platform::RenderTexture::Create(1, 1);
  platform::RenderTexture::set_active(previous);

  auto tex = Texture2DExt::ToTexture(rt);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 8);
  EXPECT_EQ(tex->format(), platform::TextureFormat::RGBA32);
  EXPECT_EQ(tex->GetPixel(7, 3), (Color32{1, 2, 3, 4}));
  EXPECT_EQ(tex->applyCount(), 1);
  EXPECT_EQ(platform::RenderTexture::active(), previous) << "the active render texture is restored";

  auto rgb = Texture2DExt::ToTexture(rt, platform::GraphicsFormat::R8G8B8_SRGB, platform::TextureCreationFlags::None);
  EXPECT_EQ(rgb->graphicsFormat(), platform::GraphicsFormat::R8G8B8_SRGB);
  // The three-channel format has no room for alpha, so the 4 written at this pixel reads back as
  // 255.
  EXPECT_EQ(rgb->GetPixel(7, 3), (Color32{1, 2, 3, 255}));

  auto sprite = Texture2DExt::CreateSprite(tex);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->rect(), platform::Rect(0, 0, 8, 4));
  EXPECT_EQ(sprite->normalizedPivot(), (platform::Vector2{0.5f, 0.5f}));
  EXPECT_EQ(Texture2DExt::ToTexture(nullptr), nullptr);
  EXPECT_EQ(Texture2DExt::CreateSprite(nullptr), nullptr);
}

TEST_F(DeviceUtilsTest, DownloadedImagesBecomeTexturesAndFailuresGiveNone) {
  const auto png = Checker()->EncodeToPNG();
  // Building the string from iterators keeps zero bytes inside the PNG data. The server's handler
  // captures it by reference, so it has to be declared before the server and outlive it.
  const std::string pngText(png.begin(), png.end());
  test_support::LoopbackServer server([&](const std::string& path) {
    if (path == "/icon.png") return test_support::LoopbackServer::Reply{200, pngText, "image/png"};
    if (path == "/page") return test_support::LoopbackServer::Reply{200, "<html></html>", "text/html"};
    return test_support::LoopbackServer::Reply{404, "no"};
  });
  // The failing rows cover three separate causes: a 404 status, a 200 reply whose body isn't an
  // image, and a port where nothing listens.
  struct Case {
    std::string url;
    bool texture;
  } cases[] = {
      {server.Url("/icon.png"), true},
      {server.Url("/gone.png"), false},
      {server.Url("/page"), false},
      {"http://127.0.0.1:" + std::to_string(test_support::LoopbackServer::ClosedPort()) + "/x.png", false},
  };
  for (const auto& c : cases) {
    auto task = Texture2DExt::CreateFromURL(c.url);
    ASSERT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); })) << c.url;
    // A failed download still completes normally with a null texture, so callers check the result
    // and need no catch for these cases.
    ASSERT_FALSE(task.IsFaulted()) << c.url;
    auto tex = task.Result();
    EXPECT_EQ(tex != nullptr, c.texture) << c.url;
    if (tex) {
      EXPECT_EQ(tex->GetPixels32(), Checker()->GetPixels32());
    }
  }
}

}  // namespace
