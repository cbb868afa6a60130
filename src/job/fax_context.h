// The one record of an entry-point call, shared by every dialog of the call.
// Portable: handles and window procedures are kept as opaque pointers.
#ifndef FAX_CONTEXT_H
#define FAX_CONTEXT_H

#include <stdint.h>
#include "fax_records.h"
#include "phonebook_store/account_records.h"

enum {
    kHelpPathCap = 261,
    kPhonebookPathCap = 361,
    kFolderCap = 273,
};

struct FaxContext {
    void* moduleInstance;
    FaxWChar helpPath[kHelpPathCap];
    FaxWChar phonebookPath[kPhonebookPathCap];
    FaxWChar phonebookTempPath[kPhonebookPathCap];
    FaxWChar phonebookFolder[kFolderCap];
    FaxWChar phonebookRegKey[kFolderCap];
    FaxWChar importFilePath[kFolderCap];
    uint32_t allowedOptions;   // bit 0: G4 may be chosen; bit 1: speed dial up to 999
    uint32_t optionMask;
    uint32_t noPhonebook;
    int32_t speedDialMax;
    uint32_t speedDialInput;
    int32_t commModeIdsRecipient[4];
    int32_t commModeIdsPhonebook[4];
    int32_t recipientCount;
    RecipientEntry recipients[kMaxRecipients];
    uint32_t delayedSend;
    int32_t delayHour;
    int32_t delayMinute;
    AccountDetails workingAccount;
    AccountDetails recipientAccounts[kMaxRecipients];
    RecipientEntry workingEntry;
    RecipientEntry defaultEntry;
    int32_t pickedCount;
    RecipientEntry pickedRecipients[kMaxRecipients];
    AccountDetails* pickedAccounts;
    GroupRecord groupRecord;
    uint32_t recipientMode;    // 1 job, 0 phonebook maintenance only
    uint32_t callerFlags;
    FaxWChar senderName[31];
    FaxWChar senderFax[31];
    FaxWChar senderCompany[60];
    FaxWChar senderTel[47];
    FaxWChar senderEmail[60];
    uint32_t printCoverSheet;
    uint32_t coverShowRecipients;
    uint32_t coverShowSender;
    uint32_t coverPaperSize;
    uint32_t coverRecipientMode;
    FaxWChar coverRecipientText[32];
    FaxWChar coverNote[2561];
    FaxCoverText* coverText;
    int32_t paperSizeIds[3];
    void* printerHandle;
    void* previewDefaultProc;
    void* previewDrawProc;
    // Key of the password encoding; the configured one or kDefaultPasswordKey.
    uint8_t passwordKey[4];
};

// The portable part of the set-up: the defaults of a fresh, zero-filled
// context for the given caller flags (no registry, no printer).
void ApplyContextDefaults(FaxContext* ctx, FaxCoverText* cover, uint32_t flags, void* printer);

#endif  // FAX_CONTEXT_H
