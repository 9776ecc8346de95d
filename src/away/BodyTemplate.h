#pragma once
// A webhook body made from the user's template: each {name} placeholder is replaced by the
// message's value, escaped for the body's kind, so a value never breaks the body's syntax.

#include <string>
#include <string_view>

#include "away/AwayMessage.h"

namespace lunvex {

enum class BodyKind { kJson, kForm };

// The Content-Type header line for `kind`.
std::string BodyContentType(BodyKind kind);

// Placeholders: {title}, {text} and every name in `message.fields`. An unknown placeholder is
// left as it stands; a known one with no value becomes empty.
std::string FillBodyTemplate(std::string_view bodyTemplate, BodyKind kind,
                             const AwayMessage& message);

// The escapes: a JSON string's inside (without quotes), and an x-www-form-urlencoded value.
std::string JsonStringEscape(std::string_view text);
std::string FormValueEscape(std::string_view text);

}  // namespace lunvex
