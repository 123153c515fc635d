// Hidden texts of the settings file: any hex text with any key.

#include "FuzzSupport.h"
#include "text/kox_str.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte splits the input into the key and the hex text.
    const size_t keyLength = qMin(size_t(data[0]) % 32, size - 1);
    const QString key = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(keyLength));
    const QString hex = kol::fuzz::TextOf(data + 1 + keyLength, size - 1 - keyLength);
    (void)kol::UnscrambleFromHex(hex, key);
    (void)kol::UnscrambleFromHex(hex, hex);
    return 0;
}
