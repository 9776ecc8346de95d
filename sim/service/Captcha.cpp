/*
 * Draws click puzzles and judges the clicks. MakeCaptcha picks a wanted kind and one to three
 * answer cells, paints the prompt band and the eight cells, and returns the PNG with its answer.
 * CaptchaAnswerMatches turns posted points back into cells through CaptchaCellAt and compares
 * sets. Drawing counts y from the top of the picture, while posted points count it from below the
 * prompt band, so CellRect and CaptchaCellAt must keep describing the same grid.
 */
#include "sim/service/Captcha.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <random>
#include <set>

namespace lunvex::sim {
namespace {

constexpr int kWidth = 293;
constexpr int kHeight = 190;
constexpr int kBand = 30;
// 73.25 pixels, a little more than the 73 by which CellRect steps; each drawn cell still lies
// wholly inside its own click column.
constexpr double kColumnWidth = kWidth / 4.0;
constexpr double kAreaHeight = kHeight - kBand;

enum class Kind { Circle, Square, Triangle, Star, Cross, Diamond };
constexpr std::array<Kind, 6> kKinds = {Kind::Circle, Kind::Square, Kind::Triangle,
                                        Kind::Star,   Kind::Cross,  Kind::Diamond};
// Indexed by the numeric value of Kind, so the names must stay in the order of the enum.
constexpr std::array<const char*, 6> kKindNames = {"圆形",   "方块", "三角形",
                                                   "五角星", "十字", "菱形"};
constexpr std::array<const char*, 8> kCellPoints = {"38.5,40",    "110.5,35", "180,42",  "253,50",
                                                    "33.5,111.5", "109,110",  "182,115", "255,117"};

// Each thread seeds and keeps its own generator, so pictures can be made in parallel without a
// lock.
std::mt19937& Random() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

// Both ends are included, so callers picking an array index pass size - 1.
int Pick(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(Random());
}

// `turn` is the angle of the first corner. As y grows downwards, -pi/2 puts it at the top, which
// makes a triangle point up; four corners with no turn stand on a tip as a diamond.
QPolygonF Regular(QPointF center, double radius, int corners, double turn) {
    QPolygonF polygon;
    for (int i = 0; i < corners; ++i) {
        const double angle = turn + 2 * std::numbers::pi * i / corners;
        polygon << center + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return polygon;
}

QPolygonF Star(QPointF center, double radius) {
    QPolygonF polygon;
    for (int i = 0; i < 10; ++i) {
        // Even corners are the tips and odd ones the notches, 36 degrees apart, starting with a
        // tip at the top.
        const double reach = i % 2 == 0 ? radius : radius * 0.42;
        const double angle = -std::numbers::pi / 2 + std::numbers::pi * i / 5;
        polygon << center + QPointF(reach * std::cos(angle), reach * std::sin(angle));
    }
    return polygon;
}

void DrawKind(QPainter& painter, Kind kind, QPointF center, double radius, QColor color) {
    painter.setPen(QPen(color.darker(150), 2));
    painter.setBrush(color);
    switch (kind) {
        case Kind::Circle:
            painter.drawEllipse(center, radius, radius);
            break;
        case Kind::Square:
            painter.drawRect(QRectF(center.x() - radius * 0.8, center.y() - radius * 0.8,
                                    radius * 1.6, radius * 1.6));
            break;
        case Kind::Triangle:
            painter.drawPolygon(Regular(center, radius, 3, -std::numbers::pi / 2));
            break;
        case Kind::Star:
            painter.drawPolygon(Star(center, radius));
            break;
        case Kind::Cross:
            painter.drawRect(
                QRectF(center.x() - radius, center.y() - radius * 0.3, radius * 2, radius * 0.6));
            painter.drawRect(
                QRectF(center.x() - radius * 0.3, center.y() - radius, radius * 0.6, radius * 2));
            break;
        case Kind::Diamond:
            painter.drawPolygon(Regular(center, radius, 4, 0));
            break;
    }
}

// Saturation starts at 140 while DrawCell's backgrounds stop at 40, so an object stands out from
// its cell whatever the two hues are.
QColor RandomColor() {
    return QColor::fromHsv(Pick(0, 359), Pick(140, 230), Pick(150, 230));
}

// Fonts need a QGuiApplication; with one, text may be drawn on an image in any thread.
bool CanDrawText() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void DrawPrompt(QPainter& painter, Kind kind) {
    painter.fillRect(QRect(0, 0, kWidth, kBand), QColor(250, 250, 250));
    if (CanDrawText()) {
        QFont font;
        font.setPixelSize(15);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(6, 0, 240, kBand), Qt::AlignVCenter,
                         QString::fromUtf8("请点击下图中所有的") +
                             QString::fromUtf8(kKindNames[static_cast<int>(kind)]));
    }
    DrawKind(painter, kind, QPointF(kWidth - 20, kBand / 2.0), 10, QColor(60, 60, 60));
}

// Takes 1 to 8. Cell 6 has column 1 and row 1, so its corner is at x = 1 + 73 = 74 and y = 32 + 80
// = 112; in posted coordinates that y is 82, inside the lower row.
QRectF CellRect(int cell) {
    const int column = (cell - 1) % 4;
    const int row = (cell - 1) / 4;
    return QRectF(1 + column * 73, kBand + 2 + row * 80, 72, 75);
}

void DrawCell(QPainter& painter, int cell, Kind kind) {
    const QRectF area = CellRect(cell);
    painter.fillRect(area, QColor::fromHsv(Pick(0, 359), Pick(10, 40), 245));
    // The shift and size are bounded together: 6 + 27 is 33 pixels from the middle, within the 36
    // of half a cell's width, so no object strays into a neighbouring cell.
    const QPointF center = area.center() + QPointF(Pick(-6, 6), Pick(-6, 6));
    DrawKind(painter, kind, center, Pick(20, 27), RandomColor());
}

// Shuffling a list of distinct cells and cutting it short gives an answer without duplicates. The
// final sort is needed by the binary search in MakeCaptcha.
std::vector<int> PickAnswer() {
    std::vector<int> cells = {1, 2, 3, 4, 5, 6, 7, 8};
    std::shuffle(cells.begin(), cells.end(), Random());
    cells.resize(static_cast<std::size_t>(Pick(1, 3)));
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Draws again until the kind differs, so a cell outside the answer can't show the wanted one by
// chance.
Kind OtherKind(Kind wanted) {
    Kind kind = wanted;
    while (kind == wanted) {
        kind = kKinds[static_cast<std::size_t>(Pick(0, kKinds.size() - 1))];
    }
    return kind;
}

std::string EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The whole text must be one number: an empty piece, a leading space or trailing letters all fail.
bool ReadNumber(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

CaptchaPicture MakeCaptcha() {
    const Kind wanted = kKinds[static_cast<std::size_t>(Pick(0, kKinds.size() - 1))];
    CaptchaPicture picture;
    picture.answerCells = PickAnswer();
    picture.kindName = kKindNames[static_cast<int>(wanted)];
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(235, 235, 235));
    {
        // The block ends the painter before the image is encoded, so all drawing is finished by
        // then.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawPrompt(painter, wanted);
        for (int cell = 1; cell <= 8; ++cell) {
            const bool isAnswer = std::ranges::binary_search(picture.answerCells, cell);
            DrawCell(painter, cell, isAnswer ? wanted : OtherKind(wanted));
        }
    }
    picture.png = EncodePng(image);
    return picture;
}

int CaptchaCellAt(double x, double y) {
    // Written as a negated range check so that NaN, which from_chars can read and which fails
    // every comparison, counts as outside.
    if (!(x >= 0 && x < kWidth && y >= 0 && y < kAreaHeight)) {
        return 0;
    }
    const int column = std::min(3, static_cast<int>(x / kColumnWidth));
    const int row = y < kAreaHeight / 2 ? 0 : 1;
    return row * 4 + column + 1;
}

// "38.5,40,33.5,111.5" becomes cells 1 and 5 and matches only the answer {1, 5}. The order of
// points and repeated clicks in one cell make no difference, but a single point outside the cells
// fails the whole text.
bool CaptchaAnswerMatches(std::string_view randCode, const std::vector<int>& answerCells) {
    std::vector<double> numbers;
    while (true) {
        const std::size_t comma = randCode.find(',');
        double value = 0;
        if (!ReadNumber(randCode.substr(0, comma), value)) {
            return false;
        }
        numbers.push_back(value);
        if (comma == std::string_view::npos) {
            break;
        }
        randCode.remove_prefix(comma + 1);
    }
    // Points come in pairs, and an empty answer is never matched.
    if (numbers.size() % 2 != 0 || answerCells.empty()) {
        return false;
    }
    std::set<int> hit;
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        const int cell = CaptchaCellAt(numbers[i], numbers[i + 1]);
        if (cell == 0) {
            return false;
        }
        hit.insert(cell);
    }
    return hit == std::set<int>(answerCells.begin(), answerCells.end());
}

// Cells outside 1 to 8 are skipped. For the cells of a picture's answer, the result is a text that
// CaptchaAnswerMatches accepts.
std::string CaptchaPointsFor(const std::vector<int>& cells) {
    std::string points;
    for (const int cell : cells) {
        if (cell >= 1 && cell <= 8) {
            if (!points.empty()) {
                points += ',';
            }
            points += kCellPoints[static_cast<std::size_t>(cell - 1)];
        }
    }
    return points;
}

}  // namespace lunvex::sim
