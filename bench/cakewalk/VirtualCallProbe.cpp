/*
 * Counts calls in a class that callers reach only through the factory, whose result they own and
 * must delete.
 */
#include "VirtualCallProbe.h"

namespace {

class CountingProbe final : public VirtualCallProbe {
public:
    void Touch() override { ++m_touched; }
    long long Touched() const override { return m_touched; }

private:
    long long m_touched = 0;
};

}  // namespace

VirtualCallProbe* NewVirtualCallProbe() { return new CountingProbe; }
