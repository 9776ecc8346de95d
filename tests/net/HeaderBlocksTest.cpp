/*
 * Checks the shape of the ready-made request header blocks, using the production code's own
 * splitting and header parsing. What matters is that blocks can be joined and sent as they are,
 * and that the Referer follows the base address passed in.
 */
#include "net/HeaderBlocks.h"

#include <gtest/gtest.h>

#include "net/CookieText.h"
#include "util/TextOps.h"

namespace lunvex {
namespace {

constexpr const char* kBase = "https://kyfw.example:8443";

TEST(HeaderBlocks, LinesJoinedByCrLfEachWithANameAndTheBaseInReferers) {
    const struct {
        const char* name;
        std::string block;
        size_t lines;
        const char* referer;
    } cases[] = {
        {"Default", DefaultHeaders(), 2, ""},
        {"Xhr", XhrHeaders(kBase), 5, "/otn/login/init"},
        {"Page", PageHeaders(), 3, ""},
        {"Captcha", CaptchaHeaders(kBase), 4, "/otn/login/init"},
        {"Passenger", PassengerHeaders(kBase), 2, "/otn/confirmPassenger/initDc"},
        {"TicketQuery", TicketQueryHeaders(kBase), 1, "/otn/leftTicket/init"},
    };
    for (const auto& c : cases) {
        // A trailing line break would yield an empty header line once another block is appended.
        EXPECT_FALSE(c.block.ends_with("\r\n")) << c.name;
        const auto lines = SplitText(c.block, "\r\n");
        EXPECT_EQ(lines.size(), c.lines) << c.name;
        std::string referer;
        for (const std::string& line : lines) {
            EXPECT_FALSE(HeaderName(line).empty()) << c.name << ": " << line;
            EXPECT_FALSE(HeaderValue(line).empty()) << c.name << ": " << line;
            // After splitting at CR LF, a line feed left inside a line would be a bare one.
            EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
            if (HeaderName(line) == "Referer")
                referer = HeaderValue(line);
        }
        // An empty expected path means the block must have no Referer at all, not one that is just
        // the base.
        EXPECT_EQ(referer, *c.referer ? std::string(kBase) + c.referer : "") << c.name;
    }
}

TEST(HeaderBlocks, CaptchaBlockIsItsRefererThenThePageBlock) {
    // One Referer line and the three page lines make the four counted above; there is no space
    // after the colon.
    EXPECT_EQ(CaptchaHeaders(kBase),
              std::string("Referer:") + kBase + "/otn/login/init\r\n" + PageHeaders());
}

}  // namespace
}  // namespace lunvex
