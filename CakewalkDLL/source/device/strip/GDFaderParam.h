#pragma once
// The motor fader's parameter: the host's volume through the fader's
// two-segment taper. The fader reports positions 0 to 16383; the motor takes
// positions on a smaller scale (0 to 1037), so the host-to-device taper also
// scales its result down to that.
#include "mixer/MixParamFloat.h"

class CGDFaderParam : public CMixParamFloat {
public:
    using CMixParamFloat::CMixParamFloat;

    // A fader position (0 to 1) as a host value (0 to 1).
    float TaperToHost(float position) override;
    // A host value (0 to 1) as a motor position on the fader message's scale
    // (0 to 0.06328 of it).
    float TaperFromHost(float hostValue) override;
};
