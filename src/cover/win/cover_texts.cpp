// The cover texts handed to the driver by StartDocFaxEx: each text broken
// into lines with the preview's font and width, in a block of its own.
#include <windows.h>

#include <string.h>

#include "cover/win/cover_sheet.h"
#include "job/fax_context.h"
#include "platform/sysio.h"

namespace {

// Wraps one text and stores a zero-filled global block in *slot; if wrapping fails the block is
// still stored and holds empty text, and *slot is null only when the allocation fails.
void MakeBlock(FaxContext* ctx, FaxWChar** slot, CoverString text, int semicolonMode) {
    CoverString wrapped;
    WrapCoverText(ctx, &text, &wrapped, semicolonMode);
    FaxWChar* block = static_cast<FaxWChar*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kCoverTextBlockSize));
    *slot = block;
    if (!block) return;
    // At most kCoverBlockUnits - 1 units are copied, so a longer wrapped text is cut short.
    const size_t units = wrapped.size() < kCoverBlockUnits - 1u ? wrapped.size() : kCoverBlockUnits - 1u;
    memcpy(block, wrapped.data(), units * sizeof(FaxWChar));
}

}  // namespace

// Measures lines with a font chosen at kCoverFontTenths on the desktop's DC. Returns 0 with
// *wrapped left empty when the font or DC can't be had. On success it empties *text.
int WrapCoverText(FaxContext* ctx, CoverString* text, CoverString* wrapped, int semicolonMode) {
    wrapped->clear();
    LOGFONTW chosen;
    if (!ChooseCoverFont(kCoverFontTenths, 1.0, kCoverDpi, &chosen)) return 0;
    HFONT font = CreateFontIndirectW(&chosen);
    if (!font) return 0;
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    if (!dc) {
        DeleteObject(font);
        return 0;
    }
    HGDIOBJ old = SelectObject(dc, font);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SetTextColor(dc, RGB(0, 0, 0));
    *wrapped = WrapCoverLines(DcMeasurer(&dc), *text, semicolonMode);
    text->clear();
    // The old font goes back into the DC before the new one is deleted, since a font still
    // selected into a DC can't be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(desktop, dc);
    return 1;
}

// Returns 0 without touching any slot when cover printing is off. A slot whose condition below is
// not met keeps what it held.
int FillCoverTexts(FaxCoverText* cover, FaxContext* ctx) {
    if (!cover || !ctx || cover->printCover != 1) return 0;
    // Display mode 1 with context mode 0 wraps the joined names in semicolon mode 1. Display mode
    // 2 with context mode 1 wraps the typed text in mode 0.
    if (cover->recipientDisplay == 1 && ctx->coverRecipientMode == 0)
        MakeBlock(ctx, &cover->recipientsText,
                  JoinRecipientNames(ctx->recipients, ctx->recipientCount, SystemIO()), 1);
    if (cover->recipientDisplay == 2 && ctx->coverRecipientMode == 1)
        MakeBlock(ctx, &cover->customRecipientText, ctx->coverRecipientText, 0);
    MakeBlock(ctx, &cover->noteText, ctx->coverNote, 0);
    if (cover->showSender == 1) {
        MakeBlock(ctx, &cover->senderNameText, ctx->senderName, 0);
        MakeBlock(ctx, &cover->senderFaxText, ctx->senderFax, 0);
        MakeBlock(ctx, &cover->senderCompanyText, ctx->senderCompany, 0);
        MakeBlock(ctx, &cover->senderTelText, ctx->senderTel, 0);
        MakeBlock(ctx, &cover->senderEmailText, ctx->senderEmail, 0);
    }
    return 1;
}
