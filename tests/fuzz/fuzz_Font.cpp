// A font as the settings file keeps it: any text is applied to a font or raises EConvertError.

#include "FuzzSupport.h"
#include "platform/Exceptions.h"
#include "text/kox_str.h"

#include <QFont>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kol::fuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = kol::fuzz::TextOf(data, size);
    QFont font;
    int color = 0;
    try {
        kol::TextToFont(text, &font, &color);
        // What was applied is written again and read back without an error.
        const QString again = kol::FontToText(&font, color);
        QFont second;
        int secondColor = 0;
        kol::TextToFont(again, &second, &secondColor);
    } catch (const kol::EConvertError &) { }
    return 0;
}
