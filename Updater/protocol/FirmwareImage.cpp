#include "FirmwareImage.h"

#include "BuiltInFirmware.h"

bool FirmwareImage::UseBuiltIn()
{
    // A view without bytes counts as empty whatever its size says.
    if (data == nullptr) {
        data = kBuiltInFirmware;
        size = kBuiltInFirmwareSize;
    }
    return true;
}
