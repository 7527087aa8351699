/*
 * Holds the wizard's wording and, for each page, the ordered actions that showing it performs on
 * the dialog. A page number indexes the layout table, where each entry pairs one text with its
 * steps; nothing here carries out a step, which is left to the caller. The two error texts stand
 * outside the table, since they belong to no page of their own.
 */
#include "WizardPages.h"

namespace wizard {

namespace {

// The nine texts, numbered as they are written; pages show them in another
// order.
const char* const kTexts[kPageCount] = {
    "Welcome to Glidedeck firmware update program.  This program will do an update on the firmware running on your "
    "control surface.  Please press 'Next' to begin.",
    "Step 1.  Please exit all MIDI related applications, make sure your Glidedeck is plugged in but remove all other "
    "MIDI devices from your computer.",
    "Step 2.  Please disconnect the USB connector from your Glidedeck.  While holding down Rewind, Stop, and Record "
    "on the lower area of the Glidedeck, plug the USB connector back in.",
    "Step 3.  Glidedeck should now be flashing Rewind, Stop, and Record.  If it is not please unplug the USB cable "
    "and try again.  ",
    "Your current Firmware Version is up to date.  You may continue to update your firmware or exit the updater.",
    "Step 4.  Please allow a few seconds for your PC to recognize the Glidedeck.  Normally, Windows will play a sound "
    "when it finds the device, and it may prompt you to do an automatic install if you have not updated before. "
    "There may be a short delay when \"Next\" is pressed.",
    "Step 5.  Your Glidedeck was found and is ready to be updated.  To download your new Firmware,  press Next.",
    "Step 6.  Updating The Glidedeck.  Please wait while update occurs.",
    "Step 7.  Update complete.  Please unplug your Glidedeck USB cable, wait 3 seconds, and plug it back in.",
};

using S = Step;

// Entries follow the Page enumeration, not the numbering of kTexts: page 2 (kUpToDate) shows
// kTexts[4] and page 3 shows kTexts[2]. Steps that set a button's caption appear just where it
// changes, so page 3 has to restore "Next" and "Previous" after page 2 has shown "Finish" and
// "Continue". The vectors are filled during static initialisation, so no other file's static
// initialiser may rely on this table.
const PageLayout kLayouts[kPageCount] = {
    {kTexts[0], {S::kMessageText, S::kShowNext, S::kHidePrevious, S::kHideProgress, S::kRefresh}},
    {kTexts[1], {S::kMessageText, S::kShowNext, S::kHidePrevious, S::kHideProgress, S::kRefresh}},
    {kTexts[4],
     {S::kMessageText, S::kHideProgress, S::kNextReadsFinish, S::kShowNext, S::kPreviousReadsContinue, S::kShowPrevious,
      S::kRefresh}},
    {kTexts[2],
     {S::kMessageText, S::kNextReadsNext, S::kShowNext, S::kPreviousReadsPrevious, S::kShowPrevious, S::kHideProgress,
      S::kRefresh}},
    {kTexts[3], {S::kMessageText, S::kShowNext, S::kShowPrevious, S::kHideProgress, S::kRefresh}},
    {kTexts[5], {S::kMessageText, S::kShowNext, S::kShowPrevious, S::kHideProgress, S::kRefresh}},
    {kTexts[6], {S::kMessageText, S::kShowNext, S::kShowPrevious, S::kHideProgress, S::kRefresh}},
    {kTexts[7], {S::kMessageText, S::kHideNext, S::kHidePrevious, S::kShowProgress, S::kRefresh}},
    {kTexts[8],
     {S::kLeaveUpdateMode, S::kMessageText, S::kHideProgress, S::kNextReadsFinish, S::kShowNext, S::kHidePrevious,
      S::kRefresh}},
};

}  // namespace

// The page is not checked, so the caller must keep it from 0 to 8. The reference is to the static
// table and stays valid until the program ends.
const PageLayout& LayoutOf(int page) { return kLayouts[page]; }

// The text tells the user to press Next, so it fits only while that button is visible.
const char* const kNoUpdateModeSurfaceText =
    "Error: Could not find Glidedeck control surface.  Check the cables to ensure it is properly connected and press "
    "Next to try again.";
// "Step 2" is the wording of kTexts[2], shown on page kRestartInUpdateMode; renumbering the steps
// means changing this text too.
const char* const kTransferFailedText =
    "I'm sorry, an error occured downloading the firmware. Please go back to Step 2 and retry.";

}  // namespace wizard
