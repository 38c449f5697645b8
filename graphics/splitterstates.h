// splitterstates.h: the saved states of the splitter handles of each program, kept in
// memory per state file and written to it by a thread of their own.
#pragma once

#include <QString>
#include <QtGlobal>

// The state file of a program holds, in group "SplitterHandle", the size factor "fak",
// the fold direction "folddi" and the state flags "stflag" of each handle, under the
// handle's name. A handle whose state is all zeros (as a missing entry reads) needs no
// entry: only states a user gave (a fold, a direction, a switched-off symbol) are kept,
// the most recently used maxHandles of them. The file is read once, when a handle of its
// program first asks; changes are handed to the writer when the GUI thread's event loop
// next runs, so a burst of them (a window with many splitters closed) is one write, and
// the writer writes the whole group anew with the latest state. GUI thread, apart from
// flush.
class SplitterStates {
public:
    struct State {
        double fak = 0;
        quint8 folddi = 0;
        quint8 stflag = 0;
        bool isZero() const { return fak == 0 && folddi == 0 && stflag == 0; }
        bool operator==(const State &o) const { return fak == o.fak && folddi == o.folddi && stflag == o.stflag; }
    };
    static constexpr int maxHandles = 1000;

    // The state of handle in the file at path; all zeros when it has none.
    static State read(const QString &path, const QString &handle);
    // Keeps state as handle's; the file follows. Returns whether anything changed.
    static bool write(const QString &path, const QString &handle, const State &state);
    // How many handles the file at path keeps (for tests).
    static int kept(const QString &path);
    // Hands every change over and waits until the writer has written all of it: at the
    // program's end, and where a caller reads a file itself. Any thread but the writer.
    static void flush();
};
