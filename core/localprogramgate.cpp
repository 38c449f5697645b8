// localprogramgate.cpp: the user's permission for local programs that a server
// program starts, and the question that asks for it.
#include "core/localprogramgate.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/langtexts.h"
#include "core/localpathguard.h"
#include "core/systemcolours.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {
// Decides whether a program that the server names may start here, and puts the question to the
// user when the stored list does not settle it. A start passes through allow(): the name becomes a
// key, the key with its arguments is looked up in the list, and what is not found there goes to
// the registered asker. An "always" answer adds an entry to the list, which the next lookup then
// matches. Asker and list are process-wide and unlocked, so start-up has to set both before the
// first start is judged.
LocalProgramAsker *currentAsker = nullptr;
// Entries stay the raw texts that setAllowed() received, unreadable ones included, so allowed()
// hands them back unchanged; they are parsed anew at each lookup.
QStringList allowedList;   // GUI thread

// Whether the list allows key with exactly args. An entry that is no JSON array of
// texts (a bare path of an earlier client, or anything else) allows nothing.
bool listAllows(const QString &key, const QStringList &args)
{
    for (const QString &entry : qAsConst(allowedList)) {
        const QJsonDocument doc = QJsonDocument::fromJson(entry.toUtf8());
        if (!doc.isArray())
            continue;
        const QJsonArray a = doc.array();
        // The array is the key plus the arguments: ["/usr/bin/route","add","net"] has 3 elements
        // and can match only a call with 2 arguments. The equal size also keeps the index in the
        // loop below within the array.
        if (a.size() != args.size() + 1 || !a.at(0).isString() || a.at(0).toString() != key)
            continue;
        bool same = true;
        // isString() is needed besides the comparison: toString() of a number or null gives an
        // empty text, which would otherwise equal an empty argument. Order counts, and the loop
        // ends at the first difference.
        for (int i = 0; same && i < args.size(); ++i)
            same = a.at(i + 1).isString() && a.at(i + 1).toString() == args.at(i);
        if (same)
            return true;
    }
    return false;
}

} // namespace

QString LocalProgramDialog::titleText(int sprache)
{
    return LangTexts{"Lokales Programm starten?", "Start a local program?", "¿Iniciar un programa local?"}.pick(sprache);
}

QString LocalProgramDialog::questionText(int sprache, const QString &program, const QStringList &args, bool offerAlways)
{
    const QString intro = LangTexts{"Das Serverprogramm möchte auf diesem Rechner ein Programm starten:",
                                "The server program wants to start a program on this computer:",
                                "El programa del servidor quiere iniciar un programa en este equipo:"}.pick(sprache);
    const QString argsLabel = LangTexts{"Argumente:", "Arguments:", "Argumentos:"}.pick(sprache);
    const QString hint = LangTexts{"Starten Sie nur Programme, denen Sie vertrauen.", "Only start programs you trust.",
                               "Inicie solo programas de confianza."}.pick(sprache);
    QStringList shown;
    // Quotes make the borders of arguments visible: "a b" as one argument differs from a and b as
    // two, and an empty one shows as "" instead of vanishing. This is for display only; the list
    // entry is built from the unquoted arguments.
    for (const QString &a : args)
        shown.append(a.contains(QLatin1Char(' ')) || a.isEmpty() ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    const QString always =
        offerAlways ? LangTexts{"„Dieses Programm immer erlauben“ startet es künftig ohne Frage, aber nur mit genau "
                                "diesen Argumenten; mit anderen Argumenten wird wieder gefragt. Damit vertrauen Sie "
                                "auch den Dateien, die der Befehl liest (etwa ein Skript, das ein Argument nennt): "
                                "Wer sie ändert, auch das Serverprogramm durch eine Übertragung, ändert, was "
                                "künftig ohne Frage läuft.",
                                "\"Always allow this program\" starts it from now on without asking, but only with "
                                "exactly these arguments; other arguments are asked about again. It also trusts the "
                                "files the command reads (such as a script an argument names): whoever changes them, "
                                "the server program too by a transfer, changes what runs from now on without asking.",
                                "«Permitir siempre este programa» lo inicia en adelante sin preguntar, pero solo con "
                                "exactamente estos argumentos; con otros argumentos se vuelve a preguntar. También "
                                "confía en los archivos que lee la orden (como un script que nombra un argumento): "
                                "quien los cambie, también el programa del servidor mediante una transferencia, "
                                "cambia lo que se ejecuta en adelante sin preguntar."}.pick(sprache)
                    : LangTexts{"Dieses Programm führt aus, was seine Argumente sagen: Es kann nur einmal erlaubt werden.",
                                "This program runs whatever its arguments say: it can only be allowed once.",
                                "Este programa ejecuta lo que digan sus argumentos: solo se puede permitir una vez."}
                          .pick(sprache);
    return intro + QStringLiteral("\n\n") + program + QStringLiteral("\n\n") + argsLabel + QLatin1Char(' ')
           + shown.join(QLatin1Char(' ')) + QStringLiteral("\n\n") + hint + QLatin1Char(' ') + always;
}

QString LocalProgramDialog::allowOnceText(int sprache)
{
    return LangTexts{"Einmal erlauben", "Allow once", "Permitir una vez"}.pick(sprache);
}

QString LocalProgramDialog::allowAlwaysText(int sprache)
{
    return LangTexts{"Dieses Programm immer erlauben", "Always allow this program", "Permitir siempre este programa"}.pick(sprache);
}

QString LocalProgramDialog::refuseText(int sprache)
{
    return LangTexts{"Ablehnen", "Refuse", "Rechazar"}.pick(sprache);
}

LocalProgramAsker::Answer LocalProgramDialog::ask(const QString &program, const QStringList &args, bool offerAlways)
{
    const int sprache = baseData.login.sprache;
    QMessageBox box;   // modal, without parent: the question comes whatever window is in front
    box.setObjectName(QStringLiteral("LocalProgramQuestion"));
    useSystemColours(&box);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(titleText(sprache));
    box.setText(questionText(sprache, program, args, offerAlways));
    QPushButton *once = box.addButton(allowOnceText(sprache), QMessageBox::AcceptRole);
    // Stays null when "always" is not offered; the evaluation after exec() relies on that.
    QPushButton *always = nullptr;
    if (offerAlways) {
        always = box.addButton(allowAlwaysText(sprache), QMessageBox::AcceptRole);
        always->setObjectName(QStringLiteral("allowAlways"));
    }
    QPushButton *refuse = box.addButton(refuseText(sprache), QMessageBox::RejectRole);
    once->setObjectName(QStringLiteral("allowOnce"));
    refuse->setObjectName(QStringLiteral("refuse"));
    // a stray Enter or Escape refuses
    box.setDefaultButton(refuse);
    box.setEscapeButton(refuse);
    // Blocks in its own event loop until a button is chosen, so allow() gets its answer as a plain
    // return value.
    box.exec();
    if (box.clickedButton() == once)
        return Answer::AllowOnce;
    // The null test comes first: without it, a clickedButton() of null would equal the button that
    // was never made and count as AllowAlways.
    if (always && box.clickedButton() == always)
        return Answer::AllowAlways;
    return Answer::Refuse;
}

void LocalProgramGate::setAsker(LocalProgramAsker *asker)
{
    // Only the pointer is kept and nothing here deletes it: the asker must live as long as it is
    // registered. Passing null takes it out, after which allow() refuses what it would have asked
    // about.
    currentAsker = asker;
}

LocalProgramAsker *LocalProgramGate::asker()
{
    return currentAsker;
}

QStringList LocalProgramGate::allowed()
{
    return allowedList;
}

void LocalProgramGate::setAllowed(const QStringList &entries)
{
    // Replaces the whole list without checking it; an entry that listAllows() cannot read simply
    // never matches.
    allowedList = entries;
}

QString LocalProgramGate::allowedEntry(const QString &key, const QStringList &args)
{
    // JSON keeps the borders between arguments that a joined text would lose: key /bin/x with the
    // one argument "a b" gives ["/bin/x","a b"], with two arguments ["/bin/x","a","b"].
    const QJsonDocument doc(QJsonArray::fromStringList(QStringList{key} + args));
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

QString LocalProgramGate::programKey(const QString &program)
{
    // A slash makes it a path, and the search path is not consulted; a relative one is taken from
    // the working folder.
    if (program.contains(QLatin1Char('/')))
        return LocalPathGuard::canonical(program);
    const QString found = QStandardPaths::findExecutable(program);
    // Links are resolved here too, so an entry stands for the file behind the name. If the link
    // later leads to another file, the key changes and the old entry no longer matches.
    return found.isEmpty() ? program : LocalPathGuard::canonical(found);
}

bool LocalProgramGate::isInterpreter(const QString &program)
{
    // shells, script interpreters, and launchers that start the program their
    // arguments name; a version after the name counts as the name (python3.11)
    static const QStringList names =
        QStringLiteral("sh ash bash dash zsh ksh mksh pdksh csh tcsh fish rbash busybox "
                       "python pypy ipython perl ruby irb node nodejs deno php lua luajit tclsh wish expect guile "
                       "rscript r pwsh awk gawk mawk nawk java jshell osascript "
                       "env xargs nohup nice timeout setsid stdbuf flock chroot sudo su doas pkexec "
                       "xterm x-terminal-emulator")
            .split(QLatin1Char(' '));
    const auto matches = [](const QString &path) {
        // A bare name has no slash: lastIndexOf() gives -1, and mid(0) keeps it whole. Lower case
        // is needed because the names in the list are all written so.
        QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLower();
        int end = name.size();
        // Strips digits, dots and dashes from the end only: "python3.11" becomes "python", while
        // the dashes inside "x-terminal-emulator" stay. A name made of nothing else, such as "7",
        // ends up empty and matches nothing.
        while (end > 0 && (name.at(end - 1).isDigit() || name.at(end - 1) == QLatin1Char('.')
                           || name.at(end - 1) == QLatin1Char('-')))
            --end;
        name.truncate(end);
        return !name.isEmpty() && names.contains(name);
    };
    // both: "sh" may be a link to dash, and "python3" to python3.11
    return matches(program) || matches(programKey(program));
}

bool LocalProgramGate::allow(basedataTyp *bd, const QString &program, const QStringList &args)
{
    if (!bd)
        bd = &baseData;
    // For the log lines only; the decision compares key and args, never this joined text.
    const QString what = program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
    // Stands before the lookup, so that even a listed program is refused where no user is present.
    if (bd->psPort != 0) {
        DwoPrt::write(QStringLiteral("Lokales Programm abgelehnt (Druckserver, kein Benutzer): ") + what, 'F');
        return false;
    }
    // The same key serves the lookup, the file test, the question and the new entry, so what the
    // user sees is what gets stored. The log keeps the name as the server gave it.
    const QString key = programKey(program);
    // an interpreter on the list (an older client offered it) is asked about all the same
    const bool interpreter = isInterpreter(program);
    if (!interpreter && listAllows(key, args))
        return true;
    const QFileInfo file(key);
    if (!file.isFile() || !file.isExecutable())
        return true;   // nothing would start: the start's own error reports it
    LocalProgramAsker *a = currentAsker;
    LocalProgramAsker::Answer answer = a ? a->ask(key, args, !interpreter) : LocalProgramAsker::Answer::Refuse;
    // The dialog has no such button in this case, but another asker may still return the answer;
    // turning it into AllowOnce keeps interpreters off the list.
    if (interpreter && answer == LocalProgramAsker::Answer::AllowAlways)
        answer = LocalProgramAsker::Answer::AllowOnce;   // not offered: at most this start
    switch (answer) {
    case LocalProgramAsker::Answer::AllowOnce:
        DwoPrt::write(QStringLiteral("Lokales Programm einmal erlaubt: ") + what, 'I');
        return true;
    case LocalProgramAsker::Answer::AllowAlways:
        DwoPrt::write(QStringLiteral("Lokales Programm immer erlaubt (mit diesen Argumenten): ") + what, 'I');
        allowedList.append(allowedEntry(key, args));
        // Set before the write, and also when bd has no platform and nothing is written here.
        bd->login.changed = true;
        if (bd->platform)
            bd->platform->writeSettings();
        return true;
    // A missing asker and a dialog closed without consent arrive here as well, and share the log
    // line and the false below.
    case LocalProgramAsker::Answer::Refuse:
        break;
    }
    DwoPrt::write(QStringLiteral("Lokales Programm abgelehnt: ") + what, 'F');
    return false;
}
