#pragma once
// The floor of the figures: an object whose one virtual operation counts its
// calls. It is made in a file of its own, so the compiler of the caller cannot
// see which operation a call reaches and must make a real virtual call.

class VirtualCallProbe {
public:
    virtual ~VirtualCallProbe() = default;
    virtual void Touch() = 0;
    virtual long long Touched() const = 0;
};

VirtualCallProbe* NewVirtualCallProbe();
