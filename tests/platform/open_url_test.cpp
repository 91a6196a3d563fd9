/*
 * Checks which addresses OpenURL accepts and when it reports them as opened. An unsuitable address
 * is refused; a good one counts as opened only if the opener command succeeds and a display is
 * set, and otherwise it is logged.
 */
#include "platform/device/open_url.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/core/log.h"

namespace marivex::device {
namespace {

struct UrlCase {
  std::string url;
  OpenUrlResult expected;
};

// With no opener the address is only logged; what is not an address is refused either way.
TEST(OpenUrl, OpensOnlyWebAndStoreAddresses) {
  const std::vector<UrlCase> cases = {
      {"https://example.org/privacy", OpenUrlResult::Logged},
      {"http://127.0.0.1:8080/p?a=1&b=2", OpenUrlResult::Logged},
      {"market://details?id=com.quenlo.marivex", OpenUrlResult::Logged},
      {"file:///etc/passwd", OpenUrlResult::Refused},
      {"javascript:alert(1)", OpenUrlResult::Refused},
      {"--help", OpenUrlResult::Refused},
      {"https://", OpenUrlResult::Refused},
      {"https://example.org/a b", OpenUrlResult::Refused},
      {"https://example.org/\n--x", OpenUrlResult::Refused},
      {"", OpenUrlResult::Refused},
  };
  for (const UrlCase& c : cases) EXPECT_EQ(OpenURL(c.url, ""), c.expected) << c.url;
}

TEST(OpenUrl, AnOpenerThatFailsOrIsMissingLeavesTheAddressInTheLog) {
  // The display need not exist, since the commands true and false only return an exit status.
  setenv("DISPLAY", ":99", 1);
  EXPECT_EQ(OpenURL("https://example.org/", "false"), OpenUrlResult::Logged);
  EXPECT_EQ(OpenURL("https://example.org/", "no-such-opener-here"), OpenUrlResult::Logged);
  EXPECT_EQ(OpenURL("https://example.org/", "true"), OpenUrlResult::Opened);
  // Without a display even the opener that just succeeded leads to Logged.
  unsetenv("DISPLAY");
  EXPECT_EQ(OpenURL("https://example.org/", "true"), OpenUrlResult::Logged);
}

}  // namespace
}  // namespace marivex::device
