/*
 * Checks script execution at three levels. A ScriptHelper keeps its definitions until Reset.
 * CallScriptFunction takes a script, a function name and a comma-separated argument text, and
 * leaves nothing behind for the next call. CallKeptScriptFunction keeps an engine for the calling
 * thread and runs the definitions again when the script text changes. Script errors come back as
 * false or as empty text.
 */
#include "script/ScriptHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace lunvex {
namespace {

// Shows the type of the arguments: the strings 1 and 2 give "12", where numbers would give 3.
constexpr const char* kConcat = "function f(a, b) { return a + b; }";
constexpr const char* kArgCount = "function n() { return arguments.length; }";
constexpr const char* kEcho = "function echo(a) { return a; }";

TEST(ScriptHelper, StatementsDefineAndEvalReturnsText) {
    ScriptHelper script;
    EXPECT_TRUE(script.ExecuteStatement("var x = 40; function g(y) { return x + y; }"));
    EXPECT_EQ(script.Eval("g(2)"), "42");
    EXPECT_EQ(script.Eval("'a' + 'b'"), "ab");
    EXPECT_EQ(script.Eval("[1,2].join('-')"), "1-2");
    script.Reset();
    EXPECT_EQ(script.Eval("g(2)"), "");  // gone after Reset
}

TEST(ScriptHelper, ErrorsAreSilentAndGiveFalseOrEmptyText) {
    ScriptHelper script;
    EXPECT_FALSE(script.ExecuteStatement("function ("));          // syntax error
    EXPECT_FALSE(script.ExecuteStatement("throw 'plain text'"));  // not an Error object
    EXPECT_FALSE(script.ExecuteStatement("undefinedName.x = 1"));
    EXPECT_EQ(script.Eval("nope()"), "");
    // An expression can't hold a bare throw, so a function that is called at once raises it.
    EXPECT_EQ(script.Eval("(function () { throw 'x'; })()"), "");
    EXPECT_EQ(script.Eval(")"), "");
}

TEST(CallScriptFunction, CommaSeparatedArgumentsBecomeStrings) {
    // The commas alone decide the number of arguments: "" gives one, "," two and "a,b,c" three,
    // and spaces stay as they are. The date row needs parseInt because its milliseconds arrive as
    // text, and it asks for the UTC year so that the machine's time zone has no effect.
    const struct {
        const char* script;
        const char* function;
        const char* arguments;
        const char* expected;
    } cases[] = {
        {kConcat, "f", "1,2", "12"},  // strings, so concatenated
        {kArgCount, "n", "", "1"},    // one empty string argument
        {kArgCount, "n", "a,b,c", "3"},
        {kArgCount, "n", ",", "2"},
        {kConcat, "f", "北京,上海", "北京上海"},
        {kEcho, "echo", " padded ", " padded "},
        {"function (", "f", "1,2", ""},  // a script that fails to parse
        {kConcat, "missing", "1", ""},
        {"function d(ms) { return new Date(parseInt(ms)).getUTCFullYear(); }", "d", "1515974400000",
         "2018"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CallScriptFunction(c.script, c.function, c.arguments), c.expected)
            << c.function << "(" << c.arguments << ")";
    }
}

TEST(CallScriptFunction, EachCallUsesItsOwnDefinition) {
    EXPECT_EQ(CallScriptFunction("function h(a) { return 'one' + a; }", "h", "x"), "onex");
    EXPECT_EQ(CallScriptFunction("function h(a) { return 'two' + a; }", "h", "x"), "twox");
    // This call defines leaked only for the next one to look for. typeof answers "undefined" for
    // an unknown name instead of raising an error, so a clean engine gives text and not a failure.
    EXPECT_EQ(CallScriptFunction("var leaked = 1; function h(a) { return a; }", "h", "x"), "x");
    EXPECT_EQ(CallScriptFunction("function k() { return typeof leaked; }", "k", ""), "undefined");
}

TEST(CallScriptFunction, ArgumentsArriveAsDataAndRunNothing) {
    // None of these holds a comma, so each arrives whole as the single argument. The NUL text
    // states its length, 8, because a plain literal would be cut at the NUL.
    const std::string hostile[] = {
        "\"",
        "\\",
        "'",
        "a\nb",
        "a\r\nb",
        "\"); ran = 1; (\"",
        "\\\"); ran = 1; //",
        "'+(ran = 1)+'",
        "\xE2\x80\xA8line\xE2\x80\xA9sep",
        std::string("nul\0byte", 8),
        "tab\tand\x01control",
    };
    // The answer starts with ran, so a value that was executed would turn the "0:" in front into
    // "1:".
    const std::string script = "var ran = 0; function echo(a) { return ran + ':' + a; }";
    for (const std::string& value : hostile) {
        EXPECT_EQ(CallScriptFunction(script, "echo", value), "0:" + value)
            << testing::PrintToString(value);
    }
    // With a comma, each piece arrives as its own argument, still as data.
    EXPECT_EQ(CallScriptFunction("function j(a, b) { return a + '|' + b; }", "j", "\",\\"),
              "\"|\\");
}

TEST(CallScriptFunction, EnginesOnSeveralThreadsAtOnce) {
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&results, t] {
            results[t] = CallScriptFunction(kConcat, "f", std::to_string(t) + ",x");
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(results, (std::vector<std::string>{"0x", "1x", "2x", "3x"}));
}

TEST(CallKeptScriptFunction, DefinesOncePerThreadAndAgainForAnotherScript) {
    // A counter kept in the engine shows whether the definition ran again.
    const std::string counting = "var calls = 0; function c(a) { calls += 1; return a + calls; }";
    EXPECT_EQ(CallKeptScriptFunction(counting, "c", "x"), "x1");
    EXPECT_EQ(CallKeptScriptFunction(counting, "c", "y"), "y2");
    EXPECT_EQ(CallKeptScriptFunction(kConcat, "f", "a,b"), "ab");
    EXPECT_EQ(CallKeptScriptFunction(counting, "c", "z"), "z1");  // defined afresh
    // A script that fails to parse must not spoil the thread's later calls, so a good script
    // follows at once.
    EXPECT_EQ(CallKeptScriptFunction("function (", "f", "a,b"), "");
    EXPECT_EQ(CallKeptScriptFunction(kConcat, "f", "a,b"), "ab");
}

TEST(CallKeptScriptFunction, EachThreadHasItsOwnEngine) {
    const std::string counting = "var calls = 0; function c(a) { calls += 1; return a + calls; }";
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&results, &counting, t] {
            // The three calls share the thread's engine and raise calls to 3, so thread 0 ends
            // with "0" + 3 = "03". An engine shared by the threads would count past 3.
            for (int call = 0; call < 3; ++call)
                results[t] = CallKeptScriptFunction(counting, "c", std::to_string(t));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(results, (std::vector<std::string>{"03", "13", "23", "33"}));
}

}  // namespace
}  // namespace lunvex
