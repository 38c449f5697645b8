// localprogramgate.cpp: the user's permission for local programs that a server
// program starts, and the question that asks for it.
#include "core/localprogramgate.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/langtexts.h"
#include "core/localpathguard.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {
LocalProgramAsker *currentAsker = nullptr;
QStringList allowedList;   // GUI thread

} // namespace

QString LocalProgramDialog::titleText(int sprache)
{
    return LangTexts{"Lokales Programm starten?", "Start a local program?", "¿Iniciar un programa local?"}.pick(sprache);
}

QString LocalProgramDialog::questionText(int sprache, const QString &program, const QStringList &args)
{
    const QString intro = LangTexts{"Das Serverprogramm möchte auf diesem Rechner ein Programm starten:",
                                "The server program wants to start a program on this computer:",
                                "El programa del servidor quiere iniciar un programa en este equipo:"}.pick(sprache);
    const QString argsLabel = LangTexts{"Argumente:", "Arguments:", "Argumentos:"}.pick(sprache);
    const QString hint = LangTexts{"Starten Sie nur Programme, denen Sie vertrauen.", "Only start programs you trust.",
                               "Inicie solo programas de confianza."}.pick(sprache);
    QStringList shown;
    for (const QString &a : args)
        shown.append(a.contains(QLatin1Char(' ')) || a.isEmpty() ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return intro + QStringLiteral("\n\n") + program + QStringLiteral("\n\n") + argsLabel + QLatin1Char(' ')
           + shown.join(QLatin1Char(' ')) + QStringLiteral("\n\n") + hint;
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

LocalProgramAsker::Answer LocalProgramDialog::ask(const QString &program, const QStringList &args)
{
    const int sprache = baseData.login.sprache;
    QMessageBox box;   // modal, without parent: the question comes whatever window is in front
    box.setObjectName(QStringLiteral("LocalProgramQuestion"));
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(titleText(sprache));
    box.setText(questionText(sprache, program, args));
    QPushButton *once = box.addButton(allowOnceText(sprache), QMessageBox::AcceptRole);
    QPushButton *always = box.addButton(allowAlwaysText(sprache), QMessageBox::AcceptRole);
    QPushButton *refuse = box.addButton(refuseText(sprache), QMessageBox::RejectRole);
    once->setObjectName(QStringLiteral("allowOnce"));
    always->setObjectName(QStringLiteral("allowAlways"));
    refuse->setObjectName(QStringLiteral("refuse"));
    // a stray Enter or Escape refuses
    box.setDefaultButton(refuse);
    box.setEscapeButton(refuse);
    box.exec();
    if (box.clickedButton() == once)
        return Answer::AllowOnce;
    if (box.clickedButton() == always)
        return Answer::AllowAlways;
    return Answer::Refuse;
}

void LocalProgramGate::setAsker(LocalProgramAsker *asker)
{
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

void LocalProgramGate::setAllowed(const QStringList &programs)
{
    allowedList = programs;
}

QString LocalProgramGate::programKey(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return LocalPathGuard::canonical(program);
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : LocalPathGuard::canonical(found);
}

bool LocalProgramGate::allow(basedataTyp *bd, const QString &program, const QStringList &args)
{
    if (!bd)
        bd = &baseData;
    const QString what = program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
    if (bd->psPort != 0) {
        DwoPrt::write(QStringLiteral("Lokales Programm abgelehnt (Druckserver, kein Benutzer): ") + what, 'F');
        return false;
    }
    const QString key = programKey(program);
    if (allowedList.contains(key))
        return true;
    const QFileInfo file(key);
    if (!file.isFile() || !file.isExecutable())
        return true;   // nothing would start: the start's own error reports it
    LocalProgramAsker *a = currentAsker;
    const LocalProgramAsker::Answer answer = a ? a->ask(key, args) : LocalProgramAsker::Answer::Refuse;
    switch (answer) {
    case LocalProgramAsker::Answer::AllowOnce:
        DwoPrt::write(QStringLiteral("Lokales Programm einmal erlaubt: ") + what, 'I');
        return true;
    case LocalProgramAsker::Answer::AllowAlways:
        DwoPrt::write(QStringLiteral("Lokales Programm immer erlaubt: ") + key, 'I');
        allowedList.append(key);
        bd->login.changed = true;
        if (bd->platform)
            bd->platform->writeSettings();
        return true;
    case LocalProgramAsker::Answer::Refuse:
        break;
    }
    DwoPrt::write(QStringLiteral("Lokales Programm abgelehnt: ") + what, 'F');
    return false;
}
