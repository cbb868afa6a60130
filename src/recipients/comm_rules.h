// The rules of the transmission settings: mailbox, relay station, relay
// destinations and F-code texts. Portable; each check returns 0 when the
// value passes, else a CommRuleError whose message CommRuleMessage gives.
#ifndef FAX_COMM_RULES_H
#define FAX_COMM_RULES_H

enum CommRuleError {
    kCommOk = 0,
    kMailboxIdRange,          // mailbox 1..200
    kMailboxPasswordDigits,   // empty or exactly 4 digits
    kRelayStationRange,       // station 1..99
    kRelayNoDestinations,     // relay without destinations
    kRelayTooManyDests,       // more than 20
    kDestGroupRange,          // group destination 1..9
    kDestStarThenDigit,       // '*' followed by a digit
    kDestRange,               // destination 1..99
    kDestCharacters,          // characters other than digits and '*'
    kFCodeCharacters,         // F-code: at most 20 of 0-9 * # blank
};

// The text of the message the dialogs show for the error (UTF-8), and the
// caption it goes with.
const char* CommRuleMessage(int error);
const char* CommRuleCaption(int error);

// A decimal text of 1 to maxDigits digits; its value, or -1.
int ParseDigits(const char* text, int maxDigits);

int CheckMailbox(const char* id, const char* password);
int CheckRelayStation(const char* id);
// A destination as typed into the dialog (with or without group send) or
// in its stored form ("005", "0#3", "00*", "0**", "05*"); out receives the
// stored form (3 characters and a terminator).
int NormalizeRelayDest(const char* typed, bool groupSend, char out[4]);
int CheckFCodeText(const char* text);

#endif
