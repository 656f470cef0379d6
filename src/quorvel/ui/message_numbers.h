#pragma once
// Names for the numbers of the messages the program shows (message_text gives
// the texts). One name per number, so every caller means the same message.
namespace qv::msg {

constexpr int kNoFormIndexEntry = 1;      // "Unable to access form index entry for the selected form"
constexpr int kNoRoomForBlank = 2;  // "No room remains to add additional blanks on this form"
constexpr int kCopiesCreateFailed = 4;
constexpr int kCopiesOpenFailed = 5;
constexpr int kCopyAddFailed = 6;
constexpr int kCopyReviseFailed = 8;
constexpr int kCopyDeleteFailed = 9;
constexpr int kNoCopies = 10;
constexpr int kNoDefaultCopy = 11;
constexpr int kLayoutOpenFailed = 13;
constexpr int kIndexAddFailed = 16;
constexpr int kIndexReviseFailed = 17;
constexpr int kIndexOpenFailed = 19;
constexpr int kOriginPrompt = 26;
constexpr int kNamePrompt = 27;
constexpr int kTypePrompt = 28;
constexpr int kPrintFlagPrompt = 29;
constexpr int kLengthPrompt = 30;
constexpr int kKeyFlagPrompt = 31;
constexpr int kPrinterDriverMissing = 33;
constexpr int kBlankTooLong = 34;        // "Blank length too long - conflict with next blank on same row or > max length"
constexpr int kNoBlankAbove = 36;
constexpr int kFirstCopyReached = 37;
constexpr int kLastCopyReached = 38;
constexpr int kIgnoreChanges = 39;
constexpr int kCopiesUpdateFailed = 45;
constexpr int kBlanksOnLine = 47;
constexpr int kBlanksOnLastLine = 48;
constexpr int kSelectForm = 49;
constexpr int kNotNumeric = 52;
constexpr int kInvalidDate = 53;
constexpr int kEnterKeyPrompt = 54;
constexpr int kNoKeyDefined = 55;
constexpr int kEnterPatternPrompt = 58;
constexpr int kPrinterNotReady = 60;
constexpr int kSelectPrinter = 61;
constexpr int kBlankHere = 62;  // "Unable to insert blank - A blank is already defined at this location"
constexpr int kNoCopiesInRange = 63;
constexpr int kStopPrompt = 64;
constexpr int kLoadNextForm = 65;
constexpr int kNoReverseFeed = 67;
constexpr int kTopMarginPrompt = 68;
constexpr int kLeftMarginPrompt = 69;
constexpr int kDeleteEntry = 70;
constexpr int kNoPrinterDrivers = 71;
constexpr int kNoReverseLineFeed = 72;
constexpr int kExitToDos = 73;
constexpr int kEraseData = 83;
constexpr int kTooManyBlanks = 84;
constexpr int kCalcTableFull = 85;
constexpr int kCalcFormatError = 87;
constexpr int kDeleteDependedOn = 88;
constexpr int kCalcCreateFailed = 89;
constexpr int kFormulaIncorrect = 90;
constexpr int kRangeTypePrompt = 91;
constexpr int kInvalidRange = 92;
constexpr int kCalcOpenFailed = 93;
constexpr int kFormulaPrompt = 94;
constexpr int kDependantsUseDelete = 95;
constexpr int kDestroyCalc = 96;
constexpr int kSelectLinkForm = 97;
constexpr int kSelectOriginBlank = 98;
constexpr int kSelectLinkBlank = 99;
constexpr int kSelectLinkDatabase = 100;
constexpr int kCalcOverflow = 104;
constexpr int kNoMemory = 108;
constexpr int kInvalidTime = 113;
constexpr int kPageMarksCreateFailed = 114;  // "Error creating the pagemark database"
constexpr int kHeadOutOfView = 118;
constexpr int kNoRecordManager = 124;
constexpr int kAbortPrompt = 125;
constexpr int kLinkNotFound = 126;      // "Unable to find link !!! Re-establish link in form layout mode."
constexpr int kEditDefaults = 127;

}  // namespace qv::msg

