/*
 * Checks VideoController, which steers the VideoPlayer on its own object and turns that player's
 * events into log lines. A scripted video backend and a manual clock stand in for real playback.
 * The reference to the player is in place as soon as the component is added or copied, but the
 * event handlers are subscribed only when the component starts, during the first clock step. The
 * event tests therefore step once before they raise events by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "content/VideoController.h"
#include "engine/engine.h"
#include "engine/services/VideoPlayer.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"
#include "engine/testing/ScriptedVideo.h"

using engine::VideoPlayer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class VideoControllerTest : public ::testing::Test {
protected:
    // Declared ahead of the engine because members are initialised in this order and the engine
    // takes the backend when it is built. The clock in turn needs the engine.
    std::shared_ptr<engine::testkit::ScriptedVideo> videos =
        std::make_shared<engine::testkit::ScriptedVideo>();
    engine::Engine rt{{.video = videos}};
    engine::testkit::ManualClock clk{rt};
    engine::testkit::LogCapture logs;

    // Only the controller is added explicitly; its player comes with it. A null name leaves the
    // player without a clip.
    engine::SceneObject& Surface(const char* clipName) {
        auto& o = rt.ActiveScene().Create("Video");
        o.AddComponent<VideoController>();
        if (clipName)
            o.GetComponent<VideoPlayer>()->clip = std::make_shared<engine::VideoClip>(clipName);
        return o;
    }
};

TEST_F(VideoControllerTest, HoldsItsOwnPlayerFromTheMomentItIsAddedOrCopied) {
    auto& surface = Surface("clip");
    auto* controller = surface.GetComponent<VideoController>();
    auto* player = surface.GetComponent<VideoPlayer>();
    ASSERT_NE(player, nullptr) << "the controller brings its player";
    EXPECT_EQ(controller->mVideoPlayer.Get(), player) << "before it has started";

    // a template whose controller the scene pointed at the template's player
    surface.SetActive(false);
    auto& parent = rt.ActiveScene().Create("Marker");
    // The copy's reference has to move to the copied player. If it still pointed at the
    // template's, Playa on the copy would start the wrong surface.
    auto& copy = engine::Copy(surface, &parent.GetTransform());
    auto* copyPlayer = copy.GetComponent<VideoPlayer>();
    EXPECT_NE(copyPlayer, player);
    EXPECT_EQ(copy.GetComponent<VideoController>()->mVideoPlayer.Get(), copyPlayer);
    copy.GetComponent<VideoController>()->Playa();
    EXPECT_TRUE(copyPlayer->IsPlaying());
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(VideoControllerTest, StoppaIsAStopNotAPause) {
    auto& surface = Surface("clip");
    auto& controller = *surface.GetComponent<VideoController>();
    auto& player = *surface.GetComponent<VideoPlayer>();
    controller.Playa();
    // The scripted backend reports a picture at second 4, which the player takes over in the next
    // step. Without a position other than 0, a stop and a pause would look the same.
    videos->News().picture = {.texture = nullptr, .time = 4};
    clk.Step(0.02);
    ASSERT_EQ(player.Time(), 4);
    controller.Stoppa();
    EXPECT_FALSE(player.IsPlaying());
    controller.Playa();
    EXPECT_TRUE(player.IsPlaying());
    // After a pause, playback would go on from 4; a stop puts it back to 0.
    EXPECT_EQ(player.Time(), 0);
}

TEST_F(VideoControllerTest, WithoutAPlayerPlayaAndStoppaFail) {
    auto& controller = *Surface("clip").GetComponent<VideoController>();
    // An emptied reference must raise an error in both calls and not be passed over in silence.
    controller.mVideoPlayer.Reset();
    EXPECT_THROW(controller.Playa(), engine::MissingReference);
    EXPECT_THROW(controller.Stoppa(), engine::MissingReference);
}

TEST_F(VideoControllerTest, EveryEventOfTheStartedPlayerIsOneLogLine) {
    auto& player = *Surface("page1.mp4").GetComponent<VideoPlayer>();
    player.started.Raise(player);
    EXPECT_THAT(logs.Lines(), IsEmpty()) << "nothing is subscribed before the start";
    // The first step starts the component, and with it the subscriptions.
    clk.Step(0.02);

    player.errorReceived.Raise(player, "decoder gave up");
    player.started.Raise(player);
    player.prepareCompleted.Raise(player);
    player.seekCompleted.Raise(player);
    player.loopPointReached.Raise(player);
    using L = engine::LogLine;
    auto I = engine::LogLevel::Info;
    // An error takes a single log entry of two text lines, the clip's name and then the message.
    // The other events need only the name.
    EXPECT_THAT(
        logs.Lines(),
        ElementsAre(L{engine::LogLevel::Error, "Error: page1.mp4\nError Message: decoder gave up"},
                    L{I, "Started: page1.mp4"}, L{I, "Prepare Completed: page1.mp4"},
                    L{I, "Seek Completed: page1.mp4"}, L{I, "Loop Point Reached: page1.mp4"}));
    EXPECT_FALSE(player.IsPlaying()) << "an error changes nothing";
}

// Each line names the clip, so without one a handler fails before it can write its text. That
// holds for the error event too, whose own message is lost.
TEST_F(VideoControllerTest, PlayerWithoutAClipWritesOnlyTheFailure) {
    auto& player = *Surface(nullptr).GetComponent<VideoPlayer>();
    clk.Step(0.02);
    std::function<void()> raise[] = {
        [&] { player.errorReceived.Raise(player, "x"); },
        [&] { player.started.Raise(player); },
        [&] { player.prepareCompleted.Raise(player); },
        [&] { player.seekCompleted.Raise(player); },
        [&] { player.loopPointReached.Raise(player); },
    };
    // The failures end up in the log and not with the caller, so all five events are raised and
    // leave five error lines.
    for (auto& r : raise) r();
    EXPECT_THAT(logs.Infos(), IsEmpty());
    ASSERT_EQ(logs.Errors().size(), 5u);
    for (auto& e : logs.Errors()) EXPECT_THAT(e, ::testing::HasSubstr("carries no clip"));
}

}  // namespace
