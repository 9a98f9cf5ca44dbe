#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>

namespace engine::tracking {

// A small square of a picture with its gradients: the unit in which a page is compared with the
// camera picture. Each cell has its own brightness and contrast, so shadows and glare spoil only
// the cells that they wipe out.
class Cell {
public:
    static constexpr int kSide = 12;
    // From the centre to the outermost pixel read; the gradients need one more all round.
    static constexpr double kReach = (kSide + 1) / 2.0;

    // Reads the cell around `centre`; the columns of `axes` are the steps in the picture from one
    // of its pixels to the next. Nothing when it reaches out of the picture.
    static std::optional<Cell> Read(const cv::Mat& picture, cv::Point2d centre,
                                    const cv::Matx22d& axes);
    // The quick way for a cell that is square with the picture: the nearest whole pixels inside it.
    // The picture must be large enough to hold a cell.
    static Cell Cut(const cv::Mat& picture, cv::Point2d centre);

    // The strength of its gradients, in grey levels per pixel.
    double Contrast() const { return std::sqrt(cv::trace(structure_)); }
    // How much it says about which page this is: 0 when blank, little for a bare edge, up to 1.
    double Distinctness() const;
    // Whether it holds more than one straight edge.
    bool HasDetail() const;
    // How firmly it fixes a position, from 0 to 1 in each direction: an edge slides along itself.
    cv::Matx22d Firmness() const;

    // One Lucas-Kanade step: how far to move `seen`, in cell pixels, to bring it onto this cell.
    cv::Vec2d StepToMatch(const Cell& seen) const;

    // Correlations of the gradients, from -1 to 1.
    struct Likeness {
        double overall;
        // The worse of across and along the cell's grain. Any two lines of print are alike
        // across; only the same words are alike along.
        double strict;
    };
    Likeness Compare(const Cell& seen) const;

private:
    using Values = std::array<std::int16_t, kSide * kSide>;

    using Window = std::array<std::int16_t, (kSide + 2) * (kSide + 2)>;

    explicit Cell(const Window& window);
    static Window Sample(const cv::Mat& picture, cv::Point2d centre, const cv::Matx22d& axes);
    cv::Matx22d GradientProducts(const Cell& other) const;

    Values grey_, dx_, dy_;  // each less its mean
    cv::Matx22d structure_;  // the gradients' mean products, in grey levels per pixel, squared
};

}  // namespace engine::tracking
