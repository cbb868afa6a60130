// Encoding of the passwords that travel in the job text: XOR with a 4-byte
// key, then base64. The key must match the fax device's.
#ifndef FAX_PASSWORD_H
#define FAX_PASSWORD_H

#include <stdint.h>

enum {
    kEncodeOk = 0,
    kEncodeMissingPointer = -1,
    kEncodeBadLength = -2,
    kEncodeNoRoom = -3,
};

enum { kPasswordKeySize = 4 };

// The key used when no other key is configured.
extern const uint8_t kDefaultPasswordKey[kPasswordKeySize];

int XorScramble(const uint8_t* in, int inLen, uint8_t* out, int* written, int outSize,
                const uint8_t key[kPasswordKeySize] = kDefaultPasswordKey);
int Base64Encode(const uint8_t* in, int inLen, char* out, int* written, int outSize);
// Writes the base64 text and a NUL into out (outSize bytes).
int EncodePassword(const char* password, char* out, int outSize,
                   const uint8_t key[kPasswordKeySize] = kDefaultPasswordKey);

#endif
