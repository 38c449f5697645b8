// ficowidget_pending.cpp: the edit tools, the image area, the clipboard and the active
// centre that the canvas's input reaches; until they are built each one logs and leaves
// the icon as it is.
#include "iconeditor/ficowidget.h"

#include "core/dwoprt.h"

namespace {
void pending(const char *what)
{
    DwoPrt::write(QStringLiteral("FicoWidget: %1 is not built yet").arg(QLatin1String(what)), 'I');
}
} // namespace

void FicoWidget::updateMarkRect(const QRect &) { pending("the image area"); update(); }
bool FicoWidget::markedImgClick(Qt::MouseButton) { pending("the image-area click"); return true; }
void FicoWidget::clipboardSetMarked() { pending("copying to the clipboard"); }
void FicoWidget::clipboardGet() { pending("pasting from the clipboard"); }
void FicoWidget::setZentrum() { pending("setting the active centre"); }
void FicoWidget::markedElemsZent() { pending("centring"); }
void FicoWidget::elemBea(int, int) { pending("the edit tool"); }
void FicoWidget::elemBeaUpdate(int, int) { pending("the edit tool"); }
