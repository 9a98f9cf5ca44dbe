#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/LogCapture.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

class WidgetsTest : public ::testing::Test {
protected:
    Runtime rt;
    testkit::LogCapture logs;
    Scene& scene() { return rt.ActiveScene(); }
};

TEST_F(WidgetsTest, NativeSizeJoinsTheAnchorsAndTakesThePicturesPixels) {
    auto& picture = scene().Create<ui::RectTransform>("p").AddComponent<ui::Picture>();
    auto& rect = picture.Rect();
    rect.anchorMin = {0.2f, 0.3f};
    rect.anchorMax = {0.8f, 0.9f};
    rect.sizeDelta = {5, 6};
    picture.SetNativeSize();  // no picture yet: nothing changes
    EXPECT_EQ(rect.anchorMax, (Vec2{0.8f, 0.9f}));
    EXPECT_EQ(rect.sizeDelta, (Vec2{5, 6}));

    picture.texture = std::make_shared<Texture>(640, 480);
    picture.SetNativeSize();
    EXPECT_EQ(rect.anchorMin, (Vec2{0.2f, 0.3f}));
    EXPECT_EQ(rect.anchorMax, (Vec2{0.2f, 0.3f}));
    EXPECT_EQ(rect.sizeDelta, (Vec2{640, 480}));
}

TEST_F(WidgetsTest, WidgetsCarryTheirDefaultsOnARectangle) {
    auto& o = scene().Create("plain");
    auto& panel = o.AddComponent<ui::PanelGroup>();
    EXPECT_NE(dynamic_cast<ui::RectTransform*>(&o.GetTransform()), nullptr);
    EXPECT_EQ(panel.alpha, 1.0f);
    EXPECT_TRUE(panel.interactable);
    EXPECT_TRUE(panel.blocksRaycasts);
    EXPECT_EQ(o.AddComponent<ui::Label>().text, "");
    EXPECT_EQ(o.AddComponent<ui::Picture>().texture, nullptr);
}

TEST_F(WidgetsTest, AClickCallsWhatTheSceneBoundInOrder) {
    auto& button = scene().Create<ui::RectTransform>("b").AddComponent<ui::Button>();
    std::vector<std::string> calls;
    button.onClick.Add([&] { calls.push_back("first"); });
    button.onClick.Add([&] { throw std::runtime_error("handler failed"); });
    button.onClick.Add([&] { calls.push_back("third"); });

    EXPECT_NO_THROW(button.Click());
    EXPECT_THAT(calls, ElementsAre("first", "third"));
    EXPECT_THAT(logs.Errors(), ElementsAre("handler failed"));

    // a button that can't be used calls nothing
    calls.clear();
    button.interactable = false;
    button.Click();
    button.interactable = true;
    button.SetEnabled(false);
    button.Click();
    button.SetEnabled(true);
    button.Object().SetActive(false);
    button.Click();
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(WidgetsTest, EachRendererHasAMaterialOfItsOwnAndASwitch) {
    auto& tpl = scene().Create("surface");
    auto& renderer = tpl.AddComponent<MeshRenderer>();
    renderer.GetMaterial().color = {0.5f, 0.5f, 0.5f, 0.25f};
    renderer.SetEnabled(false);

    auto& copy = *Copy(tpl, nullptr).GetComponent<MeshRenderer>();
    EXPECT_FALSE(copy.Enabled());
    EXPECT_EQ(copy.GetMaterial().color, (Color{0.5f, 0.5f, 0.5f, 0.25f}));
    copy.GetMaterial().color = {1, 1, 1, 0};
    copy.SetEnabled(true);
    EXPECT_EQ(renderer.GetMaterial().color, (Color{0.5f, 0.5f, 0.5f, 0.25f}));
    EXPECT_FALSE(renderer.Enabled());
    EXPECT_TRUE(copy.Enabled());
    EXPECT_EQ(copy.GetComponentInParent<Renderer>(), &copy);
}

std::vector<std::uint8_t> Png(int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            static_cast<std::vector<std::uint8_t>*>(ctx)->insert(
                static_cast<std::vector<std::uint8_t>*>(ctx)->end(), bytes, bytes + size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

TEST(Texture, HoldsRgbaPixelsAndDecodesPictures) {
    Texture t(3, 2);
    EXPECT_EQ(t.Width(), 3);
    EXPECT_EQ(t.Height(), 2);
    EXPECT_EQ(t.Pixels().size(), 24u);
    EXPECT_TRUE(t.readable);
    EXPECT_THROW(Texture(-1, 2), std::invalid_argument);

    std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128};  // 2 x 1
    auto decoded = DecodePicture(Png(2, 1, rgba));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Width(), 2);
    EXPECT_EQ(decoded->Height(), 1);
    EXPECT_EQ(decoded->Pixels(), rgba);

    std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    try {
        DecodePicture(junk);
        ADD_FAILURE() << "junk decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), StartsWith("Failed to decode the picture: "));
    }
    EXPECT_THROW(DecodePicture({}), std::runtime_error);
}

void Append(void* ctx, void* data, int size) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    out->insert(out->end(), bytes, bytes + size);
}

TEST(Texture, OnlyPngAndJpegAreDecoded) {
    std::vector<std::uint8_t> rgb = {10, 200, 30, 10, 200, 30};  // 2 x 1
    std::vector<std::uint8_t> jpeg, bmp;
    stbi_write_jpg_to_func(Append, &jpeg, 2, 1, 3, rgb.data(), 100);
    stbi_write_bmp_to_func(Append, &bmp, 2, 1, 3, rgb.data());
    auto decoded = DecodePicture(jpeg);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Width(), 2);

    const std::string gif(
        "GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0"
        ",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;",
        35);
    std::vector<std::uint8_t> png = Png(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } refused[] = {
        {"bmp", bmp},
        {"gif", {gif.begin(), gif.end()}},
        {"png without its signature's last byte", {png.begin(), png.begin() + 7}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            DecodePicture(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), StartsWith("Failed to decode the picture: "));
        }
    }
}

}  // namespace
