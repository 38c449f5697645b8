// localprogramgate.h: whether a local program that a server program asks for may
// start. The protocol does not prove who the server is, so the user decides, once
// or for good; the programs allowed for good are the user's list in the settings.
#ifndef LOCALPROGRAMGATE_H
#define LOCALPROGRAMGATE_H

#include <QString>
#include <QStringList>

struct basedataTyp;
class QWidget;

// Asks the user about one start. The client's asker is a modal dialog; tests answer
// with one of their own.
class LocalProgramAsker {
public:
    enum class Answer { Refuse, AllowOnce, AllowAlways };
    virtual ~LocalProgramAsker() = default;
    // offerAlways false: the program runs whatever its arguments say (a shell, an
    // interpreter); "always" is not offered, and answering it counts as once.
    virtual Answer ask(const QString &program, const QStringList &args, bool offerAlways) = 0;
};

// The modal question with "Allow once", "Always allow this program" (where offered;
// with exactly the arguments shown) and "Refuse" in the client's language (1 German, 4 English, 5 Spanish), in the
// system's colours: the server's colour model could make it unreadable.
class LocalProgramDialog : public LocalProgramAsker {
public:
    Answer ask(const QString &program, const QStringList &args, bool offerAlways) override;
    // The question's texts, for the dialog and its tests. The question says what
    // "always" allows (the files the command reads are trusted with it), or why it is
    // not offered.
    static QString titleText(int sprache);
    static QString questionText(int sprache, const QString &program, const QStringList &args, bool offerAlways);
    static QString allowOnceText(int sprache);
    static QString allowAlwaysText(int sprache);
    static QString refuseText(int sprache);
};

namespace LocalProgramGate {
// The asker of the process; start-up registers the dialog. Without one every start
// that is not on the list is refused.
void setAsker(LocalProgramAsker *asker);
LocalProgramAsker *asker();

// The starts allowed for good, as the settings file keeps them (the settings read and
// write them): each entry a program with exactly the arguments the question showed,
// a JSON array of texts, the program's key first (["/usr/bin/route","add","net"]).
// An entry of an earlier client, which holds only a program's path, is kept as it
// stands and allows nothing. GUI thread.
QStringList allowed();
void setAllowed(const QStringList &entries);

// The entry of allowed() for the program known as key (programKey) with args.
QString allowedEntry(const QString &key, const QStringList &args);

// The path by which a program is known on the list: a path made canonical, a bare
// name as the search path finds it (as it stands when it is not found).
QString programKey(const QString &program);

// Whether program (as named, or as its key) runs whatever its arguments say: a shell,
// a script interpreter, or a launcher of the program its arguments name. Allowing one
// of these for good would allow any command.
bool isInterpreter(const QString &program);

// Whether program may start with args now. Print-server mode (no user) refuses; a
// program on the settings' list with exactly these arguments starts, unless it is an
// interpreter, which is always asked about; otherwise the user is asked, and "always"
// puts the program with these arguments on the list and writes the settings: no list
// of programs that run other programs can be complete, so other arguments ask again.
// A refusal is logged. A program that does not exist is not asked about: its start
// fails as it would. GUI thread.
bool allow(basedataTyp *bd, const QString &program, const QStringList &args);
} // namespace LocalProgramGate

#endif // LOCALPROGRAMGATE_H
