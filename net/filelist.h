// filelist.h: one file transfer of a connection: the request, the server's answer, the
// open local file, who learns of the end, and the stopwatch of the speed line.
#pragma once

#include "core/checkedopen.h"
#include "net/wire/kcc.h"
#include "net/wire/kcs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <memory>

struct FileList {
    // A transfer for the request rec with a zeroed reply area; receiver gets the end
    // (null for transfers the server started). It must outlive the connection (the
    // program controller) or be deleted only after the connection's thread ended.
    // A length outside 8..584 becomes 584, so the record never reads past itself.
    explicit FileList(const kccfileTyp &rec, QObject *receiver = nullptr);
    // An open file is closed; a download that did not complete is removed (its
    // temporary file), so no cut file is ever taken for the whole one.
    ~FileList();
    FileList(const FileList &) = delete;
    FileList &operator=(const FileList &) = delete;

    bool isDownload() const { return record.direction == kccfileDownload; }
    // The local path of the request, with a leading '~' for the home directory, and its
    // server path; both read by the record's text flag (kccfileText).
    QString requestPath() const;
    QString serverPath() const;
    // Reply-area values by the offsets of ReplyArea.
    qint64 replyI64(int offset) const;
    void setReplyI64(int offset, qint64 v);
    quint32 replyU32(int offset) const;
    QString replyText(int offset) const;   // 256-byte 8-bit field
    // Tells the receiver, when there is one, that the transfer ended: EventFile with
    // the request and the answer. Any thread.
    void postArrival() const;
    // A download is written into a new file beside finalPath (CheckedOpen's
    // NewFileBeside: an unpredictable name made with O_EXCL, in the folder opened once,
    // no link followed) that takes the final name once whole. finalPath must be
    // absolute and free of links (a path LocalPathGuard handed back, or one the client
    // made canonical). Called again (the server accepted the request once more), the
    // file made before is removed and the download starts anew. False when the file
    // cannot be made (the reason in openError).
    bool openDownload(const QString &finalPath);
    // A file to send, opened by CheckedOpen from path (absolute, free of links);
    // false with the reason in openError.
    bool openUpload(const QString &path);
    // The download has all its bytes: flushed, closed and renamed over its final name.
    // False when that failed (the reason in errorText); the temporary file is gone then.
    bool completeDownload(QString *errorText = nullptr);
    // The local file as the user knows it: the final name of a download, else the
    // open file's name, else the request's path.
    QString localName() const;

    kccfileTyp record;
    quint8 reply[ReplyArea::Size];
    std::unique_ptr<QFile> file;   // none until the answer opens it
    QObject *receiver;
    bool fromClient = false;       // a request of the GUI, not of the server
    QElapsedTimer timer;           // invalid until the data begins
    QString openError;             // why the last open failed

private:
    QString finalPath;             // a download's own name; its bytes go to file until complete
    QString openedPath;            // the path file was opened from (file itself has no name)
    CheckedOpen::NewFileBeside beside;   // a download's file until it is whole
};

// A path field of a kccfile record: UTF-8 when the record's text flag says so, else the
// server's 8-bit character set, as every text field of a record with that flag.
QString kccfileText(const kccfileTyp &rec, const char (&field)[256]);

// The ending of a download's temporary file (CheckedOpen::tempSuffix).
extern const char *const downloadTempSuffix;
// Removes the temporary files of downloads cut short (a client killed meanwhile) from the
// work directory and its folders, one level deep; those of a client still running are kept,
// and so is every name not of exactly the pattern the client gives them
// (CheckedOpen::tempFileOwner). Returns how many were removed.
int removeDownloadLeftovers(const QString &workDir);

// A download request (kccfile, direction 2, options 1) for the receiver's handler evfkt,
// the two paths blank-filled in the server's character set; all else zero.
kccfileTyp downloadRequest(quint8 evfkt, const QString &serverPath, const QString &localPath);

// A path from a transfer record with a leading '~' replaced by the home directory.
QString expandHome(const QString &path);
// A name from the server that must stay one file name inside its folder: not empty,
// ".", ".." or holding '/', '\\' or NUL.
bool isPlainFileName(const QString &name);
