// Line fitting, the driver's wrapped texts and the page layout on arbitrary
// text and character widths (zero and wider than the line included).
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "cover/cover_layout.h"

namespace {

// Widths 0..599 by character, so that some are wider than a whole line.
bool Widths(void*, const FaxWChar* text, size_t n, int* width) {
    long w = 0;
    for (size_t i = 0; i < n; ++i) w += (text[i] * 37u) % 600u;
    *width = static_cast<int>(std::min<long>(w, 1 << 30));
    return true;
}

const TextMeasurer kMeasure = {nullptr, Widths};

CoverString Take(const uint8_t*& data, size_t& size, size_t maxUnits) {
    CoverString text;
    while (size >= 2 && text.size() < maxUnits) {
        FaxWChar c = static_cast<FaxWChar>(data[0] | data[1] << 8);
        data += 2;
        size -= 2;
        if (c == 0) break;  // ends this field
        if (c < 0x20 && c != u'\n' && c != u'\r') c = u';';  // a few control codes stand for ';'
        text += c;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    ++data;
    --size;
    const CoverString note = Take(data, size, kCoverNoteChars);
    for (int semicolon : {0, 1}) {
        const CoverString wrapped = WrapCoverLines(kMeasure, note, semicolon);
        const size_t limit = semicolon ? kCoverRecipientLines : kCoverNoteLines;
        const size_t lineFeeds = static_cast<size_t>(std::count(wrapped.begin(), wrapped.end(), u'\n'));
        if (lineFeeds > limit || wrapped.size() > note.size() + limit) __builtin_trap();
        if (wrapped.size() >= kCoverBlockUnits) __builtin_trap();
    }

    CoverPage page;
    page.paper = flags & 1;
    page.pageHeight = CoverPageHeight(page.paper);
    page.showSender = flags & 2;
    page.showRecipients = flags & 4;
    page.customRecipients = flags & 8;
    page.note = note;
    page.senderName = Take(data, size, 30);
    page.senderCompany = Take(data, size, 59);
    page.senderTel = Take(data, size, 46);
    page.customText = Take(data, size, 31);
    page.recipients = Take(data, size, kCoverJoinLimit);
    page.labelFrom = page.labelTo = page.labelNote = page.labelTel = page.labelFax = CoverString(1, u'L');
    std::vector<PlacedText> placed;
    LayoutCoverPage(page, kMeasure, &placed);
    int y = kCoverTop;
    for (const PlacedText& t : placed) {
        if (t.x != kCoverLeft || t.y < y) __builtin_trap();  // top to bottom
        y = t.y;
    }
    return 0;
}
