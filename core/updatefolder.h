// updatefolder.h: the self-update's private folder under the client's cache folder,
// made, used and removed through descriptors. The cache folder may lie where other
// users write (XDG_CACHE_HOME can put it anywhere): a link of another user on its way
// is refused as for a transfer, a folder that is not the user's is neither used nor
// changed, and nothing is removed but folders of the client's own making.
#ifndef UPDATEFOLDER_H
#define UPDATEFOLDER_H

#include <QString>

class UpdateFolder {
public:
    UpdateFolder() = default;
    // Closes the descriptors; the folder stays (an installer may run from it).
    ~UpdateFolder();
    UpdateFolder(const UpdateFolder &) = delete;
    UpdateFolder &operator=(const UpdateFolder &) = delete;

    // Makes a new folder (mode 0700, a name nobody had) under root, which is made
    // where missing and kept owner-only. The folders of earlier updates in root go
    // first: their installers have long run. False with the reason in *error; nothing
    // outside root is made, changed or removed, and nothing at all when root is not
    // the user's own folder.
    bool make(const QString &root, QString *error);
    // The folder's path (free of links) and the folder opened; empty and -1 before make.
    QString path() const { return folderPath; }
    int fd() const { return folderFd; }
    // Removes the folder with everything in it; a link in it is removed, never followed.
    void remove();

    // Whether name is of the pattern the client gives its folders: "update-" and six
    // letters or digits.
    static bool isOwnName(const QString &name);

private:
    void close();

    int rootFd = -1;
    int folderFd = -1;
    QString folderName;
    QString folderPath;
};

#endif // UPDATEFOLDER_H
