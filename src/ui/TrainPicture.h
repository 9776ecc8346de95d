#pragma once
// The decorative picture of the grabbing page: a passenger train crossing a mountain landscape,
// painted at 434 x 288.

#include <QImage>
#include <QSize>

namespace lunvex {

inline constexpr QSize kTrainPictureSize{434, 288};

QImage PaintTrainLandscape();

// The same scene painted to cover `box` without distortion, cut to the box around its centre.
QImage PaintTrainLandscape(QSize box);

}  // namespace lunvex
