/*
 * Turns a check answer into image targets that each carry a video surface. Check posts the code
 * and hands the answer's text to the caller's callback; StoreTargetList and then FillEntries must
 * run before EntryLoop, which reads what they leave behind. EntryLoop starts two independent tasks
 * for an entry, and a picture that arrives becomes a target whose player gets the clip's server
 * address.
 */
#include "content/ContentLoader.h"

#include "content/ContentServer.h"
#include "content/ImgTargetHandler.h"
#include "content/Variabili_Globali.h"
#include "engine/services/Files.h"
#include "engine/services/ImageTarget.h"
#include "engine/services/Tracker.h"
#include "engine/services/VideoPlayer.h"

namespace content {

namespace {
constexpr float kSpinRate = -120.0f;    // degrees per second
constexpr float kPrintedWidth = 1.0f;   // metres
constexpr double kScanHintDelay = 0.1;  // seconds after the answer
}  // namespace

void ContentLoader::FI() { Scan->SetActive(true); }

void ContentLoader::FO() { Scan->SetActive(false); }

void ContentLoader::OnFrame() {
    // Scaled by the frame time, so the speed does not depend on the frame rate: a frame of 0.1 s
    // turns the spinner by 12 degrees.
    imageRectTransform->Rotate({0, 0, kSpinRate * engine::Time::FrameTime()});
}

engine::Task ContentLoader::Check(std::function<std::string()> code,
                                  std::function<void(const std::string&)> answered) {
    engine::Log::Info("CaricoDati");
    {
        // code() runs only now, so a callback that also sets the shared code does so just before
        // the request is built.
        auto www = CheckRequest(Server(), code());
        co_await www.Send();
        if (IsUsable(www.Result())) answered(www.Text());
    }  // the request goes before the wait
    // Reached after a failed request too, so the scan hint appears even when nothing was loaded.
    co_await engine::Seconds{kScanHintDelay};
    Scan->SetActive(true);
}

void ContentLoader::StoreTargetList(const std::string& answer) {
    Variabili_Globali::valori = TargetList(answer);
}

void ContentLoader::FillEntries() {
    valorisingoli = engine::Split(Variabili_Globali::valori, '#');
    path = engine::Services::GetFiles().DataFolder();
}

void ContentLoader::EntryLoop() {
    // The last piece is left out: three pieces give two entries. Adding 1 to i, rather than taking
    // 1 from size(), keeps an empty list from wrapping round to a huge unsigned bound.
    for (std::size_t i = 0; i + 1 < valorisingoli.size(); ++i) {
        engine::Log::Info("Carico immagine " + std::to_string(i + 1));
        const TargetEntry entry = ReadTargetEntry(valorisingoli[i]);
        StartTask(DownloadVideo(entry.clip));
        StartTask(DownloadImageAndCreateTarget(int(i), entry.picture, entry.clip));
    }
}

// The name is taken by value because the task outlives the loop's local entry.
engine::Task ContentLoader::DownloadVideo(std::string videoPath) {
    const std::string file = path + "/Resources";
    auto uwr = engine::WebRequest::GetFile(ClipAddress(Server(), videoPath), file);
    co_await uwr.Send();
    if (uwr.Result() == engine::WebResult::Success)
        engine::Log::Info("Video downloaded to: " + file);
    else if (uwr.Result() == engine::WebResult::WriteError)
        engine::Log::Error(uwr.Error());
    else
        engine::Log::Info(uwr.Error());
}

engine::Task ContentLoader::DownloadImageAndCreateTarget(int a, std::string imagePath,
                                                         std::string videoPath) {
    auto uwr = engine::WebRequest::GetPicture(TargetAddress(Server(), imagePath), true);
    co_await uwr.Send();
    if (uwr.Result() == engine::WebResult::Success)
        CreateImageTargetFromDownloadedTexture(a, imagePath, ClipAddress(Server(), videoPath),
                                               uwr.Picture());
    else
        engine::Log::Info(uwr.Error());
}

void ContentLoader::CreateImageTargetFromDownloadedTexture(int a, const std::string& imagePath,
                                                           const std::string& videoUrl,
                                                           std::shared_ptr<engine::Texture> img) {
    auto& target =
        engine::Services::GetTracker().CreateImageTarget(std::move(img), kPrintedWidth, imagePath);
    auto& marker = target.Object();
    marker.AddComponent<ImgTargetHandler>();
    // The copy has to be the marker's first child, because ImgTargetHandler finds the surface with
    // GetChild(0).
    auto& surface = engine::Copy(*Model, &marker.GetTransform());
    // The number is the entry's place in the list, counted from 0, whatever order the pictures
    // arrive in.
    marker.SetName("Marker" + std::to_string(a));
    surface.SetActive(true);
    float w = target.GetSize().x;
    float h = target.GetSize().y;
    // Divided by the mesh's own side, so the surface takes the target's size: a target as wide as
    // kSide gets a scale of 1. The height goes to z, as the mesh lies in the x-z plane.
    surface.GetTransform().localScale = {w / engine::MeshRenderer::kSide, 1,
                                         h / engine::MeshRenderer::kSide};
    auto& player = surface.NeedComponent<engine::VideoPlayer>("video player");
    player.SetName("Video");
    player.url = videoUrl;
    engine::Log::Info("Target with video player created for: " + imagePath);
}

}  // namespace content
