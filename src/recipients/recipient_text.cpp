#include "recipient_text.h"

size_t WideLength(const FaxWChar* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

namespace {
struct Writer {
    FaxWChar* out;
    size_t cap;
    size_t at = 0;
    void Put(FaxWChar c) {
        if (at + 1 < cap) out[at++] = c;
    }
    void Put(const FaxWChar* text) {
        for (; *text; ++text) Put(*text);
    }
};
}  // namespace

void FormatRecipientLine(const FaxWChar* name, const FaxWChar* number, bool speedDial, FaxWChar* out,
                         size_t cap) {
    if (cap == 0) return;
    Writer w{out, cap};
    w.Put(name);
    w.Put(FaxWChar(' '));
    w.Put(FaxWChar('<'));
    if (speedDial) w.Put(FaxWChar('\''));
    w.Put(number);
    if (speedDial) w.Put(FaxWChar('\''));
    w.Put(FaxWChar('>'));
    out[w.at] = 0;
}

void TrimBlanks(FaxWChar* text) {
    size_t start = 0;
    while (text[start] == ' ') ++start;
    size_t end = WideLength(text);
    while (end > start && text[end - 1] == ' ') --end;
    size_t n = end - start;
    for (size_t i = 0; i < n; ++i) text[i] = text[start + i];
    text[n] = 0;
}
