#pragma once

// A wizard driven by the dialog's Next and Previous buttons.
class IStateManager {
public:
    virtual ~IStateManager() = default;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    // Shows the current page on the dialog.
    virtual void ShowState() = 0;
};
