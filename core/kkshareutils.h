// kkshareutils.h: sharing, viewing and editing files, photos and phone calls through
// the platform: KKShareUtils forwards to a back end, KKPlatformShareUtils is the
// default back end: it opens a file to view or edit with the desktop's default
// application and only reports the rest of what it was asked.
#ifndef KKSHAREUTILS_H
#define KKSHAREUTILS_H

#include <QObject>
#include <QString>
#include <QUrl>

class Gknopf;
class R4prog;

class KKPlatformShareUtils : public QObject {
    Q_OBJECT
public:
    explicit KKPlatformShareUtils(R4prog *prog, QObject *parent = nullptr);
    ~KKPlatformShareUtils() override;

    virtual bool checkMimeTypeView(const QString &mimeType);
    virtual bool checkMimeTypeEdit(const QString &mimeType);
    virtual void share(const QString &text, const QUrl &url);
    virtual bool sendFile(const QString &filePath, const QString &title, int requestId, bool altImpl);
    // The local file at filePath opened with the desktop's default application
    // (QDesktopServices); whether that worked. Whether the file may be opened at all
    // (no program, no desktop entry) the caller has decided.
    virtual bool viewFile(const QString &filePath, const QString &title, int requestId, bool altImpl);
    virtual bool editFile(const QString &filePath, const QString &title, int requestId, bool altImpl);
    virtual bool takePhoto(const QString &filePath, int requestId, Gknopf *knopf);
    virtual bool makePhoneCall(const QString &number, const QString &type, int requestId);
    virtual void checkPendingIntents(const QString &workingDirPath);

    void setWaitForResult(bool wait) { waitForResult = wait; }
    bool getWaitForResult() const { return waitForResult; }

protected:
    R4prog *prog;
    bool waitForResult = false;
};

class KKShareUtils : public QObject {
    Q_OBJECT
public:
    // The back end is a child of this object.
    explicit KKShareUtils(R4prog *prog, QObject *parent = nullptr);
    ~KKShareUtils() override;

    Q_INVOKABLE bool checkMimeTypeView(const QString &mimeType);
    Q_INVOKABLE bool checkMimeTypeEdit(const QString &mimeType);
    Q_INVOKABLE void share(const QString &text, const QUrl &url);
    Q_INVOKABLE bool sendFile(const QString &filePath, const QString &title, int requestId, bool altImpl);
    Q_INVOKABLE bool viewFile(const QString &filePath, const QString &title, int requestId, bool altImpl);
    Q_INVOKABLE bool editFile(const QString &filePath, const QString &title, int requestId, bool altImpl);
    Q_INVOKABLE bool takePhoto(const QString &filePath, int requestId, Gknopf *knopf);
    Q_INVOKABLE bool makePhoneCall(const QString &number, const QString &type, int requestId);
    Q_INVOKABLE void checkPendingIntents(const QString &workingDirPath);

    void setWaitForResult(bool wait);
    bool getWaitForResult() const;

    KKPlatformShareUtils *backEnd() const { return platformShareUtils; }

private:
    R4prog *prog;
    KKPlatformShareUtils *platformShareUtils;
};

#endif // KKSHAREUTILS_H
