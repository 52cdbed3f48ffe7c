#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "state/scene/SceneLoadDataBase.h"

namespace tide::extension {
class TDHttpClient;
class TDHttpResponse;
}  // namespace tide::extension

// When the last check of this process began (whole seconds); 0 until the first. A new check
// within the hour after it is skipped.
extern int lastHotUpdateCheckTime;

// The hot update: brings the data and resource files up to date from the file server before
// the player enters the game. It asks the game server where the files are ("game.load"),
// fetches the server's checksum list, compares it with the shipped and the downloaded lists,
// then fetches every changed file, resuming a partly received one from its part file, checks
// it by MD5, stores it under the download folder (unpacking archives) and records it in the
// downloaded list that the resource resolver prefers. The login screen creates it, starts it
// and polls it (progress doneCount / totalCount, loaded at 100). Every transfer holds a
// reference on the step. Main thread only.
class UpgradeDataLoader : public SceneLoadDataBase {
public:
    // totalCount 100; downloadDir = the writable path + "download/".
    UpgradeDataLoader();

    // Sends "game.load".
    void startLoading() override;
    void onGameLoad(GameServiceResponse* response);
    // Fetches the server list again as the next attempt.
    void requestServerChecksum();
    void onServerChecksum(tide::extension::TDHttpClient* client, tide::extension::TDHttpResponse* response);
    // Reads the shipped list overlaid by the downloaded one.
    void loadLocalChecksums();
    // Fetches the front of the queue, or ends the check when it is empty.
    void downloadNextFile();
    void onFileDownloaded(tide::extension::TDHttpClient* client, tide::extension::TDHttpResponse* response);
    void onChecksumMismatch(const std::string& name);
    // Records a stored file and rewrites the downloaded list.
    void writeChecksumFile(const std::string& name);
    // Creates every folder above path (failures, such as existing folders, are ignored).
    static void createParentDirectories(const std::string& path);
    void showRetryDialog(const std::string& text);
    void showFailureDialog(const std::string& text);
    // The dialogs' buttons.
    void onRetryPressed(tide::TDObject* dialog);
    void onFailureConfirmed(tide::TDObject* dialog);

    const std::string& getCurrentFile() const { return currentFile; }
    int getFilesToFetch() const { return filesToFetch; }
    int getFilesFetched() const { return filesFetched; }
    int getAttemptCount() const { return attemptCount; }
    const std::string& getDownloadDir() const { return downloadDir; }
    const std::vector<std::string>& getPendingFiles() const { return pendingFiles; }

private:
    // A failed fetch (or an unusable list) of the server list, by the attempt's number.
    void onServerChecksumFailed();
    void fetchServerChecksum();
    void failWithName(const std::string& name);
    std::string partPath(const std::string& name) const;

    std::string currentFile;
    int filesToFetch = 0;
    int filesFetched = 0;
    int progressBase = 2;
    int progressSpan = 90;
    std::string cdnUrl;
    std::string checksumListName;
    std::string downloadDir;
    JsonCore::Object localChecksums;
    JsonCore::Object serverChecksums;
    JsonCore::Object downloadedChecksums;
    std::vector<std::string> pendingFiles;
    // Fetching the list: the current attempt (1 first); downloading: consecutive MD5
    // mismatches of the current file.
    int attemptCount = 0;
    int fileFailureCount = 0;  // consecutive failed transfers of the current file
};
