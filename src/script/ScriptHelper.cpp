/*
 * Runs JavaScript in an engine created on first use and turns results into text. The two free
 * functions define a script, then evaluate a call expression built as source text, with each
 * argument escaped into a string literal. One uses a fresh engine per call; the other keeps an
 * engine per thread and redefines only when the script changes or its last definition failed.
 */
#include "script/ScriptHelper.h"

#include <QJSEngine>
#include <QStringList>

#include <cstdio>

namespace lunvex {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void AppendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '\\':
            out += "\\\\";
            return;
        case '"':
            out += "\\\"";
            return;
        case '\'':
            out += "\\'";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\n':
            out += "\\n";
            return;
        default:
            break;
    }
    if (c < 0x20 || c == 0x7F) {
        char escape[7];
        std::snprintf(escape, sizeof escape, "\\u%04X", c);
        out += escape;
    } else {
        out.push_back(static_cast<char>(c));
    }
}

// One argument as a double-quoted JavaScript string literal whose value is exactly the argument.
std::string StringLiteral(std::string_view value) {
    std::string literal = "\"";
    for (size_t i = 0; i < value.size(); ++i) {
        // U+2028 and U+2029 end a line inside JavaScript source.
        if (value.substr(i, 3) == "\xE2\x80\xA8" || value.substr(i, 3) == "\xE2\x80\xA9") {
            literal += value[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        AppendEscaped(literal, static_cast<unsigned char>(value[i]));
    }
    return literal + "\"";
}

// Every comma-separated piece (empty pieces included) becomes its own string literal.
std::string ArgumentList(std::string_view arguments) {
    std::string list;
    for (size_t from = 0;;) {
        const size_t comma = arguments.find(',', from);
        // For the last piece the count is npos - from, which substr clamps to the end of the text.
        // Empty `arguments` therefore give one empty string literal, not a call without arguments.
        list += StringLiteral(arguments.substr(from, comma - from));
        if (comma == std::string_view::npos)
            return list;
        list += ",";
        from = comma + 1;
    }
}

std::string FunctionCall(std::string_view functionName, std::string_view arguments) {
    std::string call(functionName);
    call += "(" + ArgumentList(arguments) + ")";
    return call;
}

}  // namespace

ScriptHelper::ScriptHelper() = default;

ScriptHelper::~ScriptHelper() = default;

QJSEngine& ScriptHelper::Engine() {
    if (!engine_)
        engine_ = std::make_unique<QJSEngine>();
    return *engine_;
}

bool ScriptHelper::ExecuteStatement(std::string_view code) {
    QStringList exceptionTrace;
    const QJSValue result = Engine().evaluate(FromUtf8(code), QString(), 1, &exceptionTrace);
    // A script can throw a value that is not an Error object, which isError misses; the trace is
    // not empty then.
    return !result.isError() && exceptionTrace.isEmpty();
}

std::string ScriptHelper::Eval(std::string_view expression) {
    QStringList exceptionTrace;
    const QJSValue result = Engine().evaluate(FromUtf8(expression), QString(), 1, &exceptionTrace);
    if (result.isError() || !exceptionTrace.isEmpty())
        return {};
    return result.toString().toStdString();
}

void ScriptHelper::Reset() {
    engine_.reset();
}

std::string CallScriptFunction(std::string_view script, std::string_view functionName,
                               std::string_view arguments) {
    ScriptHelper helper;
    helper.ExecuteStatement(script);
    return helper.Eval(FunctionCall(functionName, arguments));
}

std::string CallKeptScriptFunction(std::string_view script, std::string_view functionName,
                                   std::string_view arguments) {
    struct KeptEngine {
        ScriptHelper helper;
        std::string definedScript;
        bool defined = false;
    };
    thread_local KeptEngine kept;
    if (!kept.defined || kept.definedScript != script) {
        // A new engine drops the previous script's globals. The text is copied because the view
        // may not outlive this call, and `defined` is false after a failure, so the next call
        // defines the script again.
        kept.helper.Reset();
        kept.definedScript = script;
        kept.defined = kept.helper.ExecuteStatement(script);
    }
    return kept.helper.Eval(FunctionCall(functionName, arguments));
}

}  // namespace lunvex
