/*
 * Checks the helpers that build content addresses, send the code check and take its answer apart.
 * Apart from the request test, which needs an engine on a scripted transport, these are plain
 * calls with strings or results in and values out. The tables fix which inputs are encoded, which
 * pass unchanged and which make reading fail.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "content/ContentServer.h"
#include "engine/engine.h"
#include "engine/testing/ScriptedWeb.h"

using namespace content;
using engine::WebResult;

namespace {

const std::string kBase = "https://books.test/";

TEST(ContentServerTest, CodeIsPercentEncodedSoItCanOnlyBeTheCodesValue) {
    // Letters, digits and - . _ ~ stay as they are and every other byte becomes % and two hex
    // digits. Encoding goes byte by byte, so the two UTF-8 bytes of è give %C3%A8.
    struct {
        std::string code, query;
    } cases[] = {
        {"3f8a1c0e9b7d4a2f6e5c1b0a9d8e7f6a", "3f8a1c0e9b7d4a2f6e5c1b0a9d8e7f6a"},
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a&cover=x", "a%26cover%3Dx"},
        {"a#frag", "a%23frag"},
        {"two words", "two%20words"},
        {"../x?y", "..%2Fx%3Fy"},
        {"100%", "100%25"},
        {"caff\xC3\xA8", "caff%C3%A8"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CheckAddress(kBase, c.code), kBase + "checkapp.php?cod=" + c.query);
    }
}

// Unlike the code, names are appended untouched: a space stays a space, and "p%20.jpg" is not
// turned into "p%2520.jpg".
TEST(ContentServerTest, ServerNamesGoOutAsSent) {
    EXPECT_EQ(CoverAddress(kBase, "a b.png"), kBase + "cover/a b.png");
    EXPECT_EQ(CoverAddress(kBase, ""), kBase + "cover/");
    EXPECT_EQ(TargetAddress(kBase, "p%20.jpg"), kBase + "thumbnailer/targets/p%20.jpg");
    EXPECT_EQ(ClipAddress(kBase + "PG/", "c 1.mp4"), kBase + "PG/clip/c 1.mp4");
}

TEST(ContentServerTest, CheckRequestIsAPostOfAnEmptyForm) {
    auto web = std::make_shared<engine::testkit::ScriptedWeb>();
    engine::Services services;
    services.web = web;
    // CheckRequest is given no transport, so the request travels through this engine, which has to
    // exist when Send is called.
    engine::Engine rt(services);
    auto req = CheckRequest(kBase, "c");
    (void)req.Send();
    ASSERT_EQ(web->Requests().size(), 1u);
    const auto& sent = web->Requests()[0];
    EXPECT_EQ(sent.method, engine::WebMethod::Post);
    EXPECT_EQ(sent.url, kBase + "checkapp.php?cod=c");
    EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(sent.hasBody());
}

TEST(ContentServerTest, OnlyConnectionAndProtocolErrorsMakeACheckUnusable) {
    EXPECT_TRUE(IsUsable(WebResult::Success));
    // A processing error still counts as an answer, so only the two failures below stop the loader
    // from using it.
    EXPECT_TRUE(IsUsable(WebResult::DataProcessingError));
    EXPECT_FALSE(IsUsable(WebResult::ConnectionError));
    EXPECT_FALSE(IsUsable(WebResult::ProtocolError));
}

TEST(ContentServerTest, AnswerSplitsIntoCoverNameAndTargetList) {
    // The answer is cut at each "[": the first piece is the cover, the second the list, and
    // further pieces are ignored. So "c[[x" has an empty list, while "cover.png" has no second
    // piece and reading its list throws.
    struct {
        std::string answer, cover;
        std::optional<std::string> list;  // none: reading it fails
    } cases[] = {
        {"cover.png[x|p0|c0#x|p1|c1#", "cover.png", "x|p0|c0#x|p1|c1#"},
        {"cover.png", "cover.png", std::nullopt},
        {"", "", std::nullopt},
        {"cover.png[", "cover.png", ""},
        {"[x|p0|c0#", "", "x|p0|c0#"},
        {"c[x|p0|c0#[x|p1|c1#", "c", "x|p0|c0#"},
        {"c[[x", "c", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(CoverName(c.answer), c.cover);
        if (c.list)
            EXPECT_EQ(TargetList(c.answer), *c.list);
        else
            EXPECT_THROW(TargetList(c.answer), std::out_of_range);
    }
}

}  // namespace
