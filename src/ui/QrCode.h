#pragma once
// QR codes (ISO/IEC 18004, error correction level M, byte mode) made with libqrencode and drawn
// as black modules on white with the standard quiet zone of four modules.

#include <QByteArray>
#include <QImage>
#include <vector>

namespace lunvex {

// The modules of one QR code, row by row; `side` modules a side, true for a dark module.
struct QrMatrix {
    int side = 0;
    std::vector<bool> dark;

    bool IsEmpty() const { return side == 0; }
    bool Dark(int x, int y) const { return dark[static_cast<std::size_t>(y * side + x)]; }
};

inline constexpr int kQrQuietZoneModules = 4;

// The QR code of `text`; empty when the text is empty or too long for any QR code version.
QrMatrix EncodeQr(const QByteArray& text);

// `matrix` drawn with the largest whole number of pixels per module for which the code with its
// quiet zone fits a square of `maxSide` pixels; a null image when the matrix is empty or does not
// fit even at one pixel per module.
QImage DrawQr(const QrMatrix& matrix, int maxSide);

}  // namespace lunvex
