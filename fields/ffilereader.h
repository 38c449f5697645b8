// ffilereader.h: a read-only view of a text file that is still growing (above all the
// client's own log), read in chunks: the first on open, the next when the user
// scrolls into the last page, new text when the file changes on disk.
#ifndef FFILEREADER_H
#define FFILEREADER_H

#include <QIODevice>
#include <QPlainTextEdit>
#include <QString>
#include <memory>

class QFile;
class QFileSystemWatcher;
class QTextStream;

class FFileReader : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FFileReader(QWidget *parent = nullptr);
    explicit FFileReader(const QString &path, QWidget *parent = nullptr);
    ~FFileReader() override;

    // Binds the view to path when it names an existing plain file and watches it;
    // anything else is ignored.
    void setFilePath(const QString &path);

    // Reads the next chunk of at most maxChars characters and adds it to the view.
    // False when the file does not exist, else the result of opening it. The file is
    // opened and closed for each chunk, so a writer is never kept waiting.
    bool open(QIODevice::OpenMode mode, qint64 maxChars);

    QString errorString() const;

    // Where the next chunk starts (a byte offset in the file) and the file's size
    // when it was last read.
    qint64 readPosition() const { return readPos; }
    qint64 sizeAtLastRead() const { return lastSize; }

protected:
    bool event(QEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private slots:
    void onScrollBarValueChanged(int value);
    void onFileChanged(const QString &path);

private:
    void watchFile();

    std::unique_ptr<QFile> file;
    std::unique_ptr<QTextStream> stream;
    std::unique_ptr<QFileSystemWatcher> watcher;
    qint64 readPos = 0;
    qint64 lastSize = 0;
    bool reading = false;   // a chunk is being put into the view
};

#endif // FFILEREADER_H
