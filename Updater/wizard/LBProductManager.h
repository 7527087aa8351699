#pragma once

#include "AtmelX.h"
#include "IStateManager.h"
#include "XThread.h"

#include <atomic>

// The updater's wizard: nine pages driven by the dialog's Next and Previous
// buttons, from the welcome text through the firmware check and the restart
// in update mode to the transfer, which runs on the wizard's own thread, and
// the final instructions. It acts on the dialog only through the process-wide
// dialog pointer, and skips its calls while there is no dialog.
//
// Next and Previous run on the user-interface thread, Run on the worker. From
// the start of the transfer until the worker has shown its last page, Next,
// Previous and closing the dialog do nothing (IsTransferRunning): Enter
// reaches Next even while the button is hidden, and must not end the program
// while the worker is inside a call to the window.
class LBProductManager : public IStateManager, public XThread {
public:
    // The worker's priority index.
    static constexpr int kTransferPriority = 3;

    // The clock and image go to the engine, the thread system to the worker.
    explicit LBProductManager(XMIDIClock& clock = XMIDISystemClock(), FirmwareImage image = FirmwareImage(),
                              XThreadSystem& threads = XSystemThreads());
    // Waits for a running transfer before the engine closes its ports.
    ~LBProductManager() override;

    void Next() override;
    void Previous() override;
    void ShowState() override;

    // The transfer, on the worker thread.
    void Run() override;
    void AfterRun() override {}

    int GetPage() const { return m_page; }
    bool IsTransferRunning() const { return m_transferRunning; }

private:
    void GoToNextPage();
    void StartTransfer();
    void EndTransfer(bool succeeded);

    std::atomic<int> m_page{0};
    AtmelX m_engine;
    std::atomic<bool> m_transferRunning{false};
};

// The process's one wizard.
LBProductManager& TheProductManager();
