/*
 * Checks the password encoding chain: a byte-wise XOR with a four-byte key repeating over the
 * input, then standard Base64 with '=' padding into a NUL-terminated string, which is the order
 * EncodePassword is tested to use. The tests pin the error codes: -1 for a null pointer, -2 for an
 * empty input or a negative output size, and -3 when the result would not fit, in which case the
 * bytes inspected keep their earlier values.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "job/password.h"

namespace {

const uint8_t kZeroKey[4] = {0, 0, 0, 0};

TEST(Base64Encode, StandardAlphabetAndPadding) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
    };
    for (const Case& c : cases) {
        char out[32];
        int n = -1;
        // n receives the character count without the terminator, and the expected text is compared
        // against exactly n characters of out.
        ASSERT_EQ(0, Base64Encode(reinterpret_cast<const uint8_t*>(c.in), (int)strlen(c.in), out, &n, sizeof out));
        EXPECT_EQ(std::string(c.out), std::string(out, n)) << c.in;
    }
}

TEST(Base64Encode, ErrorCodes) {
    uint8_t in[3] = {1, 2, 3};
    char out[8];
    int n;
    EXPECT_EQ(-1, Base64Encode(nullptr, 3, out, &n, 8));
    EXPECT_EQ(-1, Base64Encode(in, 3, nullptr, &n, 8));
    EXPECT_EQ(-1, Base64Encode(in, 3, out, nullptr, 8));
    EXPECT_EQ(-2, Base64Encode(in, 0, out, &n, 8));
    // A negative output size is refused as bad input (-2), not as too small (-3).
    EXPECT_EQ(-2, Base64Encode(in, 3, out, &n, -1));
    // 4 characters need 5 bytes with the terminator.
    EXPECT_EQ(-3, Base64Encode(in, 3, out, &n, 4));
    EXPECT_EQ(0, Base64Encode(in, 3, out, &n, 5));
}

TEST(XorScramble, KeyRepeatsEveryFourBytesAndRefusesOverflow) {
    const uint8_t key[4] = {0x01, 0x02, 0x04, 0x08};
    const uint8_t in[6] = {0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
    uint8_t out[8] = {};
    int n = 0;
    // Byte i is XORed with key[i % 4]: byte 4 wraps to key[0], giving 0x10 ^ 0x01 = 0x11, and byte
    // 5 wraps to key[1], giving 0x12.
    ASSERT_EQ(0, XorScramble(in, 6, out, &n, 8, key));
    EXPECT_EQ(6, n);
    const uint8_t expected[6] = {0x11, 0x12, 0x14, 0x18, 0x11, 0x12};
    EXPECT_EQ(0, memcmp(out, expected, 6));

    uint8_t guard[8];
    memset(guard, 0xAA, sizeof guard);
    EXPECT_EQ(-3, XorScramble(in, 6, guard, &n, 5, key));  // the tail does not fit
    EXPECT_EQ(-3, XorScramble(in, 6, guard, &n, 3, key));  // the first group does not fit
    // guard[5] is where the sixth result byte would go, and both refusals leave it at 0xAA.
    EXPECT_EQ(0xAA, guard[5]);
    EXPECT_EQ(-2, XorScramble(in, 0, out, &n, 8, key));
    EXPECT_EQ(-1, XorScramble(in, 6, out, nullptr, 8, key));
}

TEST(EncodePassword, LengthsOfTheDeviceForm) {
    char out[51];
    ASSERT_EQ(0, EncodePassword("1234", out, sizeof out));
    // Four bytes are one full group of three plus one byte left over, so they make 8 characters
    // ending in two '='.
    EXPECT_EQ(8u, strlen(out));
    EXPECT_EQ(0, strcmp(out + 6, "=="));
    ASSERT_EQ(0, EncodePassword("12345678901234567890", out, sizeof out));
    // Twenty bytes are six full groups plus two bytes: 6*4 + 4 = 28 characters, with a single '='
    // at index 27.
    EXPECT_EQ(28u, strlen(out));
    EXPECT_EQ('=', out[27]);
    EXPECT_NE('=', out[26]);
    ASSERT_EQ(0, EncodePassword("7", out, sizeof out));
    EXPECT_EQ(4u, strlen(out));
    EXPECT_EQ(-2, EncodePassword("", out, sizeof out));
}

TEST(EncodePassword, ScramblesWithTheKeyBeforeBase64) {
    char out[51];
    ASSERT_EQ(0, EncodePassword("foobar", out, sizeof out, kZeroKey));
    EXPECT_STREQ("Zm9vYmFy", out);
    // "1234" ^ KVFX = 7A 64 75 6C -> "emR1bA=="
    ASSERT_EQ(0, EncodePassword("1234", out, sizeof out));
    EXPECT_STREQ("emR1bA==", out);
}

TEST(EncodePassword, NeverWritesPastTheOutputSize) {
    char out[16];
    memset(out, 'x', sizeof out);
    EXPECT_EQ(-3, EncodePassword("1234", out, 8));  // 8 characters and a NUL need 9
    EXPECT_EQ('x', out[0]);
    EXPECT_EQ(0, EncodePassword("1234", out, 9));
    // With size 9, the 8 characters and the NUL fill out[0..8], so out[9] keeps its 'x'.
    EXPECT_EQ('x', out[9]);
    char big[60];
    memset(big, '1', 59);
    big[59] = 0;
    EXPECT_EQ(-3, EncodePassword(big, out, sizeof out));  // longer than the work buffer
}

}  // namespace
