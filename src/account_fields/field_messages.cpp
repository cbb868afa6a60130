/*
 * Defines the UTF-16 texts that the header declares, each written through FAX_TEXT so that its
 * literal matches the build's FaxWChar.
 */
#include "account_fields/field_messages.h"

// The same sentence is also returned, as 8-bit text, by AccountRuleMessage for kAccountFaxMissing.
const FaxWChar kTextFaxMissing[] = FAX_TEXT("請輸入一個傳真號碼。");
const FaxWChar kTextAccountExists[] = FAX_TEXT("此帳戶已經存在於現在的傳真電話簿中。");
const FaxWChar kTextEnterGroupName[] = FAX_TEXT("請輸入一個群組名稱。");
const FaxWChar kTextBadMailboxId[] = FAX_TEXT("必須輸入信箱ID(1 - 200)才可以進行機密傳真。");
const FaxWChar kTextBadMailboxPassword[] = FAX_TEXT("必須輸入四位數密碼才可以進行機密傳真。");
const FaxWChar kTextBadRelayStation[] = FAX_TEXT("必須輸入中繼局ID(1 - 99)才可以進行中繼傳真。");
const FaxWChar kTextNoRelayDests[] = FAX_TEXT("目的地ID必須新增至目的地清單才可以進行中繼傳真。");
const FaxWChar kTextBadGroupDest[] = FAX_TEXT("必須輸入群組目的地ID 1 - 9才可以進行中繼傳真。");
const FaxWChar kTextBadSpeedDialDest[] = FAX_TEXT("在中繼傳真的目的地清單中輸入短縮號碼時，'*'(短縮撥號)之後不必數字。");
const FaxWChar kTextBadDest[] = FAX_TEXT("必須輸入目的地ID 1 - 99才可以進行中繼傳真。");
