/*
 * Defines one global list of strings, empty at start-up.
 */
#include "shell/DownloadedFiles.h"

std::vector<std::string> downloadedFiles;
