// kkcc_text.cpp: text, hexadecimal and bit field conversions of kkcc. Not carried
// yet: every entry point answers KKCC_ERR_UNSUPPORTED.
#include "base/kkcc_intern.h"

int kkccFromText(KkccCall &)
{
    return KKCC_ERR_UNSUPPORTED;
}

int kkccFromBit(KkccCall &)
{
    return KKCC_ERR_UNSUPPORTED;
}

int kkccNumberToBit(KkccCall &, int64_t, int)
{
    return KKCC_ERR_UNSUPPORTED;
}
