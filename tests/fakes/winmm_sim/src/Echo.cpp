// A port pair that loops back: a cable from the output to the input, or a
// driver's soft thru.

#include "SimState.h"

namespace winmm_sim {
namespace detail {

namespace {

class Echo : public Device {
public:
    explicit Echo(UINT inPort) : m_inPort(inPort) {}

    void Receive(const WireMessage& message) override
    {
        if (message.isSysEx) {
            SendSysEx(m_inPort, message.bytes, 0);
            return;
        }
        const std::vector<BYTE>& b = message.bytes;
        SendShortMessage(m_inPort,
                         static_cast<DWORD>(b[0]) | static_cast<DWORD>(b[1]) << 8 | static_cast<DWORD>(b[2]) << 16, 0);
    }

private:
    const UINT m_inPort;
};

}  // namespace
}  // namespace detail

void AttachEcho(UINT inPort, UINT outPort) { detail::AttachDevice(outPort, std::make_shared<detail::Echo>(inPort)); }

}  // namespace winmm_sim
