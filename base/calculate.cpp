// calculate.cpp: the entry-field calculator: a recursive-descent parser over values
// with a unit (number, date in uzeit minutes, time in minutes).
#include "base/calculate.h"

#include "base/fordat.h"
#include "base/kkzeit.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

enum Unit { Number = 0, Date = 1, Time = 2 };

struct Value {
    int unit;
    double v;
};

constexpr int maxLiteral = 39;   // a literal of more characters is refused

struct ParseState {
    const unsigned char *cursor;
    int *left;                  // characters not yet consumed
    int err = 0;
    bool first = true;          // until the first value has been read
    kkccfeldTyp target;
    std::vector<char> literal;  // fordat writes the target's length over it
};

bool atEnd(const ParseState &s)
{
    return *s.left <= 0;
}

char peek(const ParseState &s)
{
    return atEnd(s) ? '\0' : static_cast<char>(*s.cursor);
}

void advance(ParseState &s)
{
    ++s.cursor;
    --*s.left;
}

void skipBlanks(ParseState &s)
{
    while (!atEnd(s) && peek(s) == ' ')
        advance(s);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

double today()
{
    const uzeit u = kkzeit_get_u(nullptr);
    return double(u - u % 1440);
}

// kkcc of the literal into a binary field of the given type and length.
int convertLiteral(ParseState &s, int n, char type, int8_t decimals, char toType, uint32_t toLen,
                   unsigned char *to)
{
    kkccfeldTyp src{1, uint32_t(n), type, decimals, {0, 0}};
    kkccfeldTyp dst{1, toLen, toType, 0, {0, 0}};
    return kkcc(&src, &dst, reinterpret_cast<unsigned char *>(s.literal.data()), to);
}

Value expr(ParseState &s);

// A number, date or time literal (or today, where the literal says so).
Value literal(ParseState &s)
{
    int n = 0;
    bool colon = false, dot = false, comma = false;
    int digitsAfterComma = 0;
    while (!atEnd(s)) {
        const char c = peek(s);
        if (!isDigit(c) && c != ',' && c != '.' && c != ':')
            break;
        if (n == maxLiteral) {
            s.err = CALC_ERR;   // longer than the literal buffer allows
            return {Number, 0};
        }
        s.literal[size_t(n++)] = c;
        advance(s);
        colon |= c == ':';
        dot |= c == '.';
        if (c == ',') {
            comma = true;
            digitsAfterComma = 0;
        } else if (isDigit(c)) {
            ++digitsAfterComma;
        }
    }
    const bool wasFirst = s.first;
    s.first = false;
    const char kind = colon ? 'T' : (dot && !comma) ? 'D' : 'E';

    if (kind == 'E' && wasFirst && s.target.type == 'D' && n == 1 && s.literal[0] == '0')
        return {Date, today()};
    if (kind == 'D' && n == 2 && s.literal[0] == '0' && s.literal[1] == '.')
        return {Date, today()};

    if (kind == 'T' || kind == 'D') {
        const int done = fordat(kind, int(s.target.length), s.literal.data(), n, nullptr);
        if (done > 0)
            n = done;
    }
    if (kind == 'T') {
        int32_t minutes = 0;
        s.err = convertLiteral(s, n, 'T', 0, 'U', 4, reinterpret_cast<unsigned char *>(&minutes));
        return {Time, double(minutes)};
    }
    if (kind == 'D') {
        // read into 8 bytes: a date after 8166 must not wrap before the result check
        int64_t us = 0;
        s.err = convertLiteral(s, n, 'D', 0, 'V', 8, reinterpret_cast<unsigned char *>(&us));
        return {Date, double(us / 60000000)};
    }
    if (!comma)
        digitsAfterComma = 0;
    double x = 0;
    s.err = convertLiteral(s, n, 'E', int8_t(digitsAfterComma), 'r', 8,
                           reinterpret_cast<unsigned char *>(&x));
    return {Number, x};
}

Value value(ParseState &s)
{
    skipBlanks(s);
    if (peek(s) == '(' && !atEnd(s)) {
        advance(s);
        const Value inner = expr(s);
        if (s.err)
            return inner;
        skipBlanks(s);
        if (!atEnd(s) && peek(s) == ')')
            advance(s);   // a missing ')' is accepted
        s.first = false;
        return inner;
    }
    if (s.target.type == 'D' && !isDigit(peek(s))) {
        s.first = false;
        return {Date, today()};   // =-3: three days before today
    }
    return literal(s);
}

Value term(ParseState &s)
{
    Value left = value(s);
    if (s.err)
        return left;
    skipBlanks(s);
    const char op = peek(s);
    if (atEnd(s) || (op != '*' && op != '/'))
        return left;
    advance(s);
    const Value right = term(s);
    if (s.err)
        return left;
    if (left.unit != Number && right.unit != Number) {
        s.err = CALC_ERR;
        return left;
    }
    const int unit = left.unit != Number ? left.unit : right.unit;
    return {unit, op == '*' ? left.v * right.v : left.v / right.v};
}

// A plain number joined to a time field's or date field's operand is hours or days.
Value inTargetUnit(const ParseState &s, Value x)
{
    if (x.unit != Number)
        return x;
    if (s.target.type == 'T')
        return {Time, x.v * 60};
    if (s.target.type == 'D')
        return {Date, x.v * 1440};
    return x;
}

Value expr(ParseState &s)
{
    Value left = term(s);
    if (s.err)
        return left;
    skipBlanks(s);
    const char op = peek(s);
    if (atEnd(s) || (op != '+' && op != '-'))
        return left;
    advance(s);
    Value right = expr(s);
    if (s.err)
        return left;
    left = inTargetUnit(s, left);
    right = inTargetUnit(s, right);
    if (left.unit != right.unit) {
        s.err = CALC_ERR;
        return left;
    }
    return {left.unit, op == '+' ? left.v + right.v : left.v - right.v};
}

// skip: the blanks before a value or operator; the levels skip them themselves.
[[maybe_unused]] void skip(char **cursor, int *len)
{
    while (*len > 0 && **cursor == ' ') {
        ++*cursor;
        --*len;
    }
}

// x rounded to an integer, when it lies in [low, high]. Half away from zero: for a
// positive value the same as + 0.5 and cut, and a negative time of -60 minutes stays
// -60 instead of being cut to -59.
bool roundInto(double x, double low, double high, int64_t *out)
{
    if (!std::isfinite(x))
        return false;
    const double r = std::round(x);
    if (r < low || r > high)
        return false;
    *out = int64_t(r);
    return true;
}

} // namespace

int calculate(unsigned char *buf, int *len, kkccfeldTyp target)
{
    if (!buf || !len || *len <= 0)
        return CALC_ERR;
    --*len;   // the '='
    ParseState s;
    s.cursor = buf + 1;
    s.left = len;
    s.target = target;
    s.literal.assign(target.length > 40 ? size_t(target.length) : 40, ' ');

    Value r = expr(s);
    if (s.err)
        return s.err;

    kkccfeldTyp dst = target;
    if (target.type == 'D' || target.type == 'T') {
        const bool date = target.type == 'D';
        if (r.unit == Number)
            r = {date ? Date : Time, r.v * (date ? 1440 : 60)};
        if (r.unit != (date ? Date : Time))
            return CALC_ERR;
        int64_t x = 0;
        // a date is an unsigned 32-bit uzeit, a time signed 32-bit minutes
        if (!roundInto(r.v, date ? 0.0 : -2147483648.0, date ? 4294967295.0 : 2147483647.0, &x))
            return CALC_ERR;
        unsigned char field[4];
        const uint32_t bits = uint32_t(x);
        std::memcpy(field, &bits, 4);
        kkccfeldTyp src{1, 4, date ? 'V' : 'U', 0, {0, 0}};
        return kkcc(&src, &dst, field, buf);
    }
    double x = r.v;
    if (r.unit == Date)
        x /= 1440;
    else if (r.unit == Time)
        x /= 60;
    if (!std::isfinite(x))
        return CALC_ERR;   // a division by zero
    unsigned char field[8];
    std::memcpy(field, &x, 8);
    kkccfeldTyp src{1, 8, 'r', 0, {0, 0}};
    return kkcc(&src, &dst, field, buf);
}
