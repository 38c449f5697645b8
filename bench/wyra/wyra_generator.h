// wyra_generator.h: valid Wyra programs of any size for benchmarks and tests. Every unit mixes
// the declaration, statement and expression forms of the language; the text depends only on
// the requested size. Every program is clean in the editor's check as well, which lays out the
// structures: a field description names a letter with a picture and a length it allows.
#pragma once

#include <string>

namespace wyragen {

// One unit of about 60 lines: declarations, a class of bodies and statements; n makes its
// names unique.
inline void einheit(std::string &s, int n)
{
    const std::string k = std::to_string(n);
    s += "// unit " + k + "\n";
    // every directive reports as it works: silent between "#nowarn()" and "#warn()"
    s += "#nowarn()\n#align(4)\n#noalign()\n#warn(12, 14)\n#warn()\n";
    s += "const max" + k + " = 100, neg" + k + " = -7, dez" + k + " = 1.5, txt" + k + " = 'abc', ;\n";
    s += "def T" + k + " = (\n";
    s += "    a (X, 12),\n";
    s += "    b[3] (N, 4, 2) ('Betrag', 'Summe'),\n";
    s += "    c (N, 8, 2, 9, 5, 1),\n";
    s += "    d (X,),\n";
    s += "    1rec" + k + "[2],\n";
    s += "    e = R" + k + ",\n";
    s += "    f[max" + k + "] = (g (9, 4), h = S" + k + "),\n";
    s += "    function(cb" + k + "(x (X, 1), *y = R" + k + ")),\n";
    s += "    {u (X, 4) | v (N, 4), w (X, 2)}\n";
    s += "), U" + k + " = (z (X, 1));\n";
    s += "var g" + k + " (A, 20), t" + k + "[] = T" + k + ", r" + k + "[2, 3] = R" + k
         + ", s" + k + " = (p (X, 1)), function(fp" + k + "[2](q (N, 5)));\n";
    s += "union ua" + k + " (A, 10) -> g" + k + ".a, ub" + k + "[2] = R" + k + " -> t" + k + ".b;\n";
    s += "atexit ende" + k + "();\n";
    s += "rechne" + k + "(a (N, 10, 2), *b (A, 20), R" + k + "[], c[] = S" + k
         + ", function(f(x (A, 1)))) {\n";
    s += "    var i (N, 5), x (N, 10, 2), s (A, 40), l[] = R" + k + ";\n";
    s += "    union v (A, 4) -> s.a;\n";
    s += "    x = a * 2 + b.c[i, 1] / 3 - (a % 7) << 1 >> 2 & 255 | 16 ^ 3;\n";
    s += "    x = -a + -5 * ~b - -(a) + !c + +d + -2.5;\n";
    s += "    x = (((a + b) - c) + 99) * (1 + a) - ~(b) + !(c);\n";
    s += "    x = noround(x / 3);\n";
    s += "    x = sqrt(a) + pow(a, 2) + ceil(x) + ceil(x, 2) + round(x, 2) + round(x, 2, 1);\n";
    s += "    x = atan2(a, b) + fmod(a, 3) + fabs(-1) + log10(x) + trunc(x, 2);\n";
    s += "    s = 'Wert ' /& x /+ \"ist\" /- b.c[1] /& f(a, 'b');\n";
    s += "    s = 'nur Text';\n";
    s += "    s = t'12:00' /& X'ab' /& Y'0a1b' /& G'3,5-' /& h'FF' /& '12' /& '-1.5';\n";
    s += "    f(a, b.c, 'x' /& y, -1, g());\n";
    s += "    a.b[2](x, y);\n";
    s += "    sqrt(x);\n";
    s += "    if (a == 1 && b != 2 || !c > 3) {\n";
    s += "        x = 1;\n";
    s += "    } else {\n";
    s += "        x = 2;\n";
    s += "    }\n";
    // break and continue need a loop around them
    s += "    while ((a + 1) <= 10 || a < 0) {\n";
    s += "        a = a + 1;\n";
    s += "        if (!(a >= 1) && s =* 'abc' && s <> t && x in (1, 2, 3) && !x in (4, 5)) {\n";
    s += "            break;\n";
    s += "        }\n";
    s += "        continue;\n";
    s += "    }\n";
    s += "    for (i, 1, 10) { x = x + i; }\n";
    s += "    for (i, 1, max" + k + ", 2) { deg; rad; }\n";
    s += "    for (i, 10, 1, -2) { trans; notrans; }\n";
    s += "    switch (a) {\n";
    s += "        case 1, 2: { x = 1; }\n";
    s += "        case max" + k + ", 'a', -3: { cancel; }\n";
    s += "        default: { return x; }\n";
    s += "    }\n";
    s += "    return (x + 1) * 2;\n";
    s += "}\n";
    // a body name is unique in its class: init only once
    s += n == 0 ? "init() { var a; return; }\n" : "start" + k + "() { var a; return; }\n";
}

// A program of about `zeilen` lines (at least one unit).
inline std::string programm(size_t zeilen)
{
    std::string s;
    s.reserve(zeilen * 40);
    s += "header() {\n    name = 'generated';\n    version = 1;\n}\n";
    size_t n = 0;
    int i = 0;
    do {
        const size_t vorher = s.size();
        einheit(s, i++);
        for (size_t p = vorher; p < s.size(); ++p)
            n += s[p] == '\n';
    } while (n < zeilen);
    s += "main() {\n    rechne0(1, 'a', r, c, f);\n    return;\n}\n";
    return s;
}

// A program of about `zeilen` lines of bodies of `anweisungen` statements "a = a + 1;" each,
// one a line, as generated or long-grown sources have them: what a check keeps of a body while
// it is parsed weighs here with the size of the body. One body of 90,914 statements:
// grosseRuempfe(90914, 90914).
inline std::string grosseRuempfe(size_t zeilen, size_t anweisungen)
{
    std::string s;
    s.reserve(zeilen * 16 + 128);
    s += "header() {}\n";
    size_t n = 1;
    int rumpf = 0;
    do {
        s += "f" + std::to_string(rumpf++) + "() {\n    var a (N, 10);\n";
        for (size_t i = 0; i < anweisungen; ++i)
            s += "    a = a + 1;\n";
        s += "    return;\n}\n";
        n += anweisungen + 4;
    } while (n < zeilen);
    s += "main() {\n    f0();\n    return;\n}\n";
    return s;
}

// A program of about `zeilen` lines whose bodies each hold `anweisungen` statements of
// the mixed kinds of a real source, about ten tokens a line: assignments of expressions with
// calls, fields and quoted literals, conditions and loops, comments.
inline std::string gemischt(size_t zeilen, size_t anweisungen)
{
    std::string s;
    s.reserve(zeilen * 40 + 256);
    s += "header() {\n    name = 'mixed';\n}\n";
    s += "const grenze = 100;\n";
    s += "var feld (A, 20), zahl (N, 10, 2);\n";
    size_t n = 5;
    int rumpf = 0;
    while (n < zeilen) {
        const std::string k = std::to_string(rumpf++);
        s += "/** body " + k + " */\n";
        s += "r" + k + "(a (N, 10, 2), *b (A, 20)) {\n";
        s += "    var i (N, 5), x (N, 10, 2), t (A, 40);\n";
        n += 3;
        for (size_t i = 0; i < anweisungen && n < zeilen; ++i) {
            switch (i % 8) {
            case 0: s += "    x = a * 2 + (x - 1) / 3;\n"; n += 1; break;
            case 1: s += "    t = 'Wert ' /& x /+ b;   // text\n"; n += 1; break;
            case 2: s += "    if (x > grenze && a != 0) { x = 0; }\n"; n += 1; break;
            case 3: s += "    x = sqrt(a) + round(x, 2) - zahl;\n"; n += 1; break;
            case 4: s += "    for (i, 1, 10) { x = x + i; }\n"; n += 1; break;
            case 5: s += "    while (x < 10 || a > 1) { x = x + 1; }\n"; n += 1; break;
            case 6: s += "    feld = t /& h'FF' /- \"ab\";\n"; n += 1; break;
            default: s += "    x = -a + ~x * 5 % 7 + 1.5;\n"; n += 1; break;
            }
        }
        s += "    return;\n}\n";
        n += 2;
    }
    s += "main() {\n    return;\n}\n";
    return s;
}

} // namespace wyragen
