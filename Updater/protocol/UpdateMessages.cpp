/*
 * Lays out the update messages that carry values. The data-byte messages are all built at compile
 * time into one constant table and handed out as pointers into it, while a set-address message is
 * written into the caller's array.
 */
#include "UpdateMessages.h"

#include <algorithm>

namespace UpdateProtocol {
namespace {

constexpr int kByteValues = 256;
using DataByteTable = std::array<std::array<std::array<BYTE, kDataByteLength>, kByteValues>, 2>;

constexpr DataByteTable MakeDataByteTable()
{
    DataByteTable table{};
    for (int odd = 0; odd < 2; ++odd) {
        for (int value = 0; value < kByteValues; ++value) {
            auto& message = table[odd][value];
            for (std::size_t i = 0; i < kMakerHeader.size(); ++i) {
                message[i] = kMakerHeader[i];
            }
            message[6] = odd ? 'C' : 'c';
            message[7] = static_cast<BYTE>(value & 0x7F);
            message[8] = static_cast<BYTE>(value >> 7);
            message[9] = 0xF7;
        }
    }
    return table;
}

constexpr DataByteTable kDataByteMessages = MakeDataByteTable();

}  // namespace

const BYTE* DataByteMessage(bool oddOffset, BYTE value) { return kDataByteMessages[oddOffset ? 1 : 0][value].data(); }

void BuildSetAddress(BYTE high, BYTE low, BYTE (&message)[kSetAddressLength])
{
    std::copy(kMakerHeader.begin(), kMakerHeader.end(), message);
    message[6] = 'A';
    message[7] = static_cast<BYTE>(high & 0x7F);
    message[8] = static_cast<BYTE>(low & 0x7F);
    // SysEx data bytes must stay below 0x80, so the two top bits travel together here: high 0x81
    // and low 0x80 give 01, 00 and flags 03.
    message[9] = static_cast<BYTE>((high >> 7) | (low >> 7) << 1);
    message[10] = 0xF7;
}

}  // namespace UpdateProtocol
