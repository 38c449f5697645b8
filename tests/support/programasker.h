// programasker.h: the tests' answer to the question whether a local program may
// start: registered while it lives, it answers as told and keeps what it was asked.
#pragma once

#include "core/localprogramgate.h"

class ScriptedAsker : public LocalProgramAsker {
public:
    explicit ScriptedAsker(Answer a) : answer(a), before(LocalProgramGate::asker()) { LocalProgramGate::setAsker(this); }
    ~ScriptedAsker() override { LocalProgramGate::setAsker(before); }
    ScriptedAsker(const ScriptedAsker &) = delete;
    ScriptedAsker &operator=(const ScriptedAsker &) = delete;

    Answer ask(const QString &program, const QStringList &args, bool offerAlways) override
    {
        programs.append(program);
        arguments.append(args);
        offeredAlways.append(offerAlways);
        return answer;
    }

    Answer answer;
    QStringList programs;            // each question's program
    QList<QStringList> arguments;    // and its arguments
    QList<bool> offeredAlways;       // and whether "always" was offered

private:
    LocalProgramAsker *before;
};
