// langtexts.h: a few texts of the client that its text tables do not hold, given in
// its three languages and picked by the language setting (1 German, 4 English,
// 5 Spanish).
#pragma once

#include <QString>

struct LangTexts {
    const char *de, *en, *es;   // UTF-8

    QString pick(int sprache) const
    {
        switch (sprache) {
        case 4: return QString::fromUtf8(en);
        case 5: return QString::fromUtf8(es);
        default: return QString::fromUtf8(de);
        }
    }
};
