// conv.h: conversions shared by the connection and the GUI: protocol byte fields
// to and from strings (server character set or UTF-8), millimetres and pixels,
// colours, cursor codes, chart scales, dates, password scrambling and touch input.
#pragma once

#include "base/kkzeit.h"
#include "core/hwinfo.h"
#include "core/kcfile.h"

#include <QColor>
#include <QCursor>
#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTouchEvent>

#include <atomic>

class QDateTime;
class QFont;
class QFontMetricsF;
class QHelpEvent;
class QMouseEvent;
class QTextCodec;
struct kkccfeldTyp;

class Conv {
public:
    // Takes a copy of the hardware record. A record without a usable resolution
    // (print server, a screen that reports none) is read at 96 dots per inch.
    // Sets the process-wide touch move tolerance from the record.
    explicit Conv(const kcrbhwinfoTyp &hw);
    // Takes the measures of a new hardware record in place, so every holder of this
    // object reads them from now on and none is left with a freed one (GUI thread).
    // Another thread reading meanwhile gets each measure whole, the old or the new.
    void setHwinfo(const kcrbhwinfoTyp &hw);
    double dotsPerInchX() const { return dpiX.load(std::memory_order_relaxed); }

    // --- server character set
    // Makes the named codec the server's and Qt's codec for the locale. An unknown
    // name, or a set that is not an 8-bit ASCII-compatible code page (UTF-16, UTF-8,
    // Shift_JIS), changes nothing and returns false. Any thread: a conversion
    // running meanwhile finishes with the codec it started with (Qt keeps its
    // codecs for the whole run).
    static bool setBasisZeichensatzServer(const char *name);
    // One byte per character, plain ASCII (NUL, tab, line ends, printable) as itself.
    static bool isAsciiCodePage(QTextCodec *codec);
    static QTextCodec *getBasisZeichensatzServer();
    // True when len bytes decode in the named codec without an invalid character.
    static bool isValidCodec(const char *bytes, int len, const QString &name);

    // --- byte fields and strings (n = field width in bytes; 8-bit means the codec
    // for the locale, which is the server's once it has been set)
    // The text and a NUL when it fits, else its first n - 1 bytes and a NUL.
    // Returns the bytes written including the NUL (0 for n <= 0).
    static int copyKKString(const QString &s, uchar *f, int n);
    // Exactly n bytes: the text cut at n, blanks after it, no NUL.
    static void cpyKKString(const QString &s, uchar *f, int n);
    // The text as UTF-8, cut at a character boundary within n bytes; a NUL follows
    // when room remains. Returns the bytes written including that NUL (at most n).
    static int copyKKStringUtf8(const QString &s, uchar *f, int n);
    // Length of a fixed-length field: up to its first NUL within max bytes, less
    // trailing bytes at or below blank (blank padding and control characters).
    static int getFlen(const uchar *f, int max);
    // The field in the 8-bit character set of the locale (the server's once set).
    static QString getKkString(const uchar *f, uint max);
    // The field as UTF-8.
    static QString getUtf8String(const uchar *f, uint max);
    // At most n UTF-16 units into a, and a 0 after them when the text is shorter.
    static int toCharArray(const QString &s, QChar *a, int n);
    // The units of a before its first 0 within n; returns how many were taken.
    static int fromCharArray(QString &s, const QChar *a, int n);
    // Removes trailing white space.
    static void trimm(QString &s);
    // A code point as text; above U+FFFF its surrogate pair. Empty when invalid.
    static QString utfCodePointToString(int cp);

    // --- millimetres and pixels of this record's screen (doubles, not rounded)
    double mm2pixH(double mm) const { return mm / mmPerPxX.load(std::memory_order_relaxed); }
    double mm2pixV(double mm) const { return mm / mmPerPxY.load(std::memory_order_relaxed); }
    double pix2mmH(double px) const { return px * mmPerPxX.load(std::memory_order_relaxed); }
    double pix2mmV(double px) const { return px * mmPerPxY.load(std::memory_order_relaxed); }
    // A measure in place to a whole number of pixels, at least one; 0 or less
    // (and a value that is no number) becomes 0.
    void roundMmH(double &mm) const;
    void roundMmV(double &mm) const;
    void roundMmH(double *mm) const { if (mm) roundMmH(*mm); }
    void roundMmV(double *mm) const { if (mm) roundMmV(*mm); }

    // --- sizes from fonts
    // The average character width of a font in whole pixels.
    static double getZb(QFontMetricsF *fm);
    // The check-box indicator style, 5.2 mm square; kept in checkBoxStyle.
    QString getCheckBoxbStyle();
    // Number of scale intervals of a chart axis of length pixels from min to max;
    // dir 'h' measures the labels' width (formatted with desc), else the line height.
    static int getSkalAnz(char dir, double length, double min, double max,
                          kkccfeldTyp *desc, QFont *font);
    // The same once the label extent in pixels is known.
    static int skalAnz(double length, double extent, double min, double max, int decimals);

    // --- colours (components 0..1)
    static QColor float2QColor(const float rgb[3], float alpha);
    static QColor float2QColor(float r, float g, float b, float a);
    static QColor float2QColor(const float rgba[4]);
    static void qColor2Float(float out[4], const QColor &c);
    static QString float2Hexcol(float r, float g, float b, float a);
    static void copyColor(const float *from, float *to);
    // Three decimal texts (the field conversion's decimal separator) to a colour;
    // red out of range becomes 1, green or blue out of range 0.
    static QColor asci2QColor(const QString *r, const QString *g, const QString *b);
    static void color2ascii(const QColor &c, char decimals, QString *r, QString *g, QString *b);
    // Black on a light background, else white.
    static QColor txtColFromBgCol(const QColor &bg);
    // Hue in degrees, lightness and saturation 0..1.
    static void rgb2hls(double r, double g, double b, double &h, double &l, double &s);

    // --- other conversions
    static Qt::CursorShape getCursorTyp(char code);
    // The instant as uzeit minutes without the local zone offset; 0 when invalid.
    static uzeit date2uhr(const QDateTime *t);
    // Modification time of the file named in the record into its modTime (local
    // uzeit, 0 when the file cannot be examined); returns the stat result.
    static int getModTime(kc_fileTyp *f);
    // "d" and the time stamp hh:mm:ss,nnnnnnnnn that starts a debug line.
    static QString getDebugTime();

    // --- password scrambling of the settings file
    // The 12-character ASCII key, from the setting pwcryptKey. Needed only to read
    // passwords stored by earlier versions. False (key kept) for any other text.
    static bool setPwcryptKey(const QString &key);
    static QString defaultPwcryptKey();
    // encode: at most 32 characters to 4 hexadecimal digits each; else at most
    // 128 hexadecimal digits back. A longer text: err = 1 and an empty result.
    static QString pwcrypt(const QString *text, bool encode, int &err);

    // --- touch input (GUI thread)
    // At most one mouse event and one tooltip event for a touch event; both start
    // null, the caller owns what is returned.
    static void touch2Mouse(QTouchEvent *ev, QMouseEvent **mouse, QHelpEvent **help);
    // The same for a touch elapsedMs old (the form above reads touchTimer).
    static void touch2Mouse(QTouchEvent *ev, QMouseEvent **mouse, QHelpEvent **help,
                            qint64 elapsedMs);
    // Pinch zoom: true when scale was changed.
    static bool touchCheckZoom(QTouchEvent *ev, double &scale);
    // Edge test; no edge is ever reported.
    static bool touchCheckRand(QTouchEvent *ev, QSize size);

    QString checkBoxStyle;    // last result of getCheckBoxbStyle
    // of the last hardware record; always usable (atomic: setHwinfo may run while
    // the connection thread measures)
    std::atomic<double> mmPerPxX{25.4 / 96};
    std::atomic<double> mmPerPxY{25.4 / 96};
    std::atomic<double> dpiX{96};

    // Touch and drag state shared by the widgets (GUI thread only).
    static double touchStartSkalf;   // zoom factor at the start of a pinch
    static QElapsedTimer touchTimer; // started at a touch begin
    static QElapsedTimer mousePressTimer;
    static QElapsedTimer zoomTimer;
    static QList<QTouchEvent::TouchPoint> touchPoints;  // of the last touch event seen
    static int touchArt;             // 1 pinch starts; 3, 4 no long press (4: no tolerance, left button)
    static int touchDone;
    static double moveTol;           // touch move tolerance in pixels
    static int moved;
    static int moveArt;
    static QCursor moveCursor;
    static QPointF moveStartPos;
    static QPointF mousePressStartPos;

private:
    static std::atomic<QTextCodec *> _basisZeichensatzServer;
};
