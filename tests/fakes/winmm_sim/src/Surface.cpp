// The surface in normal mode: it answers the Identity Request, nothing else.

#include "SimState.h"

namespace winmm_sim {
namespace detail {

namespace {

bool IsIdentityRequest(const WireMessage& message)
{
    const std::vector<BYTE>& b = message.bytes;
    // The size test comes first and guards the indexing. b[2], the device ID in the MIDI standard,
    // is left open, so F0 7E 00 06 01 F7 and F0 7E 7F 06 01 F7 both match.
    return message.isSysEx && b.size() == 6 && b[0] == 0xF0 && b[1] == 0x7E && b[3] == 0x06 && b[4] == 0x01
           && b[5] == 0xF7;
}

class Surface : public Device {
public:
    Surface(UINT inPort, std::vector<BYTE> reply, DWORD delayMs)
        : m_inPort(inPort), m_reply(std::move(reply)), m_delayMs(delayMs)
    {
    }

    void Receive(const WireMessage& message) override
    {
        if (!IsIdentityRequest(message) || m_reply.empty()) {
            return;
        }
        // The delayed work captures copies rather than this, so it can run even if the Surface is
        // gone by then.
        const UINT inPort = m_inPort;
        const std::vector<BYTE> reply = m_reply;
        Later(m_delayMs, [inPort, reply] { SendSysEx(inPort, reply, 0); });
    }

private:
    const UINT m_inPort;
    const std::vector<BYTE> m_reply;
    const DWORD m_delayMs;
};

}  // namespace
}  // namespace detail

void AttachSurface(UINT inPort, UINT outPort, std::vector<BYTE> reply, DWORD delayMs)
{
    detail::AttachDevice(outPort, std::make_shared<detail::Surface>(inPort, std::move(reply), delayMs));
}

}  // namespace winmm_sim
