/*
 * Runs the update as a chain of callbacks: the "game.load" reply, then the server's checksum list,
 * then one file at a time, each reply starting the next request. Names whose checksums differ from
 * the local lists enter pendingFiles, and a failed file goes back to the front of that queue, so
 * retries and normal progress share downloadNextFile. attemptCount and fileFailureCount bound the
 * retries; attemptCount counts list attempts first and checksum mismatches once the downloads
 * start. Giving up ends in a dialog whose button returns to the login, while success sets
 * doneCount to totalCount.
 */
#include "state/update/UpgradeDataLoader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDString.h"
#include "engine/core/linux/TDAtomicWrite.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "foundation/DownloadedFiles.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "net/GameServiceHooks.h"
#include "net/MD5.h"
#include "net/RecordView.h"
#include "net/TDHttpClient.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/update/ChecksumList.h"

using tide::TDFileUtils;
using tide::extension::TDHttpClient;
using tide::extension::TDHttpRequest;
using tide::extension::TDHttpResponse;

int lastHotUpdateCheckTime = 0;

namespace {

constexpr int kCheckInterval = 3600;
// The server list: asked again at once, but the player is asked after every third failure,
// and the twelfth ends the check.
constexpr int kListAttemptLimit = 11;
constexpr int kListAttemptsPerDialog = 3;
// A file: three retries of a broken transfer, nine of a wrong checksum.
constexpr int kTransferRetries = 3;
constexpr int kMismatchRetries = 9;
constexpr char kServerListFolder[] = "ServerChecksum/";
constexpr char kPlainListName[] = "checksum.json";

// The whole file, or false when it cannot be opened.
bool readBytes(const std::string& path, std::string& bytes)
{
    unsigned long size = 0;
    // The buffer belongs to the caller, so the array form of unique_ptr frees it on both ways out.
    std::unique_ptr<unsigned char[]> data(TDFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size));
    if (data == nullptr) {
        // An empty file reads as no buffer; it is still there.
        bytes.clear();
        return TDFileUtils::sharedFileUtils()->isFileExist(path);
    }
    bytes.assign(reinterpret_cast<const char*>(data.get()), size);
    return true;
}

// Text of a file; found tells a missing file from an empty one, since both return "".
std::string readText(const std::string& path, bool& found)
{
    tide::TDString* text = tide::TDString::createWithContentsOfFile(path);
    found = text != nullptr;
    return text != nullptr ? text->getCString() : std::string();
}

// The mode decides between replacing ("wb") and appending ("ab"). An empty bytes skips fwrite, but
// fopen has still created or truncated the file.
bool writeBytes(const std::string& path, const std::vector<char>& bytes, const char* mode)
{
    FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) {
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write; its own
    // result counts because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// Keeps each name once: the downloaded list may already have brought in a name that is now fetched
// again.
void rememberDownloaded(const std::string& name)
{
    if (std::find(downloadedFiles.begin(), downloadedFiles.end(), name) == downloadedFiles.end()) {
        downloadedFiles.push_back(name);
    }
}

}  // namespace

UpgradeDataLoader::UpgradeDataLoader()
{
    totalCount = 100;
    downloadDir = TDFileUtils::sharedFileUtils()->getWritablePath() + "download/";
}

void UpgradeDataLoader::startLoading()
{
    sendStepRequest("game.load", {}, gameservice_selector(UpgradeDataLoader::onGameLoad));
}

void UpgradeDataLoader::onGameLoad(GameServiceResponse* response)
{
    const int now = getCurrentSeconds();
    // Zero means no check has begun in this process. With a check at 10000, a reply at 13599 is
    // skipped and one at 13600 starts a new check.
    if (lastHotUpdateCheckTime != 0 && now - lastHotUpdateCheckTime < kCheckInterval) {
        // A skipped check reports itself fully loaded, so whoever polls the step moves on.
        doneCount = totalCount;
        return;
    }
    lastHotUpdateCheckTime = now;
    // Emptied only when a check really runs; loadLocalChecksums fills it again from the downloaded
    // list, and a skipped check leaves the names as they are.
    downloadedFiles.clear();
    ++doneCount;
    const RecordView data(replyData(response));
    cdnUrl = data["cdn_url"].asTextOnly();
    checksumListName = data["checksum"].asTextOnly();
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    login->cdnUrl = cdnUrl;
    login->cdnVersion = data["cdn_version"].asTextOnly();
    login->cdnChecksumName = checksumListName;
    // The first attempt is numbered here and fetched directly, because requestServerChecksum would
    // add one more.
    attemptCount = 1;
    fetchServerChecksum();
}

void UpgradeDataLoader::requestServerChecksum()
{
    ++attemptCount;
    fetchServerChecksum();
}

void UpgradeDataLoader::fetchServerChecksum()
{
    // The name becomes part of the URL and, through the request's tag, of a path under
    // downloadDir, so it is judged before either use. A refusal counts as a failed attempt; as the
    // name stays the same, the repeated calls run without a request up to the third attempt, where
    // the dialog stops them.
    if (!isSafeRelativeName(checksumListName)) {
        tide::logMessage("hot update: refusing the checksum list name \"%s\"", checksumListName.c_str());
        onServerChecksumFailed();
        return;
    }
    auto* request = new TDHttpRequest();
    request->setRequestType(TDHttpRequest::HttpRequestType::kGet);
    request->setUrl(cdnUrl + checksumListName);
    request->setTag(checksumListName);
    request->setResponseCallback(this, httpresponse_selector(UpgradeDataLoader::onServerChecksum));
    TDHttpClient::sharedHttpClient()->send(request);
    request->release();
}

void UpgradeDataLoader::onServerChecksum(TDHttpClient* /*client*/, TDHttpResponse* response)
{
    if (response == nullptr || !response->isSucceed()) {
        tide::logMessage("hot update: fetching %s failed (HTTP %d, attempt %d)", checksumListName.c_str(),
                         response != nullptr ? response->getResponseCode() : -1, attemptCount);
        onServerChecksumFailed();
        return;
    }
    // Must run before the comparison below, which needs localChecksums.
    loadLocalChecksums();
    const std::string fetched = downloadDir + kServerListFolder + response->getHttpRequest()->getTag();
    createParentDirectories(fetched);
    if (!writeBytes(fetched, response->getResponseData(), "wb")) {
        tide::logMessage("hot update: cannot write %s", fetched.c_str());
    }
    if (!unpackDownloadedZip(fetched)) {
        // Counts as a failed fetch, so a list that never unpacks cannot be asked for without end.
        onServerChecksumFailed();
        return;
    }
    const std::string listPath = downloadDir + kServerListFolder + kPlainListName;
    bool found = false;
    const std::string text = readText(listPath, found);
    if (!found) {
        tide::logMessage("hot update: %s brought no %s", checksumListName.c_str(), kPlainListName);
        onServerChecksumFailed();
        return;
    }
    serverChecksums = parseChecksumList(text, checksumListName);
    // Removed once read, so a later archive that brings no list is noticed instead of this one
    // being read again.
    unlink(listPath.c_str());

    pendingFiles.clear();
    for (auto it = serverChecksums.getBegin(); it != serverChecksums.getEnd(); ++it) {
        const auto local = localChecksums.find(it->first);
        // A name missing locally compares as "". It is therefore queued unless the server's entry
        // is "" as well, which is what parseChecksumList makes of a value that is not a string.
        const std::string& localSum = local != localChecksums.getEnd() ? local->second.getString() : std::string();
        if (localSum == it->second.getString()) {
            continue;
        }
        if (!isSafeRelativeName(it->first)) {
            tide::logMessage("hot update: skipping the unsafe name \"%s\" of %s", it->first.c_str(),
                             checksumListName.c_str());
            continue;
        }
        pendingFiles.push_back(it->first);
    }
    filesToFetch = static_cast<int>(pendingFiles.size());
    // From here attemptCount counts checksum mismatches, so the list attempts must not carry over.
    attemptCount = 0;
    fileFailureCount = 0;
    downloadNextFile();
}

// Decides by the attempt that just failed: 1 and 2 ask again at once, 3, 6 and 9 show the retry
// dialog, and 12 gives up. The limit is tested first because 12 is also a multiple of 3 and would
// otherwise bring up the dialog again.
void UpgradeDataLoader::onServerChecksumFailed()
{
    if (attemptCount > kListAttemptLimit) {
        failWithName(checksumListName);
    } else if (attemptCount % kListAttemptsPerDialog != 0) {
        requestServerChecksum();
    } else {
        showRetryDialog(lookUpText("@connect_error_2", {}));
    }
}

// Builds localChecksums anew from the shipped list, then lays the downloaded list over it: a file
// shipped with sum A and later updated to B compares as B. A missing list counts as empty, so
// every file the server names with a checksum is then fetched.
void UpgradeDataLoader::loadLocalChecksums()
{
    bool found = false;
    const std::string shipped = TDFileUtils::sharedFileUtils()->fullPathForFilename("download/checksum_and.json");
    const std::string shippedText = readText(shipped, found);
    localChecksums = found ? parseChecksumList(shippedText, shipped) : JsonCore::Object();
    const std::string downloaded = downloadDir + kPlainListName;
    if (TDFileUtils::sharedFileUtils()->isFileExist(downloaded)) {
        const JsonCore::Object list = parseChecksumList(readText(downloaded, found), downloaded);
        for (auto it = list.getBegin(); it != list.getEnd(); ++it) {
            localChecksums[it->first] = it->second;
            // Kept apart from the shipped entries because writeChecksumFile writes this object
            // back, and that file must name downloaded files only.
            downloadedChecksums[it->first] = it->second;
            if (isSafeRelativeName(it->first)) {
                rememberDownloaded(it->first);
            } else {
                tide::logMessage("hot update: the downloaded list names \"%s\"; not used", it->first.c_str());
            }
        }
    }
    ++doneCount;
}

// Part files live outside the download folder: "img/a.zip" becomes "part/img/a.zip.part" under the
// writable path. The name may hold folders, so callers create the parents before writing.
std::string UpgradeDataLoader::partPath(const std::string& name) const
{
    return TDFileUtils::sharedFileUtils()->getWritablePath() + "part/" + name + ".part";
}

// Takes the front name off the queue before sending, so a failure has to insert it again. An empty
// queue ends the step at totalCount, whether everything was fetched or nothing had changed.
void UpgradeDataLoader::downloadNextFile()
{
    if (pendingFiles.empty()) {
        currentFile.clear();
        doneCount = totalCount;
        return;
    }
    currentFile = pendingFiles.front();
    pendingFiles.erase(pendingFiles.begin());
    auto* request = new TDHttpRequest();
    request->setRequestType(TDHttpRequest::HttpRequestType::kGet);
    request->setUrl(cdnUrl + currentFile);
    // The tag brings the name back with the reply; onFileDownloaded takes it from there and not
    // from currentFile.
    request->setTag(currentFile);
    request->setResponseCallback(this, httpresponse_selector(UpgradeDataLoader::onFileDownloaded));
    const std::string part = partPath(currentFile);
    createParentDirectories(part);
    std::string kept;
    if (readBytes(part, kept)) {
        // The server is asked only for what follows the kept bytes: with 5000 bytes in the part
        // file, the transfer starts at offset 5000.
        request->setResumeOffset(static_cast<int>(kept.size()));
    }
    TDHttpClient::sharedHttpClient()->send(request);
    request->release();
}

void UpgradeDataLoader::onFileDownloaded(TDHttpClient* /*client*/, TDHttpResponse* response)
{
    if (response == nullptr) {
        // Without a response there is no request to take a name from, so the message gets an empty
        // one.
        failWithName(std::string());
        return;
    }
    const std::string name = response->getHttpRequest()->getTag();
    const std::string part = partPath(name);
    createParentDirectories(part);
    const std::vector<char>& body = response->getResponseData();
    if (!response->isSucceed()) {
        // Keep what came, so the next request resumes after it; an empty answer starts over.
        if (body.empty()) {
            unlink(part.c_str());
        } else if (!writeBytes(part, body, "ab")) {
            tide::logMessage("hot update: cannot keep the bytes of %s", name.c_str());
        }
        // Failures one to three see the counts 0, 1 and 2 and put the file back at the front; the
        // fourth sees 3 and gives up.
        if (fileFailureCount++ < kTransferRetries) {
            pendingFiles.insert(pendingFiles.begin(), name);
            downloadNextFile();
        } else {
            failWithName(name);
        }
        return;
    }
    std::string content;
    // The part file goes before the checksum is judged, so bytes that prove wrong are never
    // resumed from.
    if (readBytes(part, content)) {
        unlink(part.c_str());
    }
    // Kept bytes first, then this reply's, as the request asked for the rest only. If the two do
    // not join up, the checksum below shows it and the file is fetched from its start.
    content.append(body.begin(), body.end());
    const auto expected = serverChecksums.find(name);
    if (expected == serverChecksums.getEnd() || md5HexDigest(content) != expected->second.getString()) {
        onChecksumMismatch(name);
        return;
    }
    const std::string target = downloadDir + name;
    createParentDirectories(target);
    if (!tide::writeFileAtomically(target, content)) {
        // Not recorded: the next check fetches it again.
        failWithName(name);
        return;
    }
    if (!unpackDownloadedZip(target)) {
        failWithName(name);
        return;
    }
    // Recorded only after the file is stored and unpacked; a name recorded earlier would match the
    // server's sum and not be fetched again.
    writeChecksumFile(name);
    ++filesFetched;
    const float share =
        static_cast<float>(filesFetched) / static_cast<float>(filesToFetch) * static_cast<float>(progressSpan);
    // Runs from 2 to 92: with four files the first gives 2 + 22.5, cut to 24, and the last 92. The
    // jump to 100 is left to downloadNextFile when the queue is empty.
    doneCount = static_cast<int>(static_cast<float>(progressBase) + std::min(static_cast<float>(progressSpan), share));
    attemptCount = 0;
    fileFailureCount = 0;
    downloadNextFile();
}

// Drops the file's bytes and starts it over. The counts 0 to 8 allow a new try, so the tenth
// mismatch in a row gives up.
void UpgradeDataLoader::onChecksumMismatch(const std::string& name)
{
    tide::logMessage("hot update: %s does not match its checksum", name.c_str());
    unlink(partPath(name).c_str());
    if (attemptCount++ < kMismatchRetries) {
        // The new download gets its own three transfer retries.
        fileFailureCount = 0;
        pendingFiles.insert(pendingFiles.begin(), name);
        downloadNextFile();
    } else {
        failWithName(name);
    }
}

// Rewrites the whole list after each file, so an update that is interrupted keeps what it has
// already fetched and the next check asks only for the rest.
void UpgradeDataLoader::writeChecksumFile(const std::string& name)
{
    const auto sum = serverChecksums.find(name);
    downloadedChecksums[name] = JsonCore::Value(sum != serverChecksums.getEnd() ? sum->second.getString() : "");
    rememberDownloaded(name);
    const std::string path = downloadDir + kPlainListName;
    createParentDirectories(path);
    std::ostringstream text;
    JsonCore::Value(downloadedChecksums).writeToStream(text, true, false);
    tide::writeFileAtomically(path, text.str());
}

// Cuts at the last slash: "a/b/c.png" creates "a/b". A bare name or a file directly under "/"
// needs no folder.
void UpgradeDataLoader::createParentDirectories(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        tide::makeDirectories(path.substr(0, slash));
    }
}

void UpgradeDataLoader::failWithName(const std::string& name)
{
    showFailureDialog(lookUpText("@download_hot_update_error", {name}));
}

void UpgradeDataLoader::showRetryDialog(const std::string& text)
{
    if (gameServiceScreens()->showErrorDialog(text, this, callfuncO_selector(UpgradeDataLoader::onRetryPressed)) ==
        nullptr) {
        tide::logMessage("hot update: the retry dialog cannot be shown: %s", text.c_str());
    }
}

void UpgradeDataLoader::showFailureDialog(const std::string& text)
{
    tide::logMessage("hot update: %s", text.c_str());
    if (gameServiceScreens()->showErrorDialog(text, this, callfuncO_selector(UpgradeDataLoader::onFailureConfirmed)) ==
        nullptr) {
        tide::logMessage("hot update: the failure dialog cannot be shown");
    }
}

void UpgradeDataLoader::onRetryPressed(tide::TDObject* /*dialog*/)
{
    // Goes on counting: after the dialog of attempt 3 this is attempt 4, so pressing retry does
    // not lift the limit of twelve.
    requestServerChecksum();
}

void UpgradeDataLoader::onFailureConfirmed(tide::TDObject* /*dialog*/)
{
    GameService::returnToLogin();
}
