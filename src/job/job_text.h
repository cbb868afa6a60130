// The job-attribute text handed to the fax printer driver: two summary
// lines, one PJL JOBATTR command per recipient, and the delayed-send time.
#ifndef FAX_JOB_TEXT_H
#define FAX_JOB_TEXT_H

#include <stddef.h>
#include <stdint.h>
#include "fax_records.h"
#include "password.h"

struct FaxContext;

// Upper bound of the block, NUL included (50 recipients at every limit).
enum { kJobTextMax = 10396, kRecipientLineMax = 206 };

// Writes the whole block and a NUL into out, which must hold kJobTextMax
// bytes; returns the number of bytes before the NUL. A stored G4 mode is
// turned into G3 in the context when G4 is not allowed.
int WriteJobAttributes(char* out, FaxContext* ctx);

// Writes one recipient's value (after the "@FAEN=" prefix), the closing
// quote, LF and a NUL into out (cap bytes); returns the bytes before the NUL.
int FormatRecipientAttributes(const RecipientEntry* entry, char* out, size_t cap,
                              const uint8_t key[kPasswordKeySize] = kDefaultPasswordKey);

// Copies src, NUL included, turning A-Z into telephone keypad digits.
void MapLettersToKeypad(const char* src, char* dst);
// Right-aligns text of the given length in a field of width, '0' in front.
void ZeroPadLeft(char* text, size_t length, size_t width);
// Copies at most size-1 bytes and zero-fills the rest of dst's size bytes.
void CopyBounded(char* dst, const char* src, size_t size);

#endif
