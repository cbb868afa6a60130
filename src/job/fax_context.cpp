/*
 * Fills a freshly zeroed context with the portable defaults. Bits 0-1 of the caller flags go to
 * allowedOptions, bit 2 turns on the cover sheet and bit 3 picks cover paper size 1. The default
 * password key is also set, which the Windows set-up may replace from the registry.
 */
#include "fax_context.h"

#include <string.h>

#include "password.h"

void ApplyContextDefaults(FaxContext* ctx, FaxCoverText* cover, uint32_t flags, void* printer) {
    // Each mode id list ends in -1.
    static const int32_t kRecipientModes[4] = {1050, 1051, 1052, -1};
    static const int32_t kPhonebookModes[4] = {1050, 1053, 1052, -1};
    for (int i = 0; i < 4; ++i) {
        ctx->commModeIdsRecipient[i] = kRecipientModes[i];
        ctx->commModeIdsPhonebook[i] = kPhonebookModes[i];
    }
    ctx->optionMask = 3;
    ctx->allowedOptions = flags & ctx->optionMask;
    ctx->defaultEntry = RecipientEntry{};
    // Both mode characters start at '0'; the job text looks for '1' (relay) and '4' (mailbox) in
    // specialMode.
    ctx->defaultEntry.specialMode = '0';
    ctx->defaultEntry.relayPrint = '0';
    ctx->callerFlags = flags;
    ctx->paperSizeIds[0] = 1070;
    ctx->paperSizeIds[1] = 1071;
    ctx->paperSizeIds[2] = -1;
    ctx->printerHandle = printer;
    ctx->coverShowRecipients = 1;
    ctx->previewDefaultProc = nullptr;
    ctx->previewDrawProc = nullptr;
    ctx->coverText = cover;
    memcpy(ctx->passwordKey, kDefaultPasswordKey, sizeof ctx->passwordKey);
    // A null text pointer marks a cover block that FillCoverTexts has not made.
    if (cover) {
        cover->paperSize = (flags & 8) ? 1 : 0;
        cover->printCover = 0;
        cover->recipientDisplay = 1;
        cover->showSender = 0;
        cover->recipientsText = nullptr;
        cover->customRecipientText = nullptr;
        cover->noteText = nullptr;
        cover->senderNameText = nullptr;
        cover->senderCompanyText = nullptr;
        cover->senderFaxText = nullptr;
        cover->senderTelText = nullptr;
        cover->senderEmailText = nullptr;
    }
    ctx->printCoverSheet = (flags & 4) ? 1 : 0;
    ctx->coverPaperSize = (flags & 8) ? 1 : 0;
}
