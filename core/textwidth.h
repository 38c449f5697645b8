// textwidth.h: text widths kept per font and text, for the objects and layouts that
// measure the same captions, titles and sample strings again at every size pass.
#pragma once

#include <QtGlobal>

class QFont;
class QString;

class TextWidths {
public:
    // The width of text in font, as QFontMetricsF::horizontalAdvance gives it. A font
    // with a pixel size keeps each text's width once measured, for every thread: the
    // key is the font's whole value and the text, so a changed font is measured anew.
    // The widths go when the fonts of the system or the application change.
    static double width(const QFont &font, const QString &text);
    // The average character width of a font in whole pixels, as Conv::getZb gives it,
    // measured once per font.
    static double getZb(const QFont &font);
    // The rule both share: the width of zbSample() in a font, made an average character
    // width in whole pixels.
    static QString zbSample();
    static double zbFromSampleWidth(double sampleWidth);
    // Loads font's engine in the calling thread (Qt keeps font engines per thread) and
    // keeps its average character width, so that the first texts measured or painted
    // in it there do not wait for the font files.
    static void prepareFont(const QFont &font);
    // How many widths width has measured rather than looked up, since the start.
    static quint64 measured();
    // Forgets every kept width.
    static void clear();
};
