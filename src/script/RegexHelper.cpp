/*
 * Translates a pattern to PCRE syntax, runs it over the text and keeps the matches for lookup by
 * position. Execute comes first: it replaces the list that Count, Value and SubMatch read, so
 * earlier results are gone even when the new pattern is invalid. Positions out of range give an
 * empty string.
 */
#include "script/RegexHelper.h"

#include <QRegularExpression>

#include <vector>

namespace lunvex {
namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Needs six characters counted from the backslash at `at`; the length test comes first, so the
// reads below stay in bounds.
bool IsUnicodeEscape(std::string_view pattern, size_t at) {
    if (at + 6 > pattern.size() || pattern[at + 1] != 'u')
        return false;
    for (size_t i = at + 2; i < at + 6; ++i) {
        if (!IsHexDigit(pattern[i]))
            return false;
    }
    return true;
}

// ECMAScript "\uXXXX" becomes PCRE's "\x{XXXX}"; an escaped backslash stays as it is.
QString TranslatePattern(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 8);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '\\' || i + 1 >= pattern.size()) {
            out.push_back(pattern[i]);
        } else if (IsUnicodeEscape(pattern, i)) {
            out.append("\\x{").append(pattern.substr(i + 2, 4)).append("}");
            i += 5;
        } else {
            out.append(pattern.substr(i, 2));
            ++i;
        }
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

}  // namespace

struct RegexHelper::Matches {
    std::vector<QRegularExpressionMatch> list;
};

RegexHelper::RegexHelper() : matches_(std::make_unique<Matches>()) {}

RegexHelper::~RegexHelper() = default;

bool RegexHelper::Execute(std::string_view pattern, std::string_view text) {
    matches_->list.clear();
    const QRegularExpression expression(TranslatePattern(pattern));
    if (!expression.isValid())
        return false;
    const QString subject = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QRegularExpressionMatchIterator it = expression.globalMatch(subject);
    while (it.hasNext())
        matches_->list.push_back(it.next());
    return true;
}

int RegexHelper::Count() const {
    return static_cast<int>(matches_->list.size());
}

std::string RegexHelper::Value(int i) const {
    return SubMatch(i, 0);
}

std::string RegexHelper::SubMatch(int i, int j) const {
    if (i < 1 || i > Count() || j < 0)
        return {};
    const QRegularExpressionMatch& match = matches_->list[static_cast<size_t>(i - 1)];
    // Groups past the last one that captured give an empty string, as does a group number the
    // pattern lacks.
    if (j > match.lastCapturedIndex())
        return {};
    return match.captured(j).toStdString();
}

}  // namespace lunvex
