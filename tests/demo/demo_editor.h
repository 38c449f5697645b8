// demo_editor.h: a source editor the demo program opens on request, with a long source
// and the server's code-template files, for looking at the editor as a user does.
#pragma once

#include <QByteArray>
#include <QList>

class TestServer;

namespace Demo {

constexpr qint32 editorNr = 900;   // the editor's event number
constexpr int editorLines = 400;   // lines of its source

// The editor's record (a window of its own, titled with the file's name) and its source
// in blocks, as the server sends a file it opens.
// Without a title bar, the editor is the window's whole content. With lines > 0 the source
// is a program of about that many lines in bodies of ten, each with its documentation
// block, that checks without a message.
QList<QByteArray> editorOpen(bool titleBar = true, int lines = 0);
// The server answers the editor's requests for the template files of both kinds (and
// the client's request for its start sound).
void serveTemplates(TestServer &server);
// The server answers the client's request for its start sound with a silent one; any
// other file it does not hold it refuses at once instead of leaving the request unanswered.
void serveStartSound(TestServer &server);
// The "wrs" template file: a loop with three parameters among others.
QByteArray wrsTemplates();

} // namespace Demo
