// checkbench.h: what the check benchmarks share: a generated program (with errors or clean), the
// record of a method list (line, name, description, file), and a check made as the
// client makes it, on the worker's own thread.
#pragma once

#include "editor/wsc.h"
#include "editor/wsccheck.h"
#include "net/records/kcflist.h"
#include "net/wire/kcflist.h"

#include <QByteArray>
#include <QMetaObject>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

// Ten lines per body: a documentation block, a trailing comment, a local section, a
// bracket block and a blank line; every 50th body holds an error, unless clean.
inline QByteArray checkedProgram(int lines, bool clean = false)
{
    QByteArray t = "header() {}\n";
    int n = 1;
    for (int body = 0; n + 10 <= lines; ++body, n += 10) {
        const QByteArray b = QByteArray::number(body);
        t += "/**\n * @brief f" + b + " counts\n */\n";
        t += "f" + b + "(x (N, 4)) { // body " + b + "\n";
        t += "    var a (N, 4);\n";
        t += !clean && body % 50 == 7 ? "    a = ;\n" : "    a = x + 1;\n";
        t += "    if (a > 2) { a = 0; }\n";
        t += "    return;\n}\n\n";
    }
    t += "main() { return; }\n";
    return t;
}

// A program as users keep them, of about `lines` lines: bodies of ten lines with German
// documentation, comments and texts in other scripts too (non-Latin-1); `statements(body)`
// gives the five lines of a body after its declarations, its end with them.
template <class Statements>
QByteArray userBodies(int lines, Statements statements)
{
    QByteArray t = "header() {}\n";
    int n = 1;
    for (int body = 0; n + 10 <= lines; ++body, n += 10) {
        const QByteArray b = QByteArray::number(body);
        t += "/**\n * @brief f" + b + " zählt Größen über die Straße – Grüße, Привет, 日本\n */\n";
        t += "f" + b + "(x (N, 4)) { // Rumpf " + b + ": Maße in µm\n";
        t += "    var a (N, 4), s (A, 40);\n";
        t += statements(body);
    }
    t += "main() { return; }\n";
    return t;
}

// In most bodies two lines the check reports: 50,000 lines give about 11,000 messages.
inline QByteArray userProgram(int lines)
{
    return userBodies(lines, [](int body) {
        QByteArray t = body % 8 == 0 ? "    a = x + 1;\n" : "    a = ;\n";
        t += body % 8 < 2 ? "    s = 'Überweisung €';\n" : "    s = 'Überweisung €' a;\n";
        t += body % 5 != 1 ? "    return;\n}\n\n" : "    a = a + ; return;\n}\n\n";
        return t;
    });
}

// The same kind of program with many more faults, as a program looks while a large part of
// it is being rewritten: 50,000 lines give about 45,000 messages.
inline QByteArray faultyUserProgram(int lines)
{
    return userBodies(lines, [](int) {
        return QByteArray("    a = ; a = ;\n"
                          "    s = 'Überweisung €' a; a = ;\n"
                          "    a = a + ; a = ;\n"
                          "    a = ; return;\n}\n");
    });
}

// The definition of a method list of four columns: line, name, description, file.
inline KcflistClass *methodListDefinition()
{
    std::vector<uchar> rec(sizeof(kcflistTyp), 0);
    const quint32 len = quint32(rec.size());
    memcpy(rec.data(), &len, 4);
    rec[13] = 4;
    const quint16 widths[4] = {6, 60, 120, 128};
    memcpy(rec.data() + offsetof(kcflistTyp, colLen), widths, sizeof widths);
    return new KcflistClass(rec.data(), len);
}

// A check timer that never runs out: a benchmark starts the checks itself.
class NoTimer : public WscTimer {
public:
    void start() override {}
    void stop() override {}
    bool isActive() const override { return false; }
};

// The request an editor of a program (kind 1) makes to check text.
inline WscRequest checkRequest(qint32 evnr, const QString &fileName, const QString &serverPath, const QByteArray &text)
{
    WscRequest r;
    r.evnr = evnr;
    r.kind = 1;
    r.fileName = fileName;
    r.serverPath = serverPath;
    r.shared = std::make_shared<WscShared>();
    r.data = std::make_unique<WscData>();
    r.data->text = text;
    return r;
}

// The result of r, checked by worker on its thread.
inline std::unique_ptr<WscData> checkedOn(Wsc &worker, WscRequest r)
{
    QMetaObject::invokeMethod(&worker, [&] { worker.check(r); }, Qt::BlockingQueuedConnection);
    return std::move(r.data);
}
