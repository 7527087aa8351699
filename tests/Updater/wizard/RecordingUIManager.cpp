/*
 * Turns the calls made on the dialog into short lines that a test compares in order. A page text
 * is looked up in a table of nine and recorded by its index, while progress positions just raise a
 * counter. Lines and counter share one lock, because a transfer's worker thread records while the
 * test thread may be reading.
 */
#include "RecordingUIManager.h"

// The index is the number in a "text N" line, not the page number: the up-to-date text is 4 here,
// though page 2 shows it. Lookup compares whole strings, so double and trailing spaces count.
const char* const kWizardTexts[9] = {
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

void RecordingUIManager::SetProgressPos(int)
{
    std::lock_guard<std::mutex> hold(m_lock);
    ++m_positions;
}

void RecordingUIManager::SetMessageText(const char* text)
{
    for (int i = 0; i < 9; ++i) {
        if (std::string(text) == kWizardTexts[i]) {
            Record("text " + std::to_string(i));
            return;
        }
    }
    // A text outside the table is kept in full, so a failed comparison shows what was sent.
    Record(std::string("unknown text: ") + text);
}

std::vector<std::string> RecordingUIManager::Take()
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<std::string> lines;
    lines.swap(m_lines);
    return lines;
}

int RecordingUIManager::ProgressPositions()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_positions;
}

void RecordingUIManager::Record(const std::string& line)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_lines.push_back(line);
    }
    // The hook runs after the lock is released, so it can block or call Take without a deadlock.
    // The line is already stored by then.
    if (hook) {
        hook(line);
    }
}
