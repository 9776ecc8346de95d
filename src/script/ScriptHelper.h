#pragma once
// A JavaScript engine for one thread: defines functions and evaluates expressions to text.
// Needs a QCoreApplication alive in the process.

#include <memory>
#include <string>
#include <string_view>

class QJSEngine;

namespace lunvex {

class ScriptHelper {
public:
    ScriptHelper();
    ~ScriptHelper();
    ScriptHelper(const ScriptHelper&) = delete;
    ScriptHelper& operator=(const ScriptHelper&) = delete;

    bool ExecuteStatement(std::string_view code);
    std::string Eval(std::string_view expression);  // "" when evaluation fails
    void Reset();

private:
    QJSEngine& Engine();  // made on first use, so Reset costs nothing until the next call

    std::unique_ptr<QJSEngine> engine_;
};

// Defines `script`, then calls `functionName` with the comma-separated `arguments`, each passed
// as a JavaScript string literal (escaped, so an argument is always data). "" on any failure.
std::string CallScriptFunction(std::string_view script, std::string_view functionName,
                               std::string_view arguments);

// The same, in an engine kept for the calling thread: `script` is defined once per thread (again
// only when a different script is asked for), so a repeated call costs one evaluation instead of
// a new engine. What a call leaves in the engine's globals is seen by the next call of the same
// script on that thread, so keep it for scripts whose functions keep no state. A script whose
// definition fails is defined afresh at the next call.
std::string CallKeptScriptFunction(std::string_view script, std::string_view functionName,
                                   std::string_view arguments);

}  // namespace lunvex
