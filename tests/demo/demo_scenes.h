// demo_scenes.h: further windows the demo program opens on request, for looking at the
// client as a user does: a list of customers, a form dialog, a grid of fields and an
// icon editor.
#pragma once

#include <QByteArray>
#include <QList>

namespace Demo {

constexpr qint32 listNr = 910;   // the list's event number
constexpr qint32 formNr = 920;   // the form's number in its answer
constexpr qint32 iconNr = 930;   // the icon editor's event number
constexpr qint32 webNr = 940;    // the web view's event number
constexpr qint32 gridNr = 950;   // the window of the grid of fields

// A list window with a title bar: number and name of a dozen customers.
QList<QByteArray> listScene();
// A form of three fields over the program's window.
QList<QByteArray> formScene();
// A window with a grid whose second and third cells each hold an input field.
QList<QByteArray> gridScene();
// An icon editor on a new icon of 256 x 256.
QList<QByteArray> iconScene();
// A web view without a title bar, showing the page at url.
QList<QByteArray> webScene(const QString &url);

} // namespace Demo
