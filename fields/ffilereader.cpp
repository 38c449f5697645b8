// ffilereader.cpp: the chunked, growing text-file view.
#include "fields/ffilereader.h"

#include "core/dwoprt.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextStream>
#include <QTimer>

namespace {
constexpr qint64 chunkChars = 5000;
const QIODevice::OpenMode readText = QIODevice::ReadOnly | QIODevice::Text;
} // namespace

FFileReader::FFileReader(QWidget *parent)
    : QPlainTextEdit(parent), file(std::make_unique<QFile>()), stream(std::make_unique<QTextStream>()),
      watcher(std::make_unique<QFileSystemWatcher>())
{
    setReadOnly(true);
    // one line per block: the scroll bar then counts the lines the last-page test counts
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FFileReader::onScrollBarValueChanged);
    connect(watcher.get(), &QFileSystemWatcher::fileChanged, this, &FFileReader::onFileChanged);
}

FFileReader::FFileReader(const QString &path, QWidget *parent) : FFileReader(parent)
{
    setFilePath(path);
}

FFileReader::~FFileReader() = default;

void FFileReader::setFilePath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return;
    const QString abs = info.absoluteFilePath();
    stream->setDevice(nullptr);
    file->setFileName(abs);
    stream->setDevice(file.get());
    // a new device resets the stream's codec to the process's 8-bit one, which the
    // server's character set may have made Latin-1: the client's log is UTF-8
    stream->setCodec("UTF-8");
    watchFile();
}

void FFileReader::watchFile()
{
    const QString path = file->fileName();
    watcher->removePath(path);
    if (!watcher->addPath(path))
        DwoPrt::write(QStringLiteral("QFileSystemWatcher kann die Datei: ") + path
                          + QStringLiteral(" nicht nach Änderungen überprüfen"),
                      'F');
}

bool FFileReader::open(QIODevice::OpenMode mode, qint64 maxChars)
{
    if (file->fileName().isEmpty() || !file->exists())
        return false;
    const bool opened = file->open(mode);
    lastSize = file->size();
    if (!opened)
        return false;
    if (readPos <= 0 || readPos >= lastSize)
        readPos = 0;
    const qint64 start = readPos;
    stream->seek(start);   // also forgets what the stream buffered from the last chunk
    QString text = stream->read(qMax<qint64>(0, qMin(lastSize - start, maxChars)));
    // never end between the two halves of a character outside the basic plane
    if (!text.isEmpty() && text.at(text.size() - 1).isHighSurrogate())
        text += stream->read(1);
    // the stream reads ahead: its own position is the one right after the last
    // character delivered, the device's may lie further on
    const qint64 reached = stream->pos();
    readPos = reached >= 0 ? reached : start + text.toUtf8().size();
    file->close();

    QScrollBar *bar = verticalScrollBar();
    const bool first = document()->blockCount() == 1 && document()->firstBlock().text().isEmpty();
    const bool atEnd = !first && bar->value() == bar->maximum();
    reading = true;
    if (first) {
        setPlainText(text);
    } else {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        if (atEnd)
            bar->setValue(bar->maximum());   // a reader at the end follows the file
    }
    reading = false;
    if (atEnd && readPos < lastSize)
        QTimer::singleShot(0, this, [this] { onScrollBarValueChanged(verticalScrollBar()->value()); });
    return opened;
}

QString FFileReader::errorString() const
{
    return file->errorString();
}

bool FFileReader::event(QEvent *e)
{
    return QPlainTextEdit::event(e);
}

void FFileReader::wheelEvent(QWheelEvent *e)
{
    QPlainTextEdit::wheelEvent(e);
}

void FFileReader::onScrollBarValueChanged(int value)
{
    if (reading)
        return;
    const double visibleLines = viewport()->height() / double(fontMetrics().lineSpacing());
    if (value > document()->blockCount() - visibleLines && readPos < lastSize)
        open(readText, chunkChars);
}

void FFileReader::onFileChanged(const QString &path)
{
    if (file->fileName().isEmpty())
        return;
    if (file->exists())
        watchFile();   // a file replaced under its name is watched anew
    if (path != QFileInfo(*file).absoluteFilePath())
        return;
    const qint64 now = file->size();
    if (now < lastSize)
        readPos = 0;
    else if (now == lastSize && readPos >= now)
        return;   // touched, not grown: everything is shown already
    open(readText, chunkChars);
}
