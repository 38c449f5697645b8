// authored_sources.h: whole Wyra sources written by hand, with every declaration and statement
// form: a program, a script with classes, an include set. Checked for their exact messages and
// tables, and the seeds of the mutated inputs.
#pragma once

#include "wyra/checker/quelldatei.h"

#include <cstdint>
#include <map>
#include <string>

namespace authored {

struct Source {
    const char *name;
    int32_t art;
    std::string text;
    std::map<std::string, std::string> includes;   // the host's files by include name
};

// A program: header, directives, constants, types, variables, unions, init, prepare, main and
// a body with every statement form.
inline const Source programm = {"programm", QUELLE_PROGRAMM, R"(header() {
    name = 'lager';
    version = 3;
}
#align(4)
const maxZeilen = 50, steuer = 19, titel = 'Lager', faktor = 1.5;
def Adresse = (
    strasse (X, 30),
    plz (N, 2),
    ort[2] (X, 20)
), Posten = (
    nummer (M, 4),
    menge (N, 2),
    preis (R, 8, 2),
    wohin = Adresse,
    {kurz (X, 4) | lang (X, 12), code (N, 2)}
);
var zaehler (M, 4), liste[maxZeilen] = Posten, puffer[] = Satz, s = (k (X, 8), n (N, 4));
union z (X, 4) -> s.k;
atexit aufraeumen();
init() {
    var i (M, 4);
    zaehler = 0;
    return;
}
prepare() {
    trans;
    notrans;
    deg;
    rad;
    return;
}
summe(a (M, 4), *b (M, 4), p = Posten, function(rechne(x (M, 4)))) {
    var i (M, 4), t (M, 4), text (X, 40);
    union kurzText (X, 4) -> text;
    t = 0;
    for (i, 1, maxZeilen) { t = t + a; }
    for (i, 1, 10, 2) {
        if (i == 5) { continue; }
        t = t + i;
    }
    for (i, 10, 1, -3) { t = t - 1; }
    while (t > 100 || t < -100) {
        t = t / 2;
        if (t == 7) { break; }
    }
    switch (t) {
        case 1, 2, 3: { t = 0; }
        case steuer: { t = noround(t * faktor); }
        case 'x': { cancel; }
        default: { t = -(a + b); }
    }
    if (a > b && !(a == 0)) { b = a; } else { b = 0; }
    text = 'Summe ' /& t;
    rechne(t);
    sqrt(t);
    aufraeumen();
    return t;
}
aufraeumen() {
    zaehler = 0;
    return;
}
main() {
    var r (M, 4);
    r = summe(1, zaehler, liste[1], summe);
    return;
}
)",
                                    {}};

// A script: ddname block, script variables, class groups with classes and their bodies.
inline const Source skript = {"skript", QUELLE_SKRIPT, R"(ddname kunde = KUNDE, 2auftrag = AUFTRAG;
varparam k = kunde, a = 2auftrag;
const grenze = 10;
var anzahl (N, 4);
start() {
    anzahl = 0;
    return;
}
classgroup(verkauf, 1, grenze) {
    class Kasse [1] ('Kasse') {
        var offen (N, 2);
        buchen(betrag (N, 4)) {
            var rest (N, 4);
            rest = betrag - anzahl;
            while (rest > 0) { rest = rest - 1; }
            return;
        }
        init() {
            offen = 1;
            return;
        }
    }
    classgroup(lager, 2, 3) {
        class Regal {
            zaehlen(*n (N, 4)) {
                switch (n) {
                    case 1: { n = 2; }
                }
                return;
            }
        }
    }
}
class Bericht ('Bericht') {
    drucken() {
        deg;
        return;
    }
}
ende() {
    return;
}
)",
                                  {}};

// An include set: a script that includes its types and a class, and a body after the class
// inside a class of its own.
inline const Source includes = {"includes", QUELLE_SKRIPT, R"(include 'typen.inc';
class Haupt {
    include 'werkzeug.inc';
    laufen(*z = Zeile) {
        var i (N, 4);
        for (i, 1, breite) { messen(z, i); }
        return;
    }
}
include 'leer.inc';
)",
                                    {{"typen.inc", "const breite = 80;\n"
                                                   "def Zeile = (text[breite] (X, 1), nr (N, 4));\n"
                                                   "var global (X, 10);\n"},
                                     {"werkzeug.inc", "class Werkzeug {\n"
                                                      "    messen(z = Zeile, i (N, 4)) {\n"
                                                      "        return;\n"
                                                      "    }\n"
                                                      "}\n"},
                                     {"leer.inc", ""}}};

// A program whose messages are known: directives' warnings and one error of the walker.
inline const Source fehler = {"fehler", QUELLE_PROGRAMM, R"(header() {}
#align(3)
#nowarn(12, 300, 34)
def T = (a (N, 2), b (M, 4));
f(x (N, 2)) {
    if (x > 1) { x = 0; }
    return;
}
f(y (N, 2)) {
    break;
    return;
}
main() { return; }
)",
                                   {}};

// A program with a break outside any loop: reported, and what follows is still lowered.
inline const Source sprung = {"sprung", QUELLE_PROGRAMM, R"(header() {}
var a (N, 4);
main() {
    switch (a) {
        case 1: { break; }
    }
    break;
    a = 1;
    return;
}
)",
                                  {}};

inline const Source *const alle[] = {&programm, &skript, &includes, &fehler, &sprung};

} // namespace authored
