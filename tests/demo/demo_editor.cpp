// demo_editor.cpp: the demo's source editor and the template files it asks for.
#include "demo/demo_editor.h"

#include "support/testrecords.h"
#include "support/testrecords_tree.h"
#include "support/testserver.h"

#include <QString>

using namespace TestRec;

namespace Demo {

namespace {

// About `lines` lines: a header, then bodies of ten lines (documentation block, a
// trailing comment, a local declaration, a bracket block, a blank line).
QByteArray bodies(int lines)
{
    QByteArray t = "header() {}\n";
    for (int body = 0, n = 1; n + 10 <= lines; ++body, n += 10) {
        const QByteArray b = QByteArray::number(body);
        t += "/**\n * @brief f" + b + " counts\n */\n";
        t += "f" + b + "(x (N, 4)) { // body " + b + "\n";
        t += "    var a (N, 4);\n";
        t += "    a = x + 1;\n";
        t += "    if (a > 2) { a = 0; }\n";
        t += "    return;\n}\n\n";
    }
    return t + "main() { return; }\n";
}

} // namespace

QList<QByteArray> editorOpen(bool titleBar, int lines)
{
    QByteArray rec = kcfedit({editorNr, 1, 0, QStringLiteral("kunde.wrs")}, QStringLiteral("kunde.wrs"),
                             QStringLiteral("KK/src/kunde.wrs"));
    putU8(rec, 8, 1);            // a source of the language
    putU8(rec, 952 + 7, titleBar ? 1 : 0);   // the window's title-bar flag
    QByteArray text;
    if (lines > 0) {
        text = bodies(lines);
    } else {
        text = "/**\n * Kunde: Demo-Quelle\n */\nheader() {\n";
        for (int i = 5; i < editorLines; ++i)
            text += "  kunde.zeile" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n";
        text += "}\n";
    }
    QList<QByteArray> out{rec, kcfcmd(0x01)};   // the block's end shows the window
    constexpr int block = 4000;
    for (int off = 0; off < text.size(); off += block) {
        quint8 flags = 0;
        if (off == 0)
            flags |= 0x01;
        if (off + block >= text.size())
            flags |= 0x04;
        out.append(kcsdata(editorNr, 0, 0, 1, flags, text.mid(off, block)));
    }
    return out;
}

QByteArray wrsTemplates()
{
    return "//blk: ein Block\nif (a) {\n  b;\n}\n"
           "//for: Zaehlschleife\n//k:Zaehler$\n//bis:Ende$\n//schritt:Schritt$\nfor (k, 1, bis) {\n  schritt;\n}\n";
}

void serveTemplates(TestServer &server)
{
    server.setFileAnswers(true);
    server.serveFile(QStringLiteral("KK/wyrae.tpl/tpl.wrs"), wrsTemplates());
    server.serveFile(QStringLiteral("KK/wyrae.tpl/tpl.vps"), QByteArray("//leer: nichts\n\n"));
    serveStartSound(server);
}

void serveStartSound(TestServer &server)
{
    server.setFileAnswers(true);
    // the client asks for its start sound after the login: a silent one
    QByteArray wav("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\0\0\0\0", 44);
    server.serveFile(QStringLiteral("KW/sounds/r4start_guitar.wav"), wav);
}

} // namespace Demo
