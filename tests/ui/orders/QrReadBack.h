#pragma once
// Reads a drawn QR code back into its modules, the way a scanner finds them: the dark area's
// bounding box, the module size from the top-left finder pattern (seven modules wide) and one
// sample at the centre of every module.

#include <QColor>
#include <QImage>
#include <QRect>

#include "ui/QrCode.h"

namespace lunvex::testing {

struct ReadQr {
    QrMatrix matrix;
    QRect code;     // the dark area, in pixels
    int scale = 0;  // pixels per module
};

inline bool IsDarkPixel(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

inline ReadQr ReadQrBack(const QImage& image) {
    ReadQr read;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsDarkPixel(image, x, y)) {
                read.code = read.code.united(QRect(x, y, 1, 1));
            }
        }
    }
    if (read.code.isEmpty()) {
        return read;
    }
    int finder = 0;
    while (read.code.left() + finder < image.width() &&
           IsDarkPixel(image, read.code.left() + finder, read.code.top())) {
        ++finder;
    }
    read.scale = finder / 7;
    if (read.scale == 0 || read.code.width() % read.scale != 0) {
        return read;
    }
    read.matrix.side = read.code.width() / read.scale;
    for (int y = 0; y < read.matrix.side; ++y) {
        for (int x = 0; x < read.matrix.side; ++x) {
            read.matrix.dark.push_back(
                IsDarkPixel(image, read.code.left() + x * read.scale + read.scale / 2,
                            read.code.top() + y * read.scale + read.scale / 2));
        }
    }
    return read;
}

}  // namespace lunvex::testing
