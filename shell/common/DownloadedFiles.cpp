/*
 * Defines one program-wide list of strings, empty at start.
 */
#include "shell/common/DownloadedFiles.h"

std::vector<std::string> downloadedFiles;
