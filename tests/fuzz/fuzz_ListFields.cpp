// The semicolon lists of the settings file: any text, any field index, and back.

#include "FuzzSupport.h"
#include "text/kox_str.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int index = int(int8_t(data[0])); // negative, zero and past the end
    const QString text = kol::fuzz::TextOf(data + 1, size - 1);
    const QString field = kol::GetListField(text, index);
    (void)kol::GetField(text, QLatin1Char(','), index);
    (void)kol::GetField(text, text.isEmpty() ? QChar(u';') : text.at(0), index);
    (void)kol::GetListFieldInt(text, index, -1);
    (void)kol::CountListSeparators(text);
    (void)kol::MakeListField(field);
    return 0;
}
