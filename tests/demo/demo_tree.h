// demo_tree.h: the demo program's directory tree, a server tree in a window of its own.
#pragma once

#include <QByteArray>
#include <QList>

namespace Demo {
constexpr qint32 treeNr = 12;   // the tree's window
}

// A note on the topic's page (window win, layout parentLayout) and the tree: four
// columns, three levels, walked to a file of the second.
QList<QByteArray> demoTree(qint32 win, qint32 parentLayout);
// The same tree shown as a dialog with a title bar, and the block's end.
QList<QByteArray> demoTreeDialog();
