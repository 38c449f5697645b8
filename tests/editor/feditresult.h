// feditresult.h: a fixed check result handed to an editor as if its check had returned
// it, with the editor's check held still, so that no real check replaces it meanwhile.
#pragma once

#include "editor/fedit.h"
#include "editor/wsccheck.h"
#include "editor/wscdata.h"

#include <memory>

// A check timer that never runs out.
class StillTimer : public WscTimer {
public:
    void start() override {}
    void stop() override {}
    bool isActive() const override { return false; }
};

// The editor's check waits for ever; false for an editor whose kind is not checked.
inline bool holdCheck(Fedit *editor)
{
    WscCheck *check = editor ? editor->wscCheck() : nullptr;
    if (!check)
        return false;
    check->setTimer(std::make_unique<StillTimer>());
    return true;
}

// The result becomes the editor's current check result.
inline bool giveResult(Fedit *editor, std::unique_ptr<WscData> result)
{
    if (!holdCheck(editor))
        return false;
    editor->wscCheck()->resultArrived(std::move(result));
    return editor->checkResult() != nullptr;
}
