/*
 * Checks how a video player component starts, follows and lets go of a playback supplied by a
 * scripted video service. Tests call Play, hand over news of events and pictures, and run a frame
 * in which the player takes it in. What they watch is whether the player still holds the playback,
 * what its surface's material shows, and which listeners were called.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"
#include "engine/services/VideoPlayer.h"
#include "engine/testing/ScriptedVideo.h"

namespace engine {
namespace {

// The members build on one another in order: video goes into rt, surface lives in rt's scene, and
// material and player belong to surface. The references are good only as long as that scene keeps
// the object.
class VideoPlayerTest : public ::testing::Test {
protected:
    std::shared_ptr<testkit::ScriptedVideo> video = std::make_shared<testkit::ScriptedVideo>();
    Engine rt{{.video = video}};
    SceneObject& surface = rt.ActiveScene().Create("Video");
    Material& material = surface.AddComponent<MeshRenderer>().GetMaterial();
    VideoPlayer& player = surface.AddComponent<VideoPlayer>();
    const std::shared_ptr<const Texture> picture = std::make_shared<Texture>(2, 2);

    // Replaces the waiting news and runs one frame, so the player has dealt with it on return.
    void Hear(PlaybackNews news) {
        video->News() = std::move(news);
        rt.RunFrame(0.02);
    }
    // Looks at the latest playback and therefore needs at least one Play before it. The news
    // expires once nobody owns the playback.
    bool HoldsPlayback() const { return !video->played.back().news.expired(); }
};

TEST_F(VideoPlayerTest, PlaysItsAddressOnceAndNamesTheClipAfterIt) {
    player.url = "https://books.test/clip/p1.mp4?from=a/b";
    player.Play();
    // A second Play while playing must not open another playback.
    player.Play();
    ASSERT_EQ(video->played.size(), 1u);
    EXPECT_EQ(video->played[0].address, player.url);
    // The name is the last part of the path without the query. Cutting at the last slash of the
    // whole address would give "b".
    EXPECT_EQ(player.clip->name, "p1.mp4");
}

TEST_F(VideoPlayerTest, StoppingOrGoingInactiveLetsGoOfThePlaybackAndThePicture) {
    // Stop comes first because the player can be played again after it; the second ending leaves
    // the surface inactive.
    const std::function<void()> ends[] = {[&] { player.Stop(); },
                                          [&] { surface.SetActive(false); }};
    for (const auto& end : ends) {
        player.Play();
        Hear({.picture = VideoPicture{picture, 1.5}});
        ASSERT_EQ(material.picture, picture);
        end();
        EXPECT_FALSE(HoldsPlayback());
        EXPECT_EQ(material.picture, nullptr);
        EXPECT_EQ(video->advancing.Count(), 0u);
    }
}

TEST_F(VideoPlayerTest, LeavingTheSceneStopsEvenAPlayerThatWasNotActive) {
    surface.SetActive(false);
    // Play opens a playback even on an inactive object, so going inactive can't be what ends it
    // here.
    player.Play();
    rt.RegisterScene("Next", [](Scene&) {});
    rt.LoadScene("Next");
    rt.RunFrame(0.02);
    // Only the video is asked from here on, since surface and player belong to the scene that was
    // left.
    EXPECT_FALSE(HoldsPlayback());
    EXPECT_EQ(video->advancing.Count(), 0u);
}

TEST_F(VideoPlayerTest, AFailureStopsThePlayerAndKeepsItsLastPicture) {
    std::string heard;
    player.errorReceived.Add([&](VideoPlayer&, const std::string& message) { heard = message; });
    player.Play();
    Hear({{{PlaybackEvent::Failed, "the clip is cut off"}}, VideoPicture{picture, 1}});
    EXPECT_EQ(heard, "the clip is cut off");
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(HoldsPlayback());
    // Unlike Stop, which clears the material, a failure leaves the picture that came with the same
    // news.
    EXPECT_EQ(material.picture, picture);
}

TEST_F(VideoPlayerTest, AListenerThatRestartsThePlayerHearsNoMoreOfTheOldPlayback) {
    player.prepareCompleted.Add([](VideoPlayer& prepared) {
        prepared.Stop();
        prepared.Play();
    });
    player.Play();
    // Both events come in one batch. The listener for the first has already begun a new playback,
    // so the second must be dropped or it would stop the new one.
    Hear({{{PlaybackEvent::Prepared}, {PlaybackEvent::Failed, "of the old one"}}});
    EXPECT_EQ(video->played.size(), 2u);
    EXPECT_TRUE(player.IsPlaying());
}

}  // namespace
}  // namespace engine
