#include "FirmwareImage.h"

#include "BuiltInFirmware.h"

bool FirmwareImage::UseBuiltIn()
{
    if (data == nullptr && size == 0) {
        data = kBuiltInFirmware;
        size = kBuiltInFirmwareSize;
    }
    return true;
}
