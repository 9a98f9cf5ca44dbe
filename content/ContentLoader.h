#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace content {

// What the content loader and its variant share: the scene-set fields, the
// spinner, the scan-hint switch, the check request's spine, the entry loop,
// the two downloads of every entry and the making of each page's target.
// They differ in the code they check, the server they ask and when the entry
// loop runs.
class ContentLoader : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Model;             // video-surface template
    engine::Ref<engine::Transform> imageRectTransform;  // loading spinner
    engine::Ref<engine::SceneObject> Canvas_Canvas;     // loading canvas
    engine::Ref<engine::SceneObject> Scan;              // scan hint

    // Scan hint on / off.
    void FI();
    void FO();

protected:
    // `server` is the base-address setting to use, read at every request.
    explicit ContentLoader(const std::string& server) : server_(&server) {}
    ContentLoader(const ContentLoader&) = default;

    void OnFrame() override;

    // Logs "CaricoDati", posts code() to the check page and hands a usable
    // answer's text to `answered`; once the request is released, shows the
    // scan hint 0.1 s later. A failure in `answered` ends the task there.
    engine::Task Check(std::function<std::string()> code,
                       std::function<void(const std::string&)> answered);
    // Item 1 of the answer into the shared target list; throws without "[".
    static void StoreTargetList(const std::string& answer);
    // The entry list from the shared target list, the clip folder from the data folder.
    void FillEntries();
    // Two downloads for every entry, all sent now; stops with a throw at an
    // entry with fewer than three fields.
    void EntryLoop();

    engine::Task DownloadVideo(std::string videoPath);
    engine::Task DownloadImageAndCreateTarget(int a, std::string imagePath, std::string videoPath);
    void CreateImageTargetFromDownloadedTexture(int a, const std::string& imagePath,
                                                const std::string& videoUrl,
                                                std::shared_ptr<engine::Texture> img);

    const std::string& Server() const { return *server_; }

    std::string path;                        // clip folder
    std::vector<std::string> valorisingoli;  // entry list; its last piece is no entry

private:
    const std::string* server_;
};

}  // namespace content
