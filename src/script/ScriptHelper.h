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

}  // namespace lunvex
