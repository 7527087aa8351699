#include "AtmelX.h"

#include "UIManager.h"
#include "XMIDIPortNames.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>

using namespace UpdateProtocol;

namespace {

constexpr char kNormalModeName[] = "Glidedeck";
constexpr char kUpdateModeName[] = "Glidedeck Update Mode";
// Ports of a MIDI loopback driver, never the surface.
constexpr char kSkippedPrefix[] = "MIDI Yoke";
// The name Windows gives a generic USB MIDI device.
constexpr char kGenericPrefix[] = "USB Audio Device";

// A word's high byte stands at an odd image offset and goes out as "C".
bool IsHighByte(int n) { return n % 2 != 0; }

bool StartsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

bool MayBeTheSurface(const char* name, const char* exactName)
{
    if (StartsWith(name, kSkippedPrefix)) {
        return false;
    }
    return StartsWith(name, kGenericPrefix) || std::strcmp(name, exactName) == 0;
}

// The first output port named exactly `name`; the count is read again on
// every step, as ports may come and go.
bool FindOutputNamed(const char* name, UINT& index)
{
    for (UINT out = 0; out < midiOutGetNumDevs(); ++out) {
        char outName[MAXPNAMELEN];
        if (GetOutPortName(out, outName) && std::strcmp(outName, name) == 0) {
            index = out;
            return true;
        }
    }
    return false;
}

// A port the system refuses to close may still call back into its object, so
// the object is then leaked rather than freed under the system.
template <typename Port>
void CloseAndDestroy(std::unique_ptr<Port>& port)
{
    if (!port) {
        return;
    }
    try {
        port->Close();
        port.reset();
    } catch (const std::exception&) {
        port.release();
    }
}

}  // namespace

AtmelX::AtmelX(XMIDIClock& clock, FirmwareImage image) : m_clock(clock), m_image(image) {}

AtmelX::~AtmelX() { ClosePorts(); }

bool AtmelX::FindSurface()
{
    return FindPair(kNormalModeName, kIdentityRequest.data(), kIdentityRequest.size(), &AtmelX::CheckFirmwareVersion);
}

bool AtmelX::FindUpdateModeSurface()
{
    return FindPair(kUpdateModeName, kUpdateModeProbe.data(), kUpdateModeProbe.size(), &AtmelX::WaitForAck);
}

bool AtmelX::FindPair(const char* exactName, const BYTE* probe, DWORD probeLength, ReplyTest answered)
{
    ClosePorts();
    for (UINT in = 0; in < midiInGetNumDevs(); ++in) {
        char name[MAXPNAMELEN];
        try {
            GetInPortName(in, name);
        } catch (const std::exception&) {
            continue;
        }
        UINT out = 0;
        if (!MayBeTheSurface(name, exactName) || !FindOutputNamed(name, out)) {
            continue;
        }
        // A port error makes this probe fail; the search goes on.
        try {
            OpenPair(in, out);
            m_inPort->StartRecording();
            SendSysEx(probe, probeLength);
        } catch (const std::exception&) {
            continue;
        }
        if ((this->*answered)()) {
            return true;
        }
    }
    return false;
}

// A port that fails to open stays closed: a closed output port sends nothing
// and a closed input port delivers nothing, so the probe then times out.
void AtmelX::OpenPair(UINT inIndex, UINT outIndex)
{
    ClosePorts();
    m_inPort.reset(new XMIDIInDevice(inIndex, this, m_clock));
    try {
        m_inPort->Open(inIndex);
    } catch (const std::exception&) {
    }
    m_outPort.reset(new XMIDIOutDevice(outIndex, m_clock));
    try {
        m_outPort->Open(outIndex);
    } catch (const std::exception&) {
    }
    SetOutPort(m_outPort.get());
}

void AtmelX::ClosePorts()
{
    SetOutPort(nullptr);
    CloseAndDestroy(m_inPort);
    CloseAndDestroy(m_outPort);
}

bool AtmelX::DownloadFirmware()
{
    try {
        return SendImage();
    } catch (const std::exception&) {
        return false;
    }
}

bool AtmelX::SendImage()
{
    m_image.UseBuiltIn();
    if (!SendAndWait(kErase.data(), kErase.size()) || !SetAddress(0, 0)) {
        return false;
    }
    // A partial last page is not sent.
    const int pages = std::min(std::max(m_image.size, 0) / kPageBytes, kMaxPages);
    if (UIManager* dialog = CurrentDialog()) {
        dialog->SetProgressRange(pages * kPageBytes);
    }
    int n = 0;
    for (int page = 0; page < pages; ++page) {
        int resends = 0;
        m_clock.Sleep(kPagePauseMs);
        for (int i = 0; i < kPageBytes; ++i, ++n) {
            SendSysEx(DataByte(n), kDataByteLength);
            if (UIManager* dialog = CurrentDialog()) {
                dialog->SetProgressPos(n);
            }
            if (!DeliverDataByte(n, resends)) {
                return false;
            }
        }
        // The page buffer is written to the page of the address set here.
        const int word = page * kWordsPerPage;
        if (!SetAddress(static_cast<BYTE>(word >> 8), static_cast<BYTE>(word & 0xFF))
            || !SendAndWait(kPageWrite.data(), kPageWrite.size())) {
            return false;
        }
    }
    return true;
}

const BYTE* AtmelX::DataByte(int n) const { return DataByteMessage(IsHighByte(n), m_image.data[n]); }

// A byte acknowledged at its first wait renews the page's budget of resends;
// one acknowledged later (at the second wait, or after a resend) does not.
bool AtmelX::DeliverDataByte(int n, int& resends)
{
    if (WaitForAck()) {
        resends = 0;
        return true;
    }
    return RedeliverDataByte(n, resends);
}

// Byte n missed its first wait: wait once more, then resend while the page's
// budget lasts.
bool AtmelX::RedeliverDataByte(int n, int& resends)
{
    if (WaitForAck()) {
        return true;
    }
    while (resends < kMaxResends) {
        ++resends;
        if (IsHighByte(n) ? ResendWord(n, resends) : SendAndWait(DataByte(n), kDataByteLength)) {
            return true;
        }
    }
    return false;
}

// A "C" stores its word in the boot loader's page buffer and advances the
// address. A lost acknowledgement cannot be told from a lost "C", and sending
// a stored "C" again would store the word twice and shift the rest of the
// page. So the word goes again whole: its address, its "c" and its "C", each
// waited for as a data byte is (a "C" missed again starts the word over),
// all on the page's budget. The page write sets the page's address anyway.
bool AtmelX::ResendWord(int highByte, int& resends)
{
    const int word = highByte / 2;
    if (!SetAddress(static_cast<BYTE>(word >> 8), static_cast<BYTE>(word & 0xFF))) {
        return false;
    }
    const int lowByte = highByte - 1;
    return (SendAndWait(DataByte(lowByte), kDataByteLength) || RedeliverDataByte(lowByte, resends))
           && (SendAndWait(DataByte(highByte), kDataByteLength) || RedeliverDataByte(highByte, resends));
}

bool AtmelX::SendAndWait(const BYTE* message, DWORD length)
{
    SendSysEx(message, length);
    return WaitForAck();
}

void AtmelX::LeaveUpdateMode()
{
    try {
        SendSysEx(kLeave.data(), kLeave.size());
    } catch (const std::exception&) {
        // The ports are closed all the same.
    }
    ClosePorts();
}

bool AtmelX::WaitForAck()
{
    std::array<BYTE, kMakerHeader.size()> header;
    return m_reply.Await(m_clock, kReplyTimeoutMs, 0, header.data(), header.size()) && header == kMakerHeader;
}

bool AtmelX::CheckFirmwareVersion()
{
    std::array<BYTE, kCurrentRevision.size()> revision;
    return m_reply.Await(m_clock, kReplyTimeoutMs, kRevisionOffset, revision.data(), revision.size())
           && revision == kCurrentRevision;
}

bool AtmelX::SetAddress(BYTE high, BYTE low)
{
    // A set-address that went unacknowledged may still be in the port; what
    // follows it is the same address again (a word sent again) or the end of
    // the transfer, so its bytes are left as they are.
    BYTE message[kSetAddressLength];
    BuildSetAddress(high, low, message);
    if (!std::equal(std::begin(message), std::end(message), std::begin(m_setAddress))) {
        std::copy(std::begin(message), std::end(message), std::begin(m_setAddress));
    }
    try {
        SendSysEx(m_setAddress, kSetAddressLength);
    } catch (const std::exception&) {
        return false;
    }
    return WaitForAck();
}

void AtmelX::SendSysEx(const BYTE* data, DWORD length)
{
    m_reply.Clear(data, length);
    XMIDITransmitter::SendSysEx(data, length);
}

void AtmelX::OnSysEx(const BYTE* data, DWORD length) { m_reply.Store(data, length); }
