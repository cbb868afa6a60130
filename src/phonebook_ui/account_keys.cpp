/*
 * Builds and splits the list texts that name accounts. An individual's key comes from the shared
 * recipient-line formatter and a group's is its name in brackets; SplitListText turns either form
 * back into name and fax buffers of kAccountPartCap units.
 */
#include "account_keys.h"

#include "recipients/recipient_text.h"

void FormatIndividualKey(const FaxWChar* name, const FaxWChar* fax, FaxWChar* out) {
    FormatRecipientLine(name, fax, false, out, kListKeyCap);
}

void FormatGroupKey(const FaxWChar* name, FaxWChar* out) {
    size_t at = 0;
    out[at++] = '[';
    // Two units are kept free for ']' and the terminator, so a group name is cut after kListKeyCap
    // minus 3 units, 61.
    for (; *name && at + 2 < kListKeyCap; ++name) out[at++] = *name;
    out[at++] = ']';
    out[at] = 0;
}

namespace {
void CopyPart(const FaxWChar* from, size_t length, FaxWChar* out) {
    // Each part is cut to kAccountFieldChars units; out must hold one more for the terminator.
    if (length > kAccountFieldChars) length = kAccountFieldChars;
    for (size_t i = 0; i < length; ++i) out[i] = from[i];
    out[length] = 0;
}
}  // namespace

void SplitListText(const FaxWChar* text, FaxWChar* name, FaxWChar* fax) {
    size_t length = WideLength(text);
    if (fax == nullptr) {
        size_t end = length > 0 ? 1 : 0;
        while (end < length && text[end] != ']') ++end;
        // The group form skips the first character and takes the name up to the first ']', or to
        // the end when there is none.
        CopyPart(text + (length > 0 ? 1 : 0), end - (length > 0 ? 1 : 0), name);
        return;
    }
    size_t blank = length;
    for (size_t i = length; i > 0; --i) {
        if (text[i - 1] == ' ') {
            blank = i - 1;
            break;
        }
    }
    if (blank == length) {  // not a key: all of it is the name
        CopyPart(text, length, name);
        fax[0] = 0;
        return;
    }
    CopyPart(text, blank, name);
    // Example: "Ann <123>" has its last blank at 3, so the fax runs from 5 to the '>' at 8 and is
    // "123"; a text ending at the blank gives an empty fax.
    size_t from = blank + 2;
    size_t to = length - 1;
    CopyPart(text + from, from < to ? to - from : 0, fax);
}
