// The code page 950 conversion of this platform's SysIO against the
// system's table: the POSIX one natively, the Win32 one under Windows.
#include <gtest/gtest.h>

#include <string>

#include "platform/sysio.h"
#include "support/codepage_check.h"
#include "support/codepage_expected.h"

namespace {

TEST(CodePage, EveryCodeAsTheSystemConvertsIt) {
    std::string differences = CompareCodePage(SystemIO(), kSystemCodePage950);
    EXPECT_TRUE(differences.empty()) << differences;
}

TEST(CodePage, WholeTexts) {
    std::string wrong = CheckCodePageCases(SystemIO());
    EXPECT_TRUE(wrong.empty()) << wrong;
}

}  // namespace
