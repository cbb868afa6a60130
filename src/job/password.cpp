/*
 * Encodes a password for the job text in two steps. XorScramble mixes the bytes with a 4-byte key,
 * and Base64Encode turns the result into text. EncodePassword chains the two through a 51-byte
 * work buffer and adds the NUL. Each function returns kEncodeOk or a negative code.
 */
#include "password.h"

#include <string.h>

const uint8_t kDefaultPasswordKey[kPasswordKeySize] = {0x4B, 0x56, 0x46, 0x58};

int XorScramble(const uint8_t* in, int inLen, uint8_t* out, int* written, int outSize,
                const uint8_t key[kPasswordKeySize]) {
    if (!in || !out || !written || !key) return kEncodeMissingPointer;
    if (inLen <= 0 || outSize <= 0) return kEncodeBadLength;
    *written = 0;
    int whole = inLen - inLen % 4;
    // Room is checked before each group; on kEncodeNoRoom, out keeps the groups already written
    // and *written counts them.
    for (int i = 0; i < whole; i += 4) {
        if (*written + 4 > outSize) return kEncodeNoRoom;
        // Key byte k goes with byte i + k, so byte i always meets key[i % 4], the tail included.
        for (int k = 0; k < 4; ++k) out[i + k] = in[i + k] ^ key[k];
        *written += 4;
    }
    int rest = inLen - whole;
    if (rest > 0) {
        if (*written + rest > outSize) return kEncodeNoRoom;
        for (int k = 0; k < rest; ++k) out[whole + k] = in[whole + k] ^ key[k];
        *written += rest;
    }
    return kEncodeOk;
}

int Base64Encode(const uint8_t* in, int inLen, char* out, int* written, int outSize) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (!in || !out || !written) return kEncodeMissingPointer;
    if (inLen <= 0 || outSize <= 0) return kEncodeBadLength;
    *written = 0;
    // For example, 5 input bytes need 4 * 2 + 1 = 9. The last group lacks one byte and ends in a
    // single '='.
    long long needed = 4LL * ((inLen + 2) / 3) + 1;  // room for the caller's NUL
    if (needed > outSize) return kEncodeNoRoom;
    int o = 0;
    for (int i = 0; i < inLen; i += 3) {
        uint32_t b0 = in[i];
        uint32_t b1 = i + 1 < inLen ? in[i + 1] : 0;
        uint32_t b2 = i + 2 < inLen ? in[i + 2] : 0;
        uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = i + 1 < inLen ? kAlphabet[(v >> 6) & 63] : '=';
        out[o++] = i + 2 < inLen ? kAlphabet[v & 63] : '=';
    }
    *written = o;
    return kEncodeOk;
}

int EncodePassword(const char* password, char* out, int outSize, const uint8_t key[kPasswordKeySize]) {
    enum { kWork = 51 };
    uint8_t work[kWork] = {};
    if (!password) return kEncodeMissingPointer;
    // Reading up to 52 bytes lets a password over 51 bytes reach XorScramble, which then fails
    // with kEncodeNoRoom; an empty password gives kEncodeBadLength.
    int n = static_cast<int>(strnlen(password, kWork + 1));
    int scrambled = 0;
    int rc = XorScramble(reinterpret_cast<const uint8_t*>(password), n, work, &scrambled, kWork, key);
    if (rc != kEncodeOk) return rc;
    int chars = 0;
    rc = Base64Encode(work, scrambled, out, &chars, outSize);
    if (rc != kEncodeOk) return rc;
    out[chars] = '\0';
    return kEncodeOk;
}
