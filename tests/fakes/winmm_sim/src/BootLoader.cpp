// The surface's boot loader: the AVR109 commands carried in SysEx, a page
// buffer and a flash memory of its own, and scripted faults.

#include "SimState.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace winmm_sim {
namespace detail {
namespace {

// Each SysEx message sent to the output port arrives in Receive, which numbers it, checks its
// header, lets Carry run the command and sends a one-byte verdict back through the paired input
// port. Programming is stateful: 'A' sets a word address, 'c' latches a low byte, 'C' stores the
// pair and steps the address, and 'm' copies the page buffer into the flash. The functions at the
// end find the device through its output port to read its state or to script faults by message
// number. The simulation's lock guards all of this and is released before an answer goes out.
constexpr std::size_t kHeaderLength = 6;
constexpr std::size_t kWordsPerPage = kFlashPageBytes / 2;
constexpr BYTE kDone = 0x0D;    // "\r"
constexpr BYTE kFailed = 0x3F;  // "?"

// What it answers to one message instead of its acknowledgement.
struct Fault {
    bool drop = false;
    DWORD delayMs = 0;
    // An empty vector still replaces the answer; only an absent one keeps the normal
    // acknowledgement.
    std::optional<std::vector<BYTE>> reply;
};

class BootLoaderDevice : public Device {
public:
    explicit BootLoaderDevice(UINT inPort) : m_inPort(inPort)
    {
        m_state.flash.assign(kFlashPages * kFlashPageBytes, 0xFF);
        m_pageBuffer.fill(0xFF);
    }

    void Receive(const WireMessage& message) override
    {
        if (!message.isSysEx) {
            return;
        }
        std::vector<BYTE> answer;
        Fault fault;
        {
            State& state = Sim();
            std::lock_guard<std::mutex> lock(state.lock);
            // Each SysEx message takes a number, counted from 0, even when it is malformed or
            // ignored; short messages take none. Scripted faults depend on this count.
            const std::size_t number = m_state.received++;
            if (number >= m_silentFrom) {
                return;
            }
            const std::vector<BYTE> header = MakerHeader();
            // Eight bytes are the least: six of header, the letter and the closing byte. Carry
            // relies on this when it subtracts the same lengths from the unsigned size.
            if (message.bytes.size() < kHeaderLength + 2
                || !std::equal(header.begin(), header.end(), message.bytes.begin())) {
                m_state.commands += '-';
                return;
            }
            answer = header;
            // The command takes effect before faults are looked at, so a dropped or replaced
            // acknowledgement still leaves the flash and address changed. A normal answer is F0 00
            // 20 3C 02 02 0D F7.
            answer.push_back(Carry(message.bytes) ? kDone : kFailed);
            answer.push_back(0xF7);
            auto scripted = m_faults.find(number);
            if (scripted != m_faults.end()) {
                fault = scripted->second;
            }
        }
        if (fault.drop) {
            return;
        }
        if (fault.reply) {
            answer = *fault.reply;
        }
        const UINT inPort = m_inPort;
        // Sent without the lock, because SendSysEx takes it again. The work holds copies and not
        // this device, so it can run after the device is gone.
        Later(fault.delayMs, [inPort, answer] { SendSysEx(inPort, answer, 0); });
    }

    // The caller holds the simulation's lock for these.
    BootLoaderState Snapshot() const { return m_state; }
    // A second fault for the same message replaces the first, so a delay and a replaced reply do
    // not add up.
    void Script(std::size_t message, Fault fault) { m_faults[message] = std::move(fault); }
    void SilentFrom(std::size_t message) { m_silentFrom = message; }

private:
    // Carries out one command (bytes: header, letter, arguments, F7); false
    // when it cannot.
    bool Carry(const std::vector<BYTE>& bytes)
    {
        const char command = static_cast<char>(bytes[kHeaderLength]);
        m_state.commands += command;
        const std::size_t arguments = bytes.size() - kHeaderLength - 2;
        // Without arguments this points at the closing byte, so each case checks the count before
        // it reads through it.
        const BYTE* a = &bytes[kHeaderLength + 1];
        if (bytes.back() != 0xF7) {
            return Error(command, "no F7 at the end");
        }
        switch (command) {
        case 'e':
            if (arguments != 0) {
                return Error(command, "takes no arguments");
            }
            std::fill(m_state.flash.begin(), m_state.flash.end(), 0xFF);
            return true;
        case 'A':
            if (arguments != 3 || a[0] > 0x7F || a[1] > 0x7F || a[2] > 0x03) {
                return Error(command, "needs high, low and flags, each below 80, flags below 04");
            }
            // Each argument carries seven bits and the flags supply both missing top bits. For 01,
            // 45, 02: 01 gives 0100, 45 stays, and flag 2 shifted by 6 gives 80, so the address is
            // 01C5.
            m_address = static_cast<WORD>((a[0] | (a[2] & 1) << 7) << 8 | a[1] | (a[2] & 2) << 6);
            return true;
        case 'c':
        case 'C': {
            if (arguments != 2 || a[0] > 0x7F || a[1] > 0x01) {
                return Error(command, "needs a value below 80 and a bit 7 of 00 or 01");
            }
            const BYTE value = static_cast<BYTE>(a[0] | a[1] << 7);
            if (command == 'c') {
                // The address does not move until 'C'. A 'C' with no new 'c' before it uses the
                // last low byte again.
                m_lowByte = value;
                return true;
            }
            // The address wraps inside the buffer here but keeps counting in m_address. After the
            // last word of a page it points to the next page, so 'm' needs a new 'A' to hit the
            // page just filled.
            const std::size_t place = (m_address % kWordsPerPage) * 2;
            m_pageBuffer[place] = m_lowByte;
            m_pageBuffer[place + 1] = value;
            ++m_address;
            return true;
        }
        case 'm': {
            const std::size_t page = m_address / kWordsPerPage;
            if (arguments != 0 || page >= kFlashPages) {
                return Error(command, "takes no arguments and an address inside the flash");
            }
            // The whole page is overwritten, so words that were not loaded become FF.
            std::copy(m_pageBuffer.begin(), m_pageBuffer.end(), m_state.flash.begin() + page * kFlashPageBytes);
            m_pageBuffer.fill(0xFF);
            return true;
        }
        case 'L': m_state.left = true; return true;
        case 'x': return true;
        default: return Error(command, "unknown command");
        }
    }

    bool Error(char command, const char* why)
    {
        m_state.errors.push_back(std::string(1, command) + ": " + why);
        return false;
    }

    const UINT m_inPort;
    BootLoaderState m_state;
    std::array<BYTE, kFlashPageBytes> m_pageBuffer;
    WORD m_address = 0;
    BYTE m_lowByte = 0xFF;
    std::map<std::size_t, Fault> m_faults;
    std::size_t m_silentFrom = SIZE_MAX;
};

// The boot loader on outPort; the caller holds the lock.
BootLoaderDevice& BootLoaderOn(State& state, UINT outPort)
{
    auto* device = dynamic_cast<BootLoaderDevice*>(state.outPorts.at(outPort).device.get());
    // The cast gives null both for a port without a device and for one with another kind of
    // device.
    if (device == nullptr) {
        throw std::logic_error("test: no boot loader on this output port");
    }
    return *device;
}

void ScriptFault(UINT outPort, std::size_t message, Fault fault)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    BootLoaderOn(state, outPort).Script(message, std::move(fault));
}

}  // namespace
}  // namespace detail

using namespace detail;

void AttachBootLoader(UINT inPort, UINT outPort) { AttachDevice(outPort, std::make_shared<BootLoaderDevice>(inPort)); }

BootLoaderState BootLoader(UINT outPort)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    return BootLoaderOn(state, outPort).Snapshot();
}

void DropAck(UINT outPort, std::size_t message)
{
    Fault fault;
    fault.drop = true;
    ScriptFault(outPort, message, fault);
}

void DelayAck(UINT outPort, std::size_t message, DWORD delayMs)
{
    Fault fault;
    fault.delayMs = delayMs;
    ScriptFault(outPort, message, fault);
}

void ReplaceAck(UINT outPort, std::size_t message, std::vector<BYTE> reply)
{
    Fault fault;
    fault.reply = std::move(reply);
    ScriptFault(outPort, message, fault);
}

void FallSilent(UINT outPort, std::size_t fromMessage)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    // With fromMessage 3, messages 0 to 2 are answered as usual; later ones are counted but
    // neither carried out nor logged.
    BootLoaderOn(state, outPort).SilentFrom(fromMessage);
}

}  // namespace winmm_sim
