// How well and how fast the recognition finds and follows the pages of a filmed book.
//
//   bench_tracker FOLDER             the figures, each beside its goal
//   bench_tracker --corners FOLDER   FRAME PAGE x0 y0 ... x3 y3 for each page reported
//
// FOLDER holds pages/ (the pictures, numbered in the order of their names), film.mp4 and, for the
// figures, truth.json. Every frame is looked at, in order, on one thread.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <stdexcept>
#include <string_view>

#include "engine/backends/tracker/Recognizer.h"
#include "engine/backends/tracker/Search.h"

namespace {

using namespace engine::tracking;
namespace fs = std::filesystem;

constexpr double kFoundWithin = 10;  // pixels of mean corner error
constexpr double kLingering = 0.3;   // seconds for which a page that has left may be reported
constexpr std::size_t kThinBook = 5;
constexpr int kFramesPerTimedSearch = 13;
// Counted in timed searches, so the reference runs on every 130th frame: 0, 130, 260.
constexpr int kSearchesPerReference = 10;

double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The nearest rank, with no interpolation: of 7 values the 0.9 quantile is number ceil(6.3) = 7,
// the largest, and of 4 the 0.5 quantile is number 2. The share must be above 0, or the index
// falls below the first value. Without values it gives NAN, which the figures print as it is.
double Quantile(std::vector<double> values, double share) {
    if (values.empty()) return NAN;
    std::ranges::sort(values);
    return values[std::size_t(std::ceil(share * double(values.size()))) - 1];
}

double Mean(const std::vector<double>& values) {
    return values.empty() ? NAN : cv::mean(values)[0];
}

// The folder's pictures, reduced.
std::vector<cv::Mat> ReadPictures(const fs::path& folder) {
    std::vector<fs::path> files(fs::directory_iterator(folder / "pages"), {});
    // A directory is listed in no fixed order, and a picture's place in this list becomes its
    // PageId, the number that truth.json uses.
    std::ranges::sort(files);
    std::vector<cv::Mat> pictures;
    for (const fs::path& file : files) {
        cv::Mat picture = cv::imread(file, cv::IMREAD_UNCHANGED);
        if (picture.empty()) throw std::runtime_error(file.string() + " is not a picture");
        // 16 bits to 8: 65535 / 257 is exactly 255.
        if (picture.depth() == CV_16U) picture.convertTo(picture, CV_8U, 1.0 / 257);
        if (picture.channels() > 1) cv::cvtColor(picture, picture, cv::COLOR_BGRA2RGBA);
        pictures.push_back(ReducePicture(picture));
    }
    return pictures;
}

// Teaches the first `count` pictures to a Recognizer or a Book.
template <class Learner>
Learner Taught(const std::vector<cv::Mat>& pictures, std::size_t count) {
    Learner learner;
    // A picture from which LearnPage gets nothing is left out, but the others keep their numbers:
    // without picture 2, picture 3 is still page 3.
    for (std::size_t i = 0; i < std::min(count, pictures.size()); ++i)
        if (auto page = LearnPage(pictures[i])) learner.Add(PageId(i), std::move(*page));
    return learner;
}

// Calls `visit` for every frame in order. The time is the frame's place in the film and not the
// clock's, so at 30 frames a second frame 60 comes at 2.0 s however slow the visitor is.
void ForEachFrame(const fs::path& folder,
                  const std::function<void(int number, const cv::Mat& grey, double time)>& visit) {
    const fs::path file = folder / "film.mp4";
    cv::VideoCapture film(file, cv::CAP_FFMPEG);
    if (!film.isOpened()) throw std::runtime_error(file.string() + " is not a film");
    const double rate = film.get(cv::CAP_PROP_FPS);
    cv::Mat colour;
    for (int number = 0; film.read(colour); ++number) {
        // New for each frame, so a visitor that keeps the picture does not see it overwritten by
        // the next.
        cv::Mat grey;
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
        visit(number, grey, number / rate);
    }
}

void PrintCorners(const fs::path& folder) {
    const auto pictures = ReadPictures(folder);
    auto recognizer = Taught<Recognizer>(pictures, pictures.size());
    ForEachFrame(folder, [&](int number, const cv::Mat& grey, double time) {
        for (const auto& [page, corners] : recognizer.Look(grey, time)) {
            std::printf("%d %d", number, page);
            for (cv::Point2d corner : corners) std::printf(" %.2f %.2f", corner.x, corner.y);
            std::printf("\n");
        }
    });
}

// One page of the book during one shot of the film.
struct Appearance {
    PageId page;
    // Frame number in the film; corners[i] belongs to frame first + i.
    int first;
    std::vector<Corners> corners;  // frame by frame
    bool easy;                     // neither plain nor small
    bool oneOfFour;
};

std::vector<Appearance> Appearances(const nlohmann::json& truth) {
    std::vector<Appearance> appearances;
    for (const auto& shot : truth.at("shots")) {
        for (const auto& page : shot.at("pages")) {
            // With no appearance of its own, whatever is reported in its place stays for
            // WrongReports to count.
            if (!page.at("page").is_number()) continue;  // a foreign page
            Appearance appearance{page.at("page"),
                                  shot.at("first"),
                                  {},
                                  page.at("kind") != "plain" && shot.at("size") >= 0.3,
                                  shot.at("pages").size() >= 4};
            for (const auto& frame : page.at("corners")) {
                Corners& corners = appearance.corners.emplace_back();
                for (int i = 0; i < 4; ++i) corners[i] = {frame.at(i).at(0), frame.at(i).at(1)};
            }
            appearances.push_back(std::move(appearance));
        }
    }
    return appearances;
}

// The mean corner error of what was reported in a frame; infinite when the page was not.
double CornerError(const Appearance& appearance, const std::vector<Sightings>& reports, int frame) {
    // `frame` must lie within the appearance, as it picks the true corners by frame - first; a
    // film shorter than the truth throws here.
    const auto reported = reports.at(frame).find(appearance.page);
    if (reported == reports[frame].end()) return INFINITY;
    // Corners off by 8, 0, 0 and 4 pixels give 3.
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += cv::norm(reported->second[i] - appearance.corners[frame - appearance.first][i]);
    return sum / 4;
}

// Strikes out each report that an appearance accounts for and counts what is left, which is why it
// takes the reports as a copy. At 30 frames a second kLingering adds 9 frames: a page seen in
// frames 100 to 149 is struck out up to frame 158. The count is of reports, so one wrong page
// lasting 20 frames adds 20.
int WrongReports(const std::vector<Appearance>& appearances, std::vector<Sightings> reports,
                 double rate) {
    for (const Appearance& appearance : appearances) {
        const auto end =
            appearance.first + std::ssize(appearance.corners) + cvRound(kLingering * rate);
        for (auto frame = appearance.first; frame < std::min(end, std::ssize(reports)); ++frame)
            reports[frame].erase(appearance.page);
    }
    int wrong = 0;
    for (const Sightings& rest : reports) wrong += int(rest.size());
    return wrong;
}

struct Share {
    int hits = 0, all = 0;

    void Count(bool hit) {
        hits += hit;
        ++all;
    }
    void Print(const char* name, const char* goal) const {
        // With nothing counted it prints nothing, as there is no percentage to give.
        if (all > 0)
            std::printf("%s: %.1f%% (%d of %d; goal %s)\n", name, 100.0 * hits / all, hits, all,
                        goal);
    }
};

void PrintQuality(const nlohmann::json& truth, const std::vector<Sightings>& reports) {
    const auto appearances = Appearances(truth);
    Share found, foundEasy, held, heldOfFour;
    std::vector<double> waits, errors;
    for (const Appearance& appearance : appearances) {
        bool seen = false;
        // Example: errors of infinity, 12, 4, 3, infinity and 5 in an appearance's six frames. The
        // first two are skipped, the wait is 2, three of the four frames from the finding on are
        // held, and 4, 3 and 5 go into the corner errors. Frames before the finding never count as
        // lost.
        for (int i = 0; i < std::ssize(appearance.corners); ++i) {
            const double error = CornerError(appearance, reports, appearance.first + i);
            if (!seen && error >= kFoundWithin) continue;
            // exchange gives the old value, so only the first frame found adds a wait; an
            // appearance never found adds none.
            if (!std::exchange(seen, true)) waits.push_back(i);
            held.Count(error < kFoundWithin);
            if (appearance.oneOfFour) heldOfFour.Count(error < kFoundWithin);
            // A page reported 10 pixels off or more is not held, yet its error counts; one not
            // reported has no error to count.
            if (std::isfinite(error)) errors.push_back(error);
        }
        found.Count(seen);
        if (appearance.easy) foundEasy.Count(seen);
    }
    found.Print("pages found", "90%");
    foundEasy.Print("pages found, neither plain nor small", "97%");
    std::printf("wrong or foreign pages reported: %d (goal 0)\n",
                WrongReports(appearances, reports, truth.at("fps")));
    std::printf("frames until found: median %.0f, nine in ten %.0f (goals 1 and 6)\n",
                Quantile(waits, 0.5), Quantile(waits, 0.9));
    held.Print("frames held once found", "98%");
    heldOfFour.Print("frames held with four pages in view", "98%");
    std::printf("corner error: median %.2f px, 95%% %.2f px (goals 0.3 and 1.5)\n",
                Quantile(errors, 0.5), Quantile(errors, 0.95));
}

// The reference, the textbook way: the frame's ORB features against each page in turn, and RANSAC.
class PageByPage {
public:
    // The pages are described once, here, so Search is timed without that work.
    explicit PageByPage(const std::vector<cv::Mat>& pictures) {
        for (const cv::Mat& picture : pictures) pages_.push_back(Describe(picture));
    }

    void Search(const cv::Mat& grey) const {
        const Described frame = Describe(grey);
        for (const Described& page : pages_) {
            // Two neighbours are asked for, and pair[1] is read below, so a page needs at least
            // two descriptors.
            if (page.points.size() < 2 || frame.points.empty()) continue;
            std::vector<std::vector<cv::DMatch>> pairs;
            cv::BFMatcher(cv::NORM_HAMMING).knnMatch(frame.descriptors, page.descriptors, pairs, 2);
            std::vector<cv::Point2f> printed, seen;
            for (const auto& pair : pairs) {
                // Keeps a match only if it is clearly better than the runner-up: 30 against 50
                // stays, being under 37.5; 40 against 50 goes.
                if (pair[0].distance > 0.75f * pair[1].distance) continue;
                printed.push_back(page.points[pair[0].trainIdx].pt);
                seen.push_back(frame.points[pair[0].queryIdx].pt);
            }
            // The homography is thrown away, since only the time is wanted.
            if (seen.size() >= 15) cv::findHomography(printed, seen, cv::RANSAC);
        }
    }

private:
    struct Described {
        std::vector<cv::KeyPoint> points;
        cv::Mat descriptors;
    };

    static Described Describe(const cv::Mat& grey) {
        Described described;
        cv::ORB::create(1000)->detectAndCompute(grey, cv::noArray(), described.points,
                                                described.descriptors);
        return described;
    }

    std::vector<Described> pages_;
};

// The three ways of searching take turns on the same frames, so a busy machine slows all alike.
void PrintTimes(const fs::path& folder, const std::vector<cv::Mat>& pictures, double following) {
    const auto whole = Taught<Book>(pictures, pictures.size());
    const auto thin = Taught<Book>(pictures, kThinBook);
    const PageByPage reference(pictures);
    std::vector<double> wholeTimes, thinTimes, referenceTimes;
    ForEachFrame(folder, [&](int number, const cv::Mat& grey, double) {
        if (number % kFramesPerTimedSearch != 0) return;
        const unsigned turn = number / kFramesPerTimedSearch;
        const auto search = [&](const Book& book) {
            // The pyramid is made inside the measured work, so its cost is part of a search.
            return Milliseconds([&] { SearchForPages(book, MakePyramid(grey), turn, {}); });
        };
        wholeTimes.push_back(search(whole));
        thinTimes.push_back(search(thin));
        if (turn % kSearchesPerReference == 0)
            referenceTimes.push_back(Milliseconds([&] { reference.Search(grey); }));
    });
    const double search = Mean(wholeTimes);
    std::printf("search: %.1f ms with %zu pages, %.1f ms with %zu, %.0f ms page by page\n", search,
                pictures.size(), Mean(thinTimes), std::min(kThinBook, pictures.size()),
                Mean(referenceTimes));
    std::printf("following one page: %.2f ms\n", following);
    // A value of 1 would mean that the further pages of the book cost nothing.
    std::printf("search over search of the thin book: %.2f (goal 1.5)\n", search / Mean(thinTimes));
    std::printf("following over search: %.3f (goal 0.2)\n", following / search);
    std::printf("search over page by page: %.3f (goal 0.1)\n", search / Mean(referenceTimes));
}

void PrintFigures(const fs::path& folder) {
    std::ifstream file(folder / "truth.json");
    if (!file) throw std::runtime_error(folder.string() + " holds no truth.json");
    const auto truth = nlohmann::json::parse(file);
    const auto pictures = ReadPictures(folder);
    auto recognizer = Taught<Recognizer>(pictures, pictures.size());
    // One entry a frame, empty ones too, so that the index is the frame number on which
    // CornerError and WrongReports rely.
    std::vector<Sightings> reports;
    std::vector<double> following;
    ForEachFrame(folder, [&](int, const cv::Mat& grey, double time) {
        const double taken = Milliseconds([&] { reports.push_back(recognizer.Look(grey, time)); });
        // Only frames without a search and with a single page show the cost of following one page.
        if (!recognizer.Searched() && reports.back().size() == 1) following.push_back(taken);
    });
    PrintQuality(truth, reports);
    // Goes through the film a second time, so the searches do not disturb the times of following.
    PrintTimes(folder, pictures, Mean(following));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // Taken out wherever it stands, so it may also follow the folder.
    const bool cornersOnly = std::erase(arguments, "--corners") > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench_tracker [--corners] FOLDER\n");
        return 2;
    }
    // OpenCV then runs its parallel loops on the calling thread, which keeps the times to one
    // thread's work.
    cv::setNumThreads(0);
    try {
        cornersOnly ? PrintCorners(arguments[0]) : PrintFigures(arguments[0]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
