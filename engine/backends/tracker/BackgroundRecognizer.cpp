/*
 * Learns pages and looks for them on worker threads, and leaves the outcome in mailboxes. Learning
 * passes through three pools, reducers, learner and looker, each step queueing the next. Adding,
 * removing and looking all run on the single looker thread, so recognizer_ needs no lock.
 */
#include "engine/backends/tracker/BackgroundRecognizer.h"

#include <opencv2/imgproc.hpp>
#include <stdexcept>

namespace engine::tracking {

namespace {

// The texture's own pixels, to be read only.
cv::Mat PixelsOf(const Texture& picture) {
    // Wraps the texture's memory without a copy, so the texture must outlive the Mat; the jobs
    // hold a shared_ptr for that.
    return {picture.Height(), picture.Width(), CV_8UC4,
            const_cast<std::uint8_t*>(picture.Pixels().data())};
}

}  // namespace

// OpenCV's own pool would take every core from the frame loop and the video.
BackgroundRecognizer::BackgroundRecognizer() { cv::setNumThreads(0); }

void BackgroundRecognizer::Learn(PageId page, std::shared_ptr<const Texture> picture) {
    std::stop_source lesson;
    lessons_[page] = Job(lesson);
    const std::stop_token forgotten = lesson.get_token();
    Step(reducers_, page, forgotten, [=, this] {
        const cv::Mat reduced = ReducePicture(PixelsOf(*picture));
        // This step captures `reduced` but not `picture`, so pages waiting for the learner hold
        // only their reduced pictures.
        Step(learner_, page, forgotten, [=, this] {
            const std::optional<Page> learned = LearnPage(reduced);
            if (!learned) return refusals_.Post({page, "its picture is too small or too plain"});
            Step(looker_, page, forgotten, [=, this] { recognizer_.Add(page, *learned); });
        });
    });
}

void BackgroundRecognizer::Step(Workers& workers, PageId page, std::stop_token forgotten,
                                std::function<void()> work) {
    Job job = workers.Run([=, this](std::stop_token) {
        try {
            // Checked as each step starts: a step under way finishes, but the one it queues does
            // nothing.
            if (!forgotten.stop_requested()) work();
        } catch (const std::exception&) {
            refusals_.Post({page, "its picture could not be processed"});
        }
    });
    job.Detach();
}

void BackgroundRecognizer::Forget(std::set<PageId> pages) {
    for (PageId page : pages) lessons_.erase(page);
    looker_.Run([=, this](std::stop_token) { recognizer_.Remove(pages); }).Detach();
}

void BackgroundRecognizer::Look(std::shared_ptr<const Texture> picture, double time) {
    look_ = looker_.Run([=, this](std::stop_token) {
        Result result{picture, time, {}};
        try {
            cv::Mat grey;
            cv::cvtColor(PixelsOf(*picture), grey, cv::COLOR_RGBA2GRAY);
            result.sightings = recognizer_.Look(grey, time);
        } catch (const std::exception&) {
            // A picture that cannot be looked at shows no page; the next one may.
        }
        // Posted after a failure too, with no sightings, so the picture and its time still arrive.
        results_.Post(std::move(result));
    });
}

}  // namespace engine::tracking
