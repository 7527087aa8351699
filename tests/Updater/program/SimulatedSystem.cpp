// The simulated MIDI system of the test build of the updater program, set up
// before the program's own objects exist and taken down after they are gone.
// The environment chooses what is plugged in:
//   GLIDEDECK_SIM_SCENARIO  "transfer": the surface in normal mode answers
//                           with an older firmware, and its boot loader
//                           takes the update; "failed-transfer": the same,
//                           but the boot loader answers the erase with a
//                           message that is not an acknowledgement.
//   GLIDEDECK_SIM_REPORT    a file that receives, at exit, what the boot
//                           loader got, one "name value" a line.

#include "BuiltInFirmware.h"
#include "winmm_sim/Devices.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class SimulatedSystem {
public:
    SimulatedSystem()
    {
        winmm_sim::Reset(winmm_sim::Delivery::Threaded);
        const UINT surfaceIn = winmm_sim::AddInputPort("Glidedeck");
        const UINT surfaceOut = winmm_sim::AddOutputPort("Glidedeck");
        winmm_sim::AttachSurface(surfaceIn, surfaceOut, winmm_sim::IdentityReply("1.20"));
        const UINT bootIn = winmm_sim::AddInputPort("Glidedeck Update Mode");
        m_bootLoaderPort = winmm_sim::AddOutputPort("Glidedeck Update Mode");
        winmm_sim::AttachBootLoader(bootIn, m_bootLoaderPort);
        if (Environment("GLIDEDECK_SIM_SCENARIO") == "failed-transfer") {
            // Message 0 is the probe, 1 the erase.
            winmm_sim::ReplaceAck(m_bootLoaderPort, 1, {0xF0, 0x7E, 0x00, 0xF7});
        }
    }

    ~SimulatedSystem()
    {
        const std::string path = Environment("GLIDEDECK_SIM_REPORT");
        if (!path.empty()) {
            const winmm_sim::BootLoaderState bootLoader = winmm_sim::BootLoader(m_bootLoaderPort);
            const std::size_t size = static_cast<std::size_t>(kBuiltInFirmwareSize);
            const bool flashed = bootLoader.flash.size() >= size
                                 && std::equal(kBuiltInFirmware, kBuiltInFirmware + size, bootLoader.flash.begin());
            std::ofstream report(path);
            report << "commands " << bootLoader.commands.size() << "\n"
                   << "flash-holds-image " << flashed << "\n"
                   << "left " << bootLoader.left << "\n"
                   << "errors " << bootLoader.errors.size() << "\n"
                   << "violations " << winmm_sim::Violations().size() << "\n";
        }
        winmm_sim::Reset();
    }

private:
    UINT m_bootLoaderPort = 0;
};

// Constructed before, and destroyed after, the program's own process-wide
// objects (the wizard closes its ports when it goes).
SimulatedSystem g_system __attribute__((init_priority(101)));

}  // namespace
