/*
 * Encodes text into a plain matrix of modules with libqrencode, then paints such a matrix as an
 * image. Failures travel as empty values: an empty matrix from EncodeQr makes DrawQr return a null
 * image.
 */
#include "ui/QrCode.h"

#include <qrencode.h>

#include <QPainter>
#include <memory>

namespace lunvex {

QrMatrix EncodeQr(const QByteArray& text) {
    if (text.isEmpty()) {
        return {};
    }
    // Version 0 lets the library pick the smallest version that fits. The text is read as a C
    // string, so it ends at the first zero byte.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) {
        return {};
    }
    QrMatrix matrix;
    matrix.side = code->width;
    matrix.dark.resize(static_cast<std::size_t>(code->width) * code->width);
    for (std::size_t i = 0; i < matrix.dark.size(); ++i) {
        matrix.dark[i] = (code->data[i] & 1) != 0;  // bit 0: dark module
    }
    return matrix;
}

QImage DrawQr(const QrMatrix& matrix, int maxSide) {
    if (matrix.IsEmpty()) {
        return {};
    }
    // With side 25 and maxSide 205 this gives 33 modules, a scale of 205 / 33 = 6 and an image 198
    // pixels wide, not 205.
    const int modules = matrix.side + 2 * kQrQuietZoneModules;
    const int scale = maxSide / modules;
    if (scale < 1) {
        return {};
    }
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.side; ++y) {
        for (int x = 0; x < matrix.side; ++x) {
            if (matrix.Dark(x, y)) {
                painter.fillRect((x + kQrQuietZoneModules) * scale,
                                 (y + kQrQuietZoneModules) * scale, scale, scale, Qt::black);
            }
        }
    }
    return image;
}

}  // namespace lunvex
