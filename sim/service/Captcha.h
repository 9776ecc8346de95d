#pragma once
// The click captcha: a 293 x 190 PNG with a 30-pixel prompt band on top and eight cells in two
// rows of four below it, each showing one drawn object. The answer is the set of cells showing
// the prompted kind. Posted points are measured from the top-left corner of the cell area.

#include <string>
#include <string_view>
#include <vector>

namespace lunvex::sim {

struct CaptchaPicture {
    std::vector<int> answerCells;  // 1-4 top row, 5-8 bottom row, ascending
    std::string kindName;          // what the prompt asks for, e.g. "圆形"
    std::string png;
};

// A new random picture. Text is drawn only when a QGuiApplication exists; the prompt always
// also shows the wanted kind as a small drawing.
CaptchaPicture MakeCaptcha();

// The cell (1-8) a point falls in, 0 outside the cell area.
int CaptchaCellAt(double x, double y);

// Whether `randCode` ("x,y,x,y,...") hits exactly the answer cells.
bool CaptchaAnswerMatches(std::string_view randCode, const std::vector<int>& answerCells);

// The fixed picture points of the cells, joined by commas.
std::string CaptchaPointsFor(const std::vector<int>& cells);

}  // namespace lunvex::sim
