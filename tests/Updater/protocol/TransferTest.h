#pragma once

#include "EngineTest.h"

// The boot loader on the pair "Glidedeck Update Mode", found by the engine
// before each test's transfer. Its messages are numbered from 0, the probe;
// without resends the transfer then sends the erase (1), the first address
// (2), and per page its 128 data bytes, the page's address and the page
// write.
class TransferTest : public EngineTest {
protected:
    static constexpr UINT kPort = 0;
    static constexpr std::size_t kEraseMessage = 1;
    static constexpr std::size_t kFirstAddressMessage = 2;
    static constexpr std::size_t kPageBytes = 128;
    static constexpr std::size_t kMessagesPerPage = kPageBytes + 2;

    // The number of the message that first carries image byte n.
    static std::size_t DataMessage(std::size_t n) { return 3 + n / kPageBytes * kMessagesPerPage + n % kPageBytes; }
    static std::size_t PageAddressMessage(std::size_t page) { return DataMessage(page * kPageBytes) + kPageBytes; }

    void SetUp() override
    {
        EngineTest::SetUp();
        winmm_sim::AddInputPort("Glidedeck Update Mode");
        winmm_sim::AddOutputPort("Glidedeck Update Mode");
        winmm_sim::AttachBootLoader(kPort, kPort);
    }

    // An engine that found the boot loader, on an image of image.size()
    // bytes (the built-in one when empty).
    AtmelX& FoundEngine(const std::vector<BYTE>& image = {})
    {
        FirmwareImage view;
        if (!image.empty()) {
            view.data = image.data();
            view.size = static_cast<int>(image.size());
        }
        AtmelX& engine = MakeEngine(view);
        EXPECT_TRUE(engine.FindUpdateModeSurface());
        return engine;
    }

    // size bytes counting up, wrapping at 256: every value, at both parities.
    static std::vector<BYTE> CountingImage(std::size_t size)
    {
        std::vector<BYTE> image(size);
        for (std::size_t i = 0; i < size; ++i) {
            image[i] = static_cast<BYTE>(i * 3 + i / 256);
        }
        return image;
    }

    // Flash as the boot loader should hold it: the first `bytes` of image,
    // FF elsewhere.
    static std::vector<BYTE> Flashed(const BYTE* image, std::size_t bytes)
    {
        std::vector<BYTE> flash(winmm_sim::kFlashPages * winmm_sim::kFlashPageBytes, 0xFF);
        std::copy(image, image + bytes, flash.begin());
        return flash;
    }
};
