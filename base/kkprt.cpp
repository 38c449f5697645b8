// kkprt.cpp: message forming of the base library's log entry and its sink.
#include "base/kkprt.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

std::atomic<KkprtSink> sinkFn{nullptr};

void writeStderr(const char *msg)
{
    std::fprintf(stderr, "F %s\n", msg);
    std::fflush(stderr);
}

// Moves a cut back so that it does not split a UTF-8 sequence.
size_t utf8Boundary(const char *s, size_t len)
{
    size_t end = len;
    size_t back = 0;
    while (end > 0 && back < 4 && (static_cast<unsigned char>(s[end - 1]) & 0xC0) == 0x80) {
        --end;
        ++back;
    }
    if (end == 0)
        return len;
    const unsigned char lead = static_cast<unsigned char>(s[end - 1]);
    size_t need = 1;
    if ((lead & 0xE0) == 0xC0)
        need = 2;
    else if ((lead & 0xF0) == 0xE0)
        need = 3;
    else if ((lead & 0xF8) == 0xF0)
        need = 4;
    else if (lead < 0x80)
        return len;         // plain byte before the tail: nothing to cut
    return (back + 1 == need) ? len : end - 1;
}

} // namespace

void kkprtSetSink(KkprtSink sink)
{
    sinkFn.store(sink);
}

void kkprt(int /*type*/, int number, int /*reserved*/, const char *text)
{
    std::string msg = text ? text : " ";
    if (number != 0) {
        msg += " Fehlernr: ";
        msg += std::to_string(number);
    }
    KkprtSink sink = sinkFn.load();
    if (sink)
        sink(msg.c_str());
    else
        writeStderr(msg.c_str());
}

void kkprtf(int /*type*/, int number, int /*reserved*/, const char *format, ...)
{
    char buf[kkprtfBufferSize];
    va_list ap;
    va_start(ap, format);
    const int n = format ? std::vsnprintf(buf, sizeof buf, format, ap) : -1;
    va_end(ap);
    if (n < 0) {
        buf[0] = '\0';
    } else if (static_cast<size_t>(n) >= sizeof buf) {
        // vsnprintf already stopped at the buffer's end; only keep the text valid UTF-8
        const size_t cut = utf8Boundary(buf, sizeof buf - 1);
        buf[cut] = '\0';
    }
    kkprt(0, number, 0, buf);
}
