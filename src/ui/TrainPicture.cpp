/*
 * Paints a landscape with a train from simple shapes, all placed in a 434 by 288 scene that the
 * painter's transform fits to the requested box. PaintScene calls the helpers from back to front,
 * so their order decides what hides what. The helpers share one painter and leave their pen and
 * brush set, so a helper that sets only a brush draws with whatever pen was set before it.
 */
#include "ui/TrainPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace lunvex {

namespace {

// Top edge of the track bed; the train and the rear trees are placed from it, so they move with
// it, while the hills and front trees do not.
constexpr double kTrackY = 226;

void PaintSky(QPainter& painter, const QRectF& area) {
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(86, 148, 214));
    sky.setColorAt(0.7, QColor(184, 215, 238));
    sky.setColorAt(1.0, QColor(236, 232, 214));
    painter.fillRect(area, sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 244, 196));
    painter.drawEllipse(QPointF(352, 52), 22, 22);
    painter.setBrush(QColor(255, 255, 255, 210));
    for (const QRectF& puff : {QRectF(40, 40, 70, 20), QRectF(70, 30, 60, 26),
                               QRectF(210, 62, 80, 18), QRectF(236, 54, 50, 22)}) {
        painter.drawEllipse(puff);
    }
}

void PaintRange(QPainter& painter, const QPolygonF& ridge, const QColor& rock, double base) {
    QPolygonF shape = ridge;
    // Closes the ridge line down to the base, so the ridge needs at least one point and should run
    // from one side to the other.
    shape << QPointF(ridge.last().x(), base) << QPointF(ridge.first().x(), base);
    painter.setBrush(rock);
    painter.drawPolygon(shape);
}

void PaintSnowCap(QPainter& painter, QPointF peak, double width, double depth) {
    // For the peak (170, 70), width 44 and depth 20, the outer tips lie at (148, 90) and (192,
    // 90), and the lower edge zigzags between y 84 and 90.
    QPolygonF cap;
    cap << peak << QPointF(peak.x() + width / 2, peak.y() + depth)
        << QPointF(peak.x() + width / 6, peak.y() + depth * 0.7)
        << QPointF(peak.x(), peak.y() + depth)
        << QPointF(peak.x() - width / 6, peak.y() + depth * 0.7)
        << QPointF(peak.x() - width / 2, peak.y() + depth);
    painter.setBrush(QColor(248, 250, 252));
    painter.drawPolygon(cap);
}

void PaintMountains(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    PaintRange(
        painter,
        QPolygonF({QPointF(0, 150), QPointF(60, 96), QPointF(110, 128), QPointF(170, 70),
                   QPointF(236, 130), QPointF(300, 88), QPointF(360, 126), QPointF(434, 92)}),
        QColor(112, 124, 150), 220);
    // The caps repeat peak points of the ridge above; moving a peak means moving its cap too.
    PaintSnowCap(painter, QPointF(170, 70), 44, 20);
    PaintSnowCap(painter, QPointF(300, 88), 36, 16);
    PaintSnowCap(painter, QPointF(60, 96), 30, 14);
    PaintRange(painter,
               QPolygonF({QPointF(0, 178), QPointF(70, 140), QPointF(140, 170), QPointF(210, 136),
                          QPointF(290, 172), QPointF(370, 140), QPointF(434, 166)}),
               QColor(76, 118, 92), 230);
    QLinearGradient meadow(QPointF(0, 190), QPointF(0, 288));
    meadow.setColorAt(0.0, QColor(120, 170, 84));
    meadow.setColorAt(1.0, QColor(70, 122, 54));
    painter.setBrush(meadow);
    QPainterPath hills;
    hills.moveTo(0, 206);
    // The curve stays between y 186 and 214, so the meadow hides the flat bottoms of the ranges at
    // 220 and 230.
    hills.cubicTo(120, 186, 260, 214, 434, 196);
    hills.lineTo(434, 288);
    hills.lineTo(0, 288);
    hills.closeSubpath();
    painter.drawPath(hills);
}

void PaintTree(QPainter& painter, QPointF foot, double height) {
    painter.setBrush(QColor(92, 64, 40));
    // The trunk takes the lowest quarter and the crown starts at a fifth, so they overlap: a 40
    // high tree with its foot at 280 has its trunk from 270 and its crown down to 272.
    painter.drawRect(QRectF(foot.x() - 2, foot.y() - height * 0.25, 4, height * 0.25));
    painter.setBrush(QColor(34, 90, 50));
    painter.drawPolygon(QPolygonF({QPointF(foot.x(), foot.y() - height),
                                   QPointF(foot.x() + height * 0.28, foot.y() - height * 0.2),
                                   QPointF(foot.x() - height * 0.28, foot.y() - height * 0.2)}));
}

void PaintTrack(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 136, 120));
    painter.drawRect(QRectF(0, kTrackY, 434, 10));
    painter.setBrush(QColor(96, 70, 50));
    for (double x = 2; x < 434; x += 9) {
        painter.drawRect(QRectF(x, kTrackY + 1, 4, 8));
    }
    // The pen is set only now, so the bed and sleepers have no outline and the rails lie on top of
    // them.
    painter.setPen(QPen(QColor(70, 70, 76), 1.6));
    painter.drawLine(QPointF(0, kTrackY + 2), QPointF(434, kTrackY + 2));
    painter.drawLine(QPointF(0, kTrackY + 7), QPointF(434, kTrackY + 7));
}

void PaintCar(QPainter& painter, const QRectF& body, bool leading) {
    painter.setPen(QPen(QColor(40, 44, 52), 1));
    QPainterPath shell;
    if (leading) {
        shell.moveTo(body.left(), body.top() + 4);
        shell.lineTo(body.right() - 26, body.top());
        shell.cubicTo(body.right() - 6, body.top(), body.right(), body.bottom() - 10, body.right(),
                      body.bottom());
        shell.lineTo(body.left(), body.bottom());
        shell.closeSubpath();
    } else {
        shell.addRoundedRect(body, 4, 4);
    }
    painter.setBrush(QColor(238, 240, 242));
    painter.drawPath(shell);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 36, 44));
    painter.drawRect(QRectF(body.left() + 1, body.bottom() - 10, body.width() - 6, 4));
    painter.setBrush(QColor(52, 82, 120));
    const double windowsEnd = leading ? body.right() - 30 : body.right() - 6;
    // A window is 8 wide with a gap of 4, and must end before windowsEnd: an 86 wide car gets six,
    // the 96 wide leading car five, leaving room for the cab window.
    for (double x = body.left() + 6; x + 8 < windowsEnd; x += 12) {
        painter.drawRoundedRect(QRectF(x, body.top() + 7, 8, 8), 1.5, 1.5);
    }
    if (leading) {
        painter.drawRoundedRect(QRectF(body.right() - 24, body.top() + 4, 14, 9), 3, 3);
    }
    painter.setBrush(QColor(34, 34, 38));
    for (double x : {body.left() + 10, body.left() + 22, body.right() - 22, body.right() - 10}) {
        painter.drawEllipse(QPointF(x, body.bottom() + 2), 4, 4);
    }
}

void PaintTrain(QPainter& painter) {
    const double height = 30;
    // The body ends at 223; the wheels, centred 2 lower with radius 4, reach 229 and so meet the
    // upper rail at 228.
    const double top = kTrackY - height - 3;
    double left = 34;
    for (int car = 0; car < 4; ++car) {
        // The last car is the leading one, facing right. The cars start at 34, 123, 212 and 301,
        // and the train ends at 397, inside the scene.
        const double length = car == 3 ? 96 : 86;
        PaintCar(painter, QRectF(left, top, length, height), car == 3);
        left += length + 3;
    }
}

void PaintScene(QPainter& painter) {
    // A new QImage holds uninitialised pixels, so the sky comes first and fills the whole scene.
    PaintSky(painter, QRectF(QPointF(0, 0), QSizeF(kTrainPictureSize)));
    PaintMountains(painter);
    painter.setPen(Qt::NoPen);
    for (double x : {14.0, 26.0, 392.0, 410.0, 424.0}) {
        PaintTree(painter, QPointF(x, kTrackY - 2), 34);
    }
    PaintTrack(painter);
    PaintTrain(painter);
    painter.setPen(Qt::NoPen);
    // These trees stand in front: their tops at 240 stay clear of the track bed, which ends at
    // 236.
    for (double x : {60.0, 150.0, 250.0, 330.0}) {
        PaintTree(painter, QPointF(x, 280), 40);
    }
}

}  // namespace

QImage PaintTrainLandscape() {
    return PaintTrainLandscape(kTrainPictureSize);
}

// The painter scales the scene itself, so the picture is drawn once at the size shown and never
// resampled.
QImage PaintTrainLandscape(QSize box) {
    if (box.isEmpty()) {
        return {};
    }
    const QSizeF scene(kTrainPictureSize);
    // The larger of the two ratios wins: a box of 868 x 400 gives a covered size of 868 x 576, so
    // 88 pixels are cut off at the top and at the bottom.
    const QSizeF covered = scene.scaled(QSizeF(box), Qt::KeepAspectRatioByExpanding);
    QImage image(box, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the scale, so the offset counts in image pixels rather than scene units.
    painter.translate((box.width() - covered.width()) / 2, (box.height() - covered.height()) / 2);
    painter.scale(covered.width() / scene.width(), covered.height() / scene.height());
    PaintScene(painter);
    return image;
}

}  // namespace lunvex
