/*
 * Defines the one shared list, which starts out empty.
 */
#include "foundation/DownloadedFiles.h"

std::vector<std::string> downloadedFiles;
