// kkprt.h: the base library's entry into the client log. The application core
// installs the sink that writes the log; without one the lines go to standard error.
#ifndef KKPRT_H
#define KKPRT_H

// Receives one finished message (UTF-8, NUL-terminated); it becomes an error line.
using KkprtSink = void (*)(const char *utf8Message);

// Installs the log writer; null returns to standard error. Any thread may log.
void kkprtSetSink(KkprtSink sink);

// Writes text as an error line; a null text counts as a single blank. With a
// number other than 0 the line ends in " Fehlernr: " and the number.
// type and reserved are kept for the callers' sake and not used.
void kkprt(int type, int number, int reserved, const char *text);

// printf-style form of kkprt; a result longer than kkprtfBufferSize - 1 bytes is cut.
void kkprtf(int type, int number, int reserved, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

constexpr int kkprtfBufferSize = 10240;

#endif // KKPRT_H
