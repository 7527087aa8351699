#pragma once

#include "FirmwareImage.h"
#include "UpdateMessages.h"
#include "UpdateReply.h"
#include "XMIDIClock.h"
#include "XMIDIInDevice.h"
#include "XMIDIOutDevice.h"
#include "XMIDIReceiver.h"
#include "XMIDITransmitter.h"

#include <windows.h>

#include <array>
#include <memory>

// The update protocol engine. It finds the surface's MIDI port pair, checks
// its firmware revision, finds it again in update mode and sends the firmware
// image to its boot loader page by page, each message acknowledged. It is the
// receiver of its input port and the transmitter through its output port.
//
// One operation runs at a time (the wizard calls them one after another):
// the searches on the user-interface thread, the transfer and the leave
// command on the wizard's worker thread. Replies arrive on the MIDI callback
// thread. Port errors never leave the protocol operations; only SendSysEx
// raises them, as the transmitter's does, and construction raises when the
// system cannot create an event.
class AtmelX : public XMIDIReceiver, public XMIDITransmitter {
public:
    // How long a reply is waited for.
    static constexpr DWORD kReplyTimeoutMs = 5000;
    // The pause before each page, while the boot loader writes the last one.
    static constexpr DWORD kPagePauseMs = 200;
    // Resends a page may spend between two bytes acknowledged at once. A
    // high byte is resent with its whole word, which counts as one.
    static constexpr int kMaxResends = 4;

    // The clock times the waits and pauses here and in the ports. An image
    // given here is sent in place of the built-in one.
    explicit AtmelX(XMIDIClock& clock = XMIDISystemClock(), FirmwareImage image = FirmwareImage());
    // Closes the ports; sends nothing.
    ~AtmelX() override;

    AtmelX(const AtmelX&) = delete;
    AtmelX& operator=(const AtmelX&) = delete;

    // Searches for the surface in normal mode and leaves the pair it probed
    // last open; true when it answered the Identity Request with the current
    // firmware revision.
    bool FindSurface();
    // Searches for the surface in update mode and leaves the pair it probed
    // last open; true when its boot loader acknowledged the probe.
    bool FindUpdateModeSurface();
    // Sends the image through the pair a successful FindUpdateModeSurface
    // left open; true when every step was acknowledged. Reports progress to
    // the dialog, if there is one.
    bool DownloadFirmware();
    // Tells the boot loader to leave programming mode (no acknowledgement is
    // awaited), then closes the ports.
    void LeaveUpdateMode();
    // Closes and destroys both ports. A port the system refuses to close may
    // still call back into its object, which is then kept alive (leaked).
    void ClosePorts();

    // Wait up to kReplyTimeoutMs for a reply since the last send; false when
    // none came or it is not the expected one (a copy of the message sent,
    // as a port that echoes gives, never is). A wait sees the same reply as
    // the one before it: only a send clears it.
    bool WaitForAck();
    bool CheckFirmwareVersion();
    bool SetAddress(BYTE high, BYTE low);

    // Clears the reply, then sends; raises the output port's errors, as the
    // transmitter does.
    void SendSysEx(const BYTE* data, DWORD length) override;
    // On the MIDI callback thread: keeps the chunk as the reply.
    void OnSysEx(const BYTE* data, DWORD length) override;

private:
    using ReplyTest = bool (AtmelX::*)();

    bool FindPair(const char* exactName, const BYTE* probe, DWORD probeLength, ReplyTest answered);
    void OpenPair(UINT inIndex, UINT outIndex);
    bool SendImage();
    // The data-byte message of image byte n.
    const BYTE* DataByte(int n) const;
    // Wait for byte n's acknowledgement after its send, resending on the
    // page's budget of resends (`resends` spent so far).
    bool DeliverDataByte(int n, int& resends);
    bool RedeliverDataByte(int n, int& resends);
    bool ResendWord(int highByte, int& resends);
    bool SendAndWait(const BYTE* message, DWORD length);

    XMIDIClock& m_clock;
    FirmwareImage m_image;
    UpdateReply m_reply;
    std::unique_ptr<XMIDIInDevice> m_inPort;
    std::unique_ptr<XMIDIOutDevice> m_outPort;
    // The last set-address message. It changes only after a later message
    // was acknowledged, so the port has finished with it by then.
    BYTE m_setAddress[UpdateProtocol::kSetAddressLength] = {};
};
